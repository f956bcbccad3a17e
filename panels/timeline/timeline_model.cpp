/*
 * Turns a timeline into a flat snapshot of rows, effect bars, frame events and corner buttons, and
 * answers questions about points and drags on it. Build takes the snapshot; hit tests and tooltips
 * then read it together with the metrics the caller passes in. The snapshot holds plain pointers
 * into the movie, so Build has to run again once objects or effects have gone. The drag functions
 * work from the state before the drag plus the present pointer position, so moving the pointer
 * back gives back the earlier result.
 */
#include "panels/timeline/timeline_model.h"

#include <algorithm>
#include <cmath>

#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_stream_obj.h"
#include "model/doc_root.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/scene_obj.h"
#include "model/simple_symbol_obj.h"
#include "platform/cross_cast.h"

namespace {

// A sound object's sound: where its frames start and how many it lasts.
void AddSound(TimelineRow& row, CDorvoObj* child, double frameRate) {
  auto* stream = CachedCrossCast<CMediaStreamObj>(child);
  if (!stream) return;
  const CSmartHandle<CMediaCore> core = stream->GetMediaCore();
  const auto* character = dynamic_cast<const CMediaCharacter*>(core.GetPointer());
  if (!character || !character->GetMedia().HasAudio()) return;
  const double seconds = character->GetMedia().GetAudioDuration();
  // The negated comparisons also turn away NaN, which a plain test for <= 0 would let through.
  if (!(seconds > 0) || !(frameRate > 0)) return;
  row.sound = &character->GetMedia();
  row.frameRate = frameRate;
  // A partly filled last frame counts as a whole one: 1.01 seconds at 12 frames per second is
  // 12.12, so 13 frames. The cap is applied while the value is still a double, because converting
  // an oversized double to int is undefined.
  row.soundFrames = int(std::min(std::ceil(seconds * frameRate), 65535.0));
  // Takes the first bar of the row, so AddBars must have filled the bars already.
  row.soundStart = row.bars.empty() ? 0 : row.bars.front().start;
}

void AddBars(TimelineRow& row, int& frameCount) {
  if (!row.symbol || !row.symbol->HasEffectsList()) return;
  const CEffectList& list = row.symbol->GetEffectList();
  for (CEffectObj* e : list.GetEffects()) {
    TimelineBar bar;
    bar.effect = e;
    bar.start = e->GetStartFrame();
    // A duration of 0 would put Last() before the start and leave the bar without a frame to hit.
    bar.duration = std::max(1, e->GetDuration());
    bar.lastActive = e->GetLastActiveFrame();
    bar.keyframe = e->IsKeyframe();
    bar.selected = list.IsChildObjectSelected(e);
    row.bars.push_back(bar);
    // Raises the caller's running maximum: a bar at frame 10 lasting 5 covers 10 to 14 and needs a
    // count of 15.
    frameCount = std::max(frameCount, bar.start + bar.duration);
  }
}

}  // namespace

void TimelineModel::Build(CSceneObj* timeline) {
  m_timeline = timeline;
  m_rows.clear();
  m_events.clear();
  m_frameCount = 1;
  if (!timeline) return;
  // Raises m_frameCount for late events, so it must follow the reset to 1 above.
  BuildEvents(timeline);
  m_rows.reserve(size_t(timeline->GetChildCount()) + 1);
  IDocRoot* docRoot = timeline->GetDocRootInterface();
  const double frameRate = docRoot ? docRoot->GetFrameRate() : 12.0;
  BuildCorner(timeline);
  // Row 0 is the timeline itself. Its symbol stays null and it gets no bars; the child at index i
  // is found at row i + 1.
  TimelineRow top;
  top.object = timeline;
  top.name = timeline->GetNameOrTypeName();
  top.icon = timeline->GetIconId();
  m_rows.push_back(std::move(top));
  const CDorvoObjList& children = timeline->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    // GetNext moves pos on to the following child, while the selection test below needs the
    // position of this one.
    const POSITION here = pos;
    CDorvoObj* child = children.GetNext(pos);
    TimelineRow row;
    row.object = child;
    // A row for each of thousands of children: the casts are remembered per
    // class instead of walking the class tree for every row.
    row.symbol = CachedCrossCast<CSymbolObj>(child);
    row.name = child->GetNameOrTypeName();
    row.icon = child->GetIconId();
    row.outside = child->IsOutsideContext(timeline);
    row.selected = timeline->IsChildSelected(here);
    row.flags[0] = child->IsHiddenOwn();
    row.flags[1] = child->IsLockedOwn();
    row.flags[2] = child->IsOutlineOwn();
    if (row.symbol) row.outlineColour = row.symbol->GetOutlineColor();
    const auto* simple = CachedCrossCast<CSimpleSymbolObj>(child);
    row.hasFlags = simple && simple->HasVisibleContent();
    AddBars(row, m_frameCount);
    AddSound(row, child, frameRate);
    m_rows.push_back(std::move(row));
  }
}

