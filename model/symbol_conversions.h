// Conversions of a container's selection: into a new group, a new button,
// or one new movie clip per selected symbol.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/cstring.h"

class CDorvoObj;
class CQJValue;
class CSymbolObj;
class IPasteInstanceDialog;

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

// Every button among the symbol's descendants that has states gives way to
// its first state's content, which takes its name and place; every
// descendant then loses its on-events and on-self-events.
void ReplaceButtonsByStates(CSymbolObj& symbol);

// The selected shapes merged into one new shape object that takes the place
// of the topmost of them and is selected alone; with `keepGroups` false the
// shapes inside selected plain groups too. Selected texts are broken into
// letter shapes first. Buttons, movie clips and objects with effects or
// mouse events stay as they are (a message says so). Null when no shape was
// merged.
CSymbolObj* MergeSelectionIntoShape(CSymbolObj& container, bool keepGroups);
// What that merge leaves as it is: buttons, movie clips, and objects that
// play effects or answer the mouse.
bool IsLeftOutOfShapeMerge(CSymbolObj& s);

// After a paste: each symbol child of `container` before `stopAt` (every
// child when null), its own children first, takes the next of `names` (the
// library link names the pasted symbols had; `index` runs on) and goes into
// the library as a link under it. A name that the library holds already for
// that kind of symbol is settled by the paste-instance dialog: a link to the
// existing item, a new item under another name, a link to a picked item, or
// a plain copy. After a cancel every later conflict keeps the plain copy.
void LinkPastedSymbolsToLibrary(CDorvoObj& container, const std::vector<CString>& names, size_t& index,
                                const CDorvoObj* stopAt, IPasteInstanceDialog& dialog);

// The script methods that run these conversions ("groupSelection", "group",
// "convert", "convertSelection", "addToLibraryAsLink"): the function object
// of that name, made once per process. False for any other name.
bool GetSymbolConversionMethod(const CString& name, CQJValue& out);
