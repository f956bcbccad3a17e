// The symbol's part of an SWF compile: where its definitions go, its
// DefineSprite, the depths of its children, its definition and its output
// frame by frame.
#include <algorithm>
#include <climits>
#include <vector>

#include "model/doc_root.h"
#include "model/effect_list.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/effect_obj.h"
#include "model/export_scopes.h"
#include "model/media_core.h"
#include "model/scene_obj.h"
#include "model/script_bridge.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "swf/format/swf_media_streams.h"
#include "swf/format/swf_writer.h"

namespace {

constexpr UINT kScriptTooLongText = 6318;
constexpr UINT kNoMediaText = 6120;

bool IsPlainExport(const CSwf* writer) { return writer && writer->GetMode() == CSwf::kModeExport; }

// Frames per second of the movie that holds `symbol` (12 without one).
double FrameRateOf(CSymbolObj& symbol) {
  IDocRoot* doc = symbol.GetDocRootInterface();
  const double rate = doc ? doc->GetFrameRate() : 0.0;
  return rate > 0 ? rate : 12.0;
}

// The document of `symbol` shows its timelines at their current frames.
bool IsEditedInContext(CSymbolObj& symbol) {
  IDocRoot* doc = symbol.GetDocRootInterface();
  return doc && doc->IsEditingInContext();
}

// The children of `symbol` that take part in this compile, bottom-most
// (the end of the child list) first.
template <class F>
void ForEachExportedChildFromBottom(CSymbolObj& symbol, CSwf* writer, F f) {
  const bool normal = IsPlainExport(writer);
  const CDorvoObjList& children = symbol.GetChildren();
  for (POSITION pos = children.GetTailPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetPrev(pos));
    if (!child || child == &symbol) continue;
    if (normal ? child->IsExcluded() : child->IsHidden()) continue;
    if (!f(*child)) break;
  }
}

// The library sound or video a clip shows, through masters of masters.
CSymbolObj* LibraryMediaOf(const CSymbolObj& symbol) {
  if (!symbol.IsSpriteObj()) return nullptr;
  auto* master = DYNAMIC_DOWNCAST(CSymbolObj, const_cast<CSymbolObj&>(symbol).GetLibraryMasterDeep());
  return master && master->IsMediaStreamObj() ? master : nullptr;
}

// The video a symbol writes: itself, or the library video a clip shows.
CSymbolObj* MediaVideoOf(CSymbolObj& symbol) {
  if (symbol.IsVideoObj()) return &symbol;
  auto* shown = DYNAMIC_DOWNCAST(CSymbolObj, symbol.GetSprite());
  return shown && shown != &symbol && shown->IsVideoObj() ? shown : nullptr;
}

bool HasMediaToShow(const CSymbolObj& video) {
  const CSmartHandle<CMediaCore> core = video.GetMediaCore();
  return core.GetPointer() && !core->IsEmpty();
}

// A library sound or video is written once for all the clips that show
// it; a clip with effects gets a copy of it instead, which carries the
// clip's effects (its video is coded as they ask) and stands where the clip
// stands.
void MakeExportProxy(CSymbolObj& symbol, CSwf* writer) {
  CSymbolObj* master = LibraryMediaOf(symbol);
  CSymbolObj* copy = master ? master->DuplicateThroughArchive() : nullptr;
  if (!copy) return;
  symbol.SetExportProxy(copy);
  // Not a child of the clip's parent, but seen from there: its document,
  // its timeline and its path are the clip's.
  copy->SetParent(symbol.GetParentObj());
  // Scripts reach it by the clip's name.
  copy->AssignName(symbol.GetName());
  copy->SetExportAssetFlag(true);
  copy->DeleteAllEffects();
  copy->CopyEffectsFrom(symbol);
  // The clip's own placement, before its effects: they come with the copy.
  copy->SetPlacementMatrix(symbol.GetPlacementMatrix());
  copy->SetColorTransform(symbol.GetColorTransform());
  copy->SetBlendMode(symbol.GetBlendMode());
  copy->SetProxiedSymbol(&symbol);
  copy->UpdateCachedPlacement(writer, true);
}

}  // namespace

// ---- queries ----------------------------------------------------------------------------------

int CSymbolObj::GetPreloadMode() const {
  if (m_preloadMode != kPreloadInherit) return m_preloadMode;
  CDorvoObj* parent = GetParentObj();
  if (!parent) return kPreloadInherit;
  for (CDorvoObj* o = parent; o; o = o->GetParentObj()) {
    if (!o->IsSceneObj()) continue;
    const int mode = static_cast<CSymbolObj*>(o)->m_preloadMode;
    if (mode != kPreloadInherit) return mode;
    break;
  }
  IDocRoot* doc = parent->GetDocRootInterface();
  return doc ? doc->GetMoviePreloadMode() : kPreloadInherit;
}

bool CSymbolObj::HasMediaStream() const { return LibraryMediaOf(*this) != nullptr; }

