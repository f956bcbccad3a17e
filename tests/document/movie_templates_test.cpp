// Movies made from templates: the template a movie came from is kept with
// it, a copy is written with a picture beside it, and a movie's content is
// replaced by another file's while the values its wizard set stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "document/dorvo_doc.h"
#include "imaging/jpeg_pixels.h"
#include "model/dorvo_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace movie_templates_test {

namespace fs = std::filesystem;
using kovrin::test::TempDir;

// Test paths are built as std::string by TempDir, while the document classes take CString, so each
// path passes through here as UTF-8.
CString Path(const std::string& s) { return CString::FromUtf8(s); }

// Asks for the parameters object with false and allows for a null result: a movie without one
// gives a default-constructed value instead of a crash, and the caller's comparison then fails
// normally.
CQJValue WizardValue(CDorvoDoc& doc, const char16_t* name) {
  CQJValue v;
  if (CQJObjectBase* params = doc.GetDocObj()->GetParametersObject(false)) params->GetProperty(CString(name), v, true);
  return v;
}

// The counterpart of WizardValue passes true and uses the returned object without a check, so it
// relies on getting one even for a movie that has no wizard values yet.
void SetWizardValue(CDorvoDoc& doc, const char16_t* name, const char16_t* value) {
  doc.GetDocObj()->GetParametersObject(true)->SetProperty(CString(name), CQJValue(CString(value)), false);
}

// A movie without scenes gives an empty string, so GetHead is not called on an empty list and a
// test expecting a scene name fails with a readable message.
CString FirstSceneName(CDorvoDoc& doc) {
  CDocObj* root = doc.GetDocObj();
  return root->GetChildren().IsEmpty() ? CString() : root->GetChildren().GetHead()->GetName();
}

// A saved movie of one scene with the given scene name, frame rate and
// wizard values.
void WriteMovie(const std::string& path, const char16_t* scene, double rate,
                std::initializer_list<std::pair<const char16_t*, const char16_t*>> values) {
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj* root = doc.GetDocObj();
  root->ClearMovie();
  root->ResetToSingleScene();
  // Needs the single scene made by the reset just before, since GetHead is used here without an
  // emptiness check.
  root->GetChildren().GetHead()->SetName(CString(scene));
  root->SetFrameRate(rate);
  for (const auto& [name, value] : values) SetWizardValue(doc, name, value);
  CString error;
  // A fatal assertion leaves only the function it stands in, so after a failed save the failure is
  // recorded but the calling test carries on.
  ASSERT_TRUE(doc.OnSaveDocument(Path(path), &error)) << error.ToUtf8();
}

// Members are built in the order written and destroyed in reverse. Documents local to a test body
// are gone before any of them, so profile, services and folder outlast every document a test
// opens.
class MovieTemplates : public ::testing::Test {
 protected:
  ScopedAppProfile m_profile;
  ScopedServices<> m_services;
  TempDir m_dir;
};

TEST_F(MovieTemplates, AMovieMadeFromATemplateRemembersItInItsFile) {
  const std::string tmpl = m_dir.File("Templates/Shop.qmv");
  fs::create_directories(m_dir.File("Templates"));
  WriteMovie(tmpl, u"Front", 12, {});
  CDorvoDoc doc;
  doc.OnNewDocument();
  // Taken before the template is opened, so the later check compares with whatever title a new
  // document was given rather than with a fixed text.
  const CString title = doc.GetTitle();
  CString error;
  ASSERT_TRUE(doc.OpenAsUntitled(Path(tmpl), &error)) << error.ToUtf8();
  EXPECT_TRUE(doc.GetPathName().IsEmpty()) << "a new movie, not the template";
  EXPECT_EQ(doc.GetTitle(), title);
  EXPECT_EQ(doc.GetDocObj()->GetTemplateOrigin(), Path(tmpl));

  const std::string mine = m_dir.File("mine.qmv");
  ASSERT_TRUE(doc.OnSaveDocument(Path(mine), &error)) << error.ToUtf8();
  // A second document is used so that the origin can only come from the saved file, not from what
  // the first one still holds in memory.
  CDorvoDoc again;
  ASSERT_TRUE(again.OnOpenDocument(Path(mine), &error)) << error.ToUtf8();
  EXPECT_EQ(again.GetDocObj()->GetTemplateOrigin(), Path(tmpl));
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileText(mine));
}

