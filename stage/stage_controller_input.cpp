// The controller's gestures that are not a tool's: guides pulled out of
// the rulers and moved, double clicks that open what they land on, and the
// selection the context menu acts on.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "effects/effect_base.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "model/guide_line.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "stage/stage_controller.h"
#include "stage/select_tool.h"
#include "stage/stage_group_transform.h"
#include "stage/text_tool.h"
#include "text/text_obj.h"

namespace {

CString GuideHint(bool horizontal, double twips) {
  char buf[48];
  std::snprintf(buf, sizeof buf, " %.1f", twips / 20.0);
  return CString(horizontal ? u"Horizontal guide at:" : u"Vertical guide at:") + CString::FromUtf8(buf);
}

// The undo label of a guide added to or removed from the movie.
CString GuideLabel(const CDocObj* root, const char16_t* prefix) {
  return CString(prefix) + (root ? root->GetNameOrTypeName() : CString());
}

}  // namespace

int CStageController::RulerAt(const CDoublePoint& w) const {
  const int size = RulerSize();
  if (size <= 0) return 0;
  if (w.x < size) return 2;  // the left ruler and the corner above it
  if (w.y < size) return 1;
  return 0;
}

bool CStageController::EditMovie(const CString& label, const std::function<bool(CDocObj&)>& edit) {
  CDocObj* root = GetDocObj();
  if (!m_doc || !root) return false;
  bool done = false;
  {
    DocUpdateScope scope(m_doc);
    CUndoGroupGuard group(m_doc);
    root->LogChange(label);
    done = edit(*root);
    if (done) m_doc->SetModifiedFlag(TRUE);
    else m_doc->DropLastUndoState();
  }
  SyncGuidesWithMovie();
  InvalidateAllWindow();
  return done;
}

bool CStageController::AddGuideToList(bool horizontal, double position, bool movieWide) {
  CDocObj* root = GetDocObj();
  if (!root) return false;
  // A guide belongs to the timeline shown unless it is meant for every
  // scene; a symbol edited on its own has no scene, so its guides are the
  // movie's.
  CSceneObj* scene = movieWide || root->IsEditingSymbol() ? nullptr : GuideScene();
  const CString label = scene ? CString(u"Add guideline to ") + scene->GetNameOrTypeName()
                              : GuideLabel(root, u"Add guideline to ");
  return EditMovie(label, [&](CDocObj& movie) {
    if (!movie.GetLayoutAid(CDocObj::kAidShowGuides)) movie.SetLayoutAid(CDocObj::kAidShowGuides, true);
    if (scene) return scene->AddGuideline(horizontal, position, false) != nullptr;
    return movie.AddGuide(horizontal, position, false, true);
  });
}

bool CStageController::AddGuideAt(bool horizontal, const CDoublePoint& window) {
  const CDoublePoint doc = WindowToDoc(window);
  return AddGuideToList(horizontal, std::round(horizontal ? doc.y : doc.x), false);
}

void CStageController::ShowProvisionalGuide(bool horizontal, double positionTwips) {
  if (!std::isfinite(positionTwips)) return;
  if (m_hasProvisionalGuide && m_provisionalGuide.horizontal == horizontal &&
      m_provisionalGuide.position == positionTwips)
    return;
  m_provisionalGuide = SStageGuide{horizontal, positionTwips, false};
  m_hasProvisionalGuide = true;
  InvalidateAllWindow();
}

void CStageController::HideProvisionalGuide() {
  if (!m_hasProvisionalGuide) return;
  m_hasProvisionalGuide = false;
  InvalidateAllWindow();
}

namespace {

// The provisional guide shows while a guide's place is asked, and goes
// however the asking ends.
class ProvisionalGuideShown {
 public:
  ProvisionalGuideShown(CStageController& stage, bool horizontal, double pixels) : m_stage(stage) {
    m_stage.ShowProvisionalGuide(horizontal, std::round(pixels * 20.0));
  }
  ~ProvisionalGuideShown() { m_stage.HideProvisionalGuide(); }
  ProvisionalGuideShown(const ProvisionalGuideShown&) = delete;
  ProvisionalGuideShown& operator=(const ProvisionalGuideShown&) = delete;

