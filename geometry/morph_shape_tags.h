// A DefineMorphShape or DefineMorphShape2 tag read from a SWF file: the start
// and end shapes of a shape tween, kept as the tag's body, and the shape they
// make at a placement's ratio.
#pragma once

#include <memory>
#include <vector>

#include "swf/format/swf_tag.h"

class CShapeCore;

class CDefineMorphShape : public CCharacter {
  DECLARE_SERIAL(CDefineMorphShape)
 public:
  explicit CDefineMorphShape(WORD code = 0);

  // Reads the tag body; a morph whose styles or records do not parse (or
  // whose end records do not pair with the start's) is refused.
  bool ReadFromSwf(CSwfArchive& ar) override;
  void CopyFrom(const CChild* other) override;

  // The shape between the start (ratio 0) and the end (65535) at `ratio`,
  // as a DefineShape3 (or, for a DefineMorphShape2, DefineShape4)
  // character with this id; null when the tag's body does not make one.
  // A line of width 0 draws nothing in a morph: it has no colour in the
  // shape, unless `keepInk` keeps it (for a key shape of a morph written
  // again, which blends its line's colour from it).
  std::unique_ptr<CShapeCore> ShapeAtRatio(WORD ratio, bool keepInk = false) const;

  // The body of that shape tag (id first), for ShapeAtRatio and its tests.
  bool WriteShapeBody(WORD ratio, std::vector<BYTE>& out, bool keepInk = false) const;
  // The shape tag code ShapeAtRatio makes.
  WORD ShapeCode() const;

 private:
  std::vector<BYTE> m_body;  // after the character id
  int m_version = 0;
};
