#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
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
      reach = std::max({reach, -r.dx, -r.dy, r.dx + r.width, r.dy + r.height});
    }
    const double left = double(clip.x) - reach, top = double(clip.y) - reach;
    const double right = double(clip.x) + clip.width + reach, bottom = double(clip.y) + clip.height + reach;
    pixels[l].reserve(layer.centers.size());
    for (const CDoublePoint& c : layer.centers) {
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
  if (x0 >= x1 || y0 >= y1) return out;
  out.x = x0;
  out.y = y0;
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.cells.assign(size_t(out.width) * size_t(out.height), 0);
  for (size_t l = 0; l < layers.size(); ++l) {
    const SMarkLayer& layer = layers[l];
    for (const auto& [px, py] : pixels[l])
      for (size_t i = 0; i < layer.count; ++i) {
        const SMarkRun& r = layer.runs[i];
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
