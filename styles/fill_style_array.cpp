#include "styles/fill_style_array.h"

#include <algorithm>
#include <memory>

#include "geometry/scalar.h"
#include "imaging/bits_core.h"
#include "model/object_stream.h"
#include "platform/archive.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "geometry/solid_color.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/shape_style_host.h"
#include "styles/style_archive.h"
#include "swf/swf_archive.h"
#include "swf/swf_writer.h"

IMPLEMENT_SERIAL(CFillStyleArray, CChild, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr BYTE kFillStyleArraySchema = 1;

// The style count of a FILLSTYLEARRAY or LINESTYLEARRAY: UI8, or 0xFF and a
// UI16 (not in DefineShape, which has no extended count).
int WriteStyleCount(CSwf& writer, int count, bool extendedAllowed) {
  if (count < 255) {
    writer.WriteU8(DWORD(count));
    return count;
  }
  writer.WriteU8(0xFF);
  if (!extendedAllowed) return 255;
  count = std::min(count, 0xFFFF);
  writer.WriteU16(DWORD(count));
  return count;
}
}  // namespace

CFillStyleArray::~CFillStyleArray() { RemoveAll(true); }

CFillStyle* CFillStyleArray::GetAt(int index) const {
  return index >= 0 && size_t(index) < m_styles.size() ? m_styles[size_t(index)] : nullptr;
}

int CFillStyleArray::FindStyle(const CFillStyle* fill) const {
  for (size_t i = 0; i < m_styles.size(); ++i)
    if (m_styles[i] && m_styles[i]->IsEqual(fill)) return int(i) + 1;
  return 0;
}

int CFillStyleArray::AddStyle(CFillStyle* fill, bool noReuse) {
  if (!fill) return 0;
  if (!noReuse) {
    if (const int found = FindStyle(fill)) {
      if (m_styles[size_t(found - 1)] != fill) delete fill;
      return found;
    }
  }
  fill->SetParent(this);
  m_styles.push_back(fill);
  return int(m_styles.size());
}

int CFillStyleArray::SetStyleAt(int index, CFillStyle* fill) {
  if (!fill || index < 0 || index >= kMaxStyles) return 0;
  if (size_t(index) >= m_styles.size()) m_styles.resize(size_t(index) + 1, nullptr);
  CFillStyle*& slot = m_styles[size_t(index)];
  if (slot != fill) delete slot;
  slot = fill;
  fill->SetParent(this);
  return index + 1;
}

int CFillStyleArray::TakeStyleFrom(CFillStyleArray& other, int index, bool noReuse) {
  if (index < 0 || size_t(index) >= other.m_styles.size()) AfxThrowInvalidArgException();
  CFillStyle* fill = other.m_styles[size_t(index)];
  other.m_styles[size_t(index)] = nullptr;
  return AddStyle(fill, noReuse);
}

int CFillStyleArray::AddSolidFill(IStyleDocument* owner, const CColor& color) {
  return AddStyle(new CFillSolid(owner, color));
}

int CFillStyleArray::AddLinearGradientFill(IStyleDocument* owner, const CColor* colors, const BYTE* ratios,
                                           int count, const CMatrix3& matrix) {
  return AddStyle(new CFillGrad(owner, false, colors, ratios, count, matrix));
}

int CFillStyleArray::AddRadialGradientFill(IStyleDocument* owner, const CColor* colors, const BYTE* ratios,
                                           int count, const CMatrix3& matrix) {
  return AddStyle(new CFillGrad(owner, true, colors, ratios, count, matrix));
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
  if (brush.lbStyle == BS_SOLID) return AddSolidFill(owner, CColor(brush.lbColor, 255));
  if (brush.lbStyle != BS_HATCHED) return 0;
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
  styles.swap(m_styles);
  IShapeStyleHost* host = silent ? nullptr : FindShapeStyleHost(this);
  for (CFillStyle* fill : styles) {
    if (host) host->NotifyStylesChanged();
    delete fill;
  }
}

void CFillStyleArray::CopyFrom(const CChild* other) {
  const CFillStyleArray* o = DYNAMIC_DOWNCAST(CFillStyleArray, other);
  if (!o || o == this) return;
  RemoveAll(false);
  for (const CFillStyle* fill : o->m_styles) {
    if (!fill) continue;
    if (CFillStyle* copy = DYNAMIC_DOWNCAST(CFillStyle, fill->Clone(this))) {
      copy->SetParent(this);
      m_styles.push_back(copy);
    }
  }
}

