// A byte-string comparison for tests that says where two byte strings first
// differ, for EXPECT_TRUE(SameBytes(got, want)).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

namespace kovrin::test {

inline ::testing::AssertionResult SameBytes(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  std::ostringstream o;
  o << "sizes " << got.size() << " and " << want.size() << ", first difference at " << i << ":";
  for (size_t k = i; k < i + 8; ++k) {
    o << " [" << (k < got.size() ? int(got[k]) : -1) << "/" << (k < want.size() ? int(want[k]) : -1) << "]";
  }
  return ::testing::AssertionFailure() << o.str();
}

}  // namespace kovrin::test
