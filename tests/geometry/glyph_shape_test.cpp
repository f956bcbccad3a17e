// A letter of a text record as a filled shape: placed and sized as in the
// record, or at the glyph's own coordinates, in the text colour or black.
#include <gtest/gtest.h>

#include "base/values/color.h"
#include "geometry/graphic_obj.h"
#include "geometry/font_tags.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "geometry/text_tags.h"
#include "styles/fill_style.h"
#include "swf/character_map.h"

namespace {

// A square glyph of side s at (x, y), in font units.
CShapeRecords* SquareGlyph(LONG x, LONG y, LONG s) {
  auto* g = new CShapeRecords;
  g->AddMoveTo(x, y);
  g->AddEdge(x + s, y, 0, 1, 0);
  g->AddEdge(x + s, y + s, 0, 1, 0);
  g->AddEdge(x, y + s, 0, 1, 0);
  g->AddEdge(x, y, 0, 1, 0);
  return g;
}

// A font of one square letter and a space, and a text record of both at
// twice the font's size; the map owns font and text.
CTextRecord* SquareTextRecord(CCharacterMap& map) {
  auto* font = new CDefineFont2;
  font->SetCharacterId(1);
  font->AddGlyph(SquareGlyph(0, -1000, 500));
  font->AddGlyph(new CShapeRecords);  // a space
  map.AddCharacter(font, false, false);
  auto* text = new CDefineText;
  text->SetCharacterId(2);
  auto* record = new CTextRecord;
  record->fontId = 1;
  record->y = 3000;
  record->height = 2048;
  record->color = CColor(10, 20, 30, 200);
  record->glyphs.MakeUnique() = {{0, 700}, {1, 900}};
  text->AddRecord(record);
  map.AddCharacter(text, false, false);
  text->SetParent(&map);
  return record;
}

}  // namespace

// A letter as a graphic of its own: in modes 1 and 2 the placement carries the
// record's size and place, so the letter stands where the text showed it, with
// its full height.
TEST(GlyphShape, GraphicsStandWhereTheLettersWere) {
  CCharacterMap map;
  const CTextRecord* record = SquareTextRecord(map);
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    CGraphicObj g;
    ASSERT_TRUE(g.SetFromTextGlyph(record, 0, mode));
    const CMatrix3& m = g.GetPlacementMatrix();
    EXPECT_FALSE(m.IsSingular());
    CDoubleRect own;
    g.GetOwnCore()->GetBounds(own, false, false, true);
    EXPECT_EQ(m.TransformRect(own), CDoubleRect(700, 1000, 1700, 2000));
  }
  CDorvoObj::DeletePendingObjects();
}

TEST(GlyphShape, LettersOfATextRecord) {
  CCharacterMap map;
  const CTextRecord* record = SquareTextRecord(map);

  CShapeCore core;
  // Mode 0: a font size of 2048 doubles the glyph, moved to its place.
  ASSERT_TRUE(core.SetFromGlyph(record, 0, 0));
  ASSERT_EQ(core.GetPartCount(), 1);
  const CShapeWithStyle* part = core.GetParts().GetHead();
  EXPECT_EQ(part->GetHead()->GetEndPoint(), CPoint(700, 1000));
  EXPECT_EQ(part->GetTail()->GetEndPoint(), CPoint(700, 1000));
  POSITION pos = part->GetHeadPosition();
  part->GetNext(pos);
  EXPECT_EQ(part->GetNext(pos)->GetEndPoint(), CPoint(1700, 1000));
  const CFillSolid* fill = DYNAMIC_DOWNCAST(CFillSolid, part->GetFillStyles().GetAt(0));
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->GetFillSolidColor(), CColor(10, 20, 30, 200));
  // Mode 1 keeps the glyph's coordinates; mode 2 is black.
  ASSERT_TRUE(core.SetFromGlyph(record, 0, 1));
  EXPECT_EQ(core.GetParts().GetHead()->GetHead()->GetEndPoint(), CPoint(0, -1000));
  ASSERT_TRUE(core.SetFromGlyph(record, 0, 2));
  fill = DYNAMIC_DOWNCAST(CFillSolid, core.GetParts().GetHead()->GetFillStyles().GetAt(0));
  EXPECT_EQ(fill->GetFillSolidColor(), CColor(0, 0, 0, 255));
  // A glyph without records: true, an empty core; no glyph at all: false.
  EXPECT_TRUE(core.SetFromGlyph(record, 1, 0));
  EXPECT_EQ(core.GetPartCount(), 0);
  EXPECT_FALSE(core.SetFromGlyph(record, 7, 0));
  EXPECT_FALSE(core.SetFromGlyph(nullptr, 0, 0));
}
