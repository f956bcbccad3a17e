// A test fixture whose sound previews play into a capture device instead of
// the sound card, so that a test reads the samples a user would hear.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "player/sound.h"
#include "player/sound_preview.h"

namespace test_support {

class CapturedSoundPreviewTest : public testing::Test {
 protected:
  void SetUp() override {
    SSoundPreview::SetDeviceFactory([this] {
      auto device = std::make_unique<SCaptureSoundDevice>();
      m_capture = device.get();
      return device;
    });
  }
  void TearDown() override { SSoundPreview::SetDeviceFactory({}); }
  SCaptureSoundDevice* m_capture = nullptr;
};

}  // namespace test_support
