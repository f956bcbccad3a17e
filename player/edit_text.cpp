/*
 * Reads a text field's definition, fills the field from a script variable, plain text or markup,
 * and lays out, scrolls and edits that text. Layout works in a fixed order: MeasureWidths gives
 * character widths in the field's own size, ScaleToRuns adjusts them to the format runs,
 * BreakLinesFrom finds the line starts, and the end of Layout places the lines. These stages keep
 * their last result with the inputs it came from and pass on the first place that changed, so a
 * letter typed at the end of a long text costs little. Text, widths and runs share character
 * indices, and lengths are in twips, twenty to a pixel.
 */
#include "player/edit_text.h"

#include <algorithm>
#include <cstring>

#include "platform/system_fonts.h"
#include "player/bit_writer.h"
#include "player/editor_objects.h"
#include "player/display.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/script_text.h"
#include "player/stream.h"
#include "swf/format/swf_codes.h"

namespace {

constexpr size_t kMaxFieldText = 1 << 20;  // characters a field keeps

// The space or hyphen itself stays on the line it ends; the next line starts one character later.
bool IsBreakAfter(char16_t c) { return c == u' ' || c == u'-'; }
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// The first character whose format differs between two run lists (the
// shorter's length when they agree as far as it goes).
size_t FirstFormatChange(const std::vector<STextRun>& a, const std::vector<STextRun>& b) {
  size_t ia = 0, ib = 0;
  int64_t endA = a.empty() ? 0 : a[0].length, endB = b.empty() ? 0 : b[0].length, at = 0;
  while (ia < a.size() && ib < b.size()) {
    // Run boundaries alone are no change: {5,F},{3,G} against {8,F} gives 5, but {5,F},{3,F}
    // against {8,F} gives 8.
    if (a[ia].format != b[ib].format) return size_t(at);
    at = std::min(endA, endB);
    if (endA == at && ++ia < a.size()) endA += a[ia].length;
    if (endB == at && ++ib < b.size()) endB += b[ib].length;
  }
  return size_t(std::max<int64_t>(at, 0));
}

// A device glyph's outline as SWF glyph records at 1024 units an em, y
// down: TrueType contours (on points, quadratic controls with the implied
// points between them) and cubic ones (each cubic as two quadratics).
std::vector<uint8_t> GlyphRecords(const SGlyphOutlineData& g, int em) {
  SwfBitWriter w;
  w.Put(1, 4);  // one fill bit
  w.Put(0, 4);  // no line bits
  // Points are scaled first and subtracted afterwards, with the pen kept in scaled units, so
  // rounding does not build up along a contour.
  auto scaleX = [&](int64_t v) { return int32_t(v * 1024 / em); };
  auto scaleY = [&](int64_t v) { return int32_t(-v * 1024 / em); };
  int32_t penX = 0, penY = 0;
  bool first = true;
  auto moveTo = [&](int32_t x, int32_t y) {
    const int n = std::max(SwfBitWriter::SignedBits(x), SwfBitWriter::SignedBits(y));
    w.Put(0, 1);
    // A style change record: the low bit says a move follows, the next one that fill style 0 is
    // set. The fill index, 1, is written after the move and holds for the later contours.
    w.Put(first ? 0b00011 : 0b00001, 5);  // fill 0 on the first move
    w.Put(n, 5);
    w.Put(x, n);
    w.Put(y, n);
    if (first) w.Put(1, 1);
    first = false;
    penX = x;
    penY = y;
  };
  auto lineTo = [&](int32_t x, int32_t y) {
    const int32_t dx = x - penX, dy = y - penY;
    // An edge of no length is dropped, which lets the closing line below be asked for even when
    // the contour has already returned to its start.
    if (!dx && !dy) return;
    w.Line(dx, dy);
    penX = x;
    penY = y;
  };
  auto curveTo = [&](int32_t cx, int32_t cy, int32_t x, int32_t y) {
    const int32_t a = cx - penX, b = cy - penY, c = x - cx, d = y - cy;
    // The record stores the bit count less two in four bits, so a curve's fields are at least two
    // bits wide.
    const int n = std::max({2, SwfBitWriter::SignedBits(a), SwfBitWriter::SignedBits(b), SwfBitWriter::SignedBits(c),
                            SwfBitWriter::SignedBits(d)});
    w.Put(1, 1);
    w.Put(0, 1);
    w.Put(n - 2, 4);
    w.Put(a, n);
    w.Put(b, n);
    w.Put(c, n);
    w.Put(d, n);
    penX = x;
    penY = y;
  };
  size_t start = 0;
  for (int end : g.contourEnds) {
    // Contour ends must rise and stay inside the point list. The first one that does not ends the
    // loop, and the contours already written are kept.
    if (end < int(start) || size_t(end) >= g.points.size()) break;
    std::vector<SOutlinePoint> pts(g.points.begin() + long(start), g.points.begin() + end + 1);
    start = size_t(end) + 1;
    if (pts.size() < 2) continue;
    // Start on an on-curve point (or the midpoint of two controls).
    size_t s0 = 0;
    while (s0 < pts.size() && pts[s0].kind != SOutlinePoint::kOn) ++s0;
    SOutlinePoint startPt;
    if (s0 == pts.size()) {
      startPt = {(pts[0].x + pts[1].x) / 2, (pts[0].y + pts[1].y) / 2, SOutlinePoint::kOn};
      s0 = 1;
    } else {
      startPt = pts[s0];
    }
    moveTo(scaleX(startPt.x), scaleY(startPt.y));
    const size_t n = pts.size();
    size_t i = 1;
    while (i <= n) {
      const SOutlinePoint& p = pts[(s0 + i) % n];
      if (p.kind == SOutlinePoint::kOn) {
        lineTo(scaleX(p.x), scaleY(p.y));
        ++i;
      } else if (p.kind == SOutlinePoint::kQuadratic) {
        const SOutlinePoint& q = pts[(s0 + i + 1) % n];
        if (q.kind == SOutlinePoint::kOn || i + 1 > n) {
          const SOutlinePoint& e = i + 1 > n ? startPt : q;
          curveTo(scaleX(p.x), scaleY(p.y), scaleX(e.x), scaleY(e.y));
          // The curve used up its end point as well as its control, so both are stepped over.
          i += 2;
        } else {
          // Two controls in a row imply an on-curve point halfway between them: controls at x 0
          // and 100 join at 50. The second control is not used up, so the step is one.
          curveTo(scaleX(p.x), scaleY(p.y), scaleX((p.x + q.x) / 2), scaleY((p.y + q.y) / 2));
          ++i;
        }
      } else {
        // Cubic: two controls then an end point; split at the middle into
        // two quadratics.
        const SOutlinePoint& c2 = pts[(s0 + i + 1) % n];
        const SOutlinePoint& e = i + 2 > n ? startPt : pts[(s0 + i + 2) % n];
        const double x0 = penX, y0 = penY;
        const double x1 = scaleX(p.x), y1 = scaleY(p.y), x2 = scaleX(c2.x), y2 = scaleY(c2.y);
        const double x3 = scaleX(e.x), y3 = scaleY(e.y);
        // The split point is the cubic at half its parameter, and each new control lies three
        // quarters of the way from an end to that end's control, which keeps the end tangents. For
        // x values 0, 0, 80, 80 the curves meet at 40 with controls at 0 and 80.
        const double mx = (x0 + 3 * x1 + 3 * x2 + x3) / 8, my = (y0 + 3 * y1 + 3 * y2 + y3) / 8;
        const double q1x = (x0 + 3 * x1) / 4, q1y = (y0 + 3 * y1) / 4;
        const double q2x = (3 * x2 + x3) / 4, q2y = (3 * y2 + y3) / 4;
        curveTo(int32_t(q1x), int32_t(q1y), int32_t(mx), int32_t(my));
        curveTo(int32_t(q2x), int32_t(q2y), int32_t(x3), int32_t(y3));
        i += 3;
      }
    }
    lineTo(scaleX(startPt.x), scaleY(startPt.y));
  }
  w.Put(0, 6);  // end of shape
  w.Align();
  return w.out;
}

}  // namespace

