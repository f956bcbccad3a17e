/*
 * Runs two library dialogs, each with a values object that holds its state and rules. For adding,
 * LoadMode and ProposeFor prepare the values, the dialog edits them, Confirm settles the name on
 * OK, and Apply does the adding; the dialog itself calls neither ProposeFor nor Apply. For
 * linking, GroupLibrarySymbols sorts the library's names into categories, the dialog shows them as
 * a two-level tree, and Choose leaves the picked names and the copy flag in m_values before it
 * closes. In both, data exchange carries the state between windows and values.
 */
#include "dialogs/library_dialogs.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "dialogs/dialog_values.h"
#include "document/doc_obj.h"
#include "model/symbol_obj.h"
#include "media/external_obj.h"
#include "media/video_obj.h"
#include "media/audio_obj.h"
#include "shell/framework/flat_controls.h"
#include "text/text_obj.h"
#include "geometry/graphic_obj.h"
#include "model/sprite_obj.h"
#include "model/button_obj.h"
#include "model/util/script_text.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/ddx.h"
#include "shell/framework/wx_convert.h"

namespace {

const CString kSection(u"AddToLibDlg");
constexpr UINT kMultipleObjects = 7494;

// The two ways of opening the dialog remember their last mode apart from each other, under
// "FillMode" and "Mode".
CString ModeValueName(bool fillMode) { return CString(fillMode ? u"FillMode" : u"Mode"); }

// The library item `name` names directly (the library's own children).
CDorvoObj* LibraryItem(CDocObj& root, const CString& name) {
  CDorvoObj* library = root.GetLibrary();
  return library ? library->FindChildByName(name, nullptr) : nullptr;
}

}  // namespace

void AddToLibraryValues::LoadMode() {
  if (!HasApplicationObject()) return;
  mode = GetProfileInt(kSection, ModeValueName(fillMode), fillMode ? kCopy : kLink);
  // A stored number outside kLink to kMove falls back to the same default as a missing one: copy
  // in fill mode, link otherwise.
  if (mode < kLink || mode > kMove) mode = fillMode ? kCopy : kLink;
}

// A lone underscore counts as no name.
bool AddToLibraryValues::OkEnabled() const { return !name.IsEmpty() && name != CString(u"_"); }

