/*
 * Keeps a text together with its formatting, held as run lists for font, kerning and colour, whose
 * lengths add up to the text length, and as paragraph arrays indexed like paragraphStarts. Range
 * getters reduce a stretch to one value or a "mixed" marker; range setters for runs all go through
 * SetRunsInRange, which splits, changes and merges runs. The selection variants first turn caret
 * and anchor into a range. An edit has a fixed order: formats are deleted while text and paragraph
 * starts are still the old ones, then the text changes, and the starts are rebuilt after the runs
 * have grown. Changes that affect the layout end in InvalidateLayout.
 */
#include "text/text_content.h"

#include <algorithm>
#include <cmath>

#include "base/values/scalar.h"
#include "platform/system_fonts.h"
#include "text/swf_font.h"

namespace {

// The run covering a character: the first whose cumulative end exceeds the
// index, the last run for an index at or past the end.
template <class Run>
int RunIndexOf(const std::vector<Run>& runs, int charIndex) {
  // With run lengths 3 and 4, index 2 gives run 0, index 3 gives run 1, and index 9 also gives run
  // 1. An empty list answers 0 too, so a caller that indexes with the result needs a list that is
  // not empty.
  int end = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    end += runs[i].length;
    if (end > charIndex) return int(i);
  }
  return runs.empty() ? 0 : int(runs.size()) - 1;
}

template <class Run>
void MergeAt(std::vector<Run>& runs, size_t left) {
  // The last run has no right neighbour, so callers may pass its index without a test of their
  // own.
  if (left + 1 >= runs.size()) return;
  if (!runs[left].IsEqual(runs[left + 1])) return;
  runs[left].length += runs[left + 1].length;
  runs.erase(runs.begin() + long(left) + 1);
}

// Cuts a run list back to the text length: runs that reach past it end
// there, runs that start at or after it go while more than one is left.
template <class Run>
void TrimRuns(std::vector<Run>& runs, int length) {
  int start = 0;
  for (size_t i = 0; i < runs.size();) {
    // Lengths 4, 5, 3 cut to 6 become 4, 2: the second run is shortened and the third starts at 6
    // and goes. With length 0 the runs go from the front, so the style that survives is that of
    // the last run.
    if (start >= length && runs.size() > 1) {
      runs.erase(runs.begin() + long(i));
      continue;
    }
    // This only shortens. A list that falls short of the text stays short; RepairRuns fills such a
    // gap.
    if (start + runs[i].length > length) runs[i].length = std::max(0, length - start);
    start += runs[i].length;
    ++i;
  }
}

template <class Run>
bool CollapseRuns(std::vector<Run>& runs, int length) {
  // The first run's style wins for the whole text. An empty list stays empty and reports no
  // change.
  if (runs.empty()) return false;
  const bool changed = runs.size() > 1 || runs[0].length != length;
  runs.resize(1);
  runs[0].length = length;
  return changed;
}

// Removes [start, end) from a run list; emptied runs go while more than one
// is left, and the two runs that meet at the deletion point merge when equal.
template <class Run>
void DeleteFromRuns(std::vector<Run>& runs, int start, int end) {
  if (end <= start || runs.empty()) return;
  int position = 0;
  for (Run& run : runs) {
    const int runStart = position, runEnd = position + run.length;
    position = runEnd;
    // The overlap of the run with the range, measured in positions from before the deletion; zero
    // or negative means they do not touch. Lengths 4 and 5 with [2, 6) lose 2 each and become 2
    // and 3.
    const int cut = std::min(end, runEnd) - std::max(start, runStart);
    if (cut > 0) run.length -= cut;
  }
  // When the whole text is deleted, the last run stays with length 0, so its style is there for
  // text inserted later.
  for (size_t i = 0; i < runs.size() && runs.size() > 1;) {
    if (runs[i].length == 0) runs.erase(runs.begin() + long(i));
    else ++i;
  }
  position = 0;
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    // Only a run boundary that lies exactly at the deletion point can have brought new neighbours
    // together. A deletion inside one run finds no such boundary, and the loop stops once it has
    // passed the point.
    position += runs[i].length;
    if (position == start) {
      MergeAt(runs, i);
      break;
    }
    if (position > start) break;
  }
}

}  // namespace

int CountParagraphs(const CString& text) {
  int count = 1;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    // A CR and an LF side by side, in either order, are one break, while two equal characters are
    // two. CR LF CR LF therefore counts as two breaks and gives three paragraphs. This must agree
    // with RebuildParagraphStarts.
    if (i + 1 < text.GetLength() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c) ++i;
    ++count;
  }
  return count;
}

CTextContent::CTextContent() { ResetContent(CString()); }

// The text owns the fonts in swfFonts, so a pointer to one of them must not be used after the text
// is gone.
CTextContent::~CTextContent() {
  for (CSwfFont* f : swfFonts) delete f;
}

