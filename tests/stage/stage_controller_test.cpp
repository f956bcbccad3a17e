// The stage's controller on real movies, without a window: the tools make
// their shapes and transforms through one undo entry each, the picture is
// what the built-in player renders of the compiled timeline, and an edit
// repaints only the area it changed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "geometry/text_tags.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "player/frame_png.h"
#include "support/artifacts.h"
#include "stage/stage_controller.h"
#include "stage/tools/select_tool.h"
#include "stage/tools/text_tool.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "text/text_obj.h"

namespace {

class StageControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    // The stage's top-left at window (100, 50), 100 %.
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
  }
  CSymbolObj* Timeline() { return m_stage.GetTimeline(); }
  int Children() { return Timeline() ? int(Timeline()->GetChildren().GetCount()) : 0; }
  void Drag(CDoublePoint from, CDoublePoint to, bool shift = false, bool control = false) {
    SStageMouse m;
    m.shift = shift;
    m.control = control;
    m.window = from;
    m_stage.MouseDown(m);
    for (int i = 1; i <= 4; ++i) {
      m.window = from + (to - from) * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
  }
  void Click(CDoublePoint at, bool shift = false, int clicks = 1) {
    SStageMouse m;
    m.window = at;
    m.shift = shift;
    m.clicks = clicks;
    m_stage.MouseDown(m);
    m_stage.MouseUp(m);
  }
  // 0xRRGGBB of the picture at a window pixel.
  uint32_t Pixel(int x, int y) {
    m_stage.UpdatePicture();
    const CStagePicture& p = m_stage.Picture();
    return p.Pixels()[size_t(y) * size_t(p.Width()) + size_t(x)] & 0xFFFFFF;
  }
  // Whether the picture repainted in parts is the picture painted whole.
  long long DifferingFromFreshPicture() {
    m_stage.UpdatePicture();
    CStagePicture fresh;
    fresh.Update(*m_doc.GetDocObj(), Timeline(), 0, m_stage.View(), nullptr);
    const CStagePicture& kept = m_stage.Picture();
    if (fresh.Width() != kept.Width() || fresh.Height() != kept.Height()) return -1;
    long long differing = 0;
    for (size_t i = 0; i < size_t(kept.Width()) * size_t(kept.Height()); ++i)
      differing += kept.Pixels()[i] != fresh.Pixels()[i] ? 1 : 0;
    return differing;
  }
  CRect Bounds(CSymbolObj* o) { return m_stage.GetObjectWindowRect(o); }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
};

TEST_F(StageControllerTest, TheStageShowsTheMoviePaintedByThePlayer) {
  ASSERT_NE(Timeline(), nullptr);
  EXPECT_TRUE(m_stage.UpdatePicture());
  // White stage, the pasteboard around it.
  EXPECT_EQ(Pixel(300, 200), 0xFFFFFFu);
  EXPECT_EQ(Pixel(50, 20), 0x666666u);
  EXPECT_EQ(Pixel(100 + 560 + 5, 200), 0x666666u);
  EXPECT_EQ(m_stage.Picture().CompileCount(), 1);
  // Nothing changed: no second compile or render.
  const int renders = m_stage.Picture().RenderCount();
  m_stage.UpdatePicture();
  EXPECT_EQ(m_stage.Picture().RenderCount(), renders);
  EXPECT_EQ(m_stage.Picture().CompileCount(), 1);
}

