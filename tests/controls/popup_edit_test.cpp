// Popup edit dialogs over a real page: the popup lies on the owner's
// rectangle, Enter and Tab commit, Escape cancels, a click outside commits
// (and with forwarded clicks reaches the clicked field), and the caret
// starts where the owner asked.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "controls/popup_edit.h"
#include "shell/framework/wx_services.h"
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
  wxFrame* m_frame = nullptr;
  wxPanel* m_panel = nullptr;
  wxTextCtrl* m_field = nullptr;
  wxTextCtrl* m_other = nullptr;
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

}  // namespace
}  // namespace fw_test