TEST_F(MovieTemplates, ACopyLeavesTheMovieItsOwnFileAndHasAPictureBesideIt) {
  const std::string own = m_dir.File("own.qmv");
  WriteMovie(own, u"Scene 1", 25, {});
  CDorvoDoc doc;
  CString error;
  ASSERT_TRUE(doc.OnOpenDocument(Path(own), &error)) << error.ToUtf8();
  // Set by hand because a freshly opened movie would give the later IsModified check nothing to
  // detect: it must find the flag still set after the copy is written.
  doc.SetModifiedFlag(TRUE);
  const std::string copy = m_dir.File("copies/copy.qmv");
  // SaveCopy does not make missing folders, as the end of this test shows, so the target folder
  // has to exist first.
  fs::create_directories(m_dir.File("copies"));
  ASSERT_TRUE(doc.SaveCopy(Path(copy), false, &error)) << error.ToUtf8();
  EXPECT_EQ(doc.GetPathName(), Path(own));
  EXPECT_EQ(doc.GetTitle(), CString(u"own"));
  EXPECT_EQ(doc.GetDocObj()->GetName(), CString(u"own"));
  EXPECT_TRUE(doc.IsModified()) << "the copy is not the movie's own save";
  CDorvoDoc read;
  ASSERT_TRUE(read.OnOpenDocument(Path(copy), &error)) << error.ToUtf8();
  EXPECT_EQ(FirstSceneName(read), CString(u"Scene 1"));
  // The picture: a JPEG file.
  const std::string picture = kovrin::test::ReadFileText(m_dir.File("copies/copy.jpg"));
  // Stops the test before the first two bytes are indexed in an empty or tiny file.
  ASSERT_GT(picture.size(), 3u);
  // FF D8 is the marker that starts a JPEG. The cast matters where char is signed: the byte FF
  // would otherwise compare as -1, not 255.
  EXPECT_EQ(BYTE(picture[0]), 0xFF);
  EXPECT_EQ(BYTE(picture[1]), 0xD8);
  LONG width = 0, height = 0;
  ASSERT_TRUE(ProbeJpegSize(std::vector<BYTE>(picture.begin(), picture.end()), width, height));
  // The picture must fit in 108 x 74 and touch at least one limit. So 108 x 60 and 90 x 74 pass,
  // while 100 x 70 fails as needlessly small.
  EXPECT_TRUE(width <= 108 && height <= 74 && (width == 108 || height == 74)) << width << " x " << height;
  kovrin::test::WriteArtifact(".jpg", picture);

  // A new movie stays new.
  CDorvoDoc untitled;
  untitled.OnNewDocument();
  ASSERT_TRUE(untitled.SaveCopy(Path(m_dir.File("untitled.qmv")), false, &error)) << error.ToUtf8();
  EXPECT_TRUE(untitled.GetPathName().IsEmpty());
  // A folder that does not exist: no copy, and the reason.
  error.Empty();
  // The error text was emptied just before, so whatever it holds afterwards comes from this call.
  EXPECT_FALSE(doc.SaveCopy(Path(m_dir.File("nowhere/copy.qmv")), false, &error));
  EXPECT_FALSE(error.IsEmpty());
}

TEST_F(MovieTemplates, ReplacedContentKeepsTheWizardValuesAndRecordsItsSource) {
  const std::string tmpl = m_dir.File("newer.qmv");
  // The two movies overlap on purpose: title is set in both, colour only in the template. One
  // replacement thus shows both which side wins and what is filled in.
  WriteMovie(tmpl, u"Newer", 30, {{u"title", u"Template title"}, {u"colour", u"red"}});
  const std::string own = m_dir.File("project/page.qmv");
  fs::create_directories(m_dir.File("project"));
  WriteMovie(own, u"Older", 12, {{u"title", u"My own title"}});
  CDorvoDoc doc;
  CString error;
  ASSERT_TRUE(doc.OnOpenDocument(Path(own), &error)) << error.ToUtf8();

  CString used = Path(tmpl);
  ASSERT_TRUE(doc.ReplaceContentFrom(used));
  EXPECT_EQ(used, Path(tmpl));
  EXPECT_EQ(FirstSceneName(doc), CString(u"Newer")) << "the template's content";
  EXPECT_EQ(doc.GetDocObj()->GetFrameRate(), 30);
  EXPECT_EQ(WizardValue(doc, u"title").ToString(), CString(u"My own title")) << "what the wizard set stays";
  EXPECT_EQ(WizardValue(doc, u"colour").ToString(), CString(u"red")) << "what it did not set comes with the template";
  EXPECT_EQ(doc.GetDocObj()->GetTemplateOrigin(), Path(tmpl));
  EXPECT_EQ(doc.GetDocObj()->GetName(), CString(u"page")) << "the movie keeps its name";
  EXPECT_EQ(doc.GetPathName(), Path(own));

  // Written back, the values are in the file.
  ASSERT_TRUE(doc.SaveCopy(Path(own), false, &error)) << error.ToUtf8();
  CDorvoDoc read;
  ASSERT_TRUE(read.OnOpenDocument(Path(own), &error)) << error.ToUtf8();
  EXPECT_EQ(WizardValue(read, u"title").ToString(), CString(u"My own title"));
  // The movie had no template origin when first written, so finding one here proves that the file
  // itself was rewritten.
  EXPECT_EQ(read.GetDocObj()->GetTemplateOrigin(), Path(tmpl));
}

