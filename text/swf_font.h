// CSwfFont: the font one text style contributes to an exported movie: the
// glyphs the movie needs from one installed font in one style and render
// mode, the map from glyph keys to glyph indexes, the font's character id
// in the current output, and the writer of its DefineFont or DefineFont2
// tag. The outlines belong to the process-wide glyph caches; a font only
// points at them. CSwfGlyph is one glyph of a font.
//
// Glyph key: the low 16 bits the UTF-16 unit of the glyph's first
// character, the high 16 bits the glyph index chosen by complex-script
// shaping (0 when the glyph was taken by character code). Characters up to
// 31 never get a glyph.
#pragma once

#include <map>
#include <vector>

#include "model/dorvo_obj.h"
#include "platform/cstring.h"
#include "text/glyph_cache.h"

class CColor;
class CSwf;
class CTextContent;
class CFontStyleCore;

class CSwfGlyph {
 public:
  explicit CSwfGlyph(CGlyphCore* core = nullptr) : m_core(core) {}
  CGlyphCore* GetCore() const { return m_core; }
  void SetCore(CGlyphCore* core) { m_core = core; }
  // The glyph as a shape of its own in the colour; the id of the shape (or
  // of the sprite that scales it), -1 without a core. One shape per glyph
  // and colour in an output.
  int WriteShape(CSwf* writer, CTextContent* text, bool snap, double tolerance, const CColor& colour);

 private:
  CGlyphCore* m_core;
};

class CSwfFont : public CDorvoObj {
  DECLARE_DYNCREATE(CSwfFont)
 public:
  CSwfFont();
  // The font of a text style.
  CSwfFont(const CFontStyleCore& style, CTextContent* text);
  // A font shared by the texts of one output.
  CSwfFont(const CString& face, int size, bool bold, bool italic, bool vertical, const CString& embed, bool device,
           bool editText, BYTE renderMode);
  ~CSwfFont() override;

  void Init(const CString& face, int size, bool bold, bool italic, bool vertical, const CString& embed, bool device,
            bool editText, BYTE renderMode, CTextContent* text);

  // Adds glyphs for the characters (or, with `create` clear, only checks).
  // Answers true when a character was missing; with `compare` and nothing
  // missing, true when the font holds glyphs the string does not use. With
  // a parent, every character also becomes a letter object of the parent.
  bool AddCharacters(const CString& characters, bool create, CDorvoObj* parent, bool device, bool compare);
  // Adds the other font's glyphs that this font lacks; same answer.
  bool MergeGlyphs(const CSwfFont& other, bool create, bool compare);

  int GetGlyphIndex(DWORD key) const;
  CSwfGlyph* GetGlyph(int index) const;
  int GetGlyphCount() const { return int(m_glyphs.size()); }
  const std::map<DWORD, int>& GetGlyphMap() const { return m_glyphIndexByKey; }

  int GetRenderMode() const;
  int AlignVectorMode();
  int AlignFlashTypeMode();
  void SetEditText() { m_isEditTextFont = true; }
  bool IsEditTextFont() const { return m_isEditTextFont; }
  bool IsDeviceFont() const { return m_isDeviceFont; }
  int GetFontSize() const { return m_fontSize; }
  const CString& GetFace() const { return m_face; }
  int GetCharacterId() const { return m_characterId; }
  void SetCharacterId(int id) { m_characterId = id; }
  bool IsBold() const;
  bool IsItalic() const;
  bool IsVertical() const;
  CGlyphCache* GetGlyphCache() const { return m_glyphCache; }
  // The name DefineFont2 carries.
  CString GetFontName() const;
  // The font at the style's size (null font without a cache).
  SFontSelection CreateGdiFont() const;

  // Writes the font's definition (or, as shapes, one shape per glyph) and
  // sets its character id.
  void WriteFontDefinition(CSwf* writer, CTextContent* text, bool asShapes, double quality);

  // The font a character's outline comes from: the cache's, or an
  // installed font that has the character when the cache's lacks it.
  SFontSelection SelectFor(char16_t c, bool substitute) const;
  // A new glyph for the key, its core loaded once per cache (at `size`
  // pixels to the em); answers its index.
  int AppendGlyph(DWORD key, const SFontSelection& dc, int size);
  // The size outlines are loaded at: 1024 for pixel fonts, else the
  // cache's own height.
  int OutlineSize() const;

 private:
  bool AddCharactersShaped(const CString& characters, bool create, CDorvoObj* parent, bool compare, bool& missing);
  void ClearGlyphs();

  CString m_face;
  CGlyphCache* m_glyphCache = nullptr;
  std::map<DWORD, int> m_glyphIndexByKey;
  std::vector<CSwfGlyph*> m_glyphs;
  int m_characterId = -1;
  int m_fontSize = 0;
  bool m_isDeviceFont = false;
  bool m_isEditTextFont = false;
  bool m_isAligned = false;
  bool m_isFlashType = false;
};

// The cache key of a font: the face (with an at sign in front for vertical
// text when that face is installed), "V"/"v", "B"/"b", "I"/"i", and for
// device and pixel fonts the size with "D", "S" or "P".
CString MakeGlyphCacheKey(const CString& face, bool vertical, bool bold, bool italic, bool device, BYTE renderMode,
                          int size);
