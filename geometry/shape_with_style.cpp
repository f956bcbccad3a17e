/*
 * Keeps a shape part's fill and line style arrays in step with its records: loading, copying,
 * comparing, moving and tweening treat the records first and the two arrays after them. Style
 * numbers are 1-based in the edges and 0-based in the arrays, and an edge in a part without line
 * styles finds its own by walking back through the previous parts. A change of strokes therefore
 * has to travel forward to the unstyled parts that follow. The Uses and Detach queries for
 * bitmaps, gradients and colours share two templates, which take a small function that pulls the
 * wanted content handle out of a fill.
 */
#include "geometry/shape_with_style.h"

#include <cmath>

#include "base/content/object_stream.h"
#include "base/content/style_document.h"
#include "geometry/shape_core.h"
#include "imaging/bits_core.h"
#include "platform/archive.h"
#include "styles/fill_style.h"
#include "swf/format/swf_writer.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"

// kSchema serves twice, as the class schema here and as a byte of its own inside Serialize, so
// raising it changes both.
IMPLEMENT_SERIAL(CShapeWithStyle, CShapeRecords, VERSIONABLE_SCHEMA | CShapeWithStyle::kSchema)

CShapeWithStyle::CShapeWithStyle() {
  // The arrays learn their part before any style can be added to them.
  m_fills.SetParent(this);
  m_lines.SetParent(this);
}

// Serialize hands this part's address to a CLoadFailObjs guard, so the address is withdrawn before
// it goes stale.
CShapeWithStyle::~CShapeWithStyle() { CLoadFailObjs::Forget(this); }

void CShapeWithStyle::Serialize(CArchive& ar) {
  // Loading replaces the styles, so whatever the part held goes before the base class starts to
  // read.
  if (ar.IsLoading()) {
    m_fills.RemoveAll(true);
    m_lines.RemoveAll();
  }
  CShapeRecords::Serialize(ar);
  // Made only after the records are through, the guard covers the rest of the function: the schema
  // byte and both arrays. Storing and loading must keep the same order: records, byte, fills,
  // lines.
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    ReadSchemaVersion(ar, kSchema);
  }
  // Enters the part in the archive's object map before the arrays, so that objects inside them can
  // refer back to it. Both directions make the call at the same point, because the map numbers
  // objects in the order they are met.
  ar.MapObject(this);
  m_fills.Serialize(ar);
  m_lines.Serialize(ar);
}

// Accepts any kind of shape records; null or an object of another class leaves the part as it is.
void CShapeWithStyle::CopyFrom(const CChild* other) {
  if (const CShapeRecords* records = DYNAMIC_DOWNCAST(CShapeRecords, other)) CopyFromRecords(*records);
}

// Plain shape records without style arrays fail the cast and so are unequal, even when the records
// themselves match.
bool CShapeWithStyle::IsEqual(const CChild* other) const {
  const CShapeWithStyle* o = DYNAMIC_DOWNCAST(CShapeWithStyle, other);
  return o && CShapeRecords::IsEqual(o) && m_fills.IsEqual(&o->m_fills) && m_lines.IsEqual(&o->m_lines);
}

// A source with styles is copied whole. Plain records bring none, so the part's own styles are
// dropped and its edges then look up their lines in the parts before it.
void CShapeWithStyle::CopyFromRecords(const CShapeRecords& source) {
  if (&source == this) return;
  if (const CShapeWithStyle* part = DYNAMIC_DOWNCAST(CShapeWithStyle, &source)) {
    CopyFromPart(*part);
    return;
  }
  CopyRecords(source);
  m_fills.RemoveAll();
  m_lines.RemoveAll();
}

void CShapeWithStyle::CopyFromPart(const CShapeWithStyle& source) {
  if (&source == this) return;
  CopyRecords(source);
  m_fills.CopyFrom(&source.m_fills);
  m_lines.CopyFrom(&source.m_lines);
}

// ---- transforms ---------------------------------------------------------------------------

