// The export settings sheet: every export page of the active movie in one
// modal sheet with a page tree; OK writes the pages that differ into the
// movie as one undo step.
#pragma once

#include <vector>

#include "shell/framework/property_sheet.h"

class CDocObj;
class CDorvoDoc;
class CExportPage;
class CExportPageWindow;
class CFlatCheckBox;

class ExportSettingsDialog : public CPropertySheetWithTree {
 public:
  // `initialPage`: a page identifier, or -1 for the page that was active
  // when a sheet was last left. The FTP page is there only while the upload
  // library is loaded.
  ExportSettingsDialog(CDorvoDoc* doc, int initialPage, bool beforeExport, bool withFtp, wxWindow* parent);
  ~ExportSettingsDialog() override;
  int DoModal() override;
  BOOL OnInitDialog() override;
  bool SetActivePage(int index) override;
  void LayoutPages() override;
  // The page window of an identifier; null when absent.
  CExportPageWindow* FindPageWindow(int pageId) const;
  // The sheet's OK after the modal run (also for a test that presses OK
  // itself): true when the movie changed.
  bool ApplyToMovie();
  // The sheet being shown (for tests and screenshots); null when none.
  static ExportSettingsDialog* Current();
  // Before an export: the "Don't show this dialog on export again" check
  // box (id 1507), null otherwise.
  static constexpr int kIdDontShow = 1507;
  CFlatCheckBox* DontShowCheck() const { return m_dontShowCheck; }
  // The check box's value: the inverse of the option when the sheet was
  // made; written back to the option when the sheet closes either way.
  int m_dontShowAgain = 0;

 private:
  CDorvoDoc* m_doc;
  CDocObj* m_movie;
  int m_initialPage;
  bool m_beforeExport;
  CFlatCheckBox* m_dontShowCheck = nullptr;
  std::vector<CExportPageWindow*> m_pageWindows;
};

// Opens the sheet for a movie as the Export Settings command does; IDOK or
// IDCANCEL. `beforeExport`: the sheet an export shows first, only while the
// Export preferences ask for it, with its "Don't show" check box; IDOK at
// once when they do not.
int RunExportSettings(CDorvoDoc* doc, wxWindow* parent, int initialPage = -1, bool beforeExport = false);
