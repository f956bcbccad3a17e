#include "action_editor/debug_output.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/tglbtn.h>
#include <wx/weakref.h>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/numtext.h"
#include "platform/profile.h"
#include "platform/progress.h"
#include "platform/resources.h"
#include "script/frontend/script_errors.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/dialog.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/document_access.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/main_frame.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"
#include "swf/format/swf_writer.h"

namespace {

constexpr size_t kMaxKeptLines = 10000;
constexpr char16_t kSection[] = u"Settings";
// The output box's font: string 7712 names the face.
constexpr UINT kOutputFontName = 7712;

struct SDebugState {
  std::vector<CString> lines;
  // Text written while no panel exists.
  std::u16string pending;
  CDebugOutputPanel* panel = nullptr;
  // Text written on other threads, waiting for the user-interface thread.
  std::mutex lock;
  std::vector<CString> handedOver;
  // The progress window of a simulated download is open.
  bool downloadWindow = false;
};
SDebugState& State() {
  static SDebugState s;
  return s;
}

// A compile message names its place as "<source>, line N: <text>" on a line
// of its own; the script's own source has no name, so that line would begin
// with ", line N:" cut off from the script name on the line before it. The
// two parts are shown as one line; other line breaks stay.
CString JoinLocationLines(const CString& text) {
  std::u16string out;
  const std::u16string& in = text.str();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') continue;
    if (in[i] == u'\n' && in.compare(i + 1, 7, u", line ") == 0) continue;
    out += in[i];
  }
  return CString(out);
}

// Line ends as the text box has them (CR LF, CR and LF all become LF); a
// text that does not end in a line feed loses its trailing white space and
// gets one.
std::u16string NormaliseLines(const std::u16string& in) {
  std::u16string out;
  out.reserve(in.size() + 1);
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'\r') {
      if (i + 1 < in.size() && in[i + 1] == u'\n') ++i;
      out += u'\n';
    } else {
      out += in[i];
    }
  }
  if (!out.empty() && out.back() != u'\n') {
    while (!out.empty() && (out.back() == u' ' || out.back() == u'\t')) out.pop_back();
    out += u'\n';
  }
  return out;
}

void KeepLine(const CString& line) {
  std::vector<CString>& lines = State().lines;
  if (lines.size() >= kMaxKeptLines) lines.erase(lines.begin(), lines.begin() + kMaxKeptLines / 10);
  lines.push_back(line);
}

// The docked bar that holds the panel, and the main frame; null when the
// panel is not docked in the main frame.
XDockingDialogBar* BarOf(wxWindow* w) {
  for (; w; w = w->GetParent())
    if (auto* bar = dynamic_cast<XDockingDialogBar*>(w)) return bar;
  return nullptr;
}
CXMainFrame* MainFrame() { return dynamic_cast<CXMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr); }

bool IsPanelShowing(CDebugOutputPanel* panel) {
  XDockingDialogBar* bar = BarOf(panel);
  if (bar && bar->GetDockManager()) return bar->GetDockManager()->IsPanelVisible(bar->GetPanelKey());
  return panel->IsShownOnScreen();
}

// Shows a hidden panel when output arrives and the option asks for it;
// the frame refuses while the wizard holds the normal arrangement aside.
void AutoShow(CDebugOutputPanel* panel) {
  if (!panel->IsAutoShow() || !GetAutoShowDebugOption() || IsPanelShowing(panel)) return;
  XDockingDialogBar* bar = BarOf(panel);
  CXMainFrame* frame = MainFrame();
  if (!bar || !frame || frame->IsProjectWizardMode()) return;
  // A collapsed side is not opened under the keyboard of the one typing
  // in it.
  wxWindow* focus = wxWindow::FindFocus();
  for (wxWindow* w = focus; w; w = w->GetParent())
    if (w == bar) return;
  ShowDebugPage(*frame);
}

}  // namespace

