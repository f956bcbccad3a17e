/*
 * Manages a shape as an ordered list of parts, which it owns, and answers questions about the
 * whole by asking the parts one after another. Order carries meaning: a part with styles opens a
 * group, and the unstyled parts after it number their fills and lines in that part's arrays, so
 * inserting, removing or reordering parts can change what an index refers to. Saving writes one
 * current layout, while loading reads the parts, then the remaining fields according to the stored
 * version, converts old data, and finally checks control points and style indices.
 */
#include "geometry/shape_core.h"

#include <algorithm>
#include <map>

#include "base/content/object_stream.h"
#include "base/content/style_document.h"
#include "base/values/matrix3_archive.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "model/dorvo_obj.h"
#include "model/old_symbol_load.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"

IMPLEMENT_SERIAL(CShapeCore, CCharacter, VERSIONABLE_SCHEMA | CShapeCore::kSchema)

namespace {

// Control points an auto shape of each kind needs (its box and handles).
constexpr int kAutoShapePoints[kAutoShapeLastKind + 1] = {0, 3, 3, 3, 5, 4, 3, 5, 4, 3, 4};

}  // namespace

CShapeCore::CShapeCore(WORD tagCode) : CCharacter(tagCode) {
  // The reference matrix starts in its unset state: the identity with its
  // last element 0.
  m_referenceMatrix.SetValues(1, 0, 0, 0, 1, 0, 0, 0, 0);
}

// The list holds plain pointers, so RemoveAll has to delete the parts explicitly.
CShapeCore::~CShapeCore() {
  CLoadFailObjs::Forget(this);
  RemoveAll();
}

// Deletes the object at once rather than counting references, so it must live on the heap and must
// not be touched afterwards. OnRelease runs first, while the parts still exist.
void CShapeCore::Release() {
  OnRelease();
  delete this;
}

// ---- parts ------------------------------------------------------------------------------

POSITION CShapeCore::AddShape(CShapeWithStyle* part) {
  // Takes ownership of the part. The part also remembers its own list position, which has to be
  // kept in step with the list.
  part->SetParent(this);
  POSITION pos = m_parts.AddTail(part);
  part->SetPartPosition(pos);
  return pos;
}

// A part without styles placed here has no group before it, so its edges may only use index 0; see
// HasValidStyleIndices.
POSITION CShapeCore::AddShapeAtHead(CShapeWithStyle* part) {
  part->SetParent(this);
  POSITION pos = m_parts.AddHead(part);
  part->SetPartPosition(pos);
  return pos;
}

// Hands ownership back to the caller. Parent and position are cleared so that the part no longer
// refers to this core and can be added to another. Its edges keep their style numbers, which may
// belong to a group it has just left.
CShapeWithStyle* CShapeCore::DetachShapeAt(POSITION pos) {
  CShapeWithStyle* part = m_parts.GetAt(pos);
  m_parts.RemoveAt(pos);
  if (part) {
    part->SetParent(nullptr);
    part->SetPartPosition(nullptr);
  }
  return part;
}

// Removing a styled part leaves the unstyled parts after it to the group before, whose arrays may
// be shorter.
void CShapeCore::RemoveShapeAt(POSITION pos) {
  CShapeWithStyle* part = m_parts.GetAt(pos);
  m_parts.RemoveAt(pos);
  delete part;
}

void CShapeCore::RemoveAll() {
  while (!m_parts.IsEmpty()) delete m_parts.RemoveHead();
  // Besides the parts, the matrix, the perspective flags, the auto shape kind and the scale return
  // to their defaults. The overlap and winding flags and the tolerance are kept. CopyFrom and
  // loading rely on this reset and must call it before setting values.
  m_matrix.SetIdentity();
  m_hasPerspective = false;
  m_pendingMatrix = false;
  m_autoShapeKind = kAutoShapeNone;
  m_scaleFactor = 1;
}

