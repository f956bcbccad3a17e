/*
 * Finds installed fonts through fontconfig and reads their outlines, metrics, advances and bitmaps
 * through FreeType. A request for a family and style is resolved to a file, a face index and the
 * styles to synthesise, and Open turns these into a shared font object. Requests, fallback lists,
 * family names and open fonts are cached in function-level statics until ResetSystemFonts drops
 * them. Each font has one FreeType face whose size and glyph slot are overwritten by later calls,
 * even const ones, and nothing here locks, so calls must not overlap.
 */
#include "platform/system_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/resources.h"

namespace {

constexpr UINT kIdDefaultFace = 7222;
constexpr UINT kIdFontFileUnusable = 7763;  // "The font file %1 cannot be used: %2"
constexpr UINT kIdFontDamaged = 7764;
constexpr UINT kIdFontNoOutlines = 7765;
constexpr UINT kIdFontBadCmap = 7766;

// The strength of a synthesised bold stroke and the slant of a synthesised
// italic, as fractions of the em.
constexpr int kEmboldenDivisor = 24;
constexpr FT_Fixed kObliqueShear = 0x0366A;  // about 0.21

// Initialisation is tried once; after a failure this stays null and Init reports every font as
// unusable. The library is not released here, so fonts still in the cache at exit can close their
// faces.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// Null stands for fontconfig's current configuration. A kept pointer to it
// would dangle: when the font folders change while the program runs,
// fontconfig builds a new configuration and frees the old one.
FcConfig* Config() {
  // The static makes FcInit run on the first call only, before any fontconfig query that takes
  // Config() as its argument.
  static const bool initialised = FcInit() == FcTrue;
  (void)initialised;
  return nullptr;
}

std::string Narrow(const CString& s) { return s.ToUtf8(); }

CString FromFc(const FcChar8* s) { return CString::FromUtf8(reinterpret_cast<const char*>(s)); }

WORD BigEndian16(const BYTE* p) { return WORD((p[0] << 8) | p[1]); }
DWORD BigEndian32(const BYTE* p) { return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | p[3]; }

// Checks that every encoding record of a 'cmap' table and the subtable it
// points at lie inside the table.
bool CmapBoundsHold(const std::vector<BYTE>& table) {
  const size_t size = table.size();
  if (size < 4) return false;
  const size_t count = BigEndian16(&table[2]);
  // A 4-byte header is followed by 8-byte records whose last four bytes are the subtable's offset,
  // so two records need 20 bytes.
  if (4 + count * 8 > size) return false;
  for (size_t i = 0; i < count; ++i) {
    const DWORD offset = BigEndian32(&table[4 + i * 8 + 4]);
    // Testing the offset first keeps the subtraction from wrapping. The four bytes that must
    // remain cover the format and a 16-bit length.
    if (offset > size || size - offset < 4) return false;
    const WORD format = BigEndian16(&table[offset]);
    DWORD length = 0;
    if (format == 0 || format == 2 || format == 4 || format == 6) {
      length = BigEndian16(&table[offset + 2]);
    } else if (format == 8 || format == 10 || format == 12 || format == 13) {
      // These formats have two reserved bytes before a 32-bit length, so eight bytes must be
      // readable.
      if (size - offset < 8) return false;
      length = BigEndian32(&table[offset + 4]);
    } else if (format == 14) {
      // Here the 32-bit length follows the format directly.
      if (size - offset < 6) return false;
      length = BigEndian32(&table[offset + 2]);
    } else {
      // The length field of other formats is not known, so only their start is checked.
      continue;
    }
    // In a table of 100 bytes, a subtable at 60 may be at most 40 bytes long.
    if (length > size - offset) return false;
  }
  return true;
}

using FontKey = std::tuple<std::string, int, bool, bool>;

// The key holds path, face index, synthesised bold and synthesised italic, so one file opened
// plain and emboldened gives two objects, each with its own face. The map owns a reference, which
// keeps a font open after its last user lets go.
std::map<FontKey, std::shared_ptr<CSystemFont>>& OpenFonts() {
  static std::map<FontKey, std::shared_ptr<CSystemFont>> fonts;
  return fonts;
}

// What a request resolved to. The flags are set only for styles the file found lacks, not for
// those it already has.
struct MatchResult {
  std::string path;
  int index = 0;
  bool bold = false;    // synthesise
  bool italic = false;  // synthesise
};

// Keyed by the family and style asked for, not by the font found, so several names can lead to the
// same file.
std::map<std::tuple<std::u16string, bool, bool>, MatchResult>& MatchCache() {
  static std::map<std::tuple<std::u16string, bool, bool>, MatchResult> cache;
  return cache;
}

struct FallbackList {
  FcFontSet* set = nullptr;
  ~FallbackList() {
    if (set) FcFontSetDestroy(set);
  }
};

std::map<std::tuple<std::u16string, bool, bool>, std::shared_ptr<FallbackList>>& FallbackCache() {
  static std::map<std::tuple<std::u16string, bool, bool>, std::shared_ptr<FallbackList>> cache;
  return cache;
}

// Returns the pointer itself by reference so that callers can fill or clear it. Null means the
// installed families have not been listed yet.
std::set<std::u16string>*& FamilySet() {
  static std::set<std::u16string>* families = nullptr;
  return families;
}

// Builds the query for a family and style; the caller destroys it. With an empty family no name is
// added, and fontconfig's own rules choose one.
FcPattern* MakePattern(const CString& family, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  const std::string name = Narrow(family);
  if (!name.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // The configuration's substitutions must come before the defaults, which only fill in what is
  // still unset. Matching expects both to have been done.
  FcConfigSubstitute(Config(), pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// Copies what is needed out of a fontconfig pattern, so `out` stays valid after the pattern is
// destroyed. False when the pattern names no file.
bool ReadMatch(FcPattern* font, bool bold, bool italic, MatchResult& out) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
  out.path = reinterpret_cast<const char*>(file);
  int index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  out.index = index;
  // These values stand when the pattern states no weight or slant, so such a font counts as
  // regular and upright.
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(font, FC_SLANT, 0, &slant);
  // Bold asked for and a regular face found: synthesise. A demibold or heavier face is taken as
  // bold enough, and an oblique one as italic.
  out.bold = bold && weight < FC_WEIGHT_DEMIBOLD;
  out.italic = italic && slant == FC_SLANT_ROMAN;
  return true;
}

}  // namespace

struct CSystemFont::Impl {
  FT_Face face = nullptr;
  int currentPixelHeight = 0;
  // Pixel advances already worked out, by pixel height and glyph: text is
  // measured again each time it changes, and loading glyphs to learn their
  // advances is what costs.
  std::unordered_map<uint64_t, int> pixelAdvances;
  ~Impl() {
    if (face) FT_Done_Face(face);
  }
  // Loads a glyph unscaled, with synthesised styles applied to its outline.
  bool LoadUnscaled(UINT glyph, bool bold, bool italic) const {
    // The result lives in the face's single glyph slot, so callers must read it before the next
    // load. Each load starts from the file's outline, so the changes below do not add up.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
    if (italic) {
      // A 16.16 matrix that adds about 0.21 of y to x. Points on the baseline stay put, while one
      // 1000 units up moves right by about 213.
      FT_Matrix shear = {0x10000, kObliqueShear, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (bold) {
      // In font units: an em of 2048 gives 85. The advance grows by the same amount, so that the
      // thicker glyphs do not crowd each other.
      const FT_Pos strength = face->units_per_EM / kEmboldenDivisor;
      FT_Outline_EmboldenXY(&slot->outline, strength, strength);
      slot->metrics.horiAdvance += strength;
    }
    return true;
  }
  bool SetPixelHeight(int pixelHeight) {
    if (pixelHeight < 1) pixelHeight = 1;
    // The size belongs to the face and stays set between calls. The field starts at 0, which no
    // clamped height equals, so the first call always sets the size.
    if (pixelHeight == currentPixelHeight) return true;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight)) != 0) return false;
    currentPixelHeight = pixelHeight;
    return true;
  }
};

CSystemFont::CSystemFont() : m_impl(std::make_unique<Impl>()) {}
CSystemFont::~CSystemFont() = default;

// Opens the face and fills in family, outline kind and metrics. On failure `error` holds a message
// naming the file, and Open discards the object. The path, face index and style flags must be set
// beforehand.
bool CSystemFont::Init(CString& error) {
  FT_Library library = Library();
  const CString file = CString::FromUtf8(m_path);
  if (!library || FT_New_Face(library, m_path.c_str(), m_faceIndex, &m_impl->face) != 0) {
    m_impl->face = nullptr;
    error = FormatString(kIdFontFileUnusable, file, LoadString(kIdFontDamaged));
    return false;
  }
  FT_Face face = m_impl->face;
  // Metrics and outlines are all given in units of the em, so a bitmap-only face or an em of zero
  // cannot be used.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    error = FormatString(kIdFontFileUnusable, file, LoadString(kIdFontNoOutlines));
    return false;
  }
  std::vector<BYTE> cmap;
  const bool hasCmapTable = GetTable(MakeFontTag('c', 'm', 'a', 'p'), cmap);
  // A face without a 'cmap' table, such as Type 1, skips the bounds check but still needs a
  // character map. Unicode is preferred, and the Microsoft symbol map is the fallback for symbol
  // fonts.
  if ((hasCmapTable && !CmapBoundsHold(cmap)) ||
      (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0)) {
    error = FormatString(kIdFontFileUnusable, file, LoadString(kIdFontBadCmap));
    return false;
  }
  m_family = face->family_name ? CString::FromUtf8(face->family_name) : CString();
  // TrueType outlines live in 'glyf'; everything else (CFF, Type 1) is cubic.
  FT_ULong glyfLength = 0;
  // Null buffer and zero length ask only for the table's size; a nonzero result means there is no
  // 'glyf' table.
  m_cubic = FT_Load_Sfnt_Table(face, MakeFontTag('g', 'l', 'y', 'f'), 0, nullptr, &glyfLength) != 0;

