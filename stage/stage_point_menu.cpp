// The menus of a point of a selected shape: on a vertex its type (cusp,
// smooth, symmetrical), sharpening, removing it, a vertex inserted on it
// and closing the outline; on an edge its kind (straight, quadratic,
// cubic), a vertex inserted there and closing the outline; on both a slice
// between two points of an outline; on a keyframe of a selected object's
// motion path, deleting it. Each command is one undo entry; one that would
// change nothing makes none.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "effects/effect_base.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_point_selection.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "model/effect_list.h"
#include "model/symbol_component_handles.h"
#include "model/symbol_obj.h"
#include "stage/stage_controller.h"
#include "stage/keyframe_tool.h"
#include "stage/select_tool.h"

namespace {

// A record's place in its shape: the index of its part and its own index
// in the part (both -1 when it is not in the shape); and back.
std::pair<int, int> RecordPlace(CShapeCore* core, CShapeRecord* record) {
  int partIndex = 0;
  for (POSITION pp = core ? core->GetParts().GetHeadPosition() : nullptr; pp; ++partIndex) {
    CShapeWithStyle* part = core->GetParts().GetNext(pp);
    int i = 0;
    for (POSITION pos = part->GetHeadPosition(); pos; ++i)
      if (part->GetNext(pos) == record) return {partIndex, i};
  }
  return {-1, -1};
}

CShapeRecord* RecordAtPlace(CShapeCore* core, int partIndex, int index) {
  int p = 0;
  for (POSITION pp = core ? core->GetParts().GetHeadPosition() : nullptr; pp; ++p) {
    CShapeWithStyle* part = core->GetParts().GetNext(pp);
    if (p != partIndex) continue;
    int i = 0;
    for (POSITION pos = part->GetHeadPosition(); pos; ++i) {
      CShapeRecord* r = part->GetNext(pos);
      if (i == index) return r;
    }
  }
  return nullptr;
}

}  // namespace

void CStageController::CancelSlice() {
  if (!m_sliceShape) return;
  m_sliceShape = nullptr;
  InvalidateAllWindow();
}

CDoublePoint CStageController::GetSliceStart() const {
  CShapeRecord* r = m_sliceShape ? RecordAtPlace(m_sliceShape->GetOwnCore(), m_slicePart, m_sliceRecord) : nullptr;
  if (!r) return CDoublePoint();
  return ShapeToWindowTwips(m_sliceShape).TransformPointPerspective(r->GetPoint(0)) / 20.0;
}

bool CStageController::PreparePointMenu(const CDoublePoint& window, SPointMenu& out) {
  m_pointGraphic = nullptr;
  m_pointRecord = nullptr;
  out = SPointMenu();
  m_pointer = window;
  m_pointMenuAt = window;
  if (!GetTimeline()) return false;
  // The points have their menu where they are edited: in the Subselection
  // mode, and with the pen (not while Ctrl lends the select tool); never
  // where nothing of the selection may change.
  const bool pen = m_toolId == EStageTool::kPen && !IsSelectToolLent();
  const bool reshape = m_toolId == EStageTool::kSelect && !IsTemporaryPlainSelect() &&
                       GetSelectMode() == ESelectMode::kReshape;
  if ((!pen && !reshape) || CSelectTool::GetSelectionColorKind(*this) == 0) return false;
  SyncViewMatrix();
  const CDoublePoint twips = window * 20.0;
  for (CSymbolObj* o : GetSelectedObjects()) {
    auto* g = dynamic_cast<CGraphicObj*>(o);
    // Auto shapes keep their outline to their parameters; a shape linked to
    // a library asset or read-only keeps its points.
    if (!g || g->IsAutoShape() || g->IsLocked() || g->ArePropertiesReadonlyOrLinked() || !g->GetOwnCore()) continue;
    CShapeRecord* record = nullptr;
    int code = kHitNothing;
    double t = 0;
    CShapeWithStyle* part = g->FindRecordAt(twips, record, code, t, kHitModeNoControls);
    if (!part || !record) continue;
    if (code == kHitVertex) {
      out.vertex = true;
    } else if (code == kHitCurve && t > 1e-10 && record->IsEdge()) {
      out.vertex = false;
    } else {
      continue;
    }
    m_pointGraphic = g;
    m_pointRecord = record;
    m_pointT = t;
    m_pointVertex = out.vertex;
    out.canClose = part->CanClose();
    if (out.vertex) {
      out.canCusp = record->CanMakeCusp();
      out.canSmooth = record->CanMakeSmooth();
      out.canSymmetrical = record->CanMakeSymmetrical();
      out.canSharpen = record->CanMakeSharp();
      out.vertexType = record->IsCusp() ? kVertexCusp
                       : record->IsSmooth() ? kVertexSmooth
                       : record->IsSymmetrical() ? kVertexSymmetrical
                                                 : -1;
    } else {
      out.edgeKind = record->IsLine() ? 1 : record->IsQuadratic() ? 2 : 3;
    }
    return true;
  }
  return false;
}