bool CSymbolObj::IsMediaInstanceWithEffects() const {
  const CSymbolObj* media = LibraryMediaOf(*this);
  return media && (HasEffectsList() || media->HasEffectsList());
}

bool CSymbolObj::IsVideoInstanceWithEffects() const {
  const CSymbolObj* media = LibraryMediaOf(*this);
  return media && media->IsVideoObj() && (HasEffectsList() || media->HasEffectsList());
}

CSymbolObj* CSymbolObj::GetExportSource() {
  if (m_proxiedSymbol) return m_proxiedSymbol;
  if (auto* master = DYNAMIC_DOWNCAST(CSymbolObj, GetLibraryMasterDeep())) return master;
  return this;
}

bool CSymbolObj::ExportsChildrenInline(CSwf* writer) {
  if (!writer) return IsNotTarget() && HasTextEffect();
  if (writer->GetMode() == CSwf::kModeStage) return false;
  if (IsNotTarget() && HasTextEffect()) return true;
  return writer->GetMode() == CSwf::kModeStageVariant && IsSpriteObj() && HasChildren() &&
         m_place.characterId != 0;
}

bool CSymbolObj::NeedsOwnDefinitionUnderEffects(CSwf* writer) {
  if (!ExportsChildrenInline(writer)) return true;
  if (writer && writer->GetMode() == CSwf::kModeStageVariant) return false;
  long long frames = 0;
  for (CEffectObj* e : m_effects->GetEffects())
    if (e && !e->IsRemoveEffect() && !e->IsTextEffect()) frames += e->GetDuration();
  return frames > 2;
}

bool CSymbolObj::CanExportChildrenInline() const {
  auto* self = const_cast<CSymbolObj*>(this);
  if (IsTarget(0) || !self->ExportsChildrenInline(nullptr) || !IsNotTarget()) return false;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (child && child != this && child->HasVisibleContent() && !child->HasCharacter()) return false;
  }
  return true;
}

bool CSymbolObj::HasPlacedInlineChildren() const {
  if (!CanExportChildrenInline()) return false;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (child && child->GetPlaceInfo().characterId != -1 && child->GetPlaceInfo().depth != 0) return true;
  }
  return false;
}

bool CSymbolObj::GetTargetDefault(CSwf*, bool requireName) {
  return IsTarget(0) && (!requireName || !GetName().IsEmpty());
}

bool CSymbolObj::IsExportTarget(CSwf* writer) { return IsPlainExport(writer) && IsTarget(0); }

bool CSymbolObj::IsExportedThroughProxy(CSwf* writer) const {
  return IsPlainExport(writer) && IsMediaInstanceWithEffects();
}

void CSymbolObj::AllocateDepths(CSwf* writer, int& counter, int& outFirst, int& outOwn, CDorvoObj* subtree) {
  if (IsExportedThroughProxy(writer)) {
    if (m_exportProxy) m_exportProxy->AllocateDepths(writer, counter, outFirst, outOwn, subtree);
    return;
  }
  CSimpleSymbolObj::AllocateDepths(writer, counter, outFirst, outOwn, subtree);
}

void CSymbolObj::AllocateChildDepths(CSwf* writer, CSimpleSymbolObj* child, int& counter, CDorvoObj* subtree) {
  // The proxy stands where the clip stands: it is what the frames place.
  if (auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, child);
      symbol && symbol->IsExportedThroughProxy(writer)) {
    if (CSymbolObj* proxy = symbol->GetExportProxy()) CSimpleSymbolObj::AllocateChildDepths(writer, proxy, counter, subtree);
    return;
  }
  CSimpleSymbolObj::AllocateChildDepths(writer, child, counter, subtree);
}

void CSymbolObj::AllocateChildrenDepths(CSwf* writer, int& counter, CDorvoObj* subtree) {
  if (IsExportedThroughProxy(writer)) {
    if (m_exportProxy) m_exportProxy->AllocateChildrenDepths(writer, counter, subtree);
    return;
  }
  ForEachExportedChildFromBottom(*this, writer, [&](CSymbolObj& child) {
    AllocateChildDepths(writer, &child, counter, subtree);
    return true;
  });
}

int CSymbolObj::GetExportChildCount(CSwf* writer) {
  int count = GetOwnDepthCount(writer);
  if (!ExportsChildrenInline(writer)) return count;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (auto* child = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos)); child && child != this) ++count;
  return count;
}

int CSymbolObj::GetLeadingDepthCount(CSwf* writer) {
  int most = 0;
  for (CEffectObj* e : m_effects->GetEffects())
    if (e) most = std::max(most, e->GetLeadingDepthNeed(writer));
  return most;
}

int CSymbolObj::GetTrailingDepthCount(CSwf* writer) {
  int most = 0;
  for (CEffectObj* e : m_effects->GetEffects())
    if (e) most = std::max(most, e->GetTrailingDepthNeed(writer));
  return most;
}

