// The stage's controller on real movies, without a window: the tools make
// their shapes and transforms through one undo entry each, the picture is
// what the built-in player renders of the compiled timeline, and an edit
// repaints only the area it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/values/bezier.h"
#include "effects/effect_base.h"
#include "components/authoring_options.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/movie_export.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "geometry/text_tags.h"
#include "model/symbol_conversions.h"
#include "model/guide_line.h"
#include "model/handle_drag.h"
#include "model/scene_obj.h"
#include "model/cached_options.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/stage_options.h"
#include "model/sprite_obj.h"
#include "model/shape_object_factory.h"
#include "model/symbol_conversions.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "player/frame_png.h"
#include "player/pixel_formats.h"
#include "support/artifacts.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_group_transform.h"
#include "stage/select_tool.h"
#include "stage/shape_tools.h"
#include "properties/text/text_page_model.h"
#include "stage/text_tool.h"
#include "styles/fill_style.h"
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
  // Guides shown, and none in the movie's list or the current scene's
  // (that scene, or none when a scene is not current).
  CSceneObj* ShowNoGuides() {
    CDocObj* root = m_doc.GetDocObj();
    root->SetLayoutAid(CDocObj::kAidShowGuides, true);
    auto* scene = dynamic_cast<CSceneObj*>(Timeline());
    root->GetGuidesMutable().clear();
    if (scene) scene->RemoveAllGuidelines(false);
    return scene;
  }
  // The guides of the scene shown (its own list, not the movie's).
  std::vector<SMovieGuide> SceneGuides() {
    std::vector<SMovieGuide> own;
    if (auto* scene = dynamic_cast<CSceneObj*>(Timeline()))
      for (const CGuideLine* g : scene->GetGuideLines()) own.push_back({g->IsHorizontal(), g->GetPosition()});
    return own;
  }
  int Children() { return Timeline() ? int(Timeline()->GetChildren().GetCount()) : 0; }
  void Drag(CDoublePoint from, CDoublePoint to, bool shift = false, bool control = false, bool alt = false) {
    SStageMouse m;
    m.shift = shift;
    m.control = control;
    m.alt = alt;
    m.window = from;
    m_stage.MouseDown(m);
    for (int i = 1; i <= 4; ++i) {
      m.window = from + (to - from) * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
  }
  void Click(CDoublePoint at, bool shift = false, int clicks = 1, unsigned long time = 0) {
    SStageMouse m;
    m.window = at;
    m.shift = shift;
    m.clicks = clicks;
    m.time = time;
    m_stage.MouseDown(m);
    m_stage.MouseUp(m);
  }
  // An open path drawn with the pen through the anchors, ended by Escape.
  void DrawOpenPenPath(std::initializer_list<CDoublePoint> anchors) {
    m_stage.SetTool(EStageTool::kPen);
    for (const CDoublePoint& p : anchors) Click(p);
    m_stage.KeyDown(kStageKeyEscape, false, false);
  }
  // 0xRRGGBB of the picture at a window pixel.
  uint32_t Pixel(int x, int y) {
    m_stage.UpdatePicture();
    const CStagePicture& p = m_stage.Picture();
    return p.Pixels()[size_t(y) * size_t(p.Width()) + size_t(x)] & 0xFFFFFF;
  }
  // Whether the picture repainted in parts is the picture painted whole.
  long long DifferingFromFreshPicture() { return DifferingFromFreshPictureOf(Timeline()); }
  // Whether the picture repainted in parts is that of `shown` painted whole.
  long long DifferingFromFreshPictureOf(CSymbolObj* shown) {
    m_stage.UpdatePicture();
    CStagePicture fresh;
    fresh.Update(*m_doc.GetDocObj(), shown, 0, m_stage.View(), nullptr);
    const CStagePicture& kept = m_stage.Picture();
    if (fresh.Width() != kept.Width() || fresh.Height() != kept.Height()) return -1;
    long long differing = 0;
    for (size_t i = 0; i < size_t(kept.Width()) * size_t(kept.Height()); ++i)
      differing += kept.Pixels()[i] != fresh.Pixels()[i] ? 1 : 0;
    return differing;
  }
  CRect Bounds(CSymbolObj* o) { return m_stage.GetObjectWindowRect(o); }
  // A rectangle from window (200, 200) to (300, 300), selected.
  void DrawSelectedSquare() {
    m_stage.SetTool(EStageTool::kRectangle);
    Drag({200, 200}, {300, 300});
    m_stage.SetTool(EStageTool::kSelect);
    Click({250, 250});
  }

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

// Shift with the box tools: the rectangle and ellipse take the larger offset
// both ways (a square, a circle); the line keeps its larger offset and drops
// the other when it is at most two thirds of it, else goes diagonal, so a
// near-level line ends level under the pointer's column.
// Freeing a movie's objects tells the stage, which forgets them; doing so
// while the movie lets go of its root must not hand the movie a new root
// (nobody would own it: the movie adopting a loaded file drops it).
TEST_F(StageControllerTest, TheStageMakesNoRootWhileTheMovieLetsGoOfIts) {
  ASSERT_TRUE(m_doc.GetUndoRoot() && m_doc.GetUndoRoot()->HasChildren());
  m_doc.DeleteContents();
  EXPECT_EQ(m_doc.GetUndoRoot(), nullptr);
}

TEST_F(StageControllerTest, ShiftConstrainsTheBoxToolsEnd) {
  struct Case {
    EStageTool tool;
    CDoublePoint from, to;
    CRect expected;  // window pixels, without the line's width
  } cases[] = {
      {EStageTool::kLine, {200, 200}, {300, 260}, {200, 200, 300, 200}},
      {EStageTool::kLine, {200, 200}, {300, 270}, {200, 200, 300, 300}},
      {EStageTool::kLine, {400, 300}, {340, 200}, {400, 200, 400, 300}},
      {EStageTool::kRectangle, {200, 200}, {260, 230}, {200, 200, 260, 260}},
      {EStageTool::kEllipse, {300, 300}, {330, 290}, {300, 270, 330, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.tool) << " to " << c.to.x << "," << c.to.y);
    m_stage.SetTool(c.tool);
    Drag(c.from, c.to, true);
    auto* made = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
    ASSERT_NE(made, nullptr);
    const CRect b = Bounds(made);
    const CRect e = c.expected;
    EXPECT_NEAR(b.left, std::min(e.left, e.right), 5);
    EXPECT_NEAR(b.right, std::max(e.left, e.right), 5);
    EXPECT_NEAR(b.top, std::min(e.top, e.bottom), 5);
    EXPECT_NEAR(b.bottom, std::max(e.top, e.bottom), 5);
  }
}

// A drag past the window's edge scrolls 1 pixel at the edge and 1 more per
// 5 pixels out, up to 100, every 50 ms; never for a pan (the hand tool or
// Space held), nor while selecting inside an edited text wholly in view.
TEST_F(StageControllerTest, AutoScrollStepsAndWhoMayAutoScroll) {
  EXPECT_EQ(CStageController::kAutoScrollMs, 50);
  const struct {
    int p, step;
  } steps[] = {{0, 0}, {799, 0}, {800, 1}, {804, 1}, {805, 2}, {1400, 100}, {-1, -1}, {-5, -1}, {-6, -2}, {-5000, -100}};
  for (const auto& s : steps) EXPECT_EQ(CStageController::AutoScrollStep(s.p, 800), s.step) << s.p;

  auto pressAt = [&](CDoublePoint at) {
    SStageMouse m;
    m.window = at;
    m_stage.MouseDown(m);
    m.window = at + CDoublePoint(10, 4);
    m_stage.MouseMove(m, true);
    return m;
  };
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  EXPECT_FALSE(m_stage.AllowsAutoScroll()) << "nothing pressed";
  m_stage.SetTool(EStageTool::kSelect);
  SStageMouse m = pressAt({400, 400});
  EXPECT_TRUE(m_stage.AllowsAutoScroll()) << "a rubber band";
  m_stage.MouseUp(m);
  m_stage.SetTool(EStageTool::kHand);
  m = pressAt({400, 400});
  EXPECT_FALSE(m_stage.AllowsAutoScroll()) << "the hand tool";
  m_stage.MouseUp(m);
  m_stage.SetTool(EStageTool::kSelect);
  m_stage.SetSpaceHeld(true);
  m = pressAt({400, 400});
  EXPECT_FALSE(m_stage.AllowsAutoScroll()) << "Space pans";
  m_stage.MouseUp(m);
  m_stage.SetSpaceHeld(false);

  m_stage.SetTool(EStageTool::kText);
  Click({150, 350});
  for (char16_t c : std::u16string(u"some words")) m_stage.CharInput(c);
  m = pressAt({152, 352});
  EXPECT_FALSE(m_stage.AllowsAutoScroll()) << "selecting in a text in view";
  // The same text reaching past a narrower window scrolls to its hidden part.
  m_stage.SetWindowSize(160, 600);
  EXPECT_TRUE(m_stage.AllowsAutoScroll()) << "selecting in a text partly out of view";
  m_stage.SetWindowSize(800, 600);
  m_stage.MouseUp(m);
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
  // The pen draws into its shape at once, one undo entry per anchor:
  // three clicks and a double click.
  m_stage.SetTool(EStageTool::kPen);
  const size_t beforePen = m_doc.GetStateList()->GetCount();
  Click({500, 100});
  EXPECT_EQ(Children(), ++n);
  Click({600, 120});
  Click({550, 200});
  Click({550, 200}, false, 2);
  EXPECT_EQ(Children(), n);
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), beforePen + 3);
  auto* penPath = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(penPath, nullptr);
  EXPECT_EQ(penPath->GetOwnCore()->GetFirstShape()->GetCount(), 3);
  // Every kind shows: the line and the strokes too, each repainted where
  // it was drawn.
  EXPECT_NE(Pixel(225, 275), 0xFFFFFFu) << "line";
  EXPECT_EQ(DifferingFromFreshPicture(), 0);
  const CStagePicture& pic = m_stage.Picture();
  kovrin::test::WriteArtifact("png", EncodeFramePng(pic.Pixels(), pic.Width(), pic.Height(), pic.Width()),
                              "StageControllerTest-drawn");
  // Undo takes them back one by one (the pen's two anchors first), Redo
  // brings them all again.
  for (int step = 0; step < 2; ++step) {
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    EXPECT_EQ(Children(), n);
  }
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
  m_doc.OnEditRedo();
  m_doc.OnEditRedo();
  penPath = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(penPath, nullptr);
  EXPECT_EQ(penPath->GetOwnCore()->GetFirstShape()->GetCount(), 3);
}

// A quick drag as a busy toolkit delivers it, its motions merged away: the
// press, one motion where it was and the release far off. It draws from the
// press to the release, as the same drag with its motions does.
TEST_F(StageControllerTest, AQuickDragWithoutItsMotionsStillDraws) {
  const EStageTool tools[] = {EStageTool::kRectangle, EStageTool::kEllipse, EStageTool::kLine};
  const CDoublePoint from(150, 100), to(250, 160);
  int n = 0;
  for (EStageTool tool : tools) {
    SCOPED_TRACE(int(tool));
    m_stage.SetTool(tool);
    SStageMouse m;
    m.window = from;
    m_stage.MouseDown(m);
    m_stage.MouseMove(m, true);
    m.window = to;
    m_stage.MouseUp(m);
    ASSERT_EQ(Children(), ++n) << "nothing drawn";
    const CRect b = Bounds(dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead()));
    EXPECT_NEAR(b.left, from.x, 8);
    EXPECT_NEAR(b.right, to.x, 8);
    EXPECT_NEAR(b.bottom, to.y, 8);
  }
}

TEST_F(StageControllerTest, ARectangleIsPaintedWhereItWasDrawnAndMovesByADrag) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  const uint32_t fill = Pixel(250, 200);
  EXPECT_NE(fill, 0xFFFFFFu);
  EXPECT_EQ(Pixel(350, 200), 0xFFFFFFu);

  // Moving it repaints its old and new places only. (The press is beside
  // the centre, where the reference point would be dragged instead.)
  m_stage.SetTool(EStageTool::kSelect);
  Drag({240, 190}, {320, 210});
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

// An edit among many objects compiles only what may draw where it
// repaints; the picture is still the one a whole compile paints, and the
// next zoom compiles everything again.
TEST_F(StageControllerTest, AnEditCompilesOnlyWhatDrawsWhereItRepaints) {
  CSymbolObj* timeline = Timeline();
  // A grid of 10 x 6 squares over the stage (window pixels 110.. by 50).
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 10; ++column) {
      const int l = 10 + column * 50, t = 10 + row * 60;
      timeline->AddRectangleShape(CRect(l * 20, t * 20, (l + 30) * 20, (t + 30) * 20));
    }
  m_stage.OnDocumentChanged();
  m_stage.UpdatePicture();
  ASSERT_EQ(m_stage.Picture().LastSkippedCount(), 0);
  // Move the head child (the last added, bottom-right) by a drag.
  auto* moved = dynamic_cast<CSymbolObj*>(timeline->GetChildren().GetHead());
  ASSERT_NE(moved, nullptr);
  const CRect before = Bounds(moved);
  const CDoublePoint grip((before.left + before.right) / 2.0, (before.top + before.bottom) / 2.0);
  m_stage.SetTool(EStageTool::kSelect);
  Drag(grip, grip + CDoublePoint(-25, -15));
  m_stage.UpdatePicture();
  const int compiles = m_stage.Picture().CompileCount();
  // Most squares were left out; what is shown is still exact.
  EXPECT_GT(m_stage.Picture().LastSkippedCount(), 50);
  EXPECT_EQ(DifferingFromFreshPicture(), 0);
  // A zoom shows the whole window: everything is compiled again.
  m_stage.SetZoom(1.5, CDoublePoint(400, 300));
  m_stage.UpdatePicture();
  EXPECT_EQ(m_stage.Picture().CompileCount(), compiles + 1);
  EXPECT_EQ(m_stage.Picture().LastSkippedCount(), 0);
  EXPECT_EQ(DifferingFromFreshPicture(), 0);
}

// Sets the option to transform several objects as one for a test, and
// puts it back.
class GroupOption {
 public:
  explicit GroupOption(bool on) : m_was(CGroupTransform::IsEnabled()) { CGroupTransform::SetEnabled(on); }
  ~GroupOption() { CGroupTransform::SetEnabled(m_was); }

 private:
  bool m_was;
};

// The stage tells the movie what its select tool does, as the program's
// frame does (the movie's edit permissions read it).
class StageShowsTheMovie : public IMovieDocumentWindows {
 public:
  StageShowsTheMovie(CDorvoDoc& doc, CStageController& stage)
      : m_tmpl(CDocTemplate::Factories{[] { return new CDorvoDoc; }, nullptr}), m_doc(doc), m_stage(stage) {
    m_tmpl.SetWindows(this);
    m_tmpl.AddDocument(&m_doc);
  }
  ~StageShowsTheMovie() override { m_tmpl.RemoveDocument(&m_doc); }
  bool GetSelectToolState(CDorvoDoc*, SSelectToolState& out) override {
    m_stage.GetSelectToolState(out);
    return true;
  }

 private:
  DorvoDocTemplate m_tmpl;
  CDorvoDoc& m_doc;
  CStageController& m_stage;
};

// Counts the handles the overlay draws in the selection's colour.
class HandleCount : public IStageOverlay {
 public:
  void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
  // (The handles of the selected objects after the first are lighter.)
  void Handle(const CDoublePoint&, uint32_t rgb, bool round) override {
    count += (rgb == 0x4F80FF || rgb == LightenRgb(0x4F80FF)) && !round ? 1 : 0;
    lighter += rgb == LightenRgb(0x4F80FF) && !round ? 1 : 0;
  }
  int count = 0, lighter = 0;
};

// With the text tool current every text not selected shows its box in the
// dimmed colour (no handles); another tool shows no such boxes.
TEST_F(StageControllerTest, TheTextToolShowsTheBoxesOfUnselectedTexts) {
  SetShowBoundingBox(true);
  struct DimBoxes : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>& points, bool closed, uint32_t rgb, bool) override {
      boxes += closed && points.size() == 4 && rgb == StageDisabledRgb() ? 1 : 0;
    }
    void Handle(const CDoublePoint&, uint32_t rgb, bool) override { dimHandles += rgb == StageDisabledRgb() ? 1 : 0; }
    int boxes = 0, dimHandles = 0;
  };
  m_stage.SetTool(EStageTool::kText);
  for (CDoublePoint at : {CDoublePoint(150, 150), CDoublePoint(150, 300)}) {
    Click(at);
    for (char16_t c : std::u16string(u"words")) m_stage.CharInput(c);
    ASSERT_TRUE(dynamic_cast<CTextTool*>(m_stage.GetTool())->Commit());
  }
  m_stage.SetTool(EStageTool::kSelect);
  m_stage.SetTool(EStageTool::kText);
  Timeline()->ClearSelection();
  ASSERT_EQ(Children(), 2);
  DimBoxes shown;
  m_stage.DrawOverlay(shown);
  EXPECT_EQ(shown.boxes, 2);
  EXPECT_EQ(shown.dimHandles, 0);
  // A selected text shows its selection instead.
  Timeline()->SelectChild(Timeline()->GetChildren().GetHead());
  DimBoxes oneSelected;
  m_stage.DrawOverlay(oneSelected);
  EXPECT_EQ(oneSelected.boxes, 1);
  m_stage.SetTool(EStageTool::kRectangle);
  Timeline()->ClearSelection();
  DimBoxes otherTool;
  m_stage.DrawOverlay(otherTool);
  EXPECT_EQ(otherTool.boxes, 0);
}

// A click beside the text being typed ends the typing and leaves nothing
// selected: it starts no new text (a second click does, its top left
// where it was clicked). A press on a locked text makes no text on top of
// it.
TEST_F(StageControllerTest, AClickBesideTheEditedTextOnlyEndsTheEditing) {
  m_stage.SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  Click({150, 150});
  for (char16_t c : std::u16string(u"words")) m_stage.CharInput(c);
  ASSERT_NE(tool->GetEditedText(), nullptr);
  ASSERT_EQ(Children(), 1);
  const size_t entries = m_doc.GetStateList()->GetCount();
  Click({400, 400});
  EXPECT_EQ(tool->GetEditedText(), nullptr);
  EXPECT_EQ(Children(), 1) << "no new text";
  EXPECT_FALSE(Timeline()->HasSelection());
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), entries);
  // The next click starts a text there.
  Click({400, 400});
  EXPECT_NE(tool->GetEditedText(), nullptr);
  for (char16_t c : std::u16string(u"more")) m_stage.CharInput(c);
  {
    // The text grew from where it was clicked, not about it.
    const CRect r = Bounds(tool->GetEditedText());
    EXPECT_NEAR(r.left, 400, 5);
    EXPECT_NEAR(r.top, 400, 5);
    EXPECT_GT(r.right, 440);
  }
  ASSERT_EQ(Children(), 2);
  // A locked text takes the press: no caret in it, no text over it.
  tool->Commit();
  auto* locked = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(locked, nullptr);
  locked->SetLocked(true);
  Timeline()->ClearSelection();
  const CRect box = Bounds(locked);
  ASSERT_GT(box.Width(), 4);
  Click({(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0});
  EXPECT_EQ(tool->GetEditedText(), nullptr);
  EXPECT_EQ(Children(), 2);
  EXPECT_EQ(tool->GetCursor(), EStageCursor::kNotAllowed);
  // Over a text the cursor says how it runs; over a locked one that it
  // cannot be typed into.
  SStageMouse hover;
  hover.window = {(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0};
  m_stage.MouseMove(hover, false);
  EXPECT_EQ(tool->GetCursor(), EStageCursor::kNotAllowed);
  locked->SetLocked(false);
  m_stage.MouseMove(hover, false);
  EXPECT_EQ(tool->GetCursor(), EStageCursor::kText);
  locked->SetOrientation(1);
  m_stage.MouseMove(hover, false);
  EXPECT_EQ(tool->GetCursor(), EStageCursor::kTextVertical);
}

// The caret blinks on the window's timer while the stage has the keyboard
// and stays hidden while it has not; each change shows it at once and
// starts the blink again.
TEST_F(StageControllerTest, TheCaretBlinksAndHidesWithoutTheKeyboard) {
  std::vector<bool> runs;
  m_stage.onCaretTimer = [&](bool run) { runs.push_back(run); };
  m_stage.SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  Click({150, 150});
  m_stage.CharInput(u'a');
  ASSERT_FALSE(runs.empty());
  EXPECT_TRUE(runs.back()) << "the timer runs while a text is typed";
  EXPECT_TRUE(tool->IsCaretShown());
  m_stage.CaretTimerTick();
  EXPECT_FALSE(tool->IsCaretShown());
  m_stage.CaretTimerTick();
  EXPECT_TRUE(tool->IsCaretShown());
  m_stage.CaretTimerTick();
  m_stage.CharInput(u'b');
  EXPECT_TRUE(tool->IsCaretShown()) << "typing shows the caret at once";
  // Away from the keyboard no tick shows it.
  m_stage.SetStageFocused(false);
  EXPECT_FALSE(tool->IsCaretShown());
  for (int i = 0; i < 3; ++i) {
    m_stage.CaretTimerTick();
    EXPECT_FALSE(tool->IsCaretShown());
  }
  m_stage.SetStageFocused(true);
  m_stage.CaretTimerTick();
  EXPECT_TRUE(tool->IsCaretShown());
  tool->Commit();
  EXPECT_FALSE(runs.back()) << "no text typed, no timer";
  m_stage.onCaretTimer = nullptr;
}

// The caret in an italic run leans 12 degrees; in an upright one it stands.
TEST_F(StageControllerTest, TheCaretLeansInAnItalicRun) {
  struct Caret : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>& points, bool closed, uint32_t rgb, bool) override {
      if (!closed && points.size() == 2 && rgb == 0x000000) line = {points[0], points[1]};
    }
    void Handle(const CDoublePoint&, uint32_t, bool) override {}
    std::vector<CDoublePoint> line;
  };
  m_stage.SetTool(EStageTool::kText);
  Click({150, 150});
  for (char16_t c : std::u16string(u"abc")) m_stage.CharInput(c);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  ASSERT_NE(tool->GetEditedText(), nullptr);
  for (bool italic : {false, true}) {
    SCOPED_TRACE(italic);
    tool->GetEditedText()->SetItalicInRange(0, 3, italic);
    Caret caret;
    m_stage.DrawOverlay(caret);
    ASSERT_EQ(caret.line.size(), 2u);
    const CDoublePoint top = caret.line[0], bottom = caret.line[1];
    ASSERT_GT(bottom.y - top.y, 4);
    EXPECT_NEAR((top.x - bottom.x) / (bottom.y - top.y), italic ? std::tan(12 * M_PI / 180) : 0, 0.01);
  }
  tool->Commit();
}

// With "Adjust zoom on layout change" on, a window made smaller or larger
// (panels laid out anew) keeps the same part of the movie in view: the
// zoom follows and the centre stays. Off, the zoom stays.
TEST_F(StageControllerTest, TheZoomFollowsTheLayoutWhenTheOptionIsOn) {
  struct Case {
    bool on;
    int w, h;
    double zoom;
  } cases[] = {{true, 400, 300, 0.5}, {true, 1600, 900, 1.5}, {false, 400, 300, 1.0}};
  for (const Case& c : cases) {
    SetAdjustZoomOnLayoutChange(c.on);
    m_stage.SetWindowSize(800, 600);
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    const CDoubleRect before = m_stage.View().GetVisibleDocRect();
    m_stage.SetWindowSize(c.w, c.h);
    EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), c.zoom) << c.w << "x" << c.h << " on " << c.on;
    if (c.on) {
      const CDoubleRect after = m_stage.View().GetVisibleDocRect();
      EXPECT_NEAR((after.left + after.right) / 2, (before.left + before.right) / 2, 1) << c.w;
      EXPECT_NEAR((after.top + after.bottom) / 2, (before.top + before.bottom) / 2, 1) << c.w;
    }
  }
  // The palette's check command turns it off again.
  CStageCommands commands(m_stage);
  SetAdjustZoomOnLayoutChange(true);
  commands.ExecuteCommand(stage_cmd::kAdjustZoomOnLayoutChange);
  EXPECT_FALSE(GetAdjustZoomOnLayoutChange());
}

// The stage shows one movie at a time: the one it leaves keeps its zoom and
// scroll, and takes them up again when shown again, also at another window
// size. A view never zoomed or scrolled keeps nothing (the initial zoom
// places it again), nor does a closed movie.
TEST_F(StageControllerTest, EachMovieKeepsItsViewWhileAnotherIsShown) {
  SetAdjustZoomOnLayoutChange(false);
  CDorvoDoc other;
  ASSERT_TRUE(other.OnNewDocument());
  m_stage.View().SetZoom(2.25, CDoublePoint(0, 0));
  m_stage.View().ScrollTo(CDoublePoint(40, 30));
  const CStageView left = m_stage.View();
  m_stage.SetDocument(&other);
  EXPECT_FALSE(m_stage.RestoreKeptView()) << "shown for the first time";
  m_stage.View().CenterStage();
  m_stage.View().MarkAsOpened();
  m_stage.SetWindowSize(700, 500);

  m_stage.SetDocument(&m_doc);
  ASSERT_TRUE(m_stage.RestoreKeptView());
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), left.GetZoom());
  EXPECT_DOUBLE_EQ(m_stage.View().GetScroll().x, left.GetScroll().x);
  EXPECT_DOUBLE_EQ(m_stage.View().GetScroll().y, left.GetScroll().y);
  EXPECT_EQ(m_stage.View().GetWindowWidth(), 700) << "at the window's present size";
  EXPECT_EQ(m_stage.GetDocObj()->GetViewTransform(), m_stage.View().GetViewMatrix()) << "the model maps by it";
  EXPECT_FALSE(m_stage.RestoreKeptView()) << "taken once";

  m_stage.SetDocument(&other);
  EXPECT_FALSE(m_stage.RestoreKeptView()) << "a view as opened is placed afresh";
  m_stage.View().SetZoom(0.5);
  m_stage.SetDocument(&m_doc);
  m_stage.ForgetKeptView(&other);
  m_stage.SetDocument(&other);
  EXPECT_FALSE(m_stage.RestoreKeptView()) << "forgotten when closed";
  m_stage.SetDocument(&m_doc);
  EXPECT_TRUE(m_stage.RestoreKeptView());
}

// A movie left while one of its clips is edited on its own keeps its scenes'
// view; the clip keeps its own.
TEST_F(StageControllerTest, AMovieLeftInAClipKeepsItsScenesView) {
  struct Restore {
    bool was = GetOpenSpriteOnDoubleClick();
    ~Restore() { SetOpenSpriteOnDoubleClick(was); }
  } restore;
  SetOpenSpriteOnDoubleClick(true);
  SetAdjustZoomOnLayoutChange(false);
  DrawSelectedSquare();
  doccmd::RunDocumentCommand(m_doc, doccmd::kGroupAsMovieClip);
  m_stage.OnDocumentChanged();
  auto* clip = dynamic_cast<CSpriteObj*>(m_stage.HitObject({250, 250}));
  ASSERT_NE(clip, nullptr);
  m_stage.SetZoom(1.5, CDoublePoint(0, 0));
  const CMatrix3 scenes = m_stage.View().GetViewMatrix();
  clip->Open();
  m_stage.OnDocumentChanged();
  ASSERT_EQ(m_stage.GetClipAlone(), clip);
  m_stage.SetZoom(3, CDoublePoint(0, 0));
  const CMatrix3 own = m_stage.View().GetViewMatrix();

  CDorvoDoc other;
  ASSERT_TRUE(other.OnNewDocument());
  m_stage.SetDocument(&other);
  m_stage.SetDocument(&m_doc);
  ASSERT_TRUE(m_stage.RestoreKeptView());
  ASSERT_EQ(m_stage.GetClipAlone(), clip);
  EXPECT_EQ(m_stage.View().GetViewMatrix(), own) << "the clip shown on its own, as it was";
  clip->Collapse();
  m_stage.OnDocumentChanged();
  EXPECT_EQ(m_stage.View().GetViewMatrix(), scenes) << "and the scenes as they were";
}

// The colours of the handles the overlay draws.
class HandleColours : public IStageOverlay {
 public:
  void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
  void Handle(const CDoublePoint&, uint32_t rgb, bool) override { colours.insert(rgb); }
  std::set<uint32_t> colours;
};

// The selection is drawn in the editing colours the user chose: the
// highlight colour, and the disabled colour for a locked object.
TEST_F(StageControllerTest, TheSelectionIsDrawnInTheEditingColoursTheUserChose) {
  SetHighlightColor(0x00123456);
  SetDisabledColor(0x00ABCDEF);
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  Drag({150, 150}, {350, 300});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  HandleColours drawn;
  m_stage.DrawOverlay(drawn);
  EXPECT_EQ(drawn.colours, (std::set<uint32_t>{0x563412, 0x808080}));  // the selection; the stage's own handles
  m_stage.GetSelectedObjects().front()->SetLocked(true);
  HandleColours locked;
  m_stage.DrawOverlay(locked);
  EXPECT_EQ(locked.colours, (std::set<uint32_t>{0xEFCDAB, 0x808080}));
  SetHighlightColor(GetDefaultHighlightColor());
  SetDisabledColor(GetDefaultDisabledColor());
}

// The lines the overlay draws in the selection's colour: closed (a
// frame, the pivot's circle) and open (a shape's edges, the pivot's cross).
class SelectionLines : public IStageOverlay {
 public:
  void Polyline(const std::vector<CDoublePoint>&, bool closed, uint32_t rgb, bool) override {
    if (rgb != 0x4F80FF) return;
    (closed ? frames : edges) += 1;
  }
  void Handle(const CDoublePoint&, uint32_t, bool) override {}
  int frames = 0, edges = 0;
};

// Each appearance option of the selection changes what the stage draws:
// the frame of a selected object, the outline of a selected shape, and the
// outline of a dragged shape where the drag puts it.
TEST_F(StageControllerTest, TheSelectionAppearanceOptionsChangeWhatIsDrawn) {
  struct Case {
    const char* option;
    void (*set)(bool);
    bool dragging;
    int SelectionLines::*counted;
  } cases[] = {
      {"ShowBoundingBox", &SetShowBoundingBox, false, &SelectionLines::frames},
      {"ShowOutlines", &SetShowOutlines, false, &SelectionLines::edges},
      {"ShowOriginalPosition", &SetShowOriginalPosition, true, &SelectionLines::edges},
  };
  DrawSelectedSquare();
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  for (const Case& c : cases) {
    int drawn[2] = {0, 0};
    for (bool on : {false, true}) {
      SetShowBoundingBox(true);
      SetShowOutlines(true);
      SetShowOriginalPosition(true);
      c.set(on);
      SStageMouse m;
      if (c.dragging) {
        // Half way through a move of the square; the outlines at rest are
        // off so that only the drag's own show.
        SetShowOutlines(false);
        // (Away from the centre, which holds the pivot.)
        m.window = {220, 230};
        m_stage.MouseDown(m);
        m.window = {240, 240};
        m_stage.MouseMove(m, true);
      }
      SelectionLines lines;
      m_stage.DrawOverlay(lines);
      drawn[on] = lines.*c.counted;
      if (c.dragging) {
        m_stage.MouseUp(m);
        ASSERT_TRUE(m_doc.CanUndo());
        m_doc.OnEditUndo();
      }
    }
    // (The pivot's circle and cross are drawn either way.)
    EXPECT_GT(drawn[1], drawn[0]) << c.option;
  }
  SetShowBoundingBox(true);
  SetShowOutlines(true);
  SetShowOriginalPosition(true);
}

// The wide outlines the overlay draws: colour, pen width and corners.
class WideOutlines : public IStageOverlay {
 public:
  void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
  void Handle(const CDoublePoint&, uint32_t, bool) override {}
  void WideOutline(const std::vector<CDoublePoint>& points, uint32_t rgb, int width) override {
    outlines.push_back({points, rgb, width});
  }
  struct SOutline {
    std::vector<CDoublePoint> points;
    uint32_t rgb;
    int width;
  };
  std::vector<SOutline> outlines;
};

// The object being authored as a component is outlined 3 pixels wide in
// the author-component colour (a scene by the stage's corners), while
// component authoring is allowed.
TEST_F(StageControllerTest, TheComponentBeingAuthoredIsOutlinedInItsColour) {
  SetACColor(0x00102030);
  SetComponentAuthoringAllowed(true);
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 250});
  ASSERT_EQ(Children(), 1);
  CDorvoObj* shape = Timeline()->GetChildren().GetHead();
  SetAuthoredComponentObject(shape);
  WideOutlines drawn;
  m_stage.DrawOverlay(drawn);
  ASSERT_EQ(drawn.outlines.size(), 1u);
  EXPECT_EQ(drawn.outlines[0].rgb, 0x302010u);
  EXPECT_EQ(drawn.outlines[0].width, 3);
  ASSERT_EQ(drawn.outlines[0].points.size(), 4u);
  EXPECT_NEAR(drawn.outlines[0].points[0].x, 200, 1.5);
  EXPECT_NEAR(drawn.outlines[0].points[2].y, 250, 1.5);
  // The scene: the stage's corners, its top-left at window (100, 50).
  SetAuthoredComponentObject(Timeline());
  WideOutlines scene;
  m_stage.DrawOverlay(scene);
  ASSERT_EQ(scene.outlines.size(), 1u);
  EXPECT_NEAR(scene.outlines[0].points[0].x, 100, 0.5);
  EXPECT_NEAR(scene.outlines[0].points[0].y, 50, 0.5);
  // Authoring not allowed: no outline.
  SetComponentAuthoringAllowed(false);
  WideOutlines off;
  m_stage.DrawOverlay(off);
  EXPECT_TRUE(off.outlines.empty());
  SetAuthoredComponentObject(nullptr);
  SetACColor(GetDefaultACColor());
}

// Several objects selected show one frame around them all, whose handles
// scale and turn them as one about the frame; the option (a checked
// command) gives every object its own handles again.
TEST_F(StageControllerTest, ASelectionOfSeveralObjectsTransformsAsOne) {
  GroupOption on(true);
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({500, 400}, {520, 420});
  Drag({200, 200}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  Drag({150, 150}, {600, 450});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 2u);
  HandleCount drawn;
  m_stage.DrawOverlay(drawn);
  EXPECT_EQ(drawn.count, 8);
  CDoublePoint f[8];
  ASSERT_TRUE(CGroupTransform::GetFrame(m_stage, f));
  EXPECT_NEAR(f[0].x, 200, 1);
  EXPECT_NEAR(f[0].y, 200, 1);
  EXPECT_NEAR(f[2].x, 520, 1);
  EXPECT_NEAR(f[2].y, 420, 1);
  auto nth = [&](int i) {
    POSITION pos = Timeline()->GetChildren().GetHeadPosition();
    CDorvoObj* o = nullptr;
    for (int k = 0; k <= i && pos; ++k) o = Timeline()->GetChildren().GetNext(pos);
    return dynamic_cast<CSymbolObj*>(o);
  };
  // The frame's bottom-right corner dragged out with the constrain key:
  // everything doubles about its top-left corner.
  auto centreOf = [&](int i) {
    const CRect r = Bounds(nth(i));
    return CDoublePoint((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  };
  Drag(f[2], f[2] + CDoublePoint(f[2].x - f[0].x, 10), true);
  EXPECT_NEAR(centreOf(0).x, 200 + 2 * 50, 2);
  EXPECT_NEAR(centreOf(0).y, 200 + 2 * 25, 2);
  EXPECT_NEAR(centreOf(1).x, 200 + 2 * 310, 2);
  EXPECT_NEAR(centreOf(1).y, 200 + 2 * 210, 2);
  // A quarter turn about the frame's centre takes the small square from
  // the bottom-right to the bottom-left of the centre.
  ASSERT_TRUE(CGroupTransform::GetFrame(m_stage, f));
  const CDoublePoint centre = (f[0] + f[2]) / 2.0;
  const CDoublePoint outside = f[1] + CDoublePoint(6, -6);
  const CDoublePoint v = outside - centre;
  const CDoublePoint before = centreOf(1);
  Drag(outside, centre + CDoublePoint(-v.y, v.x));
  const CDoublePoint after = centreOf(1);
  const CDoublePoint d = before - centre;
  EXPECT_NEAR(after.x, centre.x - d.y, 2);
  EXPECT_NEAR(after.y, centre.y + d.x, 2);

  // The command turns the option off: each object has its handles.
  CStageCommands commands(m_stage);
  EXPECT_TRUE(commands.ExecuteCommand(stage_cmd::kTransformAsGroup));
  EXPECT_FALSE(CGroupTransform::IsEnabled());
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"TransformAsGroup"), 1), 0);
  HandleCount separate;
  m_stage.DrawOverlay(separate);
  EXPECT_EQ(separate.count, 16);
  EXPECT_EQ(separate.lighter, 8) << "the second object's";
  EXPECT_TRUE(commands.ExecuteCommand(stage_cmd::kTransformAsGroup));
  EXPECT_TRUE(CGroupTransform::IsEnabled());
}

