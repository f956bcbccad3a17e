// The event model's passes through the compiler: a lexer over the event's
// range of its symbol's script (includes expanded), then the entry of the
// pass. Installed when the compiler is linked.
#include <algorithm>
#include <vector>

#include "model/event_obj.h"
#include "model/symbol_obj.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"

namespace {

// A reader over the event's text and a lexer limited to the event's range
// (from its header or from its body to the body's end).
class CEventLexer {
 public:
  CEventLexer(const CEventObj& event, bool fromHeader) : m_reader(event.GetSourceScriptText()), m_lexer(&m_reader) {
    m_reader.Restart();
    const CScriptPositionInfo& from =
        event.GetScriptPosition(fromHeader ? CEventObj::kHeaderBegin : CEventObj::kBodyBegin);
    const CScriptPositionInfo& to = event.GetScriptPosition(CEventObj::kBodyEnd);
    if (event.HasOwnSourceText() && to.expandedOffset < 0) {
      m_lexer.m_rangeStart = 0;
      m_lexer.m_rangeEnd = -1;
    } else {
      m_lexer.m_rangeStart = std::max(0, from.expandedOffset);
      m_lexer.m_rangeEnd = std::max(m_lexer.m_rangeStart, to.expandedOffset);
    }
    m_lexer.Reset();
  }
  CScriptLexer* operator->() { return &m_lexer; }
  CScriptLexer* get() { return &m_lexer; }

 private:
  CScriptSourceReader m_reader;
  CScriptLexer m_lexer;
};

CDorvoObj* OwnerOf(const CEventObj& event) {
  CSymbolObj* symbol = event.GetOwnerSymbol();
  return symbol ? static_cast<CDorvoObj*>(symbol) : const_cast<CEventObj*>(&event);
}

// The statements of an event's body may use what its kind allows (setLabel
// in a frame event, stopSound in a frame or mouse event, return in a
// function), as the script check of the editor lets them.
SScriptPlace PlaceOf(const CEventObj& event) {
  SScriptPlace place;
  place.function = event.IsFunction();
  place.frameEvent = event.IsAtFrame();
  place.frameOrMouseEvent = event.IsAtFrame() || event.IsOnEvent() || event.IsOnSelfEvent();
  return place;
}

class CCompilerForEvents : public IEventCompiler {
 public:
  int CompileEvent(CEventObj& event, CSwf* writer, int pass, bool fromHeader, std::vector<CString>* names) override {
    CEventLexer lexer(event, fromHeader);
    CDorvoObj* owner = OwnerOf(event);
    const SScriptPlace place = PlaceOf(event);
    switch (pass) {
      case 0: {
        // Without a writer only whether the body holds any code.
        if (!writer) return !lexer->Token().IsEnd() && CheckEventScript(lexer.get(), owner, place) ? 1 : 0;
        CScriptCompileContext ctx(writer, 0);
        ctx.owner = owner;
        ctx.enclosingSymbol = owner->GetEnclosingSymbol();
        ctx.timelineParent = event.GetTimelineParent();
        ctx.place = place;
        const int n = CompileStatementsFromLexer(lexer.get(), ctx);
        return ctx.ok && n > 0 ? 1 : 0;
      }
      case 1: return writer ? CompileEventScriptMode1(lexer.get(), writer, owner, place) : 0;
      case 2: return writer ? CompileEventScriptMode2(lexer.get(), writer, owner, place) : 0;
      case 3: {
        if (writer) return CompileEventScriptMode3(lexer.get(), writer, owner, place);
        // Without a writer: the library media the body names.
        std::vector<CString> media = CollectEventMediaNames(lexer.get(), owner, place);
        const int n = int(media.size());
        if (names) names->insert(names->end(), media.begin(), media.end());
        return n;
      }
      case 5: {
        std::vector<CString> declared;
        const int n = CompileEventScriptMode5(lexer.get(), declared, owner, place);
        if (names) *names = std::move(declared);
        return n;
      }
      default: return 0;
    }
  }

  int CollectKeyOptions(CEventObj& event, CEventObj::SKeyOptions& out) override {
    CEventLexer lexer(event, false);
    return CompileEventScriptMode4(lexer.get(), out.names, out.flags[0], out.flags[1], out.flags[2], OwnerOf(event),
                                   &out.anchors, PlaceOf(event));
  }

  bool CheckEvent(CEventObj& event) override {
    CEventLexer lexer(event, false);
    return CheckEventScript(lexer.get(), OwnerOf(event), PlaceOf(event));
  }

  void ResetErrors() override { ResetScriptErrorState(); }
  void RecordError(const CString& message) override { RecordFirstScriptError(message); }
  void ReportPendingError() override { ReportPendingScriptError(CString(), nullptr); }
  void SetErrorSource(const CString& name) override { SetScriptErrorSource(name); }

  bool CompileClass(CEventObj& classEvent, CSwf& writer, const CString& /*className*/,
                    const CString& qualifiedName, const CString& /*extends*/) override {
    // The class is compiled from its declaration and body. An event that
    // holds the whole class has them in its own text; the script's parse
    // keeps only the header in the class event (the braces and members are
    // events of their own), so the body is read from the script around it.
    CString text = classEvent.GetSourceText().IsEmpty() ? classEvent.GetSourceScriptText()
                                                         : classEvent.GetSourceText();
    std::vector<SScriptClassDeclaration> classes;
    FindScriptClassDeclarations(text, classes);
    if (classes.empty() || classes.front().bodyEnd <= classes.front().bodyStart) {
      text = classEvent.GetSourceScriptText();
      FindScriptClassDeclarations(text, classes);
      const int header = classEvent.GetHeaderBeginOffset();
      const auto at = std::find_if(classes.begin(), classes.end(), [&](const SScriptClassDeclaration& d) {
        return d.start == header || (header < 0 && d.qualifiedName == qualifiedName);
      });
      if (at == classes.end()) return false;
      return CompileClassDefinition(text, *at, writer, OwnerOf(classEvent));
    }
    return CompileClassDefinition(text, classes.front(), writer, OwnerOf(classEvent));
  }
};

CCompilerForEvents g_compilerForEvents;
const bool g_eventCompilerInstalled = (SetEventCompiler(&g_compilerForEvents), true);

}  // namespace
