// The editor's live shapes (private tag 1022) drawn from the stage's model:
// fills, dashed strokes whose phase runs on across edges, cubic edges and
// the drag of selected points.
#include <gtest/gtest.h>

#include "player/editor_objects.h"
#include "player/editor_shapes.h"
#include "render_util.h"
#include "support/player_movie.h"

using namespace playertest;

namespace {

// Stands in for a shape with one part, which each test fills in directly. The three default
// matrices have to act as identity, since the tests expect record coordinates to land on the same
// stage pixels.
class TestShape : public SEditorShape {
 public:
  SEditorMatrix Matrix() const override { return SEditorMatrix(); }
  SEditorMatrix SecondMatrix() const override { return SEditorMatrix(); }
  SEditorMatrix ObjectMatrix() const override { return SEditorMatrix(); }
  int PartCount() const override { return 1; }
  const SEditorPart& Part(int) const override { return part; }
  // Without a drag this returns false and leaves both out parameters untouched.
  bool DragMatrix(SEditorMatrix& out, bool& hasSelection) const override {
    if (!dragging) return false;
    out = drag;
    hasSelection = true;
    return true;
  }
  SEditorPart part;
  bool dragging = false;
  SEditorMatrix drag;
};

class Objects : public SEditorObjects {
 public:
  explicit Objects(SEditorShape* s) : shape(s) {}
  SEditorText* ResolveText(uint32_t) override { return nullptr; }
  // Token 5 must match the U32(5) that Draw writes into the tag, or the shape is not found.
  SEditorShape* ResolveShape(uint32_t token) override { return token == 5 ? shape : nullptr; }
  const SBitmapCore* ResolveBitmap(uint32_t) override { return nullptr; }
  // Not owned; the shape must outlive this object.
  SEditorShape* shape;
};

SEditorRecord Move(double x, double y) {
  SEditorRecord r;
  r.moveTo = true;
  // Coordinates are stored in twentieths of a pixel, so x = 10 becomes 200.
  r.x = x * 20;
  r.y = y * 20;
  return r;
}
// Fill and line numbers count from 1, and 0 means none: fill1 = 1 picks fills[0].
SEditorRecord Line(double x, double y, int fill0, int fill1, int line, bool selected = false) {
  SEditorRecord r;
  r.x = x * 20;
  r.y = y * 20;
  r.fill0 = fill0;
  r.fill1 = fill1;
  r.line = line;
  r.selected = selected;
  return r;
}

// Renders one frame of a movie whose only content is the live shape. The tag's bounds of 4000
// twentieths reach 200 pixels each way, more than the default stage. The resolver is declared
// before the player, so it is still alive while the player renders.
Frame Draw(TestShape& shape, int w = 120, int h = 100) {
  Objects objects(&shape);
  BitWriter b;
  b.U16(1).Rect(-4000, 4000, -4000, 4000).U32(5);
  Movie m(8, w, h);
  m.Tag(1022, b.Bytes()).Place(1, 1).ShowFrame();
  TestPlayer tp(w, h, true);
  tp.Load(m.Bytes(), &objects);
  return tp.Render();
}

// Values from 80 to 240 count as neither inked nor blank, so a half-covered edge pixel fails both
// checks.
bool Inked(Rgba p) { return p.r < 80 && p.g < 80 && p.b < 80; }
bool Blank(Rgba p) { return p.r > 240 && p.g > 240 && p.b > 240; }

SEditorLine DashedBlack(double widthPx, std::vector<double> dashes) {
  SEditorLine l;
  l.width = int(widthPx * 20);
  l.flags = 0x0140;  // no caps: dashes end square on their length
  l.fill.rgba[0] = l.fill.rgba[1] = l.fill.rgba[2] = 0;
  // Dash lengths stay in pixels, unlike the width, which is scaled by 20.
  l.dashes = std::move(dashes);
  return l;
}

}  // namespace

