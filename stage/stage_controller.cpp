#include "stage/stage_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "components/authoring_options.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "imaging/filter_list.h"
#include "model/cached_options.h"
#include "model/stage_options.h"
#include "model/handle_drag.h"
#include "model/guide_line.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "player/filters.h"
#include "player/stream.h"
#include "stage/stage_group_transform.h"
#include "stage/fill_tool.h"
#include "stage/keyframe_tool.h"
#include "stage/select_tool.h"
#include "stage/shape_tools.h"
#include "stage/text_tool.h"
#include "stage/view_tools.h"
#include "text/text_obj.h"

namespace {
// Antialiasing and strokes reach a little beyond an object's bounds.
constexpr int kDirtyGrow = 4;

CStageController::ExtraToolFactory& ExtraFactory() {
  static CStageController::ExtraToolFactory factory = nullptr;
  return factory;
}
}  // namespace

void CStageController::SetExtraToolFactory(ExtraToolFactory factory) { ExtraFactory() = factory; }

CStageController::CStageController() {
  m_tools[EStageTool::kSelect] = std::make_unique<CSelectTool>(*this);
  m_tools[EStageTool::kRectangle] = std::make_unique<CBoxShapeTool>(*this, CBoxShapeTool::kRectangle);
  m_tools[EStageTool::kEllipse] = std::make_unique<CBoxShapeTool>(*this, CBoxShapeTool::kEllipse);
  m_tools[EStageTool::kLine] = std::make_unique<CBoxShapeTool>(*this, CBoxShapeTool::kLine);
  m_tools[EStageTool::kPencil] = std::make_unique<CPencilTool>(*this);
  m_tools[EStageTool::kPen] = std::make_unique<CPenTool>(*this);
  m_tools[EStageTool::kText] = std::make_unique<CTextTool>(*this);
  m_tools[EStageTool::kKnife] = std::make_unique<CKnifeTool>(*this);
  m_tools[EStageTool::kHand] = std::make_unique<CHandTool>(*this);
  m_tools[EStageTool::kZoom] = std::make_unique<CZoomTool>(*this);
  m_tools[EStageTool::kKeyframe] = std::make_unique<CKeyframeTool>(*this);
  m_tools[EStageTool::kFillTransform] = std::make_unique<CFillTransformTool>(*this);
  if (ExtraFactory())
    for (EStageTool id : {EStageTool::kStandardComponent, EStageTool::kCustomComponent})
      if (std::unique_ptr<CStageTool> tool = ExtraFactory()(*this, id)) m_tools[id] = std::move(tool);
  m_tool = m_tools[EStageTool::kSelect].get();
}

CStageController::~CStageController() = default;

namespace {
CSelectTool* SelectToolOf(const CStageController& c);
}  // namespace

const char16_t* ToolDisplayName(EStageTool tool) {
  switch (tool) {
    case EStageTool::kRectangle: return u"Rectangle Tool";
    case EStageTool::kEllipse: return u"Ellipse Tool";
    case EStageTool::kLine: return u"Line Tool";
    case EStageTool::kPencil: return u"Pencil Tool";
    case EStageTool::kPen: return u"Pen Tool";
    case EStageTool::kText: return u"Text Tool";
    default: return u"";
  }
}

namespace {
CSelectTool* SelectToolOf(const CStageController& c) { return static_cast<CSelectTool*>(c.GetTool(EStageTool::kSelect)); }
}  // namespace

CShapePointSelection& CStageController::PointSelection() const {
  if (CDocObj* root = GetDocObj()) return root->GetVertexSelection();
  return m_points;
}

void CStageController::SetDocument(CDorvoDoc* doc) {
  m_resizePending = false;
  ++m_resizeBurst;
  if (m_tool) m_tool->Cancel();
  if (m_gesture) m_gesture->Cancel();
  m_gesture = m_hoverTool = nullptr;
  m_pressed = false;
  m_sliceShape = nullptr;
  if (doc != m_doc) {
    m_points.Clear();
    if (m_doc) KeepView();
    // The group standing for the last movie's selection belongs to it.
    CGroupTransform::Release(false);
  }
  m_doc = doc;
  m_opened = nullptr;
  m_viewClip = nullptr;
  m_view.SetWorkAreaCentred(false);
  m_frame = 0;
  if (CDocObj* root = GetDocObj()) {
    double w = 0, h = 0;
    root->GetStageSize(w, h);
    m_view.SetStageSize(w, h);
    m_view.CenterStage();
    // The select tool takes up the working mode the movie keeps.
    CSelectTool* select = SelectToolOf(*this);
    const int kept = root->GetSelectToolMode();
    if (kept == CDocObj::kSelectTransform) select->SetWorkMode(ESelectMode::kTransform);
    else if (kept == CDocObj::kSelectPerspective) select->SetWorkMode(ESelectMode::kPerspective);
    else if (select->GetWorkMode() != ESelectMode::kReshape) select->SetWorkMode(ESelectMode::kPlain);
  }
  SyncViewMatrix();
  m_picture.InvalidateAllContent();
  InvalidateAllWindow();
}

void CStageController::KeepView() {
  CStageView kept = m_view;
  // A movie clip shown on its own keeps its view in itself; what the movie
  // keeps is its scenes' view.
  if (m_viewClip) {
    kept.SetWorkAreaCentred(false);
    if (!kept.SetViewMatrix(m_sceneView)) kept.CenterStage();
  }
  // A view the user never zoomed or scrolled is placed afresh next time,
  // as the initial zoom says then.
  if (kept.IsAsOpened()) m_keptViews.erase(m_doc);
  else m_keptViews[m_doc] = kept;
}

bool CStageController::RestoreKeptView() {
  const auto it = m_doc ? m_keptViews.find(m_doc) : m_keptViews.end();
  if (it == m_keptViews.end()) return false;
  const double w = m_view.GetStageWidth(), h = m_view.GetStageHeight();
  const int windowW = m_view.GetWindowWidth(), windowH = m_view.GetWindowHeight();
  m_view = it->second;
  m_keptViews.erase(it);
  // What is kept is the scenes' view: a clip shown on its own takes up its
  // own view from there again.
  m_viewClip = nullptr;
  m_view.SetWorkAreaCentred(false);
  // The movie's stage may have been resized through a script meanwhile; the
  // window may have changed with the panels around it, which the view
  // follows as it would have while shown.
  m_view.SetStageSize(w, h);
  SetWindowSize(windowW, windowH);
  SyncViewMatrix();
  m_picture.InvalidateView();
  InvalidateAllWindow();
  return true;
}

CDocObj* CStageController::GetDocObj() const { return m_doc ? m_doc->GetDocObj() : nullptr; }

CSymbolObj* CStageController::GetTimeline() const {
  CDocObj* root = GetDocObj();
  if (!root) return nullptr;
  auto* open = dynamic_cast<CSceneObj*>(root->GetCurrentTimelineOpen());
  // A movie clip opened on the stage is edited where it stands, unless a
  // clip inside it was opened on its own timeline since.
  if (m_opened) {
    for (CDorvoObj* p = open; p; p = p->GetParent())
      if (p == m_opened) return open;
    return m_opened;
  }
  if (open) return open;
  for (POSITION pos = root->GetChildren().GetHeadPosition(); pos;) {
    if (auto* scene = dynamic_cast<CSceneObj*>(root->GetChildren().GetNext(pos))) return scene;
  }
  return nullptr;
}

void CStageController::SetCurrentFrame(int frame) {
  frame = std::max(0, frame);
  if (frame == m_frame) return;
  m_frame = frame;
  m_picture.InvalidateAllContent();
  InvalidateAllWindow();
}

void CStageController::OnDocumentChanged() {
  ValidateOpened();
  if (CDocObj* root = GetDocObj()) {
    double w = 0, h = 0;
    root->GetStageSize(w, h);
    if (w != m_view.GetStageWidth() || h != m_view.GetStageHeight()) m_view.SetStageSize(w, h);
  }
  SyncViewMatrix();
  m_picture.InvalidateAllContent();
  InvalidateAllWindow();
}

void CStageController::OnSelectionChanged() { InvalidateAllWindow(); }

