#include "player/player_messages.h"

#include <algorithm>

namespace {

bool SameContext(const STraceContext& a, const STraceContext& b) {
  return a.first == b.first && a.second == b.second && a.third == b.third;
}

std::string_view Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

}  // namespace

// Once per script place: the same error from the same context again is
// dropped (without a context every one is reported).
bool SPlayerMessages::Repeated(int id, std::string_view name) {
  if (m_context.first.empty()) return false;
  for (const SReported& r : m_reported)
    if (r.id == id && r.text == name && SameContext(r.context, m_context)) return true;
  if (m_reported.size() >= kMaxReported) m_reported.pop_front();
  m_reported.push_back(SReported{id, std::string(name), m_context});
  return false;
}

void SPlayerMessages::Report(std::string_view text, bool isError, bool counted) {
  if (isError && Repeated(0, text)) return;
  Route(text, isError, counted);
}

void SPlayerMessages::ScriptError(int id, std::string_view name, std::string_view text, std::string_view where,
                                  bool counted) {
  // The script's place follows the message: its object and element.
  std::string line(text);
  if (!m_context.first.empty() && m_context.first != " ") line += m_context.second + "::" + m_context.first;
  if (Repeated(id, name)) return;
  std::string full(Trimmed(line));
  full += where;
  Route(full, true, counted);
}

void SPlayerMessages::Fatal(std::string_view text) {
  if (!m_host || std::this_thread::get_id() != m_thread) return;
  m_errorPrompt = false;
  MessageBoxFor(std::string(text), true);
}

void SPlayerMessages::Route(std::string_view text, bool isError, bool counted) {
  if (!m_host || m_silenced || std::this_thread::get_id() != m_thread) return;
  if (m_host->AutoShowDebug()) m_host->ShowDebugPanel();
  m_host->DebugOutput(text);
  m_last.assign(text);
  if (isError && counted) {
    const bool over = m_host->MaxErrors() < m_errorCount;
    ++m_errorCount;
    if (over || m_errorPrompt) {
      m_errorPrompt = false;
      Ask(over);
    }
    return;
  }
  if (!m_host->HasDebugPanel() && isError && m_errorPrompt) {
    m_errorPrompt = false;
    MessageBoxFor(std::string(text), false);
  }
}

void SPlayerMessages::Ask(bool tooMany) {
  if (m_painting > 0) {
    // A question inside a paint would run a modal loop in the middle of
    // drawing: it waits for the paint to end ("too many" wins).
    m_pendingAsk = std::max(m_pendingAsk, tooMany ? 1 : 0);
    return;
  }
  if (m_host->AskContinue(tooMany)) {
    if (tooMany) m_errorCount = 0;
  } else {
    m_host->StopPreview();
  }
}

void SPlayerMessages::MessageBoxFor(const std::string& text, bool stopAlways) {
  if (m_painting > 0) {
    // A box that stops the preview wins over one that asks.
    if (!m_pendingBoxSet || (stopAlways && !m_pendingBoxStops)) {
      m_pendingBox = text;
      m_pendingBoxSet = true;
      m_pendingBoxStops = stopAlways;
    }
    return;
  }
  const bool goOn = m_host->MessageBox(text, stopAlways);
  if (stopAlways || !goOn) m_host->StopPreview();
}

void SPlayerMessages::EndPaint() {
  if (m_painting > 0) --m_painting;
  if (m_painting > 0) return;
  if (m_pendingAsk >= 0) {
    const bool tooMany = m_pendingAsk == 1;
    m_pendingAsk = -1;
    Ask(tooMany);
  }
  if (m_pendingBoxSet) {
    const std::string text = std::move(m_pendingBox);
    const bool stops = m_pendingBoxStops;
    m_pendingBoxSet = false;
    m_pendingBoxStops = false;
    m_pendingBox.clear();
    MessageBoxFor(text, stops);
  }
}

void SPlayerMessages::ResetErrors() {
  m_errorCount = 0;
  m_reported.clear();
}