// The system font picked for a field without usable embedded outlines, with the glyph records
// built from it so far, kept by character.
struct SEditText::SDeviceFace {
  std::shared_ptr<CSystemFont> font;
  std::map<char16_t, std::vector<uint8_t>> glyphs;
};

// ---------------------------------------------------------------- fonts

bool SEmbeddedFont::Read(const SCharacter* font) {
  *this = SEmbeddedFont();
  // The reset above matters because the tables below are filled by appending; a font refused here
  // also leaves nothing of the last one behind.
  if (!font || font->type != kCharFont || font->tagCode != SwfTag::kDefineFont2 || !font->data) return false;
  const uint8_t fontFlags = uint8_t(font->fontFlags & 0xFF);
  // Without layout data there are no advances to measure with, so the read fails and MeasureWidths
  // turns to a device font.
  if (!(fontFlags & 0x80)) return false;  // no layout
  character = font;
  wideCodes = (fontFlags & 0x04) != 0;
  smallText = (fontFlags & 0x20) != 0;
  const bool wideOffsets = (fontFlags & 0x08) != 0;
  const uint32_t n = font->glyphCount;
  SStreamCursor c;
  c.Attach(font->data, font->dataLength, 0, font->dataLength);
  // Reading stops before the data runs out, and the size check after the loop turns a short table
  // into a failure.
  for (uint32_t i = 0; i < n && c.Remaining() >= (wideOffsets ? 4u : 2u); ++i)
    offsets.push_back(wideOffsets ? c.ReadU32() : c.ReadU16());
  if (offsets.size() != n) return false;
  const uint32_t codeTable = wideOffsets ? c.ReadU32() : c.ReadU16();
  if (codeTable > font->dataLength) return false;
  // The code table's offset counts from the start of the tag data, the same origin as the cursor's
  // position.
  c.pos = codeTable;
  for (uint32_t i = 0; i < n && c.Remaining() >= (wideCodes ? 2u : 1u); ++i)
    codes.push_back(wideCodes ? c.ReadU16() : c.ReadByte());
  // Six bytes for ascent, descent and leading, then two for each glyph's advance: 100 glyphs need
  // 206 bytes. Checking once here covers all the reads that follow.
  if (codes.size() != n || c.Remaining() < 6 + 2 * n) return false;
  ascent = c.ReadU16();
  descent = c.ReadU16();
  leading = c.ReadS16();
  for (uint32_t i = 0; i < n; ++i) advances.push_back(c.ReadS16());
  return true;
}

uint32_t SEmbeddedFont::GlyphOf(char16_t code) const {
  // The code table is sorted: halving search.
  size_t lo = 0, hi = codes.size();
  const uint16_t want = wideCodes ? uint16_t(code) : uint16_t(code & 0xFF);
  // A one-byte table cannot hold this code. Without the test, U+0141 would be cut to 0x41 and
  // found as the letter A. The result 0xFFFF means no glyph.
  if (!wideCodes && code > 0xFF) return 0xFFFF;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (codes[mid] < want) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < codes.size() && codes[lo] == want ? uint32_t(lo) : 0xFFFF;
}