void CStageController::SetWindowSize(int w, int h) {
  const int oldW = m_view.GetWindowWidth(), oldH = m_view.GetWindowHeight();
  if (w == oldW && h == oldH) return;
  CDocObj* root = GetDocObj();
  const bool laidOut = root && oldW > 1 && oldH > 1 && w > 1 && h > 1;
  // A view set by other means than the stage's own zoom and scroll (the
  // stage centred as first shown) is the one the layout keeps; looked at
  // before the first size of a burst, while the view is still the one the
  // user saw.
  if (laidOut && !m_resizePending && GetAdjustZoomOnLayoutChange() &&
      (!root->HasViewLayout() || !(m_view.GetViewMatrix() == m_layoutView) || m_layoutW != oldW ||
       m_layoutH != oldH))
    StoreViewLayout();
  m_view.SetWindowSize(w, h);
  SyncViewMatrix();
  m_picture.InvalidateView();
  InvalidateAllWindow();
  if (!laidOut || m_resizePending) return;
  // A burst of sizes (a divider dragged) makes one adjustment, once the
  // input being handled is done.
  if (!afterInput) {
    AdjustToWindowSize();
    return;
  }
  m_resizePending = true;
  afterInput([this, burst = m_resizeBurst] {
    // (Another movie shown meanwhile starts from its own initial view.)
    if (burst == m_resizeBurst && m_resizePending) AdjustToWindowSize();
  });
}

void CStageController::AdjustToWindowSize() {
  m_resizePending = false;
  if (!GetDocObj() || m_view.GetWindowWidth() <= 1 || m_view.GetWindowHeight() <= 1) return;
  // With "Adjust zoom on layout change" the part of the movie in view stays
  // in view, centred, however the panels around the stage were laid out;
  // otherwise the zoom stays and the view is recorded as it now stands (a
  // stage still centred as first shown stays centred).
  // A movie still as its initial view placed it stays so: the user did not
  // zoom or scroll it.
  const bool opened = m_view.IsAsOpened();
  if (GetAdjustZoomOnLayoutChange() && RestoreViewLayout()) {
    if (opened) m_view.MarkAsOpened();
    return;
  }
  if (m_view.IsStageCentred()) StoreViewLayout();
  else CenterOnWindowPoint(CDoublePoint(m_view.GetWindowWidth() / 2.0, m_view.GetWindowHeight() / 2.0));
  if (opened) m_view.MarkAsOpened();
}

void CStageController::SetZoom(double zoom, const CDoublePoint& anchor) {
  // The movie playing on the stage is drawn at most ten times enlarged.
  if (CDocObj* root = GetDocObj()) zoom = std::min(zoom, root->GetZoomLimit());
  m_view.SetZoom(zoom, anchor);
  SyncViewMatrix();
  m_picture.InvalidateView();
  InvalidateAllWindow();
  StoreViewLayout();
  if (onViewChanged) onViewChanged();
}

void CStageController::SetZoomAndCentre(double zoom, const CDoublePoint& centre, bool withScope, bool storeLayout) {
  m_requestedZoom = zoom;
  m_requestedCentre = centre;
  CDocObj* root = GetDocObj();
  if (!root || !std::isfinite(zoom) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
  zoom = std::clamp(zoom, CStageView::kMinZoom, std::min(CStageView::kMaxZoom, root->GetZoomLimit()));
  const CDoublePoint now = WindowToDoc(CDoublePoint(m_view.GetWindowWidth() / 2.0, m_view.GetWindowHeight() / 2.0));
  if (zoom != m_view.GetZoom() || std::fabs(now.x - centre.x) > 1e-6 || std::fabs(now.y - centre.y) > 1e-6) {
    m_view.SetZoom(zoom);
    m_view.CenterOn(centre / 20.0);
    SyncViewMatrix();
    m_picture.InvalidateView();
    InvalidateAllWindow();
    if (withScope && onViewChanged) onViewChanged();
  }
  if (storeLayout) StoreViewLayout();
}

void CStageController::ZoomAround(double zoom, const CDoublePoint& centre) {
  ResetZoomRequest();
  SetZoomAndCentre(zoom, centre, true, true);
}

void CStageController::SetZoom(double zoom) {
  ZoomAround(zoom, WindowToDoc(CDoublePoint(m_view.GetWindowWidth() / 2.0, m_view.GetWindowHeight() / 2.0)));
}

void CStageController::ZoomIn() { SetZoom(m_view.GetZoom() * CStageView::kZoomStep); }

// (The stored double of two thirds, so that in and out return to the same
// zoom.)
void CStageController::ZoomOut() { SetZoom(m_view.GetZoom() * 0.6666666666666666); }

void CStageController::ZoomTo100() {
  const CDoubleRect wa = m_view.GetWorkArea();
  // The work area's centre on a whole pixel, as the window's centre is.
  const CDoublePoint c(std::round((wa.left + wa.right) / 2.0), std::round((wa.top + wa.bottom) / 2.0));
  ZoomAround(1.0, c * 20.0);
}

void CStageController::SetVisibleArea(const CDoubleRect& r) {
  if (!GetDocObj()) return;
  if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) || !std::isfinite(r.bottom)) return;
  // The view's fit: the factor (by the one side a flat rectangle has, 1
  // without either) less a 2 % margin, the rectangle's centre in the part
  // of the window the rulers leave.
  CStageView fitted = m_view;
  fitted.FitRect(r);
  const double limit = std::min(CStageView::kMaxZoom, GetDocObj()->GetZoomLimit());
  m_requestedZoom = fitted.GetZoom();
  m_requestedCentre = CDoublePoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  if (fitted.GetZoom() > limit) {
    SetZoomAndCentre(limit, m_requestedCentre, true, true);
    return;
  }
  m_view = fitted;
  SyncViewMatrix();
  m_picture.InvalidateView();
  InvalidateAllWindow();
  StoreViewLayout();
  if (onViewChanged) onViewChanged();
}

void CStageController::ZoomToFit() {
  const CDoubleRect w = m_view.GetWorkArea();
  SetVisibleArea(CDoubleRect(w.left * 20.0, w.top * 20.0, w.right * 20.0, w.bottom * 20.0));
}

void CStageController::ZoomToFitObjects() {
  // The selection, or else everything on the timeline, fills the window
  // with the same 2 % margin as the stage; with nothing there, the stage.
  CDoubleRect r;
  for (CSymbolObj* o : GetSelectedObjects()) {
    const CRect w = GetObjectWindowRect(o);
    if (w.right > w.left) r.UnionWith(CDoubleRect(w));
  }
  if (r.IsEmpty())
    if (CSymbolObj* timeline = GetTimeline())
      for (POSITION pos = timeline->GetChildren().GetHeadPosition(); pos;)
        if (auto* o = dynamic_cast<CSymbolObj*>(timeline->GetChildren().GetNext(pos))) {
          const CRect w = GetObjectWindowRect(o);
          if (w.right > w.left) r.UnionWith(CDoubleRect(w));
        }
  if (r.IsEmpty()) {
    ZoomToFit();
    return;
  }
  // (Kept clear of the rulers, which the stage draws over its window.)
  const CDoubleRect doc = m_view.WindowToDoc(r);
  m_view.SetRulerInset(RulerSize());
  SetVisibleArea(doc);
  m_view.SetRulerInset(0);
}

void CStageController::ZoomToFitAndResetScroll() {
  ZoomToFit();
  ResetZoomRequest();
}

void CStageController::ZoomToFitAll() {
  ZoomToFitObjects();
  ResetZoomRequest();
}

void CStageController::ZoomToRect(const CDoubleRect& docTwips) {
  ResetZoomRequest();
  SetVisibleArea(docTwips);
}

void CStageController::CenterOnWindowPoint(const CDoublePoint& window) {
  if (!GetDocObj()) return;
  const CDoublePoint p = WindowToDoc(window);
  m_view.CenterOn(p / 20.0);
  SyncViewMatrix();
  m_picture.InvalidateView();
  InvalidateAllWindow();
  StoreViewLayout();
}

void CStageController::ZoomAtWindowPoint(double zoom, const CDoublePoint& window) {
  CDocObj* root = GetDocObj();
  if (!root || !std::isfinite(zoom)) return;
  // (Clamped first: at a limit the point under the pointer stays put.)
  zoom = std::clamp(zoom, CStageView::kMinZoom, std::min(CStageView::kMaxZoom, root->GetZoomLimit()));
  const CDoublePoint p = WindowToDoc(window);
  const CDoublePoint half(m_view.GetWindowWidth() / 2.0, m_view.GetWindowHeight() / 2.0);
  // Under the new zoom with `p` under the pointer, the window's centre lies
  // (centre - pointer) / zoom pixels of the movie from it.
  ZoomAround(zoom, p + (half - window) / zoom * 20.0);
}

void CStageController::ResetZoomRequest() {
  m_requestedZoom = 1.7976931348623157e308;
  m_requestedCentre = CDoublePoint(0, 0);
}

