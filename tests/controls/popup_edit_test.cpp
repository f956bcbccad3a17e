// Popup edit dialogs over a real page: the popup lies on the owner's
// rectangle, Enter and Tab commit, Escape cancels, a click outside commits
// (and with forwarded clicks reaches the clicked field), and the caret
// starts where the owner asked. With the user's own keys and clicks: Tab
// moves on from the field the popup lies on, the popup holds the mouse as
// soon as it shows, a click in it reaches its box at once, and a forwarded
// click is the clicked field's as if the popup had never been there.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "controls/popup_edit.h"
#include "shell/framework/wx_services.h"
#include "support/sent_input.h"
#include "ui_env.h"

namespace fw_test {
namespace {

class PopupEdit : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_frame = new wxFrame(nullptr, wxID_ANY, "page", wxPoint(50, 50), wxSize(400, 200));
    m_panel = new wxPanel(m_frame);
    m_field = new wxTextCtrl(m_panel, 10, "first", wxPoint(10, 10), wxSize(150, 24));
    m_middle = new wxTextCtrl(m_panel, 12, "middle", wxPoint(10, 55), wxSize(150, 24));
    m_other = new wxTextCtrl(m_panel, 11, "second", wxPoint(10, 100), wxSize(150, 24));
    m_frame->Show();
    PumpUntil([&] { return m_frame->IsShownOnScreen(); }, 2);
    Pump();
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    m_frame->Destroy();
    WindowTest::TearDown();
  }
  wxRect FieldRect() const { return m_field->GetScreenRect(); }
  // Runs the popup; `act` plays the user while it is shown.
  template <class D, class F>
  int Run(D& dlg, F act) {
    SetModalHookForTesting([&](wxDialog& d) {
      d.Show();
      Pump(0.2);
      act(dlg);
      return int(IDCANCEL);
    });
    const int r = dlg.DoModal();
    SetModalHookForTesting(nullptr);
    return r;
  }
  // Runs the popup for real; `step` plays the user every few
  // milliseconds while it runs (a stuck step ends the run with Cancel).
  template <class D>
  int RunLive(D& dlg, const std::function<void(D&)>& step) {
    wxTimer timer;
    bool busy = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (busy || !dlg.IsShown()) return;
      busy = true;
      step(dlg);
      busy = false;
    });
    timer.Start(5);
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (dlg.IsModal()) dlg.EndModal(IDCANCEL);
    });
    guard.StartOnce(8000);
    const int r = dlg.DoModal();
    timer.Stop();
    guard.Stop();
    return r;
  }
  // A point of the page outside every field.
  wxPoint OnThePage() const { return m_panel->GetScreenPosition() + wxPoint(300, 150); }
  wxFrame* m_frame = nullptr;
  wxPanel* m_panel = nullptr;
  wxTextCtrl* m_field = nullptr;
  wxTextCtrl* m_middle = nullptr;
  wxTextCtrl* m_other = nullptr;
  test_support::SentInput m_sim;
};

// Whether the popup's text is all selected, looked at from the moment it
// shows. A selected text box owns the display's primary selection, and when
// another program (here: other window tests on the same display) selects
// text, the box drops its selection: so look at once, and give the popup up
// to three showings before concluding it never selected.
bool SelectsAllWhenShown(wxWindow* parent, const wxRect& rect) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    EditboxDialog dlg(CString(u"first"), rect, parent);
    bool selected = false;
    SetModalHookForTesting([&](wxDialog& d) {
      d.Show();
      auto* edit = dynamic_cast<wxTextCtrl*>(dlg.GetControl());
      selected = edit && PumpUntil(
                             [&] {
                               long from = 0, to = 0;
                               edit->GetSelection(&from, &to);
                               return from == 0 && to == 5;
                             },
                             5);
      return int(IDCANCEL);
    });
    dlg.DoModal();
    SetModalHookForTesting(nullptr);
    if (selected) return true;
  }
  return false;
}

