// The placed object: placement, per-compile place info, bounds cache and
// reference points.
#include "model/simple_symbol_obj.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/doc_root.h"
#include "base/content/object_stream.h"
#include "model/util/script_text.h"
#include "platform/archive.h"
#include "platform/resources.h"
#include "swf/format/swf_writer.h"

// Keeps for each placed object a record, m_place, of what the running compile has written about
// it, so that later frames write just the differences. UpdateCachedPlacement clears the record
// once per compile and AllocateDepths hands out the depths. ExportFrame then sees that the
// character is defined and goes either to the children, written inline on the same timeline, or
// through WriteFrameUpdate to WritePlaceObject. EndExport takes the object off the display list
// again. Bounds are cached beside this, and two process-wide counters tell which records and
// rectangles are out of date.
IMPLEMENT_SERIAL(CSimpleSymbolObj, CDorvoObj, VERSIONABLE_SCHEMA | 1)

namespace {

// An object is up to date while its stamp equals the counter. New objects take the counter less
// one, so at counter 0 they hold -1 and count as stale.
int g_compileCounter = 0;
int g_boundsCounter = 0;

// Without an installed test the answer is false, so WritePlaceObject then gives no warning about
// the name.
bool IsScriptKeywordOrBuiltin(const CString& name) {
  const ScriptWordTests& t = GetScriptWordTests();
  return t.isKeywordOrBuiltin && t.isKeywordOrBuiltin(name);
}

bool IsScriptObjectMemberName(const CString& name) {
  const ScriptWordTests& t = GetScriptWordTests();
  return t.isObjectMemberName && t.isObjectMemberName(name);
}

// Matrices that differ by no more than the tolerance count as unchanged, so rounding in matrix
// products does not lead to a new record in every frame.
bool MatrixDiffers(const CMatrix3& a, const CMatrix3& b) { return !a.IsNear(b, 1e-10); }

// Blend values 0 and 1 compare as the same mode: going from 0 to 1 is no change, going from 1 to 3
// is one.
int AtLeastOne(int blend) { return blend < 1 ? 1 : blend; }

}  // namespace

// ---------------------------------------------------------------------------
// CPlaceInfo

CPlaceInfo::CPlaceInfo(const CPlaceInfo& other) { *this = other; }

// stateD and the effect values are not part of the copy: the target keeps its own. PushPlaceState
// and PopPlaceState copy through here, so those values of the live object run on through a nested
// timeline.
CPlaceInfo& CPlaceInfo::operator=(const CPlaceInfo& other) {
  if (this == &other) return *this;
  characterId = other.characterId;
  firstAltId = other.firstAltId;
  secondAltId = other.secondAltId;
  placeCount = other.placeCount;
  stateA = other.stateA;
  stateB = other.stateB;
  placed = other.placed;
  placedAsAlt = other.placedAsAlt;
  stateC = other.stateC;
  depth = other.depth;
  firstDepth = other.firstDepth;
  nextInlineDepth = other.nextInlineDepth;
  writtenRatio = other.writtenRatio;
  startMatrix = other.startMatrix;
  startCx = other.startCx;
  writtenMatrix = other.writtenMatrix;
  writtenCx = other.writtenCx;
  writtenBlend = other.writtenBlend;
  writtenFilters = other.writtenFilters;
  baseMatrix = other.baseMatrix;
  baseCx = other.baseCx;
  return *this;
}

// Depth 0 stands for "has no depth yet" throughout the placement code, so a reset object goes
// through the first-placement branch of WriteFrameUpdate again.
void CPlaceInfo::Reset() {
  characterId = firstAltId = secondAltId = placeCount = 0;
  stateA = 1;
  stateB = placed = placedAsAlt = stateC = stateD = 0;
  depth = firstDepth = nextInlineDepth = 0;
  writtenRatio = 0;
  writtenBlend = 0;
  writtenFilters.Reset();
  for (CMatrix3* m : {&startMatrix, &writtenMatrix, &baseMatrix}) m->SetIdentity();
  for (CColorTransform* cx : {&startCx, &writtenCx, &baseCx}) cx->SetIdentity();
  ResetEffectValues();
}

// Separate from Reset so that the effect values can be cleared while the record of what was
// written stays.
void CPlaceInfo::ResetEffectValues() {
  effectMatrix.SetIdentity();
  effectCx.SetIdentity();
  effectEndMatrix.SetIdentity();
  effectEndCx.SetIdentity();
}

// ---------------------------------------------------------------------------
// Construction and reset

int CSimpleSymbolObj::GetCompileCounter() { return g_compileCounter; }
int CSimpleSymbolObj::GetBoundsCounter() { return g_boundsCounter; }
// Outdates the place records and cached bounds of all objects without visiting them; each one
// notices when its stamp is next compared.
void CSimpleSymbolObj::AdvanceCompileCounters() {
  ++g_compileCounter;
  ++g_boundsCounter;
}