TEST_F(StageControllerTest, HandlesScaleRotateAndSkewTheSelection) {
  // Every selected object with its own handles.
  GroupOption off(false);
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
  // The other square doubled about its own top-left corner.
  auto other = [&] { return dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetTail()); };
  CDoublePoint o[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(other(), o));
  EXPECT_NEAR(o[0].x, 500, 1.5);
  EXPECT_NEAR(o[0].y, 400, 1.5);
  EXPECT_NEAR(o[2].x - o[0].x, 40, 1.5);

  // Just outside a corner the drag rotates: a quarter turn about the centre;
  // the other square turns about its own centre.
  const CDoublePoint otherCentre = (o[0] + o[2]) / 2.0;
  const CDoublePoint centre = (s[0] + s[2]) / 2.0;
  const CDoublePoint outside = s[1] + CDoublePoint(6, -6);
  const CDoublePoint v = outside - centre;
  Drag(outside, centre + CDoublePoint(-v.y, v.x));
  CDoublePoint r[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(object(), r));
  // The top edge now runs downwards.
  EXPECT_NEAR(r[1].x - r[0].x, 0, 1.5);
  EXPECT_GT(r[1].y - r[0].y, 50);
  ASSERT_TRUE(m_stage.GetObjectHandles(other(), o));
  EXPECT_NEAR((o[0].x + o[2].x) / 2, otherCentre.x, 1.5);
  EXPECT_NEAR((o[0].y + o[2].y) / 2, otherCentre.y, 1.5);
  EXPECT_NEAR(o[1].x - o[0].x, 0, 1.5);

  // An edge handle with the control key skews about the reference point:
  // the dragged edge and the opposite one slide along themselves, in
  // opposite directions.
  CDoublePoint before[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(object(), before));
  Drag(before[4], before[4] + CDoublePoint(0, 30), false, true);
  CDoublePoint k[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(object(), k));
  EXPECT_GT(std::fabs(k[4].y - before[4].y), 10);
  EXPECT_NEAR(k[6].y - before[6].y, -(k[4].y - before[4].y), 1);
  EXPECT_NEAR(k[6].x, before[6].x, 1);
  // Three transforms, three undo steps back to the drawn rectangle.
  for (int i = 0; i < 3; ++i) m_doc.OnEditUndo();
  CDoublePoint u[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(object(), u));
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(u[i].x, h[i].x, 0.5);
    EXPECT_NEAR(u[i].y, h[i].y, 0.5);
  }
}

// Alt moves the pivot of a handle drag: a scale goes about the reference
// point instead of the opposite handle, a turn and a skew about the
// opposite handle instead of the reference point.
TEST_F(StageControllerTest, AltMovesThePivotOfHandleDrags) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  CSymbolObj* o = m_stage.GetSelectedObjects().front();
  CDoublePoint h[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(o, h));
  const CDoublePoint centre = (h[0] + h[2]) / 2.0;
  struct Case {
    const char* what;
    int handle;
    CDoublePoint press, by;
    bool control, alt;
    int fixedHandle;  // a handle that stays, or -1 for the centre
  } cases[] = {
      // The control key takes the corner handle rather than the vertex under it.
      {"scale", 2, h[2], {50, 0}, true, false, 0},
      {"scale about the reference point", 2, h[2], {50, 0}, true, true, -1},
      {"skew", 5, h[5], {0, 20}, true, false, -1},
      {"skew about the opposite edge", 5, h[5], {0, 20}, true, true, 7},
      {"turn", 2, h[2] + CDoublePoint(6, 6), {-40, 60}, false, false, -1},
      {"turn about the opposite corner", 2, h[2] + CDoublePoint(6, 6), {-40, 60}, false, true, 0},
  };
  for (const Case& c : cases) {
    SStageMouse m;
    m.control = c.control;
    m.alt = c.alt;
    m.window = c.press;
    m_stage.MouseDown(m);
    for (int i = 1; i <= 4; ++i) {
      m.window = c.press + c.by * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
    CDoublePoint a[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(o, a)) << c.what;
    const CDoublePoint fixedBefore = c.fixedHandle < 0 ? centre : h[c.fixedHandle];
    const CDoublePoint fixedAfter = c.fixedHandle < 0 ? (a[0] + a[2]) / 2.0 : a[c.fixedHandle];
    EXPECT_NEAR(fixedAfter.x, fixedBefore.x, 1) << c.what;
    EXPECT_NEAR(fixedAfter.y, fixedBefore.y, 1) << c.what;
    // Something did change.
    EXPECT_GT(a[c.handle].Distance(h[c.handle]) + a[0].Distance(h[0]), 5) << c.what;
    // Undo brings back the object as it was (a new one) and selects it.
    m_doc.OnEditUndo();
    o = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
    ASSERT_TRUE(m_stage.GetObjectHandles(o, a));
    EXPECT_NEAR(a[0].x, h[0].x, 0.5) << c.what;
    if (m_stage.GetSelectedObjects().empty()) Timeline()->SelectChild(o);
  }
}

// The one selected object shows its reference point as a small circle; a
// drag puts it elsewhere (the object stays, one undo entry) and the next
// turn goes about it. Undo brings the old point back.
TEST_F(StageControllerTest, TheReferencePointDragsToANewPivot) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  CSymbolObj* o = m_stage.GetSelectedObjects().front();
  const CDoublePoint p0 = o->GetCurrentReferencePointInView(false);
  ASSERT_TRUE(std::isfinite(p0.x) && std::isfinite(p0.y));
  // Drawn: a closed polyline around it.
  struct Circles : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>& points, bool closed, uint32_t, bool) override {
      if (closed && points.size() == 16) centres.push_back((points[0] + points[8]) / 2.0);
    }
    void Handle(const CDoublePoint&, uint32_t, bool) override {}
    std::vector<CDoublePoint> centres;
  } drawn;
  m_stage.DrawOverlay(drawn);
  ASSERT_EQ(drawn.centres.size(), 1u);
  EXPECT_NEAR(drawn.centres[0].Distance(p0), 0, 0.01);
  // The cursor says so over it.
  SStageMouse hover;
  hover.window = p0 + CDoublePoint(2, 1);
  m_stage.MouseMove(hover, false);
  EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kMovePivot);
  const CRect before = Bounds(o);
  const size_t undos = m_doc.GetStateList()->GetCount();
  const CDoublePoint target = p0 + CDoublePoint(30, -12);
  Drag(p0, target);
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(m_doc.GetStateList()->GetState(undos)->label.Left(16), CString(u"Drag handle for "));
  o = m_stage.GetSelectedObjects().front();
  const CDoublePoint p1 = o->GetCurrentReferencePointInView(false);
  EXPECT_NEAR(p1.x, target.x, 0.5);
  EXPECT_NEAR(p1.y, target.y, 0.5);
  const CRect after = Bounds(o);
  EXPECT_NEAR(after.left, before.left, 1);
  EXPECT_NEAR(after.top, before.top, 1);
  EXPECT_NEAR(after.right, before.right, 1);
  EXPECT_NEAR(after.bottom, before.bottom, 1);
  // A turn by the corner goes about the new pivot.
  CDoublePoint h[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(o, h));
  SStageMouse m;
  m.window = h[2] + CDoublePoint(6, 6);
  m_stage.MouseDown(m);
  for (int i = 1; i <= 4; ++i) {
    m.window = h[2] + CDoublePoint(6, 6) + CDoublePoint(-40, 60) * (i / 4.0);
    m_stage.MouseMove(m, true);
  }
  m_stage.MouseUp(m);
  o = m_stage.GetSelectedObjects().front();
  const CDoublePoint p2 = o->GetCurrentReferencePointInView(false);
  EXPECT_NEAR(p2.x, target.x, 1);
  EXPECT_NEAR(p2.y, target.y, 1);
  EXPECT_GT(Bounds(o).Width() + Bounds(o).Height(), before.Width() + before.Height()) << "it turned";
  // Undo twice: the first pivot again.
  m_doc.OnEditUndo();
  m_doc.OnEditUndo();
  auto* back = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(back, nullptr);
  const CDoublePoint p3 = back->GetCurrentReferencePointInView(false);
  EXPECT_NEAR(p3.x, p0.x, 0.5);
  EXPECT_NEAR(p3.y, p0.y, 0.5);
}

// With snapping to the grid on, the dragged pivot lands on the grid
// crossing near the pointer, as a moved object would.
TEST_F(StageControllerTest, TheDraggedPivotSnapsToTheGrid) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  doccmd::RunDocumentCommand(m_doc, doccmd::kSnapGridFirst);
  CSymbolObj* o = m_stage.GetSelectedObjects().front();
  const CDoublePoint p0 = o->GetCurrentReferencePointInView(false);
  // The stage's corner is at window (100, 50): the crossing (140, 180) of
  // the 20-pixel grid is at window (240, 230).
  Drag(p0, {243, 227});
  EXPECT_TRUE(m_stage.Guides().snapToGrid);
  o = m_stage.GetSelectedObjects().front();
  const CDoublePoint p1 = o->GetCurrentReferencePointInView(false);
  EXPECT_NEAR(p1.x, 240, 0.5);
  EXPECT_NEAR(p1.y, 230, 0.5);
}

// A double click on the reference point puts it back on the object's
// transformation point, the object staying where it is: one undo entry,
// none when it is there already.
TEST_F(StageControllerTest, ADoubleClickPutsTheReferencePointBack) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  CSymbolObj* o = m_stage.GetSelectedObjects().front();
  const CDoublePoint p0 = o->GetCurrentReferencePointInView(false);
  const CRect before = Bounds(o);
  const CDoublePoint moved = p0 + CDoublePoint(30, -12);
  Drag(p0, moved);
  o = m_stage.GetSelectedObjects().front();
  ASSERT_NEAR(o->GetCurrentReferencePointInView(false).Distance(moved), 0, 0.5);
  const size_t undos = m_doc.GetStateList()->GetCount();
  Click(moved);
  Click(moved, false, 2);
  ASSERT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(m_doc.GetStateList()->GetState(undos)->label, CString(u"Reset reference point of ") + o->GetNameOrTypeName());
  o = m_stage.GetSelectedObjects().front();
  EXPECT_NEAR(o->GetCurrentReferencePointInView(false).Distance(p0), 0, 0.5);
  const CRect after = Bounds(o);
  EXPECT_NEAR(after.left, before.left, 1);
  EXPECT_NEAR(after.top, before.top, 1);
  EXPECT_NEAR(after.right, before.right, 1);
  EXPECT_NEAR(after.bottom, before.bottom, 1);
  // Already there: nothing to undo.
  Click(p0);
  Click(p0, false, 2);
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  m_doc.OnEditUndo();
  o = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(o, nullptr);
  EXPECT_NEAR(o->GetCurrentReferencePointInView(false).Distance(moved), 0, 0.5);
}

// Alt held as a move starts drags copies of the selection: the originals
// stay, the copies land where the drag ends and are selected, all in one
// undo entry; the clipboard keeps what was copied.
TEST_F(StageControllerTest, AnAltDragMovesCopiesAndLeavesTheOriginals) {
  ScopedServices<ScriptedServices> services;
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({100, 100}, {160, 140});
  Drag({300, 100}, {360, 140});
  m_stage.SetTool(EStageTool::kSelect);
  for (const int selected : {1, 2}) {
    SCOPED_TRACE(selected);
    // The two drawn first (the copies of the first case stand elsewhere).
    if (selected == 2) {
      Timeline()->SelectObjects({m_stage.HitObject({130, 120}), m_stage.HitObject({330, 120})}, false, false);
      m_stage.NotifySelectionChanged();
    }
    const std::vector<CSymbolObj*> originals = m_stage.GetSelectedObjects();
    ASSERT_EQ(int(originals.size()), selected);
    std::vector<CRect> was;
    for (CSymbolObj* o : originals) was.push_back(Bounds(o));
    const int children = Children();
    const size_t undos = m_doc.GetStateList()->GetCount();
    // On the body, away from the handles and the pivot.
    const CDoublePoint from((was[0].left + was[0].right) / 2.0 - 12, (was[0].top + was[0].bottom) / 2.0);
    SStageMouse m;
    m.window = from;
    m_stage.MouseDown(m);
    m.alt = true;
    for (int i = 1; i <= 4; ++i) {
      m.window = from + CDoublePoint(80, 120) * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    services->clipboard.clear();
    m_stage.MouseUp(m);
    EXPECT_EQ(Children(), children + selected);
    EXPECT_EQ(services->clipboard.count(CString(u"Dorvo.Object")), 1u);
    ASSERT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
    EXPECT_EQ(m_doc.GetStateList()->GetState(undos)->label,
              CString(u"Drag handle within for ") + Timeline()->GetNameOrTypeName());
    for (size_t i = 0; i < originals.size(); ++i) {
      EXPECT_FALSE(Timeline()->IsChildObjectSelected(originals[i]));
      EXPECT_EQ(Bounds(originals[i]), was[i]);
    }
    const std::vector<CSymbolObj*> copies = m_stage.GetSelectedObjects();
    ASSERT_EQ(int(copies.size()), selected);
    std::vector<CRect> expected;
    for (CRect r : was) {
      r.OffsetRect(80, 120);
      expected.push_back(r);
    }
    for (CSymbolObj* c : copies) {
      const CRect r = Bounds(c);
      EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const CRect& e) {
        return std::abs(e.left - r.left) <= 1 && std::abs(e.top - r.top) <= 1 && std::abs(e.right - r.right) <= 1 &&
               std::abs(e.bottom - r.bottom) <= 1;
      })) << r.left << "," << r.top;
    }
    m_doc.OnEditUndo();
    EXPECT_EQ(Children(), children);
    m_doc.OnEditRedo();
    EXPECT_EQ(Children(), children + selected);
  }
}

// The constrain key keeps a move on the horizontal, vertical or diagonal
// through its start, and rounds a turn to the nearest multiple of 45
// degrees of the object's own angle, not of the turn.
TEST_F(StageControllerTest, TheConstrainKeyKeepsMovesAndTurnsOn45DegreeSteps) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  CSymbolObj* o = m_stage.GetSelectedObjects().front();
  struct Case {
    CDoublePoint by, moved;
  } cases[] = {{{60, 20}, {60, 0}}, {{60, 50}, {60, 60}}, {{-15, 70}, {0, 70}}, {{-50, -45}, {-50, -50}}};
  for (const Case& c : cases) {
    const CRect before = Bounds(o);
    // The constrain key goes down after the press (with the press it
    // would take the object out of the selection).
    // Beside the centre, where the reference point lies.
    SStageMouse m;
    m.window = {240, 215};
    m_stage.MouseDown(m);
    m.shift = true;
    for (int i = 1; i <= 4; ++i) {
      m.window = CDoublePoint(240, 215) + c.by * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
    EXPECT_NEAR(Bounds(o).left - before.left, c.moved.x, 1) << c.by.x << "," << c.by.y;
    EXPECT_NEAR(Bounds(o).top - before.top, c.moved.y, 1) << c.by.x << "," << c.by.y;
    m_doc.OnEditUndo();
    o = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
    if (m_stage.GetSelectedObjects().empty()) Timeline()->SelectChild(o);
  }
  // A free turn of about 10 degrees, then a constrained one of about 40:
  // the object ends at 45 degrees.
  auto turn = [&](double degrees, bool constrain) {
    CDoublePoint h[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(o, h));
    const CDoublePoint c = (h[0] + h[2]) / 2.0;
    const CDoublePoint from = h[2] + (h[2] - c) * 0.1;
    const double a = degrees * M_PI / 180;
    const CDoublePoint v = from - c;
    Drag(from, c + CDoublePoint(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)), constrain);
  };
  turn(10, false);
  CMatrix3 m;
  o->GetMatrix(m);
  EXPECT_NEAR(MatrixXAngle(m), 10, 1);
  turn(40, true);
  o->GetMatrix(m);
  EXPECT_NEAR(MatrixXAngle(m), 45, 1e-6);
}

// A moved object snaps by its frame: its left edge one pixel from a guide
// lands on the guide, wherever the pointer took hold of it.
TEST_F(StageControllerTest, AMovedObjectSnapsByItsFrameToAGuide) {
  CDocObj* root = m_doc.GetDocObj();
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  CSymbolObj* o = m_stage.GetSelectedObjects().front();
  // A vertical guide at window x 150.
  ASSERT_TRUE(m_stage.AddGuideAt(false, {150, 300}));
  root->SetLayoutAid(CDocObj::kAidSnapGuides, true);
  root->SetLayoutAid(CDocObj::kAidShowGuides, true);
  const CRect before = Bounds(o);
  CDoublePoint h[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(o, h));
  // Held near its right edge, moved so that its left edge ends 1 pixel
  // right of the guide.
  const double by = 151 - h[0].x;
  Drag({290, 240}, {290 + by, 243});
  CDoublePoint a[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(o, a));
  EXPECT_NEAR(a[0].x, 150, 0.05);
  EXPECT_NEAR(Bounds(o).top - before.top, 3, 1);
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
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  auto shape = [&] { return dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead()); };
  CGraphicObj* g = shape();
  ASSERT_NE(g, nullptr);
  CDoublePoint h[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(g, h));
  // Drag the bottom-right vertex: the shape's bounds grow to the new place.
  const CDoublePoint corner = h[2] - CDoublePoint(1, 1);
  Drag(corner, corner + CDoublePoint(40, 30));
  CRect b = Bounds(shape());
  EXPECT_NEAR(b.right, 340, 6);
  EXPECT_NEAR(b.bottom, 330, 6);
  // A drag on the straight top edge moves the edge, both its vertices, and
  // keeps it straight: one undo entry.
  const size_t undos = m_doc.GetStateList()->GetCount();
  const CDoublePoint mid(250, 200);
  const CRect b0 = Bounds(shape());
  Drag(mid, mid - CDoublePoint(0, 40));
  ASSERT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(m_doc.GetStateList()->GetState(undos)->label, CString(u"Drag edge for ") + shape()->GetNameOrTypeName());
  b = Bounds(shape());
  EXPECT_NEAR(b.top, b0.top - 40, 2);
  EXPECT_NEAR(b.bottom, b0.bottom, 2);
  auto curves = [&] {
    int n = 0;
    CShapeWithStyle* part = shape()->GetOwnCore()->GetFirstShape();
    for (POSITION pos = part->GetHeadPosition(); pos;) n += part->GetNext(pos)->GetPointCount() > 1 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(curves(), 0);
  m_doc.OnEditUndo();
  m_doc.OnEditUndo();
  EXPECT_NEAR(Bounds(shape()).right, 300, 6);
  EXPECT_NEAR(Bounds(shape()).top, b0.top, 1);
}

// A drag on a curve bends it through the release point at the place it was
// taken: a quadratic edge by its control point, a cubic one (as the pen
// makes) by both of its control points.
TEST_F(StageControllerTest, BendingACurvePassesThroughTheReleasePoint) {
  ScopedServices<ScriptedServices> services;
  for (int controls : {1, 2}) {
    SCOPED_TRACE(controls);
    m_stage.SetTool(EStageTool::kRectangle);
    Drag({200, 200}, {300, 300});
    m_stage.SetTool(EStageTool::kSelect);
    ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
    CGraphicObj* g = nullptr;
    CEdge* top = nullptr;
    // The top edge: both ends at the smallest y.
    auto findTop = [&] {
      g = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
      top = nullptr;
      if (!g) return;
      CShapeWithStyle* part = g->GetOwnCore()->GetFirstShape();
      double minY = 1e300;
      for (POSITION pos = part->GetHeadPosition(); pos;) minY = std::min(minY, part->GetNext(pos)->GetPoint(0).y);
      for (POSITION pos = part->GetHeadPosition(); pos && !top;) {
        auto* e = dynamic_cast<CEdge*>(part->GetNext(pos));
        if (e && e->GetPoint(0).y == minY && e->GetStartPoint().y == minY) top = e;
      }
    };
    findTop();
    ASSERT_NE(top, nullptr);
    // It becomes a curve that still lies on the straight line.
    const CDoublePoint s = top->GetStartPoint(), e = top->GetPoint(0);
    for (int k = 1; k <= controls; ++k) top->AddControlPoint((s + (e - s) * (k / (controls + 1.0))).ToPoint());
    g->ResetShapeAtFrameCache();
    auto toWindow = [&](const CDoublePoint& p) {
      CMatrix3 view;
      g->GetViewMatrix(view, false);
      return view.TransformPoint(top->GetShapeMatrix().TransformPoint(p)) / 20.0;
    };
    // Taken a third of the way along, released 40 pixels above; the status
    // bar reads the drag out.
    const CDoublePoint from = toWindow(top->PointAt(1 / 3.0));
    const CDoublePoint to = from - CDoublePoint(0, 40);
    const size_t undos = m_doc.GetStateList()->GetCount();
    services->statusTexts.clear();
    Drag(from, to);
    ASSERT_FALSE(services->statusTexts.empty());
    const double zoom = m_stage.View().GetZoom();
    char readout[96];
    std::snprintf(readout, sizeof readout, "dx=%.1f dy=%.1f len=%.1f", 0.0, -40 / zoom, 40 / zoom);
    EXPECT_EQ(services->statusTexts.back().ToUtf8(), readout);
    ASSERT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
    findTop();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(m_doc.GetStateList()->GetState(undos)->label, CString(u"Drag edge for ") + g->GetNameOrTypeName());
    ASSERT_EQ(top->GetPointCount(), controls + 1) << "the edge keeps its kind";
    double nearest = 1e300;
    for (int i = 0; i <= 600; ++i) nearest = std::min(nearest, toWindow(top->PointAt(i / 600.0)).Distance(to));
    EXPECT_LT(nearest, 1.0);
    // Its vertices stay.
    EXPECT_EQ(top->GetStartPoint(), s);
    EXPECT_EQ(top->GetPoint(0), e);
    m_doc.OnEditUndo();
    m_doc.OnEditUndo();  // the rectangle
  }
}

// Shift+press adds a vertex to the selected points (or takes it out); a
// drag of one selected point, or an arrow key, moves them all (one undo
// entry each), and the outline stays closed when its first point moves. An
// undo rebuilds the shape and lets its points go.
TEST_F(StageControllerTest, SelectedVerticesMoveTogether) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 300});
  m_stage.SetTool(EStageTool::kSelect);
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  auto shape = [&] { return dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead()); };
  ASSERT_NE(shape(), nullptr);
  // The selected points as drawn, each place once.
  auto drawnPoints = [&] {
    struct Points : IStageOverlay {
      void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
      void Handle(const CDoublePoint&, uint32_t, bool) override {}
      void Point(const CDoublePoint& p, uint32_t) override {
        for (const CDoublePoint& q : at)
          if (q.Distance(p) < 1) return;
        at.push_back(p);
      }
      std::vector<CDoublePoint> at;
    } drawn;
    m_stage.DrawOverlay(drawn);
    return drawn.at;
  };
  // The first part's outline ends where it starts.
  auto closed = [&] {
    CShapeWithStyle* part = shape()->GetOwnCore()->GetFirstShape();
    return part->GetHead()->GetPoint(0).IsNear(part->GetTail()->GetPoint(0), 0.5);
  };
  // The bounds reach a little beyond the vertices (the line's width).
  const CRect b0 = Bounds(shape());
  Click({299, 299});
  EXPECT_EQ(drawnPoints().size(), 1u);
  Click({299, 201}, true);
  ASSERT_EQ(drawnPoints().size(), 2u);
  const size_t undos = m_doc.GetStateList()->GetCount();
  Drag({299, 299}, {339, 319});
  ASSERT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(m_doc.GetStateList()->GetState(undos)->label, CString(u"Drag vertex for ") + shape()->GetNameOrTypeName());
  CRect b = Bounds(shape());
  EXPECT_NEAR(b.left, b0.left, 1);
  EXPECT_NEAR(b.top, b0.top, 1);
  EXPECT_NEAR(b.right, b0.right + 40, 1);
  EXPECT_NEAR(b.bottom, b0.bottom + 20, 1);
  EXPECT_EQ(drawnPoints().size(), 2u) << "the points stay selected";
  // An arrow key moves them a pixel.
  m_stage.KeyDown(kStageKeyRight, false, false);
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 2);
  EXPECT_NEAR(Bounds(shape()).right, b0.right + 41, 1);
  EXPECT_NEAR(Bounds(shape()).left, b0.left, 1);
  // Shift+press on a selected point takes it out.
  const std::vector<CDoublePoint> two = drawnPoints();
  Click(two[0], true);
  EXPECT_EQ(drawnPoints().size(), 1u);
  // Every corner, the outline's first one too, moves alone without
  // opening the outline.
  // Back to the rectangle: an undo rebuilds the shape and lets its points go.
  m_doc.OnEditUndo();
  m_doc.OnEditUndo();
  EXPECT_TRUE(drawnPoints().empty());
  ASSERT_EQ(Bounds(shape()), b0);
  for (const CDoublePoint corner : {CDoublePoint(200, 200), CDoublePoint(300, 200), CDoublePoint(300, 300),
                                    CDoublePoint(200, 300)}) {
    SCOPED_TRACE(std::to_string(corner.x) + "," + std::to_string(corner.y));
    Click(corner);
    ASSERT_EQ(drawnPoints().size(), 1u);
    const double out = corner.x < 250 ? -10 : 10;
    Drag(corner, corner + CDoublePoint(out, 0));
    EXPECT_NEAR(Bounds(shape()).Width(), b0.Width() + 10, 1);
    EXPECT_TRUE(closed());
    m_doc.OnEditUndo();
  }
  // A press beside the points lets them go.
  Click({200, 200});
  ASSERT_FALSE(drawnPoints().empty());
  Click({230, 260});
  EXPECT_TRUE(drawnPoints().empty());
}

// The select tool's perspective mode: the selected shape shows the four
// corners of its frame instead of its eight handles; dragging one distorts
// the shape (its vertex goes where the corner went, the others stay), one
// undo entry; a corner pulled across the line through two others stops
// where the frame is still convex; the constrain key keeps it on one of its
// sides, Alt moves the opposite corner the other way; a side handle's place
// no longer scales.
TEST_F(StageControllerTest, ThePerspectiveModeDragsACornerOfTheShape) {
  DrawSelectedSquare();
  CStageCommands commands(m_stage);
  ASSERT_TRUE(commands.ExecuteCommand(stage_cmd::kPerspectiveTool));
  ASSERT_EQ(m_stage.GetSelectMode(), ESelectMode::kPerspective);
  auto shape = [&] { return dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead()); };
  auto corners = [&] {
    std::vector<CDoublePoint> c(4);
    EXPECT_TRUE(CSelectTool::GetPerspectiveCorners(m_stage, shape(), c.data()));
    return c;
  };
  const CDoublePoint expected[4] = {{200, 200}, {300, 200}, {300, 300}, {200, 300}};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(corners()[size_t(i)].Distance(expected[i]), 0, 0.6) << i;
  HandleCount drawn;
  m_stage.DrawOverlay(drawn);
  EXPECT_EQ(drawn.count, 4) << "the corners, no side handles";
  // The vertices of the shape's outline in window pixels.
  auto vertices = [&] {
    CGraphicObj* g = shape();
    CMatrix3 view;
    g->GetViewMatrix(view, false);
    const CMatrix3 m = MatMul(g->GetOwnCore()->GetScaledMatrix(), view);
    std::vector<CDoublePoint> out;
    CShapeWithStyle* part = g->GetOwnCore()->GetFirstShape();
    for (POSITION pos = part->GetHeadPosition(); pos;)
      out.push_back(m.TransformPointPerspective(part->GetNext(pos)->GetPoint(0)) / 20.0);
    return out;
  };
  auto has = [&](const CDoublePoint& p) {
    for (const CDoublePoint& v : vertices())
      if (v.Distance(p) < 1) return true;
    return false;
  };
  const size_t undos = m_doc.GetStateList()->GetCount();
  Drag({300, 200}, {280, 220});
  ASSERT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(m_doc.GetStateList()->GetState(undos)->label, CString(u"Drag handle for ") + shape()->GetNameOrTypeName());
  for (const CDoublePoint& p : {CDoublePoint(280, 220), CDoublePoint(200, 200), CDoublePoint(300, 300), CDoublePoint(200, 300)})
    EXPECT_TRUE(has(p)) << p.x << "," << p.y;
  EXPECT_FALSE(has({300, 200}));
  EXPECT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  // Across the diagonal: the corner stops where the frame is still convex,
  // next to the line through its neighbours.
  std::vector<CDoublePoint> c = corners();
  Drag(c[0], {320, 320});
  c = corners();
  double turn[4];
  for (int i = 0; i < 4; ++i) {
    const CDoublePoint a = c[size_t(i)], b = c[size_t(i + 1) % 4], d = c[size_t(i + 2) % 4];
    turn[i] = (b.x - a.x) * (d.y - b.y) - (b.y - a.y) * (d.x - b.x);
  }
  for (int i = 1; i < 4; ++i) EXPECT_GT(turn[i] * turn[0], 0) << i;
  m_doc.OnEditUndo();
  // With the constrain key the bottom-left corner slides down its left side.
  c = corners();
  Drag(c[3], c[3] + CDoublePoint(6, 30), true);
  EXPECT_TRUE(has({200, 330}));
  m_doc.OnEditUndo();
  m_doc.OnEditUndo();
  EXPECT_TRUE(has({300, 200}));
  EXPECT_TRUE(has({200, 300}));
  // Alt: the opposite corner goes the other way.
  Drag({300, 300}, {310, 290}, false, false, true);
  EXPECT_TRUE(has({310, 290}));
  EXPECT_TRUE(has({190, 210}));
  EXPECT_TRUE(has({300, 200}));
  m_doc.OnEditUndo();
  // The corner goes where the button comes up, also when the last motion
  // before it stopped short (the toolkit may hold the last pointer move).
  {
    SStageMouse m;
    m.window = {300, 300};
    m_stage.MouseDown(m);
    m.window = {295, 295};
    m_stage.MouseMove(m, true);
    m.window = {285, 285};
    m_stage.MouseUp(m);
    EXPECT_TRUE(has({285, 285}));
    EXPECT_FALSE(has({295, 295}));
    m_doc.OnEditUndo();
  }
  // A drag from the right side's handle (just inside the edge) moves the
  // shape.
  const CDoubleRect before = CDoubleRect(Bounds(shape()));
  ASSERT_GE(shape()->HitTestHandle(CDoublePoint(298, 250) * 20.0, false), 4);
  Drag({298, 250}, {338, 250});
  EXPECT_NEAR(Bounds(shape()).Width(), before.Width(), 1) << "not scaled";
  EXPECT_TRUE(has({340, 200}));
  // The plain mode has its eight handles again.
  ASSERT_TRUE(commands.ExecuteCommand(stage_cmd::kSelectTool));
  HandleCount plain;
  m_stage.DrawOverlay(plain);
  EXPECT_EQ(plain.count, 8);
  std::vector<CDoublePoint> none(4);
  EXPECT_FALSE(CSelectTool::GetPerspectiveCorners(m_stage, shape(), none.data()));
}

// The vertices of a shape as drawn (its shape matrix with its perspective
// terms, then `placement`), divided by 20: window pixels when `placement`
// is the object's view matrix.
std::vector<CDoublePoint> DrawnVertices(CGraphicObj* g, const CMatrix3& placement) {
  std::vector<CDoublePoint> out;
  const CMatrix3 m = MatMul(g->GetOwnCore()->GetScaledMatrix(), placement);
  const CShapePartList& parts = g->GetOwnCore()->GetParts();
  for (POSITION pp = parts.GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = parts.GetNext(pp);
    for (POSITION pos = part->GetHeadPosition(); pos;)
      out.push_back(m.TransformPointPerspective(part->GetNext(pos)->GetPoint(0)) / 20.0);
  }
  return out;
}

std::vector<CDoublePoint> WindowVertices(CGraphicObj* g) {
  CMatrix3 view;
  g->GetViewMatrix(view, false);
  return DrawnVertices(g, view);
}

// Whether every point of `expected` is a vertex and every vertex one of them.
bool SameVertices(const std::vector<CDoublePoint>& vertices, const std::vector<CDoublePoint>& expected) {
  auto covered = [](const std::vector<CDoublePoint>& a, const std::vector<CDoublePoint>& b) {
    return std::all_of(a.begin(), a.end(), [&](const CDoublePoint& p) {
      return std::any_of(b.begin(), b.end(), [&](const CDoublePoint& q) { return p.Distance(q) < 1; });
    });
  };
  return covered(vertices, expected) && covered(expected, vertices);
}

std::string Listed(const std::vector<CDoublePoint>& points) {
  std::string out;
  for (const CDoublePoint& p : points) out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") ";
  return out;
}

