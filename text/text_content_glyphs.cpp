// The fonts and glyphs of a text's runs: the system font of each run, the
// SWF fonts shared between runs, and the glyph cache of the text: break
// attributes, glyphs and the maps between characters and glyphs.
#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system_fonts.h"
#include "base/values/unique_pairs.h"
#include "text/glyph_cache.h"
#include "text/line_break.h"
#include "text/swf_font.h"
#include "text/text_content.h"
#include "text/text_shaping.h"

namespace {

// A function-local static is built on the first call, so code that runs during static
// initialisation elsewhere may use it. One list serves the whole program; the fonts
// CreateFontForRun reports end up here.
CUniquePairs& ReplacedFonts() {
  static CUniquePairs list;
  return list;
}

// Variable names compare without regard to case.
CUniquePairs& VariableNameChanges() {
  static CUniquePairs list(true);
  return list;
}

// A name counts as a device font name when the mapping changes it. A name that maps to itself is
// treated as an ordinary face.
bool IsDeviceFontName(const CString& face) { return MapDeviceFontName(face) != face; }

// A byte of the ANSI code page as text; empty for bytes the code page does
// not define.
CString AnsiCharacter(int byte) {
  const CString c = CString::FromAnsi(std::string(1, char(byte)));
  // A question mark may be the conversion's substitute for an undefined byte, so it is accepted
  // for the byte 63 itself and rejected for others. U+FFFD is the replacement character and is
  // rejected for the same reason.
  if (c.GetLength() != 1 || c[0] == 0xFFFD || (c[0] == u'?' && byte != '?')) return CString();
  return c;
}

// Built once, in ascending byte order, and kept for later calls, which get a reference to the same
// string.
const CString& AllAnsiCharacters() {
  static const CString all = [] {
    CString s;
    for (int b = 32; b < 256; ++b) {
      if (b == 0x7F) continue;
      const CString c = AnsiCharacter(b);
      // Some code pages map undefined bytes to the control codes U+0080 to U+009F. Those are
      // dropped here, while U+00A0, the no-break space, is kept.
      if (!c.IsEmpty() && c[0] >= 0x20 && !(c[0] >= 0x7F && c[0] < 0xA0)) s += c;
    }
    return s;
  }();
  return all;
}

// The break attributes the simple layout uses: white space, character
// stops, and soft breaks where the line-break actions allow one.
void SimpleBreakAttributes(const CString& text, int start, int count, BYTE* attrs, const std::vector<BYTE>& actions) {
  // Text and actions are indexed from the start of the text, attrs from the start of the item.
  // With start 5, character 7 is written to attrs[2].
  for (int i = start; i < start + count; ++i) {
    BYTE a = kAttrCharStop;
    if (text[i] == u' ') a |= kAttrWhiteSpace;
    // The action stored at i - 1 rules the gap between characters i - 1 and i. The first character
    // of the text has no gap before it and so gets no soft break.
    const bool soft = i > 0 && actions[size_t(i - 1)] != kBreakCombiningProhibited &&
                      actions[size_t(i - 1)] != kBreakProhibited;
    if (soft) a |= kAttrSoftBreak | kAttrWordStop;
    attrs[i - start] = a;
  }
}

}  // namespace

// ---- replaced fonts and changed variable names -------------------------------------------------

void AddReplacedFont(const CString& requested, const CString& used) { ReplacedFonts().Add(requested, used); }
int GetReplacedFontCount() { return int(ReplacedFonts().Count()); }
bool HasReplacedFonts() { return ReplacedFonts().Count() != 0; }
// On false the two strings are left as they were. Indexes follow the order of the list and hold
// until it is added to or cleared.
bool LookupReplacedFont(int index, CString& requested, CString& used) {
  if (index < 0 || index >= GetReplacedFontCount()) return false;
  requested = ReplacedFonts().Pairs()[size_t(index)].first;
  used = ReplacedFonts().Pairs()[size_t(index)].second;
  return true;
}
void ClearReplacedFonts() { ReplacedFonts().Clear(); }

void AddVariableNameChange(const CString& oldName, const CString& newName) {
  VariableNameChanges().Add(oldName, newName);
}
int GetVariableNameChangeCount() { return int(VariableNameChanges().Count()); }
bool LookupVariableNameChange(int index, CString& oldName, CString& newName) {
  if (index < 0 || index >= GetVariableNameChangeCount()) return false;
  oldName = VariableNameChanges().Pairs()[size_t(index)].first;
  newName = VariableNameChanges().Pairs()[size_t(index)].second;
  return true;
}
void ClearVariableNameChanges() { VariableNameChanges().Clear(); }