 private:
  CStageController& m_stage;
};

}  // namespace

bool CStageController::InsertGuideAt(bool horizontal, const CDoublePoint& window) {
  if (!askGuidePosition && !askNewGuide) return AddGuideAt(horizontal, window);
  CDocObj* root = GetDocObj();
  if (!root) return false;
  const CDoublePoint doc = WindowToDoc(window);
  double pixels = std::round(horizontal ? doc.y : doc.x) / 20.0;
  // A symbol edited on its own has no scenes to go across: its guide is
  // the movie's.
  const bool offerAcross = !root->IsEditingSymbol() && root->GetCurrentTimelineOpen() &&
                           root->GetCurrentTimelineOpen()->IsSceneObj();
  bool across = true;
  {
    const ProvisionalGuideShown shown(*this, horizontal, pixels);
    if (askNewGuide) {
      if (!askNewGuide(horizontal, pixels, offerAcross, across) || !std::isfinite(pixels)) return false;
    } else {
      bool asked = horizontal;
      if (!askGuidePosition(asked, true, pixels) || !std::isfinite(pixels)) return false;
    }
  }
  if (!offerAcross) across = true;
  return AddGuideToList(horizontal, std::round(pixels * 20.0), across);
}

double CStageController::GuidePositionAt(bool horizontal, const SStageMouse& m) const {
  const CDoublePoint doc = WindowToDoc(m.window);
  double v = horizontal ? doc.y : doc.x;
  if (m.shift) {
    // The constrain key puts the guide on the ruler's minor marks.
    const double major = CStageGuides::RulerStep(m_view.GetZoom());
    const double minor = (major / 10.0 * m_view.GetZoom() >= 5 ? major / 10.0 : major / 2.0) * 20.0;
    return std::round(v / minor) * minor;
  }
  // The grid pulls it, never another guide.
  CStageGuides grid = m_guides;
  grid.snapToGuides = false;
  const CDoublePoint snapped = grid.Snap(m_view, doc);
  v = horizontal ? snapped.y : snapped.x;
  return std::round(v);
}

bool CStageController::BeginGuideGesture(const SStageMouse& m) {
  CDocObj* root = GetDocObj();
  if (!root) return false;
  if (const int ruler = RulerAt(m.window)) {
    m_rulerKind = ruler;
    m_dragGuide = -1;
    m_newGuide = false;
    return true;
  }
  // Guides lie over the drawing: a press on one moves it, whatever the tool.
  const int hit = m_guides.showGuides && !m_guides.lockGuides ? m_guides.HitGuide(m_view, m.window) : -1;
  if (hit < 0) {
    const int handle = ResizesStage() ? StageHandleForPress(m.window) : -1;
    if (handle < 0) return false;
    m_resizeHandle = handle;
    m_resizePress = m.window;
    m_resizeStart = m_resizeSize = CDoublePoint(m_view.GetStageWidth(), m_view.GetStageHeight());
    m_resizeOrigin = CDoublePoint(0, 0);
    return true;
  }
  m_dragGuide = hit;
  m_newGuide = false;
  // What touches the guide goes with it (the movie's guides come first).
  if (hit < m_movieGuides) root->BeginGuideDrag(hit);
  else root->BeginGuideDrag(hit - m_movieGuides, false);
  return true;
}

bool CStageController::MoveGuideCarried(double position) {
  CDocObj* root = GetDocObj();
  if (!root || root->GetGuideDragRecords().empty()) return false;
  root->ApplyGuideDrag(position);
  m_picture.InvalidateAllContent();
  InvalidateAllWindow();
  return true;
}

void CStageController::DropGuideCarried() {
  CDocObj* root = GetDocObj();
  if (!root || root->GetGuideDragRecords().empty()) return;
  root->RestoreGuideDrag();
  root->EndGuideDrag();
  m_picture.InvalidateAllContent();
  InvalidateAllWindow();
}

