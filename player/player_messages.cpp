#include "player/player_messages.h"

#include <algorithm>

namespace {

bool SameContext(const STraceContext& a, const STraceContext& b) {
  return a.first == b.first && a.second == b.second && a.third == b.third;
}

}  // namespace

void SPlayerMessages::Report(std::string_view text, bool isError, bool counted) {
  if (isError && !m_context.first.empty()) {
    // Once per script place: the same error from the same context again is
    // dropped (without a context every one is reported).
    for (const SReported& r : m_reported)
      if (r.text == text && SameContext(r.context, m_context)) return;
    if (m_reported.size() >= kMaxReported) m_reported.pop_front();
    m_reported.push_back(SReported{std::string(text), m_context});
  }
  Route(text, isError, counted);
}

void SPlayerMessages::Route(std::string_view text, bool isError, bool counted) {
  if (!m_host || m_silenced) return;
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
    MessageBoxFor(std::string(text));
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

void SPlayerMessages::MessageBoxFor(const std::string& text) {
  if (m_painting > 0) {
    if (!m_pendingBoxSet) {
      m_pendingBox = text;
      m_pendingBoxSet = true;
    }
    return;
  }
  if (!m_host->MessageBox(text, false)) m_host->StopPreview();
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
    m_pendingBoxSet = false;
    m_pendingBox.clear();
    MessageBoxFor(text);
  }
}

void SPlayerMessages::ResetErrors() {
  m_errorCount = 0;
  m_reported.clear();
}