// The first time it shows, the panel docks under the script panel when
// that is docked (the script and its output side by side with the stage),
// else in a low strip along the bottom of the frame, instead of floating
// over the stage. Showing it leaves the keyboard where it was: output
// arrives while the user types.
void ShowDebugPage(CXMainFrame& frame) {
  XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(u"CDebugPage"));
  CustomDockManager* dock = frame.GetDockManager();
  if (!bar || !dock || frame.IsProjectWizardMode()) return;
  wxWeakRef<wxWindow> focus(wxWindow::FindFocus());
  const CString key = bar->GetPanelKey();
  const auto& memory = dock->GetLayout().memory;
  const auto it = memory.find(key);
  if (it == memory.end() || !it->second.everDocked) {
    dock->Edit([&](DockLayout& l) {
      const CString script(u"CScriptPanelBar");
      if (l.Find(script).IsDocked() && l.DockBeside(key, script, true)) return;
      l.DockAtSide(key, DockSide::Bottom);
      DockSideState& bottom = l.sides[size_t(DockSide::Bottom)];
      if (bottom.groups.size() == 1 && bottom.extent == 0) bottom.extent = 180;
    });
    dock->Realize();
    if (auto* page = dynamic_cast<XPanelBase*>(bar)) page->OnShowPanel();
  } else {
    frame.ShowPanelBar(bar);
  }
  if (focus && wxWindow::FindFocus() != focus.get()) focus->SetFocus();
}

namespace {

void WriteOnUiThread(const CString& text) {
  const CString line = JoinLocationLines(text);
  KeepLine(line);
  SDebugState& s = State();
  if (!CDebugOutputPanel::Get()) {
    s.pending += NormaliseLines(line.str());
    return;
  }
  AutoShow(s.panel);
  if (s.panel) s.panel->AppendOutput(line);
}

void FlushHandedOver() {
  std::vector<CString> texts;
  {
    std::lock_guard<std::mutex> hold(State().lock);
    texts.swap(State().handedOver);
  }
  for (const CString& t : texts) WriteOnUiThread(t);
}

}  // namespace

void DebugOutput(const CString& text) {
  if (wxTheApp && !wxIsMainThread()) {
    bool first = false;
    {
      std::lock_guard<std::mutex> hold(State().lock);
      first = State().handedOver.empty();
      State().handedOver.push_back(text);
    }
    if (first) wxTheApp->CallAfter([] { FlushHandedOver(); });
    return;
  }
  WriteOnUiThread(text);
}

void DebugOutputString(const CString& text) { DebugOutput(text); }

double GetSimulatedBandwidth() {
  CDebugOutputPanel* panel = CDebugOutputPanel::Get();
  if (!panel || panel->GetSpeedSetting() == CDebugOutputPanel::kNoLimit) return 0.0;
  return panel->GetDownloadSpeed();
}

void BeginSimulatedDownload() {
  SDebugState& s = State();
  EndSimulatedDownload();
  if (CDebugOutputPanel::Get() && IsPanelShowing(s.panel)) return;
  CXMainFrame* frame = MainFrame();
  StartProgress(frame ? FromWx(frame->m_strAppTitle) : CString(), true);
  s.downloadWindow = IsProgressActive();
}

bool SetDownloadProgress(float fraction) {
  SDebugState& s = State();
  if (s.panel) s.panel->SetProgress(fraction);
  if (!s.downloadWindow) return true;
  if (!IsProgressActive()) {
    // Other work took the display over.
    s.downloadWindow = false;
    return true;
  }
  // The window's message is one line: the text's own line breaks (which
  // place it in a taller box) are left out.
  CString text = SimulatedDownloadText(GetSimulatedBandwidth());
  text.TrimLeft(CString(u"\r\n")).TrimRight(CString(u"\r\n"));
  if (SetProgress(&text, std::clamp(double(fraction), 0.0, 1.0))) return true;
  s.downloadWindow = false;
  return false;
}

void EndSimulatedDownload() {
  SDebugState& s = State();
  if (s.downloadWindow && IsProgressActive()) EndProgress();
  s.downloadWindow = false;
}

