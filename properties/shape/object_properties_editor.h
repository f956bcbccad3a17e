// Editing a movie object where it lives: a library item in its own editor,
// any other object selected in its movie with the panel that edits it.
#pragma once

#include <vector>

class CDocObj;
class CDorvoObj;
class wxWindow;

// Whether a library item has an editor of its own: a sound or video, an
// image, a gradient, a colour, a stroke style or a font.
bool HasContentEditor(const CDorvoObj* item);

// Opens the editor of one library item in the movie `doc`: the media
// settings of a sound or video, the image properties, the gradient's, the
// colour picker, the stroke style's properties or the font style's. Each
// change made there is one undo entry. Answers the editor's result; false
// for an item without an editor (a symbol, a folder) and for no item.
// `parent` null: the main window.
bool EditContentObject(CDorvoObj* item, CDocObj* doc, wxWindow* parent = nullptr);

// The items a library item's editor edits together with `primary` when
// `selected` are chosen: those of exactly the primary's class, the primary
// first (also when it is not among them), the others in their order.
std::vector<CDorvoObj*> EditListFor(CDorvoObj* primary, const std::vector<CDorvoObj*>& selected);

// Whether several selected items open in one editor: sounds and videos,
// images, gradients, colours or stroke styles, all of one class. (Fonts
// and symbols open one at a time.) One item or none: false.
bool CanEditTogether(const std::vector<CDorvoObj*>& items);

// Opens the editor of the first item of `items` on all of them (as
// EditListFor makes the list): one media settings dialog, one image sheet,
// one gradient, colour or stroke style dialog whose result every item
// takes, as one undo entry. A font opens alone. Answers the editor's
// result; false for an empty list or a first item without an editor.
bool EditContentList(const std::vector<CDorvoObj*>& items, CDocObj* doc, wxWindow* parent = nullptr);

// A library item opens in its editor (EditContentObject; the movie is the
// item's own, else `fallback`) and its result is answered. Otherwise:
// selects `object` in its movie (ending the editing of a symbol first; the
// enclosing symbol expanded and selected, unless the object is an event)
// and brings up the panel that edits it: the effect settings for an
// effect, the script panel for an event, else the Object panel. A symbol
// of the library opens for editing instead. The movie is the object's own,
// else `fallback`. True only when the object is the library symbol being
// edited already; false when there is nothing to edit it in, or after the
// panel came up (nothing more for the caller to do).
bool EditObjectProperties(CDorvoObj* object, CDocObj* fallback);

// Brings up the panel that edits what the movie `root` has selected: the
// effect settings when an effect is selected, the script panel when an
// event is, else the Object panel, which takes the focus.
void ShowPanelForSelection(CDocObj* root);
