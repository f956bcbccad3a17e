// The "Report" window: one modeless window for the whole application that
// shows a report text (the movie's size report, a summary of an imported
// file) in a read-only, white, fixed-pitch box. It follows the active
// movie: another movie coming to the front closes it unless that movie has
// a report of its own.
#pragma once

#include "platform/cstring.h"
#include "platform/document_activity.h"
#include "shell/framework/dialog.h"

class CDocument;

// Report text as the box shows it: every line end a CR LF, none doubled.
CString NormalizeReportLineEnds(const CString& text);

class CDetailsDlg : public CXDialog, public DocumentActivityObserver {
 public:
  static constexpr UINT kTemplateId = 5091;
  static constexpr int kIdText = 1487;

  // The one window, made on first use; `doc` is the document its report
  // belongs to (null for none).
  static CDetailsDlg* GetReportWindow(CDocument* doc);
  // The window when one exists, else null.
  static CDetailsDlg* Existing();
  // Shows the window (made when it has none) and raises it.
  void ShowReportWindow();
  void SetReportText(const CString& text);
  const CString& GetReportText() const { return m_text; }
  CDocument* GetDocument() const { return m_doc; }
  // Closes and deletes the window, if any.
  static void CloseReportWindow();

  // ---- DocumentActivityObserver ----
  void OnDocumentActivated(CDocument* doc) override;
  void OnDocumentClosed(CDocument* doc) override;

  // A movie's own report for the window to show when it comes to the
  // front (empty: none); kept per document by whoever made the report.
  static void SetDocumentReport(CDocument* doc, const CString& text);

 private:
  CDetailsDlg() : CXDialog(kTemplateId, nullptr) {}
  ~CDetailsDlg() override;
  void CreateControls() override;
  CString m_text;
  CDocument* m_doc = nullptr;
};
