/*
 * Holds a shape part's line styles as owned pointers and hands most list work to the style_list
 * helpers. Styles built from a colour, a GDI pen or another array enter through AddStyle, which
 * may reuse an equal style unless told otherwise, so the array can grow by less than was added.
 * Loops over the list skip null entries. Reading, loading and copying first delete the present
 * styles.
 */
#include "styles/line_style_array.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "base/values/matrix3.h"
#include "base/values/scalar.h"
#include "platform/archive.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "styles/fill_style.h"
#include "styles/line_style.h"
#include "styles/shape_style_host.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "styles/style_list.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CLineStyleArray, CChild, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr BYTE kLineStyleArraySchema = 1;
constexpr UINT kPenGeometric = 0x00010000;
}  // namespace

CLineStyleArray::~CLineStyleArray() { RemoveAll(); }

CLineStyle* CLineStyleArray::GetAt(int index) const { return style_list::At(m_styles, index); }

// The member is already empty when the first style is deleted, so nothing reached from a
// destructor can find a half-deleted list here.
void CLineStyleArray::RemoveAll() {
  std::vector<CLineStyle*> styles;
  styles.swap(m_styles);
  for (CLineStyle* style : styles) delete style;
}

int CLineStyleArray::FindStyle(const CLineStyle* style) const { return style_list::Find(m_styles, style); }

// The style is handed over with the call; callers such as MoveAllFrom and AddFromPen do not use
// their pointer afterwards.
int CLineStyleArray::AddStyle(CLineStyle* style, bool noReuse) {
  return style_list::Add(this, m_styles, style, noReuse);
}

int CLineStyleArray::AddSolid(IStyleDocument* owner, const CColor& color, WORD width) {
  return AddStyle(new CLineStyle(owner, new CFillSolid(owner, color), width));
}

int CLineStyleArray::MoveAllFrom(CLineStyleArray& other, bool noReuse) {
  // Moving an array into itself would re-add its own styles and could merge equal ones, changing
  // the numbers that edges refer to.
  if (&other == this) return GetCount();
  std::vector<CLineStyle*> styles;
  // The source gives up its pointers before the first one is added here, so no style is ever in
  // two owning arrays.
  styles.swap(other.m_styles);
  for (CLineStyle* style : styles) AddStyle(style, noReuse);
  return int(styles.size());
}

int CLineStyleArray::TakeStyleFrom(CLineStyleArray& other, int index, bool noReuse) {
  return AddStyle(style_list::Take(other.m_styles, index), noReuse);
}

void CLineStyleArray::CopyFrom(const CChild* other) {
  const CLineStyleArray* o = DYNAMIC_DOWNCAST(CLineStyleArray, other);
  // A null or foreign object leaves the array as it is; copying from itself must stop here,
  // because RemoveAll would delete the source.
  if (!o || o == this) return;
  RemoveAll();
  style_list::AppendClones(this, m_styles, o->m_styles);
}

bool CLineStyleArray::IsEqual(const CChild* other) const {
  const CLineStyleArray* o = DYNAMIC_DOWNCAST(CLineStyleArray, other);
  return o && style_list::Equal(m_styles, o->m_styles);
}

bool CLineStyleArray::NeedsLineStyle2() const {
  return std::any_of(m_styles.begin(), m_styles.end(),
                     [](const CLineStyle* s) { return s && s->NeedsLineStyle2(); });
}

bool CLineStyleArray::HasTransparentLine() const {
  for (const CLineStyle* style : m_styles) {
    if (!style) continue;
    const CFillSolid* solid = DYNAMIC_DOWNCAST(CFillSolid, style->GetFill());
    // A fill of another kind, or no fill at all, counts as transparent without a look at its
    // colours.
    if (!solid) return true;
    CSmartHandle<CSolidColor> color = solid->GetColorHandle();
    if (color.IsNull() || color->GetColor().GetAlpha() != 255) return true;
  }
  return false;
}

