// The timeline's one frame-to-pixel mapping at every zoom, its hit tests of
// cells, effect bars, their edges and end marks on a movie built by code,
// the span an effect takes while one of its parts is dragged, the cell
// selection helper, and the edits (one undo entry each).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/audio_obj.h"
#include "panel_fixtures.h"
#include "panels/timeline/timeline_edit.h"
#include "panels/timeline/timeline_model.h"

namespace {

using panels_test::AddEffect;
using panels_test::AddShape;
using panels_test::Movie;

TimelineMetrics Metrics(double zoomX, double zoomY, int firstFrame = 0, int firstRow = 0) {
  TimelineMetrics m;
  m.SetZoom(zoomX, zoomY);
  m.clientWidth = 800;
  m.clientHeight = 300;
  m.firstFrame = firstFrame;
  m.firstRow = firstRow;
  return m;
}

TEST(TimelineMetrics, FramesAndPixelsMapBothWaysAtEveryZoom) {
  for (double zoom : {0.125, 0.5, 1.0, 1.1, 2.0, 3.3, 10.0, 40.0}) {
    for (int first : {0, 7, 500}) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << " first " << first);
      const TimelineMetrics m = Metrics(zoom, 1.0, first);
      ASSERT_GE(m.frameWidth, 1);
      for (int f = first; f < first + 40; ++f) {
        const int x = m.XFromFrame(f);
        // Every pixel of a column maps back to its frame.
        EXPECT_EQ(m.FrameFromX(x), f);
        EXPECT_EQ(m.FrameFromX(x + m.frameWidth - 1), f);
        EXPECT_EQ(m.FrameFromX(x + m.frameWidth), f + 1);
      }
      // One pixel left of the frames is the frame before the first visible
      // one (floor division, not truncation).
      EXPECT_EQ(m.FrameFromX(m.nameColumnRight - 1), first - 1);
      // The ruler and the rows agree: a bar starts where the ruler's frame
      // starts.
      EXPECT_EQ(m.BarRect(3, first + 5, 2).left, m.XFromFrame(first + 5));
      EXPECT_EQ(m.BarRect(3, first + 5, 2).Width(), 2 * m.frameWidth);
    }
  }
}

TEST(TimelineMetrics, ZoomRules) {
  TimelineMetrics m;
  const int name = m.nameColumnRight;
  EXPECT_EQ(name, m.gutter + 7 * m.rowHeight);
  // A zero factor leaves that dimension alone.
  m.SetZoom(0, 2);
  EXPECT_EQ(m.frameWidth, TimelineMetrics::kBaseFrameWidth);
  EXPECT_EQ(m.rowHeight, 2 * TimelineMetrics::kBaseRowHeight);
  EXPECT_EQ(m.rulerHeight, m.rowHeight + 4);
  EXPECT_GE(m.nameColumnRight, m.gutter + 7 * m.rowHeight);
  // Zooming out never narrows the name column.
  const int wide = m.nameColumnRight;
  m.SetZoom(0.5, 0.5);
  EXPECT_EQ(m.nameColumnRight, wide);
  // Ctrl+wheel steps of 10 % stay within 0.1 .. 40.
  TimelineMetrics z;
  for (int i = 0; i < 100; ++i) z.ZoomStep(120);
  EXPECT_LE(z.GetZoomX(), 44.0);
  for (int i = 0; i < 200; ++i) z.ZoomStep(-120);
  EXPECT_GE(z.frameWidth, 1);
}

TEST(TimelineMetrics, RowZeroStaysWhileChildRowsScroll) {
  struct Case {
    int firstRow;
    int row;
  };
  for (const Case c : {Case{0, 1}, Case{0, 5}, Case{3, 4}, Case{3, 9}, Case{10, 11}}) {
    SCOPED_TRACE(testing::Message() << "first row " << c.firstRow << " row " << c.row);
    const TimelineMetrics m = Metrics(1, 1, 0, c.firstRow);
    const int y0 = m.YFromRow(0);
    EXPECT_EQ(y0, m.HeaderHeight());
    EXPECT_EQ(m.RowFromY(y0 + m.rowHeight / 2), 0);
    const int y = m.YFromRow(c.row);
    EXPECT_EQ(m.RowFromY(y), c.row);
    EXPECT_EQ(m.RowFromY(y + m.rowHeight - 1), c.row);
  }
  // The first visible child sits right under row 0.
  const TimelineMetrics m = Metrics(1, 1, 0, 4);
  EXPECT_EQ(m.YFromRow(5), m.YFromRow(0) + m.rowHeight);
}

