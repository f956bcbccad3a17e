// libFuzzer entry of the action interpreter: any bytes as the action list of
// a movie's first frame (versions 4 to 7 by the first byte), run under the
// action budget, then two more frames.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/player.h"
#include "player/script_engine.h"

namespace {
class NullSink : public SPlayerMessageSink {
 public:
  void Trace(std::string_view) override {}
  void Report(std::string_view, bool, bool) override {}
};

void Put16(std::vector<uint8_t>& v, unsigned x) {
  v.push_back(uint8_t(x & 0xFF));
  v.push_back(uint8_t(x >> 8));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 60000) return 0;
  const int version = 4 + data[0] % 4;
  std::vector<uint8_t> swf = {'F', 'W', 'S', uint8_t(version), 0, 0, 0, 0, 0x30, 0x0A, 0x00, 0xA0, 0x00, 0x0C, 1, 0};
  // DoAction with a long header, then ShowFrame and End.
  Put16(swf, (12 << 6) | 0x3F);
  const uint32_t len = uint32_t(size - 1 + 1);
  for (int i = 0; i < 4; ++i) swf.push_back(uint8_t(len >> (8 * i)));
  swf.insert(swf.end(), data + 1, data + size);
  swf.push_back(0);
  Put16(swf, 1 << 6);
  Put16(swf, 0);
  const uint32_t total = uint32_t(swf.size());
  for (int i = 0; i < 4; ++i) swf[4 + i] = uint8_t(total >> (8 * i));
  NativePlayerWnd player;
  NullSink sink;
  player.SetMessageSink(&sink);
  player.Engine()->actionLimit = 20000;
  player.LoadMovieFromMemory(swf.data(), swf.size());
  player.DoFrame();
  player.DoFrame();
  return 0;
}
