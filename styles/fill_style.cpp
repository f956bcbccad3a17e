/*
 * Keeps three things in step for solid, gradient and bitmap fills: an optional link to a library
 * item, the fill's private content and the fill matrix. Content is read through a getter that
 * looks up the link name first and falls back to the private copy, so painting, comparing and
 * blending see the same content. Unlinking, ensuring and copying call one another: the content in
 * effect is fetched, the name is emptied, and then the content is copied into the private object.
 * The matrix operations sit in the base class and work through GetMatrix and GetReferenceRect, so
 * a fill without a matrix passes through them unchanged.
 */
#include "styles/fill_style.h"

#include <algorithm>
#include <memory>

#include "base/content/style_document.h"
#include "base/values/double_rect.h"
#include "base/values/scalar.h"
#include "imaging/bits_core.h"
#include "styles/gradient.h"
#include "styles/shape_style_host.h"
#include "styles/solid_color.h"
#include "styles/style_content.h"
#include "styles/style_library_link.h"

// MFC writes the class name and schema number into an archive and looks the class up by that name
// on loading, so renaming a class here cuts off existing archives. VERSIONABLE_SCHEMA lets
// Serialize receive older schema numbers and branch on them; without it a differing number makes
// the load throw.
IMPLEMENT_SERIAL_ABSTRACT(CFillStyle, CChild, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CFillSolid, CFillStyle, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CFillGrad, CFillStyle, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CFillLinearGrad, CFillGrad, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CFillRadialGrad, CFillGrad, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CFillBitmap, CFillStyle, VERSIONABLE_SCHEMA | 9)
IMPLEMENT_SERIAL(CFillClippedBitmap, CFillBitmap, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CFillTiledBitmap, CFillBitmap, VERSIONABLE_SCHEMA | 1)

namespace {
CMatrix3 ScaleMatrix(const CDoublePoint& s) { return CMatrix3(s.x, 0, 0, 0, s.y, 0, 0, 0, 1); }

CDoubleRect ToDouble(const CRect& r) { return CDoubleRect(r.left, r.top, r.right, r.bottom); }

// The corners of an axis rectangle as a quad, top-left first, clockwise.
void Corners(const CRect& r, CDoublePoint out[4]) { ToDouble(r).GetCorners(out); }
}  // namespace

// ---------------------------------------------------------------- CFillStyle

CFillStyle::CFillStyle(IStyleDocument* owner, const CFillStyle* other) : m_pOwner(owner) { CopyBase(other); }

// m_pOwner is only an input to the lookup, so code that needs the document should call GetOwner
// and not read the field.
IStyleDocument* CFillStyle::GetOwner() const { return ResolveStyleDocument(this, m_pOwner); }

void CFillStyle::SetOwner(IStyleDocument* owner) {
  // Null is ignored, so an owner once set can be replaced but not cleared through here.
  if (owner && owner != m_pOwner) m_pOwner = owner;
}

CChild* CFillStyle::CreateSibling(CChild* parent) const {
  CChild* sibling = CChild::CreateSibling(parent);
  // SetOwner is virtual, so a bitmap fill also passes the document on to its bitmap. When no
  // document is found above the parent, the sibling keeps the owner it was created with.
  if (CFillStyle* fill = DYNAMIC_DOWNCAST(CFillStyle, sibling))
    if (IStyleDocument* document = FindShapeStyleDocumentFrom(parent)) fill->SetOwner(document);
  return sibling;
}

void CFillStyle::CopyFrom(const CChild* other) { CopyBase(DYNAMIC_DOWNCAST(CFillStyle, other)); }

// Compares the kind only: at this level two fills of different classes count as equal. The derived
// classes replace this with a comparison of content and matrix.
bool CFillStyle::IsEqual(const CChild* other) const { return DYNAMIC_DOWNCAST(CFillStyle, other) != nullptr; }

bool CFillStyle::Interpolate(const CFillStyle*, const CFillStyle*, double) { return true; }

bool CFillStyle::ReadFromSwf(CSwfArchive&) { return false; }
void CFillStyle::WriteToSwf(CSwf&) const {}
void CFillStyle::WriteToSwfMorph(CSwf&, const CFillStyle*) const {}
bool CFillStyle::GetReferenceRect(CRect&) const { return false; }

