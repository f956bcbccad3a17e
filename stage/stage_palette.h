// CStagePalette: the column beside the stage with a button per tool (the
// current one pressed), the Options area below them, where the current
// tool's option page shows (tools without options show none), and the
// view group at the bottom; where the window is too short for them all the
// tools and options scroll above the view group: the zoom factor
// (typed, or chosen from the list beside it), Fit Stage, Fit Selection and 100 %.
// The buttons carry the tools' and view commands' ids and run them
// through the stage's commands; clicking them leaves the keyboard on the
// stage.
//
// While the project wizard leads, the palette is a single row above the
// stage instead: the hand and zoom tools, the zoom factor, Zoom In, Zoom
// Out, 100 % and Fit Stage, and at the right end a button that closes the
// wizard; controls that would reach that button as the row narrows hide.
#pragma once

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/cstring.h"

class CStageTool;
class CStageWindow;
class wxSizer;
class wxTextCtrl;

// A tool text with "%1" for its key letter: the letter put in, or, for a
// tool no key selects (letter 0), " (%1)" left out.
CString ToolTipWithLetter(const CString& text, char letter);

class CStagePalette : public wxPanel {
 public:
  // Where the tools' key letters come from (the letter table the frame's
  // keys use): the letter that selects the tool command, or 0 for none.
  // Set before palettes are made; without it the tips name no key.
  static void SetToolLetters(std::function<char(unsigned)> letterOfCommand);
  static char ToolLetterOf(unsigned command);
  CStagePalette(wxWindow* parent, CStageWindow* stage);
  // The width the palette needs beside the stage.
  static int PreferredWidth();
  // The zoom readout as the stage now is ("150%").
  void UpdateZoomReadout();
  wxTextCtrl* ZoomBox() const { return m_zoom; }
  // Zooms the stage about its middle.
  void SetZoomFactor(double zoom);
  // The menu of the tool behind a button, under the button; false when the
  // tool has none.
  bool ShowToolMenu(unsigned command, wxWindow* button);
  CStageTool* ToolOfButton(unsigned command) const;

  // ---- the project wizard's row ----
  void SetWizardRow(bool on);
  bool IsWizardRow() const { return m_wizardRow; }
  // The height of the row (the frame puts the stage below it).
  static int WizardRowHeight();
  // The least height the palette is laid out in: the View group whole
  // with the tools' scrolled column above it (or the wizard's row).
  int LeastHeight() const;
  // The row's close-wizard button (sends the frame's leave-wizard command).
  wxWindow* GetCloseWizardButton() const { return m_closeWizard; }

  // ---- the Options area ----
  // A tool's option page. Tools of one kind share their page: switching
  // between them only loads it again.
  struct SOptionPage {
    std::string kind;
    std::function<wxWindow*(wxWindow* parent)> create;
    std::function<void(wxWindow* page)> load;
  };
  // The page of the tool of that name (CStageTool::GetName).
  void RegisterOptionPage(const std::string& tool, SOptionPage page);
  // Shows the current tool's page: a new one when the kind changed (the
  // keyboard stays with the stage), else the page loaded again; none for a
  // tool without options.
  void UpdateOptionPage();
  wxWindow* GetOptionPage() const { return m_optionPage; }

 private:
  void Run(unsigned command);
  void ApplyTypedZoom();
  void LayoutWizardRow();
  // Scrolls the tools and options so that the option page shows whole (as
  // much of it as the room allows).
  void ShowOptionPage();
  // Whether a control belongs to the row (else it shows in the column only).
  bool IsRowControl(wxWindow* w) const;
  CStageWindow* m_stage;
  wxTextCtrl* m_zoom = nullptr;
  // The column's arrangement, kept while the row shows.
  wxSizer* m_column = nullptr;
  bool m_wizardRow = false;
  // The group titles' ids, by which a language library names them.
  static constexpr int kToolsCaptionId = 1001, kOptionsCaptionId = 1002, kViewCaptionId = 1003;
  wxWindow* m_toolsCaption = nullptr;
  wxWindow* m_viewCaption = nullptr;
  // Their texts in the column (the wizard's row puts a colon after them).
  wxString m_toolsTitle, m_viewTitle;
  wxWindow* m_factors = nullptr;
  wxWindow* m_zoomIn = nullptr;
  wxWindow* m_zoomOut = nullptr;
  wxWindow* m_closeWizard = nullptr;
  std::map<std::string, SOptionPage> m_optionPages;
  // The tools and the Options area, scrolled above the view group.
  wxScrolledWindow* m_top = nullptr;
  wxWindow* m_optionsArea = nullptr;
  wxWindow* m_optionsCaption = nullptr;  // "Options", shown over a page only
  wxWindow* m_optionPage = nullptr;
  std::string m_optionKind;
  // What the page was last shown for: the tool and the movie.
  std::string m_optionTool;
  const void* m_optionMovie = nullptr;
  bool m_optionStale = false;
  // The tool button clicked last and when: a second click on it soon after
  // is a double click.
  unsigned m_lastToolClick = 0;
  std::chrono::steady_clock::time_point m_lastToolClickTime;
  // A press held on a tool button that has a menu opens the menu.
  wxTimer m_holdTimer;
  unsigned m_holdCommand = 0;
  wxWindow* m_holdButton = nullptr;
};
