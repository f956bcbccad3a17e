// Printing scripts: the text broken into printed lines and pages, every
// script of a movie gathered under its object's header, the pages written
// as a PDF file, and the script panel's Print menu offering what there is
// to print and handing it to the printout.
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>

#include "action_editor/script_editor.h"
#include "action_editor/script_panel.h"
#include "action_editor/script_print.h"
#include "editor_env.h"
#include "model/sprite_obj.h"
#include "platform/text_pdf.h"
#include "shell/framework/command_ids.h"
#include "support/artifacts.h"

namespace editor_test {
namespace {

// An empty printed line shows as nothing between two slashes, so "a;//b;" stands for three lines.
// No pages at all gives the empty string.
std::string Joined(const std::vector<std::vector<CString>>& pages) {
  std::string out;
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p) out += "|";
    for (size_t i = 0; i < pages[p].size(); ++i) out += (i ? "/" : "") + pages[p][i].ToUtf8();
  }
  return out;
}

TEST(ScriptPrint, TextBecomesPrintedLinesAndPages) {
  struct Case {
    const char* name;
    const char16_t* text;
    int columns, perPage;
    const char* pages;  // lines joined by "/", pages by "|"
  } const cases[] = {
      {"nothing", u"", 10, 3, ""},
      {"one line without its end", u"stop();", 10, 3, "stop();"},
      {"empty lines stay", u"a;\n\nb;\n", 10, 3, "a;//b;"},
      {"CR LF and lone CR", u"a;\r\nb;\rc;", 10, 3, "a;/b;/c;"},
      {"a tab to the next stop", u"\tx;\nab\ty;", 10, 3, "    x;/ab  y;"},
      {"a long line wraps", u"abcdefghijkl", 5, 3, "abcde/fghij/kl"},
      {"pages of three", u"1\n2\n3\n4\n5\n", 10, 3, "1/2/3|4/5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument is the tab width. With 4, a tab at column 0 becomes four blanks, while
    // after "ab" it becomes two, up to column 4. Twelve letters at 5 columns break into 5, 5 and
    // 2, and a line end that closes the text adds no empty line after it.
    EXPECT_EQ(Joined(script_print::Paginate(CString(c.text), c.columns, c.perPage, 4)), c.pages);
  }
}

TEST(ScriptPrint, AllScriptNamesEachObjectWithAScript) {
  CSpriteObj movie;
  movie.SetName(CString(u"movie"));
  auto* a = new CSpriteObj(&movie, true);
  movie.AddChildTail(a);
  a->SetName(CString(u"a"));
  auto* quiet = new CSpriteObj(&movie, true);
  movie.AddChildTail(quiet);
  quiet->SetName(CString(u"quiet"));
  auto* b = new CSpriteObj(a, true);
  a->AddChildTail(b);
  b->SetName(CString(u"b"));
  EXPECT_FALSE(script_print::HasAnyScript(*b));
  EXPECT_TRUE(script_print::CollectAllScripts(*b).IsEmpty());
  // The child gets its script before its parent does, so the order checked below must come from
  // the object tree and not from the order of these calls.
  b->SetScriptText(CString(u"stop();\n"), false);
  a->SetScriptText(CString(u"play();"), false);
  // The object asked about has no script of its own. The answer, and the text collected next, come
  // from the whole movie it belongs to, not from the object and its children.
  EXPECT_TRUE(script_print::HasAnyScript(*quiet)) << "any object of the movie";
  const std::string all = script_print::CollectAllScripts(*quiet).ToUtf8();
  // The parent's script before its child's, each under its header; the
  // object without a script gives nothing.
  const size_t ha = all.find("Script for " + a->GetFullPath().ToUtf8() + "\n");
  const size_t hb = all.find("Script for " + b->GetFullPath().ToUtf8() + "\n");
  ASSERT_NE(ha, std::string::npos) << all;
  ASSERT_NE(hb, std::string::npos) << all;
  // The script of a was set without a line end, yet it is looked for with one: the collected text
  // closes it with a line end. Were that missing, find would return npos, the largest size_t, and
  // the next comparison would fail.
  EXPECT_LT(ha, all.find("play();\n"));
  EXPECT_LT(all.find("play();\n"), hb);
  EXPECT_LT(hb, all.find("stop();\n"));
  EXPECT_EQ(all.find("quiet"), std::string::npos);
}

// The PDF holds as many pages as the text breaks into, under the title; a
// file that cannot be written is reported and leaves nothing behind.
TEST(ScriptPrint, WritesThePagesAsAPdfFile) {
  // The process id keeps two runs at the same time out of each other's directory, which matters
  // because the files in it are counted below.
  const std::string dir = "/tmp/kovrin-script-print-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  CString text;
  for (int i = 1; i <= 150; ++i) text += CString::FromUtf8("trace(\"line " + std::to_string(i) + "\");\n");
  const size_t expected = script_print::Paginate(text, script_print::kColumns, text_pdf::LinesPerPage(), 4).size();
  // The page count rounded up: at 60 lines a page, (150 + 59) / 60 gives 3. This holds only while
  // none of the 150 short lines wraps at kColumns and the final line end adds no line.
  ASSERT_EQ(expected, size_t((150 + text_pdf::LinesPerPage() - 1) / text_pdf::LinesPerPage()));
  ASSERT_GE(expected, 2u);
  const std::string path = dir + "/script.pdf";
  CString error;
  ASSERT_TRUE(script_print::WritePdf(CString::FromUtf8(path), CString(u"Script for clip"), text, 4, &error))
      << error.ToUtf8();
  const std::string pdf = kovrin::test::ReadFileText(path);
  kovrin::test::WriteArtifact(".pdf", pdf);
  // Searching backwards from position 0 can match only at the very start, so this tests the prefix
  // without scanning the file.
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  std::smatch count;
  // In a PDF the page tree's /Count entry gives the number of pages. The match keeps iterators
  // into pdf, so that string must stay alive and unchanged until the number is read.
  ASSERT_TRUE(std::regex_search(pdf, count, std::regex("/Count ([0-9]+)")));
  EXPECT_EQ(std::stoul(count[1].str()), expected);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

  CString why;
  // The directory "missing" does not exist, so the file cannot be opened there. The write must
  // fail with a message and must not create the directory, as the check after it shows.
  EXPECT_FALSE(script_print::WritePdf(CString::FromUtf8(dir + "/missing/script.pdf"), CString(u"x"), text, 4, &why));
  EXPECT_FALSE(why.IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
  std::filesystem::remove_all(dir);
}

class ScriptPrintPanel : public EditorWindowTest {};

// The Print menu offers the selection, the pane's script and every script
// as there is something of each; the chosen one reaches the printout, whose
// first page shows ink.
TEST_F(ScriptPrintPanel, ThePrintMenuOffersWhatThereIsAndPrintsIt) {
  CSpriteObj movie;
  auto* clip = new CSpriteObj(&movie, true);
  movie.AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  auto* other = new CSpriteObj(&movie, true);
  movie.AddChildTail(other);
  other->SetName(CString(u"other"));
  // The frame is the panel's wx parent and deletes it, just as it owns the sizer set on it, so
  // neither is deleted here.
  auto* panel = new CScriptPanel(Frame());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(panel, 1, wxEXPAND);
  Frame()->SetSizer(sizer);
  Frame()->Layout();
  panel->SetObject(clip);
  Pump();
  auto offered = [&](unsigned command) {
    // A new menu is built for each question, so the answer reflects the state at that moment. The
    // caller owns the menu, hence the unique_ptr.
    std::unique_ptr<wxMenu> menu(panel->BuildPrintMenu());
    return menu->IsEnabled(WxIdFromCommand(command));
  };
  struct State {
    const char* name;
    const char16_t* clipScript;
    const char16_t* otherScript;
    bool select;
    bool selected, current, all, button;
  } const states[] = {
      {"no script anywhere", u"", u"", false, false, false, false, false},
      {"a script elsewhere", u"", u"stop();\n", false, false, false, true, true},
      {"the clip's script", u"play();\n", u"", false, false, true, true, true},
      {"a selection", u"play();\n", u"", true, true, true, true, true},
  };
  for (const State& s : states) {
    SCOPED_TRACE(s.name);
    clip->SetScriptText(CString(s.clipScript), false);
    other->SetScriptText(CString(s.otherScript), false);
    // The scripts were set on the objects directly, behind the panel's back, so the panel has to
    // read them again before its menu and button are asked.
    panel->SyncFromObject();
    // Offsets 0 to 4 cover "play" in the clip's script. The other states empty the selection
    // explicitly, so that nothing selected earlier counts.
    if (s.select) panel->GetEditor()->SetSelection(0, 4);
    else panel->GetEditor()->SetEmptySelection(0);
    panel->UpdateAssistant();
    EXPECT_EQ(offered(script_print::kPrintSelected), s.selected);
    EXPECT_EQ(offered(script_print::kPrintCurrent), s.current);
    EXPECT_EQ(offered(script_print::kPrintAll), s.all);
    EXPECT_EQ(panel->GetPrintButton()->IsEnabled(), s.button);
  }
  // "All script" prints both objects' scripts.
  other->SetScriptText(CString(u"stop();\n"), false);
  int printed = 0;
  int pages = 0;
  wxBitmap page(595, 842);
  // The hook takes the place of real printing and captures this test's locals by reference, so it
  // must be taken out again before they go out of scope.
  script_print::SetPrintHookForTesting([&](script_print::CScriptPrintout& printout) {
    ++printed;
    pages = printout.GetPageCount();
    wxMemoryDC dc(page);
    // A new bitmap has undefined contents. Clearing it to white for every printout lets dark
    // pixels count as ink and wipes what the printout before it drew.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    printout.DrawPage(dc, 1, page.GetSize(), 72);
    dc.SelectObject(wxNullBitmap);
    return true;
  });
  EXPECT_TRUE(panel->PrintScript(script_print::kPrintAll));
  EXPECT_TRUE(panel->PrintScript(script_print::kPrintCurrent));
  panel->GetEditor()->SetEmptySelection(0);
  EXPECT_FALSE(panel->PrintScript(script_print::kPrintSelected)) << "nothing selected";
  script_print::SetPrintHookForTesting(nullptr);
  EXPECT_EQ(printed, 2);
  // Both the page count and the bitmap are those of the last printout, the clip's own script,
  // because the hook overwrites them on each call. The request without a selection never reached
  // the hook.
  EXPECT_EQ(pages, 1);
  const wxImage image = page.ConvertToImage();
  int ink = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) ink += image.GetRed(x, y) < 128 ? 1 : 0;
  EXPECT_GT(ink, 50) << "the page shows its lines";
  Screenshot(panel, "print_panel");
  // The movie is a local object and dies with this function, while the panel lives on in the
  // frame, so it has to let go of the clip first.
  panel->SetObject(nullptr);
}

}  // namespace
}  // namespace editor_test
