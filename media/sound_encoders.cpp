#include "media/sound_encoders.h"

#include <algorithm>
#include <cstdlib>

#include "swf/format/swf_writer.h"

namespace {

const int kStepSizes[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

const int kIndex2[2] = {-1, 2};
const int kIndex3[4] = {-1, -1, 2, 4};
const int kIndex4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
const int kIndex5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
const int* const kIndexTables[4] = {kIndex2, kIndex3, kIndex4, kIndex5};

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
  const int* indexTable = kIndexTables[codeBits - 2];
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
          if (kStepSizes[i] >= gap) {
            index = i;
            break;
          }
        }
        index = std::min(index, 63);
        swf.WriteBits(s, 16, true);
        swf.WriteBits(index, 6, false);
        predicted[c] = s;
        stepIndex[c] = index;
        step[c] = kStepSizes[index];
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
      predicted[c] = std::clamp(sign ? predicted[c] - delta : predicted[c] + delta, -32768, 32767);
      stepIndex[c] = std::clamp(stepIndex[c] + indexTable[code], 0, 88);
      step[c] = kStepSizes[stepIndex[c]];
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
