// CMoviePreview: the window in which a video file plays (the file dialog's
// movie window, and the preview window's for the videos it shows): its
// pictures, fitted into it with their aspect ratio on black, and its sound.
// The pictures (and the sound first) are read on a thread of their own, the
// pictures already scaled to the window, so that the dialog stays
// responsive; playing starts with the first picture read and loops once
// the whole file (or as much as a preview keeps) is read, the sound with
// it.
#pragma once

#include <wx/timer.h>
#include <wx/window.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "controls/ui_thread_call.h"
#include "platform/cstring.h"

class CMediaObj;
class CMediaSoundPreview;

class CMoviePreview : public wxWindow {
 public:
  // At most this many pictures, and bytes of them, are kept of a file.
  static constexpr int kMaxPictures = 600;
  static constexpr size_t kMaxBytes = size_t(64) << 20;

  // `border`: the window's border style (a window inside another has none).
  CMoviePreview(wxWindow* parent, int id, long border = wxBORDER_SIMPLE);
  ~CMoviePreview() override;

  // Starts reading the file's video; false when it holds none.
  bool Open(const CString& path);
  // Starts reading the pictures of a decoded media (of a copy of it, so
  // that the media may go meanwhile), with its sound when `withSound`;
  // false when it holds no pictures that decode here. It plays once, then
  // stops on its last picture.
  bool OpenMedia(const CMediaObj& media, bool withSound);
  // Plays from the picture shown.
  void Play();
  // Stops where it is, the picture staying.
  void Pause();
  // Shows the picture at `ms` milliseconds and stops there.
  void Seek(long ms);
  // Where it plays, in milliseconds from the start (the picture shown).
  long GetPosition() const;
  // Stops and goes back to the first picture.
  void Stop();
  // Stops reading and shows nothing.
  void Close();
  bool IsPlaying() const { return m_timer.IsRunning(); }
  const CString& GetPath() const { return m_path; }
  // The pictures read so far, and the one shown.
  int GetPictureCount() const;
  int GetShownPicture() const { return m_shown; }
  // How many times a picture was drawn (for waiting on a redraw).
  int GetDrawCount() const { return m_draws; }
  // What the file's sound plays through.
  CMediaSoundPreview& GetSoundPlayer() { return *m_hearing; }

 private:
  struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
  };
  void OnPaint(wxPaintEvent&);
  void OnTimer(wxTimerEvent&);
  void StopReading();
  // Keeps a picture of w x h (32-bit, blue first) scaled to fit `box`;
  // false when no more are kept.
  bool KeepPicture(int w, int h, const unsigned char* bgra, const wxSize& box, size_t& kept);
  // The size pictures are kept at.
  wxSize PictureBox() const;
  // Plays the sound (once it is read) from the picture's time.
  void StartSound(int picture);

  CString m_path;
  wxTimer m_timer;
  int m_shown = -1;
  int m_draws = 0;
  double m_frameRate = 12;
  // A file loops; a media plays once.
  bool m_loop = true;
  // Shared with the reading thread.
  mutable std::mutex m_mutex;
  std::vector<std::shared_ptr<const Picture>> m_pictures;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_done{false};
  std::thread m_reader;
  std::shared_ptr<CMediaObj> m_sound;  // set by the reading thread
  std::unique_ptr<CMediaSoundPreview> m_hearing;
  bool m_soundStarted = false;
  // Paints the first picture of a media that waits on it once it is read.
  CUiThreadCall m_firstPicture{[this] { Refresh(false); }};
};
