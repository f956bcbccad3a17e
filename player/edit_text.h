// SEditText: the run-time state of a placed edit-text field: its text bound
// to a script variable, line breaking and scrolling, and the glyphs, border
// and background the renderer draws. Embedded fonts draw their own glyph
// shapes; device fonts draw the outlines of the installed font that the
// field's font name matches.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/fixed.h"
#include "player/text_format.h"

class SPlayer;
struct SCharacter;
struct SPlacedObject;
struct SValue;

// A text field's own script members ("text", "html", "htmlText",
// "variable", its flags, "maxChars", "length", the scrolls ...). True when
// `name` is one: with `set` null it is read into `out`, otherwise the field
// takes the value (read-only members keep theirs).
bool TextFieldMember(SPlayer* p, SPlacedObject* field, std::string_view name, SValue& out, const SValue* set);

// The plain text of HTML markup: tags dropped, a line break for <br> and
// between paragraphs, character entities decoded; with `condenseWhite`
// each run of white space in the markup is one space.
std::string PlainTextOfHtml(std::string_view html, bool condenseWhite = false);

// The layout fields of an embedded font (DefineFont2 with layout).
struct SEmbeddedFont {
  const SCharacter* character = nullptr;
  bool wideCodes = false;
  bool smallText = false;
  std::vector<uint16_t> codes;
  std::vector<uint32_t> offsets;  // into the character's data
  int ascent = 0, descent = 0, leading = 0;
  std::vector<int16_t> advances;
  bool Read(const SCharacter* font);
  // The glyph of a code, or 0xFFFF.
  uint32_t GlyphOf(char16_t code) const;
};

struct SEditText {
  // Flags of the definition.
  enum : uint16_t {
    kHasFont = 0x0001,
    kHasMaxLength = 0x0002,
    kHasColour = 0x0004,
    kReadOnly = 0x0008,
    kPassword = 0x0010,
    kMultiline = 0x0020,
    kWordWrap = 0x0040,
    kHasText = 0x0080,
    kHtml = 0x0200,
    kUseOutlines = 0x0100,
    kExtraOffsets = 0x0400,
    kBorder = 0x0800,
    kNoSelect = 0x1000,
    kHasLayout = 0x2000,
    kClipToLayout = 0x8000,  // from version 8: glyphs held to the layout, 100 twips wider on the left
  };

  SEditText();
  ~SEditText();
  // Reads the definition of the placed object's character; false when it is
  // damaged (the field then shows nothing).
  bool Create(SPlacedObject* object, int version);

  // Bytes of a script value: UTF-8 from version 6, before it double-byte
  // characters with the lead byte first.
  void SetText(std::string_view bytes);
  std::string ToMultiByte(size_t from, size_t count) const;
  // Takes the text of the bound variable (creating the variable with the
  // initial text when it does not exist). True when the text changed.
  bool UpdateFromVariable(SPlayer* player);

  // Line breaking into lineStarts over `widths`; true when a line is wider
  // than the available width.
  bool BreakLines(int32_t available, int32_t indentTwips);
  // The same, keeping the lines that end before character `from` (no
  // width or character before it changed since the last break with the
  // same room, indent and flags): a field that grows breaks only its new
  // lines.
  bool BreakLinesFrom(int32_t available, int32_t indentTwips, int from);
  int VisibleLines() const;
  int MaxScroll() const;
  int LineOf(int character) const;
  int LineEnd(int line) const;

  // Metrics and advance widths for the current text and font; false when
  // the field has nothing to draw with.
  bool Measure(SPlayer* player);
  // Measure without handing the widths over (Layout scales them itself).
  bool MeasureWidths(SPlayer* player);

  // Measures, breaks the lines, keeps both scrolls in range and sets each
  // line's start x (twips): what drawing and input both work from. False
  // when the field has nothing to draw with.
  bool Layout(SPlayer* player);
  int32_t Available() const { return (layout.xhi - layout.xlo) - leftMargin - rightMargin; }
  // Fields without word wrap whose text is one line scroll sideways.
  bool SingleLine() const;
  // The first character drawn on a line (the horizontal scroll on a
  // single line).
  int FirstShown(int line) const;
  // The x (twips) of the boundary before character `ch` on its line.
  int32_t CharX(int ch) const;
  // The character boundary nearest a point in the field's coordinates.
  int CharAt(SFixedPoint local) const;
  // The size of the laid-out text (twips): its widest line and its lines'
  // height (none without text).
  int32_t TextWidth() const;
  // The sum of the widths on a line, line ends included (twips).
  int64_t LineWidth(int line) const;
  int32_t TextHeight() const { return text.empty() ? 0 : LineCount() * lineHeight; }
  int LineCount() const { return lineStarts.size() > 1 ? int(lineStarts.size()) - 1 : 0; }
  // Brings the caret into view on a single line.
  void UpdateHScroll();
  // While the mouse selects outside the layout: a line or a character
  // further that way, and the caret follows the mouse. True when the view
  // or the selection moved.
  bool DragScroll(SFixedPoint local);

  // Editing: the selection is replaced by `with` (cut to the length limit;
  // line ends dropped unless the field is multiline). False when the field
  // is read-only or nothing changed.
  bool Replace(std::u16string_view with);
  int SelectionStart() const { return anchor < caret ? anchor : caret; }
  int SelectionEnd() const { return anchor < caret ? caret : anchor; }
  // The text as a script value's bytes (UTF-8 from version 6).
  std::string ValueBytes() const;

