/*
 * Registers the preference page and stores its values on Apply, reading the controls first only
 * when the page has a window.
 */
#include "publish/export_prefs_page.h"

#include "shell/framework/preference_pages.h"

IMPLEMENT_DYNCREATE(CExportPrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kExport, CExportPrefsPage);

CExportPrefsPage::CExportPrefsPage() : CExportPageWindow(std::make_unique<CExportPrefsValues>()) {}

BOOL CExportPrefsPage::OnApply() {
  if (GetHandle() && !UpdateData(TRUE)) return FALSE;
  static_cast<CExportPrefsValues&>(Model()).Store();
  return TRUE;
}
