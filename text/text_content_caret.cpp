// The caret and the selection of a text edited in place, read against the
// last layout: where the caret is drawn, which characters a selection
// covers and where they lie, the word around the caret, and which
// character a point on the text is nearest to.
#include <algorithm>
#include <cmath>

#include "text/text_content.h"
#include "text/text_lines.h"
#include "text/text_shaping.h"

namespace {
bool IsBreakUnit(char16_t c) { return c == u'\r' || c == u'\n'; }
}  // namespace

int LineHoldingIndex(const std::vector<int>& starts, int index) {
  int line = 0;
  for (size_t k = 0; k < starts.size(); ++k)
    if (starts[k] <= index) line = int(k);
  return line;
}

void CTextContent::NormalizeCaret(bool resolve) {
  const int n = text.GetLength();
  const int lastLineStart = lineStarts.empty() ? 0 : lineStarts.back();
  auto fix = [&](int& pos, int& atEnd, int& line) {
    if (pos < 0) return;
    if (resolve) {
      if (!atEnd) return;
      atEnd = 0;
      ++pos;
      if (line >= 0 && size_t(line) + 1 < lineStarts.size() && pos == lineStarts[size_t(line) + 1]) ++line;
      return;
    }
    if (pos > n - 1 && pos > lastLineStart) {
      pos = n - 1;
      atEnd = 1;
    }
  };
  fix(caretPos, caretAtLineEnd, caretLine);
  fix(anchorPos, anchorAtLineEnd, anchorLine);
}

CDoublePoint CTextContent::GetCaretPoint() {
  if (caretPos < 0) return CDoublePoint(0, 0);
  NormalizeCaret(false);
  if (lineOrigins.empty() || charPositions.empty()) return CDoublePoint(0, 0);
  const int n = text.GetLength();
  const int i = std::max(0, caretPos);
  const size_t line = size_t(std::min<int>(LineHoldingIndex(lineStarts, i), int(lineOrigins.size()) - 1));
  const double across = (lineOrigins[line].x + lineOrigins[line].y) / 2;
  auto rtl = [&](int k) { return size_t(k) < logAttrs.size() && logAttrs[size_t(k)] >= kAttrRightToLeft; };
  double along;
  if (size_t(i) >= charPositions.size()) {
    // Past the last laid-out character: after it.
    const CDoublePoint& last = charPositions.back();
    along = rtl(int(charPositions.size()) - 1) ? last.x : last.y;
  } else if (caretAtLineEnd) {
    along = rtl(i) ? charPositions[size_t(i)].x : charPositions[size_t(i)].y;
  } else if (i < n) {
    along = rtl(i) ? charPositions[size_t(i)].y : charPositions[size_t(i)].x;
  } else {
    along = charPositions[size_t(i)].x;
  }
  return IsVerticalOrientation() ? CDoublePoint(across, along) : CDoublePoint(along, across);
}

void CTextContent::GetWordRangeAtCaret(int& start, int& end) const {
  const int n = text.GetLength();
  const int c = caretPos < 0 ? 0 : std::clamp(caretPos + (caretAtLineEnd ? 1 : 0), 0, n);
  auto stop = [&](int p) { return p < n && size_t(p) < logAttrs.size() && (logAttrs[size_t(p)] & kAttrWordStop); };
  start = c;
  while (start > 0 && !stop(start)) --start;
  end = c;
  if (c < n) {
    end = c + 1;
    while (end < n && !stop(end)) ++end;
  }
}

CString CTextContent::GetSelectedText() {
  if (caretPos < 0) return CString();
  const int n = text.GetLength();
  const int caret = std::clamp(caretPos + (caretAtLineEnd ? 1 : 0), 0, n);
  const int anchor = anchorPos < 0 ? caret : std::clamp(anchorPos + (anchorAtLineEnd ? 1 : 0), 0, n);
  const int from = std::min(caret, anchor), to = std::max(caret, anchor);
  return text.Mid(from, to - from);
}