TEST(EditorShapes, FilledSquareFromTheModel) {
  TestShape s;
  SEditorFill red;
  red.rgba[0] = 255;
  red.rgba[1] = red.rgba[2] = 0;
  s.part.fills = {red};
  // The path runs clockwise on screen, which puts the inside on its right, the fill1 side. The
  // last line returns to the start to close it.
  s.part.records = {Move(10, 10), Line(90, 10, 0, 1, 0), Line(90, 90, 0, 1, 0), Line(10, 90, 0, 1, 0),
                    Line(10, 10, 0, 1, 0)};
  const Frame f = Draw(s);
  f.Save();
  EXPECT_EQ(f.At(50, 50).r, 255);
  EXPECT_EQ(f.At(50, 50).g, 0);
  EXPECT_TRUE(Blank(f.At(95, 50)));
}

TEST(EditorShapes, DashPhaseRunsOnAcrossEdges) {
  // One dashed line along y = 50 from x = 10 to x = 90: 10 pixels on, 10 off,
  // drawn once as a single edge and once as two edges split at x = 45.
  for (bool split : {false, true}) {
    TestShape s;
    s.part.lines = {DashedBlack(2, {10, 10})};
    s.part.records = {Move(10, 50)};
    // The split falls halfway through the gap from 40 to 50. If the phase restarted there, a dash
    // would cover 45 to 55 and ink the gap sample at x = 45.
    if (split) s.part.records.push_back(Line(45, 50, 0, 0, 1));
    s.part.records.push_back(Line(90, 50, 0, 0, 1));
    const Frame f = Draw(s);
    f.Save(split ? "split" : "whole");
    for (int dash = 0; dash < 4; ++dash) {
      const int x0 = 10 + dash * 20;
      EXPECT_TRUE(Inked(f.At(x0 + 5, 50))) << "dash at " << x0 << (split ? " split" : "");
      EXPECT_TRUE(Blank(f.At(x0 + 15, 50))) << "gap after " << x0 << (split ? " split" : "");
    }
  }
}

TEST(EditorShapes, CubicOnItsChordDrawsAsTheStraightLine) {
  TestShape s;
  SEditorLine l = DashedBlack(4, {});
  s.part.lines = {l};
  SEditorRecord cubic = Line(90, 50, 0, 0, 1);
  cubic.controls = 2;
  // Both control points lie on y = 50, so the curve is flat.
  cubic.cx[0] = 30 * 20;
  cubic.cy[0] = 50 * 20;
  cubic.cx[1] = 70 * 20;
  cubic.cy[1] = 50 * 20;
  s.part.records = {Move(10, 50), cubic};
  const Frame f = Draw(s);
  // A 4 pixel stroke centred on y = 50 covers 48 to 52, so rows 49 and 50 are inked and 45 is
  // clear.
  for (int x = 12; x < 88; x += 7) {
    EXPECT_TRUE(Inked(f.At(x, 49))) << x;
    EXPECT_TRUE(Inked(f.At(x, 50))) << x;
    EXPECT_TRUE(Blank(f.At(x, 45))) << x;
  }
}

TEST(EditorShapes, DraggedSelectionMovesOnlySelectedPoints) {
  TestShape s;
  SEditorFill blue;
  blue.rgba[0] = blue.rgba[1] = 0;
  blue.rgba[2] = 255;
  s.part.fills = {blue};
  // The right-hand corners are selected and dragged 20 pixels right.
  s.part.records = {Move(10, 10), Line(50, 10, 0, 1, 0, true), Line(50, 90, 0, 1, 0, true), Line(10, 90, 0, 1, 0),
                    Line(10, 10, 0, 1, 0)};
  s.dragging = true;
  // Element 6 is the x translation: 400 twentieths are 20 pixels, taking the right side from 50 to
  // 70.
  s.drag.m[6] = 400;
  const Frame f = Draw(s);
  f.Save();
  EXPECT_EQ(f.At(60, 50).b, 255);   // the dragged side moved right
  // Had the whole square moved, its left edge would be at 30 and this pixel blank.
  EXPECT_EQ(f.At(15, 50).b, 255);   // the left side stayed
  EXPECT_TRUE(Blank(f.At(75, 50)));
  EXPECT_TRUE(Blank(f.At(5, 50)));
}