  SFontMetrics& m = m_metrics;
  m.emSquare = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const int hheaAscent = hhea ? hhea->Ascender : face->ascender;
  const int hheaDescent = hhea ? -hhea->Descender : -face->descender;
  const int lineGap = hhea ? hhea->Line_Gap : std::max(0, face->height - (hheaAscent + hheaDescent));
  // FreeType marks a missing OS/2 table with version 0xFFFF. Without usable Windows ascent and
  // descent, the values of 'hhea' or of the face itself are taken.
  if (os2 && os2->version != 0xFFFF && (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
    m.ascent = os2->usWinAscent;
    m.descent = os2->usWinDescent;
  } else {
    m.ascent = hheaAscent;
    m.descent = hheaDescent;
  }
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - m.emSquare);
  // Only the part of the line gap that the taller Windows cell has not already used. With a cell
  // of 1200, 'hhea' ascent plus descent of 1000 and a gap of 250, 50 remains.
  m.externalLeading = std::max(0, lineGap - (m.height - (hheaAscent + hheaDescent)));
  m.aveCharWidth = os2 && os2->version != 0xFFFF ? os2->xAvgCharWidth : face->max_advance_width / 2;
  m.maxCharWidth = hhea ? hhea->advance_Width_Max : face->max_advance_width;
  m.weight = os2 && os2->version != 0xFFFF && os2->usWeightClass ? os2->usWeightClass
                                                                  : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
  m.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  // Version 0 of the OS/2 table has no code page ranges, so 0 then means not known.
  m.codePages = os2 && os2->version != 0xFFFF && os2->version >= 1 ? DWORD(os2->ulCodePageRange1) : 0;
  // The metrics must describe the glyphs as they will be drawn, so widths grow by the same stroke
  // that LoadUnscaled adds to each advance.
  if (m_syntheticBold) {
    m.weight = 700;
    const int extra = m.emSquare / kEmboldenDivisor;
    m.aveCharWidth += extra;
    m.maxCharWidth += extra;
  }
  if (m_syntheticItalic) m.italic = true;
  return true;
}

