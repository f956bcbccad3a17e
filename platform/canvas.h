// CCanvas: a device context in the GDI manner over a 32-bit image (Cairo
// ARGB32: premultiplied B, G, R, A bytes in memory). Core code draws shape
// outlines and fills, style previews and swatches on it; the user interface
// blits the image, and tests read its pixels back.
//
// What it keeps, as a device context does:
//   - a current position (MoveTo, LineTo, PolylineTo, PolyBezierTo);
//   - a selected pen (CCanvasPen: style, width, colour, end caps, joins,
//     user dash pattern) and brush (LOGBRUSH: solid, null or hatched);
//   - a background colour and mode (hatch backgrounds), a raster operation
//     (R2_COPYPEN, R2_NOTCOPYPEN, R2_NOT, R2_BLACK, R2_WHITE, R2_NOP; others
//     draw as R2_COPYPEN) and a polygon fill mode (ALTERNATE or WINDING);
//   - a clip made of a rectangle and/or a path;
//   - a viewport origin: device = logical + origin (the only transform);
//   - a path bracket: between BeginPath and EndPath the drawing calls add to
//     the path instead of drawing; FillPath, StrokePath, StrokeAndFillPath,
//     SelectClipPath and AbortPath use it up.
//
// Pixel rules (documented because tests and callers rely on them): integer
// coordinates name pixel corners; pixel (x, y) covers [x, x+1) x [y, y+1).
// Fills cover the pixels whose centres lie inside the figure, so a fill of
// (0, 0)-(10, 10) covers pixels 0..9. Pens of odd width are centred on
// pixel centres: a one-pixel line from (2, 3) to (12, 3), drawn either way,
// covers pixels 2..11 of row 3 (its larger end is left out, so a chain of
// LineTo calls paints each corner once). Pens wider than one pixel have
// round ends and joins unless they are geometric pens with other end caps
// and joins. Rectangle and Ellipse keep pen and fill inside (l, t)-(r, b):
// the outline of a one-pixel pen runs through pixels l and r - 1, and so
// does the fill without a pen. Drawing is aliased (GDI-like) unless
// SetAntialias(true) is asked for; slanted aliased lines are Cairo's
// rendering, which may differ from GDI's by a pixel here and there.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

struct _cairo;
struct _cairo_surface;

// Pen styles beyond PS_SOLID..PS_NULL, and the bits of geometric pens
// (constants, not enumerators, so that they combine with PS_SOLID and
// friends without mixing enumeration types).
inline constexpr UINT PS_INSIDEFRAME = 6;
inline constexpr UINT PS_USERSTYLE = 7;
inline constexpr UINT PS_ALTERNATE = 8;
inline constexpr UINT PS_STYLE_MASK = 0x0000000F;
inline constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
inline constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
inline constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
inline constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
inline constexpr UINT PS_JOIN_ROUND = 0x00000000;
inline constexpr UINT PS_JOIN_BEVEL = 0x00001000;
inline constexpr UINT PS_JOIN_MITER = 0x00002000;
inline constexpr UINT PS_JOIN_MASK = 0x0000F000;
inline constexpr UINT PS_COSMETIC = 0x00000000;
inline constexpr UINT PS_GEOMETRIC = 0x00010000;
inline constexpr UINT PS_TYPE_MASK = 0x000F0000;

// Raster operations of pens and brushes.
enum : int {
  R2_BLACK = 1, R2_NOTMERGEPEN, R2_MASKNOTPEN, R2_NOTCOPYPEN, R2_MASKPENNOT, R2_NOT, R2_XORPEN, R2_NOTMASKPEN,
  R2_MASKPEN, R2_NOTXORPEN, R2_NOP, R2_MERGENOTPEN, R2_COPYPEN, R2_MERGEPENNOT, R2_MERGEPEN, R2_WHITE,
};

// Polygon fill modes, background modes, clip combinations.
enum : int { ALTERNATE = 1, WINDING = 2 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { RGN_AND = 1, RGN_COPY = 5 };
// Results of GetClipBox.
enum : int { NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

struct CCanvasPen {
  UINT style = PS_SOLID;  // PS_* style, plus end cap, join and PS_GEOMETRIC bits
  int width = 0;          // in pixels; 0 or 1 is a one-pixel pen
  COLORREF color = 0;
  // PS_USERSTYLE: lengths of dash, gap, dash, ... in pixels.
  std::vector<DWORD> dashes;

  CCanvasPen() = default;
  CCanvasPen(UINT penStyle, int penWidth, COLORREF penColor) : style(penStyle), width(penWidth), color(penColor) {}
  explicit CCanvasPen(const LOGPEN& lp) : style(lp.lopnStyle), width(lp.lopnWidth.x), color(lp.lopnColor) {}
  LOGPEN ToLogPen() const;
  bool IsNull() const { return (style & PS_STYLE_MASK) == PS_NULL; }
  bool operator==(const CCanvasPen&) const = default;
};

class CCanvas {
 public:
  // A canvas of width x height pixels filled with the background colour.
  // Sizes are limited to 0..32767.
  CCanvas(int width, int height, COLORREF background = RGB(255, 255, 255));
  ~CCanvas();
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The pixels: rows of Width() premultiplied B, G, R, A quadruples, Stride()
  // bytes apart, top row first.
  const BYTE* GetBits() const;
  int Stride() const;
  // The image as a PNG file.
  std::vector<unsigned char> EncodePng() const;
  // Fills the whole image (ignoring the clip) with an opaque colour, or makes
  // it fully transparent.
  void Clear(COLORREF color);
  void ClearTransparent();
  void SetAntialias(bool on) { m_state.antialias = on; }
  bool GetAntialias() const { return m_state.antialias; }

