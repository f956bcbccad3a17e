/*
 * Implements a wxWidgets property sheet: a panel that keeps a list of pages, shows one of them at
 * a time and lets the user choose it from a drawn tab strip or a tree. Both choosers end in
 * SetActivePage, which lets the page being left refuse, then creates the new page's window if
 * needed, lays everything out and rebuilds the navigation. The page list and the active index are
 * the shared state, and tab order, tree order and page index must agree. Pages may be added before
 * the window exists; Create builds the controls and then OnInitDialog sizes the sheet and picks
 * the first page. DoModal wraps the panel in a temporary dialog, while the derived sheets add a
 * placeholder page, redraw locking and events to the parent.
 */
#include "shell/framework/property_sheet.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "platform/services.h"
#include "shell/framework/dialog.h"
#include "shell/framework/property_page.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"

wxDEFINE_EVENT(EVT_CXSHEET_TAB_DBLCLK, CXSheetTabEvent);
wxDEFINE_EVENT(EVT_CXSHEET_TAB_BEGINDRAG, CXSheetTabEvent);

IMPLEMENT_DYNAMIC(CPropertySheetWithTree, CCmdTarget)
IMPLEMENT_DYNAMIC(CXPropertySheet, CPropertySheetWithTree)
IMPLEMENT_DYNAMIC(CXPropertySheetModeless, CXPropertySheet)

namespace {

constexpr int kIdApply = 12321;
constexpr int kTreeWidth = 160;
constexpr int kModalMargin = 7;

// A hidden window that holds a modal sheet's window between runs, so the
// sheet object (often on the caller's stack) outlives the dialog it was
// shown in.
wxWindow* ParkingWindow() {
  // Made at the first call and reused by later modal runs.
  static wxFrame* parking = nullptr;
  if (!parking) {
    parking = new wxFrame(nullptr, wxID_ANY, "parked sheets");
    // Destroy events are command events and travel up from parked children too, so the object is
    // compared before the pointer is reset. After the frame itself goes, the next call makes a new
    // one.
    parking->Bind(wxEVT_DESTROY, [](wxWindowDestroyEvent& e) {
      if (e.GetEventObject() == parking) parking = nullptr;
      e.Skip();
    });
  }
  return parking;
}

// The drawn header of the tree look: the active page's title on a band.
class SheetHeader : public wxWindow {
 public:
  explicit SheetHeader(CPropertySheetWithTree* sheet)
      : wxWindow(sheet, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), m_sheet(sheet) {
    // wxAutoBufferedPaintDC requires this background style, and Paint fills the whole client area
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
  }

 private:
  void Paint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    wxString title;
    // PageAt gives null while the active index is -1, so the band is then drawn without text.
    if (CXPropertyPage* page = m_sheet->PageAt(m_sheet->GetActiveIndex())) page->GetTitle(title);
    wxRect r(wxPoint(0, 0), GetClientSize());
    wxColour a = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION);
    wxColour b = wxSystemSettings::GetColour(wxSYS_COLOUR_GRADIENTINACTIVECAPTION);
    // Sum of the strongest and weakest channel, enough to rank two colours: (100, 150, 200) gives
    // 300. The swap below puts the darker colour at the left, where the gradient starts, whichever
    // way the system theme orders them.
    auto lightness = [](const wxColour& c) {
      return std::max({c.Red(), c.Green(), c.Blue()}) + std::min({c.Red(), c.Green(), c.Blue()});
    };
    if (lightness(b) < lightness(a)) std::swap(a, b);
    dc.GradientFillLinear(r, a, b, wxEAST);
    const bool enabled = IsEnabled() && static_cast<wxWindow*>(m_sheet)->IsEnabled();
    dc.SetTextForeground(
        wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_CAPTIONTEXT : wxSYS_COLOUR_GRAYTEXT));
    // Indents the text by 12 pixels and narrows the rectangle equally, so its right edge stays
    // where it was.
    r.x += 12;
    r.width -= 12;
    dc.DrawLabel(wxControl::RemoveMnemonics(title), r, wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
  }
  CPropertySheetWithTree* m_sheet;
};

}  // namespace

// Returns the index of the first label holding an ampersand followed by the key's character, or
// -1. With the labels "&General" and "&Tools", key 'T' gives 1. Codes up to 32, which are control
// keys and the space, never match, and the search covers the first 255 characters of a label.
int FindMnemonicTab(const std::vector<wxString>& labels, int keyCode) {
  if (keyCode <= 32) return -1;
  const wxString wanted = wxString("&") + wxUniChar(keyCode);
  for (size_t i = 0; i < labels.size(); ++i)
    if (labels[i].Left(255).Find(wanted) != wxNOT_FOUND) return int(i);
  return -1;
}

// ---------------------------------------------------------------------------
// Tab strip

CXPropertySheetTabControl::CXPropertySheetTabControl(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CXPropertySheetTabControl::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CXPropertySheetTabControl::OnMouse, this);
  Bind(wxEVT_LEFT_UP, &CXPropertySheetTabControl::OnMouse, this);
  Bind(wxEVT_LEFT_DCLICK, &CXPropertySheetTabControl::OnMouse, this);
  Bind(wxEVT_MOTION, &CXPropertySheetTabControl::OnMouse, this);
}

void CXPropertySheetTabControl::SetLabels(const std::vector<wxString>& labels) {
  m_labels = labels;
  // Keeps the active index inside the new list: index 3 with two labels left becomes 1, and an
  // empty list gives -1, which marks no tab as active.
  if (m_active >= int(m_labels.size())) m_active = int(m_labels.size()) - 1;
  Refresh();
}

