// The upload library's main window: pick a saved site, browse and edit the
// remote folder, collect local files in the upload list and upload them.
// It works on the library's engine: picking or editing a site replaces the
// engine's site, and the upload list shows the engine's queue.
#pragma once

#include <wx/listctrl.h>

#include <cstdint>

#include "upload/settings.h"
#include "upload/ui/ui_common.h"

class wxChoice;
class wxStaticBox;

namespace upwinch::ui {

class CDirListCtrl;
class CDorvoHyperlink;

class CDlgFTP : public wxDialog {
 public:
  CDlgFTP(CFTPEngine& engine, int autoClose);
  ~CDlgFTP() override;

  // The handlers, callable by the bridge and by tests.
  void AddChosenFiles(const wxArrayString& paths);
  void OnAddFiles();
  void OnRemoveFiles();
  void OnUpload();
  void OnClosing();
  void OnSiteChange();
  void ToggleTransferMode();
  void OnConfigure();
  void ListRemoteFolder(bool fromControls = true);
  void OnDeleteRemote();
  void OnNewFolder();
  void FillUploadList(int firstSelected);
  void EnableControls(bool enable);
  void UpdateTitle();
  // The engine's queue changed outside the dialog.
  void QueueChanged();
  // An upload run ended.
  void RunClosed();

  CFTPEngine& m_engine;
  CFTPSettings m_settings;
  wxString m_remotePath;
  int m_autoClose;

  wxChoice* m_sites = nullptr;
  wxTextCtrl* m_pathEdit = nullptr;
  CDirListCtrl* m_folderList = nullptr;
  wxListCtrl* m_uploadList = nullptr;
  wxStaticBox* m_remoteGroup = nullptr;
  wxButton *m_connect = nullptr, *m_upload = nullptr, *m_newFolder = nullptr, *m_delete = nullptr,
           *m_refresh = nullptr, *m_add = nullptr, *m_remove = nullptr, *m_configure = nullptr;
  CDorvoHyperlink* m_link = nullptr;

 private:
  void PathFromControls();
  // Connects and makes the remote folder current; false (logged) when not.
  bool ConnectToRemoteFolder();

  wxTimer m_autoCloseTimer;
  wxTimer m_watchTimer;
  std::uint64_t m_queueGeneration = 0;
  bool m_closing = false;
};

}  // namespace upwinch::ui