void CFillStyle::SetName(const CString& name) { m_name = name; }

void CFillStyle::RenameLibraryLink(const CString& oldName, const CString& newName) {
  // Writes the name directly: SetName would test whether the new name can be linked and might
  // refuse it, and an empty name would trigger an unlink with a copy of the content.
  if (m_name.CompareNoCase(oldName) == 0) m_name = newName;
}

// Takes over the link name but not the owner. SetName is virtual, so a derived fill checks the
// name against its own document and may refuse it; when the CFillStyle constructor calls this, the
// base SetName runs and takes the name as it is.
void CFillStyle::CopyBase(const CFillStyle* other) {
  if (!other || other == this) return;
  SetName(other->m_name);
}

// Maps the corners of the reference rectangle onto those of rect. For a gradient and a target of 0
// ... 16384 on both axes, -16384 goes to 0 and 16384 to 16384, which is a scale of 0.5 and a shift
// of 8192.
void CFillStyle::FitMatrixToRect(const CRect& rect) {
  CMatrix3* m = GetMatrix();
  if (!m) return;
  CRect ref;
  GetReferenceRect(ref);
  // An empty rectangle on either side gives no usable corner mapping, so the matrix becomes the
  // identity. A bitmap fill without pixels ends here, since its reference rectangle is empty.
  if (ref.Width() == 0 || ref.Height() == 0 || rect.Width() == 0 || rect.Height() == 0) {
    m->SetIdentity();
    return;
  }
  CDoublePoint src[4], dst[4];
  Corners(ref, src);
  Corners(rect, dst);
  m->SetFromQuad(src, dst);
}

// Leaves bounds untouched for a fill without a matrix. The shape's scale goes into a copy, so the
// stored matrix does not change: a gradient with an identity matrix in a shape scaled by 2 gives
// -32768 ... 32768.
void CFillStyle::GetFillBounds(CRect& bounds) const {
  const CMatrix3* m = GetMatrix();
  if (!m) return;
  CRect ref;
  GetReferenceRect(ref);
  CMatrix3 full = *m;
  if (FindShapeStyleHost(this)) full *= ScaleMatrix(GetShapeMatrixScale(this));
  CDoublePoint corners[4];
  Corners(ref, corners);
  // All four corners are transformed because a rotated or skewed matrix can put the extremes at
  // any of them.
  for (CDoublePoint& p : corners) p = full.TransformPoint(p);
  bounds = BoundingRectOfPoints(corners, 4).ToRect();
}

// The quad must list its corners in the order Corners uses, top-left first and clockwise; another
// order mirrors or turns the fill.
bool CFillStyle::MapReferenceToQuad(const CDoublePoint quad[4]) {
  CMatrix3* m = GetMatrix();
  if (!m) return false;
  CRect ref;
  GetReferenceRect(ref);
  CDoublePoint src[4];
  Corners(ref, src);
  return m->SetFromQuad(src, quad);
}

void CFillStyle::Offset(const CDoublePoint& d) {
  CMatrix3* m = GetMatrix();
  if (!m) return;
  CDoublePoint delta = d;
  // Inside a shape the distance is first converted to the matrix's unscaled units: 100 at a scale
  // of 2 becomes 50. An axis with a scale near zero is left undivided to avoid dividing by zero.
  if (FindShapeStyleHost(this)) {
    const CDoublePoint s = GetShapeMatrixScale(this);
    if (!IsNearZero(s.x)) delta.x /= s.x;
    if (!IsNearZero(s.y)) delta.y /= s.y;
  }
  m->Translate(CDoublePoint(-delta.x, -delta.y));
}

void CFillStyle::ScaleBy(const CDoublePoint& s) {
  if (CMatrix3* m = GetMatrix()) *m *= ScaleMatrix(s);
}

// Changes the fill's matrix for good, scale first and transform second, and returns a pointer to
// that same matrix. The pointer is valid only as long as the fill.
const CMatrix3* CFillStyle::TransformWith(const CMatrix3& transform, const CDoublePoint& s) {
  CMatrix3* m = GetMatrix();
  if (!m) return nullptr;
  *m *= ScaleMatrix(s);
  *m *= transform;
  return m;
}

