// CComponentsPageModal: "Add Components to Tool", the components browser as
// a modal dialog. The Component Tool's "Add Component to Component Tool..."
// opens it; the user picks one or more component files in the tree (the
// preview shows the one selected) and OK adds them to the tool in the
// order the tree shows them (folders are ignored). A double-click on a file
// confirms at once. The dialog keeps its place and its split.
#pragma once

#include "shell/framework/dialog_templates.h"

#include "platform/types.h"

#include <vector>

#include <wx/dialog.h>

#include "components/ui/components_tree.h"
#include "platform/cstring.h"

class CXSplitPanes;
class CBrowserPreview;
class wxTreeCtrl;

class CComponentsPageModal : public wxDialog {
 public:
  // The id that names its texts in a language library.
  static constexpr UINT kTemplateId = dialog_template::kComponentsPage;
  static constexpr int kTreeId = 1357;
  static constexpr int kPreviewId = 1352;
  static constexpr int kSplitterId = 1353;

  explicit CComponentsPageModal(wxWindow* parent);
  ~CComponentsPageModal() override;

  wxTreeCtrl* GetTree() const { return m_pTree; }
  CBrowserPreview* GetPreview() const { return m_pPreview; }
  bool PreviewShowsThumbnail() const { return m_shown == components_tree::EPreview::kThumbnail; }
  // What the preview shows.
  components_tree::EPreview GetPreviewKind() const { return m_shown; }
  // The files chosen when the dialog ended with OK, in tree order.
  const std::vector<CString>& GetChosenFiles() const { return m_chosen; }

 private:
  void ShowPreview(const wxTreeItemId& item);
  void Confirm();

  CXSplitPanes* m_pSplitter = nullptr;
  wxTreeCtrl* m_pTree = nullptr;
  CBrowserPreview* m_pPreview = nullptr;
  components_tree::EPreview m_shown = components_tree::EPreview::kNothing;
  double m_splitPosition = 0.9;
  std::vector<CString> m_chosen;
};
