/*
 * Gathers the glyphs a SWF font needs and writes them as a font tag or, when text goes out as
 * shapes, as one shape character per glyph and colour. Init finds or registers the shared glyph
 * cache, AddCharacters and MergeGlyphs append glyphs that point at cached cores, and
 * WriteFontDefinition writes the list. A glyph's position in m_glyphs is its index in the font, so
 * the list and m_glyphIndexByKey must change together. The font owns its CSwfGlyph objects but not
 * the cores or the cache, which have to outlive it.
 */
#include "text/swf_font.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "base/values/matrix3.h"
#include "geometry/shape_core.h"
#include "geometry/shape_records.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style_array.h"
#include "platform/system_fonts.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_text_state.h"
#include "swf/format/swf_writer.h"
#include "text/font_style.h"
#include "text/text_content.h"
#include "text/text_shaping.h"

IMPLEMENT_DYNCREATE(CSwfFont, CDorvoObj)

namespace {

constexpr char16_t kAtSign = u'@';

bool StartsWithAt(const CString& face) { return !face.IsEmpty() && face[0] == kAtSign; }

// The code a glyph is listed under: the key's character, converted to the
// ANSI code page below SWF 6 (a lead byte times 256 plus the trail byte for
// two-byte characters).
DWORD ListedCode(DWORD code, int version) {
  // Codes below 256 are kept without conversion in the older versions too.
  if (version >= 6 || code < 256) return code;
  const std::string bytes = CString(char16_t(code)).ToAnsi();
  if (bytes.size() == 1) return BYTE(bytes[0]);
  // Lead byte 0x82 and trail byte 0xA0 give 0x82A0. An empty conversion falls through and keeps
  // the Unicode value.
  if (bytes.size() >= 2) return (DWORD(BYTE(bytes[0])) << 8) | BYTE(bytes[1]);
  return code;
}

// The SWF language code of the listed characters' code pages.
BYTE LanguageCodeOf(DWORD pages, bool haveGlyphs) {
  if (haveGlyphs) {
    // The first matching page wins, so a mask with both Latin 1 and Japanese set gives 1.
    if (pages & kCodePageLatin1) return 1;
    if (pages & kCodePageJapanese) return 2;
    if (pages & kCodePageKorean) return 3;
    if (pages & kCodePageChineseSimplified) return 4;
    if (pages & kCodePageChineseTraditional) return 5;
    return 0;
  }
  // With no characters to judge by, an East Asian page goes before Latin, and 1 is the answer when
  // none is set.
  if (pages & kCodePageJapanese) return 2;
  if (pages & kCodePageChineseSimplified) return 4;
  if (pages & kCodePageKorean) return 3;
  if (pages & kCodePageChineseTraditional) return 5;
  return 1;
}

void PatchU16(CSwf& w, LONG at, DWORD v) {
  // The bytes at `at` must have been written already. The low byte goes first: 0x1234 is stored as
  // 34 12.
  BYTE* p = w.PointerAt(at);
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}

void PatchU32(CSwf& w, LONG at, DWORD v) {
  BYTE* p = w.PointerAt(at);
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}

// An empty glyph: one fill bit, no line bits, the end record.
void WriteEmptyGlyph(CSwf& w) {
  // These 14 bits end inside a byte, so the writer has to be flushed before byte-aligned data
  // follows.
  w.WriteBits(1, 4, false);
  w.WriteBits(0, 4, false);
  w.WriteBits(0, 6, false);
}

// The document whose style list a glyph's fill joins: the text's, when the
// text belongs to one.
IStyleDocument* GlyphStyleDocument(CTextContent* text) { return text ? text->GetStyleDocument() : nullptr; }

}  // namespace

