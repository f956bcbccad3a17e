// Pages of monospaced text written as a PDF file: what printing a script to
// a file gives. A4 portrait; each page starts with a header line (the title
// at the left, "Page n of m" at the right) above its lines. The lines are
// laid out as given: the caller breaks the text into lines and pages. The
// file is written beside the target and renamed over it, so a failed write
// leaves an older file as it was.
#pragma once

#include <string>
#include <vector>

namespace text_pdf {

// The page and the text on it, in points (1/72 inch).
inline constexpr double kPageWidth = 595.0, kPageHeight = 842.0;
inline constexpr double kMargin = 48.0;
inline constexpr double kFontSize = 9.0, kLineHeight = 11.0;
// The lines one page holds below its header.
int LinesPerPage();

// `pages` holds each page's lines (UTF-8); an empty list writes one empty
// page. False with the reason in `error`.
bool Write(const std::string& path, const std::string& title, const std::vector<std::vector<std::string>>& pages,
           std::string* error);

}  // namespace text_pdf
