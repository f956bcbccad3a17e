// Property sheets: a window that shows one of several CXPropertyPage pages
// at a time, chosen by a tab strip or by a navigation tree.
//
// CPropertySheetWithTree is the plain sheet (pages, tabs or the tree look
// with a drawn page header, and the modal form with OK, Cancel and Apply).
// CXPropertySheet adds a page set that changes at run time (by page object
// or by run-time class, with a placeholder page whenever no real page is
// left), tabs that hide with a single page, Alt+mnemonic tab keys and the
// active page's title as its label. CXPropertySheetModeless is the sheet
// embedded as a child window of a panel or dialog; it hands tab double
// clicks and tab drags to its parent.
//
// Pages added to a sheet belong to it: RemovePage, RemoveAllPages and the
// sheet's destruction delete them; RemovePagesFrom only takes them out.
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/panel.h>

#include "platform/command.h"
#include "shell/framework/document_access.h"
#include "shell/framework/resizable.h"
#include "shell/framework/tooltips.h"
#include "shell/framework/window_helpers.h"

class wxDialog;
class wxTreeCtrl;
class wxTreeEvent;
class CXPropertyPage;
class CXPropertyPagePlacebo;

// Sent by a sheet's tab strip to the sheet, and by an embedded sheet on to
// its parent: a tab was double-clicked, or a drag started on a tab (a
// handler that takes the drag calls SetAnswer(1)).
class CXSheetTabEvent : public wxCommandEvent {
 public:
  CXSheetTabEvent(wxEventType type, int tab, unsigned flags) : wxCommandEvent(type), m_tab(tab), m_flags(flags) {}
  wxEvent* Clone() const override { return new CXSheetTabEvent(*this); }
  int GetTab() const { return m_tab; }
  unsigned GetMouseFlags() const { return m_flags; }
  void SetAnswer(long answer) { m_answer = answer; }
  long GetAnswer() const { return m_answer; }

 private:
  int m_tab;
  unsigned m_flags;
  long m_answer = 0;
};
wxDECLARE_EVENT(EVT_CXSHEET_TAB_DBLCLK, CXSheetTabEvent);
wxDECLARE_EVENT(EVT_CXSHEET_TAB_BEGINDRAG, CXSheetTabEvent);

// Tab strip style bits a sheet passes on to its strip.
inline constexpr UINT kTabStyleBottom = 0x02;
inline constexpr UINT kTabStyleVertical = 0x80;

// The index of the first label holding "&" followed by the character of
// `keyCode` exactly as it comes (Alt+G finds "&Go", not "&go"); -1 when
// none does or the code is 32 or below.
int FindMnemonicTab(const std::vector<wxString>& labels, int keyCode);

// The tab strip of a sheet: one tab per page, drawn by the sheet's look.
class CXPropertySheetTabControl : public wxWindow {
 public:
  CXPropertySheetTabControl(wxWindow* parent);
  void SetLabels(const std::vector<wxString>& labels);
  const std::vector<wxString>& GetLabels() const { return m_labels; }
  void SetActive(int index);
  int GetActive() const { return m_active; }
  int HitTest(const wxPoint& pt) const;
  std::vector<wxRect> GetTabRects() const;
  int GetStripHeight() const;
  // Adds the bottom and vertical bits of `bits` to the strip's style.
  void SetStyleBits(UINT bits);
  UINT GetStyleBits() const { return m_styleBits < 0 ? 0 : UINT(m_styleBits); }

 private:
  void OnPaint(wxPaintEvent&);
  void OnMouse(wxMouseEvent&);
  std::vector<wxString> m_labels;
  int m_active = -1;
  int m_styleBits = -1;
  bool m_bDragStarted = false;
  wxPoint m_downAt;
  int m_downTab = -1;
};

class CPropertySheetWithTree : public TXAutoToolTips<TXResizable<wxPanel>>, public CCmdTarget, public IXEditable {
  DECLARE_DYNAMIC(CPropertySheetWithTree)

