// FileDialogXP: the program's own open and save dialog, used when a caller
// wants a preview of the selected file beside the file list ("Show
// preview": pictures, movies and sounds in a picture window, video files
// playing in a movie window) or the "Queue for FTP upload" box. The preview waits until the
// selection has rested for the double-click time, so that browsing and
// double-clicking do not read every file passed over, and a file already
// shown is not read again. The list's view is remembered per location and
// the dialog's place for all such dialogs (CFileDialogEx's profile values);
// a save dialog forces its extension and asks before replacing a file.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <vector>

#include "platform/services.h"

class CMoviePreview;
class CPicture;
class CFlatCheckBox;
class wxChoice;
class wxFileCtrlEvent;
class wxGenericFileCtrl;
class wxBoxSizer;

class FileDialogXP : public wxDialog {
 public:
  static constexpr int kIdFiles = 1121, kIdView = 1122, kIdPreview = 2390, kIdMovie = 2391, kIdShowPreview = 2706,
                       kIdUploadBox = 2696;

  FileDialogXP(wxWindow* parent, const FileChooserRequest& request);
  ~FileDialogXP() override;

  wxGenericFileCtrl* GetFileCtrl() const { return m_files; }
  CPicture* GetPreview() const { return m_preview; }
  // Where a video file plays instead.
  CMoviePreview* GetMovie() const { return m_movie; }
  // The "Show preview" or "Queue for FTP upload" box; null without either.
  CFlatCheckBox* GetBox() const { return m_box; }

  bool GetShowPreview() const { return m_showPreview; }
  // Shows or hides the preview pane; turning it on previews the selection
  // again.
  void SetShowPreview(bool show);
  // The list's view (FileDialogView; thumbnails and tiles show as icons).
  int GetViewMode() const;
  void SetViewMode(int mode);

  // The selection (or the typed name) changed: the file previews once the
  // selection rests, unless it is the one shown already (`force`: again).
  // A folder or a missing file clears the preview.
  void RefreshPreview(bool force);
  // The same for a name typed in the file-name box, when the box is left.
  void RefreshPreviewOfTypedName();
  const CString& GetPendingPreview() const { return m_pending; }
  const CString& GetLastPreviewed() const { return m_lastPreviewed; }

  // OK or a double-click on a file: the chosen names, with the forced
  // extension; a save asks before replacing an existing file. False keeps
  // the dialog open.
  bool AcceptName();
  const std::vector<CString>& GetChosen() const { return m_chosen; }
  // The boxes and the filter as the user leaves them.
  FileChooserRequest::State GetState() const;
  // Writes the list's view (when it changed) and the dialog's place; done
  // each second while the dialog is open and when it closes.
  void SaveViewAndPlace();

 private:
  void CreateControls();
  void RestorePlace();
  void LayoutPreview();
  void FitNameColumn();
  void OnSelectionChanged(wxFileCtrlEvent& event);
  void OnFolderChanged(wxFileCtrlEvent& event);
  void OnFileActivated(wxFileCtrlEvent& event);
  void OnPreviewTimer(wxTimerEvent& event);
  void OnTick(wxTimerEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  // The path the preview would show now: the first selected name.
  CString CurrentPath() const;
  // Whether the list lets several files be chosen (an open dialog that
  // asked for it).
  bool IsMultipleSelection() const { return !m_request.save && m_request.multiple; }
  // The selected or typed names as the control gives them.
  std::vector<CString> NamesInControl() const;
  void PreviewPath(const CString& path, bool force);
  // Stops a pending preview and clears the pane.
  void DropPreview();
  // Ends the dialog with the code.
  void Finish(int code);

  FileChooserRequest m_request;
  wxGenericFileCtrl* m_files = nullptr;
  wxChoice* m_view = nullptr;
  CPicture* m_preview = nullptr;
  CMoviePreview* m_movie = nullptr;
  CFlatCheckBox* m_box = nullptr;
  wxBoxSizer* m_columns = nullptr;
  wxTimer m_previewTimer;
  wxTimer m_tick;
  bool m_showPreview = false;
  bool m_startPreview = true;
  bool m_uploadViaFtp = false;
  bool m_refreshing = false;
  // The pending or shown file plays in the movie window.
  bool m_previewingVideo = false;
  int m_lastViewWritten = -1;
  CRect m_lastPlaceWritten;
  CString m_pending;
  CString m_lastPreviewed;
  std::vector<CString> m_chosen;
};

// Runs the dialog for a request (the classic chooser the program installs)
// and fills the request's state.
std::vector<CString> RunClassicFileDialog(wxWindow* parent, const FileChooserRequest& request);