// ---------------------------------------------------------------- field

SEditText::SEditText() = default;
// Defaulted here, where SDeviceFace is a complete type, because a unique_ptr to it cannot be
// destroyed without its definition.
SEditText::~SEditText() = default;

bool SEditText::Create(SPlacedObject* o, int movieVersion) {
  object = o;
  character = o ? o->character : nullptr;
  version = movieVersion;
  if (!character || !character->data) return false;
  bounds = character->bounds;
  // The text area is the field's box less 40 twips, two pixels, on each side.
  layout = {bounds.xlo + 40, bounds.xhi - 40, bounds.ylo + 40, bounds.yhi - 40};
  SStreamCursor c;
  c.Attach(character->data, character->dataLength, 0, character->dataLength);
  if (c.Remaining() < 2) return false;
  flags = c.ReadU16();
  // A bordered field is drawn on a background of its own.
  background = (flags & kBorder) != 0;
  // From here on the fields follow one another without gaps and a flag tells whether each optional
  // one is there, so the order of these reads is the format itself. One read too many or too few
  // shifts everything after it.
  if (flags & kHasFont) {
    fontId = c.ReadU16();
    fontHeight = c.ReadU16();
  }
  if (flags & kHasColour) c.ReadColorBytes(colour, true);
  if (flags & kHasMaxLength) maxLength = c.ReadU16();
  if (flags & kHasLayout) {
    align = c.ReadByte();
    leftMargin = c.ReadU16();
    rightMargin = c.ReadU16();
    // Stored as a signed number: a hanging indent is negative.
    indent = c.ReadS16();
    leading = c.ReadS16();
  }
  // The flag is WasStatic in files; only the editor's own movies carry the
  // extension it announces there.
  if ((flags & kExtraOffsets) && character->level && character->level->editorObjects &&
      character->level->editorObjects->HasLiveTexts()) {
    extraLeft = c.ReadU16();
    extraLines = c.ReadU16();
    editorToken = c.ReadU32();
  }
  variable.assign(c.ReadString());
  if (flags & kHasText) initialText.assign(c.ReadString());
  if (align > 3) align = 0;
  // Taken after the definition has been read, since the default format is made from the field's
  // finished values.
  newFormat = DefaultFormatOf(*this);
  runs.clear();
  initialIsHtml = (flags & kHtml) != 0;
  return true;
}

std::string SEditText::FontName(bool& bold, bool& italic) const {
  std::string name = "Times New Roman";
  bold = italic = false;
  const SCharacter* font = nullptr;
  if ((flags & kHasFont) && character && character->level) font = character->level->FindCharacter(fontId);
  if (font && font->type == kCharFont && font->tagCode == SwfTag::kDefineFont2 && font->data) {
    const uint8_t fontFlags = uint8_t(font->fontFlags & 0xFF);
    bold = fontFlags & 0x01;
    italic = fontFlags & 0x02;
    if (font->fontName && font->fontNameLength) {
      name.assign(reinterpret_cast<const char*>(font->fontName), font->fontNameLength);
      while (!name.empty() && name.back() == '\0') name.pop_back();
      // Before version 6 the name's bytes are in the system's ANSI code page; converting here
      // gives callers UTF-8 for every version.
      if (version < 6) name = Utf16ToUtf8(AnsiToUtf16(name));
    }
  }
  return name;
}

void SEditText::SetInitialText() {
  if (!initialIsHtml || !(flags & kHtml)) {
    SetText(initialText);
    return;
  }
  // Markup: its text in the runs its tags give (the same text keeps the
  // runs scripts may have set since).
  if (initialText == parsedMarkup && parsedText == text && parsedCondensed == condenseWhite &&
      parsedFormat == newFormat)
    return;
  std::u16string plain;
  std::vector<STextRun> parsed;
  ParseHtmlText(initialText, newFormat, condenseWhite, plain, parsed);
  // Remembers the markup and the text it gave, so the test above can skip parsing while the
  // markup, the white space setting, the default format and the field's text all stay the same.
  RememberParse(initialText, plain);
  // The markup gives what the field already shows, so the present runs stay, including formats set
  // by scripts.
  if (plain == text) return;
  if (plain.size() > kMaxFieldText) plain.resize(kMaxFieldText);
  text = std::move(plain);
  runs = std::move(parsed);
  // The text may have been cut to the limit just above, while the parsed runs still cover its full
  // length.
  SyncRuns();
  const int n = int(text.size());
  anchor = std::clamp(anchor, 0, n);
  caret = std::clamp(caret, 0, n);
}

void SEditText::SyncRuns() { FitRuns(runs, int(text.size()), newFormat); }

// Makes the format of the first character the field's own alignment, margins, indent, leading and
// colour. A property the format leaves unset keeps the field's value.
void SEditText::TakeParagraphFormat() {
  SyncRuns();
  const STextFormat* f = FormatAt(runs, 0);
  if (!f) return;
  auto twips = [](const std::optional<double>& v, int32_t& out) {
    // The clamp comes before the conversion: a million times 20 is 20,000,000, which fits in 32
    // bits, whereas an unbounded script number might not.
    if (v) out = int32_t(std::clamp(*v, -1.0e6, 1.0e6) * 20);
  };
  if (f->align) {
    static const char* const kAlign[] = {"left", "right", "center", "justify"};
    for (uint8_t k = 0; k < 4; ++k)
      if (*f->align == kAlign[k]) align = k;
  }
  twips(f->leftMargin, leftMargin);
  twips(f->rightMargin, rightMargin);
  twips(f->indent, indent);
  twips(f->leading, leading);
  if (f->color) {
    // The colour is packed as 0xRRGGBB, so 0xFF8000 gives 255, 128 and 0. Just these three bytes
    // are written.
    colour[0] = uint8_t(*f->color >> 16);
    colour[1] = uint8_t(*f->color >> 8);
    colour[2] = uint8_t(*f->color);
  }
}