// A perspective corner drag keeps the perspective as the shape's matrix
// over its points as they were: another perspective drag replaces it (the
// points never change), a move or an arrow key places the shape anew, and
// every edit of the points (a vertex drag, a resize by a handle, a shape
// command) first takes it into the points. In each case the shape stays
// where the drag put it, and an undo gives back the kept perspective;
// saved and opened again, the movie keeps it.
TEST_F(StageControllerTest, EditsAfterAPerspectiveDragKeepTheShapeWhereTheDragPutIt) {
  DrawSelectedSquare();
  CStageCommands commands(m_stage);
  auto shape = [&] { return dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead()); };
  ASSERT_TRUE(shape());
  // The shape's points as stored.
  auto stored = [&] {
    std::vector<CDoublePoint> out;
    const CShapePartList& parts = shape()->GetOwnCore()->GetParts();
    for (POSITION pp = parts.GetHeadPosition(); pp;) {
      const CShapeWithStyle* part = parts.GetNext(pp);
      for (POSITION pos = part->GetHeadPosition(); pos;) out.push_back(part->GetNext(pos)->GetPoint(0));
    }
    return out;
  };
  const std::vector<CDoublePoint> drawn = stored();
  ASSERT_TRUE(commands.ExecuteCommand(stage_cmd::kPerspectiveTool));
  Drag({300, 200}, {280, 220});
  ASSERT_TRUE(shape()->GetOwnCore()->HasPendingMatrix());
  EXPECT_FALSE(shape()->GetOwnCore()->GetMatrix().IsAffine());
  const std::vector<CDoublePoint> dragged = {{200, 200}, {280, 220}, {300, 300}, {200, 300}};
  ASSERT_TRUE(SameVertices(WindowVertices(shape()), dragged)) << Listed(WindowVertices(shape()));
  EXPECT_EQ(stored(), drawn) << "the points as they were";
  CShapeCore kept;
  kept.CopyFrom(shape()->GetOwnCore());
  const size_t undos = m_doc.GetStateList()->GetCount();

  struct Case {
    const char* edit;
    std::function<void()> run;
    std::vector<CDoublePoint> expected;
    bool keepsMatrix;
  };
  const Case cases[] = {
      {"another perspective corner",
       [&] {
         Drag({200, 300}, {190, 310});
         EXPECT_EQ(stored(), drawn) << "the points as they were";
       },
       {{200, 200}, {280, 220}, {300, 300}, {190, 310}}, true},
      {"a move", [&] { Drag({230, 260}, {250, 270}); }, {{220, 210}, {300, 230}, {320, 310}, {220, 310}}, true},
      {"a new pivot", [&] { Drag({250, 250}, {230, 240}); }, dragged, true},
      {"an arrow key", [&] { m_stage.KeyDown(kStageKeyRight, false, false); },
       {{201, 200}, {281, 220}, {301, 300}, {201, 300}}, true},
      {"a vertex drag",
       [&] {
         ASSERT_TRUE(commands.ExecuteCommand(stage_cmd::kSubselectTool));
         Drag({280, 220}, {270, 230});
       },
       {{200, 200}, {270, 230}, {300, 300}, {200, 300}}, false},
      {"a resize by the right handle",
       [&] {
         ASSERT_TRUE(commands.ExecuteCommand(stage_cmd::kSelectTool));
         CDoublePoint h[8];
         ASSERT_TRUE(m_stage.GetObjectHandles(shape(), h));
         Drag(h[5], h[5] + CDoublePoint(100, 0));
       },
       {{200, 200}, {360, 220}, {400, 300}, {200, 300}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    ASSERT_TRUE(commands.ExecuteCommand(stage_cmd::kPerspectiveTool));
    Click({250, 250});
    ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
    c.run();
    ASSERT_EQ(m_doc.GetStateList()->GetCount(), undos + 1) << "one entry";
    EXPECT_EQ(shape()->GetOwnCore()->HasPendingMatrix(), c.keepsMatrix);
    EXPECT_TRUE(SameVertices(WindowVertices(shape()), c.expected)) << Listed(WindowVertices(shape()));
    m_doc.OnEditUndo();
    ASSERT_TRUE(shape());
    EXPECT_TRUE(shape()->GetOwnCore()->IsEqual(&kept)) << "the undo gives the kept perspective back";
    EXPECT_TRUE(SameVertices(WindowVertices(shape()), dragged)) << Listed(WindowVertices(shape()));
  }

  // A shape command works on the shape as drawn: the union with a second
  // rectangle has the dragged corner.
  ASSERT_TRUE(commands.ExecuteCommand(stage_cmd::kSelectTool));
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({400, 400}, {450, 450});
  m_stage.SetTool(EStageTool::kSelect);
  Click({250, 250});
  Click({420, 420}, true);
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 2u);
  // The shape that keeps a perspective in a timeline, or null.
  auto keeping = [](CSymbolObj* timeline) -> CGraphicObj* {
    for (POSITION pos = timeline->GetChildren().GetHeadPosition(); pos;)
      if (auto* g = dynamic_cast<CGraphicObj*>(timeline->GetChildren().GetNext(pos));
          g && g->GetOwnCore()->HasPendingMatrix())
        return g;
    return nullptr;
  };
  ASSERT_TRUE(keeping(Timeline())) << "drawing and selecting leave it";
  ASSERT_TRUE(m_doc.GetDocObj()->ApplyShapeOperation(CDocObj::kShapeAdd, false, false));
  EXPECT_FALSE(keeping(Timeline()));
  std::vector<CDoublePoint> all;
  for (POSITION pos = Timeline()->GetChildren().GetHeadPosition(); pos;)
    if (auto* g = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetNext(pos))) {
      const std::vector<CDoublePoint> v = WindowVertices(g);
      all.insert(all.end(), v.begin(), v.end());
    }
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const CDoublePoint& p) { return p.Distance({280, 220}) < 1; }))
      << Listed(all);
  EXPECT_FALSE(std::any_of(all.begin(), all.end(), [](const CDoublePoint& p) { return p.Distance({300, 200}) < 1; }));
  m_doc.OnEditUndo();
  CGraphicObj* original = keeping(Timeline());
  ASSERT_TRUE(original);
  EXPECT_TRUE(SameVertices(WindowVertices(original), dragged)) << Listed(WindowVertices(original));

  // Saved and opened again.
  CMatrix3 placement;
  original->GetMatrix(placement);
  const std::vector<CDoublePoint> before = DrawnVertices(original, placement);
  kovrin::test::TempDir dir;
  const std::string path = dir.File("perspective.qmv");
  ASSERT_TRUE(m_doc.OnSaveDocument(CString::FromUtf8(path), nullptr));
  CDorvoDoc reloaded;
  ASSERT_TRUE(reloaded.OnOpenDocument(CString::FromUtf8(path)));
  CSymbolObj* scene = reloaded.GetDocObj()->GetCurrentTimeline();
  ASSERT_TRUE(scene);
  CGraphicObj* again = keeping(scene);
  ASSERT_TRUE(again);
  again->GetMatrix(placement);
  EXPECT_TRUE(SameVertices(DrawnVertices(again, placement), before)) << Listed(DrawnVertices(again, placement));
}

// With the frame previewed between two keys of the selection's effect,
// the selection is computed there, not stored: no drag, handle, pivot or
// arrow key of the select tool changes it (the cursor says so and the
// handles are drawn disabled); at the key itself it moves again.
TEST_F(StageControllerTest, BetweenTwoKeysOfAPreviewedFrameTheSelectToolChangesNothing) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 300});
  m_stage.SetTool(EStageTool::kSelect);
  Click({240, 240});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  CDocObj* root = m_doc.GetDocObj();
  auto* scene = dynamic_cast<CSceneObj*>(Timeline());
  ASSERT_NE(scene, nullptr);
  {
    DocUpdateScope scope(&m_doc);
    scene->SetCurrentFrame(5, false);
  }
  doccmd::RunDocumentCommand(m_doc, doccmd::kInsertKeyframe);
  ASSERT_TRUE(root->IsEditingInContext()) << "a new key turns the frame preview on";
  scene->SetCurrentFrame(3, false);
  ASSERT_FALSE(root->CanEditSelectionInContext());
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  CSymbolObj* rect = m_stage.GetSelectedObjects().front();
  const CRect before = Bounds(rect);
  const size_t undos = m_doc.GetStateList()->GetCount();
  SStageMouse hover;
  hover.window = {240, 240};
  m_stage.MouseMove(hover, false);
  EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kNotAllowed);
  struct DisabledHandles : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
    void Handle(const CDoublePoint&, uint32_t rgb, bool) override { count += rgb == StageDisabledRgb() ? 1 : 0; }
    int count = 0;
  } drawn;
  m_stage.DrawOverlay(drawn);
  EXPECT_EQ(drawn.count, 8) << "the frame's handles";
  const struct {
    const char* what;
    CDoublePoint from, to;
    bool alt;
  } kDrags[] = {
      {"move", {240, 240}, {280, 260}, false},
      {"move copies", {240, 240}, {280, 260}, true},
      {"scale by a corner", {298, 298}, {340, 350}, false},
      {"scale by a side", {298, 250}, {340, 250}, false},
      {"turn outside a corner", {306, 306}, {250, 340}, false},
      {"the pivot", {250, 250}, {270, 270}, false},
  };
  for (const auto& d : kDrags) {
    SCOPED_TRACE(d.what);
    // (A press beside the shape took the selection away.)
    if (m_stage.GetSelectedObjects().empty()) Click({240, 240});
    Drag(d.from, d.to, false, false, d.alt);
    EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos);
    EXPECT_EQ(Children(), 1);
    EXPECT_EQ(Bounds(rect), before);
  }
  EXPECT_TRUE(m_stage.KeyDown(kStageKeyRight, false, false));
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos);
  EXPECT_EQ(Bounds(rect), before);
  // At the key the selection moves again.
  scene->SetCurrentFrame(5, false);
  ASSERT_TRUE(root->CanEditSelectionInContext());
  Drag({240, 240}, {280, 260});
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
}

// A handle drag resizes or scales by the select tool's mode: the plain
// mode gives the shape's points the new size and keeps its placement (and
// its line width); the transform mode scales the placement and keeps the
// points.
TEST_F(StageControllerTest, ThePlainModeResizesAShapeAndTheTransformModeScalesIt) {
  const struct {
    unsigned command;
    double matrixScale, pointsScale;  // after doubling the width
  } kCases[] = {{stage_cmd::kSelectTool, 1, 2}, {stage_cmd::kTransformTool, 2, 1}};
  StageShowsTheMovie shown(m_doc, m_stage);
  CStageCommands commands(m_stage);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    m_stage.SetTool(EStageTool::kRectangle);
    Drag({200, 200}, {300, 300});
    auto* shape = dynamic_cast<CGraphicObj*>(m_stage.GetSelectedObjects().front());
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(commands.ExecuteCommand(c.command));
    ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
    const size_t undos = m_doc.GetStateList()->GetCount();
    CDoubleRect points;
    shape->GetOwnCore()->GetPointBounds(points, false);
    const double pointsWidth = points.Width();
    CDoublePoint h[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(shape, h));
    // The right side's handle, just inside the edge (which a press on it
    // would bend).
    const CDoublePoint press = h[5] - CDoublePoint(5, 0);
    ASSERT_EQ(shape->HitTestHandle(press * 20.0, false), 5);
    Drag(press, press + CDoublePoint(h[5].x - h[7].x, 0));
    EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
    CMatrix3 m;
    shape->GetMatrix(m);
    EXPECT_NEAR(m.GetScale().x, c.matrixScale, 0.05);
    EXPECT_NEAR(m.GetScale().y, 1, 1e-6);
    shape->GetOwnCore()->GetPointBounds(points, false);
    EXPECT_NEAR(points.Width() / pointsWidth, c.pointsScale, 0.06);
    EXPECT_NEAR(Bounds(shape).Width(), 205, 4) << "about twice as wide on the stage either way";
    m_doc.OnEditUndo();
    m_doc.OnEditUndo();
    EXPECT_EQ(Children(), 0);
  }
}

// Ctrl held lends the select tool's plain mode: in the perspective mode
// the shape shows its eight handles while it is held and a corner scales
// it; released, its four corners come back.
TEST_F(StageControllerTest, CtrlHeldWorksAsThePlainSelectMode) {
  StageShowsTheMovie shown(m_doc, m_stage);
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 300});
  CStageCommands commands(m_stage);
  ASSERT_TRUE(commands.ExecuteCommand(stage_cmd::kPerspectiveTool));
  CSymbolObj* shape = m_stage.GetSelectedObjects().front();
  auto handles = [&] {
    HandleCount drawn;
    m_stage.DrawOverlay(drawn);
    return drawn.count;
  };
  EXPECT_EQ(handles(), 4);
  SStageMouse hover;
  hover.window = {400, 400};
  hover.control = true;
  m_stage.MouseMove(hover, false);
  EXPECT_TRUE(m_stage.IsTemporaryPlainSelect());
  EXPECT_FALSE(m_doc.GetDocObj()->IsSelectionConstrained());
  EXPECT_EQ(m_stage.GetSelectMode(), ESelectMode::kPerspective) << "the mode itself stays";
  EXPECT_EQ(handles(), 8);
  Drag({298, 298}, {348, 348}, false, true);
  CMatrix3 m;
  shape->GetMatrix(m);
  EXPECT_NEAR(m.GetScale().x, 1.5, 0.05) << "scaled, not distorted";
  EXPECT_NEAR(m.GetScale().y, 1.5, 0.05);
  hover.control = false;
  m_stage.MouseMove(hover, false);
  EXPECT_FALSE(m_stage.IsTemporaryPlainSelect());
  EXPECT_TRUE(m_doc.GetDocObj()->IsSelectionConstrained());
  EXPECT_EQ(handles(), 4);
}

// A handle scale gives a dynamic text field a wider box, its letters
// staying as they are; a static text stretches with its frame.
TEST_F(StageControllerTest, ScalingADynamicTextResizesItsBox) {
  struct Case {
    bool dynamic;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    m_stage.SetTool(EStageTool::kText);
    Click({200, 200});
    for (char16_t ch : std::u16string(u"Hi")) m_stage.CharInput(ch);
    m_stage.KeyDown(kStageKeyEscape, false, false);
    m_stage.SetTool(EStageTool::kSelect);
    auto* text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
    ASSERT_NE(text, nullptr);
    if (c.dynamic) text->textType = CTextContent::kDynamic;
    text->RelayoutNow();
    Timeline()->SelectChild(text);
    m_stage.NotifySelectionChanged();
    const int box = text->boxWidth;
    CDoublePoint h[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(text, h));
    // The right edge's handle dragged out by the frame's width.
    Drag(h[5], h[5] + CDoublePoint(h[5].x - h[7].x, 0));
    CMatrix3 m;
    text->GetMatrix(m);
    if (c.dynamic) {
      EXPECT_NEAR(m.GetScale().x, 1, 1e-6);
      EXPECT_GT(text->boxWidth, box * 3 / 2);
    } else {
      EXPECT_NEAR(m.GetScale().x, 2, 0.05);
    }
    CDoublePoint a[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(text, a));
    // The left edge stays where it was.
    EXPECT_NEAR(a[7].x, h[7].x, 1.5) << c.dynamic;
    m_doc.OnEditUndo();  // the scale
    m_doc.OnEditUndo();  // the typing
    m_doc.OnEditUndo();  // the new text
    ASSERT_EQ(Children(), 0);
  }
}

// Clicking a turned device-font text with the select tool points out once
// that the player shows such a text upright; the click still selects it and
// leaves no press going, and a later drag moves it.
TEST_F(StageControllerTest, ClickingATurnedDeviceFontTextPointsItOutOnce) {
  ScopedServices<ScriptedServices> services;
  WarningSuppression::SetEnabled(6078, true);
  m_stage.SetTool(EStageTool::kText);
  Click({200, 200});
  for (char16_t ch : std::u16string(u"Turned")) m_stage.CharInput(ch);
  m_stage.KeyDown(kStageKeyEscape, false, false);
  m_stage.SetTool(EStageTool::kSelect);
  Click({600, 500});
  auto* text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  text->deviceFonts = true;
  CMatrix3 m;
  text->GetMatrix(m);
  CMatrix3 turned;
  turned.SetScaleRotation(1, 1, 30, 120);
  turned.SetTranslation(m.GetTranslation());
  text->SetMatrix(turned);
  text->RelayoutNow();
  m_stage.NotifySelectionChanged();
  const CRect box = Bounds(text);
  const CDoublePoint middle((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
  auto warnings = [&] {
    return std::count_if(services->messages.begin(), services->messages.end(), [](const MessageBoxRequest& r) {
      return r.caption == CString(u"Device font with stretch, mirror, rotation, skew or alpha");
    });
  };
  services->messages.clear();
  Click(middle);
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  EXPECT_EQ(m_stage.GetSelectedObjects().front(), text);
  EXPECT_EQ(warnings(), 1);
  EXPECT_FALSE(m_stage.IsPressed());
  Click({600, 500});
  Click(middle);
  EXPECT_EQ(warnings(), 1);
  Drag(middle, middle + CDoublePoint(40, 0));
  EXPECT_NEAR(Bounds(text).left, box.left + 40, 2);
  EXPECT_EQ(warnings(), 1);
}

// The tool commands show a radio mark on the chosen tool; while Space or
// Ctrl+Space lends the hand or the zoom, the mark moves to the lent tool.
TEST_F(StageControllerTest, ToolCommandsMarkTheToolAtWork) {
  CStageCommands commands(m_stage);
  auto marked = [&](UINT id) {
    CCmdUIState ui(id);
    commands.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_FALSE(ui.check.has_value()) << "a radio mark, not a check: " << id;
    return ui.radio.value_or(false);
  };
  struct SCase {
    const char* name;
    bool space, control;
    bool rectangle, hand, zoom;
  } cases[] = {
      {"no key", false, false, true, false, false},
      {"Space", true, false, false, true, false},
      {"Ctrl+Space", true, true, false, false, true},
      {"Ctrl (the select tool lent)", false, true, false, false, false},
  };
  m_stage.SetTool(EStageTool::kRectangle);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_stage.SetSpaceHeld(c.space);
    m_stage.SetControlHeld(c.control);
    EXPECT_EQ(marked(stage_cmd::kRectangleTool), c.rectangle);
    EXPECT_EQ(marked(stage_cmd::kHandTool), c.hand);
    EXPECT_EQ(marked(stage_cmd::kZoomTool), c.zoom);
    EXPECT_FALSE(marked(stage_cmd::kEllipseTool));
  }
  m_stage.SetSpaceHeld(false);
  m_stage.SetControlHeld(false);
}

// Undo while a text is typed goes on editing that same text, even when the
// undo takes away an object before it (which moves its place in the list).
TEST_F(StageControllerTest, UndoWhileTypingKeepsEditingTheSameText) {
  CStageCommands commands(m_stage);
  m_stage.SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  ASSERT_NE(tool, nullptr);
  auto type = [&](CDoublePoint at, const std::u16string& text) {
    Click(at);
    for (char16_t c : text) m_stage.CharInput(c);
    CTextObj* made = tool->GetEditedText();
    m_stage.KeyDown(kStageKeyEscape, false, false);
    return made;
  };
  type({150, 150}, u"aaa");
  CTextObj* b = type({150, 300}, u"bbb");
  ASSERT_NE(b, nullptr);
  // A newer object, before the two in the list.
  type({150, 450}, u"ccc");
  ASSERT_EQ(Children(), 3);
  ASSERT_NE(Timeline()->GetChildren().GetHead(), b);
  const CRect box = Bounds(b);
  Click({(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0});
  ASSERT_EQ(tool->GetEditedText(), b);
  m_stage.KeyDown(kStageKeyEnd, false, false);
  m_stage.CharInput(u'x');
  ASSERT_EQ(b->GetDisplayText(), CString(u"bbbx"));
  // Undo the typing, then the newer text: the edit stays in "bbb".
  for (int step = 0; step < 8 && Children() == 3; ++step) {
    ASSERT_TRUE(commands.OnCmdMsg(stage_cmd::kEditUndo, CN_COMMAND, nullptr));
    ASSERT_NE(tool->GetEditedText(), nullptr) << step;
    EXPECT_EQ(tool->GetEditedText()->GetDisplayText(), CString(u"bbb")) << step;
  }
  ASSERT_EQ(Children(), 2);
  ASSERT_NE(tool->GetEditedText(), nullptr) << "the text typed in is still there";
  EXPECT_EQ(tool->GetEditedText()->GetDisplayText(), CString(u"bbb")) << "the same text, not the one beside it";
  m_stage.KeyDown(kStageKeyEscape, false, false);
}

// While a text is typed on the stage, the Edit menu's Copy, Cut, Paste and
// Delete act on its characters and say so; otherwise they are the movie's.
TEST_F(StageControllerTest, TheEditMenuActsOnTheTypedText) {
  ScopedServices<ScriptedServices> services;
  CStageCommands commands(m_stage);
  auto update = [&](UINT id) {
    CCmdUIState ui(id);
    const bool handled = commands.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui) != FALSE;
    return std::make_pair(handled, ui);
  };
  EXPECT_FALSE(update(stage_cmd::kEditCopy).first) << "no text typed: the movie's Copy";
  m_stage.SetTool(EStageTool::kText);
  Click({200, 200});
  for (char16_t ch : std::u16string(u"Hello")) m_stage.CharInput(ch);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  ASSERT_NE(tool, nullptr);
  // Nothing selected: Copy, Cut and Delete are off.
  auto [handled, copy] = update(stage_cmd::kEditCopy);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(copy.enabled.value_or(true));
  EXPECT_EQ(copy.text.value_or(CString()), CString(u"Copy Text"));
  EXPECT_EQ(update(stage_cmd::kEditCut).second.text.value_or(CString()), CString(u"Cut Text"));
  EXPECT_EQ(update(stage_cmd::kEditClear).second.text.value_or(CString()), CString(u"Delete Text"));
  // "llo" selected, cut, and pasted back at the start.
  tool->SetCaret(2, false);
  tool->SetCaret(5, true);
  EXPECT_TRUE(update(stage_cmd::kEditCut).second.enabled.value_or(false));
  ASSERT_TRUE(commands.OnCmdMsg(stage_cmd::kEditCut, CN_COMMAND, nullptr));
  EXPECT_EQ(tool->GetEditedText()->GetDisplayText(), CString(u"He"));
  EXPECT_TRUE(update(stage_cmd::kEditPaste).second.enabled.value_or(false));
  auto [specialHandled, special] = update(stage_cmd::kEditPasteSpecial);
  EXPECT_TRUE(specialHandled);
  EXPECT_FALSE(special.enabled.value_or(true)) << "no Paste Special into a typed text";
  tool->SetCaret(0, false);
  ASSERT_TRUE(commands.OnCmdMsg(stage_cmd::kEditPaste, CN_COMMAND, nullptr));
  EXPECT_EQ(tool->GetEditedText()->GetDisplayText(), CString(u"lloHe"));
  {
    // Objects copied put their plain text beside their own format: that text
    // is no "Paste Text", and pasting leaves the text alone.
    auto [pasteHandled, paste] = update(stage_cmd::kEditPaste);
    EXPECT_TRUE(pasteHandled);
    EXPECT_TRUE(paste.enabled.value_or(false));
    EXPECT_EQ(paste.text.value_or(CString()), CString(u"Paste Text"));
    for (const char16_t* own : {u"Dorvo.Object", u"Dorvo.Scene", u"Dorvo.Effect", u"Dorvo.Event"}) {
      SCOPED_TRACE(CString(own).ToUtf8());
      ASSERT_TRUE(Services().SetClipboard({{CString(own), {1, 2}}, {CString(kClipboardText), {'x'}}}));
      EXPECT_FALSE(update(stage_cmd::kEditPaste).second.enabled.value_or(true));
      ASSERT_TRUE(commands.OnCmdMsg(stage_cmd::kEditPaste, CN_COMMAND, nullptr));
      EXPECT_EQ(tool->GetEditedText()->GetDisplayText(), CString(u"lloHe"));
    }
    ASSERT_TRUE(Services().SetClipboard({{CString(kClipboardText), {'x'}}}));
    EXPECT_TRUE(update(stage_cmd::kEditPaste).second.enabled.value_or(false));
  }
  tool->SetCaret(0, false);
  tool->SetCaret(3, true);
  ASSERT_TRUE(commands.OnCmdMsg(stage_cmd::kEditClear, CN_COMMAND, nullptr));
  EXPECT_EQ(tool->GetEditedText()->GetDisplayText(), CString(u"He"));
  // The text still exists: Delete took its characters, not the object.
  EXPECT_EQ(Children(), 1);
  // Select All takes the text's characters and says so.
  auto [selectHandled, selectAll] = update(stage_cmd::kEditSelectAll);
  EXPECT_TRUE(selectHandled);
  EXPECT_TRUE(selectAll.enabled.value_or(false));
  EXPECT_EQ(selectAll.text.value_or(CString()), CString(u"Select All Text"));
  tool->SetCaret(1, false);
  ASSERT_TRUE(commands.OnCmdMsg(stage_cmd::kEditSelectAll, CN_COMMAND, nullptr));
  EXPECT_EQ(std::min(tool->GetCaret(), tool->GetAnchor()), 0);
  EXPECT_EQ(std::max(tool->GetCaret(), tool->GetAnchor()), 2);
  // With the text tool but no text typed in, there is nothing to select.
  tool->Commit();
  auto [idleHandled, idle] = update(stage_cmd::kEditSelectAll);
  EXPECT_TRUE(idleHandled);
  EXPECT_FALSE(idle.enabled.value_or(true));
}

TEST_F(StageControllerTest, TheTextToolTypesAWordAndTheKnifeCutsAShape) {
  m_stage.SetTool(EStageTool::kText);
  Click({200, 200});
  for (char16_t c : std::u16string(u"Hello")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyBackspace, false, false);
  m_stage.KeyDown(kStageKeyEscape, false, false);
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
  const int children = Children();
  m_stage.SetTool(EStageTool::kKnife);
  Drag({280, 340}, {420, 345});
  // Two pieces, both selected.
  EXPECT_EQ(Children(), children + 1);
  EXPECT_EQ(m_stage.GetSelectedObjects().size(), 2u);
  m_doc.OnEditUndo();
  EXPECT_EQ(Children(), children);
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
  m_stage.KeyDown(kStageKeyEscape, false, false);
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
  // The clicked point comes to the window's centre.
  EXPECT_NEAR(m_stage.WindowToDoc(CDoublePoint(400, 300)).x, doc.x, 1e-6);
  EXPECT_NEAR(m_stage.WindowToDoc(CDoublePoint(400, 300)).y, doc.y, 1e-6);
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

  // Ctrl+Space lends any tool the zoom: a click zooms in about the point,
  // with Alt out; the tool stays, even when tools revert after one use.
  m_stage.SetZoom(1, at);
  m_stage.SetTool(EStageTool::kRectangle);
  m_stage.SetToolsStaySelected(false);
  m_stage.SetSpaceHeld(true);
  SStageMouse zoom;
  zoom.window = at;
  zoom.control = true;
  m_stage.MouseMove(zoom, false);
  EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kZoomIn);
  m_stage.MouseDown(zoom);
  m_stage.MouseUp(zoom);
  EXPECT_EQ(m_stage.View().GetZoom(), 1.5);
  zoom.alt = true;
  m_stage.MouseDown(zoom);
  m_stage.MouseUp(zoom);
  EXPECT_EQ(m_stage.View().GetZoom(), 1.0);
  m_stage.SetSpaceHeld(false);
  EXPECT_EQ(m_stage.GetToolId(), EStageTool::kRectangle);
  EXPECT_EQ(Children(), 0);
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

// The grid and snapping the movie's commands turn on are what the stage
// draws and snaps to: a rectangle started near a grid crossing starts on it.
TEST_F(StageControllerTest, TheMoviesSnapToGridCommandSnapsTheDrawingTools) {
  CDocObj* root = m_doc.GetDocObj();
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({156, 105}, {256, 164});
  CSymbolObj* free = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(free, nullptr);

  ASSERT_TRUE(doccmd::IsDocumentCommandEnabled(*root, doccmd::kSnapGridFirst));
  doccmd::RunDocumentCommand(m_doc, doccmd::kSnapGridFirst);
  doccmd::RunDocumentCommand(m_doc, doccmd::kShowGridFirst);
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({156, 105}, {256, 164});
  EXPECT_TRUE(m_stage.Guides().snapToGrid);
  EXPECT_TRUE(m_stage.Guides().showGrid);
  CSymbolObj* snapped = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(snapped, free);
  // The stage's corner is at window (100, 50): the rectangle starts on the
  // grid crossing (60, 60) of the 20-pixel grid, not at (56, 55) (within
  // the tolerance of 6 pixels).
  EXPECT_NEAR(Bounds(snapped).left - Bounds(free).left, 4, 0.5);
  EXPECT_NEAR(Bounds(snapped).top - Bounds(free).top, 5, 0.5);
}

// The select tool's working modes: chosen (again) by their commands, kept
// by the movie for its edit permissions. In the perspective mode the area
// just outside a corner no longer turns the selection; the transform mode
// turns it; choosing the select tool from another tool is the plain mode.
TEST_F(StageControllerTest, TheSelectToolsModesSetTheMoviesPermissions) {
  GroupOption off(false);
  CDocObj* root = m_doc.GetDocObj();
  CStageCommands commands(m_stage);
  m_stage.SetTool(EStageTool::kHand);
  m_stage.SetTool(EStageTool::kSelect);
  EXPECT_EQ(root->GetSelectToolMode(), CDocObj::kSelectPlain);
  // Nothing selected: only the plain mode has something to work on.
  EXPECT_FALSE(m_stage.CanChooseSelectMode(ESelectMode::kTransform));
  EXPECT_FALSE(commands.OnCmdMsg(stage_cmd::kPerspectiveTool, CN_COMMAND, nullptr) &&
               m_stage.GetSelectMode() == ESelectMode::kPerspective);
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 260});
  m_stage.SetTool(EStageTool::kSelect);
  Click({250, 230});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  auto* rect = m_stage.GetSelectedObjects().front();
  auto corners = [&] {
    CDoublePoint h[8];
    EXPECT_TRUE(m_stage.GetObjectHandles(rect, h));
    return std::vector<CDoublePoint>(h, h + 4);
  };
  const std::vector<CDoublePoint> before = corners();
  const CDoublePoint centre = (before[0] + before[2]) / 2.0;
  const CDoublePoint outside = before[1] + CDoublePoint(6, -6);
  const CDoublePoint v = outside - centre;

  ASSERT_TRUE(commands.OnCmdMsg(stage_cmd::kPerspectiveTool, CN_COMMAND, nullptr));
  EXPECT_EQ(m_stage.GetSelectMode(), ESelectMode::kPerspective);
  EXPECT_EQ(root->GetSelectToolMode(), CDocObj::kSelectPerspective);
  EXPECT_EQ(GetProfileInt(CString(u"Movie"), CString(u"SelectToolMode"), -1), 2);
  EXPECT_TRUE(root->IsSelectionConstrained());
  Drag(outside, centre + CDoublePoint(-v.y, v.x));
  std::vector<CDoublePoint> now = corners();
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(now[i].Distance(before[i]), 0, 0.5) << i;
  // (That press was on empty stage: it took the selection away.)
  Click({250, 230});

  ASSERT_TRUE(commands.OnCmdMsg(stage_cmd::kTransformTool, CN_COMMAND, nullptr));
  EXPECT_EQ(m_stage.GetSelectMode(), ESelectMode::kTransform);
  EXPECT_EQ(root->GetSelectToolMode(), CDocObj::kSelectTransform);
  EXPECT_FALSE(root->IsSelectionConstrained());
  Drag(outside, centre + CDoublePoint(-v.y, v.x));
  now = corners();
  EXPECT_NEAR(now[1].x - now[0].x, 0, 1.5) << "a quarter turn";

  // The plain command, and the select tool chosen from another tool, come
  // back to plain selection.
  ASSERT_TRUE(commands.OnCmdMsg(stage_cmd::kSubselectTool, CN_COMMAND, nullptr));
  EXPECT_EQ(m_stage.GetSelectMode(), ESelectMode::kReshape);
  EXPECT_EQ(root->GetSelectToolMode(), CDocObj::kSelectPlain);
  m_stage.SetTool(EStageTool::kHand);
  m_stage.SetTool(EStageTool::kSelect);
  EXPECT_EQ(m_stage.GetSelectMode(), ESelectMode::kPlain);
  // A movie shown on the stage hands its kept mode to the select tool.
  root->SetSelectToolMode(CDocObj::kSelectPerspective);
  m_stage.SetDocument(&m_doc);
  EXPECT_EQ(m_stage.GetSelectMode(), ESelectMode::kPerspective);
  SSelectToolState state;
  m_stage.GetSelectToolState(state);
  EXPECT_TRUE(state.current && state.perspective && !state.transform && !state.reshape);
}

// The undo entries the document holds (each undone, then redone again).
int UndoDepth(CDorvoDoc& doc, std::vector<CString>* labels = nullptr) {
  int n = 0;
  CString label;
  while (doc.CanUndo(&label)) {
    if (labels) labels->push_back(label);
    doc.OnEditUndo();
    ++n;
  }
  for (int i = 0; i < n; ++i) doc.OnEditRedo();
  return n;
}

// Guides come out of the rulers: a click across the ruler, a drag along
// it; a guide dragged back onto a ruler goes; each is one undo entry and
// the scene keeps them.
TEST_F(StageControllerTest, GuidesArePulledOutOfTheRulersMovedAndDroppedBack) {
  m_stage.Guides().showRulers = true;
  CDocObj* root = m_doc.GetDocObj();
  root->SetLayoutAid(CDocObj::kAidShowGuides, false);
  struct Case {
    const char* what;
    CDoublePoint from, to;
    bool horizontal;
    double position;  // document pixels
  } cases[] = {
      // The stage's corner is at window (100, 50).
      {"click on the top ruler", {250, 8}, {250, 8}, false, 150},
      {"click on the left ruler", {8, 170}, {8, 170}, true, 120},
      {"drag out of the top ruler", {300, 8}, {300, 130}, true, 80},
      {"drag out of the left ruler", {8, 300}, {340, 300}, false, 240},
  };
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drag(c.from, c.to);
    ASSERT_EQ(SceneGuides().size(), ++n);
    EXPECT_EQ(SceneGuides().back().horizontal, c.horizontal);
    EXPECT_NEAR(SceneGuides().back().position, c.position * 20, 0.5);
  }
  EXPECT_TRUE(root->GetGuides().empty()) << "the scene's own guides, not the movie's";
  EXPECT_TRUE(root->GetLayoutAid(CDocObj::kAidShowGuides)) << "a new guide shows the guides";
  EXPECT_EQ(UndoDepth(m_doc), 4);
  EXPECT_EQ(m_stage.GetDraggedGuide(), -1);

  // Moved with the constrain key: on the ruler's minor marks (5 pixels at
  // 100 %); the move is "Dragging Global Guideline".
  SStageMouse m;
  m.window = {250, 120};
  m_stage.MouseDown(m);
  m.shift = true;
  m.window = {263, 140};
  m_stage.MouseMove(m, true);
  EXPECT_EQ(m_stage.GetHint().ToUtf8(), "Vertical guide at: 165.0");
  m_stage.MouseUp(m);
  EXPECT_NEAR(SceneGuides()[0].position, 165 * 20, 0.5);
  CString label;
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_EQ(label.ToUtf8(), "Undo Dragging Local Guideline");

  // The release puts a pulled or moved guide where the pointer rests,
  // even when the toolkit held back the last move before it.
  for (const bool pulled : {true, false}) {
    SCOPED_TRACE(pulled ? "pulled" : "moved");
    const size_t count = SceneGuides().size();
    m.shift = false;
    m.window = pulled ? CDoublePoint(300, 8) : CDoublePoint(263, 200);
    m_stage.MouseDown(m);
    m.window = {pulled ? 300.0 : 240.0, 100};
    m_stage.MouseMove(m, true);
    m.window = {pulled ? 300.0 : 230.0, 140};
    m_stage.MouseUp(m);
    ASSERT_EQ(SceneGuides().size(), pulled ? count + 1 : count);
    const SMovieGuide g = pulled ? SceneGuides().back() : SceneGuides()[0];
    EXPECT_NEAR(g.position, (pulled ? 90 : 130) * 20, 0.5);
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
  }

  // Dragged onto a ruler it goes; Undo brings it back.
  Drag({263, 200}, {263, 5});
  ASSERT_EQ(SceneGuides().size(), 3u);
  m_doc.OnEditUndo();
  m_stage.OnDocumentChanged();
  EXPECT_EQ(SceneGuides().size(), 4u);

  // Escape drops a pull; a pull dropped back onto the ruler makes nothing.
  m.shift = false;
  m.window = {400, 8};
  m_stage.MouseDown(m);
  m.window = {400, 300};
  m_stage.MouseMove(m, true);
  EXPECT_EQ(m_stage.Guides().GetGuides().size(), 5u) << "the pulled guide shows";
  EXPECT_TRUE(m_stage.KeyDown(kStageKeyEscape, false, false));
  m_stage.MouseUp(m);
  EXPECT_EQ(SceneGuides().size(), 4u);
  Drag({400, 8}, {400, 8 + 2});  // never left the ruler: a click
  EXPECT_EQ(SceneGuides().size(), 5u);
  m_doc.OnEditUndo();
  Drag({400, 8}, {400, 300});
  Drag({400, 300}, {400, 300});  // (a click on it moves nothing)
  const size_t before = SceneGuides().size();
  Drag({400, 300}, {400, 4});
  EXPECT_EQ(SceneGuides().size(), before - 1);

  // A double click on a guide asks for its position; a new one moves it
  // ("Editing Guideline"), text that is not a number or Cancel leaves it.
  double asked = -1;
  bool answer = true;
  double typed = 222;
  m_stage.askGuidePosition = [&](bool horizontal, bool insert, double& pixels) {
    EXPECT_FALSE(horizontal);
    EXPECT_FALSE(insert);
    asked = pixels;
    if (answer) pixels = typed;
    return answer;
  };
  Click({265, 300}, false, 2);
  EXPECT_NEAR(asked, 165, 1e-9);
  EXPECT_NEAR(SceneGuides()[0].position, 222 * 20, 0.5);
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_EQ(label.ToUtf8(), "Undo Editing Guideline");
  answer = false;
  const int entries = UndoDepth(m_doc);
  Click({100 + 222, 300}, false, 2);
  EXPECT_NEAR(SceneGuides()[0].position, 222 * 20, 0.5);
  EXPECT_EQ(UndoDepth(m_doc), entries);
  m_doc.OnEditUndo();
  m_stage.OnDocumentChanged();
  EXPECT_NEAR(SceneGuides()[0].position, 165 * 20, 0.5);
  // The Edit Guide command of the guide's context menu names its own step.
  answer = true;
  typed = 190;
  m_stage.SyncGuidesWithMovie();
  m_stage.PrepareContextMenu({265, 300});
  CStageCommands commands(m_stage);
  EXPECT_TRUE(commands.OnCmdMsg(stage_cmd::kEditGuide, CN_COMMAND, nullptr));
  EXPECT_NEAR(SceneGuides()[0].position, 190 * 20, 0.5);
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_EQ(label.ToUtf8(), "Undo Edit Guideline");
  m_doc.OnEditUndo();
  m_stage.OnDocumentChanged();

  // Locked guides stay where they are: the press goes to the tool.
  root->SetLayoutAid(CDocObj::kAidLockGuides, true);
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({250, 100}, {320, 160});
  EXPECT_NEAR(SceneGuides()[0].position, 165 * 20, 0.5);
  EXPECT_EQ(Children(), 1);
}

