// Where the values of every effect type's pages go: each value placed once,
// the Transforms page as Start, Middle and End columns headed by their
// boxes with the X=Y links before the Y rows, and the other tables (easing,
// 3D Spin, camera, 3D Wave, Snake, Wave, Alternate, Motion) by their rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effect_editor/effect_page_layout.h"
#include "effects/effect_base.h"
#include "effects/effect_options.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_transform.h"
#include "model/shape_object_factory.h"
#include "platform/services.h"
#include "support/one_scene_movie.h"
#include "model/effect_list.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace effect_editor_test {
namespace {

std::string Utf8(const CString& s) { return s.ToUtf8(); }

// The types by the string id of their names.
enum : int {
  kSpin3d = 8112,
  kWave3d = 8113,
  kAlternateType = 8114,
  kTransformType = 8122,
  kSnakeType = 8125,
  kMoveType = 8127,
  kWaveType = 8129,
};

struct LayoutFixture : ::testing::Test {
  void SetUp() override {
    ResetEffectOptionsCache();
    ShowMoreTabsOn();
  }
  void TearDown() override { ResetEffectOptionsCache(); }
  // Every shown page of the type with this name.
  std::vector<EffectSettingsPage> PagesOf(int typeNameId) {
    for (const EffectTypeEntry& t : GetEffectTypeTable())
      if (int(t.typeNameId) == typeNameId) {
        effect.reset(dynamic_cast<CEffectBase*>(t.make(&list)));
        return ShownPages(*effect, true);
      }
    return {};
  }
  static const EffectSettingsPage* Find(const std::vector<EffectSettingsPage>& pages, EffectVariable::Page kind) {
    for (const EffectSettingsPage& p : pages)
      if (p.kind == kind) return &p;
    return nullptr;
  }
  // The table whose rows hold the value.
  static const EffectLayoutSection* TableWith(const EffectPageLayout& layout, const char16_t* name) {
    for (const EffectLayoutSection& s : layout.sections)
      for (const EffectLayoutRow& r : s.rows)
        if (s.IsTable() && std::find(r.cells.begin(), r.cells.end(), CString(name)) != r.cells.end()) return &s;
    return nullptr;
  }
  static std::vector<std::string> Cells(const EffectLayoutRow& row) {
    std::vector<std::string> out;
    for (const CString& c : row.cells) out.push_back(Utf8(c));
    return out;
  }
  ScopedAppProfile profile;
  CEffectList list;
  std::unique_ptr<CEffectBase> effect;
};

TEST_F(LayoutFixture, EveryValueOfEveryTypesPagesIsPlacedOnce) {
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    const std::string type = LoadString(t.typeNameId).ToUtf8();
    for (const EffectSettingsPage& page : PagesOf(t.typeNameId)) {
      const EffectPageLayout layout = LayoutOfPage(page);
      std::map<std::string, int> placed;
      for (const CString& name : layout.PlacedNames()) ++placed[Utf8(name)];
      for (const EffectPageValue& v : page.values)
        EXPECT_EQ(placed[Utf8(v.name)], 1) << type << " / " << Utf8(page.caption) << ": " << Utf8(v.name);
      EXPECT_EQ(layout.PlacedNames().size(), page.values.size()) << type << " / " << Utf8(page.caption);
      for (const EffectLayoutSection& s : layout.sections)
        for (const EffectLayoutRow& r : s.rows) {
          EXPECT_EQ(r.units.size(), r.cells.size());
          if (s.IsTable() && !r.radios) {
            EXPECT_LE(r.cells.size(), s.columns.size()) << Utf8(r.label);
          }
        }
    }
  }
}

