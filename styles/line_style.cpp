/*
 * Joins an owned fill with a stroke style that is either the line style's own or one found in the
 * library under m_name. GetStrokeStyle decides which one is in effect, and the getters, setters,
 * comparison and SWF output go through it; code that needs a private stroke calls
 * MakeStrokeStyleOwn first. The enclosing tag decides between the older line record with a plain
 * colour and the newer one with stroke flags and an optional fill. Archives carry a copy of the
 * library stroke along with the link name, and older schemas are converted on loading.
 */
#include "styles/line_style.h"

#include <cmath>
#include <memory>

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "base/content/style_document.h"
#include "base/values/scalar.h"
#include "platform/archive.h"
#include "styles/fill_style.h"
#include "styles/line_style_array.h"
#include "styles/shape_style_host.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "styles/style_content.h"
#include "styles/style_library_link.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CLineStyle, CChild, VERSIONABLE_SCHEMA | 5)

namespace {
// Schemas 1 to 3 hold a colour and a width (with dashes from 2), schema 4 a colour, a fill and
// separate stroke fields, schema 5 the link name, the fill and a stroke style object.
constexpr BYTE kLineStyleSchema = 5;

// A null fill gives false as well, so callers that look for a non-solid fill test the pointer
// first.
bool IsSolidFill(const CFillStyle* fill) { return DYNAMIC_DOWNCAST(CFillSolid, fill) != nullptr; }

// The resolving colour of a solid fill, or null.
CSmartHandle<CSolidColor> SolidColorOf(const CFillStyle* fill) {
  const CFillSolid* solid = DYNAMIC_DOWNCAST(CFillSolid, fill);
  return solid ? solid->GetColorHandle() : CSmartHandle<CSolidColor>();
}

// A field of the stroke style in effect; zero (or false) without one.
template <class R>
R StrokeField(const CSmartHandle<CStrokeStyle>& stroke, R (CStrokeStyle::*get)() const) {
  // The accessors pass a temporary handle, which lives until the whole expression is done and so
  // keeps the stroke alive during the call.
  return stroke.IsNull() ? R() : (stroke.GetPointer()->*get)();
}

// Four zero bytes mean transparent black; without alpha the three bytes read as plain black.
void WriteZeroColor(CSwf& writer, bool rgba) {
  writer.WriteU8(0);
  writer.WriteU8(0);
  writer.WriteU8(0);
  if (rgba) writer.WriteU8(0);
}
}  // namespace

CLineStyle::CLineStyle() { AttachOwnStroke(new CStrokeStyle); }

// Takes ownership of the fill, which may be null.
CLineStyle::CLineStyle(IStyleDocument* owner, CFillStyle* fill, WORD width) : m_pOwner(owner) {
  auto* stroke = new CStrokeStyle;
  stroke->SetWidth(width);
  AttachOwnStroke(stroke);
  SetFill(fill);
}

// The owner is set before CopyFrom runs, because copying a library link asks GetOwner for the
// document to link in.
CLineStyle::CLineStyle(IStyleDocument* owner, const CLineStyle* other) : m_pOwner(owner) {
  AttachOwnStroke(new CStrokeStyle);
  CopyFrom(other);
}

CLineStyle::~CLineStyle() {
  delete m_pFill;
  ReleaseOwnStroke();
}

void CLineStyle::ReleaseOwnStroke() { ReleaseStyleContent(m_stroke, this); }

void CLineStyle::AttachOwnStroke(CStrokeStyle* stroke) { AttachStyleContent(m_stroke, stroke, this); }

// Starts with an opaque black fill and width 0. Returns null when the record cannot be read, and
// the half-read style is freed; otherwise the caller owns the result.
CLineStyle* CLineStyle::CreateFromSwf(CSwfArchive& ar, CLineStyleArray* array) {
  auto style = std::make_unique<CLineStyle>(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), WORD(0));
  // ReadFromSwf looks up the enclosing tag from here, so the parent has to be set first.
  style->SetParent(array);
  if (!style->ReadFromSwf(ar)) return nullptr;
  return style.release();
}

