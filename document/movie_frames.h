// The movie as pictures: frames played by the built-in player, written as
// an animated GIF or as one PNG file per frame, at the size and with the
// extra frames that the movie's GIF and PNG settings ask for.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CDocObj;
class NativePlayerWnd;
class SCaptureSoundDevice;

// Plays a compiled movie frame by frame into a pixel buffer of a chosen
// size (the movie scaled to fit). Frames past the movie's last show the
// last one.
class CMovieFrameRenderer {
 public:
  CMovieFrameRenderer();
  ~CMovieFrameRenderer();
  // `width`/`height` 0: the stage's own size. False with the message when
  // the movie cannot be compiled or played.
  bool Open(CDocObj& movie, const CString& outputPath, int width, int height, CString* error);
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int MovieFrames() const { return m_frames; }
  double Rate() const { return m_rate; }
  // Renders the current frame; then Advance moves to the next one.
  const uint32_t* Render();
  void Advance();
  // Called before Open: the movie's sound is kept, as the player mixes it
  // (SoundRate() Hz, two channels), one frame's sound with each Advance.
  void CaptureSound() { m_captureSound = true; }
  // Pictures without the movie's background colour: what nothing covers
  // stays transparent (before Open).
  void KeepTransparency() { m_transparent = true; }
  int SoundRate() const;
  // The sound mixed since the last call (interleaved stereo frames).
  std::vector<int16_t> TakeSound();

 private:
  std::unique_ptr<NativePlayerWnd> m_player;
  std::vector<BYTE> m_swf;
  std::vector<uint32_t> m_pixels;
  int m_width = 0, m_height = 0, m_frames = 0;
  double m_rate = 12;
  struct STarget;
  std::unique_ptr<STarget> m_target;
  bool m_captureSound = false;
  bool m_transparent = false;
  SCaptureSoundDevice* m_sound = nullptr;
};

// The size of the pictures from the settings (use movie size, or the
// stored width and height, 1..10000).
void MovieGifSize(const CDocObj& movie, int& width, int& height);
void MoviePngSize(const CDocObj& movie, int& width, int& height);

// An animated GIF of every frame and the extra frames; written whole or
// not at all. Reports progress and stops (false, no file) when cancelled.
bool ExportMovieToGif(CDocObj& movie, const CString& path, CString* error);
// One PNG per frame: "name0001.png", "name0002.png" ... beside `path`
// (whose own name gives "name"). The paths written come back in `written`.
bool ExportMovieToPngSequence(CDocObj& movie, const CString& path, CString* error,
                              std::vector<CString>* written = nullptr);
