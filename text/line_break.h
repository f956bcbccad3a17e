// Line-break opportunities by the classes and pair table of Unicode
// Standard Annex 14, for layouts that break text without the shaping
// engine: one class per UTF-16 unit, one break action per position after a
// unit.
#pragma once

#include "platform/types.h"

// Classes, numbered as the pair table below numbers them.
enum LineBreakClass : BYTE {
  kLbOP, kLbCL, kLbQU, kLbGL, kLbNS, kLbEX, kLbSY, kLbIS, kLbPR, kLbPO, kLbNU, kLbAL, kLbID, kLbIN, kLbHY,
  kLbBA, kLbBB, kLbB2, kLbZW, kLbCM, kLbWJ, kLbH2, kLbH3, kLbJL, kLbJV, kLbJT, kLbSA, kLbSP,
  kLbBK = 29, kLbCR, kLbLF, kLbNL, kLbCB, kLbAI = 35, kLbXX
};

// Actions for the position after a character.
enum LineBreakAction : BYTE {
  kBreakDirect = 0,              // a break is allowed
  kBreakIndirect = 1,            // allowed only after spaces
  kBreakCombiningIndirect = 2,
  kBreakCombiningProhibited = 3,
  kBreakProhibited = 4,
  kBreakEndOfRun = 5,
};

// One row of the class table: [first, end) all of class `cls`.
struct SLineBreakRow {
  DWORD first;
  DWORD end;
  BYTE cls;
};
extern const SLineBreakRow kLineBreakRows[];
extern const int kLineBreakRowCount;

// The class of each unit: the table's, XX for units in no row; XX and AI
// then count as AL and CB as B2.
void ClassifyLineBreaks(const char16_t* text, BYTE* classes, int count);
// Actions of one run that ends at a mandatory break, at a CR not followed
// by LF, or at the end; the last character consumed gets kBreakEndOfRun.
// Answers the number of characters consumed (0 for count <= 0).
int FindLineBreaksInRun(const BYTE* classes, BYTE* actions, int count);
// Classifies the text and finds the breaks of all its runs.
void ComputeLineBreakActions(const char16_t* text, BYTE* actions, int count);