// A new object's members already hold their reset values (identity placement
// and colour transform, an empty place info); only the stamps that say it has
// not been compiled nor measured yet depend on the moment. Movies being
// opened make tens of thousands of objects, each reset again by its record.
CSimpleSymbolObj::CSimpleSymbolObj()
    : m_compileStamp(g_compileCounter - 1), m_boundsStamp(g_boundsCounter - 1) {}

CSimpleSymbolObj::CSimpleSymbolObj(CDorvoObj* owner)
    : CDorvoObj(owner), m_compileStamp(g_compileCounter - 1), m_boundsStamp(g_boundsCounter - 1) {}

// The reset must come first: it sets the stamps and the visible flag, which CopyPlacementFrom does
// not set in full, and run afterwards it would wipe the copied placement.
CSimpleSymbolObj::CSimpleSymbolObj(const CSimpleSymbolObj& source, CDorvoObj* owner) : CDorvoObj(source, owner) {
  ResetPlacedObject();
  CopyPlacementFrom(source);
}

CSimpleSymbolObj::~CSimpleSymbolObj() = default;

// Clearing the flags drops all cached rectangles, and the stamps are set one behind the counters
// so that the next compile and the next measurement start afresh.
void CSimpleSymbolObj::ResetPlacedObject() {
  m_compileStamp = g_compileCounter - 1;
  m_boundsFlags = 0;
  m_compileBoundsKey = nullptr;
  m_visibleInFrame = 1;
  m_boundsStamp = g_boundsCounter - 1;
  ResetPlacement();
  ResetCachedTransforms();
  m_place.Reset();
}

void CSimpleSymbolObj::ResetContents(bool resetScriptObjects) {
  CDorvoObj::ResetContents(resetScriptObjects);
  ResetPlacedObject();
}

void CSimpleSymbolObj::ResetPlacement() {
  m_placement.SetIdentity();
  m_colorTransform.SetIdentity();
  m_blendMode = 0;
}

// ExportInlineChildren places a child by its base matrix, not by m_placement, so the two must be
// brought together whenever the placement changes.
void CSimpleSymbolObj::ResetCachedMatrices() {
  m_place.startMatrix = m_placement;
  m_place.baseMatrix = m_placement;
}

void CSimpleSymbolObj::ResetCachedColorTransforms() {
  m_place.startCx = m_colorTransform;
  m_place.baseCx = m_colorTransform;
}

// Writing m_placement directly would leave the start and base matrices at the old position; this
// setter keeps them in step.
void CSimpleSymbolObj::SetPlacementMatrix(const CMatrix3& matrix) {
  m_placement = matrix;
  ResetCachedMatrices();
}

void CSimpleSymbolObj::SetColorTransform(const CColorTransform& cx) {
  m_colorTransform = cx;
  ResetCachedColorTransforms();
}

// The bounds cache is dropped because it was measured from the contents being replaced. The place
// info is copied last: both setters write into m_place, and the source's values have to win over
// theirs. The compile stamp is not taken over.
void CSimpleSymbolObj::CopyPlacementFrom(const CSimpleSymbolObj& other) {
  if (&other == this) return;
  CopyComponentData(other);
  m_boundsFlags = 0;
  m_compileBoundsKey = nullptr;
  m_boundsStamp = g_boundsCounter - 1;
  SetPlacementMatrix(other.m_placement);
  SetColorTransform(other.m_colorTransform);
  m_blendMode = other.m_blendMode;
  m_filters = other.m_filters;
  ResetCachedTransforms();
  m_place = other.m_place;
}

// Place info, stamps and cached bounds are left out of the comparison, so having been compiled or
// measured does not make two objects differ.
bool CSimpleSymbolObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const auto* o = DYNAMIC_DOWNCAST(CSimpleSymbolObj, other);
  if (!o || !CDorvoObj::IsEquivalentTo(other)) return false;
  return m_placement.IsEqual(o->m_placement) && m_colorTransform.IsEqual(o->m_colorTransform) &&
         m_blendMode == o->m_blendMode && IsSameFilterList(m_filters, o->m_filters);
}

// ---------------------------------------------------------------------------
// Placement state of a compile

void CSimpleSymbolObj::UpdateCachedPlacement(CSwf* /*writer*/, bool force) {
  // Later calls in the same compile must keep the record, since the frame updates compare with it;
  // `force` starts over nevertheless.
  if (m_compileStamp == g_compileCounter && !force) return;
  m_compileStamp = g_compileCounter;
  m_visibleInFrame = 1;
  m_place.Reset();
  m_place.stateB = 0;
  // Has to follow the Reset above, which sets the start and base values to identity; they are
  // taken anew from the placement here.
  ResetCachedMatrices();
  ResetCachedColorTransforms();
  ResetCachedTransforms();
}

// By this implementation an object without children has no visible content, and a container has
// some as soon as one symbol child does, at whatever level below.
bool CSimpleSymbolObj::HasVisibleContent() const {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    const auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (c && c->IsSymbolObj() && c->HasVisibleContent()) return true;
  }
  return false;
}

