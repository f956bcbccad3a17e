// The flat check boxes, radio buttons and statics of the pages and panels:
// their keys, their groups, their looks and the data exchange that binds
// them to a page's values.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// The button state a native button reports: checked, focused and pushed,
// each on its own.
TEST_F(FlatCheckAndStatic, TheButtonStateShowsCheckFocusAndPress) {
  auto* box = new CCheckboxButton(m_panel, 104, "Loop", wxPoint(10, 10), wxSize(120, 20));
  auto* other = new CXFlatButton(m_panel, 105, "Other", wxPoint(10, 40), wxSize(120, 20));
  other->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return other->HasFocus(); }, 2));
  EXPECT_EQ(box->GetButtonState(), 0u);
  box->SetCheck(1);
  EXPECT_EQ(box->GetButtonState(), BST_CHECKED);
  box->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return box->HasFocus(); }, 2));
  EXPECT_EQ(box->GetButtonState(), BST_CHECKED | BST_FOCUS) << "focused, checked, not pressed";
  box->SetPressed(true);
  EXPECT_EQ(box->GetButtonState(), BST_CHECKED | BST_FOCUS | BST_PUSHED);
  box->SetPressed(false);
  box->SetCheck(0);
  EXPECT_EQ(box->GetButtonState(), BST_FOCUS);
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

// As a native box does, a flat one takes the focus from the button that
// had it when clicked, and the keys typed next are its own: Space turns it
// back, and nothing reaches the button (whose Enter or Space would press
// it). Space presses a focused flat push button; a click on a flat label
// leaves the focus where it was.
TEST_F(FlatCheckAndStatic, AClickedBoxTakesTheFocusAndTheKeys) {
  auto* button = new wxButton(m_panel, 111, "Insert", wxPoint(10, 10));
  auto* box = new CFlatCheckBox(m_panel, 112, "Knockout", wxPoint(10, 60));
  int pressed = 0;
  std::vector<int> told;
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++pressed; }, 111);
  m_panel->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent& e) { told.push_back(e.GetInt()); }, 112);
  button->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return button->HasFocus(); }, 2));
  wxUIActionSimulator sim;
  sim.MouseMove(box->ClientToScreen(wxPoint(8, box->GetSize().y / 2)));
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return told.size() == 1; }, 5));
  EXPECT_TRUE(PumpUntil([&] { return box->HasFocus(); }, 2)) << "the click moves the focus";
  EXPECT_TRUE(box->GetValue());
  sim.Char(' ');
  EXPECT_TRUE(PumpUntil([&] { return told.size() == 2; }, 5));
  EXPECT_FALSE(box->GetValue());
  EXPECT_EQ(pressed, 0) << "the button had no key";
  // Space presses a focused flat push button.
  auto* apply = new CXFlatButton(m_panel, 114, "Apply", wxPoint(150, 60), wxSize(80, 24));
  int applied = 0;
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++applied; }, 114);
  apply->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return apply->HasFocus(); }, 2));
  sim.Char(' ');
  EXPECT_TRUE(PumpUntil([&] { return applied == 1; }, 5)) << "Space presses it";
  EXPECT_FALSE(apply->Has(CXFlat::kPressed)) << "and lets it go";
  box->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return box->HasFocus(); }, 2));
  // A flat static, as a native label, leaves the focus where it is.
  auto* label = new CFlatStatic(m_panel, 113, "Strength", wxPoint(10, 110), wxSize(120, 22));
  label->SetBorder(true);
  Pump(0.1);
  sim.MouseMove(label->ClientToScreen(wxPoint(30, 11)));
  sim.MouseClick();
  Pump(0.3);
  EXPECT_TRUE(box->HasFocus()) << "the click on the label took the focus";
  Screenshot(m_frame, "FlatCheckAndStatic-focus");
}