void CXPropertySheetTabControl::SetActive(int index) {
  m_active = index;
  Refresh();
}

void CXPropertySheetTabControl::SetStyleBits(UINT bits) {
  if (m_styleBits == int(bits)) return;
  m_styleBits = int(bits);
  Refresh();
}

int CXPropertySheetTabControl::GetStripHeight() const { return GetCharHeight() + 10; }

// Computes the tab rectangles afresh from the labels. Painting and hit testing both use this
// result, so what is drawn is what can be clicked. Tabs stand in one row from x = 2: a label 40
// pixels wide gets a 56 pixel tab, and the next one starts at 58. The spare 2 pixels of height lie
// on the side away from the page.
std::vector<wxRect> CXPropertySheetTabControl::GetTabRects() const {
  std::vector<wxRect> rects;
  int x = 2;
  const int h = GetStripHeight() - 2;
  const int y = (GetStyleBits() & kTabStyleBottom) ? 0 : 2;
  for (const wxString& label : m_labels) {
    // Measured without the mnemonic ampersand, so a marked label does not get a wider tab.
    const int w = GetTextExtent(wxControl::RemoveMnemonics(label)).x + 16;
    rects.emplace_back(x, y, w, h);
    x += w;
  }
  return rects;
}

int CXPropertySheetTabControl::HitTest(const wxPoint& pt) const {
  const std::vector<wxRect> rects = GetTabRects();
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].Contains(pt)) return int(i);
  return -1;
}

void CXPropertySheetTabControl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  dc.SetBackground(wxBrush(face));
  dc.Clear();
  const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  const bool bottom = (GetStyleBits() & kTabStyleBottom) != 0;
  const wxSize size = GetClientSize();
  dc.SetPen(wxPen(shadow));
  // The separating line runs along the side that touches the page: the top of a bottom strip, the
  // last pixel row of a top strip.
  const int edge = bottom ? 0 : size.y - 1;
  dc.DrawLine(0, edge, size.x, edge);
  const std::vector<wxRect> rects = GetTabRects();
  for (size_t i = 0; i < rects.size(); ++i) {
    wxRect r = rects[i];
    const bool active = int(i) == m_active;
    // One more pixel above and below lets the active tab cover the separating line and look joined
    // to the page. In a top strip 26 pixels high, a tab covers rows 2 to 25 and the line is row
    // 25; inflated, its lower border falls on row 26, outside the window.
    if (active) r.Inflate(0, 1);
    dc.SetBrush(wxBrush(active ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : face));
    dc.SetPen(wxPen(shadow));
    dc.DrawRectangle(r);
    dc.SetTextForeground(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT));
    dc.DrawLabel(m_labels[i], r, wxALIGN_CENTRE);
  }
}

// Turns a press into either a drag or a page change. m_downTab is the pressed tab while a press is
// pending and -1 otherwise. The page changes on release or on a drag nobody takes over, not on the
// press, so that a drag can begin without switching pages.
void CXPropertySheetTabControl::OnMouse(wxMouseEvent& e) {
  auto* sheet = dynamic_cast<CPropertySheetWithTree*>(GetParent());
  // Packs the button and modifier state into bits for the sheet's handlers: left button held with
  // Control gives 1 + 8 = 9.
  const unsigned flags = (e.LeftIsDown() ? 1u : 0u) | (e.ShiftDown() ? 4u : 0u) | (e.ControlDown() ? 8u : 0u);
  const wxEventType type = e.GetEventType();
  if (type == wxEVT_LEFT_DCLICK) {
    const int tab = HitTest(e.GetPosition());
    if (tab >= 0 && sheet) sheet->OnTabDoubleClick(tab, flags);
    return;
  }
  if (type == wxEVT_LEFT_DOWN) {
    m_downAt = e.GetPosition();
    m_downTab = HitTest(m_downAt);
    m_bDragStarted = false;
    // With the mouse captured, the release still arrives here after the pointer has left the
    // strip. The paths that end the press must give the capture back.
    if (m_downTab >= 0 && !HasCapture()) CaptureMouse();
    return;
  }
  if (m_downTab < 0) return;
  if (type == wxEVT_MOTION && e.LeftIsDown() && !m_bDragStarted) {
    // GetMetric returns -1 for a metric the platform lacks, so the threshold is at least one
    // pixel.
    const int dx = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_X, this), 1);
    const int dy = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this), 1);
    const wxPoint d = e.GetPosition() - m_downAt;
    // Small jitter in a click is not a drag. With thresholds of 4, a move of (3, 3) is ignored and
    // one of (4, 0) starts the drag.
    if (std::abs(d.x) < dx && std::abs(d.y) < dy) return;
    m_bDragStarted = true;
    // A nonzero answer means the drag was taken over, so the press is forgotten and no page
    // changes. On zero the code falls through and this same motion event activates the pressed
    // tab.
    if (sheet && sheet->OnTabBeginDrag(m_downTab, flags)) {
      m_downTab = -1;
      if (HasCapture()) ReleaseMouse();
      return;
    }
  }
  if (type == wxEVT_LEFT_UP || (type == wxEVT_MOTION && m_bDragStarted)) {
    const int tab = m_downTab;
    // The press is cleared before the capture is released and the page changed, so a mouse event
    // arriving during either finds nothing pending.
    m_downTab = -1;
    if (HasCapture()) ReleaseMouse();
    // Activates the tab that was pressed. If the old page refuses to be left, the focus stays
    // where it is.
    if (sheet && tab >= 0 && sheet->SetActivePage(tab)) {
      if (auto* cx = dynamic_cast<CXPropertySheet*>(sheet); cx && cx->GetActivePage())
        cx->GetActivePage()->SetFocus();
      sheet->Refresh();
    }
  }
}

