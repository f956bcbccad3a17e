// The Sound class: a library sound attached by its export name, started
// through the mixer into a capture device, heard at the volume and pan its
// object sets; the end of the sound reaches onSoundComplete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "player/player.h"
#include "player/script_engine.h"
#include "player/sound.h"
#include "support/player_actions.h"
#include "support/player_movie.h"

using namespace playertest;

namespace {

constexpr int kFrames = 4410;  // 0.2 s at 22050 Hz

class Lines : public SPlayerMessageSink {
 public:
  void Trace(std::string_view text) override { lines.emplace_back(text); }
  void Report(std::string_view, bool, bool) override {}
  std::vector<std::string> lines;
};

using Arg = std::variant<double, std::string>;

// var.method(args...), its answer traced or dropped.
void Call(Actions& a, const std::string& var, const std::string& method, const std::vector<Arg>& args = {},
          bool trace = false) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    if (const double* d = std::get_if<double>(&*it)) {
      a.PushDouble(*d);
    } else {
      a.PushString(std::get<std::string>(*it));
    }
  }
  a.PushInt(int32_t(args.size())).PushString(var).Op(0x1C).PushString(method).Op(0x52);
  if (trace) {
    a.Trace();
  } else {
    a.Op(0x17);
  }
}

// var = new Sound(target name, or none).
void NewSound(Actions& a, const std::string& var, const char* target = nullptr) {
  a.PushString(var);
  if (target) a.PushString(target).Op(0x1C);
  a.PushInt(target ? 1 : 0).PushString("Sound").Op(0x40).Op(0x1D);
}

void TraceMember(Actions& a, const std::string& var, const std::string& member) {
  a.PushString(var).Op(0x1C).PushString(member).Op(0x4E).Trace();
}

// A movie with sound 1 (16-bit mono PCM at 22 kHz, a steady level)
// exported as "tone", and the actions as its first frame's.
std::vector<uint8_t> ToneMovie(const Actions& a) {
  BitWriter d;
  d.U16(1).U8(0x3A).U32(kFrames);  // PCM little-endian, 22 kHz, 16-bit, mono
  for (int i = 0; i < kFrames; ++i) d.U16(8000);
  BitWriter exports;
  exports.U16(1).U16(1).Str("tone");
  Movie m(8);
  m.Tag(14, d.Bytes(), true).Tag(56, exports.Bytes()).Tag(12, a.Bytes(), true).ShowFrame();
  return m.Bytes();
}

struct Heard {
  std::vector<int16_t> samples;  // interleaved stereo
  std::vector<std::string> lines;
};

// Plays the movie's first frame, mixes `buffers` buffers, then steps
// `frames` more frames (for what scripts hear after the sound).
Heard Play(const Actions& a, int buffers, int frames = 0) {
  NativePlayerWnd p;
  auto device = std::make_unique<SCaptureSoundDevice>();
  SCaptureSoundDevice* capture = device.get();
  p.SetSoundDevice(std::move(device));
  Lines sink;
  p.SetMessageSink(&sink);
  const std::vector<uint8_t> swf = ToneMovie(a);
  p.LoadMovieFromMemory(swf.data(), swf.size());
  p.Mixer()->Pump(buffers);
  for (int i = 0; i < frames; ++i) p.DoFrame();
  return {capture->samples, sink.lines};
}

// The largest level of one side (0 left, 1 right).
int Peak(const std::vector<int16_t>& s, int side) {
  int peak = 0;
  for (size_t i = size_t(side); i < s.size(); i += 2) peak = std::max(peak, std::abs(int(s[i])));
  return peak;
}

}  // namespace