void CLineStyle::SetFill(CFillStyle* fill) {
  // Setting the present fill again must do nothing, or the delete below would destroy the fill
  // about to be kept.
  if (fill == m_pFill) return;
  delete m_pFill;
  m_pFill = fill;
  if (fill) fill->SetParent(this);
}

IStyleDocument* CLineStyle::GetOwner() const { return ResolveStyleDocument(this, m_pOwner); }

void CLineStyle::SetOwner(IStyleDocument* owner) {
  // A null owner is ignored, so a known document is never replaced by none.
  if (owner && owner != m_pOwner) m_pOwner = owner;
}

CChild* CLineStyle::CreateSibling(CChild* parent) const {
  CChild* sibling = CChild::CreateSibling(parent);
  if (CLineStyle* style = DYNAMIC_DOWNCAST(CLineStyle, sibling))
    if (IStyleDocument* document = FindShapeStyleDocumentFrom(parent)) style->SetOwner(document);
  return sibling;
}

// ---------------------------------------------------------------- library link

CSmartHandle<CStrokeStyle> CLineStyle::GetStrokeStyle() const {
  CSmartHandle<CStrokeStyle> own = m_stroke.GetStrong();
  CSmartHandle<CStrokeStyle> linked = FindLinkedContent<CStrokeStyle>(this, m_name);
  if (linked.IsNull()) return own;
  // A linked line style keeps no private copy while the link resolves.
  const_cast<CLineStyle*>(this)->ReleaseOwnStroke();
  return linked;
}

// An empty name ends the link but keeps the look, by copying the stroke in effect into an own one.
// A name that cannot be linked to leaves the present link unchanged.
void CLineStyle::SetLibraryLink(const CString& name) {
  if (name == m_name) return;
  if (name.IsEmpty()) {
    // Fetched before the name is cleared, because the link cannot be resolved afterwards.
    CSmartHandle<CStrokeStyle> inEffect = GetStrokeStyle();
    m_name.Empty();
    // This leads back here through MakeStrokeStyleOwn, but the name is empty by then, so the
    // nested call returns at the first test.
    CopyStrokeFrom(inEffect.GetPointer());
    return;
  }
  if (CanLinkTo<CStrokeStyle>(GetOwner(), name)) m_name = name;
}

void CLineStyle::RenameLibraryLink(const CString& oldName, const CString& newName) {
  // Letter case is ignored when matching the old name, and the new one is taken without checking
  // that it resolves.
  if (m_name.CompareNoCase(oldName) == 0) m_name = newName;
}

// Afterwards the name is empty and m_stroke is set: a former link leaves a copy of its values, and
// a style that had no stroke at all gets a default one.
void CLineStyle::MakeStrokeStyleOwn() {
  CLineStyle::SetLibraryLink(CString());
  if (GetStrokeStyle().IsNull()) AttachOwnStroke(new CStrokeStyle);
}

// Ends a library link as a side effect. A null source changes nothing, not even the link.
void CLineStyle::CopyStrokeFrom(const CStrokeStyle* stroke) {
  if (!stroke) return;
  // The source may be the own stroke's only other holder.
  CSmartHandle<CStrokeStyle> keep = HoldIfShared(const_cast<CStrokeStyle*>(stroke));
  MakeStrokeStyleOwn();
  // When the source is the own stroke already, unlinking was all there was to do.
  if (m_stroke.GetPointer() != stroke) m_stroke->CopyFrom(stroke);
}

// ---------------------------------------------------------------- accessors