 public:
  explicit CPropertySheetWithTree(const wxString& caption = wxString(), wxWindow* parent = nullptr,
                                  int selectPage = 0);
  ~CPropertySheetWithTree() override;

  // Makes the sheet window as a child of `parent` (the constructor's parent
  // when null) with all its pages, and activates the selected page.
  virtual bool Create(wxWindow* parent = nullptr);
  // Shows the sheet in a dialog of its own with OK, Cancel and Apply; IDOK
  // or IDCANCEL. The sheet object may live on the stack.
  virtual int DoModal();
  // Presses one of the modal buttons (OK 1, Cancel 2, Apply 12321).
  bool PressButton(int id);
  virtual BOOL OnInitDialog();
  // After OK or Apply once every page took its values (nothing by default).
  virtual void OnPagesApplied() {}

  // Navigation tree instead of tabs, with a page header; before Create.
  void UseTreeLook();
  // Before Create: a page's window is made when the page is first shown,
  // not with the sheet (a sheet of many pages opens faster); the pages
  // then take at least `pageSize`, as the sheet cannot measure pages it has
  // not made.
  void CreatePagesWhenShown(const CSize& pageSize) {
    m_bPagesWhenShown = true;
    m_pageSizeHint = pageSize;
  }
  bool IsTreeLook() const { return m_bTreeLook; }
  virtual int GetTreeMargin() const { return 12; }
  wxTreeCtrl* GetTree() const { return m_pTree; }
  CXPropertySheetTabControl* GetTabControl() const { return m_pTabs; }
  const wxString& GetCaption() const { return m_caption; }

  int GetPageCount() const { return int(m_pages.size()); }
  int GetPageIndex(const CXPropertyPage* page) const;
  int GetActiveIndex() const { return m_active; }
  CXPropertyPage* PageAt(int index) const;
  virtual void AddPage(CXPropertyPage* page);
  virtual bool SetActivePage(int index);

  // The rectangle of the tab strip together with the pages, in client
  // coordinates; the pages' part of it; the page header (tree look).
  virtual CRect GetTabRect();
  virtual CRect GetPageArea();
  CRect GetHeaderRect();
  virtual void LayoutPages();

  void SetEditable(BOOL editable) override;
  BOOL IsEditable() const override { return m_bEditable; }

 protected:
  // Takes the page out of the list, the strip and the tree (no deletion).
  void DetachPage(int index);
  void RefreshNavigation();
  virtual bool TabStripShown();
  // The client size that holds the largest page.
  CSize ComputeClientSize();
  bool m_bPagesWhenShown = false;
  CSize m_pageSizeHint{0, 0};
  void OnTreeSelection(wxTreeEvent& e);
  void CreatePageWindow(CXPropertyPage* page);
  int ButtonBandHeight() const;
  UINT GetAnchorFlags(int id, wxWindow* child, const CRect& rect, const anchor::Step& step,
                      const CRect& reference) override;
  void OnResized() override { LayoutPages(); }

 public:
  // From the tab strip: a double click on a tab; a drag started on a tab
  // (nonzero: somebody took the drag, the tab is not selected).
  virtual long OnTabDoubleClick(int /*tab*/, unsigned /*flags*/) { return 0; }
  virtual long OnTabBeginDrag(int /*tab*/, unsigned /*flags*/) { return 0; }

 protected:

  wxString m_caption;
  wxWindow* m_pParentWnd;
  int m_nSelectPage;
  std::vector<CXPropertyPage*> m_pages;
  int m_active = -1;
  bool m_bTreeLook = false;
  bool m_bModal = false;
  BOOL m_bEditable = TRUE;
  wxTreeCtrl* m_pTree = nullptr;
  wxWindow* m_pHeader = nullptr;
  std::vector<CXPropertyPage*> m_detached;
  CXPropertySheetTabControl* m_pTabs = nullptr;
  wxDialog* m_pHost = nullptr;
  int m_nResult = 0;
  bool m_bSyncingTree = false;
};

