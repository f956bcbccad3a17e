// The graphic object in lists and panels: its names, icon and preview; and
// the split behind "Break into Shapes" (one graphic per contour in a group).
#include <cstdio>
#include <map>

#include "geometry/auto_shapes.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "platform/canvas.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"
#include "styles/solid_color.h"

namespace {

// The colours of a list item's preview: text and window background of the
// classic light scheme (the panels draw previews on their own background).
constexpr COLORREF kWindowTextColor = RGB(0, 0, 0);
constexpr COLORREF kWindowColor = RGB(255, 255, 255);

// The pixel object of a bitmap fill, or null.
const CBitsObj* PixelsOfFill(const CFillStyle* fill, CSmartHandle<CBitsJPEG>& bits) {
  // The cast gives null for a null fill as well as for other fill types. The caller passes in the
  // handle so that the bitmap object stays held while the returned raw pointer is in use.
  const auto* bitmap = dynamic_cast<const CFillBitmap*>(fill);
  if (!bitmap) return nullptr;
  bits = bitmap->GetBits();
  if (!bits.GetPointer()) return nullptr;
  return bits->GetBits().GetPointer();
}

// Cuts after the last separator of either kind, so a path that mixes them works too: "a\b/c.png"
// gives "c.png". A path without a separator comes back whole.
CString BaseName(const CString& path) {
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return slash < 0 ? path : path.Mid(slash + 1);
}

// The format must expect one unsigned value: "(%04u)" with 7 appends "(0007)". Ten digits with two
// brackets still fit the buffer.
CString NameWithNumber(const CString& name, const char* format, unsigned number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, format, number);
  return name + CString(digits);
}

}  // namespace

CString CGraphicObj::GetDisplayName() const {
  CString s = CSymbolObj::GetDisplayName();
  // GetShapeCore is not const, because it may fill the frame cache, so the const is cast away
  // here.
  auto* self = const_cast<CGraphicObj*>(this);
  CSmartHandle<CShapeCore> shape = self->GetShapeCore();
  if (!shape.GetPointer()) return s;
  for (POSITION pos = shape->GetParts().GetHeadPosition(); pos;) {
    const CShapeWithStyle* part = shape->GetParts().GetNext(pos);
    for (int i = 0; i < part->GetFillStyles().GetCount(); ++i) {
      const auto* bitmap = dynamic_cast<const CFillBitmap*>(part->GetFillStyles().GetAt(i));
      CSmartHandle<CBitsJPEG> bits = bitmap ? bitmap->GetBits() : CSmartHandle<CBitsJPEG>();
      // Each bitmap fill adds its file name, so a bitmap used by two fills is listed twice.
      if (bits.GetPointer()) s += u" " + bits->GetFileName();
    }
  }
  return s;
}

// The first source that yields text wins: the object's own name, the display name of the auto
// shape's shaper, the file name of a bitmap fill, and last the base class's type name.
CString CGraphicObj::GetNameOrTypeName() const {
  CString s = GetName();
  if (!s.IsEmpty()) return s;
  auto* self = const_cast<CGraphicObj*>(this);
  CSmartHandle<CShapeCore> shape = self->GetShapeCore();
  if (shape.GetPointer() && shape->IsAutoShape()) {
    if (const CAutoShaper* shaper = CAutoShaper::Lookup(shape->GetAutoShapeKind())) s = shaper->GetDisplayName();
  } else if (shape.GetPointer()) {
    // The search goes on while the name is empty, so a bitmap that yields no text does not end it.
    for (POSITION pos = shape->GetParts().GetHeadPosition(); pos && s.IsEmpty();) {
      const CShapeWithStyle* part = shape->GetParts().GetNext(pos);
      for (int i = 0; i < part->GetFillStyles().GetCount() && s.IsEmpty(); ++i) {
        CSmartHandle<CBitsJPEG> bits;
        const CBitsObj* pixels = PixelsOfFill(part->GetFillStyles().GetAt(i), bits);
        if (!pixels) continue;
        const CString n = BaseName(pixels->GetFileName());
        const DWORD tag = pixels->GetSourceId();
        const unsigned number = unsigned(tag & 0x3FFFFFFFu);
        // The top two bits choose the form and the lower 30 hold the number: 0xC0000005 gives
        // "[0005]", 0x80000005 gives "(0006)", and a clear top bit gives the bare name. Both bits
        // must be tested first, since the next test would also accept that case.
        if ((tag & 0xC0000000u) == 0xC0000000u) {
          s = NameWithNumber(n, "[%04u]", number);
        } else if (tag & 0x80000000u) {
          s = NameWithNumber(n, "(%04u)", number + 1);
        } else {
          s = n;
        }
      }
    }
  }
  return s.IsEmpty() ? CSymbolObj::GetNameOrTypeName() : s;
}

