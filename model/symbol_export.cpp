// The symbol's part of an SWF compile: where its definitions go, its
// DefineSprite, the depths of its children, its definition and its output
// frame by frame.
#include <algorithm>

#include "model/doc_root.h"
#include "model/effect_list.h"
#include "model/export_scopes.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "swf/format/swf_writer.h"

namespace {

constexpr UINT kScriptTooLongText = 6318;

bool IsNormalExport(const CSwf* writer) { return writer && writer->GetMode() == CSwf::kModeExport; }

// The children of `symbol` that take part in this compile, bottom-most
// (the end of the child list) first.
template <class F>
void ForEachExportedChildFromBottom(CSymbolObj& symbol, CSwf* writer, F f) {
  const bool normal = IsNormalExport(writer);
  const CDorvoObjList& children = symbol.GetChildren();
  for (POSITION pos = children.GetTailPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetPrev(pos));
    if (!child || child == &symbol) continue;
    if (normal ? child->IsExcluded() : child->IsHidden()) continue;
    if (!f(*child)) break;
  }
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

bool CSymbolObj::IsExportTarget(CSwf* writer) { return IsNormalExport(writer) && IsTarget(0); }

void CSymbolObj::AllocateChildrenDepths(CSwf* writer, int& counter, CDorvoObj* subtree) {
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
  writer.BeginDefineSprite(id, frameCount);
  return id;
}

int CSymbolObj::EndExportTag(CSwf& writer, int id, int frames) {
  writer.WriteFrameTags(frames);
  PopPlaceState(true);
  if (IsNormalExport(&writer)) id = writer.FindDuplicateSprite();
  writer.EndDeferredOutput();
  return id;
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
    for (POSITION pos = children.GetHeadPosition(); pos;) {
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
  WriteLinkage(*writer);
  return true;
}

bool CSymbolObj::WriteAssetDefinition(CSwf* writer, int frame) {
  if (!writer) return false;
  bool result = false;
  if (!IsReadyToPlace(writer)) {
    result = WriteDefinition(writer, true, frame);
    if (!HasCharacter()) result = WriteDefinition(writer, false, frame);
  }
  if (HasCharacter()) return true;
  return result;
}

// ---- frame output -------------------------------------------------------------------------------

bool CSymbolObj::WriteFrame(CSwf* writer, int frame, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                            const CFilterListHandle& filters) {
  const int mode = writer ? writer->GetMode() : CSwf::kModeExport;
  if (mode == CSwf::kModeStage || mode == CSwf::kModeStageVariant) {
    if (!IsHidden()) ExportFrame(writer, matrix, cx, blend, filters, false, 0);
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

void CSymbolObj::WriteFrameWithEffects(CSwf* writer, int frame, const CMatrix3& matrix, const CColorTransform& cx,
                                       int blend, const CFilterListHandle& filters, int) {
  if (!writer) return;
  if (frame < 0) {
    SetFramesSinceStart(0);
    ExportFrame(writer, matrix, cx, blend, filters, false, 0);
    return;
  }
  if (frame == 0 && !HasEffectsList()) {
    SetFramesSinceStart(0);
    WriteDefinition(writer, false, 0);
    ExportFrame(writer, matrix, cx, blend, filters, false, 0);
    return;
  }
  // Without effects the placement of frame 0 stands for the whole
  // timeline; effects change it only through the effect engine, which
  // writes their frames itself.
}

bool CSymbolObj::ExportAtFrame(CSwf* writer, int frame) {
  return WriteFrame(writer, frame, m_place.startMatrix, m_place.startCx, GetBlendMode(), GetFilterList());
}

// ---- per-compile preparation --------------------------------------------------------------------

void CSymbolObj::UpdateCachedPlacement(CSwf* writer, bool includeHidden) {
  if (m_compileStamp == GetCompileCounter()) return;
  CSimpleSymbolObj::UpdateCachedPlacement(writer, includeHidden);
  const bool realExport = IsNormalExport(writer);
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
    // The script is compiled from its current text.
    UpdateScriptText();
    if (!GetScriptText().IsEmpty()) ClearExportEvents();
  }
}
