// Picking among the open movies: the modal "Windows" dialog (the window
// list's last item when more than nine movies are open) and the strip of
// one tab per movie at the left end of the main frame's status bar.
//
// Both reach the movies through IDocumentSelectorHost, which the
// application installs; the controls sit below the movie document and know
// the movies only as documents.
#pragma once

#include <vector>

#include <wx/control.h>

#include "platform/cstring.h"
#include "platform/document_activity.h"
#include "shell/framework/dialog.h"

class CDocument;
class wxListCtrl;
class wxMenu;

// What the selectors need of the application.
class IDocumentSelectorHost {
 public:
  virtual ~IDocumentSelectorHost() = default;
  // The open movies, the oldest opened first, without those being closed
  // or hidden.
  virtual std::vector<CDocument*> GetOpenDocuments() = 0;
  virtual CDocument* GetActiveDocument() = 0;
  // Makes the movie the active one (the most recently activated).
  virtual void ActivateDocument(CDocument* doc) = 0;
  // The movie's script has made it unclosable.
  virtual bool IsUnclosable(CDocument* doc) = 0;
  // The movie's root holds at least one scene.
  virtual bool HasContent(CDocument* doc) = 0;
  // Saves the movie under a name the user chooses.
  virtual void SaveAs(CDocument* doc) = 0;
  // Closes the movie without asking (the caller asked to save before).
  virtual void CloseDocument(CDocument* doc) = 0;
  // The application's Close All and Save All.
  virtual void CloseAll() = 0;
  virtual void SaveAll() = 0;
  // Runs a command of the main window (one chosen from a tab's menu).
  virtual void RunCommand(UINT command) = 0;
  // A tab drawn in a colour of its own (the movie being authored as a
  // component): true with the colour.
  virtual bool GetTabColour(CDocument*, COLORREF&) { return false; }
};

// The host in use; null while the application does not run (the selectors
// then list nothing).
void SetDocumentSelectorHost(IDocumentSelectorHost* host);
IDocumentSelectorHost* GetDocumentSelectorHost();

// A movie as both selectors name it: its title without a ".qmv" ending (in
// any case), with "*" while it has unsaved changes.
CString MakeDocumentLabel(const CDocument* doc);

// The file menu of a tab (the caller owns it); its items carry the
// toolkit ids of their commands.
wxMenu* MakeDocumentTabMenu();

class DocumentSelectorDialog : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5093;
  enum : int {
    kList = 1506,
    kActivate = 33030,
    kSave = 33968,
    kSaveAs = 33969,
    kClose = 33062,
    kCloseAll = 33065,
    kSaveAll = 33970,
  };
  explicit DocumentSelectorDialog(wxWindow* parent);

  void CreateControls() override;
  BOOL OnInitDialog() override;

  void FillList();
  void UpdateButtons();
  int FindItem(CDocument* doc) const;
  std::vector<CDocument*> GetSelectedDocuments() const;
  // Selects exactly the listed documents.
  void SelectDocuments(const std::vector<CDocument*>& docs);
  wxListCtrl* GetList() const { return m_pList; }
  // The command buttons carry their commands' toolkit ids.
  wxWindow* GetButton(int command) const;

  void OnActivate();
  void OnSave();
  void OnSaveAs();
  void OnCloseSelected();
  void OnCloseAll();
  void OnSaveAll();

 private:
  void RelabelItem(CDocument* doc);

  wxListCtrl* m_pList = nullptr;
  IDocumentSelectorHost* m_pHost = nullptr;
};

// The strip of movie tabs. It hears of every change of the open movies
// before the other windows do (a priority observer), so the tab of the
// active movie is right when they repaint.
class DocumentSelectorTabCtrl : public wxControl, public DocumentActivityObserver {
 public:
  DocumentSelectorTabCtrl(wxWindow* parent, int id = wxID_ANY);
  ~DocumentSelectorTabCtrl() override;

  // Set by the status bar that holds the strip: asked to lay the strip out
  // before the tabs change.
  void SetOwnerStatusBar(wxWindow* bar) { m_pOwnerBar = bar; }

  int GetTabCount() const { return int(m_tabs.size()); }
  int GetActiveTab() const { return m_nActive; }
  wxString GetTabLabel(int index) const;
  CDocument* DocumentOfTab(int index) const;
  int TabIndexOfDocument(CDocument* doc) const;
  // The tab under a point of the strip; -1 for none.
  int HitTest(const wxPoint& pt) const;
  wxRect GetTabRect(int index) const;
  // What the tooltip of the tab shows: the movie's path, or its title
  // while it has none.
  wxString GetTabToolTip(int index) const;

  // The user's click on a tab: its movie becomes the active one.
  void ClickTab(int index);
  // The user's right click at a point of the strip: the movie of the tab
  // under it becomes active, then the file menu opens there.
  void ContextMenuAt(const wxPoint& pt);

  // ---- DocumentActivityObserver ----
  void OnDocumentListChanged() override;
  void OnAuthoringTargetChanged() override;
  void OnDocumentActivated(CDocument* doc) override;
  void OnModifiedChanged(CDocument* doc, BOOL modified) override;
  bool IsPriorityObserver() override { return true; }

 protected:
  wxSize DoGetBestSize() const override;

 private:
  struct Tab {
    CDocument* doc;
    wxString label;
  };
  void Rebuild();
  void Select(int index);
  void LayoutOwner();
  void OnPaint(wxPaintEvent& e);
  void OnMouse(wxMouseEvent& e);

  std::vector<Tab> m_tabs;
  int m_nActive = -1;
  bool m_bRebuilding = false;
  wxWindow* m_pOwnerBar = nullptr;
  int m_nToolTipTab = -2;
};