void SEditText::SetText(std::string_view bytes) {
  // Script bytes are UTF-8 from version 6 and in the ANSI code page before it; ValueBytes makes
  // the same choice on the way out.
  std::u16string next = version >= 6 ? Utf8ToUtf16(bytes) : AnsiToUtf16(bytes);
  if (next.size() > kMaxFieldText) next.resize(kMaxFieldText);
  // A new text is all in the format new text takes; the same text keeps
  // its runs.
  if (next.size() != text.size() || std::memcmp(next.data(), text.data(), next.size() * sizeof(char16_t)) != 0) {
    text = std::move(next);
    runs.clear();
    // One run covers the whole text, and an empty text has no runs at all, so code that reads runs
    // must cope with an empty list.
    if (!text.empty()) runs.push_back({int(text.size()), newFormat});
  }
  const int n = int(text.size());
  anchor = std::clamp(anchor, 0, n);
  caret = std::clamp(caret, 0, n);
}

std::string SEditText::ToMultiByte(size_t from, size_t count) const {
  std::string out;
  for (size_t i = from; i < text.size() && i < from + count; ++i) {
    const char16_t c = text[i];
    // Codes from 256 up are written high byte first: U+3042 becomes 0x30 0x42, while A stays one
    // byte. The range counts characters, so the result can have twice as many bytes.
    if (c >= 256) out += char(c >> 8);
    out += char(c & 0xFF);
  }
  return out;
}

// Gives the field its text from the variable when that can be read, else from the definition.
// Returns true when the text changed or the field took the focus back.
bool SEditText::UpdateFromVariable(SPlayer* player) {
  const std::u16string before = text;
  if (variable.empty() || !player || !object) {
    SetInitialText();
    return text != before;
  }
  SPlacedObject* scope = object->parent;
  SValue v;
  if (GetVariable(player, scope, variable, v, true, false, true)) {
    SetText(player->Engine() ? player->Engine()->ToText(v) : v.text);
  } else {
    SetInitialText();
    // The variable is not there yet, so it is created with the initial text, as stored and with
    // its tags if it is markup. The next update then finds it.
    SetVariable(player, scope, variable, SValue::String(initialText), true);
  }
  // The field that had the keyboard focus before a rebuild of its timeline
  // takes the focus and its selection back.
  const STextFocus& f = player->textFocus;
  // The rebuilt field is a new object, so it is recognised by its depth and variable name. Names
  // are compared without case before version 7.
  if (f.valid && player->focusedText != this && object->depth == f.depth &&
      (version >= 7 ? variable == f.variable : EqualsNoCase(variable, f.variable))) {
    const int n = int(text.size());
    // The text may have become shorter since the focus was saved, so the old positions are held to
    // its present length.
    anchor = std::clamp(f.anchor, 0, n);
    caret = std::clamp(f.caret, 0, n);
    hscroll = std::clamp(f.hscroll, 0, n);
    player->focusedText = this;
    return true;
  }
  return text != before;
}

std::u16string SEditText::Shown() const {
  // One star for each character, so an index into the masked text is also an index into the real
  // text and the widths.
  if (flags & kPassword) return std::u16string(text.size(), u'*');
  return text;
}

bool SEditText::BreakLines(int32_t available, int32_t indentTwips) {
  const bool tooWide = BreakLinesFrom(available, indentTwips, 0);
  // Widths set from outside the layout: the next layout breaks them all.
  brokenValid = false;
  return tooWide;
}