// Radio buttons joined by the exchange form one group: checking one clears
// the others; Space checks and never clears. Each button's exchange loads
// and saves its own check (a page keeping one choice exchanges each).
TEST_F(FlatCheckAndStatic, RadioButtonsOfAGroupCheckOneAtATime) {
  auto* a = new CRadioboxButton(m_panel, 201, "Left", wxPoint(10, 10), wxSize(90, 20));
  auto* b = new CRadioboxButton(m_panel, 202, "Centre", wxPoint(10, 40), wxSize(90, 20));
  auto* c = new CRadioboxButton(m_panel, 203, "Right", wxPoint(10, 70), wxSize(90, 20));
  int mode = 1;
  // The choice as a place in the group, through each button's own check.
  auto exchange = [&](bool save) {
    CDataExchange dx(m_panel, save);
    int on[3] = {mode == 0, mode == 1, mode == 2};
    DDX_RadioboxCheck(&dx, 201, nullptr, on[0]);
    DDX_RadioboxCheck(&dx, 202, a, on[1]);
    DDX_RadioboxCheck(&dx, 203, b, on[2]);
    if (save) mode = on[0] ? 0 : on[1] ? 1 : on[2] ? 2 : -1;
  };
  exchange(false);
  EXPECT_EQ(a->GetCheck() + b->GetCheck() + c->GetCheck(), 1);
  EXPECT_EQ(b->GetCheck(), 1);
  HandleFlatCheckKey(*c, ' ');
  EXPECT_EQ(a->GetCheck() + b->GetCheck() + c->GetCheck(), 1);
  EXPECT_EQ(c->GetCheck(), 1);
  // Each choice tells the parent once; choosing the checked one again
  // tells nobody. Tab stops at the checked button only.
  Pump(0.1);  // the choice above has told its parent
  int told = 0;
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++told; });
  HandleFlatCheckKey(*c, ' ');
  EXPECT_EQ(c->GetCheck(), 1) << "Space never clears a radio button";
  HandleFlatCheckKey(*a, ' ');
  EXPECT_TRUE(PumpUntil([&] { return told > 0; }, 2));
  Pump(0.1);
  EXPECT_EQ(told, 1) << "the checked button told its parent again";
  EXPECT_TRUE(a->AcceptsFocusFromKeyboard());
  EXPECT_FALSE(b->AcceptsFocusFromKeyboard());
  EXPECT_FALSE(c->AcceptsFocusFromKeyboard());
  HandleFlatCheckKey(*c, ' ');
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
  // Each exchange is its button's own check only: a group loaded with
  // several on keeps the last, with none on shows none; saving gives each
  // button's check.
  struct OwnCase {
    int load[3];
    const char* checks;  // a, b, c after the load
  } own[] = {{{0, 0, 1}, "001"}, {{1, 1, 0}, "010"}, {{1, 0, 0}, "100"}, {{0, 0, 0}, "000"}};
  for (const OwnCase& o : own) {
    auto exchangeEach = [&](bool save, int* values) {
      CDataExchange dx(m_panel, save);
      DDX_RadioboxCheck(&dx, 201, nullptr, values[0]);
      DDX_RadioboxCheck(&dx, 202, a, values[1]);
      DDX_RadioboxCheck(&dx, 203, b, values[2]);
    };
    int load[3] = {o.load[0], o.load[1], o.load[2]};
    exchangeEach(false, load);
    std::string checks;
    for (CRadioboxButton* r : {a, b, c}) checks += r->GetCheck() > 0 ? '1' : '0';
    EXPECT_EQ(checks, o.checks);
    int saved[3] = {-1, -1, -1};
    exchangeEach(true, saved);
    EXPECT_EQ(std::string({char('0' + saved[0]), char('0' + saved[1]), char('0' + saved[2])}), o.checks);
  }
  Screenshot(m_frame, "FlatCheckAndStatic-radio");
}

