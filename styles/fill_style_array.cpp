/*
 * Keeps an ordered, owned list of fills and leaves most of the list work to the style_list
 * functions. Fills enter through AddStyle, which picks the position, or SetStyleAt, which is told
 * it; both answer a 1-based number, with 0 for no fill stored. The Add and Set helpers build a
 * fill and pass it to one of these two. Copying, SWF reading and archive loading first empty the
 * list through RemoveAll, which tells the shape's host. The transforms and queries walk the list
 * and step over empty slots.
 */
#include "styles/fill_style_array.h"

#include <algorithm>
#include <memory>

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "base/values/scalar.h"
#include "imaging/bits_core.h"
#include "platform/archive.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/shape_style_host.h"
#include "styles/solid_color.h"
#include "styles/style_list.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CFillStyleArray, CChild, VERSIONABLE_SCHEMA | 1)

namespace {
// Separate from the class schema in IMPLEMENT_SERIAL: this number is handed to
// style_list::Serialize for the list's own form.
constexpr BYTE kFillStyleArraySchema = 1;
}  // namespace

// Silent, so that no host is searched for or told while the array is being destroyed.
CFillStyleArray::~CFillStyleArray() { RemoveAll(true); }

CFillStyle* CFillStyleArray::GetAt(int index) const { return style_list::At(m_styles, index); }

int CFillStyleArray::FindStyle(const CFillStyle* fill) const { return style_list::Find(m_styles, fill); }

int CFillStyleArray::AddStyle(CFillStyle* fill, bool noReuse) {
  return style_list::Add(this, m_styles, fill, noReuse);
}

// Ownership passes only when the result is nonzero; after a 0 the caller still has to delete the
// fill. Storing at index 4 in a list of 2 grows it to 5, leaves slots 2 and 3 empty and returns 5.
int CFillStyleArray::SetStyleAt(int index, CFillStyle* fill) {
  if (!fill || index < 0 || index >= kMaxStyles) return 0;
  if (size_t(index) >= m_styles.size()) m_styles.resize(size_t(index) + 1, nullptr);
  // The reference is taken after the resize, because growing the vector may move its storage.
  CFillStyle*& slot = m_styles[size_t(index)];
  // Storing a fill into the slot it already occupies must not delete it.
  if (slot != fill) delete slot;
  slot = fill;
  fill->SetParent(this);
  return index + 1;
}

int CFillStyleArray::TakeStyleFrom(CFillStyleArray& other, int index, bool noReuse) {
  // The other array keeps its length, so the numbers of its remaining fills still hold. An already
  // empty slot yields null, for which AddStyle answers 0.
  return AddStyle(style_list::Take(other.m_styles, index), noReuse);
}

int CFillStyleArray::MoveAllFrom(CFillStyleArray& other, bool noReuse) {
  // Moving an array into itself would run its fills through de-duplication and could renumber
  // them, so the list is left alone.
  if (&other == this) return GetCount();
  std::vector<CFillStyle*> styles;
  styles.swap(other.m_styles);
  for (CFillStyle* style : styles) AddStyle(style, noReuse);
  // Counts the entries taken, not the growth of this list: three fills of which one merges with an
  // equal fill here give 3, though only two were appended.
  return int(styles.size());
}

int CFillStyleArray::AddSolidFill(IStyleDocument* owner, const CColor& color) {
  return AddStyle(new CFillSolid(owner, color));
}

int CFillStyleArray::AddLinearGradientFill(IStyleDocument* owner, const CColor* colors, const BYTE* ratios,
                                           int count, const CMatrix3& matrix) {
  // Linear and radial fills made here are both plain CFillGrad objects; the bool alone tells them
  // apart.
  return AddStyle(new CFillGrad(owner, false, colors, ratios, count, matrix));
}

int CFillStyleArray::AddRadialGradientFill(IStyleDocument* owner, const CColor* colors, const BYTE* ratios,
                                           int count, const CMatrix3& matrix) {
  return AddStyle(new CFillGrad(owner, true, colors, ratios, count, matrix));
}

int CFillStyleArray::AddClippedBitmapFill(IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits,
                                          const CMatrix3& matrix) {
  return AddStyle(new CFillClippedBitmap(owner, bits, matrix));
}

int CFillStyleArray::AddTiledBitmapFill(IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits,
                                        const CMatrix3& matrix) {
  return AddStyle(new CFillTiledBitmap(owner, bits, matrix));
}

