/*
 * Cuts text into items of one direction level and one script, puts them in visual order, marks the
 * places where an item may break, and shapes runs into glyphs; a separate part tells which code
 * pages can hold a character or a string. ItemizeText comes first: LayoutItems needs its levels,
 * and ShapeRun needs the level and script of the item a run lies in. Break iterators, fonts, the
 * shaping buffer and code page results are kept between calls and shared without a lock, so calls
 * must not overlap.
 */
#include "text/text_shaping.h"

#include <hb.h>
#include <iconv.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/cstring.h"
#include "platform/system_fonts.h"

namespace {

// Spaces, punctuation, combining marks and the like have no script of their own; left alone, they
// would split a run at every space.
bool IsNeutralScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

hb_unicode_funcs_t* Unicode() { return hb_unicode_funcs_get_default(); }

// The script of each character, neutral ones taking the script before them
// (or, at the start, the first script after them).
std::vector<hb_script_t> ResolvedScripts(const char16_t* text, int count) {
  std::vector<hb_script_t> scripts(size_t(count), HB_SCRIPT_COMMON);
  for (int i = 0; i < count; ++i) scripts[size_t(i)] = hb_unicode_script(Unicode(), text[i]);
  // Neutral characters at the start stay neutral in this pass, which is how the backward pass
  // finds them.
  hb_script_t last = HB_SCRIPT_COMMON;
  for (int i = 0; i < count; ++i) {
    if (IsNeutralScript(scripts[size_t(i)])) scripts[size_t(i)] = last;
    else last = scripts[size_t(i)];
  }
  // Latin is what remains for text without any script of its own, such as "12". In a digit
  // followed by a Hebrew letter, the digit becomes Hebrew.
  hb_script_t next = HB_SCRIPT_LATIN;
  for (int i = count - 1; i >= 0; --i) {
    if (IsNeutralScript(scripts[size_t(i)])) scripts[size_t(i)] = next;
    else next = scripts[size_t(i)];
  }
  return scripts;
}

struct BreakIterators {
  UBreakIterator* line = nullptr;
  UBreakIterator* character = nullptr;
  UBreakIterator* word = nullptr;
  BreakIterators() {
    UErrorCode status = U_ZERO_ERROR;
    line = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    // Reset before each open because ICU functions do nothing when handed a failed status; one
    // failure would otherwise stop the later iterators too.
    status = U_ZERO_ERROR;
    character = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    status = U_ZERO_ERROR;
    word = ubrk_open(UBRK_WORD, "", nullptr, 0, &status);
  }
  ~BreakIterators() {
    if (line) ubrk_close(line);
    if (character) ubrk_close(character);
    if (word) ubrk_close(word);
  }
};

// One set serves all calls, as opening an iterator is costly. Each BreakItem call replaces the
// text they point to.
BreakIterators& Iterators() {
  static BreakIterators iterators;
  return iterators;
}

bool IsWhiteSpaceUnit(char16_t c) {
  // Tab is a control character to Unicode and needs its own test. The no-break space is a space
  // separator but is kept out.
  return c == 0x20 || c == 0x09 || c == 0x3000 || (c != 0xA0 && u_charType(c) == U_SPACE_SEPARATOR);
}

// Owns one reference to each part and releases those that were made.
struct HarfBuzzFont {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  ~HarfBuzzFont() {
    if (font) hb_font_destroy(font);
    if (face) hb_face_destroy(face);
    if (blob) hb_blob_destroy(blob);
  }
};

// Keyed by file path and face index, since one font file can hold several faces. Entries stay
// until the program ends, so the font pointers handed out remain valid.
std::map<std::pair<std::string, int>, std::unique_ptr<HarfBuzzFont>>& HarfBuzzFonts() {
  static std::map<std::pair<std::string, int>, std::unique_ptr<HarfBuzzFont>> fonts;
  return fonts;
}

// ---- code pages ------------------------------------------------------------------------------

struct CodePage {
  DWORD bit;
  const char* iconvName;
};
constexpr CodePage kCodePages[] = {
    {0x1, "WINDOWS-1252"},    {0x2, "WINDOWS-1250"},  {0x4, "WINDOWS-1251"},  {0x8, "WINDOWS-1253"},
    {0x10, "WINDOWS-1254"},   {0x20, "WINDOWS-1255"}, {0x40, "WINDOWS-1256"}, {0x80, "WINDOWS-1257"},
    {0x100, "WINDOWS-1258"},  {0x10000, "CP874"},     {0x20000, "CP932"},     {0x40000, "CP936"},
    {0x80000, "CP949"},       {0x100000, "CP950"},
};
// The union of all the bits in the table above; a new row needs its bit here as well.
constexpr DWORD kAllCodePages = 0x1FF | 0x1F0000;

struct Converters {
  iconv_t cd[sizeof kCodePages / sizeof kCodePages[0]];
  Converters() {
    // Kept at the same index as its row in kCodePages. A page iconv does not know leaves -1, which
    // Holds takes as holding nothing.
    for (size_t i = 0; i < std::size(kCodePages); ++i) cd[i] = iconv_open(kCodePages[i].iconvName, "UTF-16LE");
  }
  ~Converters() {
    for (iconv_t c : cd)
      if (c != iconv_t(-1)) iconv_close(c);
  }
};

bool Holds(iconv_t cd, char16_t c) {
  if (cd == iconv_t(-1)) return false;
  // Puts the converter back in its initial state, so an earlier failed conversion cannot affect
  // this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Low byte first, to match the UTF-16LE the converters were opened with: 0x20AC goes in as AC
  // 20.
  char in[2] = {char(c & 0xFF), char(c >> 8)};
  char out[8];
  char* pin = in;
  char* pout = out;
  size_t inLeft = 2, outLeft = sizeof out;
  if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == size_t(-1)) return false;
  return inLeft == 0;
}

}  // namespace

