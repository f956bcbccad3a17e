#include "upload/ftp_client.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace upwinch {

namespace {

std::mutex g_curlInitMutex;
bool g_curlInitialised = false;

// Listings larger than this are cut; a folder with more is not usable here.
constexpr size_t kMaxListingBytes = size_t(64) << 20;
constexpr size_t kMaxReplyText = 512;

std::string Encode(const CString& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string utf8 = text.ToUtf8();
  std::string out;
  for (unsigned char c : utf8) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool HasControl(const CString& s) {
  for (int i = 0; i < s.GetLength(); ++i)
    if (s[i] < 0x20 || s[i] == 0x7F) return true;
  return false;
}

// Host as the user typed it, without a leading "ftp://" and trailing '/'.
CString CleanHost(const CString& host) {
  CString h = host;
  h.Trim();
  if (h.GetLength() >= 6 && h.Left(6).CompareNoCase(CString(u"ftp://")) == 0) h = h.Mid(6);
  while (!h.IsEmpty() && h[h.GetLength() - 1] == u'/') h.Truncate(h.GetLength() - 1);
  return h;
}

CString Printable(const std::string& raw) {
  std::string s;
  for (char c : raw) {
    if (s.size() >= kMaxReplyText) break;
    s += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return CString::FromUtf8(s);
}

struct UploadContext {
  std::FILE* file = nullptr;
  long long sent = 0;  // bytes of the file, not of the wire
  bool localError = false;
  const std::atomic<bool>* stop = nullptr;
  const std::function<void(long long)>* progress = nullptr;
  // ASCII mode: the wire form of the last chunk read, and how much of it
  // has gone.
  bool ascii = false;
  AsciiLineEnds lineEnds;
  std::vector<char> raw;
  std::string wire;
  size_t wireSent = 0;
};

// Reads the next chunk of the file into `buffer` (at most `room` bytes);
// 0 at its end, CURL_READFUNC_ABORT when it cannot be read.
size_t ReadChunk(UploadContext* ctx, char* buffer, size_t room) {
  size_t n = std::fread(buffer, 1, room, ctx->file);
  if (n == 0 && std::ferror(ctx->file)) {
    ctx->localError = true;
    return CURL_READFUNC_ABORT;
  }
  ctx->sent += static_cast<long long>(n);
  if (ctx->progress && *ctx->progress && n > 0) (*ctx->progress)(ctx->sent);
  return n;
}

size_t ReadCallback(char* buffer, size_t size, size_t count, void* user) {
  auto* ctx = static_cast<UploadContext*>(user);
  if (ctx->stop && ctx->stop->load()) return CURL_READFUNC_ABORT;
  const size_t room = size * count;
  if (!ctx->ascii) return ReadChunk(ctx, buffer, room);
  if (ctx->wireSent == ctx->wire.size()) {
    ctx->raw.resize(std::max<size_t>(room, 1));
    size_t n = ReadChunk(ctx, ctx->raw.data(), ctx->raw.size());
    if (n == 0 || n == CURL_READFUNC_ABORT) return n;
    ctx->wire.clear();
    ctx->wireSent = 0;
    ctx->lineEnds.Convert(ctx->raw.data(), n, ctx->wire);
  }
  size_t n = std::min(room, ctx->wire.size() - ctx->wireSent);
  std::memcpy(buffer, ctx->wire.data() + ctx->wireSent, n);
  ctx->wireSent += n;
  return n;
}

struct SinkContext {
  std::string* out = nullptr;
  bool overflow = false;
};

size_t WriteCallback(char* data, size_t size, size_t count, void* user) {
  auto* ctx = static_cast<SinkContext*>(user);
  size_t n = size * count;
  if (ctx->out->size() + n > kMaxListingBytes) {
    ctx->overflow = true;
    return 0;  // ends the transfer
  }
  ctx->out->append(data, n);
  return n;
}

int ProgressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* stop = static_cast<const std::atomic<bool>*>(user);
  return stop && stop->load() ? 1 : 0;
}

// Parses "YYYYMMDDHHMMSS" (UTC) into seconds since 1970.
std::int64_t ParseMlsdTime(const std::string& s) {
  if (s.size() < 14) return 0;
  for (size_t i = 0; i < 14; ++i)
    if (s[i] < '0' || s[i] > '9') return 0;
  auto num = [&](size_t pos, size_t len) { return std::stoi(s.substr(pos, len)); };
  std::tm tm{};
  tm.tm_year = num(0, 4) - 1900;
  tm.tm_mon = num(4, 2) - 1;
  tm.tm_mday = num(6, 2);
  tm.tm_hour = num(8, 2);
  tm.tm_min = num(10, 2);
  tm.tm_sec = num(12, 2);
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31) return 0;
  return static_cast<std::int64_t>(timegm(&tm));
}

bool ParseUnsigned(const std::string& s, unsigned long long& v) {
  if (s.empty() || s.size() > 20) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    unsigned long long d = static_cast<unsigned long long>(c - '0');
    if (v > (~0ULL - d) / 10) return false;
    v = v * 10 + d;
  }
  return true;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool ValidName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

void AsciiLineEnds::Convert(const char* in, size_t n, std::string& out) {
  out.reserve(out.size() + n + n / 8);
  for (size_t i = 0; i < n; ++i) {
    const char c = in[i];
    if (c == '\n' && !m_afterCr) out += '\r';
    out += c;
    m_afterCr = c == '\r';
  }
}

void EnsureCurlInitialised() {
  std::lock_guard<std::mutex> lock(g_curlInitMutex);
  if (!g_curlInitialised) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    g_curlInitialised = true;
  }
}

