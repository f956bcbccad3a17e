/*
 * Shows the open movies as a dialog list and as a strip of tabs, and turns clicks on either into
 * calls to the host in g_host. The dialog takes the host once, in OnInitDialog, and keeps document
 * pointers as row data, refreshing rows after its own commands. The strip asks for the host at
 * each use and keeps its pointers in m_tabs, which the observer methods bring up to date. While
 * m_bRebuilding is set, a tab click selects without activating a movie.
 */
#include "controls/document_selector.h"

#include <algorithm>
#include <memory>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "controls/mouse_anchor.h"
#include "controls/menu_button.h"
#include "controls/menu_utils.h"
#include "platform/docview.h"
#include "platform/services.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/status_bar.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"

namespace {

// Not owned: the setter only stores the pointer, so whoever installed the host must put null back
// before destroying it.
IDocumentSelectorHost* g_host = nullptr;

// Sets a flag for the life of the scope and gives back the old value.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
  // Writing back the old value instead of false lets scopes nest: an inner one that found the flag
  // set leaves it set.
  ~ScopedFlag() { m_flag = m_old; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& m_flag;
  bool m_old;
};

bool Contains(const std::vector<CDocument*>& docs, CDocument* doc) {
  return std::find(docs.begin(), docs.end(), doc) != docs.end();
}

// The commands of the tab menu that go on to the main window.
bool IsTabMenuCommand(int id) {
  // These ids and the range below match the items of MakeDocumentTabMenu; an item added there but
  // not here would do nothing when chosen. The 0 of a dismissed menu gives false.
  switch (id) {
    case 33041:
    case 33063:
    case 33372:
    case 33392:
    case 33402:
    case 33588:
      return true;
    default:
      return id >= 57600 && id <= 57604;
  }
}

constexpr UINT kTabMenuResource = context_menu_id::kDocumentTab;
// Space on each side of a label. A label 50 pixels wide makes a tab of 66, and with the gap of 1
// the next tab starts 67 further on.
constexpr int kTabPadding = 8;
constexpr int kTabGap = 1;

}  // namespace

// The comma expression registers the menu maker during static initialisation, so whatever
// RegisterMenuResource uses must be ready that early. ContextMenuAt loads the menu by the same id.
[[maybe_unused]] static const bool kTabMenuRegistered = (RegisterMenuResource(kTabMenuResource, &MakeDocumentTabMenu), true);

void SetDocumentSelectorHost(IDocumentSelectorHost* host) { g_host = host; }
IDocumentSelectorHost* GetDocumentSelectorHost() { return g_host; }

wxMenu* MakeDocumentTabMenu() {
  auto* menu = new wxMenu;
  // Items get toolkit ids here; ContextMenuAt turns the chosen one back into a command number.
  auto add = [](wxMenu* m, UINT id, const char* text) { m->Append(WxIdFromCommand(id), text); };
  add(menu, 57600, "&New");
  add(menu, 33392, "New Movie...");
  add(menu, 57601, "&Open...");
  add(menu, 57602, "&Close");
  add(menu, 33372, "C&lose All");
  add(menu, 33063, "Close Other &Movies");
  menu->AppendSeparator();
  add(menu, 57603, "&Save");
  add(menu, 57604, "Save &As...");
  add(menu, 33402, "Sa&ve All");
  menu->AppendSeparator();
  auto* movie = new wxMenu;
  add(movie, 33588, "Properties...");
  add(movie, 33041, "Author Wi&zard");
  menu->AppendSubMenu(movie, "Movie");
  return menu;
}

CString MakeDocumentLabel(const CDocument* doc) {
  if (!doc) return CString();
  CString label = doc->GetTitle();
  // The ending is tested before the star is added, which would hide it: "Intro.QMV" with changes
  // becomes "Intro*".
  if (label.GetLength() >= 4 && label.Right(4).CompareNoCase(u".qmv") == 0) label = label.Left(label.GetLength() - 4);
  if (doc->IsModified()) label += u"*";
  return label;
}

// ---------------------------------------------------------------------------
// DocumentSelectorDialog

DocumentSelectorDialog::DocumentSelectorDialog(wxWindow* parent) : CXDialog(kTemplateId, parent) {}

