// The process-wide colour lists of the colour controls: the 140 named web
// colours, the 27 basic colours and the recently used colours with their
// alpha, which last from one run to the next in the profile ("MRU Colors"
// and "MRU Alphas", one value per position named by its decimal index).
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CColor;

inline constexpr int kNamedColorCount = 140;
inline constexpr int kBasicColorCount = 27;
inline constexpr int kMaxRecentColors = 100;

// The name at `index` in name order (ordinal UTF-16 order); empty past the
// end.
CString GetNamedColorNameSorted(int index);
// The index in the table's own order of the entry named `name`, compared
// ignoring ASCII case only (no other folding, so look-alike letters never
// match); -1 when there is none.
int FindNamedColorByName(const CString& name);
// The colour of the entry at `index` in the table's own order; 0 past the
// end.
COLORREF GetNamedColor(int index);
// The name of the entry at `index` in the table's own order; empty past the
// end.
CString GetNamedColorName(int index);
// The table index of the first entry in name order with that colour, -1
// when no named colour has it.
int FindNamedColorByColor(COLORREF colour);

// The basic colour `index`; 0 past the end.
COLORREF GetBasicColor(int index);
// The first index of the basic palette whose colour is exactly `colour`
// (all 32 bits: a value with a non-zero top byte is never found); -1 when
// none is.
int FindPaletteColourIndex(COLORREF colour);

// Recently used colours, most recent first. The accessors and
// AddRecentColor read the list from the profile on first use.
int GetRecentColorCount();
// White (0xFFFFFF) when `i` is out of range.
COLORREF GetRecentColor(int i);
// 255 when `i` is out of range.
int GetRecentAlpha(int i);
void AddRecentColor(COLORREF colour, int alpha);
void AddRecentCColor(const CColor& colour);
bool IsInRecentColors(COLORREF colour, int alpha);
// Writes the list to the profile (the application does it once at exit).
void SaveRecentColors();
// Forgets the list in memory so that the next use reads the profile again
// (a new profile was installed).
void ResetRecentColors();