// The children are asked one by one and the first that needs a record decides. A child not visible
// in the frame is asked without culling, whatever the caller wants.
bool CSimpleSymbolObj::ChildrenNeedPlaceObject(CSwf* writer, bool cull) {
  if (!HasVisibleContent()) return false;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (c && c->IsSymbolObj() && c->NeedsPlaceObject(writer, c->IsVisibleInFrame() && cull)) return true;
  }
  return false;
}

// `counter` runs on past the child and all it takes, so the next sibling starts behind it. A null
// child takes no depth.
void CSimpleSymbolObj::AllocateChildDepths(CSwf* writer, CSimpleSymbolObj* child, int& counter, CDorvoObj* subtree) {
  if (!child) return;
  int first = 0, own = 0;
  child->AllocateDepths(writer, counter, first, own, subtree);
  child->m_place.firstDepth = first;
  child->m_place.nextInlineDepth = first;
}

// A container written inline that is not a target needs no character of its own, so the state of
// its children decides; otherwise the object must have its character.
bool CSimpleSymbolObj::IsReadyToPlace(CSwf* writer) {
  if (ExportsChildrenInline(writer) && IsNotTarget()) return CanExportChildrenInline();
  return HasCharacter();
}

// The order of the tests matters. Targets and objects with events are placed even when they are
// empty or off the stage; only what is left after that can be dropped for having no visible
// content or, when culling, for lying outside the stage.
bool CSimpleSymbolObj::NeedsPlaceObject(CSwf* writer, bool cull) {
  if (HasPlacedInlineChildren()) return ChildrenNeedPlaceObject(writer, IsVisibleInFrame() && cull);
  if (IsTarget(0) || HasEvents()) return true;
  if (!IsPlaced() && !IsPlacedAlternate()) return false;
  if (!HasVisibleContent() || (cull && !IsOnStage(writer))) return false;
  return true;
}

// Answers true whenever it cannot decide, since a false answer makes the caller leave the object
// out or remove it.
bool CSimpleSymbolObj::IsOnStage(CSwf* writer) {
  if (!IsVisualObject() || !IsVisibleInFrame()) return true;
  for (CDorvoObj* o = this; o; o = o->GetParentObj()) {
    auto* s = DYNAMIC_DOWNCAST(CSimpleSymbolObj, o);
    if (!s) break;
    // The walk starts at the object itself, so a sprite counts as on stage wherever it lies, and
    // so does what is found under one.
    if (s->IsSpriteObj() || !s->IsVisibleInFrame() || s->m_place.firstAltId > 0) return true;
  }
  IDocRoot* doc = GetDocRootInterface();
  if (!doc) return true;
  const CSize stage = doc->GetStageSize();
  // The stage size is in pixels and the bounds are in twips, 20 to a pixel: 550 by 400 becomes
  // 11000 by 8000.
  const CDoubleRect stageRect(0.0, 0.0, stage.cx * 20.0, stage.cy * 20.0);
  // Tested at the position last recorded in writtenMatrix, so callers must store the new matrix
  // before they ask about it.
  const CDoubleRect bounds = m_place.writtenMatrix.TransformRect(GetBoundsRect(writer, true, false, -2));
  return bounds.Intersects(stageRect);
}

// The empty rectangle of an object without a measure of its own also puts its reference points at
// the origin, see GetRectReferencePoint.
void CSimpleSymbolObj::ComputeBounds(CDoubleRect& out, CSwf*, bool, int) { out = CDoubleRect(); }

// Writes nothing: a class that answers true to UsesCustomFrameWrite has to supply its own, or its
// frames stay out of the movie.
void CSimpleSymbolObj::WriteCustomFrame(CSwf*, const CMatrix3&, const CColorTransform&, int,
                                        const CFilterListHandle&, bool, double) {}

// `counter` is the next free depth on entry and on return. With counter 10, one leading and one
// own depth, outFirst is 11 and outOwn 12; children then start from 12, and the trailing depths
// follow the last of them.
void CSimpleSymbolObj::AllocateDepths(CSwf* writer, int& counter, int& outFirst, int& outOwn, CDorvoObj* subtree) {
  counter += GetLeadingDepthCount(writer);
  outFirst = counter;
  counter += GetOwnDepthCount(writer);
  outOwn = counter;
  // Children take depths from this timeline only when they are written on it, or when the subtree
  // in question lies below this object.
  if ((subtree && IsAncestorOf(this, subtree)) || ExportsChildrenInline(writer)) {
    const bool exportMode = writer && writer->GetMode() == CSwf::kModeExport;
    const CDorvoObjList& children = GetChildren();
    // From the tail, so the last child gets the lowest depth and lies at the back, while the head
    // of the list ends up in front.
    for (POSITION pos = children.GetTailPosition(); pos;) {
      auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetPrev(pos));
      if (!c || !c->IsSymbolObj()) continue;
      // ExportInlineChildren applies the same test. The two must agree, or a child would be
      // written without having had its depth reserved here.
      if (exportMode ? c->IsExcluded() : c->IsHidden()) continue;
      AllocateChildDepths(writer, c, counter, subtree);
    }
  }
  counter += GetTrailingDepthCount(writer);
}

