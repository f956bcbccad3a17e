// The exported functions and the library's application object.
// Nothing is thrown across this boundary and no pointer of the caller is
// kept: every string is copied during the call.
#define UPWINCH_BUILDING 1
#include "upload/upwinch.h"

#include <memory>

#include "upload/engine.h"
#include "upload/file_name.h"
#include "upload/log_string.h"
#include "upload/messages.h"
#include "upload/text.h"
#ifdef UPWINCH_WITH_UI
#include "upload/ui/ui_host.h"
#endif

using namespace upwinch;

namespace {

// Made when the library is loaded, destroyed when it is unloaded (or the
// process ends): the one engine behind every export.
class CDorvoFTPApp {
 public:
  CDorvoFTPApp() {
    EnsureCurlInitialised();
    m_engine = std::make_unique<CFTPEngine>();
#ifdef UPWINCH_WITH_UI
    ui::Attach(*m_engine);
#endif
  }
  ~CDorvoFTPApp() { ExitInstance(); }

  void ExitInstance() {
    if (!m_engine) return;
    // Every worker and the dispatcher are stopped and joined by the engine.
    m_engine->StopUpload();
#ifdef UPWINCH_WITH_UI
    ui::Detach();
#endif
    m_engine.reset();
    ReleaseCurl();
  }

  CFTPEngine& Engine() { return *m_engine; }

 private:
  std::unique_ptr<CFTPEngine> m_engine;
};

CDorvoFTPApp theApp;

CString Text(const char16_t* s) { return s ? CString(s) : CString(); }

template <typename F>
int Guard(F&& f) {
  try {
    return f();
  } catch (...) {
    return -1;
  }
}

int AddFiles(const char16_t* folder, const char16_t* sub, const char16_t* mask, int type, bool recurse) {
  return Guard([&] {
    AddResult r;
    CString m = Text(mask);
    theApp.Engine().AddFiles(Text(folder), Text(sub), m, type, recurse, &r);
    if (r.unreadable > 0 || r.folderErrors > 0) return -1;
    // A single file named without wildcards must exist.
    if (r.matched == 0 && !m.IsEmpty() && !HasWildcards(m)) {
      theApp.Engine().Log().Write(kLogFailure, LoadStr(218), {m});
      return -1;
    }
    return 0;
  });
}

}  // namespace

extern "C" {

int FTP_AddFileToUpload(const char16_t* localFolder, const char16_t* subFolder, const char16_t* mask,
                        int transferType) {
  return AddFiles(localFolder, subFolder, mask, transferType, false);
}

int FTP_AddSubDirFilesToUpload(const char16_t* localFolder, const char16_t* subFolder, const char16_t* mask,
                               int transferType) {
  return AddFiles(localFolder, subFolder, mask, transferType, true);
}

int FTP_ClearFilesToUpload(void) {
  return Guard([] {
    theApp.Engine().ClearQueue();
    return 0;
  });
}

int FTP_GetUploadURL(char16_t* buffer) {
  if (!buffer) return -1;
  return Guard([&] {
    CFTPEngine& e = theApp.Engine();
    CString path = e.GetUploadPath();
    CString text = e.GetHost() + u"/" + e.GetUser();
    if (!path.IsEmpty() && path != u"/") text += path;
    text += u"/";
    if (text.Left(6) == u"ftp://") text = text.Mid(6);
    text = u"http://" + text;
    std::char_traits<char16_t>::copy(buffer, text.c_str(), size_t(text.GetLength()) + 1);
    return 0;
  });
}

int FTP_LaunchConnectionDialog(int autoClose, int productId) {
  return Guard([&] {
    CFTPEngine& e = theApp.Engine();
    e.Log().Write(kLogStep, CString(u"Loading NimbrelDlg"));
#ifdef UPWINCH_WITH_UI
    ui::LaunchConnectionDialog(e, autoClose, productId);
#else
    (void)autoClose;
    (void)productId;
    ShowMessage(FormatId(211, {LoadStr(212)}), LoadStr(17), kMbIconWarning);
#endif
    return e.IsCancelled() ? 1 : 0;
  });
}

int FTP_SetAccount(const char16_t* user, const char16_t* password) {
  return Guard([&] {
    theApp.Engine().SetAccount(Text(user), Text(password));
    return 0;
  });
}

int FTP_SetAnonymous(int anonymous) {
  return Guard([&] {
    theApp.Engine().SetAnonymous((anonymous & 0xFF) != 0);
    return 0;
  });
}

int FTP_SetHost(const char16_t* host, int port) {
  return Guard([&] {
    theApp.Engine().SetHost(Text(host), port);
    return 0;
  });
}

int FTP_SetPASV(int passive) {
  return Guard([&] {
    theApp.Engine().SetPassive((passive & 0xFF) != 0);
    return 0;
  });
}

int FTP_SetUploadFolder(const char16_t* remotePath) {
  return Guard([&] {
    theApp.Engine().SetUploadPath(Text(remotePath));
    return 0;
  });
}

int FTP_StartUpload(void) {
  return Guard([] { return theApp.Engine().StartUpload() ? 0 : -1; });
}

int FTP_StillUploading(void) {
  return Guard([] { return theApp.Engine().CountActiveWorkers(); });
}

int FTP_StopUpload(void) {
  return Guard([] {
    theApp.Engine().StopUpload();
    return 0;
  });
}

int FTP_TestConnection(void) {
  return Guard([] { return theApp.Engine().TestConnection(true, true) ? 0 : -1; });
}

int FTP_SetTextLookup(FTP_TextLookupFn lookup) {
  SetTextLookup(lookup);
  return 0;
}

}  // extern "C"