void CTextContent::ResetContent(const CString& newText) {
  text = newText;
  // The starts come before the formats because their number sizes the paragraph arrays below. Even
  // an empty text has one paragraph, so these arrays get at least one entry.
  RebuildParagraphStarts();
  variableName.Empty();
  const int n = text.GetLength();
  CFontStyle font;
  font.SetFaceName(GetDefaultFontName());
  font.size = 36;
  font.length = n;
  fontRuns.assign(1, font);
  CKernStyle kern;
  kern.autoKern = 1;
  kern.length = n;
  kernRuns.assign(1, kern);
  CColorStyle colour;
  colour.color = CColor(0, 0, 0, 255);
  colour.length = n;
  colorRuns.assign(1, colour);
  const size_t paragraphs = paragraphStarts.size();
  paraLineSpacing.assign(paragraphs, 0.0);
  paraIndent.assign(paragraphs, 0);
  paraAlignment.assign(paragraphs, 0);
  textType = kStatic;
  textFromParent = boundsAsHitArea = html = border = selectable = marginsEnabled = password = deviceFonts = deviceFontName = false;
  customAntiAlias = fixedHeight = false;
  thickness = sharpness = charLimit = boxWidth = 0;
  autoSizeHeight = multiline = selectableInTimeline = wordWrap = true;
  boxLines = 1;
  boxHeight = 50;
  shareFonts = 3;
  textDefinedAs = 2;
  shapeQuality = 100.0;
  orientation = 0;
  embedFlags = 47;
  embedCharacters.Empty();
  // A caret of -1 means there is no selection, which GetSelRange answers with the whole text.
  anchorPos = caretPos = anchorLine = caretLine = -1;
  anchorAtLineEnd = caretAtLineEnd = scrollX = firstVisibleLine = deviceFontHeight = 0;
  bounds = CDoubleRect();
  InvalidateLayout();
}

bool CTextContent::NeedsPixelAlignment() const {
  if (UsesDeviceFonts()) return false;
  return std::any_of(fontRuns.begin(), fontRuns.end(), [](const CFontStyle& r) { return IsAlignedFontType(r.fontType); });
}

// ---- run lookup ------------------------------------------------------------------------------

int CTextContent::GetFontRunIndex(int charIndex) const { return RunIndexOf(fontRuns, charIndex); }
int CTextContent::GetKernRunIndex(int charIndex) const { return RunIndexOf(kernRuns, charIndex); }
int CTextContent::GetColorRunIndex(int charIndex) const { return RunIndexOf(colorRuns, charIndex); }

// An index outside the list answers type 0 instead of failing.
int CTextContent::GetRunFontType(int run) const {
  return run >= 0 && size_t(run) < fontRuns.size() ? fontRuns[size_t(run)].fontType : 0;
}

// ---- selection -------------------------------------------------------------------------------

void CTextContent::GetSelRange(int& start, int& end, bool exact) const {
  const int n = text.GetLength();
  // Without a caret, and in an edit text whatever the caret, the selection is the whole text, so a
  // selection setter then formats all of it.
  if (caretPos < 0 || IsEditText()) {
    start = 0;
    end = n;
    return;
  }
  // The line-end flag moves the position one character on: position 4 with the flag set means 5.
  // Clamping keeps a position left over from a longer text within the present one. A missing
  // anchor makes the selection empty at the caret.
  const int caret = std::clamp(caretPos + (caretAtLineEnd ? 1 : 0), 0, n);
  const int anchor = anchorPos < 0 ? caret : std::clamp(anchorPos + (anchorAtLineEnd ? 1 : 0), 0, n);
  start = std::min(caret, anchor);
  end = std::max(caret, anchor);
  // Setters ask for the exact range and get an empty one for a bare caret; getters let it grow by
  // one character, so that there is a style to read.
  if (exact || start != end) return;
  // An empty selection shows the style that typing would take.
  size_t p = 0;
  while (p < paragraphStarts.size() && paragraphStarts[p] < caret) ++p;
  // A caret behind the last paragraph start runs off the list, and the last paragraph is used. The
  // list has at least one entry, so the subtraction cannot wrap.
  if (p == paragraphStarts.size()) p = paragraphStarts.size() - 1;
  // At a paragraph start the character after the caret counts, elsewhere the one before it, as in
  // ExtendRunsForInsertion. For "ab", CR, "cd" the starts are 0 and 3: caret 3 gives [3, 4), caret
  // 2 gives [1, 2) and caret 5 gives [4, 5). In an empty text the range stays empty.
  if (paragraphStarts[p] == caret && caret < n) ++end;
  else if (caret > 0) --start;
}

// ---- range getters ---------------------------------------------------------------------------

template <class Run, class Get, class Same>
bool CTextContent::GetRunValueInRange(const std::vector<Run>& runs, int start, int end, bool shortcutAtZero, Get get,
                                      Same same, decltype(get(std::declval<const Run&>()))& out) const {
  // False means no single value: an empty list, differing runs or a range that meets no run. `out`
  // may already hold the first run's value by then, so callers replace it with their own marker.
  if (runs.empty()) return false;
  // A single run answers for whatever range is asked. The [0, 0) shortcut is needed with several
  // runs, since the loop would stop before the first one; colours do without it and answer "mixed"
  // there.
  if (runs.size() == 1 || (shortcutAtZero && start == 0 && end == 0)) {
    out = get(runs[0]);
    return true;
  }
  int position = 0;
  bool have = false;
  for (const Run& run : runs) {
    if (position >= end) break;
    const int runEnd = position + run.length;
    if (runEnd > start) {
      if (!have) {
        out = get(run);
        have = true;
      } else if (!same(out, get(run))) {
        return false;
      }
    }
    position = runEnd;
  }
  return have;
}

CString CTextContent::GetFontNameInRange(int start, int end) const {
  CString out;
  auto get = [](const CFontStyle& r) { return CString(r.faceName); };
  // Names that differ only in case count as one font, and the answer is spelled as in the first
  // run of the range.
  auto same = [](const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; };
  return GetRunValueInRange(fontRuns, start, end, true, get, same, out) ? out : CString();
}

