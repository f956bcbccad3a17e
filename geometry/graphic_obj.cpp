// The graphic object: construction, copying, its record in the movie
// document, shape quality and the export scale factor, and the answers
// that the node gives from its shape.
#include "geometry/graphic_obj.h"
#include "geometry/graphic_obj_factories.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "base/content/object_stream.h"
#include "base/values/color.h"
#include "base/values/double_point.h"
#include "geometry/shape_core.h"
#include "geometry/shape_morph_effect.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "geometry/text_tags.h"
#include "model/fresh_objects.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/archive.h"
#include "platform/cross_cast.h"
#include "platform/resources.h"
#include "base/values/scalar.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"
#include "swf/character_map.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CGraphicObj, CSymbolObj, VERSIONABLE_SCHEMA | CGraphicObj::kSchema)

namespace {
// The default constructor ends in the full reset (ResetContents).
const bool kConstructedAsReset = (DeclareConstructedAsReset(RUNTIME_CLASS(CGraphicObj)), true);
}  // namespace

IShapeMorphEffect* AsShapeMorphEffect(CEffectObj* effect) { return dynamic_cast<IShapeMorphEffect*>(effect); }

CShapeCore* GetMorphTargetCore(CEffectObj* effect) {
  IShapeMorphEffect* morph = AsShapeMorphEffect(effect);
  return morph ? morph->GetMorphTargetShape().GetPointer() : nullptr;
}

namespace {

// Every effect of the symbol, in list order.
template <class F>
void ForEachEffect(const CSymbolObj& symbol, F&& f) {
  const CEffectList& list = symbol.GetEffectList();
  for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;) {
    POSITION at = pos;
    list.GetChildren().GetNext(pos);
    if (CEffectObj* effect = list.GetEffectAt(at)) f(effect);
  }
}

// The size in bytes of the shape's definition tag as the core is set now.
// Measured in a scratch writer kept for these measurements: making a writer
// for every shape of an export would cost more than compiling the shapes.
LONG DefinitionSize(CShapeCore& core, int swfVersion) {
  static thread_local std::unique_ptr<CSwf> scratch;
  // Regenerated auto shapes stay with the writer; a fresh one lets them go.
  if (!scratch || scratch->GetTemporaryCount() > 64) scratch = std::make_unique<CSwf>();
  scratch->SetSwfVersion(swfVersion);
  scratch->SelectBuffer(CSwf::kHeader);
  const LONG before = scratch->GetPosition();
  core.WriteToSwf(*scratch);
  const LONG size = scratch->GetPosition() - before;
  // The writer ORs bits into zeroed storage: what was written is cleared.
  if (size > 0) std::memset(scratch->PointerAt(before), 0, size_t(size));
  scratch->SetPosition(before, 0);
  return size;
}

// A graphic whose shape is the rectangle with one solid fill and no line
// (the hit rectangle that buttons make).
CSymbolObj* MakeRectangleShape(CDorvoObj* owner, const CDoubleRect& rect, const CColor& fill, const CString& name) {
  auto* graphic = new CGraphicObj(owner);
  CShapeCore* core = graphic->GetOwnCore();
  auto* part = new CShapeWithStyle();
  core->AddShape(part);
  const int f = part->GetFillStyles().AddSolidFill(core->GetStyleDocument(), fill);
  const CPoint tl = rect.TopLeft().ToPoint();
  const CPoint br = rect.BottomRight().ToPoint();
  part->AddRectangle(tl.x, tl.y, br.x, br.y, 0, f, 0);
  graphic->SetName(name);
  // A shape without a reference point is centred on its origin when it is
  // loaded; made that way, it stores and loads back to the same bytes.
  graphic->CenterSymbolOnOrigin();
  return graphic;
}

