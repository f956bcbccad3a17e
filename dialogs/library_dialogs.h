// "Add To Library": the name under which the selected objects go into the
// movie's library, whether they stay linked to the new item, leave a copy
// there or move into it, and (behind "Advanced") the item's linkage. The
// rules live in AddToLibraryValues so that they run without a window.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "shell/framework/dialog.h"

class CDocObj;
class CSymbolObj;

struct AddToLibraryValues {
  enum Mode { kLink = 0, kCopy = 1, kMove = 2 };
  CString name;
  CString identifier, className, url;  // linkage
  int mode = kLink;
  bool exportForScript = false, exportForSharing = false, importForSharing = false, exportInFirstFrame = false;
  // The caller's choices.
  bool hideAdvanced = false;
  bool fillMode = false;      // another profile value; the name is kept as typed
  bool clashIsError = false;  // a name in use is refused rather than replaced
  bool copyOnly = false;      // link and move are not possible; the choice is not stored
  bool fixedName = false;     // the name is given and cannot be edited
  bool noLink = false;        // a locked object: it cannot stay as an instance

  // The mode the profile keeps for this kind of call.
  void LoadMode();
  // OK needs a name, and "_" alone is no name.
  bool OkEnabled() const;
  // OK pressed: stores the mode, makes the name a script-safe one (unless
  // fill mode) and looks it up in `root`'s library. A name in use is refused
  // with a message, or replaced when the user answers Yes. True when the
  // dialog may close.
  bool Confirm(CDocObj* root);
  // The name proposed and the choices offered for `objects`: one object's
  // own name; several get the fixed text of string 7494 (each goes in
  // under its own name); a locked one cannot be linked (a copy is
  // proposed, a move still offered).
  void ProposeFor(const std::vector<CSymbolObj*>& objects);
  // What Add to Library takes: the selected objects that are no instances.
  static std::vector<CSymbolObj*> ObjectsToAdd(CDocObj& root);
  // The objects go to the library as chosen, one undo step.
  bool Apply(CDocObj& root) const;
};

class CAddToLibraryDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5043;
  static constexpr int kIdName = 2171, kIdLink = 1044, kIdCopy = 1043, kIdMove = 3286, kIdAdvanced = 1194,
                       kIdLinkage = 2129, kIdIdentifier = 1957, kIdClass = 1141, kIdUrl = 3133,
                       kIdIdentifierLabel = 1956, kIdClassLabel = 1140, kIdUrlLabel = 3134, kIdFlagsLabel = 2128,
                       kIdExportScript = 1729, kIdExportSharing = 1730, kIdImportSharing = 1994,
                       kIdFirstFrame = 1739;

  CAddToLibraryDlg(CDocObj* root, wxWindow* parent, bool hideAdvanced = false, bool fillMode = false,
                   bool clashIsError = false);
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  bool IsCollapsed() const { return m_collapsed; }
  void ToggleAdvanced();

  AddToLibraryValues m_values;

 private:
  void UpdateOk();
  CDocObj* m_root;
  bool m_collapsed = true;
  int m_expandedHeight = 0, m_collapsedHeight = 0;
};

// "Link to Symbol": the library symbol the selected objects are to become
// instances of ("Link to Symbol") or copies of ("Copy Symbol"). The
// symbols show in the categories of the library's tree; the selected
// object's own symbol is picked at first. In insert mode ("Insert from
// Library") several symbols may be picked, each to be placed once.
struct LibrarySymbolGroup {
  CString label;               // "Movie Clips", "Groups", ...
  std::vector<CString> names;  // sorted
};
// The symbols by category, in the tree's order of categories; a category
// without symbols is left out.
std::vector<LibrarySymbolGroup> GroupLibrarySymbols(CDocObj& root, const std::vector<CString>& names);

struct LinkToSymbolValues {
  std::vector<CString> names;  // the symbols offered
  std::vector<LibrarySymbolGroup> groups;
  CString selected;            // empty: none picked
  bool copy = false;
  bool insertMode = false;
  std::vector<CString> picked;  // every symbol selected, in the tree's order (filled by OK)
  // Both buttons need a symbol.
  bool ButtonsEnabled() const { return !selected.IsEmpty(); }
};

class CLinkToSymbolDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5174;
  static constexpr int kIdTree = 2116, kIdLink = 2130, kIdCopy = 1396;

  // `current` is the symbol the object is linked to now (may be empty);
  // `root` sorts the symbols into their categories (null: one category).
  CLinkToSymbolDlg(std::vector<CString> names, const CString& current, wxWindow* parent = nullptr,
                   CDocObj* root = nullptr);
  // Before the dialog runs: the "Insert Library Symbol" command's form.
  void SetInsertMode() { m_values.insertMode = true; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  LinkToSymbolValues m_values;

 private:
  void Choose(bool copy);
};