bool AddToLibraryValues::Confirm(CDocObj* root) {
  // Stored before the name is checked, so the mode is remembered even when a clash sends the user
  // back to the dialog. With copyOnly the profile is left alone, since the user had no choice to
  // remember.
  if (!copyOnly && HasApplicationObject()) WriteProfileInt(kSection, ModeValueName(fillMode), mode);
  // A given name (several objects, each under its own) is not looked up.
  if (fixedName) return true;
  // Changes the member itself, so a caller that gets false has to show the name again. In fill
  // mode the name is looked up as typed.
  if (!fillMode) name = MakeObjectName(name);
  if (!root || !root->FindLibraryContent(name, nullptr)) return true;
  if (clashIsError) {
    AfxMessageBox(FormatString(6176, name), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return AfxMessageBox(FormatString(6177, name), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void AddToLibraryValues::ProposeFor(const std::vector<CSymbolObj*>& objects) {
  if (objects.size() == 1) {
    name = MakeObjectName(objects.front()->GetName());
  } else if (objects.size() > 1) {
    // Each goes in under its own name; the field only says so.
    name = LoadString(kMultipleObjects);
    // Makes Confirm skip the name checks, which would otherwise run on the message text.
    fixedName = true;
  }
  // A locked object cannot become an instance of the new item.
  if (std::any_of(objects.begin(), objects.end(), [](CSymbolObj* s) { return s->IsReadonlyProperties(); })) {
    // One locked object in the selection is enough. This overrides the mode from the profile, so
    // it has to run after LoadMode.
    noLink = true;
    mode = kCopy;
  }
}

std::vector<CSymbolObj*> AddToLibraryValues::ObjectsToAdd(CDocObj& root) {
  std::vector<CSymbolObj*> selected = root.GetSelectedObjects();
  std::erase_if(selected, [](CSymbolObj* s) { return s->IsLibraryInstance(); });
  return selected;
}

bool AddToLibraryValues::Apply(CDocObj& root) const {
  // The selection is read again here, so it must not change between the dialog and this call, or
  // other objects than those proposed are added.
  const std::vector<CSymbolObj*> objects = ObjectsToAdd(root);
  // The cast passes mode's number on unchanged, so kLink, kCopy and kMove have to match
  // CDocObj::LibraryAddMode. The returned names, not name, are used to find the items, since
  // several objects go in under names of their own.
  const std::vector<CString> made =
      root.AddObjectsToLibrary(objects, name, CDocObj::LibraryAddMode(mode), objects.size() == 1);
  // The linkage goes to each item made.
  for (const CString& itemName : made)
    if (CDorvoObj* item = LibraryItem(root, itemName)) {
      item->SetAssetName(identifier);
      item->SetAssetEnabled(exportForScript && !identifier.IsEmpty());
      item->SetAssetClassName(className);
      if (exportInFirstFrame) item->SetDefineFrame(1);
      item->SetAssetSwfFile(url);
      item->SetAssetImportName(importForSharing ? identifier : CString());
      // Import needs the tick, a URL and an identifier: with the tick and "logo" but no URL, the
      // import name becomes "logo" while import stays off.
      item->SetImportEnabled(importForSharing && !url.IsEmpty() && !identifier.IsEmpty());
    }
  return !made.empty();
}

// ---- the dialog ----------------------------------------------------------------------------------

CAddToLibraryDlg::CAddToLibraryDlg(CDocObj* root, wxWindow* parent, bool hideAdvanced, bool fillMode,
                                   bool clashIsError)
    : CXDialog(kTemplateId, parent), m_root(root) {
  m_values.hideAdvanced = hideAdvanced;
  m_values.fillMode = fillMode;
  m_values.clashIsError = clashIsError;
  // After the flags are set, because fillMode picks both the profile value and the default.
  m_values.LoadMode();
}

void CAddToLibraryDlg::CreateControls() {
  SetTitle("Add To Library");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "&Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  row->Add(new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(260, -1)), 1);
  s->Add(row, 0, wxEXPAND | wxALL, 8);
  s->Add(new CFlatRadioButton(this, kIdLink, "Add to Library and create a &link", wxDefaultPosition, wxDefaultSize,
                           wxRB_GROUP),
         0, wxLEFT | wxRIGHT | wxTOP, 8);
  s->Add(new CFlatRadioButton(this, kIdCopy, "Add a &copy to Library"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  s->Add(new CFlatRadioButton(this, kIdMove, "Move to Library"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdAdvanced, "Advanced"), 0, wxRIGHT, 12);
  buttons->AddStretchSpacer();
  buttons->Add(MakeOkCancelRow(this));
  s->Add(buttons, 0, wxEXPAND | wxALL, 8);
  // The linkage, below everything else: collapsing cuts it off.
  auto* box = new wxStaticBoxSizer(new wxStaticBox(this, kIdLinkage, "Linkage"), wxVERTICAL);
  // The fields are children of the dialog, beside the static box and not inside it, so hiding the
  // box does not hide them. A control added here needs an id in kLinkageIds to take part in
  // collapsing.
  wxWindow* in = this;
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  auto field = [&](int labelId, const char* label, int id) {
    grid->Add(new wxStaticText(in, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(in, id, wxString(), wxDefaultPosition, wxSize(220, -1)), 1, wxEXPAND);
  };
  field(kIdIdentifierLabel, "&Identifier:", kIdIdentifier);
  field(kIdClassLabel, "AS 2.0 &Class:", kIdClass);
  box->Add(grid, 0, wxEXPAND | wxALL, 4);
  box->Add(new wxStaticText(in, kIdFlagsLabel, "Linkage:"), 0, wxLEFT | wxTOP, 4);
  box->Add(new CFlatCheckBox(in, kIdExportScript, "Export for ActionScript"), 0, wxLEFT | wxTOP, 4);
  box->Add(new CFlatCheckBox(in, kIdExportSharing, "Export for runtime sharing"), 0, wxLEFT | wxTOP, 4);
  box->Add(new CFlatCheckBox(in, kIdImportSharing, "Import for runtime sharing"), 0, wxLEFT | wxTOP, 4);
  box->Add(new CFlatCheckBox(in, kIdFirstFrame, "Export in first frame"), 0, wxLEFT | wxTOP, 4);
  auto* urlRow = new wxBoxSizer(wxHORIZONTAL);
  urlRow->Add(new wxStaticText(in, kIdUrlLabel, "&URL:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  urlRow->Add(new wxTextCtrl(in, kIdUrl, wxString(), wxDefaultPosition, wxSize(220, -1)), 1);
  box->Add(urlRow, 0, wxEXPAND | wxALL, 4);
  s->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(s);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOk(); }, kIdName);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleAdvanced(); }, kIdAdvanced);
}

BOOL CAddToLibraryDlg::OnInitDialog() {
  const BOOL result = CXDialog::OnInitDialog();
  if (m_values.fixedName) EnableItem(kIdName, FALSE);
  // Set to expanded first, so that the toggle measures the window with the Linkage group showing
  // and then collapses it.
  m_collapsed = false;
  ToggleAdvanced();  // starts collapsed
  if (m_values.hideAdvanced || m_values.copyOnly) {
    ShowItem(kIdAdvanced, FALSE);
    EnableItem(kIdAdvanced, FALSE);
  }
  if (m_values.copyOnly) {
    EnableItem(kIdLink, FALSE);
    EnableItem(kIdMove, FALSE);
  }
  if (m_values.noLink) EnableItem(kIdLink, FALSE);
  UpdateOk();
  return result;
}

namespace {

// The Linkage group and every control in it.
constexpr int kLinkageIds[] = {CAddToLibraryDlg::kIdLinkage,       CAddToLibraryDlg::kIdIdentifierLabel,
                               CAddToLibraryDlg::kIdIdentifier,    CAddToLibraryDlg::kIdClassLabel,
                               CAddToLibraryDlg::kIdClass,         CAddToLibraryDlg::kIdFlagsLabel,
                               CAddToLibraryDlg::kIdExportScript,  CAddToLibraryDlg::kIdExportSharing,
                               CAddToLibraryDlg::kIdImportSharing, CAddToLibraryDlg::kIdFirstFrame,
                               CAddToLibraryDlg::kIdUrlLabel,      CAddToLibraryDlg::kIdUrl};

}  // namespace

void CAddToLibraryDlg::ToggleAdvanced() {
  wxWindow* box = FindWindow(kIdLinkage);
  wxWindow* advanced = FindWindow(kIdAdvanced);
  if (!box || !advanced) return;
  // Measured once, on the first call, while the window still has its full height; 0 marks that
  // this has not happened.
  if (m_expandedHeight == 0) {
    // The two sizes: all of it, and down to the "Advanced" button with the
    // margin the group keeps below itself.
    m_expandedHeight = GetSize().y;
    const int below = GetClientSize().y - box->GetRect().GetBottom();
    // Frame height plus the button's bottom edge plus the margin: with a window of 400, a client
    // height of 370, the button ending at 150 and the group at 361, below is 9 and the result is
    // 400 - 370 + 150 + 9 = 189.
    m_collapsedHeight = m_expandedHeight - GetClientSize().y + advanced->GetRect().GetBottom() + below;
    SetSizeHints(wxSize(GetSize().x, m_collapsedHeight), wxSize(-1, m_expandedHeight));
  }
  m_collapsed = !m_collapsed;
  for (int id : kLinkageIds)
    if (wxWindow* w = FindWindow(id)) w->Show(!m_collapsed);
  SetSize(GetSize().x, m_collapsed ? m_collapsedHeight : m_expandedHeight);
}

void CAddToLibraryDlg::UpdateOk() {
  // Works on a copy, so m_values keeps its name until the data exchange on OK.
  AddToLibraryValues typed = m_values;
  if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(kIdName))) typed.name = FromWx(t->GetValue());
  EnableItem(kIdOk, typed.OkEnabled());
}

void CAddToLibraryDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kIdName, m_values.name);
  DDX_Text(pDX, kIdIdentifier, m_values.identifier);
  DDX_Text(pDX, kIdClass, m_values.className);
  DDX_Text(pDX, kIdUrl, m_values.url);
  // The order of the ids gives mode its number and has to follow kLink, kCopy, kMove.
  DDX_RadioGroup(pDX, {kIdLink, kIdCopy, kIdMove}, m_values.mode);
  DDX_Check(pDX, kIdExportScript, m_values.exportForScript);
  DDX_Check(pDX, kIdExportSharing, m_values.exportForSharing);
  DDX_Check(pDX, kIdImportSharing, m_values.importForSharing);
  DDX_Check(pDX, kIdFirstFrame, m_values.exportInFirstFrame);
  CXDialog::DoDataExchange(pDX);
}

void CAddToLibraryDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_values.Confirm(m_root)) {
    EndDialog(IDOK);
    return;
  }
  UpdateData(FALSE);  // the name as it was made safe
  if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(kIdName))) {
    t->SetFocus();
    t->SelectAll();
  }
}

