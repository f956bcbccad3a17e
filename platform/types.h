// Base scalar and geometry types with the widths and names the file formats
// and the rest of the code base are written against.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using WCHAR = char16_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = int;
using FLOAT = float;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Red goes in the lowest byte and the top byte stays 0: RGB(0x12, 0x34, 0x56) is 0x00563412.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

// a * b / c in 64 bits, rounded to the nearest integer (halves away from
// zero); -1 when c is 0 or the result does not fit.
constexpr int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The sign of c moves to a, so the rounding below depends only on the sign of the product.
  if (c < 0) {
    a = -a;
    c = -c;
  }
  const long long p = (long long)a * b;
  // Division truncates toward zero, so half of c is first added away from zero: 7 * 1 / 2 gives (7
  // + 1) / 2 = 4, and -7 * 1 / 2 gives (-7 - 1) / 2 = -4.
  const long long r = (p < 0) ? (p - c / 2) / c : (p + c / 2) / c;
  // -1 is also an ordinary result, as for MulDiv(-1, 1, 1), so it does not prove failure by
  // itself.
  return (r > 2147483647LL || r < -2147483647LL) ? -1 : int(r);
}

constexpr WORD LOWORD(DWORD v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return WORD(v >> 16); }
constexpr BYTE LOBYTE(WORD v) { return BYTE(v & 0xFF); }
constexpr BYTE HIBYTE(WORD v) { return BYTE(v >> 8); }
// The low word comes first: MAKELONG(0x1234, 0x5678) is 0x56781234, which LOWORD and HIWORD take
// apart again.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }

// Opaque iterator of the list collections. Null means "no position".
struct __POSITION {};
using POSITION = __POSITION*;

struct CSize {
  LONG cx = 0;
  LONG cy = 0;
  constexpr CSize() = default;
  constexpr CSize(LONG x, LONG y) : cx(x), cy(y) {}
  constexpr bool operator==(const CSize&) const = default;
};

struct CPoint {
  LONG x = 0;
  LONG y = 0;
  constexpr CPoint() = default;
  constexpr CPoint(LONG px, LONG py) : x(px), y(py) {}
  constexpr bool operator==(const CPoint&) const = default;
  constexpr CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
  constexpr CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
  constexpr CPoint& operator+=(const CPoint& o) { x += o.x; y += o.y; return *this; }
  constexpr CPoint& operator-=(const CPoint& o) { x -= o.x; y -= o.y; return *this; }
  constexpr void Offset(LONG dx, LONG dy) { x += dx; y += dy; }
};

// Integer rectangle; right and bottom are exclusive, as everywhere on screen.
struct CRect {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  constexpr CRect() = default;
  constexpr CRect(LONG l, LONG t, LONG r, LONG b) : left(l), top(t), right(r), bottom(b) {}
  // With exclusive edges the size is simply added: corner (10, 20) and size (30, 40) give right 40
  // and bottom 60, and Size() returns (30, 40) again.
  constexpr CRect(CPoint tl, CSize sz) : left(tl.x), top(tl.y), right(tl.x + sz.cx), bottom(tl.y + sz.cy) {}
  constexpr bool operator==(const CRect&) const = default;
  // Negative while left and right are swapped; NormalizeRect puts them in order.
  constexpr LONG Width() const { return right - left; }
  constexpr LONG Height() const { return bottom - top; }
  constexpr CSize Size() const { return {Width(), Height()}; }
  constexpr CPoint TopLeft() const { return {left, top}; }
  constexpr CPoint BottomRight() const { return {right, bottom}; }
  // Halves are cut toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // Swapped edges count as empty too, so a rectangle dragged out backwards needs NormalizeRect
  // first.
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  // Stricter than empty: (5, 5, 5, 5) is empty but not null.
  constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // With left 0 and right 10, x = 9 is inside and x = 10 is not, so rectangles sharing an edge
  // never both claim a point.
  constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr void SetRect(LONG l, LONG t, LONG r, LONG b) { left = l; top = t; right = r; bottom = b; }
  constexpr void SetRectEmpty() { left = top = right = bottom = 0; }
  constexpr void OffsetRect(LONG dx, LONG dy) { left += dx; right += dx; top += dy; bottom += dy; }
  // Both sides move, so the width grows by twice dx: edges 10 and 20 with dx 2 become 8 and 22.
  // Negative amounts shrink, and shrinking too far swaps the edges, which reads as empty.
  constexpr void InflateRect(LONG dx, LONG dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
  constexpr void DeflateRect(LONG dx, LONG dy) { InflateRect(-dx, -dy); }
  constexpr void NormalizeRect() {
    if (left > right) { LONG t = left; left = right; right = t; }
    if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
  }
  // Intersection; false (and an empty rectangle) when they do not overlap.
  constexpr bool IntersectRect(const CRect& a, const CRect& b) {
    // Each edge is computed from the same edge of a and b alone, so this rectangle may itself be
    // one of the operands.
    left = a.left > b.left ? a.left : b.left;
    top = a.top > b.top ? a.top : b.top;
    right = a.right < b.right ? a.right : b.right;
    bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    // Rectangles that only touch do not overlap: 0 to 10 and 10 to 20 give left = right = 10,
    // which is reset to all zeros.
    if (IsRectEmpty()) { SetRectEmpty(); return false; }
    return true;
  }
  // Union; an empty operand is ignored.
  constexpr bool UnionRect(const CRect& a, const CRect& b) {
    // Without this an all-zero operand would stretch the union to the origin. When both are empty,
    // b is copied here and the test at the end clears it.
    if (a.IsRectEmpty()) { *this = b; }
    else if (b.IsRectEmpty()) { *this = a; }
    else {
      // The result is the bounding box, so it also covers any gap: 0 to 10 and 20 to 30 give 0 to
      // 30.
      left = a.left < b.left ? a.left : b.left;
      top = a.top < b.top ? a.top : b.top;
      right = a.right > b.right ? a.right : b.right;
      bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    }
    if (IsRectEmpty()) { SetRectEmpty(); return false; }
    return true;
  }
};

// Pen and brush descriptions where drawing code keeps the GDI vocabulary.
enum : UINT { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
enum : UINT { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };
// The width is a point, as in GDI, where only its x counts. A default pen is solid black with
// width 0.
struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  CPoint lopnWidth;
  COLORREF lopnColor = 0;
};
// A default brush is solid black. In GDI lbHatch holds one of the HS_ values and matters for
// BS_HATCHED, not for a solid brush.
struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  INT_PTR lbHatch = 0;
};