void TimelineModel::BuildCorner(CSceneObj* timeline) {
  m_corner = TimelineCorner();
  CDorvoObj* parent = timeline->GetParent();
  // Tested before the clip case, so a clip timeline inside a symbol editor gets the editor's
  // button. Either the timeline or its parent may be the editor.
  if (timeline->IsSymbolEditor() || (parent && parent->IsSymbolEditor())) {
    m_corner.kind = TimelineCorner::kSymbolEditor;
    m_corner.text = u"Close Symbol Editor";
    m_corner.icon = TimelineCorner::kCloseSymbolEditorIcon;
    return;
  }
  if (timeline->IsSpriteObj()) {
    m_corner.kind = TimelineCorner::kClip;
    // Where the selection is edited: the timeline holding the innermost
    // selected object (a clip inside opened in place is edited there).
    CDorvoObj* inner = timeline;
    // Follows the selection down one level at a time and stops where a level has no single
    // selected child. With clip B selected in the timeline and shape C selected in B, inner ends
    // at C and the search for the edited timeline starts from B.
    while (inner->HasSingleSelection()) {
      CDorvoObj* child = inner->GetFirstSelectedChild();
      if (!child) break;
      inner = child;
    }
    // With nothing selected inner never left the timeline, which then counts as the edited one
    // itself.
    CDorvoObj* innerParent = inner == timeline ? nullptr : inner->GetParent();
    const CDorvoObj* edited = innerParent ? innerParent->GetEditableTimeline() : timeline;
    // The timeline holding the clip (above the clip that shows it, when
    // one does).
    CDorvoObj* exposing = timeline->FindExposingAncestor();
    CDorvoObj* above = (exposing ? exposing : timeline)->GetParent();
    CDorvoObj* holder = above ? above->GetEnclosingTimeline() : nullptr;
    // The test for a missing holder also guards the other branch, which reads the holder's name.
    if ((edited == timeline && timeline->IsExpanded()) || !holder) {
      m_corner.text = u"Close Movie Clip";
      m_corner.icon = TimelineCorner::kCloseClipIcon;
    } else {
      m_corner.text = holder->GetNameOrTypeName();
      m_corner.icon = TimelineCorner::kUpIcon;
      m_corner.outside = holder->IsOutsideContext(timeline);
    }
    return;
  }
  // The scenes are the movie's children, in order.
  if (!parent) return;
  // The variable before trails the walk by one scene. With scenes A, B, C and B shown, reaching B
  // stores A as previous, and reaching C stores it as next and ends the loop. The first scene
  // keeps a null previous, the last a null next.
  CSceneObj* before = nullptr;
  bool found = false;
  const CDorvoObjList& scenes = parent->GetChildren();
  for (POSITION pos = scenes.GetHeadPosition(); pos;) {
    auto* scene = dynamic_cast<CSceneObj*>(scenes.GetNext(pos));
    if (!scene || scene->IsSpriteObj()) continue;
    if (found) {
      m_corner.next = scene;
      break;
    }
    if (scene == timeline) {
      found = true;
      m_corner.previous = before;
    }
    before = scene;
  }
  if (m_corner.previous) m_corner.previousName = m_corner.previous->GetNameOrTypeName();
  if (m_corner.next) m_corner.nextName = m_corner.next->GetNameOrTypeName();
}

void TimelineModel::BuildEvents(CSceneObj* timeline) {
  // Taken before the event list is fetched and held until the walk over it has ended.
  CSymbolScriptLock lock(timeline);
  CEventList& list = timeline->GetEditEvents();
  const CDorvoObjList& events = list.GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = dynamic_cast<CEventObj*>(events.GetNext(pos));
    // A negative order key belongs to an event without a frame, which has no cell to be shown in.
    if (!e || !e->IsAtFrame() || e->GetOrderKey() < 0) continue;
    TimelineEvent ev;
    ev.event = e;
    ev.frame = e->GetOrderKey();
    const CEventObj::SKeyOptions options = e->GetKeyOptions();
    for (const CString& name : options.names) {
      if (!ev.labels.IsEmpty()) ev.labels += u";";
      ev.labels += name;
    }
    for (int i = 0; i < 4; ++i) ev.markers[i] = options.flags[i];
    ev.selected = list.IsChildObjectSelected(e);
    // Frames count from 0, so an event at frame 29 needs a count of 30 even where no bar reaches
    // that far.
    m_frameCount = std::max(m_frameCount, ev.frame + 1);
    m_events.push_back(std::move(ev));
  }
  // The stable sort keeps events of the same frame in list order, so EventAt returns the first of
  // them in the list.
  std::stable_sort(m_events.begin(), m_events.end(),
                   [](const TimelineEvent& a, const TimelineEvent& b) { return a.frame < b.frame; });
}