class CXPropertySheet : public CPropertySheetWithTree, public CXGetDocument {
  DECLARE_DYNAMIC(CXPropertySheet)

 public:
  explicit CXPropertySheet(const wxString& caption = wxString(), wxWindow* parent = nullptr, int selectPage = 0);
  ~CXPropertySheet() override;

  BOOL OnInitDialog() override;

  void ActivateAllPages();
  bool HasRealPages() const;
  CXPropertyPage* GetPage(int index) const;
  CRuntimeClass* GetPageClass(int index) const;
  CXPropertyPage* GetActivePage() const;
  CRuntimeClass* GetActivePageClass() const;
  CXPropertyPage* FindPage(CRuntimeClass* cls) const;
  bool IsAutoHideTabs() const { return m_bAutoHideTabs; }
  void SetAutoHideTabs(bool on);
  UINT GetTabStyleBits() const { return m_nTabStyleBits; }
  void SetTabStyleBits(UINT bits);
  bool GetDerivedFlag1() const { return m_bFlag1; }
  void SetDerivedFlag1(bool on) { m_bFlag1 = on; }
  bool GetDerivedFlag2() const { return m_bFlag2; }
  void SetDerivedFlag2(bool on) { m_bFlag2 = on; }

  CXPropertyPage* CreatePageOfClass(CRuntimeClass* cls);
  void AddPage(CXPropertyPage* page) override;
  CXPropertyPage* AddPageOfClass(CRuntimeClass* cls);
  void RemovePagesOfClass(CRuntimeClass* cls);
  void RemovePagesFrom(int index);
  bool HasPageClass(CRuntimeClass* cls) const;
  bool ActivatePageOfClass(CRuntimeClass* cls);
  // Leaves and re-enters the active page (its data go to the document and
  // come back); false when the page refused to be left.
  bool CommitActivePage();
  void RemoveAllPages();
  bool SetActivePage(int index) override;
  bool SetActivePage(CXPropertyPage* page);
  void RemovePage(CXPropertyPage* page);
  bool ContainsPage(const CXPropertyPage* page) const;
  CXPropertyPagePlacebo* GetPlaceholder() const { return m_pPlaceholder; }
  void UpdateTabsAndLayout();

  // The active page's title.
  void GetTitle(wxString& text) const;
  wxString GetLabel() const override;
  // Nested: only the outermost pair turns drawing off and on.
  void LockRedraw(bool unlock);
  void SuspendPaint();
  void ResumePaint();
  bool IsPaintAllowed() const { return m_bPaintAllowed; }

 protected:
  bool TabStripShown() override;
  void OnCharHook(wxKeyEvent& e);

  CXPropertyPagePlacebo* m_pPlaceholder;
  std::vector<CRuntimeClass*> m_pageClasses;
  bool m_bAutoHideTabs = false;
  bool m_bFlag1 = false;
  bool m_bFlag2 = false;
  UINT m_nTabStyleBits = 0;
  int m_nLockCount = 0;
  bool m_bPaintAllowed = true;
};

class CXPropertySheetModeless : public CXPropertySheet {
  DECLARE_DYNAMIC(CXPropertySheetModeless)

 public:
  // `ownerPointer` (may be null) is cleared when the sheet goes.
  CXPropertySheetModeless(CXPropertySheetModeless** ownerPointer, const wxString& caption, wxWindow* parent,
                          int selectPage = 0);
  ~CXPropertySheetModeless() override;

  bool IsEmbedded() const { return m_bEmbedded; }
  void SetEmbedded(bool on) { m_bEmbedded = on; }
  BOOL OnInitDialog() override;

 protected:

 public:
  CRect GetTabRect() override;
  long OnTabDoubleClick(int tab, unsigned flags) override;
  long OnTabBeginDrag(int tab, unsigned flags) override;

 protected:

  CXPropertySheetModeless** m_ppOwner;
  bool m_bEmbedded = true;
};