bool SEditText::BreakLinesFrom(int32_t available, int32_t indentTwips, int from) {
  std::u16string masked;
  // The reference must outlive this expression, so the masked text is held in a local. Without the
  // password flag the real text is used uncopied.
  const std::u16string& shown = (flags & kPassword) ? (masked = Shown()) : text;
  const bool wrap = (flags & kWordWrap) != 0;
  const SBreakKey key{available, indentTwips, uint16_t(flags & (kWordWrap | kPassword)), version};
  // Go on from the last line whose start depended only on what is as it
  // was.
  size_t line = 0;
  // There is one resume record for each line, while lineStarts has one entry more for the end of
  // the text. Any other sizes mean the old result cannot be continued.
  if (brokenValid && key == brokenWith && !lineResume.empty() && lineStarts.size() == lineResume.size() + 1) {
    line = lineResume.size() - 1;
    while (line > 0 && lineResume[line].dependsUpTo >= from) --line;
  }
  if (line == 0) {
    lineStarts.assign(1, 0);
    lineResume.assign(1, SLineResume{0, indentTwips, false, 0});
  } else {
    // Drops the later lines and the closing end entry, which is added again after the scan.
    lineStarts.resize(line + 1);
    lineResume.resize(line + 1);
  }
  firstBrokenLine = int(line);
  // The line the scan goes on from loses its stored widths too, because its end may move. Layout
  // places lines from there on.
  lineWidths.resize(std::min(lineWidths.size(), line));
  lineTextWidths.resize(std::min(lineTextWidths.size(), line));
  const SLineResume resume = lineResume[line];
  bool tooWide = resume.tooWide;
  int64_t x = resume.x;
  int lineStart = lineStarts[line], lastBreak = -1;
  const int n = int(std::min(shown.size(), widths.size()));
  for (int i = resume.scan; i < n; ++i) {
    const char16_t c = shown[size_t(i)];
    // A zero character ends the scan, though the closing entry is still the full length. Replace
    // therefore removes zeros from typed text.
    if (c == 0) break;
    if (c == u'\r' || c == u'\n') {
      lineStart = i + 1;
      lineStarts.push_back(lineStart);
      // The line end belongs to the line it closes. What follows is a new paragraph and starts at
      // the indent, unlike a wrapped line, which starts at zero.
      x = indentTwips;
      lastBreak = -1;
      lineResume.push_back({i + 1, x, tooWide, i});
      continue;
    }
    x += widths[size_t(i)];
    if (x > available) tooWide = true;
    // A character wider than the field stays alone on its line. Without the last test the same
    // start would be added again, giving an empty line.
    if (wrap && x > available && i > lineStart) {
      int next;
      const bool atEnd = i + 1 >= n || shown[size_t(i) + 1] == u'\r' || shown[size_t(i) + 1] == u'\n';
      if (c == u' ' && (version >= 6 || atEnd)) {
        next = i;
      } else if (lastBreak >= lineStart) {
        // Breaks after the last space or hyphen. With characters 10 wide and room for 35, "ab cd"
        // overflows at c, so the new line starts at 3 and the line starts become 0, 3, 5.
        next = lastBreak + 1;
      } else {
        // The line has no place to break, so the word is cut before the character that does not
        // fit.
        next = i;
      }
      // Spaces at the start of the new line: one skipped before version 8,
      // all of them from version 8.
      if (version >= 6) {
        int skipped = 0;
        while (next < n && shown[size_t(next)] == u' ' && (version >= 8 || skipped < 1)) {
          ++next;
          ++skipped;
        }
      }
      lineStart = next;
      lineStarts.push_back(lineStart);
      lastBreak = -1;
      x = 0;
      // Characters already scanned that moved to the new line are counted again, since the scan
      // goes on from i + 1 and does not return to them.
      for (int k = lineStart; k <= i; ++k) x += widths[size_t(k)];
      tooWide = tooWide && x > available;
      // The last value is the furthest character this break looked at: the one after the overflow,
      // or the one that ended the skipping of spaces. A change at or before it makes the break
      // invalid; a later change leaves it standing.
      lineResume.push_back({i + 1, x, tooWide, std::max(i + 1, next)});
    }
    // A space just skipped can be recorded here although it lies before the new line, which is why
    // the test above compares lastBreak with lineStart.
    if (IsBreakAfter(c)) lastBreak = i;
  }
  // The end of the text closes the list, so line k runs from entry k to entry k + 1, the last line
  // included.
  lineStarts.push_back(int(shown.size()));
  brokenWith = key;
  brokenValid = true;
  wide = tooWide;
  return tooWide;
}

int SEditText::VisibleLines() const {
  if (lineHeight <= 0) return 1;
  const int32_t h = layout.yhi - layout.ylo;
  // A line counts when its ascent fits. With a height of 600, an ascent of 200 and lines of 250,
  // baselines fall at 200, 450 and 700, so two lines are visible.
  return std::max(1, (h - ascent) / lineHeight + 1);
}

int SEditText::MaxScroll() const {
  const int lines = lineStarts.size() > 1 ? int(lineStarts.size()) - 1 : 0;
  return std::max(0, lines - VisibleLines());
}

// A position where a line starts belongs to that line and not to the end of the one before. A
// position past the end gives the last line.
int SEditText::LineOf(int ch) const {
  int line = 0;
  for (size_t k = 0; k + 1 < lineStarts.size(); ++k)
    if (lineStarts[k] <= ch) line = int(k);
  return line;
}

int SEditText::LineEnd(int line) const {
  if (line + 1 >= int(lineStarts.size())) return int(text.size());
  const int next = lineStarts[size_t(line) + 1];
  return next != 0 ? next - 1 : 0;
}

// Returns null without a device font and an empty vector for a character with no outline. Empty
// results are cached too, so the font is not asked again. A pointer stays good until the cache is
// cleared.
const std::vector<uint8_t>* SEditText::DeviceGlyph(char16_t c) {
  if (!device || !device->font) return nullptr;
  auto it = device->glyphs.find(c);
  if (it != device->glyphs.end()) return &it->second;
  // A bounded cache: a field shows a few hundred distinct characters.
  if (device->glyphs.size() > 4096) device->glyphs.clear();
  SGlyphOutlineData outline;
  const UINT g = device->font->GetGlyphIndex(c);
  std::vector<uint8_t> records;
  if (g && device->font->LoadOutline(g, outline) && !outline.points.empty())
    records = GlyphRecords(outline, std::max(1, device->font->GetMetrics().emSquare));
  return &device->glyphs.emplace(c, std::move(records)).first->second;
}

bool SEditText::Measure(SPlayer* player) {
  const bool ok = MeasureWidths(player);
  if (ok) widths = measuredWidths;
  // The widths now ignore the format runs, so the next ScaleToRuns has to start from the first
  // character.
  scaledCount = 0;
  return ok;
}