// Shapes touching a guide go with it: one whose top lies on the guide
// moves with it; one held by a second guide on its bottom edge is
// stretched between the two; a guide dropped onto its ruler leaves the
// shape where it was. The scene's own guides carry shapes as the movie's
// do, and a guide of either list holds an edge. Each drag is one undo
// entry, which puts back the guide and the shape together.
TEST_F(StageControllerTest, ADraggedGuideCarriesTheShapesThatTouchIt) {
  m_stage.Guides().showRulers = true;
  CDocObj* root = m_doc.GetDocObj();
  root->SetLayoutAid(CDocObj::kAidShowGuides, true);
  const struct {
    const char* what;
    bool bottomGuide;
    double toY;  // window y the top guide is dragged to
    int top, bottom;  // the shape's window top and bottom after the drag
    bool local = false;  // the top guide is the scene's own (the bottom one the movie's)
  } kCases[] = {
      {"top on the guide: moved", false, 240, 240, 340},
      {"held below: stretched", true, 170, 170, 300},
      {"dropped onto the ruler: stays", false, 5, 200, 300},
      {"the scene's guide, top on it: moved", false, 240, 240, 340, true},
      {"the scene's guide, held below by the movie's: stretched", true, 170, 170, 300, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    m_stage.SetTool(EStageTool::kRectangle);
    Drag({200, 200}, {300, 300});
    ASSERT_EQ(Children(), 1);
    auto first = [&] { return DYNAMIC_DOWNCAST(CSymbolObj, Timeline()->GetChildren().GetHead()); };
    CSymbolObj* shape = first();
    ASSERT_NE(shape, nullptr);
    const CRect before = Bounds(shape);
    // Window y 200 is 150 document pixels.
    auto* scene = dynamic_cast<CSceneObj*>(Timeline());
    ASSERT_NE(scene, nullptr);
    if (c.local) scene->AddGuideline(true, 150 * 20, false);
    else root->AddGuide(true, 150 * 20, false, true);
    if (c.bottomGuide) root->AddGuide(true, 250 * 20, false, true);
    m_stage.OnDocumentChanged();
    const size_t undos = m_doc.GetStateList()->GetCount();
    SStageMouse m;
    m.window = {500, 200};
    m_stage.MouseDown(m);
    m.window = {500, (200 + c.toY) / 2};
    m_stage.MouseMove(m, true);
    m.window = {500, c.toY};
    m_stage.MouseMove(m, true);
    // The window rectangle has a margin around the drawn frame (200-300).
    EXPECT_NEAR(Bounds(shape).top - before.top, c.toY - 200, 2) << "it follows while the guide moves";
    m_stage.MouseUp(m);
    EXPECT_TRUE(root->GetGuideDragRecords().empty());
    EXPECT_NEAR(Bounds(shape).top - before.top, c.top - 200, 2);
    EXPECT_NEAR(Bounds(shape).bottom - before.bottom, c.bottom - 300, 2);
    EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    ASSERT_EQ(Children(), 1);
    EXPECT_EQ(Bounds(first()), before) << "Undo puts the shape back with the guide";
    scene = dynamic_cast<CSceneObj*>(Timeline());
    ASSERT_NE(scene, nullptr);
    if (c.local) {
      ASSERT_EQ(scene->GetGuideLines().size(), 1u);
      EXPECT_NEAR(scene->GetGuideLines()[0]->GetPosition(), 150 * 20, 0.5);
    } else {
      EXPECT_NEAR(root->GetGuides()[0].position, 150 * 20, 0.5);
    }
    // Clean up for the next case: no shape, no guides.
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    ASSERT_EQ(Children(), 0);
    while (!root->GetGuides().empty()) root->RemoveGuide(0, true, false);
    scene = dynamic_cast<CSceneObj*>(Timeline());
    if (scene) scene->RemoveAllGuidelines(false);
    m_stage.OnDocumentChanged();
  }
}

// Inside a group opened for editing, or a clip opened in place, a guide
// carries the parts that touch it on the stage, wherever the group or clip
// is placed and however scaled: the parts' bounds go through the placement
// before they are compared with the guide, and the move goes back through
// it. The part on the guide moves (or stretches, held by a second guide);
// the other part and the group stay. One undo entry puts it back.
TEST_F(StageControllerTest, AGuideCarriesThePartsOfAnOpenedGroupOrClip) {
  const struct {
    const char* what;
    bool clip;     // the parts are in a clip opened in place, else in an opened group
    double scale;  // of the group or clip, placed at stage (100, 100) pixels
    bool held;     // a second guide lies on part a's bottom
    double by;     // window pixels the guide on a's top is dragged down
  } kCases[] = {
      {"moved group", false, 1, false, 40},
      {"scaled group", false, 2, false, 40},
      {"scaled group, held below: stretched", false, 2, true, -40},
      {"clip opened in place", true, 2, false, 40},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SetUp();
    CDocObj* root = m_doc.GetDocObj();
    root->SetLayoutAid(CDocObj::kAidShowGuides, true);
    CSymbolObj* scene = Timeline();
    ASSERT_NE(scene, nullptr);
    // Part a at 0..20 pixels of its container, part b at 60..80 (below it
    // and to the right: on none of the guides).
    for (const char16_t* name : {u"a", u"b"}) {
      const double at = name[0] == u'a' ? 0 : 1200;
      CSymbolObj* box =
          CreateRectangleShapeObject(scene, CDoubleRect(at, at, at + 400, at + 400), CColor(200, 0, 0), CString(name));
      ASSERT_NE(box, nullptr);
      scene->AddChildTail(box);
    }
    // (A clip made of a part takes the part's name: the innermost is the part.)
    auto find = [&](const char16_t* name) -> CSymbolObj* {
      std::function<CSymbolObj*(CDorvoObj*)> walk = [&](CDorvoObj* o) -> CSymbolObj* {
        for (POSITION pos = o->GetChildren().GetHeadPosition(); pos;) {
          CDorvoObj* child = o->GetChildren().GetNext(pos);
          if (!child || child == o) continue;
          if (CSymbolObj* inner = walk(child)) return inner;
          if (child->GetName() == CString(name)) return DYNAMIC_DOWNCAST(CSymbolObj, child);
        }
        return nullptr;
      };
      return walk(Timeline());
    };
    std::vector<CDorvoObj*> parts;
    for (POSITION pos = scene->GetChildren().GetHeadPosition(); pos;) parts.push_back(scene->GetChildren().GetNext(pos));
    if (!c.clip) {
      scene->SelectObjects(parts, false, false);
    } else {
      scene->SelectObjects({parts.front()}, false, false);
      ASSERT_TRUE(ConvertSelectionToSprites(*scene, false, false, false));
    }
    CSymbolObj* container = c.clip ? DYNAMIC_DOWNCAST(CSymbolObj, scene->GetFirstSelectedChild())
                                   : NewGroupFromSelection(*scene);
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->IsSpriteObj(), c.clip);
    // The container scaled about the stage's corner and moved by (100,
    // 100) pixels: a's top-left then lies there.
    CSymbolObj* a = find(u"a");
    CSymbolObj* b = find(u"b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const CMatrix3 move(c.scale, 0, 0, 0, c.scale, 0, 2000, 2000, 1);
    CMatrix3 place;
    container->GetMatrix(place);
    place = place.Multiply(move);
    container->SetMatrix(place);
    scene->ClearSelection();
    scene->SelectChild(container);
    container->Expand(true, false);
    ASSERT_TRUE(container->IsExpanded());
    // In the clip, a is selected: the clip's frames are the ones edited.
    if (c.clip) {
      container->SelectChild(a);
      ASSERT_EQ(root->GetCurrentTimeline(), container);
    }
    m_stage.OnDocumentChanged();
    m_stage.NotifySelectionChanged();
    m_stage.SetTool(EStageTool::kSelect);
    // Window y is stage y + 50: a's top at stage 100 pixels.
    const double top = 100, bottom = 100 + 20 * c.scale;
    root->AddGuide(true, top * 20, false, true);
    if (c.held) root->AddGuide(true, bottom * 20, false, true);
    m_stage.OnDocumentChanged();
    const CRect aBefore = Bounds(a), bBefore = Bounds(b);
    // (The window rectangle keeps a margin of a few pixels round the frame.)
    ASSERT_NEAR(aBefore.top, top + 50, 5) << "a's top lies on the guide";
    const size_t undos = m_doc.GetStateList()->GetCount();
    Drag({500, top + 50}, {500, top + 50 + c.by});
    EXPECT_NEAR(root->GetGuides()[0].position, (top + c.by) * 20, 0.5);
    EXPECT_NEAR(Bounds(a).top - aBefore.top, c.by, 2) << "a follows the guide";
    EXPECT_NEAR(Bounds(a).bottom - aBefore.bottom, c.held ? 0 : c.by, 2)
        << (c.held ? "held by its bottom: stretched" : "moved whole");
    EXPECT_EQ(Bounds(b), bBefore) << "b is on no guide";
    if (!c.clip) {
      CMatrix3 now;
      container->GetMatrix(now);
      EXPECT_TRUE(now.IsNear(place, 1e-9)) << "the opened group itself stays";
    }
    EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    ASSERT_NE(find(u"a"), nullptr);
    EXPECT_EQ(Bounds(find(u"a")), aBefore) << "Undo puts a back with the guide";
    EXPECT_NEAR(root->GetGuides()[0].position, top * 20, 0.5);
  }
}

// A vertex added on the stage to a shape with a shape tween goes into every
// key shape too, so the tween still pairs the outlines point by point.
TEST_F(StageControllerTest, AVertexAddedOnTheStageGoesIntoTheKeyShapesOfItsTween) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  auto* rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(rect, nullptr);
  // A motion whose end morphs to a shape of its own.
  auto* tween = dynamic_cast<CEffectBase*>(CreateEffectForCommand(kCommandMoveEffect, &rect->GetEffectList()));
  ASSERT_NE(tween, nullptr);
  tween->SetStartFrame(0);
  tween->SetDuration(10);
  rect->AddEffect(tween);
  tween->SetHasMorph(true);
  ASSERT_TRUE(tween->HasTargetShape());
  const int points = rect->GetOwnCore()->GetPointCount();
  ASSERT_EQ(tween->GetMorphTargetShape()->GetPointCount(), points);
  m_stage.SetTool(EStageTool::kSelect);
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  Click({250, 150}, false, 2);  // on the top edge
  rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetOwnCore()->GetPointCount(), points + 1);
  std::vector<CShapeRecord*> linked;
  const CShapeWithStyle* part = rect->GetOwnCore()->GetParts().GetHead();
  rect->GetLinkedRecords(part->GetAt(part->GetHeadPosition()), linked);
  ASSERT_EQ(linked.size(), 1u) << "the key shape keeps the outline's structure";
  EXPECT_EQ(linked[0]->GetShapeCore()->GetPointCount(), points + 1);
}

// A double click with the select tool: a shape's edge gets a vertex (in the
// Subselection mode), a text is edited in place, a movie clip is opened
// and closed again.
TEST_F(StageControllerTest, ADoubleClickAddsAVertexEditsATextAndOpensAClip) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  auto* rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(rect, nullptr);
  const int points = rect->GetOwnCore()->GetPointCount();
  m_stage.SetTool(EStageTool::kSelect);
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  const int undo = UndoDepth(m_doc);
  Click({250, 150}, false, 2);  // on the top edge
  rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  EXPECT_EQ(rect->GetOwnCore()->GetPointCount(), points + 1);
  std::vector<CString> labels;
  EXPECT_EQ(UndoDepth(m_doc, &labels), undo + 1);
  EXPECT_EQ(labels.front().Find(CString(u"Undo Add vertex for ")), 0) << labels.front().ToUtf8();

  // A text: the text tool edits it where it stands; typing changes it as
  // the keys come, each operation one undo entry (a run of typed
  // characters one).
  m_stage.SetTool(EStageTool::kText);
  Click({400, 300});
  for (char16_t c : std::u16string(u"Halo")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyEscape, false, false);
  const int before = UndoDepth(m_doc);
  auto* text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  m_stage.SetTool(EStageTool::kSelect);
  const CRect tb = Bounds(text);
  Click({(tb.left + tb.right) / 2.0, (tb.top + tb.bottom) / 2.0}, false, 2);
  ASSERT_EQ(m_stage.GetToolId(), EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetEditedText(), text);
  // Caret keys: a table of keys typed after the text and what it becomes.
  struct Step {
    int key;          // 0: type `c`
    char16_t c;
    const char16_t* text;
    int caret;
  } steps[] = {
      {kStageKeyLeft, 0, u"Halo", 3},  {0, u'l', u"Hallo", 4},     {kStageKeyHome, 0, u"Hallo", 0},
      {kStageKeyDelete, 0, u"allo", 0}, {0, u'H', u"Hallo", 1},    {kStageKeyEnd, 0, u"Hallo", 5},
      {kStageKeyBackspace, 0, u"Hall", 4}, {kStageKeyRight, 0, u"Hall", 4}, {0, u'o', u"Hallo", 5},
  };
  for (const Step& s : steps) {
    if (s.key) m_stage.KeyDown(s.key, false, false);
    else m_stage.CharInput(s.c);
    EXPECT_EQ(text->GetDisplayText(), CString(s.text));
    EXPECT_EQ(tool->GetCaret(), s.caret);
  }
  m_stage.KeyDown(kStageKeyEscape, false, false);
  EXPECT_EQ(tool->GetEditedText(), nullptr);
  std::vector<CString> editLabels;
  // Typed l, Delete, typed H, Backspace, typed o.
  EXPECT_EQ(UndoDepth(m_doc, &editLabels), before + 5);
  ASSERT_GE(editLabels.size(), 5u);
  // (An unnamed text goes by its characters as they were.)
  const CString expected[] = {u"Insert text after caret for ", u"Delete char before caret for ",
                              u"Insert text after caret for ", u"Delete char after caret for ",
                              u"Insert text after caret for "};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(editLabels[size_t(i)].Find(expected[i]), 5) << editLabels[size_t(i)].ToUtf8();
  for (int i = 0; i < 5; ++i) m_doc.OnEditUndo();
  text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetDisplayText(), CString(u"Halo"));

  // The rectangle as a movie clip: opened by a double click, its children
  // are what the stage edits; a double click beside them closes it.
  m_stage.SetTool(EStageTool::kSelect);
  Click({250, 200});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  doccmd::RunDocumentCommand(m_doc, doccmd::kGroupAsMovieClip);
  m_stage.OnDocumentChanged();
  CSymbolObj* clip = m_stage.HitObject({250, 200});
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(clip->IsSpriteObj());
  CSymbolObj* scene = Timeline();
  Click({250, 200}, false, 2);
  EXPECT_EQ(Timeline(), clip);
  EXPECT_EQ(m_stage.GetOpenedObject(), clip);
  // Inside, the shape is picked and moved where it stands on the stage.
  Click({250, 200});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  EXPECT_NE(m_stage.GetSelectedObjects().front(), clip);
  // The picture still shows the whole scene.
  EXPECT_NE(Pixel(250, 200), 0xFFFFFFu);
  EXPECT_EQ(DifferingFromFreshPictureOf(scene), 0);
  // The clip's origin shows as a cross of two 12-pixel lines.
  {
    struct Lines : IStageOverlay {
      void Polyline(const std::vector<CDoublePoint>& p, bool, uint32_t, bool) override {
        if (p.size() == 2) lines.push_back({p[0], p[1]});
      }
      void Handle(const CDoublePoint&, uint32_t, bool) override {}
      std::vector<std::pair<CDoublePoint, CDoublePoint>> lines;
    } drawn;
    m_stage.DrawOverlay(drawn);
    CMatrix3 view;
    clip->GetViewMatrix(view, false);
    const CDoublePoint origin = view.TransformPoint(CDoublePoint(0, 0)) / 20.0;
    int arms = 0;
    for (const auto& [a, b] : drawn.lines)
      if (a.Distance(b) == 12 && ((a + b) / 2.0).Distance(origin) < 1) ++arms;
    EXPECT_EQ(arms, 2);
  }
  Click({600, 500}, false, 2);
  EXPECT_EQ(Timeline(), scene);
  EXPECT_EQ(m_stage.GetOpenedObject(), nullptr);
  EXPECT_TRUE(scene->IsChildObjectSelected(clip));
}

// The text tool's drag draws a text box whose text wraps at its width;
// Return starts a new line and the caret keys move by line; typing after
// a bold word stays bold and leaves the rest as it was; a new text nobody
// typed into goes again.
TEST_F(StageControllerTest, TheTextToolDrawsABoxTypesLinesAndKeepsStyles) {
  m_stage.SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  ASSERT_NE(tool, nullptr);
  // A click and Escape with nothing typed leaves nothing behind.
  const size_t undos = m_doc.GetStateList()->GetCount();
  Click({150, 150});
  ASSERT_NE(tool->GetEditedText(), nullptr);
  EXPECT_EQ(Children(), 1);
  m_stage.KeyDown(kStageKeyEscape, false, false);
  EXPECT_EQ(Children(), 0);
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos);

  // A Shift-drag draws a square box.
  Drag({200, 200}, {400, 260}, true);
  CTextObj* text = tool->GetEditedText();
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(m_doc.GetStateList()->GetState(undos)->label.Find(CString(u"Add text to ")), 0);
  EXPECT_TRUE(text->marginsEnabled);
  EXPECT_NEAR(text->boxWidth, m_stage.WindowToDoc({400, 0}).x - m_stage.WindowToDoc({200, 0}).x, 40);
  for (char16_t c : std::u16string(u"one")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyReturn, false, false);
  for (char16_t c : std::u16string(u"three")) m_stage.CharInput(c);
  EXPECT_EQ(text->GetDisplayText(), CString(u"one\rthree"));
  text->Relayout();
  EXPECT_EQ(text->lineStarts.size(), 2u);
  // The caret keys by line: Up keeps the place along the line, Home and End
  // stop at the line's ends (End before its break), Ctrl with them at the
  // text's; a static text's page is the whole text.
  struct Step {
    int key;
    bool shift, control;
    int caret, anchor;
  } steps[] = {
      {kStageKeyUp, false, false, 3, 3},      {kStageKeyHome, false, false, 0, 0},
      {kStageKeyEnd, false, false, 3, 3},     {kStageKeyHome, false, false, 0, 0},
      {kStageKeyDown, true, false, 4, 0},     {kStageKeyEnd, true, false, 9, 0},
      {kStageKeyHome, true, false, 4, 0},     {kStageKeyEnd, false, true, 9, 9},
      {kStageKeyHome, false, true, 0, 0},     {kStageKeyPageDown, false, false, 4, 4},
      {kStageKeyPageUp, false, false, 0, 0},  {kStageKeyRight, false, false, 1, 1},
      {kStageKeyLeft, false, false, 0, 0},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(std::to_string(st.key) + " " + std::to_string(st.caret));
    m_stage.KeyDown(st.key, st.shift, st.control);
    EXPECT_EQ(tool->GetCaret(), st.caret);
    EXPECT_EQ(tool->GetAnchor(), st.anchor);
  }
  // Bold "one", then type after it: the typed letter is bold, "three"
  // stays plain.
  text->SetBoldInRange(0, 3, true);
  m_stage.KeyDown(kStageKeyEnd, false, false);
  m_stage.CharInput(u's');
  EXPECT_EQ(text->GetDisplayText(), CString(u"ones\rthree"));
  EXPECT_EQ(text->GetBoldInRange(0, 4), 1);
  EXPECT_EQ(text->GetBoldInRange(5, 10), 0);
  // Backspace and Delete keep them too.
  m_stage.KeyDown(kStageKeyBackspace, false, false);
  m_stage.KeyDown(kStageKeyHome, false, true);
  m_stage.KeyDown(kStageKeyDelete, false, false);
  EXPECT_EQ(text->GetDisplayText(), CString(u"ne\rthree"));
  EXPECT_EQ(text->GetBoldInRange(0, 2), 1);
  EXPECT_EQ(text->GetBoldInRange(3, 8), 0);
  m_stage.KeyDown(kStageKeyEscape, false, false);
  EXPECT_EQ(tool->GetEditedText(), nullptr);
  // Undo goes back operation by operation to the empty stage.
  const size_t added = m_doc.GetStateList()->GetCount() - undos;
  // The new text, "one", Return, "three", "s", Backspace and Delete (the
  // bold set by hand records nothing).
  EXPECT_EQ(added, 7u);
  for (size_t i = 0; i < added; ++i) m_doc.OnEditUndo();
  EXPECT_EQ(Children(), 0);
}

// A new text's reference point is the corner its lines start from: the top
// right for a static text whose lines run from the right (orientations 1
// and 2), the top left for the others and for every field; clicked or
// drawn as a box alike.
TEST_F(StageControllerTest, ANewTextsReferencePointIsTheCornerItsLinesStartFrom) {
  m_stage.SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  ASSERT_NE(tool, nullptr);
  auto* templ = dynamic_cast<CTextObj*>(m_doc.GetDocObj()->GetTextTemplate());
  ASSERT_NE(templ, nullptr);
  struct Case {
    int orientation;
    bool field;
    int kind;
  } cases[] = {{0, false, 1}, {1, false, 3}, {2, false, 3}, {3, false, 1}, {1, true, 1}};
  for (const Case& c : cases) {
    for (bool box : {false, true}) {
      SCOPED_TRACE(std::to_string(c.orientation) + (c.field ? " field" : "") + (box ? " box" : " click"));
      if (c.field) templ->SetDynamicText();
      else templ->SetStaticText();
      templ->SetOrientation(c.orientation);
      if (box) Drag({200, 200}, {400, 260});
      else Click({200, 200});
      CTextObj* text = tool->GetEditedText();
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->GetReferencePointKind(), c.kind);
      // Left empty, it goes again.
      m_stage.KeyDown(kStageKeyEscape, false, false);
      ASSERT_EQ(Children(), 0);
    }
  }
}

// A format chosen on the text page while the caret stands in a static
// text with nothing selected waits for what is typed next: the typed
// characters take it (the template keeps it for them and for the page) and
// the characters before keep theirs. A caret move before typing lets it go:
// what is typed then takes the format before the caret.
TEST_F(StageControllerTest, AFormatChosenAtTheCaretGoesOnWithTypingUntilTheCaretMoves) {
  m_stage.SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  ASSERT_NE(tool, nullptr);
  Click({200, 200});
  CTextObj* text = tool->GetEditedText();
  ASSERT_NE(text, nullptr);
  for (char16_t c : std::u16string(u"ab")) m_stage.CharInput(c);
  CTextObj* templ = text_page::Template(&m_doc);
  ASSERT_NE(templ, nullptr);
  ASSERT_TRUE(text_page::IsTypingStyle(&m_doc, {text}));
  TextPageEdits bold;
  bold.bold = true;
  ASSERT_TRUE(text_page::ApplyTypingStyle(&m_doc, text, bold));
  EXPECT_EQ(text->GetBoldInRange(0, 2), 0) << "nothing typed yet";
  for (char16_t c : std::u16string(u"cd")) m_stage.CharInput(c);
  EXPECT_EQ(text->GetDisplayText(), CString(u"abcd"));
  EXPECT_EQ(text->GetBoldInRange(0, 2), 0);
  EXPECT_EQ(text->GetBoldInRange(2, 4), 1);
  EXPECT_EQ(templ->GetBoldInRange(0, 0), 1) << "what comes next is still bold";

  // Italic chosen, then the caret moved into the bold characters: the
  // italic is let go.
  TextPageEdits italic;
  italic.italic = true;
  ASSERT_TRUE(text_page::ApplyTypingStyle(&m_doc, text, italic));
  EXPECT_EQ(templ->GetItalicInRange(0, 0), 1);
  m_stage.KeyDown(kStageKeyLeft, false, false);
  EXPECT_EQ(templ->GetItalicInRange(0, 0), 0) << "the template has the format at the caret again";
  m_stage.CharInput(u'x');
  EXPECT_EQ(text->GetDisplayText(), CString(u"abcxd"));
  EXPECT_EQ(text->GetItalicInRange(0, 5), 0);
  EXPECT_EQ(text->GetBoldInRange(3, 4), 1) << "the format before the caret";
  m_stage.KeyDown(kStageKeyEscape, false, false);
}

// A field whose lines do not fit its box scrolls to the caret while it is
// edited, and shows its first line again afterwards.
TEST_F(StageControllerTest, AFieldScrollsToTheCaret) {
  m_stage.SetTool(EStageTool::kText);
  Click({200, 200});
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  CTextObj* text = tool->GetEditedText();
  ASSERT_NE(text, nullptr);
  text->SetDynamicText();
  text->SetMultiline(true);
  text->SetWordWrap(false);
  text->SetAutoSizeHeight(false);
  text->SetBoxLines(2, true);
  text->RelayoutNow();
  for (int line = 0; line < 6; ++line) {
    for (char16_t c : std::u16string(u"line")) m_stage.CharInput(c);
    if (line < 5) m_stage.KeyDown(kStageKeyReturn, false, false);
  }
  text->Relayout();
  ASSERT_EQ(text->lineStarts.size(), 6u);
  EXPECT_GE(text->firstVisibleLine, 4);
  m_stage.KeyDown(kStageKeyHome, false, true);
  EXPECT_EQ(text->firstVisibleLine, 0);
  m_stage.KeyDown(kStageKeyEnd, false, true);
  EXPECT_GE(text->firstVisibleLine, 4);
  // The box made one line high from outside the tool (a panel): the new
  // layout keeps the caret's last line shown.
  text->SetBoxLines(1, true);
  text->RelayoutNow();
  EXPECT_EQ(text->firstVisibleLine, 5);
  m_stage.KeyDown(kStageKeyEscape, false, false);
  EXPECT_EQ(text->firstVisibleLine, 0);

  // Lines removed at the end of a taller field: it scrolls back so that it
  // stays filled to its bottom, not one line shown over a gap.
  Click({200, 400});
  text = tool->GetEditedText();
  ASSERT_NE(text, nullptr);
  text->SetDynamicText();
  text->SetMultiline(true);
  text->SetWordWrap(false);
  text->SetAutoSizeHeight(false);
  text->SetBoxLines(5, true);
  text->RelayoutNow();
  for (int line = 0; line < 8; ++line) {
    for (char16_t c : std::u16string(u"line")) m_stage.CharInput(c);
    if (line < 7) m_stage.KeyDown(kStageKeyReturn, false, false);
  }
  text->Relayout();
  ASSERT_EQ(text->lineStarts.size(), 8u);
  const int shown = 8 - text->firstVisibleLine;
  ASSERT_GE(shown, 2);
  for (int i = 0; i < 2 * 5; ++i) m_stage.KeyDown(kStageKeyBackspace, false, false);
  text->Relayout();
  ASSERT_EQ(text->lineStarts.size(), 6u);
  EXPECT_EQ(text->firstVisibleLine, 6 - shown);
  m_stage.KeyDown(kStageKeyEscape, false, false);
}

// A text wrapped in its box: End, Up, Down and a click past a line's last
// letter leave the caret at the end of the wrapped line (drawn after that
// letter), not at the start of the next; Ctrl+End stops before a final
// line break; a third click selects the line clicked, not its paragraph.
TEST_F(StageControllerTest, TheCaretStaysAtTheEndOfAWrappedLine) {
  m_stage.SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  ASSERT_NE(tool, nullptr);
  Drag({200, 200}, {290, 240});
  CTextObj* text = tool->GetEditedText();
  ASSERT_NE(text, nullptr);
  for (char16_t c : std::u16string(u"one two three")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyReturn, false, false);
  for (char16_t c : std::u16string(u"nine")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyReturn, false, false);
  text->Relayout();
  const int n = text->text.GetLength();
  const int paragraph = text->text.Find(u'\r') + 1;
  // At least two wrapped lines in the first paragraph.
  ASSERT_GE(text->lineStarts.size(), 5u);
  ASSERT_LT(text->lineStarts[2], paragraph);
  const int wrap1 = text->lineStarts[1], wrap2 = text->lineStarts[2];

  // The caret's drawn place: after the wrapped line's last letter, on it.
  const auto expectAtEndOf = [&](int line, int wrap) {
    EXPECT_EQ(tool->GetCaret(), wrap);
    EXPECT_TRUE(tool->IsCaretAtLineEnd());
    EXPECT_EQ(text->caretPos, wrap - 1);
    EXPECT_EQ(text->caretAtLineEnd, 1);
    EXPECT_EQ(text->caretLine, line);
    const CDoublePoint at = text->GetCaretPoint();
    EXPECT_DOUBLE_EQ(at.x, text->charPositions[size_t(wrap - 1)].y);
    EXPECT_GT(at.y, text->lineOrigins[size_t(line)].x);
    EXPECT_LT(at.y, text->lineOrigins[size_t(line)].y);
  };
  m_stage.KeyDown(kStageKeyHome, false, true);
  m_stage.KeyDown(kStageKeyEnd, false, false);
  expectAtEndOf(0, wrap1);
  EXPECT_EQ(tool->GetAnchor(), wrap1);
  EXPECT_TRUE(tool->IsAnchorAtLineEnd());
  // End again stays; Home goes to the start of that line.
  m_stage.KeyDown(kStageKeyEnd, false, false);
  expectAtEndOf(0, wrap1);
  m_stage.KeyDown(kStageKeyHome, false, false);
  EXPECT_EQ(tool->GetCaret(), 0);
  EXPECT_FALSE(tool->IsCaretAtLineEnd());
  // Down from the line's end goes to the next line (not the one after it)
  // and Up comes back to the end.
  m_stage.KeyDown(kStageKeyEnd, false, false);
  m_stage.KeyDown(kStageKeyDown, false, false);
  EXPECT_EQ(text->caretLine, 1);
  EXPECT_GT(tool->GetCaret(), wrap1);
  EXPECT_LE(tool->GetCaret(), wrap2);
  m_stage.KeyDown(kStageKeyEnd, false, false);
  expectAtEndOf(1, wrap2);
  m_stage.KeyDown(kStageKeyUp, false, false);
  EXPECT_EQ(text->caretLine, 0);
  // Shift+Home from the end selects the line, the selection's far end
  // staying at the line's end.
  m_stage.KeyDown(kStageKeyEnd, false, false);
  m_stage.KeyDown(kStageKeyHome, true, false);
  EXPECT_EQ(tool->GetCaret(), 0);
  EXPECT_EQ(tool->GetAnchor(), wrap1);
  EXPECT_EQ(tool->GetSelectedText(), text->text.Mid(0, wrap1));
  // Right from the line's end steps over the next line's first letter.
  m_stage.KeyDown(kStageKeyEnd, false, false);
  m_stage.KeyDown(kStageKeyRight, false, false);
  EXPECT_EQ(tool->GetCaret(), wrap1 + 1);
  EXPECT_FALSE(tool->IsCaretAtLineEnd());
  EXPECT_EQ(text->caretLine, 1);
  // Ctrl+End stops before the final break; caret and anchor both.
  m_stage.KeyDown(kStageKeyEnd, false, true);
  EXPECT_EQ(tool->GetCaret(), n - 1);
  EXPECT_EQ(tool->GetAnchor(), n - 1);

  // A click right of the first line, inside the box: the end of that line
  // (the field scrolled back to its top first).
  m_stage.KeyDown(kStageKeyHome, false, true);
  ASSERT_EQ(text->firstVisibleLine, 0);
  CMatrix3 view;
  text->GetViewMatrix(view, false);
  const double middle0 = (text->lineOrigins[0].x + text->lineOrigins[0].y) / 2;
  const CDoublePoint pastEnd = view.TransformPoint(CDoublePoint(text->bounds.right - 30, middle0)) / 20.0;
  ASSERT_EQ(m_stage.HitObject(pastEnd), text);
  Click(pastEnd);
  expectAtEndOf(0, wrap1);
  // Typing there goes after the line's last letter.
  m_stage.CharInput(u'X');
  EXPECT_EQ(text->text.Mid(wrap1, 1), CString(u"X"));
  m_stage.KeyDown(kStageKeyBackspace, false, false);
  m_stage.KeyDown(kStageKeyHome, false, true);

  // Three clicks: the wrapped first line clicked (not the rest of its
  // paragraph), the caret at that line's end.
  const CDoublePoint onFirst = view.TransformPoint(CDoublePoint(
      (text->charPositions[1].x + text->charPositions[1].y) / 2, middle0)) / 20.0;
  Click(onFirst);
  Click(onFirst, false, 2);
  Click(onFirst);
  EXPECT_EQ(tool->GetAnchor(), 0);
  expectAtEndOf(0, wrap1);
  EXPECT_EQ(tool->GetSelectedText(), text->text.Mid(0, wrap1));
  // The third click counts within the desktop's double-click rectangle
  // about the double click (and time), as the window reads them.
  struct Case {
    int width;
    double offset;
    int msec;
    bool line;
  };
  const Case cases[] = {{4, 3, 500, false}, {4, 1, 500, true}, {21, 8, 500, true}, {21, 11, 500, false},
                        {21, 1, 0, false}};
  for (const Case& c : cases) {
    m_stage.SetDoubleClickArea({c.width, c.width, c.msec});
    Click(onFirst + CDoublePoint(3, 0));  // the caret elsewhere
    Click(onFirst);
    Click(onFirst, false, 2);
    Click(onFirst + CDoublePoint(c.offset, 0));
    EXPECT_EQ(tool->GetSelectedText() == text->text.Mid(0, wrap1), c.line)
        << c.width << " " << c.offset << " " << c.msec << ": " << tool->GetSelectedText().ToUtf8();
  }
  // With the events' own times, those decide: a third click made soon after
  // the double click counts however late the program gets to it, one made
  // too late does not however soon it is handled (the clock wraps at 32
  // bits).
  struct Timed {
    unsigned long doubleAt, thirdAt;
    bool handledLate;
    bool line;
  };
  const Timed timed[] = {{1000, 1010, true, true}, {1000, 1600, false, false}, {0xFFFFFFF0ul, 0x10, true, true}};
  m_stage.SetDoubleClickArea({4, 4, 50});
  for (const Timed& c : timed) {
    Click(onFirst + CDoublePoint(3, 0));
    Click(onFirst);
    Click(onFirst, false, 2, c.doubleAt);
    if (c.handledLate) std::this_thread::sleep_for(std::chrono::milliseconds(80));
    Click(onFirst, false, 1, c.thirdAt);
    EXPECT_EQ(tool->GetSelectedText() == text->text.Mid(0, wrap1), c.line)
        << c.doubleAt << " then " << c.thirdAt << ": " << tool->GetSelectedText().ToUtf8();
  }
  m_stage.SetDoubleClickArea({});
  m_stage.KeyDown(kStageKeyEscape, false, false);
}

