// Command routing: objects that handle numbered commands through a table of
// handlers, and the update objects (CCmdUI) through which a menu item, a
// toolbar button, a status pane or a panel control asks for its state.
//
//   class CMyFrame : public CCmdTarget {
//     DECLARE_COMMAND_MAP()
//     void OnCustomize();
//     void OnUpdateToolbar(CCmdUI* ui);
//     void OnLayoutFile(UINT id);
//   };
//   BEGIN_COMMAND_MAP(CMyFrame, CCmdTarget)
//     ON_COMMAND(34098, &CMyFrame::OnCustomize)
//     ON_UPDATE_COMMAND_UI(59392, &CMyFrame::OnUpdateToolbar)
//     ON_COMMAND_RANGE(35910, 35919, &CMyFrame::OnLayoutFile)
//   END_COMMAND_MAP()
//
// A target first looks in its own table (the class's entries, then its base
// classes'), then routes on: a frame asks its active view (which asks its
// document), then itself, then the application. Nothing here knows about
// windows; the shell binds menu, toolbar and idle events into it.
#pragma once

#include <optional>

#include "platform/cstring.h"
#include "platform/object.h"

class CCmdTarget;
class CCmdUI;

// What OnCmdMsg is asked to do.
enum CmdCode : int {
  CN_COMMAND = 0,             // run the handler
  CN_UPDATE_COMMAND_UI = -1,  // run the update handler with the CCmdUI
  CN_QUERY_HANDLER = -2,      // only answer whether a command handler exists
};

// Command ids handed out at run time (recent files, layout files, components,
// plug-in entries): they are never offered for key assignment or toolbar
// customisation.
bool IsDynamicCommand(UINT id);

// The state an update handler gives a command's user-interface item.
class CCmdUI {
 public:
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;  // position of the item in its menu, toolbar or status bar
  // Set by Enable: a handler said something about the enabled state.
  bool m_bEnableChanged = false;
  bool m_bContinueRouting = false;

  virtual void Enable(BOOL on = TRUE);
  // 0 unchecked, 1 checked, 2 indeterminate.
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE);
  virtual void SetText(const CString& text);
  // The handler asks the next target too.
  void ContinueRouting() { m_bContinueRouting = true; }

  // Lets `target` (and what it routes to) set the state. When no update
  // handler spoke about the enabled state and `disableIfNoHandler` holds,
  // the item is enabled exactly when some target has a command handler.
  // True when an update handler ran.
  bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);
};

// A CCmdUI that only records what the handlers said; the caller applies it.
class CCmdUIState : public CCmdUI {
 public:
  explicit CCmdUIState(UINT id = 0, UINT index = 0) {
    m_nID = id;
    m_nIndex = index;
  }
  std::optional<bool> enabled;
  std::optional<int> check;
  std::optional<bool> radio;
  std::optional<CString> text;

  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetRadio(BOOL on = TRUE) override;
  void SetText(const CString& text) override;
};

// One row of a command table: the ids it covers and its handler, kept in
// the member of its kind.
struct CCommandMapEntry {
  enum Kind : unsigned char { kEnd, kCommand, kCommandEx, kCommandRange, kCommandRangeEx, kUpdate };
  using Pmf = void (CCmdTarget::*)();
  using PmfId = void (CCmdTarget::*)(UINT);
  using PmfEx = BOOL (CCmdTarget::*)(UINT);
  using PmfUpdate = void (CCmdTarget::*)(CCmdUI*);

  UINT first = 0, last = 0;
  Kind kind = kEnd;
  Pmf pmf = nullptr;
  PmfId pmfId = nullptr;
  PmfEx pmfEx = nullptr;
  PmfUpdate pmfUpdate = nullptr;

  template <class T>
  static CCommandMapEntry Command(UINT id, void (T::*fn)()) {
    CCommandMapEntry e{id, id, kCommand};
    e.pmf = static_cast<Pmf>(fn);
    return e;
  }
  // The handler answers FALSE to let the command route on.
  template <class T>
  static CCommandMapEntry CommandEx(UINT first, UINT last, BOOL (T::*fn)(UINT)) {
    CCommandMapEntry e{first, last, kCommandEx};
    e.pmfEx = static_cast<PmfEx>(fn);
    return e;
  }
  template <class T>
  static CCommandMapEntry CommandRange(UINT first, UINT last, void (T::*fn)(UINT)) {
    CCommandMapEntry e{first, last, kCommandRange};
    e.pmfId = static_cast<PmfId>(fn);
    return e;
  }
  template <class T>
  static CCommandMapEntry Update(UINT first, UINT last, void (T::*fn)(CCmdUI*)) {
    CCommandMapEntry e{first, last, kUpdate};
    e.pmfUpdate = static_cast<PmfUpdate>(fn);
    return e;
  }
};

struct CCommandMap {
  const CCommandMap* base;
  const CCommandMapEntry* entries;  // ends with a kEnd entry
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Runs the command (CN_COMMAND), its update handler (CN_UPDATE_COMMAND_UI)
  // or only looks for a handler (CN_QUERY_HANDLER). The base looks in the
  // object's own tables; routing classes override it to ask others as well.
  // TRUE when handled (or, for a query, when a handler exists).
  virtual BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI);

  // Convenience: the command through the whole route.
  bool ExecuteCommand(UINT nID) { return OnCmdMsg(nID, CN_COMMAND, nullptr) != FALSE; }
  bool HasCommandHandler(UINT nID) { return OnCmdMsg(nID, CN_QUERY_HANDLER, nullptr) != FALSE; }

 protected:
  // Looks only in this object's tables.
  BOOL DispatchOwnCommand(UINT nID, int nCode, CCmdUI* pCmdUI);

  static const CCommandMap* GetThisCommandMap();
  virtual const CCommandMap* GetCommandMap() const;
};

#define DECLARE_COMMAND_MAP()                      \
 protected:                                        \
  static const CCommandMap* GetThisCommandMap();   \
  const CCommandMap* GetCommandMap() const override;

#define BEGIN_COMMAND_MAP(theClass, baseClass)                                              \
  const CCommandMap* theClass::GetCommandMap() const { return GetThisCommandMap(); }        \
  const CCommandMap* theClass::GetThisCommandMap() {                                        \
    using ThisClass = theClass;                                                             \
    using TheBase = baseClass;                                                              \
    static const CCommandMapEntry entries[] = {
#define ON_COMMAND(id, fn) CCommandMapEntry::Command<ThisClass>(id, fn),
#define ON_COMMAND_EX(id, fn) CCommandMapEntry::CommandEx<ThisClass>(id, id, fn),
#define ON_COMMAND_EX_RANGE(first, last, fn) CCommandMapEntry::CommandEx<ThisClass>(first, last, fn),
#define ON_COMMAND_RANGE(first, last, fn) CCommandMapEntry::CommandRange<ThisClass>(first, last, fn),
#define ON_UPDATE_COMMAND_UI(id, fn) CCommandMapEntry::Update<ThisClass>(id, id, fn),
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) CCommandMapEntry::Update<ThisClass>(first, last, fn),
#define END_COMMAND_MAP()                                              \
  CCommandMapEntry{}                                                   \
  }                                                                    \
  ;                                                                    \
  static const CCommandMap map{TheBase::GetThisCommandMap(), entries}; \
  return &map;                                                         \
  }
