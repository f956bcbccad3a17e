// The options of a text and their setters, copying and comparing text
// content, and the tests the export and the stage ask of the letters.
#include <algorithm>
#include <cmath>

#include "base/values/matrix3.h"
#include "geometry/shape_record.h"
#include "geometry/shape_records.h"
#include "text/glyph_cache.h"
#include "text/swf_font.h"
#include "text/text_content.h"

namespace {

// Stores a changed value; answers whether it changed.
template <class T, class U>
bool Store(T& member, U value) {
  // Converting first lets the comparison run in the member's own type. With a narrower member,
  // comparing the raw value could report a change on every call, because the stored value would
  // already be rounded or cut.
  const T v = T(value);
  if (member == v) return false;
  member = v;
  return true;
}

// At 20 units a pixel, 3276 gives 65520, which fits 16 bits, while 3277 would give 65540, past
// 65535.
constexpr int kMaxSwfTextSize = 3276;  // pixels: a larger height does not fit TextHeight
constexpr double kMaxSwfExtent = 65535;
// In the units of letter positions, 20 to a pixel, so 1.5 pixels.
constexpr double kHitTolerance = 30;

}  // namespace

void CTextContent::SetTextFromParent(bool on) { if (Store(textFromParent, on)) InvalidateLayout(); }
// This setter, SetSelectableInTimeline and SetShapeQuality ignore the answer of Store, so a change
// here leaves the current layout standing.
void CTextContent::SetBoundsAsHitArea(bool on) { Store(boundsAsHitArea, on); }
void CTextContent::SetThickness(int value) { if (Store(thickness, value)) InvalidateLayout(); }
void CTextContent::SetSharpness(int value) { if (Store(sharpness, value)) InvalidateLayout(); }
void CTextContent::SetCustomAntiAlias(bool on) { if (Store(customAntiAlias, on)) InvalidateLayout(); }
void CTextContent::SetWordWrap(bool on) { if (Store(wordWrap, on)) InvalidateLayout(); }
void CTextContent::SetMultiline(bool on) { if (Store(multiline, on)) InvalidateLayout(); }
void CTextContent::SetFixedHeight(bool on) { if (Store(fixedHeight, on)) InvalidateLayout(); }
void CTextContent::SetPassword(bool on) { if (Store(password, on)) InvalidateLayout(); }
void CTextContent::SetMaxChars(int limit) { if (Store(charLimit, limit)) InvalidateLayout(); }
void CTextContent::SetBorder(bool on) { if (Store(border, on)) InvalidateLayout(); }
void CTextContent::SetHtml(bool on) { if (Store(html, on)) InvalidateLayout(); }
void CTextContent::SetSelectable(bool on) { if (Store(selectable, on)) InvalidateLayout(); }
void CTextContent::SetAutoSizeHeight(bool on) { if (Store(autoSizeHeight, on)) InvalidateLayout(); }
void CTextContent::SetEmbedFlags(BYTE flags) { if (Store(embedFlags, flags)) InvalidateLayout(); }
void CTextContent::SetSelectableInTimeline(bool on) { Store(selectableInTimeline, on); }
void CTextContent::SetShapeQuality(double quality) { Store(shapeQuality, quality); }

// Callers store the new type or margin flag first, so the tests here see the new state. A box
// width already above zero is kept, and empty bounds give nothing to derive one from.
void CTextContent::GiveBoxWidthToFieldText() {
  if (!IsEditTextLayout() || boxWidth > 0) return;
  if (bounds.IsEmpty()) return;
  // Bounds are 20 units to a pixel: a width of 2000 gives 100, less 4 for edit text, so 96. A
  // width of 60 would give -1 and is held at 0.
  const double width = std::max(0.0, bounds.Width() / 20.0 - (IsEditText() ? 4 : 0));
  SetRightMargin(width);
  InvalidateLayout();
}

// Unlike the two field types, static text keeps its runs as they are, so nothing is collapsed
// here.
void CTextContent::SetStaticText() {
  if (textType == kStatic) return;
  textType = kStatic;
  GiveBoxWidthToFieldText();
  InvalidateLayout();
}

void CTextContent::SetDynamicText() {
  if (textType == kDynamic) return;
  // Edit fields have one style.
  CollapseToFirstStyle();
  textType = kDynamic;
  GiveBoxWidthToFieldText();
  InvalidateLayout();
}

void CTextContent::SetInputText() {
  if (textType == kInput) return;
  CollapseToFirstStyle();
  textType = kInput;
  GiveBoxWidthToFieldText();
  InvalidateLayout();
}

void CTextContent::SetUseDeviceFonts(bool on) {
  if (deviceFonts == on) return;
  // Runs are collapsed on switching either way, so turning device fonts off does not bring earlier
  // styles back.
  CollapseToFirstStyle();
  deviceFonts = on;
  InvalidateLayout();
}

