#include "shell/update_check.h"

#include "model/cached_options.h"

#include <curl/curl.h>

#include <wx/app.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/about_dialog.h"
#include "shell/framework/shell_launch.h"

const char* const kDefaultUpdateHost = "https://kovrin.example.org";

namespace {

constexpr char16_t kSection[] = u"Options";
constexpr UINT kNewerQuestion = 62001;
constexpr UINT kLatestMessage = 62002;
constexpr UINT kFailedStatus = 62003;
constexpr UINT kAddressForm = 8005;
constexpr UINT kLanguageCode = 7839;
// The product's number in every address of its makers.
constexpr int kProduct = 38;
// The answer is a few lines; anything longer is not one.
constexpr size_t kMaxAnswer = 16 * 1024;

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// A version starts with a number and holds only digits, letters, dots and
// dashes.
bool IsVersion(const std::string& v) {
  if (v.empty() || v.size() > 40 || !std::isdigit(static_cast<unsigned char>(v[0]))) return false;
  return std::all_of(v.begin(), v.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+';
  });
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  const size_t n = size * count;
  if (out->size() + n > kMaxAnswer) return 0;  // ends the transfer as an error
  out->append(data, n);
  return n;
}

// Letters, digits and "-._~" stay; every other byte is %XX.
std::string UrlEncoded(const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// "scheme://authority" split; false when `url` has no such start.
bool SplitAddress(const std::string& url, std::string& scheme, std::string& authority, std::string& rest) {
  const size_t sep = url.find("://");
  if (sep == std::string::npos) return false;
  scheme = url.substr(0, sep);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  const size_t start = sep + 3;
  const size_t end = url.find_first_of("/?#", start);
  authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  rest = end == std::string::npos ? std::string() : url.substr(end);
  return !authority.empty();
}

// The host part of an authority, without a port; empty when it holds a
// user name or characters outside a host name.
std::string HostOf(const std::string& authority) {
  if (authority.find('@') != std::string::npos) return std::string();
  std::string host = authority;
  if (!host.empty() && host[0] == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return std::string();
    const std::string after = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!after.empty() && (after[0] != ':' || after.size() == 1)) return std::string();
  } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
    const std::string port = host.substr(colon + 1);
    host = host.substr(0, colon);
    if (port.empty() || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
      return std::string();
  }
  const bool plain = std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '[' || c == ']' || c == ':';
  });
  return plain ? host : std::string();
}

bool IsLoopbackHost(std::string host) {
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

}  // namespace

bool IsSafeUpdateAddress(const std::string& url) {
  std::string scheme, authority, rest;
  if (!SplitAddress(url, scheme, authority, rest)) return false;
  const std::string host = HostOf(authority);
  if (host.empty()) return false;
  return scheme == "https" || (scheme == "http" && IsLoopbackHost(host));
}

std::string UpdateCheckAddress(const std::string& host, const std::string& version, const std::string& language,
                               bool preReleases) {
  std::string base = host;
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::string scheme, authority, rest;
  if (!SplitAddress(base, scheme, authority, rest) || !rest.empty() || !IsSafeUpdateAddress(base)) return std::string();
  const CString path = FormatString(kAddressForm, CString::FromUtf8(UrlEncoded(version)),
                                    CString::FromUtf8(UrlEncoded(language)), kProduct, CString(),
                                    CString(preReleases ? u"1" : u"0"));
  return base + path.ToUtf8();
}

namespace {
// The options of the check are read from the profile on first use and
// then served from memory.

CachedOption& AutomatedOption() {
  static CachedOption option(u"Updates_Automated", 1);
  return option;
}
CachedOption& PreReleasesOption() {
  static CachedOption option(u"Updates_PreReleases", 0);
  return option;
}
CachedOption& FrequencyOption() {
  static CachedOption option(u"Updates_Frequency", -1);
  return option;
}
}  // namespace

bool IsAutoUpdateCheckOn() { return AutomatedOption().Get() != 0; }
void SetAutoUpdateCheck(bool on) { AutomatedOption().Set(on ? 1 : 0); }
bool IsUpdatePreReleasesOn() { return PreReleasesOption().Get() != 0; }
void SetUpdatePreReleases(bool on) { PreReleasesOption().Set(on ? 1 : 0); }
int GetUpdateCheckFrequency() { return FrequencyOption().Get(); }
void SetUpdateCheckFrequency(int frequency) { FrequencyOption().Set(frequency); }