// The one place where fonts are created. A font already open is returned without touching `error`;
// a font that fails is not cached, so the next call tries the file again.
std::shared_ptr<CSystemFont> CSystemFont::Open(const std::string& path, int faceIndex, bool bold, bool italic,
                                               CString& error) {
  const FontKey key(path, faceIndex, bold, italic);
  auto it = OpenFonts().find(key);
  if (it != OpenFonts().end()) return it->second;
  std::shared_ptr<CSystemFont> font(new CSystemFont);
  font->m_path = path;
  font->m_faceIndex = faceIndex;
  font->m_syntheticBold = bold;
  font->m_syntheticItalic = italic;
  if (!font->Init(error)) return nullptr;
  OpenFonts()[key] = font;
  return font;
}

std::shared_ptr<CSystemFont> CSystemFont::OpenFile(const std::string& path, int faceIndex, CString& error) {
  // Cleared here because Open writes `error` only on failure.
  error.Empty();
  return Open(path, faceIndex, false, false, error);
}

// Finds the closest installed font, which may belong to another family, since fontconfig
// substitutes. Null when nothing matched or the file could not be used; the reason is not passed
// on.
std::shared_ptr<CSystemFont> CSystemFont::Match(const CString& family, bool bold, bool italic) {
  const auto key = std::make_tuple(family.str(), bold, italic);
  MatchResult result;
  auto it = MatchCache().find(key);
  if (it != MatchCache().end()) {
    result = it->second;
  } else {
    FcPattern* pattern = MakePattern(family, bold, italic);
    FcResult status = FcResultNoMatch;
    FcPattern* font = FcFontMatch(Config(), pattern, &status);
    // Must run before the pattern is destroyed, as the file name it reads belongs to the pattern.
    const bool found = font && ReadMatch(font, bold, italic, result);
    if (font) FcPatternDestroy(font);
    FcPatternDestroy(pattern);
    if (!found) return nullptr;
    MatchCache()[key] = result;
  }
  CString error;
  return Open(result.path, result.index, result.bold, result.italic, error);
}

