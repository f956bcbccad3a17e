// The Transform panel's data: position, scale, rotation and skew of the
// selected objects, read as shared or undetermined values, and the apply
// step that writes only the edited ones (one undo entry). The object turns
// about its reference point. Positions are in pixels (20 twips), scales in
// percent, angles in degrees. While the frame is previewed the values are
// the objects' at that frame; an edit lands in the key there and none is
// taken between two keys.
#pragma once

#include <vector>

#include "properties/page_values.h"

class CDorvoDoc;
class CDorvoObj;
class CSymbolObj;

struct TransformValues {
  Mixed<double> x, y;
  Mixed<double> scaleX, scaleY;
  Mixed<double> rotation;
  Mixed<double> skew;  // the y axis' lean from the perpendicular
  int objectCount = 0;
};

struct TransformEdits {
  Edit<double> x, y, scaleX, scaleY, rotation, skew;
  // Added to each object's own rotation (the rotate buttons).
  Edit<double> rotateBy;
  bool Any() const { return x.set || y.set || scaleX.set || scaleY.set || rotation.set || skew.set || rotateBy.set; }
};

namespace transform_panel {

std::vector<CSymbolObj*> Placed(const std::vector<CDorvoObj*>& objects);
// Whether the panels may change the placement of `current`, the first
// selected object: its properties are not read-only here (its own lock or
// its parent's on its children), it is not the symbol the symbol editor
// holds (shown as the library keeps it: a placement given to it there is
// not kept), and while the frame is previewed it stands at a key.
bool CanEdit(CSymbolObj* current);
// The Reshape panel's size, turns and paste: as CanEdit, and the object is
// no instance linked to a library symbol.
bool CanResize(CSymbolObj* current);
// Choosing the transformation point: not read-only here and, while the
// frame is previewed, at a key; the symbol editor's symbol may take one.
bool CanChangeHandle(CSymbolObj* current);
TransformValues Read(const std::vector<CSymbolObj*>& objects);
bool Apply(CDorvoDoc* doc, const std::vector<CSymbolObj*>& objects, const TransformEdits& edits);
// Moves every selected object's transformation point to handle 1-9, as
// one undo step; false when nothing changed.
bool SetTransformationPoint(CDorvoDoc* doc, int handle);

// "Move the transformation and reference points together": the user's last
// choice, kept while the program runs and shared by the Transform and
// Reshape panels.
bool& MoveTogetherChoice();
// Whether the toggle shows on for `current`: the user's choice, but off for
// a library item and for an object whose two points stand apart. While the
// select tool drags (`dragging`) the points look apart only because the
// drag moves one of them: the choice holds meanwhile.
bool MovesTogether(CSymbolObj* current, bool dragging = false);
// The transformation point of `o` is not where its reference point is.
bool PointsApart(CSymbolObj& o);
// The handle (1-9) `current`'s transformation point sits on, 0 for none.
// Where handles coincide (a line has no width) the one the user picked
// last wins. The answer is kept with the object as its transformation
// handle, and as its reference handle too when the points move together.
int ShownHandle(CSymbolObj* current, bool together);
// With the points moving together: the reference and transformation points
// of every selected object go to handle 1-9, or for 0 the transformation
// point joins the reference point ("Change Handle for ", one undo step);
// false when nothing changed.
bool MovePoints(CDorvoDoc* doc, const std::vector<CSymbolObj*>& objects, int handle);
// A handle picked in a panel: both points with `together`, else the
// transformation point alone; every selected object remembers the pick.
bool PickHandle(CDorvoDoc* doc, const std::vector<CSymbolObj*>& objects, int handle, bool together);

}  // namespace transform_panel
