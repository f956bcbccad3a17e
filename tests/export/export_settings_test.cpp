// The export settings pages without a window: values read from the movie,
// shown in the controls, typed in, refused with the user's message, applied
// to the movie as one undo step, and kept through save and load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/export_settings.h"
#include "document/ftp_list_file.h"
#include "document/html_template.h"
#include "files/file_location.h"
#include "media/lame_mp3.h"
#include "model/mp3_formats.h"
#include "files/file_tree.h"
#include "components/component_parameters.h"
#include "document/content_list.h"
#include "../document/document_fixtures.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;
using kovrin::test::TMovieDoc;

class ExportPagesTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetExportOptionCache();
    doc.root->SetStageSize(550, 400);
  }
  void TearDown() override { ResetExportOptionCache(); }
  SMovieExportValues Values() const {
    SMovieExportValues v;
    doc.root->ReadExportValues(v);
    return v;
  }
  void Change(const std::function<void(SMovieExportValues&)>& f) {
    SMovieExportValues v = Values();
    f(v);
    doc.root->WriteExportValues(v);
    doc.modified = false;
  }
  std::unique_ptr<CExportPage> Page(int id) {
    for (auto& p : MakeExportPages(doc.root.get(), true))
      if (p->PageId() == id) return std::move(p);
    return nullptr;
  }
  // Loads the page into the table, types `typed` over it, pulls it back.
  bool Type(CExportPage& page, CTableExchange& dx, const std::map<int, const char16_t*>& typed) {
    dx.saving = false;
    page.Exchange(dx);
    for (const auto& [id, text] : typed) dx.values[id] = CString(text);
    dx.saving = true;
    return page.Exchange(dx);
  }
  // The HTML template folder becomes `folder` for the test (as the program
  // keeps it, with the user's data in a scratch folder): the HTML page's
  // template button lists its files.
  struct ScopedTemplateFolder {
    explicit ScopedTemplateFolder(const std::string& folder) {
      if (const char* old = getenv("XDG_DATA_HOME")) oldData = old;
      setenv("XDG_DATA_HOME", data.path().c_str(), 1);
      SetApplicationObject(true);
      CHTMLTemplateLocation location;
      location.SetMode(1);
      location.SetFolder(CString::FromUtf8(folder));
    }
    ~ScopedTemplateFolder() {
      SetApplicationObject(false);
      if (oldData.empty())
        unsetenv("XDG_DATA_HOME");
      else
        setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    }
    TempDir data;
    std::string oldData;
  };
  // The command of a template in the button's menu; 0 when not listed.
  static int TemplateCommand(const CHtmlExportPage& page, const std::string& path) {
    const int command = FindFileCommandId(CString::FromUtf8(path));
    return command > 0 && page.TemplateMenu().HasCommand(UINT(command)) ? command : 0;
  }
  ScopedAppProfile profile;
  ScopedServices<> services;
  TMovieDoc doc;
};

