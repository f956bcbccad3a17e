// Kovrin's own main frame with one new movie (a scene and shapes added by
// code), for the window tests of this program; and small helpers that
// drive a dialog's controls as a user would.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <memory>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "support/movie_frame_test.h"
#include "support/wx_loop.h"

namespace component_windows {

// A filled rectangle of 20 x 10 pixels.
inline CGraphicObj* AddShape(CSymbolObj& parent, const char16_t* name) {
  // The shape is built inside the new object's own core, then the object is linked under the
  // parent, and the name is set last; a null name leaves it unnamed.
  auto* g = new CGraphicObj(&parent);
  auto* part = new CShapeWithStyle();
  g->GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(200, 40, 40));
  // The rectangle's numbers are in twentieths of a pixel: 400 / 20 = 20 wide and 200 / 20 = 10
  // high.
  part->AddRectangle(0, 0, 400, 200, 0, 1, 0);
  parent.AddChildTail(g);
  if (name) g->SetName(CString(name));
  return g;
}

// The event is processed directly, so the handler has run by the time this returns. A missing id
// fails the test but leaves only this helper; the caller goes on.
inline void Click(wxWindow& dlg, int id) {
  wxWindow* w = dlg.FindWindow(id);
  ASSERT_NE(w, nullptr) << id;
  if (auto* box = dynamic_cast<CFlatCheckBox*>(w)) {
    // A made-up event does not toggle the control, so the value is flipped first and the event
    // then carries the new state.
    box->SetValue(!box->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(e);
    return;
  }
  wxCommandEvent e(wxEVT_BUTTON, id);
  e.SetEventObject(w);
  w->GetEventHandler()->ProcessEvent(e);
}

inline void Type(wxWindow& dlg, int id, const char* text) {
  auto* t = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id));
  ASSERT_NE(t, nullptr) << id;
  t->SetValue(text);  // sends the text event
}

// An id that is not found gives false, the same answer as a disabled control.
inline bool Enabled(wxWindow& dlg, int id) {
  wxWindow* w = dlg.FindWindow(id);
  return w && w->IsEnabled();
}

inline bool Checked(wxWindow& dlg, int id) {
  auto* box = dynamic_cast<CFlatCheckBox*>(dlg.FindWindow(id));
  return box && box->GetValue();
}

// A derived fixture that overrides SetUp calls this one first, since m_doc is used right after it.
class FrameTest : public test_support::MovieFrameTest {
 protected:
  void SetUp() override {
    OpenFrame("component-windows-test");
    test_support::Pump(0.1);
  }
  void TearDown() override { CloseFrame(); }
  int UndoCount() { return int(m_doc->GetStateList()->GetCount()); }

  // Being a member, it is in place before SetUp opens the frame and outlives TearDown. Tests queue
  // replies in messageAnswers before the action that asks, then read messages.
  ScopedServices<ScriptedServices> m_services;
};

}  // namespace component_windows