WORD CLineStyle::GetStrokeWidth() const { return StrokeField(GetStrokeStyle(), &CStrokeStyle::GetWidth); }
BYTE CLineStyle::GetStartCap() const { return StrokeField(GetStrokeStyle(), &CStrokeStyle::GetStartCap); }
BYTE CLineStyle::GetEndCap() const { return StrokeField(GetStrokeStyle(), &CStrokeStyle::GetEndCap); }
BYTE CLineStyle::GetJoinStyle() const { return StrokeField(GetStrokeStyle(), &CStrokeStyle::GetJoin); }
double CLineStyle::GetMiterLimit() const { return StrokeField(GetStrokeStyle(), &CStrokeStyle::GetMiterLimit); }
bool CLineStyle::GetNoHScale() const { return StrokeField(GetStrokeStyle(), &CStrokeStyle::GetNoHScale); }
bool CLineStyle::GetNoVScale() const { return StrokeField(GetStrokeStyle(), &CStrokeStyle::GetNoVScale); }
bool CLineStyle::GetPixelHinting() const { return StrokeField(GetStrokeStyle(), &CStrokeStyle::GetPixelHinting); }
bool CLineStyle::GetNoClose() const { return StrokeField(GetStrokeStyle(), &CStrokeStyle::GetNoClose); }
int CLineStyle::GetDashCount() const {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  return s.IsNull() ? 0 : int(s->GetDashes().GetSize());
}
DWORD CLineStyle::GetDashAt(int index) const {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  // An index outside the pattern gives 0, as a missing stroke does.
  if (s.IsNull() || index < 0 || index >= s->GetDashes().GetSize()) return 0;
  return s->GetDashes()[index];
}

// The inverse of the host's scale factor: a factor of 20 gives 0.05 in both directions. Without a
// host, or with a factor of 1 or less, nothing is scaled.
CDoublePoint CLineStyle::GetStrokeScale() const {
  IShapeStyleHost* host = FindShapeStyleHost(this);
  const int k = host ? host->GetScaleFactor() : 1;
  return k > 1 ? CDoublePoint(1.0 / k, 1.0 / k) : CDoublePoint(1, 1);
}

double CLineStyle::GetWidthFactor() const {
  const CDoublePoint s = GetStrokeScale();
  // The root mean square of both scales; with equal scales it is that scale itself, such as 0.05.
  return std::sqrt((s.x * s.x + s.y * s.y) / 2.0);
}

// Width 100 with factor 0.05 gives 5, while width 9 gives 0.45 and so rounds to 0.
WORD CLineStyle::GetScaledWidth() const { return WORD(ClampRound(GetStrokeWidth() * GetWidthFactor())); }

bool CLineStyle::HasSameDashPattern(const CLineStyle* other) const {
  if (!other) return false;
  CSmartHandle<CStrokeStyle> a = GetStrokeStyle(), b = other->GetStrokeStyle();
  const int na = a.IsNull() ? 0 : int(a->GetDashes().GetSize());
  const int nb = b.IsNull() ? 0 : int(b->GetDashes().GetSize());
  if (na != nb) return false;
  // Equal counts above zero imply that both strokes exist, so b can be dereferenced here.
  return na == 0 || a->HasSameDashPattern(*b);
}

bool CLineStyle::IsSimilar(const CLineStyle& other, double tolerance) const {
  // Widths are stored in twentieths of a pixel and compared in pixels: 20 against 30 differs by
  // 0.5.
  if (std::fabs(GetStrokeWidth() / 20.0 - other.GetStrokeWidth() / 20.0) > tolerance) return false;
  if (GetStartCap() != other.GetStartCap() || GetEndCap() != other.GetEndCap() ||
      GetJoinStyle() != other.GetJoinStyle() || GetNoHScale() != other.GetNoHScale() ||
      GetNoVScale() != other.GetNoVScale() || GetPixelHinting() != other.GetPixelHinting() ||
      GetNoClose() != other.GetNoClose())
    return false;
  if (std::fabs(GetMiterLimit() - other.GetMiterLimit()) > tolerance || !HasSameDashPattern(&other)) return false;
  const CFillStyle* a = m_pFill;
  const CFillStyle* b = other.m_pFill;
  // Two missing fills are similar; one missing fill is not similar to a present one.
  if (!a || !b) return a == b;
  if (a->IsSolid() != b->IsSolid() || a->IsGradient() != b->IsGradient() || a->IsBitmap() != b->IsBitmap())
    return false;
  // Gradient and bitmap fills of the same kind count as similar without a look at their contents;
  // solid fills must match in colour.
  return !a->IsSolid() ||
         !static_cast<const CFillSolid*>(a)->GetFillSolidColor().IsDifferent(
             static_cast<const CFillSolid*>(b)->GetFillSolidColor());
}

