#include "files/ui/classic_file_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/filectrl.h>
#include <wx/generic/filectrlg.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <algorithm>

#include "files/file_dialog.h"
#include "files/file_spec.h"
#include "properties/images/movie_preview.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "properties/images/picture_preview.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"

namespace {

constexpr UINT kFileExistsText = 6196;
constexpr UINT kSaveAsCaption = 6300;
constexpr UINT kFileNotFoundText = 6151;
constexpr UINT kUploadBoxText = 2696;
constexpr UINT kShowPreviewText = 2706;

// The choices of the view box and the views they stand for.
constexpr int kViewChoices[] = {kViewIcons, kViewDetails, kViewList};

bool IsFolderPath(const CString& path) {
  struct stat st {};
  return !path.IsEmpty() && ::stat(ToOsPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFilePath(const CString& path) {
  struct stat st {};
  return !path.IsEmpty() && ::stat(ToOsPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int PreviewDelayMs() {
  const int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
  return ms > 0 ? ms : 500;
}

}  // namespace

FileDialogXP::FileDialogXP(wxWindow* parent, const FileChooserRequest& request)
    : wxDialog(parent, wxID_ANY,
               request.title.IsEmpty() ? (request.save ? ToWx(LoadString(kSaveAsCaption)) : wxString("Open"))
                                       : ToWx(request.title),
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_request(request),
      m_previewTimer(this),
      m_tick(this) {
  m_request.state = nullptr;
  if (request.state) {
    m_showPreview = m_startPreview = request.state->showPreview;
    m_uploadViaFtp = request.state->uploadViaFtp;
  }
  if (!request.previewPane) m_showPreview = false;
  CreateControls();
  Bind(wxEVT_TIMER, &FileDialogXP::OnPreviewTimer, this, m_previewTimer.GetId());
  Bind(wxEVT_TIMER, &FileDialogXP::OnTick, this, m_tick.GetId());
  RestorePlace();
  m_tick.Start(1000);
}

FileDialogXP::~FileDialogXP() {
  m_previewTimer.Stop();
  m_tick.Stop();
}

void FileDialogXP::CreateControls() {
  long style = m_request.save ? wxFC_SAVE : wxFC_OPEN;
  if (IsMultipleSelection()) style |= wxFC_MULTIPLE;
  const wxString wildcard =
      m_request.filter.IsEmpty() ? wxString(wxFileSelectorDefaultWildcardStr) : ToWxFilter(m_request.filter);
  wxString folder = ToWx(m_request.folder);
  if (folder.empty()) folder = wxGetCwd();
  m_files = new wxGenericFileCtrl(this, kIdFiles, folder, ToWx(CFileSpec(m_request.fileName).GetFileName()), wildcard,
                                  style, wxDefaultPosition, wxSize(420, 320));
  if (m_request.filterIndex > 0) m_files->SetFilterIndex(m_request.filterIndex);

  m_columns = new wxBoxSizer(wxHORIZONTAL);
  m_columns->Add(m_files, 1, wxEXPAND | wxALL, 6);
  if (m_request.previewPane) {
    m_preview = new CPicture(this, kIdPreview, false);
    m_preview->SetStatusTexts(true);
    m_preview->SetWaveform(true);
    m_preview->SetMinSize(wxSize(200, 200));
    m_movie = new CMoviePreview(this, kIdMovie);
    m_movie->SetMinSize(wxSize(200, 200));
    m_movie->Hide();
    auto* pane = new wxBoxSizer(wxVERTICAL);
    pane->Add(m_preview, 1, wxEXPAND);
    pane->Add(m_movie, 1, wxEXPAND);
    m_columns->Add(pane, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 6);
  }

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(new wxStaticText(this, wxID_ANY, "View:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_view = new wxChoice(this, kIdView);
  m_view->Append("Icons");
  m_view->Append("Details");
  m_view->Append("List");
  bottom->Add(m_view, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  if (m_request.previewPane) {
    m_box = new CFlatCheckBox(this, kIdShowPreview, ToWx(LoadString(kShowPreviewText)));
    m_box->SetValue(m_showPreview);
  } else if (m_request.uploadBox) {
    m_box = new CFlatCheckBox(this, kIdUploadBox, ToWx(LoadString(kUploadBoxText)));
    m_box->SetValue(m_uploadViaFtp);
  }
  if (m_box) bottom->Add(m_box, 0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  auto* ok = new wxButton(this, wxID_OK, m_request.save ? wxString("&Save") : wxString("&Open"));
  ok->SetDefault();
  bottom->Add(ok, 0, wxRIGHT, 6);
  bottom->Add(new wxButton(this, wxID_CANCEL, "Cancel"));

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_columns, 1, wxEXPAND);
  top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetSizer(top);
  // The opener's title ("Save As", "Import"...) stays; the size is set below.
  ApplyDialogTexts(this, dialog_template::kFileDialog, DialogCaption::kCallers);
  SetViewMode(LoadFileDialogViewMode(!m_request.save, m_request.locationId));
  LayoutPreview();
  SetSize(FromDIP(m_request.previewPane ? wxSize(820, 500) : wxSize(600, 460)));
  Layout();

  Bind(wxEVT_FILECTRL_SELECTIONCHANGED, &FileDialogXP::OnSelectionChanged, this, kIdFiles);
  // The list gives its name column what the other columns leave, which is
  // nothing in a narrow list: the names keep a readable width.
  m_files->GetFileList()->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    CallAfter(&FileDialogXP::FitNameColumn);
  });
  // A name typed in the file-name box previews when the box is left.
  for (wxWindow* child : m_files->GetChildren())
    if (auto* text = dynamic_cast<wxTextCtrl*>(child))
      text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        RefreshPreviewOfTypedName();
      });
  // A folder selected in the list changes no file name: the list tells.
  m_files->GetFileList()->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    e.Skip();
    RefreshPreview(false);
  });
  // The name box has the keyboard when the dialog shows: a name typed at
  // once and Enter choose the file, as in the desktop's own dialogs.
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
    e.Skip();
    CallAfter([this] {
      for (wxWindow* child : m_files->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
          text->SetFocus();
          break;
        }
    });
  });
  Bind(wxEVT_FILECTRL_FOLDERCHANGED, &FileDialogXP::OnFolderChanged, this, kIdFiles);
  Bind(wxEVT_FILECTRL_FILEACTIVATED, &FileDialogXP::OnFileActivated, this, kIdFiles);
  Bind(wxEVT_BUTTON, &FileDialogXP::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &FileDialogXP::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SetViewMode(kViewChoices[std::max(0, m_view->GetSelection())]); },
       kIdView);
  if (m_box && m_request.previewPane)
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetShowPreview(m_box->GetValue()); }, kIdShowPreview);
  else if (m_box)
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_uploadViaFtp = m_box->GetValue(); }, kIdUploadBox);
}