TEST_F(StageControllerTest, EachDrawingToolMakesOneShapeWithOneUndoEntry) {
  struct Case {
    EStageTool tool;
    CDoublePoint from, to;
  } cases[] = {
      {EStageTool::kRectangle, {150, 100}, {250, 160}},
      {EStageTool::kEllipse, {300, 100}, {400, 180}},
      {EStageTool::kLine, {150, 250}, {300, 300}},
      {EStageTool::kPencil, {350, 250}, {450, 330}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.tool));
    m_stage.SetTool(c.tool);
    Drag(c.from, c.to);
    ++n;
    EXPECT_EQ(Children(), n);
    CSymbolObj* made = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(Timeline()->IsChildObjectSelected(made));
    // Where it was drawn, within the line width.
    const CRect b = Bounds(made);
    EXPECT_NEAR(b.left, std::min(c.from.x, c.to.x), 8);
    EXPECT_NEAR(b.bottom, std::max(c.from.y, c.to.y), 8);
  }
  // A click without a drag draws nothing.
  m_stage.SetTool(EStageTool::kRectangle);
  Click({500, 400});
  EXPECT_EQ(Children(), n);
  // The pen: three clicks and a double click.
  m_stage.SetTool(EStageTool::kPen);
  Click({500, 100});
  Click({600, 120});
  Click({550, 200});
  EXPECT_EQ(Children(), n);  // nothing until the path ends
  Click({550, 200}, false, 2);
  EXPECT_EQ(Children(), ++n);
  // Every kind shows: the line and the strokes too, each repainted where
  // it was drawn.
  EXPECT_NE(Pixel(225, 275), 0xFFFFFFu) << "line";
  EXPECT_EQ(DifferingFromFreshPicture(), 0);
  const CStagePicture& pic = m_stage.Picture();
  kovrin::test::WriteArtifact("png", EncodeFramePng(pic.Pixels(), pic.Width(), pic.Height(), pic.Width()),
                              "StageControllerTest-drawn");
  // Undo takes them back one by one, Redo brings them all again.
  for (int i = n; i > 0; --i) {
    ASSERT_TRUE(m_doc.CanUndo());
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    EXPECT_EQ(Children(), i - 1);
  }
  for (int i = 1; i <= n; ++i) {
    m_doc.OnEditRedo();
    EXPECT_EQ(Children(), i);
  }
}

TEST_F(StageControllerTest, ARectangleIsPaintedWhereItWasDrawnAndMovesByADrag) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  const uint32_t fill = Pixel(250, 200);
  EXPECT_NE(fill, 0xFFFFFFu);
  EXPECT_EQ(Pixel(350, 200), 0xFFFFFFu);

  // Moving it repaints its old and new places only.
  m_stage.SetTool(EStageTool::kSelect);
  Drag({250, 200}, {330, 220});
  m_stage.UpdatePicture();
  EXPECT_LT(m_stage.Picture().LastRenderedArea(), 800LL * 600 / 4);
  EXPECT_EQ(Pixel(220, 180), 0xFFFFFFu);
  EXPECT_EQ(Pixel(350, 230), fill);
  // The picture repainted in parts is the picture painted whole.
  EXPECT_EQ(DifferingFromFreshPicture(), 0);
  auto* g = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  const CRect b = Bounds(g);
  EXPECT_NEAR(b.left, 280, 6);
  EXPECT_NEAR(b.top, 170, 6);

  // Arrow keys: a pixel, ten with shift; each is one undo entry.
  m_stage.KeyDown(kStageKeyRight, false, false);
  m_stage.KeyDown(kStageKeyDown, true, false);
  const CRect c = Bounds(g);
  EXPECT_EQ(c.left - b.left, 1);
  EXPECT_EQ(c.top - b.top, 10);
  m_doc.OnEditUndo();
  g = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  EXPECT_EQ(Bounds(g).top, b.top);
}

