// The debug output: trace lines of play in place, of the player and of the
// compiler, script errors and other messages, in a read-only text, with the
// controls of the preview beside it (the simulated download speed, its
// progress, Play and Pause, Start and Stop taking output, whether output is
// cleared per play, whether the panel shows itself when output arrives).
// DebugOutput is the one entry that writes a line: text written before the
// panel exists waits and is shown when it is made.
#pragma once

#include <string_view>
#include <vector>

#include <wx/panel.h>

#include "platform/cstring.h"
#include "platform/document_activity.h"
#include "player/player_messages.h"
#include "shell/framework/dock_panel.h"

class wxButton;
class CFlatCheckBox;
class wxGauge;
class wxMenu;
class wxStaticText;
class wxIdleEvent;
class wxTextCtrl;
class wxToggleButton;

// Writes one text to the debug output: to the panel when there is one
// (showing it first when it is hidden and the option asks for it), or kept
// until the panel is made. Text written on another thread is handed to the
// user-interface thread.
void DebugOutput(const CString& text);
void DebugOutputString(const CString& text);
// Every line written since the last ClearDebugOutput (at most 10000 kept),
// whether or not a panel took it.
const std::vector<CString>& GetDebugOutputLines();
// Empties the kept lines, the waiting text and the panel's output.
void ClearDebugOutput();

// "Settings"/"AutoShowDebug" (read on every call, default on).
bool GetAutoShowDebugOption();
void SetAutoShowDebug(bool on);

// Play in place can simulate a download at the panel's speed. While the
// movie arrives the panel's bar shows how much has come; when the panel is
// hidden as the download begins, a progress window (titled with the
// application's name, with Cancel) says so instead.
// The download speed in kb/s; 0 without a limit (the movie is there at
// once).
double GetSimulatedBandwidth();
void BeginSimulatedDownload();
// `fraction` (0 to 1) of the movie is in. False once the user cancelled
// in the progress window: the play is to stop.
bool SetDownloadProgress(float fraction);
void EndSimulatedDownload();
// The progress window's message at a speed of `kbps`: kilobits below
// 1024, megabits above.
CString SimulatedDownloadText(double kbps);

// The output of one movie's plays is not left behind when another movie
// is made, opened or closed: a change of the open movies clears it (unless
// it is kept across plays), but not what the command that changed them
// wrote itself (an open's messages, the text of start-up).
class CDebugOutputPanel : public wxPanel, public DocumentActivityObserver {
 public:
  // The panel's control ids.
  enum : int {
    kIdSpeedChoice = 2359,
    kIdSpeedLabel = 2893,
    kIdCustomSpeed = 2360,
    kIdUnitLabel = 2061,
    kIdProgress = 2362,
    kIdEchoScript = 1460,
    kIdClear = 1461,
    kIdOutput = 1462,
    kIdStart = 1463,
    kIdStop = 1464,
    kIdPause = 2361,
    kIdPlay = 2363,
    kIdAutoShow = 2283,
    kIdClearPerPlay = 3274,
  };
  // The download speeds offered (the speed menu's items, in order).
  enum : int { kNoLimit = 0, kCustomSpeed = 1, kDialUp, kIsdn, kCable, kAdsl, kT1, kSpeedCount };
  // The output keeps at most this many characters; older text goes at a
  // line boundary.
  static constexpr size_t kMaxOutput = 100000;

  explicit CDebugOutputPanel(wxWindow* parent);
  ~CDebugOutputPanel() override;

  // The panel the output goes to (the newest made; the main frame's debug
  // panel is built for it when it waits); null when none.
  static CDebugOutputPanel* Get();

  // Adds text to the output (nothing while Stop holds it): line ends made
  // the box's own, a text without a final line break trimmed and given one.
  void AppendOutput(const CString& text);
  // Empties the output, unless it is being kept across plays and `force`
  // is off (a play starting asks without force, the Clear button with).
  void ClearOutput(bool force);
  CString GetText() const;

  // The preview's state: what the stage's play in place reports.
  void SetPlaying();
  void SetNotPlaying();
  void SetProgress(float fraction);
  bool IsPlaying() const { return m_playing; }
  bool IsPaused() const { return m_paused; }
  bool IsStopped() const { return m_stopped; }
  float GetProgress() const { return m_progress; }

