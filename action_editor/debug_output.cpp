#include "action_editor/debug_output.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "script/frontend/script_errors.h"
#include "shell/framework/wx_convert.h"

namespace {

constexpr size_t kMaxKeptLines = 10000;
std::vector<CString> g_lines;
CDebugOutputPanel* g_panel = nullptr;

}  // namespace

// A compile message names its place as "<source>, line N: <text>" on a line
// of its own; the script's own source has no name, so that line would begin
// with ", line N:" cut off from the script name on the line before it. The
// two parts are shown as one line; other line breaks stay.
namespace {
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
}  // namespace

void DebugOutput(const CString& text) {
  const CString line = JoinLocationLines(text);
  if (g_lines.size() >= kMaxKeptLines) g_lines.erase(g_lines.begin(), g_lines.begin() + kMaxKeptLines / 10);
  g_lines.push_back(line);
  if (g_panel) g_panel->Append(line);
}

const std::vector<CString>& GetDebugOutputLines() { return g_lines; }

void ClearDebugOutput() {
  g_lines.clear();
  if (g_panel) g_panel->Clear();
}

CDebugOutputPanel::CDebugOutputPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  auto* clear = new wxButton(this, wxID_CLEAR, "Clear");
  bar->Add(clear, 0, wxALL, 2);
  sizer->Add(bar, 0);
  m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
  sizer->Add(m_text, 1, wxEXPAND);
  SetSizer(sizer);
  clear->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ClearDebugOutput(); });
  for (const CString& line : g_lines) Append(line);
  g_panel = this;
}

CDebugOutputPanel::~CDebugOutputPanel() {
  if (g_panel == this) g_panel = nullptr;
}

// The box scrolls to the newest line (not to the empty one after it).
void CDebugOutputPanel::Append(const CString& line) {
  const long start = m_text->GetLastPosition();
  m_text->AppendText(ToWx(line) + "\n");
  m_text->ShowPosition(start);
}
void CDebugOutputPanel::Clear() { m_text->Clear(); }
CString CDebugOutputPanel::GetText() const { return FromWx(m_text->GetValue()); }

void CDebugOutputHost::DebugOutput(std::string_view text) {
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