TEST_F(StageControllerTest, HandlesScaleRotateAndSkewTheSelection) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({500, 400}, {520, 420});
  Drag({200, 200}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  // Both selected: the handles transform the selection.
  Drag({150, 150}, {600, 450});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 2u);
  auto object = [&] { return dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead()); };
  CDoublePoint h[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(object(), h));

  // The bottom-right corner dragged out with the constrain key: both axes
  // by the larger factor (x 2), about the top-left corner.
  Drag(h[2], h[2] + CDoublePoint(h[2].x - h[0].x, 10), true);
  CDoublePoint s[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(object(), s));
  EXPECT_NEAR(s[0].x, h[0].x, 0.5);
  EXPECT_NEAR(s[0].y, h[0].y, 0.5);
  EXPECT_NEAR(s[2].x - s[0].x, 2 * (h[2].x - h[0].x), 1);
  EXPECT_NEAR(s[2].y - s[0].y, 2 * (h[2].y - h[0].y), 1);

  // Just outside a corner the drag rotates: a quarter turn about the centre.
  const CDoublePoint centre = (s[0] + s[2]) / 2.0;
  const CDoublePoint outside = s[1] + CDoublePoint(6, -6);
  const CDoublePoint v = outside - centre;
  Drag(outside, centre + CDoublePoint(-v.y, v.x));
  CDoublePoint r[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(object(), r));
  // The top edge now runs downwards.
  EXPECT_NEAR(r[1].x - r[0].x, 0, 1.5);
  EXPECT_GT(r[1].y - r[0].y, 50);

  // An edge handle with the control key skews.
  CDoublePoint before[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(object(), before));
  Drag(before[4], before[4] + CDoublePoint(0, 30), false, true);
  CDoublePoint k[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(object(), k));
  // The opposite edge stays; the skewed edge moved along itself.
  EXPECT_NEAR(k[6].x, before[6].x, 1);
  EXPECT_NEAR(k[6].y, before[6].y, 1);
  EXPECT_GT(std::fabs(k[4].y - before[4].y), 10);
  // Three transforms, three undo steps back to the drawn rectangle.
  for (int i = 0; i < 3; ++i) m_doc.OnEditUndo();
  CDoublePoint u[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(object(), u));
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(u[i].x, h[i].x, 0.5);
    EXPECT_NEAR(u[i].y, h[i].y, 0.5);
  }
}

TEST_F(StageControllerTest, ClickRubberBandAndConstrainedClicksSelect) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({150, 150}, {200, 200});
  Drag({300, 150}, {350, 200});
  m_stage.SetTool(EStageTool::kSelect);
  Click({600, 500});  // empty stage
  EXPECT_TRUE(m_stage.GetSelectedObjects().empty());
  Click({175, 175});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  Click({325, 175}, true);
  EXPECT_EQ(m_stage.GetSelectedObjects().size(), 2u);
  Click({175, 175}, true);
  EXPECT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  Click({600, 500});
  Drag({120, 120}, {380, 230});
  EXPECT_EQ(m_stage.GetSelectedObjects().size(), 2u);
  // Selection is no edit: nothing to undo beyond the two rectangles.
  m_doc.OnEditUndo();
  m_doc.OnEditUndo();
  EXPECT_FALSE(m_doc.CanUndo());
}

TEST_F(StageControllerTest, PointAndCurveDragsEditTheShape) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 300});
  m_stage.SetTool(EStageTool::kSelect);
  auto* g = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(g, nullptr);
  CDoublePoint h[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(g, h));
  // Drag the bottom-right vertex: the shape's bounds grow to the new place.
  const CDoublePoint corner = h[2] - CDoublePoint(1, 1);
  Drag(corner, corner + CDoublePoint(40, 30));
  g = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  CRect b = Bounds(g);
  EXPECT_NEAR(b.right, 340, 6);
  EXPECT_NEAR(b.bottom, 330, 6);
  // Bend the top edge upwards from its middle: it becomes a curve.
  ASSERT_TRUE(m_stage.GetObjectHandles(g, h));
  const CDoublePoint mid(250, 200);
  Drag(mid, mid - CDoublePoint(0, 40));
  g = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  b = Bounds(g);
  EXPECT_LT(b.top, 180);
  int curves = 0;
  CShapeWithStyle* part = g->GetOwnCore()->GetFirstShape();
  for (POSITION pos = part->GetHeadPosition(); pos;) curves += part->GetNext(pos)->GetPointCount() > 1 ? 1 : 0;
  EXPECT_EQ(curves, 1);
  m_doc.OnEditUndo();
  m_doc.OnEditUndo();
  g = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  EXPECT_NEAR(Bounds(g).right, 300, 6);
}