// ---- link to symbol ----------------------------------------------------------------------------

std::vector<LibrarySymbolGroup> GroupLibrarySymbols(CDocObj& root, const std::vector<CString>& names) {
  // The categories of the library's tree that hold symbols, in its order;
  // a symbol of another kind goes with the groups.
  struct SCategory {
    UINT label;
    const char16_t* fallback;
    CRuntimeClass* cls;
  };
  const SCategory categories[] = {
      {7198, u"Movie Clips", RUNTIME_CLASS(CSpriteObj)},   {7191, u"Groups", RUNTIME_CLASS(CSymbolObj)},
      {7182, u"Buttons", RUNTIME_CLASS(CButtonObj)},       {7195, u"Shapes", RUNTIME_CLASS(CGraphicObj)},
      {7200, u"Texts", RUNTIME_CLASS(CTextObj)},           {7178, u"Soundtracks", RUNTIME_CLASS(CAudioObj)},
      {7203, u"Embedded Videos", RUNTIME_CLASS(CVideoObj)}, {7187, u"External Media", RUNTIME_CLASS(CExternalObj)},
  };
  // Has to follow the "Groups" row if the table is reordered.
  constexpr size_t kGroups = 1;  // index of "Groups"
  std::vector<LibrarySymbolGroup> groups(std::size(categories));
  for (const CString& name : names) {
    // A name that finds no symbol is not dropped: the loop below is skipped and it lands in
    // Groups.
    CDorvoObj* symbol = root.FindLibrarySymbol(name);
    size_t at = kGroups;
    // Compares the exact class, so an object of a class derived from a listed one is not matched
    // and stays in Groups.
    for (size_t i = 0; symbol && i < std::size(categories); ++i)
      if (symbol->GetRuntimeClass() == categories[i].cls) at = i;
    groups[at].names.push_back(name);
  }
  std::vector<LibrarySymbolGroup> out;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].names.empty()) continue;
    CString label = LoadString(categories[i].label);
    groups[i].label = label.IsEmpty() ? CString(categories[i].fallback) : label;
    // Sorted without regard to case, so "apple", "Bolt", "cap" come in that order, where a plain
    // comparison would put "Bolt" first.
    std::sort(groups[i].names.begin(), groups[i].names.end(),
              [](const CString& x, const CString& y) { return x.CompareNoCase(y) < 0; });
    out.push_back(std::move(groups[i]));
  }
  return out;
}

