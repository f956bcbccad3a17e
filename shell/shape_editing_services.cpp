/*
 * Answers the shapes' questions about the window by passing them on to the main frame's stage, its
 * tools and the active document. Nothing is cached: each call walks from the frame again, so a
 * stage, tool or document that comes or goes is noticed at the next call. Where a link of that
 * walk is missing, getters give null or false and setters do nothing. The install functions own
 * the one service object, which refers to its frame and so must be taken down before the frame
 * goes.
 */
#include "shell/shape_editing_services.h"

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/shape_point_selection.h"
#include "geometry/shape_services.h"
#include "shell/dorvo_frame.h"
#include "stage/select_tool.h"
#include "stage/shape_tools.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"

namespace {

// Each question is answered by what owns the state: the movie's root holds
// its point selection, the stage's pen holds the path, the stage its tools.
class CFrameShapeEditingServices : public IShapeEditingServices {
 public:
  explicit CFrameShapeEditingServices(CDorvoFrame& frame) : m_frame(frame) {}
  CDorvoFrame& Frame() const { return m_frame; }

  bool HasMainFrame() override { return m_frame.GetStage() != nullptr; }
  bool IsPathToolCurrent() override {
    CStageController* stage = Stage();
    return stage && stage->GetToolId() == EStageTool::kPen;
  }
  // Idle means both that the select tool is the current one and that no drag is under way.
  bool IsSelectToolIdle() override {
    CStageController* stage = Stage();
    if (!stage || stage->GetToolId() != EStageTool::kSelect) return false;
    CStageTool* select = stage->GetTool(EStageTool::kSelect);
    return select && !select->IsDragging();
  }
  CShapeRecord* GetPathToolRecord() override {
    CPenTool* pen = Pen();
    return pen ? pen->GetCurrentRecord() : nullptr;
  }
  void SetPathToolRecord(CShapeRecord* record) override {
    if (CPenTool* pen = Pen()) pen->SetCurrentRecord(record);
  }
  void FinishPathToolPath(bool close, bool keep) override {
    if (CPenTool* pen = Pen()) pen->FinishPath(close, keep);
  }
  void SetPathToolHandleState(const SPathToolHandleState& state) override {
    if (CPenTool* pen = Pen()) pen->SetHandleState(state);
  }
  IShapeRecordSelection* GetActiveSelection() override {
    CDocObj* root = ActiveRoot();
    return root ? &root->GetVertexSelection() : nullptr;
  }
  // Goes by the movie the object belongs to, which need not be the active one.
  IShapeRecordSelection* GetSelectionOf(CDorvoObj* object) override {
    auto* root = object ? dynamic_cast<CDocObj*>(object->GetDocObj()) : nullptr;
    return root ? &root->GetVertexSelection() : nullptr;
  }

 private:
  CStageController* Stage() const {
    CStageWindow* stage = m_frame.GetStage();
    return stage ? &stage->Controller() : nullptr;
  }
  CPenTool* Pen() const {
    CStageController* stage = Stage();
    return stage ? dynamic_cast<CPenTool*>(stage->GetTool(EStageTool::kPen)) : nullptr;
  }
  CDocObj* ActiveRoot() const {
    auto* doc = dynamic_cast<CDorvoDoc*>(m_frame.GetActiveDocument());
    return doc ? doc->GetDocObj() : nullptr;
  }

  CDorvoFrame& m_frame;
};

CFrameShapeEditingServices* g_installed = nullptr;

}  // namespace

void InstallShapeEditingServices(CDorvoFrame& frame) {
  auto* services = new CFrameShapeEditingServices(frame);
  // The new services are registered before the old ones are deleted, so the registered pointer is
  // not left on a freed object.
  SetShapeEditingServices(services);
  delete g_installed;
  g_installed = services;
}

void UninstallShapeEditingServices(CDorvoFrame& frame) {
  // An earlier frame that goes after a newer one was installed must not take down the newer one's
  // services.
  if (!g_installed || &g_installed->Frame() != &frame) return;
  SetShapeEditingServices(nullptr);
  delete g_installed;
  g_installed = nullptr;
}
