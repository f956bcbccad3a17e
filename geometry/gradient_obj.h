// CGradientObj: a gradient kept in the movie's content library, so that
// several gradient fills share it by name. The item holds the shared
// gradient through a handle; scripts read and change its colour stops
// ("length", "color0".."color7", "ratio0".."ratio7").
#pragma once

#include "base/content/smart_handle.h"
#include "model/content_obj.h"

class CGradient;

class CGradientObj : public CContentObj {
  DECLARE_SERIAL(CGradientObj)
 public:
  static constexpr BYTE kSchema = 2;
  // Stops reachable by name from scripts.
  static constexpr int kNamedStops = 8;

  CGradientObj();
  ~CGradientObj() override;

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  int GetIconId() const override { return 596; }
  int GetImageIndex() const override { return 12; }
  int DrawItem(CCanvas& dc, const CRect& rect, int flags) override;

  CSmartHandle<CGradient> GetGradient() const;
  // The item takes the gradient; a gradient held by the library has no
  // parent style.
  void SetGradient(const CSmartHandle<CGradient>& gradient);
  // Holds a gradient that stays its fill's (see CSolidColorObj::
  // ShareSolidColor); an empty handle lets go of it.
  void ShareGradient(const CSmartHandle<CGradient>& gradient);

 private:
  CSmartHandle<CGradient> m_gradient;
};