int CFillStyleArray::SetClippedBitmapFillAt(int index, IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits,
                                            const CMatrix3& matrix) {
  auto fill = std::make_unique<CFillClippedBitmap>(owner, bits, matrix);
  const int result = SetStyleAt(index, fill.get());
  // The unique_ptr keeps the fill until the array has accepted it. On a 0 result the fill is
  // deleted on return; on success it must be released, or it would be deleted twice. The other Set
  // helpers work the same way.
  if (result) fill.release();
  return result;
}

int CFillStyleArray::SetTiledBitmapFillAt(int index, IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits,
                                          const CMatrix3& matrix) {
  auto fill = std::make_unique<CFillTiledBitmap>(owner, bits, matrix);
  const int result = SetStyleAt(index, fill.get());
  if (result) fill.release();
  return result;
}

int CFillStyleArray::SetSolidFillAt(int index, IStyleDocument* owner, const CColor& color) {
  auto fill = std::make_unique<CFillSolid>(owner, color);
  const int result = SetStyleAt(index, fill.get());
  if (result) fill.release();
  return result;
}

int CFillStyleArray::SetLinearGradientFillAt(int index, IStyleDocument* owner, const CColor* colors,
                                             const BYTE* ratios, int count, const CMatrix3& matrix) {
  auto fill = std::make_unique<CFillGrad>(owner, false, colors, ratios, count, matrix);
  const int result = SetStyleAt(index, fill.get());
  if (result) fill.release();
  return result;
}

int CFillStyleArray::SetRadialGradientFillAt(int index, IStyleDocument* owner, const CColor* colors,
                                             const BYTE* ratios, int count, const CMatrix3& matrix) {
  auto fill = std::make_unique<CFillGrad>(owner, true, colors, ratios, count, matrix);
  const int result = SetStyleAt(index, fill.get());
  if (result) fill.release();
  return result;
}

int CFillStyleArray::AddFromBrush(IStyleDocument* owner, const LOGBRUSH& brush, COLORREF background) {
  // A COLORREF has no alpha, so the fill is made opaque. The background matters only to hatched
  // brushes.
  if (brush.lbStyle == BS_SOLID) return AddSolidFill(owner, CColor(brush.lbColor, 255));
  // Any other brush style, such as BS_NULL, gives 0, which edges read as no fill.
  if (brush.lbStyle != BS_HATCHED) return 0;
  // The pattern lives on the stack, so the fill has to take what it needs in
  // SetBitmapFromCharacter and cannot go on pointing to it.
  CBitsJPEG pattern(owner);
  if (!pattern.MakeHatchPattern(int(brush.lbHatch), brush.lbColor, background)) return 0;
  auto fill = std::make_unique<CFillBitmap>(owner, true);
  fill->SetBitmapFromCharacter(owner, &pattern);
  fill->SetTiled(1);
  return AddStyle(fill.release());
}

int CFillStyleArray::AddFromCurrentBrush(IStyleDocument* owner, const CCanvas& canvas) {
  return AddFromBrush(owner, canvas.GetCurrentBrush(), canvas.GetBkColor());
}

void CFillStyleArray::RemoveAll(bool silent) {
  std::vector<CFillStyle*> styles;
  // The list is detached before anyone is told, so a host that looks at this array during the
  // notice finds it empty instead of meeting fills about to be deleted.
  styles.swap(m_styles);
  IShapeStyleHost* host = silent ? nullptr : FindShapeStyleHost(this);
  for (CFillStyle* fill : styles) {
    // Sent once per slot, empty ones included, and before that slot's fill is deleted.
    if (host) host->NotifyStylesChanged();
    delete fill;
  }
}

void CFillStyleArray::CopyFrom(const CChild* other) {
  const CFillStyleArray* o = DYNAMIC_DOWNCAST(CFillStyleArray, other);
  // Copying from itself would delete the source first, and an object of another class has no fills
  // to give. Both leave the list unchanged.
  if (!o || o == this) return;
  RemoveAll(false);
  style_list::AppendClones(this, m_styles, o->m_styles);
}

bool CFillStyleArray::IsEqual(const CChild* other) const {
  const CFillStyleArray* o = DYNAMIC_DOWNCAST(CFillStyleArray, other);
  return o && style_list::Equal(m_styles, o->m_styles);
}