// The result points into m_events and is valid until the next Build.
const TimelineEvent* TimelineModel::EventAt(int frame) const {
  for (const TimelineEvent& e : m_events)
    if (e.frame == frame) return &e;
  return nullptr;
}

std::vector<EventMark> LayoutEventMarks(const bool markers[4], int left, int top, int bottom, int labelBottom) {
  struct SMark {
    int flag;  // index into `markers`
    int icon;
  };
  // The order is both top to bottom and by rank: when room is short, marks are dropped from the
  // end of this list, so flag 0 goes first. With all four set, bottom 40 and labelBottom 20, the
  // tops would be 8, then 16, then 24; two marks remain, at y 24 and 32.
  static constexpr SMark kOrder[4] = {{2, 503}, {3, 502}, {1, 500}, {0, 505}};
  std::vector<int> icons;
  if (bottom - top >= kEventMarkSize)
    for (const SMark& m : kOrder)
      if (markers[m.flag]) icons.push_back(m.icon);
  while (icons.size() > 1 && bottom - int(icons.size()) * kEventMarkSize < labelBottom) icons.pop_back();
  // Reached with no flag set, or with a cell lower than one mark, where the loop over the flags
  // was skipped.
  if (icons.empty()) icons.push_back(kPlainEventMark);
  std::vector<EventMark> out;
  int y = bottom - int(icons.size()) * kEventMarkSize;
  for (int icon : icons) {
    out.push_back({icon, left, y});
    y += kEventMarkSize;
  }
  return out;
}

// With a tabWidth of 0 the tab character itself is copied. Tabs are widened before the length is
// cut, so their blanks count towards the 256.
CString TimelineToolTipText(const CString& text, int tabWidth) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'\t' && tabWidth > 0)
      for (int k = 0; k < tabWidth; ++k) out += u" ";
    else
      out += CString(c, 1);
  }
  while (!out.IsEmpty() && (out[out.GetLength() - 1] == u'\n' || out[out.GetLength() - 1] == u'\r'))
    out = out.Left(out.GetLength() - 1);
  if (out.GetLength() > 256) out = out.Left(256) + u"...";
  return out;
}

namespace {

// What a press in each flag column does (hidden, locked, outline view).
const char16_t* const kFlagTips[3] = {u"Show/hide", u"Lock/unlock", u"Toggle outline view"};

}  // namespace

// HitTest has checked the row before it reports a name, flag, bar or cell, so the row index is
// used here without another range check.
CString TimelineModel::ToolTipAt(const TimelineMetrics& m, int x, int y) const {
  const TimelineHit hit = HitTest(m, x, y);
  // The script editor's tab width.
  constexpr int kTabWidth = 4;
  switch (hit.kind) {
    case TimelineHitKind::Flag:
      return CString(kFlagTips[hit.flag]);
    case TimelineHitKind::Corner:
      // The corner's texts may be cut short: the tip shows them whole.
      if (m_corner.kind != TimelineCorner::kScene) return m_corner.text;
      return hit.half == 0 ? m_corner.previousName : m_corner.nextName;
    case TimelineHitKind::Name: {
      // The flag columns name their action down to the last row, also
      // where a row has no flag cells.
      for (int i = 0; i < 3; ++i)
        if (m.FlagColumnRect(hit.row, i).PtInRect(CPoint(x, y))) return CString(kFlagTips[i]);
      // Casts the row's object afresh because row 0 leaves its symbol member null, yet its script
      // is wanted as well.
      auto* symbol = dynamic_cast<CSymbolObj*>(m_rows[size_t(hit.row)].object);
      if (!symbol || symbol->IsConcealScript()) return CString();
      return TimelineToolTipText(symbol->GetScriptText(), hit.row == 0 ? kTabWidth : 0);
    }
    case TimelineHitKind::Bar:
    case TimelineHitKind::BarStart:
    case TimelineHitKind::BarEnd:
    case TimelineHitKind::EndMark:
      return hit.effect ? TimelineToolTipText(hit.effect->GetNameOrTypeName(), 0) : CString();
    case TimelineHitKind::Cell:
      if (hit.row == 0 && m_timeline && !m_timeline->IsConcealScript())
        if (const TimelineEvent* e = EventAt(hit.frame)) return TimelineToolTipText(e->event->GetFullText(), kTabWidth);
      return CString();
    default:
      return CString();
  }
}