  // Definition.
  uint16_t flags = 0;
  uint16_t fontId = 0;
  int32_t fontHeight = 360;
  uint8_t colour[4] = {0, 0, 0, 255};
  uint16_t maxLength = 0;
  uint8_t align = 0;
  int32_t leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
  // The editor's extension: the scroll of a field edited on the stage and
  // the token of its text object.
  int32_t extraLeft = 0, extraLines = 0;
  uint32_t editorToken = 0;
  // Set by scripts: the background drawn under the text (on its own or
  // inside the border), the colours of both (0xRRGGBB), and whether HTML
  // text given to the field has its runs of white space condensed.
  bool background = false;
  uint32_t backgroundColor = 0xFFFFFF, borderColor = 0;
  bool condenseWhite = false;
  // How the box of a field a script made follows its text: 0 it does not,
  // 1 from its left edge, 2 about its middle, 3 from its right edge.
  uint8_t autoSize = 0;
  std::string variable;
  std::string initialText;
  SFixedRect bounds{0, 0, 0, 0};
  SFixedRect layout{0, 0, 0, 0};
  int version = 6;

  // State.
  std::u16string text;
  int anchor = 0, caret = 0, hscroll = 0, vscroll = 0;
  std::vector<int> lineStarts;  // line count + 1 entries
  std::vector<int32_t> lineX;   // start x of each line (twips)
  bool selecting = false;       // the mouse button is down on the field
  int32_t ascent = 0, lineHeight = 0;
  std::vector<int32_t> widths;  // twips, one per character drawn
  // The text Measure measured last and its widths, before the runs scale
  // them: a field that grows is measured only where it changed.
  std::u16string measuredText;
  std::vector<int32_t> measuredWidths;
  int32_t measuredHeight = -1;
  const void* measuredFace = nullptr;
  // The first character whose width the last measure changed.
  int measuredFrom = 0;
  // What the layout keeps of its last run, so a change lays out again only
  // from where it is: the widths of [0, scaledCount) are scaled for
  // `scaledRuns`, `tallestUpTo` holds the largest size up to each of
  // them; the state the line breaking had at each line's start (where it
  // went on scanning, the line's x there, whether a line was too wide, the
  // last character the line's start depended on); each line's widths.
  size_t scaledCount = 0;
  std::vector<STextRun> scaledRuns;
  std::vector<int32_t> tallestUpTo;
  struct SLineResume {
    int scan = 0;
    int64_t x = 0;
    bool tooWide = false;
    int dependsUpTo = 0;
  };
  std::vector<SLineResume> lineResume;
  struct SBreakKey {
    int32_t available = 0, indent = 0;
    uint16_t flags = 0;
    int version = 0;
    bool operator==(const SBreakKey&) const = default;
  };
  SBreakKey brokenWith;
  bool brokenValid = false;
  struct SPlaceKey {
    int32_t xlo = 0, leftMargin = 0, extraLeft = 0, indent = 0, available = 0;
    uint8_t align = 0;
    int version = 0;
    bool operator==(const SPlaceKey&) const = default;
  };
  SPlaceKey placedWith;
  bool placedValid = false;
  int firstBrokenLine = 0;              // the first line the last break made anew
  std::vector<int64_t> lineWidths;      // every character on the line
  std::vector<int32_t> lineTextWidths;  // without its line ends
  bool wide = false;
  SPlacedObject* object = nullptr;
  SCharacter* character = nullptr;

  // Glyph shapes (SWF glyph records at 1024 units an em) of a device font,
  // by character.
  struct SDeviceFace;
  std::unique_ptr<SDeviceFace> device;
  SEmbeddedFont embedded;
  bool useEmbedded = false;
  const std::vector<uint8_t>* DeviceGlyph(char16_t c);

  // Formats: the runs of the text, and the format text a script or the
  // keyboard adds takes.
  std::vector<STextRun> runs;
  STextFormat newFormat;
  // The first text is markup (an HTML field's from its definition, or
  // htmlText a script set) rather than plain text.
  bool initialIsHtml = false;
  // The markup last read into text and the text it gave (with the format
  // and white-space rule it was read with): the text refreshed each frame
  // from unchanged markup is not read again.
  std::string parsedMarkup;
  std::u16string parsedText;
  STextFormat parsedFormat;
  bool parsedCondensed = false;
  void RememberParse(const std::string& markup, const std::u16string& plain) {
    parsedMarkup = markup;
    parsedText = plain;
    parsedFormat = newFormat;
    parsedCondensed = condenseWhite;
  }
  // The field takes its first text (as markup when it is).
  void SetInitialText();
  // The runs cover the text again after it changed length.
  void SyncRuns();
  // The paragraph members of the first character's format become the
  // field's alignment, margins, indent and leading.
  void TakeParagraphFormat();
  // The height (twips) of the character at `at` by its run's size.
  int32_t RunHeight(int at) const;
  // Measured widths and line height follow the runs' sizes and spacing.
  // Returns the first character whose width changed.
  int ScaleToRuns();
  // The definition's face (the default face without one) and its style.
  std::string FontName(bool& bold, bool& italic) const;

  // The characters the field shows ('*' for each in a password field).
  std::u16string Shown() const;
};
