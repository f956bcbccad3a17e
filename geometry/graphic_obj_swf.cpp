// The graphic object's definition in the SWF being compiled: an imported
// shape's resolved id, a DefineShape, a one-glyph text, a chain of morph
// shapes, or a movie clip that wraps a scaled shape.
#include "geometry/graphic_obj.h"

#include <vector>

#include "geometry/shape_core.h"
#include "geometry/shape_morph_effect.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "swf/format/swf_writer.h"

namespace {

// The symbol's effects in list order.
std::vector<CEffectObj*> EffectsInListOrder(const CSymbolObj& symbol) {
  std::vector<CEffectObj*> out;
  const CEffectList& list = symbol.GetEffectList();
  for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;) {
    POSITION at = pos;
    list.GetChildren().GetNext(pos);
    if (CEffectObj* effect = list.GetEffectAt(at)) out.push_back(effect);
  }
  return out;
}

// The symbol's define setting, inherited settings resolved up the tree.
int ResolvedPreloadMode(CSymbolObj* symbol) {
  for (CSymbolObj* s = symbol; s; s = s->GetParentSymbol()) {
    if (s->GetPreloadMode() != CSymbolObj::kPreloadInherit) return s->GetPreloadMode();
  }
  return CSymbolObj::kPreloadInherit;
}

}  // namespace

bool CGraphicObj::IsExportTarget(CSwf* writer) { return writer && !writer->IsStage() && IsTarget(0); }

CDoublePoint CGraphicObj::GetReferenceOffset() {
  IGraphicDocument* doc = GetGraphicDocument();
  if (!doc || !doc->IsReferenceOffsetOn()) return {};
  return CDoublePoint() - GetCurrentReferencePointPos(-2);
}

CDoublePoint CGraphicObj::GetPlacementOffset() {
  IGraphicDocument* doc = GetGraphicDocument();
  if (doc && doc->IsPlacementOffsetSuppressed() && HasPlaceInfo()) return {};
  return GetReferenceOffset();
}

