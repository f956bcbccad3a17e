// The flat check boxes, radio buttons and statics of the pages and panels:
// their keys, their groups, their looks and the data exchange that binds
// them to a page's values.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>

#include "controls/dropdown_picker.h"
#include "shell/framework/flat_controls.h"
#include "ui_env.h"

namespace fw_test {
namespace {

class FlatCheckAndStatic : public PanelWindowTest {
 protected:
  FlatCheckAndStatic() : PanelWindowTest("Flat controls", 320, 200) {}
};

// Space toggles a check box, '+' and '=' check, '-' and '_' clear; each key
// tells the parent (a click event), also when the state stays.
TEST_F(FlatCheckAndStatic, KeysSetACheckBoxAndTellTheParent) {
  auto* box = new CCheckboxButton(m_panel, 101, "Loop", wxPoint(10, 10), wxSize(120, 20));
  int clicks = 0;
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; }, 101);
  struct Step {
    int key;
    int check;
  } steps[] = {{' ', 1}, {' ', 0}, {'+', 1}, {'=', 1}, {'-', 0}, {'_', 0}, {'+', 1}};
  int told = 0;
  for (const Step& s : steps) {
    EXPECT_TRUE(HandleFlatCheckKey(*box, s.key)) << char(s.key);
    EXPECT_EQ(box->GetCheck(), s.check) << char(s.key);
    ++told;
    EXPECT_TRUE(PumpUntil([&] { return clicks == told; }, 2)) << char(s.key);
  }
  EXPECT_FALSE(HandleFlatCheckKey(*box, 'x'));
  Screenshot(m_frame, "FlatCheckAndStatic-checkbox");
}

// A box or radio button asks for the room of its glyph besides its text, so
// that a dialog fitted to its controls shows the whole text; a plain flat
// button of the same text asks for less.
TEST_F(FlatCheckAndStatic, ABoxAsksForItsGlyphAndItsWholeText) {
  const wxString text = "Remove the cutting path shapes";
  auto* box = new CCheckboxButton(m_panel, 102, text);
  auto* radio = new CRadioboxButton(m_panel, 103, text);
  auto* plain = new CXFlatButton(m_panel, 104, text);
  wxClientDC dc(box);
  dc.SetFont(box->GetFont());
  const int textWidth = dc.GetTextExtent(text).x;
  for (wxWindow* w : {static_cast<wxWindow*>(box), static_cast<wxWindow*>(radio)}) {
    EXPECT_GE(w->GetBestSize().x, textWidth + 15 + 8) << "glyph, gap and margins";
    EXPECT_GT(w->GetBestSize().x, plain->GetBestSize().x);
  }
}

// Radio buttons joined by the exchange form one group: checking one clears
// the others; Space checks and never clears. The exchange loads and saves
// the index of the button that is on, through whichever buttons of the
// group take the value (a group of three with the last two exchanged, as
// the backup page's is).
TEST_F(FlatCheckAndStatic, RadioButtonsOfAGroupCheckOneAtATime) {
  auto* a = new CRadioboxButton(m_panel, 201, "Left", wxPoint(10, 10), wxSize(90, 20));
  auto* b = new CRadioboxButton(m_panel, 202, "Centre", wxPoint(10, 40), wxSize(90, 20));
  auto* c = new CRadioboxButton(m_panel, 203, "Right", wxPoint(10, 70), wxSize(90, 20));
  int mode = 1;
  auto exchange = [&](bool save) {
    CDataExchange dx(m_panel, save);
    DDX_RadioboxButton(&dx, 201, nullptr);
    DDX_RadioboxCheck(&dx, 202, a, mode);
    DDX_RadioboxCheck(&dx, 203, b, mode);
  };
  exchange(false);
  EXPECT_EQ(a->GetCheck() + b->GetCheck() + c->GetCheck(), 1);
  EXPECT_EQ(b->GetCheck(), 1);
  HandleFlatCheckKey(*c, ' ');
  EXPECT_EQ(a->GetCheck() + b->GetCheck() + c->GetCheck(), 1);
  EXPECT_EQ(c->GetCheck(), 1);
  HandleFlatCheckKey(*c, ' ');
  EXPECT_EQ(c->GetCheck(), 1) << "Space never clears a radio button";
  exchange(true);
  EXPECT_EQ(mode, 2);
  for (int want : {0, 2, 1}) {
    mode = want;
    exchange(false);
    EXPECT_EQ((want == 0 ? a : want == 1 ? b : c)->GetCheck(), 1) << want;
    EXPECT_EQ(a->GetCheck() + b->GetCheck() + c->GetCheck(), 1) << want;
    mode = -5;
    exchange(true);
    EXPECT_EQ(mode, want);
  }
  Screenshot(m_frame, "FlatCheckAndStatic-radio");
}