namespace {

// Without a shape core the result is the identity and a scale of 1, so callers need no case of
// their own for a part that stands alone.
void CoreMatrices(const CShapeRecords& part, CMatrix3& scaled, CDoublePoint& scale) {
  if (const CShapeCore* core = part.GetShapeCore()) {
    scaled = core->GetScaledMatrix();
    scale = core->GetMatrixScale();
  } else {
    scaled.SetIdentity();
    scale = {1, 1};
  }
}

}  // namespace

// Fills move by the same delta, so a bitmap or gradient stays in place relative to the edges. Line
// styles hold nothing to move, and the matrix concerns the records alone.
void CShapeWithStyle::Translate(const CDoublePoint& delta, const CMatrix3* matrix) {
  CShapeRecords::Translate(delta, matrix);
  m_fills.Offset(delta.x, delta.y);
}

// When the given matrix changes nothing, the shape's own matrix still has to be applied, hence the
// call instead of a plain return.
void CShapeWithStyle::TransformAll(const CMatrix3* matrix) {
  if (!NonIdentity(matrix)) {
    ApplyShapeMatrix();
    return;
  }
  CMatrix3 scaled;
  CDoublePoint scale;
  CoreMatrices(*this, scaled, scale);
  TransformAllWithMatrices(matrix, &scaled, scale);
}

void CShapeWithStyle::TransformAllWithMatrices(const CMatrix3* matrix, const CMatrix3* shapeMatrix,
                                               const CDoublePoint& shapeScale) {
  CShapeRecords::TransformAllWithMatrices(matrix, shapeMatrix, shapeScale);
  // With a null matrix just the records are treated; fills and line widths keep their values.
  if (matrix) {
    m_fills.TransformWith(*matrix, shapeScale);
    m_lines.ScaleWidths(*matrix);
  }
}

void CShapeWithStyle::ApplyShapeMatrix() {
  CMatrix3 scaled;
  CDoublePoint scale;
  CoreMatrices(*this, scaled, scale);
  // Both conditions are needed: an identity matrix with a scale of (2, 1) still has to reach the
  // fills, which are adjusted by the scale and not by the matrix.
  if (scaled.IsIdentity() && IsNearValue(scale.x, 1) && IsNearValue(scale.y, 1)) return;
  TransformAllPerspective(&scaled, scale);
}

void CShapeWithStyle::TransformAllPerspective(const CMatrix3* shapeMatrix, const CDoublePoint& shapeScale) {
  CShapeRecords::TransformAllPerspective(shapeMatrix, shapeScale);
  m_fills.ScaleBy(shapeScale);
}

// Later parts without styles draw with this part's lines, so their cached strokes go stale
// together with its own. With A styled, B and C unstyled and D styled, a call on A clears A, B and
// C and stops at D. A part that is no CShapeWithStyle counts as unstyled.
void CShapeWithStyle::InvalidateStrokeBounds() {
  InvalidateStrokeCache();
  for (CShapeRecords* p = GetNextPart(); p; p = p->GetNextPart()) {
    const CShapeWithStyle* part = DYNAMIC_DOWNCAST(CShapeWithStyle, p);
    if (part && part->HasStyles()) break;
    p->InvalidateStrokeCache();
  }
}

// ---- styles ---------------------------------------------------------------------------------

int CShapeWithStyle::GetFillStyleCount() const { return m_fills.GetCount(); }
int CShapeWithStyle::GetLineStyleCount() const { return m_lines.GetCount(); }
// Style numbers of 0 or below mean no style and are answered here, before the array is asked.
CFillStyle* CShapeWithStyle::GetFillStyle(int n) const { return n > 0 ? m_fills.GetStyle(n) : nullptr; }
CLineStyle* CShapeWithStyle::GetLineStyle(int n) const { return n > 0 ? m_lines.GetStyle(n) : nullptr; }
CLineStyle* CShapeWithStyle::GetFirstLineStyle() const { return m_lines.GetAt(0); }

