#include "components/ui/component_commands.h"

#include <wx/app.h>

#include "components/ui/object_attributes_dialog.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/command.h"

CSymbolObj* ObjectForAttributes(CDorvoDoc* doc) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || !root->HasChildren()) return nullptr;
  const std::vector<CSymbolObj*> selected = root->GetSelectedObjects();
  if (!selected.empty()) return selected.front();
  return root->GetCommandTimeline();
}

BOOL RouteComponentCommand(UINT id, int code, CCmdUI* ui, CDorvoDoc* doc) {
  const bool update = code == CN_UPDATE_COMMAND_UI;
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
    default:
      return FALSE;
  }
}
