/*
 * Each icon is a short list of shapes on a 16 by 16 grid, which a helper class turns into pixel
 * positions, pens and brushes for the canvas. The entry point saves the canvas state, picks the
 * list by icon id, and restores the state at its single exit. Shapes paint over one another, so
 * their order within a case matters. Greying is applied as each pen or brush is chosen, so the
 * cases pass ordinary colours and need not know about the disabled state. A separate function
 * copies a canvas's pixels into a bitmap and, when asked to keep transparency, undoes the
 * premultiplied alpha.
 */
#include "controls/object_icons.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <wx/image.h>

#include "platform/canvas.h"

namespace {

using Pt = std::pair<double, double>;

constexpr COLORREF kInk = RGB(48, 48, 48);
constexpr COLORREF kBlue = RGB(90, 140, 230);
constexpr COLORREF kDarkBlue = RGB(20, 60, 150);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Draws on a 16 by 16 grid scaled into the icon's rectangle.
class Picture {
 public:
  Picture(CCanvas& dc, const CRect& rect, bool grey) : m_dc(dc), m_grey(grey) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // The smaller side sets the scale and the spare length is split evenly: a 32 by 16 rectangle
    // gives scale 1, with the grid starting 8 pixels in from the left and 0 from the top.
    m_scale = std::min(w, h) / 16.0;
    m_x = rect.left + (w - m_scale * 16) / 2;
    m_y = rect.top + (h - m_scale * 16) / 2;
  }

  void Polygon(const std::vector<Pt>& pts, COLORREF fill, COLORREF outline = kInk) {
    std::vector<CPoint> p;
    for (const Pt& q : pts) p.push_back(At(q.first, q.second));
    Select(fill, outline);
    m_dc.Polygon(p.data(), int(p.size()));
  }
  void Box(double l, double t, double r, double b, COLORREF fill, COLORREF outline = kInk) {
    Select(fill, outline);
    const CPoint a = At(l, t), z = At(r, b);
    m_dc.Rectangle(a.x, a.y, z.x, z.y);
  }
  void Oval(double l, double t, double r, double b, COLORREF fill, COLORREF outline = kInk) {
    Select(fill, outline);
    const CPoint a = At(l, t), z = At(r, b);
    m_dc.Ellipse(a.x, a.y, z.x, z.y);
  }
  void Lines(const std::vector<Pt>& pts, COLORREF colour, double width = 1) {
    std::vector<CPoint> p;
    for (const Pt& q : pts) p.push_back(At(q.first, q.second));
    // The width is in grid units and scales with the icon, but never drops below one pixel: 1.5
    // becomes 2 at scale 1, and 3 at scale 2. Only the pen is replaced, since an open line has no
    // fill.
    m_dc.SelectPen(CCanvasPen(PS_SOLID, std::max(1, int(std::lround(width * m_scale))), Tone(colour)));
    m_dc.Polyline(p.data(), int(p.size()));
  }

  // The grey of a disabled picture.
  COLORREF Tone(COLORREF c) const {
    // The "draw nothing" value must pass through unchanged, or Select would no longer recognise it
    // as one.
    if (!m_grey || c == kNone) return c;
    // Weighted brightness squeezed into the upper half of the range, so a disabled picture looks
    // pale but keeps its contrasts. Ink (48, 48, 48) has brightness 48 and becomes 152; white
    // stays 255, and black would become 128.
    const int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
    const BYTE g = BYTE(128 + lum / 2);
    return RGB(g, g, g);
  }
  // As a fill or an outline this leaves that part undrawn. It cannot be confused with white,
  // because RGB() leaves the top byte zero and white is therefore 0x00FFFFFF.
  static constexpr COLORREF kNone = 0xFFFFFFFFu;

 private:
  // Positions are rounded, not sizes, so two shapes that share a grid coordinate meet on the same
  // pixel at any scale. The side-by-side strips of the gradient rely on this.
  CPoint At(double x, double y) const {
    return CPoint(int(std::lround(m_x + x * m_scale)), int(std::lround(m_y + y * m_scale)));
  }
  // Sets both the brush and the pen for each filled shape, so nothing carries over from the shape
  // or line drawn before it. The outline stays one pixel wide at every icon size, unlike the pen
  // in Lines.
  void Select(COLORREF fill, COLORREF outline) {
    LOGBRUSH brush;
    brush.lbStyle = fill == kNone ? BS_NULL : BS_SOLID;
    brush.lbColor = Tone(fill);
    m_dc.SelectBrush(brush);
    m_dc.SelectPen(outline == kNone ? CCanvasPen(PS_NULL, 0, 0) : CCanvasPen(PS_SOLID, 1, Tone(outline)));
  }

