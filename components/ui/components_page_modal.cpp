/*
 * Shows the component tree and preview in a dialog, restores its last place and split, and
 * collects the selected files when the user confirms. OK and a double-click on a file both end in
 * Confirm, which fills m_chosen before the dialog closes. The destructor stores place and split,
 * so they are kept after Cancel as well.
 */
#include "components/ui/components_page_modal.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "shell/framework/dialog_texts.h"
#include "components/ui/components_tree.h"
#include "properties/images/browser_preview.h"
#include "platform/profile.h"
#include "shell/framework/split_panes.h"

namespace {

// The split and the window place are stored in two separate profile sections.
CString SplitSection() { return CString(u"CComponentsPageModal"); }
CString PlaceSection() { return CString(u"ComPgModal"); }

}  // namespace

CComponentsPageModal::CComponentsPageModal(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Add Components to Tool", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_splitPosition = components_tree::ReadSplitPosition(SplitSection());

  const components_tree::SBody body = components_tree::CreateBody(this, true, wxSize(320, 420));
  m_pSplitter = body.splitter;
  m_pTree = body.tree;
  m_pPreview = body.preview;

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_pSplitter, 1, wxEXPAND | wxALL, 4);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  auto* ok = new wxButton(this, wxID_OK, "OK");
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetSizerAndFit(top);
  ApplyDialogTexts(this, kTemplateId);
  ok->SetDefault();

  // The place the user gave it last time, when it is a sane one.
  const int l = GetProfileInt(PlaceSection(), CString(u"L"), 0), t = GetProfileInt(PlaceSection(), CString(u"T"), 0);
  const int r = GetProfileInt(PlaceSection(), CString(u"R"), 0), b = GetProfileInt(PlaceSection(), CString(u"B"), 0);
  // Missing entries read as 0, so the first run gives a width of 0 and centres the dialog. Stored
  // edges 200, 150, 720, 650 give a 520 x 500 window at (200, 150).
  if (r - l >= 100 && b - t >= 100) SetSize(l, t, r - l, b - t);
  else CentreOnParent();

  // Comes after the size is settled, so the stored split is applied to the dialog's restored size.
  components_tree::ApplySplit(*m_pSplitter, m_splitPosition);
  components_tree::ShareResizeHalfAndHalf(*m_pSplitter, m_splitPosition);
  components_tree::TrackSplit(*m_pSplitter, m_splitPosition);

  components_tree::Fill(*m_pTree);
  m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
    e.Skip();
    ShowPreview(e.GetItem());
  });
  // A double-click on a file confirms; on a folder it opens or closes it.
  m_pTree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& e) {
    if (components_tree::PathOf(*m_pTree, e.GetItem()).IsEmpty()) {
      e.Skip();
      return;
    }
    // Confirm reads the tree's selection, so the file double-clicked has to be in it first.
    m_pTree->SelectItem(e.GetItem());
    Confirm();
  });
  m_pTree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& e) {
    if (e.GetKeyCode() != WXK_F5) {
      e.Skip();
      return;
    }
    components_tree::Fill(*m_pTree);
  });
  // Takes the place of wxDialog's own OK handling, which would close the dialog without filling
  // m_chosen.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Confirm(); }, wxID_OK);
}

CComponentsPageModal::~CComponentsPageModal() {
  components_tree::WriteSplitPosition(SplitSection(), m_splitPosition);
  const wxRect r = GetRect();
  WriteProfileInt(PlaceSection(), CString(u"L"), r.GetLeft());
  WriteProfileInt(PlaceSection(), CString(u"T"), r.GetTop());
  // wxRect's right and bottom are the last pixels inside, so 1 is added to store the edge beyond.
  // A window at 200 with width 520 has right 719; 720 is stored, and 720 - 200 gives 520 again.
  // Without it the dialog would lose a pixel each time.
  WriteProfileInt(PlaceSection(), CString(u"R"), r.GetRight() + 1);
  WriteProfileInt(PlaceSection(), CString(u"B"), r.GetBottom() + 1);
}

void CComponentsPageModal::ShowPreview(const wxTreeItemId& item) {
  m_shown = components_tree::ShowPreview(*m_pPreview, *m_pTree, item);
}

// The only place that fills m_chosen, so it stays empty after Cancel. It can be empty after OK
// too, when no file is selected, and callers must allow for that.
void CComponentsPageModal::Confirm() {
  m_chosen = components_tree::SelectedFiles(*m_pTree);
  // EndModal is valid only while ShowModal runs; a dialog shown otherwise just records the result
  // and stays open.
  if (IsModal()) EndModal(wxID_OK);
  else SetReturnCode(wxID_OK);
}