void CStageController::UpdateGuideGesture(const SStageMouse& m) {
  if (m_resizeHandle >= 0) {
    // Whole pixels, from 0 to the largest stage a movie may have. The
    // handles number the frame's corners from the top-left clockwise, then
    // the middles of its top, right, bottom and left edges; a left or top
    // handle moves the stage's origin, and the objects keep their places
    // on the screen.
    constexpr double kLargest = 3277;
    const int h = m_resizeHandle;
    const bool left = h == 0 || h == 3 || h == 7, right = h == 1 || h == 2 || h == 5;
    const bool top = h == 0 || h == 1 || h == 4, bottom = h == 2 || h == 3 || h == 6;
    const CDoublePoint start = m_resizeStart;
    // The handle goes where the pointer takes it, snapped as a moved point
    // is (the grid, the guides, whole pixels); the status bar shows where.
    const CDoublePoint handle(left ? 0.0 : right ? start.x * 20.0 : start.x * 10.0,
                              top ? 0.0 : bottom ? start.y * 20.0 : start.y * 10.0);
    const CDoublePoint to = Snap(handle + (m_view.WindowToDoc(m.window) - m_view.WindowToDoc(m_resizePress)));
    ShowDragCoordinates(to);
    CDoublePoint d = (to - handle) / 20.0;
    d = CDoublePoint(std::round(d.x), std::round(d.y));
    CDoublePoint size = start, origin(0, 0);
    if (left) {
      d.x = std::clamp(d.x, start.x - kLargest, start.x);
      size.x = start.x - d.x;
      origin.x = d.x;
    } else if (right) {
      size.x = std::clamp(start.x + d.x, 0.0, kLargest);
    }
    if (top) {
      d.y = std::clamp(d.y, start.y - kLargest, start.y);
      size.y = start.y - d.y;
      origin.y = d.y;
    } else if (bottom) {
      size.y = std::clamp(start.y + d.y, 0.0, kLargest);
    }
    if (h < 4 && m.shift && start.x > 0 && start.y > 0) {
      // The constrain key keeps the stage's proportions about the opposite
      // corner.
      const double k = std::min(kLargest / std::max(start.x, start.y), std::max(size.x / start.x, size.y / start.y));
      const CDoublePoint kept(std::round(start.x * k), std::round(start.y * k));
      if (left) origin.x = start.x - kept.x;
      if (top) origin.y = start.y - kept.y;
      size = kept;
    }
    if (size == m_resizeSize && origin == m_resizeOrigin) return;
    m_resizeSize = size;
    m_resizeOrigin = origin;
    InvalidateAllWindow();
    return;
  }
  if (m_rulerKind) {
    // Still over the rulers: nothing is pulled yet.
    if (RulerAt(m.window)) return;
    // Out of the top ruler comes a horizontal guide, out of the left one a
    // vertical guide; it lives on the stage alone until the release.
    const bool horizontal = m_rulerKind == 1;
    m_dragGuide = m_guides.AddGuide(horizontal, GuidePositionAt(horizontal, m));
    m_newGuide = true;
    m_rulerKind = 0;
  }
  if (m_dragGuide < 0 || m_dragGuide >= int(m_guides.GetGuides().size())) return;
  const SStageGuide g = m_guides.GetGuides()[size_t(m_dragGuide)];
  const double position = GuidePositionAt(g.horizontal, m);
  if (position == g.position) return;
  m_guides.MoveGuide(m_dragGuide, position);
  if (!m_newGuide) MoveGuideCarried(position);
  m_hint = GuideHint(g.horizontal, position);
  Services().SetStatusText(m_hint);
  InvalidateAllWindow();
}