TEST_F(ExportPagesTest, SwfPageShowsTheMovieAndWritesWhatIsTyped) {
  Change([](SMovieExportValues& v) {
    v.swfVersion = 8;
    v.imageCompression = 12.7;
    v.compress = 1;
  });
  struct Case {
    const char* name;
    std::map<int, const char16_t*> typed;
    int version;
    bool lite;
    int compress;
    // Stored: 100 - image quality. The page shows whole percents, so an
    // applied sheet stores 12 for the 12.7 it read.
    double imageCompression;
  };
  const Case cases[] = {
      {"Unchanged", {}, 8, false, 1, 12.7},
      {"Swf6Compressed", {{1776, u"2"}, {1725, u"1"}}, 6, false, 1, 12},
      {"Swf5DropsCompression", {{1776, u"1"}, {1725, u"1"}}, 5, false, 0, 12},
      {"FlashLite1", {{1776, u"8"}}, 4, true, 0, 12},
      {"FlashLite3", {{1776, u"10"}}, 8, true, 1, 12},
      {"QualityAbove100", {{1984, u"150"}}, 8, false, 1, 0},
      {"QualityBelow0", {{1984, u"-5"}}, 8, false, 1, 100},
      {"QualityLetters", {{1984, u"abc"}}, 8, false, 1, 100},
      {"QualityFraction", {{1984, u"75.5"}}, 8, false, 1, 24.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMovieDoc fresh;
    fresh.root->SetStageSize(550, 400);
    SMovieExportValues v;
    doc.root->ReadExportValues(v);
    fresh.root->WriteExportValues(v);
    auto pages = MakeExportPages(fresh.root.get(), false);
    CTableExchange dx;
    dx.saving = false;
    pages[0]->Exchange(dx);
    // A stored 12.7 % loss shows as 88 % quality; version 8 is position 4.
    EXPECT_EQ(dx.values[1984], CString(u"88"));
    EXPECT_EQ(dx.values[1776], CString(u"4"));
    for (const auto& [id, text] : c.typed) dx.values[id] = CString(text);
    dx.saving = true;
    ASSERT_TRUE(pages[0]->Exchange(dx));
    std::vector<CExportPage*> list;
    for (auto& p : pages) list.push_back(p.get());
    ApplyExportPages(*fresh.root, list);
    SMovieExportValues after;
    fresh.root->ReadExportValues(after);
    EXPECT_EQ(fresh.root->GetSwfVersion(), c.version);
    EXPECT_EQ(after.flashLite, c.lite);
    EXPECT_EQ(after.compress, c.compress);
    EXPECT_DOUBLE_EQ(after.imageCompression, c.imageCompression);
    // Reopened, the page shows the same version position again.
    auto again = MakeExportPages(fresh.root.get(), false);
    CTableExchange shown;
    again[0]->Exchange(shown);
    EXPECT_EQ(shown.values[1776], c.typed.count(1776) ? CString(c.typed.at(1776)) : CString(u"4"));
  }
}

TEST_F(ExportPagesTest, SwfAndScriptPagesEnableByVersion) {
  struct Case {
    int index;
    bool compress, hardware, exposeSwf6, sceneNavigation, swf4Options;
  };
  const Case cases[] = {
      {0, false, false, false, false, true},  {1, false, false, false, false, false},
      {2, true, false, true, false, false},   {3, true, false, true, true, false},
      {6, true, true, true, true, false},     {8, false, true, false, false, true},
      {9, true, true, true, true, false},
  };
  auto pages = MakeExportPages(doc.root.get(), false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ExportVersionMenuIndex() = c.index;
    CTableExchange swf, script;
    pages[0]->Exchange(swf);
    pages[1]->Exchange(script);
    EXPECT_EQ(swf.IsEnabled(1725), c.compress);
    EXPECT_EQ(swf.IsEnabled(1777), c.hardware);
    EXPECT_EQ(script.IsEnabled(1728), c.exposeSwf6);
    EXPECT_EQ(script.IsEnabled(1741), c.sceneNavigation);
    EXPECT_EQ(script.IsEnabled(1746), c.swf4Options);
  }
}

TEST_F(ExportPagesTest, ScriptPageClearsOptionsTheVersionCannotHave) {
  Change([](SMovieExportValues& v) {
    v.swfVersion = 4;
    v.globalMouse = v.sharedMath = v.rotateShrinkFix = 1;
  });
  auto pages = MakeExportPages(doc.root.get(), false);
  CTableExchange dx;
  ASSERT_TRUE(Type(*pages[1], dx, {{1776, u"2"}, {1728, u"1"}, {1741, u"1"}}));
  // The SWF page shows the version chosen on the Script page.
  CTableExchange swf;
  pages[0]->Exchange(swf);
  EXPECT_EQ(swf.values[1776], CString(u"2"));
  std::vector<CExportPage*> list;
  for (auto& p : pages) list.push_back(p.get());
  ASSERT_TRUE(ApplyExportPages(*doc.root, list));
  const SMovieExportValues v = Values();
  EXPECT_EQ(v.globalMouse + v.sharedMath + v.rotateShrinkFix, 0);
  EXPECT_EQ(v.exposeSwf6, 1);
  EXPECT_EQ(v.sceneNavigation, 0);  // SWF7 and later only
}

TEST_F(ExportPagesTest, SizePagesFollowTheMovieAndTheLockedAspect) {
  for (int id : {kPageGif, kPagePng, kPageAvi}) {
    SCOPED_TRACE(id);
    const int w = id == kPageGif ? 1737 : id == kPagePng ? 1760 : 1719;
    const int h = id == kPageGif ? 1734 : id == kPagePng ? 1757 : 1716;
    const int use = id == kPageGif ? 1733 : id == kPagePng ? 1756 : 1714;
    const int lock = id == kPageGif ? 1736 : id == kPagePng ? 1759 : 1718;
    auto page = Page(id);
    CTableExchange dx;
    dx.saving = false;
    page->Exchange(dx);
    // "Use movie size" on a 550 x 400 movie.
    EXPECT_EQ(dx.values[w], CString(u"550"));
    EXPECT_EQ(dx.values[h], CString(u"400"));
    EXPECT_FALSE(dx.IsEnabled(w));
    EXPECT_FALSE(dx.IsEnabled(lock));
    dx.values[use] = CString(u"0");
    ASSERT_TRUE(page->OnEvent(use, EPageEvent::kClicked, dx));
    EXPECT_TRUE(dx.IsEnabled(w));
    struct Step {
      int id;
      EPageEvent event;
      const char16_t* text;
      const char16_t* width;
      const char16_t* height;
    };
    const Step steps[] = {
        {w, EPageEvent::kChanged, u"275", u"275", u"200"},
        {w, EPageEvent::kChanged, u"", u"", u"1"},
        {h, EPageEvent::kChanged, u"100", u"138", u"100"},
        // Leaving an edit clamps it and leaves the other side alone.
        {w, EPageEvent::kLeft, u"20000", u"10000", nullptr},
        {w, EPageEvent::kLeft, u"0", u"1", nullptr},
    };
    for (const Step& s : steps) {
      dx.values[s.id] = CString(s.text);
      ASSERT_TRUE(page->OnEvent(s.id, s.event, dx));
      EXPECT_EQ(dx.values[w], CString(s.width)) << CString(s.text).ToUtf8();
      if (s.height) { EXPECT_EQ(dx.values[h], CString(s.height)) << CString(s.text).ToUtf8(); }
    }
    // Not an integer: refused with the standard message, focus on the edit.
    dx.values[w] = CString(u"12a");
    dx.saving = true;
    EXPECT_FALSE(page->Exchange(dx));
    EXPECT_EQ(dx.Message(), CString(u"Enter an integer."));
    EXPECT_EQ(dx.FailedControl(), w);
  }
}

TEST_F(ExportPagesTest, GifLoopIsStoredAsTheMovieKeepsIt) {
  struct Case {
    const char* name;
    std::map<int, const char16_t*> typed;
    bool ok;
    unsigned loopCount;
    int loop;
    const char* message;
  };
  const Case cases[] = {
      {"Forever", {{2158, u"1"}, {2159, u"0"}}, true, 0, 1, ""},
      {"Once", {{2158, u"0"}, {2159, u"1"}, {2287, u"1"}}, true, 1, 0, ""},
      {"FiveTimes", {{2158, u"0"}, {2159, u"1"}, {2287, u"5"}}, true, 5, 1, ""},
      {"TooMany", {{2158, u"0"}, {2159, u"1"}, {2287, u"70000"}}, false, 0, 1,
       "Enter an integer between 1 and 65535."},
      {"NotANumber", {{2158, u"0"}, {2159, u"1"}, {2287, u"x"}}, false, 0, 1, "Enter an integer between 1 and 65535."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMovieDoc fresh;
    auto pages = MakeExportPages(fresh.root.get(), false);
    CExportPage* gif = pages[4].get();
    ASSERT_EQ(gif->PageId(), kPageGif);
    CTableExchange dx;
    const bool ok = Type(*gif, dx, c.typed);
    EXPECT_EQ(ok, c.ok);
    if (!ok) {
      EXPECT_EQ(dx.Message(), CString(c.message));
      EXPECT_EQ(dx.FailedControl(), 2287);
      continue;
    }
    std::vector<CExportPage*> list;
    for (auto& p : pages) list.push_back(p.get());
    ApplyExportPages(*fresh.root, list);
    SMovieExportValues v;
    fresh.root->ReadExportValues(v);
    EXPECT_EQ(v.gifLoopCount, c.loopCount);
    EXPECT_EQ(v.gifLoop, c.loop);
  }
}

TEST_F(ExportPagesTest, OkRecordsOneUndoStepOnlyWhenAPageDiffers) {
  auto count = [&] { return doc.undo.GetCount(); };
  const size_t before = count();
  {
    auto pages = MakeExportPages(doc.root.get(), true);
    std::vector<CExportPage*> list;
    for (auto& p : pages) list.push_back(p.get());
    EXPECT_FALSE(ApplyExportPages(*doc.root, list));
    EXPECT_EQ(count(), before);
    EXPECT_FALSE(doc.modified);
  }
  {
    // Only the upload list: stored, the movie modified, no undo step.
    auto pages = MakeExportPages(doc.root.get(), true);
    auto* ftp = static_cast<CFtpListPage*>(pages.back().get());
    std::vector<CString> duplicates;
    ftp->AddFiles({CString(u"/site/index.html")}, duplicates);
    std::vector<CExportPage*> list;
    for (auto& p : pages) list.push_back(p.get());
    EXPECT_FALSE(ApplyExportPages(*doc.root, list));
    EXPECT_EQ(count(), before);
    EXPECT_EQ(doc.root->GetFtpList().size(), 1u);
    EXPECT_TRUE(doc.modified);
  }
  {
    // Transparency on the GIF page: one step, and the profile remembers it.
    auto pages = MakeExportPages(doc.root.get(), true);
    CTableExchange dx;
    ASSERT_TRUE(Type(*pages[4], dx, {{1915, u"1"}}));
    std::vector<CExportPage*> list;
    for (auto& p : pages) list.push_back(p.get());
    EXPECT_TRUE(ApplyExportPages(*doc.root, list));
    EXPECT_EQ(count(), before + 1);
    EXPECT_EQ(Values().gifExportAlpha, 1);
    EXPECT_EQ(GetProfileInt(CString(u"ExportGIF"), CString(u"ExportAlpha"), 0), 1);
  }
}

TEST_F(ExportPagesTest, AppliedSettingsSurviveSaveAndLoad) {
  TempDir templates;
  const std::string chosen = templates.File("page.qhtml");
  kovrin::test::WriteFileText(chosen, "<p>[[title]]</p>");
  ScopedTemplateFolder folder(templates.path());
  auto pages = MakeExportPages(doc.root.get(), false);
  CTableExchange swf, html, gif;
  ASSERT_TRUE(Type(*pages[0], swf, {{1776, u"2"}, {1725, u"1"}}));
  ASSERT_TRUE(Type(*pages[2], html, {{1951, u"1"}, {1950, u"1"}, {1949, u"intro.swf"}}));
  const int command = TemplateCommand(static_cast<CHtmlExportPage&>(*pages[2]), chosen);
  ASSERT_NE(command, 0) << "the template folder's file is in the button's menu";
  html.values[1948] = CString::FromUtf8(std::to_string(command));
  ASSERT_TRUE(pages[2]->OnEvent(1948, EPageEvent::kSelected, html));
  EXPECT_EQ(html.values[1948], CString(u"page.qhtml")) << "the button shows the file name";
  ASSERT_TRUE(Type(*pages[4], gif, {{1733, u"0"}, {1737, u"320"}, {1734, u"240"}, {1334, u"3"}}));
  std::vector<CExportPage*> list;
  for (auto& p : pages) list.push_back(p.get());
  ASSERT_TRUE(ApplyExportPages(*doc.root, list));
  const std::vector<BYTE> saved = doc.Save();
  kovrin::test::WriteArtifact(".qmv", std::vector<unsigned char>(saved.begin(), saved.end()));
  TMovieDoc loaded;
  loaded.Load(saved);
  SMovieExportValues v;
  loaded.root->ReadExportValues(v);
  EXPECT_EQ(loaded.root->GetSwfVersion(), 6);
  EXPECT_EQ(v.compress, 1);
  EXPECT_EQ(v.htmlUseDefaultTemplate, 0);
  EXPECT_EQ(v.htmlTemplatePath.ToUtf8(), chosen);
  EXPECT_EQ(v.htmlSwfFileName, CString(u"intro.swf"));
  EXPECT_EQ(v.gifUseMovieSize, 0);
  EXPECT_EQ(v.gifWidth, 320);
  EXPECT_EQ(v.gifHeight, 240);
  EXPECT_EQ(v.gifColorBits, 4);
}

TEST_F(ExportPagesTest, HtmlPageReducesTheSwfNameToAFileName) {
  struct Case {
    const char16_t* typed;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"C:\\web\\intro.htm", u"intro.swf"}, {u"/home/u/site/intro.htm", u"intro.swf"},
      {u"C:\\web\\", u""},                   {u"movie", u"movie.swf"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    auto page = Page(kPageHtml);
    CTableExchange dx;
    page->Exchange(dx);
    EXPECT_FALSE(dx.IsEnabled(1949));
    dx.values[1950] = CString(u"1");
    ASSERT_TRUE(page->OnEvent(1950, EPageEvent::kClicked, dx));
    EXPECT_TRUE(dx.IsEnabled(1949));
    dx.values[1949] = CString(c.typed);
    ASSERT_TRUE(page->OnEvent(1949, EPageEvent::kLeft, dx));
    EXPECT_EQ(dx.values[1949], CString(c.shown)) << CString(c.typed).ToUtf8();
  }
}

TEST_F(ExportPagesTest, HtmlPageListsTheTemplatesParametersAndAppliesTheirValues) {
  TempDir dir;
  const std::string path = dir.File("params.qhtml");
  kovrin::test::WriteFileText(path,
                              "<title>[[title]]</title>[[<parameter name=\"repeat\" prompt=\"Repeat\" type=\"Boolean\"/>"
                              "<parameter name=\"count\" type=\"Int\"/><parameter name=\"ratio\" type=\"Number\"/>]]");
  kovrin::test::WriteFileText(dir.File("plain.qhtml"), "<p>[[title]]</p>");
  ScopedTemplateFolder folder(dir.path());
  auto made = Page(kPageHtml);
  auto* page = dynamic_cast<CHtmlExportPage*>(made.get());
  ASSERT_NE(page, nullptr);
  CTableExchange dx;
  ASSERT_TRUE(Type(*page, dx, {{1951, u"1"}}));
  ASSERT_TRUE(page->OnEvent(1951, EPageEvent::kClicked, dx));
  EXPECT_TRUE(dx.IsEnabled(1948)) << "the template button with a custom template";
  // Another template first, then the one with parameters: each choice
  // lists the chosen template's own parameters.
  const int plain = TemplateCommand(*page, dir.File("plain.qhtml")), params = TemplateCommand(*page, path);
  ASSERT_NE(plain, 0);
  ASSERT_NE(params, 0);
  dx.values[1948] = CString::FromUtf8(std::to_string(plain));
  ASSERT_TRUE(page->OnEvent(1948, EPageEvent::kSelected, dx));
  EXPECT_EQ(page->Parameters().size(), 1u);
  EXPECT_EQ(dx.values[1948], CString(u"plain.qhtml"));
  dx.values[1948] = CString::FromUtf8(std::to_string(params));
  ASSERT_TRUE(page->OnEvent(1948, EPageEvent::kSelected, dx));
  EXPECT_EQ(page->TemplateInUse().ToUtf8(), path);
  EXPECT_EQ(dx.values[1948], CString(u"params.qhtml"));
  const std::vector<SHtmlTemplateParameter>& listed = page->Parameters();
  ASSERT_EQ(listed.size(), 4u) << "the template's parameters, in its order";
  EXPECT_EQ(listed[0].name, CString(u"title"));
  EXPECT_EQ(listed[1].prompt, CString(u"Repeat"));
  EXPECT_EQ(listed[1].value, CString(u"false"));
  EXPECT_EQ(listed[3].value, CString(u"0"));

  struct Case {
    const char16_t* name;
    const char16_t* typed;
    bool taken;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"ratio", u"abc", false, u"0"},  {u"ratio", u" 2.5 ", true, u"2.5"}, {u"count", u"1.5", false, u"0"},
      {u"count", u"3", true, u"3"},     {u"repeat", u"yes", false, u"false"}, {u"repeat", u"true", true, u"true"},
      {u"title", u"Tom & Jerry", true, u"Tom & Jerry"}, {u"missing", u"x", false, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page->SetParameterValue(CString(c.name), CString(c.typed)), c.taken) << CString(c.typed).ToUtf8();
    for (const SHtmlTemplateParameter& p : page->Parameters())
      if (c.shown && p.name == CString(c.name)) { EXPECT_EQ(p.value, CString(c.shown)) << CString(c.typed).ToUtf8(); }
  }
  EXPECT_FALSE(GetParameterValue(*doc.root->GetExportSettings(), CString(u"title")).IsString())
      << "nothing reaches the movie before the sheet applies";

  const size_t before = doc.undo.GetCount();
  std::vector<CExportPage*> list{page};
  ASSERT_TRUE(ApplyExportPages(*doc.root, list));
  EXPECT_EQ(doc.undo.GetCount(), before + 1);
  const CString html = WriteHtmlPage(*doc.root, CString(u"[[title]]|[[repeat]]|[[ratio]]"), CString(u"m.swf"));
  EXPECT_EQ(html, CString(u"Tom &amp; Jerry|true|2.5"));

  // A page made again shows the stored values and differs in nothing.
  auto again = Page(kPageHtml);
  EXPECT_FALSE(again->Differs(doc.root.get())) << "declaring the template's parameters is no change";
  auto* html2 = dynamic_cast<CHtmlExportPage*>(again.get());
  ASSERT_EQ(html2->Parameters().size(), 4u);
  EXPECT_EQ(html2->Parameters()[2].value, CString(u"3"));

  TMovieDoc loaded;
  loaded.Load(doc.Save());
  EXPECT_EQ(GetParameterValue(*loaded.root->GetExportSettings(), CString(u"ratio")).ToNumber(), 2.5);
}

// The template name a movie stores is outside input: the page reads it only
// where the export would (the template folder, the movie's folder), so a
// movie naming any other file does not have the page open it.
TEST_F(ExportPagesTest, HtmlPageDoesNotReadAStoredTemplateFromElsewhere) {
  TempDir templates, elsewhere;
  kovrin::test::WriteFileText(templates.File("inside.qhtml"), "[[<parameter name=\"inside\" type=\"Int\"/>]]");
  kovrin::test::WriteFileText(elsewhere.File("secret.qhtml"), "[[<parameter name=\"secret\" type=\"Int\"/>]]");
  ScopedTemplateFolder folder(templates.path());
  struct Case {
    std::string stored;
    const char16_t* listed;  // the parameter the page lists, or none
  };
  const Case cases[] = {
      {elsewhere.File("secret.qhtml"), nullptr},
      {elsewhere.File("secret"), nullptr},
      {templates.File("inside.qhtml"), u"inside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    doc.root->SetCustomTemplate(CString::FromUtf8(c.stored), false);
    auto made = Page(kPageHtml);
    auto* page = dynamic_cast<CHtmlExportPage*>(made.get());
    ASSERT_NE(page, nullptr);
    bool secret = false, wanted = c.listed == nullptr;
    for (const SHtmlTemplateParameter& p : page->Parameters()) {
      secret = secret || p.name == CString(u"secret");
      wanted = wanted || (c.listed && p.name == CString(c.listed));
    }
    EXPECT_FALSE(secret);
    EXPECT_TRUE(wanted);
  }
}

TEST_F(ExportPagesTest, SoundtrackPageShowsItsMenusByCompression) {
  struct Case {
    int compression;
    bool adpcm, bitRate;
  };
  // A movie that uses ADPCM shows it with its bits; None and MP3 hide them.
  Change([](SMovieExportValues& v) { v.soundCompression = 1; });
  for (const Case c : {Case{1, true, false}, Case{0, false, false}, Case{2, false, true}}) {
    auto page = Page(kPageSoundtrack);
    CTableExchange dx;
    page->Exchange(dx);
    dx.values[1164] = CString::FromUtf8(std::to_string(c.compression));
    ASSERT_TRUE(page->OnEvent(1164, EPageEvent::kSelected, dx));
    EXPECT_EQ(dx.shown[1049], c.adpcm);
    EXPECT_EQ(dx.IsEnabled(1049), c.adpcm);
    EXPECT_EQ(dx.shown[2877], c.bitRate);
    EXPECT_TRUE(dx.greyed[std::make_pair(1164, 1)]) << "ADPCM cannot be chosen from the menu";
  }
  // ADPCM is greyed: choosing it keeps the compression the movie had.
  Change([](SMovieExportValues& v) { v.soundCompression = 0; });
  auto page = Page(kPageSoundtrack);
  CTableExchange dx;
  page->Exchange(dx);
  dx.values[1164] = CString(u"1");
  ASSERT_TRUE(page->OnEvent(1164, EPageEvent::kSelected, dx));
  EXPECT_EQ(dx.values[1164], CString(u"0"));
  EXPECT_FALSE(page->Differs(doc.root.get()));
}

// The bit-rate list offers the MP3 encoder's formats for the rate and
// channels chosen, and the movie keeps the chosen format (the encoder's
// format index): the soundtrack is written at that bit rate.
TEST_F(ExportPagesTest, SoundtrackBitRateListHoldsTheEncodersFormats) {
  InstallLameMp3();
  const auto formatOf = [](int index) {
    const CMp3Format* f = GetMP3Format(index);
    return f ? std::to_string(f->sampleRate) + "/" + std::to_string(f->channels) + "/" +
                   std::to_string(f->averageBytesPerSecond * 8 / 1000)
             : std::string("none");
  };
  struct Case {
    int rateIndex, channelsIndex;
    const char16_t* pick;  // the item's text
    const char* stored;    // rate/channels/kbit/s of the stored format
  };
  const Case cases[] = {
      {4, 2, u"128Kbps CBR (LAME MP3)", "44100/2/128"},
      {4, 1, u"320Kbps CBR (LAME MP3)", "44100/1/320"},
      {3, 2, u"64Kbps CBR (LAME MP3)", "22050/2/64"},
      {3, 1, u"8Kbps CBR (LAME MP3)", "22050/1/8"},
      {2, 1, u"40Kbps CBR (LAME MP3)", "11025/1/40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.pick).ToUtf8());
    Change([&](SMovieExportValues& v) {
      v.soundCompression = 2;
      v.soundSampleRateIndex = c.rateIndex;
      v.soundChannelsIndex = c.channelsIndex;
      v.soundBitRate = -1;
    });
    auto made = Page(kPageSoundtrack);
    CTableExchange dx;
    made->Exchange(dx);
    const std::vector<CString>& items = dx.items[2877];
    ASSERT_FALSE(items.empty());
    EXPECT_GE(std::stoi(dx.values[2877].ToUtf8()), 0) << "the list selects the format nearest to the movie's";
    EXPECT_FALSE(made->Differs(doc.root.get())) << "opening the page changes nothing";
    const auto it = std::find(items.begin(), items.end(), CString(c.pick));
    ASSERT_NE(it, items.end());
    dx.values[2877] = CString::FromUtf8(std::to_string(it - items.begin()));
    ASSERT_TRUE(made->OnEvent(2877, EPageEvent::kSelected, dx));
    std::vector<CExportPage*> list{made.get()};
    ASSERT_TRUE(ApplyExportPages(*doc.root, list));
    EXPECT_EQ(formatOf(Values().soundBitRate), c.stored);
  }
  // Other channels: the list holds that many channels' formats and the
  // choice moves to the nearest of them.
  auto made = Page(kPageSoundtrack);
  CTableExchange dx;
  made->Exchange(dx);
  dx.values[1294] = CString(u"2");
  ASSERT_TRUE(made->OnEvent(1294, EPageEvent::kSelected, dx));
  dx.saving = true;
  ASSERT_TRUE(made->Exchange(dx));
  std::vector<CExportPage*> list{made.get()};
  ASSERT_TRUE(ApplyExportPages(*doc.root, list));
  EXPECT_EQ(formatOf(Values().soundBitRate).substr(0, 8), "11025/2/");

  // MP3 has no 5.5 kHz: greyed, and a movie set to it shows 11 kHz.
  Change([](SMovieExportValues& v) { v.soundSampleRateIndex = 1; });
  auto low = Page(kPageSoundtrack);
  CTableExchange lowDx;
  low->Exchange(lowDx);
  EXPECT_TRUE(lowDx.greyed[std::make_pair(2513, 1)]);
  EXPECT_FALSE(lowDx.greyed[std::make_pair(2513, 4)]);
  EXPECT_EQ(lowDx.values[2513], CString(u"2"));
  EXPECT_FALSE(lowDx.shown[2083]) << "44.1 kHz is there: no warning";
  lowDx.values[2513] = CString(u"1");
  ASSERT_TRUE(low->OnEvent(2513, EPageEvent::kSelected, lowDx));
  EXPECT_EQ(lowDx.values[2513], CString(u"2"));

  // Without an encoder for 44.1 kHz: greyed, "Highest" shown, the warning
  // with its link, and a list of nothing stores -1.
  class CNoFormats : public IMp3FormatCatalog {
    const CMp3Format* GetMP3Format(int) override { return nullptr; }
  } none;
  IMp3FormatCatalog* old = SetMP3FormatCatalog(&none);
  Change([](SMovieExportValues& v) {
    v.soundSampleRateIndex = 4;
    v.soundBitRate = 3;
  });
  auto bare = Page(kPageSoundtrack);
  CTableExchange bareDx;
  bare->Exchange(bareDx);
  EXPECT_TRUE(bareDx.greyed[std::make_pair(2513, 4)]);
  EXPECT_EQ(bareDx.values[2513], CString(u"5"));
  for (int id : {2083, 2085, 2086}) EXPECT_TRUE(bareDx.shown[id]) << id;
  EXPECT_TRUE(bareDx.items[2877].empty());
  bareDx.saving = true;
  ASSERT_TRUE(bare->Exchange(bareDx));
  std::vector<CExportPage*> bareList{bare.get()};
  ASSERT_TRUE(ApplyExportPages(*doc.root, bareList));
  EXPECT_EQ(Values().soundBitRate, -1);
  EXPECT_EQ(Values().soundSampleRateIndex, 5);
  SetMP3FormatCatalog(old);
}

// ---- the FTP upload list ----

SFtpListEntry Row(const char16_t* file, const char16_t* root, int recurse, int type) {
  SFtpListEntry e;
  e.file = CString(file);
  e.rootPath = CString(root);
  e.recurse = recurse;
  e.transferType = type;
  return e;
}

TEST(FtpListFileTest, WritesTheDocumentedXml) {
  struct Case {
    const char* name;
    std::vector<SFtpListEntry> rows;
    const char* xml;
  };
  const Case cases[] = {
      {"OneRow", {Row(u"C:\\site\\*.html", u"C:\\site\\", 1, 0)},
       "<ftpfiles>\n\t<ftpfile rootpath=\"C:\\site\\\" recurse=\"Yes\" type=\"0\" file=\"C:\\site\\*.html\"/>\n"
       "</ftpfiles>\n"},
      {"Empty", {}, "<ftpfiles/>\n"},
      {"NoRootPath", {Row(u"/a/b.swf", u"", 0, 2)},
       "<ftpfiles>\n\t<ftpfile recurse=\"No\" type=\"2\" file=\"/a/b.swf\"/>\n</ftpfiles>\n"},
      {"Escapes", {Row(u"/a/&'<\">\t.txt", u"", 0, 1)},
       "<ftpfiles>\n\t<ftpfile recurse=\"No\" type=\"1\" file=\"/a/&amp;&apos;&lt;&quot;&gt;&#9;.txt\"/>\n"
       "</ftpfiles>\n"},
      {"NothingToWrite", {Row(u"", u"", 1, 0)}, "<ftpfiles/>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FtpListToXml(c.rows), c.xml);
  }
}

TEST(FtpListFileTest, ReadsBackWhatItWroteAndSkipsRowsWithoutAFile) {
  ScopedServices<> services;
  TempDir dir;
  const std::vector<SFtpListEntry> rows = {Row(u"/w/a&b's.html", u"/w/", 1, 0), Row(u"", u"/only/root/", 0, 1),
                                           Row(u"/w/x.swf", u"", 0, 2)};
  const CString path = CString::FromUtf8(dir.File("list.xml"));
  ASSERT_TRUE(WriteFtpListFile(path, rows));
  const std::string bytes = kovrin::test::ReadFileText(dir.File("list.xml"));
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  kovrin::test::WriteArtifact(".xml", bytes);
  std::vector<SFtpListEntry> read;
  ASSERT_TRUE(ReadFtpListFile(path, read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], rows[0]);
  EXPECT_EQ(read[1], rows[2]);
  // Child elements override attributes; hex and signed types; "yes" in any
  // case recurses.
  std::vector<SFtpListEntry> parsed;
  ASSERT_TRUE(ParseFtpListXml("<ftpfiles><ftpfile file=\"a\" type=\" +0x2 \" recurse=\"YES\"><file>b</file></ftpfile>"
                              "<other file=\"c\"/></ftpfiles>", parsed));
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].file, CString(u"b"));
  EXPECT_EQ(parsed[0].transferType, 2);
  EXPECT_EQ(parsed[0].recurse, 1);
  // Unreadable or malformed files change nothing and say so.
  EXPECT_FALSE(ReadFtpListFile(CString::FromUtf8(dir.File("missing.xml")), read));
  EXPECT_FALSE(ParseFtpListXml("<ftpfiles><ftpfile", read));
  EXPECT_TRUE(read.empty());
}

TEST(FtpListPageTest, ButtonsAndMergeFollowTheRows) {
  TMovieDoc doc;
  CFtpListPage page(doc.root.get());
  std::vector<CString> duplicates;
  page.AddFiles({CString(u"/a/one.html"), CString(u"/a/two.png"), CString(u"/A/ONE.HTML")}, duplicates);
  ASSERT_EQ(page.rows.size(), 2u);
  EXPECT_EQ(duplicates.size(), 1u);
  struct Case {
    int selected;
    bool up, down, del;
  };
  for (const Case c : {Case{0, false, true, true}, Case{1, true, false, true}, Case{-1, false, false, false}}) {
    page.selected = c.selected;
    CTableExchange dx;
    page.EnableButtons(dx);
    EXPECT_EQ(dx.IsEnabled(2225), c.up);
    EXPECT_EQ(dx.IsEnabled(2219), c.down);
    EXPECT_EQ(dx.IsEnabled(1478), c.del);
    EXPECT_TRUE(dx.IsEnabled(1318));
  }
  page.selected = 1;
  page.MoveUp();
  EXPECT_EQ(page.rows[0].file, CString(u"/a/two.png"));
  EXPECT_EQ(page.selected, 0);
  // Same file in another case, same mode and recursion, another root: no
  // change; another mode: replaced; a new file: appended.
  EXPECT_FALSE(page.Merge({Row(u"/A/One.Html", u"/other/", 0, 0)}));
  EXPECT_TRUE(page.Merge({Row(u"/A/One.Html", u"", 0, 2), Row(u"/b/new.txt", u"", 1, 1)}));
  ASSERT_EQ(page.rows.size(), 3u);
  EXPECT_EQ(page.rows[1].transferType, 2);
  page.selected = 2;
  page.DeleteSelected();
  EXPECT_EQ(page.selected, 1);
  page.ClearAll();
  CTableExchange dx;
  page.EnableButtons(dx);
  EXPECT_FALSE(dx.IsEnabled(1318));
  EXPECT_FALSE(dx.IsEnabled(2521));
}

TEST(FtpListPageTest, CellsAndTheirChoosersFollowTheRow) {
  TMovieDoc doc;
  CFtpListPage page(doc.root.get());
  page.rows = {Row(u"/w/site/img/*.png", u"/w/site/", 1, 0)};
  // Typed or chosen in place, as the list shows it.
  struct Cell {
    int column;
    const char16_t* text;
    const char16_t* shown;
  };
  const Cell cells[] = {
      {1, u"Binary", u"Binary"}, {1, u"Text", u"Text"},        {1, u"anything", u"Text"}, {1, u"Auto-detect", u"Auto-detect"},
      {2, u"No", u"No"},         {2, u"Yes", u"Yes"},          {0, u"/w/site/*.html", u"/w/site/*.html"},
      {3, u"/w/", u"/w/"},
  };
  for (const Cell& c : cells) {
    page.SetCell(0, c.column, CString(c.text));
    EXPECT_EQ(CFtpListPage::CellText(page.rows[0], c.column), CString(c.shown)) << CString(c.text).ToUtf8();
  }
  // A folder chosen for the row: a file outside it goes, one inside stays;
  // the folder gets its trailing '/'.
  struct Folder {
    const char16_t *file, *chosen, *wantFile, *wantRoot;
  };
  const Folder folders[] = {
      {u"/w/site/*.html", u"/w/site", u"/w/site/*.html", u"/w/site/"},
      {u"/w/site/*.html", u"/W/SITE/", u"/w/site/*.html", u"/W/SITE/"},
      {u"/w/other/a.txt", u"/w/site", u"", u"/w/site/"},
      {u"*.txt", u"/w/site", u"*.txt", u"/w/site/"},
      {u"", u"/x", u"", u"/x/"},
  };
  for (const Folder& f : folders) {
    page.rows[0] = Row(f.file, u"", 0, 0);
    page.ChooseFolder(0, CString(f.chosen));
    EXPECT_EQ(page.rows[0].file, CString(f.wantFile)) << CString(f.file).ToUtf8();
    EXPECT_EQ(page.rows[0].rootPath, CString(f.wantRoot)) << CString(f.file).ToUtf8();
  }
  // A file chosen for the row: a root that is not its folder goes.
  struct File {
    const char16_t *root, *chosen, *wantRoot;
  };
  for (const File f : {File{u"/w/site/", u"/w/site/a.html", u"/w/site/"}, File{u"/w/site", u"/W/Site/b.png", u"/w/site"},
                       File{u"/w/site/", u"/elsewhere/c.txt", u""}}) {
    page.rows[0] = Row(u"", f.root, 0, 0);
    page.ChooseFile(0, CString(f.chosen));
    EXPECT_EQ(page.rows[0].file, CString(f.chosen));
    EXPECT_EQ(page.rows[0].rootPath, CString(f.wantRoot)) << CString(f.chosen).ToUtf8();
  }
  // Rows past the end are left alone.
  page.SetCell(5, 0, CString(u"x"));
  page.ChooseFolder(-1, CString(u"/x"));
  EXPECT_EQ(page.rows.size(), 1u);
}

TEST(FtpListPageTest, ColumnWidthsAreKeptInTheProfile) {
  ScopedAppProfile profile;
  const int defaults[4] = {200, 80, 60, 200};
  int widths[4];
  CFtpListPage::LoadColumnWidths(widths, defaults);
  EXPECT_EQ(std::vector<int>(widths, widths + 4), std::vector<int>(defaults, defaults + 4));
  const int stored[4] = {150, 90, 70, 230};
  CFtpListPage::StoreColumnWidths(stored);
  EXPECT_EQ(GetProfileInt(CString(u"ExFTPDlg"), CString(u"ComboW"), 0), 90);
  CFtpListPage::LoadColumnWidths(widths, defaults);
  EXPECT_EQ(std::vector<int>(widths, widths + 4), std::vector<int>(stored, stored + 4));
}

// ---- export preferences ----

TEST(ExportPrefsTest, WhenSavingAndExportingMapOntoTheOptions) {
  struct Case {
    int exportOnSave, ask;
    int shown;
    int chosen;
    int storedExport, storedAsk;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 1, 0},  // prompt shown; "Always" stores ask off, export on
      {1, 0, 0, 1, 1, 1},  // "Prompt" keeps the old export value
      {0, 0, 2, 1, 0, 1},
      {0, 0, 2, 2, 0, 0},
  };
  for (const Case& c : cases) {
    ScopedAppProfile profile;
    ResetExportOptionCache();
    WriteProfileInt(CString(u"Options"), CString(u"ExportOnSave"), c.exportOnSave);
    WriteProfileInt(CString(u"Options"), CString(u"AskAboutExportOnSave"), c.ask);
    CExportPrefsValues page;
    CTableExchange dx;
    page.Exchange(dx);
    EXPECT_EQ(dx.values[1748], CString::FromUtf8(std::to_string(c.shown)));
    // A fresh profile: "Do not edit HTML" and the check box off.
    EXPECT_EQ(dx.values[1574], CString(u"2"));
    EXPECT_EQ(dx.values[2692], CString(u"0"));
    dx.values[1748] = CString::FromUtf8(std::to_string(c.chosen));
    ASSERT_TRUE(page.OnEvent(1748, EPageEvent::kSelected, dx));
    EXPECT_TRUE(page.modified);
    page.Store();
    EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"ExportOnSave"), -1), c.storedExport);
    EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"AskAboutExportOnSave"), -1), c.storedAsk);
  }
  ResetExportOptionCache();
}

TEST(ExportPrefsTest, ScopedExportOnSaveRestoresWhatWasThereWhenItBegan) {
  ScopedAppProfile profile;
  ResetExportOptionCache();
  SetExportOnSave(true);
  SetAskAboutExportOnSave(true);
  {
    ScopedExportOnSave outer(false);
    EXPECT_FALSE(GetExportOnSave());
    SetExportOnSave(true);
    {
      ScopedExportOnSave inner(false);
      EXPECT_FALSE(GetAskAboutExportOnSave());
    }
    EXPECT_TRUE(GetExportOnSave());
  }
  EXPECT_TRUE(GetExportOnSave());
  EXPECT_TRUE(GetAskAboutExportOnSave());
  ResetExportOptionCache();
}

}  // namespace
