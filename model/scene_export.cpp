// The timeline compile of scenes and movie clips: frame labels, frame
// scripts, the children frame by frame, and the movie clip's DefineSprite.
#include <algorithm>
#include <cmath>

#include "imaging/bits_core.h"
#include "model/compile_filter.h"
#include "model/doc_root.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/export_scopes.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_media_streams.h"
#include "swf/format/swf_writer.h"

namespace {

constexpr UINT kScriptTooLongText = 6318;
constexpr UINT kScriptsNotCompiledText = 20019;
// The clip depth that reaches every depth above the clipping shape.
constexpr int kTopDepth = 65535;

bool IsNormalExport(const CSwf* writer) { return writer && writer->GetMode() == CSwf::kModeExport; }

// Every child symbol of a timeline that takes part, bottom-most first.
template <class F>
void ForEachChildFromBottom(CSymbolObj& timeline, CSwf* writer, F f) {
  const bool normal = IsNormalExport(writer);
  const CDorvoObjList& children = timeline.GetChildren();
  for (POSITION pos = children.GetTailPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetPrev(pos));
    if (!child || child == &timeline) continue;
    if (normal ? child->IsExcluded() : child->IsHidden()) continue;
    if (CCompileChildFilter::Skips(*child)) continue;
    if (!f(*child)) break;
  }
}

bool Stopped(CSwf* writer, CDorvoObj& object) {
  IDocRoot* doc = object.GetDocRootInterface();
  if ((doc && doc->IsLoadAborted()) || writer->IsAborted()) {
    writer->Abort();
    return true;
  }
  return false;
}

// The at-frame events of the export list for `frame` that stand outside
// any block, in list order.
template <class F>
void ForEachTopLevelFrameEvent(CSymbolObj& timeline, int frame, F&& f) {
  timeline.EnsureExportEvents();
  const CDorvoObjList& events = timeline.GetExportEvents().GetChildren();
  int nesting = 0;
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* event = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (!event) continue;
    if (event->IsBlockBegin()) {
      ++nesting;
      continue;
    }
    if (event->IsBlockEnd()) {
      nesting = std::max(0, nesting - 1);
      continue;
    }
    if (nesting == 0 && event->IsAtFrame() && event->GetOrderKey() == frame) f(*event);
  }
}

// How a timeline's frame scripts treat its initialisation events.
enum class EInitEvents {
  kLead,   // a movie clip: they lead the frame's actions
  kApart,  // the main timeline: they are written apart, before
};

// The frame scripts of a timeline need the script compiler; a timeline
// whose script cannot be compiled is exported without it, and the export
// says so.
// Pass 1 writes the events that run before the frame's objects are placed,
// pass 3 (`afterPlaced`) those that run after them.
void WriteFrameScripts(CSwf* writer, CSymbolObj& timeline, int frame, bool afterPlaced,
                       EInitEvents init = EInitEvents::kLead) {
  CSymbolScriptLock lock(&timeline);
  if (!afterPlaced && init == EInitEvents::kLead)
    ForEachTopLevelFrameEvent(timeline, frame, [&](CEventObj& event) {
      if (event.IsInitClip()) event.CompileEventBody(writer);
    });
  ForEachTopLevelFrameEvent(timeline, frame, [&](CEventObj& event) {
    if (!event.IsInitClip() && event.IsAfterPlacedObjectEvents() == afterPlaced) event.CompileEventBody(writer);
  });
  const CDorvoObjList& events = timeline.GetExportEvents().GetChildren();
  if (!afterPlaced && frame == 0 && !events.GetHeadPosition() && !timeline.GetScriptText().IsEmpty())
    writer->AddTraceWarning(FormatString(kScriptsNotCompiledText, timeline.GetFullPath()));
}