void DocumentSelectorDialog::CreateControls() {
  SetTitle("Windows");
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  // Without the single-selection style several rows can be selected, which is why the commands
  // work on a vector of documents.
  m_pList = new wxListCtrl(this, kList, wxDefaultPosition, wxSize(220, 290), wxLC_REPORT | wxLC_NO_HEADER);
  AttachListMouseAnchor(m_pList);
  top->Add(m_pList, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto add = [&](int id, const char* text, int spaceBefore) {
    if (spaceBefore) buttons->AddSpacer(spaceBefore);
    buttons->Add(new wxButton(this, WxIdFromCommand(UINT(id)), text), 0, wxEXPAND | wxBOTTOM, 2);
  };
  add(kActivate, "Activate", 0);
  add(kSave, "Save", 0);
  add(kSaveAs, "Save As...", 0);
  add(kClose, "Close", 0);
  add(kCloseAll, "Close All", 16);
  add(kSaveAll, "Save All", 0);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxEXPAND);
  top->Add(buttons, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnActivate(); }, WxIdFromCommand(kActivate));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, WxIdFromCommand(kSave));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveAs(); }, WxIdFromCommand(kSaveAs));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCloseSelected(); }, WxIdFromCommand(kClose));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCloseAll(); }, WxIdFromCommand(kCloseAll));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveAll(); }, WxIdFromCommand(kSaveAll));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(IDOK); }, kIdOk);
  // Every change of the selection, by mouse or keyboard, updates the
  // buttons: a stale Close could otherwise close a movie that refuses it.
  m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    UpdateButtons();
    e.Skip();
  });
  m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) {
    UpdateButtons();
    e.Skip();
  });
  m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
    UpdateButtons();
    OnActivate();
  });
}

BOOL DocumentSelectorDialog::OnInitDialog() {
  const BOOL result = CXDialog::OnInitDialog();
  // The report view needs a column before rows can be inserted; this one fills the width of the
  // list.
  m_pList->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, m_pList->GetClientSize().x);
  // Must be set before the two calls below, which do little or nothing while it is null.
  m_pHost = GetDocumentSelectorHost();
  if (!m_pHost) return FALSE;
  FillList();
  UpdateButtons();
  return result;
}

wxWindow* DocumentSelectorDialog::GetButton(int command) const { return FindWindow(WxIdFromCommand(UINT(command))); }

void DocumentSelectorDialog::FillList() {
  m_pList->DeleteAllItems();
  if (!m_pHost) return;
  CDocument* active = m_pHost->GetActiveDocument();
  for (CDocument* doc : m_pHost->GetOpenDocuments()) {
    const long item = m_pList->InsertItem(m_pList->GetItemCount(), ToWx(MakeDocumentLabel(doc)));
    // The row holds the bare pointer and owns nothing; the commands follow it later to reach the
    // document.
    m_pList->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(doc));
    if (doc == active) m_pList->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
}

// Compares pointers without following them; null gives -1.
int DocumentSelectorDialog::FindItem(CDocument* doc) const {
  if (!doc) return -1;
  for (int i = 0; i < m_pList->GetItemCount(); ++i)
    if (reinterpret_cast<CDocument*>(m_pList->GetItemData(i)) == doc) return i;
  return -1;
}