// A list made up of empty parts counts as empty too, so this is not the same as having no parts.
bool CShapeCore::IsEmpty() const {
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    if (!m_parts.GetNext(pos)->IsEmpty()) return false;
  }
  return true;
}

// Null when all parts are empty, even though the list has a head. If only a later part has
// content, the empty head is returned.
CShapeWithStyle* CShapeCore::GetFirstShape() const { return IsEmpty() ? nullptr : m_parts.GetHead(); }

CShapeWithStyle* CShapeCore::GetPartBefore(POSITION pos) const { return GetElementBefore(m_parts, pos); }

CShapeWithStyle* CShapeCore::GetPartAfter(POSITION pos) const { return GetElementAfter(m_parts, pos); }

CFillStyle* CShapeCore::GetFillStyle(bool ofLine) const {
  const CShapeWithStyle* first = GetFirstShape();
  return first ? first->GetFirstFillStyle(ofLine) : nullptr;
}

CLineStyle* CShapeCore::GetFirstLineStyle() const {
  const CShapeWithStyle* first = GetFirstShape();
  return first ? first->GetFirstLineStyle() : nullptr;
}

// Null both when there is no fill and when the fill has no matrix.
const CMatrix3* CShapeCore::GetFillMatrix(bool ofLine) const {
  const CFillStyle* fill = GetFillStyle(ofLine);
  return fill ? fill->GetMatrix() : nullptr;
}

bool CShapeCore::HasSeveralStyledParts() const {
  int n = 0;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    // Stops at the second styled part, as the exact number does not matter.
    if (m_parts.GetNext(pos)->HasStyles() && ++n > 1) return true;
  }
  return false;
}

int CShapeCore::GetPointCount() const {
  int n = 0;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) n += m_parts.GetNext(pos)->GetTotalPointCount();
  return n;
}

// Lists the fills that have a matrix, those of the lines before those of the areas within each
// part. The pointers still belong to the parts and are valid only until their style arrays change.
void CShapeCore::CollectTransformableFills(std::vector<CFillStyle*>& fills) const {
  fills.clear();
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    const CShapeWithStyle* part = m_parts.GetNext(pos);
    for (int i = 0; i < part->GetLineStyleCount(); ++i) {
      CFillStyle* f = part->GetFillAt(i, true);
      if (f && f->GetMatrix()) fills.push_back(f);
    }
    for (int i = 0; i < part->GetFillStyleCount(); ++i) {
      CFillStyle* f = part->GetFillAt(i, false);
      if (f && f->GetMatrix()) fills.push_back(f);
    }
  }
}

// The first part's first fill is the model; fills with a matrix that are equal to it are collected
// from all parts. Without a model the result is an empty list, not the old contents.
void CShapeCore::CollectMatchingFills(std::vector<CFillStyle*>& fills, bool ofLine) const {
  fills.clear();
  const CFillStyle* model = GetFillStyle(ofLine);
  if (!model) return;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    const CShapeWithStyle* part = m_parts.GetNext(pos);
    const int n = ofLine ? part->GetLineStyleCount() : part->GetFillStyleCount();
    for (int i = 0; i < n; ++i) {
      CFillStyle* f = part->GetFillAt(i, ofLine);
      if (f && f->GetMatrix() && (f == model || f->IsEqual(model))) fills.push_back(f);
    }
  }
}

// Looks at the group that starts at `pos`, or at the head when it is null, and is true as soon as
// one part is closed.
bool CShapeCore::IsGroupClosed(POSITION pos) const {
  if (!pos) pos = m_parts.GetHeadPosition();
  bool first = true;
  while (pos) {
    const CShapeWithStyle* part = m_parts.GetNext(pos);
    // A styled part ends the group, except the starting part, which normally has styles itself.
    if (!first && part->HasStyles()) break;
    first = false;
    if (part->IsClosed()) return true;
  }
  return false;
}