bool CGraphicObj::WriteDefinition(CSwf* writer, bool /*force*/, int /*frame*/) {
  if (!writer || IsExcluded()) return false;
  bool wrap = IsExportTarget(writer);
  const bool exporting = !writer->IsStage();
  CPlaceInfo& place = GetPlaceInfo();
  if (exporting && !HasContent()) {
    place.characterId = 0;
    return false;
  }
  const int savedKind = writer->GetCurrentBufferKind();
  const int savedFrame = writer->GetCurrentFrameSelection();
  if (exporting) writer->SelectStream(ResolvedPreloadMode(this), -1);
  m_exportScaleFactor = 0;
  int scale = 1;

  auto exportLinkage = [&]() {
    if (writer->GetSwfVersion() >= 5 && IsAssetEnabled() && !GetAssetName().IsEmpty())
      writer->WriteExportAssets(place.characterId, GetAssetName(), GetAssetClassName());
  };

  if (exporting && IsImportEnabled() && !GetAssetSwfFile().IsEmpty() && !GetAssetImportName().IsEmpty()) {
    const int id = writer->NewCharacterId();
    place.characterId = writer->ResolveAssetLinkage(id, this);
    exportLinkage();
    writer->SelectBuffer(savedKind, savedFrame);
    return true;
  }

  CSmartHandle<CShapeCore> shapeHandle = exporting ? m_core : GetShapeCore();
  CShapeCore* c = shapeHandle.GetPointer();
  if (!c) {
    writer->SelectBuffer(savedKind, savedFrame);
    return false;
  }
  c->SetScaleFactor(1);
  CDoublePoint offset = GetPlacementOffset();
  if (exporting && !c->HasDashedLine()) {
    scale = GetExportScaleFactor(writer);
    if (scale > 1) {
      c->SetScaleFactor(scale);
      offset = offset / double(scale);
      wrap = true;
    }
  }
  const bool asGlyph = c->GetFillOverlaps() && c->AllContoursClosed();
  m_morphCharacters.clear();

  if (wrap) {
    if (exporting) c->SetExportOffset(offset.x, offset.y);
    int inner = 0;
    if (asGlyph) {
      inner = c->WriteAsGlyphText(*writer);
    } else {
      writer->WriteDefinition(c, 0xFFFF, this);
      inner = c->GetCharacterId();
    }
    m_innerShapeId = inner;
    c->SetExportOffset(0, 0);
    // The wrapper clip: one frame that places the shape, scaled back up by
    // the factor the shape was written down with. A shape that scripts
    // address runs its handlers from an events clip inside the wrapper and
    // takes the mouse through a button over the shape, as a clip does.
    m_emittedScale = scale;
    const bool script = exporting && NeedsEventsSprite(writer);
    const bool button = exporting && ActsAsButton(writer) && !UsesCustomFrameWrite(writer);
    if (script) ExportScript(writer);
    if (button) WriteHitAreaButton(writer, inner, false);
    const int wrapper = BeginExportTag(*writer, 1);
    InvalidateBoundsCache();
    GetBoundsRect(nullptr, true, false, -2);
    CMatrix3 innerMatrix;
    if (scale > 1) innerMatrix.SetScaleUniform(scale);
    int depth = 1;
    if (script) PlaceEventsSprite(writer, depth);
    // The hit button of a shape no script addresses carries the scale in
    // its own record.
    if (button) PlaceButtonInstance(writer, depth, inner, IsExportTarget(writer) ? innerMatrix : CMatrix3());
    if (!(button && IsMakeHotspot()))
      writer->WritePlaceObject(inner, scale > 1 ? &innerMatrix : nullptr, nullptr, 0, nullptr, depth, false, nullptr,
                               0, 0);
    const int written = EndExportTag(*writer, wrapper, 1);
    writer->AddNamedId(written, GetName());
    if (button && IsDocumentInEditingMode()) writer->EmitVersionedMarker(written);
    place.characterId = written;
  } else {
    c->SetExportOffset(offset.x, offset.y);
    if (!HasShapeMorph() && asGlyph) {
      place.characterId = c->WriteAsGlyphText(*writer);
    } else {
      std::vector<CShapeCore*> cores{c};
      if (exporting) CollectShapeCores(cores, c);
      if (cores.size() == 1) {
        writer->WriteDefinition(c, 0xFFFF, this);
        place.characterId = c->GetCharacterId();
      } else {
        // Each pair of key shapes is written aligned on its own reference
        // point.
        const int kind = GetReferencePointKind();
        CDoublePoint ref = cores[0]->GetReferencePoint(kind);
        cores[0]->SetExportOffset(-ref.x, -ref.y);
        std::vector<int> ids;
        for (size_t j = 0; j < cores.size(); ++j) {
          cores[j]->WriteDependencies(*writer);
          if (j == 0) continue;
          ref = cores[j]->GetReferencePoint(kind);
          cores[j]->SetExportOffset(-ref.x, -ref.y);
          ids.push_back(cores[j - 1]->WriteMorphShape(*writer, cores[j]));
          cores[j - 1]->SetExportOffset(0, 0);
        }
        cores.back()->SetExportOffset(0, 0);
        place.characterId = cores[1]->GetCharacterId();
        // Each morph effect places the morph from the key shape before it
        // to its own.
        size_t next = 0;
        for (CEffectObj* effect : EffectsInListOrder(*this)) {
          CShapeCore* target = GetMorphTargetCore(effect);
          if (!target || target == c || next >= ids.size()) continue;
          if (ids[next] != 0) m_morphCharacters.push_back({effect, ids[next]});
          ++next;
        }
      }
    }
    c->SetExportOffset(0, 0);
    m_emittedScale = 1;
  }
  exportLinkage();
  c->SetScaleFactor(1);
  writer->SelectBuffer(savedKind, savedFrame);
  return true;
}

double CGraphicObj::SelectMorphForEffect(CSwf* writer, const CEffectObj* effect, double ratio) {
  if (!writer || writer->GetMode() != CSwf::kModeExport || m_morphCharacters.empty() || !effect) return ratio;
  // The morph of this effect, or the last one finished before it.
  const SMorphCharacter* shown = nullptr;
  bool own = false;
  bool reached = false;
  for (CEffectObj* e : EffectsInListOrder(*this)) {
    for (const SMorphCharacter& m : m_morphCharacters) {
      if (m.effect != e) continue;
      shown = &m;
      own = e == effect;
    }
    if (e == effect) {
      reached = true;
      break;
    }
  }
  if (!reached) return ratio;
  if (!shown) {
    GetPlaceInfo().characterId = m_morphCharacters.front().id;
    return ratio;
  }
  GetPlaceInfo().characterId = shown->id;
  return own ? ratio : 1.0;
}