// Starting from -1 finds the first selected row, and each further call goes on after the last one
// found. The result is a copy in list order, so callers may delete rows while they walk it.
std::vector<CDocument*> DocumentSelectorDialog::GetSelectedDocuments() const {
  std::vector<CDocument*> docs;
  for (long i = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
       i = m_pList->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    docs.push_back(reinterpret_cast<CDocument*>(m_pList->GetItemData(i)));
  return docs;
}

void DocumentSelectorDialog::SelectDocuments(const std::vector<CDocument*>& docs) {
  for (int i = 0; i < m_pList->GetItemCount(); ++i) {
    const bool want = Contains(docs, reinterpret_cast<CDocument*>(m_pList->GetItemData(i)));
    // The last argument limits the change to the selected bit, so the focused row stays as it is.
    m_pList->SetItemState(i, want ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
  }
  UpdateButtons();
}

// With two movies selected, one of them unclosable, Save and Save All are on and the other four
// off. With nothing selected only Save All and Close All are on.
void DocumentSelectorDialog::UpdateButtons() {
  if (!m_pHost) return;
  const std::vector<CDocument*> selected = GetSelectedDocuments();
  const size_t n = selected.size();
  bool unclosable = false;
  for (CDocument* doc : selected) unclosable = unclosable || m_pHost->IsUnclosable(doc);
  auto enable = [this](int id, bool on) { EnableControl(GetButton(id), on); };
  enable(kActivate, n == 1);
  enable(kSave, n > 0);
  enable(kSaveAs, n == 1);
  enable(kClose, n >= 1 && !unclosable);
  enable(kSaveAll, true);
  enable(kCloseAll, !unclosable);
}

void DocumentSelectorDialog::RelabelItem(CDocument* doc) {
  const int item = FindItem(doc);
  if (item >= 0) m_pList->SetItemText(item, ToWx(MakeDocumentLabel(doc)));
}

void DocumentSelectorDialog::OnActivate() {
  const std::vector<CDocument*> selected = GetSelectedDocuments();
  if (m_pHost && selected.size() == 1) m_pHost->ActivateDocument(selected.front());
}

void DocumentSelectorDialog::OnSave() {
  for (CDocument* doc : GetSelectedDocuments()) {
    // The Save button saves: a modified movie is written (Save As for one
    // that has no file yet), and a refusal or failure stops the walk.
    if (doc->IsModified() && !doc->DoFileSave()) break;
    // Saving can remove the star or change the title, so the row's text is made anew.
    RelabelItem(doc);
  }
}

void DocumentSelectorDialog::OnSaveAs() {
  const std::vector<CDocument*> selected = GetSelectedDocuments();
  if (!m_pHost || selected.size() != 1) return;
  m_pHost->SaveAs(selected.front());
  // Only the pointer is compared until the host is known to list the document still; making the
  // label reads the document.
  if (Contains(m_pHost->GetOpenDocuments(), selected.front())) RelabelItem(selected.front());
}

void DocumentSelectorDialog::OnCloseSelected() {
  if (!m_pHost) return;
  for (CDocument* doc : GetSelectedDocuments()) {
    // A movie that refuses to close stays, whatever the button's state.
    if (m_pHost->IsUnclosable(doc)) continue;
    // A false answer ends the walk: movies before this one are closed already, this one and those
    // after it stay open.
    if (doc->IsModified() && !doc->SaveModified()) break;
    // The row goes before the document does, so the list is not left with a pointer to a closed
    // movie.
    const int item = FindItem(doc);
    if (item >= 0) m_pList->DeleteItem(item);
    m_pHost->CloseDocument(doc);
  }
  // The active movie becomes the only selection. If there is none, or it has no row, the list is
  // filled again from the host.
  const int active = FindItem(m_pHost->GetActiveDocument());
  if (active >= 0)
    SelectDocuments({m_pHost->GetActiveDocument()});
  else
    FillList();
  UpdateButtons();
}

void DocumentSelectorDialog::OnCloseAll() {
  if (!m_pHost) return;
  // The call returns no result, so the list is read again and shows whatever the host still has
  // open.
  m_pHost->CloseAll();
  FillList();
  UpdateButtons();
}

void DocumentSelectorDialog::OnSaveAll() {
  if (!m_pHost) return;
  m_pHost->SaveAll();
  // Only the texts are renewed; rows and selection stay.
  for (int i = 0; i < m_pList->GetItemCount(); ++i)
    m_pList->SetItemText(i, ToWx(MakeDocumentLabel(reinterpret_cast<CDocument*>(m_pList->GetItemData(i)))));
}

// ---------------------------------------------------------------------------
// DocumentSelectorTabCtrl

DocumentSelectorTabCtrl::DocumentSelectorTabCtrl(wxWindow* parent, int id)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &DocumentSelectorTabCtrl::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &DocumentSelectorTabCtrl::OnMouse, this);
  Bind(wxEVT_MOTION, &DocumentSelectorTabCtrl::OnMouse, this);
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    wxPoint p = e.GetPosition();
    // The default position marks a menu asked for without a pointer position, as from the
    // keyboard; it opens at the strip's corner. Other positions are in screen coordinates.
    p = p == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(p);
    ContextMenuAt(p);
  });
  // Picks up movies already open. No owner bar is set yet, so the layout step does nothing here.
  Rebuild();
}

DocumentSelectorTabCtrl::~DocumentSelectorTabCtrl() = default;

