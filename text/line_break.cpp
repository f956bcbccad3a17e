/*
 * Finds where text may break by giving each UTF-16 unit a class and looking up pairs of classes in
 * a table. ComputeLineBreakActions classifies the text once, then calls FindLineBreaksInRun
 * repeatedly, each call starting where the last one stopped. A run carries the left class of the
 * next pair in one variable, which spaces and attached combining marks leave alone, so the lookup
 * sees through them.
 */
#include "text/line_break.h"

#include <algorithm>
#include <vector>

namespace {

// Rows: class before; columns: class after (both OP .. JT).
constexpr BYTE kPairTable[26][26] = {
    {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4, 4},  // OP
    {0, 4, 1, 1, 4, 4, 4, 4, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // CL
    {4, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1},  // QU
    {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1},  // GL
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // NS
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // EX
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // SY
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // IS
    {1, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 4, 2, 4, 1, 1, 1, 1, 1},  // PR
    {1, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // PO
    {0, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // NU
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // AL
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // ID
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // IN
    {0, 4, 1, 0, 1, 4, 4, 4, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // HY
    {0, 4, 1, 0, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // BA
    {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1},  // BB
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 4, 4, 2, 4, 0, 0, 0, 0, 0},  // B2
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0},  // ZW
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0},  // CM
    {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1},  // WJ
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 1, 1},  // H2
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 1},  // H3
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 1, 1, 1, 1, 0},  // JL
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 1, 1},  // JV
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 1},  // JT
};

// A binary search, so the rows must be sorted and must not overlap. A unit in a gap lands on the
// row after it: with rows [10, 20) and [30, 40), 25 finds the second, is below its first and
// counts as XX.
BYTE TableClass(char16_t unit) {
  const SLineBreakRow* begin = kLineBreakRows;
  const SLineBreakRow* end = kLineBreakRows + kLineBreakRowCount;
  // The first row whose end is above the unit.
  const SLineBreakRow* row =
      std::upper_bound(begin, end, DWORD(unit), [](DWORD u, const SLineBreakRow& r) { return u < r.end; });
  return row != end && unit >= row->first ? row->cls : BYTE(kLbXX);
}

}  // namespace

void ClassifyLineBreaks(const char16_t* text, BYTE* classes, int count) {
  for (int i = 0; i < count; ++i) {
    BYTE c = TableClass(text[i]);
    if (c == kLbXX || c == kLbAI) c = kLbAL;
    else if (c == kLbCB) c = kLbB2;
    classes[i] = c;
  }
}

int FindLineBreaksInRun(const BYTE* cls, BYTE* brk, int n) {
  if (n <= 0) return 0;
  // A space at the start of a run acts as a word joiner: before a letter the table then gives an
  // indirect break, which the space makes an allowed one.
  auto start = [](BYTE c) -> BYTE {
    if (c == kLbLF || c == kLbNL) return kLbBK;
    if (c == kLbSP) return kLbWJ;
    // Complex-context text pairs as letters once its own positions are set.
    if (c == kLbSA) return kLbAL;
    return c;
  };
  BYTE b = start(cls[0]);
  int i = 1;
  for (; i < n && b != kLbBK; ++i) {
    // CR followed by LF goes on, so that the two end one run together instead of two.
    if (b == kLbCR && cls[i] != kLbLF) break;
    const BYTE c = cls[i];
    BYTE& out = brk[i - 1];
    // The left class `b` stays as it was, so "a b" looks up letter with letter after the space and
    // gets kBreakIndirect there, while "ab" gets kBreakProhibited.
    if (c == kLbSP) {
      out = kBreakProhibited;
    } else if (c == kLbBK || c == kLbLF || c == kLbNL) {
      out = kBreakProhibited;
      b = kLbBK;
    } else if (c == kLbCR) {
      out = kBreakProhibited;
      b = kLbCR;
    } else if (c == kLbSA || cls[i - 1] == kLbSA) {
      // No break next to complex-context characters: the shaping engine
      // finds their word boundaries.
      out = kBreakProhibited;
      b = c == kLbSA ? BYTE(kLbAL) : c;
    } else if (b >= 26 || c >= 26) {
      // The table has only 26 rows and columns; a class beyond them goes on as a letter so that
      // the next lookup stays inside.
      out = kBreakProhibited;
      b = c < 26 ? c : BYTE(kLbAL);
    } else {
      const BYTE a = kPairTable[b][c];
      const bool afterSpace = cls[i - 1] == kLbSP;
      if (a == kBreakIndirect) {
        out = afterSpace ? kBreakIndirect : kBreakProhibited;
        b = c;
      } else if (a == kBreakCombiningProhibited) {
        out = kBreakCombiningProhibited;
        if (afterSpace) b = c;
      } else if (a == kBreakCombiningIndirect) {
        if (afterSpace) {
          out = kBreakCombiningIndirect;
          b = c;
        } else {
          // The mark joins the character before it and `b` keeps the base's class, so letter,
          // mark, letter is paired as letter with letter.
          out = kBreakProhibited;
        }
      } else {
        out = a;
        b = c;
      }
    }
  }
  // Here i is one past the run's last unit. "a\nb" leaves the first loop with i = 2, so its
  // actions are 4 and 5, then 5 again from the second run.
  brk[i - 1] = kBreakEndOfRun;
  return i;
}

void ComputeLineBreakActions(const char16_t* text, BYTE* actions, int count) {
  if (count <= 0) return;
  std::vector<BYTE> classes(static_cast<size_t>(count));
  ClassifyLineBreaks(text, classes.data(), count);
  for (int done = 0; done < count;) {
    const int n = FindLineBreaksInRun(classes.data() + done, actions + done, count - done);
    done += n > 0 ? n : 1;
  }
}
