// The SWF records of a text's content: DefineText and DefineText2 from the
// laid-out letters, and the fields of DefineEditText.
#include <algorithm>
#include <cmath>

#include "base/values/scalar.h"
#include "swf/control_tags.h"
#include "swf/format/swf_bits.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "text/glyph_cache.h"
#include "text/swf_font.h"
#include "text/text_content.h"

namespace {

LONG RoundTwips(double x) { return ClampRound(x); }

// The value a signed field of n bits holds after the writer's clamping.
LONG ClampToBits(LONG v, int n) {
  // A field without bits can only hold 0, and at 32 bits or more the value passes through
  // unclamped, which also keeps the shift below within range.
  if (n <= 0) return 0;
  if (n >= 32) return v;
  // Two's complement range: for n = 8 this gives -128 to 127, so a step of -2000 becomes -128.
  const LONG high = (LONG(1) << (n - 1)) - 1, low = -(LONG(1) << (n - 1));
  return std::clamp(v, low, high);
}

}  // namespace

// DefineText colours carry no alpha byte, so a single run with alpha below 255 moves the whole
// text to DefineText2. WriteTextTag asks once and uses the answer for both the tag code and the
// colour format, which have to agree.
bool CTextContent::NeedsDefineText2() const {
  return std::any_of(colorRuns.begin(), colorRuns.end(), [](const CColorStyle& r) { return r.color.GetAlpha() != 255; });
}