CString SimulatedDownloadText(double kbps) {
  enum : UINT { kSimulatingText = 7750 };
  const bool mega = kbps >= 1024.0;
  const int precision = kbps < 100.0 ? 1 : mega ? 2 : 0;
  return FormatPrintf(LoadString(kSimulatingText), precision, mega ? kbps / 1024.0 : kbps, mega ? "M" : "k");
}

const std::vector<CString>& GetDebugOutputLines() { return State().lines; }

void ClearDebugOutput() {
  State().lines.clear();
  State().pending.clear();
  if (State().panel) State().panel->ClearOutput(true);
}

bool GetAutoShowDebugOption() { return GetProfileInt(kSection, u"AutoShowDebug", 1) != 0; }

void SetAutoShowDebug(bool on) {
  if (CDebugOutputPanel* p = CDebugOutputPanel::Get()) {
    p->OnCommand(on == p->IsAutoShow() ? 0 : CDebugOutputPanel::kIdAutoShow);
    return;
  }
  WriteProfileInt(kSection, u"AutoShowDebug", on ? 1 : 0);
}

// ---- the panel ----

namespace {
struct SSpeed {
  const char* text;
  double kbps;
};
constexpr SSpeed kSpeeds[] = {
    {"No speed limit", 167772160.0}, {"Custom speed", 0.0},          {"Dial-Up (56.6 kbit/s)", 56.6},
    {"ISDN (64 kbit/s)", 64.0},      {"Cable (512 kbit/s)", 512.0}, {"ADSL (1.5 Mbit/s)", 1536.0},
    {"T1 (3 Mbit/s)", 3072.0},
};
// The speed menu's items: ids of their own above the panel's controls'
// (a menu item's id must stay below 0x7FFF).
constexpr int kSpeedMenuFirst = 9107;
}  // namespace

const char* CDebugOutputPanel::SpeedText(int index) {
  return index >= 0 && index < kSpeedCount ? kSpeeds[index].text : "";
}

CDebugOutputPanel* CDebugOutputPanel::Get() {
  // The main frame's debug panel builds its controls when first shown or
  // when output, a play or a setting first needs them.
  if (!State().panel && wxTheApp && dynamic_cast<CXMainFrame*>(wxTheApp->GetTopWindow()))
    XDockingDialogBar::FindByClassName(CString(u"CDebugPage"));
  return State().panel;
}

