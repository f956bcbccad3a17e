// Site settings: one FTP site in memory (CFTPSettings), the named sites and
// the library-wide values in the registry, and the password scrambler whose
// values older stores may still hold.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace upwinch {

// Small generator behind the old scrambled password values.
class CRand {
 public:
  explicit CRand(DWORD seed = 0) : m_state(seed) {}
  virtual ~CRand() = default;
  void Seed(DWORD seed) { m_state = seed; }
  // Next output: the upper 16 bits of the new state, or that value modulo
  // `bound` when the low 16 bits of `bound` are not zero.
  DWORD Next(DWORD bound = 0);

 private:
  DWORD m_state;
};

// The scrambled form: n + 1 little-endian words for n code units; word 0 is
// the time word that seeds the key stream.
std::vector<BYTE> ScramblePassword(const CString& password, WORD timeWord);
CString UnscramblePassword(const std::vector<BYTE>& data);

// Differences reported by DiffMask.
enum : DWORD {
  kDiffHost = 1,
  kDiffUser = 2,
  kDiffPassword = 4,
  kDiffPassive = 8,
  kDiffAnonymous = 16,
  kDiffPort = 32,
  kDiffUploadPath = 64,
};

class CFTPSettings {
 public:
  CFTPSettings() = default;
  virtual ~CFTPSettings() = default;
  CFTPSettings(const CFTPSettings&) = default;
  CFTPSettings& operator=(const CFTPSettings&) = default;

  void Set(const CString& host, const CString& user, const CString& password, const CString& uploadPath, int port,
           bool anonymous, bool passive, int maxConcurrent);
  void CopyFrom(const CFTPSettings& other) {
    if (&other != this) *this = other;
  }
  DWORD DiffMask(const CFTPSettings& other) const;

  // Loads the named site over the current values: values the store does not
  // hold leave the fields as they were. Always true.
  bool Load(const CString& siteName);
  // Saves the site under its name; the password goes to the secret store
  // when `savePassword`, and is removed from every store otherwise.
  bool Save(const CString& siteName, bool savePassword) const;
  // Deletes the site's key and its stored password.
  static bool DeleteSite(const CString& siteName);
  // Names of the saved sites.
  static std::vector<CString> ListSites();

  CString m_host;
  CString m_user;
  CString m_password;
  CString m_uploadPath = u"\\";
  int m_port = 21;
  bool m_anonymous = false;
  bool m_passive = true;
  int m_maxConcurrent = 3;
};

// Library-wide values under "Settings".
namespace lib_settings {
CString ReadAsciiExtensions();  // writes the default back when missing or empty
int ReadDebugLevel();           // 0 when missing
CString ReadLastSite();
void WriteLastSite(const CString& name);
void WriteLastFolder(const CString& folder);
// The value named by string 39; `found` tells whether it exists.
DWORD ReadHideOffer(bool* found = nullptr);
void WriteHideOffer(DWORD value);
}  // namespace lib_settings

constexpr const char16_t* kDefaultAsciiExtensions = u"txt;xml;htm;html;xmls";
// Highest number of upload workers a site may ask for.
constexpr int kMaxWorkers = 16;

}  // namespace upwinch