void CStageController::EndGuideGesture(const SStageMouse& m) {
  if (m_resizeHandle >= 0) {
    UpdateGuideGesture(m);
    m_resizeHandle = -1;
    InvalidateAllWindow();
    const CDoublePoint size = m_resizeSize, origin = m_resizeOrigin;
    // A drag that ends where it began leaves no undo entry.
    if (size == m_resizeStart && origin == CDoublePoint(0, 0)) return;
    EditMovie(CString(u"Resize movie"), [&](CDocObj& movie) {
      movie.SetStageSize(size.x, size.y);
      if (origin != CDoublePoint(0, 0)) OffsetScenes(movie, origin * -20.0);
      return true;
    });
    // The new origin lies where the old stage had it: the view follows, so
    // that nothing moves on the screen.
    if (origin != CDoublePoint(0, 0)) {
      m_view.ScrollTo(m_view.GetScroll() - origin);
      SyncViewMatrix();
      if (onViewChanged) onViewChanged();
    }
    OnDocumentChanged();
    return;
  }
  // The release puts a pulled or moved guide where the pointer rests: the
  // toolkit may have held the last move back on a busy display.
  if (m_dragGuide >= 0) UpdateGuideGesture(m);
  // The objects a moved guide carries go back to where they were; the
  // recorded change below moves them again, so that Undo brings them back.
  DropGuideCarried();
  const int ruler = m_rulerKind;
  const int index = m_dragGuide;
  const bool isNew = m_newGuide;
  m_rulerKind = 0;
  m_dragGuide = -1;
  m_newGuide = false;
  if (ruler) {
    // A click on a ruler: a guide across it at the pointer.
    AddGuideAt(ruler == 2, m.window);
    return;
  }
  if (index < 0 || index >= int(m_guides.GetGuides().size())) {
    SyncGuidesWithMovie();
    return;
  }
  const SStageGuide g = m_guides.GetGuides()[size_t(index)];
  const bool onRuler = RulerAt(m.window) != 0 || m.window.x < 0 || m.window.y < 0;
  if (isNew) {
    if (onRuler) {
      SyncGuidesWithMovie();
      InvalidateAllWindow();
      return;
    }
    AddGuideToList(g.horizontal, g.position, false);
    return;
  }
  CDocObj* root = GetDocObj();
  if (index >= m_movieGuides) {
    // The timeline's own guide: moved, or dropped onto a ruler and gone.
    CSceneObj* scene = GuideScene();
    const int own = index - m_movieGuides;
    if (!root || !scene || own >= int(scene->GetGuideLines().size())) {
      SyncGuidesWithMovie();
      return;
    }
    if (onRuler) {
      Edit(CString(u"Remove guideline from ") + scene->GetNameOrTypeName(), [&](CSymbolObj&) {
        scene->RemoveGuideline(own, false);
        return true;
      });
    } else if (scene->GetGuideline(own)->GetPosition() != g.position) {
      // The objects touching it move with it in the same entry.
      root->BeginGuideDrag(own, false);
      Edit(CString(u"Dragging Local Guideline"), [&](CSymbolObj&) {
        scene->GetGuideline(own)->SetPosition(g.position);
        root->ApplyGuideDrag(g.position);
        return true;
      });
      if (!root->GetGuideDragRecords().empty()) m_picture.InvalidateAllContent();
      root->EndGuideDrag();
    }
    SyncGuidesWithMovie();
    InvalidateAllWindow();
    return;
  }
  if (!root || index >= int(root->GetGuides().size())) {
    SyncGuidesWithMovie();
    return;
  }
  if (onRuler) {
    // Dropped back onto a ruler: the guide goes (Undo brings it back).
    EditMovie(GuideLabel(GetDocObj(), u"Remove guideline from "), [&](CDocObj& movie) { return movie.RemoveGuide(index, true, false); });
    return;
  }
  if (root->GetGuides()[size_t(index)].position == g.position) {
    SyncGuidesWithMovie();
    return;
  }
  root->BeginGuideDrag(index);
  EditMovie(CString(u"Dragging Global Guideline"), [&](CDocObj& movie) {
    movie.GetGuidesMutable()[size_t(index)].position = g.position;
    movie.ApplyGuideDrag(g.position);
    movie.EndGuideDrag();
    return true;
  });
}

void CStageController::CancelGuideGesture() {
  DropGuideCarried();
  m_resizeHandle = -1;
  m_rulerKind = 0;
  m_dragGuide = -1;
  m_newGuide = false;
  SyncGuidesWithMovie();
  InvalidateAllWindow();
}

