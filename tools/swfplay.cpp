// swfplay: plays a movie headless through the built-in player, prints every
// trace line to stdout as it happens and writes a frame as PNG.
//
//   swfplay [--frames N] [--png OUT.png] [--frame K] [--scale S] [--render-each] [--errors] [--http] [--date MS] FILE.swf
//
// Loads FILE.swf, runs N frames without waiting for the clock (the first is
// the frame shown on loading) and writes frame K (0 = the first) rendered at
// the movie's size times S. --render-each renders every frame it runs, as
// the stage and a test in the player do (a frame can fail to draw where the
// one written as PNG draws well). The movie's clock (getTimer) is the frames'
// own: it starts at 0 and advances one frame time per frame, as if each
// frame had taken its time. --errors also prints the player's error reports
// to stderr.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/frame_png.h"
#include "player/player.h"
#include "player/script_engine.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: swfplay [--frames N] [--png OUT.png] [--frame K] [--scale S] [--render-each] [--errors] [--http] "
               "[--date MS] FILE.swf\n");
  return 2;
}

class ConsoleSink : public SPlayerMessageSink {
 public:
  explicit ConsoleSink(bool errors) : m_errors(errors) {}
  void Trace(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  void Report(std::string_view text, bool, bool) override {
    if (!m_errors) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  void Message(std::string_view text) override { Report(text, false, false); }

 private:
  bool m_errors;
};

void RenderFrame(NativePlayerWnd& player, const SPlayerTarget& target) {
  player.RenderArea({0, target.width, 0, target.height});
}

bool WriteFrame(NativePlayerWnd& player, SPlayerTarget& target, const std::string& path) {
  RenderFrame(player, target);
  const std::vector<uint8_t> png = EncodeFramePng(target.bits, target.width, target.height, target.stride);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return !png.empty() && bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 1, frame = 0;
  double scale = 1.0;
  bool errors = false, http = false, hasDate = false, renderEach = false;
  long long dateOrigin = 0;
  std::string png, file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--frames") {
      const char* v = next();
      if (!v) return Usage();
      frames = std::atoi(v);
    } else if (a == "--frame") {
      const char* v = next();
      if (!v) return Usage();
      frame = std::atoi(v);
    } else if (a == "--scale") {
      const char* v = next();
      if (!v) return Usage();
      scale = std::atof(v);
    } else if (a == "--png") {
      const char* v = next();
      if (!v) return Usage();
      png = v;
    } else if (a == "--date") {
      // Scripts' dates start at this time (milliseconds since 1970) and
      // advance with the frames, so that runs can be compared.
      const char* v = next();
      if (!v) return Usage();
      dateOrigin = std::atoll(v);
      hasDate = true;
    } else if (a == "--render-each") {
      renderEach = true;
    } else if (a == "--errors") {
      errors = true;
    } else if (a == "--http") {
      http = true;
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      file = a;
    }
  }
  if (file.empty() || scale <= 0 || scale > 16) return Usage();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "swfplay: cannot read %s\n", file.c_str());
    return 1;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  NativePlayerWnd player;
  player.noHttp = !http;
  player.SetLoop(true);
  ConsoleSink sink(errors);
  player.SetMessageSink(&sink);
  player.UseVirtualClock();
  if (hasDate) player.SetDateOrigin(dateOrigin);
  // The size is known only from the header: a first pass reads it.
  {
    NativePlayerWnd probe;
    if (!probe.LoadMovieFromBytes(bytes.data(), bytes.size(), file)) {
      std::fprintf(stderr, "swfplay: %s is not a movie\n", file.c_str());
      return 1;
    }
    const SFixedRect& r = probe.rootLevel.frameRect;
    int w = int((r.xhi - r.xlo) / 20.0 * scale + 0.5), h = int((r.yhi - r.ylo) / 20.0 * scale + 0.5);
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    if (w > 8000) w = 8000;
    if (h > 8000) h = 8000;
    player.SetClientRect({0, w, 0, h});
  }
  const SFixedRect client = player.GetClientRect();
  SPlayerTarget target;
  target.width = client.xhi;
  target.height = client.yhi;
  target.stride = target.width;
  std::vector<uint32_t> pixels(size_t(target.width) * size_t(target.height), 0xFFFFFFFFu);
  target.bits = pixels.data();
  player.target = &target;
  player.LoadMovieFromBytes(bytes.data(), bytes.size(), file);

  const int last = frames > frame ? frames : frame + 1;
  for (int i = 0; i < last; ++i) {
    if (i == frame && !png.empty()) {
      if (!WriteFrame(player, target, png)) {
        std::fprintf(stderr, "swfplay: cannot write %s\n", png.c_str());
        return 1;
      }
    } else if (renderEach) {
      RenderFrame(player, target);
    }
    if (i + 1 < last) player.DoVirtualFrame();
  }
  return 0;
}
