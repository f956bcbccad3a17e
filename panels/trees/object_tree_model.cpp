#include "panels/trees/object_tree_model.h"

#include "model/symbol_obj.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "base/values/double_point.h"
#include "base/values/matrix3.h"
#include "components/authoring_options.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/image_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "model/button_obj.h"
#include "media/audio_obj.h"
#include "styles/fill_style.h"
#include "media/media_content_obj.h"
#include "media/video_obj.h"
#include "model/dorvo_obj.h"
#include "model/simple_symbol_obj.h"
#include "model/scene_obj.h"
#include "platform/cross_cast.h"

void ObjectTreeModel::Fill(CDorvoObj* top, const TreeExpansionState& expansion, bool expandTop,
                           const CDorvoObj* context) {
  m_items.clear();
  m_context = context;
  m_authored = IsComponentAuthoringAllowed() ? GetAuthoredComponentObject() : nullptr;
  if (top) AddChildren(top, -1, 0, expansion, expandTop, context && context != top);
}

namespace {

// The object or an ancestor conceals its children (an ancestor's
// concealing stops at an object exposed as its child).
bool ConcealsChildren(const CDorvoObj& object) {
  for (const CDorvoObj* o = &object; o; o = o->GetParent()) {
    if (o->IsConcealChildren()) return true;
    if (o != &object && o->IsExposeAsChild()) return false;
  }
  return false;
}

}  // namespace

void ObjectTreeModel::AddChildren(CDorvoObj* parent, int parentIndex, int depth, const TreeExpansionState& expansion,
                                  bool expandTop, bool parentDimmed) {
  // The parent's selection once, not a search per child.
  std::unordered_set<const CDorvoObj*> selected;
  const CPosList& sel = parent->GetSelection();
  for (POSITION e = sel.GetHeadPosition(); e; e = sel.Next(e))
    if (CDorvoObj* c = parent->GetChildAt(sel.GetAt(e))) selected.insert(c);
  // A button shows its normal content only: its over, down and hit
  // states are edited on the stage, not listed.
  const bool button = dynamic_cast<const CButtonObj*>(parent) != nullptr;
  const CDorvoObjList& children = parent->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* child = children.GetNext(pos);
    if (!child) continue;
    if (button)
      if (const auto* state = dynamic_cast<const CSymbolObj*>(child);
          state && (state->IsButtonStateKind(CSymbolObj::kOverState) || state->IsButtonStateKind(CSymbolObj::kDownState) ||
                    state->IsButtonStateKind(CSymbolObj::kHitState)))
        continue;
    TreeItem item;
    item.object = child;
    item.depth = depth;
    item.parent = parentIndex;
    item.text = child->GetNameOrTypeName();
    item.selected = selected.count(child) != 0;
    item.hasChildren = child->CanHaveChildren() && child->HasChildren();
    item.unnamed = child->GetName().IsEmpty();
    item.excluded = child->IsExcludedOwn();
    item.symbol = child->IsSymbolObj();
    // Flags only where they show on the stage: not for scenes, nor for
    // objects without visible content (a sound).
    // A row for each of thousands of objects: the casts are remembered per class.
    const auto* simple = CachedCrossCast<const CSimpleSymbolObj>(child);
    item.hasFlags = item.symbol && !child->IsSceneObj() && simple && simple->HasVisibleContent();
    item.flags = (child->IsHiddenOwn() ? 1 : 0) | (child->IsLockedOwn() ? 2 : 0) | (child->IsOutlineOwn() ? 4 : 0);
    if (const auto* symbol = CachedCrossCast<const CSymbolObj>(child)) item.outlineColour = symbol->GetOutlineColor();
    // Inside the edited timeline nothing is dimmed; outside it everything
    // but the timeline itself is.
    const bool dimmed = m_context && parentDimmed && child != m_context;
    item.dimmed = dimmed;
    item.authored = child == m_authored;
    item.icon = child->GetIconId();
    // A movie clip with nothing in it opens onto a grey "empty" row,
    // unless it or an ancestor keeps its children out of view.
    const bool empty = child->IsSpriteObj() && !child->HasChildren() && !ConcealsChildren(*child);
    if (empty) item.hasChildren = true;
    const int index = int(m_items.size());
    m_items.push_back(std::move(item));
    if (!m_items.back().hasChildren) continue;
    const bool expanded = (expandTop && depth == 0) || expansion.IsExpanded(PathOf(index));
    m_items.back().expanded = expanded;
    if (expanded && empty) {
      TreeItem placeholder;
      placeholder.depth = depth + 1;
      placeholder.parent = index;
      placeholder.text = CString(u"empty");
      placeholder.symbol = false;
      placeholder.dimmed = true;
      m_items.push_back(std::move(placeholder));
    } else if (expanded) {
      AddChildren(child, index, depth + 1, expansion, expandTop, dimmed);
    }
  }
}

int ObjectTreeModel::Find(const CDorvoObj* object) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].object == object) return int(i);
  return -1;
}

