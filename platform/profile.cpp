#include "platform/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/hex_digits.h"

namespace {

using Segments = std::vector<CString>;

// Files larger than this are read only up to it: settings never come close,
// and a runaway file must not exhaust memory.
constexpr size_t kMaxFileBytes = 64u << 20;

std::function<bool(std::string_view)>& WriteHook() {
  static std::function<bool(std::string_view)> hook;
  return hook;
}

// Names compare as the registry compares them: unit by unit, upper-cased.
int FoldCompare(std::u16string_view a, std::u16string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = ToUpperUnit(a[i]);
    char16_t y = ToUpperUnit(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool FoldEqual(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && FoldCompare(a, b) == 0;
}

Segments SplitPath(std::u16string_view path) {
  Segments out;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find(u'\\', i);
    if (j == std::u16string_view::npos) j = path.size();
    if (j > i) out.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// The tree

struct ProfileStore::Node {
  CString name;
  std::vector<std::unique_ptr<Node>> children;  // sorted by FoldCompare of name
  std::vector<std::pair<CString, ProfileValue>> values;  // in order of creation

  std::vector<std::unique_ptr<Node>>::iterator LowerBound(std::u16string_view n) {
    return std::lower_bound(children.begin(), children.end(), n,
                            [](const std::unique_ptr<Node>& c, std::u16string_view k) {
                              return FoldCompare(c->name.view(), k) < 0;
                            });
  }
  Node* Child(std::u16string_view n) {
    auto it = LowerBound(n);
    return (it != children.end() && FoldEqual((*it)->name.view(), n)) ? it->get() : nullptr;
  }
  Node* ChildOrCreate(const CString& n) {
    auto it = LowerBound(n.view());
    if (it != children.end() && FoldEqual((*it)->name.view(), n.view())) return it->get();
    auto node = std::make_unique<Node>();
    node->name = n;
    return children.insert(it, std::move(node))->get();
  }
  ProfileValue* Value(std::u16string_view n) {
    for (auto& v : values)
      if (FoldEqual(v.first.view(), n)) return &v.second;
    return nullptr;
  }
  void Set(const CString& n, ProfileValue v) {
    if (ProfileValue* old = Value(n.view())) *old = std::move(v);
    else values.emplace_back(n, std::move(v));
  }
  std::unique_ptr<Node> Clone() const {
    auto c = std::make_unique<Node>();
    c->name = name;
    c->values = values;
    for (const auto& ch : children) c->children.push_back(ch->Clone());
    return c;
  }
  // Merges `src` into this node: its values overwrite, its subkeys merge.
  void Merge(const Node& src) {
    for (const auto& v : src.values) Set(v.first, v.second);
    for (const auto& ch : src.children) ChildOrCreate(ch->name)->Merge(*ch);
  }
};

namespace {

using Node = ProfileStore::Node;

Node* Find(Node* root, const Segments& path) {
  Node* n = root;
  for (const auto& s : path) {
    n = n->Child(s.view());
    if (!n) return nullptr;
  }
  return n;
}

Node* FindOrCreate(Node* root, const Segments& path) {
  Node* n = root;
  for (const auto& s : path) n = n->ChildOrCreate(s);
  return n;
}

// ---------------------------------------------------------------------------
// Text form

void AppendHex4(std::string& out, unsigned v) {
  for (int shift = 12; shift >= 0; shift -= 4) out += kLowerHexDigits[(v >> shift) & 0xF];
}

// A quoted string with escapes; lossless for any sequence of UTF-16 units.
void AppendQuoted(std::string& out, std::u16string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    switch (c) {
      case u'\\': out += "\\\\"; continue;
      case u'"': out += "\\\""; continue;
      case u'\n': out += "\\n"; continue;
      case u'\r': out += "\\r"; continue;
      case u'\t': out += "\\t"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      out += "\\u";
      AppendHex4(out, c);
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out += "\\u";
      AppendHex4(out, c);
    } else {
      AppendUtf8(out, c);
    }
  }
  out += '"';
}

// A section name: segments joined by '\'; '%', ']' and control characters
// as %XX of their UTF-8 bytes.
void AppendSectionPath(std::string& out, const Segments& path) {
  for (size_t k = 0; k < path.size(); ++k) {
    if (k) out += '\\';
    std::string utf8 = path[k].ToUtf8();
    for (char ch : utf8) {
      unsigned char b = static_cast<unsigned char>(ch);
      if (b < 0x20 || b == 0x7F || b == '%' || b == ']' || b == '[') {
        out += '%';
        out += kLowerHexDigits[b >> 4];
        out += kLowerHexDigits[b & 0xF];
      } else {
        out += ch;
      }
    }
  }
}

void AppendValue(std::string& out, const CString& name, const ProfileValue& v) {
  if (name.IsEmpty()) out += '@';
  else AppendQuoted(out, name.view());
  out += '=';
  switch (v.type) {
    case ProfileValueType::Dword: {
      out += "dword:";
      for (int shift = 28; shift >= 0; shift -= 4) out += kLowerHexDigits[(v.dword >> shift) & 0xF];
      break;
    }
    case ProfileValueType::String:
      AppendQuoted(out, v.string.view());
      break;
    case ProfileValueType::Binary:
    case ProfileValueType::None:
      out += "hex:";
      for (size_t i = 0; i < v.binary.size(); ++i) {
        if (i) out += ',';
        out += kLowerHexDigits[v.binary[i] >> 4];
        out += kLowerHexDigits[v.binary[i] & 0xF];
      }
      break;
  }
  out += '\n';
}

// Writes a key that holds values, or that has no subkeys (so that empty
// keys survive), then its subkeys in order.
void AppendNode(std::string& out, const Node& node, Segments& path) {
  if (!node.values.empty() || (node.children.empty() && !path.empty())) {
    out += '\n';
    out += '[';
    AppendSectionPath(out, path);
    out += "]\n";
    for (const auto& v : node.values) AppendValue(out, v.first, v.second);
  }
  for (const auto& ch : node.children) {
    path.push_back(ch->name);
    AppendNode(out, *ch, path);
    path.pop_back();
  }
}

std::string Serialize(const Node& root) {
  std::string out = "; Kovrin settings, version 1\n";
  Segments path;
  AppendNode(out, root, path);
  return out;
}

// Parses a quoted string at `pos` (which is at the opening quote); moves
// past the closing quote. False on a malformed or unterminated string.
bool ParseQuoted(std::string_view line, size_t& pos, CString& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  std::u16string s;
  size_t runStart = pos;
  auto flushRun = [&](size_t end) {
    if (end > runStart) s += CString::FromUtf8(line.substr(runStart, end - runStart)).view();
  };
  while (pos < line.size()) {
    char c = line[pos];
    if (c == '"') {
      flushRun(pos);
      ++pos;
      out = CString(std::move(s));
      return true;
    }
    if (c != '\\') {
      ++pos;
      continue;
    }
    flushRun(pos);
    if (pos + 1 >= line.size()) return false;
    char e = line[pos + 1];
    pos += 2;
    switch (e) {
      case '\\': s += u'\\'; break;
      case '"': s += u'"'; break;
      case 'n': s += u'\n'; break;
      case 'r': s += u'\r'; break;
      case 't': s += u'\t'; break;
      case 'u': {
        unsigned v = 0;
        if (!ReadHexDigits(line, pos, 4, v)) return false;
        s += char16_t(v);
        break;
      }
      default: return false;
    }
    runStart = pos;
  }
  return false;
}

bool ParseSectionPath(std::string_view text, Segments& out) {
  std::string utf8;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      if (i + 2 >= text.size()) return false;
      int hi = HexDigitValue(text[i + 1]), lo = HexDigitValue(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      utf8 += char(hi * 16 + lo);
      i += 2;
    } else {
      utf8 += text[i];
    }
  }
  out = SplitPath(CString::FromUtf8(utf8).view());
  return true;
}

void SkipBlanks(std::string_view s, size_t& pos) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
}

bool ParseValueLine(std::string_view line, CString& name, ProfileValue& value) {
  size_t pos = 0;
  if (line[0] == '@') {
    name.Empty();
    pos = 1;
  } else if (!ParseQuoted(line, pos, name)) {
    return false;
  }
  SkipBlanks(line, pos);
  if (pos >= line.size() || line[pos] != '=') return false;
  ++pos;
  SkipBlanks(line, pos);
  std::string_view rest = line.substr(pos);
  if (!rest.empty() && rest[0] == '"') {
    value.type = ProfileValueType::String;
    if (!ParseQuoted(line, pos, value.string)) return false;
  } else if (rest.substr(0, 6) == "dword:") {
    pos += 6;
    DWORD v = 0;
    size_t digits = 0;
    while (pos < line.size() && HexDigitValue(line[pos]) >= 0) {
      if (++digits > 8) return false;
      v = v * 16 + DWORD(HexDigitValue(line[pos]));
      ++pos;
    }
    if (digits == 0) return false;
    value.type = ProfileValueType::Dword;
    value.dword = v;
  } else if (rest.substr(0, 4) == "hex:") {
    pos += 4;
    value.type = ProfileValueType::Binary;
    SkipBlanks(line, pos);
    while (pos < line.size() && HexDigitValue(line[pos]) >= 0) {
      if (pos + 1 >= line.size() || HexDigitValue(line[pos + 1]) < 0) return false;
      value.binary.push_back(BYTE(HexDigitValue(line[pos]) * 16 + HexDigitValue(line[pos + 1])));
      pos += 2;
      SkipBlanks(line, pos);
      if (pos < line.size() && line[pos] == ',') {
        ++pos;
        SkipBlanks(line, pos);
      } else {
        break;
      }
    }
  } else {
    return false;
  }
  SkipBlanks(line, pos);
  return pos == line.size();
}

// Loads what can be read; answers the number of lines that could not be.
int Parse(std::string_view text, Node& root) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int errors = 0;
  Node* current = &root;  // null after a damaged section header
  size_t pos = 0;
  std::string logical;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    // A trailing '\' continues a long line on the next one.
    if (!line.empty() && line.back() == '\\' && pos < text.size()) {
      line.remove_suffix(1);
      logical += line;
      continue;
    }
    if (!logical.empty()) {
      size_t b = 0;
      while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
      logical += line.substr(b);
      line = logical;
    }
    size_t b = 0;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
    line.remove_prefix(b);
    if (line.empty() || line[0] == ';' || line[0] == '#') {
      logical.clear();
      continue;
    }
    if (line[0] == '[') {
      Segments path;
      if (line.back() == ']' && ParseSectionPath(line.substr(1, line.size() - 2), path)) {
        current = FindOrCreate(&root, path);
      } else {
        current = nullptr;
        ++errors;
      }
    } else {
      CString name;
      ProfileValue value;
      if (current && ParseValueLine(line, name, value)) current->Set(name, std::move(value));
      else ++errors;
    }
    logical.clear();
  }
  return errors;
}