void CStageController::StoreViewLayout() {
  CDocObj* root = GetDocObj();
  if (!root) return;
  const double zoom = m_view.GetZoom();
  const CDoublePoint centre =
      WindowToDoc(CDoublePoint(m_view.GetWindowWidth() / 2.0, m_view.GetWindowHeight() / 2.0));
  const CDoublePoint extent(m_view.GetWindowWidth() * 20.0 / zoom, m_view.GetWindowHeight() * 20.0 / zoom);
  // (A rectangle at the centre, as large as the extent.)
  root->SetViewLayout(centre, CDoublePoint(zoom, zoom), CDoubleRect(centre, extent));
  m_layoutView = m_view.GetViewMatrix();
  m_layoutW = m_view.GetWindowWidth();
  m_layoutH = m_view.GetWindowHeight();
}

bool CStageController::RestoreViewLayout() {
  CDocObj* root = GetDocObj();
  if (!root || !GetAdjustZoomOnLayoutChange() || !root->HasViewLayout()) return false;
  const CDoubleRect e = root->GetViewLayoutExtent();
  const double ew = e.right - e.left, eh = e.bottom - e.top;
  // The smaller of the two ratios; 1 where a stored side is next to none.
  auto ratio = [](double a, double b) { return std::fabs(b) < 1e-10 ? 1.0 : a / b; };
  const double zoom = std::min(ratio(m_view.GetWindowWidth() * 20.0, ew), ratio(m_view.GetWindowHeight() * 20.0, eh));
  SetZoomAndCentre(zoom, root->GetViewLayoutCentre(), true, false);
  m_layoutView = m_view.GetViewMatrix();
  m_layoutW = m_view.GetWindowWidth();
  m_layoutH = m_view.GetWindowHeight();
  return true;
}

void CStageController::UpdateScrollBars() {
  // In window pixels, as the view's range is: the bars' range runs from
  // the range's low end to its high end plus a window.
  CDocObj* root = GetDocObj();
  bool scenes = false;
  for (POSITION pos = root ? root->GetChildren().GetHeadPosition() : nullptr; pos && !scenes;)
    scenes = dynamic_cast<CSceneObj*>(root->GetChildren().GetNext(pos)) != nullptr;
  if (!scenes) {
    for (int bar = 0; bar < 2; ++bar) SetScrollInfoCached(bar, 0, 0, 0, 0);
    return;
  }
  const CDoubleRect r = m_view.GetScrollRange();
  const double zoom = m_view.GetZoom();
  const double lo[2] = {r.left * zoom, r.top * zoom}, hi[2] = {r.right * zoom, r.bottom * zoom};
  const double page[2] = {double(m_view.GetWindowWidth()), double(m_view.GetWindowHeight())};
  const double pos[2] = {m_view.GetScroll().x * zoom, m_view.GetScroll().y * zoom};
  for (int bar = 0; bar < 2; ++bar)
    SetScrollInfoCached(bar, lo[bar] * 20.0, (hi[bar] + page[bar]) * 20.0, page[bar] * 20.0, pos[bar] * 20.0);
}

void CStageController::SetScrollInfoCached(int bar, double low, double high, double page, double position) {
  bar &= 1;
  auto px = [](double twips) {
    const double v = std::round(twips / 20.0);
    return std::isfinite(v) ? LONG(std::clamp(v, -2147483648.0, 2147483647.0)) : LONG(0);
  };
  SScrollInfo info;
  info.low = px(low);
  info.high = px(high);
  info.page = px(page);
  info.position = px(position);
  if (m_scrollApplied[bar] && !m_scrollHeld[bar] && info == m_scrollInfo[bar]) return;
  m_scrollInfo[bar] = info;
  m_scrollHeld[bar] = true;
  if (!m_scrollUpdates) return;
  m_scrollHeld[bar] = false;
  m_scrollApplied[bar] = true;
  if (onScrollInfo) onScrollInfo(bar, info);
  ResetZoomRequest();
}

void CStageController::EnableScrollBarUpdates(bool on) {
  if (on == m_scrollUpdates) return;
  m_scrollUpdates = on;
  if (!on) return;
  // The horizontal bar first, as the window lays them out.
  for (int bar = 0; bar < 2; ++bar) {
    if (!m_scrollHeld[bar]) continue;
    m_scrollHeld[bar] = false;
    m_scrollApplied[bar] = true;
    if (onScrollInfo) onScrollInfo(bar, m_scrollInfo[bar]);
    ResetZoomRequest();
  }
}

int CStageController::AutoScrollStep(int p, int extent) {
  // (Integer division truncates toward zero: the edge pixel and the four
  // beyond it step one pixel on the near side, the far side grows from its
  // last pixel.)
  if (p < 0) return -std::min((4 - p) / 5, 100);
  if (p >= extent) return std::min((p - extent + 5) / 5, 100);
  return 0;
}

bool CStageController::AllowsAutoScroll() const {
  if (!m_pressed || IsGuideGesture()) return false;
  const CStageTool* tool = m_gesture ? m_gesture : m_tool;
  if (!tool || tool == GetTool(EStageTool::kHand)) return false;
  return tool->AllowsAutoScroll();
}

void CStageController::ScrollBy(double dx, double dy) {
  ResetZoomRequest();
  const CDoublePoint before = m_view.GetScroll();
  m_view.ScrollByWindowPixels(dx, dy);
  StoreViewLayout();
  // A gesture under way keeps its press on the same movie point.
  const CDoublePoint shift = (before - m_view.GetScroll()) * m_view.GetZoom();
  if (m_pressed && m_gesture && (shift.x != 0 || shift.y != 0)) m_gesture->OnViewScrolled(shift);
  SyncViewMatrix();
  m_picture.InvalidateView();
  InvalidateAllWindow();
  if (onViewChanged) onViewChanged();
}

void CStageController::SyncViewMatrix() {
  CDocObj* root = GetDocObj();
  if (!root) return;
  // Each movie clip edited on its own keeps its own zoom and scroll (its
  // view matrix, saved with it); the scenes share the movie's. The movie's
  // view transform is always the view shown, which the model maps by.
  CSpriteObj* alone = GetClipAlone();
  if (alone != m_viewClip) {
    if (!m_viewClip) m_sceneView = m_view.GetViewMatrix();
    m_viewClip = alone;
    m_view.SetWorkAreaCentred(alone != nullptr);
    if (alone) {
      if (!m_view.SetViewMatrix(*alone->GetSpriteMatrix())) {
        // A clip never shown alone: at the zoom of the view it came from,
        // its origin at the window's centre.
        m_view.CenterOn(CDoublePoint(0, 0));
      }
    } else if (!m_view.SetViewMatrix(m_sceneView)) {
      m_view.CenterStage();
    }
    m_picture.InvalidateView();
    InvalidateAllWindow();
  }
  if (alone) *alone->GetSpriteMatrix() = m_view.GetViewMatrix();
  root->SetViewTransform(m_view.GetViewMatrix());
}

bool CStageController::UpdatePicture(std::vector<CRect>* changed) {
  CDocObj* root = GetDocObj();
  if (!root) return false;
  SyncViewMatrix();
  // An opened clip is edited where it stands: the picture shows its scene.
  // A clip edited on its own timeline shows alone, at its own origin, over
  // the checkerboard when it keeps that option.
  CDorvoObj* shown = GetTimeline();
  CSpriteObj* alone = GetClipAlone();
  m_picture.SetCheckerboard(alone && alone->IsCheckerboardShown());
  while (!alone && shown && shown->IsSpriteObj()) {
    CDorvoObj* parent = shown->GetParent();
    CDorvoObj* up = parent ? parent->GetEnclosingTimeline() : nullptr;
    if (!up) break;
    shown = up;
  }
  return m_picture.Update(*root, shown, m_frame, m_view, changed);
}

void CStageController::InvalidateWindow(const CRect& r) {
  if (onInvalidate && r.right > r.left && r.bottom > r.top) onInvalidate(r);
}

void CStageController::InvalidateAllWindow() {
  InvalidateWindow(CRect(0, 0, m_view.GetWindowWidth(), m_view.GetWindowHeight()));
}

void CStageController::InvalidateContent(const CDoubleRect& docBounds) {
  const CRect r = m_view.EnclosingWindowRect(docBounds, kDirtyGrow);
  m_picture.InvalidateContent(r);
  InvalidateWindow(r);
}

CDoublePoint CStageController::Snap(const CDoublePoint& p, CSymbolObj* constraint) const {
  CDocObj* root = GetDocObj();
  if (!root) return m_guides.Snap(m_view, p);
  // The movie's snap works in stage pixels.
  CDocObj::SnapRequest request;
  request.point = p / 20.0;
  request.constraintObject = constraint;
  if (!root->SnapPoint(request)) return p;
  return request.result * 20.0;
}

