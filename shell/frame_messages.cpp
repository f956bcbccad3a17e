/*
 * Gives names numbers and runs the handler kept under a number, either at once or later from the
 * event loop's queue, which holds a kind at most once.
 */
#include "shell/frame_messages.h"

#include <memory>
#include <string>

#include <wx/event.h>

UINT RegisterFrameMessage(const char* name) {
  if (!name || !*name) return 0;
  static std::map<std::string, UINT> numbers;
  // The first name gets 0xC000 and the next 0xC001; for a known name emplace inserts nothing and
  // the old number comes back.
  auto [it, added] = numbers.emplace(name, UINT(0xC000 + numbers.size()));
  return it->second;
}

FrameMessages::FrameMessages(wxEvtHandler& loop) : m_loop(loop), m_alive(std::make_shared<bool>(true)) {}

FrameMessages::~FrameMessages() { *m_alive = false; }

void FrameMessages::SetHandler(const char* name, Handler handler) {
  m_handlers[RegisterFrameMessage(name)] = std::move(handler);
}

bool FrameMessages::Post(const char* name, long wParam) {
  const UINT id = RegisterFrameMessage(name);
  if (!m_handlers.count(id) || !m_queued.insert(id).second) return false;
  std::weak_ptr<bool> alive = m_alive;
  m_loop.CallAfter([this, alive, id, wParam] {
    const std::shared_ptr<bool> live = alive.lock();
    if (!live || !*live) return;
    // Cleared before the handler runs, so that the handler can post its own kind again.
    m_queued.erase(id);
    auto it = m_handlers.find(id);
    if (it != m_handlers.end() && it->second) it->second(wParam);
  });
  return true;
}

long FrameMessages::Send(const char* name, long wParam) {
  auto it = m_handlers.find(RegisterFrameMessage(name));
  return it != m_handlers.end() && it->second ? it->second(wParam) : 0;
}

bool FrameMessages::IsQueued(const char* name) const { return m_queued.count(RegisterFrameMessage(name)) > 0; }