// Dragging past the right edge of a one-line field selects on one
// character per move, the field scrolling with it; back past the left
// edge it comes back the same way.
TEST_F(StageControllerTest, DraggingPastAFieldsEdgeScrollsItOn) {
  m_stage.SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  ASSERT_NE(tool, nullptr);
  Drag({200, 200}, {290, 240});
  CTextObj* text = tool->GetEditedText();
  ASSERT_NE(text, nullptr);
  text->SetDynamicText();
  text->SetMultiline(false);
  text->SetWordWrap(false);
  text->RelayoutNow();
  for (char16_t c : std::u16string(u"abcdefghijklmnopqrstuvwxyz")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyHome, false, true);
  text->Relayout();
  ASSERT_EQ(text->scrollX, 0);
  ASSERT_GT(text->charPositions.back().y, text->bounds.right);
  CMatrix3 view;
  text->GetViewMatrix(view, false);
  const double middle = (text->lineOrigins[0].x + text->lineOrigins[0].y) / 2;
  SStageMouse m;
  m.window = view.TransformPoint(CDoublePoint(text->charPositions[0].x * 0.75 + text->charPositions[0].y * 0.25, middle)) / 20.0;
  m_stage.MouseDown(m);
  EXPECT_EQ(tool->GetCaret(), 0);
  const CDoublePoint right = view.TransformPoint(CDoublePoint(text->bounds.right + 200, middle)) / 20.0;
  const CDoublePoint left = view.TransformPoint(CDoublePoint(text->bounds.left - 200, middle)) / 20.0;
  m.window = right;
  m_stage.MouseMove(m, true);
  int last = tool->GetCaret();
  EXPECT_GT(last, 0);
  for (int i = 0; i < 4; ++i) {
    m_stage.MouseMove(m, true);
    EXPECT_EQ(tool->GetCaret(), last + 1);
    last = tool->GetCaret();
  }
  EXPECT_GT(text->scrollX, 0);
  EXPECT_EQ(tool->GetAnchor(), 0);
  m.window = left;
  const int scrolled = text->scrollX;
  for (int i = 0; i < 3; ++i) m_stage.MouseMove(m, true);
  EXPECT_LT(tool->GetCaret(), last);
  EXPECT_LT(text->scrollX, scrolled);
  m_stage.MouseUp(m);
  m_stage.KeyDown(kStageKeyEscape, false, false);
}

// A text edited in place: Shift with the caret keys, a drag over it or a
// double click on a word selects; typing replaces the selection; the
// clipboard keys copy, cut and paste plain text; all of it one undo entry.
TEST_F(StageControllerTest, ATextEditedInPlaceSelectsCopiesCutsAndPastes) {
  m_stage.SetTool(EStageTool::kText);
  Click({200, 300});
  for (char16_t c : std::u16string(u"Hallo Welt")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyEscape, false, false);
  // (Counting the undo entries reloads the objects: the text is taken after.)
  const int before = UndoDepth(m_doc);
  auto* text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  const CRect tb = Bounds(text);
  ASSERT_GT(tb.right - tb.left, 20);
  Click({tb.left + (tb.right - tb.left) * 0.9, (tb.top + tb.bottom) / 2.0});
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(tool->GetEditedText(), text);
  // The click put the caret inside "Welt", near where it was.
  EXPECT_GE(tool->GetCaret(), 7);
  EXPECT_LE(tool->GetCaret(), 10);
  // The object carries the caret while it is edited, for its layout.
  EXPECT_EQ(text->caretPos, tool->GetCaret());

  const auto setClipboard = [](const char* utf8) {
    const std::string s(utf8);
    Services().SetClipboard({{CString(kClipboardText), std::vector<BYTE>(s.begin(), s.end())}});
  };
  const auto clipboard = [] {
    std::vector<BYTE> bytes;
    if (!Services().GetClipboard(CString(kClipboardText), bytes)) return std::string("(none)");
    return std::string(bytes.begin(), bytes.end());
  };
  setClipboard("(old)");
  struct Step {
    int key;  // 0: type `c`
    bool shift;
    char16_t c;
    const char16_t* text;
    int caret, anchor;
    const char* clip;
  } steps[] = {
      {kStageKeyEnd, false, 0, u"Hallo Welt", 10, 10, "(old)"},
      {kStageKeyLeft, true, 0, u"Hallo Welt", 9, 10, "(old)"},
      {kStageKeyLeft, true, 0, u"Hallo Welt", 8, 10, "(old)"},
      {kStageKeyCopy, false, 0, u"Hallo Welt", 8, 10, "lt"},
      // Without Shift a selection collapses to its side.
      {kStageKeyRight, false, 0, u"Hallo Welt", 10, 10, "lt"},
      // An empty selection copies nothing (the clipboard keeps its text).
      {kStageKeyCopy, false, 0, u"Hallo Welt", 10, 10, "lt"},
      {kStageKeyHome, true, 0, u"Hallo Welt", 0, 10, "lt"},
      {kStageKeyRight, true, 0, u"Hallo Welt", 1, 10, "lt"},
      // Typing replaces the selection.
      {0, false, u'X', u"HX", 2, 2, "lt"},
      {kStageKeyPaste, false, 0, u"HXlt", 4, 4, "lt"},
      {kStageKeySelectAll, false, 0, u"HXlt", 4, 0, "lt"},
      {kStageKeyCut, false, 0, u"", 0, 0, "HXlt"},
      {kStageKeyPaste, false, 0, u"HXlt", 4, 4, "HXlt"},
      {kStageKeyLeft, true, 0, u"HXlt", 3, 4, "HXlt"},
      // Backspace and Delete take the selection, not a character beside it.
      {kStageKeyBackspace, false, 0, u"HXl", 3, 3, "HXlt"},
      {kStageKeyHome, false, 0, u"HXl", 0, 0, "HXlt"},
      {kStageKeyRight, true, 0, u"HXl", 1, 0, "HXlt"},
      {kStageKeyDelete, false, 0, u"Xl", 0, 0, "HXlt"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(CString(s.text).ToUtf8() + " " + std::to_string(s.caret));
    if (s.key) m_stage.KeyDown(s.key, s.shift, s.key >= kStageKeySelectAll);
    else m_stage.CharInput(s.c);
    EXPECT_EQ(text->GetDisplayText(), CString(s.text));
    EXPECT_EQ(tool->GetCaret(), s.caret);
    EXPECT_EQ(tool->GetAnchor(), s.anchor);
    EXPECT_EQ(clipboard(), s.clip);
  }
  // Pasted text keeps its line breaks (as the text's own) and tabs; other
  // controls stay out.
  setClipboard("a\r\nb\tc\x01");
  m_stage.KeyDown(kStageKeyPaste, false, true);
  EXPECT_EQ(text->GetDisplayText(), CString(u"a\rb\tcXl"));
  setClipboard("abcXl");
  m_stage.KeyDown(kStageKeySelectAll, false, true);
  m_stage.KeyDown(kStageKeyPaste, false, true);
  EXPECT_EQ(text->GetDisplayText(), CString(u"abcXl"));
  m_stage.KeyDown(kStageKeyHome, false, false);
  for (int i = 0; i < 3; ++i) m_stage.KeyDown(kStageKeyRight, false, false);

  // A double click on the second word selects it; a drag selects from the
  // press to the pointer.
  for (char16_t c : std::u16string(u" Welt")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyEnd, false, false);
  EXPECT_EQ(text->GetDisplayText(), CString(u"abc WeltXl"));
  const CRect wb = Bounds(text);
  const double middle = (wb.top + wb.bottom) / 2.0;
  Click({wb.left + (wb.right - wb.left) * 0.6, middle}, false, 2);
  EXPECT_EQ(tool->GetSelectedText(), CString(u"WeltXl"));
  Drag({wb.left + (wb.right - wb.left) * 0.04, middle}, {wb.left + (wb.right - wb.left) * 0.25, middle});
  EXPECT_EQ(tool->GetAnchor(), 0);
  EXPECT_GE(tool->GetCaret(), 1);
  EXPECT_LE(tool->GetCaret(), 4);

  // Each operation is an undo entry, and undoing them all brings the text
  // back; the ended editing leaves the object without a caret (the panels
  // read its whole text again).
  m_stage.KeyDown(kStageKeyEscape, false, false);
  EXPECT_EQ(tool->GetEditedText(), nullptr);
  EXPECT_EQ(text->caretPos, -1);
  const int edits = UndoDepth(m_doc) - before;
  EXPECT_GT(edits, 5);
  for (int i = 0; i < edits; ++i) m_doc.OnEditUndo();
  text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetDisplayText(), CString(u"Hallo Welt"));
  Services().SetClipboard({});
}

// The right button on a point of a selected shape: the vertex menu (type,
// sharpen, remove, insert) and the edge menu (kind, insert), then closing
// an open outline. Each change is one undo entry under its label; a
// command that changes nothing makes none.
TEST_F(StageControllerTest, TheVertexAndEdgeMenusChangeTheShapeAtThePoint) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  auto* rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(rect, nullptr);
  m_stage.SetTool(EStageTool::kSelect);
  const int points = rect->GetOwnCore()->GetPointCount();
  CStageController::SPointMenu menu;
  // The points have their menu in the Subselection mode only.
  EXPECT_FALSE(m_stage.PreparePointMenu({250, 150}, menu));
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  // Nothing of a selected shape under the pointer: no point menu.
  EXPECT_FALSE(m_stage.PreparePointMenu({250, 200}, menu));
  ASSERT_TRUE(m_stage.PreparePointMenu({250, 150}, menu));
  EXPECT_FALSE(menu.vertex);
  EXPECT_EQ(menu.edgeKind, 1);
  EXPECT_FALSE(menu.canClose);  // already closed

  using C = CStageController;
  struct Step {
    CDoublePoint at;
    unsigned command;
    const char* label;  // null: no entry
    int after;          // the edge's kind or the vertex's type at the point
  } steps[] = {
      {{250, 150}, C::kEdgeLinear, nullptr, 1},
      {{250, 150}, C::kEdgeCubic, "Undo Make cubic for ", 3},
      {{250, 150}, C::kEdgeQuadratic, "Undo Make quadratic for ", 2},
      {{250, 150}, C::kEdgeLinear, "Undo Make linear for ", 1},
      {{300, 150}, C::kPointSmooth, "Undo Make smooth for ", kVertexSmooth},
      {{300, 150}, C::kPointSmooth, nullptr, kVertexSmooth},
      {{300, 150}, C::kPointCusp, "Undo Make cusp for ", kVertexCusp},
      // Smoothing gave the edges at the vertex handles: sharpening takes
      // them; once straight there is nothing more to sharpen.
      {{300, 150}, C::kPointSharpen, "Undo Make sharp for ", kVertexCusp},
      {{300, 150}, C::kPointSharpen, nullptr, kVertexCusp},
      {{250, 150}, C::kEdgeCubic, "Undo Make cubic for ", 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.command));
    CString top, was;
    m_doc.CanUndo(&was);
    ASSERT_TRUE(m_stage.PreparePointMenu(s.at, menu));
    EXPECT_EQ(m_stage.RunPointCommand(s.command), s.label != nullptr);
    ASSERT_TRUE(m_stage.PreparePointMenu(s.at, menu));
    EXPECT_EQ(menu.vertex ? menu.vertexType : menu.edgeKind, s.after);
    ASSERT_TRUE(m_doc.CanUndo(&top));
    if (s.label) EXPECT_EQ(top.Find(CString::FromUtf8(s.label)), 0) << top.ToUtf8();
    else EXPECT_EQ(top, was);
  }
  // A corner of the curved edge is sharpened: the edge is straight again.
  bool sharpened = false;
  for (CDoublePoint corner : {CDoublePoint(200, 150), CDoublePoint(300, 150)}) {
    ASSERT_TRUE(m_stage.PreparePointMenu(corner, menu));
    if (!menu.canSharpen) continue;
    EXPECT_TRUE(m_stage.RunPointCommand(C::kPointSharpen));
    sharpened = true;
    break;
  }
  EXPECT_TRUE(sharpened);
  ASSERT_TRUE(m_stage.PreparePointMenu({250, 150}, menu));
  EXPECT_EQ(menu.edgeKind, 1);
  rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  // The vertex menu shows the vertex's type and what it may become.
  ASSERT_TRUE(m_stage.PreparePointMenu({300, 150}, menu));
  EXPECT_TRUE(menu.vertex);
  EXPECT_EQ(menu.vertexType, kVertexCusp);
  EXPECT_TRUE(menu.canSmooth);
  EXPECT_FALSE(menu.canSharpen);
  // A vertex inserted on a corner, then removed again.
  EXPECT_TRUE(m_stage.RunPointCommand(C::kPointInsert));
  rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  EXPECT_EQ(rect->GetOwnCore()->GetPointCount(), points + 1);
  ASSERT_TRUE(m_stage.PreparePointMenu({300, 150}, menu));
  EXPECT_TRUE(m_stage.RunPointCommand(C::kPointRemove));
  EXPECT_EQ(rect->GetOwnCore()->GetPointCount(), points);
  // On an edge a vertex goes where it was clicked.
  ASSERT_TRUE(m_stage.PreparePointMenu({300, 200}, menu));
  EXPECT_TRUE(m_stage.RunPointCommand(C::kPointInsert));
  EXPECT_EQ(rect->GetOwnCore()->GetPointCount(), points + 1);
  ASSERT_TRUE(m_stage.PreparePointMenu({300, 200}, menu));
  EXPECT_TRUE(menu.vertex);

  // An open outline of three points is closed by "Close Shape".
  m_stage.SetTool(EStageTool::kPen);
  Click({500, 100});
  Click({600, 120});
  Click({550, 200});
  Click({550, 200}, false, 2);
  auto* path = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(path, nullptr);
  ASSERT_NE(path, rect);
  m_stage.SetTool(EStageTool::kSelect);
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  Click({600, 120});
  ASSERT_TRUE(m_stage.PreparePointMenu({600, 120}, menu));
  EXPECT_TRUE(menu.canClose);
  EXPECT_TRUE(m_stage.RunPointCommand(C::kPointCloseShape));
  ASSERT_TRUE(m_stage.PreparePointMenu({600, 120}, menu));
  EXPECT_FALSE(menu.canClose);

  // Removing every vertex of a line deletes the shape.
  m_stage.SetTool(EStageTool::kLine);
  Drag({150, 400}, {350, 400});
  const int shapes = Children();
  m_stage.SetTool(EStageTool::kSelect);
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  for (int i = 0; i < 3 && Children() == shapes; ++i) {
    if (!m_stage.PreparePointMenu({350, 400}, menu) && !m_stage.PreparePointMenu({150, 400}, menu)) break;
    m_stage.RunPointCommand(C::kPointRemove);
  }
  EXPECT_EQ(Children(), shapes - 1);
}

// A plain click with a drawing tool looks for the shape inside the selected
// group: its fill becomes the template and the group stays selected (the
// panels are told); a click on the group's empty part changes nothing.
TEST_F(StageControllerTest, AStylePickLooksInsideTheSelectedGroup) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  Drag({350, 150}, {450, 250});
  auto* inner = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(inner, nullptr);
  auto* solid = dynamic_cast<CFillSolid*>(inner->GetOwnCore()->GetFirstShape()->GetFirstFillStyle(false));
  ASSERT_NE(solid, nullptr);
  solid->SetColor(CColor(10, 200, 30, 255));
  Timeline()->SelectAllChildren(false);
  CSymbolObj* group = NewGroupFromSelection(*Timeline());
  ASSERT_NE(group, nullptr);
  Timeline()->SelectChild(group);
  int told = 0;
  m_stage.onSelectionChanged = [&] { ++told; };
  m_stage.SetTool(EStageTool::kEllipse);
  Click({400, 200});
  auto* shapeTemplate = dynamic_cast<CGraphicObj*>(m_doc.GetDocObj()->GetShapeTemplate());
  ASSERT_NE(shapeTemplate, nullptr);
  auto* tmpl = dynamic_cast<CFillSolid*>(shapeTemplate->GetOwnCore()->GetFirstShape()->GetFirstFillStyle(false));
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl->GetFillSolidColor(), CColor(10, 200, 30, 255));
  EXPECT_TRUE(Timeline()->IsChildObjectSelected(group));
  EXPECT_GE(told, 1);
  m_stage.onSelectionChanged = nullptr;
}

// The rectangle, ellipse and line tools: a plain click on a shape takes its
// fill as the template of the next shapes (no undo entry, no shape); a drag
// that comes back to its start still draws (a degenerate shape); Space held
// moves the rubber band instead of growing it; the status bar reads out
// the size of the step before.
TEST_F(StageControllerTest, BoxToolsPickAStyleByClickMoveWithSpaceAndReadOutTheirSize) {
  ScopedServices<ScriptedServices> services;
  auto entries = [&] { return int(m_doc.GetStateList()->GetCount()); };
  auto fillOf = [](CDorvoObj* o) {
    auto* g = dynamic_cast<CGraphicObj*>(o);
    CFillStyle* f = g && g->GetOwnCore()->GetFirstShape() ? g->GetOwnCore()->GetFirstShape()->GetFirstFillStyle(false)
                                                          : nullptr;
    auto* solid = dynamic_cast<CFillSolid*>(f);
    return solid ? solid->GetFillSolidColor() : CColor(0, 0, 0, 0);
  };
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  CDorvoObj* red = Timeline()->GetChildren().GetHead();
  auto* solid = dynamic_cast<CFillSolid*>(
      dynamic_cast<CGraphicObj*>(red)->GetOwnCore()->GetFirstShape()->GetFirstFillStyle(false));
  ASSERT_NE(solid, nullptr);
  CColor picked;
  for (EStageTool tool : {EStageTool::kEllipse, EStageTool::kPencil}) {
    picked = CColor(tool == EStageTool::kPencil ? 20 : 200, 20, 30, 255);
    solid->SetColor(picked);
    m_stage.SetTool(tool);
    const int before = entries(), children = Children();
    Click({250, 200});
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(Children(), children);
    EXPECT_EQ(fillOf(m_doc.GetDocObj()->GetShapeTemplate()), picked);
  }
  m_stage.SetTool(EStageTool::kEllipse);
  Drag({400, 300}, {450, 350});
  EXPECT_EQ(fillOf(Timeline()->GetChildren().GetHead()), picked) << "drawn with the picked fill";

  // Out and back to the start: a degenerate rectangle, one entry.
  m_stage.SetTool(EStageTool::kRectangle);
  int before = entries();
  SStageMouse m;
  m.window = {500, 100};
  m_stage.MouseDown(m);
  m.window = {530, 120};
  m_stage.MouseMove(m, true);
  m.window = {500, 100};
  m_stage.MouseMove(m, true);
  m_stage.MouseUp(m);
  EXPECT_EQ(entries(), before + 1);
  CString label;
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_EQ(label.Find(u"Undo Add rectangle to "), 0) << label.ToUtf8();

  // Space held moves the band: the rectangle keeps the size it had.
  m.window = {100, 400};
  m_stage.MouseDown(m);
  m.window = {150, 450};
  m_stage.MouseMove(m, true);
  m.window = {160, 450};
  m_stage.MouseMove(m, true);
  EXPECT_EQ(services->statusTexts.back().ToUtf8(), "dx=50.0 dy=50.0") << "the size of the step before";
  m_stage.SetSpaceHeld(true);
  m.window = {200, 470};
  m_stage.MouseMove(m, true);
  m_stage.SetSpaceHeld(false);
  m.window = {200, 470};
  m_stage.MouseMove(m, true);
  m_stage.MouseUp(m);
  auto* moved = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  const CRect r = m_stage.GetObjectWindowRect(moved);
  // (The window rectangle takes in the stroke.)
  EXPECT_NEAR((r.left + r.right) / 2.0, 170, 1);
  EXPECT_NEAR((r.top + r.bottom) / 2.0, 445, 1);
  EXPECT_NEAR(r.Width() - r.Height(), 60 - 50, 1);

  // The line adds its length.
  m_stage.SetTool(EStageTool::kLine);
  m.window = {100, 100};
  m_stage.MouseDown(m);
  for (CDoublePoint p : {CDoublePoint(130, 140), CDoublePoint(131, 140)}) {
    m.window = p;
    m_stage.MouseMove(m, true);
  }
  EXPECT_EQ(services->statusTexts.back().ToUtf8(), "dx=30.0 dy=40.0 len=50.0");
  m_stage.MouseUp(m);
}

// With snapping to pixels the stage shows the pixel grid from 400 % on:
// a line between each two movie pixels.
TEST_F(StageControllerTest, ThePixelGridShowsFrom400PercentWhenSnappingToPixels) {
  CStageGuides guides;
  std::vector<double> xs, ys;
  struct Case {
    bool snap;
    double zoom;
    bool shown;
  } cases[] = {{true, 4, true}, {true, 8, true}, {true, 2, false}, {false, 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    guides.snapToPixels = c.snap;
    m_stage.View().SetZoom(c.zoom, CDoublePoint(0, 0));
    guides.PixelGridLines(m_stage.View(), xs, ys);
    EXPECT_EQ(guides.ShowsPixelGrid(m_stage.View()), c.shown);
    EXPECT_EQ(!xs.empty(), c.shown);
    EXPECT_EQ(!ys.empty(), c.shown);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], c.zoom, 1e-6);
  }
}

// The select tool's cursor and status bar hint tell what a press would do
// where the pointer is: a vertex or an edge of the selected shape reshapes,
// its body moves, another object is selected, empty stage starts a band;
// in the Subselection mode the hints speak of reshaping.
TEST_F(StageControllerTest, HoveringTellsWhatAPressWouldDo) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  Drag({400, 150}, {500, 250});
  m_stage.SetTool(EStageTool::kSelect);
  Click({240, 190});
  struct Case {
    ESelectMode mode;
    CDoublePoint at;
    EStageCursor cursor;
    const char* hint;
  } cases[] = {
      // Outside the Subselection mode the points give way to the handles.
      {ESelectMode::kPlain, {300, 250}, EStageCursor::kSizeNWSE, "Drag to reshape the selection"},
      {ESelectMode::kPlain, {250, 150}, EStageCursor::kSizeNS, "Drag to reshape the selection"},
      {ESelectMode::kPlain, {240, 190}, EStageCursor::kMove, "Click-drag-release to move selection"},
      {ESelectMode::kPlain, {440, 190}, EStageCursor::kMove,
       "Click to select, click-drag-release or ctrl+click to multiselect"},
      {ESelectMode::kPlain, {650, 450}, EStageCursor::kArrow,
       "Click an object to select, click-drag-release or ctrl+click to multiselect"},
      {ESelectMode::kReshape, {300, 250}, EStageCursor::kPoint, "Click-drag-release to reshape"},
      {ESelectMode::kReshape, {250, 150}, EStageCursor::kPoint, "Click-drag-release to reshape"},
      {ESelectMode::kReshape, {240, 190}, EStageCursor::kMove, "Drag to reshape the selection"},
      {ESelectMode::kReshape, {440, 190}, EStageCursor::kMove, "Click and drag to reshape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    if (m_stage.GetSelectMode() != c.mode) { ASSERT_TRUE(m_stage.ChooseSelectMode(c.mode)); }
    SStageMouse hover;
    hover.window = c.at;
    m_stage.MouseMove(hover, false);
    EXPECT_EQ(m_stage.GetCursor(), c.cursor);
    EXPECT_EQ(m_stage.GetHint().ToUtf8(), c.hint);
  }
}

// Handles of a box too small for them are pushed out of it, where a press
// finds them too; a line without height offers only its side handles.
TEST_F(StageControllerTest, NarrowObjectsShowTheirHandlesOutside) {
  struct Drawn : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
    void Handle(const CDoublePoint& at, uint32_t rgb, bool round) override {
      if (rgb == 0x4F80FF && !round) handles.push_back(at);
    }
    std::vector<CDoublePoint> handles;
  };
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {208, 156});
  m_stage.SetTool(EStageTool::kSelect);
  Drawn small;
  m_stage.DrawOverlay(small);
  ASSERT_EQ(small.handles.size(), 8u);
  auto* g = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  CDoublePoint h[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(g, h));
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(small.handles[size_t(i)].Distance(h[i]), 5.9) << "pushed out";
    EXPECT_EQ(g->HitTestHandle(small.handles[size_t(i)] * 20.0, false), i) << "and pressed where drawn";
  }
  m_stage.SetTool(EStageTool::kLine);
  Drag({300, 300}, {400, 300});
  m_stage.SetTool(EStageTool::kSelect);
  Drawn line;
  m_stage.DrawOverlay(line);
  EXPECT_EQ(line.handles.size(), 2u);
}

// An object that keeps its proportions shows only its corner handles; the
// one selected object shows the centre it turns about (a diagonal cross) as
// well as its reference point (a circle), each where it is.
TEST_F(StageControllerTest, TheOverlayShowsCornersOfALockedObjectAndItsRotationCentre) {
  struct Drawn : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>& p, bool closed, uint32_t, bool) override {
      if (p.size() == 2 && !closed && std::fabs(std::fabs(p[1].x - p[0].x) - 10) < 0.5 &&
          std::fabs(std::fabs(p[1].y - p[0].y) - 10) < 0.5)
        crosses.push_back((p[0] + p[1]) / 2.0);
      if (p.size() == 16 && closed) circles.push_back((p[0] + p[8]) / 2.0);
    }
    void Handle(const CDoublePoint&, uint32_t, bool) override {}
    void FramedHandle(const CDoublePoint& at, uint32_t, uint32_t) override { handles.push_back(at); }
    std::vector<CDoublePoint> handles, crosses, circles;
  };
  DrawSelectedSquare();
  auto* g = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kTransform));
  g->SetTransformationPointKind(1);
  Drawn free;
  m_stage.DrawOverlay(free);
  EXPECT_EQ(free.handles.size(), 8u);
  ASSERT_EQ(free.circles.size(), 1u);
  ASSERT_EQ(free.crosses.size(), 2u) << "its two strokes";
  const CDoublePoint centre = g->GetCurrentTransformationPointInView(false);
  EXPECT_LT(free.crosses[0].Distance(centre), 1);
  EXPECT_LT(free.circles[0].Distance(g->GetCurrentReferencePointInView(false)), 1);
  g->SetOwnAspectLockForScaling(true);
  Drawn locked;
  m_stage.DrawOverlay(locked);
  CDoublePoint h[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(g, h));
  ASSERT_EQ(locked.handles.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_LT(locked.handles[size_t(i)].Distance(h[i]), 0.5);
}

// With a group opened for editing the drawing tools put their shapes into
// it, in its coordinates (a scaled group: the shape lies where it was
// drawn), and the rectangle's band is drawn through the group's placement
// in the highlight colour.
TEST_F(StageControllerTest, ShapesDrawnGoIntoTheGroupOpenedForEditing) {
  CSymbolObj* scene = Timeline();
  ASSERT_NE(scene, nullptr);
  std::vector<CDorvoObj*> parts;
  for (const double at : {0.0, 1200.0}) {
    CSymbolObj* box = CreateRectangleShapeObject(scene, CDoubleRect(at, at, at + 400, at + 400), CColor(200, 0, 0),
                                                 CString(u"part"));
    ASSERT_NE(box, nullptr);
    scene->AddChildTail(box);
    parts.push_back(box);
  }
  scene->SelectObjects(parts, false, false);
  CSymbolObj* group = NewGroupFromSelection(*scene);
  ASSERT_NE(group, nullptr);
  // Twice the size, its origin at stage (100, 100): window (200, 150).
  CMatrix3 place;
  group->GetMatrix(place);
  group->SetMatrix(place.Multiply(CMatrix3(2, 0, 0, 0, 2, 0, 2000, 2000, 1)));
  scene->ClearSelection();
  scene->SelectChild(group);
  group->Expand(true, false);
  ASSERT_TRUE(group->IsExpanded());
  m_stage.OnDocumentChanged();
  m_stage.SyncViewMatrix();
  // The opened group shows a dotted outline 2 pixels outside its frame.
  struct Dotted : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>& p, bool closed, uint32_t, bool dashed) override {
      if (closed && dashed && p.size() == 4) outlines.push_back(p);
    }
    void Handle(const CDoublePoint&, uint32_t, bool) override {}
    std::vector<std::vector<CDoublePoint>> outlines;
  } dotted;
  m_stage.SetTool(EStageTool::kSelect);
  m_stage.DrawOverlay(dotted);
  CDoublePoint frame[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(group, frame));
  ASSERT_EQ(dotted.outlines.size(), 1u);
  EXPECT_LT(dotted.outlines[0][0].Distance(frame[0] - CDoublePoint(2, 2)), 0.01);
  EXPECT_LT(dotted.outlines[0][2].Distance(frame[2] + CDoublePoint(2, 2)), 0.01);
  const int before = int(group->GetChildren().GetCount());
  m_stage.SetTool(EStageTool::kRectangle);
  struct Band : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>& p, bool closed, uint32_t rgb, bool) override {
      if (closed && p.size() == 4 && rgb == StageHighlightRgb()) corners = p;
    }
    void Handle(const CDoublePoint&, uint32_t, bool) override {}
    std::vector<CDoublePoint> corners;
  } band;
  SStageMouse m;
  m.window = {300, 250};
  m_stage.MouseDown(m);
  for (int i = 1; i <= 4; ++i) {
    m.window = CDoublePoint(300, 250) + CDoublePoint(40, 40) * (i / 4.0);
    m_stage.MouseMove(m, true);
  }
  m_stage.DrawOverlay(band);
  ASSERT_EQ(band.corners.size(), 4u);
  EXPECT_LT(band.corners[0].Distance({300, 250}), 1);
  EXPECT_LT(band.corners[2].Distance({340, 290}), 1);
  m_stage.MouseUp(m);
  ASSERT_EQ(int(group->GetChildren().GetCount()), before + 1) << "into the group";
  EXPECT_EQ(int(scene->GetChildren().GetCount()), 1);
  CString label;
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_EQ(label, CString(u"Undo Add rectangle to ") + group->GetNameOrTypeName());
  auto* made = dynamic_cast<CSymbolObj*>(group->GetChildren().GetHead());
  ASSERT_NE(made, nullptr);
  // (Its outline is as wide again as the group's scale makes it.)
  const CRect r = m_stage.GetObjectWindowRect(made);
  EXPECT_NEAR(r.left, 300, 6);
  EXPECT_NEAR(r.top, 250, 6);
  EXPECT_NEAR(r.right, 340, 6);
  EXPECT_NEAR(r.bottom, 290, 6);
  EXPECT_NEAR((r.left + r.right) / 2.0, 320, 1.5);
  EXPECT_NEAR((r.top + r.bottom) / 2.0, 270, 1.5);
}

// The timeline's own guides show on the stage after the movie's and move
// with a drag ("Dragging Local Guideline", one undo entry); dropped onto a
// ruler one goes.
TEST_F(StageControllerTest, TheTimelinesOwnGuidesShowAndMove) {
  CDocObj* root = m_doc.GetDocObj();
  root->SetLayoutAid(CDocObj::kAidShowGuides, true);
  auto* scene = dynamic_cast<CSceneObj*>(Timeline());
  ASSERT_NE(scene, nullptr);
  scene->AddGuideline(false, 300 * 20, false);
  m_stage.SyncGuidesWithMovie();
  ASSERT_EQ(m_stage.Guides().GetGuides().size(), root->GetGuides().size() + 1);
  EXPECT_TRUE(m_stage.Guides().GetGuides().back().local);
  // At window x 400 (the stage starts at 100).
  Drag({400, 300}, {420, 310});
  ASSERT_EQ(scene->GetGuideLines().size(), 1u);
  EXPECT_NEAR(scene->GetGuideLines()[0]->GetPosition(), 320 * 20, 0.5);
  CString label;
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_EQ(label.ToUtf8(), "Undo Dragging Local Guideline");
  m_doc.OnEditUndo();
  scene = dynamic_cast<CSceneObj*>(Timeline());
  ASSERT_EQ(scene->GetGuideLines().size(), 1u);
  EXPECT_NEAR(scene->GetGuideLines()[0]->GetPosition(), 300 * 20, 0.5);
  m_doc.OnEditRedo();
  // Back onto the left ruler: gone.
  root->SetLayoutAid(CDocObj::kAidShowGuides, true);
  m_stage.Guides().showRulers = true;
  Drag({420, 300}, {5, 300});
  scene = dynamic_cast<CSceneObj*>(Timeline());
  EXPECT_TRUE(scene->GetGuideLines().empty());
}