bool ItemizeText(const char16_t* text, int count, std::vector<SScriptItem>& items) {
  items.clear();
  if (count <= 0) return true;
  UErrorCode status = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(count, 0, &status);
  if (U_FAILURE(status) || !bidi) return false;
  // The first strongly directional character sets the paragraph's direction, with left to right if
  // there is none.
  ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text), count, UBIDI_DEFAULT_LTR, nullptr, &status);
  if (U_FAILURE(status)) {
    ubidi_close(bidi);
    return false;
  }
  std::vector<UBiDiLevel> levels(size_t(count), 0);
  for (int i = 0; i < count; ++i) levels[size_t(i)] = ubidi_getLevelAt(bidi, i);
  ubidi_close(bidi);
  const std::vector<hb_script_t> scripts = ResolvedScripts(text, count);
  int start = 0;
  // Runs one step past the end so that the last item is closed too. Two Latin letters followed by
  // two Hebrew ones give an item at 0 of length 2, level 0, and one at 2 of length 2, level 1.
  for (int i = 1; i <= count; ++i) {
    if (i < count && levels[size_t(i)] == levels[size_t(start)] && scripts[size_t(i)] == scripts[size_t(start)]) continue;
    SScriptItem item;
    item.start = start;
    item.length = i - start;
    item.level = levels[size_t(start)];
    item.script = int(scripts[size_t(start)]);
    items.push_back(item);
    start = i;
  }
  return true;
}

std::vector<int> LayoutItems(const std::vector<SScriptItem>& items) {
  std::vector<int> order(items.size());
  if (items.empty()) return order;
  std::vector<UBiDiLevel> levels;
  for (const SScriptItem& item : items) levels.push_back(item.level);
  // Fills order so that order[visual position] is the item's index: levels 0, 1, 1 give 0, 2, 1.
  ubidi_reorderVisual(levels.data(), int(levels.size()), order.data());
  return order;
}

bool BreakItem(const char16_t* text, int start, int count, BYTE* attrs) {
  if (count <= 0) return true;
  BreakIterators& it = Iterators();
  if (!it.line || !it.character || !it.word) return false;
  // The iterators see the item alone, so their positions, like those in attrs, count from the
  // item's start. attrs needs room for count entries.
  const UChar* item = reinterpret_cast<const UChar*>(text + start);
  UErrorCode status = U_ZERO_ERROR;
  ubrk_setText(it.line, item, count, &status);
  ubrk_setText(it.character, item, count, &status);
  ubrk_setText(it.word, item, count, &status);
  if (U_FAILURE(status)) return false;
  for (int i = 0; i < count; ++i) {
    const char16_t c = text[start + i];
    BYTE a = 0;
    if (IsWhiteSpaceUnit(c)) a |= kAttrWhiteSpace;
    if (ubrk_isBoundary(it.character, i)) a |= kAttrCharStop;
    // ICU reports position 0 as a boundary, but there is nothing before it in the item to break
    // from.
    if (i > 0 && ubrk_isBoundary(it.line, i)) a |= kAttrSoftBreak;
    // Word boundaries also fall before spaces; those are dropped. "ab cd" has boundaries at 0, 2
    // and 3, and stops at 0 and 3.
    if (ubrk_isBoundary(it.word, i) && !IsWhiteSpaceUnit(c)) a |= kAttrWordStop;
    // A lone surrogate or a combining mark with nothing to combine with.
    if ((c >= 0xD800 && c <= 0xDFFF) && !(ubrk_isBoundary(it.character, i) || i > 0)) a |= kAttrInvalid;
    attrs[i] = a;
  }
  return true;
}

bool IsComplexText(const char16_t* text, int count, bool digits) {
  for (int i = 0; i < count; ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      if (digits && c >= u'0' && c <= u'9') return true;
      continue;
    }
    // Characters are examined one UTF-16 unit at a time, so half of a pair cannot be classified
    // and counts as complex.
    if (c >= 0xD800 && c <= 0xDFFF) return true;
    const int8_t type = u_charType(c);
    if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK) return true;
    const UCharDirection dir = u_charDirection(c);
    if (dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC) return true;
    switch (hb_unicode_script(Unicode(), c)) {
      case HB_SCRIPT_LATIN: case HB_SCRIPT_GREEK: case HB_SCRIPT_CYRILLIC: case HB_SCRIPT_COMMON:
      case HB_SCRIPT_INHERITED: case HB_SCRIPT_HAN: case HB_SCRIPT_HIRAGANA: case HB_SCRIPT_KATAKANA:
      case HB_SCRIPT_HANGUL: case HB_SCRIPT_BOPOMOFO: case HB_SCRIPT_ARMENIAN: case HB_SCRIPT_GEORGIAN:
        break;
      // Scripts outside the list, Devanagari or Thai for example, count as complex.
      default:
        return true;
    }
  }
  return false;
}

