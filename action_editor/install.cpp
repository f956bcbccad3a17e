#include "action_editor/install.h"

#include <wx/settings.h>

#include "action_editor/debug_output.h"
#include "model/symbol_obj.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/script_edit_settings.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_event_parser.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"
#include "shell/framework/script_edit.h"

namespace {

// Script fields of the dialogs turn red when their text does not parse: an
// expression as the argument of a call, statements as they are.
bool CheckFieldText(const CString& text, ScriptCheckMode mode, const CSymbolObj* symbol, CString* message) {
  if (mode == ScriptCheckMode::WholeScript) {
    // A whole script: its events and their bodies, under a report of its
    // own that leaves a waiting one as it was.
    const ScriptErrorState saved = GetScriptErrorState();
    ClearScriptError();
    const bool ok = CheckScriptSyntax(text, true, true, const_cast<CSymbolObj*>(symbol));
    if (!ok && message) *message = GetScriptErrorState().errorMessage;
    RestoreScriptErrorState(saved);
    return ok;
  }
  const CString checked = mode == ScriptCheckMode::Expression ? CString(u"trace(") + text + u"\n);" : text;
  const bool earlier = HasScriptError();
  CScriptSourceReader reader(checked);
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  const bool ok = CheckEventScript(&lexer, nullptr) && (earlier || !HasScriptError());
  if (!ok && message) *message = GetScriptErrorState().errorMessage;
  if (!earlier) ClearScriptError();
  return ok;
}

}  // namespace

void InstallActionEditor() {
  InstallScriptEventParser();
  // The defaults that follow the desktop's colours, before the settings
  // are read.
  auto sys = [](wxSystemColour c) {
    const wxColour w = wxSystemSettings::GetColour(c);
    return RGB(w.Red(), w.Green(), w.Blue());
  };
  SScriptSystemColours colours;
  colours.windowText = sys(wxSYS_COLOUR_WINDOWTEXT);
  colours.window = sys(wxSYS_COLOUR_WINDOW);
  colours.highlightText = sys(wxSYS_COLOUR_HIGHLIGHTTEXT);
  colours.highlight = sys(wxSYS_COLOUR_HIGHLIGHT);
  colours.buttonFace = sys(wxSYS_COLOUR_BTNFACE);
  colours.light3d = sys(wxSYS_COLOUR_3DLIGHT);
  SetScriptSystemColours(colours);
  GetScriptEditSettings().Load();
  SetScriptIndentUnit(GetScriptEditSettings().indent);
  InstallDebugOutputSink();
  SetScriptSyntaxChecker(&CheckFieldText);
}
