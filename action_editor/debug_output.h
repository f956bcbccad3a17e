// The debug output panel: trace lines of play in place, of the player and of
// the compiler, in a read-only text with Clear and Save. One process-wide
// entry writes a line (DebugOutput); a player message host writes the
// player's trace lines there, so that the stage's play in place only has to
// hand it to its player.
#pragma once

#include <string_view>
#include <vector>

#include <wx/panel.h>

#include "platform/cstring.h"
#include "player/player_messages.h"

class wxTextCtrl;

// Writes one line to the debug output: to the panel when one is open, and
// always to the kept lines (a test reads them; at most 10000 are kept).
void DebugOutput(const CString& line);
const std::vector<CString>& GetDebugOutputLines();
void ClearDebugOutput();

class CDebugOutputPanel : public wxPanel {
 public:
  explicit CDebugOutputPanel(wxWindow* parent);
  ~CDebugOutputPanel() override;
  void Append(const CString& line);
  void Clear();
  CString GetText() const;

 private:
  wxTextCtrl* m_text = nullptr;
};

// The player's messages to the debug output: trace lines and errors are
// written there; questions are answered "go on" (no window to ask from).
class CDebugOutputHost : public SPlayerMessageHost {
 public:
  void DebugOutput(std::string_view text) override;
  bool HasDebugPanel() const override { return true; }
  bool AskContinue(bool) override { return true; }
  bool MessageBox(std::string_view text, bool) override;
  void StopPreview() override {}
};

// The host a player's messages go through to the debug output.
CDebugOutputHost& GetDebugOutputHost();
// Sends the compiler's trace messages to the debug output too.
void InstallDebugOutputSink();