int CLineStyleArray::GetScalingKinds() const {
  int kinds = 0;
  for (const CLineStyle* style : m_styles) {
    if (!style) continue;
    const WORD width = style->GetStrokeWidth();
    // Setting just one of the two no-scale flags still counts as a scaling line. Widths 20 and 0
    // together give 3, an empty array 0.
    if (width == 0 || (style->GetNoHScale() && style->GetNoVScale())) kinds |= 2;
    else kinds |= 1;
    if (kinds == 3) break;
  }
  return kinds;
}

void CLineStyleArray::ScaleWidths(const CMatrix3& matrix) {
  if (m_styles.empty()) return;
  const CDoublePoint s = matrix.GetScale();
  // Root mean square of the two axis scales: a scale of (1, 7) gives sqrt(50 / 2) = 5, so a width
  // of 20 becomes 100. The result is limited to 65535 so that it fits the WORD.
  const double mean = std::sqrt((s.x * s.x + s.y * s.y) / 2.0);
  if (mean == 1.0) return;
  for (CLineStyle* style : m_styles)
    if (style) style->SetWidth(WORD(std::clamp(ClampRound(mean * style->GetStrokeWidth()), 0, 0xFFFF)));
}

bool CLineStyleArray::Interpolate(const CLineStyleArray* a, const CLineStyleArray* b, double t) {
  if (!a || !b) return false;
  // The callback lets the helper turn this array into clones of a's styles; with either end
  // missing the array stays untouched.
  return style_list::Interpolate(m_styles, a->m_styles, b->m_styles, t, [&] { CopyFrom(a); });
}

int CLineStyleArray::AddFromPen(IStyleDocument* owner, const SPenDescription& pen, double scaleX, double scaleY,
                                double logicalToDevice) {
  // Lengths go from logical to device units and then through this one factor into twips. With a
  // factor of 20 and one device unit per logical unit, a pen 2 wide becomes 40 twips.
  const double s = std::sqrt((scaleX * scaleX + scaleY * scaleY) / 2.0);
  auto device = [logicalToDevice](double length) { return length * logicalToDevice; };
  auto scaledWidth = [&](LONG logical) {
    // At least 1, so that a thin pen scaled down does not turn into a line of width 0.
    return WORD(std::clamp(std::max(1, ClampRound(s * device(logical))), 0, 0xFFFF));
  };
  const UINT kind = pen.style & 0x0F;
  if (kind == 5) return 0;  // PS_NULL
  WORD width = 0;
  const bool geometric = pen.extended && (pen.style & kPenGeometric) != 0;
  // Width 0 remains for a plain pen of width 0 and for an extended pen that is not geometric,
  // whatever width the latter states.
  if (!pen.extended) width = pen.width == 0 ? 0 : scaledWidth(pen.width);
  else if (geometric) width = scaledWidth(pen.width);

  // The unique_ptr frees the style if anything throws before the hand-over at the end. A COLORREF
  // carries no alpha, hence the opaque 255.
  auto style = std::make_unique<CLineStyle>(owner, new CFillSolid(owner, CColor(pen.color, 255)), width);
  // The line width in whole pixels, at least 1, which also keeps the gaps of 2 * n - 1 below from
  // reaching 0.
  const DWORD n = DWORD(std::max(1, ClampRound(width / 20.0)));
  std::vector<DWORD> dashes;
  if (!pen.extended) {
    // Plain pens use fixed pixel patterns, whatever their width; kinds not listed stay solid.
    switch (kind) {
      case 1: dashes = {18, 6}; break;
      case 2: dashes = {3, 3}; break;
      case 3: dashes = {9, 6, 3, 6}; break;
      case 4: dashes = {9, 3, 3, 3, 3, 3}; break;
      default: break;
    }
  } else if (kind == 7) {
    // User entries are lengths like the width, but dashes are kept in pixels: an entry of 3 at
    // factor 20 is 60 twips, so 3 pixels. No entry falls below 1.
    for (DWORD entry : pen.userStyle)
      dashes.push_back(DWORD(std::max(1, ClampRound(s * device(double(entry)) / 20.0))));
  } else if (kind == 8) {
    dashes = {1, 1};
  } else if (!geometric) {
    switch (kind) {
      case 1: dashes = {18, 3}; break;
      case 2: dashes = {3, 3}; break;
      case 3: dashes = {9, 6, 3, 6}; break;
      case 4: dashes = {9, 3, 3, 3, 3, 3}; break;
      default: break;
    }
  } else {
    // Geometric patterns grow with the line. At 60 twips n is 3: a dash pen gives {6, 6} and a dot
    // pen {1, 5}, both repeating every 6 pixels.
    switch (kind) {
      case 1: dashes = {2 * n, 2 * n}; break;
      case 2: dashes = {1, 2 * n - 1}; break;
      case 3: dashes = {2 * n, 2 * n, 1, 2 * n - 1}; break;
      case 4: dashes = {2 * n, 2 * n, 1, 2 * n - 1, 1, 2 * n - 1}; break;
      default: break;
    }
  }
  for (DWORD d : dashes) style->AddDash(d);
  // A geometric pen draws its ends and corners as its style says (GDI's
  // round, square or flat ends; round, bevel or miter joins); the line
  // keeps them in the SWF's terms.
  if (geometric) {
    switch (pen.style & 0x0F00) {
      case 0x0100: style->SetStartCap(2), style->SetEndCap(2); break;  // square
      case 0x0200: style->SetStartCap(1), style->SetEndCap(1); break;  // flat: no cap
      default: break;                                                   // round
    }
    switch (pen.style & 0xF000) {
      case 0x1000: style->SetJoinStyle(1); break;  // bevel
      case 0x2000: style->SetJoinStyle(2); break;  // miter
      default: break;                              // round
    }
  }
  // Added only now that dashes, caps and join are set, because the search for an equal style must
  // compare the finished line.
  return AddStyle(style.release());
}