void CSimpleSymbolObj::ExportFrame(CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                                   const CFilterListHandle& filters, bool inlineOnly, double ratioFraction) {
  // When the definition cannot be written the object is left out of this frame; nothing is
  // recorded, so the next frame tries again.
  if (!IsReadyToPlace(writer) && !WriteDefinition(writer, false, 0)) return;
  // `inlineOnly` set keeps this branch from being taken. Otherwise an object already standing on
  // the display list by its own character goes on that way, except in the stage-variant mode,
  // while one whose children already stand there stays inline, so the two forms do not mix in
  // midstream.
  if (!inlineOnly && ExportsChildrenInline(writer) && CanExportChildrenInline() &&
      ((writer && writer->GetMode() == CSwf::kModeStageVariant) || !IsOnDisplayList() ||
       HasPlacedInlineChildren())) {
    ExportInlineChildren(writer, matrix, cx);
    return;
  }
  if (!HasCharacter() && !WriteAssetDefinition(writer, 0)) return;
  if (UsesCustomFrameWrite(writer)) {
    WriteCustomFrame(writer, matrix, cx, blend, filters, false, ratioFraction);
  } else {
    WriteFrameUpdate(writer, matrix, cx, blend, filters, ratioFraction);
  }
}

void CSimpleSymbolObj::ExportInlineChildren(CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx) {
  const bool exportMode = writer && writer->GetMode() == CSwf::kModeExport;
  const CDorvoObjList& children = GetChildren();
  // Tail first, in the order in which AllocateDepths gave the depths, so the children are written
  // from back to front.
  for (POSITION pos = children.GetTailPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetPrev(pos));
    if (!c) continue;
    if (exportMode ? c->IsExcluded() : c->IsHidden()) continue;
    if (!c->HasVisibleContent()) continue;
    EmitLetterPlacement(*c, writer, c->m_place.baseMatrix, c->m_place.baseCx, matrix, cx, c->m_filters, 0);
  }
  // Recorded for the container too, though no record of its own was written: IsOnStage reads this
  // matrix.
  m_place.writtenMatrix = matrix;
  m_place.writtenCx = cx;
}

void CSimpleSymbolObj::EmitLetterPlacement(CSimpleSymbolObj& letter, CSwf* writer, const CMatrix3& matrix,
                                           const CColorTransform& cx, const CMatrix3& placement,
                                           const CColorTransform& placementCx, const CFilterListHandle& filters,
                                           double ratioFraction) {
  CSimpleSymbolObj* c = &letter;
  if (!c->HasCharacter() && !c->WriteAssetDefinition(writer, 0)) return;
  // The child's own matrix applies first, then the container's, which carries the result on to the
  // timeline.
  CMatrix3 combined = matrix.Multiply(placement);
  CColorTransform ccx = CColorTransform::Combine(cx, placementCx);
  // The alpha factor is worked out again with rounding to nearest, 256 being full: 150 times 150
  // gives 22628 / 256 = 88, where plain division would give 87.
  ccx.SetMult(CColorTransform::kAlpha,
              (placementCx.GetMult(CColorTransform::kAlpha) * cx.GetMult(CColorTransform::kAlpha) + 128) / 256);
  // 0 means that no inline depth has been given out yet. With firstDepth 7 and one own depth, the
  // first child without a reserved depth starts at 8.
  if (m_place.nextInlineDepth == 0) m_place.nextInlineDepth = m_place.firstDepth + GetOwnDepthCount(writer);
  // Reached by children that AllocateDepths passed over. Their depths are taken once and kept in
  // their place info, so later frames find the same ones.
  if (c->m_place.depth == 0 && c->m_place.firstDepth == 0) {
    m_place.nextInlineDepth += c->GetLeadingDepthCount(writer);
    c->m_place.firstDepth = m_place.nextInlineDepth;
    m_place.nextInlineDepth += c->GetOwnDepthCount(writer);
    c->m_place.nextInlineDepth = m_place.nextInlineDepth;
    m_place.nextInlineDepth += c->GetPostDepthCount(writer);
  }
  // Works on the finished product, as the pixel grid can only be met once both matrices are in it.
  SnapLetterToPixels(writer, *c, combined);
  c->ExportFrame(writer, combined, ccx, c->m_blendMode, filters, false, ratioFraction);
}

