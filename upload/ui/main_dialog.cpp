#include "upload/ui/main_dialog.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/filedlg.h>

#include <algorithm>
#include <numeric>

#include "upload/dir_listing.h"
#include "upload/engine.h"
#include "upload/messages.h"
#include "upload/ui/dir_list_ctrl.h"
#include "upload/ui/site_dialogs.h"
#include "upload/ui/small_dialogs.h"

#ifndef UPWINCH_VERSION_MAJOR
#define UPWINCH_VERSION_MAJOR 0
#define UPWINCH_VERSION_MINOR 0
#define UPWINCH_VERSION_PATCH 0
#endif

namespace upwinch::ui {

namespace {

wxButton* IconButton(wxWindow* parent, int id, const wxArtID& art, const wxString& fallback) {
  wxBitmap bmp = wxArtProvider::GetBitmap(art, wxART_BUTTON, wxSize(16, 16));
  if (bmp.IsOk()) {
    auto* b = new wxButton(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    b->SetBitmap(bmp);
    b->SetName(fallback);
    return b;
  }
  return new wxButton(parent, id, fallback, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
}

}  // namespace

CDlgFTP::CDlgFTP(CFTPEngine& engine, int autoClose)
    : wxDialog(nullptr, wxID_ANY, WxStr(1000), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_engine(engine),
      m_autoClose(autoClose),
      m_autoCloseTimer(this, 1),
      m_watchTimer(this, 2) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  // Site manager.
  auto* siteBox = new wxStaticBoxSizer(wxHORIZONTAL, this, WxStr(1001));
  m_sites = new wxChoice(siteBox->GetStaticBox(), IDC_SITE_COMBO, wxDefaultPosition, wxSize(260, -1), 0, nullptr,
                         wxCB_SORT);
  siteBox->Add(m_sites, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  m_configure = new wxButton(siteBox->GetStaticBox(), IDC_CONFIGURE, WxStr(1002));
  siteBox->Add(m_configure, 0, wxALL, 4);
  top->Add(siteBox, 0, wxEXPAND | wxALL, 6);

  // Remote folder.
  auto* remote = new wxStaticBoxSizer(wxVERTICAL, this, WxStr(85));
  m_remoteGroup = remote->GetStaticBox();
  m_remoteGroup->SetId(IDC_REMOTE_GROUP);
  auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
  m_pathEdit = new wxTextCtrl(m_remoteGroup, IDC_REMOTE_PATH, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER);
  pathRow->Add(m_pathEdit, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_newFolder = IconButton(m_remoteGroup, IDC_NEW_FOLDER, wxART_NEW_DIR, "+");
  m_delete = IconButton(m_remoteGroup, IDC_DELETE_REMOTE, wxART_DELETE, WxStr(1007));
  m_refresh = IconButton(m_remoteGroup, IDC_REFRESH, wxART_REDO, WxStr(1008));
  pathRow->Add(m_newFolder, 0, wxRIGHT, 2);
  pathRow->Add(m_delete, 0, wxRIGHT, 2);
  pathRow->Add(m_refresh, 0);
  remote->Add(pathRow, 0, wxEXPAND | wxALL, 4);
  m_folderList = new CDirListCtrl(m_remoteGroup, IDC_FOLDER_LIST);
  remote->Add(m_folderList, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
  m_connect = new wxButton(m_remoteGroup, IDC_CONNECT, WxStr(1003));
  remote->Add(m_connect, 0, wxALIGN_CENTER | wxALL, 4);
  top->Add(remote, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

  // Local files.
  auto* local = new wxStaticBoxSizer(wxVERTICAL, this, WxStr(1004));
  auto* localRow = new wxBoxSizer(wxHORIZONTAL);
  m_add = IconButton(local->GetStaticBox(), IDC_ADD_FILES, wxART_PLUS, "+");
  m_remove = IconButton(local->GetStaticBox(), IDC_REMOVE_FILES, wxART_MINUS, "-");
  localRow->Add(m_add, 0, wxRIGHT, 2);
  localRow->Add(m_remove, 0);
  local->Add(localRow, 0, wxALL, 4);
  m_uploadList = new wxListCtrl(local->GetStaticBox(), IDC_UPLOAD_LIST, wxDefaultPosition, wxSize(620, 150),
                                wxLC_REPORT | wxBORDER_SUNKEN);
  local->Add(m_uploadList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  top->Add(local, 1, wxEXPAND | wxALL, 6);

  // Bottom line.
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  auto* info = new wxBoxSizer(wxVERTICAL);
  info->Add(new wxStaticText(this, wxID_ANY, WxStr(1000)));
  info->Add(new wxStaticText(this, IDC_NOTICE, WxStr(1010)));
  m_link = new CDorvoHyperlink(this, IDC_HYPERLINK, WxStr(47));
  info->Add(m_link);
  info->Add(new wxStaticText(this, IDC_BUILD_TEXT,
                             Wx(FormatId(1009, {UPWINCH_VERSION_MAJOR, UPWINCH_VERSION_MINOR,
                                                UPWINCH_VERSION_PATCH, 0}))));
  bottom->Add(info, 1);
  m_upload = new wxButton(this, IDC_UPLOAD, WxStr(1005));
  bottom->Add(m_upload, 0, wxALIGN_BOTTOM | wxRIGHT, 6);
  bottom->Add(new wxButton(this, wxID_CANCEL, WxStr(1006)), 0, wxALIGN_BOTTOM);
  top->Add(bottom, 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);

  // Tooltips.
  m_remove->SetToolTip(WxStr(70));
  m_delete->SetToolTip(WxStr(71));
  m_add->SetToolTip(WxStr(72));
  m_newFolder->SetToolTip(WxStr(73));
  m_refresh->SetToolTip(WxStr(74));
  m_upload->SetToolTip(WxStr(75));
  m_configure->SetToolTip(WxStr(76));

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddFiles(); }, IDC_ADD_FILES);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveFiles(); }, IDC_REMOVE_FILES);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpload(); }, IDC_UPLOAD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfigure(); }, IDC_CONFIGURE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ListRemoteFolder(); }, IDC_REFRESH);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ListRemoteFolder(); }, IDC_CONNECT);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteRemote(); }, IDC_DELETE_REMOTE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNewFolder(); }, IDC_NEW_FOLDER);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    OnClosing();
    if (IsModal()) EndModal(wxID_CANCEL);
    else Hide();
  }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    OnClosing();
    if (IsModal()) EndModal(wxID_CANCEL);
    else Hide();
  });
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSiteChange(); }, IDC_SITE_COMBO);
  Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { ToggleTransferMode(); }, IDC_UPLOAD_LIST);
  m_pathEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    if (!m_closing && m_pathEdit->IsEnabled() && m_pathEdit->IsModified()) ListRemoteFolder();
    e.Skip();
  });
  m_pathEdit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ListRemoteFolder(); });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // Auto-close: once the run started here has emptied the queue.
    if (m_engine.GetQueueLength() == 0 && !m_engine.IsRunActive()) {
      m_autoCloseTimer.Stop();
      Close();
    }
  }, 1);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (m_engine.QueueGeneration() != m_queueGeneration && !m_engine.IsRunActive()) FillUploadList(1000);
  }, 2);

  // Initial state.
  int count = FillSiteList(*m_sites);
  EnableControls(count > 0);
  SetMainDialog(this);
  const CString lastSite = lib_settings::ReadLastSite();
  if (!lastSite.IsEmpty()) {
    m_settings.Load(lastSite);
    m_engine.SetSettings(m_settings);
    int index = FindPrefix(*m_sites, Wx(lastSite));
    if (index != -1) m_sites->SetSelection(index);
  }
  UpdateTitle();
  m_link->SetLink(WxStr(47));
  m_link->SetLinkColours(wxColour(0, 0, 255), wxColour(255, 0, 255), wxColour(255, 0, 0));
  m_uploadList->AppendColumn(WxStr(26), wxLIST_FORMAT_LEFT, 60);
  m_uploadList->AppendColumn(WxStr(21), wxLIST_FORMAT_LEFT, 240);
  m_uploadList->AppendColumn(WxStr(22), wxLIST_FORMAT_RIGHT, 75);
  m_uploadList->AppendColumn(WxStr(24), wxLIST_FORMAT_CENTRE, 50);
  m_uploadList->AppendColumn(WxStr(40), wxLIST_FORMAT_LEFT, 215);
  FillUploadList(1000);
  m_folderList->AppendColumn(WxStr(21), wxLIST_FORMAT_LEFT, 240);
  m_folderList->AppendColumn(WxStr(22), wxLIST_FORMAT_RIGHT, 100);
  m_folderList->AppendColumn(WxStr(59), wxLIST_FORMAT_LEFT, 160);
  m_folderList->AppendColumn(WxStr(60), wxLIST_FORMAT_LEFT, 80);
  m_folderList->AppendColumn(WxStr(61), wxLIST_FORMAT_LEFT, 50);
  m_folderList->SetEngine(&m_engine);
  m_folderList->SetPathWindow(m_pathEdit);
  m_folderList->Hide();
  m_remotePath = Wx(m_settings.m_uploadPath);
  m_pathEdit->ChangeValue(m_remotePath);
  Layout();
  m_watchTimer.Start(250);
}