// The flat radio button standing where a native one was: groups form as
// native ones do (wxRB_GROUP starts one, a label between two buttons does not
// end it, wxRB_SINGLE stands alone), the first of a group starts checked,
// setting a value tells nobody and clears the rest of the group only. The
// mouse, Space and the arrow keys check a button and send the radio event;
// checking the checked one again tells nobody; the arrows go round the
// group, pass over a disabled button and stay in
// the group; Tab stops at the group's checked button only. The exchange
// reads and writes the group's index through it.
TEST_F(FlatCheckAndStatic, AFlatRadioInPlaceOfANativeOneKeepsItsGroupKeysAndEvents) {
  auto* a = new CFlatRadioButton(m_panel, 601, "Left", wxPoint(10, 10), wxDefaultSize, wxRB_GROUP);
  new wxStaticText(m_panel, wxID_ANY, "between", wxPoint(120, 10));
  auto* b = new CFlatRadioButton(m_panel, 602, "Centre", wxPoint(10, 35));
  auto* c = new CFlatRadioButton(m_panel, 603, "Right", wxPoint(10, 60));
  auto* d = new CFlatRadioButton(m_panel, 604, "Up", wxPoint(160, 35), wxDefaultSize, wxRB_GROUP);
  auto* e = new CFlatRadioButton(m_panel, 605, "Down", wxPoint(160, 60));
  auto* alone = new CFlatRadioButton(m_panel, 606, "Alone", wxPoint(160, 90), wxDefaultSize, wxRB_SINGLE);
  std::vector<std::pair<int, int>> told;  // id, event int
  int buttons = 0;
  m_panel->Bind(wxEVT_RADIOBUTTON, [&](wxCommandEvent& ev) { told.emplace_back(ev.GetId(), ev.GetInt()); });
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++buttons; });
  auto values = [&] {
    std::string v;
    for (CFlatRadioButton* r : {a, b, c, d, e, alone}) v += r->GetValue() ? '1' : '0';
    return v;
  };
  EXPECT_EQ(values(), "100100") << "each group's first starts checked, a single one clear";
  c->SetValue(true);
  e->SetValue(true);
  EXPECT_EQ(values(), "001010");
  alone->SetValue(true);
  EXPECT_EQ(values(), "001011") << "a single button is in no group";
  Pump(0.05);
  EXPECT_TRUE(told.empty()) << "setting a value is no click";

  // Tab reaches each group at its checked button.
  EXPECT_FALSE(a->AcceptsFocusFromKeyboard());
  EXPECT_FALSE(b->AcceptsFocusFromKeyboard());
  EXPECT_TRUE(c->AcceptsFocusFromKeyboard());
  EXPECT_TRUE(alone->AcceptsFocusFromKeyboard());
  c->SetValue(false);
  EXPECT_TRUE(a->AcceptsFocusFromKeyboard()) << "none checked: the first";
  EXPECT_FALSE(c->AcceptsFocusFromKeyboard());

  // A click checks and tells.
  wxUIActionSimulator sim;
  sim.MouseMove(b->ClientToScreen(wxPoint(6, b->GetSize().y / 2)));
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return told.size() == 1; }, 5));
  EXPECT_EQ(told[0], std::make_pair(602, 1));
  EXPECT_EQ(values(), "010011");
  EXPECT_TRUE(PumpUntil([&] { return b->HasFocus(); }, 2)) << "the click moves the focus";

  // The arrows: Down to c, Down round to a, Up back round to c; with c
  // disabled, Down from b goes to a. The other group never changes.
  struct Step {
    int key;
    CFlatRadioButton* to;
  } steps[] = {{WXK_DOWN, c}, {WXK_RIGHT, a}, {WXK_UP, c}, {WXK_LEFT, b}};
  for (const Step& s : steps) {
    const size_t before = told.size();
    sim.Char(s.key);
    ASSERT_TRUE(PumpUntil([&] { return told.size() == before + 1; }, 5)) << s.key;
    EXPECT_EQ(told.back(), std::make_pair(s.to->GetId(), 1)) << s.key;
    EXPECT_TRUE(PumpUntil([&] { return s.to->HasFocus(); }, 2)) << s.key;
    EXPECT_TRUE(s.to->GetValue());
    EXPECT_TRUE(e->GetValue()) << "the other group keeps its choice";
  }
  c->Disable();
  sim.Char(WXK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return a->GetValue(); }, 5)) << "past the disabled button";
  EXPECT_EQ(values(), "100011");
  sim.Char(WXK_UP);
  EXPECT_TRUE(PumpUntil([&] { return b->GetValue(); }, 5));
  // Space or a click on the checked button keeps it and tells nobody, as
  // on a native one.
  const size_t before = told.size();
  sim.Char(' ');
  sim.MouseMove(b->ClientToScreen(wxPoint(6, b->GetSize().y / 2)));
  sim.MouseClick();
  Pump(0.3);
  EXPECT_TRUE(b->GetValue());
  EXPECT_EQ(told.size(), before);
  EXPECT_EQ(buttons, 0) << "a radio button is no push button";

  // The exchange with no previous button starts a group: c leaves a's
  // group (which keeps its order without it) and checking it clears
  // nobody else.
  {
    CDataExchange load(m_panel, false);
    int on = 1;
    DDX_RadioboxCheck(&load, 603, nullptr, on);
  }
  EXPECT_EQ(values(), "011011") << "c alone: b stays on";
  EXPECT_EQ(c->NextInRing(), c);
  EXPECT_EQ(c->GetRadioIndex(), 0);
  EXPECT_EQ(a->NextInRing(), b);
  EXPECT_EQ(b->NextInRing(), a);
  EXPECT_EQ(b->GetRadioIndex(), 1);
  a->SetValue(true);
  EXPECT_EQ(values(), "101011") << "a's group is a and b now";
  Screenshot(m_frame, "FlatCheckAndStatic-flat-radio");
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