void CSymbolObj::ResetExportIds() {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos)); child && child != this)
      child->ResetExportIds();
}

void CSymbolObj::ResetExportFlags() {
  m_exportAssetFlag = 0;
  m_place.stateB = 0;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos)); child && child != this)
      child->ResetExportFlags();
}

// ---- the DefineSprite of a symbol --------------------------------------------------------------

int CSymbolObj::BeginExportTag(CSwf& writer, int frameCount) {
  writer.BeginDeferredOutput();
  PushPlaceState(true);
  const int id = writer.NewCharacterId();
  writer.BeginDefineSprite(id, frameCount, GetLocationPath());
  return id;
}

int CSymbolObj::EndExportTag(CSwf& writer, int id, int frames) {
  writer.WriteFrameTags(frames);
  PopPlaceState(true);
  if (IsPlainExport(&writer)) id = writer.FindDuplicateSprite();
  writer.EndDeferredOutput();
  return id;
}

void CSymbolObj::ExportAsSpriteWrapper(CSwf* writer) {
  if (!writer) return;
  const int id = BeginExportTag(*writer, 1);
  const bool state = m_exportState;
  m_exportState = false;
  m_place.firstAltId = m_place.secondAltId = 0;
  // Where the children stand inside the sprite says nothing of where it
  // shows on the stage: none is left out as off the stage.
  const bool visible = IsVisibleInFrame();
  SetVisibleInFrame(false);
  if (HasCharacter()) {
    WriteFrameUpdate(writer, CMatrix3(), CColorTransform(), 0, CFilterListHandle(), 0);
  } else {
    // The sprite is placed as the symbol is, registration and all: its
    // children move back by as much.
    CDoublePoint shift = -GetRegistrationOffset();
    if (PlacesOriginOnReferencePoint(writer)) shift += GetCurrentReferencePointPos(-2);
    CPlacementOffsetScope offset(*writer, shift);
    ExportInlineChildren(writer, CMatrix3(), CColorTransform());
  }
  SetVisibleInFrame(visible);
  const int written = EndExportTag(*writer, id, 1);
  writer->AddNamedId(written, CString(u"[") + GetQuotedName().Left(80) + CString(u" as sprite]"));
  m_place.firstAltId = written;
  m_exportState = state;
}

void CSymbolObj::EnsureSpriteWrapper(CSwf* writer) {
  if (!writer) return;
  if (IsOnDisplayList()) EndExport(writer);
  const int firstAlt = m_place.firstAltId;
  ExportAsSpriteWrapper(writer);
  m_place.characterId = m_place.firstAltId;
  m_place.depth = 0;
  m_place.firstAltId = firstAlt;
}

void CSymbolObj::WriteLinkage(CSwf& writer) {
  if (!IsAssetEnabled() || writer.GetSwfVersion() < 5) return;
  const CString name = GetAssetName();
  if (!name.IsEmpty()) writer.WriteExportAssets(m_place.characterId, name, GetAssetClassName());
}

CDoublePoint CSymbolObj::GetContentShift(CSwf* writer) {
  CDoublePoint shift = GetRegistrationOffset();
  if (PlacesOriginOnReferencePoint(writer)) shift += GetCurrentReferencePointPos(-2);
  return shift;
}

// ---- the definition -----------------------------------------------------------------------------

