// Text layout: lines inside the text box, the box's size, alignment and
// justification, and one letter per glyph with its position. Edit text
// (fields) breaks the way the player breaks an edit field of the movie's SWF
// version; static text with embedded outlines breaks by its own rules, with
// exact glyph widths, kerning and the four orientations.
#include <algorithm>
#include <cmath>

#include "base/values/scalar.h"
#include "text/glyph_cache.h"
#include "text/swf_font.h"
#include "text/text_content.h"
#include "text/text_shaping.h"

namespace {

// Guards the mutual update of the box's line count and height.
bool g_boxSync = false;

double Rnd(double x) { return double(ClampRound(x)); }

bool IsWhite(BYTE attrs) { return (attrs & kAttrWhiteSpace) != 0; }

}  // namespace

// A line runs from its first character to the first character of the next line, or to the end of
// the text. The width includes startX, and wrapped tells a line broken for lack of room from one
// that ends its paragraph.
struct CTextContent::LayoutLine {
  int first = 0;
  double width = 0;
  double startX = 0;
  bool wrapped = false;
};

// The state of one run of LayoutText, shared by the breaking and the placing. Orientations 1 and 3
// are columns, and 2 is a horizontal line placed from its right end.
struct CTextContent::LayoutPass {
  int n = 0;
  int version = 0;
  double sx = 1, sy = 1;
  bool device = false;
  bool edit = false;
  bool fixedBox = false;
  bool wrap = false;
  bool noWrap = false;
  bool vertical = false;
  int orientation = 0;
  // Twips: W is the width of the box, Wv the same in the scaled units in which device text is
  // measured, and Wl the widest line found.
  double W = 0, Wv = 0, Wl = 0;
  std::vector<LayoutLine> lines;
  std::vector<int> indents;  // per paragraph, as the breaking uses them
  SFontMetrics m0, m;        // device text: unscaled and scaled metrics, pixels
};

// ---- glyph measures -------------------------------------------------------------------------

namespace {

// The glyphs of the cluster that starts at character i: [first, end).
// The glyphs [first, end) of the cluster that character i belongs to. The
// shaper leaves a cluster's glyphs side by side, each mapped to the
// cluster's first character; that holds for right-to-left runs and for the
// last cluster of a text as well.
void ClusterGlyphs(const std::vector<int>& charToGlyph, const std::vector<int>& glyphToChar, int glyphCount, int i,
                   int n, int& first, int& end) {
  // One character may have several glyphs and several characters may share one; both cases are
  // read from the maps that BuildGlyphCache fills.
  first = charToGlyph[size_t(i)];
  end = first + 1;
  if (glyphToChar.size() == size_t(glyphCount) && first >= 0 && first < glyphCount) {
    while (end < glyphCount && glyphToChar[size_t(end)] == glyphToChar[size_t(first)]) ++end;
    return;
  }
  // The cluster ends at the next character that starts another cluster.
  for (int k = i + 1; k < n; ++k) {
    if (charToGlyph[size_t(k)] != first) {
      // The fallback finds the next character with another glyph. In right-to-left text that glyph
      // has a lower number, and the maximum keeps the range at one glyph.
      end = std::max(first + 1, charToGlyph[size_t(k)]);
      break;
    }
  }
  if (end <= first) end = first + 1;
  end = std::min(end, glyphCount);
}

const CGlyphCore* CoreOf(const CSwfGlyph* g) { return g ? g->GetCore() : nullptr; }

}  // namespace

// Builds the glyph cache on demand. The pointer leads into the first font and must not be kept
// across a call that releases the fonts.
const SFontMetrics* CTextContent::FirstFontMetrics() {
  if (swfFonts.empty()) BuildGlyphCache();
  if (swfFonts.empty() || !swfFonts[0]->GetGlyphCache()) return nullptr;
  return &swfFonts[0]->GetGlyphCache()->GetTextMetrics();
}

// Returns the ascent in x and the descent in y, in twips. Leading and line spacing are added to
// the ascent, so they lie above the line; callers leave them out for the first line of a text.
CDoublePoint CTextContent::GetRunLineMetrics(int run, bool withLeading, double spacing) {
  if (run < 0 || size_t(run) >= fontRuns.size()) return CDoublePoint(0, 0);
  const CFontStyle& style = fontRuns[size_t(run)];
  CSwfFont* font = style.swfFont;
  if (!font || !font->GetGlyphCache()) return CDoublePoint(0, 0);
  const SFontMetrics& m = font->GetGlyphCache()->GetTextMetrics();
  // Metrics are in units of 1024 to the em and sizes in pixels of 20 twips. At size 12 the factor
  // is 240 / 1024, so an ascent of 900 becomes about 211 twips.
  const double s = style.size * 20.0 / 1024.0;
  double ascent = s * (m.ascent + (withLeading ? m.externalLeading : 0));
  // Spacing is a percentage of the size: 50 at size 12 adds 120 twips.
  if (withLeading) ascent += style.size * spacing * 20.0 / 100.0;
  return CDoublePoint(ascent, s * m.descent);
}

namespace {

// Device metrics of a font in pixels at a size.
SFontMetrics PixelMetrics(const CSystemFont* font, int size) {
  SFontMetrics m;
  if (!font) return m;
  const SFontMetrics& d = font->GetMetrics();
  const double f = double(size) / d.emSquare;
  // The copy brings over the fields that are not scaled below. Each measure is rounded on its own,
  // so the height need not equal ascent plus descent exactly.
  m = d;
  m.height = ClampRound(d.height * f);
  m.ascent = ClampRound(d.ascent * f);
  m.descent = ClampRound(d.descent * f);
  m.internalLeading = ClampRound(d.internalLeading * f);
  m.externalLeading = ClampRound(d.externalLeading * f);
  m.aveCharWidth = ClampRound(d.aveCharWidth * f);
  return m;
}

const CSystemFont* FirstSystemFont(const std::vector<CSwfFont*>& fonts) {
  if (fonts.empty() || !fonts[0]->GetGlyphCache()) return nullptr;
  return fonts[0]->GetGlyphCache()->GetSystemFont().get();
}

}  // namespace