int CTextContent::GetFontSizeInRange(int start, int end) const {
  int out = 0;
  auto get = [](const CFontStyle& r) { return r.size; };
  return GetRunValueInRange(fontRuns, start, end, true, get, std::equal_to<int>(), out) ? out : kMixedInt;
}

int CTextContent::GetBoldInRange(int start, int end) const {
  // For html text the flags in the runs are not consulted, and the answer is never the mixed
  // marker.
  if (html) return 0;
  int out = 0;
  auto get = [](const CFontStyle& r) { return int(r.bold); };
  return GetRunValueInRange(fontRuns, start, end, true, get, std::equal_to<int>(), out) ? out : kMixedInt;
}

int CTextContent::GetItalicInRange(int start, int end) const {
  if (html) return 0;
  int out = 0;
  auto get = [](const CFontStyle& r) { return int(r.italic); };
  return GetRunValueInRange(fontRuns, start, end, true, get, std::equal_to<int>(), out) ? out : kMixedInt;
}

BYTE CTextContent::GetFontTypeInRange(int start, int end) const {
  int out = 0;
  auto get = [](const CFontStyle& r) { return int(r.fontType); };
  return GetRunValueInRange(fontRuns, start, end, true, get, std::equal_to<int>(), out) ? BYTE(out) : kMixedFontType;
}

double CTextContent::GetCharacterSpacingInRange(int start, int end) const {
  double out = 0;
  auto get = [](const CKernStyle& r) { return r.spacing; };
  return GetRunValueInRange(kernRuns, start, end, true, get, std::equal_to<double>(), out) ? out : kMixedDouble;
}

int CTextContent::GetAutoKernInRange(int start, int end) const {
  int out = 0;
  auto get = [](const CKernStyle& r) { return int(r.autoKern); };
  return GetRunValueInRange(kernRuns, start, end, true, get, std::equal_to<int>(), out) ? out : kMixedInt;
}

CColor CTextContent::GetColorInRange(int start, int end) const {
  CColor out;
  auto get = [](const CColorStyle& r) { return r.color; };
  auto same = [](const CColor& a, const CColor& b) { return a.IsEqual(b); };
  if (GetRunValueInRange(colorRuns, start, end, false, get, same, out)) return out;
  CColor mixed;
  // The marker for mixed colours is a V of -1, so a caller has to test for it before it uses the
  // components.
  mixed.SetHSV(0, 0, -1);
  return mixed;
}

double CTextContent::GetEffectiveCharacterSpacingInRange(int start, int end) const {
  return IsEditText() ? 0.0 : GetCharacterSpacingInRange(start, end);
}

int CTextContent::GetEffectiveAutoKernInRange(int start, int end) const {
  if (IsEditText()) return 0;
  // Everything but 0 becomes 1, so the caller gets a plain flag and needs no test for a mixed
  // range.
  return GetAutoKernInRange(start, end) == 0 ? 0 : 1;
}

BYTE CTextContent::GetSelFontTypeForExport() const { return UsesDeviceFonts() ? 0 : GetSelFontType(); }

BYTE CTextContent::GetRunFontTypeForExport(int run) const { return UsesDeviceFonts() ? 0 : BYTE(GetRunFontType(run)); }

COLORREF CTextContent::GetColorValueInRange(int start, int end) const {
  const CColor c = GetColorInRange(start, end);
  // Red goes into the lowest byte, as COLORREF wants it: red 255, green 128, blue 0 gives
  // 0x0080FF.
  return COLORREF(c.GetRed() | (c.GetGreen() << 8) | (c.GetBlue() << 16));
}

CColor CTextContent::GetExportColor(int start, int end, bool forceReal) const {
  CColor outline;
  // An outline colour replaces the colour of the runs unless the caller insists on the real one.
  // Its alpha is dropped, as is that of device text below; only embedded text in its own colour
  // keeps its transparency.
  if (!forceReal && GetOutlineColor(outline)) return CColor(outline.GetRed(), outline.GetGreen(), outline.GetBlue(), 255);
  CColor c = GetColorInRange(start, end);
  if (UsesDeviceFonts()) c = CColor(c.GetRed(), c.GetGreen(), c.GetBlue(), 255);
  return c;
}

// The name is pasted into both method names, so each entry in the list below needs a matching
// range getter that takes a start and an end.
#define KOVRIN_SEL_GETTER(Type, Name)    \
  Type CTextContent::GetSel##Name() const { \
    int s = 0, e = 0;                    \
    GetSelRange(s, e, false);            \
    return Get##Name##InRange(s, e);     \
  }
KOVRIN_SEL_GETTER(CString, FontName)
KOVRIN_SEL_GETTER(int, FontSize)
KOVRIN_SEL_GETTER(int, Bold)
KOVRIN_SEL_GETTER(int, Italic)
KOVRIN_SEL_GETTER(BYTE, FontType)
KOVRIN_SEL_GETTER(double, CharacterSpacing)
KOVRIN_SEL_GETTER(int, AutoKern)
KOVRIN_SEL_GETTER(CColor, Color)
KOVRIN_SEL_GETTER(double, LineSpacing)
KOVRIN_SEL_GETTER(int, Indent)
KOVRIN_SEL_GETTER(int, Alignment)
#undef KOVRIN_SEL_GETTER

