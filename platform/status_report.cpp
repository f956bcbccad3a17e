/*
 * Keeps one process-wide sink per kind of report and calls it directly on the reporting thread.
 */
#include "platform/status_report.h"

#include <utility>

namespace {

ScriptCaretSink& CaretSink() {
  static ScriptCaretSink sink;
  return sink;
}

MovieSizeSink& SizeSink() {
  static MovieSizeSink sink;
  return sink;
}

}  // namespace

// A new sink replaces the old one; an empty function removes it.
void SetScriptCaretSink(ScriptCaretSink sink) { CaretSink() = std::move(sink); }
void SetMovieSizeSink(MovieSizeSink sink) { SizeSink() = std::move(sink); }

void ReportScriptCaret(int column, int row, bool overwrite) {
  if (CaretSink()) CaretSink()(column, row, overwrite);
}

void ReportMovieSize(long long bytes) {
  if (SizeSink()) SizeSink()(bytes);
}
