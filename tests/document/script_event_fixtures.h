// Script events for export tests, made from a tiny line language by a
// stand-in script front end, each writing a recognisable action:
//   "on 0x8"        an on (...) mouse event with that key mask
//   "self 0x8"      the onSelfEvent (...) form
//   "load"          a load handler            "enterFrame" / "enterFrame+first"
//   "function f"    a function event          "var"  a declaration
//   "frame 3"       a frame script of frame 3 ("frame 3 after": one that runs
//                   after the frame's objects are placed; "frame 3 label x":
//                   one that defines the frame label x)
// Handlers write Push "<kind>" + Trace so that the code's order can be read
// back from the bytes.
#pragma once

#include <string>

#include "model/event_list.h"
#include "model/script_bridge.h"
#include "model/symbol_obj.h"
#include "swf/format/swf_writer.h"

namespace kovrin::test {

class TScriptEvent : public CEventObj {
 public:
  enum Kind { kOn, kSelf, kLoad, kEnterFrame, kFunction, kDeclaration, kAtFrame };
  TScriptEvent(CDorvoObj* owner, Kind kind, DWORD mask, bool firstFrame, CString name)
      : CEventObj(owner), m_kind(kind), m_mask(mask), m_firstFrame(firstFrame), m_name(std::move(name)) {
    SetFlags(mask);
  }

  bool IsAtFrame() const override { return m_kind == kAtFrame; }
  bool IsSpecial() const override { return m_kind == kLoad || m_kind == kEnterFrame; }
  bool IsFunction() const override { return m_kind == kFunction; }
  bool IsDeclaration() const override { return m_kind == kDeclaration; }
  bool IsOnEvent() const override { return m_kind == kOn; }
  bool IsOnSelfEvent() const override { return m_kind == kSelf; }
  bool IsSelfForm() const override { return m_kind == kSelf; }
  bool IsLoadEvent() const override { return m_kind == kLoad; }
  bool IsEnterFrameEvent() const override { return m_kind == kEnterFrame; }
  bool IsIncludingFirstFrame() const override { return m_firstFrame; }
  int GetOrderKey() const override { return m_kind == kAtFrame ? int(m_mask) : -1; }
  bool IsAfterPlacedObjectEvents() const override { return m_firstFrame && m_kind == kAtFrame; }
  // The line it was made from, so that a script rebuilt from its events
  // reads back into the same events.
  CString GetFullText() const override { return m_line.IsEmpty() ? m_name : m_line + u"\n"; }
  void SetFrame(int frame) override {
    if (m_kind != kAtFrame || frame < 0) return;
    m_mask = DWORD(frame);
    const std::string n = std::to_string(frame);
    m_name = CString::FromUtf8((m_firstFrame ? "after:" : "frame:") + n);
    if (m_line.IsEmpty()) return;
    std::string line = "frame " + n + (m_firstFrame ? " after" : "");
    if (!m_label.IsEmpty()) line += " label " + m_label.ToUtf8();
    m_line = CString::FromUtf8(line);
  }
  CString m_line;
  CString GetHeaderText() const override { return m_name; }
  // A frame script traces "frame:<n>" or "after:<n>".
  bool CompileEventBody(CSwf* w) override {
    if (m_kind == kAtFrame) WriteTrace(*w, m_name);
    return true;
  }
  void GetDefinedLabels(std::vector<CString>& out) override {
    if (!m_label.IsEmpty()) out.push_back(m_label);
  }
  CString m_label;
  void CheckScript(std::vector<CString>&) override {}
  CString GetFunctionName() const override { return m_name; }