double CTextContent::GetSelIndentPixels() const {
  int s = 0, e = 0;
  GetSelRange(s, e, false);
  return GetIndentInRangePixels(s, e);
}

// ---- range setters ---------------------------------------------------------------------------

// Gives [start, end) the value: the runs of the range take it, except the
// leading ones that already hold it; equal runs meet and merge at both edges
// of the changed stretch and inside it. Answers whether anything changed.
template <class Run, class Equal, class Apply>
bool CTextContent::SetRunsInRange(std::vector<Run>& runs, int start, int end, bool fastPathAlways, Equal holds,
                                  Apply apply, std::vector<int>* insertedRuns) {
  if (runs.empty()) return false;
  // An empty text has one run of length 0, which takes the value in place so that text entered
  // later has it. The answer is still false, because no character changed and the layout can stay.
  // Kerning and colour lists take this path only for the range [0, 0).
  if (runs.size() == 1 && runs[0].length == 0 && (fastPathAlways || (start == 0 && end == 0))) {
    if (!holds(runs[0])) apply(runs[0]);
    return false;
  }
  // An empty range changes no characters.
  if (end <= start) return false;
  // Leading runs that already hold the value stay as they are.
  int position = 0;
  size_t i = 0;
  for (; i < runs.size(); ++i) {
    const int runEnd = position + runs[i].length;
    if (runEnd <= start) {
      position = runEnd;
      continue;
    }
    if (position >= end) return false;
    if (!holds(runs[i])) break;
    // Moving the start past a run that holds the value avoids a needless split. With lengths 3 and
    // 4, range [1, 6) and a first run that already matches, only [3, 6) is left to change.
    start = runEnd;
    position = runEnd;
    if (start >= end) return false;
  }
  if (i == runs.size()) return false;
  // Split at start and at end.
  if (position < start) {
    // The copy gives the right half the same style before the value is applied. A run of 7 at
    // position 3 with start 5 is cut into 2 and 5, and the right half becomes the first run of the
    // stretch.
    Run tail = runs[i];
    tail.length = position + runs[i].length - start;
    runs[i].length = start - position;
    runs.insert(runs.begin() + long(i) + 1, tail);
    ++i;
    position = start;
  }
  size_t last = i;
  int p = position;
  for (; last < runs.size(); ++last) {
    const int runEnd = p + runs[last].length;
    if (runEnd >= end) {
      // The part behind the end is split off with its old style. With p at 5, a run of 5 and end
      // 8, the run keeps 3 and the tail gets 2.
      if (runEnd > end) {
        Run tail = runs[last];
        tail.length = runEnd - end;
        runs[last].length = end - p;
        runs.insert(runs.begin() + long(last) + 1, tail);
      }
      break;
    }
    p = runEnd;
  }
  // Runs that end before `end` does leave the loop without a match; the stretch then reaches to
  // the last run.
  if (last == runs.size()) last = runs.size() - 1;
  for (size_t k = i; k <= last; ++k) apply(runs[k]);
  // Runs of the changed stretch merge where they are now equal; runs that
  // still differ in another attribute (a size, a colour) stay apart, and
  // so do the neighbours of the stretch unless they are equal too.
  for (size_t k = i; k < last;) {
    // After a merge k stays, so that the longer run is compared with its next neighbour, and
    // `last` drops by one to keep pointing at the end of the stretch.
    if (runs[k].IsEqual(runs[k + 1])) {
      runs[k].length += runs[k + 1].length;
      runs.erase(runs.begin() + long(k) + 1);
      --last;
    } else {
      ++k;
    }
  }
  // The right edge goes first, because removing the run behind `last` leaves i and `last`
  // unchanged. The merge at the left edge removes run i itself, so both indexes move down by one.
  MergeAt(runs, last);
  if (i > 0 && runs[i - 1].IsEqual(runs[i])) {
    runs[i - 1].length += runs[i].length;
    runs.erase(runs.begin() + long(i));
    --i;
    --last;
  }
  // The indexes are those after all merging, so a listed run may also cover neighbouring
  // characters that already had the same style. When the answer is false the caller's list is left
  // untouched.
  if (insertedRuns) {
    insertedRuns->clear();
    for (size_t k = i; k <= last && k < runs.size(); ++k) insertedRuns->push_back(int(k));
  }
  InvalidateLayout();
  return true;
}

void CTextContent::SetFontNameInRange(int start, int end, const CString& face) {
  CFontStyleCore named;
  // The name takes a round trip through a style, so that the comparison below uses the form a run
  // really stores and not the name as it was passed in.
  named.SetFaceName(face);
  const CString cut = named.GetFaceName();
  std::vector<int> inserted;
  const bool changed = SetRunsInRange(
      fontRuns, start, end, true, [&](const CFontStyle& r) { return CString(r.faceName) == cut; },
      [&](CFontStyle& r) { r.SetFaceName(cut); }, &inserted);
  // The runs are visited by indexes gathered beforehand, so SettleRunFont must not change the
  // number or order of the runs.
  if (!changed || IsFontInstalled(cut)) return;
  for (int run : inserted) SettleRunFont(run, true);
}

void CTextContent::SetFontSizeInRange(int start, int end, int size) {
  SetRunsInRange(fontRuns, start, end, true, [&](const CFontStyle& r) { return r.size == size; },
                 [&](CFontStyle& r) { r.size = size; });
}