  // --- State ---------------------------------------------------------------
  // Selecting returns what was selected before.
  CCanvasPen SelectPen(const CCanvasPen& pen);
  LOGBRUSH SelectBrush(const LOGBRUSH& brush);
  const CCanvasPen& GetCurrentPen() const { return m_state.pen; }
  const LOGBRUSH& GetCurrentBrush() const { return m_state.brush; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return m_state.bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_state.bkMode; }
  int SetROP2(int mode);
  int GetROP2() const { return m_state.rop2; }
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const { return m_state.fillMode; }
  // Returns the previous origin.
  CPoint SetViewportOrg(int x, int y);
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint GetViewportOrg() const { return m_state.origin; }
  void LPtoDP(CPoint* pts, int n = 1) const;
  void DPtoLP(CPoint* pts, int n = 1) const;
  // Saves pen, brush, modes, origin, clip and position; RestoreDC(-1) goes
  // back to the last saved state. SaveDC returns the level (1, 2, ...).
  int SaveDC();
  bool RestoreDC(int level = -1);

  // --- Clip (logical coordinates) -----------------------------------------
  int IntersectClipRect(int l, int t, int r, int b);
  int IntersectClipRect(const CRect& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
  // Removes the clip.
  void ResetClip();
  // The bounds of the clip in logical coordinates; NULLREGION when nothing
  // can be drawn.
  int GetClipBox(CRect* rect) const;
  bool PtVisible(int x, int y) const;

  // --- Lines and curves ---------------------------------------------------
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
  bool LineTo(int x, int y);
  bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const { return m_state.pos; }
  bool Polyline(const CPoint* pts, int n);
  bool PolylineTo(const CPoint* pts, int n);
  // Cubic Beziers: 1 + 3k points; the current position is neither used nor moved.
  bool PolyBezier(const CPoint* pts, int n);
  // Cubic Beziers from the current position: 3k points; the position moves to the last.
  bool PolyBezierTo(const CPoint* pts, int n);

  // --- Closed figures (outlined with the pen, filled with the brush) -------
  bool Polygon(const CPoint* pts, int n);
  bool Rectangle(int l, int t, int r, int b);
  bool Rectangle(const CRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  bool Ellipse(int l, int t, int r, int b);
  bool Ellipse(const CRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  // Fills without outline, the raster operation ignored.
  void FillRect(const CRect& r, const LOGBRUSH& brush);
  void FillSolidRect(const CRect& r, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color) { FillSolidRect(CRect(x, y, x + cx, y + cy), color); }

  // --- Paths --------------------------------------------------------------
  bool BeginPath();
  bool EndPath();
  bool CloseFigure();
  bool AbortPath();
  bool FillPath();
  bool StrokePath();
  bool StrokeAndFillPath();
  // The path becomes the clip (RGN_COPY) or is intersected with it (RGN_AND).
  bool SelectClipPath(int mode);

  // --- Pixels and images --------------------------------------------------
  // Sets an opaque pixel; returns the colour set, or CLR_INVALID outside the
  // image or the clip.
  COLORREF SetPixel(int x, int y, COLORREF color);
  // The colour of a pixel (alpha dropped, unpremultiplied); CLR_INVALID
  // outside the image or the clip.
  COLORREF GetPixel(int x, int y) const;
  // Alpha of a pixel, 0..255 (0 outside the image).
  BYTE GetAlpha(int x, int y) const;
  // Copies a w x h block of src at (xs, ys) (src device pixels) to (x, y).
  bool BitBlt(int x, int y, int w, int h, const CCanvas& src, int xs, int ys);
  // Stretches a device-independent bitmap onto dest (nearest pixel): rows of
  // 24-bit B, G, R or 32-bit B, G, R, x pixels, each row padded to 4 bytes,
  // bottom row first when srcHeight > 0, top row first when it is < 0.
  bool StretchDIBits(const CRect& dest, int srcWidth, int srcHeight, const BYTE* bits, int bitCount);

 private:
  enum class Op : BYTE { Move, Line, Curve, Close };
  struct PathOp {
    Op op;
    double x[3];
    double y[3];
  };
  struct State {
    CCanvasPen pen;
    LOGBRUSH brush;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int fillMode = ALTERNATE;
    CPoint origin;
    CPoint pos;
    bool antialias = false;
    bool hasClipRect = false;
    CRect clipRect;  // device pixels
    std::vector<std::vector<PathOp>> clipPaths;  // device coordinates, intersected
    std::vector<int> clipFillModes;
  };

  bool Valid() const { return m_cr != nullptr; }
  void Flush() const;
  void ApplyClip() const;
  bool InClip(int dx, int dy) const;
  void AddPathTo(const std::vector<PathOp>& path, double offset) const;
  // Adds a segment to the open path, or draws the figure at once.
  void Emit(const std::vector<PathOp>& figure, const std::vector<PathOp>& strokeFigure, bool fill, bool stroke);
  // Takes the closed path (false without one) and fills and/or strokes it.
  bool EmitClosedPath(bool fill, bool stroke);
  void FillFigure(const std::vector<PathOp>& figure);
  void StrokeFigure(const std::vector<PathOp>& figure);
  bool SetSourceForRop(COLORREF color) const;
  bool SetBrushSource() const;
  void AppendToPath(const std::vector<PathOp>& figure);
  double Dx(int x) const { return double(x) + m_state.origin.x; }
  double Dy(int y) const { return double(y) + m_state.origin.y; }

  int m_width = 0;
  int m_height = 0;
  _cairo_surface* m_surface = nullptr;
  _cairo* m_cr = nullptr;
  State m_state;
  std::vector<State> m_saved;
  bool m_inPath = false;
  bool m_pathClosed = false;  // EndPath was called
  std::vector<PathOp> m_path;
};