// Fonts with equal keys share one cache, so the key names what tells their outlines apart. Bold
// face Foo gives "FoovBi" whatever its size when it is a plain vector font, but "FoovBi12D" as a
// device font at 12.
CString MakeGlyphCacheKey(const CString& face, bool vertical, bool bold, bool italic, bool device, BYTE renderMode,
                          int size) {
  CString key = face;
  if (vertical && !StartsWithAt(face)) {
    const CString at = CString(kAtSign) + face;
    // The face with the at sign is taken only when it is installed; otherwise the V alone marks
    // the key as vertical.
    if (IsFontInstalled(at)) key = at;
  }
  key += vertical ? u'V' : u'v';
  key += bold ? u'B' : u'b';
  key += italic ? u'I' : u'i';
  if (device || IsPixelFontType(renderMode)) {
    key += CString::FromInt(size);
    key += device ? u'D' : (renderMode == 3 ? u'S' : u'P');
  }
  return key;
}

// ---- CSwfFont ---------------------------------------------------------------------------------

CSwfFont::CSwfFont() = default;

CSwfFont::CSwfFont(const CString& face, int size, bool bold, bool italic, bool vertical, const CString& embed,
                   bool device, bool editText, BYTE renderMode) {
  Init(face, size, bold, italic, vertical, embed, device, editText, renderMode, nullptr);
}

CSwfFont::CSwfFont(const CFontStyleCore& style, CTextContent* text) {
  // Bit 0 of the orientation selects vertical text. Without a text the font is horizontal and
  // neither a device nor an edit font.
  Init(style.GetFaceName(), style.size, style.bold != 0, style.italic != 0,
       text && (text->GetEffectiveOrientation() & 1) != 0, CString(), text && text->UsesDeviceFonts(),
       text && text->IsEditText(), style.fontType, text);
}

CSwfFont::~CSwfFont() { ClearGlyphs(); }

// The list and the key map are emptied together, since an index left in the map would name a
// deleted glyph. The cores stay with their cache.
void CSwfFont::ClearGlyphs() {
  for (CSwfGlyph* g : m_glyphs) delete g;
  m_glyphs.clear();
  m_glyphIndexByKey.clear();
}

void CSwfFont::Init(const CString& face, int size, bool bold, bool italic, bool vertical, const CString& embed,
                    bool device, bool editText, BYTE renderMode, CTextContent* text) {
  // Modes 1, 4 and 5 use the outlines of mode 0, so they are folded into it before the cache key
  // is made and live on only as two flags. GetRenderMode turns the flags back into the mode. A
  // device font drops the requested mode altogether.
  m_isAligned = m_isFlashType = false;
  if (device) {
    renderMode = 0;
  } else if (renderMode == 5) {
    m_isAligned = true;
    m_isFlashType = true;
    renderMode = 0;
  } else if (renderMode == 4) {
    m_isFlashType = true;
    renderMode = 0;
  } else if (renderMode == 1) {
    m_isAligned = true;
    renderMode = 0;
  }
  // The font has no character id until WriteFontDefinition gives it one.
  m_characterId = -1;
  m_face = face;
  AssignName(face);
  m_isDeviceFont = device;
  m_isEditTextFont = editText;
  m_fontSize = size;
  m_glyphCache = nullptr;
  ClearGlyphs();
  const CString key = MakeGlyphCacheKey(face, vertical, bold, italic, device, renderMode, size);
  m_glyphCache = FindGlyphCache(key);
  if (!m_glyphCache) {
    // Vector fonts of every size share one cache made at 1024 pixels.
    const bool vector = !device && renderMode == 0;
    m_glyphCache = RegisterGlyphCache(
        key, std::make_unique<CGlyphCache>(face, bold, italic, vertical, vector ? false : device, renderMode,
                                           vector ? 1024 : size));
  }
  // Edit fields embed the characters they may show, not only the ones
  // they hold now.
  if (!device && text && !text->IsStaticText())
    AddCharacters(text->GetEmbedCharactersText(), true, nullptr, false, false);
  if (!embed.IsEmpty()) AddCharacters(embed, true, nullptr, device, false);
}

int CSwfFont::GetGlyphIndex(DWORD key) const {
  auto it = m_glyphIndexByKey.find(key);
  return it == m_glyphIndexByKey.end() ? -1 : it->second;
}

CSwfGlyph* CSwfFont::GetGlyph(int index) const {
  return index >= 0 && size_t(index) < m_glyphs.size() ? m_glyphs[size_t(index)] : nullptr;
}

