/*
 * Maps command ids to handlers through one static table, and tool letter keys to stage commands
 * through a second. RouteFrameCommand finds the row and either refreshes the command's look
 * through its enabling and check functions or runs it, testing the enabling function again first.
 * The functions are plain and keep no state of their own: they take the frame and the id, so one
 * function serves a whole group of rows. The tool letters are read from string resources, and both
 * directions, key to command and command to letter, go through the same search so that they agree.
 * The menu lists at the end name commands by the same ids.
 */
#include "shell/frame_commands.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include <wx/utils.h>

#include "components/authoring_options.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/upload_publish.h"
#include "model/cached_options.h"
#include "panels/timeline/timeline_ctrl.h"
#include "platform/command.h"
#include "platform/resources.h"
#include "shell/dorvo_frame.h"
#include "shell/frame_toolbars.h"
#include "stage/stage_commands.h"
#include "stage/stage_window.h"

namespace frame_cmd {

namespace {

struct SPanelRow {
  UINT id;
  const char16_t* panelClass;
};

// The class name is the key by which the frame finds, toggles and tests a panel. A new panel
// toggle needs a row here as well as one in FrameCommands. The Layout panel has none, since its
// command works on the view's tab.
constexpr SPanelRow kPanels[] = {
    {kOutlinePanel, u"COutlinePage"},          {kTimelinePanel, u"CTimelinePage"},
    {kTransformPanel, u"CTransformPage"},      {kContentPanel, u"CContentPage"},
    {kComponentsPanel, u"CComponentsPage"},    {kParametersPanel, u"CPropListPage"},
    {kFiltersPanel, u"CFilterListPage"},       {kObjectPanel, u"CObjectPage"},
    {kEffectsBrowserPanel, u"CEffectsBrowserPage"}, {kUndoHistoryPanel, u"CUndoHistoryPage"},
    {kAuthorComponentPanel, u"CAuthorComponentPanel"}, {kAuthorWizardPanel, u"CAuthorWizardPanel"},
    {kActionPanel, u"CScriptPanelBar"},
};

bool AlwaysOn(CDorvoFrame&, UINT) { return true; }

// ---- panels ----
bool CanTogglePanel(CDorvoFrame& f, UINT id) {
  // In project wizard mode all the commands that use this rule are off, whichever panels the frame
  // holds.
  if (f.IsProjectWizardMode()) return false;
  // The authoring panels only while component authoring is allowed.
  if ((id == kAuthorComponentPanel || id == kAuthorWizardPanel) && !IsComponentAuthoringAllowed()) return false;
  return f.HasPanelOfClass(PanelClassOf(id));
}
void TogglePanel(CDorvoFrame& f, UINT id) {
  if (!CanTogglePanel(f, id)) return;
  f.TogglePanelOfClass(PanelClassOf(id));
  if (id == kAuthorComponentPanel || id == kAuthorWizardPanel) f.RefreshPanels();
}
int PanelCheck(CDorvoFrame& f, UINT id) { return f.IsPanelOfClassVisible(PanelClassOf(id)) ? 1 : 0; }

// The Layout panel is the document view's own tab: its command brings
// the tab forward.
void ShowLayout(CDorvoFrame& f, UINT) { f.ShowLayoutTab(); }
int LayoutCheck(CDorvoFrame& f, UINT) { return f.IsLayoutTabShown() ? 1 : 0; }

// ---- toolbars ----
bool HasToolbar(CDorvoFrame& f, UINT id) {
  // A negative index means that the id toggles no toolbar. ToggleToolbar does not test the index
  // itself and relies on this rule having been checked before it runs.
  return f.GetFrameToolbars() && CFrameToolbars::IndexOfToggle(id) >= 0;
}
void ToggleToolbar(CDorvoFrame& f, UINT id) {
  if (CFrameToolbars* bars = f.GetFrameToolbars()) bars->Toggle(CFrameToolbars::IndexOfToggle(id));
}
int ToolbarCheck(CDorvoFrame& f, UINT id) {
  CFrameToolbars* bars = f.GetFrameToolbars();
  return bars && bars->IsShown(CFrameToolbars::IndexOfToggle(id)) ? 1 : 0;
}

// The framework's standard toggle of a control bar named by its window id
// (the command is the id): shows it when hidden and hides it when shown,
// checked while it shows; off when no bar has that id. The Hidden bar
// never shows.
int ControlBarOf(CDorvoFrame& f, UINT id) {
  // All three control bar functions go through this lookup, so enabling, toggling and the check
  // mark agree on which bar an id means. A result of 0 or more also promises that the toolbars
  // exist, which lets the callers use GetFrameToolbars without testing it.
  const int index = CFrameToolbars::IndexOfBar(id);
  return f.GetFrameToolbars() && index >= 0 && index != CFrameToolbars::kHidden ? index : -1;
}
bool HasControlBar(CDorvoFrame& f, UINT id) { return ControlBarOf(f, id) >= 0; }
void ToggleControlBar(CDorvoFrame& f, UINT id) {
  if (const int index = ControlBarOf(f, id); index >= 0) f.GetFrameToolbars()->Toggle(index);
}
int ControlBarCheck(CDorvoFrame& f, UINT id) {
  const int index = ControlBarOf(f, id);
  return index >= 0 && f.GetFrameToolbars()->IsShown(index) ? 1 : 0;
}

// ---- the timeline ----
bool HasTimeline(CDorvoFrame& f, UINT) { return f.GetTimelineCtrl() != nullptr; }
bool CanZoomTimeline(CDorvoFrame& f, UINT id) {
  CTimelineCtrl* t = f.GetTimelineCtrl();
  if (!t) return false;
  // The limit is tested before the step, not after it: at 39 zooming in is still on and asks for
  // 48.75, and only then does it turn off. Likewise zooming out at 0.11 asks for 0.088.
  return id == kTimelineZoomIn ? t->GetZoomX() < 40 : t->GetZoomX() > 0.1;
}
void ZoomTimeline(CDorvoFrame& f, UINT id) {
  CTimelineCtrl* t = f.GetTimelineCtrl();
  if (!t) return;
  // SetZoom takes the frame width factor first and the row height factor second; the one a command
  // does not concern is passed as 0. Zooming in and out are exact opposites, so 1 goes to 1.25 and
  // back to 1, while the presets set a fixed factor whatever the present zoom is.
  switch (id) {
    case kTimelineZoomIn: t->SetZoom(t->GetZoomX() * 1.25, 0); break;
    case kTimelineZoomOut: t->SetZoom(t->GetZoomX() / 1.25, 0); break;
    case kFrameWidthNarrow: t->SetZoom(0.75, 0); break;
    case kFrameWidthStandard: t->SetZoom(1, 0); break;
    case kFrameWidthWide: t->SetZoom(1.5, 0); break;
    case kRowHeightShort: t->SetZoom(0, 0.75); break;
    case kRowHeightStandard: t->SetZoom(0, 1); break;
    case kRowHeightTall: t->SetZoom(0, 1.5); break;
    default: break;
  }
}
// Narrow below 1, standard within 0.1 of 1, wide above 1: a factor of
// 1.05 marks both standard and wide.
int ZoomCheck(CDorvoFrame& f, UINT id) {
  CTimelineCtrl* t = f.GetTimelineCtrl();
  if (!t) return 0;
  // Any id that is not a row height command is judged by the horizontal factor.
  const bool rows = id == kRowHeightShort || id == kRowHeightStandard || id == kRowHeightTall;
  const double z = rows ? t->GetZoomY() : t->GetZoomX();
  // The tests overlap below 1 too: 0.95 marks both narrow and standard, 0.75 only narrow.
  if (id == kFrameWidthNarrow || id == kRowHeightShort) return z < 1 ? 1 : 0;
  if (id == kFrameWidthStandard || id == kRowHeightStandard) return std::fabs(z - 1) <= 0.1 ? 1 : 0;
  // Only the wide and tall commands are left here.
  return z > 1 ? 1 : 0;
}
void ToggleTimelineOption(CDorvoFrame& f, UINT id) {
  CTimelineCtrl* t = f.GetTimelineCtrl();
  if (!t) return;
  switch (id) {
    case kShowFrameLabels: t->SetShowFrameLabels(!t->IsShowingFrameLabels()); break;
    case kShowSceneOverlaps: t->SetShowSceneOverlaps(!t->IsShowingSceneOverlaps()); break;
    case kShowSeconds: t->SetShowSeconds(!t->IsShowingSeconds()); break;
    case kShowWaveforms: t->SetShowWaveforms(!t->IsShowingWaveforms()); break;
    default: break;
  }
}
int TimelineOptionCheck(CDorvoFrame& f, UINT id) {
  CTimelineCtrl* t = f.GetTimelineCtrl();
  if (!t) return 0;
  // These cases must match those of ToggleTimelineOption: an option added to only one of the two
  // would either switch without a mark or show a mark that its command cannot change.
  switch (id) {
    case kShowFrameLabels: return t->IsShowingFrameLabels();
    case kShowSceneOverlaps: return t->IsShowingSceneOverlaps();
    case kShowSeconds: return t->IsShowingSeconds();
    case kShowWaveforms: return t->IsShowingWaveforms();
    default: return 0;
  }
}

// ---- others ----
bool IsUpwinchLoaded(CDorvoFrame&, UINT) {
  // Asking whether the command is enabled is what loads the module. While loading fails, each
  // later update tries again. FtpDialog does not load anything itself and does nothing when the
  // module is absent.
  CUpwinchModule& upwinch = CUpwinchModule::Instance();
  if (!upwinch.IsLoaded()) upwinch.Load();
  return upwinch.IsLoaded();
}
void FtpDialog(CDorvoFrame&, UINT) {
  if (CUpwinchModule::Instance().IsLoaded()) CUpwinchModule::Instance().LaunchFTPDialog(0);
}

void ToggleShowFormatting(CDorvoFrame& f, UINT) {
  // The option is not kept per frame, so the panels are refreshed after the change to show their
  // contents by the new setting.
  SetShowFormatting(!IsShowFormattingOn());
  f.RefreshPanels();
}
int ShowFormattingCheck(CDorvoFrame&, UINT) { return IsShowFormattingOn() ? 1 : 0; }

bool CanInsertGuide(CDorvoFrame& f, UINT) {
  // A stage without a timeline has nowhere to put a guide, so both guide commands are off.
  CStageWindow* stage = f.GetStage();
  return stage && stage->Controller().GetTimeline() != nullptr;
}
// Where the mouse was last over the stage (the command comes from a menu or
// a key, when the pointer may be elsewhere), else the stage window's middle.
CDoublePoint GuideCursorPoint(CStageWindow& stage) {
  // GetLastMousePoint fills this in and reports whether it had a point to give. In a stage window
  // of 801 by 600 the fallback is 400.5, 300; dividing by 2.0 keeps the half.
  CDoublePoint point;
  if (stage.Controller().GetLastMousePoint(point)) return point;
  const wxSize size = stage.GetClientSize();
  return CDoublePoint(size.x / 2.0, size.y / 2.0);
}
// Not over a guide: that one is edited instead.
bool CanInsertGuideAtCursor(CDorvoFrame& f, UINT id) {
  // This test must come first: it proves that the stage exists, and the lines below use it
  // unchecked.
  if (!CanInsertGuide(f, id)) return false;
  CStageWindow* stage = f.GetStage();
  return !stage->Controller().IsGuideAt(GuideCursorPoint(*stage));
}
void InsertGuideAtCursor(CDorvoFrame& f, UINT id) {
  CStageWindow* stage = f.GetStage();
  if (!stage || !stage->Controller().GetDocObj()) return;
  // The point is worked out anew here by the same function as in the enabling rule, so both look
  // at the same place as long as the mouse has not moved over the stage in between. Any id other
  // than the horizontal one inserts a vertical guide.
  stage->Controller().InsertGuideAt(id == kInsertHorizontalGuideAtCursor, GuideCursorPoint(*stage));
}

// Lets the table leave out the check function and the radio flag; a row without a check function
// gets no mark set when it is updated.
SFrameCommand Row(UINT id, const char* name, bool (*enabled)(CDorvoFrame&, UINT), void (*run)(CDorvoFrame&, UINT),
                  int (*check)(CDorvoFrame&, UINT) = nullptr, bool radio = false) {
  return SFrameCommand{id, name, enabled, run, check, radio};
}

}  // namespace

// Ids without a row, the Layout panel's among them, give an empty string.
CString PanelClassOf(UINT id) {
  for (const SPanelRow& p : kPanels)
    if (p.id == id) return CString(p.panelClass);
  return CString();
}

// Built on the first call and not changed afterwards, so the pointers FindFrameCommand returns
// stay valid. Ids must be unique, because the search stops at the first match.
const std::vector<SFrameCommand>& FrameCommands() {
  static const std::vector<SFrameCommand> table = {
      // ---- panels ----
      Row(kOutlinePanel, "Outline Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kTimelinePanel, "Timeline Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kTransformPanel, "Transform Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kContentPanel, "Content Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kComponentsPanel, "Components Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kParametersPanel, "Parameters Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kFiltersPanel, "Filters Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kObjectPanel, "Properties Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kEffectsBrowserPanel, "Effects Browser", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kUndoHistoryPanel, "Undo History Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kAuthorComponentPanel, "Author Component Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kAuthorWizardPanel, "Author Wizard Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kActionPanel, "Script Panel", CanTogglePanel, TogglePanel, PanelCheck),
      Row(kLayoutPanel, "Layout Panel", AlwaysOn, ShowLayout, LayoutCheck),
      // ---- toolbars ----
      Row(9085, "Insert Toolbar", HasToolbar, ToggleToolbar, ToolbarCheck),
      Row(9114, "Control Toolbar", HasToolbar, ToggleToolbar, ToolbarCheck),
      Row(9074, "Grouping Toolbar", HasToolbar, ToggleToolbar, ToolbarCheck),
      Row(9058, "Export Toolbar", HasToolbar, ToggleToolbar, ToolbarCheck),
      Row(9031, "Common Commands Toolbar", HasToolbar, ToggleToolbar, ToolbarCheck),
      Row(9082, "Library Toolbar", HasToolbar, ToggleToolbar, ToolbarCheck),
      Row(34118, "Text Toolbar", HasToolbar, ToggleToolbar, ToolbarCheck),
      Row(34132, "View Toolbar", HasToolbar, ToggleToolbar, ToolbarCheck),
      Row(34068, "Alignment Toolbar", HasToolbar, ToggleToolbar, ToolbarCheck),
      Row(34120, "Transform/Reshape Toolbar", HasToolbar, ToggleToolbar, ToolbarCheck),
      Row(34107, "Guides Toolbar", HasToolbar, ToggleToolbar, ToolbarCheck),
      Row(kControlBarToggle, "Control Bar", HasControlBar, ToggleControlBar, ControlBarCheck),
      // ---- the timeline ----
      Row(kTimelineZoomIn, "Timeline Zoom In", CanZoomTimeline, ZoomTimeline),
      Row(kTimelineZoomOut, "Timeline Zoom Out", CanZoomTimeline, ZoomTimeline),
      Row(kFrameWidthNarrow, "Frame Width Narrow", AlwaysOn, ZoomTimeline, ZoomCheck, true),
      Row(kFrameWidthStandard, "Frame Width Standard", AlwaysOn, ZoomTimeline, ZoomCheck, true),
      Row(kFrameWidthWide, "Frame Width Wide", AlwaysOn, ZoomTimeline, ZoomCheck, true),
      Row(kRowHeightShort, "Row Height Short", AlwaysOn, ZoomTimeline, ZoomCheck, true),
      Row(kRowHeightStandard, "Row Height Standard", AlwaysOn, ZoomTimeline, ZoomCheck, true),
      Row(kRowHeightTall, "Row Height Tall", AlwaysOn, ZoomTimeline, ZoomCheck, true),
      Row(kShowSceneOverlaps, "Show Scene Overlaps", AlwaysOn, ToggleTimelineOption, TimelineOptionCheck),
      Row(kShowSeconds, "Show Seconds", AlwaysOn, ToggleTimelineOption, TimelineOptionCheck),
      Row(kShowFrameLabels, "Show Frame Labels", AlwaysOn, ToggleTimelineOption, TimelineOptionCheck),
      Row(kShowWaveforms, "Show Waveforms", AlwaysOn, ToggleTimelineOption, TimelineOptionCheck),
      // ---- others ----
      Row(kFtpDialog, "FTP Upload", IsUpwinchLoaded, FtpDialog),
      Row(kShowFormatting, "Show Formatting", AlwaysOn, ToggleShowFormatting, ShowFormattingCheck),
      Row(kInsertHorizontalGuideAtCursor, "Insert Horizontal Guide", CanInsertGuideAtCursor, InsertGuideAtCursor),
      Row(kInsertVerticalGuideAtCursor, "Insert Vertical Guide", CanInsertGuideAtCursor, InsertGuideAtCursor),
  };
  (void)HasTimeline;
  return table;
}

const SFrameCommand* FindFrameCommand(UINT id) {
  for (const SFrameCommand& c : FrameCommands())
    if (c.id == id) return &c;
  return nullptr;
}

BOOL RouteFrameCommand(CDorvoFrame& frame, UINT id, int code, CCmdUI* ui) {
  // The toolbar twins of the stage's own commands (rulers, transform as
  // group) run and show as those do.
  static const std::pair<UINT, UINT> kStageTwins[] = {{kRulersButton, stage_cmd::kShowRulers},
                                                      {kTransformAsGroupButton, stage_cmd::kTransformAsGroup}};
  // A twin is passed on under the stage command's id with the same code and ui, so its enabling
  // and mark come from the stage. Without a stage it counts as not handled.
  for (const auto& [twin, command] : kStageTwins)
    if (id == twin) return frame.GetStage() ? frame.GetStage()->Commands().OnCmdMsg(command, code, ui) : FALSE;
  // An id outside the table returns FALSE, which leaves it to the frame's own command map.
  const SFrameCommand* c = FindFrameCommand(id);
  if (!c) return FALSE;
  if (code == CN_UPDATE_COMMAND_UI && ui) {
    ui->Enable(c->enabled(frame, id));
    if (c->check) {
      const int mark = c->check(frame, id);
      // A radio row wants a yes or no, so a mark of -1 or 0 clears the bullet; a check row passes
      // the number on as it is.
      if (c->radio) ui->SetRadio(mark > 0);
      else ui->SetCheck(mark);
    }
    return TRUE;
  }
  if (code == CN_COMMAND) {
    // Enabling is tested again because a key can send the command without a menu having been
    // updated first. A disabled command still returns TRUE: it belongs to this table and must not
    // be offered elsewhere.
    if (c->enabled(frame, id)) c->run(frame, id);
    return TRUE;
  }
  // A query only asks whether a handler exists, so it is answered without testing the enabling
  // rule.
  return code == CN_QUERY_HANDLER ? TRUE : FALSE;
}

namespace {

// The string of each tool's letter and the command the letter selects. The
// table's other letters belong to tools this program does not have.
constexpr struct {
  UINT string;
  UINT command;
} kToolLetterCommands[] = {
    {7745, stage_cmd::kSelectTool},   {7742, stage_cmd::kSubselectTool},     {7744, stage_cmd::kTransformTool},
    {7730, stage_cmd::kPerspectiveTool}, {7732, stage_cmd::kFillTransformTool}, {7736, stage_cmd::kKeyframeTool},
    {7735, stage_cmd::kLineTool},     {7739, stage_cmd::kPencilTool},        {7726, stage_cmd::kPenTool},
    {7747, stage_cmd::kTextTool},     {7731, stage_cmd::kEllipseTool},       {7741, stage_cmd::kRectangleTool},
    {7738, stage_cmd::kHandTool},     {7748, stage_cmd::kZoomTool},          {7728, stage_cmd::kCustomComponentTool},
    {7734, stage_cmd::kKnifeTool}};

}  // namespace

const char kToolLetterSection[] = "tool letters";

ToolLetters ReadToolLetters() {
  static constexpr UINT kIds[] = {7745, 7742, 7744, 7730, 7732, 7736, 7735, 7739, 7734, 7726, 7747, 7731, 7741,
                                  7738, 7748, 7743, 7733, 7724, 7746, 7740, 7737, 7729, 7727, 7723, 7725, 7728};
  // The loop below runs over the size of the result and reads kIds with the same index, so the two
  // lengths must be equal.
  static_assert(std::size(kIds) == std::tuple_size_v<ToolLetters>);
  ToolLetters letters{};
  for (size_t i = 0; i < letters.size(); ++i) {
    const CString text = LoadSectionString(kToolLetterSection, kIds[i]);
    char16_t c = text.IsEmpty() ? u'\0' : text[0];
    // A key code is the upper-case letter; a text that is no letter or
    // digit gives its tool no key rather than a key no press can match.
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    const bool usable = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    // The string id is stored beside the key because lookups match by id, not by position. A text
    // of "v" gives 'V', while "é" or an empty text gives '\0'.
    letters[i] = {kIds[i], usable ? char(c) : '\0'};
  }
  return letters;
}

// The outer loop runs over the commands and the inner one over the letters, so the order of
// kToolLetterCommands settles a clash, not the order in which the letters were read. If strings
// 7726 and 7734 both gave P, the pen would get the key, as its row comes before the knife's.
UINT ToolCommandOfKey(const ToolLetters& letters, int keyCode) {
  // Both cases select the same tool: 'v' is 118, and 32 less is 86, which is 'V'.
  if (keyCode >= 'a' && keyCode <= 'z') keyCode -= 'a' - 'A';
  // Tools without a usable letter hold '\0', so a key code of 0 would match one of them if it went
  // on to the search.
  if (keyCode <= 0) return 0;
  // In the order of the tools: should a translation give two the same
  // letter, the first of them takes it.
  for (const auto& t : kToolLetterCommands)
    for (const ToolLetter& l : letters)
      if (l.string == t.string && l.key == keyCode) return t.command;
  return 0;
}

namespace {
const ToolLetters& ProcessToolLetters() {
  // Read once: a language chosen later takes effect at the next start.
  static const ToolLetters letters = ReadToolLetters();
  return letters;
}
}  // namespace

UINT ToolCommandOfKey(int keyCode) { return ToolCommandOfKey(ProcessToolLetters(), keyCode); }

// Each letter is put through ToolCommandOfKey instead of being matched by its string, so a letter
// lost to an earlier tool is not reported. If 7745 and 7742 both gave V, the select tool would
// answer V and the subselect tool '\0'.
char ToolLetterOfCommand(const ToolLetters& letters, UINT command) {
  for (const ToolLetter& l : letters)
    if (l.key && ToolCommandOfKey(letters, l.key) == command) return l.key;
  return '\0';
}

char ToolLetterOfCommand(UINT command) { return ToolLetterOfCommand(ProcessToolLetters(), command); }

// Each id here also has a row in FrameCommands, which supplies its state and handler. The script
// panel has a row there but no item here. No two items share the letter after "&", so a new one
// should take a letter still free.
const std::vector<SViewItem>& PanelMenuItems() {
  static const std::vector<SViewItem> items = {
      {kLayoutPanel, "&Layout Panel"},       {kTimelinePanel, "&Timeline Panel"},     {kOutlinePanel, "&Outline Panel"},
      {kContentPanel, "Co&ntent Panel"},     {kComponentsPanel, "Co&mponents Panel"}, {kObjectPanel, "&Properties Panel"},
      {kParametersPanel, "P&arameters Panel"}, {kTransformPanel, "T&ransform Panel"}, {kFiltersPanel, "&Filters Panel"},
      {kEffectsBrowserPanel, "Effects &Browser"}, {kUndoHistoryPanel, "&Undo History"},
      {kAuthorComponentPanel, "Author &Component Panel"}, {kAuthorWizardPanel, "Author &Wizard Panel"},
  };
  return items;
}

// The numbers are the toolbar toggles of FrameCommands and have to be changed in both places
// together. The Control Bar command is not among them.
const std::vector<SViewItem>& ToolbarMenuItems() {
  static const std::vector<SViewItem> items = {
      {9085, "&Insert"},  {9114, "&Control"},   {9074, "&Grouping"},          {9058, "&Export"},
      {9031, "Co&mmon Commands"}, {9082, "&Library"}, {34118, "&Text"},    {34132, "&View"},
      {34068, "&Alignment"}, {34120, "T&ransform/Reshape"}, {34107, "G&uides"},
  };
  return items;
}

// An entry with id 0 and no text parts the groups, so code that walks this list must test for it
// before using the text.
const std::vector<SViewItem>& TimelineMenuItems() {
  static const std::vector<SViewItem> items = {
      {kTimelineZoomIn, "Zoom &In"},          {kTimelineZoomOut, "Zoom &Out"},     {0, nullptr},
      {kFrameWidthNarrow, "Frame Width &Narrow"}, {kFrameWidthStandard, "Frame Width &Standard"},
      {kFrameWidthWide, "Frame Width &Wide"}, {0, nullptr},
      {kRowHeightShort, "Row Height S&hort"}, {kRowHeightStandard, "Row Height St&andard"},
      {kRowHeightTall, "Row Height &Tall"},   {0, nullptr},
      {kShowSceneOverlaps, "Show Scene O&verlaps"}, {kShowSeconds, "Show Se&conds"},
      {kShowFrameLabels, "Show Frame &Labels"}, {kShowWaveforms, "Show Wa&veforms"},
  };
  return items;
}

}  // namespace frame_cmd