// The height in twips of a box for that many lines, measured with the size of the first run. A
// mixed line spacing counts as none.
double CTextContent::HeightForLines(int lines) {
  if (lines < 1) return 0;
  const SFontMetrics* metrics = FirstFontMetrics();
  if (!metrics) return 0;
  const int S = fontRuns.empty() ? 0 : fontRuns[0].size;
  const double s = GetSelLineSpacing() == kMixedDouble ? 0.0 : GetSelLineSpacing();
  double h;
  if (UsesDeviceFonts()) {
    const SFontMetrics px = PixelMetrics(FirstSystemFont(swfFonts), S);
    // Spacing and leading lie between lines and count one time fewer than the lines. Two lines of
    // 14 pixels without either give 560 twips.
    h = ((s * S / 100.0 + px.externalLeading) * (lines - 1) + lines * px.height) * 20.0;
    if (h <= 0) h = 0;
  } else {
    const double A = metrics->ascent, D = metrics->descent, L = metrics->externalLeading;
    // The integer division drops fractions for ascent and descent separately: 12 * 900 * 20 / 1024
    // gives 210, not 211. LinesForHeight uses the same expression, and the two must change
    // together.
    h = (lines - 1) * (Rnd(s * S * 20 / 100) + Rnd(S * 20.0 / 1024 * L)) +
        lines * double((S * int(D) * 20) / 1024 + (S * int(A) * 20) / 1024);
    h = std::max(0.0, h);
  }
  // Fields have a margin of 2 pixels on each side, 80 twips in all. LayoutText adds the same
  // margin when it inflates the bounds by 40.
  if (IsEditText()) h += 80;
  return h;
}

// The inverse of HeightForLines: a height of n lines plus one more gap is n times line and gap. A
// field 640 twips high with lines of 280 and no gap gives 560 / 280, two lines.
int CTextContent::LinesForHeight(double twips) {
  const SFontMetrics* metrics = FirstFontMetrics();
  if (!metrics) return 1;
  const int S = fontRuns.empty() ? 0 : fontRuns[0].size;
  const double s = GetSelLineSpacing() == kMixedDouble ? 0.0 : GetSelLineSpacing();
  const double f = IsEditText() ? twips - 80 : twips;
  double lines;
  if (UsesDeviceFonts()) {
    const SFontMetrics px = PixelMetrics(FirstSystemFont(swfFonts), S);
    const double per = (S * s / 100.0 + px.height + px.externalLeading) * 20.0;
    lines = per > 0 ? Rnd((s * S * 20 / 100 + px.externalLeading * 20.0 + f) / per) : 1;
  } else {
    const double A = metrics->ascent, D = metrics->descent, L = metrics->externalLeading;
    const double gap = Rnd(s * S * 20 / 100) + Rnd(S * 20.0 / 1024 * L);
    const double per = gap + double((S * int(D) * 20) / 1024 + (S * int(A) * 20) / 1024);
    // Strongly negative spacing can bring the step to zero or below; the test then gives one line
    // instead of dividing.
    lines = per > 0 ? Rnd((gap + f) / per) : 1;
  }
  return lines < 2 ? 1 : int(lines);
}

// Line count and height follow each other: this sets the count and derives the height, and
// SetBoxHeight does the reverse. The partner field is written directly, not through its setter.
void CTextContent::SetBoxLines(int lines, bool force) {
  if (lines == boxLines && !force) return;
  boxLines = lines;
  InvalidateLayout();
  // The flag is shared by the texts of the program and by LayoutText. While it is set, the count
  // is stored but the height is left to whoever set the flag.
  if (g_boxSync) return;
  g_boxSync = true;
  const int height = int(HeightForLines(boxLines) / 20);
  if (height != boxHeight) {
    boxHeight = height;
    InvalidateLayout();
  }
  g_boxSync = false;
}

void CTextContent::SetBoxHeight(int pixels, bool force) {
  if (pixels == boxHeight && !force) return;
  boxHeight = pixels;
  InvalidateLayout();
  // The line count is rounded, while the height stays as given, so the box need not hold a whole
  // number of lines.
  const int lines = LinesForHeight(boxHeight * 20.0);
  if (g_boxSync) return;
  g_boxSync = true;
  if (lines != boxLines) {
    boxLines = lines;
    InvalidateLayout();
  }
  g_boxSync = false;
}

