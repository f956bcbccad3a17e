// CPicture: a preview window that draws a bitmap character fitted into its
// square, keeping the aspect ratio, over a checkerboard where the image is
// transparent; either the source pixels or the processed ones (crop,
// resolution, effect, adjustments, key colour).
#pragma once

#include <wx/image.h>
#include <wx/window.h>

class CBitsCore;
class CBitsJPEG;

// The character's pixels (processed by its settings, or the source ones)
// scaled to fit `box` with their aspect ratio, never enlarged past
// `maxScale`, each target pixel taking its nearest source pixel and
// composited over a checkerboard of 4-pixel squares; an invalid image when
// there are no pixels.
wxImage FittedBitsImage(const CBitsCore& bits, bool processed, const wxSize& box, double maxScale);

class CPicture : public wxWindow {
 public:
  CPicture(wxWindow* parent, int id, bool processed);

  // The bitmap to draw (not owned; null draws nothing but the background).
  void SetBitmap(const CBitsJPEG* bits);
  const CBitsJPEG* GetBitmap() const { return m_bits; }
  bool IsProcessed() const { return m_processed; }
  void SetProcessed(bool on) { m_processed = on; }
  // How many times the picture was drawn with a bitmap (for waiting on a
  // redraw).
  int GetDrawCount() const { return m_draws; }

 private:
  void OnPaint(wxPaintEvent&);
  const CBitsJPEG* m_bits = nullptr;
  bool m_processed;
  int m_draws = 0;
};
