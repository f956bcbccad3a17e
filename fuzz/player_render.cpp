// libFuzzer entry of the built-in player: any bytes loaded as a movie file
// ("FWS" or "CWS"), its first frames stepped and rendered anti-aliased and
// plain, and a hit test. Seed it with the SWF corpus:
//   mkdir -p /tmp/player-fuzz && scripts/fuzz player_render /tmp/player-fuzz ../shared/corpus/swf
#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool aa : {true, false}) {
    std::vector<uint32_t> pixels(64 * 48);
    SPlayerTarget target;
    target.bits = pixels.data();
    target.width = 64;
    target.height = 48;
    target.stride = 64;
    NativePlayerWnd player;
    player.SetClientRect({0, 64, 0, 48});
    player.highQuality = aa;
    player.target = &target;
    if (!player.LoadMovieFromBytes(data, size, "fuzz.swf")) return 0;
    for (int i = 0; i < 3; ++i) {
      player.RenderArea({0, 64, 0, 48});
      player.DoFrame();
    }
    (void)player.display.HitTest({32, 24});
  }
  return 0;
}