TEST_F(PopupEdit, EnterCommitsEscapeCancelsOnTheOwnersRectangle) {
  EXPECT_TRUE(SelectsAllWhenShown(m_panel, FieldRect())) << "the whole text is selected";

  EditboxDialog commit(CString(u"first"), FieldRect(), m_panel);
  EXPECT_EQ(Run(commit, [&](EditboxDialog& d) {
              EXPECT_EQ(d.GetScreenRect(), FieldRect()) << "the popup lies on the owner's rectangle";
              auto* edit = dynamic_cast<wxTextCtrl*>(d.GetControl());
              ASSERT_NE(edit, nullptr);
              Screenshot(&d, "editbox");
              edit->ChangeValue("typed");
              EXPECT_TRUE(d.HandleKey(WXK_RETURN, false));
            }),
            IDOK);
  EXPECT_EQ(commit.m_strText, u"typed");
  EXPECT_TRUE(commit.WasClosedByEnter());

  EditboxDialog cancel(CString(u"first"), FieldRect(), m_panel);
  EXPECT_EQ(Run(cancel, [&](EditboxDialog& d) {
              dynamic_cast<wxTextCtrl*>(d.GetControl())->ChangeValue("lost");
              EXPECT_TRUE(d.HandleKey(WXK_ESCAPE, false));
            }),
            IDCANCEL);
  EXPECT_EQ(cancel.m_strText, u"first");

  EditboxDialog tab(CString(u"first"), FieldRect(), m_panel);
  EXPECT_EQ(Run(tab, [&](EditboxDialog& d) {
              dynamic_cast<wxTextCtrl*>(d.GetControl())->ChangeValue("tabbed");
              EXPECT_TRUE(d.HandleKey(WXK_TAB, true));
            }),
            IDOK);
  EXPECT_EQ(tab.m_strText, u"tabbed");
  EXPECT_FALSE(tab.WasClosedByEnter());
}

TEST_F(PopupEdit, AClickOutsideCommitsAndGoesOnWhenAsked) {
  int clicks = 0;
  m_other->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) {
    ++clicks;
    e.Skip();
  });
  const wxPoint onOther = m_other->GetScreenRect().GetPosition() + wxPoint(5, 5);
  {
    EditboxDialog consumed(CString(u"first"), FieldRect(), m_panel);
    EXPECT_EQ(Run(consumed, [&](EditboxDialog& d) {
                dynamic_cast<wxTextCtrl*>(d.GetControl())->ChangeValue("kept");
                d.HandleButtonDown(onOther, true);
              }),
              IDOK);
    EXPECT_EQ(consumed.m_strText, u"kept");
  }
  Pump(0.3);
  EXPECT_EQ(clicks, 0) << "without forwarding the click is consumed";
  {
    EditboxDialog forwarded(CString(u"first"), FieldRect(), m_panel, nullptr, 0, true);
    EXPECT_EQ(Run(forwarded, [&](EditboxDialog& d) { d.HandleButtonDown(onOther, true); }), IDOK);
  }
  EXPECT_TRUE(PumpUntil([&] { return clicks > 0; }, 3)) << "the field gets the click after the popup closed";
}

TEST_F(PopupEdit, CaretAtEndAndTheMultilineBoxKeepsReturn) {
  EditboxDialog atEnd(CString(u"one line"), FieldRect(), m_panel, nullptr, 0, false, true);
  Run(atEnd, [&](EditboxDialog& d) {
    auto* edit = dynamic_cast<wxTextCtrl*>(d.GetControl());
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    EXPECT_EQ(from, to) << "nothing selected";
    EXPECT_EQ(edit->GetInsertionPoint(), 8);
  });

  const wxRect big(FieldRect().GetPosition(), wxSize(200, 80));
  MultilineEditboxDialog multi(CString(u"a\nb"), big, m_panel);
  EXPECT_EQ(Run(multi, [&](MultilineEditboxDialog& d) {
              EXPECT_FALSE(d.HandleKey(WXK_RETURN, false)) << "Return is a new line here";
              const wxRect inside = d.GetControl()->GetRect();
              EXPECT_EQ(inside.GetPosition(), wxPoint(1, 1));
              Screenshot(&d, "multiline");
              EXPECT_TRUE(d.HandleKey(WXK_TAB, false));
            }),
            IDOK);
  EXPECT_EQ(multi.m_strText, u"a\nb");
}

// What the field with the keyboard holds.
std::string FocusedText() {
  wxWindow* focus = wxWindow::FindFocus();
  if (auto* text = dynamic_cast<wxTextCtrl*>(focus)) return text->GetValue().ToStdString();
  return focus ? focus->GetLabel().ToStdString() : "nothing";
}

