// CPicture: a preview window. It draws a bitmap character fitted into its
// square, keeping the aspect ratio, over a checkerboard where the image is
// transparent, either the source pixels or the processed ones (crop,
// resolution, effect, adjustments, key colour); or it previews a file: an
// image, a metafile, a SWF movie or movie document (played, looping), a
// sound (heard, with its waveform) or a video (played with its sound, in a
// movie window that covers the picture). A file is read after
// the window has shown that it is loading, on a thread of the window's own
// (SWF movies and movie documents excepted), so that a file dialog stays
// responsive while it is read; only the last file asked for is shown, so that moving quickly
// through files shows the last one.
#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>
#include <vector>

#include "controls/ui_thread_call.h"
#include "platform/cstring.h"

class CBitsCore;
class CBitsJPEG;
class CMediaObj;
class CMediaSoundPreview;
class CMoviePreview;
class CSwfPicturePlayer;
struct SDecodedImage;
struct STemplatePicture;

// The character's pixels (processed by its settings, or the source ones)
// scaled to fit `box` with their aspect ratio, never enlarged past
// `maxScale`, each target pixel taking its nearest source pixel and
// composited over a checkerboard of 4-pixel squares; an invalid image when
// there are no pixels.
wxImage FittedBitsImage(const CBitsCore& bits, bool processed, const wxSize& box, double maxScale);

// A decoded file's ARGB pixels as an image with its alpha.
wxImage ImageOfDecoded(const SDecodedImage& decoded);

class CPicture : public wxWindow {
 public:
  // What the window shows; with the status-texts option the first four
  // are written in the window.
  enum EState {
    kNoSelection = 0,  // "No selection": no file, or it does not exist
    kNoPreview = 1,    // "No preview available for this file type"
    kFailed = 2,       // "Can't preview the file"
    kLoading = 3,      // "Loading ..."
    kShown = 4,
  };

  CPicture(wxWindow* parent, int id, bool processed);
  ~CPicture() override;

  // Options: the state texts; a sound's waveform under its text.
  void SetStatusTexts(bool on) { m_statusTexts = on; }
  void SetWaveform(bool on) { m_waveform = on; }

  // The bitmap to draw (not owned; null draws nothing but the background).
  void SetBitmap(const CBitsJPEG* bits);
  // Shows a file (see above); the same file again is read again.
  bool ShowFile(const CString& path);
  // Plays a compiled movie's bytes ("FWS" or "CWS") fitted into the
  // window, looping; false (and "Can't preview the file") when they do
  // not play.
  bool SetSwf(std::vector<uint8_t> swf);
  // A SWF movie or movie document being played (its frames step on the
  // window's timer); the frames drawn since it was shown.
  bool IsPlayingSwf() const;
  int GetSwfFramesShown() const { return m_swfFrames; }
  // Shows nothing.
  void ClearPreview();
  // Shows a decoded media (null: nothing): its pictures play in the movie
  // window, its sound is heard with them (not with kMediaSilent); a media
  // without pictures shows as a sound. With kMediaStopped it waits on its
  // first picture, else it plays.
  enum { kMediaStopped = 1, kMediaSilent = 2 };
  void SetMedia(const CMediaObj* media, int flags);
  // The media's playing: paused where it is, run on from there, its
  // position in milliseconds (0 without a media), a picture sought (and
  // paused at).
  void PausePlayer();
  void RunPlayer();
  long GetPlayerPosition() const;
  bool IsPlayerPlaying() const;
  void SeekPlayer(long ms);
  EState GetState() const { return m_state; }
  const CString& GetRequestedFile() const { return m_requested; }
  // Extensions that have a preview: images, metafiles, SWF movies and
  // movie documents, sounds and videos.
  static bool IsPreviewableExtension(const CString& path);
  const CBitsJPEG* GetBitmap() const { return m_bits; }
  bool IsProcessed() const { return m_processed; }
  void SetProcessed(bool on) { m_processed = on; }
  // What a shown sound file plays through (its sound is heard while it
  // is shown); null before a sound was shown.
  CMediaSoundPreview* GetSoundPlayer() const { return m_hearing.get(); }
  // Where a shown video file plays; null before a video was shown.
  CMoviePreview* GetMoviePlayer() const { return m_movie; }
  // How many times the picture was drawn with a bitmap (for waiting on a
  // redraw).
  int GetDrawCount() const { return m_draws; }
  // How many times the picture of a bitmap was made (a repaint of the same
  // image and settings draws the one made before).
  int GetPictureMadeCount() const { return m_pictureMade; }

 private:
  void OnPaint(wxPaintEvent&);
  void OnSize(wxSizeEvent&);
  // Starts playing a video file in the movie window; false when it holds
  // no pictures that play here.
  bool PlayVideo(const CString& path);
  // Reads the requested file into what the window shows (state 4 or 2; a
  // file read aside stays loading until it is there).
  void LoadFile();
  // Shows what the reader read, when it is the file asked for last.
  void TakeRead();
  struct SFileRead;
  void ShowRead(SFileRead& read);
  void DropShown();
  // A movie's frames: the first shown, the timer started when it has more.
  void StartSwf();
  void ShowPicture(const STemplatePicture& picture);
  void OnSwfTimer(wxTimerEvent&);
  std::unique_ptr<CSwfPicturePlayer> m_swf;
  wxTimer m_swfTimer;
  int m_swfFrames = 0;
  const CBitsJPEG* m_bits = nullptr;
  bool m_processed;
  int m_draws = 0;
  // The picture of the bitmap last drawn and what it was made of.
  wxImage m_picture;
  const CBitsJPEG* m_pictureOf = nullptr;
  unsigned m_pictureStamp = 0;
  const void* m_picturePixels = nullptr;
  wxSize m_pictureBox;
  bool m_pictureProcessed = false;
  int m_pictureMade = 0;
  bool m_statusTexts = false;
  bool m_waveform = false;
  EState m_state = kNoSelection;
  CString m_requested;
  // Bumped by every show, so that a load asked for earlier is dropped.
  unsigned m_loadSerial = 0;
  // What a file gave: an image as a bitmap character, a picture, a sound.
  std::unique_ptr<CBitsJPEG> m_fileBits;
  wxImage m_filePicture;
  std::unique_ptr<CMediaObj> m_sound;
  // The sound file's sound, heard while it is shown.
  std::unique_ptr<CMediaSoundPreview> m_hearing;
  // A video file plays here, over the whole window (a child window, made
  // when the first video is shown and hidden while anything else is).
  CMoviePreview* m_movie = nullptr;
  // The movie window shows a media given to SetMedia.
  bool m_mediaShown = false;
  // Reads files on its own thread, the last one asked for.
  struct SFileReader;
  std::unique_ptr<SFileReader> m_reader;
  CUiThreadCall m_fileRead{[this] { TakeRead(); }};
  // Repaints once the sound's waveform, made aside, is there.
  CUiThreadCall m_waveformReady{[this] { Refresh(false); }};
};