void FileDialogXP::RestorePlace() {
  CRect saved;
  if (!LoadFileDialogPlace(saved) || saved.Width() <= 0 || saved.Height() <= 0) return;
  if (saved == FromWx(GetRect())) return;
  SetSize(ToWx(saved));
  // The monitor the saved place was on (the nearest one when it is on
  // none): a dialog that cannot be reached there is centred.
  const wxPoint centre((saved.left + saved.right) / 2, (saved.top + saved.bottom) / 2);
  int index = wxDisplay::GetFromPoint(centre);
  if (index == wxNOT_FOUND) index = 0;
  const CRect monitor = FromWx(wxDisplay(unsigned(index)).GetGeometry());
  const int caption = std::max(0, wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, this));
  if (FileDialogPlaceIsOffMonitor(saved, monitor, caption)) CentreOnScreen();
}

int FileDialogXP::GetViewMode() const {
  wxListCtrl* list = m_files->GetFileList();
  if (list->HasFlag(wxLC_REPORT)) return kViewDetails;
  if (list->HasFlag(wxLC_LIST)) return kViewList;
  return kViewIcons;
}

void FileDialogXP::SetViewMode(int mode) {
  wxFileListCtrl* list = m_files->GetFileList();
  int choice = 0;
  switch (mode) {
    case kViewDetails:
      list->ChangeToReportMode();
      FitNameColumn();
      choice = 1;
      break;
    case kViewList:
      list->ChangeToListMode();
      choice = 2;
      break;
    case kViewIcons:
    case kViewThumbnails:
    case kViewTiles:
      // The list has one icon view; thumbnails and tiles show as icons.
      list->ChangeToSmallIconMode();
      break;
    default:
      return;  // a value of no view changes nothing
  }
  if (m_view) m_view->SetSelection(choice);
}