bool CSymbolObj::WriteDefinition(CSwf* writer, bool force, int frame) {
  if (!writer) return false;
  const int mode = writer->GetMode();
  // A symbol imported from a shared library is only named.
  if (mode == CSwf::kModeExport && IsImportEnabled() && !GetAssetImportName().IsEmpty() &&
      !GetAssetSwfFile().IsEmpty()) {
    CStreamScope stream(*writer);
    writer->SelectStream(GetPreloadMode(), -1);
    m_place.characterId = writer->ResolveAssetLinkage(writer->NewCharacterId(), this);
    WriteLinkage(*writer);
    return true;
  }
  if (mode == CSwf::kModeStage || !ExportsChildrenInline(writer)) force = true;
  if (!HasChildren()) {
    // An empty symbol that nobody addresses needs no definition; the stage
    // draws nothing for it either.
    if (!IsTarget(0) || mode != CSwf::kModeExport) return true;
  }
  if (IsReadyToPlace(writer) && (!force || HasCharacter())) return true;

  CStreamScope stream(*writer);
  writer->SelectStream(GetPreloadMode(), -1);
  const bool events = NeedsEventsSprite(writer);
  const bool actsAsButton = ActsAsButton(writer);
  if (mode == CSwf::kModeExport && events) ExportScript(writer);
  if (mode == CSwf::kModeExport && actsAsButton) WriteHitAreaButton(writer, 0, false);
  // The children's own definitions come before the sprite that places them.
  ForEachExportedChildFromBottom(*this, writer, [&](CSymbolObj& child) {
    if (!child.HasCharacter()) child.WriteAssetDefinition(writer, frame);
    if (child.UsesCustomFrameWrite(writer) && child.GetPlaceInfo().secondAltId <= 0) child.WriteAsButton(writer);
    return !writer->IsAborted();
  });
  if (!force && !(mode == CSwf::kModeExport && IsExportTarget(writer))) return true;

  const int id = BeginExportTag(*writer, 1);
  m_place.characterId = m_place.firstAltId = id;
  int depth = 1;
  if (mode == CSwf::kModeExport && events) PlaceEventsSprite(writer, depth);
  if (mode == CSwf::kModeExport && actsAsButton) PlaceButtonInstance(writer, depth, 0, CMatrix3());
  {
    // Where the sprite's origin is placed on the reference point, the
    // children move by as much the other way.
    CPlacementOffsetScope offset(*writer, GetContentShift(writer));
    const CDorvoObjList& children = GetChildren();
    // The stage's picture at a frame shows a clip's content as it stands at
    // the clip's own current frame.
    auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, this);
    const bool atFrame = timeline && mode == CSwf::kModeStageVariant && IsEditedInContext(*this);
    if (atFrame) timeline->WriteTimeline(writer, nullptr, -1, false, depth, depth, false, -1, -1, false);
    for (POSITION pos = atFrame ? nullptr : children.GetHeadPosition(); pos;) {
      auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
      if (!child || child == this) continue;
      if (mode == CSwf::kModeExport ? child->IsExcluded() : child->IsHidden()) continue;
      CPlaceInfo& info = child->GetPlaceInfo();
      depth += child->GetLeadingDepthCount(writer);
      info.firstDepth = depth;
      depth += child->GetOwnDepthCount(writer);
      info.nextInlineDepth = depth;
      depth += child->GetPostDepthCount(writer);
      // A hotspot shows none of its content: the button is all there is.
      if (actsAsButton && IsMakeHotspot()) continue;
      if (child->UsesCustomFrameWrite(writer)) {
        info.startMatrix = info.writtenMatrix;
        info.startCx = info.writtenCx;
        info.depth = info.firstDepth;
        info.placed = 1;
        if (child->NeedsPlaceObject(writer, false)) {
          child->PlaceObject(writer, info.secondAltId, &info.startMatrix, &info.startCx, 0, child->GetFilterList(),
                             info.depth, false, 0);
        } else {
          info.depth = 0;
          info.placed = 0;
        }
        continue;
      }
      child->WriteFrameUpdate(writer, info.startMatrix, info.startCx, child->GetBlendMode(), child->GetFilterList(), 0);
    }
  }
  const int written = EndExportTag(*writer, id, 1);
  m_place.characterId = m_place.firstAltId = written;
  // A sprite that holds a "_button" answers its properties when the compile
  // brought the button wrapper class.
  if (mode == CSwf::kModeExport && actsAsButton) writer->EmitVersionedMarker(written);
  WriteLinkage(*writer);
  return true;
}

void CSymbolObj::WriteAssetDefinitionOnce(CSwf* writer, int frame) {
  if (!writer || !GetExportAssetFlag() || m_place.stateB != 0) return;
  WriteAssetDefinition(writer, frame);
  m_place.stateB = m_place.characterId;
}

bool CSymbolObj::WriteAssetDefinition(CSwf* writer, int frame) {
  if (!writer) return false;
  bool result = false;
  if (!IsReadyToPlace(writer)) {
    result = WriteDefinition(writer, true, frame);
    if (!HasCharacter()) result = WriteDefinition(writer, false, frame);
  }
  if (HasCharacter()) return true;
  // Children that go out inline and are all defined: a sprite of them.
  if (CanExportChildrenInline()) {
    EnsureSpriteWrapper(writer);
    return true;
  }
  return result;
}

// ---- frame output -------------------------------------------------------------------------------

bool CSymbolObj::WriteFrame(CSwf* writer, int frame, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                            const CFilterListHandle& filters) {
  const int mode = writer ? writer->GetMode() : CSwf::kModeExport;
  if (mode == CSwf::kModeStage) {
    if (!IsHidden()) ExportWithState(writer, matrix, cx, blend, filters);
  } else if (mode == CSwf::kModeStageVariant) {
    if (!IsHidden()) ExportFrameWithEffects(writer, frame, matrix, cx, blend, filters);
  } else if (!IsExcluded()) {
    WriteFrameWithEffects(writer, frame, matrix, cx, blend, filters, 0);
  }
  if (writer && writer->HasOverflow()) {
    AfxMessageBox(FormatString(kScriptTooLongText, GetFullPath()), MB_OK);
    writer->SetOverflow(false);
    return false;
  }
  return !(writer && writer->IsAborted());
}

