// The bridge between the engine and the windows, and the set-up of the
// toolkit when the host program has none.
#include "upload/ui/ui_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <memory>

#include <wx/generic/msgdlgg.h>

#include "upload/engine.h"
#include "upload/log_string.h"
#include "upload/messages.h"
#include "upload/settings.h"
#include "upload/ui/main_dialog.h"
#include "upload/ui/progress_dialog.h"
#include "upload/ui/small_dialogs.h"
#include "upload/ui/ui_common.h"

namespace upwinch::ui {

namespace {

// The toolkit's application object when the library had to make one.
class UpwinchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

class Bridge final : public IEngineView {
 public:
  bool CanShow() override {
    // Windows need the toolkit's thread and a loop that runs them: the
    // host's own, or one of the library's modal dialogs.
    return wxTheApp && wxIsMainThread() && (!m_ownToolkit || m_modalDepth > 0);
  }

  void RunStarted(CFTPEngine& engine) override {
    CloseProgress();
    auto* dlg = new CDlgProgress(&engine);
    dlg->SetTitleHost(engine.GetHost());
    for (const RunRow& row : engine.RunRows()) dlg->AddItem(row.name, row.size, row.transferType);
    dlg->FillList();
    dlg->onRunClosed = [this, &engine] {
      // Not from inside the dialog's own timer handler: a moment later, on
      // a handler of ours, so that nothing of the library is left waiting
      // in the host's queue once the library is unloaded.
      Handler().CallAfter([this, &engine] { RunClosed(engine); });
    };
    m_progress = dlg;
    dlg->Show();
  }

  void QueueChanged(CFTPEngine&) override {
    if (m_main && wxTheApp && wxIsMainThread()) m_main->QueueChanged();
  }

  void RunClosed(CFTPEngine& engine) {
    CloseProgress();
    if (m_main) m_main->RunClosed();
    const CString text = FailureSummaryText(engine.LastRunSummary());
    if (!text.IsEmpty()) ShowMessage(text, HostCaption(engine.GetHost()), kMbIconWarning);
  }

  void CloseProgress() {
    if (!m_progress) return;
    CDlgProgress* dlg = m_progress;
    m_progress = nullptr;
    dlg->onRunClosed = nullptr;
    // At once, not at the next idle time: the library may be unloaded
    // before the host's loop gets there. Never called from the window's
    // own handlers.
    delete dlg;
  }

  wxEvtHandler& Handler() {
    if (!m_handler) m_handler = std::make_unique<wxEvtHandler>();
    return *m_handler;
  }
  // Drops calls still queued for the library.
  void DropHandler() { m_handler.reset(); }