// The main timeline's initialisation events at `frame`, each as the
// initialisation actions (DoInitAction) of an empty sprite of its own: the
// player runs each once, the first time it reaches the frame, before the
// frame's other actions. The sprite is never placed; it only gives the
// actions the identity their once-only run is counted by.
void WriteFrameInitScripts(CSwf* writer, CSymbolObj& timeline, int frame) {
  CSymbolScriptLock lock(&timeline);
  ForEachTopLevelFrameEvent(timeline, frame, [&](CEventObj& event) {
    if (!event.IsInitClip() || writer->IsAborted()) return;
    writer->BeginDeferredOutput();
    const int id = writer->NewCharacterId();
    writer->BeginDefineSprite(id, 1);
    writer->EndDefineSprite(true);
    writer->EndDeferredOutput();
    writer->BeginSpriteActionBuffer(id);
    const bool savedTarget = writer->IsTargetSet();
    writer->SetTargetSetFlag(false);
    event.CompileEventBody(writer);
    writer->SetTargetSetFlag(savedTarget);
    writer->FlushSpriteActionBuffers(id);
    writer->WriteDoInitActionTag(id);
  });
}

// The frame labels that the frame's scripts set (their frame-tag pass)
// are tags of the frame itself, outside its action block.
void WriteFrameScriptLabels(CSwf* writer, CSymbolObj& timeline, int frame) {
  CSymbolScriptLock lock(&timeline);
  ForEachTopLevelFrameEvent(timeline, frame, [&](CEventObj& event) { event.CompileBody1(writer); });
}

// The first frame of a timeline initialises the variables of the children
// that ask for it.
void EmitChildVariableInits(CSwf* writer, CSymbolObj& timeline) {
  ForEachChildFromBottom(timeline, writer, [&](CSymbolObj& child) {
    if (child.NeedsVariableInit(writer)) child.EmitVariableInit(writer);
    return true;
  });
}

// A frame's actions go to the action block, which becomes the frame's
// DoAction tag.
template <class F>
void WriteFrameActions(CSwf* writer, F actions) {
  writer->BeginActionBuffer();
  actions();
  writer->RestoreSavedBuffer();
  writer->WriteDoActionTag();
}

void WriteFrameLabel(CSwf* writer, const CString& name, bool anchor) {
  writer->BeginTag(SwfTag::kFrameLabel);
  writer->WriteString(name);
  if (anchor) writer->WriteU8(1);
  writer->EndTag();
}

bool ReportOverflow(CSwf* writer, CDorvoObj& timeline) {
  if (!writer->HasOverflow()) return false;
  AfxMessageBox(FormatString(kScriptTooLongText, timeline.GetFullPath()), MB_OK);
  writer->SetOverflow(false);
  return true;
}

}  // namespace

namespace {
CCompileChildFilter* g_childFilter = nullptr;
}  // namespace

CCompileChildFilter::CCompileChildFilter(std::function<bool(const CDorvoObj&)> skip)
    : m_skip(std::move(skip)), m_outer(g_childFilter) {
  g_childFilter = this;
}

CCompileChildFilter::~CCompileChildFilter() { g_childFilter = m_outer; }

bool CCompileChildFilter::Skips(const CDorvoObj& child) {
  return g_childFilter && g_childFilter->m_skip && g_childFilter->m_skip(child);
}

namespace {
TimelineSoundFactory g_timelineSound = nullptr;
}  // namespace

TimelineSoundFactory SetTimelineSoundFactory(TimelineSoundFactory factory) {
  TimelineSoundFactory old = g_timelineSound;
  g_timelineSound = factory;
  return old;
}

std::unique_ptr<CSwfFrameSound> MakeTimelineSound(CSceneObj& timeline) {
  return g_timelineSound ? g_timelineSound(timeline) : nullptr;
}

int CSceneObj::WriteStageRectangle(CSwf* writer) {
  IDocRoot* doc = IsSpriteObj() ? nullptr : GetDocRootInterface();
  if (!doc) return 0;
  CColor colour;
  GetBackgroundColor(colour, false);
  m_backgroundPlaced = colour.GetAlpha() != 0 && doc->DrawsSceneBackground();
  m_stageClipPlaced = writer->IsClipToStage();
  if (!m_backgroundPlaced && !m_stageClipPlaced) return 0;
  // A clip alone needs only an opaque shape; its colour is never seen.
  const DWORD rgba = m_backgroundPlaced ? DWORD(colour.GetRed()) | DWORD(colour.GetGreen()) << 8 |
                                              DWORD(colour.GetBlue()) << 16 | DWORD(colour.GetAlpha()) << 24
                                        : 0xFF000000u;
  const CSize stage = doc->GetStageSize();
  return writer->WriteFilledRectangleShape(0, 0, LONG(stage.cx) * 20, LONG(stage.cy) * 20, rgba);
}

