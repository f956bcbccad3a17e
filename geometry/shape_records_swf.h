// Reading the SHAPERECORDs of SWF shapes: the parts that the shape tag
// reader and the glyph shape reader share. Coordinates saturate at the
// 32-bit range, so hostile deltas cannot wrap round.
#pragma once

#include "platform/types.h"

class CSwfArchive;

// An edge record after its type bit: a straight edge or a quadratic curve
// from the pen.
struct SSwfEdgeRecord {
  bool curved = false;
  CPoint control;  // curves only
  CPoint end;
};

// False when the data ends early.
bool ReadSwfEdgeRecord(CSwfArchive& ar, const CPoint& pen, SSwfEdgeRecord& edge);

// The style numbers a style-change record announces by its flags (0x02
// fill 0, 0x04 fill 1, 0x08 line); the others keep their values. False when
// the data ends early.
bool ReadSwfStyleNumbers(CSwfArchive& ar, DWORD flags, DWORD fillBits, DWORD lineBits, int& fill0, int& fill1,
                         int& line);