CDoublePoint CStageController::SnapMovedPoints(const std::vector<CDoublePoint>& points) const {
  CDocObj* root = GetDocObj();
  if (!root) return m_guides.SnapMove(m_view, points);
  constexpr double kNone = std::numeric_limits<double>::infinity();
  CDoublePoint correction(0, 0), best(kNone, kNone);
  for (const CDoublePoint& p : points) {
    // Handles, guides and the grid in the movie's order; whole pixels only
    // once none of the points was taken on an axis.
    CDocObj::SnapRequest request;
    request.point = p / 20.0;
    request.pixelX = request.pixelY = false;
    if (!root->SnapPoint(request)) continue;
    const CDoublePoint d = request.result * 20.0 - p;
    if (request.snappedX && std::fabs(d.x) < best.x) {
      best.x = std::fabs(d.x);
      correction.x = d.x;
    }
    if (request.snappedY && std::fabs(d.y) < best.y) {
      best.y = std::fabs(d.y);
      correction.y = d.y;
    }
  }
  if (!points.empty() && root->GetLayoutAid(CDocObj::kAidSnapPixels)) {
    const CDoublePoint& p = points.front();
    if (best.x == kNone) correction.x = std::round(p.x / 20.0) * 20.0 - p.x;
    if (best.y == kNone) correction.y = std::round(p.y / 20.0) * 20.0 - p.y;
  }
  return correction;
}

CSceneObj* CStageController::GuideScene() const { return dynamic_cast<CSceneObj*>(GetTimeline()); }

void CStageController::SyncGuidesWithMovie() {
  CDocObj* root = GetDocObj();
  if (!root) return;
  m_guides.showGrid = root->GetLayoutAid(CDocObj::kAidShowGrid);
  m_guides.snapToGrid = root->GetLayoutAid(CDocObj::kAidSnapGrid);
  m_guides.showGuides = root->GetLayoutAid(CDocObj::kAidShowGuides);
  m_guides.snapToGuides = root->GetLayoutAid(CDocObj::kAidSnapGuides);
  m_guides.lockGuides = root->GetLayoutAid(CDocObj::kAidLockGuides);
  m_guides.snapToPixels = root->IsSnapToPixels();
  m_guides.gridInFront = root->GetGridPosition() == 1;
  if (root->GetSnapTolerance() > 0) m_guides.snapTolerance = root->GetSnapTolerance();
  const CColor grid = root->GetGridColor(), guide = root->GetGuideColor();
  m_guides.gridColour = (uint32_t(grid.GetRed()) << 16) | (uint32_t(grid.GetGreen()) << 8) | grid.GetBlue();
  m_guides.guideColour = (uint32_t(guide.GetRed()) << 16) | (uint32_t(guide.GetGreen()) << 8) | guide.GetBlue();
  double x = 0, y = 0;
  root->GetGridSpacing(x, y);
  // Pixels in the movie, twips on the stage; a spacing too fine to draw or
  // snap to keeps the stage's own.
  if (x >= 1) m_guides.gridX = x * 20;
  if (y >= 1) m_guides.gridY = y * 20;
  // A guide being pulled or moved keeps its place on the stage until the
  // gesture ends.
  if (IsGuideGesture()) return;
  // The movie's guides, then those of the timeline edited.
  std::vector<SStageGuide> guides;
  for (const SMovieGuide& g : root->GetGuides()) guides.push_back(SStageGuide{g.horizontal, g.position, false});
  m_movieGuides = int(guides.size());
  if (CSceneObj* scene = GuideScene())
    for (const CGuideLine* g : scene->GetGuideLines())
      if (g) guides.push_back(SStageGuide{g->IsHorizontal(), g->GetPosition(), true});
  m_guides.SetGuides(std::move(guides));
}

// ---- tools ----

void CStageController::SetViewToolsOnly(bool on) {
  if (on && !IsViewTool(m_toolId)) SetTool(EStageTool::kHand);
  m_viewToolsOnly = on;
}

void CStageController::SetTool(EStageTool tool) {
  if (m_viewToolsOnly && !IsViewTool(tool)) return;
  CStageTool* next = GetTool(tool);
  if (!next || (next == m_tool && !m_toolReleased)) return;
  ReselectTool(tool, true);
}

void CStageController::ReleaseTool() {
  if (m_toolReleased) return;
  m_toolReleased = true;
  if (m_gesture) m_gesture->Cancel();
  if (m_tool) m_tool->OnDeactivate();
  m_gesture = m_hoverTool = nullptr;
  m_pressed = false;
  m_revertPending = false;
  InvalidateAllWindow();
}

bool CStageController::ReselectTool(EStageTool tool, bool activate) {
  if (m_viewToolsOnly && !IsViewTool(tool)) return false;
  CStageTool* next = GetTool(tool);
  if (!next) return false;
  if (!m_toolReleased) {
    if (m_gesture) m_gesture->Cancel();
    if (m_tool) m_tool->OnDeactivate();
  }
  m_toolReleased = false;
  m_gesture = m_hoverTool = nullptr;
  m_pressed = false;
  const bool wasFill = m_toolId == EStageTool::kFillTransform;
  // The status bar told what the tool given up does: it says nothing of it
  // once another tool is in hand.
  if (next != m_tool && !m_hint.IsEmpty()) {
    m_hint.Empty();
    Services().SetStatusText(CString());
  }
  m_tool = next;
  m_toolId = tool;
  if (activate) m_tool->OnActivate();
  InvalidateAllWindow();
  // With nothing selected the Object panel edits the defaults of the tool
  // in hand: the drawing tools' shape, the text tool's text.
  using T = CDorvoDoc::ToolTemplate;
  const T templ = tool == EStageTool::kText ? T::kText
                  : (tool == EStageTool::kRectangle || tool == EStageTool::kEllipse || tool == EStageTool::kLine ||
                     tool == EStageTool::kPencil || tool == EStageTool::kPen)
                      ? T::kShape
                      : T::kNone;
  // The header of the tool defaults' page names the tool, so a change from
  // one drawing tool to another refreshes the panels too.
  const CString toolName = templ == T::kNone ? CString() : CString(ToolDisplayName(tool));
  const bool templChanged = m_doc && (m_doc->GetToolTemplate() != templ || m_doc->GetToolName() != toolName);
  if (m_doc) {
    m_doc->SetToolTemplate(templ);
    m_doc->SetToolName(toolName);
  }
  // The Transform panel edits the selected fill while the fill transform
  // tool is on.
  if ((templChanged || wasFill != (tool == EStageTool::kFillTransform)) && m_doc) m_doc->GetWindows().RefreshPanels(m_doc);
  return true;
}

CStageController::InputScope::InputScope(CStageController& c) : c(c) { ++c.m_inputDepth; }

CStageController::InputScope::~InputScope() {
  if (--c.m_inputDepth > 0 || !c.m_revertPending) return;
  c.m_revertPending = false;
  c.SetTool(EStageTool::kSelect);
}

void CStageController::OnOperationDone() {
  if (m_toolsStaySelected || m_toolId == EStageTool::kSelect) return;
  // The tool that reports may still be inside its handler.
  if (m_inputDepth > 0) m_revertPending = true;
  else SetTool(EStageTool::kSelect);
}

bool CStageController::CanChooseSelectMode(ESelectMode mode) const {
  if (m_viewToolsOnly) return false;
  CDocObj* root = GetDocObj();
  switch (mode) {
    case ESelectMode::kPlain: return true;
    case ESelectMode::kTransform: return root && root->CanTransformSelection();
    case ESelectMode::kPerspective: return root && root->CanPerspectiveSelection();
    case ESelectMode::kReshape: return root && root->CanReshapeSelection();
  }
  return false;
}

bool CStageController::ChooseSelectMode(ESelectMode mode) {
  if (!CanChooseSelectMode(mode)) return false;
  CSelectTool* select = SelectToolOf(*this);
  // The plain mode chosen while it is on changes nothing.
  if (m_toolId == EStageTool::kSelect && mode == ESelectMode::kPlain && select->GetWorkMode() == mode) return true;
  if (m_toolId != EStageTool::kSelect) {
    SetTool(EStageTool::kSelect);
  } else {
    // Chosen again: it starts afresh (its activation takes the movie back
    // to plain selection).
    if (m_gesture) m_gesture->Cancel();
    m_gesture = m_hoverTool = nullptr;
    m_pressed = false;
    if (!m_toolReleased) select->OnDeactivate();
    m_toolReleased = false;
    select->OnActivate();
  }
  select->SetWorkMode(mode);
  if (CDocObj* root = GetDocObj()) {
    if (mode == ESelectMode::kTransform) root->SetSelectToolMode(CDocObj::kSelectTransform);
    if (mode == ESelectMode::kPerspective) root->SetSelectToolMode(CDocObj::kSelectPerspective);
  }
  InvalidateAllWindow();
  return true;
}