bool SEditText::MeasureWidths(SPlayer* player) {
  (void)player;
  SCharacter* font = nullptr;
  if ((flags & kHasFont) && character && character->level) font = character->level->FindCharacter(fontId);
  useEmbedded = (flags & kUseOutlines) && embedded.Read(font);
  std::u16string shown = Shown();
  // What was measured before in the same face and size keeps its widths:
  // only the characters from the first change on are measured.
  auto measure = [&](const void* face, auto&& width) {
    size_t same = 0;
    if (face == measuredFace && fontHeight == measuredHeight) {
      const size_t most = std::min({shown.size(), measuredText.size(), measuredWidths.size()});
      // Most often the text only grew: one block compare says so.
      if (std::memcmp(shown.data(), measuredText.data(), most * sizeof(char16_t)) == 0) same = most;
      while (same < most && shown[same] == measuredText[same]) ++same;
    }
    measuredWidths.resize(shown.size());
    for (size_t i = same; i < shown.size(); ++i) measuredWidths[i] = width(shown[i]);
    measuredText = std::move(shown);
    measuredFace = face;
    measuredHeight = fontHeight;
    // Tells ScaleToRuns where new widths begin. After one letter is added to 500 unchanged ones,
    // just character 500 is measured and this is 500.
    measuredFrom = int(same);
  };
  if (useEmbedded) {
    // Embedded metrics are in units of 1024 to the em. The product is made in 64 bits before
    // dividing.
    ascent = int32_t(int64_t(fontHeight) * embedded.ascent / 1024);
    lineHeight = ascent + leading + int32_t(int64_t(fontHeight) * embedded.descent / 1024);
    measure(font, [&](char16_t c) {
      const uint32_t g = embedded.GlyphOf(c);
      int32_t w = g < embedded.advances.size() ? int32_t(int64_t(fontHeight) * embedded.advances[g] / 1024) : 0;
      // Rounds the advance to whole pixels: 47 twips become 40 and 50 become 60.
      if (embedded.smallText) w = (w + 10) / 20 * 20;
      return w;
    });
    return true;
  }
  // A device font: the face the definition names when installed, else the
  // default face.
  if (!device) {
    device = std::make_unique<SDeviceFace>();
    bool bold = false, italic = false;
    std::string name = FontName(bold, italic);
    if (!IsFontInstalled(CString(name))) name = "Times New Roman";
    device->font = CSystemFont::Match(CString(name), bold, italic);
  }
  if (!device->font) {
    // With no font the widths are all zero, one for each character, and the false result stops
    // Layout before it breaks lines.
    widths.assign(shown.size(), 0);
    scaledCount = 0;
    return false;
  }
  const SFontMetrics& m = device->font->GetMetrics();
  const int em = std::max(1, m.emSquare);
  ascent = int32_t(int64_t(fontHeight) * m.ascent / em);
  lineHeight = ascent + int32_t(int64_t(fontHeight) * m.descent / em) + leading;
  const int pixels = std::max(1, int(fontHeight / 20));
  CSystemFont& face = *device->font;
  measure(&face, [&](char16_t c) {
    const UINT g = face.GetGlyphIndex(c);
    // The font is measured at a whole pixel size and the advance turned back into twips: a height
    // of 240 is 12 pixels, and an advance of 7 pixels is 140. A character without a glyph takes no
    // room.
    return g ? face.GetPixelAdvance(g, pixels) * 20 : 0;
  });
  return true;
}

// The size in twips at one position, worked out as in ScaleToRuns, so the two must change
// together.
int32_t SEditText::RunHeight(int at) const {
  const STextFormat* f = FormatAt(runs, at);
  if (!f || !f->size) return fontHeight;
  return int32_t(std::clamp(*f->size, 0.0, 3000.0) * 20);
}

// Turns the measured widths into the final ones. Returns the first character it worked out again,
// which is where BreakLinesFrom has to look for changes.
int SEditText::ScaleToRuns() {
  SyncRuns();
  // The scaling below divides by the field's height, so a height of zero or less leaves the widths
  // as measured.
  if (fontHeight <= 0) {
    widths = measuredWidths;
    scaledCount = 0;
    return 0;
  }
  // What was scaled before for the same runs keeps its widths.
  const size_t n = measuredWidths.size();
  // Work starts at the earliest of four limits: the first newly measured character, the number
  // scaled before, the present length and the first change of format.
  const size_t from = std::min({size_t(std::max(0, measuredFrom)), scaledCount, n, FirstFormatChange(scaledRuns, runs)});
  widths.resize(n);
  tallestUpTo.resize(n);
  // Characters in another size take their share of the field's measures;
  // the lines are as high as the largest size needs.
  int32_t tallest = from > 0 ? tallestUpTo[from - 1] : 0;
  SRunCursor cursor(runs);
  for (size_t i = from; i < n; ++i) {
    const STextFormat* f = cursor.At(int(i));
    const int32_t h = !f || !f->size ? fontHeight : int32_t(std::clamp(*f->size, 0.0, 3000.0) * 20);
    tallest = std::max(tallest, h);
    int32_t w = measuredWidths[i];
    // In a field of height 240, a run of 480 turns a measured width of 100 into 200.
    if (h != fontHeight) w = int32_t(int64_t(w) * h / fontHeight);
    // Letter spacing is added in twips and may be negative, but a width does not go below zero.
    if (f && f->letterSpacing && *f->letterSpacing != 0) w = std::max(0, w + int32_t(*f->letterSpacing * 20));
    widths[i] = w;
    tallestUpTo[i] = tallest;
  }
  scaledCount = n;
  if (from < n || scaledRuns.size() != runs.size()) scaledRuns = runs;
  if (tallest > fontHeight) {
    // Ascent and descent grow with the tallest run and leading does not: 200, 50 and 40 at twice
    // the size give a line of 400 + 100 + 40 = 540. MeasureWidths must have set both values afresh
    // in this layout, or they would be enlarged a second time.
    const int32_t descent = lineHeight - ascent - leading;
    ascent = int32_t(int64_t(ascent) * tallest / fontHeight);
    lineHeight = ascent + int32_t(int64_t(descent) * tallest / fontHeight) + leading;
  }
  return int(from);
}

