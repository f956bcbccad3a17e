/*
 * Both functions work on whole buffers in memory and create and release their own codec handle in
 * each call, so no codec settings carry over from one call to the next.
 */
#include "mp3_reference.h"

#include <algorithm>

#include <lame/lame.h>
#include <mpg123.h>

namespace playertest {

std::vector<uint8_t> EncodeMp3Mono(const std::vector<int16_t>& pcm, int rate) {
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, rate);
  lame_set_out_samplerate(lame, rate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 48);
  lame_set_bWriteVbrTag(lame, 0);
  std::vector<uint8_t> mp3;
  if (lame_init_params(lame) == 0) {
    std::vector<int16_t> in = pcm;
    // LAME's worst case is 1.25 bytes per sample plus 7200, so 1152 samples need 8640 bytes and
    // get 9504.
    mp3.resize(in.size() * 2 + 7200);
    const int n = lame_encode_buffer(lame, in.data(), in.data(), int(in.size()), mp3.data(), int(mp3.size()));
    // The flush writes the frames LAME still holds right behind the first n bytes; a negative n is
    // an error, skips the flush and leaves the result empty.
    const int tail = n < 0 ? 0 : lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n);
    mp3.resize(size_t(std::max(0, n + tail)));
  }
  lame_close(lame);
  return mp3;
}

std::vector<int16_t> DecodeMp3Mono(const std::vector<uint8_t>& mp3, int rate) {
  std::vector<int16_t> out;
  mpg123_init();
  mpg123_handle* h = mpg123_new(nullptr, nullptr);
  if (!h) return out;
  // Clears the default output formats so that the next call leaves just one allowed.
  mpg123_format_none(h);
  mpg123_format(h, rate, MPG123_MONO, MPG123_ENC_SIGNED_16);
  mpg123_open_feed(h);
  mpg123_feed(h, mp3.data(), mp3.size());
  unsigned char buf[8192];
  size_t got = 0;
  int status;
  // MPG123_NEW_FORMAT can arrive without samples and must not end the loop; the last read may
  // return samples along with a stopping status, so they are appended before the break.
  while ((status = mpg123_read(h, buf, sizeof buf, &got)) == MPG123_OK || status == MPG123_NEW_FORMAT || got > 0) {
    const int16_t* s = reinterpret_cast<const int16_t*>(buf);
    out.insert(out.end(), s, s + got / 2);
    if (status != MPG123_OK && status != MPG123_NEW_FORMAT) break;
  }
  mpg123_close(h);
  mpg123_delete(h);
  return out;
}

}  // namespace playertest