// Tab commits and moves on from the field the popup lies on, Shift+Tab
// back, though the user opened the popup from the button beside it: the
// field's neighbours in the page's order take the keyboard.
TEST_F(PopupEdit, TabMovesOnFromTheFieldThePopupLiesOn) {
  auto* page = new wxPanel(m_panel, wxID_ANY, wxPoint(170, 5), wxSize(220, 150));
  auto* before = new wxTextCtrl(page, wxID_ANY, "before", wxPoint(5, 5), wxSize(150, 24));
  auto* edited = new wxTextCtrl(page, wxID_ANY, "edited", wxPoint(5, 40), wxSize(150, 24));
  auto* opener = new wxButton(page, wxID_ANY, "...", wxPoint(160, 40), wxSize(40, 24));
  auto* after = new wxTextCtrl(page, wxID_ANY, "after", wxPoint(5, 75), wxSize(150, 24));
  Pump(0.1);
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Shift+Tab" : "Tab");
    opener->SetFocus();
    Pump(0.1);
    EditboxDialog dlg(CString(u"edited"), edited->GetScreenRect(), page);
    int state = 0;
    const int r = RunLive<EditboxDialog>(dlg, [&](EditboxDialog& d) {
      auto* edit = dynamic_cast<wxTextCtrl*>(d.GetControl());
      if (state == 0) {
        // The keys go to the window under the pointer.
        m_sim.MouseMove(d.GetScreenRect().GetPosition() + wxPoint(20, 8));
        state = 1;
      } else if (state == 1 && edit->HasFocus()) {
        m_sim.Text("moved");
        state = 2;
      } else if (state == 2 && edit->GetValue() == "moved") {
        m_sim.CharNow(WXK_TAB, shift ? wxMOD_SHIFT : wxMOD_NONE);
        state = 3;
      }
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(dlg.m_strText, u"moved");
    wxWindow* expected = shift ? static_cast<wxWindow*>(before) : opener;
    EXPECT_TRUE(PumpUntil([&] { return expected->HasFocus(); }, 3)) << "focus on " << FocusedText();
  }
  (void)after;
  page->Destroy();
}

// The popup holds the mouse as soon as the display shows it, so that a
// click outside at once commits (it would otherwise reach the owner, which
// takes no input while the popup runs, and be lost); a click into it at
// once is its box's, though the popup held the mouse a moment before.
TEST_F(PopupEdit, ItHoldsTheMouseAsItShowsAndAClickInItIsTheBoxs) {
  m_sim.MouseMove(OnThePage());
  Pump(0.1);
  {
    EditboxDialog dlg(CString(u"first"), FieldRect(), m_panel);
    bool heldAsShown = false;
    int state = 0;
    const int r = RunLive<EditboxDialog>(dlg, [&](EditboxDialog& d) {
      if (state == 0 && d.IsOnDisplay()) {
        heldAsShown = d.IsHoldingMouse();
        m_sim.MouseClick();
        state = 1;
      }
    });
    EXPECT_TRUE(heldAsShown);
    EXPECT_EQ(r, IDOK) << "the click outside straight away committed";
  }
  // Moved in and clicked at once: the caret goes where the click was (the
  // popup opened with the whole text selected).
  m_sim.MouseMove(OnThePage());
  Pump(0.1);
  EditboxDialog dlg(CString(u"first"), FieldRect(), m_panel);
  int state = 0;
  long from = -1, to = -1;
  // Past the end of the text: a press on selected text would begin a drag
  // of it.
  const wxPoint inBox = FieldRect().GetPosition() + wxPoint(FieldRect().width - 10, FieldRect().height / 2);
  const int r = RunLive<EditboxDialog>(dlg, [&](EditboxDialog& d) {
    auto* edit = dynamic_cast<wxTextCtrl*>(d.GetControl());
    if (state == 0 && d.IsHoldingMouse()) {
      edit->GetSelection(&from, &to);
      if (from != 0 || to != 5) return;  // not yet all selected
      m_sim.MouseMove(inBox);
      m_sim.MouseClick();
      state = 1;
    } else if (state == 1) {
      edit->GetSelection(&from, &to);
      if (from != to) return;
      Screenshot(&d, "clicked-in");
      m_sim.CharNow(WXK_ESCAPE);
      state = 2;
    }
  });
  EXPECT_EQ(state, 2) << "the click reached the box: selection " << from << "-" << to;
  EXPECT_EQ(r, IDCANCEL);
}

// A click on another field commits; with forwarded clicks that field is
// then the user's as after a click of its own (it takes the keyboard),
// without them the click is gone.
TEST_F(PopupEdit, AForwardedClickIsTheClickedFieldsOwn) {
  for (bool forward : {false, true}) {
    SCOPED_TRACE(forward ? "forwarded" : "consumed");
    m_field->SetFocus();
    m_sim.MouseMove(OnThePage());
    Pump(0.1);
    {
      EditboxDialog dlg(CString(u"first"), FieldRect(), m_panel, nullptr, 0, forward);
      int state = 0;
      const int r = RunLive<EditboxDialog>(dlg, [&](EditboxDialog& d) {
        if (state == 0 && d.IsHoldingMouse()) {
          dynamic_cast<wxTextCtrl*>(d.GetControl())->ChangeValue("kept");
          m_sim.MouseMove(m_other->GetScreenRect().GetPosition() + wxPoint(20, 10));
          m_sim.MouseClick();
          state = 1;
        }
      });
      EXPECT_EQ(r, IDOK);
      EXPECT_EQ(dlg.m_strText, u"kept");
    }
    if (forward) {
      EXPECT_TRUE(PumpUntil([&] { return m_other->HasFocus(); }, 3)) << "the clicked field has the keyboard";
      Screenshot(m_frame, "forwarded-click");
    } else {
      Pump(0.5);
      EXPECT_FALSE(m_other->HasFocus()) << "the click went nowhere else";
    }
  }
}

}  // namespace
}  // namespace fw_test