bool CStageController::RunPointCommand(unsigned command) {
  CGraphicObj* g = m_pointGraphic;
  CShapeRecord* record = m_pointRecord;
  const double t = m_pointT;
  const bool vertex = m_pointVertex;
  m_pointGraphic = nullptr;
  m_pointRecord = nullptr;
  // The shape must still be a selected one (the menu ran modally, but the
  // document may have been replaced under it).
  bool found = false;
  for (CSymbolObj* o : GetSelectedObjects()) found = found || o == g;
  if (!found || !record || record->GetShapeCore() != g->GetOwnCore() || g->ArePropertiesReadonlyOrLinked()) return false;
  const CString name = g->GetNameOrTypeName();
  // The shapes whose selected points a command on a selected point acts
  // on: every selected shape that may be reshaped (the Subselection mode
  // keeps points of several), the clicked one first.
  std::vector<CGraphicObj*> shapes{g};
  for (CSymbolObj* o : GetSelectedObjects())
    if (auto* other = dynamic_cast<CGraphicObj*>(o); other && other != g && other->GetOwnCore() && !other->IsLocked() &&
                                                    !other->ArePropertiesReadonlyOrLinked())
      shapes.push_back(other);
  auto shapeOf = [&](const CShapeRecord* r) -> CGraphicObj* {
    for (CGraphicObj* s : shapes)
      if (r->GetShapeCore() == s->GetOwnCore()) return s;
    return nullptr;
  };
  auto shapeEdit = [&](const char16_t* label, const std::function<bool(CSymbolObj& timeline)>& edit) {
    return Edit(CString(label) + name, [&](CSymbolObj& timeline) {
      for (CGraphicObj* s : shapes) s->NormalizePendingShape();
      if (!edit(timeline)) return false;
      for (CGraphicObj* s : shapes) s->ResetShapeAtFrameCache();
      return true;
    });
  };
  auto* edge = record->IsEdge() ? static_cast<CEdge*>(record) : nullptr;
  // The vertices a vertex command acts on: every selected vertex of the
  // selected shapes when the clicked one is selected, else the clicked one.
  auto actedOn = [&] {
    std::vector<CShapeRecord*> out{record};
    if (!record->IsSelected()) return out;
    for (CShapeRecord* r : PointSelection().GetRecords())
      if (r != record && shapeOf(r)) out.push_back(r);
    return out;
  };
  // The edges an edge command acts on: when the clicked edge and the
  // vertex it starts at are selected, every edge of the selected shapes
  // whose two ends are; else the clicked one.
  auto edgeStart = [](CShapeRecord* e) { return e->GetPrevious(); };
  auto edgesActedOn = [&] {
    std::vector<CEdge*> out{edge};
    auto bothSelected = [&](CShapeRecord* e) {
      CShapeRecord* start = edgeStart(e);
      return e->IsSelected() && start && start->IsSelected();
    };
    if (!edge || !bothSelected(edge)) return out;
    for (CShapeRecord* r : PointSelection().GetRecords())
      if (r != edge && r->IsEdge() && shapeOf(r) && bothSelected(r)) out.push_back(static_cast<CEdge*>(r));
    return out;
  };
  // Any other command lets a pending slice go.
  if (command != kPointSlice) CancelSlice();
  if (command == kPointSlice) {
    CShapeRecord* start = m_sliceShape == g ? RecordAtPlace(g->GetOwnCore(), m_slicePart, m_sliceRecord) : nullptr;
    if (!start) {
      // The first step: a vertex marks the start; an edge gets one where it
      // was clicked, which is the start (one undo entry of its own).
      // (The split edge ends at the new vertex.)
      if (!vertex && !shapeEdit(u"End slice for ",
                                [&](CSymbolObj&) { return edge && edge->SplitLinked(t, nullptr, false); }))
        return false;
      CShapeRecord* vertexRecord = record;
      const auto [partIndex, index] = RecordPlace(g->GetOwnCore(), vertexRecord);
      if (partIndex < 0) return false;
      m_sliceShape = g;
      m_slicePart = partIndex;
      m_sliceRecord = index;
      // The pointer comes back from the menu to the point, where the
      // slice's line starts.
      if (onWarpPointer) onWarpPointer(m_pointMenuAt);
      InvalidateAllWindow();
      return true;
    }
    // The second step: cut from the start to this vertex (an edge first
    // gets a vertex where it was clicked), one undo entry.
    m_sliceShape = nullptr;
    InvalidateAllWindow();
    return shapeEdit(u"Start Slice for ", [&](CSymbolObj&) {
      CShapeRecord* end = record;
      if (!vertex && (!edge || !edge->SplitLinked(t, nullptr, false))) return false;
      CShapeRecords* part = start->GetOwnerList();
      return part && end->GetOwnerList() == part && part->Slice(start, end);
    });
  }
  switch (command) {
    case kPointCusp:
    case kPointSmooth:
    case kPointSymmetrical: {
      if (!vertex) return false;
      const int type = command == kPointCusp ? kVertexCusp : command == kPointSmooth ? kVertexSmooth : kVertexSymmetrical;
      const bool same = type == kVertexCusp ? record->IsCusp()
                        : type == kVertexSmooth ? record->IsSmooth()
                                                : record->IsSymmetrical();
      if (same) return false;
      const bool allowed = type == kVertexCusp ? record->CanMakeCusp()
                           : type == kVertexSmooth ? record->CanMakeSmooth()
                                                   : record->CanMakeSymmetrical();
      if (!allowed) return false;
      const char16_t* label = type == kVertexCusp ? u"Make cusp for "
                              : type == kVertexSmooth ? u"Make smooth for "
                                                      : u"Make symmetrical for ";
      return shapeEdit(label, [&](CSymbolObj&) {
        // A selected vertex: every selected vertex of the shape takes the
        // type; else the clicked one alone.
        for (CShapeRecord* r : actedOn()) {
          const bool can = type == kVertexCusp ? r->CanMakeCusp()
                           : type == kVertexSmooth ? r->CanMakeSmooth()
                                                   : r->CanMakeSymmetrical();
          if (can) r->SetVertexType(type, false);
        }
        return true;
      });
    }
    case kPointSharpen:
      if (!vertex || !record->CanMakeSharp()) return false;
      return shapeEdit(u"Make sharp for ", [&](CSymbolObj&) {
        // Edges that are straight already: nothing changes, no entry.
        auto controls = [&] {
          int n = 0;
          for (CGraphicObj* s : shapes)
            for (CShapeRecord* r : ShapePointRecords(s)) n += r->GetControlPointCount();
          return n;
        };
        const int before = controls();
        for (CShapeRecord* r : actedOn())
          if (r->CanMakeSharp()) r->StraightenAtVertex();
        return controls() != before;
      });
    case kPointRemove: {
      if (!vertex) return false;
      const bool removed = shapeEdit(u"Remove anchor from ", [&](CSymbolObj&) {
        if (!g->GetOwnCore()) return false;
        const std::vector<CShapeRecord*> doomed = actedOn();
        std::vector<std::pair<CShapeRecord*, CGraphicObj*>> owned;
        for (CShapeRecord* r : doomed)
          if (CGraphicObj* s = shapeOf(r)) owned.emplace_back(r, s);
        if (record->IsSelected()) PointSelection().Clear();
        for (const auto& [r, s] : owned) {
          CShapeCore* core = s->GetOwnCore();
          if (!core || core->IsEmpty()) continue;
          // A removal may take neighbours or a whole part with it: only a
          // record still in the shape is removed.
          const std::vector<CShapeRecord*> left = ShapePointRecords(s);
          if (std::find(left.begin(), left.end(), r) == left.end()) continue;
          CShapeRecords* part = r->GetOwnerList();
          if (!part) continue;
          part->DeleteVertexLinked(r->GetListPosition(), true, true);
          // A part left without an edge goes; a shape left without a part
          // is deleted.
          bool edges = false;
          for (POSITION pos = part->GetHeadPosition(); pos && !edges;) edges = part->GetNext(pos)->IsEdge();
          if (!edges) core->RemoveShapeAt(part->GetPartPosition());
        }
        for (auto it = shapes.begin(); it != shapes.end();) {
          CGraphicObj* s = *it;
          if (!s->GetOwnCore() || !s->GetOwnCore()->IsEmpty()) {
            ++it;
            continue;
          }
          it = shapes.erase(it);
          // The emptied shape leaves its parent alone: the other shapes and
          // their selected points stay as they were.
          CDorvoObj* parent = s->GetParent();
          POSITION at = parent ? parent->FindChild(s) : nullptr;
          if (!at) continue;
          parent->DeleteChildAt(at);
          // The panels list the objects left.
          parent->UpdateAllViews();
          // A group's outline is what is left in it (a button keeps its
          // states' own).
          if (auto* group = dynamic_cast<CSymbolObj*>(parent); group && !group->IsButtonObj())
            group->InvalidateBoundsCache();
        }
        return true;
      });
      // The selection may have lost a shape and points.
      if (removed) NotifySelectionChanged();
      return removed;
    }
    case kPointInsert:
    case kPointCloseShape:
      break;
    case kEdgeLinear:
    case kEdgeQuadratic:
    case kEdgeCubic: {
      if (vertex || !edge) return false;
      const int kind = command == kEdgeLinear ? 1 : command == kEdgeQuadratic ? 2 : 3;
      if ((kind == 1 && edge->IsLine()) || (kind == 2 && edge->IsQuadratic()) || (kind == 3 && edge->IsCubic()))
        return false;
      const char16_t* label = kind == 1 ? u"Make linear for " : kind == 2 ? u"Make quadratic for " : u"Make cubic for ";
      return shapeEdit(label, [&](CSymbolObj&) {
        for (CEdge* e : edgesActedOn()) {
          if (kind == 1) e->ConvertToLine();
          else if (kind == 2) e->ConvertToQuadratic();
          else e->ConvertToCubic();
        }
        return true;
      });
    }
    default:
      return false;
  }
  if (command == kPointCloseShape) {
    CShapeRecords* part = record->GetOwnerList();
    if (!part || !part->CanClose()) return false;
    return shapeEdit(u"Close shape for ", [&](CSymbolObj&) {
      part->Close();
      return true;
    });
  }
  // A vertex inserted: on an edge where it was clicked; on a vertex at the
  // end of its edge (or, for the start of an outline, at the start of the
  // edge after it), so that the new vertex lies on the old one.
  return shapeEdit(vertex ? u"Inser anchor to " : u"End slice for ", [&](CSymbolObj&) {
    if (!vertex) return edge && edge->SplitLinked(t, nullptr, false);
    if (edge) return edge->SplitLinked(1.0, nullptr, true);
    CShapeRecord* next = record->GetNext();
    return next && next->IsEdge() && static_cast<CEdge*>(next)->SplitLinked(0.0, nullptr, true);
  });
}