int CSceneObj::GetFrameCountForExport() {
  const int count = GetContentFrameCount();
  if (count != 0) return count;
  if (HasChildren() || HasEffectsList()) return 1;
  CDorvoObj* parent = GetParentObj();
  if (!parent || !GetDocRootInterface()) return 1;
  // The movie's last scene keeps its frame.
  const CDorvoObjList& siblings = parent->GetChildren();
  return !siblings.IsEmpty() && siblings.GetTail() == this ? 1 : 0;
}

bool CSceneObj::WriteTimeline(CSwf* writer, CDorvoObj* target, int frame, bool omitLastShowFrame, int firstDepth,
                              int backgroundDepth, bool forceStopAtEnd, int rangeStart, int rangeEnd,
                              bool updatePlacement) {
  if (!writer || Stopped(writer, *this)) return false;
  const int start = GetSwfFrame();
  int local = -1;
  if (frame >= 0) {
    if (frame < start) return true;
    local = frame - start;
  }
  const bool stop = forceStopAtEnd || (IsStopAtEnd() && !IsBackgroundScene());
  if (local <= 0) {
    // The background and the stage clip are decided once per compile of the
    // scene; a later frame of the same compile keeps them for EndSceneExport.
    m_backgroundShape.reset();
    m_backgroundPlaced = false;
    m_stageClipPlaced = false;
    const int rectangleId = WriteStageRectangle(writer);
    if (updatePlacement) UpdateCachedPlacement(writer);
    m_firstDepth = firstDepth;
    m_backgroundDepth = backgroundDepth;
    m_finalDepth = firstDepth;
    if (m_backgroundPlaced)
      writer->WritePlaceObject(rectangleId, nullptr, nullptr, 0, nullptr, backgroundDepth, false, nullptr, 0, 0);
    if (m_stageClipPlaced) {
      // Everything above the clip is drawn only where it covers the stage.
      writer->WritePlaceObject(rectangleId, nullptr, nullptr, 0, nullptr, firstDepth, false, nullptr, kTopDepth, 0);
      m_finalDepth = firstDepth + 1;
    }
  }
  int depth = m_finalDepth;

  // A stage compile shows the timeline as it stands at its current frame.
  const bool inContext = (target && target != this && IsAncestorOf(this, target)) || !IsNormalExport(writer);
  if (inContext) {
    // A timeline on no frame yet (as an imported movie leaves its clips)
    // shows its first one.
    const int mode = writer->GetMode();
    const int at = mode == CSwf::kModeStage ? -1 : mode == CSwf::kModeStageVariant ? std::max(0, GetCurrentFrame())
                                                                                   : GetCurrentFrame();
    AllocateChildrenDepths(writer, depth, target);
    m_finalDepth = depth;
    bool ok = true;
    // The stage's compile writes each child once, in its own state or as
    // its effects leave it at the frame. An export shows the state at a
    // later frame in one frame of its own: a child without effects is
    // written at its first frame, the effects of the others run up to that
    // frame.
    const bool stage = !IsNormalExport(writer);
    ForEachChildFromBottom(*this, writer, [&](CSymbolObj& child) {
      const int to = at > 0 && !child.HasEffectsList() ? 0 : at;
      if (stage || at <= 0) ok = child.ExportAtFrame(writer, at);
      for (int f = 0; !stage && at > 0 && f <= to && ok; ++f) ok = child.ExportAtFrame(writer, f);
      ok = ok && !Stopped(writer, *this);
      return ok;
    });
    if (ReportOverflow(writer, *this)) return false;
    return ok;
  }

  if (local <= 0 || frame == 0) {
    // The scene's own script and mouse events come first, below its content.
    PlaceEventsSprite(writer, depth);
    PlaceButtonInstance(writer, depth, 0, CMatrix3());
    AllocateChildrenDepths(writer, depth, nullptr);
    m_finalDepth = depth;
  }
  const int count = GetFrameCountForExport();
  const int first = frame < 0 ? 0 : local;
  const int last = frame < 0 ? count - 1 : local;
  const CString label = GetQuotedName();
  auto outsideRange = [&](int f) { return (rangeStart > 0 && f < rangeStart) || (rangeEnd >= 0 && f > rangeEnd); };
  for (int f = first; f <= last; ++f) {
    if (Stopped(writer, *this)) return false;
    if (writer->GetNestingLevel() == 0) writer->UpdateCurrentFrameIndex();
    if (f == 0 && IsLabelScene() && !label.IsEmpty()) WriteFrameLabel(writer, label, IsAnchor());
    if (!outsideRange(f)) WriteFrameScriptLabels(writer, *this, f);
    // Only the main timeline has initialisation actions of its own.
    const bool main = writer->GetNestingLevel() == 0;
    if (main && !outsideRange(f)) WriteFrameInitScripts(writer, *this, f);
    // Actions that run before the children move.
    WriteFrameActions(writer, [&] {
      if (outsideRange(f)) {
        writer->ActionGotoFrame(start + std::max(rangeStart, 0));
        writer->ActionPlay();
      } else {
        if (stop && f == count - GetOverlap() - 1) writer->ActionStop();
        WriteFrameScripts(writer, *this, f, false, main ? EInitEvents::kApart : EInitEvents::kLead);
        if (f == 0) EmitChildVariableInits(writer, *this);
      }
    });
    // The movie's soundtrack streams along the main timeline.
    if (CSwfFrameSound* sound = writer->GetFrameSound(); sound && writer->GetNestingLevel() == 0) {
      sound->WriteFrameSound(*writer, start + f);
    }
    bool ok = true;
    ForEachChildFromBottom(*this, writer, [&](CSymbolObj& child) {
      ok = child.ExportAtFrame(writer, f) && !Stopped(writer, *this);
      return ok;
    });
    if (!ok) return false;
    if (!outsideRange(f)) WriteFrameActions(writer, [&] { WriteFrameScripts(writer, *this, f, true); });
    if (frame < 0 && !(omitLastShowFrame && f == last)) writer->WriteShowFrame();
  }
  return !ReportOverflow(writer, *this);
}