int TimelineModel::FindRow(const CDorvoObj* object) const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].object == object) return int(i);
  return -1;
}

// Tests run from the outer areas inwards, and each return leaves the fields that do not apply at
// -1 or null.
TimelineHit TimelineModel::HitTest(const TimelineMetrics& m, int x, int y) const {
  TimelineHit hit;
  if (x < 0 || y < 0 || x >= m.clientWidth || y >= m.clientHeight) return hit;
  const int header = m.HeaderHeight();
  if (y < header) {
    // The gutter's stretch of the header counts as ruler; it lies left of the frames, so below the
    // overlap strip it reports frame -1.
    hit.kind = x < m.nameColumnRight - m.gutter ? TimelineHitKind::Corner : TimelineHitKind::Ruler;
    if (hit.kind == TimelineHitKind::Corner && m_corner.kind == TimelineCorner::kScene)
      hit.half = m.CornerHalf(0).PtInRect(CPoint(x, y)) ? 0 : 1;
    if (hit.kind == TimelineHitKind::Ruler && y < m.OverlapStripHeight()) {
      hit.kind = TimelineHitKind::Overlap;
      hit.frame = m.FrameFromX(x);
      return hit;
    }
    if (hit.kind == TimelineHitKind::Ruler) hit.frame = x < m.nameColumnRight ? -1 : m.FrameFromX(x);
    return hit;
  }
  const int row = m.RowFromY(y);
  // A row that exists: row 0, or a child row at or below the first visible
  // one (the band just under row 0 is the first visible child's).
  if (row < 0 || row >= int(m_rows.size())) return hit;
  hit.row = row;
  if (x < m.nameColumnRight - m.gutter) {
    hit.kind = TimelineHitKind::Name;
    for (int i = 0; i < 3 && m_rows[size_t(row)].hasFlags; ++i) {
      if (m.FlagColumnRect(row, i).PtInRect(CPoint(x, y))) {
        hit.kind = TimelineHitKind::Flag;
        hit.flag = i;
      }
    }
    return hit;
  }
  if (x < m.nameColumnRight) {
    hit.kind = TimelineHitKind::Gutter;
    return hit;
  }
  hit.frame = m.FrameFromX(x);
  hit.kind = TimelineHitKind::Cell;
  const std::vector<TimelineBar>& bars = m_rows[size_t(row)].bars;
  // Later effects lie over earlier ones where they overlap: the last bar
  // that holds the point wins.
  for (int i = int(bars.size()) - 1; i >= 0; --i) {
    const TimelineBar& b = bars[size_t(i)];
    const CRect r = m.BarRect(row, b.start, b.duration);
    if (!r.PtInRect(CPoint(x, y))) continue;
    hit.bar = i;
    hit.effect = b.effect;
    hit.kind = TimelineHitKind::Bar;
    // Bars of one or two frames use 3-pixel edges so that some body remains to grab. In a bar 8
    // pixels wide, pixels 0 to 2 are the start, 3 and 4 the body, 5 to 7 the end.
    const int edge = b.duration < 3 ? 3 : m.frameWidth;
    const CRect mark(r.right - m.frameWidth, r.top, r.right, r.top + m.frameWidth);
    // The mark must be tested before the end edge, which covers the same pixels on longer bars. It
    // counts only when the effect is active up to the bar's last frame, and only in the upper half
    // of the row at most.
    if (b.lastActive == b.Last() && mark.PtInRect(CPoint(x, y)) && y < r.top + std::min(m.frameWidth, m.rowHeight / 2))
      hit.kind = TimelineHitKind::EndMark;
    else if (r.right - x <= edge)
      hit.kind = TimelineHitKind::BarEnd;
    else if (x - r.left < edge)
      hit.kind = TimelineHitKind::BarStart;
    break;
  }
  return hit;
}

