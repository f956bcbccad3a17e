#include "shell/window_model_services.h"

#include <utility>

#include <wx/app.h>
#include <wx/window.h>

#include "document/change_report.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "dialogs/align_panel.h"
#include "dialogs/guides_panel.h"
#include "dialogs/reshape_panel.h"
#include "dialogs/tint_panel.h"
#include "document/transform_as_group.h"
#include "effect_editor/effect_sheet_dlg.h"
#include "effects/effect_base.h"
#include "files/file_location.h"
#include "files/temp_files.h"
#include "imaging/bits_core.h"
#include "media/media_character.h"
#include "model/symbol_obj.h"
#include "panels/content/content_panel.h"
#include "panels/outline/outline_panel.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/timeline/timeline_panel.h"
#include "platform/file.h"
#include "platform/progress.h"
#include "properties/filters/filter_page.h"
#include "properties/movie_panel.h"
#include "properties/shape/transform_page.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/utilities.h"
#include "shell/movie_documents.h"
#include "stage/select_tool.h"
#include "stage/stage_group_transform.h"
#include "stage/stage_window.h"
#include "stage/text_tool.h"
#include "text/text_obj.h"

namespace {

// The working-folder mode of movie files.
constexpr int kMovieFilesFolder = 0;

// The location kinds the model names source folders by: the program's
// folder, and the built-in (9-12) and active (17-20) folders of the effects,
// movie templates, project templates and components.
CString LocationFolder(int kind) {
  switch (kind) {
    case 1: return GetProgramFolder();
    case 9: return GetEffectsBuiltInFolder();
    case 10: return GetMovieTemplatesBuiltInFolder();
    case 11: return GetProjectTemplatesBuiltInFolder();
    case 12: return GetComponentsBuiltInFolder();
    case 17: return GetEffectsFolder();
    case 18: return GetMovieTemplatesFolder();
    case 19: return GetProjectTemplatesFolder();
    case 20: return GetComponentsFolder();
    default: return CString();
  }
}

CSelectTool* SelectToolOf(CStageController& stage) {
  return static_cast<CSelectTool*>(stage.GetTool(EStageTool::kSelect));
}

}  // namespace

CWindowModelServices::CWindowModelServices(CDorvoFrame& frame) : m_frame(frame) {
  m_previous = SetModelServices(this);
}

CWindowModelServices::~CWindowModelServices() {
  // A hold the model never released would keep the timeline frozen.
  if (CTimelineCtrl* timeline = m_timelineHolds > 0 ? m_frame.GetTimelineCtrl() : nullptr)
    while (m_timelineHolds-- > 0 && timeline->IsFrozen()) timeline->Thaw();
  if (&ModelServices() == this) SetModelServices(m_previous);
  // The group belongs to a timeline of the frame's movies.
  CGroupTransform::DestroyGroupObject();
}

CStageController* CWindowModelServices::Stage() const {
  if (m_frame.m_bClosing || !m_frame.GetStage()) return nullptr;
  return &m_frame.GetStage()->Controller();
}

void CWindowModelServices::QueueRefresh(bool trees, bool framePages) {
  // What the menus' commands answer may have changed with the movie.
  m_frame.m_bModelMenusStale = true;
  // Inside an update scope the scope's end decides (and may refresh nothing).
  if (m_frame.m_bClosing || (m_frame.m_pMovies && m_frame.m_pMovies->IsInUpdateScope())) return;
  m_treesPending |= trees;
  m_framePagesPending |= framePages;
  if (m_refreshPosted) return;
  m_refreshPosted = true;
  // Calls posted to the frame go with it.
  m_frame.CallAfter([this] { RunQueuedRefresh(); });
}

void CWindowModelServices::RunQueuedRefresh() {
  m_refreshPosted = false;
  const bool trees = std::exchange(m_treesPending, false);
  const bool pages = std::exchange(m_framePagesPending, false);
  if (m_frame.m_bClosing || (m_frame.m_pMovies && m_frame.m_pMovies->IsInUpdateScope())) return;
  CMoviePanel::RefreshWhere([trees, pages](const CMoviePanel& panel) {
    const bool tree = dynamic_cast<const COutlinePage*>(&panel) || dynamic_cast<const CContentPage*>(&panel) ||
                      dynamic_cast<const CTimelinePage*>(&panel);
    const bool page = dynamic_cast<const CTransformPage*>(&panel) || dynamic_cast<const CReshapePage*>(&panel) ||
                      dynamic_cast<const CColorXformPage*>(&panel) ||
                      dynamic_cast<const CFilterListPage*>(&panel) || dynamic_cast<const CAlignPage*>(&panel) ||
                      dynamic_cast<const CGuidePage*>(&panel);
    return (trees && tree) || (pages && page);
  });
}