TEST(TimelineMetrics, ScrollingAndKeepingAFrameInView) {
  TimelineMetrics m = Metrics(1, 1);
  const int n = m.VisibleFrameCount();
  ASSERT_GT(n, 10);
  EXPECT_FALSE(m.EnsureFrameVisible(3));
  EXPECT_TRUE(m.EnsureFrameVisible(n + 20));
  EXPECT_LE(m.firstFrame, n + 20);
  EXPECT_GT(m.firstFrame + n - 1, n + 20);
  EXPECT_TRUE(m.EnsureFrameVisible(2));
  EXPECT_EQ(m.firstFrame, 2);
  EXPECT_FALSE(m.ScrollFrames(-5) && m.firstFrame < 0);
  EXPECT_EQ(m.firstFrame, 0);
  // Paging right grows the range by a page until it reaches its cap.
  EXPECT_EQ(m.HorizontalRange(10), n + n - 1);
  m.firstFrame = 30000;
  EXPECT_EQ(m.HorizontalRange(10), TimelineMetrics::kMaxScrollFrames);
}

// A scene with three shapes: the first has a move effect over frames 0-9
// and another over 10-19, the second one at 5-6, the third none.
struct EffectMovie : Movie {
  EffectMovie() {
    a = AddShape(*scene, CColor(255, 0, 0), 20, u"a");
    b = AddShape(*scene, CColor(0, 255, 0), 20, u"b");
    c = AddShape(*scene, CColor(0, 0, 255), 20, u"c");
    a1 = AddEffect(*a, 0, 10);
    a2 = AddEffect(*a, 10, 10);
    b1 = AddEffect(*b, 5, 2);
  }
  CGraphicObj *a, *b, *c;
  CEffectObj *a1, *a2, *b1;
};

TEST(TimelineModel, RowsShowTheTimelineThenItsChildrenWithTheirBars) {
  EffectMovie movie;
  TimelineModel model;
  model.Build(movie.scene);
  ASSERT_EQ(model.GetRows().size(), 4u);
  EXPECT_EQ(model.GetRows()[0].object, movie.scene);
  EXPECT_EQ(model.GetRows()[1].object, movie.a);
  EXPECT_EQ(model.GetRows()[1].bars.size(), 2u);
  EXPECT_EQ(model.GetRows()[2].bars.size(), 1u);
  EXPECT_TRUE(model.GetRows()[3].bars.empty());
  EXPECT_EQ(model.GetFrameCount(), 20);
  model.Build(nullptr);
  EXPECT_TRUE(model.GetRows().empty());
}