void CSceneObj::EndSceneExport(CSwf* writer) {
  if (!writer) return;
  // The scene's own placements go in the order WriteTimeline made them.
  int depth = m_firstDepth;
  if (m_backgroundPlaced) writer->WriteRemoveObject2(m_backgroundDepth);
  if (m_stageClipPlaced) writer->WriteRemoveObject2(depth++);
  if (NeedsEventsSprite(writer)) writer->WriteRemoveObject2(depth++);
  if (ActsAsButton(writer)) writer->WriteRemoveObject2(depth);
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (auto* child = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos)); child && child != this)
      child->EndExport(writer);
}

// ---- the movie clip's definition ----------------------------------------------------------------

bool CSpriteObj::WriteStagePlaceholder(CSwf& writer) {
  IDocRoot* document = GetDocRootInterface();
  CBitsJPEG* picture = document ? document->GetSpritePlaceholder() : nullptr;
  if (!picture) return false;
  CRect area;
  if (!PlaceholderTwips(GetBoundsRect(&writer, false, false, -2), area)) return false;
  m_place.characterId = writer.WriteBitmapRectangleShape(picture, picture->GetWidth(), picture->GetHeight(), area.left,
                                                         area.top, area.right, area.bottom);
  return true;
}

void CSpriteObj::ClearBottomMaskFlag() {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetTailPosition(); pos;) {
    if (auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetPrev(pos)); child && child != this) {
      if (child->IsMask()) child->SetMask(false);
      return;
    }
  }
}