// ---- tree panels ----
// The trees are filled from the movie as they refresh: every notice asks
// for one refresh of them once the change is over.

void CWindowModelServices::TreesRefreshObject(CDorvoObj*) { QueueRefresh(true, false); }
void CWindowModelServices::TreesExpandedChanged(CDorvoObj*) { QueueRefresh(true, false); }
void CWindowModelServices::TreesObjectRemoved(CDorvoObj*) { QueueRefresh(true, false); }
void CWindowModelServices::TreesObjectSelected(CDorvoObj*, CDorvoObj*) { QueueRefresh(true, false); }
void CWindowModelServices::TreesObjectDeselected(CDorvoObj*, CDorvoObj*) { QueueRefresh(true, false); }
void CWindowModelServices::RefreshAllTrees() { QueueRefresh(true, false); }
void CWindowModelServices::TreesReshowChildren(CDorvoObj*) { QueueRefresh(true, false); }

// ---- stage tools ----

// The stage draws the selection's marks from the selection each time it
// paints its overlay: marks that belonged to a symbol are cleared by
// painting the overlay again.
void CWindowModelServices::ClearStageMarksFor(CDorvoObj*) {
  if (CStageController* stage = Stage()) stage->InvalidateAllWindow();
}

void CWindowModelServices::ClearSelectToolTarget(CDorvoObj* object) {
  CStageController* stage = Stage();
  CSelectTool* tool = stage ? SelectToolOf(*stage) : nullptr;
  if (tool && object) tool->ForgetObject(object);
}

// The group that stands for a multiple selection is the select tool's:
// looked up (and built) only while that tool is current.
CDorvoObj* CWindowModelServices::GetGroupTransformObject() {
  CStageController* stage = Stage();
  if (!stage || stage->GetToolId() != EStageTool::kSelect) {
    CGroupTransform::Release(false);
    return nullptr;
  }
  return CGroupTransform::GetGroupObject(*stage);
}

bool CWindowModelServices::AdoptGroupTransformObject(CDorvoObj* group) {
  return CGroupTransform::Adopt(DYNAMIC_DOWNCAST(CSymbolObj, group));
}

void CWindowModelServices::DissolveGroupTransform() {
  CGroupTransform::Release(false);
  CStageController* stage = Stage();
  CSelectTool* tool = stage ? SelectToolOf(*stage) : nullptr;
  if (tool) tool->EndGroupGesture();
}

void CWindowModelServices::SyncGroupTransformTranslation(CDorvoObj* symbol) {
  if (symbol && symbol == CGroupTransform::GetBuiltGroupObject()) CGroupTransform::SyncGroupTranslation();
}

bool CWindowModelServices::GetTransformAsGroup() { return transform_as_group::IsEnabled(); }

void CWindowModelServices::SetTransformAsGroup(bool on) { CGroupTransform::SetEnabled(on); }

void CWindowModelServices::EndForeignTextEditing() {
  CStageController* stage = Stage();
  if (!stage || m_textEndPosted || stage->GetToolId() != EStageTool::kText) return;
  // Looked at once the change that asked is over: a selection an undo
  // restores, or an edit changes on its way, does not commit the text in
  // the middle of it.
  m_textEndPosted = true;
  m_frame.CallAfter([this] {
    m_textEndPosted = false;
    EndForeignTextEditingNow();
  });
}