ESelectMode CStageController::GetSelectMode() const { return SelectToolOf(*this)->GetWorkMode(); }

void CStageController::GetSelectToolState(SSelectToolState& state) const {
  const ESelectMode mode = IsTemporaryPlainSelect() ? ESelectMode::kPlain : GetSelectMode();
  state.current = m_toolId == EStageTool::kSelect;
  state.transform = mode == ESelectMode::kTransform;
  state.perspective = mode == ESelectMode::kPerspective;
  state.reshape = mode == ESelectMode::kReshape;
  state.fillTransform = m_toolId == EStageTool::kFillTransform;
}

CStageTool* CStageController::GetTool(EStageTool id) const {
  auto it = m_tools.find(id);
  return it == m_tools.end() ? nullptr : it->second.get();
}

CStageTool* CStageController::ToolFor(const SStageMouse& m) const {
  if (m_gesture) return m_gesture;
  const bool typing = m_toolId == EStageTool::kText && m_tool->IsDragging();
  // Space held: the hand pans, whatever the tool (unless it takes the space
  // as a character); with Ctrl too the zoom tool zooms (in, with Alt out).
  if (m_spaceHeld && !typing) return GetTool(m.control ? EStageTool::kZoom : EStageTool::kHand);
  if (m.control && CanLendSelectTool()) return GetTool(EStageTool::kSelect);
  return m_tool;
}

bool CStageController::CanLendSelectTool() const {
  // Ctrl held with any other tool (a drawing tool, the hand or the zoom):
  // the select tool's click and drag, so a shape is picked and moved
  // without changing tools (never while only the view tools may be used,
  // nor while a text is typed or a drag other than the pen's runs).
  const bool typing = m_toolId == EStageTool::kText && m_tool->IsDragging();
  return m_toolId != EStageTool::kSelect && !m_viewToolsOnly && !typing &&
         (!m_tool->IsDragging() || m_toolId == EStageTool::kPen);
}

CSpriteObj* CStageController::GetClipAlone() const {
  CSymbolObj* timeline = GetTimeline();
  if (!timeline || timeline == m_opened || !timeline->IsEditedInOwnTimeline() || timeline->IsSymbolEditor())
    return nullptr;
  return DYNAMIC_DOWNCAST(CSpriteObj, timeline);
}

bool CStageController::IsSelectToolLent() const {
  if (!m_controlHeld || !m_tool || m_spaceHeld) return false;
  return CanLendSelectTool() && GetTool(EStageTool::kSelect) != nullptr;
}

CStageTool* CStageController::GetOptionsTool() const {
  return IsSelectToolLent() ? GetTool(EStageTool::kSelect) : m_tool;
}

CString CStageController::GetTimelineCaption() const {
  const CSymbolObj* timeline = GetTimeline();
  if (!timeline) return CString();
  const CString name = timeline->GetName();
  return name.IsEmpty() ? timeline->GetTypeLabel() : name;
}

void CStageController::MouseDown(const SStageMouse& m) {
  if (!m_tool || !GetDocObj()) return;
  InputScope input(*this);
  SyncViewMatrix();
  SyncGuidesWithMovie();
  SetControlHeld(m.control);
  CStageTool* tool = ToolFor(m);
  if (m.clicks == 2 && tool == GetTool(EStageTool::kSelect) && DoubleClick(m)) {
    m_pressed = false;
    return;
  }
  m_pressed = true;
  if (m.clicks == 1 && !tool->IsDragging() && BeginGuideGesture(m)) return;
  // The path the pen is drawing ends before another tool takes the press.
  if (tool != m_tool && m_toolId == EStageTool::kPen)
    if (auto* pen = dynamic_cast<CPenTool*>(m_tool)) pen->Finish(false);
  m_gesture = tool;
  m_gesturePoint = m.window;
  tool->OnPress(m);
}

void CStageController::MouseMove(const SStageMouse& m, bool down) {
  if (!m_tool || !GetDocObj()) return;
  if (m_sliceShape) {
    // The slice's line follows the pointer.
    m_pointer = m.window;
    InvalidateAllWindow();
  }
  if (IsGuideGesture()) {
    if (down && m_pressed) UpdateGuideGesture(m);
    else CancelGuideGesture();
    return;
  }
  if (down && m_pressed && m_gesture) {
    m_gesturePoint = m.window;
    m_gesture->OnDrag(m);
  } else {
    SetControlHeld(m.control);
    HoverGuides(m);
    m_hoverTool = ToolFor(m);
    m_hoverTool->OnHover(m);
    UpdateHint();
  }
}

void CStageController::MouseUp(const SStageMouse& m) {
  if (!m_tool || !m_pressed) return;
  InputScope input(*this);
  m_pressed = false;
  if (IsGuideGesture()) {
    EndGuideGesture(m);
    return;
  }
  CStageTool* tool = m_gesture ? m_gesture : m_tool;
  // The pointer went on while pressed with no motion for the last stretch:
  // a busy toolkit merges motions, and a quick drag may come as the press,
  // one motion where it was and the release far off. The tool follows the
  // pointer there first, so that the drag is one and ends where it did.
  if (m_gesture && m.window != m_gesturePoint) m_gesture->OnDrag(m);
  m_gesture = nullptr;
  tool->OnRelease(m);
}

void CStageController::SetControlHeld(bool held) {
  if (held == m_controlHeld) return;
  m_controlHeld = held;
  // The selection's handles follow the mode (not in the middle of a drag,
  // which keeps what its press chose).
  if (!m_pressed) InvalidateAllWindow();
}

void CStageController::SetSpaceHeld(bool held) {
  if (held == m_spaceHeld) return;
  m_spaceHeld = held;
  if (!held) m_hoverTool = nullptr;
}

void CStageController::ShowReadout(const CString& text) {
  if (onReadout) onReadout(text);
  else Services().SetStatusText(text);
}

void CStageController::UpdateHint() {
  // What a press would do here, unless a guide or the stage's handles
  // already said it.
  if (m_hoverGuide >= 0 || m_hoverStageHandle >= 0 || m_hoverRuler) return;
  CString hint;
  if (auto* select = dynamic_cast<CSelectTool*>(GetTool(EStageTool::kSelect)); select && m_hoverTool == select) {
    hint = select->GetHoverHint();
  } else if (auto* fill = dynamic_cast<CFillTransformTool*>(GetTool(EStageTool::kFillTransform));
             fill && m_hoverTool == fill) {
    hint = fill->GetHoverHint();
  } else if (m_hoverTool == GetTool(EStageTool::kRectangle)) {
    hint = u"Press and drag to draw rectangle";
  } else if (m_hoverTool == GetTool(EStageTool::kEllipse)) {
    hint = u"Press and drag to draw ellipse";
  } else if (m_hoverTool == GetTool(EStageTool::kLine)) {
    hint = u"Press and drag to draw line; Use Shift to constrain to 45 degree multiples";
  } else if (m_hoverTool == GetTool(EStageTool::kPencil)) {
    hint = u"Press and drag to draw a freehand curve; Use Alt to create closed shape";
  } else if (m_hoverTool == GetTool(EStageTool::kKeyframe)) {
    hint = u"Click to add keyframe to motion path, Alt to force straight, Shift to keep 15deg multiples";
  } else if (m_hoverTool == GetTool(EStageTool::kText)) {
    hint = m_pressed ? u"Drag to draw text box" : u"Press and drag to draw text box";
  } else if (auto* pen = dynamic_cast<CPenTool*>(GetTool(EStageTool::kPen)); pen && m_hoverTool == pen &&
                                                                               !pen->GetHoverHint().IsEmpty()) {
    hint = pen->GetHoverHint();
  } else if (m_hoverTool == GetTool(EStageTool::kPen)) {
    hint = u"Press and drag to draw a Bezier curve; Click to draw straight edge; DEL to delete the last anchor; "
           u"ESC/ENTER to finish drawing";
  }
  if (hint == m_hint) return;
  m_hint = hint;
  if (!hint.IsEmpty()) Services().SetStatusText(hint);
}

