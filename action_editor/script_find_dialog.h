// The Find and Replace window of the script editor: one modeless window at
// a time, bound to the editor that opened it (Ctrl+F, Ctrl+H, F3 or its
// context menu). It searches the editor's script or the range of it that a
// "Selected Script" search keeps to, with match case, whole words, regular
// expressions and a direction; Find All lists every hit with its line;
// Replace All changes the script as one undo step. The choices and the
// window's place are remembered in the profile.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "action_editor/script_editor.h"

class wxButton;
class CFlatCheckBox;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

class CustomFindReplaceDialog : public wxDialog {
 public:
  // Control ids.
  static constexpr int kIdFindWhat = 1807;
  static constexpr int kIdReplaceWith = 2456;
  static constexpr int kIdWholeWord = 2173;
  static constexpr int kIdMatchCase = 2172;
  static constexpr int kIdRegularExpression = 3293;
  static constexpr int kIdUp = 1844;
  static constexpr int kIdDown = 1839;
  static constexpr int kIdCurrentScript = 1841;
  static constexpr int kIdSelectedScript = 3289;
  static constexpr int kIdFindNext = 1808;
  static constexpr int kIdReplace = 2455;
  static constexpr int kIdReplaceAll = 2457;
  static constexpr int kIdAdvanced = 3292;
  static constexpr int kIdFindAll = 3290;
  static constexpr int kIdResults = 3291;
  // Where a search looks (the profile's "FindIn" values).
  enum Scope { kScopeCurrentScript = 3, kScopeSelectedScript = 4 };

  // Opens the window on `editor` for Find (`findOnly`) or Replace, with the
  // editor's selection as the text to find when it is one line. The same
  // kind already open is only brought to the front (and bound to
  // `editor`); the other kind is closed and replaced.
  static CustomFindReplaceDialog* Open(CScriptEditorCtrl* editor, bool findOnly);
  // The open window, if any.
  static CustomFindReplaceDialog* GetOpen();
  // F3 (Shift+F3 backwards): the last search again from the editor's
  // caret; opens Find when there was none.
  static bool FindAgain(CScriptEditorCtrl* editor, bool backwards);
  // An editor going away leaves the window without one.
  static void EditorClosing(CScriptEditorCtrl* editor);

  bool IsFindOnly() const { return m_findOnly; }
  CScriptEditorCtrl* GetEditor() const { return m_editor; }
  // The request as the controls show it.
  SScriptFind GetRequest();
  int GetScope() const { return m_scope; }

  // The buttons' work; each answers whether it found or changed anything.
  bool FindNext();
  bool Replace();
  // The number replaced; a message box tells it ("No match found" for 0).
  int ReplaceAll();
  // Fills the results list; the number of hits.
  int FindAll();
  // The hits of the last Find All: [start, end) in the editor.
  const std::vector<std::pair<int, int>>& GetHits() const { return m_hits; }
  // Selects hit `index` of the list in the editor.
  bool GoToHit(int index);
  bool IsAdvanced() const { return m_advanced; }
  void SetAdvanced(bool advanced);
  // Enables the buttons and the scopes for the text, the options and the
  // editor's selection.
  void UpdateControls();

 private:
  CustomFindReplaceDialog(wxWindow* parent, CScriptEditorCtrl* editor, bool findOnly);
  void LoadOptions();
  void StoreOptions();
  void ReadControls();
  // Before a search: a "Selected Script" search takes the editor's
  // selection as its range once; any other scope drops the range.
  void BeginSearch();
  void OnClose();
  void Attach(CScriptEditorCtrl* editor);

  CScriptEditorCtrl* m_editor = nullptr;
  bool m_findOnly = false;
  bool m_advanced = false;
  int m_scope = kScopeCurrentScript;
  SScriptFind m_request;
  std::vector<std::pair<int, int>> m_hits;

  wxTextCtrl* m_findText = nullptr;
  wxTextCtrl* m_replaceText = nullptr;
  wxStaticText* m_replaceLabel = nullptr;
  CFlatCheckBox* m_wholeWord = nullptr;
  CFlatCheckBox* m_matchCase = nullptr;
  CFlatCheckBox* m_regularExpression = nullptr;
  wxRadioButton* m_up = nullptr;
  wxRadioButton* m_down = nullptr;
  wxRadioButton* m_currentScript = nullptr;
  wxRadioButton* m_selectedScript = nullptr;
  wxButton* m_findNextButton = nullptr;
  wxButton* m_replaceButton = nullptr;
  wxButton* m_replaceAllButton = nullptr;
  wxButton* m_advancedButton = nullptr;
  wxButton* m_findAllButton = nullptr;
  wxListCtrl* m_results = nullptr;
};
