// What the movie object model asks of the script front end: parsing a
// symbol's script text into its event lists, the syntax check, the
// script-editor preferences that decide how scripts are laid out, and the
// notices of script fix-ups. The front end installs its implementation; until
// then no script is parsed (event lists stay empty), the check reports no
// error and the simple-script layout is off.
#pragma once

#include "components/values/qj_value.h"
#include "platform/cstring.h"

class CDorvoObj;
class CSymbolObj;

class IScriptFrontEnd {
 public:
  virtual ~IScriptFrontEnd() = default;

  // Parses the whole text into the symbol's edit list (exportList false) or
  // export list, replacing what the list held (events the text still has,
  // of the same kind at the same place, may stay as they are). Negative on
  // a syntax error; `error` then holds the message (the events parsed up to
  // the error remain). `sourceName` is the name
  // under which includes and diagnostics refer to the script.
  virtual int ParseScriptToEvents(CSymbolObj& /*symbol*/, const CString& /*text*/, const CString& /*sourceName*/,
                                  bool /*exportList*/, CString& /*error*/) {
    return 0;
  }
  // Whole-object syntax check of a script text.
  virtual bool CheckScriptTextSyntax(const CString& /*text*/, CSymbolObj& /*symbol*/, CString& /*message*/,
                                     int& /*position*/) {
    return true;
  }
  // Turns the events of the symbol's edit list from their text into action
  // objects (the structured view); throws when the text cannot be shown so.
  virtual void ConvertEventsToActions(CSymbolObj& /*symbol*/) {}
  // The script editor preference "SimpScript": scripts kept in the simple
  // layout.
  virtual bool IsSimpleScriptOn() const { return false; }
  // The indentation width preference ("Indent").
  virtual int GetIndentWidth() const { return 4; }
  // The indentation text of `columns` columns as the script editor writes
  // it (tabs for whole indentation steps when it keeps tabs).
  virtual CString MakeIndent(int columns) const { return CString(u' ', columns > 0 ? columns : 0); }
  // While on, the script-adjusted notice is not due whatever its flag says.
  virtual void SuppressScriptFixupNotice(bool /*on*/) {}
  // Raises the notice that a script was adjusted.
  virtual void RaiseScriptFixupNotice() {}
  // Breaks the lines of a loaded script that are longer than the editor
  // holds (raising the script-adjusted notice when it broke one); false
  // when the text is unchanged.
  virtual bool SplitLongScriptLines(CString& /*text*/) { return false; }
  // Raises the notice that a script could not be read into events.
  virtual void RaiseScriptErrorNotice() {}
  // Re-indents a whole script text as the script editor does.
  virtual CString ReindentScript(const CString& text) { return text; }
  // Rebuilds the symbol's script from its events' action objects in the
  // simple-script layout with the given indentation width; false when it
  // cannot.
  virtual bool RebuildSimpleLayout(CSymbolObj& /*symbol*/, int /*width*/, CString& /*out*/) { return false; }
  // The statement at `position`: its kind word, start, end of content, end
  // of its terminator and the start of the next statement; false when the
  // front end cannot tell.
  struct Statement {
    CString kind;
    int start = 0;
    int contentEnd = 0;
    int terminatorEnd = 0;
    int next = 0;
  };
  virtual bool FindScriptStatementAt(const CString& /*text*/, int /*position*/, Statement& /*out*/) { return false; }
  // Shows a parser message on the main frame's status line.
  virtual void ShowStatusMessage(const CString& /*message*/) {}
  // Reports why the symbol's script text does not parse, with the line,
  // where the compile's script errors go (the debug panel; standard error
  // without a window).
  virtual void ReportScriptParseError(CSymbolObj& /*symbol*/, const CString& /*text*/) {}
  // The name under which the next script errors are reported.
  virtual void SetScriptErrorSource(const CString& /*name*/) {}
};

// The installed front end (a default that parses nothing when none is).
IScriptFrontEnd& ScriptFrontEnd();
// Installs `frontEnd` (null: the default); returns the previous one.
IScriptFrontEnd* SetScriptFrontEnd(IScriptFrontEnd* frontEnd);

// What the movie object model asks of the design-time script engine: native
// function objects and the movie object behind a script object. The engine
// installs its implementation; until then no function is made (undefined)
// and no script object stands for a movie object.
using NativeScriptCallback = void (*)(CQJObjectBase* function, CQJObjectBase* thisObject, const CQJValueArray& args,
                                      CQJValue& result);

class IScriptEngineBridge {
 public:
  virtual ~IScriptEngineBridge() = default;
  virtual CQJValue MakeNativeFunction(const CString& /*name*/, NativeScriptCallback /*callback*/) { return CQJValue(); }
  virtual CDorvoObj* GetMovieObject(CQJObjectBase* /*scriptObject*/) { return nullptr; }
};

IScriptEngineBridge& ScriptEngineBridge();
IScriptEngineBridge* SetScriptEngineBridge(IScriptEngineBridge* bridge);

// A table of script methods by name: each name's function object is made by
// the installed engine on first request and kept for the process (made again
// while no engine has made one).
struct NativeScriptMethod {
  const char16_t* name;
  NativeScriptCallback callback;
};

class NativeScriptMethodTable {
 public:
  template <size_t N>
  explicit NativeScriptMethodTable(const NativeScriptMethod (&methods)[N]) : m_methods(methods), m_count(N) {}
  ~NativeScriptMethodTable();
  NativeScriptMethodTable(const NativeScriptMethodTable&) = delete;
  NativeScriptMethodTable& operator=(const NativeScriptMethodTable&) = delete;
  // The function object of `name`; false when the table has no such name.
  bool Find(const CString& name, CQJValue& out);

 private:
  const NativeScriptMethod* m_methods;
  size_t m_count;
  CQJValue* m_objects = nullptr;
};