void FileDialogXP::SetShowPreview(bool show) {
  if (!m_preview) return;
  m_showPreview = show;
  if (m_box && m_box->GetValue() != show) m_box->SetValue(show);
  if (!show) DropPreview();
  LayoutPreview();
  if (show) RefreshPreview(true);
}

void FileDialogXP::LayoutPreview() {
  if (!m_preview) return;
  m_preview->Show(m_showPreview && !m_previewingVideo);
  m_movie->Show(m_showPreview && m_previewingVideo);
  Layout();
}

CString FileDialogXP::CurrentPath() const {
  // The first selected item of the list, a folder too; else the typed name.
  wxFileListCtrl* list = m_files->GetFileList();
  const long first = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (first >= 0)
    if (const auto* data = reinterpret_cast<const wxFileData*>(list->GetItemData(first)))
      return FromWx(data->GetFilePath());
  const std::vector<CString> names = NamesInControl();
  return names.empty() ? CString() : CString(names[0]).Trim();
}

std::vector<CString> FileDialogXP::NamesInControl() const {
  // The control keeps its multiple-selection style to itself (its window
  // style has only the tab traversal), so its HasMultipleFileSelection()
  // answers false and its GetPath() then fails an assertion: the dialog asks
  // with the style it gave.
  std::vector<CString> names;
  if (IsMultipleSelection()) {
    wxArrayString paths;
    m_files->GetPaths(paths);
    for (const wxString& p : paths) names.push_back(FromWx(p));
  } else {
    names.push_back(FromWx(m_files->GetPath()));
  }
  return names;
}

void FileDialogXP::DropPreview() {
  m_previewTimer.Stop();
  m_pending.Empty();
  if (m_preview) {
    m_preview->ClearPreview();
    m_preview->Refresh();
  }
  if (m_movie) m_movie->Close();
}

void FileDialogXP::RefreshPreview(bool force) {
  if (m_preview) PreviewPath(CurrentPath(), force);
}

void FileDialogXP::RefreshPreviewOfTypedName() {
  if (!m_preview) return;
  const std::vector<CString> names = NamesInControl();
  CString typed = names.empty() ? CString() : names[0];
  typed.Trim();
  if (IsFilePath(typed)) PreviewPath(typed, false);
}

void FileDialogXP::PreviewPath(const CString& path, bool force) {
  if (!m_preview || !m_showPreview || m_refreshing) return;
  m_refreshing = true;
  if (!IsFilePath(path)) {
    // A folder, or nothing that exists: nothing to show.
    m_lastPreviewed.Empty();
    DropPreview();
    if (m_previewingVideo) {
      m_previewingVideo = false;
      LayoutPreview();
    }
  } else if (force || path != m_lastPreviewed) {
    m_lastPreviewed = path;
    m_pending = path;
    // A video plays in the movie window, anything else shows in the
    // picture window; the one not used is emptied.
    const bool video = IsVideoPreviewPath(path);
    if (video != m_previewingVideo) {
      m_previewingVideo = video;
      LayoutPreview();
    }
    if (video) m_preview->ClearPreview();
    else m_movie->Close();
    m_previewTimer.StartOnce(PreviewDelayMs());
  }
  m_refreshing = false;
}

void FileDialogXP::OnPreviewTimer(wxTimerEvent&) {
  if (!m_preview || m_pending.IsEmpty()) return;
  if (m_previewingVideo) {
    m_preview->ClearPreview();
    if (m_movie->Open(m_pending)) {
      m_movie->Play();
      return;
    }
    // No video in it after all: its picture, if it has one.
    m_previewingVideo = false;
    LayoutPreview();
  }
  // A file still being read: try again after the same wait.
  if (m_preview->GetState() == CPicture::kLoading) {
    m_previewTimer.StartOnce(PreviewDelayMs());
    return;
  }
  m_preview->ShowFile(m_pending);
  m_preview->Refresh();
}

void FileDialogXP::OnSelectionChanged(wxFileCtrlEvent&) { RefreshPreview(false); }