void CFillStyle::CompensateScale() {
  CMatrix3* m = GetMatrix();
  if (!m || !FindShapeStyleHost(this)) return;
  const CMatrix3 s = ScaleMatrix(GetShapeMatrixScale(this));
  // GetInverse below needs a scale that can be inverted; with a zero on either axis the matrix
  // stays as it is.
  if (s.IsSingular()) return;
  // Builds scale, matrix, inverse scale in that order. For a uniform scale the outer factors
  // cancel in the linear part and only the translation changes; a scale of 1 changes nothing.
  CMatrix3 result = s;
  result *= *m;
  result *= s.GetInverse();
  *m = result;
}

// ---------------------------------------------------------------- CFillSolid

CFillSolid::CFillSolid() { AttachOwnColor(new CSolidColor); }

CFillSolid::CFillSolid(IStyleDocument* owner, const CColor& color) : CFillStyle(owner) {
  AttachOwnColor(new CSolidColor(color));
}

CFillSolid::~CFillSolid() { ReleaseOwnColor(); }

void CFillSolid::AttachOwnColor(CSolidColor* color) { AttachStyleContent(m_color, color, this); }

void CFillSolid::ReleaseOwnColor() { ReleaseStyleContent(m_color, this); }

CSmartHandle<CSolidColor> CFillSolid::GetColorHandle() const {
  CSmartHandle<CSolidColor> own = m_color.GetStrong();
  CSmartHandle<CSolidColor> linked = FindLinkedContent<CSolidColor>(this, m_name);
  // A linked solid fill keeps its own colour: it shows again when the link
  // goes.
  return linked.IsNull() ? own : linked;
}

CColor CFillSolid::GetFillSolidColor() const {
  CSmartHandle<CSolidColor> c = GetColorHandle();
  return c.IsNull() ? CColor(0, 0, 0, 255) : c->GetColor();
}

// Writes into the colour object in effect instead of replacing it, so whoever shares that object
// sees the new colour.
void CFillSolid::SetColor(const CColor& color) {
  CSmartHandle<CSolidColor> c = GetColorHandle();
  if (c.IsNull()) {
    // Only a linked fill whose item lost its colour gets here: the fill
    // takes the colour as its own.
    ClearLinkName();
    AttachOwnColor(new CSolidColor(color));
    return;
  }
  c->SetColor(color);
}

COLORREF CFillSolid::GetCOLORREF() const { return GetFillSolidColor().GetCOLORREF(); }

BYTE CFillSolid::GetAlpha() const { return GetFillSolidColor().GetAlpha(); }

void CFillSolid::EnsureColor() {
  // The qualified call stays within this class's SetName. On a fill that is already unlinked it
  // returns at once, which ends the recursion from SetName through SetColorCopy back to here.
  CFillSolid::SetName(CString());
  if (m_color.IsNull()) AttachOwnColor(new CSolidColor);
}

void CFillSolid::SetColorCopy(IStyleDocument*, const CSolidColor* color) {
  if (!color) return;
  EnsureColor();
  // The colour passed in may be the private one itself, as when SetName unlinks a fill whose link
  // no longer resolves; the copy is then skipped.
  if (m_color.GetPointer() != color) m_color->CopyFrom(color);
}

void CFillSolid::SetName(const CString& name) {
  if (name == m_name) return;
  if (!name.IsEmpty()) {
    // A name that cannot be linked is dropped silently and the previous link stays, so callers
    // that need to know must compare GetName afterwards.
    if (CanLinkTo<CSolidColor>(GetOwner(), name)) m_name = name;
    return;
  }
  // The order matters: the colour is found by name, so it must be fetched before the name is
  // emptied, and the name must be empty before SetColorCopy, whose EnsureColor would otherwise
  // come back here without end. The fill looks the same after unlinking.
  CSmartHandle<CSolidColor> inEffect = GetColorHandle();
  m_name.Empty();
  SetColorCopy(GetOwner(), inEffect.GetPointer());
}

void CFillSolid::CopyFrom(const CChild* other) {
  const CFillSolid* o = DYNAMIC_DOWNCAST(CFillSolid, other);
  if (!o || o == this) return;
  CopyBase(o);
  // Content is copied only for a fill without a link. If the source is linked to a name that an
  // unlinked fill may not take, the fill stays unlinked and gets a private copy of the colour the
  // source shows.
  if (m_name.IsEmpty()) {
    CSmartHandle<CSolidColor> c = o->GetColorHandle();
    SetColorCopy(GetOwner(), c.GetPointer());
  }
}

