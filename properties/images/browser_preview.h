// CBrowserPreview: the preview under a browser's tree (the effects and the
// components browsers): a picture fitted into the window, or a movie played
// by the built-in player (scripts in it reach no files, network or
// programs). And the two files a browser previews a file by: the PNG and
// the SWF file beside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <wx/image.h>
#include <wx/timer.h>
#include <wx/window.h>

class CBrowserPreviewPlayer;

// A PNG file as an image; invalid when it is missing or does not decode.
wxImage LoadPreviewPng(const std::filesystem::path& file);
// The bytes of a preview movie; none when it is missing, empty or too
// large to be a preview.
std::vector<uint8_t> ReadPreviewSwf(const std::filesystem::path& file);

// The preview under the tree: a picture fitted into the window, or a movie
// played by the built-in player (scripts in it reach no files, network or
// programs).
class CBrowserPreview : public wxWindow {
 public:
  CBrowserPreview(wxWindow* parent, int id);
  ~CBrowserPreview() override;

  void ShowImage(const wxImage& image);
  // Plays the movie's bytes; false when they do not load (the preview is
  // cleared then).
  bool PlaySwf(const std::vector<uint8_t>& bytes);
  void Clear();
  // Stops the movie and lets its player go; the picture it showed last
  // stays.
  void StopSwf();
  bool IsPlaying() const { return m_player != nullptr; }
  bool HasPicture() const { return m_image.IsOk(); }
  const wxImage& GetPicture() const { return m_image; }
  int GetFramesPlayed() const { return m_frames; }

 private:
  void OnPaint(wxPaintEvent&);
  void Step();
  void RenderFrame();
  wxImage m_image;
  std::unique_ptr<CBrowserPreviewPlayer> m_player;
  std::vector<uint32_t> m_pixels;
  wxTimer m_timer;
  int m_frames = 0;
};