// A check box exchanged as a bool or an int, with its glyph or, given no
// glyph, with its text centred.
TEST_F(FlatCheckAndStatic, TheCheckExchangeLoadsAndSavesTheValue) {
  auto* box = new CXFlatButton(m_panel, 301, "Smooth", wxPoint(10, 10), wxSize(120, 20));
  auto* plain = new CXFlatButton(m_panel, 302, "Plain", wxPoint(10, 40), wxSize(120, 20));
  bool smooth = true;
  int value = 0;
  {
    CDataExchange dx(m_panel, false);
    DDX_FlatCheckBool(&dx, 301, smooth);
    DDX_FlatCheck(&dx, 302, 0, value, true);
  }
  EXPECT_EQ(box->GetCheck(), 1);
  EXPECT_TRUE(box->Has(CXFlat::kCheckBox) && box->Has(CXFlat::kCheckGlyph) && box->Has(CXFlat::kLeftText));
  EXPECT_FALSE(plain->Has(CXFlat::kCheckGlyph));
  EXPECT_FALSE(plain->Has(CXFlat::kLeftText)) << "no glyph: the text is centred";
  HandleFlatCheckKey(*box, ' ');
  HandleFlatCheckKey(*plain, '+');
  {
    CDataExchange dx(m_panel, true);
    DDX_FlatCheckBool(&dx, 301, smooth);
    DDX_FlatCheck(&dx, 302, 0, value, true);
  }
  EXPECT_FALSE(smooth);
  EXPECT_EQ(value, 1);
  // A push button: no toolbar look, no glyph, its text centred.
  auto* push = new CXFlatButton(m_panel, 303, "Apply", wxPoint(10, 70), wxSize(120, 24));
  CDataExchange dx(m_panel, false);
  DDX_FlatPushButtonCentred(&dx, 303);
  EXPECT_FALSE(push->Has(CXFlat::kToolbarLook));
  EXPECT_FALSE(push->Has(CXFlat::kCheckGlyph));
  EXPECT_FALSE(push->Has(CXFlat::kLeftText));
}

// A static's sunken and raised looks exclude each other; the exchange turns
// its frame-only look off; each look draws differently.
TEST_F(FlatCheckAndStatic, AStaticIsSunkenOrRaisedAndDrawsItsLook) {
  auto* line = new CFlatStatic(m_panel, 401, "", wxPoint(10, 10), wxSize(200, 30));
  line->SetSunken(true);
  line->SetRaised(true);
  EXPECT_TRUE(line->IsRaised());
  EXPECT_FALSE(line->IsSunken());
  line->SetSunken(true);
  EXPECT_FALSE(line->IsRaised());
  auto picture = [&] {
    wxBitmap bmp(200, 30);
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    line->DrawItem(dc, CRect(0, 0, 200, 30), line->CurrentState());
    dc.SelectObject(wxNullBitmap);
    return bmp.ConvertToImage();
  };
  line->SetFrameOnly(true);
  const wxImage etched = picture();
  line->SetRaised(true);
  const wxImage bumped = picture();
  // The outer frame's top-left pixel: dark when etched, light when bumped.
  EXPECT_NE(etched.GetRed(0, 0), bumped.GetRed(0, 0));
  CDataExchange dx(m_panel, false);
  DDX_FlatStatic(&dx, 401);
  EXPECT_FALSE(line->IsFrameOnly());
}

}  // namespace
}  // namespace fw_test
