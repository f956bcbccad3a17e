/*
 * Carries out one HTTP request from start to end with libcurl's easy interface. ParseUrl splits
 * the address; Send checks the parts, joins them into a new URL, sets headers and limits, and
 * blocks in curl_easy_perform. During that call OnBody, OnHeader and OnDebug fill the caller's
 * SRequestResult through a Transfer on Send's stack. Load wraps Send and passes results on only
 * when it succeeds.
 */
#include "player/http_request.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace {

// The ':' counts as a host character so that a port stays attached to the name until ParseUrl
// splits them. The cast is needed because isalnum is undefined for negative char values.
bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == ':';
}

void CurlGlobalInit() {
  // First requests made on several threads at once wait here for a single initialisation, which
  // has to be complete before curl_easy_init.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Bytes that a URL may not carry as they are (blanks, controls, non-ASCII)
// are escaped; the rest of the path goes out as written.
std::string EscapePath(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // '%' is not in this list, so escapes already present are not escaped twice: "/a b%20" becomes
    // "/a%20b%20". The unsigned copy keeps the shift below from giving a negative index for bytes
    // from 0x80 up.
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
        c == '{' || c == '|' || c == '}') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

struct Transfer {
  SRequestResult* result;
  size_t maxBody;
  bool tooLarge = false;
};

// Accepting fewer bytes than were delivered makes libcurl abort. The bytes are counted after gzip
// decoding, so a small compressed response cannot grow past maxBody either.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->result->body.size() + n > t->maxBody) {
    t->tooLarge = true;
    return 0;  // ends the transfer
  }
  t->result->body.insert(t->result->body.end(), data, data + n);
  return n;
}

// libcurl passes one complete header line per call, so a status line can be recognised at the
// start of the data.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // A redirect's header is replaced by the next response's.
  if (n >= 5 && std::string_view(data, 5) == "HTTP/") t->result->header.clear();
  t->result->header.append(data, n);
  return n;
}

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (type == CURLINFO_HEADER_OUT) {
    t->result->request.assign(data, size);  // the last request sent
  } else if (type == CURLINFO_DATA_OUT) {
    t->result->request.append(data, size);
  }
  return 0;
}

}  // namespace

SParsedUrl ParseUrl(std::string_view url) {
  SParsedUrl u;
  std::string_view rest = url;
  const size_t colon = url.find(':');
  if (colon != std::string_view::npos) {
    // A scheme is cut at 20 characters; one that long can be neither HTTP nor HTTPS, so Send
    // refuses it all the same.
    for (size_t i = 0; i < colon && i < 20; ++i) u.scheme += char(std::toupper(static_cast<unsigned char>(url[i])));
    rest = url.substr(colon + 1);
  } else {
    u.scheme = "HTTP";
  }
  if (rest.substr(0, 2) == "//") rest.remove_prefix(2);
  size_t h = 0;
  while (h < rest.size() && IsHostChar(rest[h])) ++h;
  std::string_view host = rest.substr(0, h);
  // The path includes any query and need not begin with '/'. It is cut to 1024 bytes here, before
  // escaping can lengthen it.
  u.path.assign(rest.substr(h).substr(0, 1024));
  u.port = u.scheme == "HTTPS" ? 443 : 80;
  const size_t pc = host.find(':');
  if (pc != std::string_view::npos) {
    // "host:8080" gives 8, 80, 808, 8080. The loop stops once the value reaches 65536, so the int
    // cannot overflow; "host:", "host:0" and "host:99999" all keep the scheme's default port.
    int port = 0;
    size_t i = pc + 1;
    for (; i < host.size() && std::isdigit(static_cast<unsigned char>(host[i])) && port < 65536; ++i)
      port = port * 10 + (host[i] - '0');
    if (i > pc + 1 && port > 0 && port < 65536) u.port = port;
    host = host.substr(0, pc);
  }
  u.host.assign(host.substr(0, 256));
  return u;
}

int Request::Send(std::string_view url, std::string_view extraHeaders, const char* body, size_t bodyLength,
                  SRequestResult& result) {
  result = SRequestResult();
  const SParsedUrl u = ParseUrl(url);
  if (u.scheme != "HTTP" && u.scheme != "HTTPS") {
    result.error = "only http and https URLs are loaded";
    return 1;
  }
  if (u.host.empty()) {
    result.error = "the URL names no host";
    return 1;
  }
  CurlGlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "no HTTP session";
    return 1;
  }
  // The request needs a leading slash: "host?x=1" leaves the path "?x=1", which goes out as
  // "/?x=1".
  const std::string path = u.path.empty() ? std::string("/") : EscapePath(u.path);
  const std::string full = (u.scheme == "HTTPS" ? "https://" : "http://") + u.host + ":" +
                           std::to_string(u.port) + (path[0] == '/' ? "" : "/") + path;
  Transfer t{&result, maxBody};
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, ("Host: " + u.host).c_str());
  // A header name with nothing after its colon removes the line libcurl would send by itself.
  headers = curl_slist_append(headers, "Accept:");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  if (body && bodyLength == 0) headers = curl_slist_append(headers, "Content-Length:");
  // Each CR LF ends one header and blank lines are skipped. A last line without CR LF is taken
  // too, as start then moves past the end. The temporary string is enough because
  // curl_slist_append copies it.
  size_t start = 0;
  while (start < extraHeaders.size()) {
    size_t end = extraHeaders.find("\r\n", start);
    if (end == std::string_view::npos) end = extraHeaders.size();
    if (end > start) headers = curl_slist_append(headers, std::string(extraHeaders.substr(start, end - start)).c_str());
    start = end + 2;
  }
  curl_easy_setopt(curl, CURLOPT_URL, full.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(maxRedirects));
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Shockwave Flash");
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBody));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, OnDebug);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &t);
  // Without verbose mode libcurl does not call OnDebug, and result.request would stay empty.
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  if (body) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only this pointer, so the body must stay valid until curl_easy_perform
    // returns. The explicit size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bodyLength));
  }
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // This test comes before the general one because stopping in OnBody shows up in rc only as a
  // write error.
  if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    result.error = "the response is larger than " + std::to_string(maxBody >> 20) + " MB";
    return 1;
  }
  if (rc != CURLE_OK) {
    result.error = curl_easy_strerror(rc);
    return 1;
  }
  // A refused status still leaves the header and body in result for callers of Send; Load drops
  // them.
  if (result.status < 200 || result.status > 299) {
    result.error = "HTTP status " + std::to_string(result.status);
    return 1;
  }
  return 0;
}

bool Request::Load(bool isPost, std::string_view url, std::string& text, std::string& header,
                   std::vector<uint8_t>& body) {
  SRequestResult r;
  // data() of an empty string is not null, so a POST without variables remains a POST. The sent
  // request is collected in r, since text must stay untouched while it is being sent and if
  // sending fails.
  const int rc = isPost ? Send(url, "Content-Type: application/x-www-form-urlencoded\r\n", text.data(), text.size(), r)
                        : Send(url, {}, nullptr, 0, r);
  if (rc != 0) return false;
  text = std::move(r.request);
  header = std::move(r.header);
  body = std::move(r.body);
  return true;
}