// A frame-only static drops its border, not its content: its text is drawn.
// The window's default button reports the default state, and only it.
TEST_F(FlatCheckAndStatic, AFrameOnlyStaticDrawsItsTextAndTheDefaultButtonShowsSo) {
  auto picture = [](CXFlat* flat, int w, int h) {
    wxBitmap bmp(w, h);
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    flat->DrawItem(dc, CRect(0, 0, w, h), flat->CurrentState());
    dc.SelectObject(wxNullBitmap);
    return bmp.ConvertToImage();
  };
  auto* labelled = new CFlatStatic(m_panel, 411, "Label", wxPoint(10, 10), wxSize(120, 24));
  auto* empty = new CFlatStatic(m_panel, 412, "", wxPoint(10, 40), wxSize(120, 24));
  for (CFlatStatic* s : {labelled, empty}) s->SetFrameOnly(true);
  const wxImage withText = picture(labelled, 120, 24), without = picture(empty, 120, 24);
  EXPECT_NE(std::memcmp(withText.GetData(), without.GetData(), size_t(120 * 24 * 3)), 0)
      << "a frame-only static lost its text";

  auto* ok = new CXFlatButton(m_panel, 413, "OK", wxPoint(10, 70), wxSize(80, 24));
  auto* other = new CXFlatButton(m_panel, 414, "Other", wxPoint(100, 70), wxSize(80, 24));
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(m_panel));
  ASSERT_NE(top, nullptr);
  top->SetDefaultItem(ok);
  EXPECT_TRUE(ok->CurrentState() & ODS_DEFAULT);
  EXPECT_FALSE(other->CurrentState() & ODS_DEFAULT);
  top->SetDefaultItem(nullptr);
  EXPECT_FALSE(ok->CurrentState() & ODS_DEFAULT);
}