TEST(TimelineModel, HitTestsOfCellsBarsEdgesAndEndMarks) {
  EffectMovie movie;
  TimelineModel model;
  model.Build(movie.scene);
  for (double zoom : {1.0, 2.0, 4.0}) {
    SCOPED_TRACE(zoom);
    const TimelineMetrics m = Metrics(zoom, 1.0);
    const int fw = m.frameWidth;
    auto mid = [&](int row) { return m.YFromRow(row) + m.rowHeight / 2 + 1; };
    auto top = [&](int row) { return m.YFromRow(row) + 1; };
    struct Case {
      const char* what;
      int x, y;
      TimelineHitKind kind;
      int row, frame;
      CEffectObj* effect;
    };
    const Case cases[] = {
        {"corner", 2, 2, TimelineHitKind::Corner, -1, -1, nullptr},
        {"ruler", m.XFromFrame(7) + 1, 2, TimelineHitKind::Ruler, -1, 7, nullptr},
        {"name of b", 4, mid(2), TimelineHitKind::Name, 2, -1, nullptr},
        {"gutter", m.nameColumnRight - 1, mid(1), TimelineHitKind::Gutter, 1, -1, nullptr},
        {"a's first bar, inside", m.XFromFrame(4) + fw / 2, mid(1), TimelineHitKind::Bar, 1, 4, movie.a1},
        {"a's first bar, end edge", m.XFromFrame(9) + fw - 1, mid(1), TimelineHitKind::BarEnd, 1, 9, movie.a1},
        {"a's second bar, start edge", m.XFromFrame(10), mid(1), TimelineHitKind::BarStart, 1, 10, movie.a2},
        {"a's first bar, end mark", m.XFromFrame(9) + fw - 1, top(1), TimelineHitKind::EndMark, 1, 9, movie.a1},
        {"b's short bar", m.XFromFrame(5) + 1, mid(2), TimelineHitKind::BarStart, 2, 5, movie.b1},
        {"b beyond its bar", m.XFromFrame(8) + 1, mid(2), TimelineHitKind::Cell, 2, 8, nullptr},
        {"c, no effects", m.XFromFrame(0) + 1, mid(3), TimelineHitKind::Cell, 3, 0, nullptr},
        {"row 0", m.XFromFrame(3) + 1, mid(0), TimelineHitKind::Cell, 0, 3, nullptr},
        {"below the last row", m.XFromFrame(3) + 1, mid(4), TimelineHitKind::None, -1, -1, nullptr},
        {"outside", 900, 10, TimelineHitKind::None, -1, -1, nullptr},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const TimelineHit hit = model.HitTest(m, c.x, c.y);
      EXPECT_EQ(hit.kind, c.kind);
      if (c.kind == TimelineHitKind::None) continue;
      EXPECT_EQ(hit.row, c.row);
      EXPECT_EQ(hit.frame, c.frame);
      EXPECT_EQ(hit.effect, c.effect);
    }
  }
}

// Only objects with something to show on the stage have flag cells: a
// click where a sound's cells would be is on its name.
TEST(TimelineModel, ASoundRowHasNoFlagCells) {
  Movie movie;
  CGraphicObj* shape = AddShape(*movie.scene, CColor(1, 2, 3), 20, u"box");
  auto* sound = new CAudioObj(movie.scene);
  movie.scene->AddChildTail(sound);
  TimelineModel model;
  model.Build(movie.scene);
  const int shapeRow = model.FindRow(shape), soundRow = model.FindRow(sound);
  ASSERT_GE(shapeRow, 1);
  ASSERT_GE(soundRow, 1);
  EXPECT_TRUE(model.GetRows()[size_t(shapeRow)].hasFlags);
  EXPECT_FALSE(model.GetRows()[size_t(soundRow)].hasFlags);
  const TimelineMetrics m = Metrics(1.0, 1.0);
  for (int flag = 0; flag < 3; ++flag) {
    SCOPED_TRACE(flag);
    const CRect onShape = m.FlagColumnRect(shapeRow, flag), onSound = m.FlagColumnRect(soundRow, flag);
    EXPECT_EQ(model.HitTest(m, onShape.CenterPoint().x, onShape.CenterPoint().y).kind, TimelineHitKind::Flag);
    EXPECT_EQ(model.HitTest(m, onSound.CenterPoint().x, onSound.CenterPoint().y).kind, TimelineHitKind::Name);
  }
}