// ---------------------------------------------------------------------------
// Files

bool ReadWholeFile(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size_t take = std::min(size_t(n), kMaxFileBytes - out.size());
    out.append(buf, take);
    if (out.size() >= kMaxFileBytes) break;
  }
  ::close(fd);
  return true;
}

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return true;
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

std::string ErrnoText(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

// ---------------------------------------------------------------------------
// Operations, kept until written so that they can be re-applied to a file
// that another process replaced meanwhile.

struct ProfileStore::Op {
  enum Kind { CreateKey, SetValue, DeleteValue, DeleteKey, CopyKey } kind;
  Segments key;
  Segments key2;
  CString name;
  ProfileValue value;
};

ProfileValue ProfileValue::MakeDword(DWORD v) {
  ProfileValue r;
  r.type = ProfileValueType::Dword;
  r.dword = v;
  return r;
}

ProfileValue ProfileValue::MakeString(const CString& v) {
  ProfileValue r;
  r.type = ProfileValueType::String;
  r.string = v;
  return r;
}

ProfileValue ProfileValue::MakeBinary(std::vector<BYTE> v) {
  ProfileValue r;
  r.type = ProfileValueType::Binary;
  r.binary = std::move(v);
  return r;
}

ProfileStore::ProfileStore(std::string path, ProfileStoreOptions options)
    : m_path(std::move(path)), m_options(options), m_root(std::make_unique<Node>()) {}

ProfileStore::~ProfileStore() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pending.empty()) FlushLocked();
}

