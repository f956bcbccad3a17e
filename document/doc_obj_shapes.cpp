// The shape operations of the document: the selected shapes of a timeline
// combined as regions (add, intersect, subtract, exclude overlaps, slice,
// cut along a path) and written back as shapes, in one undo step.
#include <memory>
#include <vector>

#include "document/doc_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_region.h"
#include "geometry/shape_with_style.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "platform/services.h"

namespace {

enum : UINT { kEmptyResult = 7721 };

bool HasShapeEffects(CSymbolObj& s) {
  for (CEffectObj* e : s.GetEffectList().GetEffects())
    if (e->HasTargetShape()) return true;
  return false;
}

bool AllPartsClosed(const CShapeCore& core) {
  for (POSITION p = core.GetParts().GetHeadPosition(); p;) {
    const CShapeWithStyle* part = core.GetParts().GetNext(p);
    if (part && !part->IsEmpty() && !part->IsClosed()) return false;
  }
  return true;
}

bool HasRecords(const CShapeCore& core) {
  for (POSITION p = core.GetParts().GetHeadPosition(); p;) {
    const CShapeWithStyle* part = core.GetParts().GetNext(p);
    if (part && !part->IsEmpty()) return true;
  }
  return false;
}

CMatrix3 MatrixOf(CGraphicObj& g) {
  CMatrix3 m;
  g.GetMatrix(m);
  return m;
}

// A shape with a new outline stands about its own centre again, where it
// was on the stage (as every shape the program makes).
void Settle(CGraphicObj& g) {
  g.InvalidateBoundsCache();
  g.ResetShapeAtFrameCache();
  if (HasRecords(*g.GetOwnCore())) g.CenterSymbolOnOrigin();
  g.InvalidateBoundsCache();
}

// Writes the region's pieces back: the first into `target`, each further
// one into a new shape like it, placed after it and selected. Answers
// whether `target` kept a shape.
bool WritePieces(CShapeRegion* result, CGraphicObj& target, CSymbolObj& owner) {
  const CMatrix3 inverse = MatrixOf(target).GetInverse();
  CShapeRegion* piece = result->SetFromShapeCore(target.GetOwnCore(), &inverse);
  Settle(target);
  CGraphicObj* previous = &target;
  while (piece) {
    auto* next = new CGraphicObj(target, &owner);
    CShapeRegion* following = piece->SetFromShapeCore(next->GetOwnCore(), &inverse);
    Settle(*next);
    if (!HasRecords(*next->GetOwnCore())) {
      next->DeleteContents();
      delete next;
    } else {
      owner.InsertChildAfter(owner.FindChild(previous), next);
      owner.AddChildToSelection(next, false);
      previous = next;
    }
    piece = following;
  }
  return HasRecords(*target.GetOwnCore());
}

void Remove(CSymbolObj& owner, CGraphicObj* g) {
  if (POSITION at = owner.FindChild(g)) {
    owner.DeselectPosition(at);
    owner.DeleteChildAt(at);
  }
}

// The selected shapes whose outlines may change, in the order of the
// selection list (the first is the shape selected last); none inside a
// button or a timeline whose children are locked.
std::vector<CGraphicObj*> EditableSelectedShapes(CSymbolObj* owner) {
  std::vector<CGraphicObj*> out;
  if (!owner || owner->IsReadonlyChildren() || owner->IsButtonObj()) return out;
  const CPosList& selection = owner->GetSelection();
  for (POSITION p = selection.GetHeadPosition(); p;) {
    auto* g = DYNAMIC_DOWNCAST(CGraphicObj, owner->GetChildAt(selection.GetNext(p)));
    if (g && !g->IsReadonlyProperties()) out.push_back(g);
  }
  return out;
}

}  // namespace

std::vector<CGraphicObj*> CDocObj::GetShapeOperands(int code) {
  std::vector<CGraphicObj*> out;
  for (CGraphicObj* g : EditableSelectedShapes(GetSelectionOwner())) {
    const CShapeCore* core = g->GetOwnCore();
    if (!core || !HasRecords(*core) || HasShapeEffects(*g)) continue;
    if (code != kShapeCut && !AllPartsClosed(*core)) continue;
    out.push_back(g);
  }
  return out;
}

bool CDocObj::CanApplyShapeOperation(int code) { return GetShapeOperands(code).size() >= 2; }

