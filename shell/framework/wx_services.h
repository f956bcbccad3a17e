// The platform services on wxWidgets: message boxes (with the "Don't show
// this warning again" box), progress with cancel, the wait cursor, status
// text in the main frame, modifier keys, file and folder choosers and the
// clipboard with named private formats. Opening files and starting
// programs stay the platform's (argv, no shell).
#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

#include "platform/services.h"

class wxDialog;
class wxWindow;

class WxServices : public HeadlessServices {
 public:
  MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) override;
  std::unique_ptr<ProgressDisplay> BeginProgress(const CString& title, bool canCancel) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void SetStatusText(const CString& text) override;
  unsigned GetModifierKeys() override;
  std::vector<CString> ChooseFiles(const FileChooserRequest& request) override;
  CString ChooseFolder(const CString& title, const CString& initialFolder) override;
  bool SetClipboard(const std::vector<std::pair<CString, std::vector<BYTE>>>& formats) override;
  bool GetClipboard(const CString& format, std::vector<BYTE>& out) override;
  bool HasClipboardFormat(const CString& format) override;
};

// The clipboard's formats are asked once and the answers kept until the
// clipboard changes hands, the program sets it or this is called (a menu
// opening calls it, so that its items see the clipboard as it is).
void ForgetClipboardAnswers();
// How many times the clipboard's owner was asked what it offers.
long ClipboardRoundTrips();

// The name a save dialog answers for the name chosen: the request's default
// extension appended when the name has none, or (forceExtension) when its
// extension is another one.
CString SavePathWithExtension(const CString& chosen, const FileChooserRequest& request);
// That name in `path`; when it is not the name chosen and replaces a file,
// only when the user says Yes ("... already exists. Do you want to replace
// it?"); false asks for another name.
bool AcceptSavePath(const CString& chosen, const FileChooserRequest& request, CString& path);

// The file filter of the program's dialogs ("Movies (*.qmv)|*.qmv|All
// files (*.*)|*.*||") in the toolkit's form (no trailing "||").
wxString ToWxFilter(const CString& filter);

// Runs a modal dialog, or hands it to the test hook, which answers the
// code the dialog would have ended with.
int RunModalDialog(wxDialog& dialog);
void SetModalHookForTesting(std::function<int(wxDialog&)> hook);

// The program's own file dialog, which a request with a preview pane or an
// upload box asks for; installed by the program at start-up (without it
// the toolkit's dialog serves every request). It answers the chosen paths,
// none after Cancel, and fills the request's state.
using ClassicFileChooser = std::function<std::vector<CString>(wxWindow* parent, const FileChooserRequest& request)>;
void SetClassicFileChooser(ClassicFileChooser chooser);