CDlgFTP::~CDlgFTP() {
  m_autoCloseTimer.Stop();
  m_watchTimer.Stop();
  if (MainDialog() == this) SetMainDialog(nullptr);
}

void CDlgFTP::UpdateTitle() { SetTitle(Wx(LoadStr(20) + m_settings.m_host)); }

void CDlgFTP::PathFromControls() { m_remotePath = m_pathEdit->GetValue(); }

void CDlgFTP::EnableControls(bool enable) {
  m_sites->Enable(enable);
  m_upload->Enable(enable);
  m_newFolder->Enable(enable);
  m_refresh->Enable(enable);
  m_delete->Enable(enable);
  m_pathEdit->Enable(enable);
  if (!enable) m_connect->Hide();
}

void CDlgFTP::ListRemoteFolder(bool fromControls) {
  if (fromControls) PathFromControls();
  m_folderList->Hide();
  m_connect->Hide();
  m_remoteGroup->SetLabel(WxStr(84));
  CString target = Cs(m_remotePath);
  m_folderList->Navigate(&target);
  m_remotePath = Wx(m_folderList->GetFolder());
  m_pathEdit->SetModified(false);
  Layout();
}

void CDlgFTP::AddChosenFiles(const wxArrayString& paths) {
  const int before = m_engine.GetQueueLength();
  for (long i = 0; i < m_uploadList->GetItemCount(); ++i) m_uploadList->SetItemState(i, 0, wxLIST_STATE_SELECTED);
  wxString lastFolder;
  for (wxString path : paths) {
    path.Trim().Trim(false);
    int slash = path.Find('/', true);
    wxString name = slash == wxNOT_FOUND ? path : path.Mid(size_t(slash) + 1);
    wxString folder = slash == wxNOT_FOUND ? wxString() : path.Left(size_t(slash));
    if (folder.empty() && slash == 0) folder = "/";
    lastFolder = folder;
    bool duplicate = false;
    for (const CFileDetails& r : m_engine.GetQueue())
      if (Wx(r.localFolder) == folder && Wx(r.name) == name && r.subFolder.IsEmpty()) duplicate = true;
    if (duplicate) {
      ShowMessage(LoadStr(19), LoadStr(1000), kMbOk);
      continue;
    }
    m_engine.AddFile(Cs(folder), CString(), Cs(name), 0);
  }
  if (!lastFolder.empty()) lib_settings::WriteLastFolder(Cs(lastFolder));
  if (m_engine.GetQueueLength() > before) {
    FillUploadList(before);
    m_uploadList->SetFocus();
  }
}