// ---------------------------------------------------------------------------
// CPropertySheetWithTree

CPropertySheetWithTree::CPropertySheetWithTree(const wxString& caption, wxWindow* parent, int selectPage)
    : m_caption(caption), m_pParentWnd(parent), m_nSelectPage(selectPage) {}

CPropertySheetWithTree::~CPropertySheetWithTree() {
  // Pages whose windows exist are children and go with the sheet window,
  // before the sheet's own parts are gone; the others are deleted here.
  for (CXPropertyPage* page : m_pages)
    if (!page->GetHandle()) delete page;
  for (CXPropertyPage* page : m_detached)
    if (!page->GetHandle()) delete page;
  // Lists and pointers are emptied before the children are destroyed, so an event raised meanwhile
  // finds nothing to work on; OnTreeSelection, for one, returns when m_pTree is null.
  m_pages.clear();
  m_detached.clear();
  m_pTabs = nullptr;
  m_pTree = nullptr;
  m_pHeader = nullptr;
  DestroyChildren();
}

// Must be called before Create, which builds the tree and the header only when this flag is set.
void CPropertySheetWithTree::UseTreeLook() { m_bTreeLook = true; }

int CPropertySheetWithTree::GetPageIndex(const CXPropertyPage* page) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == page) return int(i);
  return -1;
}

// Height kept free below the pages for the modal buttons, including a margin above and below them:
// 28 + 2 * 7 = 42 when there is no OK button to measure. Zero for a sheet that is not modal.
int CPropertySheetWithTree::ButtonBandHeight() const {
  if (!m_bModal) return 0;
  const wxWindow* ok = FindWindow(kIdOk);
  return (ok ? ok->GetSize().y : 28) + 2 * kModalMargin;
}

// Builds the window once; a second call returns true and changes nothing. m_bModal and m_bTreeLook
// must be set by now, because the buttons and the tree are made here. The controls and pages come
// before OnInitDialog, which measures them.
bool CPropertySheetWithTree::Create(wxWindow* parent) {
  if (GetHandle()) return true;
  if (!parent) parent = m_pParentWnd;
  if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)) return false;
  SetLabel(m_caption);
  // The strip is made in the tree look too, only hidden, so m_pTabs is valid from here on and
  // CXPropertySheet::OnInitDialog can use it without a test.
  m_pTabs = new CXPropertySheetTabControl(this);
  if (m_bTreeLook) {
    m_pTabs->Hide();
    m_pTree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(kTreeWidth, -1),
                             wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &CPropertySheetWithTree::OnTreeSelection, this);
    m_pHeader = new SheetHeader(this);
  }
  if (m_bModal) {
    new wxButton(this, kIdOk, "OK");
    new wxButton(this, kIdCancel, "Cancel");
    new wxButton(this, kIdApply, "&Apply");
    for (int id : {kIdOk, kIdCancel, kIdApply})
      Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { PressButton(id); }, id);
  }
  // With m_bPagesWhenShown set, a page gets its window at its first activation, in SetActivePage.
  if (!m_bPagesWhenShown)
    for (CXPropertyPage* page : m_pages) CreatePageWindow(page);
  OnInitDialog();
  return true;
}

// Can be called again for a page that already has its window. The editable state is passed on each
// time, so a page created late still follows an earlier SetEditable.
void CPropertySheetWithTree::CreatePageWindow(CXPropertyPage* page) {
  if (!page->GetHandle()) page->Create(0, this);
  page->SetEditable(m_bEditable);
}

BOOL CPropertySheetWithTree::OnInitDialog() {
  InitToolTips();
  SetClientSize(ToWx(ComputeClientSize()));
  InitResizable();
  RefreshNavigation();
  // Brings the requested page into range: with three pages, 7 becomes 2 and -4 becomes 0. Without
  // pages nothing is selected.
  const int select = m_pages.empty() ? -1 : std::clamp(m_nSelectPage, 0, GetPageCount() - 1);
  // Resetting the index makes SetActivePage do a full activation instead of returning early, and
  // no page is asked to leave.
  m_active = -1;
  if (select >= 0) SetActivePage(select);
  LayoutPages();
  return TRUE;
}

// Finds the client size that gives the largest page its full size. It must mirror GetTabRect and
// GetPageArea, or pages get clipped. A modal sheet with a 300 x 200 page, a 42 pixel button band
// and a 26 pixel strip needs 314 x 275.
CSize CPropertySheetWithTree::ComputeClientSize() {
  CSize page = m_pageSizeHint;
  for (CXPropertyPage* p : m_pages) {
    // A page without a window can't be measured yet; SetActivePage enlarges the sheet when such a
    // page is created.
    if (!p->GetHandle()) continue;
    const CSize s = p->GetInitialClientSize();
    page.cx = std::max(page.cx, s.cx);
    page.cy = std::max(page.cy, s.cy);
  }
  const int margin = m_bModal ? kModalMargin : 0;
  // The button band already contains the lower margin, so one margin is taken off again in a modal
  // sheet: 200 + 14 + 42 - 7 = 249, before the strip is added.
  CSize client(page.cx + 2 * margin, page.cy + 2 * margin + ButtonBandHeight() - (m_bModal ? margin : 0));
  if (m_bTreeLook) {
    client.cx += kTreeWidth + 2 * GetTreeMargin();
    client.cy += GetTreeMargin() + GetCharHeight() + 8 + GetTreeMargin();
  } else if (m_pTabs) {
    client.cy += m_pTabs->GetStripHeight();
  }
  if (m_bModal) {
    // Room for the three buttons side by side.
    int buttons = kModalMargin;
    for (int id : {kIdOk, kIdCancel, kIdApply})
      if (wxWindow* b = FindWindow(id)) buttons += b->GetSize().x + kModalMargin;
    client.cx = std::max<LONG>(client.cx, buttons);
  }
  return client;
}