// Moves a letter of device font text so that its reference position falls on a whole stage pixel.
// Only the translation in `combined` changes; scale and rotation stay.
void CSimpleSymbolObj::SnapLetterToPixels(CSwf* writer, CSimpleSymbolObj& child, CMatrix3& combined) {
  if (!IsTextObj() || !IsDeviceFontText()) return;
  CDorvoObj* enclosing = GetParentObj() ? GetParentObj()->GetEnclosingSymbol() : nullptr;
  auto* parentSymbol = DYNAMIC_DOWNCAST(CSimpleSymbolObj, enclosing);
  if (!parentSymbol) return;
  CMatrix3 stage;
  parentSymbol->GetStageMatrixForExport(stage);
  // The snapped point has to be mapped back through the inverse, which a singular matrix does not
  // have.
  if (stage.IsSingular()) return;
  const CDoublePoint t = combined.GetTranslation();
  CDoublePoint r = -GetRegistrationOffset();
  const bool stageCompile = writer && writer->GetMode() != CSwf::kModeExport;
  if ((stageCompile || IsTextDefinedAsShapes(true) == 1) && child.IsLetter() && child.HasGlyph()) {
    // Glyph units, 1024 to the font size, become twips: at size 12 the factor is 240 / 1024, so a
    // glyph centre at 512 lies 120 twips from the origin.
    r -= child.GetGlyphBoundsCentre() * (GetLetterFontSize(child.GetFontStyleIndex()) * 20.0 / 1024.0);
  }
  CDoublePoint p = stage.TransformPoint(t + r);
  // Rounds to the nearest multiple of 20 twips, halves upwards: 47 becomes 40 and 50 becomes 60.
  p.x = std::floor(p.x / 20.0 + 0.5) * 20.0;
  p.y = std::floor(p.y / 20.0 + 0.5) * 20.0;
  // The offset added before the rounding is taken off again, so it is the reference position that
  // meets the grid and not the letter's origin.
  combined.SetTranslation(stage.InverseTransformPoint(p) - r);
}

void CSimpleSymbolObj::GetStageMatrixForExport(CMatrix3& out) {
  // The product of the matrices from this object up to (not including) the
  // document root.
  out.SetIdentity();
  // Stops at the object that has no parent, whose matrix is thus left out.
  for (CDorvoObj* o = this; o && o->GetParentObj(); o = o->GetParentObj()) {
    CMatrix3 m;
    o->GetMatrix(m);
    out *= m;
  }
}

void CSimpleSymbolObj::WriteFrameUpdate(CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                                        const CFilterListHandle& filters, double ratioFraction) {
  // With output switched off the position is still recorded, so that later comparisons and the
  // stage test start from the current one.
  if (writer && !writer->GetPlacementState().placementOutput) {
    m_place.writtenMatrix = matrix;
    m_place.writtenCx = cx;
    return;
  }
  if (!HasCharacter() && !WriteAssetDefinition(writer, 0)) return;
  const bool cull = writer && writer->GetPlacementState().cullOffStage;
  // Maps the fraction onto 0 to 65535: 0.5 gives 32768, and fractions below 0 or above 1 end at
  // the limits.
  const int ratio = int(std::clamp<long>(std::lround(ratioFraction * 65535.0), 0, 65535));
  if (m_place.depth == 0 && !m_place.placed) {
    if (!writer) return;
    // Depth, mark and matrix are set before the question below because IsOnStage tests the bounds
    // under writtenMatrix. If no record turns out to be needed, depth and mark are taken back and
    // the next frame comes here again.
    m_place.depth = m_place.firstDepth;
    m_place.placed = 1;
    m_place.writtenMatrix = matrix;
    m_place.writtenCx = cx;
    if (NeedsPlaceObject(writer, cull) || writer->GetMode() == CSwf::kModeStage) {
      if (writer->GetMode() == CSwf::kModeExport && writer->GetSwfVersion() < 6 && IsMask() &&
          (IsSpriteObj() || m_place.characterId == m_place.firstAltId)) {
        writer->AddTraceWarning(FormatString(6310, GetFullPath()));
      }
      PlaceObject(writer, m_place.characterId, &matrix, &cx, blend <= 1 ? 0 : blend, filters, m_place.depth, false,
                  ratioFraction);
    } else {
      m_place.depth = 0;
      m_place.placed = 0;
    }
    return;
  }
  // Depth and mark must both be set; an object that has just one of them gets no update from here.
  if (!(m_place.depth > 0 && m_place.placed)) return;
  bool matrixChanged = MatrixDiffers(matrix, m_place.writtenMatrix);
  bool cxChanged = cx.IsDifferent(m_place.writtenCx);
  const bool blendChanged = AtLeastOne(blend) != AtLeastOne(m_place.writtenBlend);
  const bool filtersChanged = !IsSameFilterList(filters, m_place.writtenFilters);
  // A video placed straight in the timeline shows the picture of its
  // frames so far: a frame that moves on is a change to write.
  const int streamRatio = StreamPlacementRatio(writer, m_place.characterId);
  const bool ratioChanged = streamRatio >= 0 ? streamRatio != m_place.writtenRatio : ratio != m_place.writtenRatio;
  if (!matrixChanged && !cxChanged && !blendChanged && !filtersChanged && !ratioChanged) {
    // An unchanged object normally writes nothing. The exceptions are the character at the head of
    // the firstPlaced list, objects that ask for an update in every frame, and video clips.
    const auto& first = writer ? writer->GetPlacementState().firstPlaced : std::vector<WORD>();
    const bool isFirst = !first.empty() && first.front() == WORD(m_place.characterId);
    if (!isFirst && !NeedsFrameUpdate() && !IsVideoClip()) return;
  }
  // Must be asked before writtenMatrix is overwritten: this answer is for the old position and the
  // one below for the new, and together they tell whether the object has entered or left the
  // stage.
  const bool wasNeeded = writer ? NeedsPlaceObject(writer, cull) : true;
  m_place.writtenMatrix = matrix;
  m_place.writtenCx = cx;
  m_place.writtenBlend = AtLeastOne(blend);
  m_place.writtenFilters = filters;
  // (The stream's ratio is taken as written by the placement itself.)
  if (streamRatio < 0) m_place.writtenRatio = WORD(ratio);
  if (!writer) return;
  const bool isNeeded = NeedsPlaceObject(writer, cull);
  if (!wasNeeded && !isNeeded) return;
  // Clearing depth and mark sends a later return through the first-placement branch, which takes
  // firstDepth again.
  if (wasNeeded && !isNeeded) {
    writer->WriteRemoveObject2(m_place.depth);
    m_place.depth = 0;
    m_place.placed = 0;
    return;
  }
  // Moves made while no record was needed were not written, so matrix and colour transform are
  // both sent whole.
  if (!wasNeeded) matrixChanged = cxChanged = true;
  // Filters gone are written as an empty list; unchanged ones not at all.
  CFilterListHandle written;
  if (filtersChanged) written = filters;
  if (filtersChanged && written.IsNull()) written.SetPointer(new CFilterList());
  PlaceObject(writer, m_place.characterId, matrixChanged ? &matrix : nullptr, cxChanged ? &cx : nullptr,
              blendChanged ? blend : 0, written, m_place.depth, true, ratioFraction);
}