CLinkToSymbolDlg::CLinkToSymbolDlg(std::vector<CString> names, const CString& current, wxWindow* parent,
                                   CDocObj* root)
    : CXDialog(kTemplateId, parent) {
  m_values.names = std::move(names);
  if (root) m_values.groups = GroupLibrarySymbols(*root, m_values.names);
  // Reached with no root: the names then stand in one group, in the order given. With a root each
  // name lands in some group, so groups is empty just when names is.
  if (m_values.groups.empty() && !m_values.names.empty())
    m_values.groups.push_back({CString(u"Symbols"), m_values.names});
  // A current name missing from the list leaves selected as it is, so nothing is picked at first.
  if (std::find(m_values.names.begin(), m_values.names.end(), current) != m_values.names.end())
    m_values.selected = current;
}

namespace {

// Every symbol item of the tree, in its order.
std::vector<wxTreeItemId> SymbolItems(wxTreeCtrl& tree) {
  // Walks two levels, groups and their children, so category rows are not returned. Each level
  // needs a cookie of its own, as the inner walk runs in the middle of the outer one.
  std::vector<wxTreeItemId> out;
  wxTreeItemIdValue groups;
  for (wxTreeItemId g = tree.GetFirstChild(tree.GetRootItem(), groups); g.IsOk();
       g = tree.GetNextChild(tree.GetRootItem(), groups)) {
    wxTreeItemIdValue inner;
    for (wxTreeItemId it = tree.GetFirstChild(g, inner); it.IsOk(); it = tree.GetNextChild(g, inner)) out.push_back(it);
  }
  return out;
}

}  // namespace