// The area shared by the tab strip and the pages, inside the modal margins and to the right of the
// tree.
CRect CPropertySheetWithTree::GetTabRect() {
  const wxSize s = GetClientSize();
  CRect r(0, 0, s.x, s.y);
  if (m_bModal) {
    r.DeflateRect(kModalMargin, kModalMargin);
    // The band height includes its own margins, so it replaces the deflated bottom edge. At a
    // client height of 275 and a band of 42, the bottom is 233.
    r.bottom = s.y - ButtonBandHeight();
  }
  if (m_bTreeLook) r.left += kTreeWidth + 2 * GetTreeMargin();
  return r;
}

bool CPropertySheetWithTree::TabStripShown() { return m_pTabs && !m_bTreeLook; }

CRect CPropertySheetWithTree::GetHeaderRect() {
  if (!m_bTreeLook) return CRect();
  const CRect tab = GetTabRect();
  return CRect(tab.left, GetTreeMargin(), tab.right, GetTreeMargin() + GetCharHeight() + 8);
}

// The rectangle that every page fills: the tab area less the header or the visible strip.
CRect CPropertySheetWithTree::GetPageArea() {
  CRect r = GetTabRect();
  if (m_bTreeLook) {
    r.top = GetHeaderRect().bottom + GetTreeMargin() / 2;
  } else if (TabStripShown()) {
    const int strip = m_pTabs->GetStripHeight();
    if (m_pTabs->GetStyleBits() & kTabStyleBottom)
      r.bottom -= strip;
    else
      r.top += strip;
  }
  // A window smaller than its fixed parts gives an empty area instead of a negative size.
  if (r.bottom < r.top) r.bottom = r.top;
  if (r.right < r.left) r.right = r.left;
  return r;
}

// Positions the children from the current client size and shows the page at m_active, hiding the
// others. Call it after a change to the active page, the strip's visibility or its style.
void CPropertySheetWithTree::LayoutPages() {
  if (!GetHandle()) return;
  const CRect tab = GetTabRect();
  if (m_pTabs) {
    const bool shown = TabStripShown();
    m_pTabs->Show(shown);
    if (shown) {
      const int strip = m_pTabs->GetStripHeight();
      const bool bottom = (m_pTabs->GetStyleBits() & kTabStyleBottom) != 0;
      m_pTabs->SetSize(tab.left, bottom ? tab.bottom - strip : tab.top, tab.Width(), strip);
    }
  }
  if (m_pTree) {
    const wxSize s = GetClientSize();
    const int m = GetTreeMargin();
    m_pTree->SetSize(m, m, kTreeWidth, std::max(0, s.y - ButtonBandHeight() - 2 * m));
  }
  if (m_pHeader) {
    const CRect h = GetHeaderRect();
    m_pHeader->SetSize(ToWx(h));
    m_pHeader->Refresh();
  }
  const CRect area = GetPageArea();
  for (size_t i = 0; i < m_pages.size(); ++i) {
    CXPropertyPage* page = m_pages[i];
    // Hidden pages are resized as well, so they already fit when they are shown.
    if (!page->GetHandle()) continue;
    page->SetSize(ToWx(area));
    page->Show(int(i) == m_active);
  }
  // The modal buttons sit at the bottom right.
  if (m_bModal) {
    const wxSize s = GetClientSize();
    int x = s.x - kModalMargin;
    // Placed from right to left, so the screen order is OK, Cancel, Apply. In a client 314 wide
    // with 80 pixel buttons, they start at x = 53, 140 and 227.
    for (int id : {kIdApply, kIdCancel, kIdOk})
      if (wxWindow* b = FindWindow(id)) {
        x -= b->GetSize().x;
        b->Move(x, s.y - kModalMargin - b->GetSize().y);
        x -= kModalMargin;
      }
  }
}

UINT CPropertySheetWithTree::GetAnchorFlags(int id, wxWindow* child, const CRect&, const anchor::Step&,
                                            const CRect&) {
  // The id test comes first, so a child with an id from 1 to 9 follows the bottom edge at its own
  // size. The tree grows in height only, and all other children grow both ways.
  if (id >= 1 && id <= 9) return anchor::kMoveDown;
  if (m_pTree && child == m_pTree) return anchor::kStretchDown;
  return anchor::kStretchBoth;
}

// Rebuilds the strip and the tree from m_pages, so it must run after a change to the list, the
// titles or the active index. The strip receives the mnemonic marks that OnCharHook searches for;
// the tree items are stripped of them.
void CPropertySheetWithTree::RefreshNavigation() {
  std::vector<wxString> labels;
  for (CXPropertyPage* page : m_pages) {
    wxString title;
    page->GetTitle(title);
    labels.push_back(title);
  }
  if (m_pTabs) {
    m_pTabs->SetLabels(labels);
    m_pTabs->SetActive(m_active);
  }
  if (m_pTree) {
    // Deleting and selecting items raises selection events. The flag makes OnTreeSelection ignore
    // them; otherwise a rebuild would activate pages.
    m_bSyncingTree = true;
    m_pTree->DeleteAllItems();
    const wxTreeItemId root = m_pTree->AddRoot("");
    for (size_t i = 0; i < labels.size(); ++i) {
      const wxTreeItemId item = m_pTree->AppendItem(root, wxControl::RemoveMnemonics(labels[i]));
      if (int(i) == m_active) m_pTree->SelectItem(item);
    }
    m_bSyncingTree = false;
  }
}