CString ObjectTreeModel::PathOf(int index) const {
  std::vector<CString> texts;
  for (int i = index; i >= 0 && i < int(m_items.size()); i = m_items[size_t(i)].parent)
    texts.insert(texts.begin(), m_items[size_t(i)].text);
  return TreeExpansionState::PathOf(texts);
}

void ObjectTreeModel::Capture(TreeExpansionState& out) const {
  out.Clear();
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].hasChildren && m_items[i].expanded) out.SetExpanded(PathOf(int(i)), true);
}

namespace tree_edit {

bool Rename(CDorvoDoc* doc, CDorvoObj& object, const CString& nameIn, CString* refusal) {
  CString name = nameIn;
  name.Trim();
  const CString old = object.GetName();
  const CString shown = object.GetNameOrTypeName();
  if (name.IsEmpty() || name == old) return false;
  // The label cannot stand for a name of several lines, nor for one it
  // shows otherwise: the object's own panel edits those.
  if (!old.IsEmpty() && (old.Find(u"\r\n") >= 0 || old.Find(u'\n') >= 0 || old != shown)) {
    if (refusal) {
      *refusal = old.Find(u'\n') >= 0
                     ? CString(u"You cannot directly change this item name in the outline view\nbecause the original name "
                               u"contains multiple lines\n\nPlease use the corresponding object panel\n")
                     : CString(u"You cannot directly change this item name in the outline view\nbecause the original name "
                               u"contains special characters\n\nPlease use the corresponding object panel");
    }
    return false;
  }
  DocUpdateScope scope(doc);
  object.LogChange(CString(u"Change name of ") + shown);
  object.SetName(name);
  object.SetModifiedUp();
  return true;
}

bool MoveTo(CDorvoDoc* doc, CDorvoObj& object, CDorvoObj& target, bool after) {
  CDorvoObj* parent = object.GetParent();
  if (&object == &target || !parent || target.GetParent() != parent) return false;
  const POSITION pos = parent->FindChild(&object);
  const POSITION at = parent->FindChild(&target);
  if (!pos || !at) return false;
  // Already there: no undo entry.
  CDorvoObjList& children = parent->GetChildren();
  POSITION probe = at;
  if (after) children.GetNext(probe);
  else children.GetPrev(probe);
  if (probe == pos) return false;
  DocUpdateScope scope(doc);
  parent->LogChange(CString(u"Rearrange objects within ") + parent->GetNameOrTypeName());
  const bool moved = after ? parent->MoveChildAfter(pos, at) : parent->MoveChildBefore(pos, at);
  if (moved) parent->SetModifiedUp();
  return moved;
}

namespace {

// A library sound or video placed: a sound or video object that plays it
// by name, named after it.
CDorvoObj* PlaceLibraryMedia(CDorvoDoc* doc, CSceneObj& timeline, CMediaContentObj& item, const CDoublePoint& at) {
  if (!item.HasAudio() && !item.HasVideo()) return nullptr;
  CMediaStreamObj* stream = item.HasVideo() ? static_cast<CMediaStreamObj*>(new CVideoObj(&timeline))
                                            : static_cast<CMediaStreamObj*>(new CAudioObj(&timeline));
  DocUpdateScope scope(doc);
  timeline.LogChange(CString(u"Add instance of ") + item.GetName() + u" to " + timeline.GetNameOrTypeName());
  stream->SetParent(&timeline);
  timeline.AddChildHead(stream);
  stream->SetName(item.GetName());
  stream->SetLibraryName(item.GetName());
  if (item.HasVideo()) {
    CMatrix3 m = stream->GetPlacementMatrix();
    m.SetTranslation(at);
    stream->SetPlacementMatrix(m);
  }
  timeline.ClearSelection();
  timeline.AddChildToSelection(stream, true);
  timeline.SetModifiedUp();
  return stream;
}

// A library image placed: a graphic of the image's size filled with it,
// its fill naming the item, centred on the point.
CDorvoObj* PlaceLibraryImage(CDorvoDoc* doc, CSceneObj& timeline, CImageObj& item, const CDoublePoint& at,
                             bool link) {
  const CSmartHandle<CBitsJPEG> source = item.GetBits();
  if (!source.GetPointer() || !source->GetBits().GetPointer() || item.GetName().IsEmpty()) return nullptr;
  // The placed image has a bitmap character of its own with the item's
  // settings and pixels (identical pixels are held once until one of them
  // is given others): editing it leaves the item as it is.
  CSmartHandle<CBitsJPEG> bits;
  bits.SetPointer(new CBitsJPEG(source->GetDocument()));
  bits->Copy(*source);
  DocUpdateScope scope(doc);
  timeline.LogChange(CString(u"Add instance of ") + item.GetName() + u" to " + timeline.GetNameOrTypeName());
  auto* graphic = new CGraphicObj(&timeline);
  graphic->SetName(item.GetName());
  auto* part = new CShapeWithStyle();
  graphic->GetOwnCore()->AddShape(part);
  // SWF fill type 0x41: a clipped, smoothed bitmap.
  part->MakeBitmapRectangle(0x41, bits);
  // A library item's fill names it (the link); a copy of a movie's image
  // stands alone.
  if (link && part->GetFillStyleCount() > 0) part->GetFillStyle(1)->SetName(item.GetName());
  graphic->CenterSymbolOnOrigin();
  graphic->SetParent(&timeline);
  timeline.AddChildHead(graphic);
  // In a clip open in place the image takes over the clip's reference and
  // transformation points, so that turning and scaling it pivots where the
  // clip's own content does.
  if (timeline.IsSpriteObj()) {
    graphic->SetReferencePointKind(timeline.GetStoredReferencePointKind(), false);
    graphic->SetTransformationPointKind(timeline.GetStoredTransformationPointKind());
    graphic->StoreTransformationPointOffset(timeline.GetTransformationPointOffset());
    graphic->SetReferencePointOffset(timeline.GetReferencePointOffset());
  }
  CMatrix3 m;
  m.SetTranslation(at);
  graphic->SetPlacementMatrix(m);
  timeline.ClearSelection();
  timeline.AddChildToSelection(graphic, true);
  timeline.SetModifiedUp();
  return graphic;
}

}  // namespace

CDorvoObj* PlaceLibraryItem(CDorvoDoc* doc, CSceneObj& timeline, CDorvoObj& item, const CDoublePoint& at) {
  // Nothing goes into a timeline whose children are read-only.
  if (timeline.IsReadonlyChildren()) return nullptr;
  // An object of the movie itself (the content tree's movie mode) has no
  // library item to link to: a copy of its own goes there. (Linking by its
  // name could find another library item of that name.)
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (auto* symbol = dynamic_cast<CSymbolObj*>(&item); symbol && !item.IsSceneObj() && root && !root->IsInLibrary(&item)) {
    DocUpdateScope scope(doc);
    if (!root->AddCopiesTo({symbol}, timeline)) return nullptr;
    // The copy's origin on the point, as a library instance's goes; its
    // effects move with it.
    auto* placed = dynamic_cast<CSymbolObj*>(timeline.GetFirstSelectedChild());
    if (!placed) return nullptr;
    placed->OffsetWithEffects(at - placed->GetPlacementMatrix().GetTranslation());
    timeline.SetModifiedUp();
    return placed;
  }
  if (auto* medium = dynamic_cast<CMediaContentObj*>(&item))
    return item.GetName().IsEmpty() ? nullptr : PlaceLibraryMedia(doc, timeline, *medium, at);
  if (auto* image = dynamic_cast<CImageObj*>(&item))
    return PlaceLibraryImage(doc, timeline, *image, at, root && root->IsInLibrary(&item));
  if (item.GetName().IsEmpty() || !item.IsSymbolObj() || item.IsSceneObj()) return nullptr;
  CObject* made = item.GetRuntimeClass()->CreateObject();
  auto* instance = dynamic_cast<CDorvoObj*>(made);
  if (!instance) {
    delete made;
    return nullptr;
  }
  DocUpdateScope scope(doc);
  timeline.LogChange(CString(u"Add instance of ") + item.GetName() + u" to " + timeline.GetNameOrTypeName());
  instance->SetParent(&timeline);
  timeline.AddChildHead(instance);
  CDorvoObj* placed = instance->SetLibraryLink(item.GetName());
  if (!placed || !placed->IsLibraryInstance()) {
    // The library did not take the link: nothing stays behind.
    if (POSITION p = timeline.FindChild(placed ? placed : instance)) timeline.DetachChildAt(p, false);
    CDorvoObj::DeleteLater(placed ? placed : instance);
    if (doc) doc->DropLastUndoState();
    return nullptr;
  }
  CMatrix3 m = placed->GetPlacementMatrix();
  m.SetTranslation(at);
  placed->SetPlacementMatrix(m);
  timeline.ClearSelection();
  timeline.AddChildToSelection(placed, true);
  timeline.SetModifiedUp();
  return placed;
}

CDoublePoint StageCentre(CDorvoDoc* doc) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root) return CDoublePoint();
  // The stage's size is kept in pixels.
  double width = 0, height = 0;
  root->GetStageSize(width, height);
  return CDoublePoint(width * 20 / 2, height * 20 / 2);
}

void SelectObject(CDorvoDoc* doc, CDorvoObj& object, bool add) {
  CDorvoObj* parent = object.GetParent();
  if (!parent) return;
  DocUpdateScope scope(doc);
  parent->ChangeSelection(&object, add, add, false);
}

}  // namespace tree_edit

PendingDeletions::PendingDeletions() {
  for (const CDorvoObj* o : CDorvoObj::GetPendingDeletions()) m_sorted.push_back(o);
  std::sort(m_sorted.begin(), m_sorted.end(), std::less<const CDorvoObj*>());
}

PendingDeletions::~PendingDeletions() = default;

bool PendingDeletions::Holds(const CDorvoObj* object) const {
  return object && std::binary_search(m_sorted.begin(), m_sorted.end(), object, std::less<const CDorvoObj*>());
}

bool PendingDeletions::AnyIn(const std::vector<TreeItem>& items) const {
  return !m_sorted.empty() &&
         std::any_of(items.begin(), items.end(), [this](const TreeItem& item) { return Holds(item.object); });
}
