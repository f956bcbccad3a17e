// String resources: texts by numeric id. The English table is compiled into
// the program (resources/strings/en/*.txt); another language is a data file
// with the same ids, loaded at start-up, whose missing ids fall back to
// English.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "platform/numtext.h"

// The text of string `id`; empty (and a note on stderr, once per id) when
// no table has it.
CString LoadString(UINT id);
bool HasString(UINT id);
// The text of string `id` of a named section: a table of its own whose ids
// may repeat those of the main table (a "#section <name>" line in a table
// file starts it; see resources/strings/README.md). Empty when no table has
// it.
CString LoadSectionString(std::string_view section, UINT id);
bool HasSectionString(std::string_view section, UINT id);

// A command's texts: the prompt the status bar shows while one of its menu
// items or buttons is highlighted and the tooltip of its buttons, kept as
// "prompt\ntooltip" by command id (the "command texts" section). False when
// the command has no text; a text without a line break is a prompt with no
// tooltip of its own (empty).
bool LookupCommandText(UINT command, CString* prompt, CString* tooltip);

// Makes the table in `path` (one file, or every *.txt of a folder) the
// active language. Lines that cannot be read are skipped and described in
// `errors`; false when nothing could be read.
bool LoadLanguageStrings(const std::string& path, std::vector<std::string>* errors = nullptr);
// Back to English only.
void ResetLanguageStrings();
// The text of `id` in `section` of the loaded language only (no English
// fallback, and no English table read): false without a language or when
// the language lacks it. The menus and dialogs keep their English texts
// beside their code and ask the language for theirs.
bool LookupLanguageString(std::string_view section, UINT id, CString* text);

// Reads a string table ("<id> \"text\"" lines, see resources/strings/README.md).
struct StringTableEntry {
  UINT id;
  CString text;
  std::string section;  // empty: the main table
};
std::vector<StringTableEntry> ParseStringTable(std::string_view text, std::vector<std::string>* errors);
// Problems of the compiled-in English table (duplicate ids, bad lines).
std::vector<std::string> CheckBuiltInStrings();

// Message insertion syntax: "%1".."%99" insert an argument as text,
// "%1!d!" with a printf conversion ("!.2f!", "!12.12s!", "!x!" ...), "%%"
// a percent sign, "%n" CR LF, "%0" ends the text, "%." "%!" "% " a period,
// an exclamation mark and a blank. Inserted text is not scanned again. An
// insert without its argument stays in the text as written.
CString FormatMessageArgs(std::u16string_view pattern, const FormatArg* args, size_t count);

template <class... A>
CString FormatString(const CString& pattern, const A&... args) {
  const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)...};
  return FormatMessageArgs(pattern.view(), list, sizeof...(A));
}

// The string `id` with the arguments inserted.
template <class... A>
CString FormatString(UINT id, const A&... args) {
  return FormatString(LoadString(id), args...);
}
