/*
 * Turns batches of small marks, each given as pixel runs about a centre, into one byte grid that
 * is drawn with a single call. Adding marks only queues layers and gives each colour a number; a
 * flush then paints the layers into the grid in queue order and passes it on with the colour list.
 * Queued marks stay undrawn until a flush, which also happens by itself when the colour numbers
 * run out.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "stage/stage_tool.h"

SMarkPixels MarkPixels(const std::vector<SMarkLayer>& layers, const SPixelBox& clip) {
  SMarkPixels out;
  if (clip.width <= 0 || clip.height <= 0) return out;
  // Each layer's centres whose marks may touch the clip, as whole pixels
  // (a centre far off, or not a number, is left before it is rounded to
  // an int), and the extent of their marks.
  std::vector<std::vector<std::pair<int, int>>> pixels(layers.size());
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (size_t l = 0; l < layers.size(); ++l) {
    const SMarkLayer& layer = layers[l];
    if (!layer.runs || layer.count == 0) continue;
    int reach = 0;
    for (size_t i = 0; i < layer.count; ++i) {
      const SMarkRun& r = layer.runs[i];
      // One reach serves all four sides, so the extent may be too large but never too small: a run
      // with dx -3 and width 7 gives max(3, 4) = 4.
      reach = std::max({reach, -r.dx, -r.dy, r.dx + r.width, r.dy + r.height});
    }
    const double left = double(clip.x) - reach, top = double(clip.y) - reach;
    const double right = double(clip.x) + clip.width + reach, bottom = double(clip.y) + clip.height + reach;
    pixels[l].reserve(layer.centers.size());
    for (const CDoublePoint& c : layer.centers) {
      // Written as a negated "inside" test because every comparison with NaN is false, so such a
      // centre is skipped too.
      if (!(c.x >= left && c.x <= right && c.y >= top && c.y <= bottom)) continue;
      const int px = int(std::lround(c.x)), py = int(std::lround(c.y));
      pixels[l].emplace_back(px, py);
      x0 = std::min(x0, px - reach);
      y0 = std::min(y0, py - reach);
      x1 = std::max(x1, px + reach);
      y1 = std::max(y1, py + reach);
    }
  }
  if (x0 == INT_MAX) return out;
  // The grid: the marks' extent, within the clip.
  x0 = std::max(x0, clip.x);
  y0 = std::max(y0, clip.y);
  x1 = std::min(x1, clip.x + clip.width);
  y1 = std::min(y1, clip.y + clip.height);
  // A centre kept for its reach can still have marks that end at the clip's edge.
  if (x0 >= x1 || y0 >= y1) return out;
  out.x = x0;
  out.y = y0;
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.cells.assign(size_t(out.width) * size_t(out.height), 0);
  // Later layers overwrite earlier ones where they overlap.
  for (size_t l = 0; l < layers.size(); ++l) {
    const SMarkLayer& layer = layers[l];
    for (const auto& [px, py] : pixels[l])
      for (size_t i = 0; i < layer.count; ++i) {
        const SMarkRun& r = layer.runs[i];
        // Run ends are exclusive: with x0 = 10, px = 9, dx = -3 and width 7, columns 6 to 12 are
        // cut to 10 to 12.
        const int sx = std::max(px + r.dx, x0), ex = std::min(px + r.dx + r.width, x1);
        if (sx >= ex) continue;
        const int sy = std::max(py + r.dy, y0), ey = std::min(py + r.dy + r.height, y1);
        for (int y = sy; y < ey; ++y)
          std::fill_n(out.cells.begin() + std::ptrdiff_t(size_t(y - y0) * size_t(out.width) + size_t(sx - x0)), ex - sx,
                      layer.value);
      }
  }
  return out;
}

// The white inside must be added after the coloured shape, or it would be painted over.
void CMarkBatch::AddHandles(const std::vector<CDoublePoint>& centers, uint32_t rgb, bool round) {
  if (round) {
    Add(centers, kRoundMark, std::size(kRoundMark), rgb);
    Add(centers, kRoundMarkInside, std::size(kRoundMarkInside), 0xFFFFFF);
  } else {
    Add(centers, kSquareMark, std::size(kSquareMark), rgb);
    Add(centers, kSquareMarkInside, std::size(kSquareMarkInside), 0xFFFFFF);
  }
}

void CMarkBatch::AddPoints(const std::vector<CDoublePoint>& centers, uint32_t rgb) {
  Add(centers, kSquareMark, std::size(kSquareMark), rgb);
}

void CMarkBatch::Add(const std::vector<CDoublePoint>& centers, const SMarkRun* runs, size_t count, uint32_t rgb) {
  if (centers.empty()) return;
  // A cell names its colour in a byte (0 is none).
  auto colour = std::find(m_colours.begin(), m_colours.end(), rgb);
  if (colour == m_colours.end()) {
    // Flushing empties the colour list, so numbering restarts at 1 and never exceeds 255.
    if (m_colours.size() == 255) Flush();
    m_colours.push_back(rgb);
    colour = m_colours.end() - 1;
  }
  m_layers.push_back({centers, runs, count, uint8_t(colour - m_colours.begin() + 1)});
}

void CMarkBatch::Flush() {
  if (m_layers.empty()) return;
  // The queue is emptied before the callbacks run, so marks are dropped, not kept, when the clip
  // is empty.
  const std::vector<SMarkLayer> layers = std::move(m_layers);
  const std::vector<uint32_t> colours = std::move(m_colours);
  m_layers.clear();
  m_colours.clear();
  const SPixelBox box = m_clip();
  if (box.width <= 0 || box.height <= 0) return;
  const SMarkPixels marks = MarkPixels(layers, box);
  if (marks.cells.empty()) return;
  m_draw(SMarkPicture{marks, colours});
}
