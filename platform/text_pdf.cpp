/*
 * Draws text with cairo onto a PDF surface that streams into a temporary file named after the
 * target and the process id. Write sets font and size once on a context shared by the pages, then
 * moves a baseline y down each page: header, rule, lines. It never wraps or clips, so the caller
 * should break pages by LinesPerPage. The target is touched only by the final rename.
 */
#include "platform/text_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdio>

namespace text_pdf {

namespace {

// The header takes two lines: its own and a gap.
constexpr int kHeaderLines = 2;

}  // namespace

// (842 - 96) / 11 is 67.8, cut to 67; less the header's 2 that leaves 65 lines, the last with its
// baseline at 785, above the bottom margin at 794.
int LinesPerPage() { return int((kPageHeight - 2 * kMargin) / kLineHeight) - kHeaderLines; }

bool Write(const std::string& path, const std::string& title, const std::vector<std::vector<std::string>>& pages,
           std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (path.empty()) return fail("No file name was given.");
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  cairo_surface_t* surface = cairo_pdf_surface_create(temp.c_str(), kPageWidth, kPageHeight);
  // On failure cairo returns an error surface rather than null, so the status is tested and the
  // surface is still destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    std::remove(temp.c_str());
    return fail("The file " + path + " cannot be written.");
  }
  if (!title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  const size_t count = pages.empty() ? 1 : pages.size();
  for (size_t page = 0; page < count; ++page) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    double y = kMargin + kLineHeight;
    // The header: the title, and the page number at the right margin.
    cairo_move_to(cr, kMargin, y);
    cairo_show_text(cr, title.c_str());
    const std::string number = "Page " + std::to_string(page + 1) + " of " + std::to_string(count);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, number.c_str(), &extents);
    cairo_move_to(cr, kPageWidth - kMargin - extents.x_advance, y);
    cairo_show_text(cr, number.c_str());
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, kMargin, y + kLineHeight / 3);
    cairo_line_to(cr, kPageWidth - kMargin, y + kLineHeight / 3);
    cairo_stroke(cr);
    y += kHeaderLines * kLineHeight;
    if (!pages.empty())
      for (const std::string& line : pages[page]) {
        if (!line.empty()) {
          cairo_move_to(cr, kMargin, y);
          cairo_show_text(cr, line.c_str());
        }
        // An empty line draws nothing but still takes its height.
        y += kLineHeight;
      }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing writes the rest of the PDF, so the status is read after it, and before the destroy
  // that ends access to the surface.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::remove(temp.c_str());
    return fail("The file " + path + " cannot be written: " + cairo_status_to_string(status));
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return fail("The file " + path + " cannot be written.");
  }
  return true;
}

}  // namespace text_pdf
