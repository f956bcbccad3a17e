// The Filters panel's data: the filter list of the selected object and the
// edits the panel makes to it. Every edit copies the object's list, changes
// the copy and hands it to the object after the change hook has recorded
// "Change filter for <name>", so each edit is one undo entry and lists
// shared with other objects or effect keys stay as they were. While the
// movie's frame is previewed the list is the one the object's effects give
// it at that frame: at a key the edits go into the key's effect, between
// two keys none is made.
#pragma once

#include "imaging/filter_list.h"
#include "imaging/filter_properties.h"

class CDorvoDoc;
class CSymbolObj;

namespace filter_panel {

// The one selected placed object whose filters the panel shows; null for
// no selection, several objects or a scene.
CSymbolObj* CurrentObject(CDorvoDoc* doc);
// Whether the panel may change the filters of `object`: it is drawn on the
// stage (no sound, video or external media), it is not the symbol the
// symbol editor holds (shown as the library keeps it, without filters of
// its own), and while the frame is previewed it stands at a key.
bool TakesFilters(CSymbolObj* object);
// The filters the panel shows for `object` (null for none).
CFilterListHandle ShownFilters(CSymbolObj* object);
// A new filter of the SWF kind (0-7) at the end of the list.
bool InsertFilter(CDorvoDoc* doc, CSymbolObj* object, int kind);
// A preset file's filter at the end of the list.
bool InsertPreset(CDorvoDoc* doc, CSymbolObj* object, const CString& path);
// The filter at `index` replaced by a new one of the kind, or by a preset
// file's filter, in its place (one undo entry).
bool ReplaceFilter(CDorvoDoc* doc, CSymbolObj* object, int index, int kind);
bool ReplaceWithPreset(CDorvoDoc* doc, CSymbolObj* object, int index, const CString& path);
bool DeleteFilter(CDorvoDoc* doc, CSymbolObj* object, int index);
// Moves the filter at `index` by `delta` places (-1 up, 1 down).
bool MoveFilter(CDorvoDoc* doc, CSymbolObj* object, int index, int delta);
// Sets one property of the filter at `index`; nothing (and no undo entry)
// when the value is the one it has or does not fit the property. With
// `continuesUndoEntry` (a later step of a drag whose first step recorded
// the entry) no entry of its own.
bool SetProperty(CDorvoDoc* doc, CSymbolObj* object, int index, int id, const SFilterValue& value,
                 bool continuesUndoEntry = false);

// Asks for a preset file (a save dialog starting at the filter's preset
// file, else its display name in the filters folder) and writes the filter
// there; a file that cannot be written gives message 6333. True when it
// was written; `path` receives the file. The presets are rescanned.
bool SaveFilterPreset(const CFilter& filter, CString& path);
// "Save As...": the filter at `index` saved as a preset; when saved under
// another name, the filter takes it as its preset name (one undo entry).
bool SavePresetAs(CDorvoDoc* doc, CSymbolObj* object, int index);

}  // namespace filter_panel