void CTextContent::SetBoldInRange(int start, int end, bool bold) {
  const BYTE v = bold ? 1 : 0;
  SetRunsInRange(fontRuns, start, end, true, [&](const CFontStyle& r) { return r.bold == v; },
                 [&](CFontStyle& r) { r.bold = v; });
}

void CTextContent::SetItalicInRange(int start, int end, bool italic) {
  const BYTE v = italic ? 1 : 0;
  SetRunsInRange(fontRuns, start, end, true, [&](const CFontStyle& r) { return r.italic == v; },
                 [&](CFontStyle& r) { r.italic = v; });
}

void CTextContent::SetFontTypeInRange(int start, int end, BYTE mode) {
  SetRunsInRange(fontRuns, start, end, true, [&](const CFontStyle& r) { return r.fontType == mode; },
                 [&](CFontStyle& r) { r.fontType = mode; });
}

// Only the CFontStyleCore part is assigned; what CFontStyle adds to it stays as each run has it.
void CTextContent::SetFontStyleInRange(int start, int end, const CFontStyle& style) {
  SetRunsInRange(fontRuns, start, end, true, [&](const CFontStyle& r) { return r.IsEqual(style); },
                 [&](CFontStyle& r) { static_cast<CFontStyleCore&>(r) = style; });
}

void CTextContent::SetCharacterSpacingInRange(int start, int end, double spacing) {
  // Spacing is kept in hundredths: 1.236 becomes 124 / 100 = 1.24. Since stored values were
  // rounded the same way, the exact comparison below recognises an unchanged one.
  const double v = ClampRound(spacing * 100.0) / 100.0;
  SetRunsInRange(kernRuns, start, end, false, [&](const CKernStyle& r) { return r.spacing == v; },
                 [&](CKernStyle& r) { r.spacing = v; });
}

void CTextContent::SetAutoKernInRange(int start, int end, bool on) {
  const BYTE v = on ? 1 : 0;
  SetRunsInRange(kernRuns, start, end, false, [&](const CKernStyle& r) { return r.autoKern == v; },
                 [&](CKernStyle& r) { r.autoKern = v; });
}

void CTextContent::SetKernStyleInRange(int start, int end, const CKernStyle& style) {
  SetRunsInRange(kernRuns, start, end, false, [&](const CKernStyle& r) { return r.IsEqual(style); },
                 [&](CKernStyle& r) {
                   // The fields are copied one by one because a whole assignment would also
                   // overwrite the run's length with that of `style`.
                   r.autoKern = style.autoKern;
                   r.spacing = style.spacing;
                 });
}

void CTextContent::SetColorInRange(int start, int end, const CColor& colour) {
  SetRunsInRange(colorRuns, start, end, false, [&](const CColorStyle& r) { return r.color.IsEqual(colour); },
                 [&](CColorStyle& r) { r.color.Copy(colour); });
}

void CTextContent::SetColorStyleInRange(int start, int end, const CColorStyle& style) {
  SetColorInRange(start, end, style.color);
}

// With the exact range, a bare caret among characters changes no run. The paragraph setters still
// act on the caret's paragraph, since GetParagraphRange answers one even for an empty range.
#define KOVRIN_SEL_SETTER(Type, Name)          \
  void CTextContent::SetSel##Name(Type value) { \
    int s = 0, e = 0;                          \
    GetSelRange(s, e, true);                   \
    Set##Name##InRange(s, e, value);           \
  }
KOVRIN_SEL_SETTER(const CString&, FontName)
KOVRIN_SEL_SETTER(int, FontSize)
KOVRIN_SEL_SETTER(bool, Bold)
KOVRIN_SEL_SETTER(bool, Italic)
KOVRIN_SEL_SETTER(BYTE, FontType)
KOVRIN_SEL_SETTER(double, CharacterSpacing)
KOVRIN_SEL_SETTER(bool, AutoKern)
KOVRIN_SEL_SETTER(const CColor&, Color)
KOVRIN_SEL_SETTER(double, LineSpacing)
KOVRIN_SEL_SETTER(double, Indent)
KOVRIN_SEL_SETTER(int, Alignment)
#undef KOVRIN_SEL_SETTER

// ---- whole-list operations -------------------------------------------------------------------

void CTextContent::DeleteRunsInRange(int start, int end) {
  // Must be called before the text is cut: the range and paragraphStarts both have to describe the
  // text with the characters still in it.
  if (end <= start) return;
  // Paragraph formats of the paragraphs whose breaks go: one entry after
  // the first paragraph per break inside the range.
  int first = 0, last = 0;
  GetParagraphRange(start, end, first, last);
  int joined = 0;
  // A paragraph starts right behind its break, so a start in (start, end] means that the break's
  // last character is being deleted. With starts 0 and 3, deleting [2, 3) joins one paragraph.
  for (int p : paragraphStarts)
    if (p > start && p <= end) ++joined;
  DeleteFromRuns(fontRuns, start, end);
  DeleteFromRuns(kernRuns, start, end);
  DeleteFromRuns(colorRuns, start, end);
  for (int k = 0; k < joined; ++k) {
    // Each removal moves the later entries down, so the same index serves every time. The first
    // paragraph of the range keeps its format and passes it to what is joined to it.
    const size_t at = size_t(first) + 1;
    if (at < paraLineSpacing.size()) paraLineSpacing.erase(paraLineSpacing.begin() + long(at));
    if (at < paraIndent.size()) paraIndent.erase(paraIndent.begin() + long(at));
    if (at < paraAlignment.size()) paraAlignment.erase(paraAlignment.begin() + long(at));
  }
}