bool CStageController::KeyDown(int key, bool shift, bool control, bool repeat, bool alt) {
  if (!m_tool || !GetDocObj()) return false;
  InputScope input(*this);
  struct Repeat {
    bool& r;
    Repeat(bool& b, bool v) : r(b) { r = v; }
    ~Repeat() { r = false; }
  } held(m_keyRepeat, repeat), altHeld(m_keyAlt, alt);
  if (key == kStageKeyEscape && IsGuideGesture()) {
    CancelGuideGesture();
    m_pressed = false;
    return true;
  }
  if (key == kStageKeyEscape && m_gesture && m_gesture != m_tool && m_gesture->IsDragging()) {
    m_gesture->Cancel();
    m_gesture = nullptr;
    m_pressed = false;
    InvalidateAllWindow();
    return true;
  }
  if (key == kStageKeyEscape && m_tool->IsDragging()) {
    m_tool->Cancel();
    m_gesture = nullptr;
    m_pressed = false;
    InvalidateAllWindow();
    return true;
  }
  return m_tool->OnKey(key, shift, control);
}

bool CStageController::CharInput(char16_t c) { return m_tool && GetDocObj() && m_tool->OnChar(c); }

namespace {
uint32_t OverlayRgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
}  // namespace

uint32_t StageHighlightRgb() { return OverlayRgb(GetHighlightColor()); }

void DrawPivot(IStageOverlay& overlay, const CDoublePoint& at, uint32_t rgb) {
  constexpr int kSides = 16;
  constexpr double kRadius = 4;
  std::vector<CDoublePoint> circle;
  for (int i = 0; i < kSides; ++i) {
    const double a = 2 * M_PI * i / kSides;
    circle.push_back(at + CDoublePoint(std::cos(a) * kRadius, std::sin(a) * kRadius));
  }
  overlay.Polyline(circle, true, rgb, false);
  overlay.Polyline({at - CDoublePoint(1, 0), at + CDoublePoint(1, 0)}, false, rgb, false);
}

void DrawRotationCentre(IStageOverlay& overlay, const CDoublePoint& at, uint32_t rgb) {
  // A diagonal cross on whole pixels (an opened clip's origin is an upright
  // one), reaching past the pivot's circle so that it shows through it
  // where the two coincide.
  const CDoublePoint p(std::round(at.x), std::round(at.y));
  overlay.Polyline({p - CDoublePoint(5, 5), p + CDoublePoint(5, 5)}, false, rgb, false);
  overlay.Polyline({p + CDoublePoint(-5, 5), p + CDoublePoint(5, -5)}, false, rgb, false);
}
uint32_t StageSpecialHandleRgb() { return OverlayRgb(GetSpecialHandleColor()); }
uint32_t StageDisabledRgb() { return OverlayRgb(GetDisabledColor()); }
uint32_t StageKeyFrameRgb() { return OverlayRgb(GetKeyFrameColor()); }
uint32_t StageAuthoredRgb() { return OverlayRgb(GetACColor()); }

uint32_t LightenRgb(uint32_t rgb) {
  if ((rgb & 0xFFFFFF) == 0xFFFFFF) return 0xBBBBBB;
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) out |= std::min<uint32_t>(255, (((rgb >> shift) & 0xFF) + 85) * 3 / 4) << shift;
  return out;
}