void FileDialogXP::FitNameColumn() {
  // The details view lists the names in a column as wide as the longest.
  wxListCtrl* list = m_files->GetFileList();
  if (list->HasFlag(wxLC_REPORT) && list->GetColumnCount() > 0) {
    list->SetColumnWidth(0, wxLIST_AUTOSIZE);
    list->SetColumnWidth(0, std::max(list->GetColumnWidth(0), FromDIP(120)));
  }
}

void FileDialogXP::OnFolderChanged(wxFileCtrlEvent&) {
  FitNameColumn();
  m_lastPreviewed.Empty();
  DropPreview();
  LayoutPreview();
}

void FileDialogXP::Finish(int code) {
  if (IsModal()) {
    EndModal(code);
  } else {
    // Shown by a test's hook rather than run modally.
    SetReturnCode(code);
    Hide();
  }
}

void FileDialogXP::OnFileActivated(wxFileCtrlEvent&) {
  if (AcceptName()) Finish(wxID_OK);
}

void FileDialogXP::OnOk(wxCommandEvent&) {
  if (AcceptName()) Finish(wxID_OK);
}

void FileDialogXP::OnCancel(wxCommandEvent&) {
  DropPreview();
  Finish(wxID_CANCEL);
}

void FileDialogXP::OnTick(wxTimerEvent&) { SaveViewAndPlace(); }

bool FileDialogXP::AcceptName() {
  m_previewTimer.Stop();
  std::vector<CString> names = NamesInControl();
  std::erase_if(names, [](const CString& n) { return n.IsEmpty(); });
  if (names.empty()) return false;
  // A folder typed or chosen: the list opens it.
  if (names.size() == 1 && IsFolderPath(names[0])) {
    m_files->SetDirectory(ToWx(names[0]));
    m_files->SetFilename(wxString());
    return false;
  }
  if (m_request.save) {
    CString& name = names[0];
    if (m_request.forceExtension)
      name = ForceDefaultExtension(name, m_request.defaultExtension);
    else if (!m_request.defaultExtension.IsEmpty() && CFileSpec(name).GetExtension().IsEmpty())
      name = ForceDefaultExtension(name, m_request.defaultExtension);
    if (m_request.promptOverwrite && IsFilePath(name)) {
      MessageBoxRequest ask;
      ask.text = FormatString(kFileExistsText, name);
      ask.caption = LoadString(kSaveAsCaption);
      ask.style = MB_YESNO | MB_ICONWARNING;
      if (Services().ShowMessageBox(ask).answer != IDYES) return false;
    }
  } else {
    for (const CString& name : names)
      if (!IsFilePath(name)) {
        MessageBoxRequest missing;
        missing.text = name + u"\n" + LoadString(kFileNotFoundText);
        missing.style = MB_OK | MB_ICONERROR;
        Services().ShowMessageBox(missing);
        return false;
      }
  }
  m_chosen = std::move(names);
  DropPreview();
  return true;
}

FileChooserRequest::State FileDialogXP::GetState() const {
  FileChooserRequest::State state;
  state.showPreview = m_request.previewPane ? m_showPreview : m_startPreview;
  state.uploadViaFtp = m_uploadViaFtp;
  state.filterIndex = m_files->GetFilterIndex();
  return state;
}

void FileDialogXP::SaveViewAndPlace() {
  const int mode = GetViewMode();
  if (mode != m_lastViewWritten) {
    SaveFileDialogViewMode(!m_request.save, m_request.locationId, mode);
    m_lastViewWritten = mode;
  }
  // The place goes to the settings only when it moved.
  const CRect place = FromWx(GetRect());
  if (place != m_lastPlaceWritten) {
    SaveFileDialogPlace(place);
    m_lastPlaceWritten = place;
  }
}

std::vector<CString> RunClassicFileDialog(wxWindow* parent, const FileChooserRequest& request) {
  FileDialogXP dlg(parent, request);
  const int answer = RunModalDialog(dlg);
  dlg.SaveViewAndPlace();
  if (request.state) *request.state = dlg.GetState();
  // The release of a double-click that chose a file belongs to the dialog,
  // not to the window below it.
  for (int i = 0; i < 200 && wxGetMouseState().LeftIsDown(); ++i) wxMilliSleep(10);
  if (answer != wxID_OK) return {};
  return dlg.GetChosen();
}