hb_font_t* HarfBuzzFontOf(const CSystemFont& font) {
  std::unique_ptr<HarfBuzzFont>& slot = HarfBuzzFonts()[{font.GetFilePath(), font.GetFaceIndex()}];
  // A file that cannot be loaded leaves an entry with a null font, so later calls return null
  // without trying the file again.
  if (!slot) {
    slot = std::make_unique<HarfBuzzFont>();
    slot->blob = hb_blob_create_from_file_or_fail(font.GetFilePath().c_str());
    if (slot->blob) {
      slot->face = hb_face_create(slot->blob, unsigned(font.GetFaceIndex()));
      slot->font = hb_font_create(slot->face);
    }
  }
  return slot->font;
}

bool ShapeRun(const CSystemFont& font, const char16_t* text, int textLength, int start, int count,
              const SScriptItem& item, SShapedRun& out) {
  out = SShapedRun();
  if (count <= 0) return true;
  hb_font_t* hb = HarfBuzzFontOf(font);
  if (!hb) return false;
  static hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_clear_contents(buffer);
  // The whole text is passed with the run's place in it, so that letters outside the run can
  // influence joining at its edges.
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text), textLength, unsigned(start), count);
  hb_buffer_set_direction(buffer, item.IsRightToLeft() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, hb_script_t(item.script));
  hb_buffer_set_language(buffer, hb_language_get_default());
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_shape(hb, buffer, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
  out.glyphs.resize(n);
  out.glyphCluster.resize(n);
  out.charToGlyph.assign(size_t(count), -1);
  for (unsigned g = 0; g < n; ++g) {
    out.glyphs[g] = info[g].codepoint;
    // Clusters are positions in the whole text: with start 10, cluster 12 is character 2 of the
    // run.
    const int c = std::clamp(int(info[g].cluster) - start, 0, count - 1);
    out.glyphCluster[g] = c;
    if (out.charToGlyph[size_t(c)] < 0 || int(g) < out.charToGlyph[size_t(c)]) out.charToGlyph[size_t(c)] = int(g);
  }
  // Characters inside a cluster (after its first) take the cluster's glyph.
  int lastGlyph = item.IsRightToLeft() ? int(n) - 1 : 0;
  // A ligature of two letters gives one glyph in cluster 0, so the map goes from 0, -1 to 0, 0.
  for (int c = 0; c < count; ++c) {
    if (out.charToGlyph[size_t(c)] >= 0) lastGlyph = out.charToGlyph[size_t(c)];
    else out.charToGlyph[size_t(c)] = std::max(0, lastGlyph);
  }
  return n > 0;
}

DWORD GetCharCodePages(char16_t c) {
  // ASCII is taken to be in every page and needs no converter.
  if (c < 0x80) return kAllCodePages;
  static std::unordered_map<char16_t, DWORD> memo;
  auto it = memo.find(c);
  if (it != memo.end()) return it->second;
  static Converters converters;
  DWORD pages = 0;
  for (size_t i = 0; i < std::size(kCodePages); ++i)
    if (Holds(converters.cd[i], c)) pages |= kCodePages[i].bit;
  memo.emplace(c, pages);
  return pages;
}

DWORD GetStrCodePages(const char16_t* text, int count) {
  DWORD pages = kAllCodePages;
  for (int i = 0; i < count; ++i) {
    const DWORD p = GetCharCodePages(text[i]);
    // A character that no page holds is passed over, as it would otherwise clear the answer for
    // the whole string. Empty text keeps every page.
    if (p != 0) pages &= p;
  }
  return pages;
}

DWORD GetAnsiCodePages() {
  std::string name = CString::GetAnsiCodePage();
  std::transform(name.begin(), name.end(), name.begin(), [](char ch) { return char(std::toupper(BYTE(ch))); });
  static const std::pair<const char*, DWORD> kAliases[] = {{"SHIFT_JIS", 0x20000}, {"SJIS", 0x20000},
                                                           {"GBK", 0x40000},       {"GB2312", 0x40000},
                                                           {"EUC-KR", 0x80000},    {"BIG5", 0x100000}};
  for (const auto& [alias, bit] : kAliases)
    if (name == alias) return bit;
  for (const CodePage& page : kCodePages) {
    std::string candidate = page.iconvName;
    // Accepts "CP1252" for "WINDOWS-1252". In a name without a hyphen, find gives npos, and adding
    // 1 wraps to 0, so substr stays in range.
    if (name == candidate || name == "CP" + candidate.substr(candidate.find('-') + 1)) return page.bit;
  }
  return kCodePageLatin1;
}