// ---- counters of component handles ------------------------------------------------------------

namespace {
// What a handle without a counter answers.
constexpr int kNoHandleCounter = -2147483647 - 1;
}  // namespace

bool CStageController::ChangeHandleCounter(CSymbolObj* object, int handle, bool decrease) {
  if (!object) return false;
  const int counter = GetHandleCounter(*object, handle);
  if (counter == kNoHandleCounter) return false;
  if (decrease ? counter <= kNoHandleCounter + 1 : counter == 0x7FFFFFFF) return false;
  return Edit(CString(decrease ? u"Decreases Counter" : u"Increases Counter"), [&](CSymbolObj&) {
    if (!SetHandleCounter(*object, handle, decrease ? counter - 1 : counter + 1)) return false;
    // The component draws itself again from its counter; a failing hook
    // keeps its message on the component and the counter stays.
    object->RunUpdateEvent();
    return true;
  });
}

bool CStageController::PrepareMotionPathMenu(const CDoublePoint& window) {
  m_motionObject = nullptr;
  m_motionEffect = nullptr;
  if (!GetTimeline() || !CSelectTool::MayChangeSelection(*this)) return false;
  SyncViewMatrix();
  std::vector<CSymbolObj*> objects;
  for (CSymbolObj* o : GetSelectedObjects())
    if (!o->IsLocked()) objects.push_back(o);
  const SMotionHit hit = HitTestMotionPaths(objects, window, false);
  if (!hit.object || hit.part != 0 || !hit.effect) return false;
  m_motionObject = hit.object;
  m_motionEffect = hit.effect;
  return true;
}

