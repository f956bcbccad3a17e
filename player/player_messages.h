// The host side of the player's messages, without windows: trace lines and
// run-time errors go to the debug output; counted errors past the limit, or
// the first of each preview, ask whether to go on playing; an error already
// reported from the same script place is not reported again. The user
// interface implements SPlayerMessageHost; questions are never asked while
// the player paints, they wait for the paint to end.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <thread>

#include "player/script_engine.h"

class SPlayerMessageHost {
 public:
  virtual ~SPlayerMessageHost() = default;
  virtual void DebugOutput(std::string_view text) = 0;
  virtual bool HasDebugPanel() const = 0;
  // Shown when a message arrives and the option asks for it.
  virtual void ShowDebugPanel() {}
  virtual bool AutoShowDebug() const { return true; }
  virtual int MaxErrors() const { return 100; }
  // "Continue playing?" after errors (tooMany: past the limit); true = yes.
  virtual bool AskContinue(bool tooMany) = 0;
  // A message box without a debug panel; true = go on.
  virtual bool MessageBox(std::string_view text, bool stopAlways) = 0;
  // The preview stops (the player's timers and scripts with it).
  virtual void StopPreview() = 0;
};

// Where the script context of a message comes from: the script's element
// and object, and what completes its identity.
struct STraceContext {
  std::string first, second, third;
};

class SPlayerMessages : public SPlayerMessageSink {
 public:
  explicit SPlayerMessages(SPlayerMessageHost* host) : m_host(host) {}

  void Trace(std::string_view text) override { Route(text, false, false); }
  void Report(std::string_view text, bool isError, bool counted) override;
  void Message(std::string_view text) override { Route(text, false, false); }
  void ScriptError(int id, std::string_view name, std::string_view text, std::string_view where,
                   bool counted) override;
  void Fatal(std::string_view text) override;

  void SetTraceContext(const STraceContext& c) { m_context = c; }
  // The first counted error of a preview asks (the stage sets this each
  // time the author starts playing).
  void SetErrorPrompt(bool on) { m_errorPrompt = on; }
  bool ErrorPrompt() const { return m_errorPrompt; }
  // While painting, questions wait; EndPaint asks them.
  void BeginPaint() { ++m_painting; }
  void EndPaint();
  // The stage resets the count and the reported list.
  void ResetErrors();
  int ErrorCount() const { return m_errorCount; }
  bool Silenced() const { return m_silenced; }
  void SetSilenced(bool on) { m_silenced = on; }
  const std::string& LastMessage() const { return m_last; }
  size_t ReportedCount() const { return m_reported.size(); }

  // Errors remembered for the repeat test; the oldest are forgotten.
  static constexpr size_t kMaxReported = 1000;

 private:
  void Route(std::string_view text, bool isError, bool counted);
  void Ask(bool tooMany);
  void MessageBoxFor(const std::string& text, bool stopAlways);

  SPlayerMessageHost* m_host;
  STraceContext m_context;
  bool Repeated(int id, std::string_view name);
  struct SReported {
    int id = 0;
    std::string text;
    STraceContext context;
  };
  std::deque<SReported> m_reported;
  int m_errorCount = 0;
  bool m_errorPrompt = false;
  bool m_silenced = false;
  int m_painting = 0;
  // Questions held back by a paint: -1 none, 0 "errors", 1 "too many".
  int m_pendingAsk = -1;
  std::string m_pendingBox;
  bool m_pendingBoxSet = false;
  bool m_pendingBoxStops = false;
  // Messages come from the thread that made this object (the user
  // interface's); others are dropped.
  std::thread::id m_thread = std::this_thread::get_id();
  std::string m_last;
};