void CDlgFTP::OnAddFiles() {
  wxString filter = WxStr(54);
  while (filter.EndsWith("|")) filter.RemoveLast();
  wxString folder;
  auto queue = m_engine.GetQueue();
  if (!queue.empty()) folder = Wx(queue.back().localFolder);
  wxFileDialog dlg(this, wxString(), folder, wxString(), filter,
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
  if (RunModal(dlg) != wxID_OK) return;
  wxArrayString paths;
  dlg.GetPaths(paths);
  AddChosenFiles(paths);
}

void CDlgFTP::OnRemoveFiles() {
  long row = 0;
  while (row < m_uploadList->GetItemCount()) {
    if (!(m_uploadList->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)) {
      ++row;
      continue;
    }
    const long index = long(m_uploadList->GetItemData(row));
    if (!m_engine.RemoveAt(int(index))) {
      ++row;
      continue;
    }
    m_uploadList->DeleteItem(row);
    for (long i = 0; i < m_uploadList->GetItemCount(); ++i) {
      long data = long(m_uploadList->GetItemData(i));
      if (data > index) m_uploadList->SetItemPtrData(i, wxUIntPtr(data - 1));
    }
  }
  m_queueGeneration = m_engine.QueueGeneration();
  if (m_uploadList->GetItemCount() > 0) {
    long last = m_uploadList->GetItemCount() - 1;
    m_uploadList->SetItemState(last, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_uploadList->SetFocus();
  }
}

void CDlgFTP::OnUpload() {
  PathFromControls();
  m_settings.m_uploadPath = Cs(m_remotePath);
  m_engine.SetSettings(m_settings);
  UpdateTitle();
  wxBusyCursor wait;
  const bool started = m_engine.StartUpload();
  FillUploadList(1000);
  if (started) {
    m_upload->Disable();
    if (m_autoClose) m_autoCloseTimer.Start(500);
  }
}

void CDlgFTP::OnClosing() {
  m_closing = true;
  PathFromControls();
  if (MainDialog() == this) SetMainDialog(nullptr);
  m_engine.ClearQueue();
  int index = m_sites->GetSelection();
  if (index != wxNOT_FOUND) lib_settings::WriteLastSite(Cs(m_sites->GetString(unsigned(index))));
}

void CDlgFTP::OnSiteChange() {
  PathFromControls();
  int index = m_sites->GetSelection();
  if (index == wxNOT_FOUND) return;
  m_settings.Load(Cs(m_sites->GetString(unsigned(index))));
  m_engine.SetSettings(m_settings);
  UpdateTitle();
  m_remotePath = Wx(m_settings.m_uploadPath);
  m_pathEdit->ChangeValue(m_remotePath);
  ListRemoteFolder(false);
}

void CDlgFTP::ToggleTransferMode() {
  for (long row = 0; row < m_uploadList->GetItemCount(); ++row) {
    if (!(m_uploadList->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)) continue;
    const int index = int(m_uploadList->GetItemData(row));
    const bool ascii = m_uploadList->GetItemText(row, 3) == WxStr(52);
    if (m_engine.SetTransferType(index, ascii ? 2 : 1)) m_uploadList->SetItem(row, 3, WxStr(ascii ? 51 : 52));
  }
  m_queueGeneration = m_engine.QueueGeneration();
}

void CDlgFTP::OnConfigure() {
  PathFromControls();
  CDlgSiteConf dlg(m_engine, this);
  RunModal(dlg);
  const CFTPSettings old = m_settings;
  m_settings.Set(Cs(dlg.m_host), Cs(dlg.m_user), Cs(dlg.m_password), Cs(dlg.m_uploadPath), dlg.m_port,
                 dlg.m_anonymous, dlg.m_passive, dlg.m_maxConcurrent);
  m_engine.SetSettings(m_settings);
  const bool changed = m_remotePath != dlg.m_uploadPath || old.DiffMask(m_settings) != 0;
  if (changed) {
    m_remotePath = dlg.m_uploadPath;
    m_pathEdit->ChangeValue(m_remotePath);
    ListRemoteFolder(false);
  }
  UpdateTitle();
  EnableControls(m_sites->GetCount() > 0 || changed);
}

bool CDlgFTP::ConnectToRemoteFolder() {
  if (!m_engine.TestConnection(true, false)) {
    m_engine.Log().Write(kLogFailure, LoadStr(67), {m_engine.GetHost()});
    return false;
  }
  FtpClient* c = m_engine.GetConnection();
  const CString folder = Cs(m_remotePath);
  FtpResult r = c->ChangeDirectory(folder, false);
  if (!r.ok()) r = c->ChangeDirectory(folder, false);
  if (!r.ok()) {
    m_engine.Disconnect();
    m_engine.Log().Write(kLogFailure, LoadStr(62), {folder, r.reply});
    return false;
  }
  return true;
}

void CDlgFTP::OnDeleteRemote() {
  std::vector<long> rows;
  for (long row = m_folderList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = m_folderList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(row);
  if (rows.empty()) {
    ShowMessage(LoadStr(80), LoadStr(44), kMbIconWarning);
    return;
  }
  PathFromControls();
  m_folderList->Hide();
  {
    wxBusyCursor wait;
    if (!ConnectToRemoteFolder()) {
      ListRemoteFolder(false);
      return;
    }
    FtpClient* c = m_engine.GetConnection();
    const auto& entries = m_folderList->Entries();
    for (long row : rows) {
      if (row < 0 || row >= long(entries.size())) continue;
      const DirListEntry& e = entries[size_t(row)];
      if (e.IsStatus() || e.IsParent()) continue;
      const CString path = JoinRemotePath(Cs(m_remotePath), e.name);
      FtpResult r = c->Command(e.IsFolder() ? u"RMD" : u"DELE", path);
      if (r.ok()) {
        m_engine.Log().Write(kLogStep, LoadStr(68), {e.name});
      } else if (e.IsFolder()) {
        ShowMessage(FormatId(81, {e.name}), LoadStr(44), kMbIconWarning);
      } else {
        m_engine.Log().Write(kLogFailure, LoadStr(69), {e.name, r.reply});
      }
    }
    m_engine.Disconnect();
  }
  ListRemoteFolder(false);
}

void CDlgFTP::OnNewFolder() {
  PathFromControls();
  CDlgNewFolder dlg(this);
  if (RunModal(dlg) == wxID_CANCEL) return;
  const CString name = Cs(dlg.m_folderName);
  if (!name.IsEmpty()) {
    wxBusyCursor wait;
    if (ConnectToRemoteFolder()) {
      FtpResult r = m_engine.GetConnection()->Command(u"MKD", JoinRemotePath(Cs(m_remotePath), name));
      if (!r.ok()) m_engine.Log().Write(kLogFailure, LoadStr(79), {name, r.reply});
      m_engine.Disconnect();
    }
  }
  ListRemoteFolder(false);
}

void CDlgFTP::FillUploadList(int firstSelected) {
  m_uploadList->DeleteAllItems();
  const auto queue = m_engine.GetQueue();
  m_queueGeneration = m_engine.QueueGeneration();
  // Rows in file-name order, letter case ignored; each row keeps its
  // record's index in the queue.
  std::vector<size_t> order(queue.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return queue[a].name.CompareNoCase(queue[b].name) < 0; });
  for (size_t i : order) {
    const CFileDetails& r = queue[i];
    long row = m_uploadList->InsertItem(m_uploadList->GetItemCount(), Wx(r.subFolder));
    m_uploadList->SetItem(row, 1, Wx(r.name));
    m_uploadList->SetItem(row, 2, Wx(FormatSize(r.size)));
    m_uploadList->SetItem(row, 3, WxStr(r.transferType == 2 ? 51 : 52));
    m_uploadList->SetItem(row, 4, Wx(r.localFolder));
    m_uploadList->SetItemPtrData(row, wxUIntPtr(i));
    if (int(i) >= firstSelected) m_uploadList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  m_upload->Enable(!queue.empty() && !m_engine.IsRunActive());
}

void CDlgFTP::QueueChanged() {
  if (!m_engine.IsRunActive()) FillUploadList(1000);
}

void CDlgFTP::RunClosed() {
  ListRemoteFolder(false);
  FillUploadList(1000);
}

}  // namespace upwinch::ui
