// CAuthorComponentPanel: the docked "Author Component" panel. It authors one
// symbol of the movie as a component: its parameters, constants, handles and
// hook scripts, each on a page of the panel's sheet. Edits stay in the pages
// until Apply writes them into the object as one undoable step and runs the
// object's hooks; moving to another object (or stopping) applies pending
// edits first, so none is lost.
#pragma once

#include <array>

#include "components/component_definition.h"
#include "properties/movie_panel.h"

class wxButton;
class wxGrid;
class wxStaticText;
class wxTextCtrl;
class wxTreebook;

class CAuthorComponentPanel : public CMoviePanel {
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
  // The hooks the component panel edits, in page order after the lists.
  static constexpr std::array<int, 3> kHooks = {HOOK_UPDATE, HOOK_APPLY_BEFORE, HOOK_APPLY_AFTER};

  void OnCreatePanel() override;
  void RefreshPanel() override;
  // The sheet comes and goes with authoring: the sizer keeps laying out.
  bool CanArrange() override { return false; }

  // Authors `object` (null: none). Edits pending for the object authored
  // until now are applied to it first.
  void EditObject(CDorvoObj* object);
  // Authors the first selected object of the open timeline; false with a
  // message when it may not be authored.
  bool AuthorSelected();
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

  CDorvoObj* GetAuthoredObject() const;
  // True when some page differs from the authored object.
  bool HasPendingEdits();
  // The pages' data as the controls show it.
  const CComponentDefinition& GetPagesData();

  wxTreebook* GetSheet() const { return m_pSheet; }
  wxGrid* GetParameterGrid() const { return m_pParameters; }
  wxGrid* GetConstantGrid() const { return m_pConstants; }
  wxGrid* GetHandleGrid() const { return m_pHandles; }
  wxTextCtrl* GetHookEditor(int hook) const;

 private:
  void TakeData();
  void ShowData();
  void UpdateControls();
  void OnImportAll();
  void OnExportAll();
  void OnDeleteAll();

  CComponentDefinition m_def;
  ULONGLONG m_objectSerial = 0;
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
  std::array<wxTextCtrl*, kHooks.size()> m_hookEditors{};
};