bool SEditText::Layout(SPlayer* player) {
  if (!MeasureWidths(player)) return false;
  const int from = ScaleToRuns();
  BreakLinesFrom(Available(), indent, from);
  // The scroll limit depends on the new line count, so this has to follow the breaking.
  vscroll = std::clamp(vscroll, 0, MaxScroll());
  UpdateHScroll();
  std::u16string masked;
  const std::u16string& shown = (flags & kPassword) ? (masked = Shown()) : text;
  const int lines = LineCount();
  // Lines the break kept keep their place when the field's box and
  // paragraph format are as they were.
  const SPlaceKey key{layout.xlo, leftMargin, extraLeft, indent, Available(), align, version};
  int first = 0;
  // Placing starts again at the line the break resumed from, held to the stored widths. If the
  // box, margins or alignment changed, all lines are placed again.
  if (placedValid && key == placedWith)
    first = std::min({firstBrokenLine, int(lineWidths.size()), int(lineTextWidths.size()), lines});
  placedWith = key;
  placedValid = true;
  lineX.resize(size_t(lines) + 1);
  lineX[size_t(lines)] = layout.xlo + leftMargin - extraLeft;
  lineWidths.resize(size_t(lines));
  lineTextWidths.resize(size_t(lines));
  for (int line = first; line < lines; ++line) {
    const int start = lineStarts[size_t(line)], end = lineStarts[size_t(line) + 1];
    int32_t x = layout.xlo + leftMargin - extraLeft;
    // The first line and those after a line end take the indent; wrapped lines do not.
    // BreakLinesFrom counts widths by the same rule.
    const bool paragraphStart = start == 0 || IsLineEnd(shown[size_t(start) - 1]);
    if (paragraphStart) x += indent;
    int visibleEnd = end;
    while (visibleEnd > start && IsLineEnd(shown[size_t(visibleEnd) - 1])) --visibleEnd;
    int widthEnd = visibleEnd;
    // From version 8 spaces at the end of a line do not count for alignment, so they do not push
    // centred or right-aligned text to the left.
    if (version >= 8)
      while (widthEnd > start && shown[size_t(widthEnd) - 1] == u' ') --widthEnd;
    int64_t lineWidth = 0, all = 0;
    int32_t textWidth = 0;
    for (int i = start; i < end && size_t(i) < widths.size(); ++i) {
      const int32_t w = widths[size_t(i)];
      if (i < widthEnd) lineWidth += w;
      all += w;
      if (size_t(i) < text.size() && !IsLineEnd(text[size_t(i)])) textWidth += w;
    }
    lineWidths[size_t(line)] = all;
    lineTextWidths[size_t(line)] = textWidth;
    // With 2000 available, an indent of 100 and a line of 900, the room is 1000: right alignment
    // moves the line by 1000, centring by 500. Justified lines stay at the left, and so does a
    // line wider than the field.
    const int64_t room = int64_t(Available()) - (paragraphStart ? indent : 0) - lineWidth;
    if (room > 0 && align == 1) x += int32_t(room);
    if (room > 0 && align == 2) x += int32_t(room / 2);
    lineX[size_t(line)] = x;
  }
  return true;
}

bool SEditText::SingleLine() const { return !(flags & kWordWrap) && LineCount() <= 1; }

int SEditText::FirstShown(int line) const {
  if (line < 0 || line + 1 >= int(lineStarts.size())) return 0;
  // A field of one unwrapped line scrolls sideways by whole characters, so its first shown
  // character is hscroll. That character is the one drawn at lineX.
  if (line == 0 && SingleLine()) return std::clamp(hscroll, 0, lineStarts[1]);
  return lineStarts[size_t(line)];
}

int32_t SEditText::CharX(int ch) const {
  const int line = LineOf(ch);
  if (size_t(line) >= lineX.size()) return layout.xlo + leftMargin;
  const int first = FirstShown(line);
  const int n = int(widths.size());
  int64_t x = lineX[size_t(line)];
  for (int i = first; i < ch && i < n; ++i) x += widths[size_t(i)];
  // A position scrolled off to the left gets an x before the line's: with hscroll 3 and widths of
  // 100, character 1 is 200 to the left of lineX.
  for (int i = std::min(ch, n); i < first; ++i) x -= widths[size_t(i)];
  return int32_t(x);
}

int SEditText::CharAt(SFixedPoint local) const {
  const int lines = LineCount();
  if (lines == 0 || lineHeight <= 0 || lineX.size() < size_t(lines)) return 0;
  const int64_t dy = int64_t(local.y) - layout.ylo;
  // Division rounds towards zero, so a point just above the text would otherwise land in row 0
  // instead of the row above.
  const int row = dy < 0 ? -1 : int(dy / lineHeight);
  const int line = std::clamp(vscroll + extraLines + row, 0, lines - 1);
  const std::u16string shown = Shown();
  const int first = FirstShown(line);
  int visibleEnd = lineStarts[size_t(line) + 1];
  while (visibleEnd > first && IsLineEnd(shown[size_t(visibleEnd) - 1])) --visibleEnd;
  int64_t x = lineX[size_t(line)];
  for (int i = first; i < visibleEnd && size_t(i) < widths.size(); ++i) {
    const int32_t w = widths[size_t(i)];
    // The middle of a character decides: on one 100 wide, 49 gives the place before it and 50 the
    // place after.
    if (local.x < x + w / 2) return i;
    x += w;
  }
  return visibleEnd;
}