std::shared_ptr<ProfileStore> ProfileStore::OpenFile(const std::string& path, ProfileStoreOptions options) {
  std::shared_ptr<ProfileStore> s(new ProfileStore(path, options));
  std::lock_guard<std::mutex> lock(s->m_mutex);
  s->LoadLocked();
  return s;
}

std::shared_ptr<ProfileStore> ProfileStore::CreateInMemory() {
  return std::shared_ptr<ProfileStore>(new ProfileStore(std::string(), ProfileStoreOptions{}));
}

std::shared_ptr<ProfileStore> ProfileStore::CreateInMemoryFromText(std::string_view text) {
  auto s = CreateInMemory();
  s->m_loadErrors = Parse(text, *s->m_root);
  return s;
}

std::string ProfileStore::ExportText() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Serialize(*m_root);
}

void ProfileStore::SetWriteHookForTesting(std::function<bool(std::string_view)> hook) {
  WriteHook() = std::move(hook);
}

namespace {

template <class Id>
Id StatId(const std::string& path) {
  Id id;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = std::uint64_t(st.st_size);
    id.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return id;
}

}  // namespace

void ProfileStore::LoadLocked() {
  m_root = std::make_unique<Node>();
  m_loadErrors = 0;
  m_fileId = StatId<FileId>(m_path);
  std::string text;
  if (m_fileId.exists && ReadWholeFile(m_path, text)) m_loadErrors = Parse(text, *m_root);
}