  // Held by reference: the canvas has to outlive the Picture.
  CCanvas& m_dc;
  bool m_grey;
  double m_scale = 1, m_x = 0, m_y = 0;
};

constexpr COLORREF kNone = Picture::kNone;

void Letter(Picture& p, double l, double t, double r, double b, COLORREF colour) {
  // A block capital T.
  const double mid = (l + r) / 2, bar = (b - t) / 5;
  p.Box(l, t, r, t + bar, colour, kNone);
  // The stem starts at the top edge, not below the bar, so rounding cannot open a gap between
  // them. It is one grid unit wider than the bar is thick: with a height of 12 the bar is 2.4 and
  // the stem 3.4.
  p.Box(mid - bar / 2 - 0.5, t, mid + bar / 2 + 0.5, b, colour, kNone);
}

void Star(Picture& p, COLORREF fill) {
  std::vector<Pt> pts;
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, alternating between the tips (7.5) and the notches (3.2). The
    // first angle points straight up because y grows downwards. The centre is at 8.6 because the
    // lower tips reach less far than the top one: the star spans about 1.1 to 14.7.
    const double a = -M_PI / 2 + i * M_PI / 5, radius = i % 2 ? 3.2 : 7.5;
    pts.emplace_back(8 + radius * std::cos(a), 8.6 + radius * std::sin(a));
  }
  p.Polygon(pts, fill);
}

}  // namespace