bool CStageController::IsGuideAt(const CDoublePoint& window) const {
  if (!m_guides.showGuides) return false;
  CStageGuides all = m_guides;
  all.lockGuides = false;
  return all.HitGuide(m_view, window) >= 0;
}

void CStageController::HoverGuides(const SStageMouse& m) {
  CString hint;
  m_hoverGuide = -1;
  m_lastMouse = m.window;
  m_hasLastMouse = true;
  if (m_guides.showGuides) {
    // Locked guides are reported too, though they do not move.
    CStageGuides all = m_guides;
    all.lockGuides = false;
    const int hit = all.HitGuide(m_view, m.window);
    if (hit >= 0) {
      // A guide that moves says so; a locked one tells where it is.
      const SStageGuide& g = m_guides.GetGuides()[size_t(hit)];
      hint = m_guides.lockGuides ? GuideHint(g.horizontal, g.position) : CString(u"Click-drag-release to move guide");
      if (!m_guides.lockGuides) m_hoverGuide = hit;
    }
  }
  m_hoverRuler = RulerAt(m.window) != 0;
  if (m_hoverRuler) hint = CString(u"Click or drag from ruler to generate guide");
  m_hoverStageHandle = -1;
  if (m_hoverGuide < 0 && ResizesStage()) {
    m_hoverStageHandle = StageHandleForPress(m.window);
    if (m_hoverStageHandle >= 0) hint = CString(u"Click-drag-release to resize scene");
  }
  if (hint != m_hint && !(hint.IsEmpty() && m_hint.IsEmpty())) {
    m_hint = hint;
    if (!hint.IsEmpty()) Services().SetStatusText(hint);
  }
}

// ---- double click and the opened object ----

CSymbolObj* CStageController::GetOpenedObject() const { return m_opened; }

namespace {

bool Holds(CDorvoObj* tree, const CDorvoObj* target) {
  if (tree == target) return true;
  for (POSITION pos = tree->GetChildren().GetHeadPosition(); pos;)
    if (Holds(tree->GetChildren().GetNext(pos), target)) return true;
  return false;
}

}  // namespace

void CStageController::ValidateOpened() {
  CDocObj* root = GetDocObj();
  if (m_opened && (!root || !Holds(root, m_opened))) m_opened = nullptr;
}

void CStageController::ReleaseDeletedObjects() {
  // An opened clip that went leaves the stage on the movie's timeline.
  if (ForgetIfDeleted(m_opened)) {
    m_picture.InvalidateAllContent();
    InvalidateAllWindow();
  }
  if (ForgetIfDeleted(m_pointGraphic)) m_pointRecord = nullptr;
  ForgetIfDeleted(m_viewClip);
  ForgetIfDeleted(m_sliceShape);
  ForgetIfDeleted(m_counterObject);
  if (ForgetIfDeleted(m_motionObject) | ForgetIfDeleted(m_motionEffect)) {
    m_motionObject = nullptr;
    m_motionEffect = nullptr;
  }
  // Only the root the movie has now: objects go while the movie lets go of
  // its root too, and asking for one then would make a new one nobody owns.
  if (CDocObj* root = m_doc ? m_doc->GetUndoRoot() : nullptr) root->ForgetDeletedGuideDragObjects();
  for (auto& [id, tool] : m_tools)
    if (tool) tool->ReleaseDeletedObjects();
}

bool CStageController::CloseOpenedObject() {
  CSceneObj* opened = m_opened;
  if (!opened || !m_doc) return false;
  // Back to the clip around it, or to the scene.
  auto* parent = dynamic_cast<CSceneObj*>(opened->GetParent());
  m_opened = parent && parent->IsSpriteObj() ? parent : nullptr;
  {
    DocUpdateScope scope(m_doc);
    opened->ClearSelection();
    if (auto* timeline = GetTimeline()) timeline->SelectChild(opened);
  }
  m_picture.InvalidateAllContent();
  NotifySelectionChanged();
  return true;
}

