// The commands that open the dialogs of this folder, for the main frame's
// command routing: the frame asks here before the active movie does.
#pragma once

#include "platform/types.h"

class CCmdUI;
class CDorvoDoc;

namespace dialog_commands {
inline constexpr UINT kMovieProperties = 33588;
inline constexpr UINT kGotoFrame = 33767;
inline constexpr UINT kFind = 57636;
inline constexpr UINT kReplace = 57641;
// The last search again, forwards or backwards from the selection.
inline constexpr UINT kFindNext = 33323;
inline constexpr UINT kFindPrevious = 33324;
// Shows or hides the Align panel (the main frame's command).
inline constexpr UINT kAlignPanel = 34076;
// Show or hide the Tint, Guides and Reshape panels.
inline constexpr UINT kTintPanel = 34079;
inline constexpr UINT kGuidesPanel = 34088;
inline constexpr UINT kReshapePanel = 34093;
// A new project, or a new movie or project, from a template (the main
// frame's commands).
inline constexpr UINT kNewProject = 33394;
inline constexpr UINT kNewMovieOrProject = 33393;
}  // namespace dialog_commands

// Runs (code CN_COMMAND) or updates (CN_UPDATE_COMMAND_UI) a command that
// opens a dialog; false when the command is not one of them, or when the
// dialog's settings were taken and the movie's own handler is to run the
// command (Break into Pieces).
BOOL RouteDialogCommand(UINT id, int code, CCmdUI* ui, CDorvoDoc* doc);