void CTextContent::SetMarginsEnabled(bool on) {
  if (marginsEnabled == on) return;
  marginsEnabled = on;
  GiveBoxWidthToFieldText();
  InvalidateLayout();
}

void CTextContent::SetVariableName(const CString& name) {
  if (SetVariableNameRaw(name)) InvalidateLayout();
}

void CTextContent::CopyContentFrom(const CTextContent& o) {
  // Copying onto itself must stop here, since the steps below would release this object's own
  // fonts and clear its pointers.
  if (&o == this) return;
  InvalidateLayout();
  // Must come before fontRuns is overwritten, while the runs still hold the font pointers of this
  // object.
  ReleaseSwfFonts();
  bounds = o.bounds;
  fontRuns = o.fontRuns;
  // The copied pointers came from the other object's runs. Clearing them keeps this one from
  // releasing fonts it did not obtain itself.
  for (CFontStyle& r : fontRuns) r.swfFont = nullptr;
  kernRuns = o.kernRuns;
  colorRuns = o.colorRuns;
  paraLineSpacing = o.paraLineSpacing;
  paraIndent = o.paraIndent;
  paraAlignment = o.paraAlignment;
  shapeQuality = o.shapeQuality;
  embedFlags = o.embedFlags;
  autoSizeHeight = o.autoSizeHeight;
  border = o.border;
  html = o.html;
  marginsEnabled = o.marginsEnabled;
  multiline = o.multiline;
  password = o.password;
  selectable = o.selectable;
  fixedHeight = o.fixedHeight;
  deviceFonts = o.deviceFonts;
  customAntiAlias = o.customAntiAlias;
  thickness = o.thickness;
  sharpness = o.sharpness;
  deviceFontName = o.deviceFontName;
  textFromParent = o.textFromParent;
  boundsAsHitArea = o.boundsAsHitArea;
  wordWrap = o.wordWrap;
  boxHeight = o.boxHeight;
  boxLines = o.boxLines;
  charLimit = o.charLimit;
  shareFonts = o.shareFonts;
  boxWidth = o.boxWidth;
  textDefinedAs = o.textDefinedAs;
  orientation = o.orientation;
  textType = o.textType;
  variableName = o.variableName;
  embedCharacters = o.embedCharacters;
  text = o.text;
  // Paragraph starts are derived from the text, so they are rebuilt only once the new text is in
  // place.
  RebuildParagraphStarts();
}

bool CTextContent::IsSameTextAs(const CTextContent& o) const {
  return text == o.text && orientation == o.orientation && FontRunsEqual(o) && ColorRunsEqual(o) && KernRunsEqual(o) &&
         paraIndent == o.paraIndent && paraLineSpacing == o.paraLineSpacing && paraAlignment == o.paraAlignment &&
         textDefinedAs == o.textDefinedAs && shapeQuality == o.shapeQuality && marginsEnabled == o.marginsEnabled &&
         boxWidth == o.boxWidth && deviceFonts == o.deviceFonts && customAntiAlias == o.customAntiAlias &&
         thickness == o.thickness && sharpness == o.sharpness && deviceFontName == o.deviceFontName &&
         wordWrap == o.wordWrap && multiline == o.multiline && password == o.password && border == o.border &&
         html == o.html && selectable == o.selectable && autoSizeHeight == o.autoSizeHeight &&
         boxLines == o.boxLines && boxHeight == o.boxHeight && fixedHeight == o.fixedHeight &&
         charLimit == o.charLimit && textType == o.textType && embedFlags == o.embedFlags &&
         variableName == o.variableName && embedCharacters == o.embedCharacters &&
         boundsAsHitArea == o.boundsAsHitArea;
}

// True when a font size, or the position of a letter in an oversized text, goes beyond the 16-bit
// limits. It reads the letters as they stand and does not lay the text out.
bool CTextContent::NeedsShapesForSize() const {
  for (const CFontStyle& r : fontRuns)
    if (r.size > kMaxSwfTextSize) return true;
  // Letters are looked at only if one side of the bounds exceeds the limit. With a width of 70000,
  // a letter at x 40000 answers true, but if all letters lie within -32768 to 32767 the answer is
  // false.
  if (bounds.IsEmpty() || (bounds.Width() <= kMaxSwfExtent && bounds.Height() <= kMaxSwfExtent)) return false;
  for (const STextLetter& l : letters)
    if (l.position.x < -32768 || l.position.x > 32767 || l.position.y < -32768 || l.position.y > 32767) return true;
  return false;
}

