// The sound card through PortAudio: a blocking output stream of 16-bit
// stereo at the mixer's rate.
#include <portaudio.h>

#include "player/sound.h"

namespace {

class PortAudioDevice : public SSoundDevice {
 public:
  ~PortAudioDevice() override {
    Close();
    if (m_initialised) Pa_Terminate();
  }
  bool Init() {
    m_initialised = Pa_Initialize() == paNoError;
    return m_initialised;
  }
  bool Open(int rate, int channels) override {
    if (m_stream) return true;
    if (Pa_OpenDefaultStream(&m_stream, 0, channels, paInt16, rate, SSoundMix::kBufferFrames, nullptr, nullptr) !=
        paNoError) {
      m_stream = nullptr;
      return false;
    }
    if (Pa_StartStream(m_stream) != paNoError) {
      Pa_CloseStream(m_stream);
      m_stream = nullptr;
      return false;
    }
    // What the stream holds before the card plays it: a buffer written is
    // heard that much later.
    const PaStreamInfo* info = Pa_GetStreamInfo(m_stream);
    m_latency = info ? int(info->outputLatency * rate) : 0;
    return true;
  }
  int LatencyFrames() const override { return m_stream ? m_latency : 0; }
  void Write(const int16_t* samples, size_t frames) override {
    if (m_stream) Pa_WriteStream(m_stream, samples, (unsigned long)frames);
  }
  void Close() override {
    if (!m_stream) return;
    Pa_StopStream(m_stream);
    Pa_CloseStream(m_stream);
    m_stream = nullptr;
  }

 private:
  PaStream* m_stream = nullptr;
  bool m_initialised = false;
  int m_latency = 0;
};

}  // namespace

std::unique_ptr<SSoundDevice> CreatePortAudioDevice() {
  auto d = std::make_unique<PortAudioDevice>();
  if (!d->Init()) return nullptr;
  return d;
}