// Gives -1 for anything but a video stream placed in an exported movie, and callers test for that.
// A counter of 5 gives picture 4; counters 0 and 1 both give 0.
int CSimpleSymbolObj::StreamPlacementRatio(CSwf* writer, int id) {
  if (!writer || writer->GetMode() != CSwf::kModeExport || !IsVideoObj() || !writer->IsVideoStreamPlacement(id))
    return -1;
  // The frame the stream has taken last (the counter is one ahead).
  return std::max(0, GetStreamFramesSinceStart() - 1);
}

void CSimpleSymbolObj::PlaceObject(CSwf* writer, int id, const CMatrix3* matrix, const CColorTransform* cx, int blend,
                                   const CFilterListHandle& filters, int depth, bool move, double ratioFraction) {
  WritePlaceObject(writer, id, GetName(), matrix, cx, blend, filters, depth, move, IsMask(), ratioFraction);
}

void CSimpleSymbolObj::WritePlaceObject(CSwf* writer, int id, const CString& nameIn, const CMatrix3* matrix,
                                        const CColorTransform* cx, int blend, const CFilterListHandle& filters,
                                        int depth, bool move, bool isMask, double ratioFraction) {
  if (id == 0 || !writer) return;
  // Where another object stands in as the sprite, that one writes the record, so its target state,
  // name rules and registration apply. The ratio is not passed on.
  if (CSimpleSymbolObj* sprite = GetSprite()) {
    if (sprite != this) {
      sprite->WritePlaceObject(writer, id, nameIn, matrix, cx, blend, filters, depth, move, isMask, 0);
      return;
    }
  }
  CString name = nameIn;
  const bool target = IsTarget(0);
  const bool staticText = IsTextObj() && !IsDynamicOrInputText();
  if (!target && (staticText || IsGraphicObj())) name.Empty();
  // Before version 6 such a text keeps its name in one case only: version 5 with a variable of the
  // same name. With the name "score" and the variable "total" the record carries no name.
  if (!target && writer->GetSwfVersion() < 6 && IsDynamicOrInputText()) {
    const CString variable = GetVariableName();
    if (!(writer->GetSwfVersion() == 5 && !variable.IsEmpty() && variable == name)) name.Empty();
  }
  // These are warnings only; the name is written all the same. The keyword test comes first, so a
  // name gets at most one.
  if (!name.IsEmpty() && writer->GetMode() == CSwf::kModeExport &&
      (GetTargetDefault(writer, true) || (IsDynamicOrInputText() && GetVariableName().IsEmpty()))) {
    if (IsScriptKeywordOrBuiltin(name)) {
      writer->AddTraceWarning(FormatString(6139, name));
    } else if (IsScriptObjectMemberName(name)) {
      writer->AddTraceWarning(FormatString(6297, name));
    }
  }
  CDoublePoint registration = GetRegistrationOffset();
  if (PlacesOriginOnReferencePoint(writer)) {
    CDoublePoint ref = GetCurrentReferencePointPos(-2);
    const int s = GetExportScale(writer);
    // The contents are exported s times as large, so the reference point has to move with them.
    // For kind 10 only the bounds centre is scaled, not the offset added to it: centre 100, offset
    // 10 and s = 3 give 110 + 200 = 310. The other kinds are multiplied whole.
    if ((m_boundsFlags & kExportScaleAboveOne) && IsExportSubjectPlaced() && s > 1) {
      if (GetReferencePointKind() == 10) {
        CDoubleRect b = GetBoundsRect(nullptr, true, false, -2);
        ref += b.CenterPoint() * double(s - 1);
      } else {
        ref *= double(s);
      }
    }
    registration -= ref;
  }
  // The pivot is state of the writer and holds for the record that follows. It is put back at the
  // end of the method, and a new exit in between would have to do so too.
  writer->SetOriginPivot(registration);
  CString* namePtr = name.IsEmpty() ? nullptr : &name;
  CFilterListSource filterSource(filters.GetPointer());
  if (IsVideoObj() || (GetSprite() && GetSprite()->IsVideoObj())) {
    const int streamRatio = StreamPlacementRatio(writer, id);
    const int ratio = std::max(0, streamRatio);
    // Stays 0 when the picture and the depth are those already written, so no ratio goes out. That
    // is why a real return to picture 0 needs the special value below.
    int ratioOut = 0;
    // A stream placed in the timeline says its picture from the first
    // placement on (the player shows the stream's last decoded picture
    // otherwise: all of them, when it does not stream).
    if ((streamRatio >= 0 && !move) || !(ratio == m_place.writtenRatio && depth == m_place.depth)) {
      const int clamped = std::clamp(ratio, 0, 65535);
      // A return to frame 0 must be written, or the player stays put.
      ratioOut = clamped == 0 && (move || streamRatio >= 0) ? CSwf::kRatioZero : clamped;
      m_place.writtenRatio = WORD(clamped);
    }
    CMatrix3 centred;
    const CMatrix3* m = matrix;
    // The matrix places the middle of the video while the record needs its corner. For a 320 by
    // 240 frame, half is 3200 by 2400 twips, and the corner is (-3200, -2400) taken through the
    // matrix. The shift is made on a copy because the caller's matrix is also the one recorded as
    // written.
    if (matrix && !(IsTargetableFlag() && IsPlaced())) {
      centred = *matrix;
      const CDoublePoint half = GetVideoFrameSize() * (20.0 / 2.0);
      centred.SetTranslation(matrix->TransformPoint(-half));
      m = &centred;
    }
    writer->WritePlaceObject(id, m, cx, blend, &filterSource, depth, move, namePtr, isMask ? 65535 : 0,
                             ratioOut);
  } else {
    // Clip actions go with the first placement and not with a move. The pointer must stay alive
    // until the call below has returned.
    const std::unique_ptr<CSwfClipActionSource> clipActions = move ? nullptr : MakeClipActionSource(writer);
    writer->WritePlaceObject(id, matrix, cx, blend, &filterSource, depth, move, namePtr, isMask ? 65535 : 0,
                             int(std::lround(ratioFraction * 65535.0)), clipActions.get());
  }
  writer->SetOriginPivot(CDoublePoint());
}