int CGraphicObj::GetIconId() const {
  if (IsAutoShape()) {
    if (const CAutoShaper* shaper = CAutoShaper::Lookup(GetOwnCore()->GetAutoShapeKind())) return shaper->GetIconId();
  }
  // Also the answer for an auto shape whose kind has no shaper.
  return 680;
}

// Draws a small preview from the shape's styles: a bitmap first, then a gradient, then a sketch in
// the solid colour. Auto shapes and graphics without a usable style get the icon instead. The 18
// is returned wherever the preview is drawn here; otherwise the result is DrawIcon's.
int CGraphicObj::DrawItem(CCanvas& dc, const CRect& rect, int flags) {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (!shape.GetPointer() || IsAutoShape()) return DrawIcon(dc, rect, flags);
  const CLineStyle* line = nullptr;
  CSmartHandle<CBitsJPEG> bitmap;
  CSmartHandle<CGradient> gradient;
  CSmartHandle<CSolidColor> colour;
  for (POSITION pos = shape->GetParts().GetHeadPosition(); pos;) {
    const CShapeWithStyle* part = shape->GetParts().GetNext(pos);
    if (const CLineStyle* l = part->GetFirstLineStyle()) line = l;
    for (int i = 0; i < part->GetFillStyles().GetCount(); ++i) {
      const CFillStyle* fill = part->GetFillStyles().GetAt(i);
      bool found = false;
      if (const auto* b = dynamic_cast<const CFillBitmap*>(fill)) {
        bitmap = b->GetBits();
        found = bitmap.GetPointer() != nullptr;
      } else if (const auto* g = dynamic_cast<const CFillGrad*>(fill)) {
        gradient = g->GetGradient();
        found = gradient.GetPointer() != nullptr;
      } else if (const auto* s = dynamic_cast<const CFillSolid*>(fill)) {
        colour = s->GetColorHandle();
        found = colour.GetPointer() != nullptr;
      }
      // Leaves only the loop over this contour's fills. Later contours are still visited, so a
      // later fill of the same kind replaces an earlier one, and a bitmap and a gradient may both
      // be set.
      if (found) break;
    }
  }
  const CFillSolid* lineSolid = line ? dynamic_cast<const CFillSolid*>(line->GetFill()) : nullptr;
  // A line whose fill is not solid has no single colour to show, so the text colour stands in.
  const COLORREF lineColour = lineSolid ? lineSolid->GetFillSolidColor().GetCOLORREF() : kWindowTextColor;
  CRect r = rect;
  if (bitmap.GetPointer() || gradient.GetPointer()) {
    if (line && line->GetFill()) {
      const CCanvasPen oldPen = dc.SelectPen(CCanvasPen(PS_SOLID, 0, lineColour));
      dc.Rectangle(r);
      dc.SelectPen(oldPen);
      // Shrinks the area by one pixel on each side so that the picture does not cover the frame
      // just drawn.
      r.InflateRect(-1, -1);
    }
    // A bitmap without pixels falls through to the gradient, if one was found.
    if (const CBitsObj* pixels = bitmap.GetPointer() ? bitmap->GetBits().GetPointer() : nullptr) {
      const LONG bw = pixels->GetWidth();
      const LONG bh = pixels->GetHeight();
      const int w = r.Width();
      const int h = r.Height();
      if (bw > 0 && bh > 0) {
        if (bh < bw) {
          // Fills the width and centres the height: a 200 x 100 picture in a 40 x 40 area gets h2
          // = 20 and runs from 10 to 30. The 64-bit product keeps large sizes from overflowing.
          const int h2 = int(LONGLONG(w) * bh / bw);
          r.top = (r.top + r.bottom) / 2 - h2 / 2;
          r.bottom = r.top + h2;
        } else if (bh > bw) {
          const int w2 = int(LONGLONG(h) * bw / bh);
          r.left = (r.left + r.right) / 2 - w2 / 2;
          r.right = r.left + w2;
        }
        const std::vector<DWORD>& words = pixels->GetPixelWords();
        // The drawing call reads one 32-bit word per pixel, so a buffer that is too short is not
        // drawn. The negative height says that the rows are stored from top to bottom.
        if (words.size() >= size_t(bw) * size_t(bh))
          dc.StretchDIBits(r, int(bw), -int(bh), reinterpret_cast<const BYTE*>(words.data()), 32);
      }
    } else if (gradient.GetPointer()) {
      gradient->DrawPreview(dc, r, 0, HasShapeMorph());
    }
    return 18;
  }
  if (!colour.GetPointer() && !line) return DrawIcon(dc, rect, flags);
  // Without a solid fill the figures are filled with the window colour, so a graphic that has just
  // a line looks hollow.
  LOGBRUSH brush{BS_SOLID, colour.GetPointer() ? colour->GetColor().GetCOLORREF() : kWindowColor, 0};
  const CCanvasPen oldPen = dc.SelectPen(CCanvasPen(PS_SOLID, line ? 1 : 0, lineColour));
  const LOGBRUSH oldBrush = dc.SelectBrush(brush);
  const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
  const int w = rr - l;
  const int h = b - t;
  // Three overlapping figures sized from the row height. In a 40 x 16 area at the origin the
  // rectangle spans 1,4 to 32,11, the ellipse 8,8 to 40,16, and the triangle has its tip at 20,1.
  // The triangle's fourth point repeats the first.
  dc.Rectangle(l + 1, t + h / 4, rr - h / 2, b - h / 4 - 1);
  dc.Ellipse(l + h / 2, t + h / 2, rr, b);
  const CPoint triangle[4] = {{l + w / 2, t + 1}, {l + w / 2 + h / 4, t + h / 2}, {l + w / 2 - h / 4, t + h / 2},
                              {l + w / 2, t + 1}};
  dc.Polygon(triangle, 4);
  // The canvas belongs to the caller, so its brush and pen are put back.
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  return 18;
}