namespace {

// The effects of a symbol in list order, with their list positions.
struct SEffectAt {
  CEffectObj* effect;
  POSITION position;
};
// What an effect makes of its target at a step, from the state carried
// into it (the matrix and colour transform in the target's place info).
struct SEffectStep {
  CMatrix3 matrix;
  CColorTransform cx;
  CFilterListHandle filters;
  int blend = 0;
};
SEffectStep EvaluateEffect(CEffectObj& effect, CSimpleSymbolObj& target, int offset,
                           const CFilterListHandle& carriedFilters, int carriedBlend) {
  SEffectStep step;
  effect.ResolveKeys(target);
  double ratio = 0;
  effect.GetMatrixAtOffset(target, offset, step.matrix, &ratio);
  effect.GetColorTransformAtOffset(target, offset, step.cx);
  step.filters = effect.GetFiltersAtOffset(offset, carriedFilters);
  step.blend = effect.GetBlendModeAtOffset(offset, carriedBlend);
  return step;
}

std::vector<SEffectAt> ExportEffectsOf(const CEffectList& list) {
  std::vector<SEffectAt> out;
  for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;) {
    POSITION at = pos;
    list.GetChildren().GetNext(pos);
    if (CEffectObj* e = list.GetEffectAt(at)) out.push_back({e, at});
  }
  return out;
}

}  // namespace

void CSymbolObj::ExportWithState(CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                                 const CFilterListHandle& filters) {
  ExportFrame(writer, matrix, cx, blend, filters, false, 0);
}

void CSymbolObj::ExportFrameWithEffects(CSwf* writer, int frame, const CMatrix3& matrix, const CColorTransform& cx,
                                        int blend, const CFilterListHandle& filters) {
  if (!writer) return;
  WriteAssetDefinitionOnce(writer, frame);
  WriteDefinition(writer, false, frame);
  if (!HasEffectsList() || frame < 0) {
    ExportFrame(writer, matrix, cx, blend, filters, false, 0);
    return;
  }
  CPlaceInfo& info = m_place;
  CMatrix3 carriedMatrix = matrix;
  CColorTransform carriedCx = cx;
  CFilterListHandle carriedFilters = filters;
  int carriedBlend = blend;
  const std::vector<SEffectAt> effects = ExportEffectsOf(GetEffectList());
  bool previousVisible = false;
  for (size_t i = 0; i < effects.size() && !writer->IsAborted(); ++i) {
    CEffectObj* e = effects[i].effect;
    const int s = e->GetStartFrame();
    const int l = e->GetLastFrame();
    // An effect that starts after the frame shows nothing of itself yet,
    // nor does any after it.
    if (s > frame) break;
    if (e->IsResetAtStart()) RestartInlineExport(writer);
    // An end state of the symbol's own effects lies over the state carried
    // into each effect.
    if (!e->IsTextEffect() && !info.effectEndMatrix.IsIdentity()) {
      carriedMatrix = carriedMatrix.Multiply(info.effectEndMatrix);
      carriedCx = CColorTransform::Combine(carriedCx, info.effectEndCx);
    }
    info.startMatrix = carriedMatrix;
    info.startCx = carriedCx;
    e->PrepareKeyStates(writer, previousVisible);
    // An effect that ended before the frame is written at its last step.
    const int offset = std::min(frame, l) - s;
    const SEffectStep step = EvaluateEffect(*e, *this, offset, carriedFilters, carriedBlend);
    e->ApplyAtFrame(writer, offset, step.matrix, step.cx, step.blend, step.filters);
    carriedMatrix = info.startMatrix = step.matrix;
    carriedCx = info.startCx = step.cx;
    carriedFilters = step.filters;
    carriedBlend = step.blend;
    if (l >= frame) break;
    previousVisible = e->IsVisibleAtEnd();
  }
  info.baseMatrix = carriedMatrix;
  info.baseCx = carriedCx;
}

bool CSymbolObj::DefersEffectFrame(CSwf* writer, int frame, CEffectObj* effect, int lastFrame, POSITION position) {
  if (frame != lastFrame || !writer || writer->GetMode() == CSwf::kModeStage || !effect ||
      !effect->IsVisibleAtEnd())
    return false;
  const CDorvoObjList& effects = GetEffectList().GetChildren();
  POSITION pos = position;
  if (pos) effects.GetNext(pos);
  CEffectObj* next = pos ? GetEffectList().GetEffectAt(pos) : nullptr;
  if (!next) return NeedsButtonExport();
  if (next->GetStartFrame() > lastFrame + 1 && NeedsButtonExport()) return true;
  if (next->IsTextEffect()) return false;
  return !next->IsResetAtStart();
}