void CShapeCore::RemapStyles(POSITION pos, int lineKey, int newLine, int fill0Key, int newFill0, int fill1Key,
                             int newFill1) {
  if (!pos) pos = m_parts.GetHeadPosition();
  if (!pos) return;
  // Read from the part that opens the group, since the parts after it have no fills of their own.
  // In a group without fills, closed parts are told so through the last argument.
  const bool groupHasFills = m_parts.GetAt(pos)->GetFillStyleCount() > 0;
  bool first = true;
  while (pos) {
    CShapeWithStyle* part = m_parts.GetNext(pos);
    if (!first && part->HasStyles()) break;
    first = false;
    part->RemapStyles(lineKey, newLine, fill0Key, newFill0, fill1Key, newFill1, !groupHasFills && part->IsClosed());
  }
}

bool CShapeCore::ReconstrainControlPoints() {
  if (!IsAutoShape() || m_parts.IsEmpty()) return false;
  CShapeWithStyle* first = m_parts.GetHead();
  int i = 0;
  for (POSITION pos = first->GetHeadPosition(); pos; ++i) {
    CShapeRecord* r = first->GetNext(pos);
    // Storing a record's own point again matters for what SetPoint does beyond storing, so it is
    // not a line to drop as idle. The first two records, the corners of the box, are left alone.
    if (i >= 2) r->SetPoint(0, r->GetPoint(0));
  }
  return true;
}

void CShapeCore::SetAutoShapeKind(int kind) {
  // The kind also indexes kAutoShapePoints, so a value outside the range must not be stored.
  if (kind < kAutoShapeNone || kind > kAutoShapeLastKind) AfxThrowInvalidArgException();
  m_autoShapeKind = kind;
}

// Doubling, rounding and halving snaps to half units: 10.3 becomes 20.6, then 21, then 10.5.
void CShapeCore::SetCustomReferencePoint(const CDoublePoint& p) { m_customReference = (p * 2.0).Round() / 2.0; }

CDorvoObj* CShapeCore::GetOwnerGraphic() const {
  CDorvoObj* owner = GetOwner();
  return owner ? owner->GetEnclosingSymbol() : nullptr;
}

// ---- style groups -----------------------------------------------------------------------

namespace {

// The number in `to` of the style that `from` held at 1-based `index` (0 for
// none), moving it there the first time it is met; an index beyond `from`
// throws the invalid-argument exception.
template <class Array>
int TakeStyleNumber(Array& from, Array& to, std::map<int, int>& moved, int index) {
  // Index 0 means no style, and a negative one is treated alike.
  if (index <= 0) return 0;
  // A style already moved keeps its new number, so edges that shared a style still share it.
  auto it = moved.find(index);
  if (it != moved.end()) return it->second;
  if (index > from.GetCount()) AfxThrowInvalidArgException();
  const int n = to.TakeStyleFrom(from, index - 1, true);
  moved[index] = n;
  return n;
}

}  // namespace

