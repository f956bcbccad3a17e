// The main frame's own command table: the panel and toolbar toggles of
// the View menu, the timeline's display commands, the tool letter keys,
// the FTP dialog, Show Formatting and the guides put where the pointer
// is. One row per command: its name, its enabling rule, its check mark
// and its handler. The frame asks this table before its command map.
#pragma once

#include <array>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CDorvoFrame;
class CCmdUI;

namespace frame_cmd {

enum : UINT {
  // ---- panels ----
  kAuthorComponentPanel = 34077,
  kAuthorWizardPanel = 34078,
  kParametersPanel = 34080,
  kComponentsPanel = 34081,
  kContentPanel = 34082,
  kEffectsBrowserPanel = 34085,
  kFiltersPanel = 34087,
  kLayoutPanel = 34089,
  kObjectPanel = 34090,
  kOutlinePanel = 34091,
  kActionPanel = 34094,
  kTimelinePanel = 34095,
  kTransformPanel = 34096,
  kUndoHistoryPanel = 34931,
  // ---- the timeline's display ----
  kFrameWidthNarrow = 34030,
  kFrameWidthStandard = 34031,
  kFrameWidthWide = 34032,
  kRowHeightStandard = 34033,
  kRowHeightShort = 34034,
  kRowHeightTall = 34035,
  kShowFrameLabels = 34036,
  kShowSceneOverlaps = 34037,
  kShowSeconds = 34038,
  kShowWaveforms = 34040,
  kTimelineZoomIn = 34922,
  kTimelineZoomOut = 34923,
  // ---- others ----
  kFtpDialog = 34043,
  // The framework's toggle of the control bar whose id is the command's.
  kControlBarToggle = 9167,
  kShowFormatting = 34117,
  kInsertHorizontalGuideAtCursor = 33483,
  kInsertVerticalGuideAtCursor = 33484,
  // Toolbar buttons of stage commands (Show Rulers 34114, Transform as
  // Group 33357).
  kRulersButton = 34115,
  kTransformAsGroupButton = 33358,
};

struct SFrameCommand {
  UINT id;
  const char* name;
  bool (*enabled)(CDorvoFrame&, UINT);
  void (*run)(CDorvoFrame&, UINT);
  // -1: no mark; 0 or 1: a check (or, with `radio`, a radio bullet).
  int (*check)(CDorvoFrame&, UINT) = nullptr;
  bool radio = false;
};

const std::vector<SFrameCommand>& FrameCommands();
const SFrameCommand* FindFrameCommand(UINT id);
// Runs or updates a command of the table; FALSE for other commands.
BOOL RouteFrameCommand(CDorvoFrame& frame, UINT id, int code, CCmdUI* ui);

// The panel class a panel toggle shows or hides (empty for others).
CString PanelClassOf(UINT id);

// ---- the tool letter keys ----
// The tool letter table: the first character of 26 strings of the section
// "tool letters" (in English V A Q I F M L N P T E R H Z X K select this
// program's tools; the other letters name tools it lacks). A letter that is
// no letter or digit is '\0', matched by no key.
extern const char kToolLetterSection[];
struct ToolLetter {
  UINT string;
  char key;
};
using ToolLetters = std::array<ToolLetter, 26>;
// Reads the letters from the strings now.
ToolLetters ReadToolLetters();
// The command a key code selects with `letters`, 0 for other keys.
UINT ToolCommandOfKey(const ToolLetters& letters, int keyCode);
// The same with the letters read on first use and kept for the process.
UINT ToolCommandOfKey(int keyCode);
// The letter whose key selects the tool command with `letters` (the one
// ToolCommandOfKey answers it for), '\0' when no key does.
char ToolLetterOfCommand(const ToolLetters& letters, UINT command);
char ToolLetterOfCommand(UINT command);
// The View menu's panel and toolbar commands with their texts, in menu
// order.
struct SViewItem {
  UINT id;
  const char* text;
};
const std::vector<SViewItem>& PanelMenuItems();
const std::vector<SViewItem>& ToolbarMenuItems();
const std::vector<SViewItem>& TimelineMenuItems();

}  // namespace frame_cmd
