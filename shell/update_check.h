// The check for a newer version of the program. It asks the update host of
// the settings (Options/Updates_Host, an https:// address; plain http only
// on this machine's own loopback) for
// "/downloadupdate.php?p=38&b=<version>&l=<language>&checkfreq=&showprerel=<0|1>";
// the answer is a short text of "key: value" lines:
//
//   version: 1.4.0          the latest release
//   prerelease: 1.5.0-beta2 the latest test version (optional)
//   download: https://...   the page that offers it (optional)
//
// The check runs off the window thread, never blocks start-up, and fails
// quietly: no network, a refused connection, a time-out, another protocol
// than HTTP(S) or an answer that does not read as above all end as a failure
// that the automatic check does not show.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct UpdateAnswer {
  std::string version;
  std::string prerelease;
  std::string download;
};

struct UpdateCheckResult {
  enum Status { kFailed, kCurrent, kNewer };
  Status status = kFailed;
  // The newer version and the page to get it from (kNewer).
  std::string version;
  std::string download;
  // Why it failed, for the log.
  std::string error;
};

// The three options of the check one at a time, as the preferences page
// and the application's update command keep them. Each is read from the
// settings on first use and then served from memory (a newly installed
// profile is read again); each setter writes the settings only when the
// value changes. The frequency is the stored one
// (-1 when none is stored); UpdateSettings reads it as a choice.
bool IsAutoUpdateCheckOn();
void SetAutoUpdateCheck(bool on);
bool IsUpdatePreReleasesOn();
void SetUpdatePreReleases(bool on);
int GetUpdateCheckFrequency();
void SetUpdateCheckFrequency(int frequency);

// The settings of the check.
struct UpdateSettings {
  bool automated = true;
  // 0 every run, 1 daily, 2 weekly, 3 monthly.
  int frequency = 2;
  bool preReleases = false;
  // The update host ("https://host[:port]") and the address asked there.
  std::string host;
  std::string url;
  // Seconds since the epoch of the last automatic check; 0 never.
  int64_t lastCheck = 0;

  static UpdateSettings Read();
  // Stores the three options of the preferences page, each only when it
  // changed.
  void WriteOptions() const;
  static void WriteLastCheck(int64_t when);
};

// The update host asked when the settings name none.
extern const char* const kDefaultUpdateHost;

// The address of the check on `host` for the program's version, its
// language code and the pre-release choice (the values URL-encoded); empty
// when the host is not an https:// address (nor http:// on the loopback)
// or holds a path, query or characters outside a host name.
std::string UpdateCheckAddress(const std::string& host, const std::string& version, const std::string& language,
                               bool preReleases);
// Whether the check may ask `url`: https, or http to 127.0.0.1, [::1] or
// localhost.
bool IsSafeUpdateAddress(const std::string& url);

// Reads the answer's text; false when it names no valid version.
bool ParseUpdateAnswer(const std::string& text, UpdateAnswer& out);
// Compares dotted versions by their numbers ("1.10" > "1.9"); a suffix
// after the numbers ("1.5.0-beta2") sorts before the plain release.
int CompareVersions(const std::string& a, const std::string& b);
// The decision on an answer for the program's version.
UpdateCheckResult JudgeUpdateAnswer(const UpdateAnswer& answer, const std::string& current, bool preReleases);
// Whether the automatic check is due now: never on the first start (no
// check stored yet), then by the chosen frequency.
bool IsUpdateCheckDue(const UpdateSettings& s, int64_t now);

// Asks the address (HTTP or HTTPS only, bounded in time and size) and
// judges the answer. Blocks: call it off the window thread; `cancel`, once
// set, ends the transfer as a failure.
UpdateCheckResult CheckForUpdate(const std::string& url, const std::string& current, bool preReleases,
                                 int timeoutSeconds = 15, const std::atomic<bool>* cancel = nullptr);

// The application's check: runs in the background and, back on the window
// thread, tells the user about a newer version. `manual`: the user asked
// (the result is shown also when there is nothing new, and a failure goes
// to the status bar); automatic: only a newer version is shown.
void StartUpdateCheck(bool manual);
// Tells the user what a check found, on the window thread: a newer version
// always (asking whether to open its page); nothing new only when asked; a
// failure only as a status line when asked.
void ShowUpdateCheckResult(const UpdateCheckResult& r, bool manual);
// The application is ending: a check still running shows nothing.
void StopUpdateCheckResults();
// The automatic check at start-up, when its settings make it due; true when
// it started one. The first start only stores the time, so a new user's
// first window (and every test's fresh settings) asks no server.
bool StartUpdateCheckIfDue();