CFillStyle* CShapeWithStyle::GetFirstFillStyle(bool fromLine) const {
  if (!fromLine) return m_fills.GetAt(0);
  const CLineStyle* line = m_lines.GetAt(0);
  return line ? line->GetFill() : nullptr;
}

CFillStyle* CShapeWithStyle::GetFillAt(int index, bool ofLine) const {
  if (!ofLine) return m_fills.GetAt(index);
  const CLineStyle* line = m_lines.GetAt(index);
  return line ? line->GetFill() : nullptr;
}

// A SWF style count fits its single byte up to 254, since 0xFF announces a 16-bit count; one array
// with 255 styles is enough.
bool CShapeWithStyle::NeedsExtendedStyleCounts() const { return m_fills.GetCount() > 254 || m_lines.GetCount() > 254; }
bool CShapeWithStyle::HasTransparency() const { return m_fills.HasTransparency() || m_lines.HasTransparentLine(); }
bool CShapeWithStyle::NeedsShape4Features() const { return m_lines.NeedsLineStyle2() || m_fills.NeedsShape4Features(); }
int CShapeWithStyle::GetScalingKinds() const { return m_lines.GetScalingKinds(); }

namespace {

// Runs the test over the fill array, then over the fills of the line styles, and stops at the
// first hit. Fills from the array are tested whatever their class, while a line's fill must first
// be of lineClass. Null entries and lines without a fill are passed over.
template <class Test>
bool AnyFill(const CFillStyleArray& fills, const CLineStyleArray& lines, const CRuntimeClass* lineClass, Test test) {
  for (int i = 0; i < fills.GetCount(); ++i) {
    if (const CFillStyle* f = fills.GetAt(i); f && test(f)) return true;
  }
  for (int i = 0; i < lines.GetCount(); ++i) {
    const CLineStyle* l = lines.GetAt(i);
    const CFillStyle* f = l ? l->GetFill() : nullptr;
    if (f && f->IsKindOf(lineClass) && test(f)) return true;
  }
  return false;
}

}  // namespace

bool CShapeWithStyle::HasBitmapFill() const {
  return AnyFill(m_fills, m_lines, RUNTIME_CLASS(CFillBitmap), [](const CFillStyle* f) { return f->IsBitmap(); });
}
bool CShapeWithStyle::HasClippedBitmapFill() const {
  return AnyFill(m_fills, m_lines, RUNTIME_CLASS(CFillBitmap), [](const CFillStyle* f) { return f->IsClippedBitmap(); });
}
bool CShapeWithStyle::HasTiledBitmapFill() const {
  return AnyFill(m_fills, m_lines, RUNTIME_CLASS(CFillBitmap), [](const CFillStyle* f) { return f->IsTiledBitmap(); });
}
bool CShapeWithStyle::HasGradientFill() const {
  return AnyFill(m_fills, m_lines, RUNTIME_CLASS(CFillGrad), [](const CFillStyle* f) { return f->IsGradient(); });
}
bool CShapeWithStyle::HasLinearGradientFill() const {
  return AnyFill(m_fills, m_lines, RUNTIME_CLASS(CFillGrad), [](const CFillStyle* f) { return f->IsLinearGradient(); });
}
bool CShapeWithStyle::HasRadialGradientFill() const {
  return AnyFill(m_fills, m_lines, RUNTIME_CLASS(CFillGrad), [](const CFillStyle* f) { return f->IsRadialGradient(); });
}

// Looks for an actual entry, so an array holding nothing but null entries gives false although its
// count is above zero.
bool CShapeWithStyle::HasLineStyle() const {
  for (int i = 0; i < m_lines.GetCount(); ++i) {
    if (m_lines.GetAt(i)) return true;
  }
  return false;
}

bool CShapeWithStyle::HasDashedLine() const {
  for (int i = 0; i < m_lines.GetCount(); ++i) {
    if (const CLineStyle* l = m_lines.GetAt(i); l && l->GetDashCount() > 0) return true;
  }
  return false;
}

void CShapeWithStyle::CompensateFillScale() { m_fills.CompensateScale(); }

// ---- shared content -------------------------------------------------------------------------