  // The speed of the chosen download setting, in kb/s.
  double GetDownloadSpeed() const;
  int GetSpeedSetting() const { return m_speedSetting; }
  void SetSpeedSetting(int index);
  float GetCustomSpeed() const { return m_customSpeed; }
  // Clamped to 0.1 .. 100000; kept with the choice in the settings.
  void SetCustomSpeed(double kbps);
  static const char* SpeedText(int index);

  bool IsEchoScript() const { return m_echoScript; }
  void SetEchoScript(bool on);
  bool IsAutoShow() const { return m_autoShow; }
  bool IsClearPerPlay() const { return m_clearPerPlay; }
  bool IsRetainingOutput() const { return m_retainOutput; }

  // The panel's commands (the buttons' ids); false for another id.
  bool OnCommand(int id);
  // The output box's context menu with its items enabled for its state.
  wxMenu* BuildContextMenu() const;
  bool OnContextCommand(int id);
  enum : int { kMenuCut = 1, kMenuCopy, kMenuPaste, kMenuSelectAll, kMenuDeselectAll };

  wxTextCtrl* GetOutputBox() const { return m_text; }
  wxWindow* GetControl(int id) const;
  // Shows the controls' state again.
  void RefreshControls();
  // The active movie takes no changes where the user works (the timeline
  // open on the stage keeps its children: its author protected them, or
  // it is a library symbol's). The custom speed is then fixed, and the
  // output shows on the plain window colour instead of the read-only
  // shade. The panel follows it when the program is next idle.
  static bool IsActiveMovieReadOnly();
  bool IsMovieReadOnly() const { return m_movieReadOnly; }

  // ---- DocumentActivityObserver ----
  void OnDocumentClosed(CDocument*) override;
  void OnDocumentListChanged() override;

 private:
  void OnAppIdle(wxIdleEvent& e);
  // Clears what was written before the command now running began.
  void ClearEarlierOutput();
  void ShowWholeOutput();
  void SetRetainGuard(bool on);
  void ShowSpeedMenu();

  wxTextCtrl* m_text = nullptr;
  wxButton* m_speedButton = nullptr;
  wxTextCtrl* m_customEdit = nullptr;
  wxStaticText* m_speedLabel = nullptr;
  wxStaticText* m_unitLabel = nullptr;
  wxGauge* m_gauge = nullptr;
  CFlatCheckBox* m_echo = nullptr;
  wxButton* m_startStop = nullptr;
  wxButton* m_playPause = nullptr;
  wxToggleButton* m_autoShowButton = nullptr;
  wxToggleButton* m_clearPerPlayButton = nullptr;

  std::u16string m_output;
  bool m_retainOutput = false;
  int m_speedSetting = kNoLimit;
  float m_customSpeed = 512.0f;
  float m_progress = 0.0f;
  bool m_playing = false;
  bool m_paused = false;
  bool m_echoScript = false;
  bool m_stopped = false;
  bool m_clearPerPlay = true;
  bool m_autoShow = true;
  // While the guard holds, the output is kept across plays; it gives back
  // the value it found.
  bool m_guarded = false;
  bool m_retainBeforeGuard = false;
  bool m_filling = false;
  bool m_movieReadOnly = false;
  // Characters written since the program was last idle: the command now
  // running wrote them.
  size_t m_sinceIdle = 0;
};

// The docked panel of the main frame that holds the debug output.
class CDebugPage : public XPanelBase {
  DECLARE_DYNAMIC_INLINE(CDebugPage, XPanelBase, "CDebugPage")

 public:
  static constexpr UINT kTemplateId = 5910;
  // The View menu's command that shows the panel.
  static constexpr UINT kShowCommand = 34083;  // cmd::kDebugPanel
  UINT GetTemplateId() const override { return kTemplateId; }
  void OnCreatePanel() override;
  CDebugOutputPanel* GetOutput() {
    EnsureBuilt();
    return m_output;
  }

 private:
  CDebugOutputPanel* m_output = nullptr;
};

class CXMainFrame;
// Shows the frame's debug panel (docked along the bottom the first time).
void ShowDebugPage(CXMainFrame& frame);

// The player's messages to the debug output: trace lines and errors are
// written there (a script-position line of the "Echo script" option only
// while it is on); questions are answered "go on" (no window to ask from).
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