bool CFillSolid::IsEqual(const CChild* other) const {
  const CFillSolid* o = DYNAMIC_DOWNCAST(CFillSolid, other);
  if (!o) return false;
  if (o == this) return true;
  // Compares the colours in effect; link names and owners play no part.
  return SameStyleContent(GetColorHandle(), o->GetColorHandle());
}

bool CFillSolid::Interpolate(const CFillStyle* a, const CFillStyle* b, double t) {
  const CFillSolid* sa = DYNAMIC_DOWNCAST(CFillSolid, a);
  const CFillSolid* sb = DYNAMIC_DOWNCAST(CFillSolid, b);
  if (!sa || !sb) return false;
  const CColor ca = sa->GetFillSolidColor(), cb = sb->GetFillSolidColor();
  // Blends one channel: 100 and 200 at t = 0.25 give 0.75 * 100 + 0.25 * 200 = 125. The clamp
  // matters when t lies outside 0 ... 1: 200 and 255 at t = 2 give 310, stored as 255.
  auto mix = [t](BYTE x, BYTE y) { return BYTE(std::clamp(ClampRound((1.0 - t) * x + t * y), 0, 255)); };
  CColor c;
  c.SetRGBA(mix(ca.GetRed(), cb.GetRed()), mix(ca.GetGreen(), cb.GetGreen()), mix(ca.GetBlue(), cb.GetBlue()),
            mix(ca.GetAlpha(), cb.GetAlpha()));
  // Both source colours were read before this write, so the fill may itself be a or b. On a linked
  // fill the blend lands in the library colour.
  SetColor(c);
  return true;
}

// ---------------------------------------------------------------- CFillGrad

CFillGrad::CFillGrad() { AttachOwnGradient(new CGradient(false)); }

CFillGrad::CFillGrad(IStyleDocument* owner, bool radial) : CFillStyle(owner) {
  AttachOwnGradient(new CGradient(radial));
}

CFillGrad::CFillGrad(IStyleDocument* owner, bool radial, const CColor* colors, const BYTE* ratios, int count,
                     const CMatrix3& matrix)
    : CFillStyle(owner), m_matrix(matrix) {
  auto* gradient = new CGradient(radial);
  AttachOwnGradient(gradient);
  // The stops are added once the gradient sits in the fill, so that the
  // document's stop limit applies.
  for (int i = 0; i < count && colors && ratios; ++i) gradient->AddColorStop(colors[i], ratios[i], true);
}

CFillGrad::CFillGrad(IStyleDocument* owner, const CSmartHandle<CGradient>& gradient, const CMatrix3& matrix)
    : CFillStyle(owner), m_matrix(matrix) {
  if (CGradient* g = gradient.GetPointer()) {
    // Shares the caller's gradient instead of copying it, and makes this fill its parent; later
    // edits show in both places.
    m_gradient.SetPointer(g);
    g->SetParent(this);
  } else {
    AttachOwnGradient(new CGradient(false));
  }
}

CFillGrad::~CFillGrad() { ReleaseOwnGradient(); }

void CFillGrad::AttachOwnGradient(CGradient* gradient) { AttachStyleContent(m_gradient, gradient, this); }

void CFillGrad::ReleaseOwnGradient() { ReleaseStyleContent(m_gradient, this); }

// A read with a side effect: once the link resolves, m_gradient is released, so do not keep a raw
// pointer from it across this call. If the link later stops resolving, nothing is left to fall
// back on and the result is null, which callers must check.
CSmartHandle<CGradient> CFillGrad::GetGradient() const {
  CSmartHandle<CGradient> own = m_gradient.GetStrong();
  CSmartHandle<CGradient> linked = FindLinkedContent<CGradient>(this, m_name);
  if (linked.IsNull()) return own;
  // A linked gradient fill keeps no private copy while the link resolves.
  const_cast<CFillGrad*>(this)->ReleaseOwnGradient();
  return linked;
}

void CFillGrad::EnsureGradient() {
  CFillGrad::SetName(CString());
  if (m_gradient.IsNull()) AttachOwnGradient(new CGradient(false));
}