bool DrawObjectIcon(CCanvas& dc, int iconId, const CRect& rect, bool disabled) {
  // Rectangles under 4 pixels on either side, including empty or inverted ones, are refused before
  // the state is saved, so false does not always mean an unknown id.
  if (rect.right - rect.left < 4 || rect.bottom - rect.top < 4) return false;
  const int saved = dc.SaveDC();
  Picture p(dc, rect, disabled);
  bool drawn = true;
  switch (iconId) {
    case 680:  // a shape
      p.Polygon({{2, 9}, {3, 4}, {8, 2}, {13, 4}, {14, 9}, {11, 14}, {5, 14}}, kBlue, kDarkBlue);
      break;
    case 601:  // a group: two shapes held together
      p.Box(1, 1, 10, 10, RGB(150, 205, 100));
      p.Box(6, 6, 15, 15, RGB(255, 200, 90));
      break;
    case 535:  // a button
    case 536:  // one of a button's states
      p.Box(1, 4, 15, 12, iconId == 535 ? RGB(215, 210, 200) : RGB(165, 165, 165));
      // An edge along the left and top only: light for 535, so that the face looks raised, and
      // dark for 536, so that it looks pressed in.
      p.Lines({{2, 10}, {2, 5}, {14, 5}}, iconId == 535 ? kWhite : RGB(110, 110, 110));
      p.Lines({{5, 8}, {11, 8}}, kInk);
      break;
    case 689:  // a movie clip: a piece of film
      p.Box(1, 1, 15, 15, RGB(55, 55, 55), kNone);
      // Four rows of holes down both edges, 3.5 apart: they start at 2, 5.5, 9 and 12.5, and the
      // last ends at 14.5, just inside the film's edge at 15.
      for (int i = 0; i < 4; ++i) {
        p.Box(2, 2 + 3.5 * i, 4, 4 + 3.5 * i, kWhite, kNone);
        p.Box(12, 2 + 3.5 * i, 14, 4 + 3.5 * i, kWhite, kNone);
      }
      p.Box(5, 4, 11, 12, RGB(150, 200, 255), kNone);
      break;
    case 678:  // a scene
    case 530:  // a scene with a background
      p.Box(1, 4, 15, 15, iconId == 530 ? RGB(150, 200, 255) : kWhite);
      p.Box(1, 1, 15, 4, RGB(60, 60, 60));
      for (int x : {4, 8, 12}) p.Lines({{double(x), 4}, {x + 2.0, 1}}, kWhite);
      break;
    case 696:  // static text
      Letter(p, 3, 2, 13, 14, kInk);
      break;
    case 711:  // static text in a text box
    case 705:  // dynamic text
      p.Box(1, 1, 15, 15, kWhite, RGB(130, 130, 130));
      Letter(p, 4, 4, 12, 13, iconId == 705 ? kDarkBlue : kInk);
      break;
    case 727:  // the text tool: a letter with the caret beside it
      Letter(p, 1, 2, 11, 14, kInk);
      p.Lines({{13.5, 2}, {13.5, 14}}, kDarkBlue);
      p.Lines({{12, 2}, {15, 2}}, kDarkBlue);
      p.Lines({{12, 14}, {15, 14}}, kDarkBlue);
      break;
    case 710:  // input text: a field with the caret
      p.Box(1, 3, 15, 13, kWhite);
      p.Lines({{6, 5}, {6, 11}}, kInk);
      p.Lines({{5, 5}, {7.5, 5}}, kInk);
      p.Lines({{5, 11}, {7.5, 11}}, kInk);
      break;
    case 518:  // a sound
      p.Polygon({{2, 6}, {5, 6}, {9, 2}, {9, 14}, {5, 10}, {2, 10}}, RGB(80, 80, 80));
      p.Lines({{11, 5}, {12, 8}, {11, 11}}, kInk);
      p.Lines({{13, 3}, {14.5, 8}, {13, 13}}, kInk);
      break;
    case 735:  // a video: a camera
      p.Oval(1, 1, 6, 6, kNone);
      p.Oval(6, 1, 11, 6, kNone);
      p.Box(1, 6, 11, 14, RGB(70, 70, 70));
      p.Polygon({{11, 10}, {15, 6.5}, {15, 13.5}}, RGB(70, 70, 70));
      break;
    case 583:  // external media: a file and a link
      p.Polygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}, kWhite);
      p.Lines({{10, 1}, {10, 4}, {13, 4}}, kInk);
      p.Lines({{5, 12}, {10, 7}}, kDarkBlue, 1.5);
      p.Lines({{7, 7}, {10, 7}, {10, 10}}, kDarkBlue, 1.5);
      break;
    case 596:  // a gradient
      for (int x = 1; x < 15; ++x) {
        // Runs from 18 in the first strip (1 * 255 / 14) to 255 in the last.
        const BYTE v = BYTE(x * 255 / 14);
        p.Box(x, 2, x + 1, 14, RGB(v, v, v), kNone);
      }
      // Only the frame, drawn after the strips so that they cannot cover it.
      p.Box(1, 2, 15, 14, kNone);
      break;
    case 604:  // an image
      p.Box(1, 2, 15, 14, RGB(120, 170, 230));
      p.Oval(10, 4, 13, 7, RGB(255, 220, 60), kNone);
      p.Polygon({{1.5, 13.5}, {6, 7}, {10, 13.5}}, RGB(80, 160, 60), kNone);
      // The frame again: the hill's base at 13.5 can round onto the bottom edge (at scale 1 it
      // lands on 14) and paint over it.
      p.Box(1, 2, 15, 14, kNone);
      break;
    case 588:  // a font
      p.Lines({{3, 14}, {8, 2}, {13, 14}}, kInk, 2);
      p.Lines({{5.5, 10}, {10.5, 10}}, kInk, 1.5);
      break;
    case 684:  // a colour
      p.Box(2, 2, 14, 14, RGB(230, 60, 40));
      break;
    case 693:  // a stroke style
      p.Lines({{2, 4}, {14, 4}}, kInk, 1);
      p.Lines({{2, 8}, {14, 8}}, kInk, 2);
      p.Lines({{2, 12.5}, {14, 12.5}}, kInk, 3);
      break;
    // The auto shapes.
    case 519:  // arrow
      p.Polygon({{1, 6}, {9, 6}, {9, 2}, {15, 8}, {9, 14}, {9, 10}, {1, 10}}, kBlue, kDarkBlue);
      break;
    case 524:  // notched arrow
      // The plain arrow with one more point, (4, 8), which pulls the middle of its tail inwards.
      p.Polygon({{1, 6}, {9, 6}, {9, 2}, {15, 8}, {9, 14}, {9, 10}, {1, 10}, {4, 8}}, kBlue, kDarkBlue);
      break;
    case 528:  // two-way arrow
      p.Polygon({{1, 8}, {5, 3}, {5, 6}, {11, 6}, {11, 3}, {15, 8}, {11, 13}, {11, 10}, {5, 10}, {5, 13}}, kBlue,
                kDarkBlue);
      break;
    case 520:  // bevelled button
      // The light and dark halves of the rim meet along the diagonals at the top right and bottom
      // left, and the face then fills the square from 4 to 12. None has an outline, which would
      // show as a line across the seams.
      p.Polygon({{1, 1}, {15, 1}, {12, 4}, {4, 4}, {4, 12}, {1, 15}}, RGB(190, 205, 245), kNone);
      p.Polygon({{15, 1}, {15, 15}, {1, 15}, {4, 12}, {12, 12}, {12, 4}}, RGB(40, 80, 170), kNone);
      p.Box(4, 4, 12, 12, kBlue, kNone);
      break;
    case 521:  // rounded button
      p.Oval(1, 4, 9, 12, kBlue, kNone);
      p.Oval(7, 4, 15, 12, kBlue, kNone);
      // Joins the two ovals from centre to centre (x 5 to 11). All three parts share one fill and
      // have no outline, so they read as a single shape.
      p.Box(5, 4, 11, 12, kBlue, kNone);
      break;
    case 522:  // cube
      p.Polygon({{1, 5}, {11, 5}, {11, 15}, {1, 15}}, kBlue, kDarkBlue);
      p.Polygon({{1, 5}, {5, 1}, {15, 1}, {11, 5}}, RGB(170, 195, 245), kDarkBlue);
      p.Polygon({{11, 5}, {15, 1}, {15, 11}, {11, 15}}, RGB(40, 80, 170), kDarkBlue);
      break;
    case 523:  // heart
      p.Oval(1, 2, 9, 10, RGB(220, 40, 60), kNone);
      p.Oval(7, 2, 15, 10, RGB(220, 40, 60), kNone);
      // Its upper point at (8, 5) reaches up between the two round lobes and fills the space below
      // where they meet.
      p.Polygon({{1.4, 7.5}, {8, 15}, {14.6, 7.5}, {8, 5}}, RGB(220, 40, 60), kNone);
      break;
    case 525:  // polygon
      p.Polygon({{8, 1}, {15, 6}, {12, 15}, {4, 15}, {1, 6}}, kBlue, kDarkBlue);
      break;
    case 526:  // rounded rectangle
      p.Polygon({{4, 2}, {12, 2}, {15, 5}, {15, 11}, {12, 14}, {4, 14}, {1, 11}, {1, 5}}, kBlue, kDarkBlue);
      break;
    case 527:  // star
      Star(p, RGB(250, 200, 40));
      break;
    // The timeline's own pictures: the flag columns, the marks of frame
    // events and the corner's way out of a clip or the symbol editor.
    case 752:  // show/hide: an open eye
    case 602:  // hidden: the eye crossed out
      p.Polygon({{1, 8}, {4, 4.5}, {8, 3.5}, {12, 4.5}, {15, 8}, {12, 11.5}, {8, 12.5}, {4, 11.5}}, kWhite);
      p.Oval(5.5, 5.5, 10.5, 10.5, RGB(60, 60, 60), kNone);
      if (iconId == 602) p.Lines({{2, 14}, {14, 2}}, RGB(200, 30, 30), 1.5);
      break;
    case 634:  // locked: a padlock
      // The shackle comes first: its legs run down to 8 and the body, starting at 7, hides their
      // ends.
      p.Lines({{5, 8}, {5, 4.5}, {6.5, 2.5}, {9.5, 2.5}, {11, 4.5}, {11, 8}}, kInk, 1.5);
      p.Box(3, 7, 13, 15, RGB(230, 180, 40), RGB(120, 90, 10));
      p.Box(7.5, 9.5, 8.5, 12.5, RGB(120, 90, 10), kNone);
      break;
    case 661:  // outline view: an empty square frame
      p.Box(2, 2, 14, 14, kNone, kInk);
      p.Box(3, 3, 13, 13, kNone, RGB(90, 140, 230));
      break;
    case 501:  // a frame script
      p.Box(3, 3, 13, 13, kInk, kNone);
      break;
    case 505:  // it stops the movie
      p.Polygon({{5, 1}, {11, 1}, {15, 5}, {15, 11}, {11, 15}, {5, 15}, {1, 11}, {1, 5}}, RGB(210, 30, 30), kNone);
      p.Box(4, 7, 12, 9, kWhite, kNone);
      break;
    case 500:  // it goes to another frame
      p.Polygon({{1, 5}, {8, 5}, {8, 1}, {15, 8}, {8, 15}, {8, 11}, {1, 11}}, RGB(30, 150, 50), kNone);
      break;
    case 503:  // it waits for content to load
      p.Polygon({{2, 1}, {14, 1}, {8, 8}}, RGB(40, 90, 200), kNone);
      p.Polygon({{8, 8}, {14, 15}, {2, 15}}, RGB(40, 90, 200), kNone);
      break;
    case 502:  // it runs code
      p.Lines({{6, 1}, {4, 3}, {4, 6}, {2, 8}, {4, 10}, {4, 13}, {6, 15}}, RGB(130, 50, 160), 1.5);
      p.Lines({{10, 1}, {12, 3}, {12, 6}, {14, 8}, {12, 10}, {12, 13}, {10, 15}}, RGB(130, 50, 160), 1.5);
      break;
    case 548:  // close the movie clip: the film with an arrow out of it
    case 733:  // up to the timeline that holds the clip
      if (iconId == 548) {
        p.Box(1, 5, 11, 15, RGB(55, 55, 55), kNone);
        for (int i = 0; i < 3; ++i) {
          p.Box(2, 6 + 3 * i, 3.5, 7.5 + 3 * i, kWhite, kNone);
          p.Box(8.5, 6 + 3 * i, 10, 7.5 + 3 * i, kWhite, kNone);
        }
        // Drawn after the film because the arrow's tail lies on it, around (7, 7) to (9, 9).
        p.Polygon({{15, 1}, {15, 7}, {13, 5}, {9, 9}, {7, 7}, {11, 3}, {9, 1}}, RGB(30, 150, 50), kNone);
      } else {
        p.Polygon({{8, 1}, {14, 7}, {10, 7}, {10, 11}, {6, 11}, {6, 7}, {2, 7}}, RGB(30, 150, 50), kNone);
        p.Box(1, 13, 15, 15, kInk, kNone);
      }
      break;
    case 551:  // close the symbol editor: a symbol with a cross
      Star(p, RGB(250, 200, 40));
      p.Lines({{9.5, 9.5}, {14.5, 14.5}}, RGB(200, 30, 30), 2);
      p.Lines({{14.5, 9.5}, {9.5, 14.5}}, RGB(200, 30, 30), 2);
      break;
    // Leaves through the common exit like the other cases. A case that returned directly would
    // skip the RestoreDC below and leave its pens and brushes selected in the caller's canvas.
    default: drawn = false;
  }
  dc.RestoreDC(saved);
  return drawn;
}