TEST_F(MovieTemplates, AFileThatCannotBeUsedLeavesTheMovieAsItWas) {
  const std::string own = m_dir.File("own.qmv");
  WriteMovie(own, u"Mine", 12, {{u"title", u"kept"}});
  const std::string damaged = m_dir.File("damaged.qmv");
  kovrin::test::WriteFileText(damaged, "not a movie at all");
  const std::string good = m_dir.File("good.qmv");
  WriteMovie(good, u"Good", 20, {});
  // Answers holds the message box replies and chosen the file chooser results, one inner list per
  // showing. An empty inner list is a cancelled chooser; an empty outer list queues no chooser
  // result at all.
  struct Case {
    const char* name;
    std::string path;
    std::vector<int> answers;
    std::vector<std::vector<CString>> chosen;
    bool replaced;
    const char16_t* scene;
  };
  const Case cases[] = {
      {"missing, and no other file", m_dir.File("gone.qmv"), {IDNO}, {}, false, u"Mine"},
      {"missing, another file chosen", m_dir.File("gone.qmv"), {IDYES}, {{Path(good)}}, true, u"Good"},
      {"missing, the chooser cancelled", m_dir.File("gone.qmv"), {IDYES}, {{}}, false, u"Mine"},
      {"no file named: the chooser", "", {}, {{Path(good)}}, true, u"Good"},
      {"not a movie", damaged, {}, {}, false, u"Mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own services, so replies left unused by one case cannot answer a question
    // in the next.
    ScopedServices<> services;
    for (int a : c.answers) services->messageAnswers.push_back({a, false});
    for (const auto& files : c.chosen) services->fileAnswers.push_back(files);
    // Reopened from disk for each case. A replacement changes only the document in memory, so
    // own.qmv still holds the scene Mine after a case that ended with Good.
    CDorvoDoc doc;
    CString error;
    ASSERT_TRUE(doc.OnOpenDocument(Path(own), &error)) << error.ToUtf8();
    CString path = Path(c.path);
    EXPECT_EQ(doc.ReplaceContentFrom(path), c.replaced);
    EXPECT_EQ(FirstSceneName(doc), CString(c.scene));
    // Holds for both outcomes: a refused replacement touches nothing, and a successful one keeps
    // the wizard values.
    EXPECT_EQ(WizardValue(doc, u"title").ToString(), CString(u"kept"));
    // The origin is the file really used. When gone.qmv is missing and good.qmv is chosen instead,
    // good.qmv is recorded.
    EXPECT_EQ(doc.GetDocObj()->GetTemplateOrigin(), c.replaced ? Path(good) : CString());
    if (!c.replaced && c.path == damaged) { EXPECT_FALSE(services->messages.empty()) << "the reason is shown"; }
  }
}

// LoadMovieFile hands ownership to the caller and reports failure as a null pointer, with the
// reason in the optional error argument.
TEST_F(MovieTemplates, AMovieFileLoadsIntoADocumentNoWindowShows) {
  const std::string own = m_dir.File("own.qmv");
  WriteMovie(own, u"Mine", 12, {});
  std::unique_ptr<CDorvoDoc> doc = CDorvoDoc::LoadMovieFile(Path(own));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(FirstSceneName(*doc), CString(u"Mine"));
  EXPECT_FALSE(m_services->statusTexts.empty()) << "the status bar tells of the load";
  CString error;
  EXPECT_EQ(CDorvoDoc::LoadMovieFile(Path(m_dir.File("gone.qmv")), &error), nullptr);
  EXPECT_FALSE(error.IsEmpty());
}

}  // namespace movie_templates_test
