// Movie objects taken out of their trees wait in the deferred-deletion list
// until the program deletes them (the document does when it closes). A
// test that builds objects without a document is such a program: after
// each test its waiting objects are deleted, so that nothing one test
// removed outlives it (and the leak checker sees only real leaks).
#include <gtest/gtest.h>

#include "model/dorvo_obj.h"

namespace {

class CDeferredDeletions : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { CDorvoObj::DeletePendingObjects(); }
};

const bool g_installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new CDeferredDeletions);
  return true;
}();

}  // namespace

// Named on the link line of every test program, so that this file is
// linked into each one.
extern "C" void KovrinTestCleanup() {}