bool CStageController::EditGuideAt(const CDoublePoint& window, const CString& label) {
  CDocObj* root = GetDocObj();
  if (!root || (!askGuidePosition && !askEditGuide) || !m_guides.showGuides) return false;
  // Locked guides are edited too: they only do not move with the mouse.
  CStageGuides all = m_guides;
  all.lockGuides = false;
  const int index = all.HitGuide(m_view, window);
  if (index < 0 || index >= int(m_guides.GetGuides().size())) return false;
  CSceneObj* scene = GuideScene();
  const bool wasMovieWide = index < m_movieGuides;
  const int own = index - m_movieGuides;
  bool horizontal = false;
  double old = 0;
  if (wasMovieWide) {
    if (index >= int(root->GetGuides().size())) return false;
    horizontal = root->GetGuides()[size_t(index)].horizontal;
    old = root->GetGuides()[size_t(index)].position;
  } else {
    if (!scene || own >= int(scene->GetGuideLines().size())) return false;
    horizontal = scene->GetGuideline(own)->IsHorizontal();
    old = scene->GetGuideline(own)->GetPosition();
  }
  const bool oldHorizontal = horizontal;
  double pixels = old / 20.0;
  // A symbol edited on its own has no scene for the guide to go to.
  const bool offerAcross = scene && !root->IsEditingSymbol();
  bool movieWide = wasMovieWide;
  {
    const ProvisionalGuideShown shown(*this, horizontal, pixels);
    const bool answered = askEditGuide ? askEditGuide(horizontal, pixels, offerAcross ? &movieWide : nullptr)
                                       : askGuidePosition(horizontal, false, pixels);
    if (!answered || !std::isfinite(pixels)) return false;
  }
  if (!offerAcross) movieWide = wasMovieWide;
  const double position = std::round(pixels * 20.0);
  if (movieWide != wasMovieWide) {
    // To the other list: a guide there, and none left in its own.
    return EditMovie(label, [&](CDocObj& movie) {
      if (wasMovieWide) {
        if (index >= int(movie.GetGuides().size())) return false;
        movie.RemoveGuide(index, true, false);
        return scene->AddGuideline(horizontal, position, false) != nullptr;
      }
      if (own >= int(scene->GetGuideLines().size())) return false;
      scene->RemoveGuideline(own, false);
      return movie.AddGuide(horizontal, position, false, true);
    });
  }
  if (position == old && horizontal == oldHorizontal) return false;
  if (!wasMovieWide) {
    // The timeline's own guide.
    CGuideLine* guide = scene->GetGuideline(own);
    return Edit(label, [&](CSymbolObj&) {
      if (horizontal == guide->IsHorizontal()) {
        guide->SetPosition(position);
      } else {
        scene->RemoveGuideline(own, false);
        scene->AddGuideline(horizontal, position, false);
      }
      return true;
    });
  }
  return EditMovie(label, [&](CDocObj& movie) {
    auto& list = movie.GetGuidesMutable();
    if (index >= int(list.size())) return false;
    if (horizontal == list[size_t(index)].horizontal) {
      list[size_t(index)].position = position;
    } else {
      // Turned: off its ruler, and a new guide across the other one.
      list.erase(list.begin() + index);
      list.push_back({horizontal, position});
    }
    return true;
  });
}