// Drops styles that no edge uses and renumbers the rest in order of first use. The arrays of each
// styled part are emptied into temporaries and refilled as edges ask for them: with three fills
// and edges using 3 and then 1, fills 3 and 1 are taken over in that order and fill 2 is left
// behind. Edge indices must be valid beforehand, or TakeStyleNumber throws.
void CShapeCore::CollectStyles() {
  // The records of an auto shape are control points, so usage by edges says nothing about which
  // styles it needs.
  if (IsAutoShape()) return;
  CFillStyleArray fills;
  CLineStyleArray lines;
  std::map<int, int> fillMap, lineMap;
  CShapeWithStyle* governing = nullptr;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    CShapeWithStyle* part = m_parts.GetNext(pos);
    if (part->HasStyles()) {
      // Discards what the previous group left unused. The maps are cleared below for the same
      // reason: index 1 now means another style.
      fills.RemoveAll(true);
      lines.RemoveAll();
      CFillStyleArray& pf = part->GetFillStyles();
      CLineStyleArray& pl = part->GetLineStyles();
      for (int i = 0; i < pf.GetCount(); ++i) fills.TakeStyleFrom(pf, i, true);
      for (int i = 0; i < pl.GetCount(); ++i) lines.TakeStyleFrom(pl, i, true);
      pf.RemoveAll(true);
      pl.RemoveAll();
      fillMap.clear();
      lineMap.clear();
      governing = part;
    }
    // Parts before the first styled one have no arrays to draw from and are left as they are.
    if (!governing) continue;
    for (POSITION rp = part->GetHeadPosition(); rp;) {
      CShapeRecord* r = part->GetNext(rp);
      if (!r->IsEdge()) continue;
      CEdge* e = static_cast<CEdge*>(r);
      CFillStyleArray& toFills = governing->GetFillStyles();
      CLineStyleArray& toLines = governing->GetLineStyles();
      e->SetLineStyleIndex(std::max(0, TakeStyleNumber(lines, toLines, lineMap, e->GetLineStyleIndex())));
      e->SetFillStyle0(std::max(0, TakeStyleNumber(fills, toFills, fillMap, e->GetFillStyle0())));
      e->SetFillStyle1(std::max(0, TakeStyleNumber(fills, toFills, fillMap, e->GetFillStyle1())));
      e->InvalidateParentBounds();
    }
  }
}

// A negative `fill` or `line` leaves that setting alone, while 0 removes it. Without `everyEdge`
// only sides and lines that already have a style change, so an unfilled side stays unfilled.
void CShapeCore::SetRecordStyles(CShapeWithStyle& part, int fill, int line, bool everyEdge) {
  for (POSITION rp = part.GetHeadPosition(); rp;) {
    CShapeRecord* r = part.GetNext(rp);
    if (!r->IsEdge()) continue;
    auto* e = static_cast<CEdge*>(r);
    if (fill >= 0) {
      if (everyEdge || e->GetFillStyle0() != 0) e->SetFillStyle0(fill);
      if (everyEdge || e->GetFillStyle1() != 0) e->SetFillStyle1(fill);
    }
    if (line >= 0 && (everyEdge || e->GetLineStyleIndex() != 0)) e->SetLineStyleIndex(line);
    e->InvalidateParentBounds();
  }
}

bool CShapeCore::HasValidStyleIndices() const {
  // Starting from 0, parts ahead of the first styled one pass only if their edges use no style.
  // Otherwise the counts of the latest styled part apply, the same grouping that CollectStyles
  // uses.
  int fills = 0, lines = 0;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    const CShapeWithStyle* part = m_parts.GetNext(pos);
    if (part->HasStyles()) {
      fills = part->GetFillStyleCount();
      lines = part->GetLineStyleCount();
    }
    for (POSITION rp = part->GetHeadPosition(); rp;) {
      const CShapeRecord* r = part->GetNext(rp);
      if (!r->IsEdge()) continue;
      const CEdge* e = static_cast<const CEdge*>(r);
      if (e->GetFillStyle0() > fills || e->GetFillStyle1() > fills || e->GetLineStyleIndex() > lines) return false;
    }
  }
  return true;
}

// ---- content sharing ----------------------------------------------------------------------

#define KOVRIN_ANY_PART(test)                                       \
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {            \
    if (m_parts.GetNext(pos)->test()) return true;                  \
  }                                                                 \
  return false;

