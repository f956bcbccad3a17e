// CMediaSoundPreview: hears a sound or video file's sound while its preview
// plays (the open dialog's preview of a sound, the Play buttons of the
// import dialog's pages). The sound is decoded aside, at the sound card's
// rate, and starts once it is; a stop or another sound before then drops
// it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "player/sound_preview.h"

class CMediaObj;

class CMediaSoundPreview {
 public:
  // The longest stretch of sound a play decodes and holds.
  static constexpr int kMaxPreviewSeconds = 600;

  CMediaSoundPreview() = default;
  ~CMediaSoundPreview();
  CMediaSoundPreview(const CMediaSoundPreview&) = delete;
  CMediaSoundPreview& operator=(const CMediaSoundPreview&) = delete;

  // Plays the media's sound from `seconds` on (nothing without sound).
  void Play(const CMediaObj& media, double seconds = 0);
  void Stop();
  // Whether the sound is asked for: being decoded or being heard.
  bool IsActive() const;
  // Whether the sound card has it now.
  bool IsHeard() const;
  // Waits for a decoding under way (tests).
  void WaitDecoded();
  SSoundPreview& GetOutput() { return m_output; }

 private:
  void Join();
  mutable std::mutex m_mutex;
  SSoundPreview m_output;
  std::thread m_worker;
  // Bumped by every play and stop: a decoding of an earlier one is dropped.
  std::atomic<unsigned> m_serial{0};
  // The play whose sound is being decoded (0: none).
  std::atomic<unsigned> m_decodingFor{0};
};