  CFTPEngine* m_engine = nullptr;
  CDlgProgress* m_progress = nullptr;
  CDlgFTP* m_main = nullptr;
  bool m_ownToolkit = false;
  int m_modalDepth = 0;
  std::function<int(wxDialog&)> m_modalHook;
  std::unique_ptr<wxEvtHandler> m_handler;
};

Bridge& B() {
  static Bridge bridge;
  return bridge;
}

int MessageBoxFlags(unsigned flags) {
  int style = (flags & 0xF) == kMbYesNo ? (wxYES_NO | wxNO_DEFAULT) : wxOK;
  switch (flags & 0xF0) {
    case kMbIconError: style |= wxICON_ERROR; break;
    case kMbIconWarning: style |= wxICON_WARNING; break;
    case kMbIconInformation: style |= wxICON_INFORMATION; break;
    default: break;
  }
  return style;
}

int PresentMessage(const CString& text, const CString& caption, unsigned flags) {
  wxString body = Wx(text);
  body.Replace("\r\n", "\n");
  // The toolkit's own box of the desktop runs a loop of the desktop's,
  // which a host program asked to end cannot end first (it stays up over a
  // program that is closing); this one runs a modal loop of the toolkit's
  // that the host ends as Cancel.
  wxGenericMessageDialog dlg(nullptr, body, Wx(caption.IsEmpty() ? LoadStr(1000) : caption), MessageBoxFlags(flags));
  ++B().m_modalDepth;
  int answer = dlg.ShowModal();
  --B().m_modalDepth;
  return answer == wxID_YES ? kIdYes : answer == wxID_NO ? kIdNo : answer == wxID_CANCEL ? kIdCancel : kIdOk;
}

// Keeps the toolkit's libraries in the process once it has set up GTK:
// GTK cannot be unloaded and loaded again.
void PinToolkit() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(static_cast<bool (*)(int&, char**)>(&wxEntryStart)), &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  if (dladdr(reinterpret_cast<void*>(&wxMessageBox), &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Sets up the toolkit when the host has not; false when it cannot (no
// display).
bool EnsureToolkit(CString& why) {
  if (wxTheApp) return true;
  static int argc = 1;
  static char name[] = "upwinch";
  static char* argv[] = {name, nullptr};
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) {
    why = LoadStr(212);
    return false;
  }
  wxApp::SetInstance(new UpwinchApp());
  if (!wxEntryStart(argc, argv)) {
    why = LoadStr(212);
    if (wxTheApp) {
      wxEntryCleanup();
    }
    return false;
  }
  PinToolkit();
  wxTheApp->CallOnInit();
  B().m_ownToolkit = true;
  return true;
}

}  // namespace

int RunModal(wxDialog& dialog) {
  Bridge& b = B();
  ++b.m_modalDepth;
  int result = b.m_modalHook ? b.m_modalHook(dialog) : dialog.ShowModal();
  --b.m_modalDepth;
  return result;
}

void SetModalHookForTesting(std::function<int(wxDialog&)> hook) { B().m_modalHook = std::move(hook); }

CDlgFTP* MainDialog() { return B().m_main; }
void SetMainDialog(CDlgFTP* dialog) { B().m_main = dialog; }

wxString HostProgramFolder() { return wxString::FromUTF8(CLogString::HostProgramFolder()); }

void AttachForTesting(CFTPEngine& engine) { Attach(engine); }

void Attach(CFTPEngine& engine) {
  Bridge& b = B();
  b.m_engine = &engine;
  engine.SetView(&b);
  SetMessagePresenter(PresentMessage, [] { return B().CanShow(); });
}

void Detach() {
  Bridge& b = B();
  if (b.m_engine) b.m_engine->SetView(nullptr);
  SetMessagePresenter(nullptr, nullptr);
  b.CloseProgress();
  b.DropHandler();
  b.m_main = nullptr;
  b.m_engine = nullptr;
  if (b.m_ownToolkit && wxTheApp) {
    // Windows of ours that are still pending deletion go first.
    wxTheApp->ProcessIdle();
    wxEntryCleanup();
    b.m_ownToolkit = false;
  }
}

bool LaunchConnectionDialog(CFTPEngine& engine, int autoClose, int productId) {
  CString why;
  if (!EnsureToolkit(why)) {
    ShowMessage(FormatId(211, {why}), LoadStr(17), kMbIconWarning);
    return false;
  }
  Bridge& b = B();
  ++b.m_modalDepth;
  // The hosting offer comes first, unless the user declined it.
  const DWORD hidden = lib_settings::ReadHideOffer();
  const wxString picture = OfferPicturePath();
  const int readable = ::access(picture.utf8_str(), R_OK) == 0 ? 0 : -1;
  if (hidden == 0 && productId != 0 && readable == 0) {
    CDlgNimbrel offer(productId);
    RunModal(offer);
  } else {
    engine.Log().Write(kLogDecision, u"dw=%1!d!, iProd=%2!d!, bmp=%3!d!\n", {int(hidden), productId, readable});
  }
  {
    CDlgFTP dlg(engine, autoClose);
    RunModal(dlg);
  }
  --b.m_modalDepth;
  // Windows closed in the dialog are deleted now, while the loop is ours.
  if (b.m_ownToolkit) wxTheApp->ProcessIdle();
  return true;
}

}  // namespace upwinch::ui