// Goes over the letters twice: first to measure the bit widths, which stand in the tag ahead of
// the records, then to write the records. Both `fontIds` and `runFonts` are indexed by a letter's
// run, so a font passed in `runFonts` needs its own id at the same place in `fontIds`; otherwise
// the glyph indices would select shapes of a different font.
void CTextContent::WriteTextTag(CSwf& w, int characterId, const std::vector<int>& fontIds,
                                const std::vector<CSwfFont*>* runFonts) {
  const bool text2 = NeedsDefineText2();
  std::vector<const STextLetter*> placed;
  // Letters without a glyph drop out here, so a step below runs from one drawn letter to the next
  // and takes in the gap of a skipped one.
  for (const STextLetter& l : letters)
    if (l.glyph) placed.push_back(&l);
  auto fontOf = [&](const STextLetter* l) -> CSwfFont* {
    const size_t run = size_t(l->runIndex);
    if (runFonts && run < runFonts->size() && (*runFonts)[run]) return (*runFonts)[run];
    return fontRuns[run].swfFont;
  };
  auto glyphIndex = [&](const STextLetter* l) -> LONG {
    CSwfFont* font = fontOf(l);
    const CGlyphCore* core = l->glyph->GetCore();
    if (!font || !core) return -1;
    return font->GetGlyphIndex(core->GetKey());
  };
  // Bit counts: the largest glyph index, the largest step between letters
  // of one line.
  LONG largest = 1, smallestStep = 0, largestStep = 0;
  // Steps are differences of rounded positions, as in the writing pass, so rounding errors do not
  // add up along a line. Jumps between lines are left out: measuring them would widen the advance
  // field of each letter for a move that the next record's offsets make anyway.
  for (size_t k = 0; k < placed.size(); ++k) {
    largest = std::max(largest, glyphIndex(placed[k]));
    if (k + 1 < placed.size() && RoundTwips(placed[k + 1]->position.y) == RoundTwips(placed[k]->position.y)) {
      const LONG step = RoundTwips(placed[k + 1]->position.x) - RoundTwips(placed[k]->position.x);
      smallestStep = std::min(smallestStep, step);
      largestStep = std::max(largestStep, step);
    }
  }
  const int glyphBits = std::clamp(UBitsNeeded(DWORD(largest)), 1, 255);
  const int advanceBits = std::clamp(std::max(SBitsNeeded(smallestStep), SBitsNeeded(largestStep)), 1, 255);

  w.BeginTag(text2 ? SwfTag::kDefineText2 : SwfTag::kDefineText);
  w.WriteU16(DWORD(characterId));
  w.WriteRect(RoundTwips(bounds.left), RoundTwips(bounds.top), RoundTwips(bounds.right), RoundTwips(bounds.bottom));
  w.WriteIdentityMatrix();
  w.WriteU8(DWORD(glyphBits));
  w.WriteU8(DWORD(advanceBits));
  int lastFont = -1, lastSize = -1;
  LONG lastY = 0;
  CColor lastColor;
  bool first = true;
  LONG pen = 0;  // where the reader's pen stands
  LONG countAt = -1;
  int count = 0;
  // The glyph count precedes the glyphs but is known only when the record ends, so a 0 is written
  // first and overwritten here. Before the first record `countAt` is -1 and nothing is patched.
  auto patchCount = [&]() {
    if (countAt >= 0 && w.IsOutputEnabled()) *w.PointerAt(countAt) = BYTE(count);
  };
  for (size_t k = 0; k < placed.size(); ++k) {
    const STextLetter* l = placed[k];
    const int run = l->runIndex;
    const int fontId = size_t(run) < fontIds.size() ? fontIds[size_t(run)] : 0;
    const int size = fontRuns[size_t(run)].size;
    const CColor colour = GetExportColor(l->charIndex, l->charIndex + 1, false);
    const LONG x = RoundTwips(l->position.x), y = RoundTwips(l->position.y);
    const bool newFont = fontId != lastFont || size != lastSize;
    const bool newColour = !colour.IsEqual(lastColor);
    // A record has one font, size, colour and baseline, and its count is one byte. 300 letters of
    // one style on one line therefore become records of 255 and 45 glyphs.
    if (first || y != lastY || newFont || newColour || count == 255) {
      patchCount();
      BYTE flags = 0x80;
      if (first || newFont) flags |= 0x08;
      if (first || newColour) flags |= 0x04;
      if (first || y != lastY) flags |= 0x02;
      // An x offset wherever the letter is not where the pen stands (the
      // pen moved by a clamped advance, or a line starts at x = 0).
      if (x != 0 || pen != 0) flags |= 0x01;
      // Glyph entries are packed in bits while a record's header is made of whole bytes, so the
      // last entry of the previous record has to be padded out first.
      w.FlushBits();
      w.WriteU8(flags);
      if (flags & 0x08) w.WriteU16(DWORD(fontId));
      if (flags & 0x04) w.WriteColor(colour, text2);
      if (flags & 0x01) w.WriteU16(WORD(x));
      if (flags & 0x02) w.WriteU16(WORD(y));
      if (flags & 0x08) w.WriteU16(DWORD(size * 20));
      countAt = w.GetPosition();
      w.WriteU8(0);
      count = 0;
      pen = x;
      lastFont = fontId;
      lastSize = size;
      lastColor = colour;
      lastY = y;
      first = false;
    }
    const LONG advance = k + 1 < placed.size() ? RoundTwips(placed[k + 1]->position.x) - x : 0;
    w.WriteBits(glyphIndex(l), glyphBits, false);
    w.WriteBits(advance, advanceBits, true);
    // The advance to a letter on another line can exceed the measured width. With 8 bits and x =
    // 1900, an advance of -1900 is written as -128 and the pen stands at 1772, not 0, so the next
    // record needs its x offset even for a letter at x = 0.
    pen = x + ClampToBits(advance, advanceBits);
    ++count;
  }
  patchCount();
  w.FlushBits();
  // A zero byte where a record's flags would stand ends the list of records.
  w.WriteU8(0);
  w.EndTag();
}

