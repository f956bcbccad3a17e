// CEffectZoom: grows the object from nothing to its size ("Zoom In") or
// shrinks it to nothing ("Zoom Out"); it writes its start and end scale into
// the keys and the common interpolation animates them.
#pragma once

#include "effects/effect_base.h"

class CEffectZoom : public CEffectBase {
  DECLARE_SERIAL(CEffectZoom)
 public:
  static constexpr BYTE kSchema = 1;
  // Without an owner a Zoom is a Zoom Out.
  CEffectZoom();
  CEffectZoom(CDorvoObj* owner, bool zoomOut);
  void Serialize(CArchive& ar) override;

  bool IsZoomOut() const { return m_zoomOut != 0; }
  void SetZoomOut(bool on) { m_zoomOut = on ? 1 : 0; }
  void PrepareKeyStates(CSwf* writer, bool previousVisible) override;
  int GetTypeNameId() const override { return 8130; }
  int GetDisplayNameId() const override { return 7308 + (m_zoomOut ? 1 : 0); }
  bool KeepsTargetVisible() const override { return CEffectBase::KeepsTargetVisible() && !m_zoomOut; }
  void GetScriptVariables(EffectVariables& out) override { AddVariable(out, u"_zoomout", m_zoomOut); }

 private:
  void Init();
  int m_zoomOut = 1;
};
