// The process-wide glyph caches under the SWF fonts: one CGlyphCache per
// face, style and (for device and pixel fonts) size, holding the font's
// metrics, kerning and one CGlyphCore per glyph key with its outline. Vector
// fonts of every size share one cache made at 1024 pixels to the em.
//
// Units: outlines are held at 20 units per font unit of the 1024-unit em
// square; advances, bounds, metrics and kerning amounts are in font units
// of that em. Caches of device fonts keep pixel values at their size (and
// twips for outline bounds). Everything runs on the user-interface thread.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>

#include "base/values/double_rect.h"
#include "platform/cstring.h"
#include "platform/system_fonts.h"
#include "platform/types.h"

class CGlyphCache;
class CShapeRecords;

// The logical description of a font: height (minus the em in pixels),
// weight, italic, escapement and orientation (2700 for vertical text),
// character set, quality and face.
struct SLogFont {
  enum : BYTE { kDefaultCharset = 1, kShiftJisCharset = 128 };
  enum : BYTE { kProofQuality = 2 };
  int height = 0;
  int weight = 400;
  bool italic = false;
  int escapement = 0;
  int orientation = 0;
  BYTE charSet = kDefaultCharset;
  BYTE quality = kProofQuality;
  CString face;  // at most 31 units

  bool IsVertical() const { return escapement == 2700 && orientation == 2700; }
};

// Metrics of one glyph: the ink box and its origin in pixels of the request,
// the advances (cell increments) in the cache's units.
struct SGlyphMetrics {
  UINT blackBoxX = 0;
  UINT blackBoxY = 0;
  CPoint glyphOrigin;
  int cellIncX = 0;
  int cellIncY = 0;
};

// A font as it is asked for outlines: the system font and the em in pixels
// it is used at.
struct SFontSelection {
  std::shared_ptr<CSystemFont> font;
  int pixelHeight = 1024;
};

class CGlyphCore {
 public:
  explicit CGlyphCore(CGlyphCache* cache);
  ~CGlyphCore();
  CGlyphCore(const CGlyphCore&) = delete;
  CGlyphCore& operator=(const CGlyphCore&) = delete;

  // Loads the glyph of the key (high 16 bits a glyph index, low 16 bits
  // the character) from the selected font, at `size` pixels to the em.
  // False when the font could not outline it (the core then has advance-
  // only bounds and no outline).
  bool LoadOutline(const SFontSelection& dc, DWORD key, int size);
  // The glyph traced from its 1-bit image (pixel fonts); `smooth` bevels
  // the stair corners.
  bool LoadPixelGlyph(const SFontSelection& dc, DWORD key, bool smooth);

  DWORD GetKey() const { return m_key; }
  const SGlyphMetrics& GetMetrics() const { return m_metrics; }
  const CDoubleRect& GetBounds() const { return m_bounds; }
  const CShapeRecords& GetOutline() const { return *m_outline; }
  CShapeRecords& GetOutline() { return *m_outline; }
  bool HasOutline() const;
  CGlyphCache* GetCache() const { return m_cache; }
  // The horizontal and vertical advance, cache units.
  int GetAdvance() const { return m_metrics.cellIncX; }
  int GetVerticalAdvance() const { return m_metrics.cellIncY; }

 private:
  // The glyph index a request uses: the key's own, else the character's.
  static UINT ResolveGlyph(const CSystemFont& font, DWORD key, bool byCodePage);
  void FinishWithoutOutline(bool device);

  DWORD m_key = 0;
  SGlyphMetrics m_metrics;
  CDoubleRect m_bounds;
  std::unique_ptr<CShapeRecords> m_outline;
  CGlyphCache* m_cache = nullptr;
};

class CGlyphCache {
 public:
  CGlyphCache(const CString& face, bool bold, bool italic, bool vertical, bool device, BYTE renderMode, int size);
  ~CGlyphCache();
  CGlyphCache(const CGlyphCache&) = delete;
  CGlyphCache& operator=(const CGlyphCache&) = delete;

  const CString& GetFace() const { return m_face; }
  const SLogFont& GetLogFont() const { return m_logFont; }
  SLogFont& GetLogFont() { return m_logFont; }
  // The outline font's text metrics in the cache's units.
  const SFontMetrics& GetTextMetrics() const { return m_textMetrics; }
  int GetEmSquare() const { return m_emSquare; }
  bool IsDeviceFont() const { return m_isDeviceFont; }
  BYTE GetRenderMode() const { return m_renderMode; }
  int GetSize() const { return m_size; }
  bool HasNoCodePages() const { return m_hasNoCodePages; }
  void SetHasNoCodePages(bool on) { m_hasNoCodePages = on; }
  // The installed font that serves the cache (null when none is installed).
  const std::shared_ptr<CSystemFont>& GetSystemFont() const { return m_font; }
  // The font selected for outline requests of the cache.
  SFontSelection Select() const;

  // Kerning of a character pair, cache units; 0 for a pair the font does
  // not list.
  int GetKerning(WORD first, WORD second);

  CGlyphCore* Lookup(DWORD key) const;
  // Takes ownership of the core under the key (a core already there goes).
  void Store(DWORD key, CGlyphCore* core);
  size_t GetCount() const { return m_cores.size(); }

 private:
  int MeasureKerning(WORD first, WORD second);

  CString m_face;
  SLogFont m_logFont;
  SFontMetrics m_textMetrics;
  int m_emSquare = 1024;
  bool m_isDeviceFont = false;
  BYTE m_renderMode = 0;
  int m_size = 1024;
  bool m_hasNoCodePages = false;
  std::shared_ptr<CSystemFont> m_font;
  std::unordered_map<DWORD, std::unique_ptr<CGlyphCore>> m_cores;
  std::unordered_map<DWORD, int> m_kerning;
};

// The registry of caches by key (the key is built by the SWF font).
CGlyphCache* FindGlyphCache(const CString& key);
CGlyphCache* RegisterGlyphCache(const CString& key, std::unique_ptr<CGlyphCache> cache);
// Deletes every cache with its cores.
void FreeGlyphCaches();
size_t GetGlyphCacheCount();

// The glyph of a character from the selected font's own 'cmap' table
// (format 4, platform 3); 0 when unmapped or when the table is unusable.
UINT GetGlyphIndexFromCmap(const CSystemFont& font, char16_t c);

// The player's device-font names ("_sans", "_serif", "_typewriter" and the
// three Japanese ones) mapped to the system faces that stand for them;
// other names unchanged.
CString MapDeviceFontName(const CString& face);

// The shaping and font-linking services. Bound once when the application
// starts; until then (and after release) text takes the simple paths: one
// glyph per character, no substitution of missing characters.
void LoadTextServices();
void ReleaseTextServices();
bool AreTextServicesBound();