bool CFillStyleArray::IsEqual(const CChild* other) const {
  const CFillStyleArray* o = DYNAMIC_DOWNCAST(CFillStyleArray, other);
  if (!o || o->m_styles.size() != m_styles.size()) return false;
  for (size_t i = 0; i < m_styles.size(); ++i) {
    const CFillStyle* a = m_styles[i];
    const CFillStyle* b = o->m_styles[i];
    if (a == b) continue;
    if (!a || !b || a->IsDifferent(b)) return false;
  }
  return true;
}

bool CFillStyleArray::Interpolate(const CFillStyleArray* from, const CFillStyleArray* to, double t) {
  if (!from || !to) return false;
  const size_t n = std::min(from->m_styles.size(), to->m_styles.size());
  bool result = from->m_styles.size() == to->m_styles.size();
  if (m_styles.size() < n) {
    CopyFrom(from);
    result = false;
  }
  for (size_t i = 0; i < n; ++i) {
    CFillStyle* mine = i < m_styles.size() ? m_styles[i] : nullptr;
    const CFillStyle* a = from->m_styles[i];
    const CFillStyle* b = to->m_styles[i];
    result = mine && a && b ? mine->Interpolate(a, b, t) : false;
  }
  return result;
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
  if (!IsNearValue(s.x, 1.0) || !IsNearValue(s.y, 1.0)) ScaleBy(s);
}

void CFillStyleArray::ApplyMatrix(const CMatrix3* matrix) {
  if (!matrix || matrix->IsIdentity()) {
    ApplyShapeScale();
    return;
  }
  if (FindShapeStyleHost(this)) TransformWith(*matrix, GetShapeMatrixScale(this));
}

bool CFillStyleArray::HasTransparency() const {
  for (const CFillStyle* fill : m_styles) {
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
      if (!bits.IsNull()) bits->InvalidateCache();
    }
  }
}

void CFillStyleArray::WriteToSwf(CSwf& writer) const {
  IShapeStyleHost* host = FindShapeStyleHost(this);
  const bool extended = !(host && host->GetShapeTagCode() == 2);
  const int n = WriteStyleCount(writer, int(m_styles.size()), extended);
  for (int i = 0; i < n; ++i)
    if (m_styles[size_t(i)]) m_styles[size_t(i)]->WriteToSwf(writer);
}

void CFillStyleArray::WriteToSwfMorph(CSwf& writer, const CFillStyleArray* end) const {
  if (!end || end->m_styles.size() < m_styles.size()) AfxThrowInvalidArgException();
  const int n = WriteStyleCount(writer, int(m_styles.size()), true);
  for (int i = 0; i < n; ++i)
    if (m_styles[size_t(i)]) m_styles[size_t(i)]->WriteToSwfMorph(writer, end->m_styles[size_t(i)]);
}

bool CFillStyleArray::ReadFromSwf(CSwfArchive& ar) {
  RemoveAll(false);
  BYTE count8 = 0;
  if (!ar.ReadU8(count8)) return false;
  DWORD count = count8;
  IShapeStyleHost* host = FindShapeStyleHost(this);
  if (count == 0xFF && host && host->GetShapeTagCode() != 2) {
    WORD extended = 0;
    if (!ar.ReadU16(extended)) return false;
    count = extended;
  }
  for (DWORD i = 0; i < count; ++i) {
    CFillStyle* fill = CFillStyle::CreateFromSwf(ar, this);
    if (!fill) return false;
    m_styles.push_back(fill);
  }
  return true;
}

void CFillStyleArray::Serialize(CArchive& ar) {
  if (ar.IsLoading()) RemoveAll(false);
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kFillStyleArraySchema;
    ar.MapObject(this);
    ar.WriteCount(m_styles.size());
    for (const CFillStyle* fill : m_styles) ar.WriteObject(fill);
    return;
  }
  BYTE schema = 0;
  ar >> schema;
  CheckSchemaVersion(ar, schema, kFillStyleArraySchema);
  ar.MapObject(this);
  // Each entry takes at least a two-byte tag.
  const DWORD_PTR count = ar.ReadCountFor(2);
  if (count > DWORD_PTR(kMaxStyles)) AfxThrowArchiveException(CArchiveException::genericException);
  for (DWORD_PTR i = 0; i < count; ++i) {
    CFillStyle* fill = ReadOwnedObject<CFillStyle>(ar);
    if (fill) fill->SetParent(this);
    m_styles.push_back(fill);
  }
}