int CSwfFont::GetRenderMode() const {
  // A mode kept by the cache wins, as the two flags only refine mode 0: aligned alone is 1,
  // FlashType alone is 4, both are 5.
  const int cached = m_glyphCache ? m_glyphCache->GetRenderMode() : 0;
  if (cached != 0) return cached;
  if (m_isAligned) return m_isFlashType ? 5 : 1;
  return m_isFlashType ? 4 : 0;
}

// Changes only a font of mode 0, which becomes mode 1, and answers the mode from before the call.
int CSwfFont::AlignVectorMode() {
  const int before = GetRenderMode();
  if (before == 0) m_isAligned = true;
  return before;
}

// The same step for FlashType fonts: only mode 4 changes, to 5.
int CSwfFont::AlignFlashTypeMode() {
  const int before = GetRenderMode();
  if (before == 4) m_isAligned = true;
  return before;
}

bool CSwfFont::IsBold() const { return m_glyphCache && m_glyphCache->GetLogFont().weight == 700; }
bool CSwfFont::IsItalic() const { return m_glyphCache && m_glyphCache->GetLogFont().italic; }
bool CSwfFont::IsVertical() const { return m_glyphCache && m_glyphCache->GetLogFont().IsVertical(); }

CString CSwfFont::GetFontName() const {
  CString name = m_face;
  if (IsVertical() && !StartsWithAt(name) && IsFontInstalled(CString(kAtSign) + name)) name = CString(kAtSign) + name;
  const int mode = GetRenderMode();
  // Pixel fonts have outlines for one size only, so the size becomes part of the name: Foo at 8 in
  // mode 3 is "Foo8S".
  if (IsPixelFontType(mode)) {
    name += CString::FromInt(m_fontSize);
    if (mode == 3) name += u'S';
  }
  return name;
}

SFontSelection CSwfFont::CreateGdiFont() const {
  SFontSelection s;
  if (!m_glyphCache) return s;
  s.font = m_glyphCache->GetSystemFont();
  // The em must be at least one pixel, so a zero or negative size is raised to 1. Without a cache
  // the selection has no font.
  s.pixelHeight = m_fontSize > 0 ? m_fontSize : 1;
  return s;
}

int CSwfFont::OutlineSize() const {
  if (!m_glyphCache) return 1024;
  if (IsPixelFontType(m_glyphCache->GetRenderMode())) return 1024;
  // The logical font holds the em as a negative height, so a height of -1024 gives 1024.
  return -m_glyphCache->GetLogFont().height;
}

SFontSelection CSwfFont::SelectFor(char16_t c, bool substitute) const {
  SFontSelection s = m_glyphCache ? m_glyphCache->Select() : SFontSelection();
  // The cache's own font stays when no substitute is wanted, when it has the character, and for
  // control characters, which need no glyph.
  if (!substitute || !s.font || s.font->HasGlyph(c) || c < 0x20) return s;
  const SLogFont& lf = m_glyphCache->GetLogFont();
  std::shared_ptr<CSystemFont> other = CSystemFont::MatchCovering(c, lf.face, lf.weight == 700, lf.italic);
  // When no installed font covers the character, the original selection is used after all.
  if (!other) return s;
  // A substitute is asked at its own em for vector outlines.
  const bool atSize = m_glyphCache->IsDeviceFont() || IsPixelFontType(m_glyphCache->GetRenderMode());
  s.font = other;
  if (!atSize) s.pixelHeight = other->GetMetrics().emSquare;
  return s;
}

// Appends without looking for the key first, so callers must have found it missing; a second call
// for one key would leave the earlier glyph in the list with no key leading to it. A core already
// in the cache is used as it is, and `dc` and `size` then have no effect.
int CSwfFont::AppendGlyph(DWORD key, const SFontSelection& dc, int size) {
  const int index = int(m_glyphs.size());
  m_glyphIndexByKey[key] = index;
  CGlyphCore* core = m_glyphCache ? m_glyphCache->Lookup(key) : nullptr;
  if (!core && m_glyphCache) {
    core = new CGlyphCore(m_glyphCache);
    // The cache owns the core from here on. It stays stored even when no outline can be loaded, so
    // the next font asking for the key does not try again.
    m_glyphCache->Store(key, core);
    core->LoadOutline(dc, key, size);
  }
  m_glyphs.push_back(new CSwfGlyph(core));
  return index;
}

