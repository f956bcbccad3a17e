// A web server of the test's own on 127.0.0.1: it answers each connection
// with one canned response and keeps the request.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <utility>

namespace test_support {

// Listens on a loopback port and serves exactly one connection on its own thread, then that thread
// ends. The constructor binds and listens before it starts the thread, so Port() and Url() work at
// once and a client may connect before accept is reached. Serve reads one whole request, stores it
// in `request`, and only then sends the response, so a client that has its answer knows the
// request was complete.
class TinyHttpServer {
 public:
  explicit TinyHttpServer(std::string response) : m_response(std::move(response)) {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one it chose.
    a.sin_port = 0;
    bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &n);
    m_port = ntohs(a.sin_port);
    listen(m_socket, 4);
    m_thread = std::thread([this] { Serve(); });
  }
  ~TinyHttpServer() {
    // Wakes a thread still blocked in accept when no client ever came; without it the join below
    // would wait for ever.
    shutdown(m_socket, SHUT_RDWR);
    close(m_socket);
    m_thread.join();
  }
  int Port() const { return m_port; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  std::string request;

 private:
  void Serve() {
    const int c = accept(m_socket, nullptr, nullptr);
    if (c < 0) return;
    char buf[4096];
    std::string got;
    size_t need = std::string::npos;
    while (got.size() < need) {
      const ssize_t k = recv(c, buf, sizeof buf, 0);
      if (k <= 0) break;
      got.append(buf, size_t(k));
      const size_t end = got.find("\r\n\r\n");
      if (end != std::string::npos && need == std::string::npos) {
        size_t length = 0;
        const size_t cl = got.find("Content-Length: ");
        if (cl != std::string::npos && cl < end) length = std::stoul(got.substr(cl + 16));
        // Unknown until the blank line arrives, then header, separator and body together: a header
        // ending at offset 100 with a Content-Length of 3 needs 107 bytes.
        need = end + 4 + length;
      }
    }
    request = got;
    send(c, m_response.data(), m_response.size(), MSG_NOSIGNAL);
    close(c);
  }
  std::string m_response;
  int m_socket = -1;
  int m_port = 0;
  std::thread m_thread;
};

}  // namespace test_support