TEST_F(StageControllerTest, TheTextToolTypesAWordAndTheKnifeCutsAShape) {
  m_stage.SetTool(EStageTool::kText);
  Click({200, 200});
  for (char16_t c : std::u16string(u"Hello")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyBackspace, false, false);
  m_stage.KeyDown(kStageKeyReturn, false, false);
  auto* text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetDisplayText(), CString(u"Hell"));
  m_stage.UpdatePicture();
  const CStagePicture& pic = m_stage.Picture();
  kovrin::test::WriteArtifact("png", EncodeFramePng(pic.Pixels(), pic.Width(), pic.Height(), pic.Width()),
                              "StageControllerTest-text");
  m_stage.SetTool(EStageTool::kEllipse);
  Drag({300, 300}, {400, 380});
  auto* ellipse = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(ellipse, nullptr);
  const int points = ellipse->GetOwnCore()->GetPointCount();
  m_stage.SetTool(EStageTool::kKnife);
  Drag({280, 340}, {420, 345});
  ellipse = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  EXPECT_GT(ellipse->GetOwnCore()->GetPointCount(), points);
  m_doc.OnEditUndo();
  ellipse = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  EXPECT_EQ(ellipse->GetOwnCore()->GetPointCount(), points);
}

// A typed static text shows each letter where the exported movie defines
// it: every letter's box in the movie holds ink on the stage, and no ink
// lies outside them (letters drawn over each other or away from their
// places would).
TEST_F(StageControllerTest, ATypedTextShowsItsLettersWhereTheMovieDefinesThem) {
  m_stage.SetTool(EStageTool::kText);
  Click({200, 200});
  for (char16_t c : std::u16string(u"Hello")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyReturn, false, false);
  m_stage.UpdatePicture();
  const CStagePicture& pic = m_stage.Picture();
  kovrin::test::WriteArtifact(".png", EncodeFramePng(pic.Pixels(), pic.Width(), pic.Height(), pic.Width()));

  std::vector<BYTE> swf;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*m_doc.GetDocObj(), CString(u"typed.swf"), swf, &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".swf", swf);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"typed.swf")));
  // The letters' boxes in window pixels (the stage's top-left is at
  // window (100, 50), 100 %).
  std::vector<CRect> boxes;
  for (const CFrame::Entry& place : file.GetRootSprite()->GetFrames().front()->GetDisplayList()) {
    auto* text = DYNAMIC_DOWNCAST(CTextCore, file.GetCharacterMap().Lookup(place->GetCharacterId()));
    if (!text) continue;
    for (const CTextRecord* record : text->GetRecords()) {
      for (int i = 0; i < record->GetGlyphCount(); ++i) {
        const CDoubleRect inText = text->GetMatrix().TransformRect(record->GetGlyphBounds(i));
        const CDoubleRect r = place->GetMatrix().TransformRect(inText);
        boxes.push_back(CRect(LONG(std::floor(r.left / 20)) + 100, LONG(std::floor(r.top / 20)) + 50,
                              LONG(std::ceil(r.right / 20)) + 100, LONG(std::ceil(r.bottom / 20)) + 50));
      }
    }
  }
  ASSERT_EQ(boxes.size(), 5u);
  auto ink = [&](int x, int y) { return (Pixel(x, y) & 0xFF) < 0x80; };
  for (const CRect& b : boxes) {
    bool any = false;
    for (int y = b.top; y < b.bottom && !any; ++y)
      for (int x = b.left; x < b.right && !any; ++x) any = ink(x, y);
    EXPECT_TRUE(any) << "no ink in the letter box at " << b.left << "," << b.top;
  }
  int stray = 0;
  for (int y = 60; y < 440; ++y) {
    for (int x = 110; x < 640; ++x) {
      if (!ink(x, y)) continue;
      bool inside = false;
      for (const CRect& b : boxes)
        inside = inside || (x >= b.left - 1 && x < b.right + 1 && y >= b.top - 1 && y < b.bottom + 1);
      if (!inside) ++stray;
    }
  }
  EXPECT_EQ(stray, 0) << "ink outside the letters' boxes";
}