// The macro supplies the whole body, return included: parts are asked in order, the first yes
// decides, and a shape without parts answers false.
bool CShapeCore::HasBitmapFill() const { KOVRIN_ANY_PART(HasBitmapFill) }
bool CShapeCore::HasClippedBitmapFill() const { KOVRIN_ANY_PART(HasClippedBitmapFill) }
bool CShapeCore::HasTiledBitmapFill() const { KOVRIN_ANY_PART(HasTiledBitmapFill) }
bool CShapeCore::HasGradientFill() const { KOVRIN_ANY_PART(HasGradientFill) }
bool CShapeCore::HasLinearGradientFill() const { KOVRIN_ANY_PART(HasLinearGradientFill) }
bool CShapeCore::HasRadialGradientFill() const { KOVRIN_ANY_PART(HasRadialGradientFill) }
bool CShapeCore::HasLineStyle() const { KOVRIN_ANY_PART(HasLineStyle) }
bool CShapeCore::HasDashedLine() const { KOVRIN_ANY_PART(HasDashedLine) }
bool CShapeCore::NeedsTransparency() const { KOVRIN_ANY_PART(HasTransparency) }
bool CShapeCore::NeedsShape4() const { KOVRIN_ANY_PART(NeedsShape4Features) }
bool CShapeCore::NeedsExtendedStyleCounts() const { KOVRIN_ANY_PART(NeedsExtendedStyleCounts) }

#undef KOVRIN_ANY_PART

#define KOVRIN_ANY_PART_USES(Name, Type)                                   \
  bool CShapeCore::Name(const CSmartHandle<Type>& handle) const {          \
    for (POSITION pos = m_parts.GetHeadPosition(); pos;) {                  \
      if (m_parts.GetNext(pos)->Name(handle)) return true;                  \
    }                                                                       \
    return false;                                                           \
  }
// Generates the same loop for queries that pass a style handle on to the parts.
KOVRIN_ANY_PART_USES(UsesBitmap, CBitsJPEG)
KOVRIN_ANY_PART_USES(UsesGradient, CGradient)
KOVRIN_ANY_PART_USES(UsesSolidColor, CSolidColor)
KOVRIN_ANY_PART_USES(UsesStrokeStyle, CStrokeStyle)
#undef KOVRIN_ANY_PART_USES

#define KOVRIN_DETACH(Name, Type)                                           \
  bool CShapeCore::Name(const CSmartHandle<Type>& handle) {                 \
    bool changed = false;                                                   \
    for (POSITION pos = m_parts.GetHeadPosition(); pos;) {                  \
      const CSmartHandle<Type> own = handle.GetStrong();                    \
      changed |= m_parts.GetNext(pos)->Name(own);                           \
    }                                                                       \
    if (changed) CollectStyles();                                           \
    return changed;                                                         \
  }
KOVRIN_DETACH(DetachBitmap, CBitsJPEG)
KOVRIN_DETACH(DetachGradient, CGradient)
KOVRIN_DETACH(DetachSolidColor, CSolidColor)
KOVRIN_DETACH(DetachStrokeStyle, CStrokeStyle)
#undef KOVRIN_DETACH

void CShapeCore::InvalidateBitmapCaches() {
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) m_parts.GetNext(pos)->GetFillStyles().ReleaseBitmapCaches();
}

int CShapeCore::GetStrokeKinds() const {
  int kinds = 0;
  // The kinds are bits that get combined; once both are set, further parts cannot add anything.
  for (POSITION pos = m_parts.GetHeadPosition(); pos && kinds != 3;) kinds |= m_parts.GetNext(pos)->GetScalingKinds();
  return kinds;
}

void CShapeCore::WriteDependencies(CSwf& writer) {
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) m_parts.GetNext(pos)->WriteBitmapDefinitions(writer);
}

// Gives the bitmap a new character id wherever a fill of this shape uses the old one, and reports
// whether that happened.
bool CShapeCore::ReplaceBitmapReference(WORD oldId, WORD newId) {
  bool changed = false;
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
    CShapeWithStyle* part = m_parts.GetNext(pos);
    // The fills of the part and those of its lines (an image line).
    for (const bool ofLine : {false, true})
      for (int i = 0; i < (ofLine ? part->GetLineStyleCount() : part->GetFillStyleCount()); ++i) {
        CFillBitmap* f = DYNAMIC_DOWNCAST(CFillBitmap, part->GetFillAt(i, ofLine));
        // The local handle holds the bits while the raw pointer is in use. A fill that is not a
        // bitmap leaves it empty.
        CSmartHandle<CBitsJPEG> bits = f ? f->GetBits() : CSmartHandle<CBitsJPEG>();
        if (CBitsJPEG* b = bits.GetPointer(); b && b->GetCharacterId() == oldId) {
          // The id is set on the bits, not on the fill. Another fill sharing the same bits no
          // longer matches oldId and is skipped.
          b->SetCharacterId(newId);
          changed = true;
        }
      }
  }
  return changed;
}

