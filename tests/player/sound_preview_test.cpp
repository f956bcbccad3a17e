// A preview's sound: heard from the place asked for, to its end or until it
// is stopped, on the device previews are given.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "player/sound.h"
#include "player/sound_preview.h"
#include "support/captured_sound_preview.h"

namespace sound_preview_test {

namespace {

// Stereo samples whose left and right channels differ and change at every
// frame.
std::vector<int16_t> Ramp(int frames) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i) {
    s.push_back(int16_t(std::lround(9000 * std::sin(i * 0.05))));
    s.push_back(int16_t(i % 3000 - 1500));
  }
  return s;
}

class SoundPreview : public test_support::CapturedSoundPreviewTest {};

TEST_F(SoundPreview, PlaysFromThePlaceAskedToItsEnd) {
  const std::vector<int16_t> source = Ramp(5000);
  SSoundPreview preview;
  EXPECT_FALSE(preview.IsPlaying());
  ASSERT_TRUE(preview.Play(source, 1200));
  ASSERT_NE(m_capture, nullptr);
  EXPECT_TRUE(preview.IsPlaying());
  EXPECT_EQ(m_capture->rate, SSoundPreview::kRate);
  preview.GetMixer()->Pump(6);
  ASSERT_GE(m_capture->samples.size(), size_t(3800 * 2));
  for (size_t i = 0; i < size_t(3800 * 2); ++i)
    ASSERT_EQ(m_capture->samples[i], source[size_t(1200 * 2) + i]) << "sample " << i;
  // Silence after the end, and the preview has ended.
  for (size_t i = size_t(3800 * 2); i < m_capture->samples.size(); ++i) ASSERT_EQ(m_capture->samples[i], 0);
  EXPECT_FALSE(preview.IsPlaying());
}

TEST_F(SoundPreview, StopAndAnotherPlayEndWhatPlayed) {
  SSoundPreview preview;
  ASSERT_TRUE(preview.Play(Ramp(44100)));
  preview.GetMixer()->Pump(1);
  preview.Stop();
  EXPECT_FALSE(preview.IsPlaying());
  const size_t heard = m_capture->samples.size();
  preview.GetMixer()->Pump(2);
  for (size_t i = heard; i < m_capture->samples.size(); ++i) ASSERT_EQ(m_capture->samples[i], 0) << "after the stop";

  // A new sound replaces the old: only it is heard.
  ASSERT_TRUE(preview.Play(Ramp(44100)));
  const std::vector<int16_t> second(2000, 1000);
  ASSERT_TRUE(preview.Play(second));
  const size_t from = m_capture->samples.size();
  preview.GetMixer()->Pump(1);
  for (size_t i = from; i < from + 1000; ++i) ASSERT_EQ(m_capture->samples[i], 1000);

  // Nothing to play, or a place beyond the end: refused.
  EXPECT_FALSE(preview.Play({}));
  EXPECT_FALSE(preview.Play(Ramp(100), 100));
  EXPECT_FALSE(preview.IsPlaying());
}

TEST(SoundPreviewDevice, NoDeviceHearsNothing) {
  SSoundPreview::SetDeviceFactory([] { return std::unique_ptr<SSoundDevice>(); });
  SSoundPreview preview;
  EXPECT_FALSE(preview.Play(Ramp(1000)));
  EXPECT_FALSE(preview.IsPlaying());
  SSoundPreview::SetDeviceFactory({});
}

}  // namespace

}  // namespace sound_preview_test
