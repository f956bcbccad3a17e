/*
 * Carries a component file from a drag source to the window it is dropped on, as the UTF-8 bytes
 * of its path under a private data format. DragComponentFile starts the drag, and the two drop
 * targets read the same bytes back: the stage's target places the component through
 * PlaceDroppedComponent, the other hands the path to its window's callbacks. The stage's target
 * also accepts desktop files and forwards them to the top-level window.
 */
#include "components/ui/component_drop.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/toplevel.h>

#include <memory>
#include <string>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"

namespace {

// A drop on the stage: a component from the browser, or files from the
// desktop, which the main window's own target takes.
class CComponentDropTarget : public wxDropTarget {
 public:
  explicit CComponentDropTarget(CStageWindow& stage) : m_stage(stage) {
    // The composite owns both parts and the drop target owns the composite, so the member pointers
    // need no delete and stay valid as long as the target.
    auto* all = new wxDataObjectComposite;
    m_component = new wxCustomDataObject(ComponentDragFormat());
    m_files = new wxFileDataObject;
    all->Add(m_component, true);
    all->Add(m_files);
    SetDataObject(all);
  }

  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override {
    // Fetches the dropped data into the composite; the received format and the contents of both
    // parts mean nothing before this.
    if (!GetData()) return wxDragNone;
    auto* all = static_cast<wxDataObjectComposite*>(GetDataObject());
    if (all->GetReceivedFormat() == ComponentDragFormat()) {
      // The bytes carry no terminating zero, so the size has to bound the string.
      const std::string path(static_cast<const char*>(m_component->GetData()), m_component->GetSize());
      return PlaceDroppedComponent(m_stage, CString::FromUtf8(path), x, y) ? wxDragCopy : wxDragNone;
    }
    wxWindow* top = wxGetTopLevelParent(&m_stage);
    auto* frameTarget = top ? dynamic_cast<wxFileDropTarget*>(top->GetDropTarget()) : nullptr;
    if (!frameTarget) return wxDragNone;
    // The stage's own target receives the drop in place of the frame's, so the point goes from
    // stage client pixels through screen pixels to the frame's client pixels.
    const wxPoint at = top->ScreenToClient(m_stage.ClientToScreen(wxPoint(x, y)));
    return frameTarget->OnDropFiles(at.x, at.y, m_files->GetFilenames()) ? def : wxDragNone;
  }

 private:
  CStageWindow& m_stage;
  wxCustomDataObject* m_component = nullptr;
  wxFileDataObject* m_files = nullptr;
};

// A drop on another window: components only, as its actions say.
class CComponentSiteTarget : public wxDropTarget {
 public:
  explicit CComponentSiteTarget(ComponentDropActions actions) : m_actions(std::move(actions)) {
    m_component = new wxCustomDataObject(ComponentDragFormat());
    SetDataObject(m_component);
  }
  wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override { return OnDragOver(x, y, def); }
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override {
    return m_actions.over && m_actions.over(wxPoint(x, y)) ? wxDragCopy : wxDragNone;
  }
  void OnLeave() override {
    if (m_actions.leave) m_actions.leave();
  }
  bool OnDrop(wxCoord x, wxCoord y) override { return m_actions.over && m_actions.over(wxPoint(x, y)); }
  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult) override {
    const bool got = GetData();
    // Runs even when the data could not be fetched, and before the drop callback, so the window
    // has ended its drag feedback by the time it changes its content.
    if (m_actions.leave) m_actions.leave();
    if (!got || !m_actions.drop) return wxDragNone;
    const std::string path(static_cast<const char*>(m_component->GetData()), m_component->GetSize());
    return m_actions.drop(CString::FromUtf8(path), wxPoint(x, y)) ? wxDragCopy : wxDragNone;
  }

 private:
  ComponentDropActions m_actions;
  wxCustomDataObject* m_component = nullptr;
};

}  // namespace

const wxDataFormat& ComponentDragFormat() {
  static const wxDataFormat format("application/x-kovrin-component");
  return format;
}

bool DragComponentFile(wxWindow* source, const CString& path) {
  if (!source || path.IsEmpty()) return false;
  const std::string bytes = path.ToUtf8();
  wxCustomDataObject data(ComponentDragFormat());
  data.SetData(bytes.size(), bytes.data());
  wxDropSource drag(data, source);
  // Blocks until the drop or the cancel, so the local `data` outlives the drag.
  return drag.DoDragDrop(wxDrag_CopyOnly) == wxDragCopy;
}

CSymbolObj* PlaceDroppedComponent(CStageWindow& stage, const CString& path, int x, int y) {
  CStageController& ctrl = stage.Controller();
  CDocObj* root = ctrl.GetDocObj();
  if (!root || path.IsEmpty()) return nullptr;
  // Loaded before the edit starts, so a file without a component returns without touching the
  // movie.
  std::unique_ptr<CDorvoDoc> component = CDorvoDoc::LoadComponentFile(path);
  if (!component) return nullptr;
  const CDoublePoint at = ctrl.WindowToDoc(CDoublePoint(x, y));
  CSymbolObj* placed = nullptr;
  ctrl.Edit(CString(u"Place component"), [&](CSymbolObj&) {
    placed = root->InsertComponent(*component->GetDocObj(), &at, false);
    return placed != nullptr;
  });
  return placed;
}

void InstallComponentDropTarget(CStageWindow* stage) {
  // The window owns its drop target and deletes it, so the reference to the stage kept inside
  // stays valid.
  if (stage) stage->SetDropTarget(new CComponentDropTarget(*stage));
}

void InstallComponentDropTarget(wxWindow* window, ComponentDropActions actions) {
  if (window) window->SetDropTarget(new CComponentSiteTarget(std::move(actions)));
}
