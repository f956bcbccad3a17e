// The FILLSTYLE and MORPHFILLSTYLE records of SWF shape tags: writing fills,
// reading them back on import, and the SWF gradient and bitmap matrices.
#include <algorithm>
#include <memory>

#include "base/values/scalar.h"
#include "imaging/bits_core.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/shape_style_host.h"
#include "styles/solid_color.h"
#include "styles/style_content.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_tag_factory.h"

namespace {

// The bitmap tags of an imported file become the bitmap characters that
// bitmap fills and library images hold.
CTag* CreateBitmapCharacter(WORD code, CSwfArchive&) {
  auto* bits = new CBitsJPEG(nullptr, code);
  bits->SetPreloadMode(4);
  return bits;
}

struct RegisterBitmapTags {
  // The constructor of the one static object does the registering during static initialisation, so
  // nobody calls it, and the factory has to be able to take entries that early.
  RegisterBitmapTags() {
    for (WORD code : {SwfTag::kDefineBits, SwfTag::kDefineBitsJPEG2, SwfTag::kDefineBitsJPEG3,
                      SwfTag::kDefineBitsLossless, SwfTag::kDefineBitsLossless2})
      RegisterSwfTagCreator(code, CreateBitmapCharacter);
  }
} const g_registerBitmapTags;

CMatrix3 ExportScaleMatrix(const CDoublePoint& s) { return CMatrix3(s.x, 0, 0, 0, s.y, 0, 0, 0, 1); }

CDoublePoint ExportOffsetOf(const CChild* record) {
  IShapeStyleHost* host = FindShapeStyleHost(record);
  return host ? host->GetExportOffset() : CDoublePoint();
}

// A colour record for a fill without colour: a child of the fill's parent,
// so that the enclosing tag decides its width.
void WriteFallbackColor(CSwf& writer, const CFillStyle* fill, const CColor& color) {
  CRGBA record(color);
  record.SetParent(fill->GetParent());
  record.WriteToSwf(writer);
}

// The colour comes from one fill while another, the holder, serves as its parent. In a morph the
// end colour is thus written under the start fill and follows the same enclosing tag. A null fill
// or a missing colour gives opaque black.
void WriteSolidColor(CSwf& writer, const CFillSolid* fill, const CFillSolid* holder) {
  CSmartHandle<CSolidColor> c = fill ? fill->GetColorHandle() : CSmartHandle<CSolidColor>();
  if (c.IsNull()) {
    WriteFallbackColor(writer, holder, CColor(0, 0, 0, 255));
    return;
  }
  // This has to be a named local: an unnamed temporary would already be gone when the colour is
  // written on the next line.
  StyleContentParent parent(c.GetPointer(), const_cast<CFillSolid*>(holder));
  c->WriteToSwf(writer);
}
}  // namespace

// ---------------------------------------------------------------- matrices

BYTE CFillGrad::GetSwfMatrix(int swfVersion, CMatrix3& out) const {
  out = m_matrix;
  // The order matters: the fill's matrix first, then the shape's scale, then the export offset.
  out *= ExportScaleMatrix(GetShapeMatrixScale(this));
  out.Translate(ExportOffsetOf(this));
  return GetSwfFillTypeForVersion(swfVersion);
}

