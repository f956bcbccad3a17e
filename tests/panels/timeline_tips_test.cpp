// What the timeline shows beside its rows: the frame events of the timeline
// in row 0 (their frames and labels) and the tooltip of every part of the
// control, on movies built by code.
#include <gtest/gtest.h>

#include "model/event_obj.h"
#include "panel_fixtures.h"
#include "panels/timeline/timeline_edit.h"
#include "panels/timeline/timeline_model.h"

namespace {

using panels_test::AddEffect;
using panels_test::AddShape;
using panels_test::Movie;

TimelineMetrics Metrics() {
  TimelineMetrics m;
  m.clientWidth = 800;
  m.clientHeight = 300;
  return m;
}

CPoint Middle(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

TEST(TimelineEvents, FrameEventsOfTheTimelineShowInRowZeroWithTheirLabels) {
  Movie movie;
  ASSERT_TRUE(movie.scene->SetScriptText(
      CString(u"onFrame (8) {\n  stop();\n}\nonFrame (3) {\n  setLabel(\"intro\");\n}\n"), false));
  TimelineModel model;
  model.Build(movie.scene);
  ASSERT_EQ(model.GetEvents().size(), 2u);
  // In frame order, 0-based.
  EXPECT_EQ(model.GetEvents()[0].frame, 2);
  EXPECT_EQ(model.GetEvents()[1].frame, 7);
  EXPECT_EQ(model.GetEvents()[0].labels, CString(u"intro"));
  EXPECT_TRUE(model.GetEvents()[1].labels.IsEmpty());
  EXPECT_NE(model.EventAt(7), nullptr);
  EXPECT_EQ(model.EventAt(5), nullptr);
  // The events reach into the frames the timeline counts.
  EXPECT_GE(model.GetFrameCount(), 8);
}

TEST(TimelineToolTips, EachPartOfTheControlNamesWhatItHolds) {
  Movie movie;
  CGraphicObj* shape = AddShape(*movie.scene, CColor(1, 2, 3), 20, u"box");
  CEffectObj* effect = AddEffect(*shape, 2, 6);
  effect->SetName(CString(u"Slide in"));
  ASSERT_TRUE(movie.scene->SetScriptText(CString(u"onFrame (5) {\n\tstop();\n}\n"), false));
  TimelineModel model;
  model.Build(movie.scene);
  const TimelineMetrics m = Metrics();
  struct Case {
    const char* what;
    CPoint at;
    const char16_t* tip;  // null: expect the text to contain `part`
    const char16_t* part;
  };
  const Case cases[] = {
      {"hide column", Middle(m.FlagColumnRect(1, 0)), u"Show/hide", nullptr},
      {"lock column", Middle(m.FlagColumnRect(1, 1)), u"Lock/unlock", nullptr},
      {"outline column", Middle(m.FlagColumnRect(0, 2)), u"Toggle outline view", nullptr},
      {"effect bar", Middle(m.BarRect(1, 4, 1)), u"Slide in", nullptr},
      {"frame event", Middle(m.CellRect(0, 4)), nullptr, u"    stop();"},
      {"empty cell", Middle(m.CellRect(0, 9)), u"", nullptr},
      {"cell without an effect", Middle(m.CellRect(1, 12)), u"", nullptr},
      {"ruler", CPoint(m.XFromFrame(3) + 1, 2), u"", nullptr},
      {"timeline's name", CPoint(6, m.YFromRow(0) + 4), nullptr, u"onFrame (5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CString tip = model.ToolTipAt(m, c.at.x, c.at.y);
    if (c.tip) EXPECT_EQ(tip, CString(c.tip)) << tip.ToUtf8();
    else EXPECT_GE(tip.Find(CString(c.part)), 0) << tip.ToUtf8();
  }
}

TEST(TimelineToolTips, TextsAreTrimmedExpandedAndCut) {
  EXPECT_EQ(TimelineToolTipText(CString(u"a\n\n"), 0), CString(u"a"));
  EXPECT_EQ(TimelineToolTipText(CString(u"\ta"), 2), CString(u"  a"));
  EXPECT_EQ(TimelineToolTipText(CString(u"\ta"), 0), CString(u"\ta"));
  const CString tip = TimelineToolTipText(CString(u'x', 300), 0);
  EXPECT_EQ(tip.GetLength(), 259);
  EXPECT_EQ(tip.Right(3), CString(u"..."));
  EXPECT_EQ(TimelineToolTipText(CString(u'x', 256), 0).GetLength(), 256);
}

}  // namespace

namespace {

// Three scenes of 10, 6 and 8 frames (content lasting to those frames).
struct ThreeScenes : Movie {
  ThreeScenes() {
    scene->SetName(CString(u"A"));
    second = AddScene(u"B");
    third = AddScene(u"C");
    AddEffect(*AddShape(*scene, CColor(1, 1, 1), 0, nullptr), 0, 10);
    AddEffect(*AddShape(*second, CColor(1, 1, 1), 0, nullptr), 0, 6);
    AddEffect(*AddShape(*third, CColor(1, 1, 1), 0, nullptr), 0, 8);
  }
  CSceneObj* AddScene(const char16_t* name) {
    auto* s = new CSceneObj(root);
    root->AddChildTail(s);
    s->SetName(CString(name));
    return s;
  }
  CSceneObj* second = nullptr;
  CSceneObj* third = nullptr;
};

TEST(OverlapStrip, ScenesFollowEachOtherLessTheirOverlap) {
  ThreeScenes movie;
  movie.scene->SetOverlap(3);
  std::vector<SceneSpan> spans = SceneSpans(movie.second);
  ASSERT_EQ(spans.size(), 3u);
  // Relative to the current scene B: A starts 7 frames before it.
  EXPECT_EQ(spans[0].start, -7);
  EXPECT_EQ(spans[0].frames, 10);
  EXPECT_TRUE(spans[1].current);
  EXPECT_EQ(spans[1].start, 0);
  EXPECT_EQ(spans[2].start, 6);
  // A background scene does not move the scenes after it.
  movie.second->SetBackgroundScene(true);
  spans = SceneSpans(movie.scene);
  EXPECT_EQ(spans[1].start, 7);
  EXPECT_EQ(spans[2].start, 7);
  // A pending overlap shows in place of the stored one.
  spans = SceneSpans(movie.scene, movie.scene, 0);
  EXPECT_EQ(spans[2].start, 10);
  // A movie clip has no strip.
  auto* clip = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(clip);
  EXPECT_TRUE(SceneSpans(clip).empty());
}

TEST(OverlapStrip, DraggingABarChangesTheOverlapOfTheRightScene) {
  ThreeScenes movie;
  const std::vector<SceneSpan> spans = SceneSpans(movie.second);
  // Bar 0 (A, before the current scene) changes A; bar 2 (C, after it)
  // changes B; the current scene's own bar has no handle.
  EXPECT_EQ(OverlapSceneOf(spans, 0), 0);
  EXPECT_EQ(OverlapSceneOf(spans, 2), 1);
  EXPECT_EQ(OverlapSceneOf(spans, 1), -1);
  EXPECT_EQ(OverlapSceneOf(spans, 7), -1);
  const int fw = 8;
  // C dragged two frames left overlaps B by two more; dragged right, never
  // below 0. A dragged right overlaps B more.
  EXPECT_EQ(DragOverlap(spans, 2, 1, -2 * fw, fw), 3);
  EXPECT_EQ(DragOverlap(spans, 2, 1, 5 * fw, fw), 0);
  EXPECT_EQ(DragOverlap(spans, 0, 0, 2 * fw + 3, fw), 2);
  // The hit test finds the bars in the strip only.
  TimelineMetrics m;
  m.clientWidth = 800;
  m.clientHeight = 300;
  m.showOverlapStrip = true;
  const int y = m.OverlapStripHeight() / 2;
  EXPECT_EQ(SceneSpanAt(m, spans, m.XFromFrame(7), y), 2);
  EXPECT_EQ(SceneSpanAt(m, spans, m.XFromFrame(2), y), -1);
  EXPECT_EQ(SceneSpanAt(m, spans, m.XFromFrame(7), m.OverlapStripHeight() + 2), -1);
  // The edit is one undo entry; the same value again none.
  const int before = movie.UndoCount();
  EXPECT_TRUE(timeline_edit::SetSceneOverlap(&movie.doc, *movie.second, 4));
  EXPECT_EQ(movie.second->GetOverlap(), 4);
  EXPECT_FALSE(timeline_edit::SetSceneOverlap(&movie.doc, *movie.second, 4));
  EXPECT_EQ(movie.UndoCount(), before + 1);
}

}  // namespace

#include <cmath>

#include "media/audio_obj.h"
#include "media/media_character.h"
#include "media/media_obj.h"

namespace {

// A sound object playing `seconds` of a 440 Hz tone at 8 kHz.
CAudioObj* AddTone(CSymbolObj& parent, double seconds) {
  std::vector<short> samples(size_t(seconds * 8000));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = short(12000 * std::sin(i * 2 * 3.14159265 * 440 / 8000));
  auto* character = new CMediaCharacter();
  character->EditMedia().OpenPcm(samples.data(), int(samples.size()), 8000, 1, 2);
  character->TakeSettingsFromSource();
  auto* audio = new CAudioObj(&parent);
  audio->SetOwnCore(CSmartHandle<CMediaCore>(character));
  parent.AddChildTail(audio);
  return audio;
}

TEST(TimelineSound, ASoundRowKnowsWhereItsSoundPlays) {
  Movie movie;
  movie.root->SetFrameRate(12);
  CAudioObj* tone = AddTone(*movie.scene, 2.0);
  AddEffect(*tone, 3, 30);
  AddShape(*movie.scene, CColor(1, 1, 1), 0, u"silent");
  TimelineModel model;
  model.Build(movie.scene);
  ASSERT_EQ(model.GetRows().size(), 3u);
  const TimelineRow& sound = model.GetRows()[1];
  ASSERT_NE(sound.sound, nullptr);
  EXPECT_EQ(sound.soundStart, 3);
  EXPECT_EQ(sound.soundFrames, 24);
  EXPECT_FALSE(sound.sound->GetWaveformHighs().empty());
  EXPECT_EQ(model.GetRows()[2].sound, nullptr);
  // A sound has no flag cells, yet the columns name their action over its
  // row too.
  EXPECT_FALSE(sound.hasFlags);
  TimelineMetrics m;
  m.clientWidth = 800;
  m.clientHeight = 300;
  const CRect hide = m.FlagColumnRect(1, 0);
  EXPECT_EQ(model.ToolTipAt(m, (hide.left + hide.right) / 2, (hide.top + hide.bottom) / 2), CString(u"Show/hide"));
}

}  // namespace

namespace {

// The corner above the names: a scene's buttons name the scenes before and
// after it (the tip shows the whole name); a clip opened on its own
// timeline closes, but while the selection lies in a clip opened in place
// inside it the corner names the timeline holding the clip.
TEST(TimelineCorner, EachTimelineNamesItsWayOut) {
  ThreeScenes movie;  // scenes "A", "B", "C"
  const TimelineMetrics m = Metrics();
  TimelineModel model;
  model.Build(movie.second);
  EXPECT_EQ(model.GetCorner().kind, TimelineCorner::kScene);
  const CPoint before = Middle(m.CornerHalf(0)), after = Middle(m.CornerHalf(1));
  EXPECT_EQ(model.ToolTipAt(m, before.x, before.y), CString(u"A"));
  EXPECT_EQ(model.ToolTipAt(m, after.x, after.y), CString(u"C"));
  model.Build(movie.scene);
  EXPECT_EQ(model.ToolTipAt(m, before.x, before.y), CString()) << "no scene before the first";

  auto* outer = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(outer);
  outer->SetName(CString(u"outer"));
  outer->SetEditedInOwnTimeline(true);
  auto* inner = new CSpriteObj(outer, true);
  outer->AddChildTail(inner);
  inner->SetName(CString(u"inner"));
  CGraphicObj* shape = AddShape(*inner, CColor(1, 2, 3), 0, u"shape");
  movie.scene->SelectChild(outer);
  struct Case {
    const char* what;
    CDorvoObj* selectedInOuter;  // with, when it is the inner clip, the shape selected in it
    const char16_t* text;
    int icon;
  };
  const Case cases[] = {
      {"nothing selected inside", nullptr, u"Close Movie Clip", TimelineCorner::kCloseClipIcon},
      {"the inner clip selected", inner, u"Close Movie Clip", TimelineCorner::kCloseClipIcon},
      {"a shape in the inner clip selected", shape, u"A", TimelineCorner::kUpIcon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    outer->ClearSelection();
    inner->ClearSelection();
    if (c.selectedInOuter) outer->SelectChild(inner);
    if (c.selectedInOuter == shape) inner->SelectChild(shape);
    ASSERT_EQ(movie.root->GetCurrentTimelineOpen(), outer) << "the timeline shows the outer clip";
    model.Build(outer);
    EXPECT_EQ(model.GetCorner().kind, TimelineCorner::kClip);
    EXPECT_EQ(model.GetCorner().text.ToUtf8(), CString(c.text).ToUtf8());
    EXPECT_EQ(model.GetCorner().icon, c.icon);
    EXPECT_FALSE(model.GetCorner().outside);
    const CPoint corner = Middle(m.CornerRect());
    EXPECT_EQ(model.ToolTipAt(m, corner.x, corner.y).ToUtf8(), CString(c.text).ToUtf8());
  }
}

// A frame event's marks stack on its cell's bottom in their fixed order,
// the plain mark standing for none; a label above leaves room for fewer,
// and a cell lower than a mark shows the plain one.
TEST(TimelineEvents, MarksStackInTheirOrderBelowTheLabels) {
  struct Case {
    const char* what;
    bool markers[4];  // flags 1 to 4
    int top, bottom, labelBottom;
    std::vector<int> icons;  // top down
  };
  const Case cases[] = {
      {"none", {false, false, false, false}, 0, 40, 0, {kPlainEventMark}},
      {"all", {true, true, true, true}, 0, 40, 0, {503, 502, 500, 505}},
      {"stop and go to", {true, true, false, false}, 0, 40, 0, {500, 505}},
      {"a label leaves room for two", {true, true, true, true}, 0, 40, 24, {503, 502}},
      {"a label over all of it keeps one", {true, true, true, true}, 0, 40, 39, {503}},
      {"too low for a mark", {true, false, false, false}, 0, 7, 0, {kPlainEventMark}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<EventMark> marks = LayoutEventMarks(c.markers, 10, c.top, c.bottom, c.labelBottom);
    std::vector<int> icons;
    for (const EventMark& mark : marks) icons.push_back(mark.icon);
    EXPECT_EQ(icons, c.icons);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.back().y + kEventMarkSize, c.bottom) << "the last ends on the bottom";
    for (size_t i = 1; i < marks.size(); ++i) EXPECT_EQ(marks[i].y, marks[i - 1].y + kEventMarkSize);
    for (const EventMark& mark : marks) EXPECT_EQ(mark.x, 10);
  }
}

}  // namespace
