// The installed fonts of the system: the family list and matching of
// fontconfig, and the outlines, metrics and bitmaps of FreeType. This is what
// the text code asks of the system's font engine (the part of GDI that names,
// measures and outlines fonts).
//
// Units: outlines, advances and metrics are in design units of the font's em
// square (GetMetrics().emSquare), y pointing up, unless a call says pixels.
// Everything runs on the user-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

// Metrics of an outline font in design units, in the sense of the
// system's text metrics: height = ascent + descent, internal leading =
// height - em, external leading = the line gap not already in the height.
struct SFontMetrics {
  int emSquare = 1024;
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = 400;
  bool italic = false;
  // The code-page bits of the font's OS/2 table (0 when it has none).
  DWORD codePages = 0;
};

// A glyph outline as the font stores it: contours of points, each on the
// curve, a quadratic control point or a cubic control point.
struct SOutlinePoint {
  enum Kind : BYTE { kOn = 0, kQuadratic = 1, kCubic = 2 };
  LONG x = 0;
  LONG y = 0;
  BYTE kind = kOn;
};
struct SGlyphOutlineData {
  std::vector<SOutlinePoint> points;
  std::vector<int> contourEnds;  // index of the last point of each contour
  int advanceX = 0;              // design units
  int advanceY = 0;              // vertical advance, design units, not negative
};

// A 1-bit glyph image: rows top down, each padded to 32 bits, the most
// significant bit the leftmost pixel.
struct SGlyphBitmap {
  int width = 0;
  int height = 0;
  int originX = 0;  // left edge relative to the pen, pixels
  int originY = 0;  // top edge above the baseline, pixels
  int pitch = 0;    // bytes per row
  int advanceX = 0;
  int advanceY = 0;
  std::vector<BYTE> bits;
};

// One opened font face. Faces are shared: every match of the same file and
// face index answers the same object.
class CSystemFont {
 public:
  ~CSystemFont();
  CSystemFont(const CSystemFont&) = delete;
  CSystemFont& operator=(const CSystemFont&) = delete;

  // The installed font fontconfig chooses for the family and style; when
  // the family is not installed that is the family fontconfig substitutes.
  // Null only when no usable font is installed at all.
  static std::shared_ptr<CSystemFont> Match(const CString& family, bool bold, bool italic);
  // An installed font that has a glyph for `c`, preferring the family and
  // style given; null when none has.
  static std::shared_ptr<CSystemFont> MatchCovering(char32_t c, const CString& family, bool bold, bool italic);
  // Opens a font file. A file that FreeType refuses, that is not an outline
  // font, or whose character map is damaged is refused: null, and `error`
  // says why.
  static std::shared_ptr<CSystemFont> OpenFile(const std::string& path, int faceIndex, CString& error);

  // The family name the font reports (its first name).
  const CString& GetFamilyName() const { return m_family; }
  const std::string& GetFilePath() const { return m_path; }
  int GetFaceIndex() const { return m_faceIndex; }
  // Bold or italic requested of a face that is neither: outlines are
  // emboldened or slanted the way the system synthesises styles.
  bool IsSyntheticBold() const { return m_syntheticBold; }
  bool IsSyntheticItalic() const { return m_syntheticItalic; }
  // The font stores cubic outlines (CFF) rather than quadratic ones.
  bool HasCubicOutlines() const { return m_cubic; }
  const SFontMetrics& GetMetrics() const { return m_metrics; }

  // 0 when the font has no glyph for the character.
  UINT GetGlyphIndex(char32_t c) const;
  bool HasGlyph(char32_t c) const { return GetGlyphIndex(c) != 0; }
  UINT GetGlyphCount() const;
  // The outline of a glyph in design units; false when the glyph cannot be
  // loaded (the outline is then empty, the advances 0).
  bool LoadOutline(UINT glyph, SGlyphOutlineData& out) const;
  // Horizontal and vertical advance of a glyph, design units.
  bool GetAdvances(UINT glyph, int& advanceX, int& advanceY) const;
  // Advance of a glyph drawn at a pixel height (whole pixels, as the screen
  // lays out device text).
  int GetPixelAdvance(UINT glyph, int pixelHeight) const;
  // The glyph as a 1-bit image at a pixel height; false when it cannot be
  // rendered (a blank glyph answers true with an empty image).
  bool RenderBitmap(UINT glyph, int pixelHeight, SGlyphBitmap& out) const;
  // Kerning of two glyphs from the font's 'kern' table, design units.
  int GetKernTableAmount(UINT first, UINT second) const;
  // The raw bytes of an sfnt table ('cmap', 'OS/2' ...); false when absent.
  bool GetTable(DWORD tag, std::vector<BYTE>& out) const;

 private:
  struct Impl;
  CSystemFont();
  static std::shared_ptr<CSystemFont> Open(const std::string& path, int faceIndex, bool bold, bool italic,
                                           CString& error);
  bool Init(CString& error);

  std::unique_ptr<Impl> m_impl;
  std::string m_path;
  int m_faceIndex = 0;
  CString m_family;
  SFontMetrics m_metrics;
  bool m_cubic = false;
  bool m_syntheticBold = false;
  bool m_syntheticItalic = false;
};

// True when an installed font family has exactly this name (case matters);
// every name of a family counts. Null or empty gives false.
bool IsFontInstalled(const char16_t* face);
inline bool IsFontInstalled(const CString& face) { return IsFontInstalled(face.c_str()); }
// The names of the installed families, sorted.
std::vector<CString> GetInstalledFontFamilies();
// The face the program uses where none is named ("Arial").
const CString& GetDefaultFontName();
// Forgets the family list and the opened faces (the set of installed fonts
// changed, or the program ends).
void ResetSystemFonts();

// sfnt table tags.
constexpr DWORD MakeFontTag(char a, char b, char c, char d) {
  return (DWORD(BYTE(a)) << 24) | (DWORD(BYTE(b)) << 16) | (DWORD(BYTE(c)) << 8) | DWORD(BYTE(d));
}