int ProfileStore::GetLoadErrors() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_loadErrors;
}

std::string ProfileStore::GetLastError() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lastError;
}

bool ProfileStore::Apply(const Op& op) {
  switch (op.kind) {
    case Op::CreateKey:
      FindOrCreate(m_root.get(), op.key);
      return true;
    case Op::SetValue:
      FindOrCreate(m_root.get(), op.key)->Set(op.name, op.value);
      return true;
    case Op::DeleteValue: {
      Node* n = Find(m_root.get(), op.key);
      if (!n) return false;
      auto it = std::find_if(n->values.begin(), n->values.end(),
                             [&](const auto& v) { return FoldEqual(v.first.view(), op.name.view()); });
      if (it == n->values.end()) return false;
      n->values.erase(it);
      return true;
    }
    case Op::DeleteKey: {
      if (op.key.empty()) {
        m_root = std::make_unique<Node>();
        return true;
      }
      Segments parentPath(op.key.begin(), op.key.end() - 1);
      Node* parent = Find(m_root.get(), parentPath);
      if (!parent) return false;
      auto it = parent->LowerBound(op.key.back().view());
      if (it == parent->children.end() || !FoldEqual((*it)->name.view(), op.key.back().view())) return false;
      parent->children.erase(it);
      return true;
    }
    case Op::CopyKey: {
      Node* src = Find(m_root.get(), op.key);
      if (!src) return false;
      std::unique_ptr<Node> copy = src->Clone();  // the target may lie inside the source
      FindOrCreate(m_root.get(), op.key2)->Merge(*copy);
      return true;
    }
  }
  return false;
}

bool ProfileStore::Record(Op op) {
  if (!Apply(op)) return false;
  if (m_path.empty()) return true;
  m_pending.push_back(std::move(op));
  if (m_batchDepth > 0 || !m_options.autoFlush) return true;
  return FlushLocked();
}

