// Character and paragraph formats of text fields: what a TextFormat object
// holds, the runs of a field's text that share one format, and the HTML
// text a field reads back and accepts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SPlayer;
class SScriptEngine;
class SObjectInstance;
struct SEditText;
struct SPlacedObject;
struct SValue;

// A format: each member either set or left open (a TextFormat's null, or a
// range whose characters differ there).
struct STextFormat {
  std::optional<std::string> font;
  std::optional<double> size;  // points
  std::optional<uint32_t> color;
  std::optional<bool> bold, italic, underline, bullet, kerning;
  std::optional<std::string> url, target;
  std::optional<std::string> align;  // "left", "center", "right", "justify"
  std::optional<double> leftMargin, rightMargin, indent, leading, blockIndent, letterSpacing;
  std::optional<std::vector<double>> tabStops;
  std::optional<std::string> display;  // "block", "inline", "none"

  // The members set in `over` replace these.
  void Apply(const STextFormat& over);
  // Keeps the members both hold alike (the common format of a range).
  void KeepCommon(const STextFormat& other);
  bool operator==(const STextFormat& o) const;
  bool operator!=(const STextFormat& o) const { return !(*this == o); }
};

// A stretch of a field's text in one format.
struct STextRun {
  int length = 0;
  STextFormat format;
};

// The runs of a field after its text changed length: the lengths add up to
// the text's again (a longer text goes on in the last run's format, an empty
// run list takes `fallback`).
void FitRuns(std::vector<STextRun>& runs, int textLength, const STextFormat& fallback);
// The format of [begin, end) (the first character's when the range is
// empty); an empty format when the text is.
STextFormat FormatOfRange(const std::vector<STextRun>& runs, int begin, int end);
// Sets the members `format` holds on [begin, end).
void ApplyToRange(std::vector<STextRun>& runs, int begin, int end, const STextFormat& format);
// The format of the character at `at` (the last one past the end).
const STextFormat* FormatAt(const std::vector<STextRun>& runs, int at);
// FormatAt for positions read mostly in increasing order (drawing a field,
// scaling its characters): one walk over the runs rather than one from the
// start for each character, which a field of many runs (a paragraph or two
// each) cannot afford.
class SRunCursor {
 public:
  explicit SRunCursor(const std::vector<STextRun>& runs) : m_runs(runs) {}
  const STextFormat* At(int at) {
    if (m_runs.empty()) return nullptr;
    if (at < m_start) m_index = 0, m_start = 0;
    while (m_index + 1 < m_runs.size() && at >= m_start + m_runs[m_index].length) m_start += m_runs[m_index++].length;
    return &m_runs[m_index].format;
  }

 private:
  const std::vector<STextRun>& m_runs;
  size_t m_index = 0;
  int m_start = 0;
};
// Text [begin, end) becomes `count` characters in `format`.
void ReplaceRuns(std::vector<STextRun>& runs, int begin, int end, int count, const STextFormat& format);

// Markup read into text and runs: <P ALIGN>, <FONT FACE SIZE COLOR
// LETTERSPACING KERNING>, <B>, <I>, <U>, <A HREF TARGET>, <BR>, <LI> and
// <TEXTFORMAT ...> over `base`; entities decoded, white space condensed
// when asked.
void ParseHtmlText(std::string_view html, const STextFormat& base, bool condenseWhite, std::u16string& text,
                   std::vector<STextRun>& runs);
// The markup a field's htmlText reads back: one <P> per paragraph, <FONT>
// with every character member, <B>/<I>/<U>/<A> around their runs, and a
// <TEXTFORMAT> around paragraphs with margins, indents, leading or tabs.
std::string HtmlTextOf(const std::u16string& text, const std::vector<STextRun>& runs);
// The colour of a FONT tag's COLOR value ("#RRGGBB" and its short and long
// forms); false when the value gives none.
bool ParseHtmlColor(std::string_view value, uint32_t& colour);

// The format a field starts with: its definition's font, size, colour and
// paragraph.
STextFormat DefaultFormatOf(const SEditText& field);

// The TextFormat class: the constructor, its properties on the prototype
// (each read and written through a native accessor) and getTextExtent.
void InstallTextFormatClass(SScriptEngine* e, SObjectInstance* global);
// A new TextFormat object holding `format`.
SObjectInstance* NewTextFormatObject(SScriptEngine* e, const STextFormat& format);
// The format a script object holds: a TextFormat's own, or (for any other
// object) the members it has under the format's names.
STextFormat TextFormatOfValue(SScriptEngine* e, const SValue& v);
// The natives of the class (ids kNativeTextFormatFirst ... Last).
bool CallTextFormatNative(SScriptEngine* e, int id, SObjectInstance* self, std::vector<SValue>& args, SValue& result);

// The function value a text field's member of that name reads as (one of
// the format methods below), or null.
SObjectInstance* TextFieldMethodValue(SScriptEngine* e, std::string_view name, int version);

// A text field's format methods: getTextFormat, setTextFormat,
// getNewTextFormat, setNewTextFormat, replaceSel, replaceText and
// getDepth-free helpers. True when `name` is one of them (then `result`
// holds its answer).
bool TextFieldMethod(SPlayer* p, SPlacedObject* field, std::string_view name, std::vector<SValue>& args,
                     SValue& result);