void CFillGrad::SetGradientCopy(const CGradient* gradient) {
  if (!gradient) return;
  // Keep the source alive: it may be the own gradient's only other holder.
  CSmartHandle<CGradient> keep = HoldIfShared(const_cast<CGradient*>(gradient));
  // On a linked fill this already copies the library gradient into a new private one while
  // unlinking; the copy below then overwrites it with the requested gradient. If the link no
  // longer resolves and no private gradient is left, a new linear one is made.
  EnsureGradient();
  if (m_gradient.GetPointer() != gradient) m_gradient->CopyFrom(gradient, false);
}

bool CFillGrad::IsRadial() const {
  CSmartHandle<CGradient> g = GetGradient();
  return !g.IsNull() && g->IsRadial();
}

void CFillGrad::SetName(const CString& name) {
  if (name == m_name) return;
  if (!name.IsEmpty()) {
    if (CanLinkTo<CGradient>(GetOwner(), name)) m_name = name;
    return;
  }
  CSmartHandle<CGradient> inEffect = GetGradient();
  m_name.Empty();
  SetGradientCopy(inEffect.GetPointer());
}

void CFillGrad::CopyFrom(const CChild* other) {
  const CFillGrad* o = DYNAMIC_DOWNCAST(CFillGrad, other);
  if (!o || o == this) return;
  CopyBase(o);
  if (m_name.IsEmpty()) {
    CSmartHandle<CGradient> g = o->GetGradient();
    SetGradientCopy(g.GetPointer());
  }
  // The matrix belongs to the fill and not to the library item, so it is copied for linked fills
  // too.
  m_matrix = o->m_matrix;
}

bool CFillGrad::IsEqual(const CChild* other) const {
  const CFillGrad* o = DYNAMIC_DOWNCAST(CFillGrad, other);
  if (!o) return false;
  if (o == this) return true;
  return SameStyleContent(GetGradient(), o->GetGradient()) && m_matrix.IsEqual(o->m_matrix);
}

bool CFillGrad::Interpolate(const CFillStyle* a, const CFillStyle* b, double t) {
  const CFillGrad* ga = DYNAMIC_DOWNCAST(CFillGrad, a);
  const CFillGrad* gb = DYNAMIC_DOWNCAST(CFillGrad, b);
  if (!ga || !gb) return false;
  bool ok = true;
  CSmartHandle<CGradient> mine = GetGradient();
  if (!mine.IsNull()) {
    CSmartHandle<CGradient> ha = ga->GetGradient(), hb = gb->GetGradient();
    ok = mine->Interpolate(ha.GetPointer(), hb.GetPointer(), t);
  }
  // Runs even if the gradients could not be blended, so a false result can still leave the matrix
  // changed.
  const bool matrixOk = m_matrix.Interpolate(&ga->m_matrix, &gb->m_matrix, t);
  return ok && matrixOk;
}

BYTE CFillGrad::GetSwfFillType() const { return IsRadial() ? 0x12 : 0x10; }

BYTE CFillGrad::GetSwfFillTypeForVersion(int version) const {
  CSmartHandle<CGradient> g = GetGradient();
  // Without a gradient IsRadial is false, so the type falls back to 0x10.
  if (g.IsNull()) return GetSwfFillType();
  // The gradient answers from where it stands: under this fill.
  StyleContentParent parent(g.GetPointer(), const_cast<CFillGrad*>(this));
  return g->GetSwfFillType(version);
}

bool CFillGrad::GetReferenceRect(CRect& rect) const {
  rect = CRect(-16384, -16384, 16384, 16384);
  return true;
}

CFillLinearGrad::CFillLinearGrad() {
  EnsureGradient();
  m_gradient->SetRadial(false);
}

// The base constructor has already attached a linear gradient, so EnsureGradient adds none here
// and SetRadial alone makes it radial.
CFillRadialGrad::CFillRadialGrad() {
  EnsureGradient();
  m_gradient->SetRadial(true);
}

// ---------------------------------------------------------------- CFillBitmap

CFillBitmap::CFillBitmap() = default;

CFillBitmap::CFillBitmap(IStyleDocument* owner, bool tiled) : CFillStyle(owner) {
  // The bitmap must exist before SetTiled, which does nothing on a fill without one.
  EnsureBits(owner);
  SetTiled(tiled ? 1 : 0);
}

