// The commands of the component and attribute windows, for the main
// frame's command routing (asked before the active movie).
#pragma once

#include "platform/types.h"

class CCmdUI;
class CDorvoDoc;
class CDorvoObj;
class CSymbolObj;

namespace component_commands {
// Edits the attributes and passwords of the selected object.
inline constexpr UINT kObjectAttributes = 33336;
// Authors the selected object (else the open timeline) as a component in
// the Author Component panel, while component authoring is allowed.
inline constexpr UINT kAuthorComponent = 33300;
// Authors the movie itself there (its wizard values), likewise.
inline constexpr UINT kAuthorWizard = 33041;
// Shows or hides the project's Wizard panel.
inline constexpr UINT kWizardPanel = 34092;
}  // namespace component_commands

// Shows the Author Component panel authoring `object` (a library symbol
// too); false without the panel, the object, or while component authoring
// is not allowed.
bool AuthorComponentObject(CDorvoObj* object);

// The object the attributes command edits: the first selected object, else
// the open timeline; null without one.
CSymbolObj* ObjectForAttributes(CDorvoDoc* doc);

// Runs (CN_COMMAND) or updates (CN_UPDATE_COMMAND_UI) one of the commands;
// false when the command is not one of them.
BOOL RouteComponentCommand(UINT id, int code, CCmdUI* ui, CDorvoDoc* doc);
