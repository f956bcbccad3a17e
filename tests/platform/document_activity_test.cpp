/*
 * Records which observers a broadcast reaches, and in what order, and compares that with the
 * expected list. A recorder appends its name to the shared g_heard when it is called, so a test
 * creates recorders, calls the static Broadcast functions and reads the names back. The suspended
 * flag and the deferral are static too, so the fixture clears the list before a test and resets
 * both switches after it. The last test feeds documents to the suspender through a source function
 * that returns g_suspenderDocs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/document_activity.h"
#include "platform/docview.h"

namespace {

std::vector<std::string> g_heard;

class TRecorder : public DocumentActivityObserver {
 public:
  TRecorder(std::string name, bool priority = false) : m_name(std::move(name)), m_priority(priority) {}
  void OnDocumentListChanged() override {
    g_heard.push_back(m_name);
    // Must stay the last statement, because the members are gone after it. It is valid only for a
    // recorder made with new.
    if (m_deleteSelf) delete this;
  }
  void OnModifiedChanged(CDocument*, BOOL) override { g_heard.push_back(m_name); }
  void OnBeforeUndoRedo(CDocument*) override { g_heard.push_back(m_name); }
  bool IsPriorityObserver() override { return m_priority; }
  bool m_deleteSelf = false;

 private:
  std::string m_name;
  bool m_priority;
};

struct ActivityFixture : testing::Test {
  void SetUp() override { g_heard.clear(); }
  void TearDown() override {
    // A test that stops early may leave a switch on, which would silence the broadcasts of the
    // tests that follow.
    DocumentActivityObserver::suspended = false;
    DocumentActivityObserver::SetDeferListChanges(false);
  }
};

TEST_F(ActivityFixture, ObserversHearNewestFirstAndPriorityOnesFirstAndLast) {
  DocumentActivityObserver::BroadcastDocumentListChanged();  // nobody listens: nothing happens
  TRecorder a("a"), b("b", true), c("c");
  DocumentActivityObserver::BroadcastDocumentListChanged();
  // The priority observer b is called before and again after the others, which run from the
  // newest, c, to the oldest, a.
  EXPECT_EQ(g_heard, (std::vector<std::string>{"b", "c", "a", "b"}));
}

TEST_F(ActivityFixture, AnObserverMayGoInsideItsOwnCall) {
  TRecorder a("a");
  // Registered between a and c, so it vanishes in the middle of the walk while a is still to be
  // called.
  auto* b = new TRecorder("b");
  TRecorder c("c");
  b->m_deleteSelf = true;
  DocumentActivityObserver::BroadcastDocumentListChanged();
  EXPECT_EQ(g_heard, (std::vector<std::string>{"c", "b", "a"}));
  g_heard.clear();
  DocumentActivityObserver::BroadcastDocumentListChanged();
  EXPECT_EQ(g_heard, (std::vector<std::string>{"c", "a"}));
}

TEST_F(ActivityFixture, SuspendedAndDeferredBroadcastsReachOnlyWhoTheyMust) {
  TRecorder a("a");
  DocumentActivityObserver::suspended = true;
  DocumentActivityObserver::BroadcastModifiedChanged(nullptr, TRUE);
  DocumentActivityObserver::BroadcastDocumentListChanged();
  EXPECT_TRUE(g_heard.empty());
  DocumentActivityObserver::BroadcastBeforeUndoRedo(nullptr);  // does not honour the suspension
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a"}));
  DocumentActivityObserver::suspended = false;
  g_heard.clear();
  // With the suspension lifted, the deferral alone must hold the list change back.
  DocumentActivityObserver::SetDeferListChanges(true);
  DocumentActivityObserver::BroadcastDocumentListChanged();
  EXPECT_TRUE(g_heard.empty());
}

TEST_F(ActivityFixture, AClosedDocumentIsAListChangeUnlessTheObserverSaysOtherwise) {
  TRecorder a("a");
  // The recorder overrides no handler for closing, so its entry comes from the base class turning
  // the event into a list change.
  DocumentActivityObserver::BroadcastDocumentClosed(nullptr);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a"}));
}

// The open documents the suspender compares.
std::vector<CDocument*> g_suspenderDocs;
std::vector<CDocument*> SuspenderDocs() { return g_suspenderDocs; }

TEST_F(ActivityFixture, TheOutermostSuspenderSendsOneListChangeOnlyWhenSomethingChanged) {
  struct Case {
    const char* name;
    // A plain function pointer: the lambdas capture nothing and reach the documents through the
    // arguments or g_suspenderDocs.
    void (*change)(CDocument& a, CDocument& b);
    size_t heard;
  };
  const Case cases[] = {
      {"nothing", [](CDocument&, CDocument&) {}, 0},
      {"a modified flag", [](CDocument& a, CDocument&) { a.SetModifiedFlag(TRUE); }, 1},
      {"a flag set and cleared again", [](CDocument& a, CDocument&) {
         a.SetModifiedFlag(TRUE);
         a.SetModifiedFlag(FALSE);
       }, 0},
      {"a document gone", [](CDocument&, CDocument&) { g_suspenderDocs.pop_back(); }, 1},
      {"the order", [](CDocument& a, CDocument& b) { g_suspenderDocs = {&b, &a}; }, 1},
  };
  SetOpenDocumentsSource(&SuspenderDocs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDocument a, b;
    // Filled before the outer suspender starts, since that is the state its end is compared with.
    g_suspenderDocs = {&a, &b};
    TRecorder recorder("r");
    g_heard.clear();
    {
      DocumentActivitySuspender outer;
      {
        DocumentActivitySuspender inner;
        c.change(a, b);
        // Sent in every case, yet "nothing" expects 0 calls: a suppressed broadcast is dropped,
        // not replayed later.
        DocumentActivityObserver::BroadcastDocumentListChanged();
      }
      // The inner scope ends silently and the outer still holds back.
      EXPECT_TRUE(DocumentActivityObserver::suspended);
      EXPECT_TRUE(g_heard.empty());
    }
    EXPECT_FALSE(DocumentActivityObserver::suspended);
    EXPECT_EQ(g_heard.size(), c.heard);
  }
  // The list still holds addresses of the last case's documents, which are destroyed by now, so
  // nothing may ask for it again.
  SetOpenDocumentsSource(nullptr);
}

}  // namespace
