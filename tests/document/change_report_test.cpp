// The change report after a movie is read: what the readers noted, in its
// order, each section only when it has entries, each list cut after its
// first lines; a movie whose object names are reserved words, or are no
// names at all, reports them after it is opened.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/old_script_text.h"
#include "document/change_report.h"
#include "document/dorvo_doc.h"
#include "document/export_settings.h"
#include "model/load_reports.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/util/script_text.h"
#include "movie_compile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "script/frontend/script_names.h"
#include "support/artifacts.h"
#include "text/text_content.h"
#include "text/text_obj.h"

namespace change_report_test {

namespace {

using kovrin::test::TempDir;

TEST(ChangeReport, EachSectionShowsOnlyWhatTheLoadChanged) {
  struct SCase {
    const char* what;
    std::function<void(SLoadReports&)> note;
    std::vector<UINT> shown;  // string ids the report holds, in order
    std::vector<UINT> absent;
  };
  const std::vector<SCase> cases = {
      {"nothing", [](SLoadReports&) {}, {}, {7689}},
      {"one replaced font", [](SLoadReports& r) { r.replacedFonts.emplace_back(u"Gone Sans", u"Arial"); },
       {7689, 7688}, {7690, 7125, 7687, 7691, 7124}},
      {"a reserved word kept", [](SLoadReports& r) { r.renamedObjects.emplace_back(u"hitArea", CString()); },
       {7689}, {7690, 7125}},
      {"a renamed object", [](SLoadReports& r) { r.renamedObjects.emplace_back(u"old", u"old_1"); },
       {7689, 7690, 7125}, {7688}},
      {"a renamed variable and a changed script", [](SLoadReports& r) {
         r.renamedVariables.emplace_back(u"field", u"field_var");
         r.changedScripts.emplace_back(u"a()", u"b()");
       },
       {7689, 7687, 7125, 7691}, {7690}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearChangeReportNotes();
    c.note(LoadReports());
    const CString report = BuildChangeReport();
    int at = -1;
    for (UINT id : c.shown) {
      const CString heading = LoadString(id).Trim();
      const int found = report.Find(heading);
      EXPECT_GT(found, at) << id << "\n" << report.ToUtf8();
      at = found;
    }
    for (UINT id : c.absent) EXPECT_LT(report.Find(LoadString(id).Trim()), 0) << id;
    // The notes are taken: a second report is empty.
    EXPECT_TRUE(BuildChangeReport().IsEmpty());
  }
  ClearChangeReportNotes();
  LoadReports().replacedFonts.emplace_back(u"Gone Sans", u"Arial");
  EXPECT_GE(BuildChangeReport().Find(FormatString(6214, CString(u"Gone Sans"), CString(u"Arial"))), 0);
  ClearChangeReportNotes();
  LoadReports().renamedObjects.emplace_back(u"hitArea", CString());
  EXPECT_GE(BuildChangeReport().Find(FormatString(6297, CString(u"hitArea"))), 0);
}

TEST(ChangeReport, AnObjectNamedWithAReservedWordIsReportedAfterTheMovieOpens) {
  // As the program does when it starts; the tests after this one find the
  // word tests as they were.
  kovrin::test::ScopedStartupWordTests words;
  TempDir dir;
  const CString path = CString::FromUtf8(dir.File("movie.qmv"));
  {
    ScopedServices<> quiet;
    kovrin::test::SaveMovieWithClip(path, u"hitArea");
  }
  ScopedServices<> services;
  CDorvoDoc loaded;
  CString error;
  ASSERT_TRUE(loaded.OnOpenDocument(path, &error)) << error.ToUtf8();
  ASSERT_EQ(services->messages.size(), 1u);
  const CString& text = services->messages[0].text;
  EXPECT_EQ(text.Find(LoadString(7689)), 0) << text.ToUtf8();
  EXPECT_GE(text.Find(FormatString(6297, CString(u"hitArea"))), 0) << text.ToUtf8();
  EXPECT_EQ(services->messages[0].caption, FormatString(6217, CString(u"movie")));
  // The movie keeps its report while it is open (the tab row's button
  // shows it again); a movie whose load changed nothing has none.
  EXPECT_EQ(loaded.GetDocObj()->GetChangeReport(), text);
  // Opened again: reported again, once.
  services->messages.clear();
  CDorvoDoc again;
  ASSERT_TRUE(again.OnOpenDocument(path, &error));
  EXPECT_EQ(services->messages.size(), 1u);
}

// The text objects note the variables they renamed as they are read; the
// report after the load lists them, once each, and takes them so that the
// next load starts empty.
TEST(ChangeReport, TheVariablesTheTextObjectsRenamedWhileLoadingAreReported) {
  ClearChangeReportNotes();
  AddVariableNameChange(u"score", u"score_var");
  AddVariableNameChange(u"score", u"score_var");
  const CString report = BuildChangeReport();
  const CString line = FormatString(6213, CString(u"score"), CString(u"score_var"));
  ASSERT_GE(report.Find(line), 0) << report.ToUtf8();
  EXPECT_LT(report.Find(line, report.Find(line) + 1), 0) << "listed twice:\n" << report.ToUtf8();
  EXPECT_GT(report.Find(LoadString(7125).Trim()), 0) << report.ToUtf8();
  EXPECT_EQ(GetVariableNameChangeCount(), 0);
  EXPECT_TRUE(BuildChangeReport().IsEmpty());
}

// A script line longer than the editor holds is broken as the movie opens,
// and the report says the script was altered to fit.
TEST(ChangeReport, AnOverLongScriptLineIsSplitAsTheMovieOpens) {
  TempDir dir;
  const CString path = CString::FromUtf8(dir.File("long.qmv"));
  std::u16string script = u"var a = \"";
  script.append(9001 - script.size() - 2, u'x');
  script += u"\";";
  ASSERT_EQ(script.size(), 9001u);
  {
    ScopedServices<> quiet;
    kovrin::test::SaveMovieWithClip(path, u"clip", script.c_str());
  }
  ScopedServices<> services;
  CDorvoDoc loaded;
  CString error;
  ASSERT_TRUE(loaded.OnOpenDocument(path, &error)) << error.ToUtf8();
  CSymbolObj* clip = nullptr;
  for (CDorvoObj* o = loaded.GetDocObj()->GetNextInTree(); o && !clip; o = o->GetNextInTree())
    if (o->GetName() == u"clip") clip = dynamic_cast<CSymbolObj*>(o);
  ASSERT_NE(clip, nullptr);
  const CString text = clip->GetScriptText();
  std::vector<int> lengths;
  int start = 0;
  for (int i = 0; i <= text.GetLength(); ++i)
    if (i == text.GetLength() || text[i] == u'\n') {
      lengths.push_back(i - start);
      start = i + 1;
    }
  EXPECT_EQ(lengths, (std::vector<int>{4500, 4500, 1})) << text.GetLength();
  ASSERT_EQ(services->messages.size(), 1u);
  const CString& report = services->messages[0].text;
  EXPECT_EQ(report.Find(LoadString(7689)), 0) << report.ToUtf8();
  EXPECT_GT(report.Find(LoadString(7873)), 0) << report.ToUtf8();
}

// Replaces the UTF-16 text `from` by `to` (of the same length) wherever the
// file holds it: a name this program would never write, as an older
// program or a hand-made file has it.
void PatchFile(const CString& path, std::u16string_view from, std::u16string_view to) {
  ASSERT_EQ(from.size(), to.size());
  std::string bytes = kovrin::test::ReadFileText(path.ToUtf8());
  const std::string a(reinterpret_cast<const char*>(from.data()), from.size() * 2);
  const std::string b(reinterpret_cast<const char*>(to.data()), to.size() * 2);
  size_t n = 0;
  for (size_t at = bytes.find(a); at != std::string::npos; at = bytes.find(a, at + 1), ++n) bytes.replace(at, a.size(), b);
  ASSERT_GT(n, 0u);
  std::ofstream(path.ToUtf8(), std::ios::binary) << bytes;
}

// What the readers themselves note as a movie is read reaches the report
// built after the load: an object name the movie may not use, corrected as
// it is read; a face that is not installed and whose stand-in has other
// widths; a script of an older movie rewritten in the current syntax. A
// face that is installed, or the program's default face, is no
// replacement to report.
TEST(ChangeReport, WhatTheReadersNoteWhileLoadingIsReported) {
  TempDir dir;
  const CString path = CString::FromUtf8(dir.File("names.qmv"));
  {
    ScopedServices<> quiet;
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    root.ClearMovie();
    CSceneObj* scene = kovrin::test::AddScene(root, u"Scene");
    auto* sprite = new CSpriteObj(scene);
    scene->AddChildTail(sprite);
    sprite->SetName(CString(u"score_board"));
    for (const char16_t* face : {u"Kovrin Missing Face", u"DejaVu Sans", u"Arial"}) {
      auto* text = new CTextObj(scene);
      scene->AddChildTail(text);
      text->SetText(CString(u"Hi"));
      text->fontRuns[0].SetFaceName(face);
    }
    ASSERT_TRUE(doc.OnSaveDocument(path));
  }
  // The file names the clip "score board", which is no script name.
  PatchFile(path, u"score_board", u"score board");
  ScopedServices<> services;
  CDorvoDoc loaded;
  CString error;
  ASSERT_TRUE(loaded.OnOpenDocument(path, &error)) << error.ToUtf8();
  ASSERT_EQ(services->messages.size(), 1u);
  const CString& report = services->messages[0].text;
  EXPECT_GT(report.Find(LoadString(7690).Trim()), 0) << report.ToUtf8();
  EXPECT_GT(report.Find(FormatString(6215, CString(u"score board"), CString(u"score_board"))), 0) << report.ToUtf8();
  EXPECT_GT(report.Find(LoadString(7688).Trim()), 0) << report.ToUtf8();
  EXPECT_GT(report.Find(CString(u"* Replaced font 'Kovrin Missing Face' with '")), 0) << report.ToUtf8();
  EXPECT_LT(report.Find(CString(u"'DejaVu Sans' with")), 0) << report.ToUtf8();
  // The program's own default face, which every new text starts with: its
  // stand-in is no news, or every movie would report it.
  EXPECT_LT(report.Find(CString(u"'Arial' with")), 0) << report.ToUtf8();

  // A script conversion noted while reading is listed as changed script.
  ClearChangeReportNotes();
  RecordScriptConversion(CString(u"a = b & c;"), CString(u"a = b  add  c;"));
  const CString changed = BuildChangeReport();
  EXPECT_GT(changed.Find(LoadString(7691).Trim()), 0) << changed.ToUtf8();
  EXPECT_GT(changed.Find(FormatString(6216, CString(u"&"), CString(u"add"))), 0) << changed.ToUtf8();
}

// A stand-in with the widths of the face it replaces keeps the text's look:
// no replacement to report. Any other stand-in is one.
TEST(ChangeReport, OnlyAStandInWithOtherWidthsIsAReplacedFont) {
  const struct {
    const char16_t *requested, *used;
    bool compatible;
  } cases[] = {
      {u"Arial", u"Liberation Sans", true},      {u"arial", u"Arimo", true},
      {u"Helvetica", u"FreeSans", true},         {u"Times New Roman", u"Liberation Serif", true},
      {u"Courier New", u"Liberation Mono", true}, {u"Calibri", u"Carlito", true},
      {u"DejaVu Sans", u"DejaVu Sans", true},    {u"Arial", u"DejaVu Sans", false},
      {u"Times New Roman", u"Liberation Sans", false}, {u"Kovrin Missing Face", u"DejaVu Sans", false},
      {u"Arial Narrow", u"Liberation Sans", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsMetricCompatibleFace(CString(c.requested), CString(c.used)), c.compatible)
        << CString(c.requested).ToUtf8() << " / " << CString(c.used).ToUtf8();
}

// A movie with thousands of renamed items gets a report one can read: each
// list shows its first lines and counts the rest, and the notes, taken as
// they come, are each listed once.
TEST(ChangeReport, ALongListShowsItsFirstLinesAndCountsTheRest) {
  ClearChangeReportNotes();
  constexpr int kRenamed = 5000;
  for (int i = 0; i < kRenamed; ++i) {
    const CString name = CString(u"field") + CString(std::to_string(i));
    AddVariableNameChange(name, name + u"_var");
    AddVariableNameChange(name, name + u"_VAR");  // the same pair, in other case
    CDorvoObj::RecordNameCorrection(name + u" x", name + u"_x");
  }
  const CString report = BuildChangeReport();
  for (const UINT line : {6213u, 6215u}) {
    const std::string text = report.ToUtf8();
    const std::string prefix = LoadString(line).Left(LoadString(line).Find(u'%')).ToUtf8();
    size_t lines = 0;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) ++lines;
    EXPECT_EQ(lines, kChangeReportLinesPerList) << line;
  }
  const CString more = FormatString(20772, int(kRenamed - kChangeReportLinesPerList));
  const int first = report.Find(more);
  EXPECT_GT(first, 0) << report.Left(2000).ToUtf8();
  EXPECT_GT(report.Find(more, first + 1), first) << "both lists count their rest";
  EXPECT_TRUE(BuildChangeReport().IsEmpty());
}

// A movie whose video export compressor is not installed here opens with
// uncompressed pictures in its place and says which one it was; one that
// is installed (or none at all) opens as it was saved, without a word.
TEST(ChangeReport, AMissingVideoCompressorGivesWayToUncompressedPictures) {
  struct SCase {
    const char* what;
    DWORD codec;
    const char16_t* name;
    bool replaced;
    UINT message;  // 0: none
  };
  constexpr DWORD kUncompressed = 0x44494220;  // "DIB "
  const SCase cases[] = {
      {"unknown, named", 0x5A5A5A5A, u"Zed Codec", true, 7524},  // "ZZZZ"
      {"unknown, unnamed", 0x51515151, u"", true, 7525},        // "QQQQ"
      // A code other programs give MPEG-4 but no compressor of ours
      // writes: opening says so, as the export would.
      {"known elsewhere only", 0x4D503453, u"MPEG-4 S", true, 7524},  // "MP4S"
      // MPEG-4 part 2, which the video export itself writes.
      {"installed", 0x464D5034, u"FFmpeg MPEG-4", false, 0},           // "FMP4"
      {"installed, other case", 0x666D7034, u"fmp4", false, 0},        // "fmp4"
      {"uncompressed", kUncompressed, u"<Uncompressed>", false, 0},
      {"no code", 0, u"", false, 0},
  };
  TempDir dir;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CString path = CString::FromUtf8(dir.File("codec.qmv"));
    {
      ScopedServices<> quiet;
      CDorvoDoc doc;
      doc.OnNewDocument();
      SMovieExportValues values;
      doc.GetDocObj()->ReadExportValues(values);
      values.aviCodec = c.codec;
      values.aviCodecName = CString(c.name);
      doc.GetDocObj()->WriteExportValues(values);
      ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    ScopedServices<> services;
    CDorvoDoc loaded;
    CString error;
    ASSERT_TRUE(loaded.OnOpenDocument(path, &error)) << error.ToUtf8();
    const CDocObj& root = *loaded.GetDocObj();
    EXPECT_EQ(root.GetAviCodec(), c.replaced ? kUncompressed : c.codec);
    EXPECT_EQ(root.GetAviCodecName(), c.replaced ? CString(u"<Uncompressed>") : CString(c.name));
    if (c.message == 0) {
      EXPECT_TRUE(services->messages.empty());
      continue;
    }
    ASSERT_EQ(services->messages.size(), 1u);
    const CString expected = c.message == 7524 ? FormatString(7524, CString(c.name)) : LoadString(7525);
    EXPECT_EQ(services->messages[0].text, expected) << services->messages[0].text.ToUtf8();
  }
}

}  // namespace

}  // namespace change_report_test