// Edit Guide may turn a guide to the other direction: it leaves its ruler
// and goes across the other one at the typed position, one undo entry,
// whether it is the movie's guide or the timeline's own; the same
// direction and position record nothing.
TEST_F(StageControllerTest, AnEditedGuideTurnedGoesToTheOtherRuler) {
  struct Case {
    const char* what;
    bool local;            // the timeline's own guide, else the movie's
    bool turnTo;           // the direction chosen (the guide is vertical)
    double typed;          // pixels
    bool changes;
  } cases[] = {
      {"movie guide turned", false, true, 120, true},
      {"movie guide, same direction and place", false, false, 300, false},
      {"timeline guide turned", true, true, 80, true},
      {"timeline guide moved", true, false, 310, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDocObj* root = m_doc.GetDocObj();
    CSceneObj* scene = ShowNoGuides();
    ASSERT_NE(scene, nullptr);
    // A second guide before the edited one keeps its place.
    root->GetGuidesMutable().push_back({true, 40 * 20});
    if (c.local) scene->AddGuideline(false, 300 * 20, false);
    else root->GetGuidesMutable().push_back({false, 300 * 20});
    m_stage.SyncGuidesWithMovie();
    bool askedHorizontal = true;
    m_stage.askGuidePosition = [&](bool& horizontal, bool insert, double& pixels) {
      EXPECT_FALSE(insert);
      askedHorizontal = horizontal;
      horizontal = c.turnTo;
      pixels = c.typed;
      return true;
    };
    const int entries = UndoDepth(m_doc);
    // At window x 400 (the stage starts at 100).
    EXPECT_EQ(m_stage.EditGuideAt({400, 300}), c.changes);
    EXPECT_FALSE(askedHorizontal) << "asked with its own direction";
    EXPECT_EQ(UndoDepth(m_doc), entries + (c.changes ? 1 : 0));
    std::vector<SMovieGuide> movie = root->GetGuides();
    std::vector<SMovieGuide> own;
    scene = dynamic_cast<CSceneObj*>(Timeline());
    for (const CGuideLine* g : scene->GetGuideLines()) own.push_back({g->IsHorizontal(), g->GetPosition()});
    const SMovieGuide edited{c.turnTo, c.typed * 20};
    const SMovieGuide kept{true, 40 * 20};
    if (c.local) {
      EXPECT_EQ(movie, std::vector<SMovieGuide>{kept});
      EXPECT_EQ(own, std::vector<SMovieGuide>{edited});
    } else {
      EXPECT_EQ(movie, (std::vector<SMovieGuide>{kept, edited}));
      EXPECT_TRUE(own.empty());
    }
    if (c.changes) {
      // One step back gives the guide its direction and place again.
      m_doc.OnEditUndo();
      m_stage.OnDocumentChanged();
      scene = dynamic_cast<CSceneObj*>(Timeline());
      const std::vector<SMovieGuide> again = root->GetGuides();
      if (c.local) {
        ASSERT_EQ(scene->GetGuideLines().size(), 1u);
        EXPECT_FALSE(scene->GetGuideLines()[0]->IsHorizontal());
        EXPECT_NEAR(scene->GetGuideLines()[0]->GetPosition(), 300 * 20, 0.5);
      } else {
        EXPECT_EQ(again, (std::vector<SMovieGuide>{kept, {false, 300 * 20}}));
      }
    }
  }
  m_stage.askGuidePosition = nullptr;
}
// A double-clicked guide may change lists: asked with its own list, a guide
// moved to the other one is added there (same direction, the typed place)
// and taken from its own, as one "Editing Guideline" entry that Undo takes
// back. A symbol edited on its own is offered no choice.
TEST_F(StageControllerTest, AnEditedGuideMovesBetweenTheMoviesAndTheScenesGuides) {
  struct Case {
    const char* what;
    bool local;       // the scene's own guide, else the movie's
    bool toMovie;     // the list chosen
    bool editingSymbol;
    bool changes;
  } cases[] = {
      {"movie's guide to the scene's", false, false, false, true},
      {"scene's guide to the movie's", true, true, false, true},
      {"movie's guide kept where it is", false, true, false, true},
      {"symbol edited on its own: no choice", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDocObj* root = m_doc.GetDocObj();
    CSceneObj* scene = ShowNoGuides();
    ASSERT_NE(scene, nullptr);
    root->SetEditingSymbol(c.editingSymbol);
    if (c.local) scene->AddGuideline(false, 300 * 20, false);
    else root->GetGuidesMutable().push_back({false, 300 * 20});
    m_stage.SyncGuidesWithMovie();
    bool offered = false, askedMovieWide = !c.local;
    m_stage.askEditGuide = [&](bool& horizontal, double& pixels, bool* movieWide) {
      offered = movieWide != nullptr;
      if (movieWide) {
        askedMovieWide = *movieWide;
        *movieWide = c.toMovie;
      }
      EXPECT_FALSE(horizontal);
      pixels = 250;
      return true;
    };
    const int entries = UndoDepth(m_doc);
    EXPECT_EQ(m_stage.EditGuideAt({400, 300}), c.changes);
    EXPECT_EQ(offered, !c.editingSymbol);
    EXPECT_EQ(askedMovieWide, !c.local) << "asked with its own list";
    EXPECT_EQ(UndoDepth(m_doc), entries + 1);
    CString label;
    ASSERT_TRUE(m_doc.CanUndo(&label));
    EXPECT_EQ(label.ToUtf8(), "Undo Editing Guideline");
    const SMovieGuide edited{false, 250 * 20};
    const bool inMovie = c.editingSymbol ? !c.local : c.toMovie;
    EXPECT_EQ(root->GetGuides(), inMovie ? std::vector<SMovieGuide>{edited} : std::vector<SMovieGuide>{});
    EXPECT_EQ(SceneGuides(), inMovie ? std::vector<SMovieGuide>{} : std::vector<SMovieGuide>{edited});
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    const SMovieGuide original{false, 300 * 20};
    EXPECT_EQ(root->GetGuides(), c.local ? std::vector<SMovieGuide>{} : std::vector<SMovieGuide>{original});
    EXPECT_EQ(SceneGuides(), c.local ? std::vector<SMovieGuide>{original} : std::vector<SMovieGuide>{});
  }
  m_doc.GetDocObj()->SetEditingSymbol(false);
  m_stage.askEditGuide = nullptr;
}

// A guide clicked or pulled out of a ruler is the shown scene's own; while
// a symbol is edited on its own it is the movie's.
TEST_F(StageControllerTest, AGuideFromARulerGoesToTheScenesOwnList) {
  m_stage.Guides().showRulers = true;
  CDocObj* root = m_doc.GetDocObj();
  for (const bool editingSymbol : {false, true}) {
    SCOPED_TRACE(editingSymbol ? "symbol edited on its own" : "scene");
    root->SetEditingSymbol(editingSymbol);
    root->GetGuidesMutable().clear();
    if (auto* scene = dynamic_cast<CSceneObj*>(Timeline())) scene->RemoveAllGuidelines(false);
    m_stage.OnDocumentChanged();
    Drag({250, 8}, {250, 8});       // a click on the top ruler
    Drag({8, 300}, {340, 300});     // a drag out of the left ruler
    const std::vector<SMovieGuide> made{{false, 150 * 20}, {false, 240 * 20}};
    EXPECT_EQ(editingSymbol ? root->GetGuides() : SceneGuides(), made);
    EXPECT_TRUE((editingSymbol ? SceneGuides() : root->GetGuides()).empty());
    EXPECT_EQ(m_stage.Guides().GetGuides().size(), 2u) << "shown on the stage";
  }
  root->SetEditingSymbol(false);
}

// While a guide's place is asked the stage shows the guide where the
// question stands: at the offered place at once, then wherever the user
// types it. It is no guide of the movie: Cancel leaves no guide and no undo
// entry, OK adds the guide at the typed place as one undo entry, and the
// provisional guide goes either way (also for an edited guide).
TEST_F(StageControllerTest, AGuideBeingPlacedShowsWhereItIsTyped) {
  CDocObj* root = m_doc.GetDocObj();
  root->GetGuidesMutable().clear();
  m_stage.SyncGuidesWithMovie();
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    std::vector<SStageGuide> seen;
    m_stage.askNewGuide = [&](bool horizontal, double& pixels, bool, bool&) {
      EXPECT_TRUE(horizontal);
      if (const SStageGuide* g = m_stage.GetProvisionalGuide()) seen.push_back(*g);
      // Typed: 120.5 pixels.
      m_stage.ShowProvisionalGuide(true, 120.5 * 20);
      if (const SStageGuide* g = m_stage.GetProvisionalGuide()) seen.push_back(*g);
      EXPECT_TRUE(root->GetGuides().empty()) << "not a guide of the movie while asked";
      pixels = 120.5;
      return ok;
    };
    const int entries = UndoDepth(m_doc);
    // At window y 250: movie pixel 200 (the stage starts at 50).
    EXPECT_EQ(m_stage.InsertGuideAt(true, {300, 250}), ok);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].position, 200 * 20) << "shown at the offered place at once";
    EXPECT_EQ(seen[1].position, 120.5 * 20) << "then where it is typed";
    EXPECT_EQ(m_stage.GetProvisionalGuide(), nullptr) << "gone when answered";
    EXPECT_EQ(UndoDepth(m_doc), entries + (ok ? 1 : 0));
    EXPECT_EQ(root->GetGuides().size(), ok ? 1u : 0u);
    if (ok) { EXPECT_EQ(root->GetGuides()[0].position, 120.5 * 20); }
  }
  m_stage.askNewGuide = nullptr;

  // An edited guide: shown at its own place first, gone after.
  root->SetLayoutAid(CDocObj::kAidShowGuides, true);
  m_stage.SyncGuidesWithMovie();
  bool shownWhileAsked = false;
  m_stage.askGuidePosition = [&](bool&, bool insert, double& pixels) {
    EXPECT_FALSE(insert);
    const SStageGuide* g = m_stage.GetProvisionalGuide();
    shownWhileAsked = g && g->horizontal && g->position == 120.5 * 20;
    pixels = 90;
    return false;
  };
  EXPECT_FALSE(m_stage.EditGuideAt(m_stage.DocToWindow(CDoublePoint(300 * 20, 120.5 * 20))));
  EXPECT_TRUE(shownWhileAsked);
  EXPECT_EQ(m_stage.GetProvisionalGuide(), nullptr);
  m_stage.askGuidePosition = nullptr;
}

// The resize cursors of a turned object's handles turn with it (an
// ellipse's corner handles, which lie off its outline).
TEST_F(StageControllerTest, HandleCursorsFollowATurnedObject) {
  m_stage.SetTool(EStageTool::kEllipse);
  Drag({200, 150}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  auto* g = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  // A quarter turn about the centre (window twips, row vectors).
  const CDoublePoint c(250 * 20, 200 * 20);
  const CMatrix3 turn = MatMul(MatMul(TranslationMatrix(c * -1.0), CMatrix3(0, 1, 0, -1, 0, 0, 0, 0, 1)),
                               TranslationMatrix(c));
  ASSERT_TRUE(m_stage.TransformSelection(turn, CString(u"Rotate")));
  CDoublePoint h[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(g, h));
  struct Case {
    int handle;
    EStageCursor cursor;
  } cases[] = {{0, EStageCursor::kSizeNESW}, {1, EStageCursor::kSizeNWSE}, {2, EStageCursor::kSizeNESW}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.handle);
    SStageMouse hover;
    hover.window = h[k.handle];
    m_stage.MouseMove(hover, false);
    EXPECT_EQ(m_stage.GetCursor(), k.cursor);
  }
}

// While the movie plays the tool is let go: a drag it had begun ends and
// nothing is drawn. Taken up again without activation it goes on as it was
// left (the select tool in its reshape mode stays in it); with activation,
// or chosen anew, it starts afresh. Only view tools come back while only
// they may be chosen.
TEST_F(StageControllerTest, AToolLetGoWhilePlayingComesBackAsItWasLeft) {
  DrawSelectedSquare();
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  m_stage.ReleaseTool();
  EXPECT_TRUE(m_stage.IsToolReleased());
  EXPECT_EQ(m_stage.GetToolId(), EStageTool::kSelect);
  ASSERT_TRUE(m_stage.ReselectTool(EStageTool::kSelect, false));
  EXPECT_FALSE(m_stage.IsToolReleased());
  EXPECT_EQ(m_stage.GetSelectMode(), ESelectMode::kReshape);
  m_stage.ReleaseTool();
  ASSERT_TRUE(m_stage.ReselectTool(EStageTool::kSelect, true));
  EXPECT_EQ(m_stage.GetSelectMode(), ESelectMode::kPlain);

  // A rectangle being drawn when the movie starts: nothing drawn, the
  // press gone.
  m_stage.SetTool(EStageTool::kRectangle);
  const int before = Children();
  SStageMouse m;
  m.window = CDoublePoint(400, 300);
  m_stage.MouseDown(m);
  m.window = CDoublePoint(480, 360);
  m_stage.MouseMove(m, true);
  ASSERT_TRUE(m_stage.IsPressed());
  m_stage.ReleaseTool();
  EXPECT_FALSE(m_stage.IsPressed());
  m_stage.MouseUp(m);
  EXPECT_EQ(Children(), before);
  // Chosen again while let go: taken up at once.
  m_stage.SetTool(EStageTool::kRectangle);
  EXPECT_FALSE(m_stage.IsToolReleased());
  Drag({400, 300}, {480, 360});
  EXPECT_EQ(Children(), before + 1);

  m_stage.SetViewToolsOnly(true);
  m_stage.ReleaseTool();
  EXPECT_FALSE(m_stage.ReselectTool(EStageTool::kRectangle, false));
  EXPECT_TRUE(m_stage.IsToolReleased());
  EXPECT_TRUE(m_stage.ReselectTool(EStageTool::kHand, false));
  m_stage.SetViewToolsOnly(false);
}

// In the Subselection mode Alt's press takes every vertex within 3 pixels
// (vertices on one another); a plain press the one under the pointer.
TEST_F(StageControllerTest, AltInTheSubselectionModeTakesTheVerticesNearThePress) {
  // The pen's Shift+press on a vertex puts the new anchor right on it.
  m_stage.SetTool(EStageTool::kPen);
  Click({300, 260});
  Click({200, 200});
  Click({201, 201}, true);
  m_stage.KeyDown(kStageKeyEscape, false, false);
  ASSERT_EQ(Children(), 1);
  auto* drawn = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(drawn, nullptr);
  ASSERT_EQ(drawn->GetOwnCore()->GetFirstShape()->GetCount(), 3);
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  Click({250, 230});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  for (const bool alt : {false, true}) {
    SCOPED_TRACE(alt);
    m_stage.PointSelection().Clear();
    SStageMouse m;
    m.window = {200, 200};
    m.alt = alt;
    m_stage.MouseDown(m);
    m_stage.MouseUp(m);
    EXPECT_EQ(m_stage.PointSelection().GetRecords().size(), alt ? 2u : 1u);
  }
}

// The drawing tools, a guide and the rulers tell in the status bar what a
// press there does.
TEST_F(StageControllerTest, TheStatusBarTellsWhatAPressDoes) {
  CDocObj* root = m_doc.GetDocObj();
  root->SetLayoutAid(CDocObj::kAidShowGuides, true);
  ASSERT_TRUE(root->AddGuide(false, 300 * 20, false, true));
  m_stage.SyncGuidesWithMovie();
  m_stage.Guides().showRulers = true;
  struct Case {
    EStageTool tool;
    CDoublePoint at;
    const char* hint;
  } cases[] = {
      {EStageTool::kRectangle, {200, 200}, "Press and drag to draw rectangle"},
      {EStageTool::kEllipse, {200, 200}, "Press and drag to draw ellipse"},
      {EStageTool::kLine, {200, 200}, "Press and drag to draw line; Use Shift to constrain to 45 degree multiples"},
      {EStageTool::kPencil, {200, 200}, "Press and drag to draw a freehand curve; Use Alt to create closed shape"},
      {EStageTool::kSelect, {400, 250}, "Click-drag-release to move guide"},
      {EStageTool::kSelect, {250, 5}, "Click or drag from ruler to generate guide"},
      // On the open path drawn below.
      {EStageTool::kPen, {250, 150}, "Press to insert a new anchor to the edge; Drag to change the tangent"},
      {EStageTool::kPen, {200, 150}, "Press to continue the drawing from the end point and drag to change the tangent"},
  };
  DrawOpenPenPath({{200, 150}, {300, 150}, {300, 220}});
  ASSERT_EQ(Children(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    m_stage.SetTool(c.tool);
    SStageMouse hover;
    hover.window = c.at;
    m_stage.MouseMove(hover, false);
    EXPECT_EQ(m_stage.GetHint().ToUtf8(), c.hint);
  }
}

// A move reads out in the status bar how far the selection goes.
TEST_F(StageControllerTest, AMoveReadsOutItsDistance) {
  ScopedServices<ScriptedServices> services;
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  // (Beside the centre, where the reference point would drag.)
  Drag({240, 190}, {270, 230});
  ASSERT_FALSE(services->statusTexts.empty());
  EXPECT_EQ(services->statusTexts.back().ToUtf8(), "dx=30.0 dy=40.0 len=50.0");
}

// "Slice" in two steps: the first marks a vertex (or puts one on an edge),
// the second cuts the outline from there to another vertex or edge point,
// one undo entry; the overlay draws the cut's line to the pointer while it
// waits, and a press in the Subselection mode lets it go.
TEST_F(StageControllerTest, SliceCutsAnOutlineBetweenTwoPoints) {
  using C = CStageController;
  auto outlines = [](CGraphicObj* g) {
    int moves = 0;
    CShapeWithStyle* part = g->GetOwnCore()->GetFirstShape();
    for (POSITION pos = part->GetHeadPosition(); pos;) moves += part->GetNext(pos)->IsEdge() ? 0 : 1;
    return moves;
  };
  struct Dashed : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool d) override { dashed += d ? 1 : 0; }
    void Handle(const CDoublePoint&, uint32_t, bool) override {}
    int dashed = 0;
  };
  auto dashedLines = [&] {
    Dashed d;
    m_stage.DrawOverlay(d);
    return d.dashed;
  };
  auto entries = [&] { return int(m_doc.GetStateList()->GetCount()); };
  struct Case {
    const char* what;
    CDoublePoint from, to;
    int pointsAdded;
  } cases[] = {
      {"vertex to vertex", {200, 150}, {300, 250}, 0},
      {"edge to edge", {250, 150}, {250, 250}, 2},
      {"vertex to edge", {200, 150}, {300, 200}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_stage.SetTool(EStageTool::kRectangle);
    Drag({200, 150}, {300, 250});
    auto* rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
    ASSERT_NE(rect, nullptr);
    m_stage.SetTool(EStageTool::kSelect);
    ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
    const int points = rect->GetOwnCore()->GetPointCount();
    const int before = dashedLines();
    C::SPointMenu menu;
    ASSERT_TRUE(m_stage.PreparePointMenu(c.from, menu));
    EXPECT_TRUE(m_stage.RunPointCommand(C::kPointSlice));
    EXPECT_TRUE(m_stage.HasPendingSlice());
    EXPECT_NEAR(m_stage.GetSliceStart().x, c.from.x, 1);
    EXPECT_NEAR(m_stage.GetSliceStart().y, c.from.y, 1);
    m_stage.MouseMove({{280, 230}}, false);
    EXPECT_EQ(dashedLines(), before + 1) << "the slice's line";
    const int undo = entries();
    ASSERT_TRUE(m_stage.PreparePointMenu(c.to, menu));
    EXPECT_TRUE(m_stage.RunPointCommand(C::kPointSlice));
    EXPECT_FALSE(m_stage.HasPendingSlice());
    EXPECT_EQ(entries(), undo + 1);
    CString label;
    ASSERT_TRUE(m_doc.CanUndo(&label));
    EXPECT_EQ(label.Find(u"Undo Start Slice for "), 0) << label.ToUtf8();
    rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
    EXPECT_EQ(outlines(rect), 2);
    EXPECT_EQ(dashedLines(), before);
    // The second piece's start, and the cut closing each piece.
    EXPECT_EQ(rect->GetOwnCore()->GetPointCount(), points + c.pointsAdded + 3);
    m_doc.OnEditUndo();
    rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
    EXPECT_EQ(outlines(rect), 1);
    m_doc.OnEditRedo();
    rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
    EXPECT_EQ(outlines(rect), 2);
    m_stage.GetDocObj()->DeleteSelection();
  }

  // A press in the Subselection mode lets a pending slice go; the second
  // "Slice" then only starts a new one.
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  C::SPointMenu menu;
  ASSERT_TRUE(m_stage.PreparePointMenu({200, 150}, menu));
  EXPECT_TRUE(m_stage.RunPointCommand(C::kPointSlice));
  Click({250, 200});
  EXPECT_FALSE(m_stage.HasPendingSlice());
  // Another command also lets it go.
  ASSERT_TRUE(m_stage.PreparePointMenu({200, 150}, menu));
  EXPECT_TRUE(m_stage.RunPointCommand(C::kPointSlice));
  ASSERT_TRUE(m_stage.PreparePointMenu({250, 150}, menu));
  m_stage.RunPointCommand(C::kEdgeCubic);
  EXPECT_FALSE(m_stage.HasPendingSlice());
  // Two ends of one straight edge make no piece: no cut, no entry.
  ASSERT_TRUE(m_stage.PreparePointMenu({200, 150}, menu));
  EXPECT_TRUE(m_stage.RunPointCommand(C::kPointSlice));
  const int undo = entries();
  ASSERT_TRUE(m_stage.PreparePointMenu({200, 250}, menu));
  EXPECT_FALSE(m_stage.RunPointCommand(C::kPointSlice));
  EXPECT_EQ(entries(), undo);
}

// Arrow keys nudge the selection; a held key repeats with twice the step
// and stays one undo entry; several objects nudge under an empty label.
TEST_F(StageControllerTest, AHeldArrowKeyIsOneUndoEntry) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  const int undo = UndoDepth(m_doc);
  auto* g = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  const CRect b = Bounds(g);
  m_stage.KeyDown(kStageKeyRight, false, false);
  for (int i = 0; i < 3; ++i) m_stage.KeyDown(kStageKeyRight, false, false, true);
  EXPECT_EQ(Bounds(g).left - b.left, 1 + 3 * 2);
  m_stage.KeyDown(kStageKeyDown, true, false);
  m_stage.KeyDown(kStageKeyDown, true, false, true);
  EXPECT_EQ(Bounds(g).top - b.top, 10 + 20);
  std::vector<CString> labels;
  EXPECT_EQ(UndoDepth(m_doc, &labels), undo + 2);
  EXPECT_EQ(labels[0].ToUtf8(), "Undo Move");

  m_stage.SetTool(EStageTool::kRectangle);
  Drag({400, 300}, {450, 350});
  m_stage.SetTool(EStageTool::kSelect);
  Drag({150, 100}, {500, 400});  // both
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 2u);
  m_stage.KeyDown(kStageKeyLeft, false, false);
  labels.clear();
  UndoDepth(m_doc, &labels);
  EXPECT_EQ(labels[0].ToUtf8(), "Undo ") << "no name of its own";
  // Nothing selected: the key is not the stage's.
  Click({650, 500});
  EXPECT_FALSE(m_stage.KeyDown(kStageKeyLeft, false, false));
}

// The right button selects what it is pressed on and answers which menu
// shows; the stage's commands zoom, show the rulers and insert guides
// where the menu was opened.
TEST_F(StageControllerTest, TheContextMenuAndTheStagesCommands) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  m_stage.SetTool(EStageTool::kSelect);
  Click({650, 500});
  EXPECT_EQ(m_stage.PrepareContextMenu({650, 500}), 1);
  EXPECT_EQ(m_stage.PrepareContextMenu({250, 200}), 2);
  EXPECT_EQ(m_stage.GetSelectedObjects().size(), 1u);

  CStageCommands commands(m_stage);
  struct Case {
    UINT id;
    double zoom;
  } zooms[] = {{stage_cmd::kZoomIn, 1.5}, {stage_cmd::kZoomIn, 2.25}, {stage_cmd::kZoomOut, 1.5},
               {stage_cmd::kZoom100, 1}};
  for (const Case& c : zooms) {
    EXPECT_TRUE(commands.ExecuteCommand(c.id));
    EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), c.zoom);
  }
  EXPECT_TRUE(commands.ExecuteCommand(stage_cmd::kFitObjects));
  EXPECT_GT(m_stage.View().GetZoom(), 3.0);
  const CRect fitted = Bounds(m_stage.GetSelectedObjects().front());
  EXPECT_NEAR((fitted.left + fitted.right) / 2.0, 400, 6);
  commands.ExecuteCommand(stage_cmd::kZoom100);

  const bool rulers = m_stage.Guides().showRulers;
  bool told = !rulers;
  commands.onRulersChanged = [&](bool on) { told = on; };
  commands.ExecuteCommand(stage_cmd::kShowRulers);
  EXPECT_EQ(m_stage.Guides().showRulers, !rulers);
  EXPECT_EQ(told, !rulers);

  // Wherever the menu was opened, the guides go across the middle of the
  // stage.
  m_stage.PrepareContextMenu({450, 330});
  // Without a way to ask, they are the scene's own.
  commands.ExecuteCommand(stage_cmd::kInsertHorizontalGuide);
  commands.ExecuteCommand(stage_cmd::kInsertVerticalGuide);
  const auto& guides = m_doc.GetDocObj()->GetGuides();
  const CDoubleRect area = m_stage.View().GetWorkArea();
  ASSERT_GT(area.bottom - area.top, 0);
  const std::vector<SMovieGuide> own = SceneGuides();
  EXPECT_TRUE(guides.empty());
  ASSERT_EQ(own.size(), 2u);
  EXPECT_TRUE(own[0].horizontal);
  EXPECT_NEAR(own[0].position, (area.top + area.bottom) * 10, 1);
  EXPECT_FALSE(own[1].horizontal);
  EXPECT_NEAR(own[1].position, (area.left + area.right) * 10, 1);

  // With a way to ask, Insert offers the point's place and takes the typed
  // one; Cancel adds nothing.
  double offered = -1;
  bool answer = false;
  m_stage.askGuidePosition = [&](bool horizontal, bool insert, double& pixels) {
    EXPECT_TRUE(horizontal);
    EXPECT_TRUE(insert);
    offered = pixels;
    pixels = 12.5;
    return answer;
  };
  commands.ExecuteCommand(stage_cmd::kInsertHorizontalGuide);
  EXPECT_NEAR(offered, std::round((area.top + area.bottom) * 10) / 20, 1e-9);
  EXPECT_TRUE(guides.empty()) << "cancelled";
  EXPECT_EQ(SceneGuides().size(), 2u);
  answer = true;
  commands.ExecuteCommand(stage_cmd::kInsertHorizontalGuide);
  ASSERT_EQ(guides.size(), 1u);
  EXPECT_EQ(guides[0].position, 250);
  m_stage.askGuidePosition = nullptr;
}

// A handle of the movie's stage snaps as a moved point does (here to the
// grid, 2 pixels beside the line it lands on), and the status bar is told
// where it is at each step.
TEST_F(StageControllerTest, TheStagesHandleSnapsAndShowsWhereItIs) {
  CDocObj* root = m_doc.GetDocObj();
  root->SetGridSpacing(20, 20);
  root->SetLayoutAid(CDocObj::kAidSnapGrid, true);
  m_stage.OnDocumentChanged();
  m_stage.View().SetZoom(1, CDoublePoint(0, 0));
  m_stage.View().ScrollTo(CDoublePoint(-100, -50));
  m_stage.SyncViewMatrix();
  double w = 0, h = 0;
  root->GetStageSize(w, h);
  const double target = std::ceil((w + 10) / 20) * 20;
  std::vector<CDoublePoint> shown;
  m_stage.onDragCoordinates = [&](const CDoublePoint& p) { shown.push_back(p); };
  const CDoublePoint from(100 + w, 50 + h / 2);
  ASSERT_EQ(m_stage.HitStageHandle(from), 5);
  Drag(from, from + CDoublePoint(target - w - 2, 0));
  double nw = 0, nh = 0;
  root->GetStageSize(nw, nh);
  EXPECT_EQ(nw, target);
  EXPECT_EQ(nh, h);
  ASSERT_FALSE(shown.empty());
  EXPECT_NEAR(shown.back().x, target, 1e-6);
  m_stage.onDragCoordinates = nullptr;
}

// A selected object's handle lying on the movie frame's handle is the
// selection's: a background that fills the stage scales by its corner, and
// the movie keeps its size. With nothing selected the frame's handle
// resizes the movie again.
TEST_F(StageControllerTest, ASelectedBackgroundScalesByTheCornerTheMovieFrameShares) {
  double w = 0, h = 0;
  m_doc.GetDocObj()->GetStageSize(w, h);
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({100, 50}, {100 + w, 50 + h});
  ASSERT_EQ(Children(), 1);
  CSymbolObj* background = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(background, nullptr);
  m_stage.SetTool(EStageTool::kSelect);
  Timeline()->SelectChild(background);
  m_stage.NotifySelectionChanged();
  const CRect before = Bounds(background);
  const CDoublePoint corner(100 + w, 50 + h);
  EXPECT_EQ(m_stage.StageHandleForPress(corner), -1) << "the corner is the selection's";
  const int entries = UndoDepth(m_doc);
  Drag(corner, corner + CDoublePoint(40, 30));
  double nw = 0, nh = 0;
  m_doc.GetDocObj()->GetStageSize(nw, nh);
  EXPECT_EQ(nw, w);
  EXPECT_EQ(nh, h);
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  background = m_stage.GetSelectedObjects().front();
  const CRect after = Bounds(background);
  EXPECT_GT(after.Width(), before.Width() + 10) << "the rectangle grew by its corner";
  EXPECT_GT(after.Height(), before.Height() + 10);
  EXPECT_EQ(UndoDepth(m_doc), entries + 1);
  // Nothing selected: the frame's corner resizes the movie.
  Timeline()->ClearSelection();
  m_stage.NotifySelectionChanged();
  ASSERT_EQ(m_stage.StageHandleForPress(corner), 2);
  Drag(corner, corner + CDoublePoint(10, 10));
  m_doc.GetDocObj()->GetStageSize(nw, nh);
  EXPECT_NEAR(nw, w + 10, 1);
  std::vector<CString> labels;
  UndoDepth(m_doc, &labels);
  EXPECT_EQ(labels.front().ToUtf8(), "Undo Resize movie");
}

// The handles on the movie's right and bottom edges resize its stage:
// whole pixels, never below 0, one undo entry, none for a drag that ends
// where it began.
TEST_F(StageControllerTest, TheStagesHandlesResizeTheMovie) {
  double w = 0, h = 0;
  m_doc.GetDocObj()->GetStageSize(w, h);
  const CDoublePoint corner(100 + w, 50 + h);
  struct Case {
    const char* what;
    CDoublePoint from, by;
    bool shift;
    double width, height;  // after the drag, from the size before it
  } cases[] = {
      {"bottom-right", corner, {10, 5}, false, w + 10, h + 5},
      {"right edge", {corner.x + 10, 50 + (h + 5) / 2}, {20.4, 30}, false, w + 30, h + 5},
      {"bottom edge", {100 + (w + 30) / 2, corner.y + 5}, {40, -5}, false, w + 30, h},
      {"bottom-right, proportions kept", {corner.x + 30, corner.y}, {0, (h) / 2}, true, (w + 30) * 1.5, h * 1.5},
      {"right edge past the left one", {corner.x + 30 + (w + 30) / 2, 50 + h * 0.75}, {-5000, 0}, false, 0, h * 1.5},
  };
  int entries = UndoDepth(m_doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(m_stage.HitStageHandle(c.from), 0);
    Drag(c.from, c.from + c.by, c.shift);
    double nw = 0, nh = 0;
    m_doc.GetDocObj()->GetStageSize(nw, nh);
    EXPECT_NEAR(nw, c.width, 1);
    EXPECT_NEAR(nh, c.height, 1);
    EXPECT_EQ(UndoDepth(m_doc), ++entries);
  }
  std::vector<CString> labels;
  UndoDepth(m_doc, &labels);
  EXPECT_EQ(labels.front().ToUtf8(), "Undo Resize movie");
  // There and back again: nothing to undo.
  const CDoublePoint handle(100 + 0.0, 50 + h * 1.5);
  ASSERT_EQ(m_stage.HitStageHandle(handle), 2);
  SStageMouse m;
  m.window = handle;
  m_stage.MouseDown(m);
  m.window = handle + CDoublePoint(40, 40);
  m_stage.MouseMove(m, true);
  m.window = handle;
  m_stage.MouseMove(m, true);
  m_stage.MouseUp(m);
  EXPECT_EQ(UndoDepth(m_doc), entries);
  // Inside an opened clip, or with another tool, there are no such handles.
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({110, 60}, {160, 100});
  EXPECT_EQ(Children(), 1);
}

// The handles on the left and top of the movie's frame move its origin:
// the stage gets smaller or larger on that side and the objects keep their
// places on the screen (their place in the movie moves the other way); one
// undo entry takes both back. The hand tool has the handles too.
TEST_F(StageControllerTest, TheLeftAndTopHandlesMoveTheStagesOriginAndKeepTheObjects) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  auto* rect = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(rect, nullptr);
  // (The select tool resizes the movie with nothing selected.)
  Timeline()->ClearSelection();
  m_stage.NotifySelectionChanged();
  double w = 0, h = 0;
  m_doc.GetDocObj()->GetStageSize(w, h);
  struct Case {
    const char* what;
    EStageTool tool;
    int handle;
    CDoublePoint by;
    double dw, dh;  // change of the stage's size
  } cases[] = {
      {"top-left", EStageTool::kSelect, 0, {20, 10}, -20, -10},
      {"left edge", EStageTool::kHand, 7, {-30, 0}, 30, 0},
      {"top edge", EStageTool::kSelect, 4, {0, 15}, 0, -15},
      {"bottom-left", EStageTool::kSelect, 3, {10, 20}, -10, 20},
      {"top-right", EStageTool::kHand, 1, {25, 5}, 25, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_stage.SetTool(c.tool);
    m_doc.GetDocObj()->GetStageSize(w, h);
    const CRect before = m_stage.GetObjectWindowRect(rect);
    const CDoublePoint handle = m_stage.StageHandlePoints()[size_t(c.handle)];
    ASSERT_EQ(m_stage.HitStageHandle(handle), c.handle);
    const int entries = int(m_doc.GetStateList()->GetCount());
    Drag(handle, handle + c.by);
    double nw = 0, nh = 0;
    m_doc.GetDocObj()->GetStageSize(nw, nh);
    EXPECT_NEAR(nw, w + c.dw, 0.5);
    EXPECT_NEAR(nh, h + c.dh, 0.5);
    EXPECT_EQ(int(m_doc.GetStateList()->GetCount()), entries + 1);
    rect = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
    const CRect after = m_stage.GetObjectWindowRect(rect);
    EXPECT_NEAR(after.left, before.left, 1);
    EXPECT_NEAR(after.top, before.top, 1);
    // The frame's handles are where the drag left them.
    EXPECT_NEAR(m_stage.StageHandlePoints()[size_t(c.handle)].x, handle.x + c.by.x, 1);
    EXPECT_NEAR(m_stage.StageHandlePoints()[size_t(c.handle)].y, handle.y + c.by.y, 1);
  }
  // Undone: the size and the object's place in the movie come back.
  CMatrix3 moved;
  rect->GetMatrix(moved);
  m_doc.OnEditUndo();
  rect = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  CMatrix3 back;
  rect->GetMatrix(back);
  EXPECT_NEAR(back.GetTranslation().y - moved.GetTranslation().y, 5 * 20, 1);
  double nw = 0, nh = 0;
  m_doc.GetDocObj()->GetStageSize(nw, nh);
  EXPECT_NEAR(nw, w, 0.5);
  EXPECT_NEAR(nh, h, 0.5);
}

// Edges of a shape's first part: how many are straight, quadratic and
// cubic, and whether any is filled.
struct SEdgeCount {
  int straight = 0, quadratic = 0, cubic = 0;
  bool filled = false;
};
SEdgeCount CountEdges(CGraphicObj* g) {
  SEdgeCount n;
  CShapeWithStyle* part = g ? g->GetOwnCore()->GetFirstShape() : nullptr;
  if (!part) return n;
  for (POSITION pos = part->GetHeadPosition(); pos;) {
    auto* e = dynamic_cast<CEdge*>(part->GetNext(pos));
    if (!e) continue;
    (e->GetPointCount() == 1 ? n.straight : e->GetPointCount() == 2 ? n.quadratic : n.cubic)++;
    n.filled = n.filled || e->GetFillStyle0() || e->GetFillStyle1();
  }
  return n;
}

// The pen edits a path it made: a click on an edge inserts an anchor, a
// click on an anchor deletes it, Alt+click makes it a cusp, a click on an
// open end goes on drawing from it; Escape ends a path (keeping it) and
// Delete takes the selected anchor back. Each step is one undo entry.
TEST_F(StageControllerTest, ThePenEditsItsPaths) {
  DrawOpenPenPath({{500, 100}, {600, 100}, {600, 200}});
  ASSERT_EQ(Children(), 1);
  std::vector<CString> labels;
  UndoDepth(m_doc, &labels);
  m_stage.OnDocumentChanged();
  auto* path = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(path, nullptr);
  auto records = [&] { return int(path->GetOwnCore()->GetFirstShape()->GetCount()); };
  auto label = [&] {
    CString l;
    m_doc.CanUndo(&l);
    return l.ToUtf8();
  };
  EXPECT_EQ(records(), 3);
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels[0].Find(CString(u"Undo Add vertex to ")), 0) << labels[0].ToUtf8();
  EXPECT_EQ(labels[1].Find(CString(u"Undo Add vertex to ")), 0) << labels[1].ToUtf8();
  EXPECT_EQ(labels[2].Find(CString(u"Undo Add path to ")), 0) << labels[2].ToUtf8();
  const size_t undos = m_doc.GetStateList()->GetCount();
  struct Step {
    CDoublePoint at;
    bool alt;
    int records;
    const char* label;
  } steps[] = {
      {{550, 100}, false, 4, "Undo Add vertex to "},       // on the first edge
      {{550, 100}, false, 3, "Undo Delete vertex from "},  // the new anchor
      {{600, 100}, true, 3, "Undo Select vertex in "},     // a cusp
      // On from the open end, two anchors; Delete takes the second back.
      {{600, 200}, false, 3, "Undo Select vertex in "},
      {{500, 250}, false, 4, "Undo Add vertex to "},
      {{450, 300}, false, 5, "Undo Add vertex to "},
  };
  size_t expected = undos;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.label);
    SStageMouse m;
    m.window = st.at;
    m.alt = st.alt;
    m_stage.MouseDown(m);
    m_stage.MouseUp(m);
    EXPECT_EQ(records(), st.records);
    EXPECT_EQ(m_doc.GetStateList()->GetCount(), ++expected);
    EXPECT_EQ(label().find(st.label), 0u) << label();
  }
  m_stage.KeyDown(kStageKeyDelete, false, false);
  EXPECT_EQ(records(), 4);
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), ++expected);
  EXPECT_EQ(label().find("Undo Delete vertex from "), 0u) << label();
  auto* pen = dynamic_cast<CPenTool*>(m_stage.GetTool(EStageTool::kPen));
  ASSERT_NE(pen, nullptr);
  EXPECT_TRUE(pen->IsDrawing()) << "the path goes on from the anchor before";
  m_stage.KeyDown(kStageKeyEscape, false, false);
  EXPECT_FALSE(pen->IsDrawing());
  EXPECT_EQ(records(), 4);
  EXPECT_EQ(Children(), 1);
  // Undo takes the steps back to the path as drawn.
  for (size_t i = undos; i < expected; ++i) m_doc.OnEditUndo();
  m_stage.OnDocumentChanged();
  path = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(records(), 3);
}