wxBitmap BitmapOfCanvas(const CCanvas& canvas, bool alpha) {
  const int w = canvas.Width(), h = canvas.Height();
  // A canvas without pixels gives an invalid bitmap (IsOk() is false), so callers that may pass
  // one have to check.
  if (w <= 0 || h <= 0) return wxBitmap();
  wxImage image(w, h);
  // Has to come before GetAlpha below, which returns null for an image without an alpha channel.
  if (alpha) image.InitAlpha();
  const BYTE* bits = canvas.GetBits();
  unsigned char* out = image.GetData();
  unsigned char* outAlpha = alpha ? image.GetAlpha() : nullptr;
  for (int y = 0; y < h; ++y) {
    // Rows are found by the canvas's stride, not by the width. The product is taken in size_t so
    // that a large canvas does not overflow an int.
    const BYTE* row = bits + size_t(y) * size_t(canvas.Stride());
    for (int x = 0; x < w; ++x, out += 3) {
      // The canvas's colours are premultiplied by their alpha.
      const BYTE a = alpha ? row[x * 4 + 3] : 255;
      // Divides the alpha back out, as wxImage expects plain colours: 64 at alpha 128 becomes 127.
      // Zero alpha is passed through to avoid dividing by zero, and the clamp stops a channel
      // larger than its alpha from wrapping round in the BYTE. In opaque mode the alpha counts as
      // 255, so the premultiplied bytes are copied as they are and half-transparent white comes
      // out mid grey.
      auto channel = [a](BYTE c) { return a == 255 || a == 0 ? c : BYTE(std::min(255, c * 255 / a)); };
      // The canvas stores blue, green, red, alpha; wxImage wants red, green, blue, with alpha in a
      // separate array that has its own pointer.
      out[0] = channel(row[x * 4 + 2]);
      out[1] = channel(row[x * 4 + 1]);
      out[2] = channel(row[x * 4]);
      if (outAlpha) *outAlpha++ = a;
    }
  }
  return wxBitmap(image);
}
