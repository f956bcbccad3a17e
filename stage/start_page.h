// The start page: an HTML page over the stage while the active movie is
// empty (and the user has not turned it off), with links that run the
// program's commands (new, open, the recent movies and projects ...).
// The page is "splash.htm" of the current folder when there is one, else
// the program's own; placeholders in it are filled from the program's
// state.
#pragma once

#include <functional>
#include <vector>

#include "controls/link_controls.h"
#include "platform/cstring.h"

class wxWindow;
class wxRect;
class CDorvoDoc;

namespace start_page {

// Turns the start page off (when it is shown now) or on.
inline constexpr UINT kToggleCommand = 33084;
// The control's window id.
inline constexpr int kControlId = 199;

// What the placeholders of a page are filled with.
struct Values {
  CString programName;  // [EXE_FILE_NAME]
  CString currentDir;   // [CURRENT_DIR], and the folder of [LOAD_RESOURCE]/ names
  std::vector<CString> recentMovies;    // full paths, newest first
  std::vector<CString> recentProjects;  // full paths, newest first
  // A string value of the program's settings ([REGISTRY_STRING][key][name]);
  // false when there is none.
  std::function<bool(const CString& key, const CString& name, CString& out)> readSetting;
};

// The page with its placeholders filled in and its version blocks kept or
// dropped. Inserted file names are escaped for HTML (and their backslashes
// doubled, as scripts of the page read them).
CString FillPlaceholders(const CString& html, const Values& values);
// A recent file's name as the page lists it: the whole path when it fits
// in 36 characters, else shortened in the middle.
CString ShortName(const CString& path);
// The program's own page.
CString BuiltInPage();
// The page to show: "splash.htm" of `folder` when it has text, else the
// program's own.
CString PageSource(const CString& folder);
// The page to show, filled in (the program's own lists only the recent
// files there are).
CString BuildPage(const Values& values);
// The links' command names.
std::vector<CHtmlCtrl::Command> CommandTable();
// Whether the page shows for the movie: it is empty and the user did not
// turn the page off.
bool ShouldShow(CDorvoDoc* doc);

// The page's control over the view, made when first shown.
class CStartPageView {
 public:
  explicit CStartPageView(wxWindow* parent) : m_pParent(parent) {}
  // Shows the page over `area` (filled from `values`) or hides it.
  void Update(bool show, const wxRect& area, const Values& values);
  // Takes the page away at once.
  void Hide();
  bool IsShown() const { return m_bShown; }
  CHtmlCtrl* GetControl() const { return m_pHtml; }
  const CString& GetText() const { return m_text; }
  // Where the links' commands go.
  wxWindow* commandTarget = nullptr;

 private:
  wxWindow* m_pParent;
  CHtmlCtrl* m_pHtml = nullptr;
  CString m_text;
  bool m_bShown = false;
};

}  // namespace start_page