TEST_F(LayoutFixture, TheTransformsPageHasStartMiddleAndEndColumnsHeadedByTheirBoxes) {
  const std::vector<EffectSettingsPage> pages = PagesOf(kTransformType);
  const EffectSettingsPage* own = Find(pages, EffectVariable::kTypePage);
  ASSERT_NE(own, nullptr);
  const EffectPageLayout layout = LayoutOfPage(*own);
  const EffectLayoutSection* table = TableWith(layout, u"_xoffsetstart");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->columns, (std::vector<CString>{CString(u"Start"), CString(), CString(u"Middle"), CString(u"End")}));
  EXPECT_EQ(table->columnToggles,
            (std::vector<CString>{CString(u"Start"), CString(), CString(u"Middle"), CString(u"End")}));
  // Ten rows and the colour buttons under the tints.
  ASSERT_EQ(table->rows.size(), 11u);
  EXPECT_EQ(Cells(table->rows[0]),
            (std::vector<std::string>{"_xoffsetstart", "_hasxoffsetmiddle", "_xoffsetmiddle", "_xoffsetend"}));
  EXPECT_EQ(Cells(table->rows[9]),
            (std::vector<std::string>{"_colormulstart", "_hascolormiddle", "_colormulmiddle", "_colormulend"}));
  EXPECT_EQ(Cells(table->rows[10]), (std::vector<std::string>{"_coloraddstart", "", "_coloraddmiddle", "_coloraddend"}));
  EXPECT_EQ(Utf8(table->rows[4].units[0]), "%");
  EXPECT_EQ(Utf8(table->rows[6].units[3]), "\u00B0");
  // The links sit before the Y rows of spacing, scale and angle.
  EXPECT_EQ(Utf8(table->rows[3].link), "Spacing X=Y");
  EXPECT_EQ(Utf8(table->rows[5].link), "Scale X=Y");
  EXPECT_EQ(Utf8(table->rows[7].link), "Angle X=Y");
  EXPECT_TRUE(table->rows[2].link.IsEmpty());
}

TEST_F(LayoutFixture, TheSharedAndThreeDimensionalPagesAreTables) {
  // Easing: one row a channel, the ease boxes and the acceleration.
  std::vector<EffectSettingsPage> pages = PagesOf(kTransformType);
  const EffectSettingsPage* easing = Find(pages, EffectVariable::kEasingPage);
  ASSERT_NE(easing, nullptr);
  EffectPageLayout layout = LayoutOfPage(*easing);
  ASSERT_EQ(layout.sections.size(), 1u);
  EXPECT_EQ(layout.sections[0].rows.size(), size_t(kEasingChannelCount));
  EXPECT_EQ(Cells(layout.sections[0].rows[0]),
            (std::vector<std::string>{"position.easeatstart", "position.easeatend", "position.acceleration"}));
  EXPECT_EQ(Utf8(layout.sections[0].rows[0].label), "Position:");

  // 3D Spin: the "Transforms" group, its "Middle" heading a box.
  pages = PagesOf(kSpin3d);
  const EffectSettingsPage* spin = Find(pages, EffectVariable::kTypePage);
  ASSERT_NE(spin, nullptr);
  layout = LayoutOfPage(*spin);
  const EffectLayoutSection* transforms = TableWith(layout, u"_zanglestart");
  ASSERT_NE(transforms, nullptr);
  EXPECT_EQ(Utf8(transforms->heading), "Transforms");
  EXPECT_EQ(Utf8(transforms->columnToggles[2]), "Middle");
  EXPECT_EQ(Cells(transforms->rows[2]),
            (std::vector<std::string>{"_zanglestart", "_haszanglemid", "_zanglemid", "_zangleend"}));

  // The camera: rotation with its middle box, the points' axes without.
  const EffectSettingsPage* camera = Find(pages, EffectVariable::kCameraPage);
  ASSERT_NE(camera, nullptr);
  layout = LayoutOfPage(*camera);
  const EffectLayoutSection* quantities = TableWith(layout, u"_camerarotatestart");
  ASSERT_NE(quantities, nullptr);
  EXPECT_EQ(Cells(quantities->rows[0]), (std::vector<std::string>{"_camerarotatestart", "_camerahasrotatemiddle",
                                                                  "_camerarotatemiddle", "_camerarotateend"}));

  // 3D Wave: X, Y, Z, colour and alpha columns switched on by their boxes;
  // the extremes as their own table.
  pages = PagesOf(kWave3d);
  const EffectSettingsPage* wave3d = Find(pages, EffectVariable::kTypePage);
  ASSERT_NE(wave3d, nullptr);
  layout = LayoutOfPage(*wave3d);
  const EffectLayoutSection* columns = TableWith(layout, u"_amplitudex");
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(Utf8(columns->heading), "Wave");
  EXPECT_EQ(columns->columnToggles, (std::vector<CString>{CString(u"_hasx"), CString(u"_hasy"), CString(u"_hasz"),
                                                          CString(u"_hascolor"), CString(u"_hasalpha")}));
  EXPECT_EQ(columns->rows.size(), 6u);
  const EffectLayoutSection* extremes = TableWith(layout, u"_alphastart");
  ASSERT_NE(extremes, nullptr);
  EXPECT_EQ(Utf8(extremes->columns[0]), "-ve extreme");
  EXPECT_EQ(Utf8(extremes->columns[2]), "Base value");
}

