// The shape page's library links: the fill or line of the selected shapes
// linked to library content, the link broken, the fill or line added to the
// library, and a library item's values taken into the shapes without a
// link. No toolkit header.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "properties/shape/shape_page_model.h"

class CDorvoDoc;
class CDorvoObj;
class CFillStyle;
class CGraphicObj;
class CShapeWithStyle;

namespace shape_page {

// What the page's library controls work on: the line's stroke style, the
// line's colour (the fill of its line style) or the shape's fill.
enum class LibraryTarget { kLine = 0, kLineColor = 1, kFill = 2 };

// The edited fill of a part: its first fill style, or its first line
// style's fill; null when it has none.
CFillStyle* EditedFill(CShapeWithStyle& part, LibraryTarget target);
// The library item name the first part's fill or line links to; empty
// while it shows its own content.
CString LinkName(CGraphicObj& shape, LibraryTarget target);
// The library picker's kind for the target (the CLibraryPicker kinds):
// stroke styles for the line, else solid colours, gradients or images by
// the edited fill; 0 without one.
int PickerKind(CGraphicObj* shape, LibraryTarget target);

// Links every shape's fill or line to the library item `name`, or breaks
// the links when `name` is empty (each keeps a copy of what it showed).
// One undo entry ("Set fill link for <name>", "Break fill link for <old>",
// "Set line link for ...", "Break line link for ...") on the shapes'
// parent when several are given, else on the shape; none for the
// template. False when nothing changed: no shape of the kind, a name no
// library item of the kind has, or every shape linked so already.
bool SetOrBreakLink(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes, LibraryTarget target,
                    const CString& name);

enum class AddToLibraryResult { kAdded, kAlreadyLinked, kNothingToAdd, kFailed };
// Adds the first shape's fill (its colour, gradient or image) or its line's
// stroke style to the library as `name` (a library item of that kind and
// name is replaced), one undo entry "Add fill <name> to library" or "Add
// line <name> to library"; with `link` the first shape's fill or line then
// shows the new item, and so does every other shape's of the same kind
// that shows its own. A first shape's fill or line linked already is refused
// (kAlreadyLinked: "This is already an instance!"), an empty name or a
// shape without such a fill or line adds nothing.
AddToLibraryResult AddToLibrary(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes, LibraryTarget target,
                                const CString& name, bool link);
// The name the library dialog proposes: the image's file name for a bitmap
// fill, else empty.
CString ProposedLibraryName(CGraphicObj& shape, LibraryTarget target);

// The page's edits that give the shapes a library item's values without
// linking them: a colour, a gradient's stops and spread, a stroke style's
// width, pattern, caps, join, miter and flags. False when the item does
// not fit the target (or the page's fill kind) or its content is missing.
bool EditsFromLibraryItem(CDorvoObj& item, LibraryTarget target, FillKind fillKind, ShapePageEdits& out);
// The library item of that name and the target's kind, or null.
CDorvoObj* FindLibraryItem(CDorvoDoc* doc, const CString& name, int pickerKind);

}  // namespace shape_page