bool CFillStyleArray::Interpolate(const CFillStyleArray* from, const CFillStyleArray* to, double t) {
  if (!from || !to) return false;
  // The lambda lets style_list replace this list with a full copy of the start fills, so m_styles
  // may also be changed from inside the call.
  return style_list::Interpolate(m_styles, from->m_styles, to->m_styles, t, [&] { CopyFrom(from); });
}

void CFillStyleArray::Offset(double dx, double dy) {
  for (CFillStyle* fill : m_styles)
    if (fill) fill->Offset(CDoublePoint(dx, dy));
}

void CFillStyleArray::TransformWith(const CMatrix3& matrix, const CDoublePoint& scale) {
  for (CFillStyle* fill : m_styles)
    if (fill) fill->TransformWith(matrix, scale);
}

void CFillStyleArray::ScaleBy(const CDoublePoint& scale) {
  for (CFillStyle* fill : m_styles)
    if (fill) fill->ScaleBy(scale);
}

void CFillStyleArray::CompensateScale() {
  for (CFillStyle* fill : m_styles)
    if (fill) fill->CompensateScale();
}

void CFillStyleArray::ApplyShapeScale() {
  if (!FindShapeStyleHost(this)) return;
  const CDoublePoint s = GetShapeMatrixScale(this);
  // A scale near 1 on both axes is skipped; (1, 2) still scales the fills.
  if (!IsNearValue(s.x, 1.0) || !IsNearValue(s.y, 1.0)) ScaleBy(s);
}

// A null or identity matrix leaves just the shape's own scale to apply; any other matrix goes to
// the fills together with that scale. Without a shape host neither path changes anything.
void CFillStyleArray::ApplyMatrix(const CMatrix3* matrix) {
  if (!matrix || matrix->IsIdentity()) {
    ApplyShapeScale();
    return;
  }
  if (FindShapeStyleHost(this)) TransformWith(*matrix, GetShapeMatrixScale(this));
}

bool CFillStyleArray::HasTransparency() const {
  for (const CFillStyle* fill : m_styles) {
    // An empty slot fails both casts and is passed over. One solid fill with alpha 254 is enough
    // for true.
    if (const CFillSolid* solid = DYNAMIC_DOWNCAST(CFillSolid, fill)) {
      if (solid->GetAlpha() != 255) return true;
    } else if (const CFillGrad* grad = DYNAMIC_DOWNCAST(CFillGrad, fill)) {
      CSmartHandle<CGradient> g = grad->GetGradient();
      if (!g.IsNull() && g->HasTransparency()) return true;
    }
  }
  return false;
}

bool CFillStyleArray::NeedsShape4Features() const {
  for (const CFillStyle* fill : m_styles) {
    if (const CFillGrad* grad = DYNAMIC_DOWNCAST(CFillGrad, fill)) {
      CSmartHandle<CGradient> g = grad->GetGradient();
      if (!g.IsNull() && g->NeedsShape4Features()) return true;
    }
  }
  return false;
}

void CFillStyleArray::ReleaseBitmapCaches() {
  for (const CFillStyle* fill : m_styles) {
    if (const CFillBitmap* bitmap = DYNAMIC_DOWNCAST(CFillBitmap, fill)) {
      CSmartHandle<CBitsJPEG> bits = bitmap->GetBits();
      // The cache belongs to the bitmap, so other fills holding the same bitmap lose it too. The
      // fill keeps its handle.
      if (!bits.IsNull()) bits->InvalidateCache();
    }
  }
}

void CFillStyleArray::WriteToSwf(CSwf& writer) const { style_list::WriteToSwf(writer, this, m_styles); }

void CFillStyleArray::WriteToSwfMorph(CSwf& writer, const CFillStyleArray* end) const {
  // A missing end array is passed on as null, which style_list can tell apart from an end array
  // without fills.
  style_list::WriteToSwfMorph(writer, m_styles, end ? &end->m_styles : nullptr);
}

bool CFillStyleArray::ReadFromSwf(CSwfArchive& ar) {
  // The old fills go before the first byte is read, so a false result does not bring them back.
  RemoveAll(false);
  return style_list::ReadFromSwf(ar, this, m_styles);
}

void CFillStyleArray::Serialize(CArchive& ar) {
  // Loading replaces the list, so old fills are gone before any new one is read.
  if (ar.IsLoading()) RemoveAll(false);
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  style_list::Serialize(ar, this, m_styles, kFillStyleArraySchema, kMaxStyles);
}
