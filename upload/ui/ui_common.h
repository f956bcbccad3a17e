// Shared pieces of the upload library's dialogs: text conversion, the
// control ids they keep, modal runs that tests can take over, and the
// bridge between the engine and the windows.
#pragma once

#include <wx/wx.h>

#include <functional>

#include "platform/cstring.h"
#include "upload/text.h"

namespace upwinch {

class CFTPEngine;

namespace ui {

inline wxString Wx(const CString& s) { return wxString::FromUTF8(s.ToUtf8()); }
inline CString Cs(const wxString& s) { return CString::FromUtf8(std::string(s.ToUTF8())); }
inline wxString WxStr(int id) { return Wx(LoadStr(id)); }

// Runs a dialog modally, or hands it to the test hook, which answers the
// code the dialog would have ended with.
int RunModal(wxDialog& dialog);
void SetModalHookForTesting(std::function<int(wxDialog&)> hook);

// A live dialog of the library asks the bridge for these.
class CDlgFTP;
class CDlgProgress;
CDlgFTP* MainDialog();
void SetMainDialog(CDlgFTP* dialog);
// Makes the bridge the engine's view (tests use the dialogs without the
// exports).
void AttachForTesting(CFTPEngine& engine);

// The folder of the running program, with a trailing '/'.
wxString HostProgramFolder();

// Control ids of the dialogs.
enum : int {
  // main dialog
  IDC_REMOTE_PATH = 1005,
  IDC_UPLOAD_LIST = 1011,
  IDC_ADD_FILES = 1012,
  IDC_REMOVE_FILES = 1013,
  IDC_UPLOAD = 1014,
  IDC_DELETE_REMOTE = 1015,
  IDC_NEW_FOLDER = 1016,
  IDC_SITE_COMBO = 1037,
  IDC_HYPERLINK = 1040,
  IDC_BUILD_TEXT = 1041,
  IDC_NOTICE = 1043,
  IDC_CONFIGURE = 1044,
  IDC_FOLDER_LIST = 1045,
  IDC_REFRESH = 1046,
  IDC_REMOTE_GROUP = 1047,
  IDC_CONNECT = 1048,
  // progress dialog
  IDC_PROGRESS_BAR = 1024,
  IDC_ANIMATION = 1028,
  IDC_PROGRESS_LIST = 1029,
  // site configuration
  IDC_HOST = 1000,
  IDC_USER = 1001,
  IDC_PASSWORD = 1002,
  IDC_PORT = 1003,
  IDC_ANONYMOUS = 1004,
  IDC_UPLOAD_TO = 1005,
  IDC_TEST = 1006,
  IDC_SAVE = 1008,
  IDC_PASV = 1009,
  IDC_SAVE_AS = 1010,
  IDC_SHOW_OFFER = 1051,
  // save dialog
  IDC_SAVE_PASSWORD = 1039,
  // new folder dialog
  IDC_FOLDER_NAME = 1048,
  // hosting offer
  IDC_DONT_SHOW = 1036,
  IDC_PICTURE_FRAME = 1042,
};

}  // namespace ui
}  // namespace upwinch
