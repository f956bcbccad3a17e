// Set-up of the framework's window tests: the toolkit started once per
// process (false without a display), an event loop that runs until
// something happened, screenshots of windows for the artifacts folder, and
// settings in memory.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/profile.h"
#include "platform/services.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

class wxWindow;

namespace fw_test {

bool EnsureToolkit();
using test_support::Pump;
using test_support::PumpUntil;
using test_support::Screenshot;

// Fresh in-memory settings and scripted services for each test.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ScopedAppProfile m_profile;
  std::unique_ptr<ScopedServices<ScriptedServices>> m_services;
};

}  // namespace fw_test