// Finds a font that has the character `c`, trying fonts from the closest to the requested family
// and style outwards. The sorted list is kept per family and style, so only the first such request
// pays for the sort.
std::shared_ptr<CSystemFont> CSystemFont::MatchCovering(char32_t c, const CString& family, bool bold, bool italic) {
  const auto key = std::make_tuple(family.str(), bold, italic);
  // References into a std::map stay valid when other entries are added. A new entry starts as
  // null, which marks a list not yet built.
  std::shared_ptr<FallbackList>& list = FallbackCache()[key];
  if (!list) {
    list = std::make_shared<FallbackList>();
    FcPattern* pattern = MakePattern(family, bold, italic);
    FcResult status = FcResultNoMatch;
    // FcFalse keeps fonts that add no new characters to those before them, so a usable font
    // remains when an earlier one cannot be opened.
    list->set = FcFontSort(Config(), pattern, FcFalse, nullptr, &status);
    FcPatternDestroy(pattern);
  }
  if (!list->set) return nullptr;
  for (int i = 0; i < list->set->nfont; ++i) {
    FcPattern* font = list->set->fonts[i];
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) continue;
    if (!FcCharSetHasChar(charset, FcChar32(c))) continue;
    FcBool scalable = FcTrue;
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    if (!scalable) continue;
    MatchResult result;
    if (!ReadMatch(font, bold, italic, result)) continue;
    CString error;
    std::shared_ptr<CSystemFont> opened = Open(result.path, result.index, result.bold, result.italic, error);
    // The character set fontconfig lists may differ from the character map chosen in Init, so the
    // opened font is asked as well. If it lacks the glyph, the search goes on.
    if (opened && opened->HasGlyph(c)) return opened;
  }
  return nullptr;
}

UINT CSystemFont::GetGlyphIndex(char32_t c) const { return FT_Get_Char_Index(m_impl->face, FT_ULong(c)); }

UINT CSystemFont::GetGlyphCount() const { return UINT(m_impl->face->num_glyphs); }

