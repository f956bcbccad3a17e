// A media's sound in a preview: decoded aside at the sound card's rate and
// heard from the place asked for; a stop before the decoding ends keeps it
// silent; media without sound play nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/media_sound_preview.h"
#include "media/media_obj.h"
#include "player/sound.h"
#include "player/sound_preview.h"
#include "support/captured_sound_preview.h"

namespace media_sound_preview_test {

namespace {

class MediaSoundPreview : public test_support::CapturedSoundPreviewTest {
 protected:
  void SetUp() override {
    CapturedSoundPreviewTest::SetUp();
    // Two seconds of a mono tone at the card's own rate.
    m_source.resize(2 * 22050);
    for (size_t i = 0; i < m_source.size(); ++i) m_source[i] = short(std::lround(20000 * std::sin(double(i) * 0.03)));
    m_media.OpenPcm(m_source.data(), int(m_source.size()), 22050, 1, 2);
  }
  std::vector<short> m_source;
  CMediaObj m_media;
};

TEST_F(MediaSoundPreview, PlaysFromThePlaceAskedFor) {
  CMediaSoundPreview preview;
  preview.Play(m_media, 1.0);
  EXPECT_TRUE(preview.IsActive());
  preview.WaitDecoded();
  ASSERT_TRUE(preview.IsHeard());
  ASSERT_NE(m_capture, nullptr);
  preview.GetOutput().GetMixer()->Pump(3);
  ASSERT_GE(m_capture->samples.size(), size_t(6000));
  for (size_t i = 0; i < 3000; ++i) {
    ASSERT_EQ(m_capture->samples[2 * i], m_source[22050 + i]) << i;
    ASSERT_EQ(m_capture->samples[2 * i + 1], m_source[22050 + i]) << i;
  }
  preview.Stop();
  EXPECT_FALSE(preview.IsActive());
}

TEST_F(MediaSoundPreview, AStopOrANewerPlayWinsOverADecodingUnderWay) {
  CMediaSoundPreview preview;
  preview.Play(m_media, 0);
  preview.Stop();
  preview.WaitDecoded();
  EXPECT_FALSE(preview.IsHeard()) << "stopped before it was decoded";
  EXPECT_FALSE(preview.IsActive());
  // Past the end, or no sound at all: nothing.
  preview.Play(m_media, 5.0);
  preview.WaitDecoded();
  EXPECT_FALSE(preview.IsHeard());
  CMediaObj silent;
  preview.Play(silent, 0);
  EXPECT_FALSE(preview.IsActive());
}

}  // namespace

}  // namespace media_sound_preview_test
