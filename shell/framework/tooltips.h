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

template <class T>
class TXAutoToolTips : public T, public CXAutoToolTips {
 public:
  template <class... A>
  explicit TXAutoToolTips(A&&... args) : T(std::forward<A>(args)...), CXAutoToolTips(this) {
    this->Bind(wxEVT_HELP, [this](wxHelpEvent& e) {
      wxWindow* w = dynamic_cast<wxWindow*>(e.GetEventObject());
      if (!w) w = this;
      const int id = w->GetId();
      HelpDispatch(1, w, DWORD(id > 0 ? 0x50000 + id : GetContextHelpId()));
    });
  }
};