bool ProfileStore::FlushLocked() {
  if (m_path.empty()) {
    m_pending.clear();
    return true;
  }
  if (m_pending.empty()) return true;
  auto fail = [this](std::string text) {
    m_lastError = std::move(text);
    return false;
  };
  if (!MakeFolders(FolderOf(m_path))) return fail(ErrnoText("cannot create the folder of", m_path));

  // One writer at a time across processes. The lock is taken on the folder,
  // which outlives the renames of the file and leaves nothing behind (a lock
  // file could not be removed safely while another program waits on it).
  int lockFd = ::open(FolderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockFd >= 0) {
    while (::flock(lockFd, LOCK_EX) < 0 && errno == EINTR) {
    }
  }
  struct LockCloser {
    int fd;
    ~LockCloser() {
      if (fd >= 0) ::close(fd);
    }
  } closer{lockFd};

  FileId now = StatId<FileId>(m_path);
  if (!(now == m_fileId)) {
    // Another program wrote the file since it was read: start from its
    // contents and apply this store's unsaved changes again.
    std::vector<Op> pending = std::move(m_pending);
    m_pending.clear();
    LoadLocked();
    for (const Op& op : pending) Apply(op);
    m_pending = std::move(pending);
  }

  std::string text = Serialize(*m_root);
  std::string temp = m_path + ".tmp";
  mode_t mode = 0666;
  if (m_options.secret) {
    mode = 0600;
  } else if (now.exists) {
    struct stat st;
    if (::stat(m_path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  }
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return fail(ErrnoText("cannot create", temp));
  bool ok = true;
  if (m_options.secret || now.exists) ok = ::fchmod(fd, mode) == 0;
  size_t half = text.size() / 2;
  ok = ok && WriteAll(fd, text.data(), half);
  if (ok && WriteHook() && !WriteHook()("write")) ok = false;
  ok = ok && WriteAll(fd, text.data() + half, text.size() - half);
  ok = ok && ::fsync(fd) == 0;
  std::string error = ok ? std::string() : ErrnoText("cannot write", temp);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = ErrnoText("cannot write", temp);
  }
  if (ok && WriteHook() && !WriteHook()("rename")) {
    ok = false;
    error = "write of " + m_path + " interrupted";
  }
  if (ok && m_loadErrors > 0 && !m_corruptKept && now.exists) {
    // Keep the damaged file for whoever wants to recover more of it.
    std::string kept = m_path + ".corrupt";
    ::unlink(kept.c_str());
    if (::link(m_path.c_str(), kept.c_str()) == 0) m_corruptKept = true;
  }
  if (ok && ::rename(temp.c_str(), m_path.c_str()) != 0) {
    ok = false;
    error = ErrnoText("cannot replace", m_path);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(error);
  }
  int dirFd = ::open(FolderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  m_fileId = StatId<FileId>(m_path);
  m_pending.clear();
  m_lastError.clear();
  return true;
}

bool ProfileStore::Flush() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return FlushLocked();
}

ProfileStore::Batch::Batch(ProfileStore& store) : m_store(store) {
  std::lock_guard<std::mutex> lock(m_store.m_mutex);
  ++m_store.m_batchDepth;
}

ProfileStore::Batch::~Batch() {
  std::lock_guard<std::mutex> lock(m_store.m_mutex);
  if (--m_store.m_batchDepth == 0 && m_store.m_options.autoFlush) m_store.FlushLocked();
}

bool ProfileStore::KeyExists(const CString& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Find(m_root.get(), SplitPath(key.view())) != nullptr;
}

bool ProfileStore::CreateKey(const CString& key) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Segments path = SplitPath(key.view());
  if (Find(m_root.get(), path)) return true;
  return Record(Op{Op::CreateKey, std::move(path), {}, {}, {}});
}

bool ProfileStore::DeleteKey(const CString& key) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Record(Op{Op::DeleteKey, SplitPath(key.view()), {}, {}, {}});
}

bool ProfileStore::CopyKey(const CString& from, const CString& to) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Record(Op{Op::CopyKey, SplitPath(from.view()), SplitPath(to.view()), {}, {}});
}