void ReleaseCurl() {
  std::lock_guard<std::mutex> lock(g_curlInitMutex);
  if (g_curlInitialised) {
    curl_global_cleanup();
    g_curlInitialised = false;
  }
}

std::vector<CString> RemoteFolderParts(const CString& folder) {
  std::vector<CString> parts;
  CString f = folder;
  f.Replace(u'\\', u'/');
  int start = 0;
  while (start >= 0) {
    CString part = f.Tokenize(u"/", start);
    if (start >= 0 && !part.IsEmpty()) parts.push_back(part);
  }
  return parts;
}

std::vector<RemoteEntry> ParseMlsdListing(const std::string& text) {
  std::vector<RemoteEntry> entries;
  for (const std::string& line : Lines(text)) {
    size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    std::string facts = line.substr(0, space);
    std::string name = line.substr(space + 1);
    if (!ValidName(name)) continue;
    RemoteEntry e;
    e.name = CString::FromUtf8(name);
    e.attributes = 0x80;
    bool skip = false;
    size_t pos = 0;
    while (pos < facts.size()) {
      size_t semi = facts.find(';', pos);
      if (semi == std::string::npos) semi = facts.size();
      std::string fact = facts.substr(pos, semi - pos);
      pos = semi + 1;
      size_t eq = fact.find('=');
      if (eq == std::string::npos) continue;
      std::string key = fact.substr(0, eq);
      std::string value = fact.substr(eq + 1);
      std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      std::string lvalue = value;
      std::transform(lvalue.begin(), lvalue.end(), lvalue.begin(),
                     [](unsigned char c) { return char(std::tolower(c)); });
      if (key == "type") {
        if (lvalue == "cdir" || lvalue == "pdir") skip = true;
        else if (lvalue == "dir") e.attributes = 0x10;
      } else if (key == "size" || key == "sizd") {
        unsigned long long v = 0;
        if (ParseUnsigned(value, v)) e.size = v;
      } else if (key == "modify") {
        e.modified = ParseMlsdTime(value);
      }
    }
    if (!skip) entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<RemoteEntry> ParseListListing(const std::string& text) {
  static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                 "jul", "aug", "sep", "oct", "nov", "dec"};
  std::vector<RemoteEntry> entries;
  std::time_t now = std::time(nullptr);
  std::tm nowTm{};
  gmtime_r(&now, &nowTm);
  for (const std::string& line : Lines(text)) {
    // Split into at most 9 fields; the last keeps its spaces (the name).
    std::vector<std::string> f;
    size_t pos = 0;
    while (pos < line.size() && f.size() < 8) {
      while (pos < line.size() && line[pos] == ' ') ++pos;
      size_t end = line.find(' ', pos);
      if (end == std::string::npos) end = line.size();
      if (end > pos) f.push_back(line.substr(pos, end - pos));
      pos = end;
    }
    if (pos < line.size()) {
      while (pos < line.size() && line[pos] == ' ') ++pos;
      f.push_back(line.substr(pos));
    }
    RemoteEntry e;
    if (f.size() >= 9 && f[0].size() >= 10 && std::strchr("-dlbcps", f[0][0])) {
      // Unix style: perms links owner group size month day time-or-year name
      std::string name = f[8];
      if (f[0][0] == 'l') {
        size_t arrow = name.find(" -> ");
        if (arrow != std::string::npos) name = name.substr(0, arrow);
      }
      if (!ValidName(name)) continue;
      e.name = CString::FromUtf8(name);
      e.attributes = f[0][0] == 'd' ? 0x10 : 0x80;
      unsigned long long size = 0;
      if (ParseUnsigned(f[4], size)) e.size = size;
      std::string mon = f[5];
      std::transform(mon.begin(), mon.end(), mon.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      int month = -1;
      for (int i = 0; i < 12; ++i)
        if (mon == months[i]) month = i;
      unsigned long long day = 0;
      if (month >= 0 && ParseUnsigned(f[6], day) && day >= 1 && day <= 31) {
        std::tm tm{};
        tm.tm_mon = month;
        tm.tm_mday = int(day);
        unsigned long long year = 0;
        if (f[7].find(':') != std::string::npos && f[7].size() <= 5) {
          tm.tm_year = nowTm.tm_year;
          tm.tm_hour = std::atoi(f[7].c_str());
          tm.tm_min = std::atoi(f[7].c_str() + f[7].find(':') + 1);
          if (month > nowTm.tm_mon + 1) tm.tm_year -= 1;  // within the last year
          e.modified = timegm(&tm);
        } else if (ParseUnsigned(f[7], year) && year >= 1970 && year < 10000) {
          tm.tm_year = int(year) - 1900;
          e.modified = timegm(&tm);
        }
      }
      entries.push_back(std::move(e));
    } else if (f.size() >= 4 && f[0].size() == 8 && f[0][2] == '-' && f[0][5] == '-') {
      // MS-DOS style: 05-01-24  09:03AM  <DIR>  name   (or a size)
      std::string rest;
      size_t p = 0;
      int field = 0;
      while (p < line.size() && field < 3) {
        while (p < line.size() && line[p] == ' ') ++p;
        while (p < line.size() && line[p] != ' ') ++p;
        ++field;
      }
      while (p < line.size() && line[p] == ' ') ++p;
      std::string name = line.substr(p);
      if (!ValidName(name)) continue;
      e.name = CString::FromUtf8(name);
      unsigned long long size = 0;
      if (f[2] == "<DIR>") e.attributes = 0x10;
      else {
        e.attributes = 0x80;
        if (ParseUnsigned(f[2], size)) e.size = size;
      }
      std::tm tm{};
      int mm = std::atoi(f[0].substr(0, 2).c_str()), dd = std::atoi(f[0].substr(3, 2).c_str());
      int yy = std::atoi(f[0].substr(6, 2).c_str());
      if (mm >= 1 && mm <= 12 && dd >= 1 && dd <= 31) {
        tm.tm_year = (yy < 70 ? 2000 + yy : 1900 + yy) - 1900;
        tm.tm_mon = mm - 1;
        tm.tm_mday = dd;
        int hh = std::atoi(f[1].c_str());
        size_t colon = f[1].find(':');
        int mi = colon == std::string::npos ? 0 : std::atoi(f[1].c_str() + colon + 1);
        bool pm = f[1].find("PM") != std::string::npos;
        if (pm && hh < 12) hh += 12;
        if (!pm && hh == 12 && f[1].find("AM") != std::string::npos) hh = 0;
        tm.tm_hour = hh;
        tm.tm_min = mi;
        e.modified = timegm(&tm);
      }
      entries.push_back(std::move(e));
    }
  }
  return entries;
}

// ---------------------------------------------------------------------------

namespace {

// What the control connection said during one operation.
struct ControlTrace {
  std::string lastReply;      // the server's last reply line
  bool storeSent = false;      // a STOR command went out
  bool storeAccepted = false;  // the server said it takes the data
  bool storeRefused = false;   // the server refused it before any data
  bool passiveReply = false;   // the server named its passive data port
};

}  // namespace

struct FtpClient::Handles {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::vector<curl_socket_t> sockets;  // open sockets of this client
  char error[CURL_ERROR_SIZE] = {};
  ControlTrace trace;
  ~Handles() {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
  }
};

namespace {

curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto* h = static_cast<std::vector<curl_socket_t>*>(user);
  curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (fd != CURL_SOCKET_BAD) h->push_back(fd);
  return fd;
}

int CloseSocket(void* user, curl_socket_t fd) {
  auto* h = static_cast<std::vector<curl_socket_t>*>(user);
  h->erase(std::remove(h->begin(), h->end(), fd), h->end());
  return ::close(fd);
}

int DebugCallback(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  // The server's replies are kept; of what we send, only whether a file was
  // stored (the commands hold the password).
  auto* trace = static_cast<ControlTrace*>(user);
  if (type == CURLINFO_HEADER_OUT) {
    if (size >= 5 && std::memcmp(data, "STOR ", 5) == 0) trace->storeSent = true;
    return 0;
  }
  if (type != CURLINFO_HEADER_IN) return 0;
  std::string line(data, std::min(size, size_t(4096)));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (!line.empty()) trace->lastReply = line;
  if (line.rfind("227", 0) == 0 || line.rfind("229", 0) == 0) trace->passiveReply = true;
  if (trace->storeSent && !line.empty()) {
    if (line[0] == '1') trace->storeAccepted = true;
    else if ((line[0] == '4' || line[0] == '5') && !trace->storeAccepted) trace->storeRefused = true;
  }
  return 0;
}

}  // namespace

FtpClient::FtpClient() { EnsureCurlInitialised(); }

FtpClient::~FtpClient() {
  std::lock_guard<std::mutex> lock(m_handleMutex);
  m_h.reset();
}

void FtpClient::SetSite(const FtpSite& site) {
  bool changed = site.host.Compare(m_site.host) != 0 || site.port != m_site.port ||
                 site.user.Compare(m_site.user) != 0 || site.password.Compare(m_site.password) != 0 ||
                 site.passive != m_site.passive;
  m_site = site;
  if (changed) Close();
}

void FtpClient::Wake() {
  std::lock_guard<std::mutex> lock(m_handleMutex);
  if (m_h && m_h->multi) curl_multi_wakeup(m_h->multi);
}

void FtpClient::Close() {
  std::lock_guard<std::mutex> lock(m_handleMutex);
  m_h.reset();
  m_connected = false;
}

void FtpClient::Abandon() {
  std::lock_guard<std::mutex> lock(m_handleMutex);
  if (m_h)
    for (curl_socket_t fd : m_h->sockets) ::shutdown(fd, SHUT_RDWR);
  m_h.reset();
  m_connected = false;
}

bool FtpClient::EnsureHandles() {
  std::lock_guard<std::mutex> lock(m_handleMutex);
  if (m_h) return true;
  auto h = std::make_unique<Handles>();
  h->multi = curl_multi_init();
  h->easy = curl_easy_init();
  if (!h->multi || !h->easy) return false;
  m_h = std::move(h);
  return true;
}

FtpResult FtpClient::CheckSite(const FtpSite& site) {
  FtpResult r;
  CString host = CleanHost(site.host);
  bool bad = host.IsEmpty();
  for (int i = 0; i < host.GetLength() && !bad; ++i) {
    char16_t c = host[i];
    if (c <= 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u'?' || c == u'#' || c == u'@' || c == u'%' ||
        c == u'"' || c == u'<' || c == u'>' || c == u'`' || c == u'{' || c == u'}' || c == u'|' || c == u'^')
      bad = true;
  }
  if (bad) {
    r.failure = FtpFailure::Invalid;
    r.message = CString("Invalid host name [") + site.host + u"].";
    return r;
  }
  if (HasControl(site.user) || HasControl(site.password)) {
    r.failure = FtpFailure::Invalid;
    r.message = CString("The user name or password contains a control character.");
  }
  return r;
}

std::string FtpClient::BaseUrl() const {
  CString host = CleanHost(m_site.host);
  std::string h = host.ToUtf8();
  if (h.find(':') != std::string::npos && h.front() != '[') h = "[" + h + "]";
  int port = m_site.port & 0xFFFF;
  if (port == 0) port = 21;
  return "ftp://" + h + ":" + std::to_string(port) + "/";
}

void FtpClient::Prepare(const std::string& url) {
  CURL* e = m_h->easy;
  curl_easy_reset(e);
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
  std::string user = m_site.user.ToUtf8();
  std::string password = m_site.password.ToUtf8();
  curl_easy_setopt(e, CURLOPT_USERNAME, user.c_str());  // libcurl copies both
  curl_easy_setopt(e, CURLOPT_PASSWORD, password.c_str());
  std::fill(password.begin(), password.end(), '\0');
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // The connect time-out covers the greeting and the log-in as well.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeoutMs));
  curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((m_controlTimeoutMs + 999) / 1000));
  // Active mode: the server connects back right after it accepted the command.
  curl_easy_setopt(e, CURLOPT_ACCEPTTIMEOUT_MS, long(m_controlTimeoutMs));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long((m_dataStallTimeoutMs + 999) / 1000));
  if (m_site.passive) {
    curl_easy_setopt(e, CURLOPT_FTPPORT, nullptr);
    curl_easy_setopt(e, CURLOPT_FTP_USE_EPSV, 1L);
  } else {
    curl_easy_setopt(e, CURLOPT_FTPPORT, "-");  // the address of the control connection
    curl_easy_setopt(e, CURLOPT_FTP_USE_EPRT, 1L);
  }
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_h->error);
  m_h->error[0] = 0;
  m_h->trace = ControlTrace{};
  curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, DebugCallback);
  curl_easy_setopt(e, CURLOPT_DEBUGDATA, &m_h->trace);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, ProgressCallback);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(m_stop));
  curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &m_h->sockets);
  curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, CloseSocket);
  curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, &m_h->sockets);
}