void CStageController::DrawOverlay(IStageOverlay& overlay) {
  // The selection's handles, then the tool's own feedback.
  // The selection's colour tells what an edit of it does here.
  const int kind = CSelectTool::GetSelectionColorKind(*this);
  const uint32_t kSelection = CSelectTool::GetSelectionRgb(*this);
  const bool selecting = m_toolId == EStageTool::kSelect || m_hoverTool == GetTool(EStageTool::kSelect);
  // Several objects transformed as one show one frame with the handles.
  const bool group = CGroupTransform::IsActiveFor(*this);
  // Nothing of the selection changes here (read-only children, or a
  // selection between two keys of a previewed frame).
  const bool readOnly = !CSelectTool::MayChangeSelection(*this);
  DrawAuthoredOutline(overlay);
  const bool showFrame = IsShowBoundingBoxOn();
  // With the text tool current every text not selected shows its box,
  // dimmed and without handles, so the user sees where a click edits a
  // text rather than starting a new one.
  if (m_toolId == EStageTool::kText && showFrame) {
    CSymbolObj* timeline = GetTimeline();
    auto* leaf = timeline ? dynamic_cast<CSymbolObj*>(timeline->GetSelectedLeafSymbol(false)) : nullptr;
    if (!leaf) leaf = timeline;
    if (leaf) {
      const CDorvoObjList& children = leaf->GetChildren();
      for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
        auto* text = dynamic_cast<CTextObj*>(children.GetAt(p));
        CDoublePoint h[8];
        if (!text || leaf->IsChildSelected(p) || !GetObjectHandles(text, h)) continue;
        overlay.Polyline({h[0], h[1], h[2], h[3]}, true, StageDisabledRgb(), false);
      }
    }
  }
  auto* select = dynamic_cast<CSelectTool*>(GetTool(EStageTool::kSelect));
  const bool reshape = selecting && select && select->GetEffectiveMode() == ESelectMode::kReshape;
  // Ctrl over the stage with the plain select tool, edited in context: the
  // handles are not hit, so they are not drawn either.
  const bool ctrlOver = selecting && select && select->IsCtrlOverStage();
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  // The group (or other symbol) the selection is edited in, inside the open
  // timeline: dotted, 2 pixels outside its frame.
  if (!selected.empty()) {
    CSymbolObj* timeline = GetTimeline();
    CSymbolObj* first = selected.front();
    CDorvoObj* at = first->IsExpanded() ? first : first->GetParentObj();
    while (at && timeline) {
      auto* s = dynamic_cast<CSymbolObj*>(at->GetEnclosingSymbol());
      if (!s || s == timeline) break;
      if (!s->IsSceneObj() && s->HasChildren() && s->CanHaveChildren()) {
        CDoublePoint h[8];
        if (GetObjectHandles(s, h)) {
          auto unit = [](const CDoublePoint& d) {
            const double l = d.Length();
            return l > 1e-9 ? d / l : CDoublePoint(0, 0);
          };
          const CDoublePoint u = unit(h[1] - h[0]) * 2.0, v = unit(h[3] - h[0]) * 2.0;
          overlay.Polyline({h[0] - u - v, h[1] + u - v, h[2] + u + v, h[3] - u + v}, true,
                           s->IsLocked() ? StageDisabledRgb() : kSelection, true);
        }
        break;
      }
      at = s->GetParentObj();
    }
  }
  for (CSymbolObj* o : selected) {
    CDoublePoint h[8];
    if (!GetObjectHandles(o, h)) continue;
    // What cannot be changed here (a locked object, or every object where
    // the selection may not change, or with the keyframe tool, which plots
    // the selection's motion path, every object until Ctrl lends the select
    // tool) shows in the disabled colour; an object after the first
    // selected one in a lighter one.
    const bool plotting = m_toolId == EStageTool::kKeyframe && !IsSelectToolLent();
    uint32_t colour = o->IsLocked() || readOnly || plotting ? StageDisabledRgb() : kSelection;
    if (o != selected.front() && !group) colour = LightenRgb(colour);
    // Handles that change something are filled white.
    const uint32_t fill = o->IsLocked() || readOnly || kind == 0 ? StageDisabledRgb() : 0xFFFFFF;
    // A shape the perspective mode distorts shows its points' frame with
    // its four corners instead of its handles.
    CDoublePoint corners[4];
    const bool perspective = selecting && CSelectTool::GetPerspectiveCorners(*this, o, corners);
    if (perspective) overlay.Polyline({corners[0], corners[1], corners[2], corners[3]}, true, colour, false);
    else if (showFrame) overlay.Polyline({h[0], h[1], h[2], h[3]}, true, colour, false);
    // A selected shape's own outline, while no drag moves it.
    if (IsShowOutlinesOn() && !(m_tool && m_tool->IsDragging()))
      for (const std::vector<CDoublePoint>& line : CSelectTool::ShapeOutline(dynamic_cast<CGraphicObj*>(o)))
        overlay.Polyline(line, false, colour, false);
    // Where its effects carry it.
    DrawMotionPath(overlay, *o);
    if (selecting) {
      if (perspective)
        for (const CDoublePoint& p : corners) overlay.FramedHandle(p, colour, fill);
      else if (!group && !ctrlOver) {
        // A box too small for its handles shows them pushed out; a box
        // without width or height only those that can change it.
        CDoublePoint twips[8];
        for (int i = 0; i < 8; ++i) twips[i] = h[i] * 20.0;
        const bool crowded = CSymbolObj::HandlesCrowded(twips);
        // An object that keeps its proportions shows only its corners
        // (a shape whose points or perspective the mode edits has no lock
        // here); a text field's box resizes by its lock for resizing.
        auto* text = dynamic_cast<CTextObj*>(o);
        CDocObj* root = GetDocObj();
        const bool resizes = text && text->IsEditText() && root && root->IsSelectionMovable();
        const bool locked = resizes ? o->IsAspectLockedForResizing() : o->IsAspectLockedForScaling();
        const bool cornersOnly = locked && !CSelectTool::IsReshapeEditable(*this, o) &&
                                 !(dynamic_cast<CGraphicObj*>(o) && select &&
                                   select->GetEffectiveMode() == ESelectMode::kPerspective);
        for (int i = 0; i < 8; ++i) {
          if (!CSymbolObj::IsHandleOffered(twips, i) || (cornersOnly && i >= 4)) continue;
          overlay.FramedHandle(crowded ? h[i] + CSymbolObj::HandleOutwardOffset(twips, i, 6) / 20.0 : h[i], colour, fill);
        }
      }
      // A component's own handles, in its colour of points that move.
      for (int i = 0; i < o->GetHandleCount(); ++i) overlay.Handle(o->GetHandlePoint(i, true) / 20.0, StageSpecialHandleRgb(), true);
      // A text field's box handles (its indent and its size), while no drag
      // runs.
      CDoublePoint box[3];
      const int boxHandles = m_tool && m_tool->IsDragging() ? 0 : CSelectTool::GetTextBoxHandles(*this, o, box);
      for (int k = 0; k < boxHandles; ++k) overlay.Handle(box[k], StageSpecialHandleRgb(), true);
      // The pivot of its turns and scales, which the select tool moves,
      // and the centre its turns go about (not on a shape the Subselection
      // mode reshapes: its points are edited there).
      if (!group && !ctrlOver && selected.size() == 1 && !CSelectTool::IsReshapeEditable(*this, o)) {
        const CDoublePoint centre = o->GetCurrentTransformationPointInView(false);
        if (std::isfinite(centre.x) && std::isfinite(centre.y)) DrawRotationCentre(overlay, centre, colour);
        const CDoublePoint pivot = o->GetCurrentReferencePointInView(false);
        if (std::isfinite(pivot.x) && std::isfinite(pivot.y)) DrawPivot(overlay, pivot, colour);
      }
      // Its points: in the reshape mode all of them with the tangents at
      // the selected ones, else the selected ones.
      auto* g = dynamic_cast<CGraphicObj*>(o);
      if (g && g->IsAutoShape() && !o->IsLocked() && !o->ArePropertiesReadonlyOrLinked() &&
          GetSelectMode() != ESelectMode::kTransform) {
        // An auto shape shows its frame and parameters instead of its points.
        CSelectTool::DrawAutoShapeFrame(overlay, g, colour, o == selected.front());
      } else if (g && reshape && CSelectTool::IsReshapeEditable(*this, g)) {
        const CDoubleRect visible(0.0, 0.0, double(m_view.GetWindowWidth()), double(m_view.GetWindowHeight()));
        CSelectTool::DrawShapePoints(overlay, g, colour, &visible);
      } else if (g && !PointSelection().IsEmpty()) {
        CMatrix3 view;
        g->GetViewMatrix(view, false);
        const CMatrix3 toWindow = MatMul(g->GetOwnCore()->GetScaledMatrix(), view);
        for (CShapeRecord* r : PointSelection().GetRecords())
          if (r->GetShapeCore() == g->GetOwnCore()) overlay.Point(toWindow.TransformPointPerspective(r->GetPoint(0)) / 20.0, colour);
      }
    }
  }
  CDoublePoint frame[8];
  if (group && selecting && CGroupTransform::GetFrame(*this, frame)) {
    overlay.Polyline({frame[0], frame[1], frame[2], frame[3]}, true, kSelection, true);
    if (!ctrlOver) {
      for (const CDoublePoint& p : frame) overlay.FramedHandle(p, kSelection, kind == 0 ? StageDisabledRgb() : 0xFFFFFF);
      // The point the group turns and scales about.
      CSymbolObj* built = CGroupTransform::GetBuiltGroupObject();
      const CDoublePoint pivot = built ? built->GetCurrentReferencePointInView(false) : CDoublePoint();
      if (built && std::isfinite(pivot.x) && std::isfinite(pivot.y)) DrawPivot(overlay, pivot, kSelection);
    }
  }
  if (m_tool) m_tool->DrawOverlay(overlay);
  if (m_gesture && m_gesture != m_tool) m_gesture->DrawOverlay(overlay);
  // An opened movie clip: the cross at its origin (also of one edited on
  // its own, which stands at the stage's origin).
  CSymbolObj* opened = GetOpenedObject();
  if (!opened) opened = GetClipAlone();
  if (opened) {
    CMatrix3 view;
    opened->GetViewMatrix(view, false);
    const CDoublePoint o = view.TransformPoint(CDoublePoint(0, 0)) / 20.0;
    const CDoublePoint p(std::round(o.x), std::round(o.y));
    overlay.Polyline({p - CDoublePoint(6, 0), p + CDoublePoint(6, 0)}, false, StageHighlightRgb(), false);
    overlay.Polyline({p - CDoublePoint(0, 6), p + CDoublePoint(0, 6)}, false, StageHighlightRgb(), false);
  }
  // A pending slice: from its start to the pointer.
  if (m_sliceShape) overlay.Polyline({GetSliceStart(), m_pointer}, false, StageHighlightRgb(), true);
  // The movie's stage: its resize handles, and the frame a drag gives it.
  if (ResizesStage() && GetDocObj() && !GetOpenedObject() && !GetClipAlone()) {
    const std::vector<CDoublePoint> h = StageHandlePoints();
    if (m_resizeHandle >= 0) overlay.Polyline({h[0], h[1], h[2], h[3]}, true, 0x000000, true);
    for (const CDoublePoint& p : h) overlay.Handle(p, 0x808080, false);
  }
}

void CStageController::DrawAuthoredOutline(IStageOverlay& overlay) {
  // The object being authored as a component, 3 pixels wide in the
  // author-component colour: a scene by the stage's corners, another
  // symbol by its frame.
  if (!IsComponentAuthoringAllowed() || !GetDocObj()) return;
  auto* authored = DYNAMIC_DOWNCAST(CSymbolObj, GetAuthoredComponentObject());
  if (!authored || authored->GetDocObj() != GetDocObj()) return;
  if (authored->IsSceneObj() && !authored->IsSpriteObj()) {
    const CDoubleRect r = m_view.DocToWindow(
        CDoubleRect(0.0, 0.0, m_view.GetStageWidth() * 20.0, m_view.GetStageHeight() * 20.0));
    overlay.WideOutline({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}},
                        StageAuthoredRgb(), 3);
    return;
  }
  CDoublePoint h[8];
  if (GetObjectHandles(authored, h)) overlay.WideOutline({h[0], h[1], h[2], h[3]}, StageAuthoredRgb(), 3);
}

EStageCursor CStageController::GetCursor() const {
  if (m_rulerKind) return m_rulerKind == 1 ? EStageCursor::kGuideHorizontal : EStageCursor::kGuideVertical;
  if (m_dragGuide >= 0 && m_dragGuide < int(m_guides.GetGuides().size()))
    return m_guides.GetGuides()[size_t(m_dragGuide)].horizontal ? EStageCursor::kGuideHorizontal
                                                                 : EStageCursor::kGuideVertical;
  const int resize = m_resizeHandle >= 0 ? m_resizeHandle : m_hoverStageHandle;
  if (resize >= 0) {
    static const EStageCursor kCursors[] = {EStageCursor::kSizeNWSE, EStageCursor::kSizeNESW, EStageCursor::kSizeNWSE,
                                            EStageCursor::kSizeNESW, EStageCursor::kSizeNS,   EStageCursor::kSizeWE,
                                            EStageCursor::kSizeNS,   EStageCursor::kSizeWE};
    return kCursors[resize & 7];
  }
  if (m_spaceHeld && !m_gesture && !(m_toolId == EStageTool::kText && m_tool->IsDragging())) {
    if (!m_controlHeld) return EStageCursor::kHand;
    if (CStageTool* zoom = GetTool(EStageTool::kZoom)) return zoom->GetCursor();
  }
  CStageTool* current = m_gesture ? m_gesture : m_hoverTool ? m_hoverTool : m_tool;
  const EStageCursor tool = current ? current->GetCursor() : EStageCursor::kArrow;
  // A guide under the pointer moves when pressed, unless the tool has
  // something of its own there.
  if (m_hoverGuide >= 0 && m_hoverGuide < int(m_guides.GetGuides().size()) &&
      (tool == EStageCursor::kArrow || !m_tool->IsDragging()))
    return m_guides.GetGuides()[size_t(m_hoverGuide)].horizontal ? EStageCursor::kGuideHorizontal
                                                                  : EStageCursor::kGuideVertical;
  return tool;
}