std::vector<CDoubleRect> CTextContent::GetRangeRects(int from, int to) const {
  std::vector<CDoubleRect> out;
  if (from > to) std::swap(from, to);
  from = std::max(from, 0);
  to = std::min({to, text.GetLength(), int(charPositions.size())});
  if (from >= to || lineOrigins.empty()) return out;
  const bool vertical = IsVerticalOrientation();
  // The scroll of a field: along by scrollX, across by the lines above the
  // first visible one.
  double scrollAlong = 0, scrollAcross = 0;
  if (!vertical) {
    scrollAlong = scrollX;
    const size_t first = size_t(std::clamp(firstVisibleLine, 0, int(lineOrigins.size()) - 1));
    scrollAcross = lineOrigins[first].x - lineOrigins[0].x;
  }
  int lastLine = -1;
  for (int i = from; i < to; ++i) {
    const int line = std::min<int>(LineHoldingIndex(lineStarts, i), int(lineOrigins.size()) - 1);
    const CDoublePoint along = charPositions[size_t(i)];
    const CDoublePoint across = lineOrigins[size_t(line)];
    const double a0 = std::min(along.x, along.y) - scrollAlong, a1 = std::max(along.x, along.y) - scrollAlong;
    const double c0 = std::min(across.x, across.y) - scrollAcross, c1 = std::max(across.x, across.y) - scrollAcross;
    CDoubleRect r = vertical ? CDoubleRect(c0, a0, c1, a1) : CDoubleRect(a0, c0, a1, c1);
    if (bounds.right > bounds.left && bounds.bottom > bounds.top) {
      r.left = std::max(r.left, bounds.left);
      r.top = std::max(r.top, bounds.top);
      r.right = std::min(r.right, bounds.right);
      r.bottom = std::min(r.bottom, bounds.bottom);
    }
    if (r.right <= r.left || r.bottom <= r.top) continue;
    // Neighbours on one line make one band.
    if (!out.empty() && line == lastLine) {
      CDoubleRect& band = out.back();
      const bool touches = vertical ? (r.top <= band.bottom + 1 && r.bottom >= band.top - 1)
                                    : (r.left <= band.right + 1 && r.right >= band.left - 1);
      if (touches) {
        band.left = std::min(band.left, r.left);
        band.top = std::min(band.top, r.top);
        band.right = std::max(band.right, r.right);
        band.bottom = std::max(band.bottom, r.bottom);
        continue;
      }
    }
    out.push_back(r);
    lastLine = line;
  }
  return out;
}

int CTextContent::CharIndexAtPoint(const CDoublePoint& own, bool* atLineEnd) const {
  if (atLineEnd) *atLineEnd = false;
  const int n = text.GetLength();
  if (n == 0 || lineOrigins.empty() || charPositions.empty()) return 0;
  const bool vertical = IsVerticalOrientation();
  const double across = vertical ? own.x : own.y;
  const double along = (vertical ? own.y : own.x) + (vertical ? 0 : scrollX);
  // The line across: the one containing the point, else the nearest.
  size_t line = 0;
  double best = 1e300;
  for (size_t k = 0; k < lineOrigins.size() && k < std::max<size_t>(lineStarts.size(), 1); ++k) {
    const double lo = std::min(lineOrigins[k].x, lineOrigins[k].y), hi = std::max(lineOrigins[k].x, lineOrigins[k].y);
    const double d = across < lo ? lo - across : across > hi ? across - hi : 0;
    if (d < best) {
      best = d;
      line = k;
    }
  }
  const int first = lineStarts.empty() ? 0 : lineStarts[std::min(line, lineStarts.size() - 1)];
  const bool lastLine = line + 1 >= lineStarts.size();
  const int end = lastLine ? n : lineStarts[line + 1];
  // The line's break (both characters of a CR LF or LF CR pair) holds no
  // place of its own: past the last letter the caret stays before it.
  int letters = end;
  if (letters > first && IsBreakUnit(text[letters - 1])) {
    --letters;
    if (letters > first && IsBreakUnit(text[letters - 1]) && text[letters - 1] != text[letters]) --letters;
  }
  for (int i = first; i < letters && size_t(i) < charPositions.size(); ++i) {
    const CDoublePoint e = charPositions[size_t(i)];
    const bool rtl = size_t(i) < logAttrs.size() && logAttrs[size_t(i)] >= kAttrRightToLeft;
    const double mid = (e.x + e.y) / 2;
    if (rtl ? along > mid : along < mid) return i;
  }
  // After the line's last letter: the end of the text, before the line's
  // break, or the end of a wrapped line (after its last character, not
  // the next line's start).
  if (lastLine) return n;
  if (letters == end && letters > first && atLineEnd) *atLineEnd = true;
  return letters;
}