std::vector<CString> ProfileStore::EnumKeys(const CString& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<CString> out;
  if (Node* n = Find(m_root.get(), SplitPath(key.view())))
    for (const auto& c : n->children) out.push_back(c->name);
  return out;
}

std::vector<CString> ProfileStore::EnumValues(const CString& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<CString> out;
  if (Node* n = Find(m_root.get(), SplitPath(key.view())))
    for (const auto& v : n->values) out.push_back(v.first);
  return out;
}

std::optional<ProfileValue> ProfileStore::GetValue(const CString& key, const CString& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  Node* n = Find(m_root.get(), SplitPath(key.view()));
  ProfileValue* v = n ? n->Value(name.view()) : nullptr;
  if (!v) return std::nullopt;
  return *v;
}

bool ProfileStore::GetDword(const CString& key, const CString& name, DWORD& out) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  Node* n = Find(m_root.get(), SplitPath(key.view()));
  ProfileValue* v = n ? n->Value(name.view()) : nullptr;
  if (!v || v->type != ProfileValueType::Dword) return false;
  out = v->dword;
  return true;
}

bool ProfileStore::GetString(const CString& key, const CString& name, CString& out) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  Node* n = Find(m_root.get(), SplitPath(key.view()));
  ProfileValue* v = n ? n->Value(name.view()) : nullptr;
  if (!v || v->type != ProfileValueType::String) return false;
  out = v->string;
  return true;
}

bool ProfileStore::GetBinary(const CString& key, const CString& name, std::vector<BYTE>& out) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  Node* n = Find(m_root.get(), SplitPath(key.view()));
  ProfileValue* v = n ? n->Value(name.view()) : nullptr;
  if (!v || v->type != ProfileValueType::Binary) return false;
  out = v->binary;
  return true;
}

bool ProfileStore::SetValue(const CString& key, const CString& name, ProfileValue value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Record(Op{Op::SetValue, SplitPath(key.view()), {}, name, std::move(value)});
}

bool ProfileStore::SetDword(const CString& key, const CString& name, DWORD value) {
  return SetValue(key, name, ProfileValue::MakeDword(value));
}

bool ProfileStore::SetString(const CString& key, const CString& name, const CString& value) {
  return SetValue(key, name, ProfileValue::MakeString(value));
}

bool ProfileStore::SetBinary(const CString& key, const CString& name, std::vector<BYTE> value) {
  return SetValue(key, name, ProfileValue::MakeBinary(std::move(value)));
}

bool ProfileStore::DeleteValue(const CString& key, const CString& name) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Record(Op{Op::DeleteValue, SplitPath(key.view()), {}, name, {}});
}

// ---------------------------------------------------------------------------
// User settings and the application's profile

namespace {

std::mutex g_appMutex;
std::shared_ptr<ProfileStore> g_appProfile;

std::string HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

}  // namespace

std::string GetUserConfigFolder() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') return x;
  return HomeFolder() + "/.config";
}

std::string UserSettingsPath(const CString& registryKey) {
  Segments path = SplitPath(registryKey.view());
  if (!path.empty() && FoldEqual(path[0].view(), u"Software")) path.erase(path.begin());
  std::string out = GetUserConfigFolder();
  for (const auto& seg : path) {
    std::string name = seg.ToUtf8();
    std::replace(name.begin(), name.end(), '/', '_');
    if (name == "." || name == "..") name.assign(1, '_');
    out += '/';
    out += name;
  }
  return out + "/settings.reg";
}

std::shared_ptr<ProfileStore> OpenUserSettings(const CString& registryKey, ProfileStoreOptions options) {
  return ProfileStore::OpenFile(UserSettingsPath(registryKey), options);
}

std::shared_ptr<ProfileStore> OpenAppProfile() { return OpenUserSettings(kAppRegistryKey); }

void SetAppProfile(std::shared_ptr<ProfileStore> store) {
  std::lock_guard<std::mutex> lock(g_appMutex);
  g_appProfile = std::move(store);
}

