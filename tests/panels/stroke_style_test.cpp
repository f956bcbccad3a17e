// The line style controls' drawing and typing rules, and the stroke style
// dialog's form: reading a style (its dash preset), writing it back (whole
// twips, the miter limit clamped), the thickness spin's grid, which
// controls a movie's SWF version allows, and the library edit that copies
// the result into every chosen stroke item as one undo entry.
#include <gtest/gtest.h>

#include "document/content_list.h"
#include "model/content_obj.h"
#include "panel_fixtures.h"
#include "properties/library/stroke_style_dialog.h"
#include "styles/stroke_style.h"
#include "styles/ui/line_style_controls.h"

namespace {

using panels_test::Movie;

TEST(LineStyleControls, PatternsListItemsAndTyping) {
  // Pattern 3 in a 40-pixel line: dashes of 9 pixels, gaps of 3.
  std::string line;
  for (int k = 0; k < 24; ++k) line += line_style_ui::PatternPixel(3, k) ? '#' : '.';
  EXPECT_EQ(line, "#########...#########...");
  for (int k = 0; k < 6; ++k) EXPECT_EQ(line_style_ui::PatternPixel(7, k), k % 2 == 0);
  EXPECT_TRUE(line_style_ui::PatternPixel(1, 17));
  // Nine items: "None", the seven patterns, "Custom"; eight: no "None".
  const struct {
    int count, index, shown;
  } items[] = {{9, 0, 0}, {9, 1, 1}, {9, 7, 7}, {9, 8, -1}, {9, 9, -2},
               {8, 0, 1}, {8, 6, 7}, {8, 7, -1}, {8, 8, -2}};
  for (const auto& c : items)
    EXPECT_EQ(line_style_ui::ComboItemPattern(c.count, c.index), c.shown) << c.count << " items, index " << c.index;
  EXPECT_TRUE(line_style_ui::AcceptsPatternChar('-'));
  EXPECT_TRUE(line_style_ui::AcceptsPatternChar(' '));
  EXPECT_TRUE(line_style_ui::AcceptsPatternChar(8));  // backspace
  EXPECT_FALSE(line_style_ui::AcceptsPatternChar('a'));
  EXPECT_FALSE(line_style_ui::AcceptsPatternChar('_'));
  // The preview repeats the pattern; an empty one is a solid line.
  EXPECT_TRUE(line_style_ui::PreviewPixel(CString(), 5));
  const CString dashDot(u"--  - ");
  std::string drawn;
  for (int k = 0; k < 12; ++k) drawn += line_style_ui::PreviewPixel(dashDot, k) ? '-' : ' ';
  EXPECT_EQ(drawn, "--  - --  - ");
}

TEST(StrokeForm, ReadsThePresetAndWritesItsPattern) {
  struct Case {
    std::vector<DWORD> dashes;
    int preset;
  };
  const Case cases[] = {
      {{}, kSolid},          {{18, 6}, kDash},         {{9, 3}, kGDash},
      {{3, 3}, kDot},        {{9, 6, 3, 6}, kDashDot}, {{9, 3, 3, 3, 3, 3}, kDashDotDot},
      {{1, 1}, kAlternative}, {{5, 5}, kCustom},       {{9, 6, 3}, kCustom},
  };
  for (const Case& c : cases) {
    CStrokeStyle style;
    for (DWORD d : c.dashes) style.GetDashes().Add(d);
    const StrokeForm form = stroke_form::Read(style);
    EXPECT_EQ(form.preset, c.preset);
    // Written back unchanged, a custom pattern included.
    CStrokeStyle out;
    stroke_form::Write(form, out);
    EXPECT_TRUE(out.HasSameDashPattern(style));
  }
  // Dash chosen in place of DashDot.
  CStrokeStyle style;
  for (DWORD d : {18, 6}) style.GetDashes().Add(d);
  StrokeForm form = stroke_form::Read(style);
  form.preset = kDashDot;
  stroke_form::Write(form, style);
  ASSERT_EQ(style.GetDashes().GetSize(), 4);
  EXPECT_EQ(style.GetDashes()[1], 6u);
  EXPECT_EQ(style.GetDashes()[2], 3u);
}

TEST(StrokeForm, WidthMiterAndFlagsGoIntoTheStyle) {
  CStrokeStyle style;
  StrokeForm form;
  form.thickness = 1.26;
  form.join = 2;
  form.endCap = 1;
  form.noClose = true;
  for (const auto& [miter, stored] : std::vector<std::pair<double, int>>{{3, 768}, {300, 65535}, {-1, 0}}) {
    form.miter = miter;
    stroke_form::Write(form, style);
    EXPECT_EQ(style.GetMiterLimitFactor(), stored) << miter;
  }
  EXPECT_EQ(style.GetWidth(), 25);  // whole twips
  EXPECT_EQ(style.GetJoin(), 2);
  EXPECT_EQ(style.GetEndCap(), 1);
  EXPECT_TRUE(style.GetNoClose());
  EXPECT_FALSE(style.GetPixelHinting());
}

TEST(StrokeForm, TheThicknessSpinStepsOnItsGrid) {
  EXPECT_DOUBLE_EQ(stroke_form::StepThickness(1.03, -1), 1.0);
  EXPECT_DOUBLE_EQ(stroke_form::StepThickness(1.03, +1), 1.1);
  EXPECT_DOUBLE_EQ(stroke_form::StepThickness(1.0, -1), 0.9);
  EXPECT_DOUBLE_EQ(stroke_form::StepThickness(0, -1), 0);
  EXPECT_DOUBLE_EQ(stroke_form::StepThickness(3276.75, +1), 3276.75);
}

TEST(StrokeForm, TheSwfVersionDecidesWhatCanBeEdited) {
  EXPECT_FALSE(stroke_form::CapsEnabled(7));
  EXPECT_TRUE(stroke_form::CapsEnabled(8));
  EXPECT_FALSE(stroke_form::MiterEnabled(7, 2));
  EXPECT_FALSE(stroke_form::MiterEnabled(8, 0));
  EXPECT_TRUE(stroke_form::MiterEnabled(8, 2));
}

TEST(StrokeForm, CustomPatternsAsText) {
  const std::vector<DWORD> pattern{3, 2, 1, 2};
  EXPECT_EQ(stroke_form::PatternText(pattern), CString(u"---  -  "));
  EXPECT_EQ(stroke_form::PatternFromText(CString(u"---  -  ")), pattern);
  EXPECT_TRUE(stroke_form::PatternFromText(CString()).empty());
}

TEST(StrokeStyleItems, AnEditReachesEveryItemAsOneUndoEntry) {
  Movie movie;
  CContentList* library = movie.root->EnsureLibrary();
  std::vector<CStrokeStyleObj*> items;
  for (int i = 0; i < 2; ++i) {
    auto* item = new CStrokeStyleObj();
    item->SetStrokeStyle(CSmartHandle<CStrokeStyle>(new CStrokeStyle()));
    library->AddChildTail(item);
    items.push_back(item);
  }
  CStrokeStyle thick;
  thick.SetWidth(60);
  const int before = movie.UndoCount();
  ASSERT_TRUE(EditStrokeStyles(&movie.doc, items, thick));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  for (CStrokeStyleObj* item : items) EXPECT_EQ(item->GetStrokeStyle()->GetWidth(), 60);
  // The same style again changes nothing and records nothing.
  EXPECT_FALSE(EditStrokeStyles(&movie.doc, items, thick));
  EXPECT_FALSE(EditStrokeStyles(&movie.doc, {}, thick));
  EXPECT_EQ(movie.UndoCount(), before + 1);
}

}  // namespace