// Faces made to stand in for others with the same advance widths: text set
// in one lays out as in the other, so the movie keeps its look and nothing
// need be reported. Each group names a face and those that match it.
bool IsMetricCompatibleFace(const CString& requested, const CString& used) {
  // The names must be in lower case, since both arguments are lowered before the search. The
  // narrow faces form a group of their own because their widths differ from those of the normal
  // ones.
  static const std::vector<std::vector<std::u16string_view>> groups = {
      {u"arial", u"helvetica", u"arimo", u"liberation sans", u"albany amt", u"nimbus sans", u"nimbus sans l",
       u"tex gyre heros", u"freesans"},
      {u"arial narrow", u"liberation sans narrow", u"nimbus sans narrow"},
      {u"times new roman", u"times", u"tinos", u"liberation serif", u"thorndale amt", u"nimbus roman",
       u"nimbus roman no9 l", u"tex gyre termes", u"freeserif"},
      {u"courier new", u"courier", u"cousine", u"liberation mono", u"cumberland amt", u"nimbus mono ps",
       u"nimbus mono l", u"tex gyre cursor", u"freemono"},
      {u"calibri", u"carlito"},
      {u"cambria", u"caladea"},
      {u"georgia", u"gelasio"},
  };
  CString a = requested, b = used;
  a.Trim();
  b.Trim();
  a.MakeLower();
  b.MakeLower();
  // The same face matches itself even when no group lists it.
  if (a == b) return true;
  for (const auto& group : groups) {
    const bool hasA = std::find(group.begin(), group.end(), std::u16string_view(a.str())) != group.end();
    // Both names must stand in one group: Arial and Liberation Sans match, Arial and Liberation
    // Sans Narrow do not.
    if (hasA && std::find(group.begin(), group.end(), std::u16string_view(b.str())) != group.end()) return true;
  }
  return false;
}

// ---- run fonts -----------------------------------------------------------------------------------

SFontSelection CTextContent::CreateFontForRun(int run, bool verify, bool record) {
  SFontSelection s;
  if (run < 0 || size_t(run) >= fontRuns.size()) return s;
  CFontStyle& style = fontRuns[size_t(run)];
  CString face = style.GetFaceName();
  if (IsDeviceFontName(face)) {
    face = MapDeviceFontName(face);
    // The mapped name is expected to differ from the requested one, so the replacement is kept out
    // of the load report.
    verify = false;
    // The member keeps the answer for the run handled last, whichever that was. BuildGlyphCache
    // reads it when it chooses between simple and shaped text.
    deviceFontName = true;
  } else {
    deviceFontName = false;
  }
  s.font = CSystemFont::Match(face, style.bold != 0, style.italic != 0);
  // A run of size zero still asks for a font one pixel high.
  s.pixelHeight = std::max(1, style.size);
  // A face that is not installed is served by the family fontconfig
  // substitutes; the run keeps the name it asked for, so that the movie
  // shows it again where the face exists. The load report names the
  // substitute when it changes the text's look: one with the same widths
  // (the metric clones systems ship for the common faces) does not, and
  // neither does the stand-in of the program's own default face, which
  // every text starts with and every movie would report.
  if (verify && record && s.font && !IsFontInstalled(face) && face.CompareNoCase(GetDefaultFontName()) != 0 &&
      !IsMetricCompatibleFace(face, s.font->GetFamilyName()))
    AddReplacedFont(face, s.font->GetFamilyName());
  return s;
}

