// The dialogs' values and rules without a window: numbers refused with the
// framework's messages, the movie properties' aspect, clamps and undo step,
// go to frame and the break-into-pieces settings.
#include <gtest/gtest.h>

#include "dialogs/dialog_values.h"
#include "dialogs/movie_properties_dialog.h"
#include "dialogs/small_dialogs.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "platform/services.h"

namespace {

// Checks the value structs behind the dialogs by setting their fields directly, calling the steps
// that load, adjust or store them, and comparing the results. Load and LoadProfile fill a struct
// from the root object or the profile; Apply and SaveProfile write it back, so these tests change
// fields between the two. The movie properties and go-to-frame tests share a fixture with a new
// document, while parsing, aspect and break settings need no document.
TEST(DialogNumbers, OnlyAWholeNumberIsAccepted) {
  struct Case {
    const char16_t* text;
    bool isInt;
    int i;
    bool isReal;
    double r;
  };
  // Blanks around a number are accepted, but trailing letters are not. "1e3" is refused as an
  // integer although its value is whole, and 99999999999 does not fit a 32-bit int, so both pass
  // only as reals.
  const Case cases[] = {
      {u"12", true, 12, true, 12},      {u" -3 ", true, -3, true, -3},   {u"2.5", false, 0, true, 2.5},
      {u"1e3", false, 0, true, 1000},   {u"12abc", false, 0, false, 0}, {u"", false, 0, false, 0},
      {u"abc", false, 0, false, 0},     {u"nan", false, 0, false, 0},   {u"inf", false, 0, false, 0},
      {u"99999999999", false, 0, true, 99999999999.0},
  };
  for (const Case& c : cases) {
    // No row expects -77, so an untouched output can be told from one set to 0. For a refused real
    // only the return value is checked.
    int i = -77;
    double r = -77;
    EXPECT_EQ(ParseWholeInt(CString(c.text), i), c.isInt) << CString(c.text).ToUtf8();
    EXPECT_EQ(i, c.isInt ? c.i : -77) << "a refused text leaves the value";
    EXPECT_EQ(ParseWholeReal(CString(c.text), r), c.isReal) << CString(c.text).ToUtf8();
    if (c.isReal) {
      EXPECT_DOUBLE_EQ(r, c.r);
    }
  }
  EXPECT_EQ(EnterIntegerMessage(), CString(u"Enter an integer."));
  EXPECT_EQ(EnterNumberMessage(), CString(u"Enter a number."));
}

TEST(MoviePropertiesValues, TheLockedAspectKeepsTheOtherSizeToTwoDecimals) {
  struct Case {
    double width, height;
    bool fromWidth;
    double newValue;
    double expectWidth, expectHeight;
  };
  // The second row fixes the height: 100 * 550 / 400 = 137.5. The last gives 10 * 300 / 700 =
  // 4.2857, kept as 4.29.
  const Case cases[] = {
      {550, 400, true, 1100, 1100, 800},
      {550, 400, false, 100, 137.5, 100},
      {550, 400, true, 1, 1, 0.73},  // 0.727 rounds to 0.73
      {300, 700, false, 10, 4.29, 10},
  };
  for (const Case& c : cases) {
    MovieProperties v;
    v.width = c.width;
    v.height = c.height;
    v.aspectLocked = 1;
    // Lock has to run while both sizes still hold the old pair, because KeepAspect works from
    // those proportions after one side has been overwritten.
    v.Lock();
    (c.fromWidth ? v.width : v.height) = c.newValue;
    v.KeepAspect(c.fromWidth);
    EXPECT_DOUBLE_EQ(v.width, c.expectWidth);
    EXPECT_DOUBLE_EQ(v.height, c.expectHeight);
  }
  MovieProperties unlocked;
  unlocked.width = 550;
  unlocked.height = 400;
  // Lock is called here too, but aspectLocked keeps its default, so the flag decides whether
  // KeepAspect acts.
  unlocked.Lock();
  unlocked.width = 1100;
  unlocked.KeepAspect(true);
  EXPECT_EQ(unlocked.height, 400) << "not locked: the other size stays";

  MovieProperties v;
  v.width = 5000;
  v.height = -3;
  // The display clamp lets a height of 0 stand; only the save clamp below raises it to 1.
  v.ClampForDisplay();
  EXPECT_EQ(v.width, 3277);
  EXPECT_EQ(v.height, 0);
  EXPECT_FALSE(v.CanLock()) << "a height of 0 disables the lock";
  v.ClampForSave();
  EXPECT_EQ(v.height, 1);
  // Spin stops at 32767 and at 1, so holding a width to 3277 is left to the display clamp.
  EXPECT_EQ(MovieProperties::Spin(32767, 1), 32767);
  EXPECT_EQ(MovieProperties::Spin(1, -1), 1);
  // The width spin at 3277 stays at 3277 once shown.
  MovieProperties w;
  w.width = MovieProperties::Spin(3277, 1);
  w.ClampForDisplay();
  EXPECT_EQ(w.width, 3277);
}

class MoviePropertiesApply : public testing::Test {
 protected:
  void SetUp() override { m_doc.OnNewDocument(); }
  // Members are built in this order and destroyed in reverse, so the services and the profile
  // exist before the document and outlast it.
  ScopedServices<> m_services;
  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
};

TEST_F(MoviePropertiesApply, OnlyAChangeRecordsOneUndoStep) {
  CDocObj* root = m_doc.GetDocObj();
  const double rate = root->GetFrameRate();
  MovieProperties v;
  // Loading first makes every field equal to the document's, which is why the Apply that follows
  // finds no change and records nothing.
  v.Load(root);
  EXPECT_FALSE(v.Apply(&m_doc)) << "nothing changed";
  EXPECT_FALSE(m_doc.CanUndo());
  v.frameRate = 24;
  v.colour = RGB(10, 20, 30);
  v.width = 640;
  v.height = 480;
  v.stopAtEnd = 1;
  v.aspectLocked = 1;
  ASSERT_TRUE(v.Apply(&m_doc));
  EXPECT_EQ(root->GetFrameRate(), 24);
  double w = 0, h = 0;
  root->GetStageSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(root->GetBackground().GetCOLORREF(), RGB(10, 20, 30));
  EXPECT_EQ(root->GetStopAtEnd(), 1);
  EXPECT_EQ(root->IsAspectLocked(), 1);
  CString label;
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_NE(label.ToUtf8().find("Change Movie settings"), std::string::npos) << label.ToUtf8();
  m_doc.Undo();
  EXPECT_EQ(root->GetFrameRate(), rate) << "one step takes every value back";
  MovieProperties high;
  // Loaded afresh after the undo, so the frame rate is the only field that differs. The struct
  // itself holds 1000; the limit shows in the root object.
  high.Load(root);
  high.frameRate = 1000;
  high.Apply(&m_doc);
  EXPECT_EQ(root->GetFrameRate(), 255) << "the movie keeps its frame rate in 1..255";
}

TEST_F(MoviePropertiesApply, GotoFrameNamesTheTimelinesFramesAndMovesItsCursor) {
  CDocObj* root = m_doc.GetDocObj();
  GotoFrameValues none;
  // A null root is accepted: Load leaves the label empty and Apply returns false.
  none.Load(nullptr);
  EXPECT_TRUE(none.label.IsEmpty());
  EXPECT_FALSE(none.Apply(nullptr));
  root->DeselectAll(false);
  GotoFrameValues closed;
  closed.Load(root);
  EXPECT_TRUE(closed.label.IsEmpty()) << "no open timeline";
  ASSERT_TRUE(root->HasChildren());
  // Selecting the first child is what gives the root an open timeline, which Load needs for its
  // label and frame.
  root->SelectChildAt(root->GetChildren().GetHeadPosition());
  GotoFrameValues v;
  v.Load(root);
  ASSERT_NE(root->GetCurrentTimelineOpen(), nullptr);
  // Fourteen characters reach just past the "1 ", so the rest of the label is not compared.
  EXPECT_EQ(v.label.Left(14), CString(u"Goto frame (1 "));
  EXPECT_EQ(v.frame, 1);
  // The dialog counts frames from 1 and the scene from 0: 5 becomes 4, -8 is held at 0, and
  // loading 0 shows 1 again.
  v.frame = 5;
  ASSERT_TRUE(v.Apply(root));
  auto* scene = dynamic_cast<CSceneObj*>(root->GetCurrentTimelineOpen());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetCurrentFrame(), 4);
  v.frame = -8;
  v.Apply(root);
  EXPECT_EQ(scene->GetCurrentFrame(), 0) << "a number below 1 is the first frame";
  GotoFrameValues again;
  again.Load(root);
  EXPECT_EQ(again.frame, 1);
}