// ---- IShapeStyleHost -----------------------------------------------------------------------

IStyleDocument* CShapeCore::GetStyleDocument() const {
  // Null when the shape has no owner, the owner has no document, or the document does not offer
  // the style interface. Callers have to cope with that.
  CDorvoObj* owner = GetOwner();
  CDorvoObj* doc = owner ? owner->GetDocObj() : nullptr;
  return doc ? dynamic_cast<IStyleDocument*>(doc) : nullptr;
}

void CShapeCore::NotifyStylesChanged() {
  // The owning symbol's change notification belongs to the graphic object,
  // which listens for it when it exists; a shape alone has nobody to tell.
}

// ---- copy and comparison -------------------------------------------------------------------

void CShapeCore::CopyValues(const CShapeCore& other) {
  m_editMark = other.m_editMark;
  m_hasPerspective = other.m_hasPerspective;
  m_pendingMatrix = other.m_pendingMatrix;
  m_fillOverlaps = other.m_fillOverlaps;
  m_windingFill = other.m_windingFill;
  m_matrix = other.m_matrix;
  m_scaleFactor = other.m_scaleFactor;
  m_tolerance = other.m_tolerance;
  m_autoShapeKind = other.m_autoShapeKind;
  m_customReference = other.m_customReference;
}

void CShapeCore::CopyFrom(const CChild* other) {
  const CShapeCore* source = DYNAMIC_DOWNCAST(CShapeCore, other);
  // The self check is essential, as RemoveAll below would delete the very parts to be copied.
  if (!source || source == this) return;
  CCharacter::CopyFrom(source);
  // Has to precede CopyValues, since it would reset the matrix, flags and kind just copied.
  RemoveAll();
  CopyValues(*source);
  for (POSITION pos = source->m_parts.GetHeadPosition(); pos;) {
    CChild* clone = source->m_parts.GetNext(pos)->Clone(this);
    // A clone of another class cannot join the list and has no other owner, so it is deleted here.
    if (CShapeWithStyle* part = DYNAMIC_DOWNCAST(CShapeWithStyle, clone)) AddShape(part);
    else delete clone;
  }
}

bool CShapeCore::IsEqual(const CChild* other) const {
  const CShapeCore* o = DYNAMIC_DOWNCAST(CShapeCore, other);
  if (!o) return false;
  // Cheap fields come first. Equal part counts are required here, so the loop below reaches the
  // end of both lists together.
  if (o->m_hasPerspective != m_hasPerspective || o->m_pendingMatrix != m_pendingMatrix ||
      o->m_editMark != m_editMark || o->m_fillOverlaps != m_fillOverlaps ||
      o->m_windingFill != m_windingFill || !o->m_matrix.IsEqual(m_matrix) || o->m_scaleFactor != m_scaleFactor ||
      o->m_tolerance != m_tolerance || o->m_autoShapeKind != m_autoShapeKind || o->GetPartCount() != GetPartCount())
    return false;
  // Parts are compared pairwise in list order; the same parts in another order make the shapes
  // different.
  POSITION a = m_parts.GetHeadPosition(), b = o->m_parts.GetHeadPosition();
  while (a && b) {
    if (m_parts.GetNext(a)->IsDifferent(o->m_parts.GetNext(b))) return false;
  }
  return CCharacter::IsEqual(other);
}

// ---- archive ------------------------------------------------------------------------------