// The flat box that stands where a native one was: the native value calls,
// the check box event carrying the new state, a mixed state only when the
// box has three, reached by a click or Space only when the user may set it;
// setting a value tells nobody. Clicks come from the mouse, as a user's do.
TEST_F(FlatCheckAndStatic, AFlatBoxInPlaceOfANativeOneKeepsItsValuesAndEvents) {
  auto* two = new CFlatCheckBox(m_panel, 501, "Smooth", wxPoint(10, 10));
  auto* three = new CFlatCheckBox(m_panel, 502, "Track as menu", wxPoint(10, 40), wxDefaultSize, wxCHK_3STATE);
  auto* user = new CFlatCheckBox(m_panel, 503, "Cycle", wxPoint(10, 70), wxDefaultSize,
                                 wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
  std::vector<std::pair<int, int>> told;  // id, event int
  int buttons = 0;
  m_panel->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent& e) { told.emplace_back(e.GetId(), e.GetInt()); });
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++buttons; });
  EXPECT_FALSE(two->Is3State());
  EXPECT_TRUE(three->Is3State());
  EXPECT_FALSE(three->Is3rdStateAllowedForUser());
  EXPECT_TRUE(user->Is3rdStateAllowedForUser());

  two->Set3StateValue(wxCHK_UNDETERMINED);
  EXPECT_EQ(two->Get3StateValue(), wxCHK_UNCHECKED) << "a two-state box has no mixed state";
  three->Set3StateValue(wxCHK_UNDETERMINED);
  EXPECT_EQ(three->GetCheck(), 2);
  EXPECT_FALSE(three->GetValue());
  two->SetValue(true);
  EXPECT_TRUE(two->IsChecked());
  Pump(0.05);
  EXPECT_TRUE(told.empty()) << "setting a value is no click";

  // A mixed box draws neither as clear nor as checked.
  auto picture = [&] {
    wxBitmap bmp(120, 22);
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    three->DrawItem(dc, CRect(0, 0, 120, 22), 0);
    dc.SelectObject(wxNullBitmap);
    return bmp.ConvertToImage();
  };
  const wxImage mixed = picture();
  three->SetValue(true);
  const wxImage checked = picture();
  three->SetValue(false);
  const wxImage clear = picture();
  auto same = [](const wxImage& a, const wxImage& b) {
    return memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
  };
  EXPECT_FALSE(same(mixed, checked));
  EXPECT_FALSE(same(mixed, clear));
  EXPECT_FALSE(same(checked, clear));

  // Space: mixed clears on a box the user cannot set mixed; the user's own
  // third state comes after checked.
  three->Set3StateValue(wxCHK_UNDETERMINED);
  HandleFlatCheckKey(*three, ' ');
  EXPECT_EQ(three->Get3StateValue(), wxCHK_UNCHECKED);
  for (const wxCheckBoxState next : {wxCHK_CHECKED, wxCHK_UNDETERMINED, wxCHK_UNCHECKED}) {
    HandleFlatCheckKey(*user, ' ');
    EXPECT_EQ(user->Get3StateValue(), next);
  }
  ASSERT_TRUE(PumpUntil([&] { return told.size() == 4; }, 2));
  EXPECT_EQ(told[0], std::make_pair(502, 0));
  EXPECT_EQ(told[2], std::make_pair(503, 2)) << "the event's int is the new state";

  // A click with the mouse toggles and tells the parent.
  wxUIActionSimulator sim;
  const wxPoint centre = two->ClientToScreen(wxPoint(8, two->GetSize().y / 2));
  sim.MouseMove(centre);
  sim.MouseClick();
  EXPECT_TRUE(PumpUntil([&] { return told.size() == 5; }, 5));
  EXPECT_FALSE(two->GetValue());
  if (told.size() == 5) { EXPECT_EQ(told[4], std::make_pair(501, 0)); }
  EXPECT_EQ(buttons, 0) << "a check box is no push button";

  // The dialog exchange keeps a mixed state on a three-state box only.
  CDataExchange load(m_panel, false);
  int mixedValue = 2;
  DDX_Check(&load, 502, mixedValue);
  DDX_Check(&load, 501, mixedValue);
  EXPECT_EQ(three->GetCheck(), 2);
  EXPECT_EQ(two->GetCheck(), 1);
  Screenshot(m_frame, "FlatCheckAndStatic-three-state");
}