// Tree items hold no page data: an item's position among the hidden root's children is the page
// index, as RefreshNavigation adds them in page order.
void CPropertySheetWithTree::OnTreeSelection(wxTreeEvent& e) {
  if (m_bSyncingTree || !m_pTree) return;
  int index = 0;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId item = m_pTree->GetFirstChild(m_pTree->GetRootItem(), cookie); item.IsOk();
       item = m_pTree->GetNextChild(m_pTree->GetRootItem(), cookie), ++index)
    if (item == e.GetItem()) {
      if (!SetActivePage(index)) RefreshNavigation();  // the old page refused: keep its item selected
      return;
    }
}

// Adds a page at the end; null and a page already in the list are ignored. Before Create the page
// is only recorded, and its window is made later.
void CPropertySheetWithTree::AddPage(CXPropertyPage* page) {
  if (!page || GetPageIndex(page) >= 0) return;
  // A page coming back leaves the detached list, so the destructor does not meet it in both lists
  // and delete it twice.
  m_detached.erase(std::remove(m_detached.begin(), m_detached.end(), page), m_detached.end());
  m_pages.push_back(page);
  if (!GetHandle()) return;
  CreatePageWindow(page);
  RefreshNavigation();
  // The first page of a sheet that was empty becomes active at once.
  if (m_active < 0) SetActivePage(0);
}

// Takes a page out of the list without deleting it; its window is only hidden. The caller must
// then delete it, record it in m_detached or otherwise keep track of it.
void CPropertySheetWithTree::DetachPage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  CXPropertyPage* page = m_pages[size_t(index)];
  const bool wasActive = index == m_active;
  m_pages.erase(m_pages.begin() + index);
  if (page->GetHandle()) page->Hide();
  if (wasActive) {
    // The index must be cleared first: it now points at another page or past the end, and
    // SetActivePage would ask that page for leave. The page that moved into the gap becomes
    // active, or the last one: removing 2 of 0 to 2 selects 1.
    m_active = -1;
    if (!m_pages.empty() && GetHandle()) SetActivePage(std::min(index, GetPageCount() - 1));
  } else if (index < m_active) {
    // The pages behind the gap moved down by one. With page 2 active, removing page 0 leaves the
    // same page active as 1.
    --m_active;
  }
  RefreshNavigation();
}

// Switches pages and returns false if the index is too high, the sheet is empty or the old page
// refuses. A negative index means the first page.
bool CPropertySheetWithTree::SetActivePage(int index) {
  if (m_pages.empty()) return false;
  if (index < 0) index = 0;
  if (index >= GetPageCount()) return false;
  if (!GetHandle()) {
    // Without a window the choice is just stored, and OnInitDialog carries it out.
    m_nSelectPage = index;
    return true;
  }
  if (index == m_active) return true;
  if (m_active >= 0) {
    CXPropertyPage* old = m_pages[size_t(m_active)];
    // The refusal comes before any state changes, so the old page simply stays active.
    if (old->GetHandle() && !old->OnKillActive()) return false;
  }
  // Set before the layout, since LayoutPages shows the page at this index.
  m_active = index;
  CXPropertyPage* page = m_pages[size_t(index)];
  const bool made = !page->GetHandle();
  CreatePageWindow(page);
  // A page made now may need more room than the sheet was given.
  if (made && m_bPagesWhenShown) {
    const CSize need = page->GetInitialClientSize();
    const CRect area = GetPageArea();
    // Only a shortfall counts, so the sheet grows and never shrinks here. A page needing 400 x 300
    // in an area of 350 x 320 adds 50 to the width and nothing to the height, for the sheet and
    // for its modal host alike.
    const int dx = std::max<int>(0, int(need.cx) - area.Width()), dy = std::max<int>(0, int(need.cy) - area.Height());
    if (dx || dy) {
      const wxSize client = GetClientSize() + wxSize(dx, dy);
      SetClientSize(client);
      if (m_pHost) m_pHost->SetClientSize(m_pHost->GetClientSize() + wxSize(dx, dy));
    }
  }
  LayoutPages();
  // Called after the layout, so the page is already sized and shown when it is told.
  page->OnSetActive();
  RefreshNavigation();
  return true;
}

void CPropertySheetWithTree::SetEditable(BOOL editable) {
  m_bEditable = editable ? TRUE : FALSE;
  for (CXPropertyPage* page : m_pages) page->SetEditable(m_bEditable);
}

int CPropertySheetWithTree::DoModal() {
  // Must precede Create, which makes the buttons for a modal sheet only.
  m_bModal = true;
  auto* host = new wxDialog(m_pParentWnd, wxID_ANY, m_caption, wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  m_pHost = host;
  // A sheet run before still has its window, held by the parking frame, and is moved into the new
  // host with its pages intact.
  if (GetHandle())
    Reparent(host);
  else
    Create(host);
  const auto onClose = [this](wxCloseEvent&) { PressButton(kIdCancel); };
  host->Bind(wxEVT_CLOSE_WINDOW, onClose);
  // Escape cancels, as in every other dialog. The toolkit's own handling
  // looks the Cancel button up by its id, which a page's control may carry
  // as well; a control that uses Escape itself (an in-place editor) keeps it.
  host->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE && !e.HasAnyModifiers()) {
      PressButton(kIdCancel);
      return;
    }
    e.Skip();
  });
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(this, 1, wxEXPAND);
  host->SetSizer(sizer);
  host->SetClientSize(GetSize());
  host->SetMinClientSize(GetMinSize());
  // Cleared for each run, so a result from an earlier run is not returned again.
  m_nResult = 0;
  const int r = RunModalDialog(*host);
  // The result stored by PressButton wins; the loop's own return value counts when no button ended
  // the dialog.
  const int result = m_nResult ? m_nResult : r;
  // The sheet has to leave both the sizer and the host before the host is destroyed, because a
  // window destroys its children with it.
  sizer->Detach(this);
  Reparent(ParkingWindow());
  m_pHost = nullptr;
  // The host goes at the next idle time, possibly after this sheet: a close
  // meanwhile must not reach the sheet.
  host->Unbind(wxEVT_CLOSE_WINDOW, onClose);
  host->Destroy();
  return result;
}