// The alternate goes first: its removal sets the depth to 0, so the last block does not remove the
// same depth twice. firstDepth is kept, and the object can be placed again later.
void CSimpleSymbolObj::EndExport(CSwf* writer) {
  if (!writer) return;
  if (IsPlacedAlternate()) RemoveAlternatePlacement(writer);
  if (HasPlacedInlineChildren()) {
    const CDorvoObjList& children = GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
      if (c && c->IsSymbolObj() && c->m_place.depth > 0) c->EndExport(writer);
    }
  }
  if (IsOnDisplayList() && m_place.depth > 0) {
    writer->WriteRemoveObject2(m_place.depth);
    m_place.placed = 0;
    m_place.depth = 0;
  }
}

// The state is cleared even without a writer; only the remove record is then left out.
void CSimpleSymbolObj::RemoveAlternatePlacement(CSwf* writer) {
  if (!IsPlacedAlternate()) return;
  if (writer) writer->WriteRemoveObject2(m_place.depth);
  m_place.depth = 0;
  m_place.placedAsAlt = 0;
}

// Goes by the children's depths alone, without asking whether this object counts as having placed
// its children inline.
void CSimpleSymbolObj::RemoveInlineChildren(CSwf* writer) {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (c && c->m_place.depth > 0) c->EndExport(writer);
  }
}

// Writes a move record that gives the depth and no character, matrix, colour or name, so the
// placement is touched without being changed. An inline container passes the request on to its
// children.
void CSimpleSymbolObj::RePlaceMoveOnly(CSwf* writer) {
  if (HasPlacedInlineChildren()) {
    const CDorvoObjList& children = GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      if (auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos))) c->RePlaceMoveOnly(writer);
    }
    return;
  }
  if (writer && m_place.depth > 0) {
    writer->WritePlaceObject(0, nullptr, nullptr, 0, nullptr, m_place.depth, true, nullptr, 0, 0);
  }
}

// Saves the place info for the time of a nested timeline. With `reset` the object starts there
// unplaced and its direct children save theirs too, so PushPlaceState(true) must be matched by
// PopPlaceState(true), and false by false, or the stacks of the children get out of step.
void CSimpleSymbolObj::PushPlaceState(bool reset) {
  // The stack grows only when a new level is reached; popped entries stay allocated and are used
  // again.
  if (size_t(m_stackCount) >= m_placeStack.size()) m_placeStack.resize(size_t(m_stackCount) + 1);
  m_placeStack[size_t(m_stackCount)] = m_place;
  ++m_stackCount;
  if (!reset) return;
  m_place.depth = 0;
  m_place.placed = 0;
  m_place.nextInlineDepth = 1;
  // Every placed child, a text's letters too: a nested timeline must not
  // leave a letter counted as standing on the outer one.
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (c && c != this) c->PushPlaceState(false);
  }
}

