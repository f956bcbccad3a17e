// The movie root: defaults of a new movie, its settings in the movie file,
// older and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "document/content_list.h"
#include "document/dorvo_doc.h"
#include "document_fixtures.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/model_services.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "styles/fill_style.h"
#include "styles/line_style.h"
#include "platform/exceptions.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/one_scene_movie.h"
#include "text/text_obj.h"

namespace doc_obj_test {

namespace {

using kovrin::test::TMovieDoc;
using kovrin::test::TValueNode;

CQJValue Parameter(CDocObj& root, const char16_t* name) {
  CQJValue v;
  root.GetExportSettings()->GetParametersObject(true)->GetProperty(CString(name), v, true);
  return v;
}

TEST(DocObjTest, ANewMovieHasTheDefaults) {
  ScopedAppProfile profile;
  TMovieDoc doc;
  CDocObj& root = *doc.root;
  double w = 0, h = 0;
  root.GetStageSize(w, h);
  EXPECT_EQ(w, 560);
  EXPECT_EQ(h, 410);
  EXPECT_EQ(root.GetFrameRate(), 25);
  EXPECT_EQ(root.GetSwfVersion(), 8);
  EXPECT_EQ(root.GetCompressSwf(), 1);
  ASSERT_NE(root.GetContentList(), nullptr);
  EXPECT_EQ(root.GetContentList()->GetName(), CString(u"Content"));
  EXPECT_TRUE(root.IsBlank());
  EXPECT_EQ(Parameter(root, u"quality").ToString(), CString(u"high"));
  EXPECT_EQ(Parameter(root, u"align").ToString(), CString(u"default"));
  EXPECT_TRUE(Parameter(root, u"loop").ToBoolean());
  EXPECT_FALSE(Parameter(root, u"devicefont").ToBoolean());
  // Defaults are not changes the user made.
  std::vector<CString> changed;
  root.GetExportSettings()->GetParametersObject(true)->GetChangedProperties(changed);
  EXPECT_TRUE(changed.empty());
}

TEST(DocObjTest, FrameRateIsClamped) {
  TMovieDoc doc;
  doc.root->SetFrameRate(0.5);
  EXPECT_EQ(doc.root->GetFrameRate(), 1);
  doc.root->SetFrameRate(300);
  EXPECT_EQ(doc.root->GetFrameRate(), 255);
}

TEST(DocObjTest, ADerivedVersionIsFourWithoutSwf6Features) {
  TMovieDoc doc;
  doc.root->SetSwfVersion(-1);
  EXPECT_EQ(doc.root->GetSwfVersion(), 4);
}

TEST(DocObjTest, SettingsSurviveSaveAndLoad) {
  ScopedAppProfile profile;
  TMovieDoc doc;
  CDocObj& root = *doc.root;
  root.SetStageSize(640, 480);
  root.SetFrameRate(12);
  root.SetBackgroundColor(CColor(10, 20, 30, 255));
  root.SetSwfVersion(6);
  root.SetStopAtEnd(1);
  root.SetPhysicsSupport(1);
  root.SetIncludeTracing(1);
  root.SetCustomTemplate(CString(u"/t/page.qhtml"), false);
  root.GetFtpList().push_back({CString(u"a.swf"), 1, CString(u"/web"), 1});
  root.GetGuidesMutable().push_back({false, 1000.0});
  root.SetPublishFolder(2, CString(u"html/"));
  root.SetHtmlQuality(CString(u"best"));
  root.AddChildTail(new TValueNode(&root));
  root.GetContentList()->AddChildTail(new TValueNode(root.GetContentList()));
  const std::vector<BYTE> saved = doc.Save();
  kovrin::test::WriteArtifact(".qmv", saved);

  TMovieDoc loaded;
  loaded.Load(saved);
  EXPECT_TRUE(loaded.root->IsEquivalentTo(doc.root.get()));
  EXPECT_EQ(loaded.root->GetChildCount(), 1);
  EXPECT_EQ(loaded.root->GetContentList()->GetChildCount(), 1);
  EXPECT_EQ(loaded.root->GetGuides().size(), 1u);
  EXPECT_EQ(Parameter(*loaded.root, u"quality").ToString(), CString(u"best"));
  // Object identities are new after a load; the movie is the same.
  TMovieDoc again;
  again.Load(loaded.Save());
  EXPECT_TRUE(again.root->IsEquivalentTo(doc.root.get()));
}

// The stored version byte of the root's part: the byte right after the
// base part.
size_t RootVersionOffset(TMovieDoc& doc) {
  const std::vector<BYTE> base = kovrin::test::StoreWith([&](CArchive& ar) { doc.root->CDorvoObj::Serialize(ar); }, &doc);
  return base.size();
}

TEST(DocObjTest, NewerAndDamagedFilesAreRefused) {
  ScopedServices<> services;
  TMovieDoc doc;
  std::vector<BYTE> saved = doc.Save();
  const size_t at = RootVersionOffset(doc);
  ASSERT_LT(at, saved.size());
  ASSERT_EQ(saved[at], CDocObj::kSchema);
  std::vector<BYTE> newer = saved;
  newer[at] = CDocObj::kSchema + 1;
  TMovieDoc a;
  EXPECT_THROW(a.Load(newer), CUserException);
  // Version 6 kept imported characters after the library in a form not
  // read here: refused, not opened as something else.
  std::vector<BYTE> characterMap = saved;
  characterMap[at] = 6;
  TMovieDoc c;
  EXPECT_THROW(c.Load(characterMap), CArchiveException);
  for (size_t cut = 1; cut < saved.size(); cut += std::max<size_t>(1, saved.size() / 40)) {
    TMovieDoc b;
    std::vector<BYTE> truncated(saved.begin(), saved.begin() + LONG(cut));
    EXPECT_THROW(b.Load(truncated), CException) << cut;
  }
}

// The bytes a text takes in a movie file.
size_t StoredTextSize(const CString& text) {
  return kovrin::test::StoreWith([&](CArchive& ar) { ar << text; }).size();
}

TEST(DocObjTest, ThePlacementOffsetOptionIsStoredAndOlderFilesLoadWithoutIt) {
  // The option is the last int of the root's part before the template
  // origin: a movie stored with it opens with it; the same movie in the
  // form before it (version 79, the int absent) opens with the option off.
  ScopedServices<> services;
  TMovieDoc doc;
  doc.root->SetSuppressPlacementOffset(1);
  const std::vector<BYTE> saved = doc.Save();
  TMovieDoc loaded;
  loaded.Load(saved);
  EXPECT_TRUE(loaded.root->IsPlacementOffsetSuppressed());
  EXPECT_TRUE(loaded.root->IsEquivalentTo(doc.root.get()));
  std::vector<BYTE> older(saved.begin(), saved.end() - LONG(4 + StoredTextSize(CString())));
  older[RootVersionOffset(doc)] = 79;
  TMovieDoc old;
  ASSERT_NO_THROW(old.Load(older));
  EXPECT_FALSE(old.root->IsPlacementOffsetSuppressed());
  EXPECT_EQ(old.root->GetChildCount(), doc.root->GetChildCount());
}

TEST(DocObjTest, TheTemplateOriginIsStoredAndOlderFilesLoadWithoutOne) {
  // The template a movie was made from is the last text of the root's part;
  // files of the versions before it load with none recorded, whatever the
  // movie held before the load.
  ScopedServices<> services;
  struct Case {
    const char* name;
    const char16_t* origin;
  };
  const Case cases[] = {{"none", u""},
                        {"a path", u"/home/someone/Templates/Shop/shop.qmv"},
                        {"beyond ASCII", u"/m\u00fcnchen/\u6a21\u677f.qmv"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMovieDoc doc;
    doc.root->SetTemplateOrigin(CString(c.origin));
    doc.root->SetSuppressPlacementOffset(1);
    const std::vector<BYTE> saved = doc.Save();
    TMovieDoc loaded;
    loaded.root->SetTemplateOrigin(CString(u"/left/over.qmv"));
    loaded.Load(saved);
    EXPECT_EQ(loaded.root->GetTemplateOrigin(), CString(c.origin));
    EXPECT_TRUE(loaded.root->IsPlacementOffsetSuppressed());

    // Version 80: the same movie without the text.
    std::vector<BYTE> v80(saved.begin(), saved.end() - LONG(StoredTextSize(CString(c.origin))));
    v80[RootVersionOffset(doc)] = 80;
    TMovieDoc old;
    old.root->SetTemplateOrigin(CString(u"/left/over.qmv"));
    ASSERT_NO_THROW(old.Load(v80));
    EXPECT_TRUE(old.root->GetTemplateOrigin().IsEmpty());
    EXPECT_TRUE(old.root->IsPlacementOffsetSuppressed()) << "the rows before it read as they were";
  }
  // A movie cleared for a new one has none.
  TMovieDoc fresh;
  fresh.root->SetTemplateOrigin(CString(u"/x.qmv"));
  fresh.root->ClearMovie();
  EXPECT_TRUE(fresh.root->GetTemplateOrigin().IsEmpty());
}

// Files before schema version 46 kept a placed clip's reference point with
// its master: opening one, the instance takes the master's kind; later
// files keep the instance's own.
TEST(DocObjTest, OlderFilesGivePlacedClipsTheirMastersReferencePoint) {
  ScopedServices<> services;
  const struct {
    int version;
    int kind;
  } cases[] = {{45, 10}, {46, 6}, {81, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    test_support::SOneSceneMovie movie;
    auto* star = new CSpriteObj(movie.root, false);
    star->SetName(CString(u"Star"));
    star->AddChildTail(
        CreateRectangleShapeObject(star, CDoubleRect(0, 0, 50, 50), CColor(7, 7, 7), CString(u"point")));
    movie.root->AddSymbolToLibrary(star, 0);
    // A clip in the library keeps its point as an offset of its own.
    star->SetReferencePointKind(10, false);
    ASSERT_EQ(star->GetReferencePointKind(), 10);
    auto* instance = new CSpriteObj(movie.scene, false);
    movie.scene->AddChildTail(instance);
    auto* placed = DYNAMIC_DOWNCAST(CSymbolObj, instance->SetLibraryLink(CString(u"Star")));
    ASSERT_NE(placed, nullptr);
    placed->SetReferencePointKind(6, false);
    movie.root->ConvertOldReferencePoints(c.version);
    EXPECT_EQ(placed->GetReferencePointKind(), c.kind);
  }
}

TEST(DocObjTest, StoredZoomIsKeptWithinTheViewLimits) {
  TMovieDoc doc;
  std::vector<BYTE> saved = doc.Save();
  // The view matrix's scale terms are the first two doubles of its record;
  // find the identity's 1.0 scale right after the stop-at-end int.
  const double one = 1.0;
  BYTE pattern[8];
  std::memcpy(pattern, &one, 8);
  const size_t rootAt = RootVersionOffset(doc);
  auto it = std::search(saved.begin() + LONG(rootAt), saved.end(), pattern, pattern + 8);
  ASSERT_NE(it, saved.end());
  const double huge = 5000.0;
  std::memcpy(&*it, &huge, 8);
  TMovieDoc loaded;
  loaded.Load(saved);
  EXPECT_LE(loaded.root->GetViewTransform().GetScale().x, 999.99 + 1e-9);
}

TEST(DocObjTest, RememberedOffsetsOutsideTheRangeResetToZero) {
  ScopedAppProfile profile;
  const double far = 40000.0;
  BYTE bytes[8];
  std::memcpy(bytes, &far, 8);
  WriteProfileBinary(CString(u"Doc"), CString(u"RefOffsetX"), bytes, 8);
  TMovieDoc doc;
  doc.root->DeleteContents();
  std::vector<BYTE> back;
  ASSERT_TRUE(GetProfileBinary(CString(u"Doc"), CString(u"RefOffsetX"), back));
  double value = -1;
  std::memcpy(&value, back.data(), 8);
  EXPECT_EQ(value, 0);
}

TEST(DocObjTest, BlankUntilTheLibraryHoldsAnItem) {
  TMovieDoc doc;
  EXPECT_TRUE(doc.root->IsBlank());
  doc.root->GetContentList()->AddChildTail(new TValueNode(doc.root->GetContentList()));
  EXPECT_FALSE(doc.root->IsBlank());
}

// The stage as the view shows it: every corner of the stage is mapped, so a
// turned view gives the box around the turned stage, not two mapped corners.
TEST(DocObjTest, StageBoundsFollowTheViewMatrix) {
  struct Case {
    const char* name;
    double sx, sy, rotation, tx, ty;
    double width, height;
    CDoubleRect expected;
  };
  const Case cases[] = {
      {"identity", 1, 1, 0, 0, 0, 560, 410, CDoubleRect(0, 0, 11200, 8200)},
      {"zoomed and scrolled", 0.5, 0.5, 0, 100, -40, 200, 100, CDoubleRect(100, -40, 2100, 960)},
      {"turned a quarter", 1, 1, 90, 0, 0, 200, 100, CDoubleRect(-2000, 0, 0, 4000)},
      {"mirrored", -1, 1, 0, 0, 0, 200, 100, CDoubleRect(-4000, 0, 0, 2000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMovieDoc doc;
    doc.root->SetStageSize(c.width, c.height);
    CMatrix3 view;
    view.SetAffine(c.tx, c.ty, c.sx, c.sy, c.rotation, c.rotation + 90.0);
    doc.root->SetViewTransform(view);
    CDoubleRect bounds;
    doc.root->GetStageBounds(bounds, true);
    EXPECT_NEAR(bounds.left, c.expected.left, 1e-6);
    EXPECT_NEAR(bounds.top, c.expected.top, 1e-6);
    EXPECT_NEAR(bounds.right, c.expected.right, 1e-6);
    EXPECT_NEAR(bounds.bottom, c.expected.bottom, 1e-6);
  }
}

}  // namespace

// The drawing tools' template: made once, a black hairline and a light blue
// fill, which the shapes drawn into the movie take.
TEST(DocObjTest, NewShapesTakeTheShapeTemplatesStyles) {
  ScopedAppProfile profile;
  TMovieDoc doc;
  CDocObj& root = *doc.root;
  auto* shapeTemplate = dynamic_cast<CGraphicObj*>(root.GetShapeTemplate());
  ASSERT_NE(shapeTemplate, nullptr);
  EXPECT_EQ(root.GetShapeTemplate(), shapeTemplate);
  EXPECT_EQ(root.GetChildren().Find(shapeTemplate), nullptr);  // not a child of the movie

  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  auto* drawn = dynamic_cast<CGraphicObj*>(scene->AddRectangleShape(CRect(0, 0, 200, 100)));
  ASSERT_NE(drawn, nullptr);
  CShapeWithStyle* part = drawn->GetOwnCore()->GetFirstShape();
  ASSERT_NE(part, nullptr);
  ASSERT_EQ(part->GetLineStyleCount(), 1);
  EXPECT_EQ(part->GetLineStyle(1)->GetStrokeWidth(), 0);
  auto* fill = dynamic_cast<CFillSolid*>(part->GetFillStyle(1));
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->GetFillSolidColor(), CColor(122, 186, 255, 255));
  EXPECT_EQ(drawn->GetPlacementTranslation(), CDoublePoint(100, 50));
}

// An edited shape gives the template its first line and first fill (and
// nothing it lacks), so the next shape drawn looks like it; the template
// and shapes that are no graphic change nothing.
TEST(DocObjTest, AnEditedShapeGivesTheNextShapeItsStyles) {
  ScopedAppProfile profile;
  TMovieDoc doc;
  CDocObj& root = *doc.root;
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  struct SStyles {
    int lineWidth;  // -1: no line
    CColor fill;    // alpha 0: no fill
  };
  auto styled = [&](const SStyles& s) {
    auto* g = new CGraphicObj(scene);
    scene->AddChildTail(g);
    auto* part = new CShapeWithStyle();
    g->GetOwnCore()->AddShape(part);
    IStyleDocument* owner = g->GetOwnCore()->GetStyleDocument();
    const int line = s.lineWidth < 0 ? 0 : part->GetLineStyles().AddSolid(owner, CColor(0, 128, 0, 255), WORD(s.lineWidth));
    const int fill = s.fill.GetAlpha() == 0 ? 0 : part->GetFillStyles().AddSolidFill(owner, s.fill);
    // A second fill, which never travels.
    if (fill) part->GetFillStyles().AddSolidFill(owner, CColor(1, 2, 3, 255));
    part->AddRectangle(0, 0, 100, 100, line, fill, 0);
    g->CenterSymbolOnOrigin();
    return g;
  };
  auto next = [&] {
    auto* drawn = dynamic_cast<CGraphicObj*>(scene->AddRectangleShape(CRect(0, 0, 200, 100)));
    EXPECT_NE(drawn, nullptr);
    return drawn ? drawn->GetOwnCore()->GetFirstShape() : nullptr;
  };
  const struct {
    const char* what;
    SStyles edited;
  } cases[] = {
      {"line and fill", {40, CColor(200, 0, 0, 255)}},
      {"fill only", {-1, CColor(0, 0, 200, 128)}},
      {"line only", {60, CColor(0, 0, 0, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    root.TakeTemplateFrom(styled(c.edited));
    CShapeWithStyle* part = next();
    ASSERT_NE(part, nullptr);
    if (c.edited.lineWidth < 0) {
      EXPECT_EQ(part->GetLineStyleCount(), 0);
    } else {
      ASSERT_EQ(part->GetLineStyleCount(), 1);
      EXPECT_EQ(part->GetLineStyle(1)->GetStrokeWidth(), c.edited.lineWidth);
    }
    if (c.edited.fill.GetAlpha() == 0) {
      EXPECT_EQ(part->GetFillStyleCount(), 0);
    } else {
      ASSERT_EQ(part->GetFillStyleCount(), 1);
      auto* fill = dynamic_cast<CFillSolid*>(part->GetFillStyle(1));
      ASSERT_NE(fill, nullptr);
      EXPECT_EQ(fill->GetFillSolidColor(), c.edited.fill);
    }
  }
  // The template itself and a scene change nothing.
  root.TakeTemplateFrom(root.GetShapeTemplate());
  root.TakeTemplateFrom(scene);
  EXPECT_EQ(next()->GetLineStyle(1)->GetStrokeWidth(), 60);
  EXPECT_EQ(root.GetChildren().Find(root.GetShapeTemplate()), nullptr) << "the template stays out of the movie";
}

// The text tool's template: made once, empty and outside the movie; an edited
// text hands it the format at its caret and its box, never its characters
// or its variable; the template remembers its box width for the next text.
TEST(DocObjTest, EditedTextsGiveTheTextTemplateTheirFormat) {
  ScopedAppProfile profile;
  TMovieDoc doc;
  CDocObj& root = *doc.root;
  EXPECT_EQ(root.FindTextTemplate(), nullptr);
  auto* templ = dynamic_cast<CTextObj*>(root.GetTextTemplate());
  ASSERT_NE(templ, nullptr);
  EXPECT_EQ(root.GetTextTemplate(), templ);
  EXPECT_EQ(root.FindTextTemplate(), templ);
  EXPECT_TRUE(templ->text.IsEmpty());
  EXPECT_TRUE(templ->IsTextTemplate());
  EXPECT_EQ(root.GetChildren().Find(templ), nullptr);

  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  // "plain" then "Bold" in 24 pixels, in a second paragraph centred.
  auto* edited = new CTextObj(u"plain\rBold", scene);
  scene->AddChildTail(edited);
  EXPECT_FALSE(edited->IsTextTemplate());
  edited->SetFontSizeInRange(6, 10, 24);
  edited->SetBoldInRange(6, 10, true);
  edited->SetColorInRange(6, 10, CColor(200, 10, 10, 255));
  edited->SetAlignmentInRange(6, 10, CTextContent::kAlignCenter);
  edited->boxWidth = 3000;
  edited->caretPos = edited->anchorPos = 8;

  root.TakeTemplateFrom(edited);
  EXPECT_TRUE(templ->text.IsEmpty());
  EXPECT_EQ(templ->fontRuns[0].size, 24);
  EXPECT_TRUE(templ->fontRuns[0].bold);
  EXPECT_EQ(templ->colorRuns[0].color, CColor(200, 10, 10, 255));
  EXPECT_EQ(templ->paraAlignment[0], CTextContent::kAlignCenter);
  EXPECT_LT(templ->caretPos, 0);
  EXPECT_EQ(root.GetTextTemplateWidth(), 3000);
  EXPECT_EQ(edited->text, CString(u"plain\rBold"));  // the source keeps its own
  // Without a caret the first character's format counts.
  edited->caretPos = edited->anchorPos = -1;
  root.TakeTemplateFrom(edited);
  EXPECT_FALSE(templ->fontRuns[0].bold);
  edited->caretPos = edited->anchorPos = 8;
  root.TakeTemplateFrom(edited);

  // A field hands on its kind, never the variable it is bound to.
  auto* field = new CTextObj(u"0", scene);
  scene->AddChildTail(field);
  field->SetDynamicText();
  field->SetVariableName(CString(u"score"));
  CTextObj fieldTemplate(u"", scene);
  fieldTemplate.TakeSettingsFrom(*field);
  EXPECT_TRUE(fieldTemplate.IsDynamicText());
  EXPECT_TRUE(fieldTemplate.variableName.IsEmpty());

  // The template's own width is remembered; an empty template takes it back.
  templ->SetRightMargin(75);
  EXPECT_EQ(root.GetTextTemplateWidth(), 1500);
  edited->SetRightMargin(90);
  EXPECT_EQ(root.GetTextTemplateWidth(), 1500);  // other texts leave it alone
  templ->boxWidth = 0;
  templ->SyncRightMarginWithOwner();
  EXPECT_EQ(templ->boxWidth, 1500);

  // The template itself and objects that are no text change nothing.
  root.TakeTemplateFrom(templ);
  root.TakeTemplateFrom(scene);
  EXPECT_EQ(templ->fontRuns[0].size, 24);
  EXPECT_EQ(templ->boxWidth, 1500);

  // Typing at the template's format: an inserted run takes it.
  auto* typed = new CTextObj(u"ab", scene);
  scene->AddChildTail(typed);
  const int before = typed->GetFontSizeInRange(0, 2);
  typed->text = CString(u"abc");
  typed->RebuildParagraphStarts();
  typed->ExtendRunsForInsertion(2, 3, 0, true);
  EXPECT_EQ(typed->GetFontSizeInRange(2, 3), 24);
  EXPECT_EQ(typed->GetFontSizeInRange(0, 2), before);
}

// With the change log on, a command that records its undo state through the
// document (Insert Scene here) or the movie's own change hook saves the
// movie as it was before the change as "log.qmv" in the program's folder,
// and the movie stays as it was: not saved, still under its own name.
TEST(DocObjTest, CommandsOfTheWholeMovieWriteTheChangeLog) {
  ScopedAppProfile profile;
  kovrin::test::TempDir dir;
  struct Folders : IModelServices {
    CString program, movies;
    CString GetProgramFolder() override { return program; }
    CString GetMovieWorkingFolder() override { return movies; }
    void SetMovieWorkingFolder(const CString& folder) override { movies = folder; }
  } folders;
  folders.program = CString(dir.path());
  folders.movies = CString(dir.path());
  IModelServices* before = SetModelServices(&folders);
  CDorvoObj::SetAlwaysSaveLogOption(true);
  {
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    const int scenes = int(root.GetChildren().GetCount());
    ASSERT_NE(root.InsertScene(), nullptr);
    const std::string log = dir.File("log.qmv");
    ASSERT_TRUE(std::filesystem::exists(log)) << "Insert Scene wrote no change log";
    std::unique_ptr<CDorvoDoc> logged = CDorvoDoc::LoadMovieFile(CString(log));
    ASSERT_NE(logged, nullptr);
    EXPECT_EQ(int(logged->GetDocObj()->GetChildren().GetCount()), scenes) << "the movie before the change";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    std::filesystem::remove(log);
    root.LogChange(CString(u"Change movie properties"));
    ASSERT_TRUE(std::filesystem::exists(log)) << "the movie's own change hook wrote no change log";
    logged = CDorvoDoc::LoadMovieFile(CString(log));
    ASSERT_NE(logged, nullptr);
    EXPECT_EQ(int(logged->GetDocObj()->GetChildren().GetCount()), scenes + 1);
  }
  CDorvoObj::SetAlwaysSaveLogOption(false);
  SetModelServices(before);
}

}  // namespace doc_obj_test