TEST(TimelineModel, DraggingAnEffectsPartsChangesItsSpan) {
  const EffectSpan alone{10, 5, -1, 0};
  const EffectSpan joined{10, 5, 15, 5};
  struct Case {
    const char* what;
    TimelineHitKind part;
    EffectSpan before;
    int frame;
    EffectSpan after;
  };
  const Case cases[] = {
      {"end out", TimelineHitKind::BarEnd, alone, 19, {10, 10, -1, 0}},
      {"end in", TimelineHitKind::BarEnd, alone, 11, {10, 2, -1, 0}},
      {"end before the start keeps one frame", TimelineHitKind::BarEnd, alone, 3, {10, 1, -1, 0}},
      {"start left", TimelineHitKind::BarStart, alone, 6, {6, 9, -1, 0}},
      {"start right", TimelineHitKind::BarStart, alone, 13, {13, 2, -1, 0}},
      {"start past the end stops at it", TimelineHitKind::BarStart, alone, 30, {14, 1, -1, 0}},
      {"start below zero", TimelineHitKind::BarStart, alone, -4, {0, 15, -1, 0}},
      {"move", TimelineHitKind::Bar, alone, 30, {30, 5, -1, 0}},
      {"move below zero", TimelineHitKind::Bar, alone, -3, {0, 5, -1, 0}},
      {"boundary right", TimelineHitKind::EndMark, joined, 16, {10, 7, 17, 3}},
      {"boundary left", TimelineHitKind::EndMark, joined, 11, {10, 2, 12, 8}},
      {"boundary keeps the next effect a frame", TimelineHitKind::EndMark, joined, 40, {10, 9, 19, 1}},
      {"end mark without a joined effect stretches the end", TimelineHitKind::EndMark, alone, 19, {10, 10, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DragEffectSpan(c.part, c.before, c.frame), c.after);
  }
}

TEST(TimelineModel, CellSelectionAnchorsAndExtends) {
  CellSelection s;
  EXPECT_FALSE(s.Contains(1, 1));
  s.Press(2, 10, false);
  s.DragTo(4, 6);
  EXPECT_EQ(s.FirstRow(), 2);
  EXPECT_EQ(s.LastRow(), 4);
  EXPECT_EQ(s.FirstFrame(), 6);
  EXPECT_EQ(s.LastFrame(), 10);
  EXPECT_TRUE(s.Contains(3, 8));
  EXPECT_FALSE(s.Contains(5, 8));
  // Shift extends from the anchor.
  s.Press(1, 20, true);
  EXPECT_EQ(s.FirstRow(), 1);
  EXPECT_EQ(s.LastRow(), 2);
  EXPECT_EQ(s.LastFrame(), 20);
  s.Press(1, 20, false);
  EXPECT_EQ(s.FirstFrame(), 20);
  s.Clear();
  EXPECT_EQ(s.FirstFrame(), -1);
}

TEST(TimelineEdit, EffectDragIsOneUndoEntryAndUndoes) {
  EffectMovie movie;
  const int before = movie.UndoCount();
  // Stretching a's second effect: one entry; the same span again: none.
  ASSERT_TRUE(timeline_edit::CommitEffectSpan(&movie.doc, *movie.a, *movie.a2, {10, 25, -1, 0}));
  EXPECT_EQ(movie.a2->GetDuration(), 25);
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_FALSE(timeline_edit::CommitEffectSpan(&movie.doc, *movie.a, *movie.a2, {10, 25, -1, 0}));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  // Moving the boundary between a's effects changes both.
  ASSERT_TRUE(timeline_edit::CommitEffectSpan(&movie.doc, *movie.a, *movie.a1, {0, 6, 6, 29}));
  EXPECT_EQ(movie.a1->GetDuration(), 6);
  EXPECT_EQ(movie.a2->GetStartFrame(), 6);
  EXPECT_EQ(movie.a2->GetDuration(), 29);
  movie.doc.Undo();
  movie.doc.Undo();
  // The undo restored other objects: look the effects up again.
  auto* a = dynamic_cast<CSymbolObj*>(movie.scene->GetChildren().GetHead());
  ASSERT_NE(a, nullptr);
  const std::vector<CEffectObj*> effects = a->GetEffectList().GetEffects();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0]->GetDuration(), 10);
  EXPECT_EQ(effects[1]->GetStartFrame(), 10);
  EXPECT_EQ(effects[1]->GetDuration(), 10);
}