void CShapeCore::Serialize(CArchive& ar) {
  CLoadFailObjs guard(ar, this);
  // Gives fields that an old version lacks their defaults, such as an identity matrix and no auto
  // shape.
  if (ar.IsLoading()) RemoveAll();
  CCharacter::Serialize(ar);
  if (ar.IsStoring()) {
    // The order written here is the order LoadOlderFields reads. A new field needs a higher
    // kSchema and a branch there at the matching position, or files stop lining up.
    ar << kSchema;
    ar.MapObject(this);
    ar.WriteCount(DWORD_PTR(m_parts.GetCount()));
    for (POSITION pos = m_parts.GetHeadPosition(); pos;) ar.WriteObject(m_parts.GetNext(pos));
    CMatrix3Archive::Serialize(ar, m_matrix);
    ar << LONG(m_hasPerspective ? 1 : 0) << LONG(m_autoShapeKind) << LONG(m_fillOverlaps ? 1 : 0)
       << LONG(m_windingFill ? 1 : 0) << m_customReference.x << m_customReference.y << LONG(m_pendingMatrix ? 1 : 0);
    return;
  }
  BYTE version = ReadSchemaVersion(ar, kSchema);
  // Registers the core at the same point as when storing, before the parts, so that object
  // references in the archive resolve to the same numbers.
  ar.MapObject(this);
  const DWORD_PTR count = ar.ReadCountFor(2);
  for (DWORD_PTR i = 0; i < count; ++i) {
    CShapeWithStyle* part = static_cast<CShapeWithStyle*>(ar.ReadObject(RUNTIME_CLASS(CShapeWithStyle)));
    // Each part has one owner: a null element or a part read before would
    // be held twice.
    if (!part || part->GetParent() || m_parts.Find(part))
      throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    AddShape(part);
  }
  LoadOlderFields(ar, version);
  // Checked after the conversions, because one of them changes the number of records. Kind 4, for
  // example, needs at least 5. The kind is in range here, as LoadOlderFields rejects others.
  if (IsAutoShape()) {
    const CShapeWithStyle* first = m_parts.IsEmpty() ? nullptr : m_parts.GetHead();
    if (!first || first->GetCount() < kAutoShapePoints[m_autoShapeKind])
      throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
  }
  // Comes last, since loading may have renumbered the edges. After it, each edge's indices lie
  // within its group's arrays.
  if (!HasValidStyleIndices()) throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

void CShapeCore::RestorePathToolRecord() {
  for (POSITION pos = m_parts.GetHeadPosition(); pos;) m_parts.GetNext(pos)->RestorePathToolRecord();
}

// Despite its name it reads the fields of current files as well. The branches follow the order of
// the fields in the file, so none may be moved, and each must consume exactly what its versions
// stored.
void CShapeCore::LoadOlderFields(CArchive& ar, BYTE version) {
  // These versions stored only two scale factors, so the matrix is rebuilt from them and cannot
  // have perspective.
  if (version >= 2 && version <= 6) {
    double sx = 1, sy = 1;
    ar >> sx >> sy;
    m_matrix.SetIdentity();
    m_matrix.SetScale(sx, sy);
    m_hasPerspective = false;
  } else if (version >= 7) {
    CMatrix3Archive::Serialize(ar, m_matrix);
    if (version >= 9) {
      LONG v = 0;
      ar >> v;
      m_hasPerspective = v != 0;
    } else {
      // Versions 7 and 8 had no flag, so it is derived from the matrix.
      m_hasPerspective = !m_matrix.IsAffine();
    }
  }
  m_scaleFactor = 1;
  if (version >= 3 && version <= 9) {
    // The value is no longer used but must be read to reach the next field.
    LONG dropped = 0;
    ar >> dropped;
  }
  // Runs before the kind is read, while RemoveAll's "no auto shape" still holds; CollectStyles
  // would return at once for an auto shape.
  if (version == 3) CollectStyles();
  m_autoShapeKind = kAutoShapeNone;
  if (version >= 5) {
    LONG kind = 0;
    ar >> kind;
    // Rejected here because the kind later indexes the table of point counts.
    if (kind < kAutoShapeNone || kind > kAutoShapeLastKind)
      throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
    m_autoShapeKind = kind;
  }
  if (version == 5 && IsAutoShape()) {
    try {
      MigrateVersion5AutoShape();
    } catch (const CInvalidArgException&) {
      throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
    }
  }
  if (version >= 8) {
    LONG v = 0;
    ar >> v;
    m_fillOverlaps = v != 0;
  }
  // Depends on the matrix and the kind read above. It is skipped for auto shapes and for an
  // identity matrix.
  if (version < 11 && !OldSymbolLoadFlag() && !IsAutoShape() && !m_matrix.IsIdentity()) {
    for (POSITION pos = m_parts.GetHeadPosition(); pos;) m_parts.GetNext(pos)->CompensateFillScale();
  }
  if (version >= 12) {
    LONG v = 0;
    ar >> v;
    m_windingFill = v != 0;
  }
  if (version >= 13) ar >> m_customReference.x >> m_customReference.y;
  // Older files bake every perspective drag into the points.
  m_pendingMatrix = false;
  if (version >= 14) {
    LONG v = 0;
    ar >> v;
    // Only a perspective matrix waits to be baked.
    m_pendingMatrix = v != 0 && m_hasPerspective;
  }
}

// Brings the control records of an auto shape from version 5 to the current layout. Points and
// vertex types are copied out, adjusted as lists, and written back over the records.
void CShapeCore::MigrateVersion5AutoShape() {
  if (m_parts.IsEmpty()) AfxThrowInvalidArgException();
  CShapeWithStyle* first = m_parts.GetHead();
  std::vector<CDoublePoint> p;
  std::vector<int> t;
  for (POSITION pos = first->GetHeadPosition(); pos;) {
    const CShapeRecord* r = first->GetNext(pos);
    p.push_back(r->GetPoint(0));
    t.push_back(r->GetVertexType());
  }
  if (m_autoShapeKind == kAutoShapeCube) {
    // The types of records 5 and 6 are read below, before the lists are cut to five entries.
    if (p.size() < 7) AfxThrowInvalidArgException();
    const double a = p[0].x, b = p[1].x;
    p[4].x = t[5] == 1 ? (3 * a + 5 * b) / 8 : (5 * a + 3 * b) / 4;
    p[4].y = t[6] == 1 ? (3 * a + 5 * b) / 8 : (5 * a + 3 * b) / 8;
    t[4] = t[3];
    p.resize(5);
    t.resize(5);
  } else if (m_autoShapeKind == kAutoShapeButton) {
    if (p.size() < 2) AfxThrowInvalidArgException();
    // The added handle lies an eighth of the way across and a sixteenth of the way down: for a box
    // from (0, 0) to (1600, 800) that is (200, 50).
    const CDoublePoint q((7 * p[0].x + p[1].x) / 8, (15 * p[0].y + p[1].y) / 16);
    first->AddMoveTo(q.ToPoint(), -6);
    // The new point must also enter the lists, or the loop below would take its record for a
    // surplus one and remove it. It is rounded as the record was, so writing it back changes
    // nothing.
    p.push_back(CDoublePoint(q.ToPoint()));
    t.push_back(-6);
  }
  size_t i = 0;
  for (POSITION pos = first->GetHeadPosition(); pos;) {
    // The position is kept because GetNext moves `pos` on. Removing the record at `here` therefore
    // does not disturb the walk.
    POSITION here = pos;
    CShapeRecord* r = first->GetNext(pos);
    if (i < p.size()) {
      r->SetEndPoint(p[i].ToPoint());
      r->SetVertexType(t[i], true);
    } else {
      // Records beyond the adjusted list go, which leaves a cube with five.
      first->RemoveAt(here);
    }
    ++i;
  }
}