// Carries out OK, Apply or Cancel and returns whether it went through. When a page refuses, OK
// leaves the dialog open.
bool CPropertySheetWithTree::PressButton(int id) {
  auto applyAll = [this] {
    // The active page must first agree to be left; then the pages with windows apply in list
    // order. The first refusal stops the run, but pages before it have already applied.
    // OnPagesApplied runs only after all have succeeded.
    if (m_active >= 0 && !m_pages[size_t(m_active)]->OnKillActive()) return false;
    for (CXPropertyPage* page : m_pages)
      if (page->GetHandle() && !page->OnApply()) return false;
    OnPagesApplied();
    return true;
  };
  auto end = [this](int result) {
    // Stored before the modal loop ends, since DoModal reads it right after the loop returns.
    m_nResult = result;
    if (m_pHost && m_pHost->IsModal()) m_pHost->EndModal(result);
  };
  switch (id) {
    case kIdOk:
      if (!applyAll()) return false;
      end(IDOK);
      return true;
    case kIdApply:
      return applyAll();
    case kIdCancel:
      // Cancel can't be refused. Pages that never got a window are not told.
      for (CXPropertyPage* page : m_pages)
        if (page->GetHandle()) page->OnCancel();
      end(IDCANCEL);
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// CXPropertySheet

CXPropertySheet::CXPropertySheet(const wxString& caption, wxWindow* parent, int selectPage)
    : CPropertySheetWithTree(caption, parent, selectPage), m_pPlaceholder(new CXPropertyPagePlacebo) {
  // The placeholder keeps the page list from being empty; the first real page pushes it out and
  // removing the last one brings it back.
  CPropertySheetWithTree::AddPage(m_pPlaceholder);
  Bind(wxEVT_CHAR_HOOK, &CXPropertySheet::OnCharHook, this);
}

// A placeholder outside both lists is handed to the detached list, which the base destructor
// empties next. The search keeps it from being listed, and so deleted, twice.
CXPropertySheet::~CXPropertySheet() {
  // The placeholder is deleted with the other pages (as a child window or
  // by the base when it never got one), also when it is out of the sheet.
  if (GetPageIndex(m_pPlaceholder) < 0 && !m_pPlaceholder->GetHandle() &&
      std::find(m_detached.begin(), m_detached.end(), m_pPlaceholder) == m_detached.end())
    m_detached.push_back(m_pPlaceholder);
}

BOOL CXPropertySheet::OnInitDialog() {
  LockRedraw(false);
  CPropertySheetWithTree::OnInitDialog();
  m_pTabs->SetStyleBits(m_nTabStyleBits & (kTabStyleBottom | kTabStyleVertical));
  ActivateAllPages();
  UpdateTabsAndLayout();
  LockRedraw(true);
  return TRUE;
}

// Visits the pages in turn, so each gets its window and an OnSetActive call, then returns to the
// page that was active. If a page refuses to be left, the later switches fail too and that page
// stays active.
void CXPropertySheet::ActivateAllPages() {
  if (!GetHandle() || m_pages.empty()) return;
  LockRedraw(false);
  const int remembered = std::max(m_active, 0);
  for (int i = 0; i < GetPageCount(); ++i) SetActivePage(i);
  SetActivePage(remembered);
  LockRedraw(true);
}

// Two pages always include a real one, as the placeholder is a single object and AddPage rejects a
// page already listed.
bool CXPropertySheet::HasRealPages() const {
  return m_pages.size() >= 2 || (m_pages.size() == 1 && m_pages[0] != m_pPlaceholder);
}

CXPropertyPage* CPropertySheetWithTree::PageAt(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)] : nullptr;
}

CXPropertyPage* CXPropertySheet::GetPage(int index) const { return PageAt(index); }

CRuntimeClass* CXPropertySheet::GetPageClass(int index) const {
  CXPropertyPage* page = GetPage(index);
  return page ? page->GetRuntimeClass() : nullptr;
}

CXPropertyPage* CXPropertySheet::GetActivePage() const { return GetHandle() ? GetPage(m_active) : nullptr; }

CRuntimeClass* CXPropertySheet::GetActivePageClass() const {
  CXPropertyPage* page = GetActivePage();
  return page ? page->GetRuntimeClass() : nullptr;
}

// Compares the exact runtime class, so a page of a derived class is not found. With several
// matches the first in page order is returned.
CXPropertyPage* CXPropertySheet::FindPage(CRuntimeClass* cls) const {
  for (CXPropertyPage* page : m_pages)
    if (page->GetRuntimeClass() == cls) return page;
  return nullptr;
}

void CXPropertySheet::SetAutoHideTabs(bool on) {
  m_bAutoHideTabs = on;
  UpdateTabsAndLayout();
}

// Before the window exists the bits are only kept; OnInitDialog passes them to the strip.
void CXPropertySheet::SetTabStyleBits(UINT bits) {
  if (bits == m_nTabStyleBits) return;
  m_nTabStyleBits = bits;
  if (m_pTabs) {
    m_pTabs->SetStyleBits(bits & (kTabStyleBottom | kTabStyleVertical));
    LayoutPages();
  }
}

