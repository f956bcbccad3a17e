// Every check box of the panels, property pages and dialogs is the
// program's flat one, none the toolkit's native box: the main frame's
// whole window tree in its default layout and, one by one, the dialogs a
// user opens from it. A screenshot of two pages shows the flat boxes.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "action_editor/debug_output.h"
#include "dialogs/new_project_dialog.h"
#include "dialogs/paste_dialogs.h"
#include "document/paste_conflicts.h"
#include "effect_editor/effect_settings_panel.h"
#include "media/ui/insert_video_dialog.h"
#include "properties/images/import_options_dialogs.h"
#include "properties/library/font_style_dialog.h"
#include "properties/library/gradient_dialog.h"
#include "properties/library/stroke_style_dialog.h"
#include "properties/pages/tool_option_pages.h"
#include "properties/pages/video_advanced_dialog.h"
#include "properties/text/character_options.h"
#include "properties/shape/transform_page.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/tip_of_the_day.h"
#include "styles/gradient.h"
#include "styles/stroke_style.h"
#include "styles/ui/fill_transform_dialog.h"
#include "text/font_style.h"
#include "support/movie_frame_test.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

namespace {

// The labels let a failure name the box at fault; the flat count shows that the walk reached check
// boxes at all, since an empty tree would have no native ones either.
struct Boxes {
  std::vector<std::string> native;  // labels of native boxes found
  int flat = 0;
};

// Looks at the window itself and then at its children, hidden ones included, so pages that are not
// in front are covered too. The two casts are independent: a box that was both types would be
// counted in both.
void Walk(wxWindow* w, Boxes& found) {
  if (auto* box = dynamic_cast<wxCheckBox*>(w)) found.native.push_back(box->GetLabel().ToStdString());
  if (dynamic_cast<CFlatCheckBox*>(w)) ++found.flat;
  for (wxWindow* child : w->GetChildren()) Walk(child, found);
}

// Depth first, the window itself included; gives the first match, or null when the tree has none.
template <class T>
T* FindIn(wxWindow* w) {
  if (auto* t = dynamic_cast<T*>(w)) return t;
  for (wxWindow* child : w->GetChildren())
    if (T* t = FindIn<T>(child)) return t;
  return nullptr;
}

// gtest runs these around each test, so every test starts with a newly opened frame.
class FlatCheckBoxes : public test_support::MovieFrameTest {
 protected:
  void SetUp() override { OpenFrame("flat-check-boxes-test"); }
  void TearDown() override { CloseFrame(); }
};

TEST_F(FlatCheckBoxes, TheFramesPanelsAndPagesHaveNoNativeCheckBox) {
  // Lets events left over from opening the frame run before the tree is walked.
  test_support::Pump(0.1);
  Boxes found;
  Walk(m_frame, found);
  EXPECT_TRUE(found.native.empty()) << "first native box: " << (found.native.empty() ? "" : found.native[0]);
  EXPECT_GT(found.flat, 0) << "the property pages have check boxes";
  // The page only serves the screenshot, so a frame without it does not fail the test.
  if (auto* transform = FindIn<CTransformPage>(m_frame)) {
    transform->Show();
    test_support::Pump(0.05);
    test_support::Screenshot(transform, "flat_boxes_transform_page");
  }
}

TEST_F(FlatCheckBoxes, TheDialogsHaveNoNativeCheckBox) {
  struct Case {
    const char* what;
    std::function<wxWindow*(wxWindow*)> make;
    // The screenshot's name is fixed in the loop, so a second case with this set would need a name
    // of its own.
    bool shot;
  };
  // The makers below capture these values by reference, so they must stay alive until the loop has
  // ended.
  PasteOptionsValues paste;
  const CColor two[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
  const BYTE ratios[] = {0, 255};
  // The 2 is the length of both arrays, and the ratios 0 and 255 are the two ends of the gradient.
  const CGradient gradient(false, two, ratios, 2);
  const CStrokeStyle stroke;
  // Some makers call Create after the constructor and others only construct. Either way the window
  // has to be complete when the maker returns, since it is walked with no events run in between.
  const Case cases[] = {
      {"paste options",
       [&](wxWindow* p) {
         auto* d = new CPasteOptionsDlg(paste, p);
         d->Create(p);
         return d;
       },
       true},
      {"font style", [](wxWindow* p) { return new CFontStyleDlg(p, CFontStyleCore(), CString(u"Body")); }, false},
      {"gradient", [&](wxWindow* p) { return new CGradientPropertiesDlg(p, gradient, CString(u"Dawn")); }, false},
      {"stroke style", [&](wxWindow* p) { return new StrokeStylePropertiesDialog(p, stroke, CString(u"Line"), 8); },
       false},
      {"video advanced", [](wxWindow* p) { return new CVideoAdvancedDlg(p); }, false},
      {"text advanced", [](wxWindow* p) { return new CTextAdvancedDlg(p, 0, CString()); }, false},
      {"import SWF", [](wxWindow* p) { return new CImportSwfDlg(p, SImportChoice{SImportChoice::kSwfForm}); }, false},
      {"fill options", [](wxWindow* p) { return new CFillOptionsDlg(p, FillTransform(), true); }, false},
      {"tip of the day",
       [](wxWindow* p) {
         auto* d = new CXTipOfTheDayDialog(p);
         d->Create(p);
         return d;
       },
       false},
      {"new project",
       [](wxWindow* p) {
         auto* d = new CNewProjectDialog(0, p);
         d->Create(p);
         return d;
       },
       false},
      {"insert video",
       [](wxWindow* p) {
         auto* d = new CInsertVideoDlg(p, 0, false);
         d->Create(p);
         return d;
       },
       false},
      {"effect settings", [](wxWindow* p) { return new CEffectSettingsPanel(p); }, false},
      {"debug output", [](wxWindow* p) { return new CDebugOutputPanel(p); }, false},
      {"pencil tool options", [](wxWindow* p) { return new CToolPencilDlg(p, CToolSubDlg::Host()); }, false},
  };
  for (const Case& c : cases) {
    // Adds the dialog's name to every failure in this pass.
    SCOPED_TRACE(c.what);
    wxWindow* w = c.make(m_frame);
    // A null window ends the whole test, while the EXPECT checks below let the remaining dialogs
    // run.
    ASSERT_NE(w, nullptr);
    // New for each dialog, so one with no flat box cannot pass on an earlier one's count.
    Boxes found;
    Walk(w, found);
    EXPECT_TRUE(found.native.empty()) << "first native box: " << (found.native.empty() ? "" : found.native[0]);
    EXPECT_GT(found.flat, 0);
    if (c.shot) {
      w->Show();
      test_support::Pump(0.05);
      test_support::Screenshot(w, "flat_boxes_paste_options");
    }
    // wx deletes a destroyed top-level window only when the event loop next goes idle, which the
    // pump after it allows.
    w->Destroy();
    test_support::Pump(0.01);
  }
}

// Alt and a box's '&' letter turn it from anywhere in its dialog, and its
// handlers hear of it: the font style dialog's Bold and Italic, typed with
// the focus in the size field.
TEST_F(FlatCheckBoxes, AnAccessKeyTurnsTheBoxFromAnywhereInItsDialog) {
  auto* dlg = new CFontStyleDlg(m_frame, CFontStyleCore(), CString(u"Body"));
  dlg->Show();
  // The cast also proves that the control with this id is the flat box; a native one would give
  // null and stop the test.
  auto* bold = dynamic_cast<CFlatCheckBox*>(dlg->FindWindow(CFontStyleDlg::kBold));
  auto* italic = dynamic_cast<CFlatCheckBox*>(dlg->FindWindow(CFontStyleDlg::kItalic));
  ASSERT_TRUE(bold && italic);
  int told = 0;
  // Check box events travel up from the box to its dialog, so one handler hears both. Skip passes
  // them on to other handlers.
  dlg->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent& e) {
    ++told;
    e.Skip();
  });
  // Simulated keys go to the window that has the focus on screen, so the dialog has to be visible
  // first.
  EXPECT_TRUE(test_support::PumpUntil([&] { return dlg->IsShownOnScreen(); }, 5));
  wxWindow* size = dlg->FindWindow(CFontStyleDlg::kSize);
  ASSERT_NE(size, nullptr);
  // With the focus in neither box, the key can reach one only by way of the dialog.
  size->SetFocus();
  test_support::Pump(0.1);
  // Bold is compared with its earlier state, so the test does not depend on the default style's
  // value.
  const bool wasBold = bold->GetValue();
  wxUIActionSimulator sim;
  sim.Char('b', wxMOD_ALT);
  // One key press must bring one event: the count goes to 1 here and to 2 after the second key.
  EXPECT_TRUE(test_support::PumpUntil([&] { return told == 1; }, 5));
  EXPECT_NE(bold->GetValue(), wasBold);
  EXPECT_FALSE(italic->GetValue()) << "only the box of that letter";
  sim.Char('i', wxMOD_ALT);
  EXPECT_TRUE(test_support::PumpUntil([&] { return told == 2; }, 5));
  // Italic was found off after the first key, so a single turn leaves it on.
  EXPECT_TRUE(italic->GetValue());
  test_support::Screenshot(dlg, "flat_boxes_font_style_access_keys");
  dlg->Destroy();
  // Runs the delayed deletion while told, which the dialog's handler refers to, still exists.
  test_support::Pump(0.02);
}

}  // namespace
