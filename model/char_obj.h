// CCharObj: one letter of a text object as a placed object of its own. The
// text layer makes letters when a text is broken into letters for per-letter
// effects and export; each letter's name is the character (or the cluster)
// it shows and it refers to the glyph record of the text's layout. Letters
// are made again from the text whenever they are needed: documents do not
// keep them.
#pragma once

#include "model/simple_symbol_obj.h"

// What a letter reads of the text layout's glyph record.
struct CLetterGlyph {
  WORD charCode = 0;
  short originX = 0;
  short originY = 0;
  CDoubleRect bounds;
  bool hasOutline = false;
  double ascent = 0;
  double descent = 0;
  // The pen's move after the glyph, font units; a vertical text moves its
  // pen down instead of to the right.
  double advanceX = 0;
  double advanceY = 0;
  bool vertical = false;
};

class CCharObj : public CSimpleSymbolObj {
  DECLARE_SERIAL(CCharObj)
 public:
  CCharObj() = default;
  CCharObj(const CString& text, int textIndex, const CLetterGlyph* glyph, CDorvoObj* parent);

  // Stores nothing; loading reads and drops a symbol record (documents of
  // versions that stored letters as symbols).
  void Serialize(CArchive& ar) override;
  void SetName(const CString& name) override { AssignName(name); }
  void UpdateCachedPlacement(CSwf* writer, bool force = false) override;
  bool IsCarriageReturn() const override;
  bool IsLineFeed() const override;
  CDoublePoint GetGlyphOrigin() const override;
  void ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int frame) override;
  bool HasVisibleContent() const override;
  bool IsLetter() const override { return true; }
  bool HasGlyph() const override { return m_glyph != nullptr; }
  CDoublePoint GetGlyphBoundsCentre() const override;
  int GetFontStyleIndex() const override { return m_fontStyleIndex; }

  void SetFontStyleIndex(int index) { m_fontStyleIndex = index; }
  void SetExactBounds(bool on) { m_exactBounds = on ? 1 : 0; }
  const CLetterGlyph* GetGlyph() const { return m_glyph; }
  int GetTextIndex() const { return m_textIndex; }
  // Where the centre of the letter's glyph box lies in the letter's own
  // coordinates: (0, 0) while the letter is placed at that centre (its
  // glyph's shape); a letter shown by a one-letter copy of its text has its
  // glyph where the copy draws it.
  CDoublePoint GetCentreOffset() const { return m_centreOffset; }
  void SetCentreOffset(const CDoublePoint& offset) { m_centreOffset = offset; }
  double m_layoutPair[2] = {0, 0};

 private:
  int m_fontStyleIndex = 0;
  int m_exactBounds = 0;
  const CLetterGlyph* m_glyph = nullptr;
  int m_textIndex = 0;
  CDoublePoint m_centreOffset;
};
