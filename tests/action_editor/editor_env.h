// Set-up of the action editor's window tests: the toolkit started once per
// process, settings in memory, the script front end installed.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/profile.h"
#include "platform/services.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

class wxFrame;
class wxWindow;

namespace editor_test {

bool EnsureToolkit();
using test_support::Pump;
using test_support::PumpUntil;
using test_support::Screenshot;

class EditorWindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  wxFrame* Frame();
  // Lays `window` out over the whole test frame and lets it paint.
  void FillFrame(wxWindow* window);
  ScopedAppProfile m_profile;
  std::unique_ptr<ScopedServices<ScriptedServices>> m_services;
  wxFrame* m_frame = nullptr;
};

}  // namespace editor_test