void CLinkToSymbolDlg::CreateControls() {
  // Read while the controls are made, so insertMode has to be set before then; changing it later
  // would leave the title, the tree's selection style and the button captions as they are.
  const bool insert = m_values.insertMode;
  SetTitle(insert ? ToWx(LoadString(7466).IsEmpty() ? CString(u"Insert from Library") : LoadString(7466))
                  : wxString("Link to Symbol"));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(new wxStaticText(this, wxID_ANY, "Symbols in Library:"), 0, wxBOTTOM, 4);
  auto* tree = new wxTreeCtrl(this, kIdTree, wxDefaultPosition, wxSize(260, 240),
                              wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT |
                                  (insert ? wxTR_MULTIPLE : wxTR_SINGLE));
  tree->SetToolTip("Library symbols by category");
  const wxTreeItemId root = tree->AddRoot("Library");
  for (const LibrarySymbolGroup& group : m_values.groups) {
    const wxTreeItemId g = tree->AppendItem(root, ToWx(group.label));
    tree->SetItemBold(g);
    for (const CString& name : group.names) tree->AppendItem(g, ToWx(name));
    tree->Expand(g);
  }
  left->Add(tree, 1, wxEXPAND);
  row->Add(left, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  const CString okText = LoadString(7559).IsEmpty() ? CString(u"OK") : LoadString(7559);
  auto* link = new wxButton(this, kIdLink, insert ? ToWx(okText) : wxString("Link to Symbol"));
  link->SetToolTip("Link to the selected symbol");
  link->SetDefault();
  auto* copy = new wxButton(this, kIdCopy, "Copy Symbol");
  copy->SetToolTip("Make the selected object into a copy of the selected symbol");
  buttons->Add(link, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(copy, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(this, kIdCancel, "Cancel"), 0, wxEXPAND);
  // Inserting copies nothing: Cancel takes the place of "Copy Symbol".
  if (insert) {
    copy->Hide();
    copy->Disable();
  }
  row->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
  SetSizer(row);
  Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { UpdateData(TRUE); }, kIdTree);
  Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) {
    UpdateData(TRUE);
    // A double click acts as the link button, or as OK when inserting, not as Copy Symbol.
    if (m_values.ButtonsEnabled()) Choose(false);
  }, kIdTree);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(false); }, kIdLink);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(true); }, kIdCopy);
}

BOOL CLinkToSymbolDlg::OnInitDialog() {
  CXDialog::OnInitDialog();
  // The object's own symbol is picked at first.
  if (auto* tree = dynamic_cast<wxTreeCtrl*>(FindWindow(kIdTree)); tree && !m_values.selected.IsEmpty())
    for (const wxTreeItemId& it : SymbolItems(*tree))
      if (tree->GetItemText(it) == ToWx(m_values.selected)) tree->SelectItem(it);
  // Reads rather than writes: writing does not touch the tree, while this takes selected from what
  // the tree really shows and sets the buttons.
  UpdateData(TRUE);
  return TRUE;
}

void CLinkToSymbolDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate) {
    m_values.selected.Empty();
    if (auto* tree = dynamic_cast<wxTreeCtrl*>(FindWindow(kIdTree))) {
      // The first symbol selected; a category row is no symbol.
      for (const wxTreeItemId& it : SymbolItems(*tree)) {
        if (!tree->IsSelected(it)) continue;
        const CString name = FromWx(tree->GetItemText(it));
        if (std::find(m_values.names.begin(), m_values.names.end(), name) == m_values.names.end()) continue;
        m_values.selected = name;
        break;
      }
    }
  }
  // Done in both directions, so the buttons follow the values after a load as well as after a
  // read.
  EnableItem(kIdLink, m_values.ButtonsEnabled());
  EnableItem(kIdCopy, m_values.ButtonsEnabled() && !m_values.insertMode);
}

void CLinkToSymbolDlg::Choose(bool copy) {
  if (!UpdateData(TRUE) || !m_values.ButtonsEnabled()) return;
  if (copy && m_values.insertMode) return;
  m_values.copy = copy;
  // With several rows selected, picked holds them in tree order, not in the order clicked, while
  // selected holds the first.
  m_values.picked.clear();
  if (auto* tree = dynamic_cast<wxTreeCtrl*>(FindWindow(kIdTree)))
    for (const wxTreeItemId& it : SymbolItems(*tree))
      if (tree->IsSelected(it)) m_values.picked.push_back(FromWx(tree->GetItemText(it)));
  EndDialog(IDOK);
}