// The children are popped before the check on this object's own stack, so when it throws they have
// already been restored.
void CSimpleSymbolObj::PopPlaceState(bool children) {
  if (children) {
    const CDorvoObjList& list = GetChildren();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      auto* c = DYNAMIC_DOWNCAST(CSimpleSymbolObj, list.GetNext(pos));
      if (c && c != this) c->PopPlaceState(false);
    }
  }
  // A pop without a push is the caller's fault; the stack stays as it is.
  if (m_stackCount <= 0) AfxThrowInvalidArgException();
  --m_stackCount;
  m_place = m_placeStack[size_t(m_stackCount)];
}

// ---------------------------------------------------------------------------
// Bounds cache and reference points

void CSimpleSymbolObj::InvalidateBoundsCache() { m_boundsStamp = g_boundsCounter - 1; }

// Four rectangles are cached: 0 for the compile with `writer`, 1 for the object's own bounds, 2
// for the reference bounds and 3 for their variant. Each has its own valid flag, and a moved
// bounds counter clears them all together.
CDoubleRect CSimpleSymbolObj::GetBoundsRect(CSwf* writer, bool reference, bool variant, int frame) {
  const bool bypass = IsBoundsCacheBypassed();
  if (m_boundsStamp != g_boundsCounter) {
    m_boundsFlags &= BYTE(~(kCompileBoundsValid | kOwnBoundsValid | kReferenceBoundsValid | kVariantBoundsValid |
                            kExportScaleAboveOne));
    m_compileBoundsKey = nullptr;
  }
  auto fill = [&](int slot, BYTE flag, CSwf* w, bool v) -> CDoubleRect {
    // An object that bypasses the cache is measured on every call. For the others `frame` plays a
    // part only when the rectangle is measured, not when it is found in the cache.
    if (!(m_boundsFlags & flag) || bypass) {
      CDoubleRect r;
      ComputeBounds(r, w, v, frame);
      m_cachedBounds[slot] = r;
      m_boundsFlags |= flag;
      m_boundsStamp = g_boundsCounter;
    }
    return m_cachedBounds[slot];
  };
  if (writer) {
    // Compile bounds belong to one writer; asking with another one measures again.
    if (m_compileBoundsKey != writer) m_boundsFlags &= BYTE(~kCompileBoundsValid);
    m_compileBoundsKey = writer;
    return fill(0, kCompileBoundsValid, writer, variant);
  }
  if (!reference) return fill(1, kOwnBoundsValid, nullptr, variant);
  if (variant) return fill(3, kVariantBoundsValid, nullptr, true);
  const bool above = GetShapeExportScale() > 1;
  // When the export scale passes 1 in either direction the reference bounds are measured again.
  // With the flag clear and the scale now 2, the flag is set and slot 2 is refilled.
  // WritePlaceObject reads the same flag.
  if (above != ((m_boundsFlags & kExportScaleAboveOne) != 0)) {
    if (above) {
      m_boundsFlags |= kExportScaleAboveOne;
    } else {
      m_boundsFlags &= BYTE(~kExportScaleAboveOne);
    }
    m_boundsFlags &= BYTE(~kReferenceBoundsValid);
  }
  return fill(2, kReferenceBoundsValid, nullptr, false);
}

// Kinds 1 to 9 run row by row from the top left. For a rectangle from (0, 0) to (100, 50), kind 6
// is (100, 25). An empty rectangle or another kind gives the origin.
CDoublePoint CSimpleSymbolObj::GetRectReferencePoint(int kind, const CDoubleRect& r) {
  if (r.IsEmpty()) return {};
  const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (kind) {
    case 1: return {r.left, r.top};
    case 2: return {cx, r.top};
    case 3: return {r.right, r.top};
    case 4: return {r.left, cy};
    case 5: return {cx, cy};
    case 6: return {r.right, cy};
    case 7: return {r.left, r.bottom};
    case 8: return {cx, r.bottom};
    case 9: return {r.right, r.bottom};
    default: return {};
  }
}

// Kind 0 is the origin and needs no measuring. Kind 10 is the centre of the bounds plus the
// object's own offset, so it follows the contents when they grow.
CDoublePoint CSimpleSymbolObj::GetReferencePointPos(int kind, int frame) {
  if (kind == 0) return {};
  const CDoubleRect bounds = GetBoundsRect(nullptr, true, false, frame);
  if (kind == 10) return bounds.CenterPoint() + GetReferencePointOffset();
  return GetRectReferencePoint(kind, bounds);
}

// False without a document; otherwise it takes both an export subject in the document and place
// info on this object. WritePlaceObject scales the reference point only when this holds.
bool CSimpleSymbolObj::IsExportSubjectPlaced() {
  IDocRoot* doc = GetDocRootInterface();
  return doc && doc->GetExportSubject() && HasPlaceInfo();
}