// Result in twips, taken from the first font and first run, since an edit field has one leading
// for all its text.
int CTextContent::GetEditTextLeading() const {
  const CSwfFont* font = swfFonts.empty() ? nullptr : swfFonts[0];
  const SFontMetrics* m = font && font->GetGlyphCache() ? &font->GetGlyphCache()->GetTextMetrics() : nullptr;
  const double s0 = fontRuns.empty() ? 0 : fontRuns[0].size * 20.0 / 1024.0;
  double leading = 0;
  if (m) {
    if (UsesDeviceFonts()) {
      const CSystemFont* sys = font->GetGlyphCache()->GetSystemFont().get();
      const int size = fontRuns.empty() ? 0 : fontRuns[0].size;
      // Device fonts round to whole pixels before the change to twips: external leading 300 in an
      // em of 2048 at size 12 is 1.76, so 2 pixels or 40 twips.
      leading = sys ? ClampRound(sys->GetMetrics().externalLeading * double(size) / sys->GetMetrics().emSquare) * 20.0 : 0;
    } else {
      // `s0` turns units of a 1024 em into twips: at size 12 it is 0.234, so a leading of 100
      // gives 23 twips.
      leading = RoundTwips(m->externalLeading * s0);
    }
  }
  const double spacing = GetSelLineSpacing();
  const int size = GetSelFontSize();
  // Line spacing is a percentage of the font size: 50 at size 12 adds 120 twips. A mixed value has
  // no single number to add.
  if (spacing != kMixedDouble) leading += RoundTwips(spacing * size * 20 / 100);
  return int(std::clamp(leading, -32768.0, 32767.0));
}

void CTextContent::FillEditText(const CSwf& w, CEditTextCore& e, int characterId, int fontId,
                                const CString& variable) const {
  const int version = w.GetSwfVersion();
  const bool html5 = html && version > 4;
  e.SetCharacterId(WORD(characterId));
  LONG left = RoundTwips(bounds.left), top = RoundTwips(bounds.top), right = RoundTwips(bounds.right), bottom = RoundTwips(bounds.bottom);
  // These fields get a box that starts at 0,0, so a box from 40 to 2040 is written as 0 to 2000.
  // CTextObj::GetExportOriginOffset gives the matching shift for the placement; change the two
  // conditions together.
  if (html5 || (textType != kStatic && !UsesDeviceFonts())) {
    right -= left;
    bottom -= top;
    left = top = 0;
  }
  e.bounds = CRect(left, top, right, bottom);
  const CString shown = GetDisplayText();
  const CColor colour = GetExportColor(0, 1, false);
  using F = CEditTextCore;
  e.flags[F::kHasText] = IsInputText() || !shown.IsEmpty();
  e.flags[F::kWordWrap] = wordWrap || (IsStaticText() && marginsEnabled);
  e.flags[F::kMultiline] = !(IsInputText() && !multiline);
  e.flags[F::kPassword] = password;
  e.flags[F::kReadOnly] = textType != kInput;
  // Opaque black leaves the colour out of the record.
  e.flags[F::kHasTextColor] = !(colour.GetRed() == 0 && colour.GetGreen() == 0 && colour.GetBlue() == 0 &&
                                colour.GetAlpha() == 255);
  e.flags[F::kHasMaxLength] = IsInputText() && charLimit != 0;
  e.flags[F::kHasFont] = true;
  e.flags[F::kHasFontClass] = false;
  e.flags[F::kAutoSize] = false;
  e.flags[F::kNoSelect] = !(IsInputText() || (IsEditText() && selectable));
  e.flags[F::kBorder] = border;
  e.flags[F::kWasStatic] = version >= 9 && IsStaticText();
  e.flags[F::kHTML] = html5;
  e.flags[F::kUseOutlines] = !UsesDeviceFonts();
  e.fontId = WORD(fontId);
  e.fontHeight = WORD((fontRuns.empty() ? 0 : fontRuns[0].size) * 20);
  e.textColor = colour;
  e.maxLength = WORD(charLimit);
  const int alignment = GetSelAlignment();
  e.align = html5 ? 0 : BYTE(alignment == kAlignCenter ? 2 : alignment == kAlignRight ? 1 : alignment == kAlignJustify ? 3 : 0);
  e.leftMargin = WORD(IsEditTextLayout() ? GetLeftMarginTwips(0) : 0);
  e.rightMargin = 0;
  const int indent = GetSelIndent();
  // A negative or mixed indent is written as 0.
  e.indent = WORD(IsEditText() && indent > 0 && indent != kMixedIndent ? indent : 0);
  e.leading = WORD(short(GetEditTextLeading()));
  // Derived from the four layout fields, so it has to come after they are set.
  e.flags[F::kHasLayout] = e.align != 0 || e.leftMargin != 0 || e.indent != 0 || e.leading != 0;
  e.variableName = variable;
  e.initialText = shown;
}
