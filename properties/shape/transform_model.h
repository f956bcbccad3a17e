// The Transform panel's data: position, size on the stage, scale, rotation,
// skew and aspect lock of the selected objects, read as shared or
// undetermined values, and the apply step that writes only the edited ones
// (one undo entry). An object turns, skews and scales about its
// transformation point, which stays where it is. With "Transform multiple
// objects as a group" the first object's change carries the others along.
// While the stage's fill transform tool is on, the values are those of the
// selected shape's gradient or bitmap fill. Positions are in pixels
// (20 twips), scales in percent, angles in degrees. While the frame is previewed the values are
// the objects' at that frame; an edit lands in the key there and none is
// taken between two keys.
#pragma once

#include <vector>

#include "base/values/double_rect.h"
#include "properties/page_values.h"

class CDorvoDoc;
class CDorvoObj;
class CGraphicObj;
class CSymbolObj;

struct TransformValues {
  Mixed<double> x, y;
  Mixed<double> width, height;  // on the stage, pixels
  Mixed<double> scaleX, scaleY;
  Mixed<double> rotation;
  Mixed<double> skew;  // the y axis' lean from the perpendicular
  Mixed<bool> aspectLock;  // scale x and y together
  int objectCount = 0;
  // The values are a fill's (fill transform mode).
  bool fill = false;
};

struct TransformEdits {
  Edit<double> x, y, width, height, scaleX, scaleY, rotation, skew;
  Edit<bool> aspectLock;
  // Added to each object's own rotation (the rotate buttons).
  Edit<double> rotateBy;
  bool Any() const {
    return x.set || y.set || width.set || height.set || scaleX.set || scaleY.set || rotation.set || skew.set ||
           aspectLock.set || rotateBy.set;
  }
};

// The transform the copy button keeps for the program's run; pasting
// before any copy gives the default placement.
struct TransformClipboard {
  double x = 0, y = 0, width = 0, height = 0, scaleX = 100, scaleY = 100, rotation = 0, skew = 0;
  bool aspectLock = false;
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
// Writes the set fields to every object that may change, one undo entry
// ("Change transform for <object>" or "Change transform within <parent>");
// with the group option on and several objects the first one's change is
// carried to the others. A width or height is reached per object by its
// own factor; a typed x or y moves each object's reference point there
// (the side not typed keeps the object's own). False when nothing changed.
bool Apply(CDorvoDoc* doc, const std::vector<CSymbolObj*>& objects, const TransformEdits& edits);

// Where the object stands now (at the previewed frame, the frame's
// matrix): its bounds in its parent, twips; and their size in pixels to a
// twip.
CDoubleRect BoundsInParent(CSymbolObj& o);
CDoublePoint SizeOnStage(CSymbolObj& o);
// Where the object's reference point stands on the stage (within a clip
// opened in place, in the clip's frame), pixels; the panels show it to a
// twip (ToTwip) and a typed position moves the reference point there.
CDoublePoint ReferencePosition(CSymbolObj& o);
double ToTwip(double pixels);
// With the aspect lock on, typing `typed` into a field that showed `own`
// makes its partner (showing `partner`) follow to `decimals` places; false
// when `own` is zero (nothing to keep in proportion) or `typed` is no
// number.
bool CoupledValue(double own, double partner, double typed, int decimals, double& out);

// The flip and rotate buttons of the Transform and Reshape panels: the
// selection (or in fill transform mode the edited fill) turned as one undo
// step.
enum class Turn { kFlipHorizontal, kFlipVertical, kRotate90, kRotateMinus90, kRotate180 };
bool TurnSelection(CDorvoDoc* doc, Turn turn);

TransformClipboard& Clipboard();
// The values to keep: the shown ones where determined, else the defaults.
void CopyToClipboard(const TransformValues& shown);
// Position, scale, rotation, skew and aspect lock of the clipboard (the
// width and height are not pasted).
TransformEdits PasteEdits();
// 100 % on both axes, no rotation, skew or aspect lock.
TransformEdits ResetEdits();

// The fill the panel edits in fill transform mode: the shape when the
// stage's fill transform tool is on and `current` is a shape whose first
// fill is a gradient or a bitmap; else null.
CGraphicObj* TransformableFill(CDorvoDoc* doc, CSymbolObj* current);
// The fill's values: its centre relative to the shape's origin, its size
// (a gradient's square is 1638.4 pixels at 100 %, a bitmap its pixels),
// stretch, angle and skew to two places; no aspect lock.
TransformValues ReadFill(CGraphicObj& shape);
// Writes the set fields to the fill's transform, one undo entry.
bool ApplyFill(CDorvoDoc* doc, CGraphicObj& shape, const TransformEdits& edits);
// The reset button in fill mode: a tiled bitmap goes back to its own size,
// any other fill is fitted to the shape.
bool ResetFill(CDorvoDoc* doc, CGraphicObj& shape);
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