bool CXPropertySheet::TabStripShown() {
  return CPropertySheetWithTree::TabStripShown() && !(m_bAutoHideTabs && GetPageCount() < 2);
}

void CXPropertySheet::UpdateTabsAndLayout() {
  if (!GetHandle()) return;
  RefreshNavigation();
  LayoutPages();
}

// Creates a page by its runtime class. The result is null if the class is null, is already
// recorded in the sheet or does not make a property page; an object of another type is deleted.
// The caller owns the page until it is added.
CXPropertyPage* CXPropertySheet::CreatePageOfClass(CRuntimeClass* cls) {
  if (!cls || HasPageClass(cls)) return nullptr;
  CObject* object = cls->CreateObject();
  auto* page = dynamic_cast<CXPropertyPage*>(object);
  if (!page) delete object;
  return page;
}

void CXPropertySheet::AddPage(CXPropertyPage* page) {
  if (!page || ContainsPage(page)) return;
  LockRedraw(false);
  // The real page goes in before the placeholder comes out, so the list is never empty in between.
  // With the placeholder active at 0 and the new page at 1, the detach makes the new page active
  // at 0.
  CPropertySheetWithTree::AddPage(page);
  if (page != m_pPlaceholder) {
    CRuntimeClass* cls = page->GetRuntimeClass();
    if (!HasPageClass(cls)) m_pageClasses.push_back(cls);
    if (ContainsPage(m_pPlaceholder)) DetachPage(GetPageIndex(m_pPlaceholder));
  }
  UpdateTabsAndLayout();
  LockRedraw(true);
}

CXPropertyPage* CXPropertySheet::AddPageOfClass(CRuntimeClass* cls) {
  CXPropertyPage* page = CreatePageOfClass(cls);
  if (page) AddPage(page);
  return page;
}

void CXPropertySheet::RemovePagesOfClass(CRuntimeClass* cls) {
  while (CXPropertyPage* page = FindPage(cls)) RemovePage(page);
}

// Removes a page and deletes it, so the caller's pointer is invalid afterwards, except for the
// placeholder, which is kept for reuse. A page held in the detached list can be passed as well.
void CXPropertySheet::RemovePage(CXPropertyPage* page) {
  if (ContainsPage(page)) {
    LockRedraw(false);
    // Before the last page goes, the placeholder takes its place, so a page remains to be
    // activated.
    if (GetPageCount() == 1) CPropertySheetWithTree::AddPage(m_pPlaceholder);
    DetachPage(GetPageIndex(page));
    LockRedraw(true);
  }
  if (!page) return;
  // Read before the page is deleted. The class is forgotten only when no other listed page has it.
  CRuntimeClass* cls = page->GetRuntimeClass();
  if (!FindPage(cls)) m_pageClasses.erase(std::remove(m_pageClasses.begin(), m_pageClasses.end(), cls),
                                          m_pageClasses.end());
  if (page != m_pPlaceholder) {
    // Must leave the detached list before it is deleted, or the destructor would touch a dead
    // pointer.
    m_detached.erase(std::remove(m_detached.begin(), m_detached.end(), page), m_detached.end());
    if (page->GetHandle())
      page->Destroy();
    else
      delete page;
  }
  UpdateTabsAndLayout();
}

// Takes out the pages from the index on but keeps them alive in m_detached, so they can be given
// to AddPage again. The sheet still owns them and its destructor cleans them up.
void CXPropertySheet::RemovePagesFrom(int index) {
  if (index < 0) index = 0;
  LockRedraw(false);
  // Collected first, because each detach shifts the indexes and the placeholder may be appended
  // during the loop.
  std::vector<CXPropertyPage*> leaving;
  for (int i = index; i < GetPageCount(); ++i)
    if (m_pages[size_t(i)] != m_pPlaceholder) leaving.push_back(m_pages[size_t(i)]);
  for (CXPropertyPage* page : leaving) {
    auto it = std::find(m_pageClasses.begin(), m_pageClasses.end(), page->GetRuntimeClass());
    if (it != m_pageClasses.end()) m_pageClasses.erase(it);
    if (GetPageCount() == 1) CPropertySheetWithTree::AddPage(m_pPlaceholder);
    DetachPage(GetPageIndex(page));
    m_detached.push_back(page);
  }
  UpdateTabsAndLayout();
  LockRedraw(true);
}

void CXPropertySheet::RemoveAllPages() {
  LockRedraw(false);
  for (;;) {
    // Searches from the start each time, since the detach and the placeholder's return change the
    // list and invalidate iterators. The loop ends when no page but the placeholder is left.
    auto it = std::find_if(m_pages.begin(), m_pages.end(), [this](CXPropertyPage* p) { return p != m_pPlaceholder; });
    if (it == m_pages.end()) break;
    CXPropertyPage* page = *it;
    if (GetPageCount() == 1) CPropertySheetWithTree::AddPage(m_pPlaceholder);
    DetachPage(GetPageIndex(page));
    if (page->GetHandle())
      page->Destroy();
    else
      delete page;
  }
  m_pageClasses.clear();
  UpdateTabsAndLayout();
  LockRedraw(true);
}

bool CXPropertySheet::HasPageClass(CRuntimeClass* cls) const {
  return cls && std::find(m_pageClasses.begin(), m_pageClasses.end(), cls) != m_pageClasses.end();
}

bool CXPropertySheet::ActivatePageOfClass(CRuntimeClass* cls) {
  CXPropertyPage* page = FindPage(cls);
  return page && SetActivePage(page);
}