// The movie model makes shape objects through this factory.
const bool g_rectangleFactoryInstalled = (SetRectangleShapeFactory(&MakeRectangleShape), true);
const bool g_templateFactoriesInstalled =
    (SetNewShapeFactory(&MakeShapeFromTemplate), SetPathRecordReader(&ReadGraphicPathRecords),
     SetShapeMerger(&MergeGraphics), true);

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CGraphicObj::CGraphicObj() {
  // The symbol's constructor has just reset all it holds (nothing of that
  // reset depends on being a graphic while there is no shape core yet):
  // only the graphic's own part is left, which ResetContents would finish
  // with.
  ResetGraphicPart();
  NoteJustMade(this);
}

CGraphicObj::CGraphicObj(CDorvoObj* parent) : CSymbolObj(parent) { ResetContents(true); }

CGraphicObj::CGraphicObj(const CGraphicObj& source, CDorvoObj* parent) : CSymbolObj(source, parent) {
  ResetContents(true);
  CSymbolObj::CopyFrom(source, true);
  CopyFrom(source, true);
}

CGraphicObj::~CGraphicObj() {
  m_frameShape.Reset();
  if (CShapeCore* core = m_core.GetPointer(); core && core->GetOwner() == this) core->SetOwner(nullptr);
  m_core.Reset();
}

void CGraphicObj::InstallNewCore() {
  if (CShapeCore* old = m_core.GetPointer(); old && old->GetOwner() == this) old->SetOwner(nullptr);
  auto* core = new CShapeCore(0);
  core->SetOwner(this);
  m_core.SetPointer(core);
  ResetShapeAtFrameCache();
}

void CGraphicObj::ResetContents(bool resetScriptObjects) {
  CSymbolObj::ResetContents(resetScriptObjects);
  ResetGraphicPart();
}

void CGraphicObj::ResetGraphicPart() {
  InstallNewCore();
  SetShapeQuality(100.0);
  m_exportScaleFactor = 0;
  m_placementLocked = false;
}

CShapeCore* CGraphicObj::GetOwnCore() const { return m_core.GetPointer(); }

CSmartHandle<CShapeCore> CGraphicObj::GetShapeCoreHandle() const { return m_core; }

void CGraphicObj::AssignShape(const CShapeCore* core) {
  CShapeCore* own = GetOwnCore();
  if (!core || !own || core == own) return;
  own->CopyFrom(core);
  own->SetOwner(this);
  ResetShapeAtFrameCache();
}

bool CGraphicObj::AssignShapeFromCharacters(const CCharacterMap& map) {
  CShapeCore* own = GetOwnCore();
  if (!own) return true;
  // An id the map does not hold, or one of another kind of character, keeps
  // the shape the graphic has.
  const WORD id = own->GetCharacterId();
  if (const auto* found = dynamic_cast<const CShapeCore*>(id ? map.Lookup(id) : nullptr)) AssignShape(found);
  return true;
}

void CGraphicObj::ReleaseBitmapFillPixels() {
  if (CShapeCore* core = GetOwnCore()) core->InvalidateBitmapCaches();
}

void CGraphicObj::SetShapeQuality(double quality) {
  if (quality == m_quality) return;
  m_quality = quality;
  m_exportScaleFactor = 0;
}

void CGraphicObj::CopyProperties(const CGraphicObj& other, bool full) {
  if (&other == this) return;
  CSymbolObj::CopyAttributesFrom(other);
  (void)full;
  SetShapeQuality(other.m_quality);
  m_exportScaleFactor = 0;
}

void CGraphicObj::CopyFrom(const CGraphicObj& other, bool full) {
  if (&other == this) return;
  CopyProperties(other, full);
  AssignShape(other.GetOwnCore());
}

void CGraphicObj::SetWindingFill(bool on) {
  if (CShapeCore* core = GetOwnCore()) core->SetWindingFill(on);
}

bool CGraphicObj::GetWholeShapeWinding() const {
  const CShapeCore* core = GetOwnCore();
  return core && core->GetWindingFill();
}

void CGraphicObj::SetWholeShapeWinding(bool on) {
  if (CShapeCore* core = GetOwnCore()) core->SetWindingFill(on);
}