// ---------------------------------------------------------------------------
// Break into shapes

namespace {

// Copies the graphic's own settings that each piece and the group keep.
void TakeOwnFlags(CSymbolObj& to, const CSymbolObj& from) {
  to.SetHidden(from.IsHiddenOwn());
  to.SetLocked(from.IsLockedOwn());
  to.SetOutline(from.IsOutlineOwn());
}

// Gives a contour only the styles its edges use: fills in order of first
// use, equal line styles merged.
void RebuildContourStyles(CShapeWithStyle& part) {
  CFillStyleArray fills;
  CLineStyleArray lines;
  // The old styles move into local arrays, so the edges' old indexes can still be looked up while
  // the contour's own arrays fill up again from empty.
  fills.MoveAllFrom(part.GetFillStyles(), true);
  lines.MoveAllFrom(part.GetLineStyles(), true);
  std::map<int, int> fillMap;
  for (POSITION pos = part.GetHeadPosition(); pos;) {
    auto* edge = dynamic_cast<CEdge*>(part.GetNext(pos));
    if (!edge) continue;
    if (const int l = edge->GetLineStyleIndex(); l != 0) {
      const CLineStyle* style = lines.GetStyle(l);
      CLineStyle* copy = style ? dynamic_cast<CLineStyle*>(style->Clone(&part.GetLineStyles())) : nullptr;
      const int index = copy ? part.GetLineStyles().AddStyle(copy, false) : 0;
      // Index 0 means no style; a style that could not be copied or added leaves the edge without
      // a line.
      edge->SetLineStyleIndex(index < 0 ? 0 : index);
      edge->InvalidateParentBounds();
    }
    for (int side = 0; side < 2; ++side) {
      const int f = side == 0 ? edge->GetFillStyle0() : edge->GetFillStyle1();
      if (f == 0) continue;
      int index = 0;
      // The map lets edges share one copy: for edges that use fills 5, 2 and 5, fill 5 is copied
      // once and the third edge takes its new index from here. A failed copy is remembered too.
      if (auto it = fillMap.find(f); it != fillMap.end()) {
        index = it->second;
      } else {
        const CFillStyle* style = fills.GetStyle(f);
        CFillStyle* copy = style ? dynamic_cast<CFillStyle*>(style->Clone(&part.GetFillStyles())) : nullptr;
        index = copy ? part.GetFillStyles().AddStyle(copy, true) : 0;
        fillMap[f] = index;
      }
      if (side == 0) {
        edge->SetFillStyle0(index < 0 ? 0 : index);
      } else {
        edge->SetFillStyle1(index < 0 ? 0 : index);
      }
    }
  }
}

}  // namespace