// What used to be out of the pen's reach: Alt+drag on an anchor pulls its
// tangent; a drag right after inserting an anchor bends the edges beside
// it; a path continued from an open end closes on its other end; every
// outline of a shape can be edited, not only the first; Delete on the
// stage's Edit command takes the selected anchor.
TEST_F(StageControllerTest, ThePenPullsTangentsClosesContinuedPathsAndEditsEveryOutline) {
  DrawOpenPenPath({{200, 100}, {300, 100}, {300, 200}});
  auto* path = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(path, nullptr);
  CShapeWithStyle* part = path->GetOwnCore()->GetFirstShape();
  auto label = [&] {
    CString l;
    m_doc.CanUndo(&l);
    return l.ToUtf8();
  };
  // Alt+drag on the middle anchor: one entry; both edges beside it curve.
  size_t undos = m_doc.GetStateList()->GetCount();
  Drag({300, 100}, {340, 100}, false, false, true);
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(label().find("Undo Select vertex in "), 0u) << label();
  EXPECT_EQ(CountEdges(path).cubic, 2);
  // A press on the first edge and a drag: the anchor and its tangent, in
  // two entries (the insert, then the tangent).
  undos = m_doc.GetStateList()->GetCount();
  const INT_PTR before = part->GetCount();
  Drag({250, 100}, {250, 60});
  EXPECT_EQ(part->GetCount(), before + 1);
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 2);
  EXPECT_EQ(label().find("Undo Change Tangent "), 0u) << label();
  // Continued from its last point and closed on its first.
  Click({300, 200});
  Click({200, 200});
  auto* pen = dynamic_cast<CPenTool*>(m_stage.GetTool(EStageTool::kPen));
  ASSERT_TRUE(pen->IsDrawing());
  undos = m_doc.GetStateList()->GetCount();
  Click({200, 100});
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(label().find("Undo Close shape for "), 0u) << label();
  EXPECT_TRUE(part->IsClosed());
  EXPECT_FALSE(pen->IsDrawing());
  EXPECT_TRUE(CountEdges(path).filled);
  // A shape of two outlines: the second one's edge takes an anchor.
  auto* rect = dynamic_cast<CGraphicObj*>(
      AddPathShape(*Timeline(), {{10000, 6000}, {14000, 6000}, {14000, 10000}, {10000, 10000}}, true));
  ASSERT_NE(rect, nullptr);
  CShapeWithStyle* second = new CShapeWithStyle;
  second->CopyFrom(rect->GetOwnCore()->GetFirstShape());
  second->Translate(CDoublePoint(-6000, 0), nullptr);
  rect->GetOwnCore()->AddShape(second);
  rect->ResetShapeAtFrameCache();
  m_stage.OnDocumentChanged();
  const INT_PTR secondBefore = second->GetCount();
  // The middle of the second outline's first edge.
  const CDoublePoint a = second->GetHead()->GetPoint(0), b = second->GetHead()->GetNext()->GetPoint(0);
  Click(ShapeToWindowTwips(rect).TransformPointPerspective((a + b) * 0.5) / 20.0);
  EXPECT_EQ(second->GetCount(), secondBefore + 1);
  // The stage's Delete command takes the selected anchor (the new one).
  CStageCommands commands(m_stage);
  EXPECT_TRUE(commands.ExecuteCommand(stage_cmd::kEditClear));
  EXPECT_EQ(second->GetCount(), secondBefore);
  EXPECT_EQ(label().find("Undo Delete vertex from "), 0u) << label();
}

// Hovering with the pen tells in the status bar and by the cursor what a
// press there does.
TEST_F(StageControllerTest, ThePensHoverTextsAndCursorsFollowWhatAPressDoes) {
  DrawOpenPenPath({{200, 100}, {300, 100}, {300, 200}});
  const std::string general =
      "Press and drag to draw a Bezier curve; Click to draw straight edge; DEL to delete the last anchor; "
      "ESC/ENTER to finish drawing";
  struct Case {
    bool drawing;  // a path being drawn from (300, 200)
    CDoublePoint at;
    bool alt, shift;
    EStageCursor cursor;
    const char* hint;  // null: the general one
  } cases[] = {
      {false, {250, 100}, false, false, EStageCursor::kPenInsert,
       "Press to insert a new anchor to the edge; Drag to change the tangent"},
      {false, {250, 100}, false, true, EStageCursor::kPen, nullptr},
      {false, {300, 100}, false, false, EStageCursor::kPenDelete,
       "Click to delete the anchor; ALT+Click to make the anchor a cusp; ALT+Drag to change the tangent"},
      {false, {300, 100}, true, false, EStageCursor::kPenConvert,
       "Click to delete the anchor; ALT+Click to make the anchor a cusp; ALT+Drag to change the tangent"},
      {false, {300, 200}, false, false, EStageCursor::kPenContinue,
       "Press to continue the drawing from the end point and drag to change the tangent"},
      {false, {600, 400}, false, false, EStageCursor::kPen, nullptr},
      {true, {300, 200}, false, false, EStageCursor::kPenConvert,
       "Press and drag to change the tangent; Click to make the anchor a cusp"},
      {true, {200, 100}, false, false, EStageCursor::kPenClose,
       "Press to close the shape and drag to change the tangent"},
      {true, {600, 400}, false, false, EStageCursor::kPenDraw, nullptr},
  };
  auto* pen = dynamic_cast<CPenTool*>(m_stage.GetTool(EStageTool::kPen));
  ASSERT_NE(pen, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + (c.drawing ? " drawing" : ""));
    if (c.drawing && !pen->IsDrawing()) Click({300, 200});
    ASSERT_EQ(pen->IsDrawing(), c.drawing);
    SStageMouse hover;
    hover.window = c.at;
    hover.alt = c.alt;
    hover.shift = c.shift;
    m_stage.MouseMove(hover, false);
    EXPECT_EQ(m_stage.GetCursor(), c.cursor);
    EXPECT_EQ(m_stage.GetHint().ToUtf8(), c.hint ? std::string(c.hint) : general);
  }
}

// A drag from a new anchor pulls its tangent: the edge into it curves with
// its control point mirrored about the anchor, and the next edge leaves
// along the drag. While drawing, the next edge follows the pointer.
TEST_F(StageControllerTest, ThePensDragPullsTheTangentOfTheNewAnchor) {
  m_stage.SetTool(EStageTool::kPen);
  Click({100, 300});
  Drag({200, 300}, {250, 300});
  auto* pen = dynamic_cast<CPenTool*>(m_stage.GetTool(EStageTool::kPen));
  ASSERT_TRUE(pen->IsDrawing());
  CGraphicObj* g = pen->GetPathShape();
  ASSERT_NE(g, nullptr);
  auto window = [&](const CDoublePoint& shape) { return ShapeToWindowTwips(g).TransformPointPerspective(shape) / 20.0; };
  CShapeRecord* end = pen->PathEnd();
  ASSERT_TRUE(end && end->IsCubic());
  const CDoublePoint in = window(end->GetPoint(2));
  EXPECT_NEAR(in.x, 150, 0.1);
  EXPECT_NEAR(in.y, 300, 0.1);
  EXPECT_NEAR(window(end->GetPoint(0) + pen->GetPendingTangent()).x, 250, 0.1);
  // The live preview of the next edge starts along the tangent.
  struct Lines : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>& p, bool, uint32_t, bool) override { lines.push_back(p); }
    void Handle(const CDoublePoint&, uint32_t, bool) override {}
    std::vector<std::vector<CDoublePoint>> lines;
  } overlay;
  SStageMouse hover;
  hover.window = {300, 400};
  m_stage.MouseMove(hover, false);
  pen->DrawOverlay(overlay);
  bool preview = false;
  for (const auto& l : overlay.lines)
    if (l.size() > 8 && l.front().Distance({200, 300}) < 0.5 && l.back().Distance({300, 400}) < 0.5) {
      preview = true;
      EXPECT_GT(l[1].x, 200) << "leaves to the right";
      EXPECT_NEAR(l[1].y, 300, 2);
    }
  EXPECT_TRUE(preview);
  Click({300, 400});
  CShapeWithStyle* part = g->GetOwnCore()->GetFirstShape();
  EXPECT_EQ(part->GetCount(), 3);
  // Every edge is stroked with the template's line, the first one too.
  for (POSITION pos = part->GetHeadPosition(); pos;)
    if (auto* e = dynamic_cast<CEdge*>(part->GetNext(pos))) { EXPECT_GT(e->GetLineStyleIndex(), 0); }
  CShapeRecord* next = pen->PathEnd();
  ASSERT_TRUE(next && next->IsCubic());
  EXPECT_NEAR(window(next->GetPoint(1)).x, 250, 0.1) << "the next edge leaves along the tangent";
  // Escape ends the path; the shape stays.
  m_stage.KeyDown(kStageKeyEscape, false, false);
  EXPECT_FALSE(pen->IsDrawing());
  EXPECT_EQ(Children(), 1);
  // Undone while drawing, the anchor goes and a press after it draws on
  // what is left (the shape as undone), never on the shape that went.
  Click({400, 100});
  Click({500, 100});
  ASSERT_EQ(Children(), 2);
  m_doc.OnEditUndo();
  m_stage.OnDocumentChanged();
  m_doc.OnEditUndo();
  m_stage.OnDocumentChanged();
  EXPECT_EQ(Children(), 1);
  Click({450, 200});
  Click({550, 200});
  m_stage.KeyDown(kStageKeyEscape, false, false);
  EXPECT_EQ(Children(), 2);
  auto* again = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetOwnCore()->GetFirstShape()->GetCount(), 2);
}

// The pencil fits its stroke with curves; released at its start it is
// closed and filled. The pen's drag from an anchor pulls out its tangent.
// While drawing, the pencil's cursor says whether letting go closes the
// stroke: Alt held, or the pointer back within 3 pixels of the start.
TEST_F(StageControllerTest, ThePencilShowsTheClosingCursor) {
  m_stage.SetTool(EStageTool::kPencil);
  EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kPencil);
  SStageMouse m;
  m.window = {200, 200};
  m_stage.MouseDown(m);
  struct Step {
    CDoublePoint to;
    bool alt;
    EStageCursor cursor;
  } steps[] = {
      {{260, 200}, false, EStageCursor::kPencil},
      {{260, 260}, false, EStageCursor::kPencil},
      {{260, 260}, true, EStageCursor::kPencilClose},
      {{202, 202}, false, EStageCursor::kPencilClose},
      {{205, 202}, false, EStageCursor::kPencil},
  };
  for (const Step& s : steps) {
    m.window = s.to;
    m.alt = s.alt;
    m_stage.MouseMove(m, true);
    EXPECT_EQ(m_stage.GetCursor(), s.cursor) << s.to.x << "," << s.to.y << (s.alt ? " alt" : "");
  }
  m_stage.MouseUp(m);
  EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kPencil);
}

TEST_F(StageControllerTest, ThePencilFitsCurvesAndThePenPullsTangents) {
  struct Case {
    const char* what;
    std::vector<CDoublePoint> stroke;
    bool curved, filled;
  } cases[] = {
      {"two points: one straight edge", {{150, 100}, {250, 140}}, false, false},
      {"a wave", {}, true, false},
      {"a loop back to its start", {}, true, true},
  };
  for (int i = 0; i <= 40; ++i) cases[1].stroke.push_back({150 + i * 8.0, 300 + 40 * std::sin(i / 6.0)});
  for (int i = 0; i <= 40; ++i)
    cases[2].stroke.push_back({450 + 60 * std::sin(i * M_PI / 20), 200 - 60 * std::cos(i * M_PI / 20) + 60});
  m_stage.SetTool(EStageTool::kPencil);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SStageMouse m;
    m.window = c.stroke.front();
    m_stage.MouseDown(m);
    for (const CDoublePoint& p : c.stroke) {
      m.window = p;
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
    auto* g = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
    ASSERT_NE(g, nullptr);
    const SEdgeCount n = CountEdges(g);
    EXPECT_EQ(n.cubic > 0, c.curved);
    if (!c.curved) { EXPECT_EQ(n.straight, 1); }
    // Far fewer edges than the points sampled.
    EXPECT_LT(n.straight + n.quadratic + n.cubic, int(c.stroke.size()) / 3 + 2);
    EXPECT_EQ(n.filled, c.filled);
    // The curve passes where it was drawn.
    const CRect b = Bounds(g);
    double minX = 1e9, maxY = -1e9;
    for (const CDoublePoint& p : c.stroke) {
      minX = std::min(minX, p.x);
      maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(b.left, minX, 6);
    EXPECT_NEAR(b.bottom, maxY, 6);
  }
  std::vector<CString> labels;
  UndoDepth(m_doc, &labels);
  EXPECT_EQ(labels.front().Find(CString(u"Undo Add path to ")), 0) << labels.front().ToUtf8();

  m_stage.SetTool(EStageTool::kPen);
  Click({150, 450});
  Drag({300, 450}, {340, 420});  // the second anchor's tangent
  Click({300, 450}, false, 2);
  auto* pen = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  const SEdgeCount n = CountEdges(pen);
  EXPECT_EQ(n.cubic, 1);
  EXPECT_EQ(n.straight, 0);
}

// The stage smooths edges unless the user turned it off: a circle's rim
// then shows only the stage's, the fill's and the outline's colours.
TEST_F(StageControllerTest, EdgesAreSmoothedUnlessTheOptionIsOff) {
  ASSERT_NE(Timeline()->AddEllipseShape(CRect(2000, 2000, 6000, 6000)), nullptr);
  m_stage.OnDocumentChanged();
  // The circle covers window (200, 150) to (400, 350).
  // The colours around it: the stage's, the fill's, the outline's, and
  // the blends between them where edges are smoothed.
  auto blends = [&] {
    std::set<uint32_t> colours;
    for (int y = 140; y < 360; ++y)
      for (int x = 190; x < 410; ++x) colours.insert(Pixel(x, y));
    return int(colours.size());
  };
  ASSERT_TRUE(GetSmoothEdgesAndImages());
  const int smooth = blends();
  SetSmoothEdgesAndImages(false);
  m_stage.OnDocumentChanged();
  const int sharp = blends();
  SetSmoothEdgesAndImages(true);
  EXPECT_GT(smooth, 10) << "blends all round the rim";
  EXPECT_LE(sharp, 3);
}

// What a tool draws over the stage, counted.
struct SOverlayCount : IStageOverlay {
  int lines = 0, rings = 0;
  void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override { ++lines; }
  void Handle(const CDoublePoint&, uint32_t, bool round) override { rings += round ? 1 : 0; }
};

// The pencil smooths as the movie says: amount 0 follows every wiggle, a
// large amount leaves few edges. With its "After" option the smoothing is
// adjusted first: the dialog gets the stroke and the movie's amount, shows
// its result over the stage, and after OK its path is the shape and its
// amount the movie's (an undo of the shape keeps the amount); after Cancel
// the shape is smoothed with the movie's amount.
TEST_F(StageControllerTest, ThePencilSmoothsAsTheMovieSays) {
  std::vector<CDoublePoint> wave;
  for (int i = 0; i <= 40; ++i) wave.push_back({150 + i * 8.0, 300 + 40 * std::sin(i / 3.0) + 6 * std::sin(i * 1.3)});
  auto draw = [&](const std::vector<CDoublePoint>& stroke) {
    SStageMouse m;
    m.window = stroke.front();
    m_stage.MouseDown(m);
    for (const CDoublePoint& p : stroke) {
      m.window = p;
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
    return Children();
  };
  auto edges = [&] {
    const SEdgeCount n = CountEdges(dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead()));
    return n.straight + n.quadratic + n.cubic;
  };
  CDocObj* movie = m_doc.GetDocObj();
  ASSERT_EQ(movie->GetPencilSmoothing(), 50);
  EXPECT_EQ(movie->GetPencilOption(), 0);
  m_stage.SetTool(EStageTool::kPencil);
  movie->SetPencilSmoothing(0);
  ASSERT_EQ(draw(wave), 1);
  const int fine = edges();
  movie->SetPencilSmoothing(400);
  ASSERT_EQ(draw(wave), 2);
  const int coarse = edges();
  EXPECT_GT(fine, coarse);

  movie->SetPencilOption(1);
  int asked = 0;
  SOverlayCount shown;
  bool accept = true;
  m_stage.adjustSmoothing = [&](CStageController::SStrokeSmoothing& s) {
    ++asked;
    EXPECT_EQ(s.amount, movie->GetPencilSmoothing());
    EXPECT_EQ(s.points.size(), s.breaks.size());
    EXPECT_NEAR(s.points.front().x, wave.front().x * 20, 1);
    std::vector<CPoint> path;
    std::vector<BYTE> flags;
    SmoothStroke(s.points.data(), int(s.points.size()), s.breaks.data(), 0, path, flags);
    s.preview(path, flags);
    m_stage.DrawOverlay(shown);
    if (!accept) return false;
    s.amount = 0;
    s.result = path;
    s.flags = flags;
    return true;
  };
  ASSERT_EQ(draw(wave), 3);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(edges(), fine);
  EXPECT_EQ(movie->GetPencilSmoothing(), 0);
  EXPECT_GE(shown.rings, 2) << "the anchors ringed";
  EXPECT_GE(shown.lines, 1) << "the smoothed path";
  // The preview goes with the dialog.
  SOverlayCount after;
  m_stage.DrawOverlay(after);
  EXPECT_EQ(after.rings, 0);
  m_doc.OnEditUndo();
  EXPECT_EQ(Children(), 2);
  EXPECT_EQ(m_doc.GetDocObj()->GetPencilSmoothing(), 0);

  movie = m_doc.GetDocObj();
  movie->SetPencilSmoothing(400);
  accept = false;
  ASSERT_EQ(draw(wave), 3);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(edges(), coarse);
  EXPECT_EQ(movie->GetPencilSmoothing(), 400);
  // Two points are not worth adjusting.
  ASSERT_EQ(draw({{100, 500}, {200, 520}}), 4);
  EXPECT_EQ(asked, 2);
}

// Held keys lend tools: Ctrl with a drawing tool picks and moves shapes
// as the select tool does; Space pans with any tool. Releasing them gives
// the tool back.
TEST_F(StageControllerTest, CtrlLendsTheSelectToolAndSpaceTheHand) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 150}, {300, 250});
  Click({650, 500}, false);  // (a click draws nothing)
  ASSERT_EQ(Children(), 1);
  auto* g = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  Timeline()->ClearSelection();
  const CRect b = Bounds(g);
  Drag({250, 200}, {290, 230}, false, true);
  EXPECT_EQ(Children(), 1) << "no new rectangle";
  EXPECT_EQ(m_stage.GetToolId(), EStageTool::kRectangle);
  g = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  EXPECT_NEAR(Bounds(g).left - b.left, 40, 1);
  EXPECT_TRUE(Timeline()->IsChildObjectSelected(g));
  SStageMouse hover;
  hover.window = {270, 230};
  hover.control = true;
  m_stage.MouseMove(hover, false);
  EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kMove);
  EXPECT_EQ(m_stage.GetHint().ToUtf8(), "Click-drag-release to move selection");
  hover.control = false;
  m_stage.MouseMove(hover, false);
  EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kCross);

  // Space: the view pans and nothing is drawn.
  const CDoublePoint scroll = m_stage.View().GetScroll();
  m_stage.SetSpaceHeld(true);
  EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kHand);
  Drag({400, 400}, {350, 380});
  EXPECT_EQ(Children(), 1);
  EXPECT_NEAR(m_stage.View().GetScroll().x, scroll.x + 50, 1e-6);
  m_stage.SetSpaceHeld(false);
  Drag({400, 300}, {450, 350});
  EXPECT_EQ(Children(), 2);

  // The pen's path ends when Ctrl takes the press.
  m_stage.SetTool(EStageTool::kPen);
  Click({150, 450});
  Click({250, 470});
  SStageMouse m;
  m.window = {650, 500};
  m.control = true;
  m_stage.MouseDown(m);
  m_stage.MouseUp(m);
  EXPECT_EQ(Children(), 3);
}

// The knife cuts along a freehand stroke: into separate shapes, the
// selected ones only, or all it crosses when none is selected; a closed
// stroke cuts out what it encloses; a stroke that misses makes no undo
// entry; a locked shape stays whole.
TEST_F(StageControllerTest, TheKnifeCutsShapesAlongAFreehandStroke) {
  // A wavy stroke across the band y = 170..230 from x = 120 to x = 430.
  std::vector<CDoublePoint> across;
  for (int i = 0; i <= 31; ++i) across.push_back({120 + i * 10.0, 200 + 12 * std::sin(i / 2.0)});
  std::vector<CDoublePoint> loop;
  for (int i = 0; i <= 24; ++i)
    loop.push_back({200 + 25 * std::cos(i * M_PI / 12 + 0.1), 200 + 25 * std::sin(i * M_PI / 12 + 0.1)});
  struct Case {
    const char* name;
    bool selectA;        // else nothing selected
    bool lockA;
    const std::vector<CDoublePoint>* stroke;
    int children;        // after the cut
    int selected;
  };
  const Case cases[] = {
      {"nothing selected: every crossed shape", false, false, &across, 5, 4},
      {"the selected shape only", true, false, &across, 4, 2},
      {"a closed stroke cuts out a disc", true, false, &loop, 4, 2},
      {"a locked shape stays whole", true, true, &loop, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
    m_stage.SetTool(EStageTool::kRectangle);
    Drag({150, 150}, {250, 250});  // A
    CSymbolObj* a = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
    Drag({300, 150}, {400, 250});  // B, crossed by `across`
    Drag({150, 350}, {250, 450});  // C, crossed by neither
    CSymbolObj* third = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
    const CRect thirdRect = m_stage.GetObjectWindowRect(third);
    Timeline()->ClearSelection();
    if (c.selectA) Timeline()->AddChildToSelection(a, false);
    if (c.lockA) a->SetReadonlyProperties(true);
    ASSERT_EQ(Children(), 3);
    m_stage.SetTool(EStageTool::kKnife);
    SStageMouse m;
    m.window = c.stroke->front();
    m_stage.MouseDown(m);
    for (const CDoublePoint& p : *c.stroke) {
      m.window = p;
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
    EXPECT_EQ(Children(), c.children);
    EXPECT_EQ(int(m_stage.GetSelectedObjects().size()), c.selected);
    // One undo entry when something was cut, else none.
    CString label;
    ASSERT_TRUE(m_doc.CanUndo(&label));
    EXPECT_EQ(label.ToUtf8(), c.children > 3 ? "Undo Cut Shapes"
                                             : "Undo Add rectangle to " + Timeline()->GetNameOrTypeName().ToUtf8());
    // The shape no stroke crosses is as it was.
    EXPECT_EQ(m_stage.GetObjectWindowRect(third), thirdRect);
    if (c.stroke == &loop && c.children == 4) {
      // One piece is the disc the loop enclosed.
      bool disc = false;
      for (CSymbolObj* o : m_stage.GetSelectedObjects()) {
        const CRect r = m_stage.GetObjectWindowRect(o);
        disc = disc || (r.Width() < 60 && r.Height() < 60 && r.Width() > 40);
      }
      EXPECT_TRUE(disc);
    }
    if (c.children > 3) {
      m_doc.OnEditUndo();
      EXPECT_EQ(Children(), 3);
    }
    m_stage.SetTool(EStageTool::kSelect);
  }
}

// On a screen of 16-bit colour the stage's picture holds only colours that
// screen has, each near the 24-bit picture's, and the picture as a whole
// keeps its brightness; back on a 24-bit screen it is the 24-bit picture
// again.
TEST_F(StageControllerTest, AScreenOfFewerColoursShowsTheStageReduced) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({150, 150}, {350, 300});
  m_stage.SetTool(EStageTool::kEllipse);
  Drag({250, 200}, {500, 420});
  m_stage.UpdatePicture();
  const CStagePicture& pic = m_stage.Picture();
  const std::vector<uint32_t> full(pic.Pixels(), pic.Pixels() + size_t(pic.Width()) * size_t(pic.Height()));
  for (int format : {kPixel555, kPixelIndex8}) {
    SCOPED_TRACE(format);
    m_stage.Picture().SetScreenFormat(format);
    m_stage.UpdatePicture();
    kovrin::test::WriteArtifact(".png", EncodeFramePng(pic.Pixels(), pic.Width(), pic.Height(), pic.Width()),
                                "StageControllerTest-screen-" + std::to_string(format));
    double sumFull = 0, sumShown = 0;
    for (size_t i = 0; i < full.size(); ++i) {
      const uint32_t p = pic.Pixels()[i];
      for (int k = 0; k < 3; ++k) {
        const int a = int((p >> (8 * k)) & 0xFF), b = int((full[i] >> (8 * k)) & 0xFF);
        ASSERT_LE(std::abs(a - b), format == kPixel555 ? 16 : 60) << i;
        if (format == kPixel555) { ASSERT_EQ(a, (a >> 3) << 3 | a >> 5) << i; }
        sumShown += a;
        sumFull += b;
      }
    }
    EXPECT_NEAR(sumShown / sumFull, 1.0, 0.03);
  }
  m_stage.Picture().SetScreenFormat(kPixel32);
  m_stage.UpdatePicture();
  EXPECT_TRUE(std::equal(full.begin(), full.end(), pic.Pixels()));
}

// The knife and the pencil show where their stroke starts in the status
// bar as soon as the button goes down (movie pixels: the stage's top-left
// is window (100, 50) at 100 %, and (200, 100) at 200 %), with the stroke's
// hint in the status text.
TEST_F(StageControllerTest, TheKnifeAndPencilShowTheirStartInTheStatusBar) {
  ScopedServices<ScriptedServices> services;
  std::vector<CDoublePoint> shown;
  m_stage.onStatusCoordinates = [&](const CDoublePoint& p) { shown.push_back(p); };
  struct Case {
    EStageTool tool;
    double zoom;
    CDoublePoint press, movie;
    const char16_t* hint;
  } cases[] = {
      {EStageTool::kKnife, 1, {130, 90}, {30, 40}, u"Drag to cut selected object(s); Cut is smoothed on release"},
      {EStageTool::kPencil, 1, {130, 90}, {30, 40}, u"Drag to draw curve; Curve is smoothed on release"},
      {EStageTool::kKnife, 2, {260, 180}, {30, 40}, u"Drag to cut selected object(s); Cut is smoothed on release"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.tool));
    m_stage.View().SetZoom(c.zoom, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
    m_stage.SetTool(c.tool);
    shown.clear();
    SStageMouse m;
    m.window = c.press;
    m_stage.MouseDown(m);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0].x, c.movie.x, 1e-6);
    EXPECT_NEAR(shown[0].y, c.movie.y, 1e-6);
    ASSERT_FALSE(services->statusTexts.empty());
    EXPECT_EQ(services->statusTexts.back(), CString(c.hint));
    m_stage.MouseUp(m);
  }
}

// The knife's stroke: Alt rubber-bands a straight piece from the point
// before the last (Shift keeps it at a multiple of 45 degrees) and leaves a
// corner when it is let go; Space moves the whole stroke; with the "After"
// option the corners reach the smoothing dialog as breaks, and a cancelled
// dialog still cuts with the movie's smoothing.
TEST_F(StageControllerTest, TheKnifeStrokeTakesStraightPiecesAndMoves) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({150, 150}, {350, 350});
  m_stage.SetTool(EStageTool::kKnife);
  auto* knife = dynamic_cast<CKnifeTool*>(m_stage.GetTool(EStageTool::kKnife));
  ASSERT_NE(knife, nullptr);
  SStageMouse m;
  auto move = [&](CDoublePoint p, bool alt, bool shift) {
    m.window = p;
    m.alt = alt;
    m.shift = shift;
    m_stage.MouseMove(m, true);
  };
  m.window = {100, 250};
  m_stage.MouseDown(m);
  move({110, 252}, false, false);
  move({120, 250}, false, false);
  move({125, 251}, false, false);
  auto window = [&](size_t i) { return m_stage.DocToWindow(knife->GetStroke()[i]); };
  struct Step {
    CDoublePoint to;
    bool alt, shift;
    CDoublePoint last;  // where the last point ends up
    size_t count;
  };
  const Step steps[] = {
      {{200, 262}, true, true, {200, 250}, 4},  // nearly level: level
      {{200, 335}, true, true, {205, 335}, 4},  // nearly diagonal: diagonal from (120, 250)
      {{200, 300}, true, false, {200, 300}, 4},  // Alt alone: as the pointer
      {{210, 302}, false, false, {210, 302}, 5},  // let go: a free point after the corner
  };
  for (const Step& s : steps) {
    move(s.to, s.alt, s.shift);
    ASSERT_EQ(knife->GetStroke().size(), s.count);
    EXPECT_NEAR(window(s.count - 1).x, s.last.x, 0.01) << s.to.x << "," << s.to.y;
    EXPECT_NEAR(window(s.count - 1).y, s.last.y, 0.01) << s.to.x << "," << s.to.y;
  }
  EXPECT_EQ(knife->GetCorners(), (std::vector<BYTE>{0, 0, 0, 1, 0}));
  // Space held: the stroke follows the pointer without growing.
  const CDoublePoint first = window(0);
  m_stage.SetSpaceHeld(true);
  move({210, 322}, false, false);
  m_stage.SetSpaceHeld(false);
  EXPECT_EQ(knife->GetStroke().size(), 5u);
  EXPECT_NEAR(window(0).y, first.y + 20, 0.01);
  EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kKnife);
  move({400, 340}, true, false);
  EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kKnifeStraight);
  move({420, 340}, false, false);

  CDocObj* movie = m_doc.GetDocObj();
  movie->SetPencilOption(1);
  int asked = 0;
  m_stage.adjustSmoothing = [&](CStageController::SStrokeSmoothing& s) {
    ++asked;
    EXPECT_EQ(s.breaks.size(), s.points.size());
    EXPECT_EQ(std::count(s.breaks.begin(), s.breaks.end(), BYTE(1)), 2);
    return false;
  };
  m_stage.MouseUp(m);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Children(), 2);
  EXPECT_TRUE(knife->GetStroke().empty());
}

// A movie clip opened on its own timeline (the preference for opening
// clips) shows alone at its origin over squares of 50 pixels at 100 %, 100
// at 200 %, light grey where the square's row and column differ in parity;
// without the clip's checkerboard option the squares go.
TEST_F(StageControllerTest, AClipEditedOnItsOwnShowsOverTheCheckerboard) {
  struct Restore {
    bool was = GetOpenSpriteOnDoubleClick();
    ~Restore() { SetOpenSpriteOnDoubleClick(was); }
  } restore;
  SetOpenSpriteOnDoubleClick(true);
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({300, 250}, {400, 350});
  m_stage.SetTool(EStageTool::kSelect);
  Click({350, 300});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  doccmd::RunDocumentCommand(m_doc, doccmd::kGroupAsMovieClip);
  m_stage.OnDocumentChanged();
  auto* clip = dynamic_cast<CSpriteObj*>(m_stage.HitObject({350, 300}));
  ASSERT_NE(clip, nullptr);
  const uint32_t fill = Pixel(350, 300);
  clip->Open();
  m_stage.OnDocumentChanged();
  ASSERT_EQ(Timeline(), clip);
  ASSERT_TRUE(clip->IsEditedInOwnTimeline());
  // The clip's rectangle sits about its origin, which a clip shown alone
  // for the first time brings to the window's centre.
  const CDoublePoint origin = m_stage.DocToWindow(CDoublePoint(0, 0));
  EXPECT_NEAR(origin.x, m_stage.View().GetWindowWidth() / 2.0, 1e-6);
  EXPECT_NEAR(origin.y, m_stage.View().GetWindowHeight() / 2.0, 1e-6);
  const CRect inner = Bounds(dynamic_cast<CSymbolObj*>(clip->GetChildren().GetHead()));
  ASSERT_TRUE(inner.PtInRect(CPoint(LONG(origin.x), LONG(origin.y))));
  EXPECT_EQ(Pixel(int(origin.x), int(origin.y)), fill) << "the clip is drawn where its children are picked";
  EXPECT_NE(Pixel(350, 300), fill) << "the scene is not shown behind it";
  EXPECT_TRUE(m_stage.Picture().IsCheckerboard());
  EXPECT_EQ(m_stage.GetClipAlone(), clip);
  EXPECT_EQ(m_stage.HitStageHandle(m_stage.DocToWindow(CDoublePoint(0, 0))), -1)
      << "the movie's frame is not resized from inside the clip";
  struct Case {
    double zoom;
    CDoublePoint doc;  // pixels of the clip, right of or below the rectangle
    uint32_t colour;
  };
  const Case cases[] = {
      {1, {70, 10}, 0xE0E0E0u},   {1, {120, 10}, 0xFFFFFFu}, {1, {70, 60}, 0xFFFFFFu},
      {1, {-70, -20}, 0xE0E0E0u}, {1, {-70, 110}, 0xFFFFFFu}, {1, {300, 260}, 0xE0E0E0u},
      {2, {70, 10}, 0xE0E0E0u},   {2, {120, 10}, 0xFFFFFFu}, {2, {120, 60}, 0xE0E0E0u},
  };
  for (const Case& c : cases) {
    m_stage.View().SetZoom(c.zoom, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
    m_stage.Picture().InvalidateView();
    const CDoublePoint w = m_stage.DocToWindow(c.doc * 20.0);
    EXPECT_EQ(Pixel(int(w.x), int(w.y)), c.colour) << "zoom " << c.zoom << " at " << c.doc.x << ", " << c.doc.y;
    EXPECT_EQ(CStagePicture::CheckerboardColourAt(c.doc.x * 20, c.doc.y * 20), c.colour);
  }
  m_stage.View().SetZoom(1, CDoublePoint(0, 0));
  m_stage.View().ScrollTo(CDoublePoint(-100, -50));
  m_stage.SyncViewMatrix();
  m_stage.Picture().InvalidateView();
  clip->SetShowCheckerboard(false);
  m_stage.OnDocumentChanged();
  EXPECT_NE(Pixel(170, 60), 0xE0E0E0u);
  EXPECT_FALSE(m_stage.Picture().IsCheckerboard());
  EXPECT_EQ(Pixel(100, 50), fill);
  // Closed again, the scene shows as it was, with no squares.
  clip->Collapse();
  m_stage.OnDocumentChanged();
  clip->SetShowCheckerboard(true);
  EXPECT_NE(Timeline(), clip);
  EXPECT_EQ(Pixel(350, 300), fill);
  EXPECT_FALSE(m_stage.Picture().IsCheckerboard());
  // Each clip keeps its own view (saved in the clip), the scenes theirs.
  const double sceneZoom = m_stage.View().GetZoom();
  const CDoublePoint sceneScroll = m_stage.View().GetScroll();
  clip->Open();
  m_stage.OnDocumentChanged();
  ASSERT_EQ(m_stage.GetClipAlone(), clip);
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), 1);
  EXPECT_NEAR(m_stage.View().GetScroll().x, -100, 1e-9);
  EXPECT_NEAR(m_stage.View().GetScroll().y, -50, 1e-9);
  m_stage.SetZoom(3, CDoublePoint(0, 0));
  EXPECT_NEAR((*clip->GetSpriteMatrix())[0], 3, 1e-12);
  clip->Collapse();
  m_stage.OnDocumentChanged();
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), sceneZoom);
  EXPECT_NEAR(m_stage.View().GetScroll().x, sceneScroll.x, 1e-9);
  clip->Open();
  m_stage.OnDocumentChanged();
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), 3);
  clip->Collapse();
  m_stage.OnDocumentChanged();
}