// Fails for spaces, control characters and glyphs without an outline, leaving both outputs
// untouched. On success the glyph and its core are known to exist, which the callers rely on.
bool CTextContent::GetLetterTransform(const STextLetter& l, CMatrix3& toText, CDoubleRect& box) const {
  if (l.cluster.IsEmpty() || l.cluster[0] <= 32) return false;
  const CGlyphCore* core = l.glyph ? l.glyph->GetCore() : nullptr;
  if (!core || !core->HasOutline()) return false;
  double size = 1;
  if (!UsesDeviceFonts()) {
    const int run = IsEditText() ? 0 : l.runIndex;
    // A size of 12 gives 12 * 20 / 1024 = 0.234375 text units per font unit. Edit text takes its
    // size from the first run. The clamp needs at least one font run. Device font glyphs skip this
    // and keep a scale of 1.
    size = fontRuns[size_t(std::clamp(run, 0, int(fontRuns.size()) - 1))].size * 20.0 / 1024.0;
  }
  const CDoubleRect& b = core->GetBounds();
  box = CDoubleRect(l.position.x + b.left * size, l.position.y + b.top * size, l.position.x + b.right * size,
                    l.position.y + b.bottom * size);
  // The outline is held at 20 units per font unit.
  toText = CMatrix3();
  // Bounds are in plain font units, hence the extra division here: at size 12, 512 font units in
  // the box and 10240 in the outline both come to 120. The position is already in text units and
  // must not be scaled.
  toText.SetScaleUniform(size / 20.0);
  toText.Translate(l.position);
  return true;
}

// The index counts laid-out letters, not characters; the colour is looked up through the letter's
// charIndex.
bool CTextContent::GetLetterOutline(size_t letter, CShapeRecords& outline, CColor& colour) const {
  if (letter >= letters.size()) return false;
  const STextLetter& l = letters[letter];
  CMatrix3 toText;
  CDoubleRect box;
  if (!GetLetterTransform(l, toText, box)) return false;
  // The transform works on a copy, so the outline in the glyph core keeps its own units for other
  // readers, such as HitTestLetters.
  outline.CopyRecords(l.glyph->GetCore()->GetOutline());
  outline.TransformAll(&toText);
  colour = GetColorRunAt(l.charIndex).color;
  return true;
}

bool CTextContent::HitTestLetters(const CDoublePoint& point) const {
  for (const STextLetter& l : letters) {
    CMatrix3 toText;
    CDoubleRect box;
    if (!GetLetterTransform(l, toText, box)) continue;
    const CGlyphCore* core = l.glyph->GetCore();
    const bool inBox = point.x >= box.left && point.x <= box.right && point.y >= box.top && point.y <= box.bottom;
    // Distance from the point to the box, zero on an axis where the point lies within it. A point
    // 18 right of and 24 below a corner gives 324 + 576 = 900, just within tolerance, and goes on
    // to the edge test.
    const double dx = std::max({box.left - point.x, 0.0, point.x - box.right});
    const double dy = std::max({box.top - point.y, 0.0, point.y - box.bottom});
    if (!inBox && dx * dx + dy * dy > kHitTolerance * kHitTolerance) continue;
    if (inBox) {
      std::vector<int> counts;
      core->GetOutline().AccumulateCrossings(point.ToPoint(), toText, false, counts);
      // An odd number of crossings means inside. In the hole of a ring the count is even, so only
      // closeness to an edge can still give a hit.
      if (!counts.empty() && (counts[0] & 1)) return true;
    }
    // Near an edge of the outline.
    CDoublePoint pen;
    // Each record's point 0 is where it ends. Records that are not edges only move the pen, so no
    // line is tested across the gap between contours.
    for (POSITION pos = core->GetOutline().GetHeadPosition(); pos;) {
      const CShapeRecord* r = core->GetOutline().GetNext(pos);
      const CDoublePoint end = toText.TransformPoint(r->GetPoint(0));
      if (r->IsEdge()) {
        const bool curve = r->GetControlPointCount() > 0;
        // A straight edge gets its midpoint as control point, which reduces the quadratic formula
        // below to a plain line, so both kinds share one loop.
        const CDoublePoint c = curve ? toText.TransformPoint(r->GetPoint(1)) : (pen + end) / 2.0;
        // Tests 17 points including both ends; on a straight edge 480 long they are 30 apart.
        for (int i = 0; i <= 16; ++i) {
          const double t = i / 16.0;
          const CDoublePoint q = pen * ((1 - t) * (1 - t)) + c * (2 * t * (1 - t)) + end * (t * t);
          if (std::hypot(q.x - point.x, q.y - point.y) <= kHitTolerance) return true;
        }
      }
      pen = end;
    }
  }
  return false;
}

// An empty name gives "text", and names starting with "/" or "_level" pass unchanged. Otherwise
// the path goes up one level: "score" becomes "..:score", while "a:b", which already holds a
// separator, becomes "../a:b".
CString CTextContent::GetWrapperVariablePath() const {
  const CString& name = variableName;
  if (name.IsEmpty()) return u"text";
  if (name[0] == u'/' || name.Left(6) == u"_level") return name;
  if (name.Find(u'/') < 0 && name.Find(u':') < 0) return u"..:" + name;
  return u"../" + name;
}