FtpResult FtpClient::Perform(const std::string&, bool wasConnected) {
  FtpResult r;
  CURLcode code = CURLE_OK;
  bool done = false;
  curl_multi_add_handle(m_h->multi, m_h->easy);
  while (!done) {
    int running = 0;
    if (curl_multi_perform(m_h->multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_h->multi, &left)) {
      if (msg->msg == CURLMSG_DONE) {
        code = msg->data.result;
        done = true;
      }
    }
    if (done) break;
    if (Stopped()) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Between the passive reply and the STOR, libcurl (7.88) waits on the
    // control connection alone before it connects the data connection, with
    // no timer of its own: unless a reply comes (the type, told before the
    // STOR), the whole poll time passes, a second a file. Asked again soon,
    // it connects.
    const bool dataConnectPending = m_h->trace.passiveReply && !m_h->trace.storeSent;
    curl_multi_poll(m_h->multi, nullptr, 0, dataConnectPending ? kDataConnectPollMs : 1000, nullptr);
    if (Stopped()) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
  }
  curl_multi_remove_handle(m_h->multi, m_h->easy);
  long reply = 0;
  curl_easy_getinfo(m_h->easy, CURLINFO_RESPONSE_CODE, &reply);
  r.curlCode = int(code);
  r.reply = reply;
  if (code == CURLE_OK) {
    m_connected = true;
    return r;
  }
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      r.failure = FtpFailure::Connect;
      break;
    case CURLE_LOGIN_DENIED:
      r.failure = FtpFailure::Login;
      break;
    case CURLE_OPERATION_TIMEDOUT:
      r.failure = wasConnected ? FtpFailure::Transfer : FtpFailure::Connect;
      break;
    case CURLE_REMOTE_ACCESS_DENIED:
      r.failure = FtpFailure::Folder;
      break;
    case CURLE_QUOTE_ERROR:
      r.failure = FtpFailure::Command;
      break;
    case CURLE_ABORTED_BY_CALLBACK:
      r.failure = FtpFailure::Aborted;
      break;
    default:
      r.failure = FtpFailure::Transfer;
      break;
  }
  if (r.failure != FtpFailure::Folder && r.failure != FtpFailure::Command) m_connected = false;
  // The server's own words when it refused something, else libcurl's.
  std::string text;
  if (reply >= 400 && !m_h->trace.lastReply.empty()) text = m_h->trace.lastReply;
  else if (m_h->error[0]) text = m_h->error;
  else text = curl_easy_strerror(code);
  r.message = Printable(text);
  return r;
}