bool CSpriteObj::WriteDefinition(CSwf* writer, bool force, int frame) {
  if (!writer) return false;
  const int mode = writer->GetMode();
  if (mode == CSwf::kModeExport && IsImportEnabled() && !GetAssetImportName().IsEmpty() &&
      !GetAssetSwfFile().IsEmpty())
    return CSymbolObj::WriteDefinition(writer, force, frame);

  // A library instance shows its master's definition, or, when it brings
  // constants, parameters or handlers of its own, the master's clip written
  // again with an events sprite that sets the master's and the instance's
  // and runs the master's code and then the instance's.
  if (auto* shown = DYNAMIC_DOWNCAST(CSimpleSymbolObj, GetSprite()); shown && shown != this) {
    // A clip that contains an instance of itself: the stage shows the
    // inner one as a placeholder instead of recursing.
    if (m_definitionGuard) {
      if (mode != CSwf::kModeExport) WriteStagePlaceholder(*writer);
      return false;
    }
    auto* master = DYNAMIC_DOWNCAST(CSpriteObj, shown);
    if (master && NeedsOwnEventsDefinition(writer)) {
      if (m_ownDefinitionCompile != GetCompileCounter() || m_ownDefinitionId <= 0) {
        m_definitionGuard = true;
        const int masterId = master->m_place.characterId;
        m_ownDefinitionId = master->WriteClipDefinition(writer, frame, *this);
        master->m_place.characterId = masterId;
        m_ownDefinitionCompile = GetCompileCounter();
        m_definitionGuard = false;
      }
      m_place.characterId = m_ownDefinitionId;
      return true;
    }
    m_definitionGuard = true;
    int id = shown->GetPlaceInfo().stateB;
    if (id == 0) {
      if (!(force ? shown->HasCharacter() : shown->IsReadyToPlace(writer))) shown->WriteDefinition(writer, force, frame);
      id = shown->GetPlaceInfo().characterId;
    }
    m_place.characterId = id;
    m_definitionGuard = false;
    return true;
  }
  if (IsReadyToPlace(writer) && (!force || HasCharacter())) return false;

  if (mode != CSwf::kModeExport) {
    // The stage shows an empty clip, and a closed one the user wants as an
    // icon, as the picture of a movie clip over its bounds.
    if ((IsEmptyForBounds() || (!IsExpanded() && IsShowAsIconWhenEditing())) && WriteStagePlaceholder(*writer)) {
      ClearBottomMaskFlag();
      return true;
    }
    // A clip masks in an export only.
    const CDorvoObjList& children = GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;)
      if (auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos)); child && child != this)
        child->SetMask(false);
    return CSymbolObj::WriteDefinition(writer, force || mode == CSwf::kModeStageVariant, 0);
  }

  m_place.characterId = 0;
  m_place.characterId = WriteClipDefinition(writer, frame, *this);
  WriteLinkage(*writer);
  return true;
}

