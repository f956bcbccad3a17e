// CLibFontObj: the library item that stands for a font style (face, size,
// render mode, bold, italic), kept in the document's content list so that
// it can be listed, compared, saved and reached from scripts.
#pragma once

#include "base/content/smart_handle.h"
#include "model/content_obj.h"
#include "text/font_style.h"

class CLibFontObj : public CContentObj {
  DECLARE_SERIAL(CLibFontObj)
 public:
  static constexpr BYTE kSchema = 1;

  CLibFontObj();
  ~CLibFontObj() override;

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  // Same style entry, or styles equal (faces ignoring case).
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  // "isFont" is true; other names are the content item's.
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  int GetIconId() const override { return 588; }
  int GetImageIndex() const override { return 14; }

  CSmartHandle<CFontStyleCore> GetFontStyle() const { return m_fontStyle; }
  // Refers to another style (the weak bit of the item's handle stays).
  void SetStyle(const CSmartHandle<CFontStyleCore>& style);

 private:
  CSmartHandle<CFontStyleCore> m_fontStyle;
};