wxSize DocumentSelectorTabCtrl::DoGetBestSize() const {
  int width = 0;
  for (int i = 0; i < GetTabCount(); ++i) width += GetTabRect(i).width + kTabGap;
  return wxSize(std::max(width, 20), GetCharHeight() + 6);
}

wxString DocumentSelectorTabCtrl::GetTabLabel(int index) const {
  return index >= 0 && index < GetTabCount() ? m_tabs[size_t(index)].label : wxString();
}

CDocument* DocumentSelectorTabCtrl::DocumentOfTab(int index) const {
  return index >= 0 && index < GetTabCount() ? m_tabs[size_t(index)].doc : nullptr;
}

int DocumentSelectorTabCtrl::TabIndexOfDocument(CDocument* doc) const {
  if (!doc) return -1;
  for (int i = 0; i < GetTabCount(); ++i)
    if (m_tabs[size_t(i)].doc == doc) return i;
  return -1;
}

// Adds up the widths from the left on each call, so the rectangles follow the current labels and
// font. An index without a tab gives an empty rectangle.
wxRect DocumentSelectorTabCtrl::GetTabRect(int index) const {
  int x = 0;
  // Before the strip has a height, the one from DoGetBestSize stands in, so tabs can be measured
  // early.
  const int h = GetClientSize().y > 0 ? GetClientSize().y : GetCharHeight() + 6;
  for (int i = 0; i < GetTabCount(); ++i) {
    const int w = GetTextExtent(m_tabs[size_t(i)].label).x + 2 * kTabPadding;
    if (i == index) return wxRect(x, 0, w, h);
    x += w + kTabGap;
  }
  return wxRect();
}

// The gap between two tabs belongs to neither and gives -1.
int DocumentSelectorTabCtrl::HitTest(const wxPoint& pt) const {
  for (int i = 0; i < GetTabCount(); ++i)
    if (GetTabRect(i).Contains(pt)) return i;
  return -1;
}

wxString DocumentSelectorTabCtrl::GetTabToolTip(int index) const {
  CDocument* doc = DocumentOfTab(index);
  if (!doc) return wxString();
  return ToWx(doc->GetPathName().IsEmpty() ? doc->GetTitle() : doc->GetPathName());
}

void DocumentSelectorTabCtrl::LayoutOwner() {
  // The cast gives null for a missing owner or another kind of window, and the layout is then left
  // out.
  if (auto* bar = dynamic_cast<CXStatusBar*>(m_pOwnerBar)) bar->LayoutTab(false);
}

void DocumentSelectorTabCtrl::Rebuild() {
  ScopedFlag rebuilding(m_bRebuilding);
  LayoutOwner();
  IDocumentSelectorHost* host = GetDocumentSelectorHost();
  std::vector<CDocument*> docs;
  CDocument* active = nullptr;
  if (host) {
    for (CDocument* doc : host->GetOpenDocuments())
      if (host->HasContent(doc)) docs.push_back(doc);
    active = host->GetActiveDocument();
    if (active && !host->HasContent(active)) active = nullptr;
  }
  // Tabs whose movie went (or lost its content) go; the others keep their
  // places, new movies are added at the end in the order they were opened.
  std::erase_if(m_tabs, [&](const Tab& t) { return !Contains(docs, t.doc); });
  // Must follow the removal above: making a label reads the document, while the removal only
  // compares pointers.
  for (Tab& t : m_tabs) t.label = ToWx(MakeDocumentLabel(t.doc));
  for (CDocument* doc : docs)
    if (TabIndexOfDocument(doc) < 0) m_tabs.push_back({doc, ToWx(MakeDocumentLabel(doc))});
  // Places may have shifted, so the index is looked up last. With tabs A, B, C and C active at 2,
  // closing B and opening D gives A, C, D and index 1. Without an active movie it is -1.
  m_nActive = TabIndexOfDocument(active);
  // The width depends on the labels, and wxWidgets caches the best size until told otherwise.
  InvalidateBestSize();
  Refresh();
}

void DocumentSelectorTabCtrl::Select(int index) {
  if (index == m_nActive) return;
  m_nActive = index;
  Refresh();
}

