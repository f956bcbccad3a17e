/*
 * Formats the position and size panes and remembers what each last showed, so that a text is
 * handed out only when needed. The setters store values; PositionText and SizeText compare them
 * with the shown ones and return a text or nothing. Pointer and caret share one pane, and the last
 * setter called decides which appears.
 */
#include "shell/status_panes.h"

#include <cmath>
#include <cstdio>

#include "platform/resources.h"

namespace {

// The fallback serves when the string resource is missing or empty.
CString Text(unsigned id, const char16_t* fallback) {
  const CString s = LoadString(id);
  return s.IsEmpty() ? CString(fallback) : s;
}

CString Printf(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return CString::FromUtf8(buf);
}

}  // namespace

CString FormatStatusPosition(double x, double y) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "x=%.1f y=%.1f", x, y);
  return CString::FromUtf8(buf);
}

CString FormatStatusCaret(int column, int row, bool overwrite, bool actionList) {
  const CString rowText = Text(7702, u"Row") + u" " + CString::FromInt(row);
  if (actionList) return rowText;
  return Text(7136, u"Col") + u" " + CString::FromInt(column) + u", " + rowText + u" " +
         (overwrite ? Text(59140, u"OVR") : Text(7458, u"INS"));
}

CString FormatStatusSize(long long bytes) {
  if (bytes < 0) return Text(7819, u"Unknown Size");
  // Bytes are shown up to 10239; 10240 gives "10.0 KB" and 10485760 gives "10.0 MB".
  if (bytes < 10240) return CString::FromUtf8(std::to_string(bytes) + " bytes");
  if (bytes < 10485760) return Printf("%.1f KB", double(bytes) / 1024.0);
  return Printf("%.1f MB", double(bytes) / 1048576.0);
}

void StatusPanes::SetCoordinates(double x, double y) {
  m_x = x;
  m_y = y;
  // -2 marks that there is no caret; PositionText tests for a column below -1 or a negative row.
  m_column = m_row = -2;
  m_shownColumn = m_shownRow = -1;
}

void StatusPanes::SetCaret(int column, int row, bool overwrite) {
  m_column = column;
  m_row = row;
  m_overwrite = overwrite;
  // Forgetting the shown caret makes the next PositionText return a text even for the same place.
  m_shownColumn = m_shownRow = -1;
}

std::optional<CString> StatusPanes::PositionText(bool actionList) {
  if (m_column < -1 || m_row < 0) {
    if (m_shownPoint && std::fabs(m_shownPoint->first - m_x) < 1e-10 && std::fabs(m_shownPoint->second - m_y) < 1e-10)
      return std::nullopt;
    m_shownPoint = std::make_pair(m_x, m_y);
    return FormatStatusPosition(m_x, m_y);
  }
  if (m_column == m_shownColumn && m_row == m_shownRow && m_overwrite == m_shownOverwrite) return std::nullopt;
  m_shownColumn = m_column;
  m_shownRow = m_row;
  m_shownOverwrite = m_overwrite;
  // Once the pointer takes the pane back, its old place must count as new, or the caret text would
  // stay.
  m_shownPoint.reset();
  return FormatStatusCaret(m_column, m_row, m_overwrite, actionList);
}

std::optional<CString> StatusPanes::SizeText() {
  if (m_shownSize && *m_shownSize == m_size) return std::nullopt;
  m_shownSize = m_size;
  return FormatStatusSize(m_size);
}
