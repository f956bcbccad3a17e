// The pictures the object trees show before their rows' labels: the icon of
// the object's kind (drawn once per kind and kept), or, with the option to
// show thumbnails on, the object's own picture (its fill, its image, its
// colour). Painting never reads the objects: an icon needs only its id, and
// thumbnails are drawn while the tree is filled (the rows in view) or
// scrolled, when the rows' objects are the movie's. Including this installs
// the program's icon set for the objects' own icon drawing.
#pragma once

#include <map>
#include <vector>

#include <wx/bitmap.h>

struct TreeItem;

class CObjectImages {
 public:
  static constexpr int kSize = 16;
  // The picture of an icon id, kSize pixels square on a clear ground; with
  // `disabled` in the greyed look.
  const wxBitmap& IconOf(int iconId, bool disabled = false);
  // The model was filled again: no row has its thumbnail yet.
  void ForgetThumbnails(size_t rows);
  // Draws the thumbnails of the rows `first` to `last` that have
  // none yet (with the thumbnails option on; nothing otherwise).
  void DrawThumbnails(const std::vector<TreeItem>& items, int first, int last);
  // A row's picture: its thumbnail when it has one, else its icon (null for
  // none).
  const wxBitmap* ImageOf(int row, int iconId);
  // How many pictures were drawn since this was made.
  int GetDrawCount() const { return m_drawn; }

 private:
  std::map<int, wxBitmap> m_icons;
  std::vector<wxBitmap> m_thumbnails;
  int m_drawn = 0;
};

// The picture of an icon id `size` pixels square on a clear ground (in the
// greyed look with `disabled`), drawn once per id, size and look and kept.
const wxBitmap& IconBitmap(int iconId, int size, bool disabled = false);
// Draws an icon over the square `r` (nothing for an empty one).
void PaintIcon(wxDC& dc, int iconId, const wxRect& r, bool disabled = false);

// One of an object's flag cells in `square` (flag 0 shown/hidden, 1
// locked, 2 outline view), as the outline and the timeline draw them: set,
// the crossed-out eye, the padlock, or a frame in the object's outline
// colour (0x00BBGGRR); not set, a small cross outline in `dot`. `greyed`:
// the icons in the greyed look (the object lies out of the movie).
void PaintFlagCell(wxDC& dc, const wxRect& square, int flag, bool on, int outlineColour, const wxColour& background,
                   const wxColour& dot, bool greyed = false);
// The picture that heads a flag column on the timeline's own row: the eye,
// the padlock, the outline frame.
void PaintFlagHeader(wxDC& dc, const wxRect& square, int flag);
