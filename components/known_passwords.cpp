#include "components/known_passwords.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>

#include "components/design_time_access.h"
#include "components/xml_tag.h"
#include "model/util/text_files.h"
#include "platform/file.h"
#include "platform/keyring.h"
#include "platform/profile.h"
#include "platform/sha1.h"

namespace {

constexpr const char16_t* kSection = u"Passwords";
// Rounds of the stretch: slow enough to make guessing from a stolen profile
// costly, fast enough that checking a movie's few digests is not felt.
constexpr int kStretchRounds = 2048;
// A passwords file larger than this is not a list of passwords.
constexpr ULONGLONG kMaxXmlBytes = 8u << 20;

using Salt = std::array<BYTE, 16>;
using Hash = CSha1::Digest;

struct Entry {
  CString description;
  bool set = false;
  Salt salt{};
  Hash hash{};
  // The password's text, when it is known: typed or imported in this
  // session, or read back from the user's keyring. An entry of an older
  // profile whose text never reached the keyring matches by its hash alone.
  CString text;
  bool textKnown = false;
  // Whether the keyring holds the text (read from it, or stored there).
  bool inKeyring = false;
};

// The texts live in the user's keyring, one item per entry named by the
// entry's salt; the profile keeps the salted hashes only.
constexpr KeyringSchema kTextSchema{"com.corvane.Kovrin.KnownPassword", "entry"};

struct Keyring {
  bool probed = false;
  bool answers = false;
  // Why texts saved last could not be kept in the keyring (empty: they
  // were, or none was waiting); whether it says there is no keyring, which
  // the user hears once a session.
  CString problem;
  bool problemIsNoKeyring = false;
  bool toldNoKeyring = false;
};

Keyring& TheKeyring() {
  static Keyring keyring;
  return keyring;
}

bool KeyringInUse() {
  Keyring& k = TheKeyring();
  if (!k.probed) {
    k.probed = true;
    k.answers = KeyringAnswers(kTextSchema);
  }
  return k.answers;
}

struct KnownList {
  bool loaded = false;
  int generation = 1;
  std::vector<Entry> entries;
  std::vector<Entry> snapshot;
  bool hasSnapshot = false;
  // The profile still holds texts of the older form: they are turned into
  // hashes, and the texts moved to the keyring, at the next save or when
  // the Passwords page reads the texts, never on a movie's first check.
  bool olderTexts = false;
  // Digests already checked against the entries, for this generation and
  // this content.
  std::map<std::array<BYTE, 20>, int> found;
};

KnownList& List() {
  static KnownList list;
  return list;
}

Hash Stretch(const Salt& salt, const CPassword& digest) {
  CSha1 sha;
  sha.Update(salt.data(), salt.size());
  sha.Update(digest.GetDigest().data(), digest.GetDigest().size());
  Hash h = sha.Finish();
  for (int i = 1; i < kStretchRounds; ++i) {
    sha.Update(h.data(), h.size());
    sha.Update(salt.data(), salt.size());
    h = sha.Finish();
  }
  return h;
}

Salt NewSalt() {
  static std::random_device device;
  Salt s;
  for (size_t i = 0; i < s.size(); i += 4) {
    const unsigned v = device();
    for (size_t k = 0; k < 4; ++k) s[i + k] = BYTE(v >> (8 * k));
  }
  return s;
}

Entry MakeEntry(const CString& password, const CString& description) {
  Entry e;
  e.description = description;
  if (password.IsEmpty()) return e;
  e.set = true;
  e.salt = NewSalt();
  e.hash = Stretch(e.salt, HashComponentPassword(password));
  e.text = password;
  e.textKnown = true;
  return e;
}

CString ToHex(const BYTE* p, size_t n) {
  static const char16_t digits[] = u"0123456789abcdef";
  CString s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

bool FromHex(const CString& text, int from, BYTE* out, size_t n) {
  if (text.GetLength() < from + int(n) * 2) return false;
  auto nibble = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < n; ++i) {
    const int hi = nibble(text[from + int(i) * 2]), lo = nibble(text[from + int(i) * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = BYTE(hi * 16 + lo);
  }
  return true;
}

CString EncodeKey(const Entry& e) { return ToHex(e.salt.data(), e.salt.size()) + u"$" + ToHex(e.hash.data(), e.hash.size()); }

bool DecodeKey(const CString& text, Entry& e) {
  const int salt = int(Salt().size()) * 2;
  if (text.GetLength() != salt + 1 + int(Hash().size()) * 2 || text[salt] != u'$') return false;
  return FromHex(text, 0, e.salt.data(), e.salt.size()) && FromHex(text, salt + 1, e.hash.data(), e.hash.size());
}

CString Numbered(const char16_t* name, int n) { return CString(name) + CString::FromInt(n); }

std::string KeyringKey(const Entry& e) { return ToHex(e.salt.data(), e.salt.size()).ToUtf8(); }

// The entry's text from the keyring, when it holds the text of this very
// entry (its hash checked: an item put there by anyone else is no text of
// the entry).
void ReadText(Entry& e) {
  if (!e.set || e.textKnown || !KeyringInUse()) return;
  std::string secret;
  if (!KeyringLookup(kTextSchema, KeyringKey(e), secret)) return;
  const CString text = CString::FromUtf8(secret);
  std::fill(secret.begin(), secret.end(), '\0');
  if (Stretch(e.salt, HashComponentPassword(text)) != e.hash) return;
  e.text = text;
  e.textKnown = true;
  e.inKeyring = true;
}

// False with the keyring's reason when it refused the text.
bool StoreText(Entry& e, std::string& why) {
  if (!e.set || !e.textKnown || e.inKeyring) return true;
  std::string secret = e.text.ToUtf8();
  const bool ok =
      KeyringStore(kTextSchema, KeyringKey(e), "Kovrin component password " + e.description.ToUtf8(), secret, &why);
  std::fill(secret.begin(), secret.end(), '\0');
  e.inKeyring = ok;
  return ok;
}

bool Matches(const Entry& e, const CPassword& digest) {
  if (digest.IsEmpty()) return !e.set;
  return e.set && Stretch(e.salt, digest) == e.hash;
}

// Whether two entries hold the same password: both without one, the same
// salted hash, or the text one knows matching the other's hash.
bool SamePassword(const Entry& a, const Entry& b) {
  if (!a.set || !b.set) return !a.set && !b.set;
  if (a.salt == b.salt && a.hash == b.hash) return true;
  if (a.textKnown && Matches(b, HashComponentPassword(a.text))) return true;
  return b.textKnown && Matches(a, HashComponentPassword(b.text));
}

void Changed() {
  KnownList& list = List();
  list.found.clear();
  ++list.generation;
  if (list.generation <= 0) list.generation = 1;
}

class InstalledList : public IKnownPasswords {
 public:
  bool IsKnownPassword(const CPassword& digest) override {
    return !digest.IsEmpty() && FindKnownPassword(digest) >= 0;
  }
  int GetGeneration() override { return GetKnownPasswordsGenerationNow(); }
};

}  // namespace

void EnsureKnownPasswordsLoaded() {
  if (!List().loaded) LoadKnownPasswords();
}

bool LoadKnownPasswords() {
  KnownList& list = List();
  const std::vector<Entry> previous = std::move(list.entries);
  list.entries.clear();
  list.loaded = true;
  if (!GetAppProfile()) {
    Changed();
    return false;
  }
  const int count = GetProfileInt(kSection, u"Count", 0);
  bool older = false;
  // Count comes from the file: entries are read only where values exist.
  for (int n = 1; n <= count && n <= 100000; ++n) {
    const CString description = GetProfileString(kSection, Numbered(u"Description_", n));
    Entry e;
    if (DecodeKey(GetProfileString(kSection, Numbered(u"Key_", n)), e)) {
      e.set = true;
      e.description = description;
      // A text read before (this session's, or the keyring's) is kept.
      for (const Entry& was : previous)
        if (was.textKnown && was.salt == e.salt && was.hash == e.hash) {
          e.text = was.text;
          e.textKnown = true;
          e.inKeyring = was.inKeyring;
        }
      // The keyring is not asked here: the list is read when a movie's
      // protected objects are first checked, and opening the keyring may
      // ask the user to unlock it. The Passwords page reads the texts.
      list.entries.push_back(e);
      continue;
    }
    const CString text = GetProfileString(kSection, Numbered(u"Password_", n));
    if (text.IsEmpty()) continue;
    older = true;
    list.entries.push_back(MakeEntry(text, description));
  }
  // Texts of the older form stay where the older version put them until
  // the user opens the Passwords page or saves the list: moving them means
  // the keyring, which may ask to be unlocked. Until then they match as
  // they did and load again at every start.
  list.olderTexts = older;
  Changed();
  return true;
}

bool SaveKnownPasswords() {
  if (!GetAppProfile()) return false;
  KnownList& list = List();
  const int oldCount = GetProfileInt(kSection, u"Count", 0);
  // The keyring keeps the texts of the entries saved now, and those of
  // entries gone from the list leave it. The profile gets the hashes
  // whatever the keyring does: a text it refuses lasts for the session.
  TheKeyring().problem = CString();
  TheKeyring().problemIsNoKeyring = false;
  const bool waiting = std::any_of(list.entries.begin(), list.entries.end(),
                                   [](const Entry& e) { return e.set && e.textKnown && !e.inKeyring; });
  if (KeyringInUse()) {
    for (int k = 1; k <= oldCount && k <= 100000; ++k) {
      Entry was;
      if (!DecodeKey(GetProfileString(kSection, Numbered(u"Key_", k)), was)) continue;
      const bool kept = std::any_of(list.entries.begin(), list.entries.end(),
                                    [&](const Entry& e) { return e.set && e.salt == was.salt; });
      if (!kept) KeyringClear(kTextSchema, KeyringKey(was));
    }
    std::string why;
    bool refused = false;
    for (Entry& e : list.entries) refused = !StoreText(e, why) || refused;
    if (refused)
      TheKeyring().problem = CString(u"Your keyring did not take the passwords' texts (") + CString::FromUtf8(why) +
                             u"). The passwords are saved without them: they still unlock what they protect, "
                             u"but once Kovrin closes the Passwords page can no longer show or export them.";
  } else if (waiting && !TheKeyring().toldNoKeyring) {
    TheKeyring().problemIsNoKeyring = true;
    TheKeyring().problem = CString(
        u"No keyring answers on this desktop, so the passwords' texts are kept only until Kovrin closes. The "
        u"passwords are saved without them: they still unlock what they protect, but after that the Passwords "
        u"page can no longer show or export them.");
  }
  {
    ProfileStore::Batch batch(*GetAppProfile());
    int n = 0;
    for (const Entry& e : list.entries) {
      if (!e.set) continue;
      ++n;
      WriteProfileString(kSection, Numbered(u"Key_", n), EncodeKey(e));
      WriteProfileString(kSection, Numbered(u"Description_", n), e.description);
      GetAppProfile()->DeleteValue(CString(kSection), Numbered(u"Password_", n));
    }
    for (int k = n + 1; k <= oldCount && k <= 100000; ++k) {
      for (const char16_t* name : {u"Key_", u"Password_", u"Description_"})
        GetAppProfile()->DeleteValue(CString(kSection), Numbered(name, k));
    }
    WriteProfileInt(kSection, u"Count", int(list.entries.size()));
  }
  return LoadKnownPasswords();
}

void ClearKnownPasswords(bool save) {
  EnsureKnownPasswordsLoaded();
  List().entries.clear();
  Changed();
  if (save) SaveKnownPasswords();
}

void AddKnownPassword(const CString& password, const CString& description, bool save) {
  EnsureKnownPasswordsLoaded();
  KnownList& list = List();
  const int known = FindKnownPasswordText(password);
  if (known >= 0) {
    list.entries[size_t(known)].description = description;
  } else {
    Entry e = MakeEntry(password, description);
    auto place = std::find_if(list.entries.begin(), list.entries.end(), [](const Entry& x) { return !x.set; });
    if (place != list.entries.end())
      *place = e;
    else
      list.entries.push_back(e);
  }
  Changed();
  if (save) SaveKnownPasswords();
}

int FindKnownPassword(const CPassword& digest) {
  EnsureKnownPasswordsLoaded();
  KnownList& list = List();
  if (!digest.IsEmpty()) {
    auto it = list.found.find(digest.GetDigest());
    if (it != list.found.end()) return it->second;
  }
  int index = -1;
  for (size_t i = 0; i < list.entries.size() && index < 0; ++i)
    if (Matches(list.entries[i], digest)) index = int(i);
  if (!digest.IsEmpty()) list.found[digest.GetDigest()] = index;
  return index;
}

int FindKnownPasswordText(const CString& password) { return FindKnownPassword(HashComponentPassword(password)); }

int FindKnownPasswordDigest(const CPassword& digest) { return FindKnownPassword(digest); }

bool ReadKnownPasswordTexts() {
  EnsureKnownPasswordsLoaded();
  // The user asked for the list: the older form's texts leave the profile
  // now (a save reads the list again).
  if (List().olderTexts) SaveKnownPasswords();
  bool any = false;
  for (Entry& e : List().entries) {
    ReadText(e);
    any = any || (e.set && !e.textKnown);
  }
  return !any;
}

CString TakeKnownPasswordsKeyringProblem() {
  Keyring& k = TheKeyring();
  const CString problem = k.problem;
  if (!problem.IsEmpty() && k.problemIsNoKeyring) k.toldNoKeyring = true;
  k.problem = CString();
  k.problemIsNoKeyring = false;
  return problem;
}

int GetKnownPasswordCount() {
  EnsureKnownPasswordsLoaded();
  return int(List().entries.size());
}

CString GetKnownPasswordDescription(int index) {
  EnsureKnownPasswordsLoaded();
  const auto& entries = List().entries;
  return index >= 0 && index < int(entries.size()) ? entries[size_t(index)].description : CString();
}

bool KnownPasswordIsSet(int index) {
  EnsureKnownPasswordsLoaded();
  const auto& entries = List().entries;
  return index >= 0 && index < int(entries.size()) && entries[size_t(index)].set;
}

int GetKnownPasswordsGenerationNow() {
  EnsureKnownPasswordsLoaded();
  return List().generation;
}

void SaveKnownPasswordsSnapshot() {
  EnsureKnownPasswordsLoaded();
  List().snapshot = List().entries;
  List().hasSnapshot = true;
}

void RestoreKnownPasswordsSnapshot() {
  KnownList& list = List();
  if (!list.hasSnapshot) return;
  list.entries = list.snapshot;
  // Objects must ask again: their cached answers may come from the entries
  // that are gone now.
  Changed();
}

bool ReadPasswordsXml(const CString& path, std::vector<std::pair<CString, CString>>& out) {
  out.clear();
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  if (file.GetLength() > kMaxXmlBytes) return false;
  CString text;
  try {
    text = ReadTextFileWithBOM(file);
  } catch (...) {
    return false;
  }
  std::unique_ptr<CXMLTag> root = ParseXMLText(text, CString(u"passwords"));
  if (!root || root->GetName() != CString(u"passwords")) return true;
  for (int i = 0; i < root->GetChildCount(); ++i) {
    const CXMLTag* tag = root->GetChild(i);
    if (tag->GetName() != CString(u"password")) continue;
    CString id = tag->GetAttribute(CString(u"id")), desc = tag->GetAttribute(CString(u"desc"));
    for (int k = 0; k < tag->GetChildCount(); ++k) {
      const CXMLTag* child = tag->GetChild(k);
      if (child->GetChildCount() == 0 || !child->GetChild(0)->IsTextNode()) continue;
      if (child->GetName() == CString(u"id")) id = child->GetChild(0)->GetText();
      if (child->GetName() == CString(u"desc")) desc = child->GetChild(0)->GetText();
    }
    if (!id.IsEmpty()) out.emplace_back(id, desc);
  }
  return true;
}

bool WritePasswordsXml(const CString& path, const std::vector<std::pair<CString, CString>>& pairs) {
  CXMLTag root;
  root.SetName(CString(u"passwords"));
  for (const auto& [password, description] : pairs) {
    if (password.IsEmpty()) continue;
    auto* tag = new CXMLTag;
    tag->SetName(CString(u"password"));
    tag->SetAttribute(CString(u"id"), password);
    if (!description.IsEmpty()) tag->SetAttribute(CString(u"desc"), description);
    root.AddChild(tag);
  }
  const std::string bytes = "\xEF\xBB\xBF" + root.ToText(CString()).ToUtf8();
  // The file holds passwords: its owner alone reads it, and a failed write
  // leaves the old file.
  return WriteFileReplacing(path.ToUtf8(), bytes, 0600);
}

int ImportPasswordsXml(const CString& path, bool* readable) {
  std::vector<std::pair<CString, CString>> pairs;
  const bool ok = ReadPasswordsXml(path, pairs);
  if (readable) *readable = ok;
  int added = 0;
  for (const auto& [password, description] : pairs) {
    const int known = FindKnownPasswordText(password);
    if (known >= 0 && GetKnownPasswordDescription(known) == description) continue;
    AddKnownPassword(password, description, false);
    ++added;
  }
  if (added) SaveKnownPasswords();
  return added;
}

std::vector<KnownPasswordRow> GetKnownPasswordRows() {
  EnsureKnownPasswordsLoaded();
  std::vector<KnownPasswordRow> rows;
  const auto& entries = List().entries;
  for (size_t i = 0; i < entries.size(); ++i)
    rows.push_back({int(i), entries[i].textKnown ? entries[i].text : CString(), entries[i].description,
                    entries[i].set && !entries[i].textKnown});
  return rows;
}

void SetKnownPasswordRows(const std::vector<KnownPasswordRow>& rows) {
  EnsureKnownPasswordsLoaded();
  KnownList& list = List();
  const std::vector<Entry> old = list.entries;
  std::vector<Entry> next;
  for (const KnownPasswordRow& row : rows) {
    // A row of the list keeps its entry while its text is the entry's (or
    // unknown and left alone); a text typed over it makes a new entry.
    const Entry* was = row.entry >= 0 && row.entry < int(old.size()) ? &old[size_t(row.entry)] : nullptr;
    Entry e;
    if (was && (row.textUnknown || (was->textKnown && was->text == row.password) || (!was->set && row.password.IsEmpty()))) {
      e = *was;
      e.description = row.description;
    } else {
      e = MakeEntry(row.password, row.description);
    }
    // As a password added to the list: one already there only takes the
    // row's description (and its text, when that was unknown); a new one
    // takes the first place left without a password, or goes last.
    auto same = std::find_if(next.begin(), next.end(), [&](const Entry& x) { return SamePassword(x, e); });
    if (same != next.end()) {
      same->description = e.description;
      if (!same->textKnown && e.textKnown) {
        same->text = e.text;
        same->textKnown = true;
      }
      continue;
    }
    auto place = e.set ? std::find_if(next.begin(), next.end(), [](const Entry& x) { return !x.set; }) : next.end();
    if (place != next.end())
      *place = e;
    else
      next.push_back(e);
  }
  list.entries = std::move(next);
  Changed();
  SaveKnownPasswords();
}

void InstallKnownPasswords() {
  static InstalledList installed;
  SetKnownPasswords(&installed);
}

bool GetKnownPasswordText(int index, CString& text) {
  EnsureKnownPasswordsLoaded();
  const auto& entries = List().entries;
  if (index < 0 || index >= int(entries.size()) || !entries[size_t(index)].textKnown) return false;
  text = entries[size_t(index)].text;
  return true;
}

void ForgetKnownPasswordsForTesting(bool useKeyring) {
  // Tests keep off the user's keyring unless they run with one of their own.
  TheKeyring() = Keyring();
  TheKeyring().probed = !useKeyring;
  KnownList& list = List();
  list.loaded = false;
  list.entries.clear();
  list.snapshot.clear();
  list.hasSnapshot = false;
  list.olderTexts = false;
  Changed();
}