// Gives the glyph's points and contour ends in font units, synthesised styles included. A glyph
// without an outline still succeeds, with its advances and no points.
bool CSystemFont::LoadOutline(UINT glyph, SGlyphOutlineData& out) const {
  out = SGlyphOutlineData();
  if (!m_impl->LoadUnscaled(glyph, m_syntheticBold, m_syntheticItalic)) return false;
  FT_GlyphSlot slot = m_impl->face->glyph;
  out.advanceX = int(slot->metrics.horiAdvance);
  out.advanceY = int(std::abs(slot->metrics.vertAdvance));
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
  const FT_Outline& outline = slot->outline;
  out.points.reserve(size_t(std::max(0, int(outline.n_points))));
  for (int i = 0; i < outline.n_points; ++i) {
    SOutlinePoint p;
    p.x = LONG(outline.points[i].x);
    p.y = LONG(outline.points[i].y);
    switch (FT_CURVE_TAG(outline.tags[i])) {
      case FT_CURVE_TAG_ON: p.kind = SOutlinePoint::kOn; break;
      case FT_CURVE_TAG_CUBIC: p.kind = SOutlinePoint::kCubic; break;
      default: p.kind = SOutlinePoint::kQuadratic; break;
    }
    out.points.push_back(p);
  }
  for (int c = 0; c < outline.n_contours; ++c) {
    const int end = outline.contours[c];
    // FreeType checks the contour ends when it loads a glyph; a damaged
    // list still must not index past the points.
    if (end < 0 || end >= outline.n_points || (!out.contourEnds.empty() && end <= out.contourEnds.back())) {
      out.points.clear();
      out.contourEnds.clear();
      return false;
    }
    out.contourEnds.push_back(end);
  }
  return true;
}

// Advances in font units. Italic is left out because the slant moves points but not the advance,
// so the result agrees with LoadOutline.
bool CSystemFont::GetAdvances(UINT glyph, int& advanceX, int& advanceY) const {
  advanceX = advanceY = 0;
  if (!m_impl->LoadUnscaled(glyph, m_syntheticBold, false)) return false;
  advanceX = int(m_impl->face->glyph->metrics.horiAdvance);
  advanceY = int(std::abs(m_impl->face->glyph->metrics.vertAdvance));
  return true;
}

int CSystemFont::GetPixelAdvance(UINT glyph, int pixelHeight) const {
  // Height in the upper 32 bits and glyph in the lower, so no two pairs share a key.
  const uint64_t key = (uint64_t(uint32_t(pixelHeight)) << 32) | glyph;
  if (const auto known = m_impl->pixelAdvances.find(key); known != m_impl->pixelAdvances.end()) return known->second;
  if (!m_impl->SetPixelHeight(pixelHeight)) return 0;
  if (FT_Load_Glyph(m_impl->face, glyph, FT_LOAD_DEFAULT) != 0) return 0;
  FT_Pos advance = m_impl->face->glyph->advance.x;
  // FreeType counts in 1/64 pixel: at height 48 the bold stroke adds 128, or two pixels. Adding 32
  // before the shift rounds to the nearest pixel, so 96 (1.5 pixels) becomes 2.
  if (m_syntheticBold) advance += FT_Pos(pixelHeight) * 64 / kEmboldenDivisor;
  const int pixels = int((advance + 32) >> 6);
  // Bounded: a font shows a few hundred glyphs in a few sizes.
  if (m_impl->pixelAdvances.size() >= 65536) m_impl->pixelAdvances.clear();
  m_impl->pixelAdvances.emplace(key, pixels);
  return pixels;
}