void DocumentSelectorTabCtrl::ClickTab(int index) {
  // A click beside the tabs arrives as -1 and ends here.
  if (index < 0 || index >= GetTabCount()) return;
  Select(index);
  if (m_bRebuilding) return;
  if (IDocumentSelectorHost* host = GetDocumentSelectorHost()) {
    // Copied out of m_tabs before the activation, which may lead to a rebuild of that vector.
    CDocument* doc = m_tabs[size_t(index)].doc;
    if (doc != host->GetActiveDocument()) host->ActivateDocument(doc);
  }
}

void DocumentSelectorTabCtrl::ContextMenuAt(const wxPoint& pt) {
  IDocumentSelectorHost* host = GetDocumentSelectorHost();
  if (!host) return;
  if (CDocument* doc = DocumentOfTab(HitTest(pt)); doc && doc != host->GetActiveDocument()) {
    host->ActivateDocument(doc);
    // The index is looked up again because activating the movie may have rebuilt the tabs.
    Select(TabIndexOfDocument(doc));
  }
  std::unique_ptr<wxMenu> menu(LoadMenuResource(kTabMenuResource));
  if (!menu) return;
  // The items' states come from the frame's update handlers: the update
  // events of a popup travel from this strip up to the frame.
  const int chosen = TrackMenuAtPoint(menu.get(), pt, this, 0);
  const UINT command = chosen > 0 ? CommandFromWxId(chosen) : 0;
  if (IsTabMenuCommand(int(command))) host->RunCommand(command);
}

void DocumentSelectorTabCtrl::OnDocumentListChanged() { Rebuild(); }

void DocumentSelectorTabCtrl::OnAuthoringTargetChanged() {
  Refresh();
  // Refresh only marks the strip for painting; Update paints it now, so a changed tab colour shows
  // without waiting for the next paint event.
  Update();
}

void DocumentSelectorTabCtrl::OnDocumentActivated(CDocument* doc) {
  ScopedFlag rebuilding(m_bRebuilding);
  LayoutOwner();
  const int i = TabIndexOfDocument(doc);
  if (i < 0) {
    // The movie has no tab yet, so the strip is rebuilt as if from outside: Rebuild sets the flag
    // itself, and takes the active tab from the host instead of from doc.
    m_bRebuilding = false;
    Rebuild();
    return;
  }
  Select(i);
}

// The flag passed in is not needed, as the label asks the document itself. An unchanged label
// returns early and saves a repaint.
void DocumentSelectorTabCtrl::OnModifiedChanged(CDocument* doc, BOOL) {
  const int i = TabIndexOfDocument(doc);
  if (i < 0) return;
  const wxString label = ToWx(MakeDocumentLabel(doc));
  if (m_tabs[size_t(i)].label == label) return;
  m_tabs[size_t(i)].label = label;
  InvalidateBestSize();
  Refresh();
}

void DocumentSelectorTabCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  dc.SetBackground(wxBrush(face));
  dc.Clear();
  dc.SetFont(GetFont());
  for (int i = 0; i < GetTabCount(); ++i) {
    const wxRect r = GetTabRect(i);
    const bool active = i == m_nActive;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    wxColour fill = active ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : face;
    // The host's colour replaces the usual fill, for the active tab too. Red is in the low byte:
    // 0x00FF8000 gives red 0, green 128, blue 255.
    COLORREF own = 0;
    if (IDocumentSelectorHost* host = GetDocumentSelectorHost(); host && host->GetTabColour(DocumentOfTab(i), own))
      fill = wxColour(own & 0xFF, (own >> 8) & 0xFF, (own >> 16) & 0xFF);
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(r);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    const wxSize t = dc.GetTextExtent(m_tabs[size_t(i)].label);
    dc.DrawText(m_tabs[size_t(i)].label, r.x + kTabPadding, r.y + (r.height - t.y) / 2);
  }
}

void DocumentSelectorTabCtrl::OnMouse(wxMouseEvent& e) {
  const int i = HitTest(e.GetPosition());
  if (e.LeftDown()) {
    ClickTab(i);
    return;
  }
  // The tooltip is set only when the pointer reaches another tab or leaves them. The starting
  // value -2 differs from the -1 of no tab, so the first move counts as a change.
  if (i != m_nToolTipTab) {
    m_nToolTipTab = i;
    SetToolTip(i >= 0 ? GetTabToolTip(i) : wxString());
  }
  e.Skip();
}