// Leaves the paragraph arrays alone, unlike DeleteRunsInRange.
void CTextContent::DeleteFromRunLists(int start, int end) {
  DeleteFromRuns(fontRuns, start, end);
  DeleteFromRuns(kernRuns, start, end);
  DeleteFromRuns(colorRuns, start, end);
}

namespace {
template <class Run>
void RepairRuns(std::vector<Run>& runs, int length) {
  // The steps build on each other: there must be a run to extend, and negative lengths would spoil
  // the running positions in TrimRuns. Afterwards the lengths add up to exactly the text length.
  if (runs.empty()) runs.emplace_back();
  for (Run& r : runs) r.length = std::max(0, r.length);
  TrimRuns(runs, length);
  int total = 0;
  for (const Run& r : runs) total += r.length;
  // The last run takes up what is missing: lengths 4 and 3 for a text of 10 become 4 and 6.
  if (total < length) runs.back().length += length - total;
}
}  // namespace

void CTextContent::RepairRunLengths() {
  const int n = text.GetLength();
  RepairRuns(fontRuns, n);
  RepairRuns(kernRuns, n);
  RepairRuns(colorRuns, n);
}

void CTextContent::ExtendRunsForInsertion(int start, int end, int newParagraphs, bool useTemplate) {
  if (end <= start) return;
  int first = 0, last = 0;
  GetParagraphRange(start, start, first, last);
  // New text takes the style of the character before it, but at a paragraph start that of the
  // character after it, so it does not inherit from the previous paragraph. With starts 0 and 3,
  // inserting at 2 looks up index 1 and inserting at 3 looks up index 3. paragraphStarts must
  // still describe the text before the insertion.
  const int styleIndex = paragraphStarts[size_t(first)] < start ? start - 1 : start;
  // Making one run longer moves all later runs along, so nothing has to be split. None of the
  // three lists may be empty here.
  fontRuns[size_t(GetFontRunIndex(styleIndex))].length += end - start;
  kernRuns[size_t(GetKernRunIndex(styleIndex))].length += end - start;
  colorRuns[size_t(GetColorRunIndex(styleIndex))].length += end - start;
  // Each new paragraph copies the format of the one it is inserted into. Only the spacing array is
  // tested, so the three arrays must have equal lengths.
  for (int k = 0; k < newParagraphs && size_t(first) < paraLineSpacing.size(); ++k) {
    paraLineSpacing.insert(paraLineSpacing.begin() + first, paraLineSpacing[size_t(first)]);
    paraIndent.insert(paraIndent.begin() + first, paraIndent[size_t(first)]);
    paraAlignment.insert(paraAlignment.begin() + first, paraAlignment[size_t(first)]);
  }
  CFontStyle font;
  CColorStyle colour;
  CKernStyle kern;
  // The template's styles are laid over the inherited ones, which works only now that the runs
  // cover the new characters.
  if (useTemplate && GetTemplateStyles(font, colour, kern)) {
    SetFontStyleInRange(start, end, font);
    SetColorStyleInRange(start, end, colour);
    SetKernStyleInRange(start, end, kern);
  }
}

void CTextContent::TrimRunsToText() {
  const int n = text.GetLength();
  TrimRuns(fontRuns, n);
  TrimRuns(kernRuns, n);
  TrimRuns(colorRuns, n);
  const size_t paragraphs = paragraphStarts.size();
  // Entries are only cut off, never added, and with a single paragraph the arrays stay as they
  // are.
  if (paragraphs > 1 && paragraphs < paraLineSpacing.size()) {
    paraLineSpacing.resize(paragraphs);
    paraIndent.resize(paragraphs);
    paraAlignment.resize(paragraphs);
  }
}

void CTextContent::CollapseToFirstStyle() {
  const int n = text.GetLength();
  bool changed = CollapseRuns(fontRuns, n);
  // The call stands in front of the || so that it runs even when something has changed already;
  // the other way round, the kerning and colour lists could be skipped.
  changed = CollapseRuns(kernRuns, n) || changed;
  changed = CollapseRuns(colorRuns, n) || changed;
  const size_t paragraphs = paragraphStarts.size();
  const double spacing = paraLineSpacing.empty() ? 0.0 : paraLineSpacing[0];
  const int indent = paraIndent.empty() ? 0 : paraIndent[0];
  const int alignment = paraAlignment.empty() ? 0 : paraAlignment[0];
  for (size_t p = 0; p < paragraphs; ++p) {
    // The size test comes before the indexing and ends the expression for a missing entry. It
    // looks at the spacing array alone, so the other two must not be shorter.
    changed = changed || p >= paraLineSpacing.size() || paraLineSpacing[p] != spacing || paraIndent[p] != indent ||
              paraAlignment[p] != alignment;
  }
  changed = changed || paraLineSpacing.size() != paragraphs;
  paraLineSpacing.assign(paragraphs, spacing);
  paraIndent.assign(paragraphs, indent);
  paraAlignment.assign(paragraphs, alignment);
  if (changed) InvalidateLayout();
}

namespace {
template <class Run>
bool RunListsEqual(const std::vector<Run>& a, const std::vector<Run>& b) {
  // The cut into runs counts as well as the style: two runs of 2 and 3 in one style differ from a
  // single run of 5.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].length != b[i].length || !a[i].IsEqual(b[i])) return false;
  return true;
}
}  // namespace

