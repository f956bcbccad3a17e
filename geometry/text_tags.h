// Static SWF text as tag objects: CTextCore, the character of DefineText (11)
// and DefineText2 (33), holding its text matrix and its records, and
// CTextRecord, one run of glyphs in one style. The import turns them into
// movie objects through the record queries below (letters as shapes, the
// text content, its direction and alignment).
#pragma once

#include <vector>

#include "base/values/double_rect.h"
#include "base/values/color.h"
#include "base/content/object_stream.h"
#include "base/values/matrix3.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_tag.h"

class CFontCore;
class CFontInfo;
class CShapeRecords;

class CTextRecord : public CChild {
  DECLARE_SERIAL(CTextRecord)
 public:
  struct Entry {
    LONG glyph = 0;  // index into the font's glyphs
    LONG x = 0;      // twips, the glyph's origin
    bool operator==(const Entry&) const = default;
  };

  WORD fontId = 0;
  CColor color;
  LONG y = 0;       // baseline, twips
  WORD height = 0;  // twips
  CSharedArray<Entry> glyphs;

  // Only the CChild part is stored: records are rebuilt from the SWF tag.
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  int GetGlyphCount() const { return int(glyphs.GetSize()); }
  // The font with the record's id in the character map of an ancestor.
  CFontCore* GetFont() const;
  // The font's name and code table, when the font carries them.
  const CFontInfo* GetFontInfo() const;
  // The glyph shape of entry i, null when out of range or missing.
  CShapeRecords* GetGlyphShape(int i) const;
  // (x of entry i, y); (0, 0) out of range.
  CPoint GetGlyphPosition(int i) const;
  // The glyph's bounds scaled by height / 1024 and moved to its position;
  // empty when there is no shape or its bounds are empty.
  CDoubleRect GetGlyphBounds(int i) const;
  CDoubleRect GetBounds() const;
  // The character of entry i from the font's code table ("" when none).
  CString GetGlyphText(int i) const;
  CString GetText() const;
};

class CTextCore : public CCharacter {
  DECLARE_SERIAL(CTextCore)
 public:
  static constexpr BYTE kSchema = 2;

  explicit CTextCore(WORD code = SwfTag::kDefineText) : CCharacter(code) {}
  ~CTextCore() override;
  CTextCore(const CTextCore&) = delete;
  CTextCore& operator=(const CTextCore&) = delete;

  const CMatrix3& GetMatrix() const { return m_matrix; }
  void SetMatrix(const CMatrix3& m) { m_matrix = m; }
  const std::vector<CTextRecord*>& GetRecords() const { return m_records; }
  // Takes ownership; the record's parent becomes this text.
  void AddRecord(CTextRecord* record);
  void DeleteRecords();

  // The CCharacter part, a schema byte (2), the records as objects after
  // their count, then the matrix.
  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;

  CDoubleRect GetBounds() const;
  CPoint GetFirstGlyphPosition() const;
  // The records' texts with "\r\n" where a record starts a new line.
  CString GetText() const;
  // 0 left to right, 1 vertical (no x change), 2 right to left.
  int GetWritingDirection() const;
  // 0 left, 1 centre, 2 right, 3 justified.
  int GetAlignment() const;

 private:
  CMatrix3 m_matrix;
  std::vector<CTextRecord*> m_records;
};

class CDefineText : public CTextCore {
  DECLARE_SERIAL(CDefineText)
 public:
  static constexpr BYTE kVersion = 1;
  CDefineText() : CTextCore(SwfTag::kDefineText) {}
  void Serialize(CArchive& ar) override;
  bool IsEqual(const CChild* other) const override;
};

class CDefineText2 : public CTextCore {
  DECLARE_SERIAL(CDefineText2)
 public:
  static constexpr BYTE kVersion = 1;
  CDefineText2() : CTextCore(SwfTag::kDefineText2) {}
  void Serialize(CArchive& ar) override;
  bool IsEqual(const CChild* other) const override;
};