void CShapeWithStyle::WriteBitmapDefinitions(CSwf& writer) {
  // Each bitmap goes through the writer's definition path, which drops a
  // second copy of the same pixels and gives the fill the first one's id.
  // A line drawn with an image (SWF 8) needs its bitmap defined as well.
  // The shape's owner decides the scene whose image reductions apply.
  CDorvoObj* owner = GetImageOwnerObject(this);
  // The first pass takes the fill array, the second the fills of the line styles; each pass must
  // use the count of the array it reads.
  for (const bool ofLine : {false, true})
    for (int i = 0; i < (ofLine ? GetLineStyleCount() : GetFillStyleCount()); ++i) {
      const CFillBitmap* fill = DYNAMIC_DOWNCAST(CFillBitmap, GetFillAt(i, ofLine));
      CSmartHandle<CBitsJPEG> bits = fill ? fill->GetBits() : CSmartHandle<CBitsJPEG>();
      if (CBitsJPEG* b = bits.GetPointer(); b && !b->GetBits().IsNull())
        writer.WriteDefinition(b, 0xFFFF, owner ? owner : writer.GetDefinitionOwner());
    }
}

namespace {

// This and the next two functions are the `of` argument of the templates below. A null fill or one
// of another class yields a default handle.
CSmartHandle<CBitsJPEG> BitsOf(const CFillStyle* f) {
  const CFillBitmap* b = DYNAMIC_DOWNCAST(CFillBitmap, f);
  return b ? b->GetBits() : CSmartHandle<CBitsJPEG>();
}
CSmartHandle<CGradient> GradientOf(const CFillStyle* f) {
  const CFillGrad* g = DYNAMIC_DOWNCAST(CFillGrad, f);
  return g ? g->GetGradient() : CSmartHandle<CGradient>();
}
CSmartHandle<CSolidColor> ColorOf(const CFillStyle* f) {
  const CFillSolid* s = DYNAMIC_DOWNCAST(CFillSolid, f);
  return s ? s->GetColorHandle() : CSmartHandle<CSolidColor>();
}

template <class H, class Of>
bool UsesContent(const CFillStyleArray& fills, const CLineStyleArray& lines, const H& handle, Of of) {
  // Index 0 is turned away at once: fills of another kind yield a default handle, and that must
  // not pass for a use of the content.
  if (handle.GetIndex() == 0) return false;
  for (int i = 0; i < fills.GetCount(); ++i) {
    if (const CFillStyle* f = fills.GetAt(i); f && of(f) == handle) return true;
  }
  for (int i = 0; i < lines.GetCount(); ++i) {
    const CLineStyle* l = lines.GetAt(i);
    if (l && l->GetFill() && of(l->GetFill()) == handle) return true;
  }
  return false;
}

}  // namespace

// Works in two steps for each match: cut the fill's library link, then look again. If the fill
// still has the content, the records' references to that style are set to 0. The result tells that
// a match was found, even where the fill kept a copy and no record changed.
template <class H, class Of>
static bool DetachContent(CShapeWithStyle& part, const H& handle, Of of) {
  if (handle.GetIndex() == 0) return false;
  bool matched = false;
  CFillStyleArray& fills = part.GetFillStyles();
  for (int i = 0; i < fills.GetCount(); ++i) {
    CFillStyle* f = fills.GetAt(i);
    if (!f || !(of(f) == handle)) continue;
    matched = true;
    // A fill linked to the library item keeps its own copy of the content.
    f->SetName(CString());
    // Read afresh, because clearing the name may have changed what the fill holds.
    f = fills.GetAt(i);
    // Style numbers are one above the index: for the fill at index 2, number 3 becomes 0 on both
    // sides of the edges. The -1 pair leaves the lines alone.
    if (f && of(f) == handle) part.RemapStyles(-1, -1, i + 1, 0, i + 1, 0, false);
  }
  CLineStyleArray& lines = part.GetLineStyles();
  for (int i = 0; i < lines.GetCount(); ++i) {
    CLineStyle* l = lines.GetAt(i);
    CFillStyle* f = l ? l->GetFill() : nullptr;
    if (!f || !(of(f) == handle)) continue;
    matched = true;
    f->SetName(CString());
    f = l->GetFill();
    // Here the line number is remapped, so the edges lose their whole stroke and not just its
    // fill.
    if (f && of(f) == handle) part.RemapStyles(i + 1, 0, -1, -1, -1, -1, false);
  }
  return matched;
}