CDebugOutputPanel::CDebugOutputPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  m_autoShow = GetAutoShowDebugOption();
  m_clearPerPlay = GetProfileInt(kSection, u"ClearDebugOnExport", 1) != 0;
  m_speedSetting = GetProfileInt(kSection, u"DebugSpeedSetting", 0);
  std::vector<BYTE> raw;
  if (GetProfileBinary(kSection, u"DebugSpeed", raw) && raw.size() == sizeof(float)) {
    float v = 0;
    std::memcpy(&v, raw.data(), sizeof v);
    if (v == v) m_customSpeed = std::clamp(v, 0.1f, 100000.0f);
  }
  if (!m_clearPerPlay) SetRetainGuard(true);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* row1 = new wxBoxSizer(wxHORIZONTAL);
  m_speedButton = new wxButton(this, kIdSpeedChoice, "Playback speed", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_speedLabel = new wxStaticText(this, kIdSpeedLabel, "Speed:");
  m_customEdit = new wxTextCtrl(this, kIdCustomSpeed, wxString(), wxDefaultPosition, wxSize(70, -1), wxTE_PROCESS_ENTER);
  m_unitLabel = new wxStaticText(this, kIdUnitLabel, "kb/s");
  m_gauge = new wxGauge(this, kIdProgress, 1000, wxDefaultPosition, wxSize(80, 12));
  row1->Add(m_speedButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  row1->Add(m_speedLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  row1->Add(m_customEdit, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  row1->Add(m_unitLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  row1->Add(m_gauge, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  auto* row2 = new wxBoxSizer(wxHORIZONTAL);
  m_echo = new CFlatCheckBox(this, kIdEchoScript, "Echo script");
  auto* clear = new wxButton(this, kIdClear, "Clear", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  // Play and Pause share a place, as Start and Stop do: one button each
  // pair, its label and id following the state.
  m_playPause = new wxButton(this, kIdPlay, "Play", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_startStop = new wxButton(this, kIdStop, "Stop", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_autoShowButton = new wxToggleButton(this, kIdAutoShow, "Show", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_autoShowButton->SetToolTip("Display the debug panel when trace output is generated");
  // Named for what it does when pressed: the Pause button stands beside it.
  m_clearPerPlayButton =
      new wxToggleButton(this, kIdClearPerPlay, "Clear per play", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_clearPerPlayButton->SetToolTip("Toggle to clear output per play, or retain output until cleared manually");
  row2->Add(m_echo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  row2->AddStretchSpacer();
  for (wxWindow* w : std::initializer_list<wxWindow*>{clear, m_playPause, m_startStop, m_autoShowButton, m_clearPerPlayButton})
    row2->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  m_text = new wxTextCtrl(this, kIdOutput, wxString(), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
  // The face the strings name at 9 points; the toolkit falls back to a
  // fixed-width face where it is not installed.
  wxFont font(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE).FaceName(ToWx(LoadString(kOutputFontName))));
  if (font.IsOk()) m_text->SetFont(font);
  sizer->Add(row1, 0, wxEXPAND);
  sizer->Add(row2, 0, wxEXPAND);
  sizer->Add(m_text, 1, wxEXPAND);
  sizer->SetMinSize(wxSize(100, 200));
  SetSizer(sizer);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    if (e.GetId() == kIdSpeedChoice) ShowSpeedMenu();
    else if (!OnCommand(e.GetId())) e.Skip();
  });
  Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) {
    if (!OnCommand(e.GetId())) e.Skip();
  });
  m_echo->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { SetEchoScript(e.IsChecked()); });
  auto takeSpeed = [this] {
    if (m_filling) return;
    double v = 0;
    if (m_customEdit->GetValue().ToCDouble(&v)) SetCustomSpeed(v);
    else RefreshControls();
  };
  m_customEdit->Bind(wxEVT_TEXT_ENTER, [takeSpeed](wxCommandEvent&) { takeSpeed(); });
  m_customEdit->Bind(wxEVT_KILL_FOCUS, [takeSpeed](wxFocusEvent& e) {
    takeSpeed();
    e.Skip();
  });
  m_text->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    std::unique_ptr<wxMenu> menu(BuildContextMenu());
    const wxPoint at = e.GetPosition() == wxDefaultPosition ? m_text->GetScreenPosition() : e.GetPosition();
    if (const UINT chosen = XContextMenuManager::ShowOwnMenu(menu.get(), at.x, at.y, m_text))
      OnContextCommand(int(chosen));
  });

  // A pause between commands: what was written so far is older than the
  // next command's text.
  wxTheApp->Bind(wxEVT_IDLE, &CDebugOutputPanel::OnAppIdle, this);

  // The text written before the panel existed.
  SDebugState& s = State();
  if (s.panel) m_output = s.panel->m_output;
  s.panel = this;
  if (!s.pending.empty()) {
    const std::u16string pending = std::move(s.pending);
    s.pending.clear();
    AppendOutput(CString(pending));
  } else if (!m_output.empty()) {
    m_text->SetValue(wxString::FromUTF8(CString(m_output).ToUtf8()));
  }
  RefreshControls();
}

CDebugOutputPanel::~CDebugOutputPanel() {
  wxTheApp->Unbind(wxEVT_IDLE, &CDebugOutputPanel::OnAppIdle, this);
  if (State().panel == this) State().panel = nullptr;
}

void CDebugOutputPanel::OnAppIdle(wxIdleEvent& e) {
  m_sinceIdle = 0;
  // The active movie, or where the user works in it, may have changed.
  if (IsActiveMovieReadOnly() != m_movieReadOnly) RefreshControls();
  e.Skip();
}

bool CDebugOutputPanel::IsActiveMovieReadOnly() {
  CXGetDocument access;
  auto* doc = dynamic_cast<CDorvoDoc*>(access.GetDocument());
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  CSymbolObj* timeline = root ? root->GetCurrentTimeline() : nullptr;
  return timeline && timeline->IsReadonlyChildren();
}

void CDebugOutputPanel::OnDocumentClosed(CDocument*) { ClearEarlierOutput(); }
void CDebugOutputPanel::OnDocumentListChanged() { ClearEarlierOutput(); }

void CDebugOutputPanel::ClearEarlierOutput() {
  if (m_retainOutput || m_sinceIdle >= m_output.size()) return;
  m_output.erase(0, m_output.size() - m_sinceIdle);
  ShowWholeOutput();
}

void CDebugOutputPanel::ShowWholeOutput() {
  const bool showing = m_text->IsShownOnScreen();
  if (showing) m_text->Freeze();
  m_text->SetValue(wxString::FromUTF8(CString(m_output).ToUtf8()));
  m_text->ShowPosition(m_text->GetLastPosition());
  if (showing) m_text->Thaw();
}

void CDebugOutputPanel::AppendOutput(const CString& text) {
  if (m_stopped) return;
  const std::u16string add = NormaliseLines(text.str());
  if (add.empty()) return;
  const size_t shown = m_output.size();
  m_output += add;
  m_sinceIdle += add.size();
  size_t cut = 0;
  if (m_output.size() > kMaxOutput) {
    cut = m_output.size() - kMaxOutput;
    const size_t lf = m_output.find(u'\n', cut);
    if (lf != std::u16string::npos && lf != cut) cut = lf + 1;
    m_output.erase(0, cut);
    m_sinceIdle = std::min(m_sinceIdle, m_output.size());
  }
  // One repaint for the whole change while the box shows; the box loses
  // what the text lost from its front (its whole text only when the new
  // text alone fills it).
  const bool showing = m_text->IsShownOnScreen();
  if (showing) m_text->Freeze();
  if (cut >= shown) {
    m_text->SetValue(wxString::FromUTF8(CString(m_output).ToUtf8()));
  } else {
    if (cut) m_text->Remove(0, long(cut));
    m_text->AppendText(wxString::FromUTF8(CString(add).ToUtf8()));
  }
  // The start of the newest line in view (not the empty one after it, nor
  // the end of a long line).
  const size_t lastBreak = add.size() >= 2 ? add.rfind(u'\n', add.size() - 2) : std::u16string::npos;
  const long added = std::min<long>(long(add.size()), long(m_output.size()));
  const long lineStart = long(m_output.size()) - added + (lastBreak == std::u16string::npos ? 0 : long(lastBreak) + 1);
  m_text->ShowPosition(std::max(0L, std::min(lineStart, m_text->GetLastPosition())));
  if (showing) m_text->Thaw();
}

void CDebugOutputPanel::ClearOutput(bool force) {
  if (m_retainOutput && !force) return;
  m_output.clear();
  m_sinceIdle = 0;
  m_text->Clear();
}

CString CDebugOutputPanel::GetText() const { return CString(m_output); }

void CDebugOutputPanel::SetPlaying() {
  m_playing = true;
  m_paused = false;
  RefreshControls();
}

void CDebugOutputPanel::SetNotPlaying() {
  m_playing = false;
  m_paused = false;
  RefreshControls();
}

void CDebugOutputPanel::SetProgress(float fraction) {
  m_progress = std::clamp(fraction, 0.0f, 1.0f);
  RefreshControls();
}

double CDebugOutputPanel::GetDownloadSpeed() const {
  if (m_speedSetting == kCustomSpeed) return m_customSpeed;
  if (m_speedSetting >= 0 && m_speedSetting < kSpeedCount) return kSpeeds[m_speedSetting].kbps;
  return 1.0;
}

void CDebugOutputPanel::SetSpeedSetting(int index) {
  m_speedSetting = index;
  WriteProfileInt(kSection, u"DebugSpeedSetting", index);
  RefreshControls();
}

void CDebugOutputPanel::SetCustomSpeed(double kbps) {
  if (!(kbps == kbps)) kbps = 0.1;
  m_customSpeed = float(std::clamp(kbps, 0.1, 100000.0));
  WriteProfileBinary(kSection, u"DebugSpeed", reinterpret_cast<const BYTE*>(&m_customSpeed), sizeof m_customSpeed);
  WriteProfileInt(kSection, u"DebugSpeedSetting", m_speedSetting);
  RefreshControls();
}

// The option asks the compiler for the script-position lines of the
// movies it compiles for playing.
void CDebugOutputPanel::SetEchoScript(bool on) {
  m_echoScript = on;
  CSwf::SetDebugOutputEnabled(on);
  RefreshControls();
}

void CDebugOutputPanel::SetRetainGuard(bool on) {
  if (on == m_guarded) return;
  if (on) {
    m_retainBeforeGuard = m_retainOutput;
    m_retainOutput = true;
  } else {
    m_retainOutput = m_retainBeforeGuard;
  }
  m_guarded = on;
}

bool CDebugOutputPanel::OnCommand(int id) {
  switch (id) {
    case kIdClear: ClearOutput(true); break;
    case kIdStop: m_stopped = true; break;
    case kIdStart: m_stopped = false; break;
    case kIdPause: m_paused = true; break;
    case kIdPlay: m_paused = false; break;
    case kIdAutoShow:
      m_autoShow = !m_autoShow;
      WriteProfileInt(kSection, u"AutoShowDebug", m_autoShow ? 1 : 0);
      break;
    case kIdClearPerPlay:
      m_clearPerPlay = !m_clearPerPlay;
      WriteProfileInt(kSection, u"ClearDebugOnExport", m_clearPerPlay ? 1 : 0);
      SetRetainGuard(!m_clearPerPlay);
      break;
    case 0: break;
    default: return false;
  }
  RefreshControls();
  return true;
}

void CDebugOutputPanel::ShowSpeedMenu() {
  wxMenu menu;
  // The same texts, each with a key of its own for the keyboard.
  static const char* const kLabels[kSpeedCount] = {"&No speed limit",      "&Custom speed",
                                                   "&Dial-Up (56.6 kbit/s)", "&ISDN (64 kbit/s)",
                                                   "C&able (512 kbit/s)",  "AD&SL (1.5 Mbit/s)",
                                                   "&T1 (3 Mbit/s)"};
  for (int i = 0; i < kSpeedCount; ++i) menu.AppendRadioItem(kSpeedMenuFirst + i, kLabels[i]);
  if (m_speedSetting >= 0 && m_speedSetting < kSpeedCount) menu.Check(kSpeedMenuFirst + m_speedSetting, true);
  ApplyContextMenuTexts(menu, context_menu_id::kDebugSpeed);
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent& e) { SetSpeedSetting(e.GetId() - kSpeedMenuFirst); });
  m_speedButton->PopupMenu(&menu, 0, m_speedButton->GetSize().y);
}

wxMenu* CDebugOutputPanel::BuildContextMenu() const {
  auto* menu = new wxMenu;
  menu->Append(kMenuCut, "Cu&t");
  menu->Append(kMenuCopy, "&Copy");
  menu->Append(kMenuPaste, "&Paste");
  menu->AppendSeparator();
  menu->Append(kMenuSelectAll, "Select &All");
  menu->Append(kMenuDeselectAll, "Dese&lect All");
  long from = 0, to = 0;
  m_text->GetSelection(&from, &to);
  const bool any = !m_output.empty();
  const bool selected = from != to;
  const bool all = selected && from == 0 && to >= m_text->GetLastPosition();
  menu->Enable(kMenuCut, false);
  menu->Enable(kMenuPaste, false);
  menu->Enable(kMenuCopy, selected);
  menu->Enable(kMenuSelectAll, any && !all);
  menu->Enable(kMenuDeselectAll, any && selected);
  ApplyContextMenuTexts(*menu, context_menu_id::kDebugOutput);
  return menu;
}

bool CDebugOutputPanel::OnContextCommand(int id) {
  switch (id) {
    case kMenuCopy: {
      const wxString text = m_text->GetStringSelection();
      if (text.empty() || !wxTheClipboard->Open()) return false;
      wxTheClipboard->SetData(new wxTextDataObject(text));
      wxTheClipboard->Close();
      return true;
    }
    case kMenuSelectAll: m_text->SelectAll(); return true;
    case kMenuDeselectAll: {
      const long at = m_text->GetInsertionPoint();
      m_text->SetSelection(at, at);
      return true;
    }
    default: return false;
  }
}

wxWindow* CDebugOutputPanel::GetControl(int id) const {
  switch (id) {
    case kIdStart:
    case kIdStop: return m_startStop;
    case kIdPlay:
    case kIdPause: return m_playPause;
    default: return FindWindow(id);
  }
}

void CDebugOutputPanel::RefreshControls() {
  m_filling = true;
  m_movieReadOnly = IsActiveMovieReadOnly();
  const bool custom = m_speedSetting == kCustomSpeed && !m_movieReadOnly;
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_customEdit, m_speedLabel, m_unitLabel}) w->Enable(custom);
  // The output has the shade of a read-only field, and the plain window
  // colour while the movie itself may not be changed.
  const wxColour back = m_movieReadOnly ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : ReadOnlyShade();
  if (m_text->GetBackgroundColour() != back) {
    m_text->SetBackgroundColour(back);
    m_text->Refresh();
  }
  if (!m_customEdit->HasFocus()) m_customEdit->ChangeValue(wxString::FromCDouble(m_customSpeed, 1));
  m_startStop->SetId(m_stopped ? kIdStart : kIdStop);
  m_startStop->SetLabel(m_stopped ? "Start" : "Stop");
  m_playPause->SetId(m_paused ? kIdPlay : kIdPause);
  m_playPause->SetLabel(m_paused ? "Play" : "Pause");
  m_playPause->Show(m_playing);
  m_speedButton->Enable(m_playing);
  m_gauge->SetValue(int(m_progress * 1000.0f + 0.5f));
  m_autoShowButton->SetValue(m_autoShow);
  m_clearPerPlayButton->SetValue(m_clearPerPlay);
  m_echo->SetValue(m_echoScript);
  m_filling = false;
  Layout();
}

