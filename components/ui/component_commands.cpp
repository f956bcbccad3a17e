/*
 * Routes the object-attributes and component-authoring commands to their dialog or docking panel.
 * RouteComponentCommand is asked in two ways about the same id: an update call only enables or
 * disables the menu item, while a command call acts. Both work out the target object by the same
 * steps, so an item is enabled just when running it has something to work on.
 */
#include "components/ui/component_commands.h"

#include <wx/app.h>

#include "components/authoring_options.h"
#include "components/ui/author_component_panel.h"
#include "components/ui/object_attributes_dialog.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/command.h"
#include "shell/framework/main_frame.h"

namespace {

// Shows the authoring panel of the main frame named `panelClass` and
// authors `object` in it; false without the panel.
bool AuthorInPanel(CDorvoObj* object, const char16_t* panelClass) {
  XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(panelClass));
  // A missing bar or one of another class both end as null here, since dynamic_cast passes null
  // through.
  auto* panel = dynamic_cast<CAuthorComponentPanel*>(bar);
  if (!panel || !object) return false;
  if (auto* frame = dynamic_cast<CXMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr)) frame->ShowPanelBar(bar);
  panel->EditObject(object);
  return true;
}

}  // namespace

bool AuthorComponentObject(CDorvoObj* object) {
  return IsComponentAuthoringAllowed() && object && !object->IsReadonlyProperties() &&
         AuthorInPanel(object, u"CAuthorComponentPanel");
}

CSymbolObj* ObjectForAttributes(CDorvoDoc* doc) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  // A movie without children gives null before the selection or the open timeline is looked at,
  // which disables both commands that use this.
  if (!root || !root->HasChildren()) return nullptr;
  const std::vector<CSymbolObj*> selected = root->GetSelectedObjects();
  if (!selected.empty()) return selected.front();
  return root->GetCommandTimeline();
}

BOOL RouteComponentCommand(UINT id, int code, CCmdUI* ui, CDorvoDoc* doc) {
  const bool update = code == CN_UPDATE_COMMAND_UI;
  // Any other notification is declined, so that the caller's routing can go on.
  if (code != CN_COMMAND && !update) return FALSE;
  switch (id) {
    case component_commands::kObjectAttributes: {
      CSymbolObj* object = ObjectForAttributes(doc);
      if (update) {
        if (ui) ui->Enable(object != nullptr);
        return TRUE;
      }
      if (object) CObjAttributeDlg::EditObject(object, doc, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
      return TRUE;
    }
    case component_commands::kAuthorComponent: {
      CSymbolObj* object = ObjectForAttributes(doc);
      const bool can = IsComponentAuthoringAllowed() && object && !object->IsReadonlyProperties();
      if (update) {
        if (ui) ui->Enable(can);
        return TRUE;
      }
      if (can) AuthorInPanel(object, u"CAuthorComponentPanel");
      return TRUE;
    }
    // The target is the movie itself, whatever is selected, so a movie without children will do
    // here.
    case component_commands::kAuthorWizard: {
      CDocObj* root = doc ? doc->GetDocObj() : nullptr;
      const bool can = IsComponentAuthoringAllowed() && root;
      if (update) {
        if (ui) ui->Enable(can);
        return TRUE;
      }
      if (can) AuthorInPanel(root, u"CAuthorWizardPanel");
      return TRUE;
    }
    default:
      return FALSE;
  }
}