// Searches the fonts of this text for one that can serve the style and, if asked, adds a new one.
// Order matters to callers: the layout takes its metrics from swfFonts[0], which is the font
// created first after a release.
CSwfFont* CTextContent::FindOrCreateSwfFont(const CFontStyleCore& style, bool create) {
  const CString face = style.GetFaceName();
  for (CSwfFont* font : swfFonts) {
    if (font->GetFace().CompareNoCase(face) != 0) continue;
    const int mode = font->GetRenderMode();
    const bool pixelA = IsPixelFontType(mode), pixelB = IsPixelFontType(style.fontType);
    // A pixel font type shares with its own mode alone, but two different modes that are both not
    // pixel types may share one font, provided they agree on the FlashType test below.
    if (mode != style.fontType && (pixelA || pixelB)) continue;
    if (IsFlashTypeFontType(mode) != IsFlashTypeFontType(style.fontType)) continue;
    // Size matters just for pixel fonts. Outline runs of sizes 12 and 24 share one font and are
    // scaled at layout, while pixel runs of sizes 8 and 10 get two.
    if (pixelB && font->GetFontSize() != style.size) continue;
    if (font->IsBold() != (style.bold != 0) || font->IsItalic() != (style.italic != 0)) continue;
    return font;
  }
  if (!create) return nullptr;
  // The list owns the font, and ReleaseSwfFonts deletes it. The pointers kept in the runs and
  // returned to callers are borrowed and end with that call.
  auto* font = new CSwfFont(style, this);
  swfFonts.push_back(font);
  return font;
}

// Looks up without creating, so the result is null until a matching font has been made, as
// BuildGlyphCache does for the runs.
CSwfFont* CTextContent::GetSwfFontOfRun(int run) {
  if (run < 0 || size_t(run) >= fontRuns.size()) return nullptr;
  return FindOrCreateSwfFont(fontRuns[size_t(run)], false);
}

void CTextContent::ReleaseSwfFonts() {
  // The borrowed pointers go first: the runs point at the fonts and the glyph list holds pointers
  // obtained from them. The character and glyph maps stay as they are, so a caller that goes on
  // must rebuild them, as BuildGlyphCache does.
  for (CFontStyle& run : fontRuns) run.swfFont = nullptr;
  for (CSwfFont* f : swfFonts) delete f;
  swfFonts.clear();
  glyphs.clear();
}

CString CTextContent::GetEmbedCharactersText() const {
  if (IsStaticText()) return CString();
  // 47 is 1 + 2 + 4 + 8 + 32, so those five bits must be set together. Bit 16 plays no part in
  // this test, and embedCharacters is not added to the result.
  if ((embedFlags & 47) == 47) return AllAnsiCharacters();
  CString out;
  // The listed characters come first and the chosen classes follow in byte order, without a search
  // for duplicates. With bits 16 and 4 and the list "5", the result is "5.0123456789".
  if (embedFlags & 16) out = embedCharacters;
  for (int b = 32; b < 256; ++b) {
    const CString c = AnsiCharacter(b);
    if (c.IsEmpty()) continue;
    const char16_t ch = c[0];
    // The character class functions of the C library are defined for values of an unsigned char,
    // so they are asked about ASCII alone.
    const bool ascii = ch < 0x80;
    const bool add = (ch == u'*' && IsInputText() && password) ||
                     ((embedFlags & 1) && (ch == u' ' || (ascii && std::isupper(int(ch))))) ||
                     ((embedFlags & 2) && (ch == u' ' || (ascii && std::islower(int(ch))))) ||
                     ((embedFlags & 4) && (ch == u'.' || (ch >= u'0' && ch <= u'9'))) ||
                     ((embedFlags & 8) && ascii && std::ispunct(int(ch)));
    // The conditions are joined before this point, so a character in two classes is added once:
    // the space under both letter bits, or the full stop under bits 4 and 8.
    if (add) out += c;
  }
  return out;
}

void CTextContent::SetEmbedCharacters(const CString& characters) {
  if (characters == embedCharacters) return;
  embedCharacters = characters;
  InvalidateLayout();
}

bool CTextContent::NeedsUnicode() const {
  const CString shown = GetDisplayText();
  // Text that survives the trip to the ANSI code page and back unchanged needs no Unicode. The
  // displayed text is tested, which need not be the stored text.
  return CString::FromAnsi(shown.ToAnsi()) != shown;
}

// ---- the glyph cache of the text -----------------------------------------------------------------