CFillBitmap::CFillBitmap(IStyleDocument* owner, bool tiled, const CSmartHandle<CBitsJPEG>& bits,
                         const CMatrix3& matrix)
    : CFillStyle(owner), m_matrix(matrix) {
  // Copies the pixels into a private bitmap, unlike the gradient constructor, which shares; the
  // tiled flag below therefore does not reach the caller's object. A null handle leaves the fill
  // without a bitmap.
  SetBitmapFromCharacter(owner, bits.GetPointer());
  SetTiled(tiled ? 1 : 0);
}

CFillBitmap::~CFillBitmap() {
  // Takes the fill off the map's waiting list, which would otherwise keep a pointer to a destroyed
  // fill.
  if (m_pPendingMap) m_pPendingMap->RemovePendingFillBitmap(this);
  ReleaseOwnBits();
}

void CFillBitmap::AttachOwnBits(CBitsJPEG* bits) { AttachStyleContent(m_bits, bits, this); }

void CFillBitmap::ReleaseOwnBits() { ReleaseStyleContent(m_bits, this); }

CSmartHandle<CBitsJPEG> CFillBitmap::GetBits() const {
  CSmartHandle<CBitsJPEG> own = m_bits.GetStrong();
  CSmartHandle<CBitsJPEG> linked = FindLinkedContent<CBitsJPEG>(this, m_name);
  if (linked.IsNull()) return own;
  // As with gradients, a const call can empty m_bits as soon as the link resolves.
  const_cast<CFillBitmap*>(this)->ReleaseOwnBits();
  return linked;
}

void CFillBitmap::EnsureBits(IStyleDocument* document) {
  CFillBitmap::SetName(CString());
  if (CBitsJPEG* bits = m_bits.GetPointer()) {
    if (document) bits->SetDocument(document);
    return;
  }
  // With neither a document nor an owner the bitmap starts without a document and gets one from a
  // later SetOwner.
  AttachOwnBits(new CBitsJPEG(document ? document : m_pOwner));
}

bool CFillBitmap::SetBitmapFromCharacter(IStyleDocument* document, const CBitsCore* bitmap) {
  if (!bitmap) return false;
  // Keep a shared source alive while the own bitmap is replaced.
  CSmartHandle<CBitsJPEG> keep;
  if (const CBitsJPEG* jpeg = DYNAMIC_DOWNCAST(CBitsJPEG, bitmap)) keep = HoldIfShared(const_cast<CBitsJPEG*>(jpeg));
  EnsureBits(document);
  CBitsJPEG* own = m_bits.GetPointer();
  if (own != bitmap) {
    own->Copy(*bitmap);
    // The private copy keeps the source's character id, which ReplaceBitmapReference compares
    // later.
    own->SetCharacterId(bitmap->GetCharacterId());
  }
  return true;
}

bool CFillBitmap::SetBitmapFromCharacterMap(IStyleDocument* document, WORD id, CCharacterMap* map) {
  if (!map) return false;
  const CBitsCore* bitmap = DYNAMIC_DOWNCAST(CBitsCore, map->Lookup(id));
  // Covers both an id that finds nothing and a character that is not a bitmap; the fill is
  // unchanged in either case.
  if (!bitmap) return false;
  return SetBitmapFromCharacter(document, bitmap);
}

bool CFillBitmap::LinkBitmapFromMap(CCharacterMap& map, WORD id, CSize& pixelSize) {
  if (!SetBitmapFromCharacterMap(GetOwner(), id, &map)) return false;
  CSmartHandle<CBitsJPEG> bits = GetBits();
  pixelSize = CSize(bits.IsNull() ? 0 : bits->GetWidth(), bits.IsNull() ? 0 : bits->GetHeight());
  // The fill no longer waits, so its destructor must not go back to the map. On failure above, the
  // pointer stays and the fill remains registered.
  m_pPendingMap = nullptr;
  return true;
}

// The flag is kept in the bitmap and not in the fill, so on a linked fill this changes the library
// item's bitmap.
void CFillBitmap::SetTiled(BYTE tiled) {
  CSmartHandle<CBitsJPEG> bits = GetBits();
  if (!bits.IsNull()) bits->SetTiled(tiled);
}

void CFillBitmap::SetSmoothing(BYTE smoothing) {
  CSmartHandle<CBitsJPEG> bits = GetBits();
  if (!bits.IsNull()) bits->SetSmoothing(smoothing);
}