std::shared_ptr<ProfileStore> GetAppProfile() {
  std::lock_guard<std::mutex> lock(g_appMutex);
  return g_appProfile;
}

ScopedAppProfile::ScopedAppProfile() : ScopedAppProfile(ProfileStore::CreateInMemory()) {}

ScopedAppProfile::ScopedAppProfile(std::shared_ptr<ProfileStore> store)
    : m_store(std::move(store)), m_previous(GetAppProfile()) {
  SetAppProfile(m_store);
}

ScopedAppProfile::~ScopedAppProfile() { SetAppProfile(m_previous); }

int GetProfileInt(const CString& section, const CString& entry, int defaultValue) {
  auto store = GetAppProfile();
  DWORD v;
  if (!store || !store->GetDword(section, entry, v)) return defaultValue;
  return int(v);
}

bool WriteProfileInt(const CString& section, const CString& entry, int value) {
  auto store = GetAppProfile();
  return store && store->SetDword(section, entry, DWORD(value));
}

CString GetProfileString(const CString& section, const CString& entry, const CString& defaultValue) {
  auto store = GetAppProfile();
  CString v;
  if (!store || !store->GetString(section, entry, v)) return defaultValue;
  return v;
}

bool WriteProfileString(const CString& section, const CString& entry, const CString& value) {
  auto store = GetAppProfile();
  return store && store->SetString(section, entry, value);
}

bool GetProfileBinary(const CString& section, const CString& entry, std::vector<BYTE>& out) {
  out.clear();
  auto store = GetAppProfile();
  return store && store->GetBinary(section, entry, out);
}

bool WriteProfileBinary(const CString& section, const CString& entry, const BYTE* data, UINT size) {
  return WriteProfileBinary(section, entry, std::vector<BYTE>(data, data + (data ? size : 0)));
}

bool WriteProfileBinary(const CString& section, const CString& entry, const std::vector<BYTE>& data) {
  auto store = GetAppProfile();
  return store && store->SetBinary(section, entry, data);
}

std::vector<CString> GetProfileSections() {
  auto store = GetAppProfile();
  return store ? store->EnumKeys(CString()) : std::vector<CString>();
}

std::vector<CString> GetProfileEntries(const CString& section) {
  auto store = GetAppProfile();
  return store ? store->EnumValues(section) : std::vector<CString>();
}

bool DeleteProfileEntry(const CString& section, const CString& entry) {
  auto store = GetAppProfile();
  return store && store->DeleteValue(section, entry);
}

bool DeleteProfileSection(const CString& section) {
  auto store = GetAppProfile();
  // An empty section would name the whole application key.
  return store && !SplitPath(section.view()).empty() && store->DeleteKey(section);
}

CString GetPrivateProfileString(const CString& section, const CString& key, const CString& defaultValue,
                                const std::string& iniPath) {
  std::string text;
  if (!ReadWholeFile(iniPath, text)) return defaultValue;
  CString all = CString::FromUtf8(text);
  std::u16string_view s = all.view();
  if (s.substr(0, 1) == u"\xFEFF") s.remove_prefix(1);
  bool inSection = false;
  size_t pos = 0;
  auto trim = [](std::u16string_view v) {
    while (!v.empty() && IsSpaceUnit(v.front())) v.remove_prefix(1);
    while (!v.empty() && IsSpaceUnit(v.back())) v.remove_suffix(1);
    return v;
  };
  while (pos < s.size()) {
    size_t end = s.find(u'\n', pos);
    if (end == std::u16string_view::npos) end = s.size();
    std::u16string_view line = trim(s.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == u';') continue;
    if (line[0] == u'[') {
      size_t close = line.find(u']');
      inSection = close != std::u16string_view::npos && FoldEqual(trim(line.substr(1, close - 1)), section.view());
      continue;
    }
    if (!inSection) continue;
    size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) continue;
    if (FoldEqual(trim(line.substr(0, eq)), key.view())) return CString(trim(line.substr(eq + 1)));
  }
  return defaultValue;
}