bool CStageController::DoubleClick(const SStageMouse& m) {
  CSymbolObj* timeline = GetTimeline();
  if (!timeline || !m_doc) return false;
  SyncViewMatrix();
  // A guide: its position is typed. The press that began moving it ends.
  if (m_guides.showGuides && m_guides.HitGuide(m_view, m.window) >= 0) {
    CancelGuideGesture();
    m_pressed = false;
    const CDoublePoint at = m.window;
    if (afterInput) afterInput([this, at] { EditGuideAt(at); });
    else EditGuideAt(at);
    return true;
  }
  const CDoublePoint twips = m.window * 20.0;
  const std::vector<CSymbolObj*> selection = GetSelectedObjects();

  // Beside everything in the symbol editor (the first click let the
  // selection go): the editor closes, the movie's timeline comes back.
  if (timeline->IsSymbolEditor() && !timeline->HasSelection())
    return doccmd::RunDocumentCommand(*m_doc, doccmd::kCloseSymbolEditor);

  // A vertex or an edge of the one selected shape gets a vertex: on an edge
  // where it was clicked; on a vertex a second one on it (at the end of its
  // edge, or for the start of an outline at the start of the edge after
  // it), which a drag then pulls away.
  // (In the Subselection mode, where a press takes the points; elsewhere
  // the double click turns that mode on, below.)
  auto* g = selection.size() == 1 && CSelectTool::IsReshapeEditable(*this, selection.front())
                ? dynamic_cast<CGraphicObj*>(selection.front())
                : nullptr;
  if (g) {
    CShapeRecord* record = nullptr;
    int code = kHitNothing;
    double t = 0;
    CShapeWithStyle* part = g->FindRecordAt(twips, record, code, t, kHitModeNoControls);
    auto* edge = dynamic_cast<CEdge*>(record);
    if (part && record && code == kHitCurve && edge && t > 0.001 && t < 0.999) {
      return Edit(CString(u"Add vertex for ") + g->GetNameOrTypeName(), [&](CSymbolObj&) {
        g->NormalizePendingShape();
        // No point of this outline is handed on: each key shape of a tween
        // takes its own point at the same parameter.
        if (!edge->SplitLinked(t, nullptr, false)) return false;
        g->ResetShapeAtFrameCache();
        return true;
      });
    }
    if (part && record && code == kHitVertex) {
      return Edit(CString(u"Add vertex for ") + g->GetNameOrTypeName(), [&](CSymbolObj&) {
        g->NormalizePendingShape();
        bool done = false;
        if (edge) {
          done = edge->SplitLinked(1.0, nullptr, true);
        } else if (CShapeRecord* next = record->GetNext(); next && next->IsEdge()) {
          done = static_cast<CEdge*>(next)->SplitLinked(0.0, nullptr, true);
        }
        if (done) g->ResetShapeAtFrameCache();
        return done;
      });
    }
  }

  // A moved reference point of the selected object goes back to its
  // default place (the transformation point); where it is there already
  // the double click opens or edits the object as anywhere on it.
  CSymbolObj* pivot = CSelectTool::PivotAt(*this, m.window);
  // (The group standing for a multiple selection is no part of the movie.)
  if (pivot && pivot == CGroupTransform::GetBuiltGroupObject() && pivot->ResetReferencePoint()) {
    InvalidateAllWindow();
    return true;
  }
  if (CSymbolObj* o = pivot;
      o && Edit(CString(u"Reset reference point of ") + o->GetNameOrTypeName(),
                [o](CSymbolObj&) { return o->ResetReferencePoint(); }))
    return true;

  CSymbolObj* hit = HitObject(m.window);
  if (!hit) {
    // Beside everything in an opened clip: back to its parent.
    return CloseOpenedObject();
  }
  if (!timeline->IsChildObjectSelected(hit) || selection.size() != 1) {
    timeline->SelectChild(hit);
    NotifySelectionChanged();
  }
  // An instance of a library symbol: the symbol itself is edited (a master
  // that stands on a timeline is selected there), as Edit Symbol does.
  if (hit->IsLibraryInstance() && !hit->IsSceneObj()) {
    if (!doccmd::RunDocumentCommand(*m_doc, doccmd::kEditLinked)) return false;
    m_picture.InvalidateAllContent();
    NotifySelectionChanged();
    return true;
  }
  if (auto* text = dynamic_cast<CTextObj*>(hit)) {
    SetTool(EStageTool::kText);
    if (auto* tool = dynamic_cast<CTextTool*>(m_tool)) return tool->EditExisting(text, m.window);
    return false;
  }
  // A shape hit off its vertices and edges: its points are edited, in the
  // Subselection mode.
  if (dynamic_cast<CGraphicObj*>(hit)) {
    if (m_toolId == EStageTool::kSelect && GetSelectMode() == ESelectMode::kReshape) return true;
    return ChooseSelectMode(ESelectMode::kReshape);
  }
  // A movie clip opens where it stands.
  if (OpenObject(hit)) return true;
  // Anything else with children (a group) opens or closes for editing
  // inside it.
  if (hit->IsSceneObj() || !hit->CanHaveChildren() || !hit->HasChildren() || !hit->CanExpand()) return false;
  {
    DocUpdateScope scope(m_doc);
    hit->Expand(!hit->IsExpanded(), false);
  }
  m_picture.InvalidateAllContent();
  NotifySelectionChanged();
  return true;
}