void CSymbolObj::WriteFrameWithEffects(CSwf* writer, int frame, const CMatrix3& matrix, const CColorTransform& cx,
                                       int blend, const CFilterListHandle& filters, int mediaOffset) {
  if (!writer) return;
  m_exportState = false;
  WriteAssetDefinitionOnce(writer, frame);
  CSymbolObj* source = GetExportSource();
  // A video that streams its media counts its frames from the effect that
  // shows it; its stream writer is the media output's. One without media
  // is said once, at its first frame, and written as any object.
  bool video = false;
  if (CSymbolObj* shown = MediaVideoOf(*this)) {
    video = true;
    m_frameCounter = frame;
    if (frame == 0 && !HasMediaToShow(*shown)) {
      // Named by where it stands (a library video's own parent is the
      // library).
      CSymbolObj* parent = GetParentSymbol();
      AfxMessageBox(FormatString(kNoMediaText, (parent ? parent : this)->GetFullPath()), MB_OK);
      video = false;
    }
    video = video && shown->StreamsMedia();
  }
  // The stream writer the media output registered for what this symbol
  // places, if any; frames it refuses do not advance the video.
  CSwfMediaStreamWriter* stream = video ? writer->FindMediaStreamWriter(m_place.characterId) : nullptr;
  const double rate = FrameRateOf(*this);
  const int videoFrames = video ? MediaVideoOf(*this)->GetVideoFrames() : 0;
  bool streamFinished = false;
  const auto finishStream = [&]() {
    if (!streamFinished) writer->FinishMediaStreamWriter(m_place.characterId);
    streamFinished = true;
  };
  if (frame < 0) {
    m_frameCounter = 0;
    source->SetFramesSinceStart(0);
    ExportFrame(writer, matrix, cx, blend, filters, false, 0);
    return;
  }
  if (frame == 0 && !HasEffectsList()) {
    m_frameCounter = 0;
    source->SetFramesSinceStart(0);
    WriteDefinition(writer, false, 0);
    bool refused = false;
    // The definition may have registered the stream under the placed id.
    if (video && !stream) stream = writer->FindMediaStreamWriter(m_place.characterId);
    if (video && stream && !stream->HasWrittenFrame()) {
      bool accepted = false;
      stream->WriteVideoFrame(*writer, 0, 0.0, source, 0, accepted);
      refused = !accepted;
      if (videoFrames == 1) finishStream();
    }
    if (refused) return;
    source->SetFramesSinceStart(source->GetFramesSinceStart() + 1);
    WriteCustomFrame(writer, matrix, cx, blend, filters, false, 0.0);
    return;
  }

  // The state carried from one effect into the next starts as the one given.
  CMatrix3 carriedMatrix = matrix;
  CColorTransform carriedCx = cx;
  CFilterListHandle carriedFilters = filters;
  int carriedBlend = blend;
  const int last = GetPresenceEnd() - 1;
  if (frame > last) return;
  const std::vector<SEffectAt> effects = ExportEffectsOf(GetEffectList());
  bool previousVisible = false;
  bool visibleAfter = true;
  // The video still waits for its picture of this frame.
  bool videoPending = video;
  int videoStart = INT_MIN;
  bool firstStartSeen = false;
  for (size_t i = 0; i < effects.size() && !writer->IsAborted(); ++i) {
    CEffectObj* e = effects[i].effect;
    const int s = e->GetStartFrame();
    const int l = e->GetLastFrame();
    if (video && !e->IsRemoveEffect()) {
      if (videoStart == INT_MIN || (s <= frame && (e->IsPlaceEffect() || e->IsRestart()))) {
        videoStart = s - mediaOffset;
        m_frameCounter = frame - videoStart + mediaOffset;
        if (!firstStartSeen && s == frame) source->SetFramesSinceStart(0);
        firstStartSeen = true;
      }
    }
    const bool evaluate = !(video && videoStart != INT_MIN && frame < s);
    if (evaluate && s <= frame && frame <= l) {
      CPlaceInfo& info = m_place;
      // An end state of the symbol's own effects lies over its start state
      // while the effect runs.
      if (frame == s && e->IsResetAtStart()) RestartInlineExport(writer);
      const CMatrix3 savedStart = info.startMatrix;
      const CColorTransform savedStartCx = info.startCx;
      CColorTransform foldedCx;
      const bool fold = !e->IsTextEffect() && !info.effectEndMatrix.IsIdentity();
      if (fold) {
        info.startMatrix = info.startMatrix.Multiply(info.effectEndMatrix);
        carriedMatrix = carriedMatrix.Multiply(info.effectEndMatrix);
        CColorTransform keyStart;
        e->ComputeColorKeyStates(*this, keyStart, foldedCx);
        info.startCx = CColorTransform::Combine(info.startCx, info.effectEndCx);
        carriedCx = CColorTransform::Combine(carriedCx, info.effectEndCx);
      }
      if (frame == s) {
        m_exportState = true;
        if (i == 0) {
          if (ExportsChildrenInline(writer)) {
            WriteDefinition(writer, false, frame);
          } else {
            WriteAssetDefinition(writer, frame);
          }
          // The definition may have registered the stream under the placed id.
          if (video && !stream) stream = writer->FindMediaStreamWriter(m_place.characterId);
        }
        e->PrepareKeyStates(writer, previousVisible);
      }
      // The effect reads the carried state from the start of the place info.
      info.startMatrix = carriedMatrix;
      info.startCx = carriedCx;
      // The video's picture of this frame, from its stream writer.
      bool refused = false;
      if (videoPending) {
        if (stream && videoStart != INT_MIN && frame >= videoStart) {
          if (!e->IsRemoveEffect()) {
            bool accepted = false;
            stream->WriteVideoFrame(*writer, frame, double(frame - videoStart) / rate, source, videoStart, accepted);
            refused = !accepted;
            if (frame == videoStart + videoFrames - 1 || frame == last) finishStream();
          }
          videoPending = false;
        } else {
          refused = true;
        }
      }
      const int offset = frame - s;
      const SEffectStep step = EvaluateEffect(*e, *this, offset, carriedFilters, carriedBlend);
      const CMatrix3& m = step.matrix;
      const CColorTransform& c = step.cx;
      const CFilterListHandle& f = step.filters;
      const int b = step.blend;
      if (!NeedsFrameUpdate() && !IsPlaced() && DefersEffectFrame(writer, frame, e, l, effects[i].position)) {
        e->EmitToParent(writer);
        const bool group = ExportsChildrenInline(writer) && WriteEffectGroup(writer, e, offset);
        WriteCustomFrame(writer, m, c, b, f, group, 0.0);
      } else {
        // A streamed video's frames advance only as its stream writer
        // takes them.
        if (!refused) source->SetFramesSinceStart(source->GetFramesSinceStart() + 1);
        e->ApplyAtFrame(writer, offset, m, c, b, f);
      }
      if (m_exportState) {
        m_exportState = false;
        RemoveAlternatePlacement(writer);
      }
      if (frame == l) {
        // What the effect leaves is the state the next one starts from.
        if (fold) {
          if (!info.effectEndMatrix.IsSingular()) {
            info.startMatrix = info.effectEndMatrix.GetInverse().Multiply(m);
          } else {
            info.startMatrix = m;
          }
          info.startCx = foldedCx;
        } else {
          info.startMatrix = m;
          info.startCx = c;
        }
        carriedMatrix = info.startMatrix;
        carriedCx = info.startCx;
        carriedFilters = f;
        carriedBlend = b;
        e->EmitIfNeeded(writer);
        if (info.depth != 0 && IsOnDisplayList()) info.depth = info.firstDepth;
      } else {
        // The start state changes only when an effect ends.
        info.startMatrix = savedStart;
        info.startCx = savedStartCx;
      }
    }
    previousVisible = e->IsVisibleAtEnd();
    if (frame == l && e->IsRemoveEffect()) {
      visibleAfter = false;
    } else if (frame > l) {
      visibleAfter = previousVisible;
    }
  }
  // No effect took the picture: the video goes on by itself.
  const int start = videoStart == INT_MIN ? 0 : videoStart;
  if (videoPending && visibleAfter && stream && start <= frame && frame <= start + videoFrames - 1) {
    bool accepted = false;
    stream->WriteVideoFrame(*writer, frame, double(m_frameCounter) / rate, source, start, accepted);
    if (accepted) {
      source->SetFramesSinceStart(source->GetFramesSinceStart() + 1);
      ExportFrame(writer, matrix, cx, blend, filters, false, 0);
    }
    if (frame == start + videoFrames - 1 || frame == last) finishStream();
  }
  if (frame == last && !streamFinished && (NeedsFrameUpdate() || IsVideoInstanceWithEffects()))
    writer->FinishMediaStreamWriter(m_place.characterId);
}