// With `create`, answers whether glyphs were added; without it, whether one is missing, stopping
// at the first. With `compare` and nothing missing, answers whether the font holds more than the
// characters need: a font of a, b and c compared with "ab" gives 2 < 3, so true.
bool CSwfFont::AddCharacters(const CString& characters, bool create, CDorvoObj* parent, bool device, bool compare) {
  if (characters.IsEmpty()) return false;
  bool missing = false;
  const bool linking = AreTextServicesBound() && m_glyphCache && m_glyphCache->GetSystemFont();
  // Shaping is left to embedded fonts that report code pages; other fonts go on below with one
  // glyph per character.
  if (linking && !device && m_glyphCache->GetSystemFont()->GetMetrics().codePages != 0)
    return AddCharactersShaped(characters, create, parent, compare, missing);
  std::set<DWORD> used;
  const int size = OutlineSize();
  for (int p = 0; p < characters.GetLength(); ++p) {
    const char16_t c = characters[p];
    int index = GetGlyphIndex(c);
    // Control characters up to 31 get no glyph and do not count as missing.
    if (c > 31 && index == -1) {
      missing = true;
      if (!create) break;
      index = AppendGlyph(c, SelectFor(c, linking), size);
    }
    if (compare && !missing) used.insert(c);
    (void)parent;
  }
  if (compare && !missing) return used.size() < m_glyphIndexByKey.size();
  return missing;
}

// Does the work of AddCharacters through script items, so that complex text is listed by shaped
// glyph rather than by character. The caller has made sure that the cache has a system font.
bool CSwfFont::AddCharactersShaped(const CString& characters, bool create, CDorvoObj* parent, bool compare,
                                   bool& missing) {
  const int n = characters.GetLength();
  const char16_t* text = characters.c_str();
  std::vector<SScriptItem> items;
  if (!ItemizeText(text, n, items)) return false;
  std::set<DWORD> used;
  bool stop = false;
  // New glyphs are appended in the item order LayoutItems gives, which therefore decides their
  // indexes.
  for (int v : LayoutItems(items)) {
    if (stop) break;
    const SScriptItem& item = items[size_t(v)];
    const bool complex = IsComplexText(text + item.start, item.length, false);
    // The glyphs of the item with the first character of each.
    std::vector<std::pair<UINT, int>> glyphs;
    SFontSelection shaper = m_glyphCache->Select();
    if (complex) {
      // One font has to shape the whole item, so the item's first character decides whether a
      // substitute takes over.
      if (!shaper.font->HasGlyph(text[item.start])) shaper = SelectFor(text[item.start], true);
      SShapedRun run;
      if (ShapeRun(*shaper.font, text, n, item.start, item.length, item, run)) {
        for (size_t g = 0; g < run.glyphs.size(); ++g) glyphs.emplace_back(run.glyphs[g], run.glyphCluster[g]);
      }
    }
    // Simple items, and complex ones that could not be shaped, get one entry per character. Glyph
    // 0 here means that the font is to look the character up itself.
    if (glyphs.empty())
      for (int i = 0; i < item.length; ++i) glyphs.emplace_back(0u, i);
    for (const auto& [glyph, first] : glyphs) {
      const char16_t c = text[item.start + first];
      // One character can have several shaped forms, so the key of complex text holds both parts:
      // glyph 0x0123 for character 0x0627 gives 0x01230627. Simple text has the character alone,
      // as in 0x0041.
      const DWORD key = complex ? ((DWORD(glyph & 0xFFFF) << 16) | c) : DWORD(c);
      int index = GetGlyphIndex(key);
      // A zero character is still listed when shaping gave it a glyph, as its key is then not
      // zero.
      if ((c > 31 || (c == 0 && key != 0)) && index == -1) {
        missing = true;
        if (!create) {
          stop = true;
          break;
        }
        // A glyph index means something only in the font that produced it, so shaped glyphs must
        // be outlined from `shaper`. The others may each choose a substitute.
        const SFontSelection dc = complex && glyph != 0 ? shaper : SelectFor(c, true);
        index = AppendGlyph(key, dc, 1024);
      }
      if (compare && !missing) used.insert(key);
    }
  }
  (void)parent;
  if (compare && !missing) return used.size() < m_glyphIndexByKey.size();
  return missing;
}

