// The sound encodings of SWF sound tags: the SWF ADPCM encoder, the rate
// table, and the MP3 encoder seam. The application installs its encoder
// (media/lame_mp3.h) through SetMp3Encoder; without one MP3 output carries
// no frames.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

class CSwf;

// 5512, 11025, 22050, 44100 Hz for the rate indexes 0..3 (clamped).
int SampleRateFromIndex(int index);
// The index of the first of 5512, 11025, 22050 Hz not below `rate`, else 3.
int SampleRateIndexFor(int rate);
// The table rate of the rate's own index.
inline int SnapSampleRate(int rate) { return SampleRateFromIndex(SampleRateIndexFor(rate)); }

// Writes `frameCount` sample frames of interleaved 16-bit samples as SWF
// ADPCM with `codeBits` (2..5) bits per sample into the writer's bit stream;
// the 2-bit code size first when `writeCodeSize`. Packets of 4096 sample
// frames each start with the raw sample and the 6-bit step index of every
// channel.
void EncodeAdpcm(CSwf& swf, int frameCount, int channels, const short* samples, int codeBits, bool writeCodeSize);

// An MP3 encoder for one stream of interleaved 16-bit PCM.
class IMp3Encoder {
 public:
  virtual ~IMp3Encoder() = default;
  // Appends the MPEG frames that the samples complete; with `last` the
  // encoder is drained. `delaySamples` receives the encoder's delay on the
  // first call.
  virtual void Encode(const short* samples, int frames, bool last, std::vector<BYTE>& out, int& delaySamples) = 0;
};
class IMp3EncoderFactory {
 public:
  virtual ~IMp3EncoderFactory() = default;
  // Null when no format fits the rate, channels and format index.
  virtual IMp3Encoder* Create(int rate, int channels, int formatIndex) = 0;
};
// Installs the encoder factory (none by default); answers the previous one.
IMp3EncoderFactory* SetMp3Encoder(IMp3EncoderFactory* factory);
IMp3EncoderFactory* GetMp3Encoder();
