// What the main window's status panes show on behalf of code that cannot
// reach the window: the caret of the script being edited and the size of the
// movie as last compiled. The application installs the sinks; without them a
// report goes nowhere (batch export, tests of the core).
#pragma once

#include <functional>

// Column and row count from 1; `overwrite`: typing replaces characters.
using ScriptCaretSink = std::function<void(int column, int row, bool overwrite)>;
// Bytes of the compiled movie; -1: not known (a movie was just opened).
using MovieSizeSink = std::function<void(long long bytes)>;

void SetScriptCaretSink(ScriptCaretSink sink);
void SetMovieSizeSink(MovieSizeSink sink);
void ReportScriptCaret(int column, int row, bool overwrite);
void ReportMovieSize(long long bytes);
