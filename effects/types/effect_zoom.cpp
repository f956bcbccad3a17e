/*
 * Writes the start and end scale of a zoom into the keys as percentages, picking the start by
 * whether the object was already visible and the end by whether it stays visible.
 */
#include "effects/types/effect_zoom.h"

#include "base/content/object_stream.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffectZoom, CEffectBase, VERSIONABLE_SCHEMA | 1)

void CEffectZoom::Init() {
  m_duration = 10;
  m_pageLockMask = 12;
}

CEffectZoom::CEffectZoom() { Init(); }

CEffectZoom::CEffectZoom(CDorvoObj* owner, bool zoomOut) : CEffectBase(owner), m_zoomOut(zoomOut ? 1 : 0) { Init(); }

void CEffectZoom::PrepareKeyStates(CSwf* writer, bool previousVisible) {
  CEffectBase::PrepareKeyStates(writer, previousVisible);
  const bool visible = KeepsTargetVisible();
  m_startKey.scaleMode = ModeSetBoth;
  m_endKey.scaleMode = ModeSetBoth;
  CSymbolObj* target = GetTarget();
  if (target && previousVisible) {
    // The zoom goes on from the size the object has now.
    const CDoublePoint s = target->GetPlaceInfo().writtenMatrix.GetScale();
    // GetScale returns factors, so 1.5 becomes a start of 150 percent.
    m_startKey.xScale = s.x * 100;
    m_startKey.yScale = s.y * 100;
  } else {
    // With no earlier placement, an object that stays visible grows from 0 and one that leaves
    // shrinks from 100.
    m_startKey.xScale = m_startKey.yScale = visible ? 0 : 100;
  }
  m_endKey.xScale = m_endKey.yScale = visible ? 100 : 0;
}

void CEffectZoom::Serialize(CArchive& ar) {
  CEffectBase::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << int32_t(m_zoomOut);
    return;
  }
  ReadSchemaVersion(ar, kSchema);
  int32_t out = 0;
  ar >> out;
  m_zoomOut = out != 0 ? 1 : 0;
}