void CSymbolObj::RestartInlineExport(CSwf* writer) {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (c && c != this && c->IsSymbolObj() && c->GetPlaceInfo().depth > 0) c->EndExport(writer);
  }
  bool changed = false;
  const bool check = HasChildren() && ExportsChildrenInline(writer) && IsPlaced();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (!c || c == this || !c->IsSymbolObj()) continue;
    CPlaceInfo& childInfo = c->GetPlaceInfo();
    if (!changed && check) changed = c->GetPlacementMatrix() != m_place.effectEndMatrix.Multiply(childInfo.baseMatrix);
    c->ResetCachedMatrices();
    if (!changed && check) {
      changed = c->GetColorTransform().IsDifferent(CColorTransform::Combine(m_place.effectEndCx, childInfo.baseCx));
    }
    c->ResetCachedColorTransforms();
  }
  ResetCachedTransforms();
  if (!changed) return;
  EndExport(writer);
  m_place.characterId = m_place.firstAltId = m_place.secondAltId = 0;
  WriteAssetDefinition(writer, 0);
}

bool CSymbolObj::WriteEffectGroup(CSwf* writer, CEffectObj* effect, int offset) {
  // The group stands in for the children placed one by one: they leave the
  // display list, and the group places them afresh inside it.
  if (HasPlacedInlineChildren()) RemoveInlineChildren(writer);
  CPlaceInfo& info = m_place;
  const int firstAlt = info.firstAltId, secondAlt = info.secondAltId;
  const bool visible = IsVisibleInFrame();
  info.firstAltId = info.secondAltId = 0;
  SetVisibleInFrame(false);
  // The children's cached placements are the group's to use and give back.
  struct SSaved {
    CSimpleSymbolObj* child;
    CMatrix3 matrix;
    CColorTransform cx;
  };
  std::vector<SSaved> saved;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos)); c && c != this)
      saved.push_back({c, c->GetPlaceInfo().baseMatrix, c->GetPlaceInfo().baseCx});
  const int id = BeginExportTag(*writer, 1);
  int depth = 1;
  if (NeedsEventsSprite(writer)) PlaceEventsSprite(writer, depth);
  bool buttonPlaced = false;
  if (ActsAsButton(writer) && !UsesCustomFrameWrite(writer)) {
    PlaceButtonInstance(writer, depth, 0, CMatrix3());
    buttonPlaced = true;
  }
  if (!(buttonPlaced && IsMakeHotspot())) {
    effect->ApplyAtFrame(writer, offset, CMatrix3(), CColorTransform(), 0, CFilterListHandle());
  }
  const int written = EndExportTag(*writer, id, 1);
  for (const SSaved& s : saved) {
    s.child->GetPlaceInfo().baseMatrix = s.matrix;
    s.child->GetPlaceInfo().baseCx = s.cx;
  }
  info.firstAltId = firstAlt;
  info.secondAltId = secondAlt;
  SetVisibleInFrame(visible);
  writer->AddNamedId(written, CString(u"[") + GetName().Left(80) + CString(u" as effect group]"));
  info.characterId = info.firstAltId = written;
  return true;
}