// ---- caret keys ----------------------------------------------------------------------------------

namespace {
bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
}  // namespace

int CTextContent::LineOfPosition(int pos) const { return LineHoldingIndex(lineStarts, pos); }

bool CTextContent::IsWrapPoint(int pos) const {
  if (pos <= 0 || pos > text.GetLength() || IsBreak(text[pos - 1])) return false;
  for (size_t k = 1; k < lineStarts.size(); ++k)
    if (lineStarts[k] == pos) return true;
  return false;
}

int CTextContent::LineOfCaret(int pos, bool atLineEnd) const {
  const int line = LineOfPosition(pos);
  return atLineEnd && line > 0 && IsWrapPoint(pos) ? line - 1 : line;
}

void CTextContent::ParagraphAt(int pos, int& start, int& end) const {
  const int n = text.GetLength();
  pos = std::clamp(pos, 0, n);
  start = pos;
  while (start > 0 && !IsBreak(text[start - 1])) --start;
  end = pos;
  while (end < n && !IsBreak(text[end])) ++end;
  if (end < n) {
    // Past the paragraph's break, both characters of a pair.
    ++end;
    if (end < n && IsBreak(text[end]) && text[end] != text[end - 1]) ++end;
  }
}

int CTextContent::CaretTarget(int pos, bool atLineEnd, ECaretMove move, bool* targetAtLineEnd) const {
  const int n = text.GetLength();
  pos = std::clamp(pos, 0, n);
  atLineEnd = atLineEnd && IsWrapPoint(pos);
  bool endFlag = false;
  struct Report {
    bool* out;
    bool& flag;
    ~Report() {
      if (out) *out = flag;
    }
  } report{targetAtLineEnd, endFlag};
  auto pairAt = [&](int i) {  // a CR LF or LF CR pair starts at i
    return i + 1 < n && IsBreak(text[i]) && IsBreak(text[i + 1]) && text[i] != text[i + 1];
  };
  auto stop = [&](int p) { return p < n && size_t(p) < logAttrs.size() && (logAttrs[size_t(p)] & kAttrWordStop); };
  const int lines = std::max(1, int(lineStarts.size()));
  auto lineStart = [&](int line) { return lineStarts.empty() ? 0 : lineStarts[size_t(std::clamp(line, 0, lines - 1))]; };
  auto lineEnd = [&](int line) {
    // Before the line's break (both characters of a pair); a wrapped line
    // ends where the next begins.
    if (line + 1 >= lines) return n;
    int e = lineStart(line + 1);
    if (e > 0 && IsBreak(text[e - 1])) {
      --e;
      if (e > 0 && IsBreak(text[e - 1]) && text[e - 1] != text[e]) --e;
    }
    return e;
  };
  // A line's end that is a wrap lies after its last character.
  auto endOf = [&](int line) {
    const int e = lineEnd(line);
    endFlag = line + 1 < lines && e == lineStart(line + 1) && IsWrapPoint(e);
    return e;
  };
  // Along the line: the caret's edge at a position (the end edge of the
  // character before it at the end of a wrapped line).
  auto along = [&](int p) {
    if (charPositions.empty()) return 0.0;
    if (atLineEnd && p > 0 && size_t(p - 1) < charPositions.size()) return charPositions[size_t(p - 1)].y;
    if (p < n && size_t(p) < charPositions.size()) return charPositions[size_t(p)].x;
    const size_t last = std::min(charPositions.size(), size_t(std::max(p, 1))) - 1;
    return charPositions[last].y;
  };
  auto onLine = [&](int line, double x) {
    const int first = lineStart(line), last = lineEnd(line);
    for (int i = first; i < last && size_t(i) < charPositions.size(); ++i) {
      const CDoublePoint e = charPositions[size_t(i)];
      if (x < (e.x + e.y) / 2) return i;
    }
    return endOf(line);
  };
  const int line = LineOfCaret(pos, atLineEnd);
  switch (move) {
    case kCaretCharLeft:
      if (pos == 0) return 0;
      return pos >= 2 && pairAt(pos - 2) ? pos - 2 : pos - 1;
    case kCaretCharRight:
      if (pos >= n) return n;
      return pairAt(pos) ? pos + 2 : pos + 1;
    case kCaretWordLeft: {
      int p = CaretTarget(pos, kCaretCharLeft);
      while (p > 0 && !stop(p)) --p;
      return p;
    }
    case kCaretWordRight: {
      int p = CaretTarget(pos, kCaretCharRight);
      while (p < n && !stop(p)) ++p;
      return p;
    }
    case kCaretLineUp:
    case kCaretLineDown: {
      const int to = line + (move == kCaretLineUp ? -1 : 1);
      if (to < 0 || to >= lines) {
        // Nothing above the first line or below the last: the caret stays,
        // at a wrapped line's end too.
        endFlag = atLineEnd;
        return pos;
      }
      return onLine(to, along(pos));
    }
    case kCaretLineHome:
      return lineStart(line);
    case kCaretLineEnd:
      return endOf(line);
    case kCaretNextLineStart:
      return line + 1 < lines ? lineStart(line + 1) : n;
    case kCaretPageUp:
    case kCaretPageDown: {
      const bool up = move == kCaretPageUp;
      if (!IsEditTextLayout() || IsStaticText()) return up ? onLine(0, along(pos)) : onLine(lines - 1, along(pos));
      // The lines whose origins lie inside the box, from the first shown.
      int page = 0;
      const int first = std::clamp(firstVisibleLine, 0, std::max(0, int(lineOrigins.size()) - 1));
      const double height = bounds.bottom - bounds.top;
      for (size_t k = size_t(first); k < lineOrigins.size(); ++k)
        if (lineOrigins[k].y - lineOrigins[size_t(first)].x <= height) ++page;
      page = std::max(1, page);
      return onLine(std::clamp(line + (up ? -page : page), 0, lines - 1), along(pos));
    }
    case kCaretTextHome:
      return 0;
    case kCaretTextEnd: {
      // Before a final line break (both characters of a pair).
      int e = n;
      if (e > 0 && IsBreak(text[e - 1])) {
        --e;
        if (e > 0 && IsBreak(text[e - 1]) && text[e - 1] != text[e]) --e;
      }
      return e;
    }
  }
  return pos;
}