bool CTextContent::FontRunsEqual(const CTextContent& o) const { return RunListsEqual(fontRuns, o.fontRuns); }
bool CTextContent::KernRunsEqual(const CTextContent& o) const { return RunListsEqual(kernRuns, o.kernRuns); }
bool CTextContent::ColorRunsEqual(const CTextContent& o) const { return RunListsEqual(colorRuns, o.colorRuns); }

// ---- paragraphs ------------------------------------------------------------------------------

void CTextContent::RebuildParagraphStarts() {
  // For "a", CR, LF, "b", CR the starts are 0, 3 and 5. A break at the very end opens an empty
  // paragraph whose start equals the text length.
  paragraphStarts.assign(1, 0);
  crCount = lfCount = 0;
  const int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    (c == u'\r' ? crCount : lfCount)++;
    const char16_t other = c == u'\r' ? u'\n' : u'\r';
    if (i + 1 < n && text[i + 1] == other) {
      (other == u'\r' ? crCount : lfCount)++;
      ++i;
    }
    paragraphStarts.push_back(i + 1);
  }
}

void CTextContent::GetParagraphRange(int start, int end, int& first, int& last) const {
  const int count = int(paragraphStarts.size());
  // The starts ascend, so the last match is the paragraph that contains `start`.
  first = 0;
  for (int p = 0; p < count; ++p)
    if (paragraphStarts[size_t(p)] <= start) first = p;
  // A range that ends exactly where a paragraph starts does not include that paragraph: with
  // starts 0 and 3, [1, 3) covers only paragraph 0 and [1, 4) covers both. An empty range gives
  // one paragraph.
  last = first;
  for (int p = first; p < count; ++p)
    if (paragraphStarts[size_t(p)] < end) last = p;
}

bool CTextContent::HasMixedParagraphs() const {
  // Runs are counted, not compared; the range setters merge equal neighbours in the stretch they
  // change.
  if (fontRuns.size() > 1 || kernRuns.size() > 1 || colorRuns.size() > 1) return true;
  for (size_t p = 1; p < paraLineSpacing.size(); ++p) {
    if (paraLineSpacing[p] != paraLineSpacing[0] || paraIndent[p] != paraIndent[0] ||
        paraAlignment[p] != paraAlignment[0])
      return true;
  }
  return false;
}

// Keeps no format but the first paragraph's, which all paragraphs then share. It suits a replaced
// text; an edit that should keep the other formats must not come through here.
void CTextContent::ResizeParagraphArrays() {
  const size_t paragraphs = paragraphStarts.size();
  const double spacing = paraLineSpacing.empty() ? 0.0 : paraLineSpacing[0];
  const int indent = paraIndent.empty() ? 0 : paraIndent[0];
  const int alignment = paraAlignment.empty() ? 0 : paraAlignment[0];
  paraLineSpacing.assign(paragraphs, spacing);
  paraIndent.assign(paragraphs, indent);
  paraAlignment.assign(paragraphs, alignment);
}

double CTextContent::GetLineSpacingInRange(int start, int end) const {
  int first = 0, last = 0;
  GetParagraphRange(start, end, first, last);
  if (paraLineSpacing.empty()) return 0.0;
  if (last == 0) return paraLineSpacing[0];
  // Relies on an entry for each paragraph; only the later ones are checked against the array's
  // size.
  const double candidate = paraLineSpacing[size_t(first)];
  for (int p = first + 1; p <= last && size_t(p) < paraLineSpacing.size(); ++p)
    if (paraLineSpacing[size_t(p)] != candidate) return kMixedDouble;
  return candidate;
}

void CTextContent::SetLineSpacingInRange(int start, int end, double spacing) {
  // A value read from a mixed range may be handed straight back and changes nothing.
  if (spacing == kMixedDouble) return;
  int first = 0, last = 0;
  GetParagraphRange(start, end, first, last);
  bool changed = false;
  for (int p = first; p <= last && size_t(p) < paraLineSpacing.size(); ++p) {
    if (paraLineSpacing[size_t(p)] == spacing) continue;
    paraLineSpacing[size_t(p)] = spacing;
    changed = true;
  }
  if (changed) InvalidateLayout();
}

int CTextContent::GetIndentInRange(int start, int end) const {
  int first = 0, last = 0;
  GetParagraphRange(start, end, first, last);
  if (paraIndent.empty()) return 0;
  if (last == 0) return paraIndent[0];
  int candidate = paraIndent[size_t(first)];
  if (candidate < 0 && IsEditText()) candidate = 0;
  for (int p = first + 1; p <= last && size_t(p) < paraIndent.size(); ++p)
    if (paraIndent[size_t(p)] != candidate) return kMixedIndent;
  return candidate;
}

double CTextContent::GetIndentInRangePixels(int start, int end) const {
  const int twips = GetIndentInRange(start, end);
  // The marker has to be caught before the division, which would turn it into an ordinary number.
  // Real indents are twips, 20 to the pixel, so 50 gives 2.5.
  return twips == kMixedIndent ? kMixedDouble : twips / 20.0;
}

