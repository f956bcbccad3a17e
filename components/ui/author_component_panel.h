// CAuthorComponentPanel: the docked "Author Component" panel. It authors one
// symbol of the movie as a component: its parameters, constants, handles and
// hook scripts, each on a page of the panel's sheet. Edits stay in the pages
// until Apply writes them into the object as one undoable step and runs the
// object's hooks; moving to another object (or stopping) applies pending
// edits first, so none is lost.
//
// CAuthorWizardPanel: the docked "Author Wizard" panel, the same sheet for
// the movie itself: parameters, constants, the wizard's files and every
// hook of the movie (idle, open, save, close, export, upload and the five
// wizard buttons), with the check box that lets a wizard be opened for
// editing without its scripts running.
#pragma once

#include <utility>
#include <vector>

#include "components/component_definition.h"
#include "platform/document_activity.h"
#include "properties/movie_panel.h"

class wxButton;
class CFlatCheckBox;
class wxGrid;
class wxStaticText;
class CScriptEditorCtrl;
class wxTextCtrl;
class wxTreebook;

class CAuthorComponentPanel : public CMoviePanel, public DocumentActivityObserver {
  DECLARE_DYNAMIC_INLINE(CAuthorComponentPanel, CMoviePanel, "CAuthorComponentPanel")

 public:
  // Control ids of the panel's template.
  static constexpr int kAuthorSelectedId = 1173;
  static constexpr int kObjectLabelId = 2349;
  static constexpr int kStopId = 2985;
  static constexpr int kApplyId = 1136;
  static constexpr int kDeleteAllId = 1476;
  static constexpr int kImportAllId = 2138;
  static constexpr int kExportAllId = 2519;
  static constexpr int kIgnoreWizardScriptsId = 1958;
  static constexpr int kHookEditorId = 1008;
  // The buttons of each list page (found on the grid's parent).
  static constexpr int kListAddId = 2027;
  static constexpr int kListDeleteId = 1479;
  static constexpr int kListUpId = 2226;
  static constexpr int kListDownId = 2220;
  static constexpr int kListDeleteAllId = 1319;
  static constexpr int kListImportId = 2141;
  static constexpr int kListExportId = 2522;
  // The columns of the parameters page.
  enum ParameterColumn {
    kParamName,
    kParamDisplayName,
    kParamPrompt,
    kParamType,
    kParamControl,
    kParamControlParams,
    kParamDisplayParams,
    kParamAssociated,
    kParamExport
  };

  void OnCreatePanel() override;
  void RefreshPanel() override;
  // Hiding the panel ends authoring (pending edits are applied first).
  void OnHidePanel() override;
  // The sheet comes and goes with authoring: the sizer keeps laying out.
  bool CanArrange() override { return false; }
  // An undo or redo in the authored object's movie: edits not applied yet
  // are announced before it, and the pages show the object after it.
  void OnBeforeUndoRedo(CDocument* doc) override;
  void OnAfterUndoRedo(CDocument* doc) override;

  // Authors `object` (null: none). Edits pending for the object authored
  // until now are applied to it first.
  void EditObject(CDorvoObj* object);
  // Authors the first selected object of the open timeline (the wizard
  // panel: the movie); false with a message when it may not be authored.
  virtual bool AuthorSelected();
  // Writes the pages into the object as one undo step and runs its hooks;
  // false when nothing is authored.
  bool Apply();
  // Applies pending edits and ends authoring.
  void Stop() { EditObject(nullptr); }
  // Empties every page (the object changes on Apply).
  void DeleteAll();
  // Every page from a definition file (merged as the file format says);
  // false with `error` when the file cannot be read.
  bool ImportAll(const CString& path, CString* error = nullptr);
  bool ExportAll(const CString& path, CString* error = nullptr);
  // The list commands of the page of `grid` on its current row: a new
  // empty row after it, removing it, moving it up or down, emptying the
  // page; and the page alone from or to a definition file (entries merged
  // by name). The object changes on Apply.
  void AddListRow(wxGrid* grid);
  void DeleteListRow(wxGrid* grid);
  void MoveListRow(wxGrid* grid, int by);
  void DeleteAllListRows(wxGrid* grid);
  bool ImportList(wxGrid* grid, const CString& path, CString* error = nullptr);
  bool ExportList(wxGrid* grid, const CString& path, CString* error = nullptr);

