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
class wxFrame;
class wxPanel;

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

// A window test with a shown frame holding one empty panel for the
// controls under test; the frame goes with the test.
class PanelWindowTest : public WindowTest {
 protected:
  // A negative x places the frame where the toolkit likes.
  PanelWindowTest(const char* title, int width, int height, int x = -1, int y = -1)
      : m_title(title), m_width(width), m_height(height), m_x(x), m_y(y) {}
  void SetUp() override;
  void TearDown() override;
  wxFrame* m_frame = nullptr;
  wxPanel* m_panel = nullptr;

 private:
  const char* m_title;
  int m_width, m_height, m_x, m_y;
};

}  // namespace fw_test