TEST(SoundObject, VolumeAndPanScaleWhatTheMixerPlays) {
  struct Case {
    const char* what;
    double volume;
    double pan;
    int left, right;  // per cent of the plain level
  };
  const Case cases[] = {
      {"plain", 100, 0, 100, 100},
      {"half volume", 50, 0, 50, 50},
      {"panned right", 100, 100, 0, 100},
      {"half left", 100, -50, 100, 50},
      {"quiet and panned", 50, 100, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Actions a;
    NewSound(a, "s");
    Call(a, "s", "attachSound", {std::string("tone")});
    Call(a, "s", "setVolume", {c.volume});
    Call(a, "s", "setPan", {c.pan});
    Call(a, "s", "start");
    const Heard h = Play(a, 2);
    EXPECT_NEAR(Peak(h.samples, 0), 8000 * c.left / 100, 2);
    EXPECT_NEAR(Peak(h.samples, 1), 8000 * c.right / 100, 2);
  }
  // A transform sends the left input to the right output only.
  Actions b;
  NewSound(b, "s");
  Call(b, "s", "attachSound", {std::string("tone")});
  b.PushString("rl").PushInt(0).PushString("lr").PushInt(100).PushString("rr").PushInt(0).PushString("ll");
  b.PushInt(0).PushInt(4).Op(0x43);
  b.PushInt(1).PushString("s").Op(0x1C).PushString("setTransform").Op(0x52).Op(0x17);
  Call(b, "s", "start");
  const Heard h = Play(b, 2);
  EXPECT_EQ(Peak(h.samples, 0), 0);
  EXPECT_NEAR(Peak(h.samples, 1), 8000, 2);
}

TEST(SoundObject, ScriptsReadTheirSoundAndHearItsEnd) {
  Actions done;
  done.PushString("complete").Trace();
  Actions a;
  NewSound(a, "s");
  Call(a, "s", "getVolume", {}, true);
  Call(a, "s", "getPan", {}, true);
  TraceMember(a, "s", "duration");  // nothing attached yet
  Call(a, "s", "attachSound", {std::string("tone")});
  TraceMember(a, "s", "duration");
  Call(a, "s", "getPosition", {}, true);
  a.PushString("s").Op(0x1C).PushString("onSoundComplete").Function("", {}, done).Op(0x4F);
  Call(a, "s", "start");
  // 0.2 s is five buffers of 46 ms; the end is heard in the next frame.
  const Heard h = Play(a, 8, 1);
  EXPECT_EQ(h.lines, (std::vector<std::string>{"100", "0", "undefined", "200", "0", "complete"}));
}

TEST(SoundObject, ATargetThatIsGoneAnswersNothing) {
  Actions failed;
  failed.PushString("loaded").PushString("ok").Op(0x1C).Op(0x47).Trace();
  Actions a;
  NewSound(a, "s", "nowhere");  // undefined: a Sound of no clip
  NewSound(a, "m", nullptr);
  a.PushString("m").Op(0x1C).PushString("onLoad").Function("", {"ok"}, failed).Op(0x4F);
  // A clip path that names no clip: no volume to read or set.
  a.PushString("q").PushString("missing").PushInt(1).PushString("Sound").Op(0x40).Op(0x1D);
  Call(a, "q", "setVolume", {20.0});
  Call(a, "q", "getVolume", {}, true);
  // An unknown library name attaches nothing: start plays nothing.
  Call(a, "m", "attachSound", {std::string("no such sound")});
  TraceMember(a, "m", "duration");
  Call(a, "m", "start");
  // Sounds from addresses are refused: onLoad hears false.
  Call(a, "m", "loadSound", {std::string("http://example.invalid/a.mp3"), 1.0});
  const Heard h = Play(a, 2, 1);
  EXPECT_EQ(h.lines, (std::vector<std::string>{"undefined", "undefined", "loadedfalse"}));
  EXPECT_EQ(Peak(h.samples, 0), 0);
}

TEST(SoundObject, StopEndsTheTargetsSounds) {
  Actions a;
  NewSound(a, "s");
  Call(a, "s", "attachSound", {std::string("tone")});
  Call(a, "s", "start");
  Call(a, "s", "stop");
  const Heard h = Play(a, 2);
  EXPECT_EQ(Peak(h.samples, 0), 0);
}
