#include "effects/types/effect_show.h"

#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "model/effect_list.h"

IMPLEMENT_SERIAL(CEffectShow, CEffectBase, VERSIONABLE_SCHEMA | 1)

CEffectShow::CEffectShow() {
  m_duration = 1;
  m_motionPathTypeAtKeyframe = 0;
}

CEffectShow::CEffectShow(CDorvoObj* owner) : CEffectBase(owner) {
  m_duration = 1;
  m_motionPathTypeAtKeyframe = 0;
}

bool CEffectShow::ApplyAtFrame(CSwf* writer, int, const CMatrix3& matrix, const CColorTransform& cxIn, int blend,
                               const CSmartHandle<CFilterList>& filters) {
  CSymbolObj* target = GetTarget();
  if (!target || !writer) return true;
  CColorTransform cx = cxIn;
  // A bitmap fill at full alpha (256) shows differently from 255 in the
  // player once another effect fades it: the placement starts at 255 then.
  auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, target);
  CShapeCore* core = graphic ? graphic->GetShapeCore().GetPointer() : nullptr;
  if (core && core->HasBitmapFill() && cx.GetMult(CColorTransform::kAlpha) >= 255) {
    const CEffectList& list = target->GetEffectList();
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;) {
      CEffectObj* e = list.GetEffectAt(pos);
      list.GetChildren().GetNext(pos);
      if (!e || e == this || e->IsRemoveEffect()) continue;
      cx.SetMult(CColorTransform::kAlpha, 255);
      break;
    }
  }
  target->ExportFrame(writer, matrix, cx, blend, filters, false, 0);
  return true;
}

void CEffectShow::Serialize(CArchive& ar) {
  m_duration = 1;
  SerializeWithTypeSchema(ar, kSchema);
  // Whatever the record says, it lasts one frame.
  m_duration = 1;
}