// Tells whether the older record would lose something. Width, miter limit and dashes alone do not
// ask for the newer one; the limit matters only with a miter join, which already does.
bool CLineStyle::NeedsLineStyle2() const {
  if (m_pFill && !m_pFill->IsSolid()) return true;
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (s.IsNull()) return false;
  return s->GetStartCap() || s->GetEndCap() || s->GetJoin() || s->GetNoHScale() || s->GetNoVScale() ||
         s->GetPixelHinting() || s->GetNoClose();
}

// ---------------------------------------------------------------- setters

void CLineStyle::MarkBoundsStale() {
  // A line style outside a shape part has no bounds to invalidate.
  if (IShapeStylePart* part = FindShapeStylePart(this)) part->InvalidateStrokeBounds();
}

void CLineStyle::SetWidth(WORD width) {
  // Like the other setters, this changes the stroke in effect, so with a resolving link it is the
  // linked stroke that changes. Without any stroke the call does nothing.
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (s.IsNull()) return;
  s->SetWidth(width);
  MarkBoundsStale();
}

void CLineStyle::SetJoinStyle(BYTE join) {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (s.IsNull() || s->GetJoin() == join) return;
  const BYTE old = s->GetJoin();
  s->SetJoin(join);
  // Only miter corners reach beyond the stroke's half width, and only with a limit above 1. Bounds
  // therefore stay valid when a round join becomes a bevel, but not when a miter join comes or
  // goes.
  if (s->GetMiterLimit() > 1.0 && (old == CStrokeStyle::kJoinMiter || join == CStrokeStyle::kJoinMiter))
    MarkBoundsStale();
}

void CLineStyle::SetMiterLimit(double limit) {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (s.IsNull() || limit == s->GetMiterLimit()) return;
  const double old = s->GetMiterLimit();
  s->SetMiterLimit(limit);
  // The limit is read back from the stroke instead of using the argument, so the test sees the
  // value really stored. Going from 1 to 3 with a miter join marks the bounds stale; with a round
  // join it does not.
  if (s->GetJoin() == CStrokeStyle::kJoinMiter && (old > 1.0 || s->GetMiterLimit() > 1.0)) MarkBoundsStale();
}

void CLineStyle::SetStartCap(BYTE cap) {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (s.IsNull() || s->GetStartCap() == cap) return;
  s->SetStartCap(cap);
  MarkBoundsStale();
}

void CLineStyle::SetEndCap(BYTE cap) {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (s.IsNull() || s->GetEndCap() == cap) return;
  s->SetEndCap(cap);
  MarkBoundsStale();
}

void CLineStyle::SetNoHScale(bool on) {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (!s.IsNull()) s->SetNoHScale(on);
}

void CLineStyle::SetNoVScale(bool on) {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (!s.IsNull()) s->SetNoVScale(on);
}

void CLineStyle::SetPixelHinting(bool on) {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (!s.IsNull()) s->SetPixelHinting(on);
}

void CLineStyle::SetNoClose(bool on) {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (!s.IsNull()) s->SetNoClose(on);
}

void CLineStyle::SetDashPattern(const CDWordArray& dashes) {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (s.IsNull()) return;
  CDWordArray& own = s->GetDashes();
  // The own array is emptied before copying, so the argument must not be that same array.
  own.RemoveAll();
  for (INT_PTR i = 0; i < dashes.GetSize(); ++i) own.Add(dashes[i]);
  MarkBoundsStale();
}

void CLineStyle::AddDash(DWORD value) {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (!s.IsNull()) s->GetDashes().Add(value);
}

CString CLineStyle::GetDashText() const {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  return s.IsNull() ? CString() : s->FormatDashPattern();
}

void CLineStyle::ClearDashes() {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (!s.IsNull()) s->GetDashes().RemoveAll();
}

void CLineStyle::SetDashText(const CString& text) {
  CSmartHandle<CStrokeStyle> s = GetStrokeStyle();
  if (!s.IsNull()) s->SetDashPattern(text);
}

// ---------------------------------------------------------------- compare, copy, blend

