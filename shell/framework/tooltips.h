// Tool tips and status prompts for every child control of a dialog, page or
// panel, with no registration per control: the text of a control is the
// string resource of its id ("status prompt\ntip"; a text without "\n"
// serves as both).
#pragma once

#include <utility>

#include <wx/event.h>
#include <wx/window.h>

#include "platform/cstring.h"
#include "shell/framework/resizable.h"

// Standard ids of dialogs, mapped to their texts' ids.
UINT MapStandardToolTipId(UINT id);
// Splits a control text at its first "\n".
void SplitPromptAndTip(const CString& text, CString* prompt, CString* tip);

class CXAutoToolTips : public CXWndMultipleInheritance {
 public:
  using CXWndMultipleInheritance::CXWndMultipleInheritance;

  // The smallest visible direct child whose rectangle holds the client
  // point (the first on a tie); the window itself when none does.
  wxWindow* ChildControlAt(const CPoint& pt);
  // That control's id, or -1 when there is no window.
  virtual int HitTestChildControl(const CPoint& pt);
  // What's-this help for a control; true when handled.
  virtual bool ShowContextHelp(wxWindow* control, UINT ctrlId);
  // The control text of `id`, trimmed (empty without a string).
  virtual CString GetToolTipText(UINT id);
  virtual UINT GetContextHelpId() { return 0; }

  // Gives every child control with a text (and no tip of its own yet) its
  // tip, and makes entering it show its status prompt.
  void InitToolTips();
  // Shows the prompt of `id` in the status area; true when there was one.
  bool ShowPrompt(UINT id);
};

// The help entry the framework calls for F1 and what's-this help (command
// HELP_CONTEXT 1 or HELP_CONTEXTMENU 10, the window, the topic). Installed
// by the application; nothing happens without one.
using HelpDispatcher = void (*)(UINT command, wxWindow* window, DWORD data);
void SetHelpDispatcher(HelpDispatcher dispatcher);
void HelpDispatch(UINT command, wxWindow* window, DWORD data);
// Help for a control (HELP_WM_HELP, 12): `pairs` lists control ids, each
// with its help id, ended by a {0, 0} pair. Installed by the application.
using ControlHelpDispatcher = void (*)(wxWindow* window, const DWORD* pairs);
void SetControlHelpDispatcher(ControlHelpDispatcher dispatcher);
void HelpDispatchForControl(wxWindow* window, const DWORD* pairs);

// A help request that reached a dialog, page or panel (F1 on one of its
// controls, or a click on a control in click-for-help mode): F1 asks help
// for the control's id + 0x50000 (the host's own context id for the host
// itself); a click in click-for-help mode asks help for that control.
void OnAutoToolTipsHelp(wxWindow* host, wxHelpEvent& e, UINT contextHelpId);
// Shift+F1 in a dialog starts click-for-help mode: the pointer asks which
// control, and a click on one asks its help. True when the key was that.
bool StartClickForHelpOnKey(wxWindow* host, const wxKeyEvent& e);

template <class T>
class TXAutoToolTips : public T, public CXAutoToolTips {
 public:
  template <class... A>
  explicit TXAutoToolTips(A&&... args) : T(std::forward<A>(args)...), CXAutoToolTips(this) {
    this->Bind(wxEVT_HELP, [this](wxHelpEvent& e) { OnAutoToolTipsHelp(this, e, GetContextHelpId()); });
    this->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
      if (!StartClickForHelpOnKey(this, e)) e.Skip();
    });
  }
};