  bool EmitHandlerCode(CSwf* w, int levelsUp) override {
    WriteTrace(*w, levelsUp > 0 ? CString(u"up:") + Label() : Label());
    return true;
  }
  bool EmitConditionRecord(CSwf* w, bool defaultForm, int) override {
    w->FlushBits();
    const LONG start = w->CurrentBuffer().GetPosition();
    w->WriteU16(0);
    w->WriteU16(m_mask & 0xFFFF);
    WriteTrace(*w, defaultForm ? Label() : CString(u"self:") + Label());
    w->FlushPendingActions();
    w->WriteActionEnd();
    const LONG size = w->CurrentBuffer().GetPosition() - start;
    w->CurrentBuffer().Data()[start] = BYTE(size);
    w->CurrentBuffer().Data()[start + 1] = BYTE(size >> 8);
    return true;
  }
  bool EmitFunctionDefinition(CSwf* w) override {
    WriteTrace(*w, CString(u"def:") + m_name);
    return true;
  }
  bool EmitFunctionBody(CSwf* w) override {
    WriteTrace(*w, CString(u"body:") + m_name);
    return true;
  }
  bool EmitDeclaration(CSwf* w) override {
    WriteTrace(*w, CString(u"var"));
    return true;
  }

 private:
  CString Label() const { return m_name; }
  static void WriteTrace(CSwf& w, const CString& text) {
    w.ActionPushString(text);
    w.ActionTrace();
    w.FlushPendingActions();
  }
  Kind m_kind;
  DWORD m_mask;
  bool m_firstFrame;
  CString m_name;
};

// Parses the line language above into the symbol's export list.
class TScriptFrontEnd : public IScriptFrontEnd {
 public:
  TScriptFrontEnd() : m_previous(SetScriptFrontEnd(this)) {}
  ~TScriptFrontEnd() override { SetScriptFrontEnd(m_previous); }

  int ParseScriptToEvents(CSymbolObj& symbol, const CString& text, const CString&, bool exportList,
                          CString&) override {
    CEventList& list = exportList ? symbol.GetExportEvents() : symbol.GetEditEvents();
    if (!exportList) symbol.ClearEvents();
    const std::string all = text.ToUtf8();
    size_t begin = 0;
    int count = 0;
    while (begin < all.size()) {
      size_t end = all.find('\n', begin);
      if (end == std::string::npos) end = all.size();
      const std::string line = all.substr(begin, end - begin);
      begin = end + 1;
      if (line.empty()) continue;
      TScriptEvent* e = Make(list, line);
      if (!e) continue;
      e->m_line = CString::FromUtf8(line);
      list.AddChildTail(e);
      ++count;
    }
    return count;
  }

 private:
  static TScriptEvent* Make(CEventList& list, const std::string& line) {
    auto mask = [&](size_t at) { return DWORD(std::stoul(line.substr(at), nullptr, 16)); };
    if (line.rfind("on ", 0) == 0) return new TScriptEvent(&list, TScriptEvent::kOn, mask(3), false, CString(u"press"));
    if (line.rfind("self ", 0) == 0)
      return new TScriptEvent(&list, TScriptEvent::kSelf, mask(5), false, CString(u"press"));
    if (line == "load") return new TScriptEvent(&list, TScriptEvent::kLoad, 0, false, CString(u"load"));
    if (line == "enterFrame") return new TScriptEvent(&list, TScriptEvent::kEnterFrame, 0, false, CString(u"enter"));
    if (line == "enterFrame+first")
      return new TScriptEvent(&list, TScriptEvent::kEnterFrame, 0, true, CString(u"enter"));
    if (line.rfind("function ", 0) == 0)
      return new TScriptEvent(&list, TScriptEvent::kFunction, 0, false, CString::FromUtf8(line.substr(9)));
    if (line == "var") return new TScriptEvent(&list, TScriptEvent::kDeclaration, 0, false, CString(u"var"));
    if (line.rfind("frame ", 0) == 0) {
      const DWORD frame = DWORD(std::stoul(line.substr(6)));
      const bool after = line.find(" after") != std::string::npos;
      auto* e = new TScriptEvent(&list, TScriptEvent::kAtFrame, frame, after,
                                 CString::FromUtf8((after ? "after:" : "frame:") + std::to_string(frame)));
      if (const size_t at = line.find(" label "); at != std::string::npos)
        e->m_label = CString::FromUtf8(line.substr(at + 7));
      return e;
    }
    return nullptr;
  }
  IScriptFrontEnd* m_previous;
};

}  // namespace kovrin::test
