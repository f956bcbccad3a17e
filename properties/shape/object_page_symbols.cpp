// The button, group and media pages of the Object panel.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "media/media_stream_obj.h"
#include "model/button_obj.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"
#include "properties/shape/shape_page.h"

namespace {

void ShowTriState(wxCheckBox* box, const Mixed<bool>& v) {
  box->Set3StateValue(!v.determined ? wxCHK_UNDETERMINED : v.value ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

}  // namespace

void CObjectPage::CreateButtonBox() {
  m_pButtonBox = new wxPanel(this, kButtonBox);
  auto* grid = new wxFlexGridSizer(2, 2, 8);
  struct Option {
    int id;
    const char* text;
    int edit;  // index in m_pButtonFlags
  };
  // Two columns, as the page lays them out: states left, display right.
  const Option options[] = {
      {kHasOver, "Has separate over state", 0},  {kTrackAsMenu, "Track as menu", 5},
      {kHasDown, "Has separate down state", 1},  {kShowAllStates, "Show all states", 4},
      {kHasHit, "Has separate hit state", 2},    {0, nullptr, -1},
      {kUseBoundingBox, "Use bounding box for hit-state", 3},
  };
  for (const Option& o : options) {
    if (!o.text) {
      grid->AddSpacer(1);
      continue;
    }
    auto* box = new wxCheckBox(m_pButtonBox, o.id, o.text, wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    m_pButtonFlags[o.edit] = box;
    grid->Add(box, 0, wxTOP, 4);
    const int index = o.edit;
    box->Bind(wxEVT_CHECKBOX, [this, index](wxCommandEvent&) {
      if (m_bFilling) return;
      // A click on an undetermined box sets it for every button.
      const bool on = m_pButtonFlags[index]->Get3StateValue() == wxCHK_CHECKED;
      ButtonPageEdits edits;
      Edit<bool>* fields[6] = {&edits.hasOver, &edits.hasDown, &edits.hasHit,
                               &edits.boundingBox, &edits.showAll, &edits.trackAsMenu};
      *fields[index] = on;
      if (!button_page::Apply(GetMovie(), button_page::Buttons(page_edit::SelectedObjects(GetMovie())), edits))
        RefreshPanel();
    });
  }
  m_pButtonBox->SetSizer(grid);
  m_pButtonBox->Hide();
}

void CObjectPage::RefreshButtonBox(const std::vector<CButtonObj*>& buttons) {
  const ButtonPageValues v = button_page::Read(buttons);
  const Mixed<bool>* values[6] = {&v.hasOver, &v.hasDown, &v.hasHit, &v.boundingBox, &v.showAll, &v.trackAsMenu};
  for (int i = 0; i < 6; ++i) {
    ShowTriState(m_pButtonFlags[i], *values[i]);
    m_pButtonFlags[i]->Enable(v.editable);
  }
  m_pButtonFlags[3]->Show(v.showBoundingBox);
  m_pButtonFlags[4]->Show(v.showShowAll);
  m_pButtonBox->Layout();
}

void CObjectPage::CreateGroupBox() {
  m_pGroupBox = new wxPanel(this, kGroupBox);
  auto* col = new wxBoxSizer(wxVERTICAL);
  m_pGroupTrack = new wxCheckBox(m_pGroupBox, kTrackAsMenu, "Track as menu", wxDefaultPosition, wxDefaultSize,
                                 wxCHK_3STATE);
  col->Add(m_pGroupTrack, 0, wxTOP, 4);
  m_pGroupTrack->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (m_bFilling) return;
    const bool on = m_pGroupTrack->Get3StateValue() == wxCHK_CHECKED;
    if (!group_page::Apply(GetMovie(), group_page::Groups(page_edit::SelectedObjects(GetMovie())), on))
      RefreshPanel();
  });
  m_pGroupBox->SetSizer(col);
  m_pGroupBox->Hide();
}

void CObjectPage::RefreshGroupBox(const std::vector<CSymbolObj*>& groups) {
  const GroupPageValues v = group_page::Read(groups);
  ShowTriState(m_pGroupTrack, v.trackAsMenu);
  m_pGroupTrack->Enable(v.trackEnabled);
}

void CObjectPage::CreateMediaBox() {
  m_pMediaBox = new wxPanel(this, kMediaBox);
  auto* col = new wxBoxSizer(wxVERTICAL);
  m_pMediaInfo = new wxStaticText(m_pMediaBox, kMediaInfo, wxEmptyString);
  col->Add(m_pMediaInfo, 0, wxEXPAND | wxTOP, 4);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* import = new wxButton(m_pMediaBox, kMediaImport, "Import...");
  import->SetToolTip("Import content from an external file");
  auto* reload = new wxButton(m_pMediaBox, kMediaReload, "Reload");
  reload->SetToolTip("Reload the content from the external file");
  row->Add(import, 0, wxRIGHT, 4);
  row->Add(reload, 0);
  col->Add(row, 0, wxTOP, 6);
  m_pMediaBox->SetSizer(col);
  m_pMediaBox->Hide();
  import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const std::vector<CMediaStreamObj*> streams = media_page::Streams(page_edit::SelectedObjects(GetMovie()));
    if (streams.empty()) return;
    FileChooserRequest request;
    request.title = CString(u"Import");
    request.filter = streams.front()->IsVideoObj()
                         ? CString(u"Video files (*.flv;*.avi;*.mp4;*.mov)|*.flv;*.avi;*.mp4;*.mov|All files (*.*)|*.*||")
                         : CString(u"Sound files (*.wav;*.mp3)|*.wav;*.mp3|All files (*.*)|*.*||");
    const std::vector<CString> files = Services().ChooseFiles(request);
    if (!files.empty()) media_page::Import(GetMovie(), streams, files.front());
  });
  reload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    media_page::Reload(GetMovie(), media_page::Streams(page_edit::SelectedObjects(GetMovie())));
  });
}

void CObjectPage::RefreshMediaBox(const std::vector<CMediaStreamObj*>& streams) {
  m_pMediaInfo->SetLabel(streams.size() == 1 ? ToWx(media_page::InfoText(*streams.front())) : wxString());
  m_pMediaBox->Layout();
}
