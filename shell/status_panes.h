// The main frame's own status panes beside the tab strip's space: the
// pointer's place on the stage (or the caret's in a script) and the size of
// the movie as last compiled. Each pane's text is rebuilt only when what it
// shows changed.
#pragma once

#include <optional>

#include "platform/cstring.h"

// "x=%.1f y=%.1f".
CString FormatStatusPosition(double x, double y);
// "Row n" while scripts show as action lists, else "Col c, Row r INS"
// ("OVR" when overwriting).
CString FormatStatusCaret(int column, int row, bool overwrite, bool actionList);
// "Unknown Size" (negative), "n bytes" below 10240, "%.1f KB" below 10 MB,
// else "%.1f MB".
CString FormatStatusSize(long long bytes);

class StatusPanes {
 public:
  static constexpr unsigned kTabSpace = 33524, kPosition = 33522, kSize = 33525;

  // The pointer's place (movie pixels); no caret from now on.
  void SetCoordinates(double x, double y);
  // The caret of a script field.
  void SetCaret(int column, int row, bool overwrite);
  // The movie's size in bytes; -1 for unknown.
  void SetSize(long long bytes) { m_size = bytes; }

  // The new text of a pane, or nothing when what it shows did not change.
  std::optional<CString> PositionText(bool actionList);
  std::optional<CString> SizeText();

 private:
  double m_x = 0, m_y = 0;
  std::optional<std::pair<double, double>> m_shownPoint;
  int m_column = -2, m_row = -1;
  bool m_overwrite = false;
  int m_shownColumn = -1, m_shownRow = -1;
  bool m_shownOverwrite = false;
  long long m_size = -1;
  std::optional<long long> m_shownSize;
};