namespace {
// A stored frequency out of range (none stored, or damaged) reads as weekly.
int FrequencyChoice(int stored) { return stored < 0 || stored > 3 ? 2 : stored; }
}  // namespace

UpdateSettings UpdateSettings::Read() {
  UpdateSettings s;
  s.automated = IsAutoUpdateCheckOn();
  s.frequency = FrequencyChoice(GetUpdateCheckFrequency());
  s.preReleases = IsUpdatePreReleasesOn();
  s.host = GetProfileString(kSection, u"Updates_Host", CString::FromUtf8(kDefaultUpdateHost)).ToUtf8();
  s.url = UpdateCheckAddress(s.host, FileVersionInfo::Program().GetProductVersion().ToUtf8(),
                             LoadString(kLanguageCode).ToUtf8(), s.preReleases);
  const std::string last = GetProfileString(kSection, u"Updates_LastCheck").ToUtf8();
  int64_t when = 0;
  if (std::from_chars(last.data(), last.data() + last.size(), when).ec == std::errc()) s.lastCheck = when;
  return s;
}

void UpdateSettings::WriteOptions() const {
  SetAutoUpdateCheck(automated);
  // Weekly again over a stored value that reads as weekly is no change.
  if (FrequencyChoice(GetUpdateCheckFrequency()) != frequency) SetUpdateCheckFrequency(frequency);
  SetUpdatePreReleases(preReleases);
}

void UpdateSettings::WriteLastCheck(int64_t when) {
  WriteProfileString(kSection, u"Updates_LastCheck", CString::FromUtf8(std::to_string(when)));
}

bool ParseUpdateAnswer(const std::string& text, UpdateAnswer& out) {
  out = UpdateAnswer{};
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = Trim(line.substr(0, colon));
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::string value = Trim(line.substr(colon + 1));
    if (key == "version" && IsVersion(value))
      out.version = value;
    else if (key == "prerelease" && IsVersion(value))
      out.prerelease = value;
    else if (key == "download" && (value.rfind("https://", 0) == 0 || value.rfind("http://", 0) == 0))
      out.download = value;
  }
  return !out.version.empty();
}

int CompareVersions(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (true) {
    const bool aNum = i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]));
    const bool bNum = j < b.size() && std::isdigit(static_cast<unsigned char>(b[j]));
    if (!aNum && !bNum) break;
    // A missing part counts as 0: "1.2" equals "1.2.0".
    unsigned long long x = 0, y = 0;
    while (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i])))
      x = std::min<unsigned long long>(x * 10 + unsigned(a[i++] - '0'), 1ull << 40);
    while (j < b.size() && std::isdigit(static_cast<unsigned char>(b[j])))
      y = std::min<unsigned long long>(y * 10 + unsigned(b[j++] - '0'), 1ull << 40);
    if (x != y) return x < y ? -1 : 1;
    const bool aDot = i < a.size() && a[i] == '.';
    const bool bDot = j < b.size() && b[j] == '.';
    if (aDot) ++i;
    if (bDot) ++j;
    if (!aDot && !bDot) break;
  }
  // The numbers are equal: a release is later than its test versions.
  const std::string sa = a.substr(std::min(i, a.size())), sb = b.substr(std::min(j, b.size()));
  if (sa == sb) return 0;
  if (sa.empty()) return 1;
  if (sb.empty()) return -1;
  return sa < sb ? -1 : 1;
}

UpdateCheckResult JudgeUpdateAnswer(const UpdateAnswer& answer, const std::string& current, bool preReleases) {
  UpdateCheckResult r;
  std::string best = answer.version;
  if (preReleases && !answer.prerelease.empty() && CompareVersions(answer.prerelease, best) > 0)
    best = answer.prerelease;
  if (best.empty()) {
    r.error = "the answer names no version";
    return r;
  }
  if (CompareVersions(best, current) > 0) {
    r.status = UpdateCheckResult::kNewer;
    r.version = best;
    r.download = answer.download.empty() ? std::string(CXAboutDlg::kProductAddress) : answer.download;
  } else {
    r.status = UpdateCheckResult::kCurrent;
  }
  return r;
}

bool IsUpdateCheckDue(const UpdateSettings& s, int64_t now) {
  if (!s.automated || s.url.empty()) return false;
  static constexpr int64_t kDay = 24 * 60 * 60;
  const int64_t interval[] = {0, kDay, 7 * kDay, 30 * kDay};
  const int f = s.frequency < 0 || s.frequency > 3 ? 2 : s.frequency;
  // Never checked: the first start, which starts the interval instead. A
  // last check in the future (a clock put back) does not stop checks.
  if (s.lastCheck <= 0) return false;
  return s.lastCheck > now || now - s.lastCheck >= interval[f];
}