void CWindowModelServices::EndForeignTextEditingNow() {
  CStageController* stage = Stage();
  if (!stage || m_endingTextEditing || stage->GetToolId() != EStageTool::kText) return;
  auto* tool = static_cast<CTextTool*>(stage->GetTool(EStageTool::kText));
  CDorvoDoc* doc = stage->GetDocument();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  CTextObj* edited = tool ? tool->GetEditedText() : nullptr;
  if (!root || !edited || static_cast<CDorvoObj*>(root->GetCurrentTimelineSymbol()) == edited) return;
  // The text typed so far becomes the text's (one undo entry); the commit's
  // own selection changes do not end it again.
  m_endingTextEditing = true;
  tool->Commit();
  m_endingTextEditing = false;
}

bool CWindowModelServices::IsSelectToolIdle() {
  CStageController* stage = Stage();
  if (!stage) return true;
  if (stage->GetToolId() != EStageTool::kSelect) return false;
  CSelectTool* tool = SelectToolOf(*stage);
  return !tool || !tool->IsDragging();
}

bool CWindowModelServices::IsTextToolCurrent() {
  CStageController* stage = Stage();
  return stage && stage->GetToolId() == EStageTool::kText;
}

bool CWindowModelServices::IsPolyToolCurrent() {
  CStageController* stage = Stage();
  return stage && stage->GetToolId() == EStageTool::kPen;
}

bool CWindowModelServices::HasMouseCapture() { return wxWindow::GetCapture() != nullptr; }

// ---- panels ----

void CWindowModelServices::ReleasePanelObject(CDorvoObj* object) { CMoviePanel::ReleaseObjectInAll(object); }

void CWindowModelServices::RefreshEffectSheet(CDorvoObj* effect) {
  if (m_frame.m_bClosing) return;
  m_frame.OnEffectPanel();
  // The effect just added, which with several objects selected is not the
  // selected effect the sheet follows.
  if (auto* sheet = dynamic_cast<CEffectSheetDlg*>(XDockingDialogBar::FindByClassName(CString(u"CEffectSheetDlg"))))
    sheet->ShowEffect(dynamic_cast<CEffectBase*>(effect));
}

void CWindowModelServices::RedrawTimeline() {
  if (CTimelineCtrl* timeline = m_frame.m_bClosing ? nullptr : m_frame.GetTimelineCtrl()) timeline->Refresh(false);
}

void CWindowModelServices::HoldTimelineRedraw(bool hold) {
  CTimelineCtrl* timeline = m_frame.m_bClosing ? nullptr : m_frame.GetTimelineCtrl();
  if (hold) {
    ++m_timelineHolds;
    if (timeline) timeline->Freeze();
  } else if (m_timelineHolds > 0) {
    --m_timelineHolds;
    if (timeline && timeline->IsFrozen()) timeline->Thaw();
  }
}

void CWindowModelServices::RefreshFramePages() { QueueRefresh(false, true); }

// ---- files, loading, memory ----

CString CWindowModelServices::GetLocationFolder(int kind) { return LocationFolder(kind); }

CString CWindowModelServices::GetMovieWorkingFolder() { return GetWorkingFolder(kMovieFilesFolder, true); }

void CWindowModelServices::SetMovieWorkingFolder(const CString& folder) {
  SetWorkingFolder(kMovieFilesFolder, folder);
}

CString CWindowModelServices::GetProgramFolder() { return ::GetProgramFolder(); }

void CWindowModelServices::ClearLoadNotices() {
  ClearChangeReportNotes();
  CMediaCharacter::ClearMediaWarningList();
}

void CWindowModelServices::FlushImageCaches() {
  // The scaled copies the panels and previews drew from are made again when
  // they are next drawn.
  CBitsObj::ClearAllCaches();
}

// ---- progress ----

void CWindowModelServices::StartProgress(const CString& path) {
  ::StartProgress(CFile::TitleOfPath(path), true, true);
}

void CWindowModelServices::DisableProgress() { ::DisableProgress(); }

void CWindowModelServices::EnableProgress() { ::EnableProgress(); }

bool CWindowModelServices::SetProgress(const CString& text, double fraction) { return ::SetProgress(&text, fraction); }

// ---- the active movie ----

IDocRoot* CWindowModelServices::GetActiveDocRoot() {
  CMovieDocuments* movies = m_frame.m_bClosing ? nullptr : m_frame.m_pMovies;
  CDorvoDoc* doc = movies ? movies->GetActiveMovieDocument() : nullptr;
  return doc ? doc->GetDocObj() : nullptr;
}