TEST(BreakShapeValuesTest, RandomPolygonsNeedFourAndFieldsFollowTheKind) {
  BreakShapeValues v;
  v.kind = BreakShapeValues::kRandomPolygons;
  v.first = 3;
  EXPECT_EQ(v.Validate(), CString(u"The 'Number' setting must not be less than 4."));
  v.first = 2;
  // Validate only reports a number that is too small; preparing for display raises it, here from 2
  // to 4.
  v.PrepareForDisplay();
  EXPECT_EQ(v.first, 4);
  EXPECT_TRUE(v.Validate().IsEmpty());
  v.kind = BreakShapeValues::kRegularGrid;
  v.first = 1;
  v.PrepareForDisplay();
  EXPECT_EQ(v.first, 1) << "only random polygons";
  struct Case {
    int kind;
    bool rows, number, minimum, seed;
  };
  // Each kind shows exactly one of rows and columns, number or minimum number. The split seed goes
  // with kinds 2 and 3.
  const Case cases[] = {{0, true, false, false, false},
                        {1, true, false, false, false},
                        {2, false, false, true, true},
                        {3, false, true, false, true}};
  for (const Case& c : cases) {
    BreakShapeValues k;
    k.kind = c.kind;
    EXPECT_EQ(k.ShowsRowsAndColumns(), c.rows) << c.kind;
    EXPECT_EQ(k.ShowsNumber(), c.number) << c.kind;
    EXPECT_EQ(k.ShowsMinimumNumber(), c.minimum) << c.kind;
    EXPECT_EQ(k.ShowsSplitSeed(), c.seed) << c.kind;
  }
  BreakShapeValues o;
  o.order = 16;
  EXPECT_TRUE(o.ShowsOrderSeed());
  o.order = 15;
  EXPECT_FALSE(o.ShowsOrderSeed());
}