int CLineStyleArray::AddFromCurrentPen(IStyleDocument* owner, const CCanvas& canvas, double scaleX,
                                       double scaleY) {
  const CCanvasPen& current = canvas.GetCurrentPen();
  SPenDescription pen;
  const UINT kind = current.style & PS_STYLE_MASK;
  // User and alternate styles count as extended even without the geometric type; as plain pens
  // they would match no pattern in AddFromPen and come out solid.
  pen.extended = (current.style & PS_TYPE_MASK) == PS_GEOMETRIC || kind == PS_USERSTYLE || kind == PS_ALTERNATE;
  pen.style = current.style;
  pen.width = current.width;
  pen.color = current.color;
  pen.userStyle = current.dashes;
  // The canvas maps logical to device units by an offset only.
  return AddFromPen(owner, pen, scaleX, scaleY, 1.0);
}

// ---------------------------------------------------------------- SWF

void CLineStyleArray::WriteToSwf(CSwf& writer) const { style_list::WriteToSwf(writer, this, m_styles); }

void CLineStyleArray::WriteToSwfMorph(CSwf& writer, const CLineStyleArray* end) const {
  style_list::WriteToSwfMorph(writer, m_styles, end ? &end->m_styles : nullptr);
}

bool CLineStyleArray::ReadFromSwf(CSwfArchive& ar) {
  RemoveAll();
  return style_list::ReadFromSwf(ar, this, m_styles);
}

// ---------------------------------------------------------------- archive

void CLineStyleArray::Serialize(CArchive& ar) {
  // Only loading may clear the list; when storing, these are the styles to be written.
  if (ar.IsLoading()) RemoveAll();
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  style_list::Serialize(ar, this, m_styles, kLineStyleArraySchema, kMaxStyles);
}