bool CStageController::OpenObject(CSymbolObj* object) {
  auto* clip = dynamic_cast<CSceneObj*>(object);
  // A library item's instance is edited through its master, not here.
  if (!clip || !m_doc || !clip->IsSpriteObj() || clip->IsLibraryInstance() || clip->IsLocked()) return false;
  {
    DocUpdateScope scope(m_doc);
    if (auto* parent = clip->GetParent(); parent && !parent->IsChildObjectSelected(clip)) parent->SelectChild(clip);
    clip->ClearSelection();
  }
  m_opened = clip;
  m_picture.InvalidateAllContent();
  NotifySelectionChanged();
  return true;
}

int CStageController::PrepareContextMenu(const CDoublePoint& window) {
  m_contextPoint = window;
  m_lastMouse = window;
  m_hasLastMouse = true;
  CSymbolObj* timeline = GetTimeline();
  if (!timeline) return 1;
  SyncViewMatrix();
  CSymbolObj* hit = HitObject(window);
  if (!hit) return 1;
  if (!timeline->IsChildObjectSelected(hit)) {
    timeline->SelectChild(hit);
    NotifySelectionChanged();
  }
  return GetSelectedObjects().empty() ? 1 : 2;
}

int CStageController::StageHandleForPress(const CDoublePoint& window) const {
  // The select tool resizes the movie only with nothing selected: a
  // selected object's handle there (a background that fills the stage) is
  // the selection's. The hand tool has no selection to mind.
  if (m_toolId == EStageTool::kSelect && !GetSelectedObjects().empty()) return -1;
  return HitStageHandle(window);
}

int CStageController::HitStageHandle(const CDoublePoint& window) const {
  // Only at the top level of a scene, not inside an opened clip.
  if (!GetDocObj() || GetOpenedObject() || GetClipAlone()) return -1;
  const std::vector<CDoublePoint> handles = StageHandlePoints();
  const double x = std::round(window.x), y = std::round(window.y);
  for (size_t i = 0; i < handles.size(); ++i) {
    const double hx = std::round(handles[i].x), hy = std::round(handles[i].y);
    if (x >= hx - 3 && x < hx + 4 && y >= hy - 3 && y < hy + 4) return int(i);
  }
  return -1;
}

std::vector<CDoublePoint> CStageController::StageHandlePoints() const {
  const CDoublePoint size = m_resizeHandle >= 0 ? m_resizeSize : CDoublePoint(m_view.GetStageWidth(), m_view.GetStageHeight());
  const CDoublePoint o = m_resizeHandle >= 0 ? m_resizeOrigin : CDoublePoint(0, 0);
  const CDoubleRect r = m_view.DocToWindow(CDoubleRect(o.x * 20.0, o.y * 20.0, (o.x + size.x) * 20.0, (o.y + size.y) * 20.0));
  const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom},
          {cx, r.top},     {r.right, cy},    {cx, r.bottom},      {r.left, cy}};
}

void CStageController::OffsetScenes(CDocObj& movie, const CDoublePoint& twips) {
  for (POSITION pos = movie.GetChildren().GetHeadPosition(); pos;) {
    auto* scene = dynamic_cast<CSymbolObj*>(movie.GetChildren().GetNext(pos));
    if (!scene || !scene->IsSceneObj() || scene->IsSpriteObj()) continue;
    for (POSITION c = scene->GetChildren().GetHeadPosition(); c;)
      if (auto* child = dynamic_cast<CSymbolObj*>(scene->GetChildren().GetNext(c))) child->OffsetWithEffects(twips);
  }
}