CDoublePoint CTextContent::GetBoxHandlePoint(int handle) const {
  const CDoublePoint centre((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
  int s = 0, e = 0;
  GetSelRange(s, e, false);
  const int indent = GetIndentInRange(s, e) == kMixedIndent ? 0 : GetIndentInRange(s, e);
  // One signed number serves two handles: a positive indent moves the first line, a negative one
  // the left margin. An indent of -200 gives fi 0 and lm 200.
  const double fi = indent > 0 ? indent : 0, lm = indent < 0 ? -indent : 0;
  // The bounds of a field include the margin on both sides, so the width measured from their edge
  // must include it too.
  const double w = boxWidth + (IsEditText() ? 80 : 0);
  switch (GetEffectiveOrientation()) {
    case 1:
      if (handle == 0) return {bounds.right, bounds.top + fi};
      if (handle == 1) return {bounds.left, bounds.top + lm};
      if (handle == 2) return {centre.x, bounds.top + w};
      break;
    case 2:
      if (handle == 0) return {bounds.right - fi, bounds.top};
      if (handle == 1) return {bounds.right - lm, bounds.bottom};
      if (handle == 2) return {bounds.right - w, centre.y};
      break;
    case 3:
      if (handle == 0) return {bounds.left, bounds.top + fi};
      if (handle == 1) return {bounds.right, bounds.top + lm};
      if (handle == 2) return {centre.x, bounds.top + w};
      break;
    default:
      if (handle == 0) return {bounds.left + fi, bounds.top};
      if (handle == 1) return {bounds.left + lm, bounds.bottom};
      if (handle == 2)
        return {bounds.left + w, textType != kStatic && !autoSizeHeight ? bounds.bottom : centre.y};
      break;
  }
  return centre;
}

int CTextContent::GetBoxHandlePoints(CDoublePoint* points, int count) const {
  const int n = std::min(count, 3);
  // A field has no separate margin handle, so its second point repeats the first. At most three
  // points are written, and a negative count gives none.
  for (int k = 0; k < n; ++k) points[k] = GetBoxHandlePoint(k == 1 && IsEditText() ? 0 : k);
  return std::max(0, n);
}

// ---- device text ----------------------------------------------------------------------------

void CTextContent::MeasureDeviceAdvances(LayoutPass& pass, int height) {
  // The result has one entry per character. The advance of a cluster is stored at its first
  // character, and the others stay zero.
  deviceAdvances.assign(size_t(pass.n), 0);
  const CSystemFont* font = FirstSystemFont(swfFonts);
  if (!font) return;
  // LayoutText passes the height as a negative number, so its size is taken here.
  const int px = std::max(1, std::abs(height));
  int previous = -1;
  for (int i = 0; i < pass.n; ++i) {
    if (i > 0 && charToGlyph[size_t(i)] == previous) continue;
    previous = charToGlyph[size_t(i)];
    int first = 0, end = 0;
    ClusterGlyphs(charToGlyph, glyphToChar, int(glyphs.size()), i, pass.n, first, end);
    for (int g = first; g < end; ++g) {
      const CGlyphCore* core = CoreOf(glyphs[size_t(g)]);
      const DWORD key = core ? core->GetKey() : DWORD(text[i]);
      const char16_t c = char16_t(key & 0xFFFF);
      const CSystemFont* use = font;
      std::shared_ptr<CSystemFont> linked;
      // A character the font lacks is measured with a font that covers it. The shared pointer
      // keeps that font alive until its advance has been read.
      if (c >= 32 && !font->HasGlyph(c) && AreTextServicesBound()) {
        linked = CSystemFont::MatchCovering(c, font->GetFamilyName(), false, false);
        if (linked) use = linked.get();
      }
      // The glyph index in the key belongs to the font that shaped the text. With a linked font
      // the index is looked up again from the character.
      const UINT index = (key >> 16) != 0 && use == font ? UINT(key >> 16) : use->GetGlyphIndex(c);
      // Advances are whole pixels of the font turned into twips. Control characters add nothing.
      if (c >= 32) deviceAdvances[size_t(i)] += use->GetPixelAdvance(index, px) * 20;
    }
  }
}

// ---- breaking edit text ---------------------------------------------------------------------

void CTextContent::BreakEditLines(LayoutPass& p) {
  p.lines.clear();
  p.Wl = 0;
  const int version = p.version;
  const double firstSize = fontRuns.empty() ? 0 : fontRuns[0].size;
  (void)firstSize;
  auto advanceOf = [&](int i) {
    double a = 0;
    if (p.device) {
      a = deviceAdvances[size_t(i)];
    } else {
      int first = 0, end = 0;
      ClusterGlyphs(charToGlyph, glyphToChar, int(glyphs.size()), i, p.n, first, end);
      const double size = fontRuns[size_t(GetFontRunIndex(i))].size;
      for (int g = first; g < end; ++g) {
        const CGlyphCore* core = CoreOf(glyphs[size_t(g)]);
        // The fraction is dropped for each glyph, as PlaceLines does when it moves the cursor. An
        // advance of 500 at size 12 gives 117.19 and counts as 117.
        if (core) a += std::trunc(core->GetAdvance() * size * 20 / 1024);
      }
      // From version 7 the advance is rounded to whole pixels: 117 twips are 5.85 pixels and
      // become 120.
      if (NeedsPixelAlignment() && version >= 7) a = Rnd(a / 20) * 20;
    }
    return a;
  };
  const int paragraphs = int(paragraphStarts.size());
  for (int para = 0; para < paragraphs; ++para) {
    const int pStart = paragraphStarts[size_t(para)];
    const int pEnd = para + 1 < paragraphs ? paragraphStarts[size_t(para) + 1] : p.n;
    // Fields take the indent of the first paragraph for the others too, and a negative one counts
    // as zero.
    const double indent = p.indents.empty() ? 0 : std::max(0, p.indents[0]);
    LayoutLine line;
    line.first = pStart;
    line.startX = indent;
    // w is the full width so far, wv the width up to the last visible character. They differ by
    // the trailing white space, which the versions below 8 count and later ones do not.
    double w = indent, wv = indent;
    int opportunity = -1;
    double opportunityWidth = 0;
    // Stores the line and resets the state. Its successor starts at zero, so the indent applies to
    // the first line of a paragraph.
    auto close = [&](double width, bool wrapped, int next) {
      line.width = width;
      line.wrapped = wrapped;
      p.Wl = std::max(p.Wl, width);
      p.lines.push_back(line);
      line = LayoutLine();
      line.first = next;
      line.startX = 0;
      w = wv = 0;
      opportunity = -1;
    };
    for (int i = pStart; i < pEnd; ++i) {
      // The advance of a cluster is counted at its first character; the ones that follow share its
      // glyph.
      if (i > pStart && charToGlyph[size_t(i)] == charToGlyph[size_t(i) - 1]) continue;
      const double a = advanceOf(i);
      const BYTE attrs = logAttrs.empty() ? 0 : logAttrs[size_t(i)];
      const bool soft = i > 0 && (attrs & kAttrSoftBreak);
      // With w at zero a character is placed however wide it is, so each line makes progress.
      // Example for version 8, width 300 and advances of 100: in "ab cd" the "c" would reach 400,
      // so the line closes with "ab" and width 200, and "c" starts the next.
      if (p.fixedBox && !p.noWrap && w + a > p.Wv && w > 0) {
        int next = i;
        double width;
        if (soft) {
          width = version < 8 ? w : wv;
        } else if (opportunity >= 0 && (!IsWhite(attrs) || (version < 6 && i != pEnd - 1))) {
          if (opportunity >= line.first) {
            width = opportunityWidth;
            // The line ends at the earlier opportunity, and the characters after it are measured
            // again on the next line.
            next = opportunity + 1;
          } else {
            width = version < 8 ? w : wv;
          }
        } else {
          width = version >= 8 ? wv : (opportunity < 0 ? w : p.Wv);
        }
        // White space at the break does not start the next line.
        if (version >= 6 && next < pEnd && IsWhite(logAttrs[size_t(next)])) {
          // Versions 6 and 7 drop one white space at the break, version 8 and later the whole
          // series.
          ++next;
          if (version >= 8)
            while (next < pEnd && IsWhite(logAttrs[size_t(next)])) ++next;
        }
        close(width, next < pEnd, next);
        // The loop adds one again, so the scan goes on at next.
        i = next - 1;
        continue;
      }
      if (soft) {
        // A soft break lies before this character, so the line may end with the one in front. Its
        // width is noted before the advance is added.
        opportunity = i - 1;
        opportunityWidth = version < 8 ? w : wv;
      }
      w += a;
      if (text[i] > u' ' && !IsWhite(attrs)) wv = w;
      // White space and hyphens may themselves end a line, so here the width is noted after the
      // advance.
      if (IsWhite(attrs) || text[i] == u'-') {
        opportunity = i;
        opportunityWidth = version < 8 ? w : wv;
      }
    }
    // Closing without a test gives even an empty paragraph its line.
    close(version < 8 ? w : wv, false, pEnd);
  }
}

// ---- breaking static text -------------------------------------------------------------------

void CTextContent::BreakStaticLines(LayoutPass& p) {
  p.lines.clear();
  p.Wl = 0;
  const bool vertical = p.vertical;
  auto runScale = [&](int i) { return fontRuns[size_t(GetFontRunIndex(i))].size * 20.0 / 1024.0; };
  auto autoKern = [&](int i) { return GetEffectiveAutoKernInRange(i, i + 1) != 0; };
  auto spacingOf = [&](int i) {
    return GetEffectiveCharacterSpacingInRange(i, i + 1) * fontRuns[size_t(GetFontRunIndex(i))].size * 20.0 / 100.0;
  };
  auto glyphRange = [&](int i, int& first, int& end) { ClusterGlyphs(charToGlyph, glyphToChar, int(glyphs.size()), i, p.n, first, end); };
  auto hasOutline = [&](int i) {
    int first = 0, end = 0;
    glyphRange(i, first, end);
    for (int g = first; g < end; ++g) {
      const CGlyphCore* core = CoreOf(glyphs[size_t(g)]);
      if (core && core->HasOutline()) return true;
    }
    return false;
  };
  // The far edge of the cluster's ink, not its advance. The pen moves from glyph to glyph, and the
  // furthest edge wins, which need not be that of the last glyph.
  auto farEdge = [&](int i) {
    int first = 0, end = 0;
    glyphRange(i, first, end);
    double far = 0, pen = 0;
    for (int g = first; g < end; ++g) {
      const CGlyphCore* core = CoreOf(glyphs[size_t(g)]);
      if (!core) continue;
      far = std::max(far, pen + (vertical ? core->GetBounds().Bottom() : core->GetBounds().Right()));
      pen += vertical ? core->GetVerticalAdvance() : core->GetAdvance();
    }
    return far * runScale(i);
  };
  auto nearEdge = [&](int i) {
    int first = 0, end = 0;
    glyphRange(i, first, end);
    const CGlyphCore* core = first < end ? CoreOf(glyphs[size_t(first)]) : nullptr;
    if (!core) return 0.0;
    return (vertical ? core->GetBounds().Top() : core->GetBounds().Left()) * runScale(i);
  };
  auto advance = [&](int i) {
    // Device advances were measured at the view's scale; dividing by sx brings them back to the
    // units of the box.
    if (p.device) return deviceAdvances[size_t(i)] / p.sx;
    int first = 0, end = 0;
    glyphRange(i, first, end);
    double a = 0;
    for (int g = first; g < end; ++g) {
      const CGlyphCore* core = CoreOf(glyphs[size_t(g)]);
      if (core) a += vertical ? core->GetVerticalAdvance() : core->GetAdvance();
    }
    return a * runScale(i);
  };
  auto kerning = [&](int i, int next) {
    const CSwfFont* font = fontRuns[size_t(GetFontRunIndex(i))].swfFont;
    if (!font || !font->GetGlyphCache() || next >= p.n) return 0.0;
    const char16_t a = text[i], b = text[next];
    // In orientation 2 the next character stands to the left, so the pair is looked up the other
    // way round.
    const int k = p.orientation == 2 ? font->GetGlyphCache()->GetKerning(b, a) : font->GetGlyphCache()->GetKerning(a, b);
    return k * runScale(i);
  };
  auto extent = [&](int i, bool last) {
    const bool kern = autoKern(i);
    // With automatic kerning, or at the end of a line, the ink decides whether a character fits;
    // otherwise its advance does.
    if (kern || ((last) && hasOutline(i))) return farEdge(i);
    return advance(i);
  };

  const int paragraphs = int(paragraphStarts.size());
  for (int para = 0; para < paragraphs; ++para) {
    const int pStart = paragraphStarts[size_t(para)];
    const int pEnd = para + 1 < paragraphs ? paragraphStarts[size_t(para) + 1] : p.n;
    const double m = p.fixedBox ? GetLeftMarginTwips(para) : 0;
    const double indent = size_t(para) < p.indents.size() ? p.indents[size_t(para)] : 0;
    LayoutLine line;
    line.first = pStart;
    // The first line gets indent and margin, later ones the margin alone. Without a fixed box both
    // are left out.
    line.startX = p.fixedBox ? indent + m : 0;
    double x = line.startX;
    // The pen position before each character of the paragraph. A break goes back to an earlier
    // character, and closeLine reads that character's position here.
    std::vector<double> xAt(size_t(std::max(0, pEnd - pStart)), 0.0);
    int lastOpportunity = -1;  // the character a line may end with
    bool lineHasChar = false;
    double bearing = 0;
    int i = pStart;
    auto startLine = [&](int from) {
      line = LayoutLine();
      line.first = from;
      line.startX = m;
      x = m;
      lineHasChar = false;
      lastOpportunity = -1;
      bearing = 0;
    };
    // Closes the line with its last character `last`.
    auto closeLine = [&](int last, bool wrapped) {
      // With the last character at 400, a bearing of -10 and an extent of 95 the line is 485 wide.
      // White space after that character is not counted.
      line.width = last >= line.first ? xAt[size_t(last - pStart)] + bearing + extent(last, true) : x;
      line.wrapped = wrapped;
      p.Wl = std::max(p.Wl, line.width);
      p.lines.push_back(line);
    };
    while (i < pEnd) {
      if (i > pStart && charToGlyph[size_t(i)] == charToGlyph[size_t(i) - 1] && lineHasChar) {
        xAt[size_t(i - pStart)] = x;
        ++i;
        continue;
      }
      const bool lastInParagraph = i == pEnd - 1;
      const BYTE attrs = logAttrs.empty() ? 0 : logAttrs[size_t(i)];
      if (!lineHasChar) {
        // With automatic kerning the empty space before the first glyph is taken off, so the ink
        // starts at the line's start. PlaceLines shifts the cursor in the same way.
        bearing = autoKern(i) ? -nearEdge(i) : 0;
      } else if (IsWhite(attrs) || !hasOutline(i) || (attrs & kAttrSoftBreak)) {
        // The line may end before white space, before a character without outline and before a
        // soft break.
        lastOpportunity = i - 1;
      }
      const double e = extent(i, lastInParagraph);
      const double r = Rnd(x + bearing + e);
      if (p.fixedBox && p.wrap) {
        if (!lineHasChar) {
          // A single character wider than the box stays on its line. While the box is being
          // resized, the box grows to hold it.
          if (r > p.W && resizingBox) {
            boxWidth = int(r);
            p.W = r;
            p.Wv = r;
          }
        } else if (r > p.W) {
          // Without an opportunity on this line the break falls just before the character that
          // does not fit. A line holds at least one character here, so the scan moves forward.
          const int last = lastOpportunity >= line.first ? lastOpportunity : i - 1;
          closeLine(last, true);
          int next = last + 1;
          // Spaces and glyphs without outline after a break belong to no line.
          while (next < pEnd && (IsWhite(logAttrs[size_t(next)]) || !hasOutline(next))) ++next;
          startLine(next);
          i = next;
          continue;
        }
      }
      xAt[size_t(i - pStart)] = x;
      lineHasChar = true;
      x += advance(i);
      if (autoKern(i) && !lastInParagraph) x += kerning(i, i + 1);
      x += spacingOf(i);
      // A hyphen stays at the end of its line, whereas white space is left out of it.
      if (text[i] == u'-') lastOpportunity = i;
      ++i;
    }
    if (lineHasChar) {
      // The paragraph's last character that has a position.
      int last = pEnd - 1;
      while (last > line.first && !hasOutline(last) && logAttrs.size() > size_t(last) && text[last] < u' ') --last;
      closeLine(last, false);
    } else {
      line.width = x;
      p.Wl = std::max(p.Wl, x);
      p.lines.push_back(line);
    }
  }
}

// ---- the layout -----------------------------------------------------------------------------

void CTextContent::Rebuild() {
  BuildGlyphCache();
  letters.clear();
  // Clearing the stored height keeps LayoutText from taking the device text for unchanged and
  // returning early.
  deviceFontHeight = 0;
  LayoutText(true);
}

// Rebuild calls this with unitScale set. That pass settles the size of the box free of the view's
// zoom, then calls this method again for the view's real scale, and the inner pass places the
// letters.
void CTextContent::LayoutText(bool unitScale) {
  firstGlyphOffset = 0;
  const bool hadBounds = !bounds.IsEmpty();
  const CDoubleRect oldBounds = bounds;
  if (swfFonts.empty()) BuildGlyphCache();
  LayoutPass p;
  p.n = text.GetLength();
  p.version = GetObjectSwfVersion();
  p.device = UsesDeviceFonts();
  p.edit = IsEditText();
  p.orientation = GetEffectiveOrientation();
  p.vertical = p.orientation == 1 || p.orientation == 3;
  if (p.device) {
    const CDoublePoint scale = GetViewScale();
    p.sx = scale.x;
    p.sy = scale.y;
    if (unitScale && std::fabs(p.sy - 1) > 1e-10) {
      // The first pass removes the zoom but keeps the ratio of the two scales, so stretched text
      // still breaks as stretched.
      p.sx = p.sx / p.sy;
      p.sy = 1;
    }
    const int size = GetSelFontSize();
    // A negative height in whole pixels: size 12 at scale 1.5 gives -360 twips and so -18.
    const int h = int(std::trunc(Rnd(-size * p.sy * 20) / 20));
    // Device text has to be measured again just when its pixel height or the SWF version changes,
    // or when there are no bounds yet.
    if (h == deviceFontHeight && hadBounds && p.version == layoutSwfVersion) return;
    const CSystemFont* font = FirstSystemFont(swfFonts);
    p.m0 = PixelMetrics(font, std::max(1, size));
    deviceFontHeight = h;
    p.m = PixelMetrics(font, std::max(1, std::abs(h)));
    MeasureDeviceAdvances(p, h);
  }
  layoutSwfVersion = p.version;
  p.fixedBox = IsEditTextLayout();
  bool autoHeight = autoSizeHeight;
  if (!unitScale && p.device) {
    // The box was sized by the first pass. The second keeps that box and does not derive a new
    // height from lines that may break differently at this scale.
    p.fixedBox = true;
    autoHeight = false;
  }
  auto boxWidthFor = [&](double box) {
    double W = p.fixedBox ? box : 0;
    if (NeedsPixelAlignment() && (!p.edit || p.version < 7)) {
      // Pixel-aligned text needs a box of whole pixels. For centred fields the next step makes
      // their number odd: 220 twips give 6 * 40 - 20, again 220, or 11 pixels.
      W = Rnd(W / 20) * 20;
      if (!IsStaticText() && !paraAlignment.empty() && paraAlignment[0] == kAlignCenter)
        W = Rnd((W + 20) / 20 * 0.5) * 40 - 20;
    }
    return W;
  };
  p.W = boxWidthFor(boxWidth);
  p.Wv = p.device ? p.W * p.sx : p.W;
  p.noWrap = textType != kStatic && !wordWrap && p.edit;
  p.wrap = !p.noWrap;
  p.indents = paraIndent;
  // The breaking and the repair below index this list by paragraph, so it must cover them all.
  if (p.indents.size() < paragraphStarts.size()) p.indents.resize(paragraphStarts.size(), 0);

  auto breakLines = [&]() { p.edit ? BreakEditLines(p) : BreakStaticLines(p); };
  breakLines();
  // A fixed box too narrow for its widest line grows to it; a first-line
  // indent gives way first.
  if (p.fixedBox) {
    if (Rnd(p.Wl / p.sx) <= boxWidth || p.noWrap) {
      p.Wl = p.Wv;
    } else {
      double widest = 0;
      std::vector<double> firstLineWidth(paragraphStarts.size(), -1);
      for (const LayoutLine& line : p.lines) {
        int para = 0, last = 0;
        GetParagraphRange(line.first, line.first, para, last);
        const bool first = line.first == paragraphStarts[size_t(para)];
        // The first line is compared without its indent, because the indent can shrink but the
        // words cannot.
        widest = std::max(widest, first ? line.width - p.indents[size_t(para)] : line.width);
        if (first) firstLineWidth[size_t(para)] = line.width;
      }
      if (boxWidth < Rnd(widest / p.sx)) boxWidth = int(Rnd(widest / p.sx));
      p.W = boxWidthFor(boxWidth);
      p.Wv = p.device ? p.W * p.sx : p.W;
      for (size_t para = 0; para < paragraphStarts.size(); ++para) {
        if (firstLineWidth[para] <= p.Wv) continue;
        // What is still too wide comes off the indent: with room for 2000, a first line of 2150
        // and an indent of 300, the indent falls to 150.
        const double over = std::ceil(firstLineWidth[para] - p.Wv);
        const int d = over < p.indents[para] ? int(over) : p.indents[para];
        if (d <= 0) continue;
        p.indents[para] -= d;
        // The reduced indent is written back to the text, so it lasts beyond this layout.
        if (para < paraIndent.size()) paraIndent[para] -= d;
      }
      // Box width and indents have changed, so the lines found before no longer hold.
      breakLines();
      if (Rnd(p.Wl / p.sx) <= boxWidth) p.Wl = std::max(p.Wl, p.Wv);
    }
  }
  lineCount = std::max(1, int(p.lines.size()));
  lineStarts.clear();
  for (const LayoutLine& line : p.lines) lineStarts.push_back(line.first);
  if (lineStarts.empty()) lineStarts.push_back(0);

  // Line heights.
  const SFontMetrics* fm = FirstFontMetrics();
  const SFontMetrics metrics = p.device ? p.m : (fm ? *fm : SFontMetrics());
  const double s0 = fontRuns.empty() ? 0 : fontRuns[0].size * 20.0 / 1024.0;
  lineAscentDescent.clear();
  if (p.edit) {
    // The lines of a field share one ascent and descent, taken from the first font. Static text
    // below measures each line by itself.
    const CDoublePoint ad = p.device ? CDoublePoint(metrics.ascent * 20.0 / p.sy, metrics.descent * 20.0 / p.sy)
                                     : CDoublePoint(metrics.ascent * s0, metrics.descent * s0);
    lineAscentDescent.assign(size_t(lineCount), ad);
  } else {
    int para = 0;
    for (size_t k = 0; k < p.lines.size(); ++k) {
      const int first = p.lines[k].first;
      while (para + 1 < int(paragraphStarts.size()) && paragraphStarts[size_t(para) + 1] <= first) ++para;
      const int lastChar = k + 1 < p.lines.size() ? p.lines[k + 1].first : p.n;
      const double spacing = size_t(para) < paraLineSpacing.size() ? paraLineSpacing[size_t(para)] : 0;
      // The first line of the text gets no leading or spacing above it.
      CDoublePoint entry = GetRunLineMetrics(GetFontRunIndex(first), k > 0, spacing);
      for (int i = first + 1; i < lastChar; ++i) {
        // Metrics can change just where a new run begins, so other characters are skipped. Control
        // characters do not raise the line.
        if (GetFontRunIndex(i) == GetFontRunIndex(i - 1) || text[i] < u' ') continue;
        const CDoublePoint other = GetRunLineMetrics(GetFontRunIndex(i), k > 0, spacing);
        entry = CDoublePoint(std::max(entry.x, other.x), std::max(entry.y, other.y));
      }
      lineAscentDescent.push_back(entry);
    }
    if (lineAscentDescent.empty()) lineAscentDescent.push_back(GetRunLineMetrics(0, false, 0));
  }

  if (!p.fixedBox) boxWidth = int(Rnd(p.Wl));
  if (singleLetter) {
    lineCount = 1;
    boxLines = 1;
  }
  int L = lineCount;
  if (((IsStaticText() && (unitScale || !p.device)) || autoHeight)) {
    // Without wrapping the paragraphs give the count.
    L = p.noWrap ? int(paragraphStarts.size()) : lineCount;
    if (L != boxLines) {
      boxLines = L;
      InvalidateLayout();
      // The same flag as in SetBoxLines and SetBoxHeight: the height is derived here unless one of
      // them is already at work on the pair.
      if (!g_boxSync) {
        g_boxSync = true;
        const int height = int(HeightForLines(L) / 20);
        if (height != boxHeight) boxHeight = height;
        g_boxSync = false;
      }
    }
  } else if (!fixedHeight) {
    L = boxLines;
  }

  if (unitScale) {
    const size_t before = letters.size();
    letters.clear();
    LayoutText(false);
    // The inner pass has normally placed the letters, and this one is done. It goes on to place
    // them itself when there are glyphs but no letters came out of the inner pass and none were
    // there before.
    if (glyphs.empty() || !letters.empty() || before != 0) return;
  }

  // The text's height.
  const double firstSpacing = paraLineSpacing.empty() ? 0 : paraLineSpacing[0];
  const double firstSize = fontRuns.empty() ? 0 : fontRuns[0].size;
  double H = 0;
  if (p.device) {
    // Uses the unscaled metrics, so the height of the box does not change with the view's zoom.
    H = (L * p.m0.height + (L - 1) * p.m0.externalLeading) * 20.0 + firstSize * firstSpacing * 20 / 100 * (L - 1);
  } else if (p.edit) {
    H = (L - 1) * Rnd(metrics.externalLeading * s0) +
        L * (std::trunc(metrics.ascent * firstSize * 20 / 1024) + std::trunc(metrics.descent * firstSize * 20 / 1024)) +
        (L - 1) * Rnd(firstSize * firstSpacing * 20 / 100);
  } else {
    for (const CDoublePoint& ad : lineAscentDescent) H += ad.x + ad.y;
  }
  // A field gives up 4 pixels here because the inflation after placing adds them again.
  if (!IsStaticText() && !autoSizeHeight && fixedHeight) H = p.edit ? (boxHeight - 4) * 20.0 : boxHeight * 20.0;

  const double Wl = Rnd(p.Wl), Hr = Rnd(H);
  // The box is centred on the origin, which PlaceLines uses for centred lines. For columns, width
  // and height change places.
  if (!p.vertical) bounds = CDoubleRect(-Wl / (2 * p.sx), -Hr / 2, Wl / (2 * p.sx), Hr / 2);
  else bounds = CDoubleRect(-Hr / 2, -Wl / 2, Hr / 2, Wl / 2);
  const int firstAlignment = (html && p.version > 4) ? 0 : (paraAlignment.empty() ? 0 : paraAlignment[0]);
  if (NeedsPixelAlignment() && (!p.edit || p.version < 7))
    bounds.SnapToPixelGrid(firstAlignment == kAlignCenter && textType != kStatic);
  // Taken before the margin is added. PlaceLines moves it further out for lines that start outside
  // the box.
  layoutTopLeft = CDoublePoint(bounds.left, bounds.top);
  lineOrigins.clear();
  charPositions.clear();
  letters.clear();
  visualOrder.clear();
  PlaceLines(p);
  // The margin comes after placing, since PlaceLines measures from the edges of the box without
  // it.
  if (p.edit) bounds.Inflate(40);
  if (caretPos >= 0) {
    auto clamp = [&](int& pos, int& atEnd, int& line) {
      if (pos > p.n) {
        pos = p.n;
        atEnd = 0;
      }
      line = 0;
      for (size_t k = 0; k < lineStarts.size(); ++k)
        if (lineStarts[k] <= pos) line = int(k);
    };
    clamp(caretPos, caretAtLineEnd, caretLine);
    if (anchorPos >= 0) clamp(anchorPos, anchorAtLineEnd, anchorLine);
    ScrollCaretIntoView(-1);
  }
  OnLettersPlaced();
  if (!resizingBox && hadBounds && !(oldBounds == bounds)) OnBoundsChanged(oldBounds, hadBounds);
  else OnBoundsChanged(oldBounds, false);
}

// ---- placing the lines ----------------------------------------------------------------------

void CTextContent::PlaceLines(LayoutPass& p) {
  const int n = p.n;
  const bool vertical = p.vertical;
  const double s0 = fontRuns.empty() ? 0 : fontRuns[0].size * 20.0 / 1024.0;
  const double firstSize = fontRuns.empty() ? 0 : fontRuns[0].size;
  const SFontMetrics* fm = FirstFontMetrics();
  const SFontMetrics metrics = p.device ? p.m : (fm ? *fm : SFontMetrics());
  // One entry per character, with the start in x and the end in y along the line. Empty text still
  // has one, for the caret.
  charPositions.assign(size_t(std::max(n, 1)), CDoublePoint(0, 0));
  const double boxExtent = vertical ? bounds.Height() : bounds.Width();
  const double near0 = vertical ? bounds.top : bounds.left;
  const double far0 = vertical ? bounds.bottom : bounds.right;

  // The position across the lines. A vertical line is a column whose
  // middle is `across`: the first one lies inside the box's right edge
  // (right to left) or its left edge.
  const double firstHalf = lineAscentDescent.empty() ? 0 : (lineAscentDescent[0].x + lineAscentDescent[0].y) / 2;
  double across;
  if (p.orientation == 1) across = bounds.right - firstHalf;
  else if (p.orientation == 3) across = bounds.left + firstHalf;
  else if (p.device) across = bounds.top + metrics.ascent * 20.0 / p.sy;
  else if (p.edit) across = bounds.top + metrics.ascent * s0;
  else across = bounds.top + (lineAscentDescent.empty() ? 0 : lineAscentDescent[0].x);

  // Empty text has no line to place, but the caret needs a position that respects alignment,
  // indent and margin.
  if (n == 0) {
    double cursor = p.fixedBox ? (paraIndent.empty() ? 0 : paraIndent[0]) + GetLeftMarginTwips(0) : 0;
    const int alignment = paraAlignment.empty() ? 0 : paraAlignment[0];
    if (alignment == kAlignCenter) cursor = p.orientation == 2 ? -cursor : cursor;
    else if (alignment == kAlignRight) cursor = far0 - (p.orientation == 2 ? cursor : 0);
    else cursor = near0 + (p.orientation == 2 ? 0 : cursor);
    const CDoublePoint ad = lineAscentDescent.empty() ? CDoublePoint(0, 0) : lineAscentDescent[0];
    lineOrigins.push_back(vertical ? CDoublePoint(across - ad.x, across + ad.y) : CDoublePoint(across - ad.x, across + ad.y));
    charPositions.assign(1, CDoublePoint(cursor, cursor));
    if (vertical) layoutTopLeft.y = std::min(layoutTopLeft.y, cursor);
    else layoutTopLeft.x = std::min(layoutTopLeft.x, cursor);
    return;
  }

  const double editStep = p.device
                              ? firstSize * (paraLineSpacing.empty() ? 0 : paraLineSpacing[0]) * 20 / 100 +
                                    metrics.height * 20.0 / p.sy + metrics.externalLeading * 20.0
                              : std::trunc(metrics.externalLeading * s0) + std::trunc(metrics.descent * s0) +
                                    std::trunc(metrics.ascent * s0) +
                                    std::max(0, GetSelFontSize()) * (paraLineSpacing.empty() ? 0 : paraLineSpacing[0]) *
                                        20 / 100;
  auto runScale = [&](int i) {
    return (p.edit ? firstSize : fontRuns[size_t(GetFontRunIndex(i))].size) * 20.0 / 1024.0;
  };
  // The comparison works because the attributes were masked to their low five bits before the
  // direction flag was added.
  auto isRtl = [&](int i) { return !logAttrs.empty() && logAttrs[size_t(i)] >= kAttrRightToLeft; };

  for (size_t k = 0; k < p.lines.size(); ++k) {
    const LayoutLine& line = p.lines[k];
    const int first = line.first;
    const int end = k + 1 < p.lines.size() ? p.lines[k + 1].first : n;
    // The line's characters in visual order: by their first glyph.
    std::vector<int> order;
    for (int i = first; i < end; ++i) {
      // Characters are inserted by glyph number, which is their visual order. Within one cluster,
      // left-to-right characters keep their order and right-to-left ones are reversed: 3 and 4
      // sharing a glyph become 4, 3.
      auto at = std::find_if(order.begin(), order.end(), [&](int placed) {
        return isRtl(i) ? charToGlyph[size_t(placed)] >= charToGlyph[size_t(i)]
                        : charToGlyph[size_t(placed)] > charToGlyph[size_t(i)];
      });
      order.insert(at, i);
    }
    visualOrder.insert(visualOrder.end(), order.begin(), order.end());
    const CDoublePoint ad = k < lineAscentDescent.size() ? lineAscentDescent[k] : CDoublePoint(0, 0);
    if (vertical) {
      const double half = p.edit ? editStep / 2 : (ad.x + ad.y) / 2;
      lineOrigins.push_back(CDoublePoint(across - half, across + half));
    } else {
      lineOrigins.push_back(CDoublePoint(across - ad.x, across + ad.y));
    }
    int para = 0, lastPara = 0;
    GetParagraphRange(first, first, para, lastPara);
    const int alignment = (html && p.version > 4) ? 0 : (size_t(para) < paraAlignment.size() ? paraAlignment[size_t(para)] : 0);
    double start = near0;
    if (boxExtent > line.width) {
      // The middle of the box is at zero, so half the width to the left centres the line. A line
      // as wide as the box or wider keeps the near edge.
      if (alignment == kAlignCenter) start = -line.width / 2;
      else if (alignment == kAlignRight) start = far0 - line.width;
    }
    if (p.orientation != 2) start += line.startX;
    // Justification.
    double extra = 0;
    int visible = 0, spaces = 0;
    const bool lastLine = k + 1 == p.lines.size();
    bool justify = false;
    if (alignment >= kAlignJustify && end - first >= 2) {
      justify = alignment == kAlignJustifyAll || (alignment == kAlignJustifyAllButLast && !lastLine) ||
                (p.fixedBox ? line.wrapped : (!lastLine && p.lines[k + 1].first < n));
    }
    if (justify) {
      // White space and control characters at the end take no share of the extra room, or the last
      // visible character would miss the edge.
      int trailing = end;
      while (trailing > first && (IsWhite(logAttrs[size_t(trailing - 1)]) || text[trailing - 1] < u' ')) --trailing;
      for (int i = first; i < trailing; ++i) {
        if (i > first && charToGlyph[size_t(i)] == charToGlyph[size_t(i) - 1]) continue;
        if (IsWhite(logAttrs[size_t(i)])) ++spaces;
        else ++visible;
      }
      // A line of nothing but white space spreads it as if it were visible characters.
      if (visible == 0) std::swap(visible, spaces);
      // A space gets eight times the share of a letter. "ab cd" has 4 + 8 = 12 units, less one
      // because nothing follows the last letter: 220 twips of room give 20 per letter and 160 for
      // the space.
      const int u = visible + 8 * spaces;
      if (u >= 2) extra = (boxExtent - line.width) / (u - 1);
    } else if (p.orientation == 2 && alignment >= kAlignJustify) {
      start = boxExtent + start - line.width;
    }
    if (vertical) layoutTopLeft.y = std::min(layoutTopLeft.y, start);
    else layoutTopLeft.x = std::min(layoutTopLeft.x, start);

    double cursor = start;
    // Orientation 2 sets the rightmost character first, so the visual order is reversed.
    const std::vector<int> placing = p.orientation == 2 ? std::vector<int>(order.rbegin(), order.rend()) : order;
    if (!placing.empty()) {
      const int firstChar = placing.front();
      const CGlyphCore* core = CoreOf(glyphs.empty() ? nullptr : glyphs[size_t(charToGlyph[size_t(firstChar)])]);
      if (core && GetEffectiveAutoKernInRange(firstChar, firstChar + 1)) {
        const double bearing = (vertical ? core->GetBounds().Top() : core->GetBounds().Left()) * runScale(firstChar);
        cursor -= bearing;
        if (!vertical) firstGlyphOffset = bearing;
      }
    }
    double previousEnd = 0;
    int previousWithExtent = -1;
    for (size_t v = 0; v < placing.size(); ++v) {
      const int i = placing[v];
      const bool startsCluster = i == 0 || charToGlyph[size_t(i)] != charToGlyph[size_t(i) - 1];
      const int run = GetFontRunIndex(i);
      const double s = runScale(i);
      const double from = cursor;
      double extentStart = cursor, extentEnd = cursor;
      bool hasExtent = false;
      if (startsCluster) {
        int g0 = 0, g1 = 0;
        ClusterGlyphs(charToGlyph, glyphToChar, int(glyphs.size()), i, n, g0, g1);
        const bool aligned = IsAlignedFontType(GetRunFontTypeForExport(run));
        for (int g = g0; g < g1; ++g) {
          CSwfGlyph* glyph = glyphs[size_t(g)];
          const CGlyphCore* core = CoreOf(glyph);
          // An upright letter of a column stands on the column's middle.
          CDoublePoint pos = vertical ? CDoublePoint(across - (core ? core->GetAdvance() * s / 2 : 0), cursor)
                                      : CDoublePoint(cursor, across);
          pos = CDoublePoint(Rnd(pos.x), Rnd(pos.y));
          if (aligned) {
            // Pixel positions count from the corner of the box: with the left edge at -110, -53 is
            // 57 twips in and moves to 60, which is -50.
            pos.x = bounds.left + Rnd((pos.x - bounds.left) / 20) * 20;
            pos.y = bounds.top + Rnd((pos.y - bounds.top) / 20) * 20;
          }
          if (glyph) {
            // There is one letter per glyph, so a cluster of two glyphs gives two letters with the
            // same text and character index.
            STextLetter letter;
            int c1 = i + 1;
            while (c1 < n && charToGlyph[size_t(c1)] == charToGlyph[size_t(i)]) ++c1;
            letter.cluster = text.Mid(i, c1 - i);
            letter.charIndex = i;
            letter.glyph = glyph;
            letter.runIndex = run;
            letter.position = pos;
            letters.push_back(letter);
          }
          if (core && core->HasOutline()) {
            const double a = (vertical ? core->GetBounds().Top() : core->GetBounds().Left()) * s + (vertical ? pos.y : pos.x);
            const double b = (vertical ? core->GetBounds().Bottom() : core->GetBounds().Right()) * s + (vertical ? pos.y : pos.x);
            extentStart = hasExtent ? std::min(extentStart, a) : a;
            extentEnd = hasExtent ? std::max(extentEnd, b) : b;
            hasExtent = true;
          }
          // Device text has a measured advance for the whole cluster, so the cursor moves after
          // the loop and not per glyph.
          if (p.device) continue;
          // Must drop fractions as BreakEditLines does, or lines would end elsewhere than their
          // measured width.
          if (p.edit) cursor += core ? std::trunc(core->GetAdvance() * firstSize * 20 / 1024) : 0;
          else cursor += core ? (vertical ? core->GetVerticalAdvance() : core->GetAdvance()) * s : 0;
        }
        if (p.device) {
          cursor += deviceAdvances[size_t(i)] / p.sx;
          extentStart = from;
          extentEnd = Rnd(cursor);
          hasExtent = true;
        } else if (!p.edit) {
          cursor += GetEffectiveCharacterSpacingInRange(i, i + 1) * fontRuns[size_t(run)].size * 20.0 / 100.0;
        }
      }
      // A character without extent, such as a later one of a cluster, gets an empty range at the
      // cursor.
      charPositions[size_t(i)] = hasExtent ? CDoublePoint(extentStart, extentEnd) : CDoublePoint(cursor, cursor);
      if (hasExtent) {
        if (previousWithExtent >= 0) {
          // Neighbours meet halfway, which leaves no gap between their ranges: an end at 200 and a
          // start at 220 both become 210.
          const double mid = (previousEnd + extentStart) / 2;
          if (p.orientation == 2) {
            charPositions[size_t(previousWithExtent)].x = (charPositions[size_t(previousWithExtent)].x + extentEnd) / 2;
          } else {
            charPositions[size_t(previousWithExtent)].y = mid;
            charPositions[size_t(i)].x = mid;
            for (size_t w = 0; w < v; ++w) {
              const int between = placing[w];
              if (between == previousWithExtent) continue;
              const CDoublePoint cp = charPositions[size_t(between)];
              // Empty ranges that fall in the gap move to the same middle; the small tolerance
              // allows for rounding in the sums.
              if (cp.x == cp.y && cp.x >= previousEnd - 1e-9 && cp.x <= extentStart + 1e-9)
                charPositions[size_t(between)] = CDoublePoint(mid, mid);
            }
          }
        }
        previousWithExtent = i;
        previousEnd = charPositions[size_t(i)].y;
      }
      if (justify && startsCluster) cursor += IsWhite(logAttrs[size_t(i)]) ? 8 * extra : extra;
      if (startsCluster && GetEffectiveAutoKernInRange(i, i + 1) && v + 1 < placing.size()) {
        // Kerning applies to the two characters that touch. The loops below step to the last
        // character of a cluster where that one stands at the touching side.
        int a = i, b = placing[v + 1];
        if (!isRtl(a))
          while (a + 1 < n && charToGlyph[size_t(a) + 1] == charToGlyph[size_t(i)]) ++a;
        if (isRtl(b))
          while (b + 1 < n && charToGlyph[size_t(b) + 1] == charToGlyph[size_t(placing[v + 1])]) ++b;
        const CSwfFont* font = fontRuns[size_t(run)].swfFont;
        if (font && font->GetGlyphCache()) cursor += font->GetGlyphCache()->GetKerning(text[a], text[b]) * s;
      }
    }
    // The next line.
    if (k + 1 < p.lines.size()) {
      // Lines of static text lie this line's descent and the next one's ascent apart, and that
      // ascent already holds leading and spacing. Fields use one fixed step.
      const double step = p.edit ? editStep : ad.y + lineAscentDescent[k + 1].x;
      if (p.orientation == 1) across -= step;
      else if (p.orientation == 3) across += step;
      else across += step;
    }
  }
}