// Adds the glyphs whose keys this font lacks, or without `create` only reports that there are
// some. With `compare` and nothing missing, answers whether this font has glyphs beyond the
// other's.
bool CSwfFont::MergeGlyphs(const CSwfFont& other, bool create, bool compare) {
  bool missing = false;
  for (const auto& [key, index] : other.m_glyphIndexByKey) {
    if (m_glyphIndexByKey.count(key)) continue;
    missing = true;
    if (!create) break;
    m_glyphIndexByKey[key] = int(m_glyphs.size());
    // The core comes from the other font's cache and stays owned by it, even when this font uses
    // another cache.
    CGlyphCore* core = other.m_glyphCache ? other.m_glyphCache->Lookup(key) : nullptr;
    m_glyphs.push_back(new CSwfGlyph(core));
  }
  if (compare && !missing) return m_glyphs.size() > other.m_glyphs.size();
  return missing;
}

void CSwfFont::WriteFontDefinition(CSwf* writer, CTextContent* text, bool asShapes, double quality) {
  if (!writer) return;
  CSwf& w = *writer;
  const int version = w.GetSwfVersion();
  if (asShapes) {
    const double tolerance = w.IsStage() ? -1.0 : ((100.0 - std::clamp(quality, 0.0, 100.0)) / 100.0);
    // The fourth power keeps the tolerance small near full quality: 100 gives 0, 80 gives 0.2^4 *
    // 100 = 0.16 and 0 gives 100. On the stage the value is -1, which makes WriteShape leave the
    // shape's tolerance alone.
    const double tol = tolerance < 0 ? -1.0 : tolerance * tolerance * tolerance * tolerance * 100.0;
    const CColor black(0, 0, 0, 255);
    // WriteShape records the ids in the writer's text state, so they are not collected here.
    for (CSwfGlyph* g : m_glyphs)
      if (g->GetCore()) g->WriteShape(writer, text, IsPixelFontType(GetRenderMode()), tol, black);
    return;
  }
  if (w.WritesLiveObjects() && !m_isEditTextFont && !m_isDeviceFont) return;
  SSwfTextState& state = w.GetTextState();
  m_characterId = w.NewCharacterId();
  // DefineFont holds outlines only. Edit and device fonts are found by name and character code,
  // which need DefineFont2.
  bool font2 = m_isEditTextFont || m_isDeviceFont || state.allFontsAsDefineFont2;

  // A DefineFont written for the same SWF version is written again with
  // the new id.
  if (!font2 && HasAttachedData()) {
    const BYTE* block = GetAttachedData();
    const int size = GetAttachedDataSize();
    // A tag starts with a 16-bit word, its code above six length bits; when these are all ones, a
    // 32-bit length follows. Bytes BF 02 make 0x02BF, so the code is 10 and the header takes 6
    // bytes.
    const int header = size >= 2 && (block[0] & 0x3F) == 0x3F ? 6 : 2;
    const WORD code = size >= 2 ? WORD((block[0] | (block[1] << 8)) >> 6) : 0;
    if (code == SwfTag::kDefineFont && size >= header + 2 && (block[header] | (block[header + 1] << 8)) == version) {
      w.BeginTag(SwfTag::kDefineFont);
      w.WriteU16(DWORD(m_characterId));
      // The copy starts after the stored id field, since the new id has just been written.
      w.WriteBytes(block + header + 2, size_t(size - header - 2));
      w.EndTag();
      if (!w.IsStage()) {
        const int earlier = w.FindDuplicateGlyphShape();
        if (earlier > 0) m_characterId = earlier;
      }
      return;
    }
  }

  // The listed glyphs: (code << 16) | index.
  std::vector<DWORD> entries;
  // From SWF 6 on the codes take 16 bits; below that, only when one of them exceeds 255.
  bool wideCodes = version >= 6;
  if (!m_isDeviceFont) {
    for (size_t i = 0; i < m_glyphs.size(); ++i) {
      const CGlyphCore* core = m_glyphs[i]->GetCore();
      // A glyph without a core is listed as a space. The code goes in the high half so that
      // sorting orders by code first: 'A' at index 3 is 0x00410003.
      const DWORD code = ListedCode(core ? (core->GetKey() & 0xFFFF) : 32, version);
      if (code > 255) wideCodes = true;
      entries.push_back((code << 16) | DWORD(i));
    }
  }
  if (m_isEditTextFont && !entries.empty()) {
    // Edit fields look glyphs up by code: the codes go in ascending order,
    // and the glyphs with them so that every key keeps naming its glyph.
    std::sort(entries.begin(), entries.end());
    // Glyphs b and a give 0x00620000 and 0x00610001. Sorted and renumbered they become 0x00610000
    // and 0x00620001, and the list and the key map follow. Indexes taken from an edit font before
    // this point no longer hold.
    std::vector<CSwfGlyph*> sorted;
    std::map<CSwfGlyph*, int> newIndex;
    for (size_t k = 0; k < entries.size(); ++k) {
      CSwfGlyph* g = m_glyphs[entries[k] & 0xFFFF];
      newIndex[g] = int(k);
      sorted.push_back(g);
      entries[k] = (entries[k] & 0xFFFF0000u) | DWORD(k);
    }
    for (auto& [key, index] : m_glyphIndexByKey)
      if (index >= 0 && size_t(index) < m_glyphs.size()) index = newIndex[m_glyphs[size_t(index)]];
    m_glyphs = std::move(sorted);
  }

  // The name and its use count in this output.
  const CString name = GetFontName();
  // Style letters after the line feed make bold, italic and plain fonts of one name count
  // separately.
  CString useKey = name + u"\n";
  if (IsItalic()) useKey += u"I";
  if (IsBold()) useKey += u"B";
  CString written = name;
  const int countBefore = state.fontNameCounts.count(useKey) ? state.fontNameCounts[useKey] : 0;
  if (!m_isDeviceFont) {
    // The first font of a name keeps it, the next ones get a number: Foo, Foo:1, Foo:2. Device
    // fonts must keep the plain name, by which the system font is found, so they only mark it as
    // used.
    const int before = state.fontNameCounts[useKey]++;
    if (before > 0) written = name + u":" + CString::FromInt(before);
  } else if (!state.fontNameCounts.count(useKey)) {
    state.fontNameCounts[useKey] = 1;
  }

  const SFontMetrics* tm = m_glyphCache ? &m_glyphCache->GetTextMetrics() : nullptr;
  bool wideOffsets = false;
  const LONG tagStart = w.GetPosition();
  // Runs once, or twice when the first pass overflows 16-bit offsets. The second pass uses 32-bit
  // ones, for which the overflow checks are off.
  for (;;) {
    const WORD code = font2 ? WORD(SwfTag::kDefineFont2) : WORD(SwfTag::kDefineFont);
    w.BeginTag(code);
    w.WriteU16(DWORD(m_characterId));
    const bool layout = m_isEditTextFont && !entries.empty();
    LONG codeTableOffsetAt = -1;
    if (font2) {
      BYTE flags = layout ? 0x80 : 0;
      if (version < 6) {
        // Below SWF 6 the codes belong to an ANSI code page, so the flags must say whether it is
        // Shift-JIS.
        const bool shiftJis = (m_glyphCache && m_glyphCache->GetLogFont().charSet == SLogFont::kShiftJisCharset) ||
                              GetAnsiCodePages() == kCodePageJapanese;
        flags |= shiftJis ? 0x40 : 0x10;
      } else if (IsAlignedFontType(GetRenderMode()) && version > 6) {
        flags |= 0x20;
      }
      if (wideOffsets) flags |= 0x08;
      if (wideCodes) flags |= 0x04;
      if (IsBold()) flags |= 0x01;
      if (IsItalic()) flags |= 0x02;
      w.WriteU8(flags);
      BYTE language = 0;
      if (!w.IsStage() && version > 5 && AreTextServicesBound()) {
        std::u16string codes;
        for (DWORD e : entries) codes += char16_t(e >> 16);
        // The pages of the listed characters decide; with none listed, those of the system do.
        language = entries.empty() ? LanguageCodeOf(GetAnsiCodePages(), false)
                                   : LanguageCodeOf(GetStrCodePages(codes.c_str(), int(codes.size())), true);
      }
      w.WriteU8(language);
      w.WriteString(written, true);
      w.WriteU16(DWORD(entries.size()));
    }
    // Offsets count from here and so include the table itself. Three glyphs with 16-bit offsets
    // take 6 bytes, plus 2 for the code table offset in DefineFont2, so the first shape is at 8.
    // Zeros hold the places until the positions are known.
    const LONG table = w.GetPosition();
    const int offsetBytes = wideOffsets ? 4 : 2;
    for (size_t i = 0; i < entries.size(); ++i) (wideOffsets ? w.WriteU32(0) : w.WriteU16(0));
    if (font2) {
      codeTableOffsetAt = w.GetPosition();
      (wideOffsets ? w.WriteU32(0) : w.WriteU16(0));
    }
    std::vector<LONG> offsets;
    bool overflow = false;
    for (DWORD e : entries) {
      // Each shape must start on a whole byte, or its offset could not name it.
      w.FlushBits();
      const LONG offset = w.GetPosition() - table;
      if (!wideOffsets && offset > 0xFFFF) {
        overflow = true;
        break;
      }
      offsets.push_back(offset);
      const CGlyphCore* core = m_glyphs[e & 0xFFFF]->GetCore();
      if (core) core->GetOutline().WriteToSwf(w, false);
      else WriteEmptyGlyph(w);
    }
    w.FlushBits();
    if (!overflow && font2) {
      const LONG codeTable = w.GetPosition() - table;
      if (!wideOffsets && codeTable > 0xFFFF) overflow = true;
      else if (w.IsOutputEnabled()) (wideOffsets ? PatchU32(w, codeTableOffsetAt, DWORD(codeTable))
                                                 : PatchU16(w, codeTableOffsetAt, DWORD(codeTable)));
    }
    if (overflow) {
      // The shapes do not fit 16-bit offsets: DefineFont2 with 32-bit ones.
      w.TruncateAt(tagStart);
      // DefineFont knows only 16-bit offsets, so a font that began as one changes its tag as well.
      // The name was chosen before the loop and stays the same in the second pass.
      font2 = true;
      wideOffsets = true;
      continue;
    }
    if (font2) {
      // Codes follow the order of the shapes, so that the n-th code names the n-th outline.
      for (DWORD e : entries) {
        const CGlyphCore* core = m_glyphs[e & 0xFFFF]->GetCore();
        const DWORD c = core ? (e >> 16) : 32;
        (wideCodes ? w.WriteU16(c) : w.WriteU8(c & 0xFF));
      }
      if (layout) {
        w.WriteU16(WORD(tm ? tm->ascent : 0));
        w.WriteU16(WORD(tm ? tm->descent : 0));
        w.WriteU16(WORD(tm ? tm->externalLeading : 0));
        for (DWORD e : entries) {
          const CGlyphCore* core = m_glyphs[e & 0xFFFF]->GetCore();
          // A glyph with no core or with key 0 takes the font's average width, as it has no
          // advance of its own to give.
          const int advance = core && core->GetKey() != 0 ? core->GetAdvance() : (tm ? tm->aveCharWidth : 0);
          w.WriteU16(WORD(advance));
        }
        // The bounds are written as one empty rectangle per glyph. They are packed in bits, hence
        // the flush before the kerning count.
        for (size_t i = 0; i < entries.size(); ++i) w.WriteRect(0, 0, 0, 0);
        w.FlushBits();
        w.WriteU16(0);  // no kerning records
      }
    }
    // With output disabled there are no bytes to patch. An overflowing pass never gets here, so
    // `offsets` has one value per entry.
    if (w.IsOutputEnabled())
      for (size_t i = 0; i < offsets.size(); ++i)
        (offsetBytes == 4 ? PatchU32(w, table + LONG(i * 4), DWORD(offsets[i]))
                          : PatchU16(w, table + LONG(i * 2), DWORD(offsets[i])));
    w.EndTag();
    break;
  }
  // The tag is kept for later outputs, its id field holding the version.
  const LONG end = w.GetPosition();
  if (w.IsOutputEnabled() && end > tagStart) {
    std::vector<BYTE> tag(w.PointerAt(tagStart), w.PointerAt(tagStart) + (end - tagStart));
    const size_t header = (tag[0] & 0x3F) == 0x3F ? 6 : 2;
    if (tag.size() >= header + 2) {
      // The check near the top of this function reads these two bytes as the version, low byte
      // first: SWF 8 is stored as 08 00. The id they replace is not needed, because a reused tag
      // gets a new one.
      tag[header] = BYTE(version);
      tag[header + 1] = 0;
    }
    SetAttachedData(tag.data(), int(tag.size()));
  }
  // An identical font written before in this output serves instead.
  if (!w.IsStage()) {
    const int earlier = w.FindDuplicateGlyphShape();
    if (earlier > 0 && earlier != m_characterId) {
      m_characterId = earlier;
      // The numbered name was not needed after all, so its number is free for the next font: after
      // Foo:1 the count goes back from 2 to 1.
      if (written != name) state.fontNameCounts[useKey] = countBefore;
    }
  }
}