// Builds the matrix from encoded bitmap pixels to twips, 20 to a pixel, and returns the fill type,
// which may differ from the fill's own when the bitmap lies far out.
BYTE CFillBitmap::GetSwfMatrix(CMatrix3& out, bool adjust) const {
  CSmartHandle<CBitsJPEG> bits = GetBits();
  const LONG w = bits.IsNull() ? 0 : bits->GetWidth();
  const LONG h = bits.IsNull() ? 0 : bits->GetHeight();
  const bool hasPixels = !bits.IsNull() && !bits->GetBits().IsNull() && w > 0 && h > 0;
  double sx = 1.0, sy = 1.0;
  CMatrix3 m0;
  // The bitmap is exported at the resolution of the scene showing the shape.
  CDorvoObj* const owner = GetImageOwnerObject(this);
  if (hasPixels) {
    // The lower bound of 1 keeps the divisions below from dividing by zero.
    const LONG ew = std::max<LONG>(1, bits->GetEncodedWidth(owner));
    const LONG eh = std::max<LONG>(1, bits->GetEncodedHeight(owner));
    sx = double(w) / ew;
    sy = double(h) / eh;
    // Scales encoded pixels back to the bitmap's full size and centres it on the origin. A 100 x
    // 50 bitmap encoded as 50 x 25 has sx = sy = 2, so each encoded pixel covers 40 twips and the
    // translation is (-1000, -500).
    m0 = CMatrix3(20.0 * sx, 0, 0, 0, 20.0 * sy, 0, -w * 20.0 * 0.5, -h * 20.0 * 0.5, 1);
  } else {
    // Without pixels there is no size to compare with, so the encoded size is taken one to one.
    const LONG ew = bits.IsNull() ? 0 : bits->GetEncodedWidth(owner);
    const LONG eh = bits.IsNull() ? 0 : bits->GetEncodedHeight(owner);
    m0 = CMatrix3(20.0, 0, 0, 0, 20.0, 0, -ew * 20.0 * 0.5, -eh * 20.0 * 0.5, 1);
  }
  CMatrix3 g = m_matrix;
  g *= ExportScaleMatrix(GetShapeMatrixScale(this));
  // g already contains the shape's scale, so this case needs an unscaled, unmoved fill with no
  // resampling. It alone gets the shift by (-1, -1).
  if (adjust && g.IsIdentity() && sx == 1.0 && sy == 1.0) {
    out = m0;
    out.Translate(CDoublePoint(-1, -1));
  } else {
    out = m0;
    out *= g;
  }
  BYTE type = GetSwfFillType();
  const CDoublePoint t = out.GetTranslation();
  // Only far negative positions are handled, judged before the export offset is added. A singular
  // matrix has no inverse and is left as it is.
  if (!out.IsSingular() && (t.x < -32768.0 || t.y < -32768.0)) {
    // Far from the origin a clipped bitmap becomes a tiled one whose tiling
    // starts at the tile corner nearest the shape origin.
    if (type == 0x41) type = 0x40;
    else if (type == 0x43) type = 0x42;
    // The inverse's translation is the shape origin in bitmap pixels; rounding it to whole tiles
    // gives the nearest tile corner. For a width of 100 at 20 twips a pixel and x = -40100, p.x is
    // 2005, which rounds to 2000 and maps back to x = -100. Without pixels there is no tile size,
    // and the translation becomes 0.
    CDoublePoint p = out.GetInverse().GetTranslation();
    if (hasPixels) {
      p.x = double(ClampRound(p.x / w)) * w;
      p.y = double(ClampRound(p.y / h)) * h;
    }
    out.SetTranslation(out.TransformPoint(p));
  }
  out.Translate(ExportOffsetOf(this));
  return type;
}

// ---------------------------------------------------------------- writing

void CFillSolid::WriteToSwf(CSwf& writer) const {
  writer.WriteU8(GetSwfFillTypeForVersion(writer.GetSwfVersion()));
  WriteSolidColor(writer, this, this);
}

void CFillSolid::WriteToSwfMorph(CSwf& writer, const CFillStyle* end) const {
  writer.WriteU8(GetSwfFillTypeForVersion(writer.GetSwfVersion()));
  WriteSolidColor(writer, this, this);
  // A morph record needs two colours, so when the end is not a solid fill the start colour is
  // written twice.
  if (const CFillSolid* e = DYNAMIC_DOWNCAST(CFillSolid, end)) WriteSolidColor(writer, e, this);
  else WriteSolidColor(writer, this, this);
}

void CFillGrad::WriteToSwf(CSwf& writer) const {
  CMatrix3 m;
  const BYTE type = GetSwfMatrix(writer.GetSwfVersion(), m);
  writer.WriteU8(type);
  writer.WriteMatrix(&m, true);
  CSmartHandle<CGradient> g = GetGradient();
  if (g.IsNull()) return;
  StyleContentParent parent(g.GetPointer(), const_cast<CFillGrad*>(this));
  g->WriteToSwf(writer);
}

void CFillGrad::WriteToSwfMorph(CSwf& writer, const CFillStyle* end) const {
  CMatrix3 m;
  const BYTE type = GetSwfMatrix(writer.GetSwfVersion(), m);
  // A morph gradient carries no focal point: a focal gradient morphs as a
  // radial one.
  writer.WriteU8(type == 0x13 ? 0x12 : type);
  writer.WriteMatrix(&m, true);
  const CFillGrad* e = DYNAMIC_DOWNCAST(CFillGrad, end);
  if (e) {
    CMatrix3 endMatrix;
    // The end's fill type is dropped, because the record has a single type and that comes from the
    // start fill.
    e->GetSwfMatrix(writer.GetSwfVersion(), endMatrix);
    writer.WriteMatrix(&endMatrix, true);
  } else {
    // Without an end gradient fill the start matrix is repeated, which keeps the record complete
    // and the fill still.
    writer.WriteMatrix(&m, true);
  }
  CSmartHandle<CGradient> g = GetGradient();
  if (g.IsNull()) return;
  CSmartHandle<CGradient> eg = e ? e->GetGradient() : CSmartHandle<CGradient>();
  StyleContentParent parent(g.GetPointer(), const_cast<CFillGrad*>(this));
  StyleContentParent endParent(eg.GetPointer(), const_cast<CFillGrad*>(e));
  g->WriteToSwfMorph(writer, eg.GetPointer());
}

namespace {

// The fill type, the bitmap's character id and the (start) matrix of a
// bitmap fill; returns the matrix.
CMatrix3 WriteBitmapFillHead(CSwf& writer, const CFillBitmap& fill) {
  CMatrix3 m;
  const BYTE type = fill.GetSwfMatrix(m, true);
  CSmartHandle<CBitsJPEG> bits = fill.GetBits();
  writer.WriteU8(type);
  // Id 0 stands for a fill without a bitmap.
  writer.WriteU16(bits.IsNull() ? 0 : bits->GetCharacterId());
  writer.WriteMatrix(&m, true);
  return m;
}

}  // namespace

