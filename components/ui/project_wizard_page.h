// CProjectWizardPage: the docked "Wizard" panel through which a user fills
// in a project, a set of open movies whose roots are authored as wizards.
// The tree lists those movies; the parameter list shows and edits the
// parameters of the selected movie's root (each change one undo step, after
// which the hooks of every open project movie apply it); the buttons run
// the movie's Save, Publish, Upload, Preview and Stop scripts, each enabled
// while the movie has that script and no script has turned the button off.
// While the panel is shown, the selected movie's When Idle script runs when
// the program is idle.
//
// Manual turns the frame's project wizard mode off and on (the wizard leads
// alone while it is off); Exit leaves the wizard through the frame, which
// asks about unsaved movies and closes them. When the panel is too narrow
// for the buttons with their captions, they become icon buttons.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "properties/movie_panel.h"

class CDorvoDoc;
class CPropGrid;
class wxAnyButton;
class wxButton;
class wxMenu;
class wxToggleButton;
class CXSplitPanes;
class wxTreeCtrl;
class wxTreeEvent;

// The wizard button flags that scripts set through "_app.enableButton":
// 0 to 4 are Save, Publish, Upload, Preview and Stop (5 belongs to no
// button). Other indexes are ignored; a change refreshes the panels.
void SetWizardButtonEnabled(int index, bool enabled);
bool IsWizardButtonEnabled(int index);

class CProjectWizardPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CProjectWizardPage, CMoviePanel, "CProjectWizardPage")

 public:
  static constexpr int kSaveId = 3225;
  static constexpr int kPublishId = 3224;
  static constexpr int kUploadId = 3228;
  static constexpr int kPreviewId = 3223;
  static constexpr int kStopId = 3226;
  static constexpr int kSynchId = 3221;
  static constexpr int kManualId = 3220;
  static constexpr int kExitId = 3222;
  static constexpr int kTreeId = 3227;
  static constexpr int kListId = 2404;
  static constexpr int kSplitterId = 1027;

  ~CProjectWizardPage() override;

  void OnCreatePanel() override;
  void RefreshPanel() override;
  void OnShowPanel() override;
  bool CanArrange() override { return false; }
  // While the wizard leads, its caption offers nothing to float, hide or
  // dock.
  bool OnPanelMenu(wxMenu& menu) override;

  // The movies the tree lists, in its order.
  std::vector<CDorvoDoc*> GetListedDocuments() const;
  // The movie selected in the tree (else the active one); null for none.
  CDorvoDoc* GetSelectedDocument() const;
  // Selects `doc` in the tree and shows its parameters; `activate` also
  // makes it the active movie.
  void SelectDocument(CDorvoDoc* doc, bool activate);
  // Runs the selected movie's button script `button` (1 Save ... 5 Stop);
  // false when there is nothing to run or the script failed.
  bool RunButton(int button);
  // Runs the selected movie's When Idle script; true when it changed the
  // movie (the list then shows the new values).
  bool RunIdle();
  // Takes the value of list item `index` into the selected movie's root;
  // false when nothing changed.
  bool ApplyItem(size_t index);
  // A value the list's owner edits: the objects it names (paths from the
  // selected movie's root) in the modal object dialog at the value.
  void EditOwnedValue(size_t index);
  bool IsSynchronised() const { return m_synch; }
  double GetSplitPosition() const { return m_split; }

  wxTreeCtrl* GetTree() const { return m_pTree; }
  CPropGrid* GetList() const { return m_pList; }
  wxButton* GetButton(int button) const;
  wxToggleButton* GetManualButton() const { return m_pManual; }
  // Whether the buttons show as icons without captions.
  bool IsToolbarCompact() const { return m_compact; }
  // Lays the buttons out for the panel's width (captions when they fit).
  void LayoutToolbar();

 private:
  void FillList();
  void UpdateButtons();
  void OnTreeSelection(bool doubleClick);

  CXSplitPanes* m_pSplitter = nullptr;
  wxTreeCtrl* m_pTree = nullptr;
  CPropGrid* m_pList = nullptr;
  std::vector<wxButton*> m_buttons;
  wxToggleButton* m_pSynch = nullptr;
  wxToggleButton* m_pManual = nullptr;
  wxButton* m_pExit = nullptr;
  // Every button of the row with its caption, in order; the widths they
  // take with their captions (measured once).
  std::vector<std::pair<wxAnyButton*, wxString>> m_toolbar;
  std::vector<int> m_wideWidths;
  bool m_compact = false;
  std::vector<CDorvoDoc*> m_listed;
  CDorvoDoc* m_selected = nullptr;
  CString m_signature;
  CString m_listSignature;
  double m_split = 0.25;
  bool m_synch = false;
  bool m_rebuilding = false;
  bool m_inIdle = false;
};
