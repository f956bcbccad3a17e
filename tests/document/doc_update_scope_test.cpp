#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "platform/profile.h"
#include "platform/services.h"

namespace doc_update_scope_test {

namespace {

// What the frame was told, in order: "begin", "end refresh", "end only"
// (drawing again without a refresh) and "flush".
class TScopeWindows : public IMovieDocumentWindows {
 public:
  void BeginUpdateScope(CDorvoDoc*) override { log.push_back("begin"); }
  void EndUpdateScope(CDorvoDoc*, bool refresh) override { log.push_back(refresh ? "end refresh" : "end only"); }
  void FlushUpdateScope(CDorvoDoc*) override { log.push_back("flush"); }
  std::vector<std::string> log;
};

class ScopeFixture : public ::testing::Test {
 protected:
  ScopeFixture() : m_tmpl(CDocTemplate::Factories{[] { return new CDorvoDoc; }, nullptr}) {
    m_tmpl.SetWindows(&m_windows);
  }
  ~ScopeFixture() override {
    for (CDocument* d : std::vector<CDocument*>(m_tmpl.GetDocuments())) delete d;
  }
  CDorvoDoc* NewMovie() {
    auto* doc = static_cast<CDorvoDoc*>(m_tmpl.CreateNewDocument());
    doc->OnNewDocument();
    return doc;
  }
  using Log = std::vector<std::string>;

  ScopedServices<> m_services;
  ScopedAppProfile m_profile;
  DorvoDocTemplate m_tmpl;
  TScopeWindows m_windows;
};

TEST_F(ScopeFixture, NestedScopesRefreshOnceAtTheOutermostEndUnlessItAsksNotTo) {
  CDorvoDoc* doc = NewMovie();
  {
    DocUpdateScope outer(doc);
    {
      DocUpdateScope inner(doc);
      // The inner scope's wish does not count: only the outermost end refreshes.
      inner.SetNoRefresh(true);
    }
    EXPECT_TRUE(DocUpdateScope::IsOpen(doc));
  }
  EXPECT_EQ(m_windows.log, (Log{"begin", "end refresh"}));
  EXPECT_FALSE(DocUpdateScope::IsOpen(doc));

  m_windows.log.clear();
  {
    DocUpdateScope scope(doc);
    scope.SetNoRefresh(true);
  }
  // The frame draws again but refreshes nothing.
  EXPECT_EQ(m_windows.log, (Log{"begin", "end only"}));
}

TEST_F(ScopeFixture, FlushRefreshesOnlyInTheOutermostScopeAndTheScopeGoesOn) {
  CDorvoDoc* doc = NewMovie();
  {
    DocUpdateScope outer(doc);
    {
      DocUpdateScope inner(doc);
      inner.Flush();  // nested: the outer end refreshes
    }
    outer.Flush();
    EXPECT_TRUE(DocUpdateScope::IsOpen(doc));
  }
  EXPECT_EQ(m_windows.log, (Log{"begin", "flush", "end refresh"}));
  DocUpdateScope none(nullptr);
  none.Flush();
  EXPECT_EQ(m_windows.log.size(), 3u);
}

TEST_F(ScopeFixture, AScopeThatEndsWhileTheMovieCompilesSkipsTheRefreshAndTheNextOneRefreshes) {
  CDorvoDoc* doc = NewMovie();
  CDocObj* root = doc->GetDocObj();
  ASSERT_NE(root, nullptr);
  {
    DocUpdateScope scope(doc);
    ASSERT_TRUE(root->SetCompiling(true, false));
    scope.Flush();  // nothing while it compiles
  }
  EXPECT_FALSE(DocUpdateScope::IsOpen(doc));
  // A scope opened during the compile leaves the frame alone.
  { DocUpdateScope during(doc); }
  root->SetCompiling(false);
  { DocUpdateScope after(doc); }
  EXPECT_EQ(m_windows.log, (Log{"begin", "end only", "begin", "end refresh"}));
}

TEST_F(ScopeFixture, AMovieDeletedInsideItsScopeLetsTheFrameDrawAgainAndTheScopeEndsSafely) {
  CDorvoDoc* doc = NewMovie();
  CDorvoDoc* other = NewMovie();
  {
    DocUpdateScope outer(doc);
    DocUpdateScope inner(doc);
    {
      DocUpdateScope elsewhere(other);
    }
    delete doc;  // what a script that closes its own movie does
    EXPECT_FALSE(DocUpdateScope::IsOpen(other));
  }
  EXPECT_EQ(m_windows.log, (Log{"begin", "begin", "end refresh", "end only"}));
}

}  // namespace

}  // namespace doc_update_scope_test