// ---- editing ----

std::vector<CSymbolObj*> CStageController::GetSelectedObjects() const {
  std::vector<CSymbolObj*> out;
  CSymbolObj* timeline = GetTimeline();
  if (!timeline) return out;
  const CPosList& selection = timeline->GetSelection();
  for (POSITION p = selection.GetHeadPosition(); p;) {
    POSITION entry = p;
    selection.GetNext(p);
    if (auto* c = dynamic_cast<CSymbolObj*>(timeline->GetSelectedChildAt(entry)); c && c != timeline) out.push_back(c);
  }
  return out;
}

namespace {

// How far the filters of an object carry what it draws, in window pixels at
// `zoom`: the player's own measure of the records the stage hands it.
LONG FilterGrow(CSymbolObj& object, double zoom) {
  CFilterListHandle filters;
  object.GetDisplayFilterList(filters);
  const CFilterList* list = filters.GetPointer();
  if (!list || list->IsEmpty()) return 0;
  CSwf writer;
  writer.SetSwfVersion(8);
  const CFilterListSource source(list);
  const int count = std::min(source.GetFilterCount(), CFilterList::kMaxFilters);
  writer.WriteU8(DWORD(count));
  for (int i = 0; i < count; ++i) source.WriteFilter(writer, i);
  SStreamCursor cursor;
  cursor.Attach(writer.GetBufferData(), uint32_t(writer.GetPosition()), 0, uint32_t(writer.GetPosition()));
  std::vector<SPlayerFilter> read;
  ReadFilterList(cursor, read);
  const SFilterReach reach = FilterListReach(read, zoom);
  return LONG(std::max(reach.x, reach.y)) + 1;
}

}  // namespace

CRect CStageController::GetObjectWindowRect(CSymbolObj* object) const {
  if (!object) return CRect(0, 0, 0, 0);
  CDoubleRect b;
  object->GetBoundsOnStage(b, nullptr, 0, false);
  if (b.IsEmpty()) return CRect(0, 0, 0, 0);
  b /= 20.0;
  const LONG grow = kDirtyGrow + FilterGrow(*object, m_view.GetZoom());
  return CRect(LONG(std::floor(b.left)) - grow, LONG(std::floor(b.top)) - grow, LONG(std::ceil(b.right)) + grow,
               LONG(std::ceil(b.bottom)) + grow);
}

bool CStageController::GetObjectHandles(CSymbolObj* object, CDoublePoint out[8]) const {
  if (!object) return false;
  object->GetHandlePointsOnStage(out, 8, 0);
  for (int i = 0; i < 8; ++i) {
    if (out[i].IsUndefined() || !std::isfinite(out[i].x) || !std::isfinite(out[i].y)) return false;
    out[i] = out[i] / 20.0;
  }
  return true;
}

CDoubleRect CStageController::SelectionWindowBounds() const {
  CDoubleRect all;
  for (CSymbolObj* o : GetSelectedObjects()) {
    const CRect r = GetObjectWindowRect(o);
    if (r.right > r.left) all.UnionWith(CDoubleRect(r));
  }
  return all;
}

bool CStageController::Edit(const CString& label, const std::function<bool(CSymbolObj& timeline)>& edit,
                            bool record) {
  CSymbolObj* timeline = GetTimeline();
  if (!m_doc || !timeline) return false;
  SyncViewMatrix();
  const CDoubleRect before = SelectionWindowBounds();
  bool done = false;
  {
    struct Flag {
      bool& f;
      explicit Flag(bool& b) : f(b) { f = true; }
      ~Flag() { f = false; }
    } editing(m_editing);
    // The scroll bars wait for the edit's end, not each step of it.
    struct ScrollHold {
      CStageController& c;
      bool outer;
      explicit ScrollHold(CStageController& s) : c(s), outer(s.m_editDepth++ == 0) {
        if (outer) c.EnableScrollBarUpdates(false);
      }
      ~ScrollHold() {
        if (--c.m_editDepth == 0 && outer) c.EnableScrollBarUpdates(true);
      }
    } hold(*this);
    DocUpdateScope scope(m_doc);
    std::optional<CUndoGroupGuard> group;
    if (record) {
      group.emplace(m_doc);
      timeline->LogChange(label);
    }
    done = edit(*timeline);
    if (done) m_doc->SetModifiedFlag(TRUE);
    else if (record) m_doc->DropLastUndoState();
  }
  if (!done) return false;
  const CDoubleRect after = SelectionWindowBounds();
  for (const CDoubleRect& r : {before, after}) {
    if (r.IsEmpty()) continue;
    const CRect w(LONG(r.left), LONG(r.top), LONG(r.right), LONG(r.bottom));
    m_picture.InvalidateContent(w);
    InvalidateWindow(w);
  }
  NotifySelectionChanged();
  return true;
}

bool CStageController::TransformSelection(const CMatrix3& stage, const CString& label, bool record, bool resize) {
  return TransformSelected([&](CSymbolObj&) { return stage; }, label, record, resize);
}

bool CStageController::TransformEachSelected(const std::function<CMatrix3(CSymbolObj&)>& stage, const CString& label,
                                             bool resize) {
  return TransformSelected(stage, label, true, resize);
}

bool CStageController::DuplicateSelection(const CMatrix3& stage, const CString& label) {
  return TransformSelected([&](CSymbolObj&) { return stage; }, label, true, false, true);
}

bool CStageController::TransformSelected(const std::function<CMatrix3(CSymbolObj&)>& stage, const CString& label,
                                         bool record, bool resize, bool duplicate) {
  const CMatrix3 view = m_view.GetViewMatrix();
  const CMatrix3 back = view.GetInverse();
  // Object to document, document to window, the gesture, and back.
  return PlaceSelected(
      [&](CSymbolObj& o, const CMatrix3& m) { return MatMul(MatMul(MatMul(m, view), stage(o)), back); }, label, record,
      resize, duplicate);
}

bool CStageController::PlaceSelection(const std::function<CMatrix3(CSymbolObj&, const CMatrix3&)>& place,
                                      const CString& label, bool resize) {
  return PlaceSelected(place, label, true, resize, false);
}

bool CStageController::PlaceSelected(const std::function<CMatrix3(CSymbolObj&, const CMatrix3&)>& place,
                                     const CString& label, bool record, bool resize, bool duplicate) {
  if (GetSelectedObjects().empty()) return false;
  // A scale by a handle resizes where the movie's select tool resizes (its
  // plain mode): a shape's points take the new size, its placement and its
  // line widths stay; a dynamic or input text takes a new box. Otherwise
  // (the transform mode) the placements scale.
  CDocObj* root = GetDocObj();
  const bool resizing = resize && root && root->IsSelectionMovable();
  return Edit(label, [&](CSymbolObj& timeline) {
    if (duplicate && !GetDocObj()->DuplicateSelectedChildren(timeline)) return false;
    bool any = false;
    for (CSymbolObj* o : GetSelectedObjects()) {
      if (o->IsLocked()) continue;
      CMatrix3 m;
      o->GetMatrix(m);
      const CMatrix3 moved = place(*o, m);
      if (!(resizing && !o->ArePropertiesReadonlyOrLinked() && o->ResizeGeometry(m, moved))) o->SetMatrix(moved);
      any = true;
    }
    return any;
  }, record);
}

CSymbolObj* CStageController::HitObject(const CDoublePoint& window) const {
  CSymbolObj* timeline = GetTimeline();
  if (!timeline) return nullptr;
  const CDoublePoint t = window * 20.0;
  CSymbolObj* hit = timeline->FindChildAt(0, t.x, t.y);
  return hit && hit != timeline ? hit : nullptr;
}

void CStageController::CaretTimerTick() {
  if (m_tool) m_tool->OnCaretTimer();
}

void CStageController::SetStageFocused(bool focused) {
  if (focused == m_stageFocused) return;
  m_stageFocused = focused;
  // A caret shows or goes with the keyboard.
  if (m_tool && m_tool->IsDragging()) InvalidateAllWindow();
}

void CStageController::NotifySelectionChanged() {
  InvalidateAllWindow();
  if (onSelectionChanged) onSelectionChanged();
}