// Renders a glyph at one bit per pixel. True with zero width and height means there is nothing to
// draw, as for a space; false means that loading or rendering failed.
bool CSystemFont::RenderBitmap(UINT glyph, int pixelHeight, SGlyphBitmap& out) const {
  out = SGlyphBitmap();
  if (!m_impl->SetPixelHeight(pixelHeight)) return false;
  FT_Face face = m_impl->face;
  // Embedded bitmaps are refused, since the synthesised styles can only be applied to an outline.
  // They must be applied before FT_Render_Glyph, which replaces the outline with a bitmap.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (m_syntheticItalic) {
      FT_Matrix shear = {0x10000, kObliqueShear, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (m_syntheticBold) {
      const FT_Pos strength = FT_Pos(pixelHeight) * 64 / kEmboldenDivisor;
      FT_Outline_EmboldenXY(&slot->outline, strength, strength);
      slot->advance.x += strength;
    }
  }
  // Set before the early returns, so that a blank glyph still moves the pen.
  out.advanceX = int((slot->advance.x + 32) >> 6);
  out.advanceY = int((std::abs(slot->advance.y) + 32) >> 6);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0) return true;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& b = slot->bitmap;
  out.width = int(b.width);
  out.height = int(b.rows);
  out.originX = slot->bitmap_left;
  out.originY = slot->bitmap_top;
  if (out.width == 0 || out.height == 0) {
    out.width = out.height = 0;
    return true;
  }
  // Rows are padded to whole 32-bit words. A width of 33 gives a pitch of 8, of which 5 bytes are
  // copied and 3 stay zero.
  out.pitch = ((out.width + 31) / 32) * 4;
  out.bits.assign(size_t(out.pitch) * size_t(out.height), 0);
  const int rowBytes = (out.width + 7) / 8;
  for (int y = 0; y < out.height; ++y) {
    const BYTE* src = b.buffer + (b.pitch >= 0 ? ptrdiff_t(y) * b.pitch : ptrdiff_t(out.height - 1 - y) * -b.pitch);
    std::memcpy(&out.bits[size_t(y) * size_t(out.pitch)], src, size_t(rowBytes));
  }
  return true;
}

// The amount is in font units and does not depend on the pixel size set. Zero stands for no
// kerning as well as for a failed lookup.
int CSystemFont::GetKernTableAmount(UINT first, UINT second) const {
  if (!FT_HAS_KERNING(m_impl->face)) return 0;
  FT_Vector delta = {0, 0};
  if (FT_Get_Kerning(m_impl->face, first, second, FT_KERNING_UNSCALED, &delta) != 0) return 0;
  return int(delta.x);
}

bool CSystemFont::GetTable(DWORD tag, std::vector<BYTE>& out) const {
  out.clear();
  FT_ULong length = 0;
  // The first call asks for the size, the second fills the buffer. An empty table counts as
  // absent.
  if (FT_Load_Sfnt_Table(m_impl->face, tag, 0, nullptr, &length) != 0 || length == 0) return false;
  out.resize(length);
  if (FT_Load_Sfnt_Table(m_impl->face, tag, 0, out.data(), &length) != 0) {
    out.clear();
    return false;
  }
  return true;
}

const CString& GetDefaultFontName() {
  // Loaded once; the reference stays valid, and later calls give the same name.
  static const CString face = LoadString(kIdDefaultFace);
  return face;
}

bool IsFontInstalled(const char16_t* face) {
  if (!face || !*face) return false;
  std::set<std::u16string>*& families = FamilySet();
  // The families are listed on the first call and kept until ResetSystemFonts, so a font installed
  // meanwhile is not seen before then.
  if (!families) {
    families = new std::set<std::u16string>;
    // An empty pattern matches every font; the object set limits what is returned about each.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr);
    FcFontSet* set = FcFontList(Config(), pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
      FcBool scalable = FcTrue;
      FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable);
      if (!scalable) continue;
      FcChar8* name = nullptr;
      // A font may carry several family names, for instance in different languages, and each of
      // them is entered.
      for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n)
        families->insert(FromFc(name).str());
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }
  return families->count(std::u16string(face)) != 0;
}

std::vector<CString> GetInstalledFontFamilies() {
  // Called only to fill the set. The name must not be empty, or the function would return before
  // listing anything and the pointer below could be null.
  IsFontInstalled(u"?");
  std::vector<CString> out;
  for (const std::u16string& f : *FamilySet()) out.emplace_back(f);
  return out;
}

// Call when the installed fonts have changed; each cache is rebuilt when next needed. Fonts that
// callers still hold stay usable, but opening the same file again gives a new object.
void ResetSystemFonts() {
  delete FamilySet();
  FamilySet() = nullptr;
  MatchCache().clear();
  FallbackCache().clear();
  OpenFonts().clear();
}