void SEditText::UpdateHScroll() {
  if (!SingleLine()) {
    hscroll = 0;
    return;
  }
  const int n = int(std::min(text.size(), widths.size()));
  caret = std::clamp(caret, 0, int(text.size()));
  hscroll = std::clamp(hscroll, 0, n);
  const int32_t room = Available();
  if (caret < hscroll) {
    // Back to the caret, with a quarter of the field visible before it.
    hscroll = std::min(caret, n);
    // With room for 2000 twips and characters of 100, the view goes back five more characters, 500
    // twips, so text before the caret can be seen.
    int64_t before = 0;
    while (hscroll > 0 && before + widths[size_t(hscroll) - 1] <= room / 4) before += widths[size_t(--hscroll)];
    return;
  }
  // The caret may lie past the right edge. Characters are dropped from the left until those up to
  // the caret fit, which scrolls no further than needed.
  int64_t sum = 0;
  for (int i = hscroll; i < caret && i < n; ++i) sum += widths[size_t(i)];
  while (sum > room && hscroll < caret && hscroll < n) sum -= widths[size_t(hscroll++)];
}

// Moves by at most one line and one character a call, so scrolling goes on for as long as the
// caller repeats it. Returns whether the view or the caret moved.
bool SEditText::DragScroll(SFixedPoint local) {
  bool moved = false;
  if (local.y < layout.ylo && vscroll > 0) {
    --vscroll;
    moved = true;
  } else if (local.y > layout.yhi && vscroll < MaxScroll()) {
    ++vscroll;
    moved = true;
  }
  if (SingleLine() && align == 0) {
    if (local.x < layout.xlo && hscroll > 0) {
      --hscroll;
      moved = true;
    } else if (local.x > layout.xhi && hscroll < int(text.size())) {
      ++hscroll;
      moved = true;
    }
  }
  // The caret follows the mouse, held to the layout's edges and its last
  // whole line.
  int32_t bottom = layout.yhi;
  if (lineHeight > 0) bottom = std::min<int64_t>(bottom, int64_t(layout.ylo) + int64_t(VisibleLines()) * lineHeight - 1);
  const SFixedPoint inside{std::clamp(local.x, layout.xlo, layout.xhi),
                           std::clamp(local.y, layout.ylo, std::max(layout.ylo, bottom))};
  const int at = CharAt(inside);
  if (at != caret) {
    // The anchor stays where it was, so moving the caret stretches the selection.
    caret = at;
    moved = true;
  }
  return moved;
}

bool SEditText::Replace(std::u16string_view with) {
  if (flags & kReadOnly) return false;
  std::u16string insert;
  for (char16_t c : with) {
    if (c == 0 || (IsLineEnd(c) && !(flags & kMultiline))) continue;
    insert += c;
  }
  const int lo = std::clamp(SelectionStart(), 0, int(text.size()));
  const int hi = std::clamp(SelectionEnd(), lo, int(text.size()));
  // The limit applies to what remains after the selection is removed: with a maximum of 10, a text
  // of 9 and 2 selected, 7 are kept and 3 new characters fit.
  const size_t kept = text.size() - size_t(hi - lo);
  size_t limit = kMaxFieldText;
  if (flags & kHasMaxLength) limit = std::min<size_t>(limit, maxLength);
  // This case also keeps limit - kept from wrapping below zero, as both are unsigned.
  if (kept >= limit) {
    insert.clear();
  } else if (insert.size() > limit - kept) {
    insert.resize(limit - kept);
  }
  // An empty insertion over a selection is still an edit, a deletion; without a selection there is
  // nothing to do.
  if (lo == hi && insert.empty()) return false;
  SyncRuns();
  // Typed text goes on in the format of the character before it.
  const STextFormat* before = lo > 0 ? FormatAt(runs, lo - 1) : nullptr;
  // A copy, because the pointer leads into the runs that ReplaceRuns is about to change.
  const STextFormat format = before ? *before : newFormat;
  text.replace(size_t(lo), size_t(hi - lo), insert);
  ReplaceRuns(runs, lo, hi, int(insert.size()), format);
  anchor = caret = lo + int(insert.size());
  return true;
}

int64_t SEditText::LineWidth(int line) const {
  // The stored widths serve only while there is one for each line. BreakLinesFrom shortens the
  // list, so until Layout has placed the lines the sum is made from the character widths.
  if (line >= 0 && size_t(line) < lineWidths.size() && lineWidths.size() == size_t(LineCount())) return lineWidths[size_t(line)];
  int64_t width = 0;
  if (line < 0 || size_t(line) + 1 >= lineStarts.size()) return 0;
  const int from = lineStarts[size_t(line)], to = lineStarts[size_t(line) + 1];
  for (int i = from; i < to && size_t(i) < widths.size(); ++i) width += widths[size_t(i)];
  return width;
}

// The widest line without its line end characters, whereas LineWidth counts their widths too.
int32_t SEditText::TextWidth() const {
  int32_t widest = 0;
  if (lineTextWidths.size() == size_t(LineCount())) {
    for (int32_t w : lineTextWidths) widest = std::max(widest, w);
    return widest;
  }
  for (int line = 0; line < LineCount(); ++line) {
    int32_t w = 0;
    const int end = lineStarts[size_t(line) + 1];
    for (int i = lineStarts[size_t(line)]; i < end && size_t(i) < widths.size() && size_t(i) < text.size(); ++i)
      if (text[size_t(i)] != u'\r' && text[size_t(i)] != u'\n') w += widths[size_t(i)];
    widest = std::max(widest, w);
  }
  return widest;
}

std::string SEditText::ValueBytes() const { return version >= 6 ? Utf16ToUtf8(text) : Utf16ToAnsi(text); }