TEST(BreakShapeValuesTest, TheProfileKeepsTheInflateAmountInTwips) {
  ScopedAppProfile profile;
  BreakShapeValues v;
  v.LoadProfile();
  EXPECT_EQ(v.first, 5);
  EXPECT_EQ(v.second, 5);
  EXPECT_DOUBLE_EQ(v.inflateAmount, 0.5) << "10 twips";
  // With 0.5 equal to 10 twips, 1.26 is 25.2 twips. The profile stores the whole number 25, so it
  // loads back as 1.25.
  v.inflateAmount = 1.26;
  v.kind = 2;
  v.order = 16;
  v.orderSeed = 77;
  v.SaveProfile();
  EXPECT_EQ(GetProfileInt(CString(u"Break"), CString(u"BiggerTwips"), -1), 25);
  BreakShapeValues back;
  back.LoadProfile();
  EXPECT_EQ(back.kind, 2);
  EXPECT_EQ(back.order, 16);
  EXPECT_EQ(back.orderSeed, 77);
  EXPECT_DOUBLE_EQ(back.inflateAmount, 1.25);
  back.inflateAmount = -1;
  back.SaveProfile();
  // The default of -1 differs from the expected 0, so a missing entry would fail this check.
  EXPECT_EQ(GetProfileInt(CString(u"Break"), CString(u"BiggerTwips"), -1), 0) << "not above 0 is stored as 0";
  // Written straight to the profile, bypassing SaveProfile, so the limit to 3 is shown to come
  // from LoadProfile.
  WriteProfileInt(CString(u"Break"), CString(u"Shape"), 99);
  BreakShapeValues bad;
  bad.LoadProfile();
  EXPECT_EQ(bad.kind, 3) << "a damaged value stays in range";
}

}  // namespace