// ---- the docked panel ----

void CDebugPage::OnCreatePanel() {
  m_output = new CDebugOutputPanel(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_output, 1, wxEXPAND);
  SetSizer(sizer);
}

// ---- the player's messages ----

void CDebugOutputHost::DebugOutput(std::string_view text) {
  // Script-position lines the compiler adds for "Echo script" come with
  // their mark; they show without it, and only while the option is on.
  for (std::string_view mark : {std::string_view("TraceScriptEvent:"), std::string_view("TraceScript:")}) {
    if (text.size() > mark.size() && text.substr(0, mark.size()) == mark) {
      if (!CSwf::IsDebugOutputEnabled()) return;
      text.remove_prefix(mark.size());
      break;
    }
  }
  CString line = CString::FromUtf8(text);
  while (!line.IsEmpty() && (line[line.GetLength() - 1] == u'\n' || line[line.GetLength() - 1] == u'\r'))
    line = line.Left(line.GetLength() - 1);
  ::DebugOutput(line);
}

bool CDebugOutputHost::MessageBox(std::string_view text, bool) {
  DebugOutput(text);
  return true;
}

CDebugOutputHost& GetDebugOutputHost() {
  static CDebugOutputHost host;
  return host;
}

void InstallDebugOutputSink() {
  SetTraceMessageSink([](const CString& text) { DebugOutput(text); });
}
