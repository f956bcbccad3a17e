// The "Export" page of the preferences: what saving does with the SWF
// file, what exporting does with the HTML page, and whether the export
// settings are shown before an export.
#pragma once

#include "publish/export_page_window.h"

class CExportPrefsPage : public CExportPageWindow {
  DECLARE_DYNCREATE(CExportPrefsPage)

 public:
  static constexpr UINT kTemplateId = 5135;
  CExportPrefsPage();
  UINT GetTemplateId() const override { return kTemplateId; }
  // Preference pages store their choices on Apply and on OK.
  BOOL OnApply() override;
};