  CDorvoObj* GetAuthoredObject() const;
  // True when some page differs from the authored object.
  bool HasPendingEdits();
  // The pages' data as the controls show it.
  const CComponentDefinition& GetPagesData();

  wxTreebook* GetSheet() const { return m_pSheet; }
  wxGrid* GetParameterGrid() const { return m_pParameters; }
  wxGrid* GetConstantGrid() const { return m_pConstants; }
  wxGrid* GetHandleGrid() const { return m_pHandles; }
  wxGrid* GetFilesGrid() const { return m_pFiles; }
  // The wizard panel's "Ignore script in wizards" box (null on the
  // component panel).
  CFlatCheckBox* GetIgnoreScriptsBox() const { return m_pIgnoreScripts; }
  // The editor of a hook's page; null when the panel has no page for it.
  CScriptEditorCtrl* GetHookEditor(int hook) const;
  // Whether a cell of the parameters page takes input (the type and
  // control of its row decide for the parameter columns).
  bool IsParameterCellEditable(int row, int col) const;
  // The warning that display and control parameters differ in number.
  static constexpr int kParamCountMismatch = 7574;
  // The hooks the panel has pages for, in page order after the lists.
  const std::vector<int>& GetHooks() const;
  bool IsWizardPanel() const { return Kind() == EDefinitionPanel::kWizard; }

 protected:
  virtual EDefinitionPanel Kind() const { return EDefinitionPanel::kComponent; }

 private:
  void TakeData();
  // A list page: the grid under a row of list buttons.
  // Its column widths are kept in the profile section `widthSection`.
  // Where a list page's import and export dialogs start: handle lists keep
  // a folder of their own.
  int ListLocation(wxGrid* grid) const;
  wxGrid* MakeListPage(const std::vector<const char*>& columns, const char* title, const char16_t* widthSection,
                       bool select = false);
  void UpdateListButtons(wxGrid* grid);
  // The entry of the page's list a grid row shows; -1 for a row without a
  // name.
  static int EntryOfRow(wxGrid* grid, int row);
  template <class F>
  void ForList(wxGrid* grid, F f);
  // The Control cell of a parameter row offers the controls of its type.
  void SetControlChoices(int row, int type);
  // Keeps a typed name spellable and the control fitting a typed type.
  void OnParameterCellChanged(int row, int col);
  void ShowParameterCellStates(int row);
  // Whether `doc` is the movie of the authored object.
  bool IsAuthoringIn(CDocument* doc) const;
  void ShowData();
  void UpdateControls();
  void OnImportAll();
  void OnExportAll();
  void OnDeleteAll();

  CComponentDefinition m_def;
  ULONGLONG m_objectSerial = 0;
  void SetAuthoredSerial(ULONGLONG serial);
  wxButton* m_pAuthorSelected = nullptr;
  wxStaticText* m_pObjectLabel = nullptr;
  wxButton* m_pStop = nullptr;
  wxButton* m_pApply = nullptr;
  wxButton* m_pDeleteAll = nullptr;
  wxButton* m_pImportAll = nullptr;
  wxButton* m_pExportAll = nullptr;
  wxTreebook* m_pSheet = nullptr;
  wxGrid* m_pParameters = nullptr;
  wxGrid* m_pConstants = nullptr;
  wxGrid* m_pHandles = nullptr;
  wxGrid* m_pFiles = nullptr;
  CFlatCheckBox* m_pIgnoreScripts = nullptr;
  std::vector<std::pair<int, CScriptEditorCtrl*>> m_hookEditors;
};

class CAuthorWizardPanel : public CAuthorComponentPanel {
  DECLARE_DYNAMIC_INLINE(CAuthorWizardPanel, CAuthorComponentPanel, "CAuthorWizardPanel")

 public:
  bool AuthorSelected() override;

 protected:
  EDefinitionPanel Kind() const override { return EDefinitionPanel::kWizard; }
};
