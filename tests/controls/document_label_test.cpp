// How the tab strip, the window list and the "Windows" dialog name a movie.
#include <gtest/gtest.h>

#include "controls/document_selector.h"
#include "platform/docview.h"

namespace {

TEST(DocumentLabel, DropsTheMovieExtensionInAnyCaseAndMarksChanges) {
  struct Case {
    const char16_t* title;
    bool modified;
    const char16_t* label;
  };
  const Case cases[] = {
      {u"walk.qmv", false, u"walk"},
      {u"WALK.QMV", false, u"WALK"},
      {u"walk.Qmv", true, u"walk*"},
      {u"walk.qmvx", false, u"walk.qmvx"},
      {u"walk.qmv.bak", false, u"walk.qmv.bak"},
      {u".qmv", false, u""},
      {u"qmv", false, u"qmv"},
      {u"Movie1", true, u"Movie1*"},
  };
  for (const Case& c : cases) {
    CDocument doc;
    doc.SetTitle(CString(c.title));
    doc.SetModifiedFlag(c.modified ? TRUE : FALSE);
    EXPECT_EQ(MakeDocumentLabel(&doc), CString(c.label)) << CString(c.title).ToUtf8();
  }
  // A null document is accepted and gives an empty label.
  EXPECT_EQ(MakeDocumentLabel(nullptr), CString());
}

}  // namespace