bool CLineStyle::IsEqual(const CChild* other) const {
  const CLineStyle* o = DYNAMIC_DOWNCAST(CLineStyle, other);
  if (!o) return false;
  if (o == this) return true;
  // Fills must both be missing or both be equal.
  if (m_pFill) {
    if (!o->m_pFill || !m_pFill->IsEqual(o->m_pFill)) return false;
  } else if (o->m_pFill) {
    return false;
  }
  // The strokes in effect are compared, not the link names, so a linked style equals an unlinked
  // one that has the same values.
  CSmartHandle<CStrokeStyle> a = GetStrokeStyle(), b = o->GetStrokeStyle();
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return a->IsEqual(b.GetPointer());
}

void CLineStyle::CopyFrom(const CChild* other) {
  const CLineStyle* o = DYNAMIC_DOWNCAST(CLineStyle, other);
  if (!o || o == this) return;
  // The link is tried first. If it is not taken and no name remains, the values of the other
  // style's stroke are copied instead, so the look survives in a document without that library
  // item.
  SetLibraryLink(o->m_name);
  if (m_name.IsEmpty()) {
    CSmartHandle<CStrokeStyle> stroke = o->GetStrokeStyle();
    CopyStrokeFrom(stroke.GetPointer());
  }
  // The fill is cloned, since each line style deletes its own.
  if (o->m_pFill) SetFill(DYNAMIC_DOWNCAST(CFillStyle, o->m_pFill->Clone(this)));
}

bool CLineStyle::Interpolate(const CLineStyle* a, const CLineStyle* b, double t) {
  if (!a || !b) return false;
  CSmartHandle<CStrokeStyle> mine = GetStrokeStyle();
  CSmartHandle<CStrokeStyle> sa = a->GetStrokeStyle(), sb = b->GetStrokeStyle();
  bool result = false;
  if (!mine.IsNull()) {
    // A side without stroke style counts as width 0.
    CStrokeStyle zero;
    // The zero stroke lives on the stack for the whole block, so the pointers passed here stay
    // valid during the call.
    result = mine->Interpolate(sa.IsNull() ? &zero : sa.GetPointer(), sb.IsNull() ? &zero : sb.GetPointer(), t);
  }
  if (m_pFill) {
    if (!m_pFill->Interpolate(a->m_pFill, b->m_pFill, t)) result = false;
    // Has to follow the stroke blend, since it tests the new width. A line whose scaled width
    // rounds to 0 loses its fill: width 9 with factor 0.05 gives 0.45, hence 0.
    if (ClampRound(GetStrokeWidth() * GetWidthFactor()) == 0) SetFill(nullptr);
  }
  return result;
}

// ---------------------------------------------------------------- SWF

void CLineStyle::WriteToSwf(CSwf& writer) const {
  const int code = GetEnclosingTagCode(this);
  const bool lineStyle2 = code > SwfTag::kDefineShape3;
  const bool hasFill = m_pFill && !IsSolidFill(m_pFill);
  CSmartHandle<CStrokeStyle> stroke = GetStrokeStyle();
  bool fillFlag = false;
  if (!stroke.IsNull()) {
    StyleContentParent parent(stroke.GetPointer(), const_cast<CLineStyle*>(this));
    stroke->WriteToSwf(writer, GetWidthFactor(), !lineStyle2, hasFill);
    fillFlag = hasFill;
  } else {
    writer.WriteU16(0);
    // Sixteen zero bits stand for the flags of the newer record. They include the fill flag, so a
    // colour has to follow even if the style has a gradient or bitmap fill.
    if (lineStyle2) writer.WriteBits(0, 16, false);
  }
  if (lineStyle2 && fillFlag) {
    m_pFill->WriteToSwf(writer);
    return;
  }
  CSmartHandle<CSolidColor> color = SolidColorOf(m_pFill);
  // The older record has no room for a gradient or bitmap fill, so opaque black takes its place.
  // The alpha byte belongs to DefineShape3; the tags before it store three bytes.
  if (!lineStyle2 && hasFill) {
    writer.WriteU8(0);
    writer.WriteU8(0);
    writer.WriteU8(0);
    if (code == SwfTag::kDefineShape3) writer.WriteU8(255);
  } else if (!color.IsNull()) {
    StyleContentParent parent(color.GetPointer(), const_cast<CLineStyle*>(this));
    color->WriteToSwf(writer);
  } else {
    // DefineShape3 and the newer record expect four colour bytes; the missing colour becomes
    // transparent black there.
    WriteZeroColor(writer, lineStyle2 || code == SwfTag::kDefineShape3);
  }
}