void CFillBitmap::WriteToSwf(CSwf& writer) const {
  WriteBitmapFillHead(writer, *this);
  // The matrix is packed in bits, so the last byte is completed before the next record begins.
  writer.FlushBits();
}

void CFillBitmap::WriteToSwfMorph(CSwf& writer, const CFillStyle* end) const {
  // The returned matrix is kept so that it can be repeated as the end matrix when the end is not a
  // bitmap fill.
  const CMatrix3 m = WriteBitmapFillHead(writer, *this);
  if (const CFillBitmap* e = DYNAMIC_DOWNCAST(CFillBitmap, end)) {
    CMatrix3 endMatrix;
    e->GetSwfMatrix(endMatrix, true);
    writer.WriteMatrix(&endMatrix, true);
  } else {
    writer.WriteMatrix(&m, true);
  }
  writer.FlushBits();
}

// ---------------------------------------------------------------- reading

CFillStyle* CFillStyle::CreateFromSwf(CSwfArchive& ar, CChild* parent) {
  BYTE type = 0;
  if (!ar.ReadU8(type)) return nullptr;
  std::unique_ptr<CFillStyle> fill;
  if (type <= 0x03) {
    // The black is a placeholder: CFillSolid::ReadFromSwf reads into an existing colour object and
    // fails without one.
    fill = std::make_unique<CFillSolid>(nullptr, CColor(0, 0, 0, 255));
  } else if (type == 0x10 || type == 0x12 || type == 0x13) {
    // Types 0x12 and 0x13 are both radial; only 0x10 is linear.
    auto grad = std::make_unique<CFillGrad>(nullptr, type != 0x10);
    // The focal mark tells the gradient reader that a focal point follows.
    if (type == 0x13) grad->GetOwnGradient()->SetFocalPoint(1.0);
    fill = std::move(grad);
  } else if (type >= 0x40 && type <= 0x43) {
    // Even types tile and odd ones clip, while 0x40 and 0x41 are smoothed. Type 0x43 is therefore
    // clipped and not smoothed.
    auto bitmap = std::make_unique<CFillBitmap>(nullptr, type == 0x40 || type == 0x42);
    bitmap->SetSmoothing(type == 0x40 || type == 0x41 ? 1 : 0);
    fill = std::move(bitmap);
  } else {
    return nullptr;
  }
  // The parent must be set before reading: a bitmap fill searches its ancestors for the character
  // map and fails if it finds none.
  fill->SetParent(parent);
  // A failed read deletes the half-read fill through the unique_ptr. On success the caller
  // receives ownership.
  if (!fill->ReadFromSwf(ar)) return nullptr;
  return fill.release();
}

bool CFillSolid::ReadFromSwf(CSwfArchive& ar) {
  CSolidColor* c = GetColorHandle().GetPointer();
  if (!c) return false;
  c->SetParent(this);
  return c->ReadFromSwf(ar);
}

bool CFillGrad::ReadFromSwf(CSwfArchive& ar) {
  if (!ar.ReadMatrix(m_matrix)) return false;
  EnsureGradient();
  // Set before reading, so the gradient's data is read in the context of the enclosing tag.
  m_gradient->SetParent(this);
  return m_gradient->ReadFromSwf(ar);
}

bool CFillBitmap::ReadFromSwf(CSwfArchive& ar) {
  WORD id = 0;
  if (!ar.ReadU16(id) || !ar.ReadMatrix(m_matrix)) return false;
  auto* map = static_cast<CCharacterMap*>(FindAncestorOfClass(RUNTIME_CLASS(CCharacterMap)));
  if (!map) return false;
  if (SetBitmapFromCharacterMap(GetOwner(), id, map)) {
    CSmartHandle<CBitsJPEG> bits = GetBits();
    const LONG w = bits->GetWidth() * 20, h = bits->GetHeight() * 20;
    // The same pixel-to-twip and centring matrix that GetSwfMatrix applies when nothing is
    // resampled. Multiplying by its inverse leaves the fill's own matrix: a 100 x 50 bitmap read
    // with scale 20 and translation (-1000, -500) ends as the identity.
    const CMatrix3 m0(20, 0, 0, 0, 20, 0, -(w / 2), -(h / 2), 1);
    CMatrix3 converted = m0.GetInverse();
    converted *= m_matrix;
    m_matrix = converted;
    return true;
  }
  // The bitmap's id is not yet known to the map, which is no failure. The fill waits with one map
  // at a time, so it leaves an earlier map's list first. Its matrix stays in the form just read,
  // since converting it takes the bitmap's size.
  if (m_pPendingMap && m_pPendingMap != map) m_pPendingMap->RemovePendingFillBitmap(this);
  map->AddPendingFillBitmap(id, this);
  m_pPendingMap = map;
  return true;
}
