// Find and Replace in the movie, a window that stays open beside the stage:
// the text to look for, the replacement, match case and whole word, the
// direction, where to look (Layout: object names, texts and library names;
// Script; the Entire document; the Current script, or only the Selected
// Script range of it), and whether every open movie is searched. Find Next
// walks the movie from the selection to the next place and shows it (the
// object selected, a script's match selected in the script panel); Replace
// changes that place; Find All lists every place found (a double click goes
// to one) and Replace All changes them, one undo step per movie. One window
// at a time: the Find and Replace commands bring it up.
#pragma once

#include <functional>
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
  // The "Search in" choices, in the order of their scope numbers.
  static constexpr int kIdScopeLayout = 1842;
  static constexpr int kIdScopeScript = 1843;
  static constexpr int kIdScopeEntire = 1840;
  static constexpr int kIdSelectedScript = 3289;
  static constexpr int kIdAllDocuments = 3284;
  static constexpr int kIdFindAll = 1204;
  static constexpr int kIdReplaceAll = 1026;
  static constexpr int kIdResults = 1205;
  static constexpr int kIdStatus = 1206;
  static constexpr int kIdFindNext = 1808;
  static constexpr int kIdReplaceOne = 2455;
  static constexpr int kIdUp = 1844;
  static constexpr int kIdDown = 1839;
  static constexpr int kIdCurrentScript = 1841;
  // Compact (the search fields and buttons) or full (also Find All, the
  // all-documents box and the result list, in a window that can be sized).
  static constexpr int kIdAdvanced = 3292;

  enum EScope : int { kLayout = 0, kScript = 1, kEntireDocument = 2, kCurrentScript = 3, kSelectedScript = 4 };

  // `findOnly` hides the replacement and Replace All ("Find"). `doc` is the
  // movie searched while the application lists none (later on, the active
  // movie is). The choices start as the last window left them.
  CFindReplaceDlg(CDorvoDoc* doc, bool findOnly, wxWindow* parent = nullptr);
  ~CFindReplaceDlg() override;
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The Find and Replace commands: shows the one window of that kind for
  // `doc` (bringing it to the front when it is open already; a window of the
  // other kind closes first). The window open now, null when none.
  static CFindReplaceDlg* ShowFor(CDorvoDoc* doc, bool findOnly, wxWindow* parent);
  // Opened from the script pane, whose `selected` text the user had: a
  // selection of several lines is the part searched ("Selected Script"),
  // a shorter one the text to find in the "Current script".
  void StartInScript(const CString& selected);
  static CFindReplaceDlg* GetOpen();
  // The Find Next and Find Previous commands: the last search again, from
  // the selection, forwards or backwards (the open window's text and
  // choices when there is one); "Cannot find" when nothing matches. The
  // text they search for, empty before the first search (the commands
  // then bring up the Find window).
  static bool SearchAgain(CDorvoDoc* doc, bool forward);
  static CString GetSearchText();
  // Whether a script panel shows the script of `doc`'s selected object (or
  // of its timeline): "Current script" searches that script only. The
  // application installs the question; without one (no main window) the
  // scope is allowed.
  static void SetCurrentScriptShownQuery(std::function<bool(CDorvoDoc*)> query);
  bool IsCurrentScriptAllowed();
  // Whether the text at the current selection (the place Find Next showed,
  // the selected script text or the object's name) is the find text:
  // Replace is enabled then.
  bool SelectionMatches();
  // Keeps the choices for the next window and closes this one.
  void CloseWindow();

  // The Advanced toggle: the full window or the compact one. Each window
  // opens compact.
  void SetAdvanced(bool on);
  bool IsAdvanced() const { return m_advanced; }

  // The flag word of the choices (FindFlags).
  unsigned GetFlags() const;
  // Fills the result list with every place found; the number found.
  int FindAll();
  // Replaces every place in one undo step; the number replaced.
  int ReplaceAll();
  // The next place in the chosen direction, shown; false when none.
  bool FindNext();
  // Replaces the text where the current selection holds it (the place Find
  // Next showed, or one the user selected since) and goes on to the next
  // place; false when nothing was replaced.
  bool ReplaceOne();
  // Shows the place of result row `row`; a row whose object is gone
  // leaves the list instead.
  void GoToResult(int row);
  // The places of the result rows (a place at the selection, kHitAtPosition,
  // shows as the selected row).
  const std::vector<SFindHit>& GetResults() const { return m_results; }
  // The movie of each result row.
  const std::vector<CDorvoDoc*>& GetResultDocuments() const { return m_resultDocs; }
  // Every record of the last search in movie order, with the marker of
  // the selection's place when no place found stands there (not listed);
  // Find Next over every open movie goes on from it.
  const std::vector<SFindHit>& GetHits() const { return m_hits; }
  // The text a result row shows: what kind of place, and where.
  static CString DescribeHit(const SFindHit& hit);

  CString m_find, m_replace;
  bool m_matchCase = false, m_wholeWord = false;
  int m_scope = kEntireDocument;
  bool m_allDocuments = false;  // every open movie (Layout, Script or Entire document)
  bool m_up = false;            // search direction: towards the movie's start

 private:
  // The search is remembered for Find Next and Find Previous.
  void RememberSearch();
  void ShowResults(const CString& status);
  void ShowResultsStatus(const CString& status);
  void UpdateControls();
  // Whether the choices make a search: a find text, and for "Selected
  // Script" a range to search in.
  bool CanSearch();
  // Whether the current script has a part to search in ("Selected Script").
  bool HasScriptRange();
  // The movie searched now, and the movies a search covers (every open one
  // in the order they are listed, or the active one).
  CDorvoDoc* CurrentDocument();
  std::vector<CDorvoDoc*> SearchedDocuments(bool includeHidden = false);
  bool SearchesAllDocuments() const { return m_advanced && m_allDocuments && m_scope <= kEntireDocument; }
  // Find Next over the places of every open movie.
  bool FindNextInAllDocuments();
  // False, showing nothing, when the place's object is gone.
  bool ShowHit(CDorvoDoc* doc, const SFindHit& hit);
  // Makes result row `row` the only selected one (none for -1).
  void SelectResultRow(long row);
  // Around each search from the window: a "Selected Script" search keeps
  // its range while hits move the script selection; after each action the
  // range is brought in line with its script.
  void BeginSearch();
  void EndSearch();

  CDorvoDoc* m_doc;
  bool m_findOnly;
  bool m_listedDocuments = false;  // the application listed its movies once
  std::vector<SFindHit> m_hits;
  std::vector<CDorvoDoc*> m_hitDocs;
  std::vector<SFindHit> m_results;
  std::vector<CDorvoDoc*> m_resultDocs;
  std::vector<size_t> m_rowOfHit;  // the result row of each record (markers: the row after them)
  SFindHit m_current;  // the place Find Next showed last
  CDorvoDoc* m_currentDoc = nullptr;
  bool m_hasCurrent = false;
  // The places stay listed while the user edits the movie. They name their
  // objects by identity: an undo that puts an object back keeps its places;
  // a place whose object is deleted is neither shown nor replaced, and its
  // row leaves the list once the command that deleted it is over.
  void NoteDeletedObjects();
  void DropGoneHits();
  bool m_pruneQueued = false;
  CDeletedObjectsWatch m_deletedWatch{[this] { NoteDeletedObjects(); }};
  // Whether `doc` is still open; the live object of a place in it.
  bool IsOpenDocument(CDorvoDoc* doc);
  CSymbolObj* ObjectOfHit(CDorvoDoc* doc, const SFindHit& hit);
  bool m_advanced = false;
  wxSize m_fullSize = wxDefaultSize, m_compactSize = wxDefaultSize;
};