// Turns a graphic with several contours into a group with one graphic per contour, at the same
// place in the parent. A missing parent or position is looked up. On success this object is queued
// for deletion, so callers must not go on using it.
bool CGraphicObj::BreakIntoShapes(CSymbolObj* parent, POSITION pos) {
  CSymbolScriptLock lock(this);
  if (!parent) parent = GetParentSymbol();
  if (parent && !pos) pos = parent->FindChild(this);
  if (!parent || !pos) return false;
  ClearComponentData();
  // Runs before the contour count is checked, so a graphic with a single contour is baked as well
  // even though the method then returns false.
  BakeTransformKeepingHandles();
  CShapeCore* own = GetOwnCore();
  if (!own || own->GetPartCount() <= 1) return false;
  // Read now, because the loop below takes the contours out of the shape that the pivot comes
  // from.
  const CPoint pivot = GetPivot(-2).ToPoint();
  const int kind = GetReferencePointKind();

  auto* group = new CSymbolObj(parent);
  TakeOwnFlags(*group, *this);
  group->SetName(GetName());
  CSymbolScriptLock groupLock(group);

  // Detaching shortens the list, so the head is a new contour on every round and the loop ends
  // when the shape is empty.
  while (own->GetPartCount() > 0) {
    POSITION head = own->GetParts().GetHeadPosition();
    CShapeWithStyle* part = own->DetachShapeAt(head);
    auto* piece = new CGraphicObj();
    TakeOwnFlags(*piece, *this);
    piece->SetShapeQuality(m_quality);
    CShapeCore* core = piece->GetOwnCore();
    core->CopyValues(*own);
    if (part) {
      RebuildContourStyles(*part);
      core->AddShape(part);
    }
    piece->SetPlacementMatrix(GetPlacementMatrix());
    piece->SetColorTransform(GetColorTransform());
    piece->SetFilterListFrom(GetFilterList());
    piece->SetBlendMode(GetBlendMode());
    piece->SetName(CString());
    // Must follow the placement: it moves the piece's origin to its own centre and corrects the
    // placement just copied, so the piece stays where its contour was.
    piece->CenterSymbolOnOrigin();
    piece->SetParent(group);
    // Adding at the head reverses the order: contours 1, 2, 3 become children 3, 2, 1.
    group->AddChildHead(piece);
  }
  ResetShapeAtFrameCache();

  // Kind 5 applies while the group is recentred. The old pivot is set next, and the graphic's own
  // kind comes last.
  group->SetReferencePointKind(5, true);
  group->RecentreIfAllowed();
  group->MoveReferencePointTo(CDoublePoint(pivot));
  group->SetReferencePointKind(kind, true);
  group->SetScriptText(GetRawScriptText(), true);
  // The graphic's effects animate the group now.
  CEffectList& effects = GetEffectList();
  while (!effects.GetChildren().IsEmpty()) {
    POSITION at = effects.GetChildren().GetHeadPosition();
    CEffectObj* effect = effects.GetEffectAt(at);
    // The effect is fetched before its entry is removed, since the position is no use afterwards,
    // and it leaves this list before it joins the group's.
    effects.GetChildren().RemoveAt(at);
    if (effect) group->AddEffect(effect);
  }
  parent->ReplaceChildAt(pos, group);
  // Deletion is put off because this method is still running on the object and the script lock
  // still refers to it.
  DeleteLater(this);
  group->Expand(false, false);
  return true;
}

bool CGraphicObj::BreakIntoPieces(const SPieceSettings& s) {
  CSymbolObj* parent = GetParentSymbol();
  // A missing parent also leaves pos null, so the test below covers both.
  POSITION pos = parent ? parent->FindChild(this) : nullptr;
  CShapeCore* own = GetOwnCore();
  if (!pos || !own || own->GetPartCount() == 0) return false;
  CDoubleRect bounds;
  own->GetBounds(bounds, false, false, true);
  // Cutting needs an area, so a shape that is flat in either direction is refused before anything
  // is changed.
  if (bounds.IsEmpty() || bounds.Width() <= 0 || bounds.Height() <= 0) return false;
  if (!own->BreakIntoPieces(s.randomPolygons, s.random, s.regularGrid, s.triangulate, s.inflate, s.columns, s.rows,
                            s.order, s.orderSeed))
    return false;
  // The cut has replaced the contours in place, so bounds and frame shape from before no longer
  // fit.
  InvalidateBoundsCache();
  ResetShapeAtFrameCache();
  // One piece stays the shape it is.
  BreakIntoShapes(parent, pos);
  return true;
}

bool CGraphicObj::BreakApart(CSymbolObj* parent, POSITION pos) {
  if (!parent) parent = GetParentSymbol();
  if (parent && !pos) pos = parent->FindChild(this);
  if (!parent || !pos || !BreakIntoShapes(parent, pos)) return false;
  // After the split, pos holds the new group where this graphic stood. Breaking that group apart
  // in turn moves the single shapes up into the parent.
  if (auto* group = dynamic_cast<CSymbolObj*>(parent->GetChildAt(pos))) {
    group->BreakApart(parent, pos);
    // The shapes went into the parent; the group that held them is left
    // over.
    if (!parent->FindChild(group)) DeleteLater(group);
  }
  return true;
}