TEST_F(StageControllerTest, PanAndZoomToolsMoveTheView) {
  m_stage.SetTool(EStageTool::kZoom);
  const CDoublePoint at(300, 200);
  const CDoublePoint doc = m_stage.WindowToDoc(at);
  Click(at);
  EXPECT_EQ(m_stage.View().GetZoom(), 1.5);
  EXPECT_NEAR(m_stage.WindowToDoc(at).x, doc.x, 1e-6);
  SStageMouse out;
  out.window = at;
  out.alt = true;
  m_stage.MouseDown(out);
  m_stage.MouseUp(out);
  EXPECT_EQ(m_stage.View().GetZoom(), 1.0);
  m_stage.SetTool(EStageTool::kHand);
  const CDoublePoint scroll = m_stage.View().GetScroll();
  Drag({300, 300}, {250, 280});
  EXPECT_NEAR(m_stage.View().GetScroll().x, scroll.x + 50, 1e-6);
  EXPECT_NEAR(m_stage.View().GetScroll().y, scroll.y + 20, 1e-6);
  // A view change renders the whole window again from the same compile.
  m_stage.UpdatePicture();
  const int compiles = m_stage.Picture().CompileCount();
  m_stage.SetZoom(4, at);
  m_stage.UpdatePicture();
  EXPECT_EQ(m_stage.Picture().CompileCount(), compiles);
  EXPECT_EQ(m_stage.Picture().LastRenderedArea(), 800LL * 600);
}

TEST_F(StageControllerTest, EscapeDropsAGestureAndChangesNothing) {
  m_stage.SetTool(EStageTool::kRectangle);
  SStageMouse m;
  m.window = {200, 200};
  m_stage.MouseDown(m);
  m.window = {300, 300};
  m_stage.MouseMove(m, true);
  EXPECT_TRUE(m_stage.KeyDown(kStageKeyEscape, false, false));
  m_stage.MouseUp(m);
  EXPECT_EQ(Children(), 0);
  EXPECT_FALSE(m_doc.CanUndo());
  EXPECT_FALSE(m_doc.IsModified());
}

}  // namespace

namespace {

// The grid and snapping the movie's commands turn on are what the stage
// draws and snaps to: a rectangle started near a grid crossing starts on it.
TEST_F(StageControllerTest, TheMoviesSnapToGridCommandSnapsTheDrawingTools) {
  CDocObj* root = m_doc.GetDocObj();
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({156, 104}, {256, 164});
  CSymbolObj* free = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(free, nullptr);

  ASSERT_TRUE(doccmd::IsDocumentCommandEnabled(*root, doccmd::kSnapGridFirst));
  doccmd::RunDocumentCommand(m_doc, doccmd::kSnapGridFirst);
  doccmd::RunDocumentCommand(m_doc, doccmd::kShowGridFirst);
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({156, 104}, {256, 164});
  EXPECT_TRUE(m_stage.Guides().snapToGrid);
  EXPECT_TRUE(m_stage.Guides().showGrid);
  CSymbolObj* snapped = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(snapped, free);
  // The stage's corner is at window (100, 50): the rectangle starts on the
  // grid crossing (60, 60) of the 20-pixel grid, not at (56, 54).
  EXPECT_NEAR(Bounds(snapped).left - Bounds(free).left, 4, 0.5);
  EXPECT_NEAR(Bounds(snapped).top - Bounds(free).top, 6, 0.5);
}

}  // namespace