EffectSpan DragEffectSpan(TimelineHitKind part, const EffectSpan& before, int f) {
  EffectSpan s = before;
  const int last = before.start + before.duration - 1;
  switch (part) {
    case TimelineHitKind::BarEnd:
      // The end lands on the frame under the pointer; at least one frame.
      s.duration = std::max(1, f - before.start + 1);
      break;
    case TimelineHitKind::BarStart: {
      // The last frame stays put. For frames 5 to 14, dragging to 8 gives start 8 and duration 7;
      // dragging to 20 is held at 14 and leaves one frame.
      const int start = std::clamp(f, 0, last);
      s.start = start;
      s.duration = last - start + 1;
      break;
    }
    case TimelineHitKind::EndMark: {
      // Without a following effect that starts right where this one ends there is no shared
      // boundary, and the drag only stretches the end.
      if (before.nextStart != before.start + before.duration || before.nextDuration <= 0)
        return DragEffectSpan(TimelineHitKind::BarEnd, before, f);
      const int nextLast = before.nextStart + before.nextDuration - 1;
      // The boundary is the next effect's first frame, and both effects keep at least one. With 0
      // to 9 followed by 10 to 19, dragging to 12 puts it at 13: durations become 13 and 7, and
      // their sum stays 20.
      const int boundary = std::clamp(f + 1, before.start + 1, nextLast);
      s.duration = boundary - before.start;
      s.nextStart = boundary;
      s.nextDuration = nextLast - boundary + 1;
      break;
    }
    case TimelineHitKind::Bar:
      s.start = std::max(0, f);
      break;
    default:
      break;
  }
  return s;
}

// An extending press moves only the free corner. After Clear there is no anchor to extend from, so
// it starts a new selection like a plain press.
void CellSelection::Press(int row, int frame, bool extend) {
  if (!extend || !m_active) {
    m_anchorRow = row;
    m_anchorFrame = frame;
  }
  m_row = row;
  m_frame = frame;
  m_active = true;
}

void CellSelection::DragTo(int row, int frame) {
  if (!m_active) return;
  m_row = row;
  m_frame = frame;
}

// Starts are first counted from the movie's first scene and shifted at the end, since the current
// scene's start is known only once the walk reaches it. If A has 30 frames and an overlap of 5 and
// B is current, B starts at 25; after the shift A is at -25 and B at 0.
std::vector<SceneSpan> SceneSpans(CSceneObj* current, const CSceneObj* pending, int pendingOverlap) {
  std::vector<SceneSpan> spans;
  if (!current || current->IsSpriteObj()) return spans;
  CDorvoObj* root = current->GetParent();
  if (!root) return spans;
  int start = 0, currentStart = 0;
  const CDorvoObjList& children = root->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* scene = dynamic_cast<CSceneObj*>(children.GetNext(pos));
    if (!scene || scene->IsSpriteObj()) continue;
    SceneSpan span;
    span.scene = scene;
    span.name = scene->GetNameOrTypeName();
    span.start = start;
    span.frames = std::max(1, scene->GetContentFrameCount());
    span.current = scene == current;
    if (span.current) currentStart = start;
    const int overlap = scene == pending ? pendingOverlap : scene->GetOverlap();
    if (!scene->IsBackgroundScene()) start += span.frames - overlap;
    spans.push_back(std::move(span));
  }
  for (SceneSpan& s : spans) s.start -= currentStart;
  return spans;
}

int SceneSpanAt(const TimelineMetrics& m, const std::vector<SceneSpan>& spans, int x, int y) {
  if (y < 0 || y >= m.OverlapStripHeight() || x < m.nameColumnRight) return -1;
  const int frame = m.FrameFromX(x);
  // Later bars lie over earlier ones where scenes overlap.
  for (int i = int(spans.size()) - 1; i >= 0; --i) {
    const SceneSpan& s = spans[size_t(i)];
    // The current scene's bar is passed over rather than ending the search, so another bar beneath
    // it can still be hit.
    if (!s.current && frame >= s.start && frame < s.start + s.frames) return i;
  }
  return -1;
}

int OverlapSceneOf(const std::vector<SceneSpan>& spans, int handle) {
  int current = -1;
  for (size_t i = 0; i < spans.size(); ++i)
    if (spans[i].current) current = int(i);
  if (handle < 0 || handle >= int(spans.size()) || current < 0 || handle == current) return -1;
  // With the current scene at index 2, bar 1 changes scene 1's overlap, while bar 3 changes that
  // of scene 2, the current one.
  return handle < current ? handle : handle - 1;
}

int DragOverlap(const std::vector<SceneSpan>& spans, int handle, int startOverlap, int dx, int frameWidth) {
  int current = -1;
  for (size_t i = 0; i < spans.size(); ++i)
    if (spans[i].current) current = int(i);
  // Rounds to the nearest frame, halves away from zero: -20 pixels at 8 per frame is -2.5, so -3.
  // From an overlap of 5 that gives 8 for a bar after the current scene and 2 for one before it.
  int e = int(std::lround(double(dx) / std::max(1, frameWidth)));
  // A bar after the current scene overlaps more as it moves left.
  if (current < handle) e = -e;
  return std::max(0, e + startOverlap);
}
