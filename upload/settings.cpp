/*
 * Loads, saves, compares and deletes the settings of an FTP site, and reads and writes a few
 * library-wide values. Plain fields go to the registry under the site's key, while the password
 * goes to a secret store. Load and Save have to use the same value names. Load also understands an
 * old scrambled password in the registry, which Save deletes, so saving a site moves it off that
 * form.
 */
#include "upload/settings.h"

#include <ctime>

#include "upload/messages.h"
#include "upload/registry.h"
#include "upload/secret_store.h"
#include "upload/text.h"

namespace upwinch {

namespace {

// Generator constants of the old scrambled form.
constexpr DWORD kMul1 = 1103515245u;
constexpr DWORD kMul2 = 69069u;
constexpr DWORD kAdd = 12345u;
constexpr WORD kSeedOffset = 0x1D3B;

}  // namespace

// The result is the high half of the new state. A bound of 0 returns it unreduced, which the
// password functions use to get a full 16-bit word. A bound of 0x10000 also skips the modulo, as
// its low word is zero, but the value is below it anyway.
DWORD CRand::Next(DWORD bound) {
  m_state = (m_state * kMul1) ^ (m_state * kMul2 + kAdd);
  DWORD v = m_state >> 16;
  if (bound & 0xFFFF) v %= bound;
  return v;
}

// The output is the time word, low byte first, then one 16-bit word per character, each XORed with
// the next generator value. Three characters therefore give 2 + 3 * 2 = 8 bytes.
std::vector<BYTE> ScramblePassword(const CString& password, WORD timeWord) {
  std::vector<BYTE> out;
  out.reserve(size_t(password.GetLength() + 1) * 2);
  out.push_back(BYTE(timeWord & 0xFF));
  out.push_back(BYTE(timeWord >> 8));
  // The cast wraps the seed to 16 bits: a time word of 0x1000 gives 0xF2C5. UnscramblePassword
  // must derive the same seed, or the text does not come back.
  CRand rand(WORD(timeWord - kSeedOffset));
  for (int i = 0; i < password.GetLength(); ++i) {
    WORD w = WORD(password[i] ^ WORD(rand.Next(0)));
    out.push_back(BYTE(w & 0xFF));
    out.push_back(BYTE(w >> 8));
  }
  return out;
}

// Repeats the generator sequence from the stored time word; a second XOR with the same values
// restores the characters. Data too short to hold the time word gives an empty string.
CString UnscramblePassword(const std::vector<BYTE>& data) {
  if (data.size() < 2) return CString();
  WORD timeWord = WORD(data[0] | (data[1] << 8));
  CRand rand(WORD(timeWord - kSeedOffset));
  CString out;
  // An odd last byte is ignored: 5 bytes give one character.
  for (size_t i = 2; i + 1 < data.size(); i += 2) {
    WORD w = WORD(data[i] | (data[i + 1] << 8));
    out += char16_t(w ^ WORD(rand.Next(0)));
  }
  return out;
}

void CFTPSettings::Set(const CString& host, const CString& user, const CString& password,
                       const CString& uploadPath, int port, bool anonymous, bool passive, int maxConcurrent) {
  m_host = host;
  m_user = user;
  m_password = password;
  m_uploadPath = uploadPath;
  m_port = port;
  m_anonymous = anonymous;
  m_passive = passive;
  m_maxConcurrent = maxConcurrent;
}

// Sets one bit per differing field. m_maxConcurrent is not compared, so settings that differ only
// in it give 0.
DWORD CFTPSettings::DiffMask(const CFTPSettings& o) const {
  DWORD mask = 0;
  if (m_host.Compare(o.m_host) != 0) mask |= kDiffHost;
  if (m_user.Compare(o.m_user) != 0) mask |= kDiffUser;
  if (m_password.Compare(o.m_password) != 0) mask |= kDiffPassword;
  if (m_passive != o.m_passive) mask |= kDiffPassive;
  if (m_anonymous != o.m_anonymous) mask |= kDiffAnonymous;
  if (m_port != o.m_port) mask |= kDiffPort;
  if (m_uploadPath.Compare(o.m_uploadPath) != 0) mask |= kDiffUploadPath;
  return mask;
}

// A value missing from the registry leaves its member as it was, so defaults set beforehand
// survive. The result is true whether or not the site has stored values.
bool CFTPSettings::Load(const CString& siteName) {
  ProfileStore& reg = Registry();
  const CString key = SiteKey(siteName);
  DWORD d = 0;
  if (reg.GetDword(key, u"Port", d)) m_port = int(d);
  if (reg.GetDword(key, u"Anonymous", d)) m_anonymous = d != 0;
  if (reg.GetDword(key, u"PASV", d)) m_passive = d != 0;
  if (reg.GetDword(key, u"MaxConcurrent", d)) m_maxConcurrent = int(d);
  CString s;
  if (reg.GetString(key, u"HostAddress", s)) m_host = s;
  if (reg.GetString(key, u"Username", s)) m_user = s;
  // The password: the desktop's secret store, else the private file, else
  // the scrambled value an older version left in the settings.
  CString password;
  bool found = false;
  if (ISecretStore* desktop = DesktopSecretStore()) found = desktop->Lookup(siteName, password);
  if (!found) found = FileSecretStore().Lookup(siteName, password);
  if (!found) {
    std::vector<BYTE> scrambled;
    // 514 bytes are the time word plus 256 characters; a longer value is ignored and m_password
    // keeps its content.
    if (reg.GetBinary(key, u"Password", scrambled) && scrambled.size() <= 514) {
      password = UnscramblePassword(scrambled);
      found = true;
    }
  }
  if (found) m_password = password;
  if (reg.GetString(key, u"UploadPath", s)) m_uploadPath = s;
  return true;
}

bool CFTPSettings::Save(const CString& siteName, bool savePassword) const {
  ProfileStore& reg = Registry();
  ProfileStore::Batch batch(reg);  // one write of the file
  const CString key = SiteKey(siteName);
  reg.SetString(key, u"HostAddress", m_host);
  reg.SetDword(key, u"Port", DWORD(m_port));
  reg.SetString(key, u"Username", m_user);
  // Never in the clear in the settings: the old scrambled value goes, and
  // the password moves to a secret store.
  reg.DeleteValue(key, u"Password");
  ISecretStore* desktop = DesktopSecretStore();
  if (savePassword && !m_password.IsEmpty()) {
    CString error;
    if (desktop && desktop->Store(siteName, m_password, &error)) {
      // Load falls back to the file when the desktop store finds nothing, so an old copy left
      // there could come back later.
      FileSecretStore().Clear(siteName);
    } else {
      FileSecretStore().Store(siteName, m_password, nullptr);
      // The user chose a desktop with a secret store; say why it was not used.
      if (desktop) ShowMessage(FormatId(215, {error}), LoadStr(17), kMbIconWarning);
    }
  } else {
    // Not saving, or saving an empty password, also removes one stored earlier, from both places
    // Load looks in.
    if (desktop) desktop->Clear(siteName);
    FileSecretStore().Clear(siteName);
  }
  reg.SetDword(key, u"Anonymous", m_anonymous ? 1 : 0);
  reg.SetDword(key, u"PASV", m_passive ? 1 : 0);
  reg.SetString(key, u"UploadPath", m_uploadPath);
  reg.SetDword(key, u"MaxConcurrent", DWORD(m_maxConcurrent));
  return true;
}

// The password may be in either store, so both are cleared. The result tells only about the
// deletion of the settings key.
bool CFTPSettings::DeleteSite(const CString& siteName) {
  if (ISecretStore* desktop = DesktopSecretStore()) desktop->Clear(siteName);
  FileSecretStore().Clear(siteName);
  return Registry().DeleteKey(SiteKey(siteName));
}

std::vector<CString> CFTPSettings::ListSites() { return Registry().EnumKeys(kSitesKey); }

namespace lib_settings {

// A missing or empty value is replaced by the default and written back, so clearing the setting
// brings the default list back at the next read.
CString ReadAsciiExtensions() {
  CString value;
  if (!Registry().GetString(kSettingsKey, u"AsciiExt", value) || value.IsEmpty()) {
    value = kDefaultAsciiExtensions;
    Registry().SetString(kSettingsKey, u"AsciiExt", value);
  }
  return value;
}

// A missing value gives 0, and as a log threshold that drops even failures, whose level is 2.
int ReadDebugLevel() {
  DWORD d = 0;
  return Registry().GetDword(kSettingsKey, u"Debug", d) ? int(d) : 0;
}

CString ReadLastSite() {
  CString s;
  Registry().GetString(kSettingsKey, u"LastSite", s);
  return s;
}

void WriteLastSite(const CString& name) { Registry().SetString(kSettingsKey, u"LastSite", name); }
void WriteLastFolder(const CString& folder) { Registry().SetString(kSettingsKey, u"LastFolder", folder); }

// `found` may be null; it tells a stored 0 from a missing value, since both return 0. The value's
// name is string 39, which WriteHideOffer must use too.
DWORD ReadHideOffer(bool* found) {
  DWORD d = 0;
  bool ok = Registry().GetDword(kSettingsKey, LoadStr(39), d);
  if (found) *found = ok;
  return ok ? d : 0;
}

void WriteHideOffer(DWORD value) { Registry().SetDword(kSettingsKey, LoadStr(39), value); }

}  // namespace lib_settings

}  // namespace upwinch
