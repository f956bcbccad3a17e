// Texts of older movies marked their variables with control characters:
// code 7 before a name, or code 8 alone for "the text's own name". Such a
// text gets the variable this program reads when its movie is opened and
// when it is pasted: a text that scripts address keeps the name after the
// mark; a named text that scripts do not address takes its own name as
// variable and is renamed with "_txt" (SWF 5 and later).
#include <gtest/gtest.h>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/one_scene_movie.h"
#include "text/text_obj.h"

namespace older_text_variables_test {
namespace {

// A scene with a dynamic text "score" whose variable is code 7 and "total"
// and a static text "caption" whose variable is code 8 alone.
struct SMarkedTexts : test_support::SOneSceneMovie {
  SMarkedTexts() {
    root->SetSwfVersion(6);
    auto* score = new CTextObj(u"0", scene);
    scene->AddChildTail(score);
    score->textType = CTextContent::kDynamic;
    score->SetTargetable(true);
    score->SetName(CString(u"score"));
    score->variableName = CString(u"\x07total");
    auto* caption = new CTextObj(u"Points", scene);
    scene->AddChildTail(caption);
    caption->SetName(CString(u"caption"));
    caption->variableName = CString(u"\x08");
  }
};

CTextObj* TextNamed(CDocObj& root, const char16_t* name) {
  for (CDorvoObj* o = root.GetNextInTree(); o; o = o->GetNextInTree())
    if (o->GetName() == name) return dynamic_cast<CTextObj*>(o);
  return nullptr;
}

// What each text ends as, in the movie `root`.
void ExpectConverted(CDocObj& root) {
  CTextObj* score = TextNamed(root, u"score");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->GetVariableName(), CString(u"total"));
  EXPECT_EQ(TextNamed(root, u"caption"), nullptr) << "the caption kept its name";
  CTextObj* caption = TextNamed(root, u"caption_txt");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetVariableName(), CString(u"caption"));
}

TEST(OlderTextVariables, AMarkedVariableIsConvertedWhenTheMovieOpens) {
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("marked.qmv"));
  {
    ScopedServices<> quiet;
    SMarkedTexts movie;
    ASSERT_TRUE(movie.doc.OnSaveDocument(path, nullptr));
  }
  ScopedServices<> services;
  CDorvoDoc opened;
  CString error;
  ASSERT_TRUE(opened.OnOpenDocument(path, &error)) << error.ToUtf8();
  ExpectConverted(*opened.GetDocObj());
}

TEST(OlderTextVariables, AMarkedVariableIsConvertedWhenItIsPasted) {
  ScopedServices<> services;
  SMarkedTexts from;
  from.Select({u"score", u"caption"});
  ASSERT_TRUE(from.root->CopySelectionToClipboard());
  test_support::SOneSceneMovie into;
  into.root->SetSwfVersion(6);
  ASSERT_TRUE(into.root->PasteFromClipboard(CDocObj::kPasteCentre));
  ExpectConverted(*into.root);
}

}  // namespace
}  // namespace older_text_variables_test