int CSpriteObj::WriteClipDefinition(CSwf* writer, int frame, CSymbolObj& eventsOwner) {
  // The bottom child is the mask of a masked clip.
  const bool masked = HasUsableMask();
  CSymbolObj* bottom = nullptr;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetTailPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetPrev(pos));
    if (!child || child == this) continue;
    child->SetMask(!bottom && masked);
    if (!bottom) bottom = child;
  }
  int written = 0;
  {
    CStreamScope stream(*writer);
    writer->SelectStream(GetPreloadMode(), -1);
    int masksLeft = masked ? 1 : 0;
    ForEachChildFromBottom(*this, writer, [&](CSymbolObj& child) {
      if (masksLeft > 0) {
        --masksLeft;
        child.WriteAssetDefinition(writer, frame);
      } else {
        child.WriteDefinition(writer, false, frame);
      }
      return !writer->IsAborted();
    });
    // The clip's mouse events need a button of their own, below its content.
    const bool events = eventsOwner.NeedsEventsSprite(writer);
    const bool button = ActsAsButton(writer);
    const bool exposed = button && ExposesButtonProperties(writer);
    if (exposed) writer->WriteDefineSpriteStub();
    if (events) eventsOwner.ExportScript(writer);
    if (button) WriteHitAreaButton(writer, 0, false);
    int depth = 1 + (events ? 1 : 0) + (button ? 1 : 0);
    AllocateChildrenDepths(writer, depth, nullptr);
    const int count = std::max(1, GetFrameCountForExport());
    const int id = BeginExportTag(*writer, count);
    const std::unique_ptr<CSwfFrameSound> sound = MakeTimelineSound(*this);
    // The clip a compile plays over its scene plays the frames of its range
    // over and over: a frame outside it goes to the range's first.
    const bool ranged = writer->GetRangeObject() == this;
    const int rangeStart = ranged ? std::max(writer->GetFirstFrame(), 0) : 0;
    const int rangeEnd = ranged && writer->GetLastFrame() >= rangeStart ? writer->GetLastFrame() : -1;
    auto outsideRange = [&](int f) { return f < rangeStart || (rangeEnd >= 0 && f > rangeEnd); };
    for (int f = 0; f < count && !writer->IsAborted(); ++f) {
      // The labels its frame scripts set name the clip's own frames.
      if (!outsideRange(f)) WriteFrameScriptLabels(writer, *this, f);
      if (sound) sound->WriteFrameSound(*writer, f);
      WriteFrameActions(writer, [&] {
        if (outsideRange(f)) {
          writer->ActionGotoFrame(rangeStart);
          writer->ActionPlay();
          return;
        }
        if (count == f + 1 && count > 1 && IsStopAtEnd()) writer->ActionStop();
        WriteFrameScripts(writer, *this, f, false);
        if (f == 0) EmitChildVariableInits(writer, *this);
      });
      if (f == 0) {
        int ownDepth = 1;
        if (events) eventsOwner.PlaceEventsSprite(writer, ownDepth);
        if (button) PlaceButtonInstance(writer, ownDepth, 0, CMatrix3());
      }
      auto endFrame = [&] {
        if (!outsideRange(f)) WriteFrameActions(writer, [&] { WriteFrameScripts(writer, *this, f, true); });
        writer->WriteShowFrame();
      };
      // A hotspot shows none of its content: the button is all there is.
      if (button && IsMakeHotspot()) {
        endFrame();
        continue;
      }
      CPlacementOffsetScope offset(*writer, GetContentShift(writer));
      // A mask that enters or leaves, or plays frames of its own, makes the
      // masked children place themselves again.
      bool reveal = false;
      ForEachChildFromBottom(*this, writer, [&](CSymbolObj& child) {
        if (child.IsMask()) {
          const bool before = child.IsOnDisplayList();
          child.ExportAtFrame(writer, f);
          const bool after = child.IsOnDisplayList();
          auto* clip = DYNAMIC_DOWNCAST(CSceneObj, &child);
          reveal = before != after || (after && child.IsSpriteObj() && clip && clip->GetFrameCountForExport() > 1);
        } else if (reveal) {
          auto& firstPlaced = writer->GetPlacementState().firstPlaced;
          firstPlaced.insert(firstPlaced.begin(), WORD(child.GetPlaceInfo().characterId));
          child.ExportAtFrame(writer, f);
          if (!firstPlaced.empty()) firstPlaced.erase(firstPlaced.begin());
        } else {
          child.ExportAtFrame(writer, f);
        }
        return !writer->IsAborted();
      });
      endFrame();
    }
    written = EndExportTag(*writer, id, count);
    if (exposed) writer->EmitVersionedMarker(written);
    CString path = eventsOwner.GetName();
    for (CDorvoObj* o = eventsOwner.GetParentObj() ? eventsOwner.GetParentObj()->GetEnclosingSprite() : nullptr; o;
         o = o->GetParentObj() ? o->GetParentObj()->GetEnclosingSprite() : nullptr)
      path = o->GetName() + CString(u"/") + path;
    writer->AddNamedId(written, path);
  }
  if (bottom && bottom->IsMask()) bottom->SetMask(false);
  return written;
}
