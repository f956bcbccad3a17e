/*
 * Encodes interleaved 16-bit samples as SWF ADPCM straight into a writer's bit stream, maps sample
 * rates to the rate table, and holds the MP3 encoder factory shared by the whole program. The
 * ADPCM encoder keeps no state between calls, so each call starts a packet of its own.
 */
#include "media/sound_encoders.h"

#include <algorithm>
#include <cstdlib>

#include "swf/format/swf_adpcm.h"
#include "swf/format/swf_writer.h"

namespace {

// Not owned: replacing the factory deletes nothing, so whoever installs one keeps it alive while
// it is set.
IMp3EncoderFactory* g_mp3Encoder = nullptr;

}  // namespace

int SampleRateFromIndex(int index) {
  static const int kRates[4] = {5512, 11025, 22050, 44100};
  return kRates[std::clamp(index, 0, 3)];
}

int SampleRateIndexFor(int rate) {
  if (rate <= 5512) return 0;
  if (rate <= 11025) return 1;
  if (rate <= 22050) return 2;
  return 3;
}

void EncodeAdpcm(CSwf& swf, int frameCount, int channels, const short* samples, int codeBits, bool writeCodeSize) {
  codeBits = std::clamp(codeBits, 2, 5);
  channels = std::clamp(channels, 1, 2);
  const int* indexTable = kAdpcmIndexTables[codeBits - 2];
  const int signBit = 1 << (codeBits - 1);
  int predicted[2] = {0, 0}, stepIndex[2] = {0, 0}, step[2] = {0, 0};
  if (writeCodeSize) swf.WriteBits(codeBits - 2, 2, false);
  const long total = long(frameCount) * channels;
  for (int n = 0; n < frameCount; ++n) {
    const short* frame = samples + long(n) * channels;
    if (n % 4096 == 0) {
      for (int c = 0; c < channels; ++c) {
        const int s = frame[c];
        const long next = long(n) * channels + c + 1;
        // The last value of the input has nothing after it: the smallest
        // step then.
        const int t = next < total ? samples[next] : s;
        const int gap = std::abs(t - s);
        int index = 88;
        for (int i = 0; i < 89; ++i) {
          if (kAdpcmStepSizes[i] >= gap) {
            index = i;
            break;
          }
        }
        // The packet header has only 6 bits for the index, so it stops at 63, although later steps
        // may climb to 88.
        index = std::min(index, 63);
        swf.WriteBits(s, 16, true);
        swf.WriteBits(index, 6, false);
        predicted[c] = s;
        stepIndex[c] = index;
        step[c] = kAdpcmStepSizes[index];
      }
      continue;
    }
    for (int c = 0; c < channels; ++c) {
      int diff = frame[c] - predicted[c];
      int sign = 0;
      if (diff < 0) {
        sign = signBit;
        diff = -diff;
      }
      // Half of the smallest step fraction is added up front, as a decoder does. With 4 bits, step
      // 16 and a difference of 20, delta starts at 2, the code becomes 5 and delta 22.
      int delta = step[c] >> (codeBits - 1);
      int code = 0;
      int s = step[c];
      for (int k = codeBits - 2; k >= 0; --k) {
        if (diff >= s) {
          code |= 1 << k;
          delta += s;
          if (k > 0) diff -= s;
        }
        s >>= 1;
      }
      // The next difference is taken from the value a decoder will have rebuilt, not from the true
      // sample, so errors do not pile up.
      predicted[c] = std::clamp(sign ? predicted[c] - delta : predicted[c] + delta, -32768, 32767);
      stepIndex[c] = std::clamp(stepIndex[c] + indexTable[code], 0, 88);
      step[c] = kAdpcmStepSizes[stepIndex[c]];
      swf.WriteBits(code | sign, codeBits, false);
    }
  }
}

IMp3EncoderFactory* SetMp3Encoder(IMp3EncoderFactory* factory) {
  IMp3EncoderFactory* old = g_mp3Encoder;
  g_mp3Encoder = factory;
  return old;
}

IMp3EncoderFactory* GetMp3Encoder() { return g_mp3Encoder; }