bool CShapeWithStyle::DetachBitmap(const CSmartHandle<CBitsJPEG>& handle) { return DetachContent(*this, handle, BitsOf); }
bool CShapeWithStyle::DetachGradient(const CSmartHandle<CGradient>& handle) { return DetachContent(*this, handle, GradientOf); }
bool CShapeWithStyle::DetachSolidColor(const CSmartHandle<CSolidColor>& handle) {
  return DetachContent(*this, handle, ColorOf);
}

// Strokes are matched by content, so a line whose stroke equals the target under another handle
// counts as well. As with fills, the link is cut first and the edges lose the line only if it
// still matches.
bool CShapeWithStyle::DetachStrokeStyle(const CSmartHandle<CStrokeStyle>& handle) {
  const CStrokeStyle* target = handle.GetPointer();
  if (!target) return false;
  bool matched = false;
  auto same = [target](const CLineStyle* l) {
    CSmartHandle<CStrokeStyle> s = l->GetStrokeStyle();
    return s.GetPointer() && s->IsEqual(target);
  };
  for (int i = 0; i < m_lines.GetCount(); ++i) {
    CLineStyle* l = m_lines.GetAt(i);
    if (!l || !same(l)) continue;
    matched = true;
    l->SetLibraryLink(CString());
    if (same(l)) RemapStyles(i + 1, 0, -1, -1, -1, -1, false);
  }
  return matched;
}

bool CShapeWithStyle::UsesBitmap(const CSmartHandle<CBitsJPEG>& handle) const {
  return UsesContent(m_fills, m_lines, handle, BitsOf);
}
bool CShapeWithStyle::UsesGradient(const CSmartHandle<CGradient>& handle) const {
  return UsesContent(m_fills, m_lines, handle, GradientOf);
}
bool CShapeWithStyle::UsesSolidColor(const CSmartHandle<CSolidColor>& handle) const {
  return UsesContent(m_fills, m_lines, handle, ColorOf);
}

// Compares handles, not stroke contents.
bool CShapeWithStyle::UsesStrokeStyle(const CSmartHandle<CStrokeStyle>& handle) const {
  if (handle.GetIndex() == 0) return false;
  for (int i = 0; i < m_lines.GetCount(); ++i) {
    if (const CLineStyle* l = m_lines.GetAt(i); l && l->GetStrokeStyle() == handle) return true;
  }
  return false;
}

// ---- tweens and images ----------------------------------------------------------------------

bool CShapeWithStyle::Interpolate(CShapeWithStyle* from, CShapeWithStyle* to, double ratio) {
  // Walks the three record lists in step, writing into records this part must already have. A
  // failing record or lists of unequal length make the result false, but records done so far keep
  // their new values: with 4 records here and 5 in `to`, four are changed and false is returned.
  bool ok = from && to;
  if (ok) {
    POSITION a = GetHeadPosition(), b = from->GetHeadPosition(), c = to->GetHeadPosition();
    while (ok && a && b && c) ok = GetNext(a)->Interpolate(from->GetNext(b), to->GetNext(c), ratio);
    if (ok && (a || b || c)) ok = false;
  }
  if (!from || !to) return false;
  // Both results are stored before they are combined, so the lines are still interpolated when the
  // records or the fills fail.
  const bool fills = m_fills.Interpolate(&from->m_fills, &to->m_fills, ratio);
  const bool lines = m_lines.Interpolate(&from->m_lines, &to->m_lines, ratio);
  return ok && fills && lines;
}

