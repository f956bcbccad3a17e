/*
 * Turns an HTML template with bracketed placeholders into finished page text and shows that text
 * in an HTML control. BuildPage produces the text: PageSource picks the template, FillPlaceholders
 * substitutes and resolves the version blocks, and links left without text are then cut from the
 * built-in template. CStartPageView::Update calls it on every visible update and reloads the
 * control only when the text differs or the page was hidden. The control and the last text live in
 * the view; the other functions keep no state between calls. CommandTable goes to the control
 * once, when it is made, so link names in the templates have to match its entries.
 */
#include "stage/start_page.h"

#include <wx/window.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/html_template.h"
#include "platform/services.h"
#include "shell/framework/shell_launch.h"
#include "shell/framework/wx_convert.h"

namespace start_page {
namespace {

constexpr int kShortNameLength = 36;
// 4 MiB (4,194,304 bytes); PageSource ignores whatever a page file holds beyond that.
constexpr size_t kMaxPageBytes = 4 << 20;

// HTML's special characters as entities, and backslashes doubled (the
// page's scripts read names as string literals).
CString Escaped(const CString& text) {
  CString out = HtmlEscape(text);
  out.Replace(CString(u"\\"), CString(u"\\\\"));
  return out;
}

// Removes each block from `open` to `close`, markers and all.
void DropBlocks(CString& html, const CString& open, const CString& close) {
  // The search resumes at the same position, because the text after a removed block has moved up
  // to it and may start with another block.
  for (int at = html.Find(open); at >= 0; at = html.Find(open, at)) {
    const int end = html.Find(close, at + open.GetLength());
    if (end < 0) {
      // A block that is never closed takes the rest of the page with it.
      html = html.Left(at);
      return;
    }
    html = html.Left(at) + html.Mid(end + close.GetLength());
  }
}

// Keeps the text of each block, removing its markers.
void KeepBlocks(CString& html, const CString& open, const CString& close) {
  html.Replace(open, CString());
  html.Replace(close, CString());
}

// The text of a bracketed part at `at` ("[...]"): its content, and where it
// ends; false when there is none.
bool Bracketed(const CString& html, int at, CString& content, int& end) {
  // `end` is one past the closing bracket, so a second call can start there: for "[a][b]" at 0 the
  // content is "a" and `end` is 3, where "[b]" begins.
  if (at >= html.GetLength() || html[at] != u'[') return false;
  const int close = html.Find(u']', at + 1);
  if (close < 0) return false;
  content = html.Mid(at + 1, close - at - 1);
  end = close + 1;
  return true;
}

}  // namespace

// Tries the forms from most to least informative and takes the first that fits.
// "/home/user/projects/animation/movies/intro.swf" has 46 characters, so it becomes
// "/home/.../intro.swf" with 19. A file name of more than 32 characters leaves no room even for
// ".../" and is returned alone, so the result can exceed the limit.
CString ShortName(const CString& path) {
  if (path.GetLength() <= kShortNameLength) return path;
  const int slash = path.ReverseFind(u'/');
  const CString name = slash >= 0 ? path.Mid(slash + 1) : path;
  // The first folder, then as much of the end as fits.
  const int second = path.Find(u'/', 1);
  // The search for `second` starts at 1 to step over a leading slash, so the head of an absolute
  // path is "/home" and not empty. Without a further slash there is no head, and the first form is
  // skipped.
  const CString head = second > 0 ? path.Left(second) : CString();
  const CString withHead = head + u"/.../" + name;
  if (!head.IsEmpty() && withHead.GetLength() <= kShortNameLength) return withHead;
  const CString bare = CString(u".../") + name;
  if (bare.GetLength() <= kShortNameLength) return bare;
  return name;
}

CString FillPlaceholders(const CString& source, const Values& v) {
  CString html = source;
  CString dir = v.currentDir;
  dir.Replace(u'\\', u'/');
  // Files of the page's own, by name up to the next double quote.
  const CString load(u"[LOAD_RESOURCE]/");
  for (int at = html.Find(load); at >= 0; at = html.Find(load, at)) {
    const int quote = html.Find(u'"', at);
    // With `dir` "/home/me", "[LOAD_RESOURCE]/logo.gif" followed by a quote becomes
    // "/home/me/logo.gif". When no quote follows, the name runs to the end of the page.
    const CString name = html.Mid(at + load.GetLength(), (quote < 0 ? html.GetLength() : quote) - at - load.GetLength());
    const CString path = dir + u"/" + name;
    html = html.Left(at) + path + html.Mid(at + load.GetLength() + name.GetLength());
    // Continues behind the inserted path, so that a folder name containing the marker cannot be
    // expanded again and keep the loop going.
    at += path.GetLength();
  }
  html.Replace(CString(u"[EXE_FILE_NAME]"), v.programName);
  html.Replace(CString(u"[CURRENT_DIR]"), dir);
  // [REGISTRY_STRING][key][name]: the setting's string, else nothing.
  const CString reg(u"[REGISTRY_STRING]");
  for (int at = html.Find(reg); at >= 0; at = html.Find(reg, at)) {
    CString key, name, value;
    int keyEnd = 0, nameEnd = 0;
    const int after = at + reg.GetLength();
    if (!Bracketed(html, after, key, keyEnd) || !Bracketed(html, keyEnd, name, nameEnd)) {
      // Only the marker goes when its two bracketed parts are incomplete; the text behind it
      // stays. The page gets shorter each time, so staying at `at` still ends the loop.
      html = html.Left(at) + html.Mid(after);
      continue;
    }
    // Emptied on failure too, so nothing a failed reader left in `value` reaches the page.
    if (!v.readSetting || !v.readSetting(key, name, value)) value.Empty();
    const CString inserted = Escaped(value);
    html = html.Left(at) + inserted + html.Mid(nameEnd);
    at += inserted.GetLength();
  }
  // The recent movies and projects: their short and full names.
  auto recent = [&](const std::vector<CString>& list, const char16_t* shortForm, const char16_t* fullForm) {
    // All eight numbers are replaced even when the list is shorter: the surplus ones become empty
    // text, which BuildPage relies on to find links without a file.
    for (int n = 1; n <= 8; ++n) {
      const CString path = size_t(n - 1) < list.size() ? list[size_t(n - 1)] : CString();
      const CString number = CString::FromInt(n);
      // Shortened before escaping, so the limit counts the characters the user sees and no entity
      // is cut in two.
      html.Replace(CString(shortForm) + number + u"]", Escaped(path.IsEmpty() ? path : ShortName(path)));
      html.Replace(CString(fullForm) + number + u"]", Escaped(path));
    }
  };
  recent(v.recentMovies, u"[RECENT_MOVIE #", u"[RECENT_MOVIE_FULL_PATH #");
  recent(v.recentProjects, u"[RECENT_PROJECT #", u"[RECENT_PROJECT_FULL_PATH #");
  // This program's version blocks: QAL4's kept, QAL3's dropped.
  // (The dropped blocks first: both kinds share their closing marker.)
  DropBlocks(html, CString(u"#ifdef QAL3"), CString(u"#endif QAL3"));
  KeepBlocks(html, CString(u"#ifndef QAL3"), CString(u"#endif QAL3"));
  // Has to come before the KeepBlocks below: that call removes every "#endif QAL4", and DropBlocks
  // would then find no end and cut the page off at the first "#ifndef QAL4".
  DropBlocks(html, CString(u"#ifndef QAL4"), CString(u"#endif QAL4"));
  KeepBlocks(html, CString(u"#ifdef QAL4"), CString(u"#endif QAL4"));
  return html;
}

// Each recent link holds nothing but its placeholder and is followed directly by a line break tag.
// BuildPage searches for exactly that sequence, so a change to this markup needs the same change
// there.
CString BuiltInPage() {
  return CString(
      u"<html><body bgcolor=\"#FFFFFF\">"
      u"<table width=\"100%\" cellpadding=\"12\"><tr><td>"
      u"<font size=\"+2\"><b>Welcome</b></font><br><br>"
      u"<table cellpadding=\"4\"><tr><td valign=\"top\" width=\"50%\">"
      u"<b>Start</b><br>"
      u"<a href=\"app:new\">New empty movie</a><br>"
      u"<a href=\"app:newmovie\">New movie from a template...</a><br>"
      u"<a href=\"app:newproject\">New project from a template...</a><br>"
      u"<a href=\"app:open\">Open a movie...</a><br>"
      u"<a href=\"app:openproject\">Open a project...</a><br>"
      u"</td><td valign=\"top\">"
      u"<b>Recent movies</b><br>"
      u"<a href=\"app:recentmovie1\">[RECENT_MOVIE #1]</a><br>"
      u"<a href=\"app:recentmovie2\">[RECENT_MOVIE #2]</a><br>"
      u"<a href=\"app:recentmovie3\">[RECENT_MOVIE #3]</a><br>"
      u"<a href=\"app:recentmovie4\">[RECENT_MOVIE #4]</a><br>"
      u"<a href=\"app:recentmovie5\">[RECENT_MOVIE #5]</a><br>"
      u"<a href=\"app:recentmovie6\">[RECENT_MOVIE #6]</a><br>"
      u"<a href=\"app:recentmovie7\">[RECENT_MOVIE #7]</a><br>"
      u"<a href=\"app:recentmovie8\">[RECENT_MOVIE #8]</a><br>"
      u"<br><b>Recent projects</b><br>"
      u"<a href=\"app:recentproject1\">[RECENT_PROJECT #1]</a><br>"
      u"<a href=\"app:recentproject2\">[RECENT_PROJECT #2]</a><br>"
      u"<a href=\"app:recentproject3\">[RECENT_PROJECT #3]</a><br>"
      u"<a href=\"app:recentproject4\">[RECENT_PROJECT #4]</a><br>"
      u"</td></tr></table><br>"
      u"<a href=\"app:helptutorials\">Tutorials</a> &nbsp; "
      u"<a href=\"app:helpfinder\">Help topics</a> &nbsp; "
      u"<a href=\"app:helpupdate\">Check for a new version</a><br><br>"
      u"<a href=\"app:dontshowagain\">Do not show this page at start-up</a>"
      u"</td></tr></table></body></html>");
}

CString PageSource(const CString& folder) {
  std::ifstream in((folder + u"/splash.htm").ToUtf8(), std::ios::binary);
  if (in) {
    std::string bytes(kMaxPageBytes, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // A file shorter than the buffer leaves the stream in a failed state although its bytes
    // arrived, so the count read decides, not the stream's state.
    bytes.resize(size_t(in.gcount()));
    if (!bytes.empty()) return CString::FromUtf8(bytes);
  }
  return BuiltInPage();
}

std::vector<CHtmlCtrl::Command> CommandTable() {
  std::vector<CHtmlCtrl::Command> table = {
      {u"open", 57601},          {u"openproject", 33395}, {u"new", 57600},
      {u"newmovie", 33392},      {u"newproject", 33394},  {u"newmovieorproject", 33393},
      {u"dontshowagain", kToggleCommand}, {u"helpupdate", 33504}, {u"helpfinder", 57667},
      {u"helptutorials", 33503},
  };
  for (UINT n = 0; n < 8; ++n) {
    // Names count from 1 and ids from 0: "recentmovie1" is 57616 and "recentmovie8" 57623, while
    // "recentproject1" to "recentproject8" take 33384 to 33391, just below the 33392 of
    // "newmovie".
    table.push_back({CString(u"recentmovie") + CString::FromInt(n + 1), 57616 + n});
    table.push_back({CString(u"recentproject") + CString::FromInt(n + 1), 33384 + n});
  }
  for (UINT n = 0; n < 4; ++n) table.push_back({CString(u"samples") + CString::FromInt(n + 1), 37900 + n});
  return table;
}

bool ShouldShow(CDorvoDoc* doc) {
  // (A movie without its root, as while it is replaced, shows nothing.)
  CDocObj* root = doc ? doc->GetUndoRoot() : nullptr;
  // The user's setting is asked for only once the movie is known to have a root without children.
  return root && !root->HasChildren() && ShouldDisplayMessage5168();
}

CString BuildPage(const Values& values) {
  const CString source = PageSource(values.currentDir);
  CString html = FillPlaceholders(source, values);
  if (source == BuiltInPage()) {
    // The program's own page lists only the recent files there are.
    for (int at = html.Find(u"\"></a><br>"); at >= 0; at = html.Find(u"\"></a><br>", at)) {
      const int open = html.Left(at).ReverseFind(u'<');
      if (open < 0) break;
      // Cuts from the link's opening tag through the 10 characters of the searched text. With
      // three recent movies, the lines for 4 to 8 disappear this way.
      html = html.Left(open) + html.Mid(at + 10);
      at = open;
    }
  }
  return html;
}

// The control is kept for the next showing, only hidden and emptied. `m_text` still holds the old
// page, so Update must also test `m_bShown`, or it would take the emptied control for an
// up-to-date one.
void CStartPageView::Hide() {
  if (m_bShown && m_pHtml) {
    m_pHtml->Hide();
    m_pHtml->SetPage(wxString());
  }
  m_bShown = false;
}

void CStartPageView::Update(bool show, const wxRect& area, const Values& values) {
  if (!show) {
    Hide();
    return;
  }
  // The page follows what it lists (a movie opened meanwhile joins the
  // recent ones); an unchanged page keeps its place and scrolling.
  const CString text = BuildPage(values);
  if (m_pHtml && m_bShown && text == m_text) {
    if (m_pHtml->GetRect() != area) m_pHtml->SetSize(area);
    return;
  }
  m_text = text;
  if (!m_pHtml) {
    m_pHtml = new CHtmlCtrl(m_pParent, kControlId, area.GetPosition(), area.GetSize());
    m_pHtml->SetCommandTable(CommandTable());
    // Read only here, when the control is first made, so `commandTarget` has to be set before the
    // first Update that shows the page.
    if (commandTarget) m_pHtml->SetCommandTarget(commandTarget);
  }
  m_pHtml->SetSize(area);
  m_pHtml->SetHTML(m_text);
  m_pHtml->Show();
  m_pHtml->Raise();
  m_bShown = true;
}

}  // namespace start_page