// Same plan as WriteToSwf with start and end values in pairs. The start style's fill alone decides
// whether a fill or two colours follow; the end style may be null.
void CLineStyle::WriteToSwfMorph(CSwf& writer, const CLineStyle* end) const {
  const int code = GetEnclosingTagCode(this);
  const bool lineStyle2 = code > SwfTag::kDefineMorphShape;
  const bool hasFill = m_pFill && !IsSolidFill(m_pFill);
  CSmartHandle<CStrokeStyle> stroke = GetStrokeStyle();
  CSmartHandle<CStrokeStyle> endStroke = end ? end->GetStrokeStyle() : CSmartHandle<CStrokeStyle>();
  bool fillFlag = false;
  if (!stroke.IsNull()) {
    CStrokeStyle zero;
    StyleContentParent parent(stroke.GetPointer(), const_cast<CLineStyle*>(this));
    StyleContentParent endParent(endStroke.GetPointer(), const_cast<CLineStyle*>(end));
    // Each side's width is scaled by its own factor, since the two styles may have different
    // hosts. A missing end stroke is replaced by a default one.
    stroke->WriteMorphToSwf(writer, endStroke.IsNull() ? &zero : endStroke.GetPointer(), GetWidthFactor(),
                            end ? end->GetWidthFactor() : 1.0, !lineStyle2, hasFill);
    fillFlag = hasFill;
  } else {
    writer.WriteU16(0);
    // A non-null endStroke came from end, so end can be dereferenced in the second case.
    writer.WriteU16(endStroke.IsNull() ? 0 : WORD(ClampRound(endStroke->GetWidth() * end->GetWidthFactor())));
    if (lineStyle2) writer.WriteBits(0, 16, false);
  }
  if (lineStyle2 && fillFlag) {
    m_pFill->WriteToSwfMorph(writer, end ? end->m_pFill : nullptr);
    return;
  }
  // Start and end colours, always with alpha inside the morph shape tags.
  auto writeColor = [&writer, lineStyle2](const CLineStyle* style) {
    const CFillStyle* fill = style ? style->m_pFill : nullptr;
    CSmartHandle<CSolidColor> color = SolidColorOf(fill);
    // Again a gradient or bitmap fill becomes opaque black in the older record, while a missing
    // colour is written as transparent black.
    if (!lineStyle2 && fill && !IsSolidFill(fill)) {
      writer.WriteColor(0xFF000000u, true);
    } else if (!color.IsNull()) {
      writer.WriteColor(color->GetColor(), true);
    } else {
      writer.WriteColor(0u, true);
    }
  };
  writeColor(this);
  writeColor(end);
}

bool CLineStyle::ReadFromSwf(CSwfArchive& ar) {
  const int code = GetEnclosingTagCode(this);
  const bool lineStyle2 = code > SwfTag::kDefineShape3;
  // Gives the reader a private stroke to fill, so that a linked library stroke is not overwritten,
  // and makes sure that m_stroke is not null below.
  MakeStrokeStyleOwn();
  bool hasFill = false;
  if (!m_stroke->ReadFromSwf(ar, !lineStyle2, hasFill)) return false;
  // Runs after the stroke was read: a failure there leaves the old fill in place, a later one
  // leaves the style without a fill.
  SetFill(nullptr);
  if (hasFill) {
    CFillStyle* fill = CFillStyle::CreateFromSwf(ar, this);
    if (!fill) return false;
    SetFill(fill);
    return true;
  }
  CRGBA color;
  // The colour takes three or four bytes depending on the enclosing tag, which it finds through
  // this parent.
  color.SetParent(GetParent());
  if (!color.ReadFromSwf(ar)) return false;
  SetFill(new CFillSolid(GetOwner(), color.GetColor()));
  return true;
}