// Sends the active page its leave and enter calls without switching pages, and returns whether it
// agreed to be left. OnSetActive follows in either case, as the page remains active.
bool CXPropertySheet::CommitActivePage() {
  CXPropertyPage* page = GetActivePage();
  if (!page || !page->GetHandle()) return false;
  const bool left = page->OnKillActive() != FALSE;
  page->OnSetActive();
  return left;
}

// Adds redraw locking and a navigation update to the base switch. The early return spares the
// already active page both.
bool CXPropertySheet::SetActivePage(int index) {
  if (m_pages.empty()) return false;
  if (index < 0) index = 0;
  if (GetHandle() && index == m_active) return true;
  LockRedraw(false);
  const bool ok = CPropertySheetWithTree::SetActivePage(index);
  if (ok) UpdateTabsAndLayout();
  LockRedraw(true);
  return ok;
}

bool CXPropertySheet::SetActivePage(CXPropertyPage* page) {
  const int index = page ? GetPageIndex(page) : -1;
  // The test for -1 is needed because the index overload takes a negative index as the first page.
  return index >= 0 && SetActivePage(index);
}

bool CXPropertySheet::ContainsPage(const CXPropertyPage* page) const { return page && GetPageIndex(page) >= 0; }

void CXPropertySheet::GetTitle(wxString& text) const {
  text.clear();
  if (CXPropertyPage* page = GetPage(m_active)) page->GetTitle(text);
}

// Reports the active page's title as the sheet's label and falls back to the window's own label
// when that title is empty.
wxString CXPropertySheet::GetLabel() const {
  wxString title;
  GetTitle(title);
  return title.empty() ? CPropertySheetWithTree::GetLabel() : title;
}

// Passing false locks and passing true unlocks. Calls nest: after two locks, the first unlock only
// lowers the count and the second thaws and repaints. A surplus unlock resets the count to zero.
// Each lock needs its unlock on every path, or the sheet stays frozen.
void CXPropertySheet::LockRedraw(bool unlock) {
  if (!GetHandle()) return;
  if (!unlock) {
    if (m_nLockCount++ <= 0) Freeze();
    return;
  }
  if (--m_nLockCount > 0) return;
  m_nLockCount = 0;
  if (IsFrozen()) Thaw();
  Refresh();
}

// A plain on/off switch beside the counted LockRedraw: a second call in a row does nothing.
// wxWidgets counts Freeze calls itself, so the window thaws once both mechanisms have let go.
void CXPropertySheet::SuspendPaint() {
  if (!m_bPaintAllowed) return;
  m_bPaintAllowed = false;
  if (GetHandle()) Freeze();
}

void CXPropertySheet::ResumePaint() {
  if (m_bPaintAllowed) return;
  m_bPaintAllowed = true;
  if (GetHandle() && IsFrozen()) Thaw();
}

void CXPropertySheet::OnCharHook(wxKeyEvent& e) {
  // Control is excluded because AltGr arrives as Control plus Alt on Windows and is used to type
  // characters. A hidden strip shows no mnemonics, so its keys are passed on.
  if (e.AltDown() && !e.ControlDown() && TabStripShown()) {
    const int tab = FindMnemonicTab(m_pTabs->GetLabels(), e.GetKeyCode());
    if (tab >= 0) {
      // The key counts as used even if the old page refuses the switch.
      SetActivePage(tab);
      return;
    }
  }
  e.Skip();
}

// ---------------------------------------------------------------------------
// CXPropertySheetModeless

CXPropertySheetModeless::CXPropertySheetModeless(CXPropertySheetModeless** ownerPointer, const wxString& caption,
                                                 wxWindow* parent, int selectPage)
    : CXPropertySheet(caption, parent, selectPage), m_ppOwner(ownerPointer) {}

CXPropertySheetModeless::~CXPropertySheetModeless() {
  // The owner's pointer is cleared only if it still refers to this sheet, so one already set to
  // another sheet survives. The pointer variable must outlive the sheet.
  if (m_ppOwner && *m_ppOwner == this) *m_ppOwner = nullptr;
}

BOOL CXPropertySheetModeless::OnInitDialog() {
  CXPropertySheet::OnInitDialog();
  // An embedded sheet takes whatever size its host gives it.
  if (IsEmbedded()) {
    // The base has just set sizes from the pages. Dropping the limits lets the host make the sheet
    // smaller than its pages, and the new layout uses the area without margins.
    SetConstrained(false);
    SetMinSize(wxDefaultSize);
    LayoutPages();
  }
  return TRUE;
}

CRect CXPropertySheetModeless::GetTabRect() {
  if (!IsEmbedded()) return CXPropertySheet::GetTabRect();
  const wxSize s = GetClientSize();
  return CRect(0, 0, s.x, s.y);
}

// Tells the parent through its event handler, with this sheet as the event object; without a
// parent nothing is sent.
long CXPropertySheetModeless::OnTabDoubleClick(int tab, unsigned flags) {
  if (wxWindow* parent = GetParent()) {
    CXSheetTabEvent e(EVT_CXSHEET_TAB_DBLCLK, tab, flags);
    e.SetEventObject(this);
    parent->GetEventHandler()->ProcessEvent(e);
  }
  return 0;
}

long CXPropertySheetModeless::OnTabBeginDrag(int tab, unsigned flags) {
  wxWindow* parent = GetParent();
  if (!parent) return 0;
  CXSheetTabEvent e(EVT_CXSHEET_TAB_BEGINDRAG, tab, flags);
  e.SetEventObject(this);
  // Handled synchronously, so the answer can be read right after. It goes back to the strip's
  // OnMouse, where nonzero ends the press and zero lets the tab be activated.
  parent->GetEventHandler()->ProcessEvent(e);
  return e.GetAnswer();
}
