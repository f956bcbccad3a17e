// Conversions of a container's selection: into a new group, a new button,
// or one new movie clip per selected symbol.
#pragma once

class CSymbolObj;

// The selected children grouped into a new plain group (GroupSelection);
// null without a selection.
CSymbolObj* NewGroupFromSelection(CSymbolObj& container);
// The selection grouped, then made the content of a new button's states
// (all but the hit state, which is automatic): the button stands where the
// group stood, with its effects, script and displayed matrix, and is
// selected; buttons among the selection become plain content. Null without
// a selection.
CSymbolObj* NewButtonFromSelection(CSymbolObj& container);
// Each selected symbol wrapped into a new movie clip (skipping, with
// `skipReadOnly`, those whose children are read-only); the new clips are
// selected. False when a wrap failed.
bool ConvertSelectionToSprites(CSymbolObj& container, bool keepEffects, bool keepScript, bool skipReadOnly);
// The same with each selected symbol converted into a button.
bool ConvertSelectionToButtons(CSymbolObj& container, bool keepEffects, bool keepScript, bool skipReadOnly);