bool CDocObj::ApplyShapeOperation(int code, bool cutOthers, bool removeCuttingPaths) {
  const std::vector<CGraphicObj*> operands = GetShapeOperands(code);
  if (operands.size() < 2) return false;
  CSymbolObj* owner = GetSelectionOwner();
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Shape Operation"));
  std::vector<std::unique_ptr<CShapeRegion>> regions;
  for (CGraphicObj* g : operands) {
    const CMatrix3 m = MatrixOf(*g);
    regions.push_back(std::make_unique<CShapeRegion>(g->GetOwnCore(), &m));
  }
  CGraphicObj* first = operands.front();
  if (code == kShapeCut && cutOthers) {
    // The first shape is the knife: every other one is cut along it.
    bool any = false;
    for (size_t i = 1; i < operands.size(); ++i) {
      std::unique_ptr<CShapeRegion> result(regions[i]->Combine(regions[0].get(), kShapeCut));
      if (!result || result->IsEmpty()) continue;
      any = true;
      if (!WritePieces(result.get(), *operands[i], *owner)) Remove(*owner, operands[i]);
      else owner->AddChildToSelection(operands[i], false);
    }
    if (!any) {
      if (group.HasRecorded()) UndoLastState();
      return false;
    }
    if (removeCuttingPaths) Remove(*owner, first);
    owner->InvalidateBoundsCache();
    return true;
  }
  std::unique_ptr<CShapeRegion> result;
  CShapeRegion* current = regions[0].get();
  for (size_t i = 1; i < regions.size(); ++i) {
    std::unique_ptr<CShapeRegion> next(current->Combine(regions[i].get(), code));
    result = std::move(next);
    current = result.get();
  }
  if (!result || result->IsEmpty()) {
    // Nothing is left: the shapes as they were.
    if (group.HasRecorded()) UndoLastState();
    AfxMessageBox(kEmptyResult, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (!WritePieces(result.get(), *first, *owner)) Remove(*owner, first);
  for (size_t i = 1; i < operands.size(); ++i)
    if (code != kShapeCut || removeCuttingPaths) Remove(*owner, operands[i]);
  owner->InvalidateBoundsCache();
  return true;
}

// ---------------------------------------------------------------------------
// The knife: shapes cut along a drawn path.

namespace {

// The shapes a region's contours make when written back (one per group).
int PieceCount(const CShapeRegion* region) {
  int n = 0;
  for (const CShapeRegion* c = region; c && !c->IsEmpty(); c = c->GetNextContour())
    if (n == 0 || c->IsSeparate()) ++n;
  return n;
}

bool CanBeCut(CGraphicObj& g, bool respectLocks) {
  if (respectLocks && g.IsReadonlyProperties()) return false;
  const CShapeCore* core = g.GetOwnCore();
  return core && HasRecords(*core) && !HasShapeEffects(g);
}

}  // namespace

bool CDocObj::CutShapesAlongPath(CShapeCore* path, bool recordUndo, bool respectLocks) {
  CSymbolObj* owner = GetSelectionOwner();
  if (!path || !HasRecords(*path) || !owner || owner->IsButtonObj()) return false;
  if (respectLocks && owner->IsReadonlyChildren()) return false;
  std::vector<CGraphicObj*> operands;
  const CPosList& selection = owner->GetSelection();
  for (POSITION p = selection.GetHeadPosition(); p;) {
    auto* g = DYNAMIC_DOWNCAST(CGraphicObj, owner->GetChildAt(selection.GetNext(p)));
    if (g && CanBeCut(*g, respectLocks)) operands.push_back(g);
  }
  // Nothing selected that could be cut: whatever the path crosses.
  if (operands.empty())
    for (POSITION p = owner->GetChildren().GetHeadPosition(); p;) {
      auto* g = DYNAMIC_DOWNCAST(CGraphicObj, owner->GetChildren().GetNext(p));
      if (g && CanBeCut(*g, respectLocks)) operands.push_back(g);
    }
  if (operands.empty()) return false;
  CDocEditGroup group(this);
  if (recordUndo) RecordCommandState(CString(u"Cut Shapes"));
  CShapeRegion knife(path, nullptr);
  bool any = false;
  for (CGraphicObj* g : operands) {
    const CMatrix3 m = MatrixOf(*g);
    CShapeRegion region(g->GetOwnCore(), &m);
    std::unique_ptr<CShapeRegion> result(region.Combine(&knife, kShapeCut));
    // A shape the path misses, or only touches, keeps its outline as it was.
    if (!result || result->IsEmpty() || PieceCount(result.get()) <= PieceCount(&region)) continue;
    any = true;
    g->Invalidate();
    if (!WritePieces(result.get(), *g, *owner)) Remove(*owner, g);
    else owner->AddChildToSelection(g, false);
  }
  if (!any) {
    if (recordUndo && group.HasRecorded()) UndoLastState();
    return false;
  }
  owner->InvalidateBoundsCache();
  owner->SetModifiedUp();
  return true;
}

// ---------------------------------------------------------------------------
// Close Shape: every open outline of the selected shapes gets a straight
// edge back to where it starts.

std::vector<CGraphicObj*> CDocObj::GetOpenShapes() {
  std::vector<CGraphicObj*> out;
  for (CGraphicObj* g : EditableSelectedShapes(GetSelectionOwner())) {
    // A library instance's outline is its master's.
    if (g->IsLibraryInstance()) continue;
    const CShapeCore* core = g->GetOwnCore();
    if (!core) continue;
    for (POSITION q = core->GetParts().GetHeadPosition(); q;) {
      const CShapeWithStyle* part = core->GetParts().GetNext(q);
      if (part && part->CanClose()) {
        out.push_back(g);
        break;
      }
    }
  }
  return out;
}

bool CDocObj::CloseSelectedShapes() {
  const std::vector<CGraphicObj*> shapes = GetOpenShapes();
  if (shapes.empty()) return false;
  RecordCommandState(CString(u"Close shape"));
  for (CGraphicObj* g : shapes) {
    g->Invalidate();
    CShapeCore* core = g->GetOwnCore();
    for (POSITION q = core->GetParts().GetHeadPosition(); q;) {
      CShapeWithStyle* part = core->GetParts().GetNext(q);
      if (part && part->CanClose()) {
        part->Close();
        part->InvalidateCaches();
      }
    }
    g->InvalidateBoundsCache();
    g->ResetShapeAtFrameCache();
    g->SetModifiedUp();
    g->Invalidate();
  }
  UpdateAllViews();
  return true;
}
