// The select tool's perspective mode: a corner of a selected shape's frame
// dragged to a new place distorts the shape so that the frame becomes the
// dragged quadrilateral.
#include <cmath>

#include "document/doc_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/symbol_obj.h"
#include "stage/stage_controller.h"
#include "stage/select_tool.h"

namespace {

// A corner is taken within this distance (pixels).
constexpr double kCornerReach = 4;

// The matrix from a shape's points to window twips (with the shape
// matrix's perspective terms: map with TransformPointPerspective).
CMatrix3 PointsToWindowTwips(CGraphicObj* g) {
  CMatrix3 view;
  g->GetViewMatrix(view, false);
  return MatMul(g->GetOwnCore()->GetScaledMatrix(), view);
}

// The frame of the shape's points as stored, before its shape matrix, and
// its corners from the top-left clockwise.
bool PointFrame(const CShapeCore* core, CDoublePoint out[4]) {
  CDoubleRect b;
  b.SetEmpty();
  const CShapePartList& parts = core->GetParts();
  for (POSITION pos = parts.GetHeadPosition(); pos;) {
    const CShapeWithStyle* part = parts.GetNext(pos);
    for (POSITION rp = part->GetHeadPosition(); rp;) {
      const CShapeRecord* r = part->GetNext(rp);
      for (int i = 0; i < r->GetPointCount(); ++i) b.UnionWith(CDoubleRect(r->GetPoint(i)));
    }
  }
  if (b.IsEmpty() || b.Width() <= 0 || b.Height() <= 0) return false;
  out[0] = {b.left, b.top};
  out[1] = {b.right, b.top};
  out[2] = {b.right, b.bottom};
  out[3] = {b.left, b.bottom};
  return true;
}

double Turn(const CDoublePoint& a, const CDoublePoint& b, const CDoublePoint& c) {
  return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

// Every turn of the quadrilateral goes the same way, none flat.
bool IsConvex(const CDoublePoint q[4]) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const double c = Turn(q[i], q[(i + 1) % 4], q[(i + 2) % 4]);
    if (std::fabs(c) < 1e-6) return false;
    const int s = c > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

// Where the line through `a` along `da` meets the line through `b` along
// `db`; `b` itself when they are parallel.
CDoublePoint Meet(const CDoublePoint& a, const CDoublePoint& da, const CDoublePoint& b, const CDoublePoint& db) {
  const double d = da.x * db.y - da.y * db.x;
  if (std::fabs(d) < 1e-12) return b;
  const double s = ((b.x - a.x) * db.y - (b.y - a.y) * db.x) / d;
  return a + da * s;
}

}  // namespace

bool CSelectTool::GetPerspectiveCorners(const CStageController& stage, CSymbolObj* object, CDoublePoint out[4]) {
  // The mode's own test: the movie lets the selection be given a
  // perspective (the select tool current in that mode, not lent to
  // another tool by Ctrl).
  CDocObj* root = stage.GetDocObj();
  if (!root || !root->IsSelectionConstrained()) return false;
  auto* g = dynamic_cast<CGraphicObj*>(object);
  if (!g || g->IsLocked() || g->IsAutoShape() || g->ArePropertiesReadonlyOrLinked()) return false;
  CShapeCore* core = g->GetOwnCore();
  if (!core || !core->GetFirstShape()) return false;
  if (CSymbolObj* timeline = stage.GetTimeline(); !timeline || timeline->IsReadonlyChildren()) return false;
  CDoublePoint c[4];
  if (!PointFrame(core, c)) return false;
  const CMatrix3 toWindow = PointsToWindowTwips(g);
  for (int i = 0; i < 4; ++i) {
    out[i] = toWindow.TransformPointPerspective(c[i]) / 20.0;
    if (!std::isfinite(out[i].x) || !std::isfinite(out[i].y)) return false;
  }
  return true;
}

bool CSelectTool::PressPerspectiveCorner(const CDoublePoint& window) {
  if (GetEffectiveMode() != ESelectMode::kPerspective) return false;
  const std::vector<CSymbolObj*> selection = m_stage.GetSelectedObjects();
  for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
    CDoublePoint c[4];
    if (!GetPerspectiveCorners(m_stage, *it, c)) continue;
    for (int i = 0; i < 4; ++i) {
      if (c[i].Distance(window) > kCornerReach) continue;
      m_mode = Mode::kPerspective;
      m_shape = *it;
      m_corner = i;
      for (int k = 0; k < 4; ++k) m_perspectiveStart[k] = m_perspectiveQuad[k] = c[k];
      return true;
    }
  }
  return false;
}

