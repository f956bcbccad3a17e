// The player's HTTP client: a GET, or a POST of a movie's URL-encoded
// variables, run to the end on the calling thread. Only http and https are
// spoken; every transfer has time limits and a ceiling on the body, follows
// at most a few redirects (to http or https only), decodes gzip, and fails
// on a status outside 200-299.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SParsedUrl {
  std::string scheme;  // upper-cased; "HTTP" when the URL names none
  std::string host;
  std::string path;
  int port = 80;
};

// Scheme before the first ':', a leading "//" skipped, then the host (letters,
// digits, '-', '.' and ':', a ':' ending the name and starting the port), and
// the rest as the path.
SParsedUrl ParseUrl(std::string_view url);

struct SRequestResult {
  std::string request;  // the header as sent, then the body
  std::string header;   // the response header, CR LF kept
  std::vector<uint8_t> body;
  long status = 0;
  std::string error;  // why the request failed
};

class Request {
 public:
  virtual ~Request() = default;

  // For a POST `text` holds the variables and is sent as the body; on
  // success it is replaced by the request as sent, and header and body
  // receive the response. On failure nothing changes.
  bool Load(bool isPost, std::string_view url, std::string& text, std::string& header, std::vector<uint8_t>& body);

  // 0 on success, 1 on failure (result.error says why). A null body is a
  // GET; a body, even an empty one, a POST.
  int Send(std::string_view url, std::string_view extraHeaders, const char* body, size_t bodyLength,
           SRequestResult& result);

  // Limits; tests shorten them.
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 60000;
  size_t maxBody = size_t(64) << 20;
  int maxRedirects = 5;
};