void CTextContent::ScrollToCaret(int wantedLine) {
  if (caretPos < 0 || lineOrigins.empty() || IsVerticalOrientation() || !IsEditTextLayout()) return;
  const int lines = int(lineOrigins.size());
  const int line = std::clamp(wantedLine >= 0 ? wantedLine : LineOfPosition(caretPos), 0, lines - 1);
  // The box less the field's gutters (the layout widened it by 40 twips).
  const double top = bounds.top + 40, bottom = bounds.bottom - 40;
  const double left = bounds.left + 40, right = bounds.right - 40;
  firstVisibleLine = std::clamp(firstVisibleLine, 0, lines - 1);
  if (line < firstVisibleLine) firstVisibleLine = line;
  auto shownBottom = [&](int k) { return lineOrigins[size_t(k)].y - (lineOrigins[size_t(firstVisibleLine)].x - lineOrigins[0].x); };
  while (firstVisibleLine < line && shownBottom(line) > bottom && bottom > top) ++firstVisibleLine;
  // After lines were removed the field scrolls back while its last line
  // still fits, so it stays filled to its bottom instead of showing space
  // under the text.
  const size_t last = size_t(lines - 1);
  while (firstVisibleLine > 0) {
    const double shift = lineOrigins[size_t(firstVisibleLine - 1)].x - lineOrigins[0].x;
    const double lastTop = lineOrigins[last].x - shift, lastBottom = lineOrigins[last].y - shift;
    if (lastTop < top || lastBottom > bottom) break;
    --firstVisibleLine;
  }
  if (wordWrap || right <= left) {
    scrollX = 0;
    return;
  }
  const int n = text.GetLength();
  double x = 0;
  if (!charPositions.empty()) {
    if (caretAtLineEnd && size_t(caretPos) < charPositions.size()) x = charPositions[size_t(caretPos)].y;
    else x = caretPos < n && size_t(caretPos) < charPositions.size() ? charPositions[size_t(caretPos)].x
                                                                     : charPositions.back().y;
  }
  if (x - scrollX < left) scrollX = std::max(0, int(std::floor(x - left)));
  else if (x - scrollX > right) scrollX = int(std::ceil(x - right));
}