FtpResult FtpClient::Connect() {
  FtpResult check = CheckSite(m_site);
  if (!check.ok()) return check;
  if (!EnsureHandles()) return {FtpFailure::Other, CURLE_FAILED_INIT, 0, CString("out of memory")};
  bool was = m_connected;
  Prepare(BaseUrl());
  curl_easy_setopt(m_h->easy, CURLOPT_NOBODY, 1L);
  return Perform(BaseUrl(), was);
}

FtpResult FtpClient::ChangeDirectory(const CString& folder, bool create) {
  FtpResult check = CheckSite(m_site);
  if (!check.ok()) return check;
  if (!EnsureHandles()) return {FtpFailure::Other, CURLE_FAILED_INIT, 0, CString("out of memory")};
  // "%2F" first: the walk starts at the server's root, then one level at a time.
  std::string url = BaseUrl() + "%2F/";
  for (const CString& part : RemoteFolderParts(folder)) url += Encode(part) + "/";
  bool was = m_connected;
  Prepare(url);
  curl_easy_setopt(m_h->easy, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(m_h->easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
  if (create) curl_easy_setopt(m_h->easy, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
  return Perform(url, was);
}

namespace {

std::string FileUrlPath(const CString& folder, const CString& name) {
  std::string path = "%2F";
  auto parts = RemoteFolderParts(folder);
  for (size_t i = 0; i < parts.size(); ++i) path += (i ? "/" : "") + Encode(parts[i]);
  return path + "/" + Encode(name);
}

}  // namespace

FtpResult FtpClient::Upload(const CString& folder, const CString& name, std::FILE* file, bool ascii,
                            const std::function<void(long long)>& progress) {
  FtpResult check = CheckSite(m_site);
  if (!check.ok()) return check;
  if (name.IsEmpty() || name.Find(u'/') >= 0 || HasControl(name)) {
    return {FtpFailure::Invalid, 0, 0, CString("Invalid remote file name [") + name + u"]."};
  }
  if (!EnsureHandles()) return {FtpFailure::Other, CURLE_FAILED_INIT, 0, CString("out of memory")};
  std::string url = BaseUrl() + FileUrlPath(folder, name);
  bool was = m_connected;
  Prepare(url);
  UploadContext ctx;
  ctx.file = file;
  ctx.stop = m_stop;
  ctx.progress = &progress;
  ctx.ascii = ascii;
  CURL* e = m_h->easy;
  curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(e, CURLOPT_READFUNCTION, ReadCallback);
  curl_easy_setopt(e, CURLOPT_READDATA, &ctx);
  // libcurl's own ASCII mode turns every LF into CR LF, the LF of a CR LF
  // too. The line ends are made here (ReadCallback), so libcurl sends the
  // bytes as they are, and the server is told the type just before the STOR.
  curl_easy_setopt(e, CURLOPT_TRANSFERTEXT, 0L);
  // libcurl tells TYPE I itself before a connection's first transfer and
  // then takes the server to stay so; TYPE A goes just before the STOR of
  // an ASCII file, and TYPE I again only before the first binary file after
  // one, so that a run of binary files costs no round trip for the type.
  curl_slist* type = nullptr;
  if (ascii || m_serverMayBeAscii) {
    type = curl_slist_append(nullptr, ascii ? "TYPE A" : "TYPE I");
    curl_easy_setopt(e, CURLOPT_PREQUOTE, type);
  }
  // The STOR names the whole path: files of one run that alternate between
  // folders cost no CWD each.
  curl_easy_setopt(e, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
  curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, 256L * 1024L);
  FtpResult r = Perform(url, was);
  // The STOR comes after the type was accepted.
  if (ascii) m_serverMayBeAscii = true;
  else if (type && m_h->trace.storeSent) m_serverMayBeAscii = false;
  if (type) {
    curl_easy_setopt(e, CURLOPT_PREQUOTE, nullptr);
    curl_slist_free_all(type);
  }
  if (ctx.localError) {
    r.failure = FtpFailure::Local;
    r.message = CString("Cannot read the local file.");
  }
  r.storeStarted = !r.ok() && m_h->trace.storeSent && !m_h->trace.storeRefused;
  return r;
}

FtpResult FtpClient::Command(const CString& verb, const CString& absolutePath) {
  FtpResult check = CheckSite(m_site);
  if (!check.ok()) return check;
  if (HasControl(absolutePath) || HasControl(verb)) {
    return {FtpFailure::Invalid, 0, 0, CString("A name holds a line break and cannot be sent to the server.")};
  }
  if (!EnsureHandles()) return {FtpFailure::Other, CURLE_FAILED_INIT, 0, CString("out of memory")};
  std::string url = BaseUrl();
  bool was = m_connected;
  Prepare(url);
  std::string command = verb.ToUtf8() + " " + absolutePath.ToUtf8();
  curl_slist* quote = curl_slist_append(nullptr, command.c_str());
  curl_easy_setopt(m_h->easy, CURLOPT_QUOTE, quote);
  curl_easy_setopt(m_h->easy, CURLOPT_NOBODY, 1L);
  FtpResult r = Perform(url, was);
  curl_easy_setopt(m_h->easy, CURLOPT_QUOTE, nullptr);
  curl_slist_free_all(quote);
  return r;
}

FtpResult FtpClient::List(const CString& folder, std::vector<RemoteEntry>& entries) {
  entries.clear();
  FtpResult check = CheckSite(m_site);
  if (!check.ok()) return check;
  if (!EnsureHandles()) return {FtpFailure::Other, CURLE_FAILED_INIT, 0, CString("out of memory")};
  std::string path = "%2F";
  auto parts = RemoteFolderParts(folder);
  for (size_t i = 0; i < parts.size(); ++i) path += (i ? "/" : "") + Encode(parts[i]);
  std::string url = BaseUrl() + path + "/";
  FtpResult r;
  for (int pass = 0; pass < 2; ++pass) {
    std::string text;
    SinkContext sink{&text, false};
    bool was = m_connected;
    Prepare(url);
    curl_easy_setopt(m_h->easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(m_h->easy, CURLOPT_WRITEFUNCTION, WriteCallback);
    curl_easy_setopt(m_h->easy, CURLOPT_WRITEDATA, &sink);
    // Machine-readable listing first; servers without it get LIST.
    if (pass == 0) curl_easy_setopt(m_h->easy, CURLOPT_CUSTOMREQUEST, "MLSD");
    r = Perform(url, was);
    if (sink.overflow) {
      r = FtpResult{};
      entries = pass == 0 ? ParseMlsdListing(text) : ParseListListing(text);
      return r;
    }
    if (r.ok()) {
      entries = pass == 0 ? ParseMlsdListing(text) : ParseListListing(text);
      return r;
    }
    if (r.failure == FtpFailure::Connect || r.failure == FtpFailure::Login || r.failure == FtpFailure::Folder ||
        r.failure == FtpFailure::Aborted)
      return r;
  }
  return r;
}

}  // namespace upwinch
