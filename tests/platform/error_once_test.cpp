// Errors shown once per key until the next reset, at most 100 keys.
#include <gtest/gtest.h>

#include <string>

#include "platform/error_once.h"
#include "platform/services.h"

namespace {

TEST(ErrorOnce, EachKeyIsShownOnceUntilTheReset) {
  ScopedServices<> services;
  ResetErrorOnce();
  EXPECT_TRUE(ShowErrorOnce(CString(u"audio"), 7878));
  EXPECT_FALSE(ShowErrorOnce(CString(u"audio"), 7878));
  EXPECT_TRUE(ShowErrorOnce(CString(u"video"), 7878));
  ASSERT_EQ(services->messages.size(), 2u);
  EXPECT_EQ(services->messages[0].style & MB_ICONERROR, UINT(MB_ICONERROR));
  ResetErrorOnce();
  EXPECT_TRUE(ShowErrorOnce(CString(u"audio"), 7878));
  // Past 100 keys nothing more is shown.
  ResetErrorOnce();
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(ShowErrorOnce(CString::FromUtf8(std::to_string(i)), 7878));
  EXPECT_FALSE(ShowErrorOnce(CString(u"one more"), 7878));
  ResetErrorOnce();
}

}  // namespace
