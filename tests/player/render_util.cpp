#include "render_util.h"

#include <gtest/gtest.h>

#include "player/frame_png.h"
#include "support/artifacts.h"

namespace playertest {

void Frame::Save(const std::string& suffix) const {
  const std::vector<uint8_t> png = EncodeFramePng(pixels.data(), width, height, width);
  std::string name;
  if (!suffix.empty()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    name = std::string(info->test_suite_name()) + "." + info->name() + "_" + suffix;
  }
  kovrin::test::WriteArtifact(".png", png, name);
}

TestPlayer::TestPlayer(int width, int height, bool antialias) {
  m_player.highQuality = antialias;
  m_player.SetLoop(true);
  SizeTarget(width, height);
}

void TestPlayer::SizeTarget(int width, int height) {
  m_pixels.assign(size_t(width) * size_t(height), 0);
  m_target.bits = m_pixels.data();
  m_target.width = width;
  m_target.height = height;
  m_target.stride = width;
  m_player.SetClientRect({0, width, 0, height});
  m_player.target = &m_target;
}

void TestPlayer::Resize(int width, int height) {
  SizeTarget(width, height);
  m_player.ClientResized();
}

void TestPlayer::Load(const std::vector<uint8_t>& swf, SEditorObjects* editor) {
  m_player.LoadMovieFromMemory(swf.data(), swf.size(), editor);
}

bool TestPlayer::LoadFile(const std::vector<uint8_t>& bytes) {
  return m_player.LoadMovieFromBytes(bytes.data(), bytes.size(), "test.swf");
}

Frame TestPlayer::Render() {
  m_player.RenderArea({0, m_target.width, 0, m_target.height});
  Frame f;
  f.width = m_target.width;
  f.height = m_target.height;
  f.pixels = m_pixels;
  return f;
}

Frame RenderMovie(const std::vector<uint8_t>& swf, int width, int height, bool antialias, int extraFrames) {
  TestPlayer p(width, height, antialias);
  p.Load(swf);
  for (int i = 0; i < extraFrames; ++i) p.Player().DoFrame();
  return p.Render();
}

Rgba Over(Rgba top, double coverage, Rgba bottom) {
  const double a = top.a / 255.0 * coverage;
  auto ch = [&](int t, int b) { return int(t * a + b * (1 - a) + 0.5); };
  return {ch(top.r, bottom.r), ch(top.g, bottom.g), ch(top.b, bottom.b), 255};
}

}  // namespace playertest
