#include "properties/images/picture_preview.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>

#include <algorithm>
#include <vector>

#include "imaging/bits_core.h"

CPicture::CPicture(wxWindow* parent, int id, bool processed)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(96, 96), wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
      m_processed(processed) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CPicture::OnPaint, this);
}

void CPicture::SetBitmap(const CBitsJPEG* bits) {
  m_bits = bits;
  Refresh();
}

wxImage FittedBitsImage(const CBitsCore& bits, bool processed, const wxSize& box, double maxScale) {
  if (box.x <= 0 || box.y <= 0) return wxImage();
  std::vector<DWORD> pixels;
  LONG width = 0, height = 0;
  if (processed) {
    bits.GetProcessedPixels(pixels, width, height);
  } else if (const CBitsObj* source = bits.GetBits().GetPointer()) {
    pixels = source->GetPixelWords();
    width = source->GetWidth();
    height = source->GetHeight();
  }
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return wxImage();
  const double scale = std::min({double(box.x) / width, double(box.y) / height, maxScale});
  const int w = std::clamp(int(width * scale + 0.5), 1, box.x), h = std::clamp(int(height * scale + 0.5), 1, box.y);
  wxImage image(w, h);
  unsigned char* rgb = image.GetData();
  for (int y = 0; y < h; ++y) {
    const LONG sy = std::min<LONG>(height - 1, LONG(y / scale));
    for (int x = 0; x < w; ++x) {
      const LONG sx = std::min<LONG>(width - 1, LONG(x / scale));
      const DWORD p = pixels[size_t(sy) * size_t(width) + size_t(sx)];
      const int a = int(p >> 24);
      const int back = ((x / 4 + y / 4) % 2) ? 204 : 255;
      unsigned char* out = rgb + (size_t(y) * size_t(w) + size_t(x)) * 3;
      out[0] = (unsigned char)((int((p >> 16) & 0xFF) * a + back * (255 - a)) / 255);
      out[1] = (unsigned char)((int((p >> 8) & 0xFF) * a + back * (255 - a)) / 255);
      out[2] = (unsigned char)((int(p & 0xFF) * a + back * (255 - a)) / 255);
    }
  }
  return image;
}

void CPicture::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  if (!m_bits || size.x <= 2 || size.y <= 2) return;
  // Fitted into the window with its aspect ratio, never enlarged past 4x.
  const wxImage image = FittedBitsImage(*m_bits, m_processed, wxSize(size.x - 4, size.y - 4), 4.0);
  if (!image.IsOk()) return;
  ++m_draws;
  dc.DrawBitmap(wxBitmap(image), (size.x - image.GetWidth()) / 2, (size.y - image.GetHeight()) / 2);
}