TEST_F(LayoutFixture, TheLetterPagesAreTablesOfTheirRows) {
  // Snake: waveform, rate, phase, the decay boxes, half-life and flow.
  std::vector<EffectSettingsPage> pages = PagesOf(kSnakeType);
  ASSERT_FALSE(pages.empty());
  const EffectPageLayout snake = LayoutOfPage(pages[0]);
  const EffectLayoutSection* rows = TableWith(snake, u"_xoffsetwave");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->columns.size(), 7u);
  EXPECT_EQ(rows->rows.size(), 10u);
  EXPECT_EQ(Cells(rows->rows[0]), (std::vector<std::string>{"_xoffsetwave", "_xoffsetperiod", "_xoffsetphase",
                                                            "_xoffsetdecayamplitude", "_xoffsetdecayperiod",
                                                            "_xoffsetdecay", "_xoffsetwhich"}));
  // The spacing link sits before a Y spacing row.
  bool linked = false;
  for (const EffectLayoutSection& s : snake.sections)
    for (const EffectLayoutRow& r : s.rows)
      if (r.link == CString(u"Spacing X=Y")) linked = Cells(r).front().rfind("_yspacing", 0) == 0;
  EXPECT_TRUE(linked);

  // Alternate: one radio button a column.
  pages = PagesOf(kAlternateType);
  ASSERT_FALSE(pages.empty());
  const EffectPageLayout alternate = LayoutOfPage(pages[0]);
  const EffectLayoutSection* choices = TableWith(alternate, u"_yscalealt");
  ASSERT_NE(choices, nullptr);
  EXPECT_EQ(Utf8(choices->heading), "Apply transforms to");
  EXPECT_EQ(choices->rows.size(), 10u);
  EXPECT_TRUE(choices->rows[0].radios);

  // Wave: X, its quarter turn, Y, its quarter turn.
  pages = PagesOf(kWaveType);
  ASSERT_FALSE(pages.empty());
  const EffectPageLayout wave = LayoutOfPage(pages[0]);
  const EffectLayoutSection* waves = TableWith(wave, u"_xoffset");
  ASSERT_NE(waves, nullptr);
  EXPECT_EQ(Cells(waves->rows[1]),
            (std::vector<std::string>{"_xspacing", "_xspacingphase", "_yspacing", "_yspacingphase"}));
  EXPECT_EQ(Utf8(waves->rows[1].link), "Spacing X=Y");
}

TEST_F(LayoutFixture, TheMotionPageShowsEachQuantitysWayAndValueInARow) {
  // A move of a box in a movie (the transform pages need something to move).
  ScopedServices<> services;
  test_support::SOneSceneMovie movie;
  CSymbolObj* box =
      CreateRectangleShapeObject(movie.scene, CDoubleRect(0, 0, 10, 10), CColor(0, 0, 0), CString(u"b"));
  movie.scene->AddChildTail(box);
  auto* move = new CEffectTransform(&box->GetEffectList());
  box->AddEffect(move);
  const std::vector<EffectSettingsPage> pages = CopyToPages(*move);
  const EffectSettingsPage* motion = Find(pages, EffectVariable::kMotionPage);
  ASSERT_NE(motion, nullptr);
  const EffectPageLayout layout = LayoutOfPage(*motion);
  const EffectLayoutSection* modes = TableWith(layout, u"_x mode");
  ASSERT_NE(modes, nullptr);
  EXPECT_EQ(Cells(modes->rows[0]), (std::vector<std::string>{"_x mode", "_x"}));
  const EffectLayoutSection* colour = TableWith(layout, u"Color mode");
  ASSERT_EQ(colour, modes);
  bool tint = false, red = false;
  for (const EffectLayoutRow& r : modes->rows) {
    if (Cells(r) == std::vector<std::string>{"Color mode", "Color", "Tint amount"}) tint = true;
    if (Cells(r) == std::vector<std::string>{"", "Red %", "Red +"}) red = true;
    if (Cells(r).front() == "Y angle mode") {
      EXPECT_EQ(Utf8(r.link), "Angle X=Y");
    }
  }
  EXPECT_TRUE(tint);
  EXPECT_TRUE(red);
}

}  // namespace
}  // namespace effect_editor_test
