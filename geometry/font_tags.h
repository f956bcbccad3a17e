// The SWF font definitions as tag objects: CFontCore, the font character
// that owns the glyph outlines of a DefineFont or DefineFont2 tag, CFontInfo,
// the name, style and code table that DefineFontInfo and DefineFont2 carry,
// and the concrete tags DefineFont (10), DefineFont2 (48), DefineFontInfo
// (13) and DefineFontInfo2 (62). The SWF reader's factory creates them; they
// live beside the shape character because their glyphs are shape records.
//
// A glyph's records are in font units of the font's em square (1024 for SWF
// fonts), y pointing down.
#pragma once

#include <vector>

#include "base/content/object_stream.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_tag.h"

class CShapeRecords;

class CFontCore : public CCharacter {
  DECLARE_SERIAL(CFontCore)
 public:
  static constexpr BYTE kSchema = 1;

  explicit CFontCore(WORD code = SwfTag::kDefineFont) : CCharacter(code) {}
  ~CFontCore() override;
  CFontCore(const CFontCore&) = delete;
  CFontCore& operator=(const CFontCore&) = delete;

  // The CCharacter part, a schema byte (1), then the glyphs as archived
  // objects after their count.
  void Serialize(CArchive& ar) override;
  // Copies when the other is a font core: the character part and deep
  // copies of its glyphs.
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  // The DefineFont body: id, offset table, glyph shapes.
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;

  void DeleteGlyphs();
  // Takes ownership; the glyph's parent becomes the font. Answers its index.
  int AddGlyph(CShapeRecords* glyph);
  void CopyGlyphsFrom(const CFontCore& other);
  int GetGlyphCount() const { return int(m_glyphs.size()); }
  // Null outside 0 .. count-1.
  CShapeRecords* GetGlyph(int index) const;

 protected:
  // Reads `count` glyph shapes one after another; false on the first that
  // cannot be read (the glyphs read so far stay).
  bool ReadGlyphShapes(CSwfArchive& ar, size_t count);

 private:
  std::vector<CShapeRecords*> m_glyphs;
};

class CFontInfo {
 public:
  // Character sets of SWF fonts below version 6.
  enum : BYTE { kCharsetNone = 0, kCharsetAnsi = 16, kCharsetShiftJis = 32 };

  CString fontName;
  BYTE italic = 0;
  BYTE bold = 0;
  BYTE smallText = 0;
  BYTE encoding = 0;
  BYTE languageCode = 0;
  std::vector<WORD> codeTable;  // one code per glyph

  virtual ~CFontInfo() = default;
  bool HasCodesAbove255() const;
  bool IsEqual(const CFontInfo& other) const;
  void Copy(const CFontInfo& other);
  // The name is not empty and names an installed font family.
  bool IsFontInstalled() const;

 protected:
  // The fields as the font-info archives store them, after the code table
  // and (for DefineFontInfo) the font id: name, bold, italic, language,
  // character set.
  void SerializeNameAndFlags(CArchive& ar);
  // Font names are written as the writer writes strings for its version,
  // without terminator, after a length byte (at most 255 bytes).
  static void WriteFontName(CSwf& writer, const CString& name);
};

class CDefineFont : public CFontCore {
  DECLARE_SERIAL(CDefineFont)
 public:
  static constexpr BYTE kVersion = 1;
  CDefineFont() : CFontCore(SwfTag::kDefineFont) {}
  void Serialize(CArchive& ar) override;
};

class CDefineFont2 : public CFontCore, public CFontInfo {
  DECLARE_SERIAL(CDefineFont2)
 public:
  static constexpr BYTE kVersion = 2;
  struct Rect {
    LONG left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
  };
  struct KerningRecord {
    WORD first = 0;
    WORD second = 0;
    short adjustment = 0;
    bool operator==(const KerningRecord&) const = default;
  };

  CDefineFont2() : CFontCore(SwfTag::kDefineFont2) {}

  short ascent = 0;
  short descent = 0;
  short leading = 0;
  CSharedArray<short> advances;
  CSharedArray<Rect> boundsTable;
  CSharedArray<KerningRecord> kerning;

  void Serialize(CArchive& ar) override;
  // From a DefineFont2: everything; from another font core: the core only,
  // with the layout values 0 and the tables empty.
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  bool HasLayout() const;
};

class CDefineFontInfo : public CTag, public CFontInfo {
  DECLARE_SERIAL(CDefineFontInfo)
 public:
  static constexpr BYTE kVersion = 2;
  explicit CDefineFontInfo(WORD code = SwfTag::kDefineFontInfo) : CTag(code) {}

  WORD fontId = 0;

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
};

class CDefineFontInfo2 : public CDefineFontInfo {
  DECLARE_SERIAL(CDefineFontInfo2)
 public:
  static constexpr BYTE kVersion = 1;
  CDefineFontInfo2() : CDefineFontInfo(SwfTag::kDefineFontInfo2) {}
  void Serialize(CArchive& ar) override;
  bool IsEqual(const CChild* other) const override;
};