bool CGraphicObj::GetFillOverlaps() const {
  const CShapeCore* core = GetOwnCore();
  return core && core->GetFillOverlaps();
}

void CGraphicObj::SetFillOverlaps(bool on) {
  if (CShapeCore* core = GetOwnCore()) core->SetFillOverlaps(on);
}

bool CGraphicObj::IsAutoShape() const {
  const CShapeCore* core = GetOwnCore();
  return core && core->IsAutoShape();
}

IGraphicDocument* CGraphicObj::GetGraphicDocument() const {
  CDorvoObj* root = GetDocObj();
  // Asked for every shape of every compile: the cast is remembered per class.
  return CachedCrossCast<IGraphicDocument>(root);
}

void CGraphicObj::MarkBoundsStale() { InvalidateBoundsCache(); }

void CGraphicObj::MarkDocumentChanged() {
  if (IDocRoot* doc = GetDocRootInterface()) {
    doc->RefreshStatus();
    doc->SetModifiedFlag(true);
  }
}

// ---------------------------------------------------------------------------
// Key shapes of morphs

void CGraphicObj::CollectShapeCores(std::vector<CShapeCore*>& out, const CShapeCore* except) {
  if (CShapeCore* own = GetOwnCore(); own && own != except) out.push_back(own);
  ForEachEffect(*this, [&](CEffectObj* effect) {
    CShapeCore* target = GetMorphTargetCore(effect);
    if (target && target != except) out.push_back(target);
  });
}

bool CGraphicObj::HasShapeMorph() {
  bool found = false;
  ForEachEffect(*this, [&](CEffectObj* effect) { found = found || GetMorphTargetCore(effect) != nullptr; });
  return found;
}

bool CGraphicObj::HasEffectWithFilters() const {
  bool found = false;
  ForEachEffect(*this, [&](CEffectObj* effect) { found = found || effect->HasFilters(); });
  return found;
}

namespace {

// The index of `part` in the core's list and of `record` in the part; false
// when either is not there.
bool LocateRecord(const CShapeCore& core, const CShapeRecord* record, int& partIndex, int& recordIndex) {
  const auto* part = dynamic_cast<const CShapeWithStyle*>(record->GetParent());
  if (!part) return false;
  partIndex = 0;
  bool found = false;
  for (POSITION pos = core.GetParts().GetHeadPosition(); pos; ++partIndex) {
    if (core.GetParts().GetNext(pos) == part) {
      found = true;
      break;
    }
  }
  if (!found) return false;
  recordIndex = 0;
  for (POSITION pos = part->GetHeadPosition(); pos; ++recordIndex) {
    if (part->GetNext(pos) == record) return true;
  }
  return false;
}

CShapeRecord* RecordAt(const CShapeCore& core, int partIndex, int recordIndex) {
  const CShapeWithStyle* part = nullptr;
  int i = 0;
  for (POSITION pos = core.GetParts().GetHeadPosition(); pos; ++i) {
    CShapeWithStyle* p = core.GetParts().GetNext(pos);
    if (i == partIndex) {
      part = p;
      break;
    }
  }
  if (!part) return nullptr;
  i = 0;
  for (POSITION pos = part->GetHeadPosition(); pos; ++i) {
    CShapeRecord* r = part->GetNext(pos);
    if (i == recordIndex) return r;
  }
  return nullptr;
}

}  // namespace

void CGraphicObj::GetLinkedRecords(std::vector<CShapeRecord*>& out, const CShapeCore* core,
                                   const CShapeRecord* record) {
  if (!core || !record) return;
  int partIndex = 0;
  int recordIndex = 0;
  if (!LocateRecord(*core, record, partIndex, recordIndex)) return;
  std::vector<CShapeCore*> cores;
  CollectShapeCores(cores, core);
  for (CShapeCore* other : cores) {
    if (CShapeRecord* r = RecordAt(*other, partIndex, recordIndex)) out.push_back(r);
  }
}

