/*
 * Shows a CKeywordList in a one-column list control and sends what the user does on to that model.
 * A change goes to m_list first, and Refill then rebuilds the rows from it, so row numbers and
 * model indexes stay equal. The end of a label edit takes the same path, but its rebuild waits
 * until the control has finished its own event. The settings are not touched here: the caller
 * reads GetKeywords after OK.
 */
#include "action_editor/keyword_dialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "shell/framework/dialog_texts.h"
#include "controls/mouse_anchor.h"
#include "files/file_dialog.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"

namespace {

constexpr int kAdd = 2024, kDelete = 1477, kDeleteAll = 1474, kSort = 2855, kImport = 2143, kExport = 2523,
              kList = 1436;
const char16_t* const kFilter = u"Keywords XML files (*.xml)|*.xml|All files (*.*)|*.*||";

}  // namespace

CustomScriptKeywordDialog::CustomScriptKeywordDialog(wxWindow* parent, const std::set<CString>& keywords)
    : wxDialog(parent, wxID_ANY, "Custom Keywords", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_list(keywords) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  auto* add = new wxButton(this, kAdd, "Add");
  m_delete = new wxButton(this, kDelete, "Delete");
  m_deleteAll = new wxButton(this, kDeleteAll, "Delete All");
  m_sort = new wxButton(this, kSort, "Sort");
  auto* import = new wxButton(this, kImport, "Import");
  m_export = new wxButton(this, kExport, "Export");
  for (wxButton* b : {add, m_delete, m_deleteAll, m_sort, import, m_export}) bar->Add(b, 0, wxALL, 2);
  sizer->Add(bar, 0);
  m_view = new wxListCtrl(this, kList, wxDefaultPosition, wxSize(360, 240),
                          wxLC_REPORT | wxLC_EDIT_LABELS | wxLC_SINGLE_SEL);
  m_view->AppendColumn("Keyword", wxLIST_FORMAT_LEFT, 340);
  AttachListMouseAnchor(m_view);
  sizer->Add(m_view, 1, wxEXPAND | wxALL, 4);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(sizer);
  ApplyDialogTexts(this, kTemplateId);
  Refill();
  add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The model gets its empty item and Refill makes the row for it before EditLabel, because i
    // must name an existing row.
    const int i = m_list.Add();
    Refill();
    m_view->EditLabel(i);
  });
  m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_list.DeleteSelected();
    Refill();
  });
  m_deleteAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_list.DeleteAll();
    Refill();
  });
  m_sort->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_list.Sort();
    Refill();
  });
  import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    FileChooserRequest request;
    request.title = CString(u"Import");
    request.filter = CString(kFilter);
    request.defaultExtension = CString(u"xml");
    const std::vector<CString> chosen = ChooseFilesAt(request, CFileDialogEx::kKeywordLists);
    if (!chosen.empty()) ImportFrom(chosen.front());
  });
  m_export->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    FileChooserRequest request;
    request.save = true;
    request.title = CString(u"Export");
    request.filter = CString(kFilter);
    request.fileName = CString(u"keywords.xml");
    request.defaultExtension = CString(u"xml");
    const std::vector<CString> chosen = ChooseFilesAt(request, CFileDialogEx::kKeywordLists);
    if (!chosen.empty()) ExportTo(chosen.front());
  });
  m_view->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    m_list.Select(int(e.GetIndex()));
    UpdateButtons();
  });
  m_view->Bind(wxEVT_LIST_END_LABEL_EDIT, &CustomScriptKeywordDialog::OnEndEdit, this);
}

void CustomScriptKeywordDialog::Refill() {
  m_view->DeleteAllItems();
  const auto& items = m_list.Items();
  for (size_t i = 0; i < items.size(); ++i) m_view->InsertItem(long(i), ToWx(items[i]));
  // Rebuilding the rows drops the control's own selection, so it is set again from the model,
  // where -1 stands for none.
  if (m_list.GetSelection() >= 0) {
    m_view->SetItemState(m_list.GetSelection(), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_view->EnsureVisible(m_list.GetSelection());
  }
  UpdateButtons();
}

bool CustomScriptKeywordDialog::ImportFrom(const CString& path) {
  const bool added = m_list.Import(path);
  // A false answer means the model is as it was, so the rows need no rebuild.
  if (added) Refill();
  return added;
}

void CustomScriptKeywordDialog::UpdateButtons() {
  m_delete->Enable(m_list.CanDelete());
  m_deleteAll->Enable(m_list.CanDeleteAll());
  m_sort->Enable(m_list.CanSort());
  m_export->Enable(m_list.CanExport());
}

void CustomScriptKeywordDialog::OnEndEdit(wxListEvent& e) {
  // A cancelled edit hands the item's old text back to EndEdit. After Add and Escape that text is
  // empty and EndEdit removes the new item; Escape on "foo" stores "foo" again.
  const CString text = e.IsEditCancelled() ? CString(m_list.Items()[size_t(e.GetIndex())]) : FromWx(e.GetLabel());
  const CString message = m_list.EndEdit(int(e.GetIndex()), text);
  // The control must not store the typed text itself: the model may have refused it, and Refill
  // shows what the model kept.
  e.Veto();
  // The rebuild deletes the very row whose event is being handled, so it runs after the handler
  // has returned. The message is captured by value because the local is gone by then.
  CallAfter([this, message] {
    Refill();
    // Through the program's own message box: one the program can end as
    // Cancel when it is asked to end while the box is up.
    if (!message.IsEmpty()) AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  });
}
