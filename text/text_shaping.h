// The complex-script services of text layout: itemizing a text into runs
// of one script and one direction (ICU's bidirectional algorithm), their
// visual order, break attributes per character (ICU's break iterators),
// the complex-script test and glyph shaping (HarfBuzz), and the code pages
// of characters and fonts that font linking compares.
#pragma once

#include <vector>

#include "platform/types.h"

class CSystemFont;
struct hb_font_t;

// Break-attribute bits of one character.
enum : BYTE {
  kAttrSoftBreak = 1,   // a line may break before the character
  kAttrWhiteSpace = 2,
  kAttrCharStop = 4,    // a caret may stop before it
  kAttrWordStop = 8,    // a word starts at it
  kAttrInvalid = 16,
  kAttrRightToLeft = 32,  // the character belongs to a right-to-left item
};

struct SScriptItem {
  int start = 0;
  int length = 0;
  BYTE level = 0;    // bidirectional embedding level; odd is right to left
  int script = 0;    // HarfBuzz script tag
  bool IsRightToLeft() const { return (level & 1) != 0; }
};

// Splits the text into items of one direction and one script (neutral
// characters join their neighbours). False only when the bidirectional
// analysis fails.
bool ItemizeText(const char16_t* text, int count, std::vector<SScriptItem>& items);
// The visual order of items from their levels: out[v] = the item shown
// v-th from the left.
std::vector<int> LayoutItems(const std::vector<SScriptItem>& items);
// Break attributes of the characters of [start, start + count) of the text
// (white space, character and word stops, soft breaks before characters
// after the first). False when the break analysis fails.
bool BreakItem(const char16_t* text, int start, int count, BYTE* attrs);
// True when the characters need shaping: right-to-left or complex scripts,
// combining marks; with `digits`, ASCII digits count too.
bool IsComplexText(const char16_t* text, int count, bool digits);

// One shaped run: glyphs left to right on the line, the first character of
// each glyph's cluster, and for each character the index of the first
// (leftmost) glyph of its cluster.
struct SShapedRun {
  std::vector<UINT> glyphs;         // 0 where the font has no glyph
  std::vector<int> glyphCluster;    // character index (relative to the run)
  std::vector<int> charToGlyph;     // glyph index (relative to the run)
};
// Shapes [start, start + count) of the text (the rest is context) with the
// font, in the item's direction and script. False when the font cannot be
// used for shaping; the caller then takes one glyph per character.
bool ShapeRun(const CSystemFont& font, const char16_t* text, int textLength, int start, int count,
              const SScriptItem& item, SShapedRun& out);
// The HarfBuzz font of an installed font, made once (unscaled: positions in
// design units); null when its file cannot be read.
hb_font_t* HarfBuzzFontOf(const CSystemFont& font);

// Code-page bits (Windows code pages in the bit layout of font code-page
// ranges: 1 Latin 1252, 2 Latin 1250, 4 Cyrillic 1251, 8 Greek 1253, 0x10
// Turkish 1254, 0x20 Hebrew 1255, 0x40 Arabic 1256, 0x80 Baltic 1257, 0x100
// Vietnamese 1258, 0x10000 Thai 874, 0x20000 Japanese 932, 0x40000
// Simplified Chinese 936, 0x80000 Korean 949, 0x100000 Traditional Chinese
// 950).
enum : DWORD {
  kCodePageLatin1 = 0x1, kCodePageJapanese = 0x20000, kCodePageChineseSimplified = 0x40000,
  kCodePageKorean = 0x80000, kCodePageChineseTraditional = 0x100000
};
// The code pages that hold the character (every page for ASCII).
DWORD GetCharCodePages(char16_t c);
// The code pages that hold every character of the string.
DWORD GetStrCodePages(const char16_t* text, int count);
// The code pages of the configured ANSI code page.
DWORD GetAnsiCodePages();