bool CStageController::RunMotionPathCommand(unsigned command) {
  CSymbolObj* object = m_motionObject;
  CEffectBase* effect = m_motionEffect;
  m_motionObject = nullptr;
  m_motionEffect = nullptr;
  if (command != kMotionDeleteVertex || !object || !effect) return false;
  // The object must still be one of the selection the menu was opened on.
  const std::vector<CSymbolObj*> selection = GetSelectedObjects();
  if (std::find(selection.begin(), selection.end(), object) == selection.end()) return false;
  const bool last = effect == object->GetEffectList().GetLastEffect();
  if (!DeleteMotionVertex(*this, *object, effect, CString(u"Delete vertex from motion path"))) return false;
  // A tangent pulled from the last keyframe went with it.
  if (last)
    if (auto* keyframe = dynamic_cast<CKeyframeTool*>(GetTool(EStageTool::kKeyframe))) keyframe->ForgetPendingTangent();
  return true;
}

bool CStageController::PrepareCounterMenu(const CDoublePoint& window) {
  m_counterObject = nullptr;
  m_counterHandle = -1;
  m_counterAutoRecord = -1;
  SyncViewMatrix();
  const std::vector<CSymbolObj*> selection = GetSelectedObjects();
  for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
    if ((*it)->IsLocked()) continue;
    // An auto shape's counter (a polygon's sides, a star's points).
    if (auto* g = dynamic_cast<CGraphicObj*>(*it); g && g->IsAutoShape()) {
      const int record = AutoShapeCounterAt(g, window);
      if (record >= 0) {
        m_counterObject = g;
        m_counterAutoRecord = record;
        return true;
      }
    }
    CRect r;
    const int h = HitTestComponentHandle(**it, window * 20.0, r);
    if (h >= 0 && GetHandleCounter(**it, h) != kNoHandleCounter) {
      m_counterObject = *it;
      m_counterHandle = h;
      return true;
    }
  }
  return false;
}