void CFillBitmap::SetOwner(IStyleDocument* owner) {
  CFillStyle::SetOwner(owner);
  if (!owner) return;
  CSmartHandle<CBitsJPEG> bits = GetBits();
  if (!bits.IsNull()) bits->SetDocument(owner);
}

void CFillBitmap::SetName(const CString& name) {
  if (name == m_name) return;
  if (!name.IsEmpty()) {
    if (CanLinkTo<CBitsJPEG>(GetOwner(), name)) m_name = name;
    return;
  }
  CSmartHandle<CBitsJPEG> inEffect = GetBits();
  m_name.Empty();
  SetBitmapFromCharacter(GetOwner(), inEffect.GetPointer());
}

bool CFillBitmap::ReplaceBitmapReference(WORD oldId, WORD newId) {
  CSmartHandle<CBitsJPEG> bits = GetBits();
  if (bits.IsNull() || bits->GetCharacterId() != oldId) return false;
  bits->SetCharacterId(newId);
  return true;
}

void CFillBitmap::CopyFrom(const CChild* other) {
  const CFillBitmap* o = DYNAMIC_DOWNCAST(CFillBitmap, other);
  if (!o || o == this) return;
  CopyBase(o);
  if (m_name.IsEmpty()) {
    CSmartHandle<CBitsJPEG> bits = o->GetBits();
    SetBitmapFromCharacter(GetOwner(), bits.GetPointer());
  }
  m_matrix = o->m_matrix;
}

bool CFillBitmap::IsEqual(const CChild* other) const {
  const CFillBitmap* o = DYNAMIC_DOWNCAST(CFillBitmap, other);
  if (!o) return false;
  if (o == this) return true;
  return SameStyleContent(GetBits(), o->GetBits()) && m_matrix.IsEqual(o->m_matrix);
}

bool CFillBitmap::Interpolate(const CFillStyle* a, const CFillStyle* b, double t) {
  const CFillBitmap* ba = DYNAMIC_DOWNCAST(CFillBitmap, a);
  const CFillBitmap* bb = DYNAMIC_DOWNCAST(CFillBitmap, b);
  if (!ba || !bb) return false;
  CSmartHandle<CBitsJPEG> mine = GetBits(), ha = ba->GetBits(), hb = bb->GetBits();
  // Bitmaps are not blended: the result only reports whether a and b show the same picture and
  // this fill has a bitmap. The matrix is blended in any case.
  const bool same = !mine.IsNull() && !ha.IsNull() && !hb.IsNull() && ha->IsSameFill(*hb);
  const bool matrixOk = m_matrix.Interpolate(&ba->m_matrix, &bb->m_matrix, t);
  return same && matrixOk;
}

BYTE CFillBitmap::GetSwfFillType() const {
  CSmartHandle<CBitsJPEG> bits = GetBits();
  return bits.IsNull() ? 0x40 : bits->GetSwfFillType();
}

bool CFillBitmap::GetReferenceRect(CRect& rect) const {
  CSmartHandle<CBitsJPEG> bits = GetBits();
  if (bits.IsNull() || bits->GetBits().IsNull()) {
    rect = CRect(0, 0, 0, 0);
    return true;
  }
  // A bitmap of 5 by 3 pixels measures 100 by 60 twips and gives (-50, -30, 50, 30). The factor 20
  // is even, so halving loses nothing, even for odd pixel sizes.
  const LONG w = bits->GetWidth() * 20, h = bits->GetHeight() * 20;
  rect = CRect(-(w / 2), -(h / 2), w / 2, h / 2);
  return true;
}

CFillClippedBitmap::CFillClippedBitmap() {
  // The base default constructor attaches no bitmap, so one is made here to hold the tiled flag.
  EnsureBits(nullptr);
  SetTiled(0);
}

CFillTiledBitmap::CFillTiledBitmap() {
  EnsureBits(nullptr);
  SetTiled(1);
}

CFillClippedBitmap::CFillClippedBitmap(IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits,
                                       const CMatrix3& matrix)
    : CFillBitmap(owner, false, bits, matrix) {}

CFillTiledBitmap::CFillTiledBitmap(IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits,
                                   const CMatrix3& matrix)
    : CFillBitmap(owner, true, bits, matrix) {}
