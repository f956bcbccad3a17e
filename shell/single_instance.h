// One running copy of Kovrin per user, display and home: the first start
// listens on a local socket in the user's runtime folder; a later start on
// the same display with the same home hands its file over (the running
// copy comes to the front and opens it) and ends; a later start with no
// file runs on its own. Only the same user can
// connect: the socket's folder is the user's alone (mode 0700) and the
// peer's user id is checked on every connection.
#pragma once

#include <functional>
#include <string>
#include <thread>

class SingleInstance {
 public:
  // `socketPath` empty: the user's default place (DefaultSocketPath).
  explicit SingleInstance(std::string socketPath = std::string());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // "$XDG_RUNTIME_DIR/kovrin/<InstanceName>", or
  // "/tmp/kovrin-<uid>/<InstanceName>" without a runtime folder; empty when
  // no folder safe for the user can be had.
  static std::string DefaultSocketPath();
  // "instance-" and sixteen hex digits, from this process's display
  // (DISPLAY, WAYLAND_DISPLAY) and home (HOME).
  static std::string InstanceName();

  // Hands `path` to a running copy, which comes to the front and opens it;
  // true when one took it. An empty path is nothing to hand over: false,
  // and the running copy hears nothing.
  bool HandOver(const std::string& path);
  // Starts listening; `received` runs on the listening thread for each
  // handed-over path. False when another copy listens or the socket cannot
  // be made.
  bool Listen(std::function<void(const std::string&)> received);
  const std::string& GetSocketPath() const { return m_path; }

 private:
  void Serve();

  std::string m_path;
  int m_listen = -1;
  int m_wake[2] = {-1, -1};
  std::thread m_thread;
  std::function<void(const std::string&)> m_received;
};