void CTextContent::SetIndentInRange(int start, int end, double pixels) {
  if (pixels == kMixedDouble) return;
  // An indent cannot exceed the box width in either direction. A boxWidth of 2000 twips allows 100
  // pixels, so a request for 150 is stored as 2000 twips; with a width of 0 every indent becomes
  // 0.
  const double limit = boxWidth / 20.0;
  pixels = std::clamp(pixels, -limit, limit);
  const int twips = ClampRound(pixels * 20.0);
  int first = 0, last = 0;
  GetParagraphRange(start, end, first, last);
  bool changed = false;
  for (int p = first; p <= last && size_t(p) < paraIndent.size(); ++p) {
    if (paraIndent[size_t(p)] == twips) continue;
    paraIndent[size_t(p)] = twips;
    changed = true;
  }
  if (changed) InvalidateLayout();
}

int CTextContent::GetAlignmentInRange(int start, int end) const {
  int first = 0, last = 0;
  GetParagraphRange(start, end, first, last);
  if (paraAlignment.empty()) return 0;
  if (last == 0) return paraAlignment[0];
  const int candidate = paraAlignment[size_t(first)];
  for (int p = first + 1; p <= last && size_t(p) < paraAlignment.size(); ++p)
    if (paraAlignment[size_t(p)] != candidate) return kMixedInt;
  return candidate;
}

void CTextContent::SetAlignmentInRange(int start, int end, int alignment) {
  if (alignment == kMixedInt) return;
  int first = 0, last = 0;
  GetParagraphRange(start, end, first, last);
  bool changed = false;
  for (int p = first; p <= last && size_t(p) < paraAlignment.size(); ++p) {
    if (paraAlignment[size_t(p)] == alignment) continue;
    paraAlignment[size_t(p)] = alignment;
    changed = true;
  }
  if (changed) InvalidateLayout();
}

double CTextContent::GetLeftMargin(int paragraph) const {
  if (paragraph < 0 || size_t(paragraph) >= paraIndent.size()) return 0.0;
  const double indent = paraIndent[size_t(paragraph)] / 20.0;
  // Only a negative indent needs a margin, which makes room for a first line that hangs out to the
  // left: -40 twips give a margin of 2 pixels. Edit texts get none.
  if (indent >= 0 || IsEditText()) return 0.0;
  return -indent;
}

int CTextContent::GetLeftMarginTwips(int paragraph) const { return ClampRound(GetLeftMargin(paragraph) * 20.0); }

void CTextContent::SetText(const CString& newText) {
  // Setting the same text again keeps all runs and paragraph formats, whereas a different text is
  // reduced to the first style.
  if (newText == text) return;
  text = newText;
  RebuildParagraphStarts();
  const int n = text.GetLength();
  CollapseRuns(fontRuns, n);
  CollapseRuns(kernRuns, n);
  CollapseRuns(colorRuns, n);
  ResizeParagraphArrays();
  InvalidateLayout();
}

void CTextContent::ReplaceRange(int from, int to, const CString& with) {
  const int n = text.GetLength();
  // `to` is clamped from below by `from`, so a reversed range turns into a plain insertion at
  // `from`.
  from = std::clamp(from, 0, n);
  to = std::clamp(to, from, n);
  if (from == to && with.IsEmpty()) return;
  // The paragraph starts must describe the text the runs describe.
  RebuildParagraphStarts();
  // Called only on a mismatch, because it gives every paragraph the first one's format.
  if (paraLineSpacing.size() != paragraphStarts.size()) ResizeParagraphArrays();
  if (to > from) {
    // Runs and paragraph formats go first, while the old starts still show which breaks lie in the
    // range.
    DeleteRunsInRange(from, to);
    text = text.Left(from) + text.Mid(to);
    RebuildParagraphStarts();
  }
  if (!with.IsEmpty()) {
    const int added = with.GetLength();
    const CString before = text;
    text = before.Left(from) + with + before.Mid(from);
    // Line breaks that join one already there (CR then LF) do not make a
    // paragraph of their own: count what the text gained.
    std::vector<int> oldStarts = paragraphStarts;
    RebuildParagraphStarts();
    const int newParagraphs = std::max(0, int(paragraphStarts.size()) - int(oldStarts.size()));
    // The old starts are put back for the call, since ExtendRunsForInsertion uses them to decide
    // which neighbour lends its style. As the deletion is done by then, replacement text is styled
    // after what remains around it.
    paragraphStarts.swap(oldStarts);
    ExtendRunsForInsertion(from, from + added, newParagraphs, false);
    RebuildParagraphStarts();
  }
  if (paraLineSpacing.size() != paragraphStarts.size()) {
    // A damaged list: keep what there is and lengthen by the last entry.
    const size_t p = paragraphStarts.size();
    paraLineSpacing.resize(p, paraLineSpacing.empty() ? 0.0 : paraLineSpacing.back());
    paraIndent.resize(p, paraIndent.empty() ? 0 : paraIndent.back());
    paraAlignment.resize(p, paraAlignment.empty() ? 0 : paraAlignment.back());
  }
  InvalidateLayout();
}

void CTextContent::SetRightMargin(double pixels) {
  // The box never gets narrower than the largest indent: one of 300 twips holds it at 15 pixels or
  // more. Negative indents have no effect on it unless the requested width is lower still.
  for (int indent : paraIndent) pixels = std::max(pixels, indent / 20.0);
  const int twips = ClampRound(pixels * 20.0);
  // The comparison is in whole twips, so a difference that rounds away does not discard the
  // layout.
  if (twips == boxWidth) return;
  boxWidth = twips;
  InvalidateLayout();
  // Called last, so that the handler finds the new width in place and the old layout already
  // dropped.
  OnTemplateWidthChanged(twips);
}