void CTextContent::BuildGlyphCache() {
  // The old fonts go before anything is built, so the pointers set below all belong to the new
  // ones.
  ReleaseSwfFonts();
  const int n = text.GetLength();
  if (n == 0) {
    // Empty text still gets the font of its first run, from which FirstFontMetrics can measure the
    // box and the caret. The run list must not be empty here.
    fontRuns[0].swfFont = FindOrCreateSwfFont(fontRuns[0], true);
    logAttrs.clear();
    charToGlyph.clear();
    glyphToChar.clear();
    glyphCodePages.clear();
    return;
  }
  logAttrs.assign(size_t(n), 0);
  charToGlyph.assign(size_t(n), 0);
  glyphToChar.clear();
  glyphCodePages.clear();
  glyphs.clear();
  const char16_t* chars = text.c_str();
  const bool services = AreTextServicesBound();
  // The simple way gives one glyph per character and is used without text services, or for plain
  // text of fields with embedded outlines. The rest is shaped, where characters and glyphs may
  // differ in number and order.
  const bool simple = !services || (textType != kStatic && !deviceFonts && !deviceFontName && !html);
  std::vector<BYTE> actions(size_t(n), 0);
  ComputeLineBreakActions(chars, actions.data(), n);

  if (simple) {
    glyphToChar.resize(size_t(n));
    glyphCodePages.assign(size_t(n), 0);
    glyphs.assign(size_t(n), nullptr);
    std::vector<SScriptItem> items;
    if (services && ItemizeText(chars, n, items)) {
      for (const SScriptItem& item : items) {
        BYTE* attrs = &logAttrs[size_t(item.start)];
        if (!BreakItem(chars, item.start, item.length, attrs)) {
          SimpleBreakAttributes(text, item.start, item.length, attrs, actions);
          continue;
        }
        // The break before an item depends on the character in front of it, so it is taken from
        // the actions computed over the whole text.
        const BYTE before = item.start > 0 ? actions[size_t(item.start - 1)] : BYTE(kBreakProhibited);
        if (item.start > 0 && before != kBreakCombiningProhibited && before != kBreakProhibited)
          attrs[0] |= kAttrSoftBreak | kAttrWordStop;
        for (int i = 0; i < item.length; ++i) attrs[i] &= 0x1F;
      }
    } else {
      SimpleBreakAttributes(text, 0, n, logAttrs.data(), actions);
    }
    for (int i = 0; i < n; ++i) charToGlyph[size_t(i)] = glyphToChar[size_t(i)] = i;
    int offset = 0;
    for (size_t r = 0; r < fontRuns.size(); ++r) {
      CSwfFont* font = FindOrCreateSwfFont(fontRuns[r], true);
      fontRuns[r].swfFont = font;
      const DWORD pages = font->GetGlyphCache() && font->GetGlyphCache()->GetSystemFont()
                              ? font->GetGlyphCache()->GetSystemFont()->GetMetrics().codePages
                              : 0;
      // Run lengths may add up to more than the text; the clamp keeps the loop inside it.
      // Characters beyond the last run keep a null glyph.
      const int end = std::min(n, offset + fontRuns[r].length);
      for (int i = offset; i < end; ++i) {
        const char16_t c = chars[i];
        int index = font->GetGlyphIndex(c);
        // The key is the bare character, with the upper 16 bits zero. MeasureDeviceAdvances relies
        // on that to tell it from a shaped glyph.
        if (c > 31 && index < 0) index = font->AppendGlyph(c, font->SelectFor(c, services), font->OutlineSize());
        glyphs[size_t(i)] = font->GetGlyph(index);
        glyphCodePages[size_t(i)] = pages;
      }
      offset = end;
    }
    return;
  }

  // Shaped: items in visual order, cut at font-run boundaries.
  std::vector<SScriptItem> items;
  if (!ItemizeText(chars, n, items)) {
    items.assign(1, SScriptItem());
    items[0].length = n;
  }
  // Glyphs are appended in visual order, while logAttrs and charToGlyph are written at the
  // character's own index. For right-to-left text glyph numbers therefore fall as character
  // numbers rise.
  for (int v : LayoutItems(items)) {
    const SScriptItem& item = items[size_t(v)];
    const bool complex = IsComplexText(chars + item.start, item.length, false);
    BYTE* attrs = &logAttrs[size_t(item.start)];
    if (BreakItem(chars, item.start, item.length, attrs)) {
      const BYTE before = item.start > 0 ? actions[size_t(item.start - 1)] : BYTE(kBreakProhibited);
      if (item.start > 0 && before != kBreakCombiningProhibited && before != kBreakProhibited)
        attrs[0] |= kAttrSoftBreak | kAttrWordStop;
    } else {
      SimpleBreakAttributes(text, item.start, item.length, attrs, actions);
    }
    for (int i = 0; i < item.length; ++i) {
      // The mask clears the upper three bits first, so the direction flag set next comes from the
      // item and not from what BreakItem left there.
      attrs[i] &= 0x1F;
      if (item.IsRightToLeft()) attrs[i] |= kAttrRightToLeft;
    }
    const DWORD itemPages = complex ? 0 : GetStrCodePages(chars + item.start, item.length);
    // Pieces of one font run each.
    struct Piece {
      int start, length, run;
    };
    std::vector<Piece> pieces;
    for (int i = item.start; i < item.start + item.length;) {
      const int run = GetFontRunIndex(i);
      int runEnd = 0;
      for (int r = 0; r <= run; ++r) runEnd += fontRuns[size_t(r)].length;
      // An item of characters 0 to 9 over runs of 4 and 8 characters gives pieces 0 to 3 and 4 to
      // 9. The i + 1 makes each piece at least one character long, so the loop ends even if the
      // run lengths fall short.
      const int end = std::min(item.start + item.length, std::max(runEnd, i + 1));
      pieces.push_back({i, end - i, run});
      i = end;
    }
    // Pieces were cut in character order; reversing them keeps the glyphs of a right-to-left item
    // in visual order.
    if (item.IsRightToLeft()) std::reverse(pieces.begin(), pieces.end());
    for (const Piece& piece : pieces) {
      CSwfFont* font = FindOrCreateSwfFont(fontRuns[size_t(piece.run)], true);
      fontRuns[size_t(piece.run)].swfFont = font;
      SFontSelection shaper = font->GetGlyphCache() ? font->GetGlyphCache()->Select() : SFontSelection();
      SShapedRun shaped;
      bool ok = false;
      if (complex && shaper.font) {
        // The first character of the piece decides: if the run's font lacks it, the whole piece is
        // shaped with a font selected for that character.
        if (!shaper.font->HasGlyph(chars[piece.start])) shaper = font->SelectFor(chars[piece.start], true);
        ok = ShapeRun(*shaper.font, chars, n, piece.start, piece.length, item, shaped);
      }
      if (!ok) {
        shaped = SShapedRun();
        for (int i = 0; i < piece.length; ++i) {
          // Without shaping there is one glyph per character with index 0. A right-to-left piece
          // of three characters gets the clusters 2, 1, 0.
          const int k = item.IsRightToLeft() ? piece.length - 1 - i : i;
          shaped.glyphs.push_back(0);
          shaped.glyphCluster.push_back(k);
        }
        shaped.charToGlyph.resize(size_t(piece.length));
        for (int g = 0; g < piece.length; ++g) shaped.charToGlyph[size_t(shaped.glyphCluster[size_t(g)])] = g;
      }
      const int base = int(glyphs.size());
      // The shaper counts from the start of the piece; base moves the result to the text's glyph
      // list. With 5 glyphs already there, glyph 2 of the piece becomes 7.
      for (int i = 0; i < piece.length; ++i) charToGlyph[size_t(piece.start + i)] = base + shaped.charToGlyph[size_t(i)];
      const DWORD pages = itemPages ? itemPages
                                    : (shaper.font ? shaper.font->GetMetrics().codePages : 0);
      for (size_t g = 0; g < shaped.glyphs.size(); ++g) {
        const int first = piece.start + shaped.glyphCluster[g];
        const char16_t c = chars[first];
        // Glyph index above, character below: glyph 36 for "A" (0x41) gives 0x00240041. Different
        // shapes of one character thus get separate entries in the font.
        const DWORD key = (DWORD(shaped.glyphs[g] & 0xFFFF) << 16) | c;
        int index = font->GetGlyphIndex(key);
        if (index < 0 && (c > 31 || (c == 0 && key != 0))) {
          // A nonzero index has meaning just in the font that shaped it. Index 0 carries no
          // choice, so a font is selected for the character itself.
          const SFontSelection dc = shaped.glyphs[g] != 0 ? shaper : font->SelectFor(c, true);
          index = font->AppendGlyph(key, dc, font->OutlineSize());
        }
        glyphToChar.push_back(first);
        glyphCodePages.push_back(pages);
        // A null entry is kept for a missing glyph, because the three glyph lists must stay equal
        // in length for the maps to hold.
        glyphs.push_back(index >= 0 ? font->GetGlyph(index) : nullptr);
      }
    }
  }
}