// The Layout caption names the timeline the stage edits: the scene, an
// opened clip by its name or, unnamed, by its kind. Ctrl held with a
// drawing tool lends the select tool, whose options (none) the palette
// shows until the key goes up; the select tool itself and a text being
// typed lend nothing.
TEST_F(StageControllerTest, TheCaptionNamesTheTimelineAndCtrlLendsTheSelectTool) {
  CSymbolObj* scene = Timeline();
  ASSERT_NE(scene, nullptr);
  EXPECT_FALSE(m_stage.GetTimelineCaption().IsEmpty());
  EXPECT_EQ(m_stage.GetTimelineCaption(), scene->GetName().IsEmpty() ? scene->GetTypeLabel() : scene->GetName());
  DrawSelectedSquare();
  doccmd::RunDocumentCommand(m_doc, doccmd::kGroupAsMovieClip);
  m_stage.OnDocumentChanged();
  CSymbolObj* clip = m_stage.HitObject({250, 250});
  ASSERT_NE(clip, nullptr);
  clip->SetName(CString());
  Click({250, 250}, false, 2);
  ASSERT_EQ(m_stage.GetOpenedObject(), clip);
  EXPECT_EQ(m_stage.GetTimelineCaption(), clip->GetTypeLabel());
  EXPECT_FALSE(clip->GetTypeLabel().IsEmpty());
  clip->SetName(CString(u"Wheel"));
  EXPECT_EQ(m_stage.GetTimelineCaption(), CString(u"Wheel"));
  Click({700, 550}, false, 2);
  EXPECT_EQ(m_stage.GetOpenedObject(), nullptr);
  EXPECT_EQ(Timeline(), scene);
  CStageController empty;
  EXPECT_TRUE(empty.GetTimelineCaption().IsEmpty()) << "no movie, no name";

  struct Case {
    EStageTool tool;
    bool control;
    bool lent;
  };
  const Case cases[] = {
      {EStageTool::kPencil, true, true},  {EStageTool::kPencil, false, false}, {EStageTool::kRectangle, true, true},
      {EStageTool::kKeyframe, true, true}, {EStageTool::kSelect, true, false},  {EStageTool::kZoom, true, true},
      {EStageTool::kZoom, false, false},  {EStageTool::kHand, true, true},
  };
  for (const Case& c : cases) {
    m_stage.SetTool(c.tool);
    SStageMouse hover;
    hover.window = {600, 500};
    hover.control = c.control;
    m_stage.MouseMove(hover, false);
    EXPECT_EQ(m_stage.IsSelectToolLent(), c.lent) << int(c.tool);
    EXPECT_EQ(m_stage.GetOptionsTool(), c.lent ? m_stage.GetTool(EStageTool::kSelect) : m_stage.GetTool())
        << int(c.tool);
  }
  // The key let go: the drawing tool's options come back.
  m_stage.SetTool(EStageTool::kPencil);
  m_stage.SetControlHeld(true);
  EXPECT_EQ(m_stage.GetOptionsTool(), m_stage.GetTool(EStageTool::kSelect));
  m_stage.SetControlHeld(false);
  EXPECT_EQ(m_stage.GetOptionsTool(), m_stage.GetTool(EStageTool::kPencil));
  // A text being typed keeps Ctrl for its own keys.
  m_stage.SetTool(EStageTool::kText);
  Click({600, 450});
  ASSERT_TRUE(m_stage.GetTool()->IsDragging());
  m_stage.SetControlHeld(true);
  EXPECT_FALSE(m_stage.IsSelectToolLent());
  m_stage.SetControlHeld(false);
  m_stage.GetTool()->Cancel();
}

// A shape the Subselection mode reshapes offers its points, not its pivot:
// a press on a vertex the pivot lies on takes the vertex, with Alt or
// without, and the pivot stays.
TEST_F(StageControllerTest, TheSubselectionModeOffersAShapesPointsNotItsPivot) {
  m_stage.SetTool(EStageTool::kPen);
  Click({200, 200});
  Click({300, 260});
  Click({200, 300});
  m_stage.KeyDown(kStageKeyEscape, false, false);
  ASSERT_EQ(Children(), 1);
  m_stage.SetTool(EStageTool::kSelect);
  Click({250, 230});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  CSymbolObj* path = m_stage.GetSelectedObjects().front();
  Drag(path->GetCurrentReferencePointInView(false), {300, 260});
  const CDoublePoint pivot = path->GetCurrentReferencePointInView(false);
  ASSERT_LT(pivot.Distance({300, 260}), 1.5);
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  for (const bool alt : {false, true}) {
    SCOPED_TRACE(alt);
    m_stage.PointSelection().Clear();
    SStageMouse m;
    m.window = {300, 260};
    m.alt = alt;
    m_stage.MouseMove(m, false);
    EXPECT_EQ(m_stage.GetCursor(), EStageCursor::kPoint);
    m_stage.MouseDown(m);
    m_stage.MouseUp(m);
    EXPECT_EQ(m_stage.PointSelection().GetRecords().size(), 1u);
    EXPECT_LT(path->GetCurrentReferencePointInView(false).Distance(pivot), 0.01);
  }
}

// Whether a vertex of `g` lies within a pixel and a half of a window point.
bool ContainsVertexNear(CGraphicObj* g, const CDoublePoint& p) {
  const std::vector<CDoublePoint> vertices = WindowVertices(g);
  return std::any_of(vertices.begin(), vertices.end(), [&](const CDoublePoint& v) { return v.Distance(p) < 1.5; });
}

// The points of a selected shape are pressed, dragged and given their menu
// in the Subselection mode only: elsewhere a press on a corner vertex takes
// the corner handle lying there and no point, and the menu is not offered.
TEST_F(StageControllerTest, PointsAreEditedInTheSubselectionModeOnly) {
  const struct {
    ESelectMode mode;
    bool points;
  } cases[] = {{ESelectMode::kPlain, false}, {ESelectMode::kTransform, false}, {ESelectMode::kReshape, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    m_stage.SetTool(EStageTool::kRectangle);
    Drag({200, 200}, {300, 300});
    auto* g = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
    ASSERT_NE(g, nullptr);
    m_stage.SetTool(EStageTool::kSelect);
    ASSERT_TRUE(m_stage.ChooseSelectMode(c.mode));
    m_stage.PointSelection().Clear();
    CStageController::SPointMenu menu;
    EXPECT_EQ(m_stage.PreparePointMenu({300, 250}, menu), c.points);
    SStageMouse hover;
    hover.window = {300, 300};
    m_stage.MouseMove(hover, false);
    EXPECT_EQ(m_stage.GetCursor() == EStageCursor::kPoint, c.points);
    const size_t undos = m_doc.GetStateList()->GetCount();
    Drag({300, 300}, {340, 300});
    ASSERT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
    const CString label = m_doc.GetStateList()->GetState(undos)->label;
    EXPECT_EQ(label == CString(u"Drag vertex for ") + g->GetNameOrTypeName(), c.points) << label.ToUtf8();
    EXPECT_EQ(m_stage.PointSelection().GetRecords().size(), c.points ? 1u : 0u);
    // A moved vertex leaves the top-right corner where it was; the handle
    // widens the whole square.
    const CRect b = Bounds(g);
    EXPECT_NEAR(b.right, 340, 6);
    EXPECT_EQ(ContainsVertexNear(g, {300, 200}), c.points);
    Timeline()->DeleteSelectedChildren();
    m_stage.OnDocumentChanged();
  }
}

// In the Subselection mode the selection's scaling handles do nothing: a
// press on the frame's corner beside the outline starts a band, and the
// shape keeps its size (the plain mode scales by the same handle).
TEST_F(StageControllerTest, TheSubselectionModeHasNoScalingHandles) {
  for (const ESelectMode mode : {ESelectMode::kPlain, ESelectMode::kReshape}) {
    SCOPED_TRACE(int(mode));
    DrawOpenPenPath({{200, 200}, {300, 260}, {200, 300}});
    auto* g = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
    ASSERT_NE(g, nullptr);
    m_stage.SetTool(EStageTool::kSelect);
    Click({250, 260});
    ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
    ASSERT_TRUE(m_stage.ChooseSelectMode(mode));
    const CRect before = Bounds(g);
    const size_t undos = m_doc.GetStateList()->GetCount();
    CDoublePoint h[8];
    ASSERT_TRUE(m_stage.GetObjectHandles(g, h));
    Drag(h[1], h[1] + CDoublePoint(40, -20));
    const bool scaled = mode == ESelectMode::kPlain;
    EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + (scaled ? 1 : 0));
    EXPECT_EQ(Bounds(g).right > before.right + 20, scaled);
    Timeline()->SelectChild(g);
    Timeline()->DeleteSelectedChildren();
    m_stage.OnDocumentChanged();
  }
}

// With several shapes selected the Subselection mode edits the points of
// all of them: a press on any one's vertex, Shift adding another shape's,
// Alt taking the vertices of both within 3 pixels, the band taking those of
// each inside it; a drag moves them all as one undo entry named after the
// timeline that holds them.
TEST_F(StageControllerTest, TheSubselectionModeEditsThePointsOfSeveralShapes) {
  m_stage.SetTool(EStageTool::kRectangle);
  Drag({200, 200}, {300, 300});
  Drag({302, 302}, {400, 400});
  m_stage.SetTool(EStageTool::kSelect);
  Drag({150, 150}, {450, 450});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 2u);
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
  auto shapesWithPoints = [&] {
    std::vector<const CShapeCore*> cores;
    for (CShapeRecord* r : m_stage.PointSelection().GetRecords())
      if (std::find(cores.begin(), cores.end(), r->GetShapeCore()) == cores.end()) cores.push_back(r->GetShapeCore());
    return cores.size();
  };
  Click({400, 400});
  EXPECT_EQ(shapesWithPoints(), 1u);
  Click({200, 200}, true);
  EXPECT_EQ(shapesWithPoints(), 2u) << "Shift adds the other shape's vertex";
  Drag({100, 500}, {450, 250});
  EXPECT_EQ(shapesWithPoints(), 2u) << "the band over the bottom-left corners of both";
  EXPECT_EQ(m_stage.GetSelectedObjects().size(), 2u) << "the band keeps the shapes";
  // Alt on the two corners lying 2 pixels apart takes both; the drag
  // carries them together.
  SStageMouse m;
  m.window = {301, 301};
  m.alt = true;
  m_stage.MouseDown(m);
  m_stage.MouseUp(m);
  ASSERT_EQ(shapesWithPoints(), 2u);
  const size_t undos = m_doc.GetStateList()->GetCount();
  Drag({300, 300}, {320, 330});
  ASSERT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(m_doc.GetStateList()->GetState(undos)->label, CString(u"Drag vertex within ") + Timeline()->GetNameOrTypeName());
  const std::vector<CSymbolObj*> shapes = m_stage.GetSelectedObjects();
  ASSERT_EQ(shapes.size(), 2u);
  for (CSymbolObj* o : shapes) {
    auto* g = dynamic_cast<CGraphicObj*>(o);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(ContainsVertexNear(g, {320, 330}) || ContainsVertexNear(g, {322, 332})) << "its corner moved";
    EXPECT_FALSE(ContainsVertexNear(g, {300, 300}) || ContainsVertexNear(g, {302, 302}));
  }
  // An arrow key moves the points of both, one entry.
  m_stage.KeyDown(kStageKeyRight, false, false);
  ASSERT_EQ(m_doc.GetStateList()->GetCount(), undos + 2);
  EXPECT_EQ(m_doc.GetStateList()->GetState(undos + 1)->label, CString(u"Move"));
  for (CSymbolObj* o : m_stage.GetSelectedObjects()) {
    auto* g = dynamic_cast<CGraphicObj*>(o);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(ContainsVertexNear(g, {321, 330}) || ContainsVertexNear(g, {323, 332})) << "a pixel to the right";
  }
}

// A shape with read-only properties (like one linked to a library asset)
// keeps its points: the Subselection mode (chosen for it and a plain shape
// beside it) neither selects nor drags them, nor offers their menu, nor
// draws them.
TEST_F(StageControllerTest, AReadOnlyShapeKeepsItsPoints) {
  {
    m_stage.SetTool(EStageTool::kRectangle);
    Drag({200, 200}, {300, 300});
    auto* g = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
    Drag({400, 200}, {450, 250});
    ASSERT_NE(g, nullptr);
    g->SetReadonlyProperties(true);
    ASSERT_TRUE(g->ArePropertiesReadonlyOrLinked());
    m_stage.SetTool(EStageTool::kSelect);
    Drag({150, 150}, {500, 350});
    ASSERT_EQ(m_stage.GetSelectedObjects().size(), 2u);
    ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kReshape));
    m_stage.PointSelection().Clear();
    CStageController::SPointMenu menu;
    EXPECT_FALSE(m_stage.PreparePointMenu({300, 300}, menu));
    EXPECT_FALSE(m_stage.PreparePointMenu({300, 250}, menu));
    // No vertex marks on it; the plain shape shows its own.
    struct Points : IStageOverlay {
      void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
      void FramedHandle(const CDoublePoint&, uint32_t, uint32_t) override {}
      void Handle(const CDoublePoint& p, uint32_t, bool) override { Point(p, 0); }
      void Point(const CDoublePoint& p, uint32_t) override {
        locked += p.Distance({300, 300}) < 2 ? 1 : 0;
        plain += p.Distance({450, 250}) < 2 ? 1 : 0;
      }
      int locked = 0, plain = 0;
    } drawn;
    m_stage.DrawOverlay(drawn);
    EXPECT_EQ(drawn.locked, 0);
    EXPECT_GT(drawn.plain, 0);
    const size_t undos = m_doc.GetStateList()->GetCount();
    Drag({300, 300}, {340, 330});
    EXPECT_TRUE(m_stage.PointSelection().IsEmpty());
    for (size_t i = undos; i < m_doc.GetStateList()->GetCount(); ++i)
      EXPECT_NE(m_doc.GetStateList()->GetState(i)->label.Left(12), CString(u"Drag vertex ")) << "no point moved";
    EXPECT_TRUE(ContainsVertexNear(g, {300, 300}) || !ContainsVertexNear(g, {200, 200})) << "the shape keeps its corner";
  }
}

// A stage on a movie of its own, as the fixture sets it up: the stage's
// top-left at window (100, 50), 100 %; a square from window (200, 200) to
// (300, 300) that nothing selects, whose handles the tools may snap to.
struct SSnapStage {
  explicit SSnapStage(bool handles) {
    EXPECT_TRUE(doc.OnNewDocument());
    stage.SetDocument(&doc);
    stage.SetWindowSize(800, 600);
    stage.View().SetZoom(1, CDoublePoint(0, 0));
    stage.View().ScrollTo(CDoublePoint(-100, -50));
    stage.SyncViewMatrix();
    CDocObj* root = doc.GetDocObj();
    for (auto aid : {CDocObj::kAidSnapGrid, CDocObj::kAidSnapGuides, CDocObj::kAidSnapHandles, CDocObj::kAidSnapPixels})
      root->SetLayoutAid(aid, false);
    root->SetSnapTolerance(6);
    stage.SetTool(EStageTool::kRectangle);
    Drag({200, 200}, {300, 300});
    target = Newest();
    // The handles of selected objects are not snapped to.
    stage.GetTimeline()->ClearSelection();
    root->SetLayoutAid(CDocObj::kAidSnapHandles, handles);
  }
  // `shift` is pressed once the drag is under way (pressed with the
  // button, it would change the selection instead).
  void Drag(CDoublePoint from, CDoublePoint to, bool shift = false, bool control = false, bool alt = false) {
    SStageMouse m;
    m.control = control;
    m.alt = alt;
    m.window = from;
    stage.MouseDown(m);
    m.shift = shift;
    for (int i = 1; i <= 4; ++i) {
      m.window = from + (to - from) * (i / 4.0);
      stage.MouseMove(m, true);
    }
    stage.MouseUp(m);
  }
  void Click(CDoublePoint at) {
    SStageMouse m;
    m.window = at;
    stage.MouseDown(m);
    stage.MouseUp(m);
  }
  // The object drawn last (new objects go on top).
  CSymbolObj* Newest() {
    CSymbolObj* timeline = stage.GetTimeline();
    return timeline && timeline->GetChildren().GetCount() ? dynamic_cast<CSymbolObj*>(timeline->GetChildren().GetHead())
                                                         : nullptr;
  }
  // A second rectangle, (400, 190) to (470, 240), selected (no handle near
  // its corners: it is drawn where the pointer is).
  CSymbolObj* SelectedSecondSquare() {
    stage.SetTool(EStageTool::kRectangle);
    Drag({400, 190}, {470, 240});
    CSymbolObj* o = Newest();
    stage.SetTool(EStageTool::kSelect);
    Click({430, 215});
    return o;
  }

  ScopedAppProfile profile;
  CDorvoDoc doc;
  CStageController stage;
  CSymbolObj* target = nullptr;
};

// Each tool takes the point under the pointer through the movie's snap: 3
// pixels right of and 2 below the square's bottom right corner, the point
// lands on the corner with Snap To Object Handles on (the result is what
// the same gesture at the corner itself gives), and stays where the
// pointer is with it off.
TEST(StageSnapping, EachToolSnapsToTheHandlesOfOtherObjects) {
  struct SCase {
    const char* what;
    // Runs the gesture whose snapped point is `key`; the object it made or
    // changed.
    std::function<CSymbolObj*(SSnapStage&, CDoublePoint key)> gesture;
  };
  auto box = [](EStageTool tool) {
    return [tool](SSnapStage& s, CDoublePoint key) {
      s.stage.SetTool(tool);
      s.Drag(key, {420, 390});
      return s.Newest();
    };
  };
  const SCase cases[] = {
      {"rectangle", box(EStageTool::kRectangle)},
      {"ellipse", box(EStageTool::kEllipse)},
      {"line", box(EStageTool::kLine)},
      {"pen anchor",
       [](SSnapStage& s, CDoublePoint key) {
         // (Locked, the square's corner is not the pen's to edit: the press
         // draws an anchor there.)
         s.target->SetLocked(true);
         s.stage.SetTool(EStageTool::kPen);
         s.Click({420, 390});
         s.Click(key);
         s.Click({380, 440});
         s.stage.KeyDown(kStageKeyEscape, false, false);
         return s.Newest();
       }},
      {"text box corner",
       [](SSnapStage& s, CDoublePoint key) {
         s.stage.SetTool(EStageTool::kText);
         s.Drag(key, {470, 390});
         s.stage.CharInput(u'A');
         s.stage.KeyDown(kStageKeyEscape, false, false);
         return s.Newest();
       }},
      {"scale handle",
       [](SSnapStage& s, CDoublePoint key) {
         CSymbolObj* o = s.SelectedSecondSquare();
         CDoublePoint h[8];
         if (!s.stage.GetObjectHandles(o, h)) return static_cast<CSymbolObj*>(nullptr);
         // The bottom-left handle (the control key takes the handle, not
         // the vertex under it).
         s.Drag(h[3], key, false, true);
         return o;
       }},
  };
  const CDoublePoint corner(300, 300), beside(303, 302);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SSnapStage exact(false), snapped(true), free(false);
    CSymbolObj* a = c.gesture(exact, corner);
    CSymbolObj* b = c.gesture(snapped, beside);
    CSymbolObj* f = c.gesture(free, beside);
    ASSERT_TRUE(a && b && f);
    ASSERT_NE(a, exact.target);
    CDoublePoint ha[8], hb[8], hf[8];
    ASSERT_TRUE(exact.stage.GetObjectHandles(a, ha));
    ASSERT_TRUE(snapped.stage.GetObjectHandles(b, hb));
    ASSERT_TRUE(free.stage.GetObjectHandles(f, hf));
    double off = 0;
    for (int i = 0; i < 8; ++i) {
      EXPECT_NEAR(hb[i].x, ha[i].x, 0.05) << i;
      EXPECT_NEAR(hb[i].y, ha[i].y, 0.05) << i;
      off = std::max(off, hf[i].Distance(ha[i]));
    }
    EXPECT_GT(off, 0.5) << "without the setting the point stays under the pointer";
  }
}

// Shift keeps a move to multiples of 45 degrees, and the snap comes after
// it: a corner taken right onto another object's handle, off the diagonal
// of its start, stays on the handle (the constraint alone would put it 4
// pixels beside it).
TEST(StageSnapping, AShiftMoveEndsOnTheHandleItSnapsTo) {
  for (bool handles : {false, true}) {
    SCOPED_TRACE(handles ? "snapping to handles" : "no snapping");
    SSnapStage s(handles);
    s.stage.SetTool(EStageTool::kRectangle);
    s.Drag({400, 196}, {460, 256});
    CSymbolObj* o = s.Newest();
    s.stage.SetTool(EStageTool::kSelect);
    s.Click({430, 215});
    CDoublePoint h[8];
    ASSERT_TRUE(s.stage.GetObjectHandles(o, h));
    // The pointer moves (-100, 104): the corner onto the square's corner
    // (300, 300); Shift makes the move (-104, 104).
    const CDoublePoint grip(430, 215);
    s.Drag(grip, grip + CDoublePoint(300, 300) - h[0], true);
    CDoublePoint a[8];
    ASSERT_TRUE(s.stage.GetObjectHandles(o, a));
    if (handles) {
      EXPECT_NEAR(a[0].x, 300, 0.05);
      EXPECT_NEAR(a[0].y, 300, 0.05);
    } else {
      EXPECT_NEAR(a[0].x - h[0].x, -(a[0].y - h[0].y), 0.6) << "on the diagonal";
      EXPECT_NEAR(a[0].x, 296, 0.6);
    }
  }
}

// Every point of a shape, window pixels: its vertices and control points.
std::vector<CDoublePoint> ShapePointsInWindow(CGraphicObj* g) {
  std::vector<CDoublePoint> out;
  CShapeWithStyle* part = g ? g->GetOwnCore()->GetFirstShape() : nullptr;
  if (!part) return out;
  const CMatrix3 toWindow = ShapeToWindowTwips(g);
  for (POSITION pos = part->GetHeadPosition(); pos;) {
    CShapeRecord* r = part->GetNext(pos);
    for (int k = 0; k < r->GetPointCount(); ++k) out.push_back(toWindow.TransformPointPerspective(r->GetPoint(k)) / 20.0);
  }
  return out;
}

// How near the shape's outline passes a window point (curves searched
// finely about their nearest sample).
double OutlineDistance(CGraphicObj* g, const CDoublePoint& at) {
  double best = 1e300;
  CShapeWithStyle* part = g ? g->GetOwnCore()->GetFirstShape() : nullptr;
  if (!part) return best;
  const CMatrix3 toWindow = ShapeToWindowTwips(g);
  for (POSITION pos = part->GetHeadPosition(); pos;) {
    auto* e = dynamic_cast<CEdge*>(part->GetNext(pos));
    if (!e) continue;
    auto d = [&](double t) { return (toWindow.TransformPointPerspective(e->PointAt(t)) / 20.0).Distance(at); };
    constexpr int kSteps = 400;
    int nearest = 0;
    for (int i = 1; i <= kSteps; ++i)
      if (d(i / double(kSteps)) < d(nearest / double(kSteps))) nearest = i;
    double lo = std::max(0, nearest - 1) / double(kSteps), hi = std::min(kSteps, nearest + 1) / double(kSteps);
    for (int i = 0; i < 100; ++i) {
      const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
      (d(a) < d(b) ? hi : lo) = d(a) < d(b) ? b : a;
    }
    best = std::min(best, d((lo + hi) / 2));
  }
  return best;
}

// The points the reshape drags move go through the movie's snap too: a
// vertex, a control point, a straight edge moved whole and a bent edge,
// each taken to 3.4 pixels right of and 2.3 below the square's corner,
// land on the corner with Snap To Object Handles on, on the whole pixel
// (303, 302) with Snap to Pixels on alone, and where the pointer is with
// both off. Each drag stays one undo entry under its own name.
TEST(StageSnapping, ReshapeDragsSnapToHandlesAndPixels) {
  // A pen path from (400, 400) through a smooth anchor at (480, 400) to
  // (560, 480), selected.
  auto penPath = [](SSnapStage& s) {
    s.stage.SetTool(EStageTool::kPen);
    s.Click({400, 400});
    s.Drag({480, 400}, {520, 430});
    s.Click({560, 480});
    s.stage.KeyDown(kStageKeyEscape, false, false);
    auto* g = dynamic_cast<CGraphicObj*>(s.Newest());
    s.stage.SetTool(EStageTool::kSelect);
    s.Click({400, 400});
    return g;
  };
  auto windowPoint = [](CGraphicObj* g, int record, int k) {
    CShapeRecord* r = ShapeRecordAt(g, record);
    return r ? ShapeToWindowTwips(g).TransformPointPerspective(r->GetPoint(k)) / 20.0 : CDoublePoint(-1, -1);
  };
  // What a case sets up: the shape, where the drag takes it and the point
  // the drag carries (window pixels, at the press).
  struct SSetUp {
    CGraphicObj* shape = nullptr;
    CDoublePoint grip, carried;
  };
  struct SCase {
    const char* what;
    const char* label;  // the undo entry's name, before the shape's
    bool onOutline;     // the outline passes the point (else a point of the shape lies on it)
    std::function<SSetUp(SSnapStage&)> setUp;
    bool alt = false;  // the drag holds Alt
  };
  const SCase cases[] = {
      {"vertex", "Drag vertex for ", false,
       [](SSnapStage& s) {
         auto* g = dynamic_cast<CGraphicObj*>(s.SelectedSecondSquare());
         s.stage.ChooseSelectMode(ESelectMode::kReshape);
         return SSetUp{g, {400, 240}, {400, 240}};
       }},
      {"straight edge", "Drag edge for ", false,
       [](SSnapStage& s) {
         // The middle of its left edge; the edge's bottom end is carried.
         auto* g = dynamic_cast<CGraphicObj*>(s.SelectedSecondSquare());
         s.stage.ChooseSelectMode(ESelectMode::kReshape);
         return SSetUp{g, {400, 215}, {400, 240}};
       }},
      {"control point", "Drag edge for ", false,
       [&](SSnapStage& s) {
         CGraphicObj* g = penPath(s);
         // The Subselection mode shows the control points of the selected
         // middle anchor.
         s.stage.ChooseSelectMode(ESelectMode::kReshape);
         s.Click({480, 400});
         const CDoublePoint control = g ? windowPoint(g, 1, 2) : CDoublePoint();
         return SSetUp{g, control, control};
       }},
      {"pen's control point", "Change Tangent ", false,
       [&](SSnapStage& s) {
         CGraphicObj* g = penPath(s);
         s.stage.ChooseSelectMode(ESelectMode::kReshape);
         s.Click({480, 400});
         // The pen offers the control points of the selected anchor too
         // (to a drag with Alt).
         s.stage.SetTool(EStageTool::kPen);
         const CDoublePoint control = g ? windowPoint(g, 1, 2) : CDoublePoint();
         return SSetUp{g, control, control};
       },
       true},
      {"bent edge", "Drag edge for ", true,
       [&](SSnapStage& s) {
         CGraphicObj* g = penPath(s);
         s.stage.ChooseSelectMode(ESelectMode::kReshape);
         auto* e = g ? dynamic_cast<CEdge*>(ShapeRecordAt(g, 1)) : nullptr;
         const CDoublePoint on = e ? ShapeToWindowTwips(g).TransformPointPerspective(e->PointAt(0.5)) / 20.0 : CDoublePoint();
         return SSetUp{e ? g : nullptr, on, on};
       }},
  };
  const CDoublePoint beside(303.4, 302.3);
  enum class ESnap { kNone, kHandles, kPixels };
  const struct {
    ESnap snap;
    const char* what;
    CDoublePoint lands;
  } settings[] = {{ESnap::kNone, "no snapping", beside},
                  {ESnap::kHandles, "to handles", {300, 300}},
                  {ESnap::kPixels, "to pixels", {303, 302}}};
  for (const SCase& c : cases) {
    for (const auto& setting : settings) {
      SCOPED_TRACE(std::string(c.what) + ", " + setting.what);
      SSnapStage s(setting.snap == ESnap::kHandles);
      s.doc.GetDocObj()->SetLayoutAid(CDocObj::kAidSnapPixels, setting.snap == ESnap::kPixels);
      const SSetUp set = c.setUp(s);
      CGraphicObj* g = set.shape;
      ASSERT_NE(g, nullptr);
      const size_t undos = s.doc.GetStateList()->GetCount();
      s.Drag(set.grip, set.grip + (beside - set.carried), false, false, c.alt);
      EXPECT_EQ(s.doc.GetStateList()->GetCount(), undos + 1);
      CString label;
      ASSERT_TRUE(s.doc.CanUndo(&label));
      EXPECT_EQ(label, CString(u"Undo ") + CString::FromUtf8(c.label) + g->GetNameOrTypeName());
      if (c.onOutline) {
        EXPECT_LT(OutlineDistance(g, setting.lands), 0.05);
      } else {
        double nearest = 1e300;
        for (const CDoublePoint& p : ShapePointsInWindow(g)) nearest = std::min(nearest, p.Distance(setting.lands));
        EXPECT_LT(nearest, 0.05);
      }
    }
  }
}

// A text box drawn with the text tool takes its height from the template:
// a static text's box is one line high, a field's as dragged, or, with
// Ctrl held during the drag, the whole lines that fit; the new text keeps
// the box (a field its height, in pixels or in lines).
TEST_F(StageControllerTest, ATextBoxSnapsToTheTemplatesLines) {
  auto* templ = dynamic_cast<CTextObj*>(m_doc.GetDocObj()->GetTextTemplate());
  ASSERT_NE(templ, nullptr);
  const double line = templ->HeightForLines(1);
  ASSERT_GT(line, 0);
  struct Case {
    bool field, control;
    double dragged;  // pixels
    CDoublePoint from;
  } cases[] = {{false, false, 120, {120, 70}},
               {false, true, 120, {450, 70}},
               {true, false, 117, {120, 330}},
               {true, true, 117, {450, 330}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + std::to_string(c.control));
    if (c.field) templ->SetDynamicText();
    else templ->SetStaticText();
    m_stage.SetTool(EStageTool::kText);
    auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
    ASSERT_NE(tool, nullptr);
    const int before = Children();
    SStageMouse m;
    m.window = c.from;
    m_stage.MouseDown(m);
    // Ctrl comes once the box is being drawn (a Ctrl press lends the
    // select tool).
    m.control = c.control;
    for (int i = 1; i <= 4; ++i) {
      m.window = c.from + CDoublePoint(200, c.dragged) * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    const CDoubleRect box = tool->GetBoxFeedback();
    const double expected = !c.field ? (line + 80) / 20
                            : c.control ? (templ->HeightForLines(std::max(1, templ->LinesForHeight(c.dragged * 20))) + 80) / 20
                                        : c.dragged;
    EXPECT_NEAR(box.bottom - box.top, expected, 0.5);
    EXPECT_NEAR(box.right - box.left, 200, 0.5);
    m_stage.MouseUp(m);
    CTextObj* text = tool->GetEditedText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Children(), before + 1);
    EXPECT_TRUE(text->marginsEnabled);
    m_stage.CharInput(u'x');
    if (c.field) {
      EXPECT_FALSE(text->autoSizeHeight);
      EXPECT_EQ(text->fixedHeight, !c.control);
      EXPECT_NEAR(text->boxHeight, expected, 1);
      EXPECT_NEAR(text->boxWidth / 20.0, 196, 1);
    } else {
      EXPECT_NEAR(text->boxWidth / 20.0, 200, 1);
    }
    m_stage.KeyDown(kStageKeyEscape, false, false);
  }
}

// With the text tool a press on a selected field's side handle resizes its
// box (one undo entry) instead of making a new text; a field whose height
// follows its lines offers no corner handle there.
TEST_F(StageControllerTest, TheTextToolResizesABoxByItsHandles) {
  auto* templ = dynamic_cast<CTextObj*>(m_doc.GetDocObj()->GetTextTemplate());
  ASSERT_NE(templ, nullptr);
  templ->SetDynamicText();
  m_stage.SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  Drag({200, 200}, {400, 260});
  for (char16_t c : std::u16string(u"field")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyEscape, false, false);
  // (Counting the undo entries reloads the objects: the text is taken after.)
  const int undos = UndoDepth(m_doc);
  auto* text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(Timeline()->IsChildObjectSelected(text));
  CDoublePoint h[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(text, h));
  EXPECT_EQ(tool->BoxHandleTextAt(h[5]), text);
  EXPECT_EQ(tool->BoxHandleTextAt(h[7]), text);
  // A fixed-height field: its corner too; with auto height only the sides.
  EXPECT_EQ(tool->BoxHandleTextAt(h[2]), text);
  text->SetAutoSizeHeight(true);
  text->RelayoutNow();
  ASSERT_TRUE(m_stage.GetObjectHandles(text, h));
  EXPECT_EQ(tool->BoxHandleTextAt(h[2]), nullptr);
  EXPECT_EQ(tool->BoxHandleTextAt(h[6]), nullptr);
  const double width = text->boxWidth;
  Drag(h[5], h[5] + CDoublePoint(60, 0));
  text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Children(), 1);
  EXPECT_NEAR(text->boxWidth - width, 60 * 20, 40);
  // The glyphs keep their size; the left side stays.
  CMatrix3 matrix;
  text->GetMatrix(matrix);
  EXPECT_NEAR(matrix.GetScale().x, 1, 1e-9);
  CDoublePoint after[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(text, after));
  EXPECT_NEAR(after[7].x, h[7].x, 1);
  // The left handle moves the left side; the right one stays.
  Drag(after[7], after[7] + CDoublePoint(30, 0));
  text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  CDoublePoint moved[8];
  ASSERT_TRUE(m_stage.GetObjectHandles(text, moved));
  EXPECT_NEAR(moved[7].x, after[7].x + 30, 1.5);
  EXPECT_NEAR(moved[5].x, after[5].x, 1.5);
  EXPECT_EQ(text->GetDisplayText(), CString(u"field"));
  EXPECT_EQ(UndoDepth(m_doc), undos + 2);
}

// Undo and Redo while typing (the Edit menu's, Ctrl+Z and Ctrl+Y) take back
// what was typed inside the text, which stays edited; undoing its making
// ends the editing.
TEST_F(StageControllerTest, UndoWhileTypingKeepsTheTextEdited) {
  m_stage.SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  CStageCommands commands(m_stage);
  Click({200, 200});
  for (char16_t c : std::u16string(u"one")) m_stage.CharInput(c);
  m_stage.KeyDown(kStageKeyLeft, false, false);
  m_stage.KeyDown(kStageKeyRight, false, false);
  for (char16_t c : std::u16string(u" two")) m_stage.CharInput(c);
  ASSERT_NE(tool->GetEditedText(), nullptr);
  EXPECT_EQ(tool->GetEditedText()->GetDisplayText(), CString(u"one two"));
  struct Step {
    UINT command;
    const char16_t* text;  // null: editing ended
  } steps[] = {{stage_cmd::kEditUndo, u"one"}, {stage_cmd::kEditRedo, u"one two"}, {stage_cmd::kEditUndo, u"one"},
               // Typing goes on where the text came back, a step of its own.
               {0, u"one!"},  {stage_cmd::kEditUndo, u"one"}, {stage_cmd::kEditUndo, u""},
               {stage_cmd::kEditUndo, nullptr}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.command);
    if (st.command) commands.ExecuteCommand(st.command);
    else m_stage.CharInput(u'!');
    if (!st.text) {
      EXPECT_EQ(tool->GetEditedText(), nullptr);
      EXPECT_EQ(Children(), 0);
      continue;
    }
    CTextObj* text = tool->GetEditedText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetDisplayText(), CString(st.text));
    EXPECT_EQ(Timeline()->GetChildren().GetHead(), text);
    EXPECT_EQ(tool->GetCaret(), CString(st.text).GetLength());
  }
}

// The text page's "Enter Text" window replaces the characters of the text
// being typed into: the caret stays at its place on the stage (and goes to
// the end of a shorter text).
TEST_F(StageControllerTest, ATextReplacedWhileTypedKeepsTheCaretsPlace) {
  m_stage.SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(m_stage.GetTool());
  // A box: its left side stays where it is whatever its characters.
  Drag({150, 200}, {450, 240});
  for (char16_t c : std::u16string(u"Hello World")) m_stage.CharInput(c);
  CTextObj* text = tool->GetEditedText();
  ASSERT_NE(text, nullptr);
  tool->SetCaret(6, false);
  struct Case {
    const char16_t* replaced;
    int caret;
  } cases[] = {{u"Hello Worle", 6}, {u"Hi", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.replaced).ToUtf8());
    tool->SetCaret(6, false);

    EXPECT_TRUE(tool->KeepCaretAcross([&] {
      text->ReplaceRange(0, text->text.GetLength(), CString(c.replaced));
      text->RelayoutNow();
      return true;
    }));
    EXPECT_EQ(tool->GetEditedText(), text);
    EXPECT_EQ(tool->GetCaret(), c.caret);
    EXPECT_EQ(tool->GetAnchor(), c.caret);
  }
}

}  // namespace