// A bitmap of 100 by 50 pixels gives a rectangle from (-1000, -500) to (1000, 500) in twips; a
// null bitmap gives one of zero size at the origin. The rectangle refers to style number 1, which
// is the new fill only if the array was empty before.
void CShapeWithStyle::MakeBitmapRectangle(int fillKind, const CSmartHandle<CBitsJPEG>& bitmap) {
  const CBitsJPEG* bits = bitmap.GetPointer();
  const LONG w = bits ? bits->GetWidth() : 0, h = bits ? bits->GetHeight() : 0;
  CShapeCore* core = GetShapeCore();
  // SWF fill types: 0x40 tiled, 0x41 clipped (0x42, 0x43 without smoothing).
  const bool tiled = (fillKind & 1) == 0;
  IStyleDocument* document = core ? core->GetStyleDocument() : nullptr;
  // The fill's class tells the kind to the type tests; the bitmap's own
  // setting tells it to the writer.
  if (tiled) {
    m_fills.AddStyle(new CFillTiledBitmap(document, bitmap, CMatrix3()), true);
  } else {
    m_fills.AddStyle(new CFillClippedBitmap(document, bitmap, CMatrix3()), true);
  }
  AddRectangle(-w * 10, -h * 10, w * 10, h * 10, 0, 1, 0);
}

// ---- line styles of edges -----------------------------------------------------------------

CLineStyle* CEdge::GetLineStyle(const CLineStyleArray* lines) const {
  if (m_line <= 0) return nullptr;
  if (lines) return lines->GetStyle(m_line);
  for (CShapeRecords* p = GetOwnerList(); p; p = p->GetPreviousPart()) {
    const CShapeWithStyle* part = DYNAMIC_DOWNCAST(CShapeWithStyle, p);
    if (part && part->GetLineStyleCount() >= m_line) return part->GetLineStyle(m_line);
  }
  return nullptr;
}

int CEdge::GetStrokeWidth() const {
  const CLineStyle* l = GetLineStyle();
  return l ? l->GetStrokeWidth() : 0;
}

int CEdge::GetScaledStrokeWidth() const {
  const CLineStyle* l = GetLineStyle();
  return l ? l->GetScaledWidth() : 0;
}

// The width to allow for around an edge, widened for mitred corners. From SWF 8 on, a miter join
// with a limit above 1 can reach limit times the width: 15 at a limit of 2.5 gives 37.5, rounded
// up to 38. Other joins, older versions and shapes without a document give the scaled width, and
// no line gives 0.
int CEdge::GetStrokeExtent() const {
  const CLineStyle* l = GetLineStyle();
  if (!l) return 0;
  const int width = l->GetScaledWidth();
  if (l->GetJoinStyle() == 2) {
    const CShapeCore* core = GetShapeCore();
    IStyleDocument* doc = core ? core->GetStyleDocument() : nullptr;
    const double limit = l->GetMiterLimit();
    if (doc && doc->GetSwfVersion() > 7 && limit > 1) return int(std::ceil(limit * width));
  }
  return width;
}

// Without an end part the array is told so by a null pointer; the start styles are passed on
// either way.
void CShapeWithStyle::WriteMorphFillStyles(CSwf& writer, const CShapeWithStyle* end) const {
  m_fills.WriteToSwfMorph(writer, end ? &end->m_fills : nullptr);
}

void CShapeWithStyle::WriteMorphLineStyles(CSwf& writer, const CShapeWithStyle* end) const {
  m_lines.WriteToSwfMorph(writer, end ? &end->m_lines : nullptr);
}

int CShapeWithStyle::AddClippedBitmapFill(const CSmartHandle<CBitsJPEG>& bits, const CMatrix3& matrix) {
  return m_fills.AddClippedBitmapFill(FindShapeStyleDocumentFrom(this), bits, matrix);
}

int CShapeWithStyle::AddTiledBitmapFill(const CSmartHandle<CBitsJPEG>& bits, const CMatrix3& matrix) {
  return m_fills.AddTiledBitmapFill(FindShapeStyleDocumentFrom(this), bits, matrix);
}