void CGraphicObj::CollectMatchingRecords(CShapeRecord* record, std::vector<CShapeRecord*>& out) {
  if (!record) return;
  out.push_back(record);
  CShapeCore* own = GetOwnCore();
  int partIndex = 0, recordIndex = 0;
  if (!own || !LocateRecord(*own, record, partIndex, recordIndex)) return;
  auto sameStructure = [own](const CShapeCore& other) {
    if (other.GetParts().GetCount() != own->GetParts().GetCount()) return false;
    for (POSITION a = own->GetParts().GetHeadPosition(), b = other.GetParts().GetHeadPosition(); a && b;)
      if (own->GetParts().GetNext(a)->GetCount() != other.GetParts().GetNext(b)->GetCount()) return false;
    return true;
  };
  std::vector<CShapeCore*> cores;
  CollectShapeCores(cores, own);
  for (CShapeCore* other : cores) {
    if (!sameStructure(*other)) continue;
    CShapeRecord* r = RecordAt(*other, partIndex, recordIndex);
    if (r && r != record && std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
  }
}

void CGraphicObj::GetLinkedRecords(const CShapeRecord* record, std::vector<CShapeRecord*>& out) {
  const CShapeRecords* parent = record ? dynamic_cast<const CShapeRecords*>(record->GetParent()) : nullptr;
  // The core that holds the record: the own core or one of the key shapes.
  std::vector<CShapeCore*> cores;
  CollectShapeCores(cores, nullptr);
  for (CShapeCore* core : cores) {
    for (POSITION pos = core->GetParts().GetHeadPosition(); pos;) {
      if (core->GetParts().GetNext(pos) == parent) {
        GetLinkedRecords(out, core, record);
        return;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Record

void CGraphicObj::Serialize(CArchive& ar) {
  // Loading resets the object for its document first: the movie object's
  // record, read next, does that before anything is read (a reset here as
  // well made and dropped a shape core more for every shape of a movie).
  CSymbolObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  CShapeCore* core = GetOwnCore();
  if (ar.IsStoring()) {
    ar << kSchema;
    core->Serialize(ar);
    ar << m_quality;
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  ResetShapeAtFrameCache();
  if (v == 1) {
    WORD id = 0;
    ar >> id;
    core->SetCharacterId(id);
  } else {
    core->Serialize(ar);
  }
  core->SetOwner(this);
  core->RestorePathToolRecord();
  if (v == 3 || v == 4) {
    LONG overlaps = 0;
    ar >> overlaps;
    core->SetFillOverlaps(overlaps != 0);
  }
  if (v <= 3) {
    SetShapeQuality(100.0);
  } else {
    double q = 100.0;
    ar >> q;
    // A quality that is not a number would poison every tolerance computed
    // from it.
    SetShapeQuality(std::isfinite(q) ? q : 100.0);
  }
  if (v == 6) {
    // The export option byte of this version has no place in today's
    // symbol record; the value is read past.
    LONG option = 0;
    ar >> option;
  }
  if (v <= 7) {
    const CDoublePoint centre = GetTransformationPointOffset();
    core->SetCustomReferencePoint(centre);
    ForEachEffect(*this, [&](CEffectObj* effect) {
      if (CShapeCore* target = GetMorphTargetCore(effect)) target->SetCustomReferencePoint(centre);
    });
  }
  if (GetPivot(-2).IsZero()) CenterSymbolOnOrigin();
}

// ---------------------------------------------------------------------------
// Quality and export scale

double ReduceShapeQualityByContainers(const CDorvoObj& object, double quality) {
  double q = quality;
  const CDorvoObj* x = &object;
  while (x) {
    CDorvoObj* parent = x->GetParentObj();
    CDorvoObj* t = parent ? parent->GetEnclosingTimeline() : nullptr;
    double r = 0;
    // Asked for every shape of every compile: the casts are remembered per class.
    if (auto* timeline = CachedCrossCast<CSceneObj>(t)) {
      r = timeline->GetQualityReduction(1);
    } else if (!t) {
      CDorvoObj* root = object.GetDocObj();
      auto* doc = CachedCrossCast<IGraphicDocument>(root);
      if (!doc) break;
      r = doc->GetShapeQualityReduction();
    }
    if (r != 0) q = q * (100.0 - r) / 100.0;
    x = t;
  }
  return q;
}

double CGraphicObj::GetEffectiveShapeQuality() { return ReduceShapeQualityByContainers(*this, m_quality); }

int CGraphicObj::GetExportScaleFactor(CSwf* writer) {
  CShapeCore* core = GetOwnCore();
  if (!core) return 1;
  const bool exportTarget = IsExportTarget(writer);
  if (core->GetFillOverlaps() && core->AllContoursClosed()) return 1;
  const bool exporting = writer && !writer->IsStage();
  // Kept from the first compile since the shape last changed.
  if (exporting && m_exportScaleFactor != 0) return m_exportScaleFactor;
  const double q = GetEffectiveShapeQuality();
  const int minimum = core->GetMinimumScaleFactor();
  if (!exporting && minimum < 2) return 1;
  if (m_exportScaleFactor == 0) {
    core->SetTolerance(SmoothingToTolerance(q));
    core->SetScaleFactor(1);
    m_exportScaleFactor = core->ComputeScaleFactor();
    if (exporting && !exportTarget && minimum < m_exportScaleFactor) {
      // The optimised factor is kept only when it saves enough bytes over
      // the plain one to pay for the wrapper clip it needs.
      auto sizeAt = [&](int factor) {
        core->SetScaleFactor(factor);
        return DefinitionSize(*core, writer->GetSwfVersion());
      };
      const WORD keptId = core->GetCharacterId();
      const LONG atOne = sizeAt(1);
      const LONG atCache = sizeAt(m_exportScaleFactor);
      core->SetCharacterId(keptId);
      if (atOne - atCache < 29) m_exportScaleFactor = minimum;
    }
    core->SetScaleFactor(m_exportScaleFactor);
  }
  return m_exportScaleFactor;
}

// ---------------------------------------------------------------------------
// Queries of the node

bool CGraphicObj::HasContent() {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  return shape.GetPointer() && !shape->IsEmpty();
}

bool CGraphicObj::HasVisibleContent() const {
  const CShapeCore* core = GetOwnCore();
  return core && !core->IsEmpty();
}

bool CGraphicObj::IsSameContent(CDorvoObj* other) const {
  auto* o = dynamic_cast<CGraphicObj*>(other);
  if (!o || !GetOwnCore() || !o->GetOwnCore()) return false;
  return GetOwnCore()->IsEqual(o->GetOwnCore());
}

namespace {

// One part of exactly four records, a move-to and three edges; the records
// out.
bool TriangleRecords(const CShapeCore* core, const CShapeRecord* records[4]) {
  if (!core || core->GetPartCount() != 1) return false;
  const CShapeWithStyle* part = core->GetParts().GetHead();
  if (!part || part->GetCount() != 4) return false;
  int i = 0;
  for (POSITION pos = part->GetHeadPosition(); pos; ++i) records[i] = part->GetNext(pos);
  return !records[0]->IsEdge() && records[1]->IsEdge() && records[2]->IsEdge() && records[3]->IsEdge();
}

}  // namespace

bool CGraphicObj::IsTriangle() const {
  const CShapeRecord* r[4];
  if (!TriangleRecords(GetOwnCore(), r)) return false;
  return r[0]->GetEndPoint() == r[3]->GetEndPoint();
}

bool CGraphicObj::GetTriangle(CDoublePoint points[3]) const {
  const CShapeRecord* r[4];
  const CShapeCore* core = GetOwnCore();
  if (!TriangleRecords(core, r)) return false;
  const CMatrix3 m = core->GetScaledMatrix();
  for (int i = 0; i < 3; ++i) points[i] = m.TransformPoint(CDoublePoint(r[i]->GetEndPoint()));
  return m.TransformPoint(CDoublePoint(r[3]->GetEndPoint())) == points[0];
}

bool CGraphicObj::IsImplicitTarget() {
  if (CSymbolObj::IsImplicitTarget()) return true;
  auto* sprite = dynamic_cast<CSpriteObj*>(GetParentObj());
  if (!sprite || !sprite->HasChildren() || !sprite->IsMasked()) return false;
  const CShapeCore* core = GetOwnCore();
  return sprite->GetChildren().GetHead() == this && core && core->HasSeveralStyledParts();
}

bool CGraphicObj::HasBitmapFill() const { return GetOwnCore() && GetOwnCore()->HasBitmapFill(); }
bool CGraphicObj::HasClippedBitmapFill() const { return GetOwnCore() && GetOwnCore()->HasClippedBitmapFill(); }
bool CGraphicObj::HasTiledBitmapFill() const { return GetOwnCore() && GetOwnCore()->HasTiledBitmapFill(); }
bool CGraphicObj::HasGradientFill() const { return GetOwnCore() && GetOwnCore()->HasGradientFill(); }
bool CGraphicObj::HasLinearGradientFill() const { return GetOwnCore() && GetOwnCore()->HasLinearGradientFill(); }
bool CGraphicObj::HasRadialGradientFill() const { return GetOwnCore() && GetOwnCore()->HasRadialGradientFill(); }

bool CGraphicObj::UsesBitsJPEG(const CSmartHandle<CBitsJPEG>& content) {
  return GetOwnCore() && GetOwnCore()->UsesBitmap(content);
}
bool CGraphicObj::UsesGradient(const CSmartHandle<CGradient>& content) {
  return GetOwnCore() && GetOwnCore()->UsesGradient(content);
}
bool CGraphicObj::UsesSolidColor(const CSmartHandle<CSolidColor>& content) {
  return GetOwnCore() && GetOwnCore()->UsesSolidColor(content);
}
bool CGraphicObj::UsesStrokeStyle(const CSmartHandle<CStrokeStyle>& content) {
  return GetOwnCore() && GetOwnCore()->UsesStrokeStyle(content);
}
void CGraphicObj::DetachBitsJPEG(const CSmartHandle<CBitsJPEG>& content) {
  if (CShapeCore* core = GetOwnCore()) core->DetachBitmap(content);
}
void CGraphicObj::DetachGradient(const CSmartHandle<CGradient>& content) {
  if (CShapeCore* core = GetOwnCore()) core->DetachGradient(content);
}
void CGraphicObj::DetachSolidColor(const CSmartHandle<CSolidColor>& content) {
  if (CShapeCore* core = GetOwnCore()) core->DetachSolidColor(content);
}
void CGraphicObj::DetachStrokeStyle(const CSmartHandle<CStrokeStyle>& content) {
  if (CShapeCore* core = GetOwnCore()) core->DetachStrokeStyle(content);
}

void CGraphicObj::RenameContentReferences(const CString& oldName, const CString& newName) {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (!shape.GetPointer()) return;
  for (POSITION pos = shape->GetParts().GetHeadPosition(); pos;) {
    CShapeWithStyle* part = shape->GetParts().GetNext(pos);
    // A part without fills continues the styles of the part before it; its
    // line styles are that part's to rename.
    if (part->GetFillStyleCount() == 0) continue;
    for (int i = 1; i <= part->GetLineStyleCount(); ++i) {
      if (CLineStyle* line = part->GetLineStyle(i)) line->RenameLibraryLink(oldName, newName);
    }
    for (int i = 1; i <= part->GetFillStyleCount(); ++i) {
      if (CFillStyle* fill = part->GetFillStyle(i)) fill->RenameLibraryLink(oldName, newName);
    }
  }
}

void CGraphicObj::ClearComponentData() {
  CSymbolObj::ClearComponentData();
  CShapeCore* own = GetOwnCore();
  if (!own || !own->IsAutoShape()) return;
  CShapeCore plain(0);
  if (plain.RegenerateAutoShape(*own)) {
    own->CopyFrom(&plain);
    own->SetOwner(this);
    ResetShapeAtFrameCache();
  }
}

CString CGraphicObj::GetTypeDisplayName() const { return LoadString(7720); }

CString CGraphicObj::GetTypeKeyword() const { return CString(u"shape"); }

int CGraphicObj::GetImageIndex() const { return IsAutoShape() ? 18 : 3; }

bool CGraphicObj::NeedsPlaceObject(CSwf* writer, bool cull) {
  return HasContent() && CSymbolObj::NeedsPlaceObject(writer, cull);
}

bool CGraphicObj::UsesBoundsForHitRectangle() {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (!shape.GetPointer()) return true;
  CShapeWithStyle* part = shape->GetFirstShape();
  if (!part || part->GetFillStyleCount() == 0) return true;
  return !part->IsClosed();
}

bool CGraphicObj::HitTestShape(const CPoint& point) {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (!shape.GetPointer()) return false;
  CMatrix3 view;
  GetViewMatrix(view, false);
  return shape->HitTest(point, view);
}

CShapeWithStyle* CGraphicObj::FindRecordAt(const CDoublePoint& point, CShapeRecord*& record, int& code, double& t,
                                           int mode) {
  record = nullptr;
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (!shape.GetPointer()) return nullptr;
  CMatrix3 view;
  GetViewMatrix(view, false);
  return shape->HitTestRecords(point.ToPoint(), &view, record, code, t, mode);
}

void CGraphicObj::Draw(CCanvas& dc) {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (!shape.GetPointer()) return;
  CMatrix3 stage;
  GetStageMatrix(stage, true);
  CColorTransform cx;
  AccumulateColorTransform(this, cx, true);
  IDocRoot* doc = GetDocRootInterface();
  shape->DrawWithGdi(dc, stage, &cx, doc ? doc->GetBackgroundColor() : 0xFFFFFF);
}

void CGraphicObj::DrawHandles(CCanvas& dc) {
  CSmartHandle<CShapeCore> shape = GetShapeCore();
  if (!shape.GetPointer()) return;
  IGraphicDocument* doc = GetGraphicDocument();
  const bool dragging = doc && doc->IsSelectDragInProgress();
  CMatrix3 moving;
  CMatrix3 still;
  if (!IsPendingTransformInUse()) {
    GetViewMatrix(moving, true);
    still = moving;
  } else {
    CMatrix3 parentView;
    GetParentViewMatrix(parentView);
    moving = GetPendingTransform().Multiply(parentView);
    if (dragging) {
      CMatrix3 current;
      GetMatrix(current);
      still = current.Multiply(parentView);
    } else {
      still = moving;
    }
  }
  shape->DrawOutline(dc, &moving, &still, dragging);
}

bool CGraphicObj::SetFromTextGlyph(const CTextRecord* record, int index, int mode) {
  CShapeCore* core = GetOwnCore();
  if (!core || !record || !core->SetFromGlyph(record, index, mode)) return false;
  core->SetOwner(this);
  ResetShapeAtFrameCache();
  CMatrix3 placement;
  if (mode == 1 || mode == 2) {
    const double s = record->height / 1024.0;
    // The y axis stands at 90 degrees to the x axis: an axis angle of 0
    // would lay both axes on one line and flatten the letter.
    placement.SetAffine(0, 0, s, s, 0, 90);
    placement.SetTranslation(CDoublePoint(record->GetGlyphPosition(index)));
  }
  CColorTransform cx = GetColorTransform();
  if (mode == 2) {
    const CColor& c = record->color;
    cx.Set(ClampRound(c.GetAlpha() * 256.0 / 255.0), 0, 0, 0, 0, c.GetRed(), c.GetGreen(), c.GetBlue());
  }
  SetPlacementMatrix(placement);
  SetColorTransform(cx);
  CenterSymbolOnOrigin();
  return true;
}
