// What the movie object model tells and asks the program's windows: the
// main frame installs this when it is made and takes it down before it
// goes. Each call is handed to the window that owns the state: the panels
// (trees, the pages of the current frame, the effect settings, the
// timeline), the stage's tools, the progress display, the file locations
// and the active movie. Without a frame (batch exports, test programs) the
// model answers through its headless default.
#pragma once

#include "model/model_services.h"

class CDorvoFrame;
class CStageController;

class CWindowModelServices : public IModelServices {
 public:
  // Installs itself; the destructor puts back what was installed before.
  explicit CWindowModelServices(CDorvoFrame& frame);
  ~CWindowModelServices() override;
  CWindowModelServices(const CWindowModelServices&) = delete;
  CWindowModelServices& operator=(const CWindowModelServices&) = delete;

  // ---- tree panels ----
  void TreesRefreshObject(CDorvoObj* object) override;
  void TreesExpandedChanged(CDorvoObj* object) override;
  void TreesObjectRemoved(CDorvoObj* object) override;
  void TreesObjectSelected(CDorvoObj* object, CDorvoObj* parent) override;
  void TreesObjectDeselected(CDorvoObj* object, CDorvoObj* parent) override;
  void RefreshAllTrees() override;
  void TreesReshowChildren(CDorvoObj* object) override;

  // ---- stage tools ----
  void ClearStageMarksFor(CDorvoObj* symbol) override;
  CDorvoObj* GetGroupTransformObject() override;
  void DissolveGroupTransform() override;
  void EndForeignTextEditing() override;
  bool AdoptGroupTransformObject(CDorvoObj* group) override;
  void SyncGroupTransformTranslation(CDorvoObj* symbol) override;
  bool GetTransformAsGroup() override;
  void SetTransformAsGroup(bool on) override;
  void ClearSelectToolTarget(CDorvoObj* object) override;
  bool IsSelectToolIdle() override;
  bool IsTextToolCurrent() override;
  bool IsPolyToolCurrent() override;
  bool HasMouseCapture() override;

  // ---- panels ----
  void ReleasePanelObject(CDorvoObj* object) override;
  void RefreshEffectSheet(CDorvoObj* effect) override;
  void RedrawTimeline() override;
  void HoldTimelineRedraw(bool hold) override;
  void RefreshFramePages() override;

  // ---- files, loading, memory ----
  CString GetLocationFolder(int kind) override;
  CString GetMovieWorkingFolder() override;
  void SetMovieWorkingFolder(const CString& folder) override;
  CString GetProgramFolder() override;
  void ClearLoadNotices() override;
  void FlushImageCaches() override;

  // ---- progress ----
  void StartProgress(const CString& path) override;
  void DisableProgress() override;
  void EnableProgress() override;
  bool SetProgress(const CString& text, double fraction) override;

  // ---- the active movie ----
  IDocRoot* GetActiveDocRoot() override;

 private:
  // The stage's controller while the frame has a stage and is not closing.
  CStageController* Stage() const;
  // The tree panels, or the pages that show the current frame, show the
  // movie again once the events now queued are handled (many notices of
  // one change give one refresh; an update scope's end refreshes every
  // panel anyway).
  void QueueRefresh(bool trees, bool framePages);
  void RunQueuedRefresh();
  // Ends the typing of a text other than the current timeline symbol.
  void EndForeignTextEditingNow();

  CDorvoFrame& m_frame;
  IModelServices* m_previous = nullptr;
  // How many holds of the timeline's drawing are open.
  int m_timelineHolds = 0;
  bool m_endingTextEditing = false;
  bool m_textEndPosted = false;
  bool m_refreshPosted = false;
  bool m_treesPending = false;
  bool m_framePagesPending = false;
};
