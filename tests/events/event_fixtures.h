// Events placed in a symbol's script for tests: a stand-in for the script
// front end's converter that recognises a few block headers at the start of
// a line and gives each block a real event with the positions of its header
// and body in the text.
//   onFrame (N[, afterPlacedObjectEvents|initClip])   CEventAtFrame of frame N - 1
//   onSelfEvent (load)      CEventLoad
//   onSelfEvent (enterFrame[, includingFirstFrame])   CEventEnterFrame
//   on (press) / onSelfEvent (release, ...)           mouse handlers
//   function name (...)     CEventFunction
//   class a.B [extends C]   CEventClass
// The body runs from the "{" after the header to its matching "}".
#pragma once

#include <string>

#include "actions/events/event_kinds.h"
#include "model/event_list.h"
#include "model/script_bridge.h"
#include "model/symbol_obj.h"

namespace kovrin::test {

inline CScriptPositionInfo EventPosition(int offset) {
  CScriptPositionInfo p;
  p.sourceOffset = p.expandedOffset = p.fileOffset = offset;
  return p;
}

// Gives the event the four positions (header begin and end, body begin and
// end) in its symbol's script text.
inline void PlaceEvent(CEventObj& e, int headerBegin, int headerEnd, int bodyBegin, int bodyEnd) {
  const CScriptPositionInfo p[CEventObj::kPositionCount] = {EventPosition(headerBegin), EventPosition(headerEnd),
                                                           EventPosition(bodyBegin), EventPosition(bodyEnd)};
  e.SetScriptPositions(p);
}

inline CEventObj* MakeEventForHeader(const std::u16string& header, CEventList* list) {
  auto starts = [&](const char16_t* s) { return header.rfind(s, 0) == 0; };
  if (starts(u"onFrame (")) {
    auto* e = new CEventAtFrame(list);
    const size_t end = header.find_first_of(u",)", 9);
    e->SetFrame(std::stoi(std::string(header.begin() + 9, header.begin() + std::ptrdiff_t(end))) - 1, false);
    e->SetAfterPlacedObjectEvents(header.find(u"afterPlacedObjectEvents") != std::u16string::npos, false);
    e->SetInitClip(header.find(u"initClip") != std::u16string::npos, false);
    return e;
  }
  if (header == u"onSelfEvent (load)") return new CEventLoad(list);
  if (starts(u"onSelfEvent (enterFrame")) {
    auto* e = new CEventEnterFrame(list);
    e->SetIncludingFirstFrame(header.find(u"includingFirstFrame") != std::u16string::npos);
    return e;
  }
  if (starts(u"class ")) {
    auto* e = new CEventClass(list);
    std::u16string name = header.substr(6);
    const size_t extends = name.find(u" extends ");
    if (extends != std::u16string::npos) {
      e->SetExtends(CString(name.substr(extends + 9)));
      name.erase(extends);
    }
    e->SetQualifiedName(CString(name));
    return e;
  }
  if (starts(u"function ")) {
    auto* e = new CEventFunction(list);
    const size_t open = header.find(u'(');
    std::u16string name = header.substr(9, open - 9);
    while (!name.empty() && name.back() == u' ') name.pop_back();
    e->SetFunctionName(CString(name));
    return e;
  }
  const bool self = starts(u"onSelfEvent (");
  if (!self && !starts(u"on (")) return nullptr;
  DWORD flags = 0;
  static const struct {
    const char16_t* name;
    DWORD mask;
  } kNames[] = {{u"rollOver", kEventRollOver}, {u"rollOut", kEventRollOut}, {u"press", kEventPress},
                {u"releaseOutside", kEventReleaseOutside}, {u"release", kEventRelease},
                {u"dragOut", kEventDragOut}, {u"dragOver", kEventDragOver}};
  std::u16string rest = header.substr(header.find(u'(') + 1);
  for (const auto& n : kNames) {
    const size_t at = rest.find(n.name);
    if (at == std::u16string::npos) continue;
    flags |= n.mask;
    rest.erase(at, std::char_traits<char16_t>::length(n.name));
  }
  auto* e = new CEventObj(list);
  e->SetFlags(flags);
  if (self) e->SetOnSelfEvent(true);
  return e;
}

// Fills a list from the text (see above); answers the number of events.
inline int ParseTestEvents(CEventList& list, const CString& text) {
  const std::u16string s(text.view());
  int count = 0;
  size_t lineStart = 0;
  while (lineStart < s.size()) {
    size_t lineEnd = s.find(u'\n', lineStart);
    if (lineEnd == std::u16string::npos) lineEnd = s.size();
    const size_t open = s.find(u'{', lineStart);
    if (open == std::u16string::npos || open > lineEnd) {
      lineStart = lineEnd + 1;
      continue;
    }
    size_t headerEnd = open;
    while (headerEnd > lineStart && s[headerEnd - 1] == u' ') --headerEnd;
    CEventObj* e = MakeEventForHeader(s.substr(lineStart, headerEnd - lineStart), &list);
    int depth = 0;
    size_t close = open;
    for (; close < s.size(); ++close) {
      if (s[close] == u'{') ++depth;
      if (s[close] == u'}' && --depth == 0) break;
    }
    if (e) {
      list.AddChildTail(e);
      PlaceEvent(*e, int(lineStart), int(headerEnd), int(open), int(close + 1));
      ++count;
    }
    lineStart = close + 1;
    while (lineStart < s.size() && s[lineStart] == u'\n') ++lineStart;
  }
  return count;
}

// Installed for its lifetime: symbols parse their scripts with ParseTestEvents.
class TEventFrontEnd : public IScriptFrontEnd {
 public:
  TEventFrontEnd() : m_previous(SetScriptFrontEnd(this)) {}
  ~TEventFrontEnd() override { SetScriptFrontEnd(m_previous); }
  TEventFrontEnd(const TEventFrontEnd&) = delete;
  TEventFrontEnd& operator=(const TEventFrontEnd&) = delete;

  int ParseScriptToEvents(CSymbolObj& symbol, const CString& text, const CString&, bool exportList,
                          CString&) override {
    if (!exportList) symbol.ClearEvents();
    return ParseTestEvents(exportList ? symbol.GetExportEvents() : symbol.GetEditEvents(), text);
  }

 private:
  IScriptFrontEnd* m_previous;
};

}  // namespace kovrin::test