// ---------------------------------------------------------------- archive

void CLineStyle::Serialize(CArchive& ar) {
  IStyleDocument* document = GetArchiveStyleDocument(ar);
  // The archive's document wins over the owner; on loading it also becomes the new owner.
  if (!document) document = GetOwner();
  if (ar.IsLoading()) SetOwner(document);
  const bool transfer = document && document->IsClipboardTransfer();
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kLineStyleSchema;
    ar.MapObject(this);
    ar << m_name;
    ar.WriteObject(m_pFill);
    // A linked line style stores the library stroke style it shows.
    CSmartHandle<CStrokeStyle> library = FindResolvingLibraryContent<CStrokeStyle>(document, m_name);
    if (!library.IsNull()) {
      // GetStrokeStyle drops the own stroke while a link resolves, so there may be none to copy
      // into. The stored copy lets the style be shown where the library item is missing.
      if (m_stroke.IsNull()) AttachOwnStroke(new CStrokeStyle);
      m_stroke->CopyFrom(library.GetPointer());
    }
    ar.WriteObject(m_stroke.GetPointer());
    return;
  }
  BYTE schema = ReadSchemaVersion(ar, kLineStyleSchema);
  ar.MapObject(this);
  m_name.Empty();
  // Gives the older schemas a stroke with default values for the fields they do not store.
  AttachOwnStroke(new CStrokeStyle);
  if (schema <= 3) {
    CRGBA color;
    color.Serialize(ar);
    SetFill(new CFillSolid(document, color.GetColor()));
    WORD width = 0;
    ar >> width;
    m_stroke->SetWidth(width);
    // Schema 1 ends with the width; dashes exist from schema 2 on.
    if (schema >= 2) m_stroke->GetDashes().Serialize(ar);
  } else if (schema == 4) {
    bool colorCreated = false;
    CRGBA* color = static_cast<CRGBA*>(ar.ReadObject(RUNTIME_CLASS(CRGBA), &colorCreated));
    // Only its colour is used: a record read here goes back to the archive
    // at once, so that nothing after it can leak it.
    if (colorCreated) DiscardReadObject(ar, color);
    CFillStyle* fill = ReadOwnedObject<CFillStyle>(ar);
    SetFill(fill);
    BYTE startCap = 0, join = 0, endCap = 0;
    bool noH = false, noV = false, hinting = false, noClose = false;
    WORD miter = 0, width = 0;
    // The order is that of the stored record, with the end cap far from the start cap; changing it
    // would misread existing documents.
    ar >> startCap >> join >> noH >> noV >> hinting >> noClose >> endCap >> miter >> width;
    m_stroke->SetStartCap(startCap);
    m_stroke->SetJoin(join);
    m_stroke->SetNoHScale(noH);
    m_stroke->SetNoVScale(noV);
    m_stroke->SetPixelHinting(hinting);
    m_stroke->SetNoClose(noClose);
    m_stroke->SetEndCap(endCap);
    m_stroke->SetMiterLimit(miter);
    m_stroke->SetWidth(width);
    m_stroke->GetDashes().Serialize(ar);
    if (color) {
      // The colour wins over a stored fill; the replaced objects stay with
      // the archive, which still refers to them.
      m_pFill = nullptr;
      if (fill) fill->SetParent(nullptr);
      DiscardReadObject(ar, fill);
      // m_pFill was cleared by hand above because SetFill deletes the fill it replaces, and the
      // archive still refers to that one.
      SetFill(new CFillSolid(document, color->GetColor()));
    }
  } else {
    ar >> m_name;
    SetFill(ReadOwnedObject<CFillStyle>(ar));
    // The default stroke made for older schemas is dropped first, so that m_stroke holds what the
    // archive supplies, possibly nothing.
    ReleaseOwnStroke();
    ReadContentObject(ar, m_stroke);
  }
  if (m_pFill) m_pFill->SetParent(this);
  if (!m_stroke.IsNull()) m_stroke->SetParent(this);
  // Comes last because it needs both the stored name and the stored stroke.
  ReconcileLibraryLink(document, transfer, m_name, m_stroke, this);
}