void CSelectTool::DragPerspectiveCorner() {
  const CDoublePoint* b = m_perspectiveStart;
  const int t = m_corner, opposite = (t + 2) % 4, previous = (t + 3) % 4, next = (t + 1) % 4;
  CDoublePoint n[4] = {b[0], b[1], b[2], b[3]};
  const CDoublePoint p = m_current;
  if (m_constrain) {
    // The corner slides along one of its two sides, whichever is nearer to
    // the pointer; with Alt the other end of that side goes the other way.
    const CDoublePoint x1 = Meet(b[t], b[previous] - b[t], p, b[next] - b[t]);
    const CDoublePoint x2 = Meet(b[t], b[next] - b[t], p, b[previous] - b[t]);
    if (x2.Distance(p) > x1.Distance(p)) {
      n[t] = x1;
      if (m_alt) n[previous] = n[previous] - (x1 - b[t]);
    } else {
      n[t] = x2;
      if (m_alt) n[next] = n[next] - (x2 - b[t]);
    }
  } else {
    n[t] = p;
    // Alt: the opposite corner goes the other way.
    if (m_alt) n[opposite] = n[opposite] - (p - b[t]);
  }
  if (!IsConvex(n)) {
    // Not across the lines through the other corners: the frame goes as far
    // towards the pointer's as it stays convex.
    const CDoublePoint* last = m_perspectiveQuad;
    double good = 0, bad = 1;
    for (int step = 0; step < 24; ++step) {
      const double mid = (good + bad) / 2;
      CDoublePoint q[4];
      for (int k = 0; k < 4; ++k) q[k] = last[k] + (n[k] - last[k]) * mid;
      (IsConvex(q) ? good : bad) = mid;
    }
    for (int k = 0; k < 4; ++k) n[k] = last[k] + (n[k] - last[k]) * good;
  }
  for (int k = 0; k < 4; ++k) m_perspectiveQuad[k] = n[k];
}

void CSelectTool::CommitPerspective() {
  auto* g = dynamic_cast<CGraphicObj*>(m_shape);
  m_corner = -1;
  CDoublePoint now[4];
  if (!g || !GetPerspectiveCorners(m_stage, g, now)) return;
  bool moved = false;
  for (int k = 0; k < 4; ++k) moved = moved || m_perspectiveQuad[k].Distance(m_perspectiveStart[k]) >= 0.5;
  if (!moved) return;
  const CDoublePoint quad[4] = {m_perspectiveQuad[0], m_perspectiveQuad[1], m_perspectiveQuad[2], m_perspectiveQuad[3]};
  m_stage.Edit(CString(u"Drag handle for ") + g->GetNameOrTypeName(), [&](CSymbolObj&) {
    CShapeCore* core = g->GetOwnCore();
    CMatrix3 view;
    g->GetViewMatrix(view, false);
    if (view.IsSingular()) return false;
    // A perspective kept from an earlier drag is replaced: the new one maps
    // the same points. Any other shape matrix goes into the points first.
    if (!core->HasPendingMatrix()) g->BakeTransformKeepingHandles();
    // The frame of the points, and where the drag put its corners, in the
    // object's own coordinates.
    CDoublePoint from[4], to[4];
    if (!PointFrame(core, from)) return false;
    for (int i = 0; i < 4; ++i) to[i] = view.InverseTransformPoint(quad[i] * 20.0);
    CMatrix3 perspective;
    if (!perspective.SetPerspectiveFromQuads(from, to)) return false;
    core->SetPendingPerspectiveMatrix(perspective);
    g->ResetShapeAtFrameCache();
    g->InvalidateBoundsCache();
    return true;
  });
}