bool CSymbolObj::ExportAtFrame(CSwf* writer, int frame) {
  // A clip that shows a library sound or video with effects is written by
  // its proxy, the copy of the library media that carries the clip's
  // effects (the library media's own definition knows nothing of them).
  // Without one (its copy could not be made) nothing of it is written, and
  // the rest of the movie still is.
  if (IsExportedThroughProxy(writer))
    return m_exportProxy ? m_exportProxy->ExportAtFrame(writer, frame) : !writer->IsAborted();
  // The place info carries the matrix and colour from frame to frame; the
  // blend mode and filters that effects which ended before this frame left
  // are worked out here (without them an object took its own filters back
  // the frame after an effect gave it others).
  int blend = GetBlendMode();
  CFilterListHandle filters = GetFilterList();
  // The stage's picture at a frame runs every effect up to it in one go,
  // from the object's own state.
  if (!writer || writer->GetMode() != CSwf::kModeStageVariant) GetStateCarriedIntoFrame(frame, blend, filters);
  return WriteFrame(writer, frame, m_place.startMatrix, m_place.startCx, blend, filters);
}

// ---- per-compile preparation --------------------------------------------------------------------

void CSymbolObj::UpdateCachedPlacement(CSwf* writer, bool includeHidden) {
  if (m_compileStamp == GetCompileCounter()) return;
  CSimpleSymbolObj::UpdateCachedPlacement(writer, includeHidden);
  const bool realExport = IsPlainExport(writer);
  if (IsLibraryInstance()) {
    if (CSimpleSymbolObj* shown = GetSprite(); shown && shown != this) shown->UpdateCachedPlacement(writer, true);
  } else {
    const CDorvoObjList& children = GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
      if (!child) continue;
      if (child == this) break;
      if (realExport ? child->IsExcluded() : (!includeHidden && child->IsHidden())) continue;
      child->UpdateCachedPlacement(writer, includeHidden);
    }
  }
  SetExportIds(0, 0);
  if (realExport) {
    // The script is compiled from its current text. A text that does not
    // parse is reported where the compile's errors go, and the movie is
    // written with the events read up to the error; the stage's own
    // picture, compiled at every edit, leaves that to the script panel.
    UpdateScriptText();
    if (!GetScriptText().IsEmpty()) {
      ClearExportEvents();
      CString error;
      if (ScriptFrontEnd().ParseScriptToEvents(*this, GetScriptText(), GetFullPath(), true, error) < 0 &&
          !writer->WantsStageBorders())
        ScriptFrontEnd().ReportScriptParseError(*this, GetScriptText());
      ClearImports();
      // A library instance runs its master's script, not handlers of its
      // own (one it still carries, from a stored movie or a design-time
      // script, would otherwise be left out without a word): each is said
      // by name; the stage's own picture leaves that to the script panel.
      if (IsLibraryInstance() && !writer->WantsStageBorders()) {
        EnsureExportEvents();
        AnyTopLevelEvent(GetExportEvents(), [](CEventObj& e) {
          e.ReportIfRefused();
          return false;
        });
      }
    }
  }
  // The copy made for the last compile goes; an export makes a new one.
  SetExportProxy(nullptr);
  if (realExport && IsMediaInstanceWithEffects()) MakeExportProxy(*this, writer);
}
