// Indentation of script text: the indentation string for a number of columns,
// line scans that know about comments and strings, and the reformatter that
// re-indents a script by brace depth or only expands its tabs. Positions count
// UTF-16 code units; the indent width and the keep-tabs choice come from the
// current script editor settings.
#pragma once

#include "platform/cstring.h"

// `columns` blanks, every run of one indent width from the left made a tab
// when tabs are kept.
CString MakeScriptIndent(int columns);
// The start of the line that holds `pos`.
int ScriptLineStart(const CString& text, int pos);
// Only blanks and tabs between the line start and `pos`.
bool OnlyBlanksBefore(const CString& text, int pos);
// Columns of indentation of the line that holds `pos`.
int LineIndentWidth(const CString& text, int pos);
// The first slash of the line comment of `pos`'s line (not inside a string or
// a block comment), or -1.
int FindLineCommentStart(const CString& text, int pos);
// The `open` character that balances the `close` one before `pos`, or 0.
int FindOpeningBracket(const CString& text, int pos, char16_t open, char16_t close);
// Re-indents by brace depth (or, without `reindent`, only expands tabs) and
// moves the optional caret positions along; false when the text was empty.
bool ReformatScriptText(CString& text, bool reindent, int* caretA = nullptr, int* caretB = nullptr);
