#include "shell/framework/wx_services.h"

#include <map>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/utils.h>

#include "platform/resources.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/mti_frame.h"
#include "shell/framework/toolkit_call.h"
#include "shell/framework/wx_convert.h"

namespace {

// The message dialog's template and its check box, by which a language
// library names their texts.
constexpr UINT kMessageTemplate = 5179;
constexpr int kDontShowAgainId = 1505;

std::function<int(wxDialog&)> g_modalHook;

wxWindow* DialogParent() {
  wxWindow* w = AfxGetMainWnd();
  return w ? w : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

class WxProgress : public ProgressDisplay {
 public:
  WxProgress(const CString& title, bool canCancel)
      : m_dialog(ToWx(title), wxString(' ', 60), 100, DialogParent(),
                 wxPD_APP_MODAL | wxPD_AUTO_HIDE | (canCancel ? wxPD_CAN_ABORT : 0)) {}
  void SetText(const CString& text) override {
    m_text = ToWx(text);
    m_dialog.Update(Percent(), m_text);
  }
  void SetRange(int lower, int upper) override {
    m_lower = lower;
    m_upper = upper;
  }
  void SetPos(int pos) override {
    m_pos = pos;
    m_cancelled |= !m_dialog.Update(Percent(), m_text);
  }
  bool IsCancelled() override {
    m_cancelled |= m_dialog.WasCancelled();
    if (!m_cancelled) m_cancelled |= !m_dialog.Update(Percent(), m_text);
    return m_cancelled;
  }

 private:
  int Percent() const {
    if (m_upper <= m_lower) return 0;
    return std::clamp((m_pos - m_lower) * 99 / (m_upper - m_lower), 0, 99);
  }
  wxProgressDialog m_dialog;
  wxString m_text;
  int m_lower = 0, m_upper = 100, m_pos = 0;
  bool m_cancelled = false;
};

// A private clipboard format carried by name.
wxDataFormat FormatOf(const CString& name) {
  if (name == kClipboardText) return wxDataFormat(wxDF_UNICODETEXT);
  return wxDataFormat(ToWx(name));
}

}  // namespace

int RunModalDialog(wxDialog& dialog) {
  if (g_modalHook) return g_modalHook(dialog);
  return dialog.ShowModal();
}

void SetModalHookForTesting(std::function<int(wxDialog&)> hook) { g_modalHook = std::move(hook); }

wxString ToWxFilter(const CString& filter) {
  wxString f = ToWx(filter);
  while (f.EndsWith("|")) f.RemoveLast();
  return f;
}

MessageBoxResult WxServices::ShowMessageBox(const MessageBoxRequest& request) {
  if (!wxTheApp) return HeadlessServices::ShowMessageBox(request);
  long style = 0;
  switch (request.style & MB_TYPEMASK) {
    case MB_OKCANCEL: style = wxOK | wxCANCEL; break;
    case MB_YESNO: style = wxYES_NO; break;
    case MB_YESNOCANCEL: style = wxYES_NO | wxCANCEL; break;
    case MB_RETRYCANCEL: style = wxOK | wxCANCEL; break;
    default: style = wxOK; break;
  }
  switch (request.style & MB_ICONMASK) {
    case MB_ICONERROR: style |= wxICON_ERROR; break;
    case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case MB_ICONWARNING: style |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: break;
  }
  const int def = DefaultMessageBoxAnswer(request.style);
  if (def == IDNO) style |= wxNO_DEFAULT;
  if (def == IDCANCEL && (request.style & MB_TYPEMASK) != MB_OK) style |= wxCANCEL_DEFAULT;
  wxRichMessageDialog dlg(DialogParent(), ToWx(request.text),
                          request.caption.IsEmpty() ? wxString("Kovrin") : ToWx(request.caption), style);
  // The buttons and the check box speak the user's language: the texts of
  // the message dialog's template, its buttons by their answers' ids.
  const auto text = [](int id, const char* english) {
    CString found;
    return LookupDialogText(kMessageTemplate, id, &found) ? ToWx(found) : wxString(english);
  };
  if ((request.style & MB_TYPEMASK) == MB_RETRYCANCEL) dlg.SetOKCancelLabels(text(IDRETRY, "&Retry"), text(IDCANCEL, "Cancel"));
  if (request.offerDontShowAgain) dlg.ShowCheckBox(text(kDontShowAgainId, "Don't show this warning again"), request.dontShowAgain);
  const int r = RunModalDialog(dlg);
  MessageBoxResult out;
  out.dontShowAgain = request.offerDontShowAgain && dlg.IsCheckBoxChecked();
  switch (r) {
    case wxID_YES: out.answer = IDYES; break;
    case wxID_NO: out.answer = IDNO; break;
    case wxID_CANCEL: out.answer = IDCANCEL; break;
    default: out.answer = (request.style & MB_TYPEMASK) == MB_RETRYCANCEL ? IDRETRY : IDOK; break;
  }
  return out;
}

std::unique_ptr<ProgressDisplay> WxServices::BeginProgress(const CString& title, bool canCancel) {
  if (!wxTheApp) return HeadlessServices::BeginProgress(title, canCancel);
  return std::make_unique<WxProgress>(title, canCancel);
}

void WxServices::BeginWaitCursor() {
  if (wxTheApp) wxBeginBusyCursor();
}

void WxServices::EndWaitCursor() {
  if (wxTheApp && wxIsBusy()) wxEndBusyCursor();
}

void WxServices::SetStatusText(const CString& text) {
  if (auto* frame = dynamic_cast<wxFrame*>(AfxGetMainWnd()))
    if (frame->GetStatusBar()) frame->SetStatusText(ToWx(text), frame->GetStatusBar()->GetFieldsCount() > 1 ? 1 : 0);
}

unsigned WxServices::GetModifierKeys() {
  if (!wxTheApp) return 0;
  unsigned m = 0;
  if (wxGetKeyState(WXK_SHIFT)) m |= kModShift;
  if (wxGetKeyState(WXK_CONTROL)) m |= kModControl;
  if (wxGetKeyState(WXK_ALT)) m |= kModAlt;
  return m;
}

namespace {
constexpr UINT kFileExistsText = 6196;
constexpr UINT kSaveAsCaption = 6300;

ClassicFileChooser& ClassicChooser() {
  static ClassicFileChooser chooser;
  return chooser;
}
}  // namespace

void SetClassicFileChooser(ClassicFileChooser chooser) { ClassicChooser() = std::move(chooser); }

std::vector<CString> WxServices::ChooseFiles(const FileChooserRequest& request) {
  if (!wxTheApp) return {};
  if ((request.previewPane || request.uploadBox) && ClassicChooser()) return ClassicChooser()(DialogParent(), request);
  long style = request.save ? wxFD_SAVE : wxFD_OPEN;
  if (request.save && request.promptOverwrite) style |= wxFD_OVERWRITE_PROMPT;
  if (!request.save && request.multiple) style |= wxFD_MULTIPLE;
  if (!request.save) style |= wxFD_FILE_MUST_EXIST;
  wxFileDialog dlg(DialogParent(), ToWx(request.title), ToWx(request.folder), ToWx(request.fileName),
                   request.filter.IsEmpty() ? wxString(wxFileSelectorDefaultWildcardStr) : ToWxFilter(request.filter),
                   style);
  dlg.SetFilterIndex(request.filterIndex);
  for (;;) {
    const int answer = RunModalDialog(dlg);
    if (request.state) request.state->filterIndex = dlg.GetFilterIndex();
    if (answer != wxID_OK) return {};
    std::vector<CString> out;
    if (request.multiple && !request.save) {
      wxArrayString paths;
      dlg.GetPaths(paths);
      for (const wxString& p : paths) out.push_back(FromWx(p));
      return out;
    }
    const CString chosen = FromWx(dlg.GetPath());
    CString path = chosen;
    if (request.save && !AcceptSavePath(chosen, request, path)) {
      dlg.SetPath(ToWx(chosen));
      continue;
    }
    out.push_back(path);
    return out;
  }
}

bool AcceptSavePath(const CString& chosen, const FileChooserRequest& request, CString& path) {
  path = SavePathWithExtension(chosen, request);
  // The dialog asked about the name as typed; the name with its extension
  // added is another file, which is not replaced without asking either.
  if (path == chosen || !request.promptOverwrite || !wxFileExists(ToWx(path))) return true;
  MessageBoxRequest ask;
  ask.text = FormatString(kFileExistsText, path);
  ask.caption = LoadString(kSaveAsCaption);
  ask.style = MB_YESNO | MB_ICONWARNING;
  return Services().ShowMessageBox(ask).answer == IDYES;
}

CString SavePathWithExtension(const CString& chosen, const FileChooserRequest& request) {
  CString ext = request.defaultExtension;
  if (!ext.IsEmpty() && ext[0] == u'.') ext = ext.Mid(1);
  if (ext.IsEmpty() || chosen.IsEmpty()) return chosen;
  const CString dotted = CString(u".") + ext;
  const CString has = ExtensionOfPath(chosen);
  if (request.forceExtension ? has.CompareNoCase(dotted) != 0 : has.IsEmpty()) return chosen + dotted;
  return chosen;
}

CString WxServices::ChooseFolder(const CString& title, const CString& initialFolder) {
  if (!wxTheApp) return CString();
  wxDirDialog dlg(DialogParent(), ToWx(title), ToWx(initialFolder), wxDD_DEFAULT_STYLE);
  if (RunModalDialog(dlg) != wxID_OK) return CString();
  return FromWx(dlg.GetPath());
}

// Reading the clipboard waits for its owner's answer in a nested event loop.
// A timer or a posted event handled inside that wait (a menu's Paste
// enabling, say) must not open it again: the toolkit refuses, with an
// assertion, and the outer reader's answer would be lost. Such a caller gets
// "nothing there" and asks again on its next update.
static bool ClipboardBusy() { return wxTheClipboard->IsOpened(); }

namespace {

// What the clipboard was last found to offer, format by format. Every
// question costs a round trip to the clipboard's owner, waited for in a
// nested loop of the toolkit's, and the Edit commands' enabling asks on every
// idle update: the answers are kept until the clipboard changes hands (the
// toolkit tells), the program sets it, or a menu opens (whose items must be
// right even where the change was not told).
struct SClipboardAnswers {
  std::map<CString, bool> formats;
  long roundTrips = 0;
  bool watching = false;
};

SClipboardAnswers& ClipboardAnswers() {
  static SClipboardAnswers answers;
  return answers;
}

void OnClipboardOwnerChange(void*, void*, void*) { ClipboardAnswers().formats.clear(); }

// Asks the toolkit to tell when the clipboard changes hands. Where it
// cannot (no such call, or a display that does not report it), the answers
// still go when a menu opens or the program sets the clipboard.
void WatchClipboardOwner() {
  SClipboardAnswers& answers = ClipboardAnswers();
  if (answers.watching) return;
  answers.watching = true;
  using Intern = void* (*)(const char*, int);
  using GetClipboard = void* (*)(void*);
  using Connect = unsigned long (*)(void*, const char*, void (*)(void*, void*, void*), void*, void*, int);
  auto intern = ToolkitCall<Intern>("gdk_atom_intern");
  auto get = ToolkitCall<GetClipboard>("gtk_clipboard_get");
  auto connect = ToolkitCall<Connect>("g_signal_connect_data");
  if (!intern || !get || !connect) return;
  if (void* clipboard = get(intern("CLIPBOARD", 0)))
    connect(clipboard, "owner-change", &OnClipboardOwnerChange, nullptr, nullptr, 0);
}

}  // namespace

void ForgetClipboardAnswers() { ClipboardAnswers().formats.clear(); }

long ClipboardRoundTrips() { return ClipboardAnswers().roundTrips; }

bool WxServices::SetClipboard(const std::vector<std::pair<CString, std::vector<BYTE>>>& formats) {
  HeadlessServices::SetClipboard(formats);
  if (!wxTheApp) return true;
  ForgetClipboardAnswers();
  if (ClipboardBusy() || !wxTheClipboard->Open()) return false;
  auto* composite = new wxDataObjectComposite;
  for (const auto& [name, bytes] : formats) {
    if (name == kClipboardText) {
      composite->Add(new wxTextDataObject(wxString::FromUTF8(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    } else {
      auto* custom = new wxCustomDataObject(FormatOf(name));
      custom->SetData(bytes.size(), bytes.data());
      composite->Add(custom);
    }
  }
  const bool ok = wxTheClipboard->SetData(composite);
  wxTheClipboard->Close();
  return ok;
}

bool WxServices::GetClipboard(const CString& format, std::vector<BYTE>& out) {
  if (!wxTheApp) return HeadlessServices::GetClipboard(format, out);
  if (ClipboardBusy() || !wxTheClipboard->Open()) return false;
  bool ok = false;
  if (format == kClipboardText) {
    wxTextDataObject text;
    if (wxTheClipboard->GetData(text)) {
      const std::string s(text.GetText().utf8_str());
      out.assign(s.begin(), s.end());
      ok = true;
    }
  } else {
    wxCustomDataObject custom(FormatOf(format));
    if (wxTheClipboard->GetData(custom)) {
      const BYTE* p = static_cast<const BYTE*>(custom.GetData());
      out.assign(p, p + custom.GetSize());
      ok = true;
    }
  }
  wxTheClipboard->Close();
  return ok;
}

bool WxServices::HasClipboardFormat(const CString& format) {
  if (!wxTheApp) return HeadlessServices::HasClipboardFormat(format);
  WatchClipboardOwner();
  SClipboardAnswers& answers = ClipboardAnswers();
  if (auto known = answers.formats.find(format); known != answers.formats.end()) return known->second;
  // A question asked inside another's wait is not answered, nor kept.
  if (ClipboardBusy() || !wxTheClipboard->Open()) return false;
  ++answers.roundTrips;
  const bool has = wxTheClipboard->IsSupported(FormatOf(format));
  wxTheClipboard->Close();
  answers.formats[format] = has;
  return has;
}