TEST(TimelineEdit, FrameCursorRearrangeAndFlags) {
  EffectMovie movie;
  const int before = movie.UndoCount();
  EXPECT_TRUE(timeline_edit::SetCurrentFrame(&movie.doc, *movie.scene, 12));
  EXPECT_EQ(movie.scene->GetCurrentFrame(), 12);
  EXPECT_FALSE(timeline_edit::SetCurrentFrame(&movie.doc, *movie.scene, 12));
  // Scrubbing is view state: no undo entry.
  EXPECT_EQ(movie.UndoCount(), before);
  movie.SelectAll({movie.a});
  EXPECT_TRUE(timeline_edit::RearrangeSelection(&movie.doc, *movie.scene, 1));
  EXPECT_EQ(movie.scene->GetChildren().GetHead(), movie.b);
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_TRUE(timeline_edit::ToggleFlag(&movie.doc, *movie.c, 0));
  EXPECT_TRUE(movie.c->IsHiddenOwn());
  EXPECT_EQ(movie.UndoCount(), before + 2);
}

// A drag by the names: within the rows in view the dragged row follows the
// pointer; above the child rows it climbs one place a step and the view
// follows when it was scrolled; below the rows in view, with more hidden
// under them, it goes one place down a step and the view scrolls one row.
TEST(TimelineEdit, ANameDragStepsTowardThePointerAndScrollsPastTheEdges) {
  struct Case {
    const char* what;
    int row, pointer;
    bool below;
    int children, firstRow, visible;
    int delta, rowAfter, firstAfter;
    bool scrolled;
  };
  const Case cases[] = {
      {"over its own row", 2, 2, false, 5, 0, 5, 0, 2, 0, false},
      {"two rows down at once", 1, 3, false, 5, 0, 5, 2, 3, 0, false},
      {"up to the first row", 4, 1, false, 5, 0, 5, -3, 1, 0, false},
      {"past the last child", 2, 9, false, 5, 0, 5, 3, 5, 0, false},
      {"above the rows, view at the top", 3, 0, false, 5, 0, 5, -1, 2, 0, false},
      {"above the rows, first row already", 1, -1, false, 5, 0, 5, 0, 1, 0, false},
      {"above the rows, view scrolled", 4, 0, false, 20, 3, 5, -1, 3, 2, true},
      {"below with rows hidden under", 5, 6, true, 20, 0, 5, 1, 6, 1, true},
      {"below, the last hidden row comes", 19, 20, true, 20, 14, 5, 1, 20, 15, true},
      {"below with every row in view", 2, 5, true, 5, 0, 5, 3, 5, 0, false},
      {"below at the end of the list", 20, 20, true, 20, 15, 5, 0, 20, 15, false},
      {"no children", 1, 1, false, 0, 0, 5, 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const timeline_edit::NameDragStep step =
        timeline_edit::StepNameDrag(c.row, c.pointer, c.below, c.children, c.firstRow, c.visible);
    EXPECT_EQ(step.delta, c.delta);
    EXPECT_EQ(step.row, c.rowAfter);
    EXPECT_EQ(step.firstRow, c.firstAfter);
    EXPECT_EQ(step.scrolled, c.scrolled);
  }
}

// A drag held past the frames' edges scrolls them: a step of one frame at
// the edge, one more for every eight columns past it, two more for each
// step of acceleration, which grows only while the pointer is pushed
// against the screen's side.
TEST(TimelineEdit, ADragPastTheFramesEdgesScrollsFasterTheFartherAndAtTheScreensSide) {
  // Frames from x = 100 to 500, columns 8 wide (a step of 64 pixels).
  struct Case {
    const char* what;
    int x, accel, frames;
  } cases[] = {
      {"over the frames", 300, 0, 0},
      {"on the frames' left edge", 100, 0, 0},
      {"on the frames' right edge", 500, 0, 0},
      {"just left of the frames", 99, 0, -1},
      {"just right of the frames", 501, 0, 1},
      {"a step and more to the right", 500 + 64 + 1, 0, 2},
      {"a step to the left", 100 - 64, 0, -2},
      {"right, accelerated twice", 501, 2, 5},
      {"left, accelerated once", 99, 1, -3},
      {"over the frames, accelerated", 300, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(timeline_edit::AutoScrollFrames(c.x, 100, 500, 8, c.accel), c.frames);
  }
  // A screen from 0 to 1280: inside it the acceleration drops to nothing;
  // at either side it grows at once to a column's width, then by one.
  EXPECT_EQ(timeline_edit::NextAutoScrollAccel(5, 640, 0, 1280, 8), 0);
  EXPECT_EQ(timeline_edit::NextAutoScrollAccel(0, 1279, 0, 1280, 8), 8);
  EXPECT_EQ(timeline_edit::NextAutoScrollAccel(0, 0, 0, 1280, 8), 8);
  EXPECT_EQ(timeline_edit::NextAutoScrollAccel(8, 1279, 0, 1280, 8), 9);
  EXPECT_EQ(timeline_edit::NextAutoScrollAccel(0, 1, 0, 1280, 8), 0);
}

// The later steps of one drag make no undo entry of their own.
TEST(TimelineEdit, RearrangeStepsAfterTheFirstRecordNothing) {
  EffectMovie movie;
  const int before = movie.UndoCount();
  movie.SelectAll({movie.a});
  EXPECT_TRUE(timeline_edit::RearrangeSelection(&movie.doc, *movie.scene, 1, true));
  EXPECT_TRUE(timeline_edit::RearrangeSelection(&movie.doc, *movie.scene, 1, false));
  EXPECT_EQ(movie.scene->GetChildren().GetTail(), movie.a);
  EXPECT_EQ(movie.UndoCount(), before + 1);
}

TEST(TimelineMetrics, TheRulerMarksSecondsAtTheMoviesRate) {
  // Sub-second marks and labelled seconds, by rate: the steps, the frames
  // (fractional) at which the marks and labels of the first 40 columns fall.
  struct Case {
    double rate;
    int subSteps, labelStep;
    std::vector<double> firstMarks;   // in frames, the first few
    std::vector<double> labelFrames;  // every label in view
    std::vector<int> labelSeconds;
  };
  const Case cases[] = {
      {12, 10, 1, {0, 1.2, 2.4, 3.6, 4.8, 6.0}, {12, 24, 36}, {1, 2, 3}},
      {25, 10, 1, {0, 2.5, 5.0, 7.5}, {25}, {1}},
      {8, 5, 1, {0, 1.6, 3.2, 4.8}, {8, 16, 24, 32, 40}, {1, 2, 3, 4, 5}},
      {4, 2, 2, {0, 2, 4, 6}, {8, 16, 24, 32, 40}, {2, 4, 6, 8, 10}},
      {2, 1, 5, {0, 2, 4, 6}, {10, 20, 30, 40}, {5, 10, 15, 20}},
      {1, 1, 5, {1, 2, 3}, {5, 10, 15, 20, 25, 30, 35, 40}, {5, 10, 15, 20, 25, 30, 35, 40}},
  };
  TimelineMetrics m = Metrics(2.0, 1.0);
  m.clientWidth = m.nameColumnRight + 40 * m.frameWidth;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rate " << c.rate);
    EXPECT_EQ(SubSecondSteps(c.rate), c.subSteps);
    EXPECT_EQ(SecondLabelStep(c.rate), c.labelStep);
    const SecondsRuler ruler = LayoutSeconds(m, c.rate);
    auto xOf = [&](double frame) { return int(std::lround(m.nameColumnRight + frame * m.frameWidth)); };
    ASSERT_GE(ruler.marks.size(), c.firstMarks.size());
    for (size_t i = 0; i < c.firstMarks.size(); ++i) EXPECT_EQ(ruler.marks[i].x, xOf(c.firstMarks[i])) << i;
    // Marks never go backwards and each falls on its own place.
    for (size_t i = 1; i < ruler.marks.size(); ++i) EXPECT_GT(ruler.marks[i].x, ruler.marks[i - 1].x);
    ASSERT_EQ(ruler.labels.size(), c.labelFrames.size());
    for (size_t i = 0; i < c.labelFrames.size(); ++i) {
      EXPECT_EQ(ruler.labels[i].x, xOf(c.labelFrames[i]));
      EXPECT_EQ(ruler.labels[i].seconds, c.labelSeconds[i]);
    }
  }
  // Scrolled: the first visible column gets no mark, the first two no label.
  m.firstFrame = 24;
  const SecondsRuler scrolled = LayoutSeconds(m, 12);
  ASSERT_FALSE(scrolled.labels.empty());
  EXPECT_EQ(scrolled.labels.front().seconds, 3);
  ASSERT_FALSE(scrolled.marks.empty());
  EXPECT_GT(scrolled.marks.front().x, m.XFromFrame(24));
  // No rate, no marks.
  EXPECT_TRUE(LayoutSeconds(m, 0).marks.empty());
  EXPECT_TRUE(LayoutSeconds(m, 0).labels.empty());
  EXPECT_EQ(SecondsLabelText(1), CString(u"1.0"));
  EXPECT_EQ(SecondsLabelText(15), CString(u"15.0"));
  EXPECT_EQ(SecondsLabelText(0), CString(u"0"));
}

TEST(TimelineEdit, SteppingTheFrameStopsAtNoFrame) {
  struct Case {
    int current, steps, expected;
  } cases[] = {
      {5, 1, 6}, {5, -1, 4}, {0, -1, 0}, {-1, -1, -1}, {5, -12, -1}, {5, 12, 17}, {-1, 1, 0}, {0, 12, 12},
  };
  for (const Case& c : cases)
    EXPECT_EQ(timeline_edit::SteppedFrame(c.current, c.steps), c.expected) << c.current << " + " << c.steps;
}

TEST(TimelineEdit, UpAndDownMoveTheSelectionAmongSiblings) {
  EffectMovie movie;
  const int before = movie.UndoCount();
  movie.scene->ClearSelection();
  // In a scene with nothing selected Up does nothing, Down takes the first.
  EXPECT_FALSE(timeline_edit::StepSelection(&movie.doc, *movie.scene, false));
  EXPECT_FALSE(movie.scene->HasSelection());
  EXPECT_TRUE(timeline_edit::StepSelection(&movie.doc, *movie.scene, true));
  EXPECT_EQ(movie.scene->GetFirstSelectedChild(), movie.a);
  EXPECT_TRUE(timeline_edit::StepSelection(&movie.doc, *movie.scene, true));
  EXPECT_EQ(movie.scene->GetFirstSelectedChild(), movie.b);
  EXPECT_FALSE(movie.scene->IsChildObjectSelected(movie.a));
  EXPECT_TRUE(timeline_edit::StepSelection(&movie.doc, *movie.scene, true));
  EXPECT_EQ(movie.scene->GetFirstSelectedChild(), movie.c);
  // Down on the last stays.
  EXPECT_FALSE(timeline_edit::StepSelection(&movie.doc, *movie.scene, true));
  EXPECT_EQ(movie.scene->GetFirstSelectedChild(), movie.c);
  EXPECT_TRUE(timeline_edit::StepSelection(&movie.doc, *movie.scene, false));
  EXPECT_TRUE(timeline_edit::StepSelection(&movie.doc, *movie.scene, false));
  EXPECT_EQ(movie.scene->GetFirstSelectedChild(), movie.a);
  // Up from the first selects the timeline itself.
  EXPECT_TRUE(timeline_edit::StepSelection(&movie.doc, *movie.scene, false));
  EXPECT_FALSE(movie.scene->HasSelection());
  // Selecting is no edit.
  EXPECT_EQ(movie.UndoCount(), before);

  // Up with nothing selected inside a movie clip closes it and selects it.
  auto* clip = new CSpriteObj(movie.scene);
  movie.scene->AddChildTail(clip);
  AddShape(*clip, CColor(1, 2, 3), 0, u"inner");
  movie.scene->SelectChild(clip);
  clip->Expand(true, false);
  ASSERT_TRUE(clip->IsExpanded());
  clip->ClearSelection();
  EXPECT_TRUE(timeline_edit::StepSelection(&movie.doc, *clip, false));
  EXPECT_FALSE(clip->IsExpanded());
  EXPECT_EQ(movie.scene->GetFirstSelectedChild(), clip);
  // Expanding and collapsing: false when nothing changes.
  EXPECT_TRUE(timeline_edit::SetExpanded(&movie.doc, *clip, true));
  EXPECT_FALSE(timeline_edit::SetExpanded(&movie.doc, *clip, true));
  EXPECT_TRUE(timeline_edit::SetExpanded(&movie.doc, *clip, false));
}

}  // namespace