// ---- CSwfGlyph --------------------------------------------------------------------------------

int CSwfGlyph::WriteShape(CSwf* writer, CTextContent* text, bool snap, double tolerance, const CColor& colour) {
  if (!m_core || !writer) return -1;
  CSwf& w = *writer;
  SSwfTextState& state = w.GetTextState();
  // The colour is part of the key because the fill is stored in the shape: opaque black is
  // 0x000000FF. The other half is this glyph's address, so the glyph must live as long as the ids
  // are used. Tolerance and snapping are not in the key; the first request decides them.
  const DWORD rgba = (DWORD(colour.GetRed()) << 24) | (DWORD(colour.GetGreen()) << 16) |
                     (DWORD(colour.GetBlue()) << 8) | colour.GetAlpha();
  const auto key = std::make_pair(static_cast<const void*>(this), rgba);
  auto it = state.glyphShapeIds.find(key);
  if (it != state.glyphShapeIds.end()) return it->second;

  // The outline in font units, moved so that the centre of its bounds is
  // the shape's origin.
  const CDoubleRect& b = m_core->GetBounds();
  CDoublePoint origin = b.IsEmpty() ? CDoublePoint(0, 0) : CDoublePoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  // Whole units keep the edges of a pixel font on the grid: a centre of 3.5 moves to 4.
  if (snap) origin = CDoublePoint(std::round(origin.x), std::round(origin.y));
  CMatrix3 m;
  // Outlines have 20 units to the font unit in which the bounds are given. With bounds from 100 to
  // 500 the centre is 300, so an outline x of 10000 scales to 500 and ends at 200.
  m.SetScaleUniform(0.05);
  m.Translate(CDoublePoint(-origin.x, -origin.y));
  auto* part = new CShapeWithStyle;
  // Works on a copy, since the outline in the cache is shared and must not be moved.
  part->CopyRecords(m_core->GetOutline());
  part->TransformAll(&m);
  part->GetFillStyles().AddSolidFill(GlyphStyleDocument(text), colour);
  auto core = std::make_unique<CShapeCore>();
  core->AddShape(part);
  if (tolerance >= 0) core->SetTolerance(tolerance);
  // The id has to be set before the shape is written, as the tag contains it.
  core->SetCharacterId(w.NewCharacterId());
  core->WriteShape(w);
  // Read before the move below, which leaves `core` null.
  const int id = core->GetCharacterId();
  state.deleteAfterOutput.push_back(std::move(core));
  state.glyphShapeIds[key] = id;
  return id;
}