namespace {

// The HTTP client's process-wide start, once. It comes before any check
// thread is owned (see UpdateChecks), so that its own clean-up at exit runs
// after those threads have ended.
bool HttpClientReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// Ends the transfer once the caller no longer waits for it.
int AbortWhenCancelled(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return cancel && static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

}  // namespace

UpdateCheckResult CheckForUpdate(const std::string& url, const std::string& current, bool preReleases,
                                 int timeoutSeconds, const std::atomic<bool>* cancel) {
  UpdateCheckResult r;
  if (!IsSafeUpdateAddress(url)) {
    r.error = "not an address the check may ask: " + url;
    return r;
  }
  CURL* curl = HttpClientReady() ? curl_easy_init() : nullptr;
  if (!curl) {
    r.error = "no HTTP client";
    return r;
  }
  std::string body;
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only the loopback is asked in plain http (IsSafeUpdateAddress), and
  // redirects lead to https only.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(std::max(1, timeoutSeconds / 3)));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(std::max(1, timeoutSeconds)));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, long(kMaxAnswer));
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, ("Kovrin/" + current).c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  if (cancel) {
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortWhenCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code != CURLE_OK) {
    r.error = error[0] ? error : curl_easy_strerror(code);
    return r;
  }
  UpdateAnswer answer;
  if (!ParseUpdateAnswer(body, answer)) {
    r.error = "the answer names no version";
    return r;
  }
  return JudgeUpdateAnswer(answer, current, preReleases);
}

void ShowUpdateCheckResult(const UpdateCheckResult& r, bool manual) {
  const CString current = FileVersionInfo::Program().GetProductVersion();
  switch (r.status) {
    case UpdateCheckResult::kNewer:
      if (AfxMessageBox(FormatString(kNewerQuestion, CString::FromUtf8(r.version)), MB_YESNO | MB_ICONINFORMATION) ==
          IDYES)
        Services().OpenWithDefault(CString::FromUtf8(r.download));
      break;
    case UpdateCheckResult::kCurrent:
      if (manual) AfxMessageBox(FormatString(kLatestMessage, current), MB_OK | MB_ICONINFORMATION);
      break;
    case UpdateCheckResult::kFailed:
      // Quietly: a line in the status bar for a check the user asked for;
      // a machine without a network must not hear of the automatic one.
      if (manual) Services().SetStatusText(LoadString(kFailedStatus));
      break;
  }
}

namespace {

// The checks running in the background. They belong to the process, not to
// the application object: a check still asking when the process ends is
// cancelled and waited for (a thread left running would reach freed state
// while the process is torn down), and one that ends while the application
// goes away does not reach it.
class UpdateChecks {
 public:
  ~UpdateChecks() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_wanted = false;
    }
    m_cancel = true;
    for (std::thread& t : m_threads)
      if (t.joinable()) t.join();
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wanted = false;
  }
  void Start(std::string url, std::string current, bool preReleases, bool manual) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wanted = true;
    m_threads.emplace_back([this, url = std::move(url), current = std::move(current), preReleases, manual] {
      UpdateCheckResult r = CheckForUpdate(url, current, preReleases, 15, &m_cancel);
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_wanted && wxTheApp) wxTheApp->CallAfter([r, manual] { ShowUpdateCheckResult(r, manual); });
    });
  }

 private:
  std::mutex m_mutex;
  bool m_wanted = true;
  std::atomic<bool> m_cancel{false};
  std::vector<std::thread> m_threads;
};

UpdateChecks& Checks() {
  HttpClientReady();
  static UpdateChecks checks;
  return checks;
}

}  // namespace

void StopUpdateCheckResults() { Checks().Stop(); }

void StartUpdateCheck(bool manual) {
  const UpdateSettings s = UpdateSettings::Read();
  const std::string current = FileVersionInfo::Program().GetProductVersion().ToUtf8();
  if (!manual)
    UpdateSettings::WriteLastCheck(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  Checks().Start(s.url, current, s.preReleases, manual);
}

bool StartUpdateCheckIfDue() {
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const UpdateSettings s = UpdateSettings::Read();
  if (s.automated && s.lastCheck <= 0) {
    // The first start asks nobody: the interval begins now.
    UpdateSettings::WriteLastCheck(now);
    return false;
  }
  if (!IsUpdateCheckDue(s, now)) return false;
  StartUpdateCheck(false);
  return true;
}