// The plain frame lines of a dialog, also those of a page inside it, become
// etched flat statics in the same sizer place with the same id, stretched
// as the line was; Tab passes over them.
TEST_F(FlatCheckAndStatic, FrameLinesOfADialogBecomeEtchedFlatStatics) {
  auto* page = new wxPanel(m_panel, wxID_ANY, wxPoint(0, 0), wxSize(300, 180));
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(new wxStaticText(page, wxID_ANY, "Brightness"), 0, wxALL, 4);
  s->Add(new wxStaticLine(page, 601), 0, wxEXPAND | wxALL, 4);
  auto* inner = new wxPanel(page, wxID_ANY);
  auto* innerSizer = new wxBoxSizer(wxHORIZONTAL);
  innerSizer->Add(new wxStaticLine(inner, 602, wxDefaultPosition, wxSize(2, 40), wxLI_VERTICAL), 0, wxEXPAND);
  inner->SetSizer(innerSizer);
  s->Add(inner, 0, wxALL, 4);
  page->SetSizer(s);
  const std::vector<CFlatStatic*> made = SubclassFrameStatics(m_panel);
  ASSERT_EQ(made.size(), 2u);
  page->Layout();
  Pump(0.05);
  auto* line = dynamic_cast<CFlatStatic*>(page->FindWindow(601));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->IsSunken() && line->IsFrameOnly()) << "etched";
  EXPECT_EQ(s->GetItem(size_t(1))->GetWindow(), line) << "in the line's place";
  EXPECT_GT(line->GetSize().x, 200) << "stretched across the page";
  EXPECT_LE(line->GetSize().y, 2);
  EXPECT_FALSE(line->AcceptsFocus());
  auto* upright = dynamic_cast<CFlatStatic*>(inner->FindWindow(602));
  ASSERT_NE(upright, nullptr);
  EXPECT_EQ(innerSizer->GetItem(size_t(0))->GetWindow(), upright);
  EXPECT_TRUE(SubclassFrameStatics(m_panel).empty()) << "nothing is left to change";
  Screenshot(m_frame, "FlatCheckAndStatic-etched-line");
}

// The access key of a label: Alt alone with the letter after a single '&',
// in either case; "&&" is a plain '&'.
TEST(FlatAccessKey, AltAndTheMarkedLetter) {
  struct Case {
    const char* label;
    int modifiers, key;
    bool is;
  } const cases[] = {
      {"&Bold", wxMOD_ALT, 'B', true},          {"&Bold", wxMOD_ALT, 'b', true},
      {"&Bold", wxMOD_NONE, 'B', false},        {"&Bold", wxMOD_ALT | wxMOD_CONTROL, 'B', false},
      {"Fade &out last loop", wxMOD_ALT, 'O', true}, {"Fade &out last loop", wxMOD_ALT, 'F', false},
      {"Fish && &chips", wxMOD_ALT, 'C', true}, {"Fish && chips", wxMOD_ALT, '&', false},
      {"Loop", wxMOD_ALT, 'L', false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFlatAccessKey(c.label, c.modifiers, c.key), c.is) << c.label << " " << c.key;
}

// A double click on a button is two clicks unless the button asks for
// double clicks: then the first click and one double click.
TEST_F(FlatCheckAndStatic, ADoubleClickIsTwoClicksUnlessTheButtonAsksForIt) {
  for (const bool asks : {false, true}) {
    SCOPED_TRACE(asks ? "asks" : "plain");
    auto* button = new CXFlatButton(m_panel, 701, "Edit", wxPoint(10, 120), wxSize(80, 24));
    button->SetNotifyParent(true);
    button->SetDoubleClick(asks);
    int clicks = 0, doubles = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    button->Bind(EVT_FLAT_DOUBLECLICKED, [&](wxCommandEvent&) { ++doubles; });
    Pump(0.05);
    wxUIActionSimulator sim;
    sim.MouseMove(button->ClientToScreen(wxPoint(40, 12)));
    Pump(0.02);
    sim.MouseDblClick();
    EXPECT_TRUE(PumpUntil([&] { return clicks + doubles == 2; }, 5));
    EXPECT_EQ(clicks, asks ? 1 : 2);
    EXPECT_EQ(doubles, asks ? 1 : 0);
    button->Destroy();
    Pump(0.02);
  }
}

}  // namespace
}  // namespace fw_test
