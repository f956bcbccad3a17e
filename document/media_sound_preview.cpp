/*
 * Decodes a media object's sound on a worker thread and starts the output once the samples are
 * ready. Play stops and joins the previous worker first, so at most one runs, whereas Stop
 * silences the output without waiting for the decoding to finish. The mutex guards the output, and
 * the serial ties each decoding to the play that asked for it.
 */
#include "document/media_sound_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "media/media_obj.h"

CMediaSoundPreview::~CMediaSoundPreview() {
  Stop();
  Join();
}

void CMediaSoundPreview::Join() {
  if (m_worker.joinable()) m_worker.join();
}

void CMediaSoundPreview::Play(const CMediaObj& media, double seconds) {
  Stop();
  Join();
  if (!media.HasAudio()) return;
  const double duration = media.GetAudioDuration();
  // The negated comparison also turns away a NaN duration.
  if (!(duration > 0) || !std::isfinite(seconds)) return;
  // The decoding works on a copy: the caller's media may go meanwhile.
  auto copy = std::make_shared<CMediaObj>();
  copy->Copy(media);
  const unsigned serial = ++m_serial;
  const int64_t start = int64_t(std::clamp(seconds, 0.0, duration) * SSoundPreview::kRate);
  // Set before the thread starts, so IsActive answers true as soon as Play returns.
  m_decodingFor = serial;
  m_worker = std::thread([this, copy, serial, start, duration] {
    // From the place asked for, at most ten minutes: a preview holds no
    // more in memory than that.
    const int64_t total = int64_t(std::ceil(duration * SSoundPreview::kRate));
    const int64_t frames = std::min<int64_t>(total - start, int64_t(kMaxPreviewSeconds) * SSoundPreview::kRate);
    std::vector<int16_t> samples(size_t(std::max<int64_t>(frames, 0)) * 2);
    const int got = frames > 0 ? copy->ReadPcm(start, int(frames), SSoundPreview::kRate, 2, samples.data()) : 0;
    samples.resize(size_t(std::max(got, 0)) * 2);
    std::lock_guard<std::mutex> g(m_mutex);
    // Checked under the mutex Stop takes: a Stop either comes first and the samples are dropped,
    // or comes later and silences them.
    if (serial == m_serial) m_output.Play(std::move(samples), 0);
    m_decodingFor = 0;
  });
}

void CMediaSoundPreview::Stop() {
  std::lock_guard<std::mutex> g(m_mutex);
  ++m_serial;
  m_output.Stop();
}

bool CMediaSoundPreview::IsActive() const {
  const unsigned decoding = m_decodingFor;
  return (decoding != 0 && decoding == m_serial) || IsHeard();
}

bool CMediaSoundPreview::IsHeard() const {
  std::lock_guard<std::mutex> g(m_mutex);
  return m_output.IsPlaying();
}

void CMediaSoundPreview::WaitDecoded() { Join(); }
