// The button, group and media pages of the Object panel.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "media/media_stream_obj.h"
#include "model/button_obj.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"
#include "properties/pages/video_advanced_dialog.h"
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
  CreateVideoBox(m_pMediaBox, col);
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
  RefreshVideoBox(streams);
  m_pMediaBox->Layout();
}

namespace {

// The codec choice's entries, and the compression choice's: a quality, a
// bit rate of one's own, then the fixed rates.
constexpr int kCodecs[] = {2, 3};

}  // namespace

void CObjectPage::CreateVideoBox(wxWindow* parent, wxSizer* sizer) {
  m_pVideoBox = new wxPanel(parent, kVideoBox);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  auto label = [&](const char* text) { grid->Add(new wxStaticText(m_pVideoBox, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
  label("Codec:");
  m_pVideoCodec = new wxChoice(m_pVideoBox, kVideoCodec);
  m_pVideoCodec->Append("Sorenson H.263");
  m_pVideoCodec->Append("Screen video");
  grid->Add(m_pVideoCodec, 1, wxEXPAND);
  label("Compression:");
  m_pVideoCompression = new wxChoice(m_pVideoBox, kVideoCompression);
  for (const char* text : {"Quality", "Bit rate", "56 kbps", "64 kbps", "512 kbps", "1.5 Mbps", "3 Mbps"})
    m_pVideoCompression->Append(text);
  grid->Add(m_pVideoCompression, 1, wxEXPAND);
  label("Quality:");
  m_pVideoQuality = new wxTextCtrl(m_pVideoBox, kVideoQuality, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_PROCESS_ENTER | wxTE_RIGHT);
  m_pVideoQuality->SetToolTip("Picture quality, 0 to 100");
  grid->Add(m_pVideoQuality, 1, wxEXPAND);
  label("Bit rate (kbps):");
  m_pVideoBitRate = new wxTextCtrl(m_pVideoBox, kVideoBitRate, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_PROCESS_ENTER | wxTE_RIGHT);
  grid->Add(m_pVideoBitRate, 1, wxEXPAND);
  label("Key frame every (s):");
  m_pVideoKeyframes = new wxTextCtrl(m_pVideoBox, kVideoKeyframes, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxTE_PROCESS_ENTER | wxTE_RIGHT);
  grid->Add(m_pVideoKeyframes, 1, wxEXPAND);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(grid, 0, wxEXPAND);
  auto* advanced = new wxButton(m_pVideoBox, kVideoAdvanced, "Advanced...");
  advanced->SetToolTip("Advanced H.263 compression settings");
  col->Add(advanced, 0, wxTOP, 6);
  m_pVideoBox->SetSizer(col);
  sizer->Add(m_pVideoBox, 0, wxEXPAND | wxTOP, 8);

  m_pVideoCodec->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    const int i = m_pVideoCodec->GetSelection();
    if (m_bFilling || i < 0) return;
    media_page::VideoSettingsEdits edits;
    edits.codec = kCodecs[i];
    ApplyVideoEdits(edits);
  });
  m_pVideoCompression->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    const int i = m_pVideoCompression->GetSelection();
    if (m_bFilling || i < 0) return;
    media_page::VideoSettingsEdits edits;
    edits.compression = i;
    ApplyVideoEdits(edits);
  });
  // A typed number is written when it is a number within range; anything
  // else shows the videos' values again.
  auto bindNumber = [this](wxTextCtrl* field, auto commit) {
    auto run = [this, field, commit] {
      if (m_bFilling) return;
      double v = 0;
      media_page::VideoSettingsEdits edits;
      if (!field->GetValue().ToDouble(&v) || !commit(v, edits) || !ApplyVideoEdits(edits)) RefreshPanel();
    };
    field->Bind(wxEVT_TEXT_ENTER, [run](wxCommandEvent&) { run(); });
    field->Bind(wxEVT_KILL_FOCUS, [run](wxFocusEvent& e) {
      e.Skip();
      run();
    });
  };
  bindNumber(m_pVideoQuality, [this](double v, media_page::VideoSettingsEdits& e) {
    if (v < 0 || v > 100 || m_videoValues.quality.Is(int(v))) return false;
    e.quality = int(v);
    return true;
  });
  bindNumber(m_pVideoBitRate, [this](double v, media_page::VideoSettingsEdits& e) {
    if (v < 1 || v > 100000 || m_videoValues.bitRate.Is(int(v))) return false;
    e.bitRate = int(v);
    return true;
  });
  bindNumber(m_pVideoKeyframes, [this](double v, media_page::VideoSettingsEdits& e) {
    if (!(v >= 0.01 && v <= 3600) || m_videoValues.keyframeSeconds.Is(v)) return false;
    e.keyframeSeconds = v;
    return true;
  });
  advanced->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    bool exhaustive = m_videoValues.exhaustiveSearch.determined && m_videoValues.exhaustiveSearch.value;
    CVideoAdvancedDlg dialog(this);
    if (!dialog.Edit(exhaustive)) return;
    media_page::VideoSettingsEdits edits;
    edits.exhaustiveSearch = exhaustive;
    ApplyVideoEdits(edits);
  });
}

bool CObjectPage::ApplyVideoEdits(const media_page::VideoSettingsEdits& edits) {
  return media_page::ApplyVideoSettings(GetMovie(), media_page::Streams(page_edit::SelectedObjects(GetMovie())), edits);
}

void CObjectPage::RefreshVideoBox(const std::vector<CMediaStreamObj*>& streams) {
  m_videoValues = media_page::ReadVideoSettings(streams);
  const media_page::VideoSettingsValues& v = m_videoValues;
  m_pVideoBox->Show(v.videos > 0 && v.videos == int(streams.size()));
  if (v.videos == 0) return;
  m_pVideoCodec->SetSelection(!v.codec.determined ? wxNOT_FOUND : v.codec.value == kCodecs[1] ? 1 : 0);
  m_pVideoCompression->SetSelection(v.compression.determined ? v.compression.value : wxNOT_FOUND);
  auto number = [](const auto& m) { return m.determined ? wxString::Format("%g", double(m.value)) : wxString(); };
  m_pVideoQuality->ChangeValue(number(v.quality));
  m_pVideoBitRate->ChangeValue(number(v.bitRate));
  m_pVideoKeyframes->ChangeValue(number(v.keyframeSeconds));
  // What applies to the compression chosen.
  m_pVideoQuality->Enable(v.compression.Is(0));
  m_pVideoBitRate->Enable(v.compression.Is(1));
  m_pVideoBox->Layout();
}
