// CPropListPage: the docked "Parameters" panel. It shows the parameters of
// the selected author component as a property list, one row per parameter
// with its typed editor; a change the user makes goes into the component as
// one undo step, after which the component's hooks rebuild its content.
#pragma once

#include <vector>

#include "properties/movie_panel.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDorvoObj;
class CPropGrid;
class wxPoint;
struct PropDefinition;

// The rows of a parameter list for the object's parameters, with their
// current values.
std::vector<PropDefinition> ParameterDefinitionsOf(CDorvoObj& object);

class CPropListPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CPropListPage, CMoviePanel, "CPropListPage")

 public:
  static constexpr int kListId = 1352;

  void OnCreatePanel() override;
  void RefreshPanel() override;
  // The sizer lays the controls out.
  bool CanArrange() override { return false; }

  // The object whose parameters the list shows (null: none).
  CDorvoObj* GetShownObject() const;
  CPropGrid* GetList() const { return m_pList; }
  // Takes the value of item `index` into the object (what an edit does);
  // false when nothing changed.
  bool ApplyItem(size_t index);
  // A value the list's owner edits: the objects it names (paths from the
  // shown object) in the modal object dialog at the value.
  void EditOwnedValue(size_t index);
  // A clicked row that names a web page or a file (a macro path): the
  // desktop opens it; a file that is not there may be looked for.
  void FollowItem(size_t index);
  // A group the user collapsed or expanded stays so in the list (kept with
  // the parameters, one undo step).
  void KeepGroupCollapsed(size_t index, bool collapsed);
  // Whether the shown object's parameters take no edits (a library
  // instance, read-only parameters, none at all); the list is greyed.
  static bool IsReadOnlyObject(const CDorvoObj& object);
  bool IsReadOnly() const { return m_bReadOnly; }
  // The panel's menu: Remove Authoring, Author Component, Object
  // Attributes..., Track as Menu (the frame runs them).
  void ShowMenu(const wxPoint& screen);
  static constexpr UINT kRemoveAuthoringCommand = 33347;
  static constexpr UINT kTrackAsMenuCommand = 33356;
  // Whether the movie has a selected object that has parameters to show.
  static bool HasObjectToShow(CDorvoDoc* doc);

 private:
  // The selected object of the active movie that has parameters, else null.
  CDorvoObj* FindObjectToShow();

  void ShowReadOnly(bool readOnly);

  CPropGrid* m_pList = nullptr;
  bool m_bReadOnly = true;
  ULONGLONG m_objectSerial = 0;
  CString m_signature;
};