bool CStageController::IsPointWithoutMenu(const CDoublePoint& window) {
  SyncViewMatrix();
  for (CSymbolObj* o : GetSelectedObjects()) {
    if (o->IsLocked()) continue;
    if (auto* g = dynamic_cast<CGraphicObj*>(o); g && g->IsAutoShape()) {
      CShapeWithStyle* part = g->GetOwnCore() ? g->GetOwnCore()->GetFirstShape() : nullptr;
      if (!part || AutoShapeCounterAt(g, window) >= 0) continue;
      const CMatrix3 toWindow = ShapeToWindowTwips(g);
      for (POSITION pos = part->GetHeadPosition(); pos;)
        if ((toWindow.TransformPointPerspective(part->GetNext(pos)->GetPoint(0)) / 20.0).Distance(window) <= 4)
          return true;
    }
    CRect r;
    const int h = HitTestComponentHandle(*o, window * 20.0, r);
    if (h >= 0 && GetHandleCounter(*o, h) == kNoHandleCounter) return true;
  }
  return false;
}

CString CStageController::FormatStageTip(const CString& text) {
  CString tip = text;
  while (!tip.IsEmpty() && (tip.Right(1) == CString(u"\n") || tip.Right(1) == CString(u"\r")))
    tip = tip.Left(tip.GetLength() - 1);
  CString out;
  for (int i = 0; i < tip.GetLength(); ++i) {
    if (tip[i] == u'\t') out += CString(u"    ");
    else out += tip[i];
  }
  constexpr int kLongest = 256;
  if (out.GetLength() > kLongest) out = out.Left(kLongest) + CString(u"...");
  return out;
}

CString CStageController::HandleTipAt(const CDoublePoint& window) {
  if (!dynamic_cast<CSelectTool*>(GetTool())) return CString();
  SyncViewMatrix();
  for (CSymbolObj* o : GetSelectedObjects()) {
    CRect r;
    const int h = HitTestComponentHandle(*o, window * 20.0, r);
    if (h < 0) continue;
    // The first handle hit answers, with or without a tip.
    return FormatStageTip(GetHandleTooltip(*o, h));
  }
  return CString();
}

bool CStageController::RunCounterCommand(unsigned command) {
  if (command != kCounterIncrease && command != kCounterDecrease) return false;
  CSymbolObj* object = m_counterObject;
  m_counterObject = nullptr;
  // The object must still be one of the selection the menu was opened on.
  const std::vector<CSymbolObj*> selection = GetSelectedObjects();
  if (!object || std::find(selection.begin(), selection.end(), object) == selection.end()) return false;
  if (m_counterAutoRecord >= 0)
    return ChangeAutoShapeCounter(dynamic_cast<CGraphicObj*>(object), m_counterAutoRecord, command == kCounterDecrease);
  return ChangeHandleCounter(object, m_counterHandle, command == kCounterDecrease);
}

bool CStageController::ChangeAutoShapeCounter(CGraphicObj* shape, int record, bool decrease) {
  if (!shape || !shape->IsAutoShape() || shape->IsLocked()) return false;
  return Edit(CString(decrease ? u"Decreases Counter" : u"Increases Counter"), [&](CSymbolObj&) {
    if (!shape->GetOwnCore()->ChangeAutoShapeCounter(record, decrease)) return false;
    shape->ResetShapeAtFrameCache();
    shape->SetModifiedUp();
    return true;
  });
}
