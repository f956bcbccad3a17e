// The editor's live shapes and texts as the renderer reads them (private
// tags 1022 and 1021), and their drawing: point conversion and grid
// snapping, style selection per edge, dashed strokes whose phase runs on
// from edge to edge, and cubic edges turned into quadratic ones.
//
// The stage implements SEditorShape and SEditorText over its own model and
// hands them out through SEditorObjects; the player never sees the model.
#pragma once

#include <cstdint>
#include <vector>

#include "player/fixed.h"

class SPlayerDisplay;
class SShapeParser;
class SStroker;
struct SPlacedObject;
struct SDrawState;
struct SRenderContext;

// The editor's 3 x 3 matrix with row vectors on the left:
// x' = (m0 x + m3 y + m6) / w, y' = (m1 x + m4 y + m7) / w,
// w = m2 x + m5 y + m8. Translations are in twips.
struct SEditorMatrix {
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  void Transform(double x, double y, double& ox, double& oy) const;
  SEditorMatrix Then(const SEditorMatrix& second) const;
  bool Inverse(SEditorMatrix& out) const;
  // Lengths of the two axis vectors.
  void Scale(double& sx, double& sy) const;
};

// A move-to (no controls, moveTo set) or an edge with 0, 1 or 2 controls.
struct SEditorRecord {
  bool moveTo = false;
  double x = 0, y = 0;
  int controls = 0;
  double cx[2] = {0, 0};
  double cy[2] = {0, 0};
  int fill0 = 0, fill1 = 0;
  int line = 0;  // negative counts as 0
  bool selected = false;
};

struct SEditorStop {
  uint8_t ratio = 0;
  uint8_t rgba[4] = {0, 0, 0, 255};
};

struct SEditorFill {
  int type = 0x00;  // the SWF fill type byte
  uint8_t rgba[4] = {0, 0, 0, 255};
  SEditorMatrix matrix;
  std::vector<SEditorStop> stops;
  int spread = 0;
  int interpolation = 0;
  double focal = 0;
  // Bitmap fills: the editor bitmap (when it can be reached) and the SWF
  // character it is written under.
  bool bitmapReachable = false;
  int bitmapId = 0;
  bool smooth = true;
  int bitmapWidth = 0, bitmapHeight = 0;
  int columns = 1, rows = 1;
};

struct SEditorLine {
  int width = 20;  // twips
  uint16_t flags = 0;
  uint16_t miterLimit = 0;
  bool hasFill = false;
  SEditorFill fill;  // the colour when !hasFill (type 0)
  std::vector<double> dashes;  // pixels: even entries dashes, odd gaps
};

struct SEditorPart {
  std::vector<SEditorFill> fills;
  std::vector<SEditorLine> lines;
  std::vector<SEditorRecord> records;
};

class SEditorShape {
 public:
  virtual ~SEditorShape() = default;
  virtual SEditorMatrix Matrix() const = 0;
  // The second scale matrix of the shape core (gradient translations).
  virtual SEditorMatrix SecondMatrix() const = 0;
  // The placed object's matrix that styles are placed on.
  virtual SEditorMatrix ObjectMatrix() const = 0;
  virtual bool MatrixFinal() const { return false; }
  virtual int ScaleFactor() const { return 1; }
  virtual int PartCount() const = 0;
  virtual const SEditorPart& Part(int index) const = 0;
  // Shown as an outline: edges without fills in the outline colour.
  virtual bool IsOutline(uint8_t rgba[4]) const { (void)rgba; return false; }
  virtual bool DashingOff() const { return false; }
  // While the selection is being dragged: the drag transform combined with
  // the placement, and whether the object has a point selection.
  virtual bool DragMatrix(SEditorMatrix& out, bool& hasSelection) const {
    (void)out;
    (void)hasSelection;
    return false;
  }
};

struct SEditorTextRun {
  double x = 0, y = 0;  // twips
  double fontSize = 12;
  uint8_t rgba[4] = {0, 0, 0, 255};
  // Glyph outlines in the glyph cache's units (twips x 20): move-to records
  // and edges with at most one control.
  std::vector<SEditorRecord> outline;
};

class SEditorText {
 public:
  virtual ~SEditorText() = default;
  virtual int RunCount() const = 0;
  virtual const SEditorTextRun& Run(int index) const = 0;
};

void DrawEditorShape(SPlayerDisplay* display, SPlacedObject* object, const SDrawState& state,
                     struct SFillRecord* clipFill, const SRenderContext& ctx);
void DrawEditorText(SPlayerDisplay* display, SPlacedObject* object, const SDrawState& state,
                    const SRenderContext& ctx);
