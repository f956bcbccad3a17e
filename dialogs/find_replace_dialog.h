// Find and Replace in the movie: the text to look for, the replacement,
// match case and whole word, the direction, where to look (object names,
// scripts, texts, library names, or only the selected object's script),
// Find Next, which walks the movie from the selection to the next place and
// shows it (the object selected, a script's match selected in the script
// panel), Replace of that place, the list of every place found (a double
// click goes to one) and Replace All, which changes the movie as one undo
// step.
#pragma once

#include <vector>

#include "document/doc_obj.h"
#include "shell/framework/dialog.h"

class CDorvoDoc;

class CFindReplaceDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5205;
  static constexpr int kIdFind = 1152;
  static constexpr int kIdReplace = 1153;
  static constexpr int kIdMatchCase = 1041;
  static constexpr int kIdWholeWord = 1040;
  static constexpr int kIdNames = 1200;
  static constexpr int kIdScripts = 1201;
  static constexpr int kIdTexts = 1202;
  static constexpr int kIdLibrary = 1203;
  static constexpr int kIdFindAll = 1204;
  static constexpr int kIdReplaceAll = 1026;
  static constexpr int kIdResults = 1205;
  static constexpr int kIdStatus = 1206;
  static constexpr int kIdFindNext = 1808;
  static constexpr int kIdReplaceOne = 2455;
  static constexpr int kIdUp = 1844;
  static constexpr int kIdDown = 1839;
  static constexpr int kIdCurrentScript = 1841;

  // `findOnly` hides the replacement and Replace All ("Find").
  CFindReplaceDlg(CDorvoDoc* doc, bool findOnly, wxWindow* parent = nullptr);
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The flag word of the choices (FindFlags).
  unsigned GetFlags() const;
  // Fills the result list with every place found; the number found.
  int FindAll();
  // Replaces every place in one undo step; the number replaced.
  int ReplaceAll();
  // The next place in the chosen direction, shown; false when none.
  bool FindNext();
  // Replaces the place Find Next showed (when it still holds the text) and
  // goes on to the next one; false when nothing was replaced.
  bool ReplaceOne();
  // Shows the place of result row `row`.
  void GoToResult(int row);
  const std::vector<SFindHit>& GetResults() const { return m_results; }
  // The text a result row shows: what kind of place, and where.
  static CString DescribeHit(const SFindHit& hit);

  CString m_find, m_replace;
  bool m_matchCase = false, m_wholeWord = false;
  bool m_names = true, m_scripts = true, m_texts = true, m_library = true;
  bool m_up = false;             // search direction: towards the movie's start
  bool m_currentScript = false;  // only the selected object's script

 private:
  void ShowResults(const CString& status);
  void ShowResultsStatus(const CString& status);

  CDorvoDoc* m_doc;
  bool m_findOnly;
  std::vector<SFindHit> m_results;
  SFindHit m_current;  // the place Find Next showed last
  bool m_hasCurrent = false;
};
