/*
 * Builds one window per export page model and runs them as a modal sheet. The page windows own the
 * models, and edits reach the movie only when DoModal ends with IDOK and ApplyToMovie hands all
 * the models over together, inside one document update scope. The last active page is kept outside
 * the sheet through ExportSheetLastPage, so that a later sheet can open on it.
 */
#include "publish/export_sheet.h"

#include <algorithm>

#include <wx/button.h>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/export_settings.h"
#include "document/upload_publish.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "publish/export_page_window.h"
#include "publish/video_compressor_dialog.h"
#include "shell/framework/dialog.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

namespace {
ExportSettingsDialog* g_current = nullptr;
}

ExportSettingsDialog::ExportSettingsDialog(CDorvoDoc* doc, int initialPage, bool beforeExport, bool withFtp,
                                           wxWindow* parent)
    : CPropertySheetWithTree("Export Settings", parent),
      m_doc(doc),
      m_movie(doc ? doc->GetDocObj() : nullptr),
      m_initialPage(initialPage),
      m_beforeExport(beforeExport) {
  m_dontShowAgain = IsShowExportSettingsOn() ? 0 : 1;
  UseTreeLook();
  // Eight pages of many controls: each page's window is made when it is
  // first shown (the sheet opens in a fraction of the time), in room for the
  // largest page; a larger one (another font) grows the sheet.
  CreatePagesWhenShown(CSize(640, 590));
  for (auto& model : MakeExportPages(m_movie, withFtp)) {
    CExportPageWindow* window = nullptr;
    // The page id picks the window class and also vouches for the downcast: a model with kPageFtp
    // must be a CFtpListPage, one with kPageHtml a CHtmlExportPage. release() passes the model to
    // the new pointer, so it keeps a single owner.
    if (model->PageId() == kPageFtp)
      window = new CFtpListPageWindow(std::unique_ptr<CFtpListPage>(static_cast<CFtpListPage*>(model.release())));
    else if (model->PageId() == kPageAvi)
      window = new CAviPageWindow(std::move(model), m_movie);
    else if (model->PageId() == kPageHtml)
      window =
          new CHtmlPageWindow(std::unique_ptr<CHtmlExportPage>(static_cast<CHtmlExportPage*>(model.release())));
    else
      window = new CExportPageWindow(std::move(model));
    // Filled in the same order as AddPage, because SetActivePage uses one index for both the
    // sheet's pages and this vector.
    m_pageWindows.push_back(window);
    AddPage(window);
  }
}

ExportSettingsDialog::~ExportSettingsDialog() {
  if (g_current == this) g_current = nullptr;
}

ExportSettingsDialog* ExportSettingsDialog::Current() { return g_current; }

CExportPageWindow* ExportSettingsDialog::FindPageWindow(int pageId) const {
  for (CExportPageWindow* w : m_pageWindows)
    if (w->Model().PageId() == pageId) return w;
  return nullptr;
}

BOOL ExportSettingsDialog::OnInitDialog() {
  const BOOL r = CPropertySheetWithTree::OnInitDialog();
  // The sheet applies the pages itself when it closes: no Apply button.
  if (wxWindow* apply = FindWindow(12321)) apply->Hide();
  if (m_beforeExport && !m_dontShowCheck) {
    // The caption's first line; the second is the tip.
    const CString text = LoadString(7245);
    // For "A\nB" nl is 1: "A" labels the box and "B", from index 2, becomes the tip. Without a
    // line break the whole text is the label.
    const int nl = text.Find(u'\n');
    m_dontShowCheck = new CFlatCheckBox(this, kIdDontShow, ToWx(nl < 0 ? text : text.Left(nl)));
    if (nl >= 0) m_dontShowCheck->SetToolTip(ToWx(text.Mid(nl + 1)));
    m_dontShowCheck->SetValue(m_dontShowAgain != 0);
    m_dontShowCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_dontShowAgain = m_dontShowCheck->GetValue() ? 1 : 0; });
    // Places the new box, which LayoutPages skips while m_dontShowCheck is null.
    LayoutPages();
  }
  int page = m_initialPage;
  if (page < 0)
    page = ExportSheetLastPage();
  else
    ExportSheetLastPage() = page;
  // An id that no page has, such as kPageFtp when the sheet was made without it, matches nothing
  // and leaves the active page as it is.
  for (size_t i = 0; i < m_pageWindows.size(); ++i)
    if (m_pageWindows[i]->Model().PageId() == page) SetActivePage(int(i));
  return r;
}

bool ExportSettingsDialog::SetActivePage(int index) {
  const bool ok = CPropertySheetWithTree::SetActivePage(index);
  // Only a switch that took effect is remembered, and by page id, since an index depends on which
  // pages this sheet has.
  if (ok && index >= 0 && index < int(m_pageWindows.size()) && m_active == index)
    ExportSheetLastPage() = m_pageWindows[size_t(index)]->Model().PageId();
  return ok;
}

// The check box runs from the left edge to the OK button, a little taller
// than the button.
void ExportSettingsDialog::LayoutPages() {
  CPropertySheetWithTree::LayoutPages();
  wxWindow* ok = FindWindow(kIdOk);
  if (!m_dontShowCheck || !ok) return;
  const wxRect r = ok->GetRect();
  // With the button at x 400, y 500 and 24 high, the box starts at (5, 495), is 390 wide and 34
  // high, and so ends 5 pixels before the button.
  m_dontShowCheck->SetSize(5, r.y - 5, std::max(0, r.x - 10), r.height + 10);
}

int ExportSettingsDialog::DoModal() {
  // With the option off, the export goes on at once and no page is applied.
  if (m_beforeExport && !IsShowExportSettingsOn()) return IDOK;
  if (!m_movie) return IDCANCEL;
  g_current = this;
  const int result = CPropertySheetWithTree::DoModal();
  g_current = nullptr;
  // Done before the result is looked at, so the choice is kept after Cancel too.
  if (m_beforeExport) {
    if (m_dontShowCheck) m_dontShowAgain = m_dontShowCheck->GetValue() ? 1 : 0;
    SetShowExportSettings(m_dontShowAgain == 0);
  }
  if (result == IDOK) ApplyToMovie();
  return result;
}

bool ExportSettingsDialog::ApplyToMovie() {
  if (!m_movie) return false;
  std::vector<CExportPage*> pages;
  for (CExportPageWindow* w : m_pageWindows) pages.push_back(&w->Model());
  DocUpdateScope scope(m_doc);
  Services().BeginWaitCursor();
  const bool changed = ApplyExportPages(*m_movie, pages);
  Services().EndWaitCursor();
  return changed;
}

int RunExportSettings(CDorvoDoc* doc, wxWindow* parent, int initialPage, bool beforeExport) {
  ExportSettingsDialog sheet(doc, initialPage, beforeExport, CUpwinchModule::Instance().IsLoaded(), parent);
  return sheet.DoModal();
}
