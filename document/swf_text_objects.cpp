#include "document/swf_text_objects.h"

#include <algorithm>
#include <vector>

#include "base/values/color.h"
#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "geometry/font_tags.h"
#include "geometry/shape_records.h"
#include "geometry/text_tags.h"
#include "swf/character_map.h"
#include "swf/control_tags.h"
#include "text/text_obj.h"

namespace {

constexpr int kPixelFontHeight = 5120;    // with "S" at the end of the name
constexpr int kPixelFontHeight2 = 20480;  // with a digit at the end

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The face, bold and italic of a font's info after the name rules; the
// size and render mode the name carries, when it carries them.
void ApplyFontInfo(CTextObj& text, const CFontInfo& info, int heightTwips) {
  const SImportedFontName font = ParseImportedFontName(info.fontName, heightTwips);
  text.SetSelFontName(font.name);
  text.SetSelBold(info.bold != 0);
  text.SetSelItalic(info.italic != 0);
  if (font.size > 0) text.SetSelFontSize(font.size);
  if (font.renderMode >= 0) text.SetSelFontType(BYTE(font.renderMode));
}

// The union of the laid-out letters' outlines (empty without any).
CDoubleRect InkBounds(const CTextObj& text) {
  CDoubleRect ink;
  for (size_t i = 0; i < text.letters.size(); ++i) {
    CShapeRecords outline;
    CColor colour;
    if (!text.GetLetterOutline(i, outline, colour)) continue;
    const CDoubleRect r = outline.GetBounds();
    if (r.IsEmpty()) continue;
    ink |= r;
  }
  return ink;
}

// SWF alignment (left, right, centre, justify) as the text's.
int TextAlignment(BYTE swfAlign) {
  switch (swfAlign) {
    case 1: return CTextContent::kAlignRight;
    case 2: return CTextContent::kAlignCenter;
    case 3: return CTextContent::kAlignJustify;
    default: return CTextContent::kAlignLeft;
  }
}

}  // namespace

SImportedFontName ParseImportedFontName(const CString& name, int heightTwips) {
  SImportedFontName out;
  CString s = name;
  if (const int colon = s.Find(u':'); colon >= 0) s = s.Left(colon);
  const int n = s.GetLength();
  const bool smooth = heightTwips == kPixelFontHeight && n > 0 && s[n - 1] == u'S';
  const bool plain = heightTwips == kPixelFontHeight2 && n > 0 && IsDigit(s[n - 1]);
  if (smooth || plain) {
    const int end = smooth ? n - 1 : n;
    int start = end;
    while (start > 0 && IsDigit(s[start - 1])) --start;
    // Without digits (a face whose name ends in "S" used at that height)
    // the name carries no size; a run of digits no font size reaches is
    // not one either.
    int size = 0;
    for (int i = start; i < end && size <= 0xFFFF; ++i) size = size * 10 + int(s[i] - u'0');
    if (start < end && size > 0 && size <= 0xFFFF) {
      out.size = size;
      out.renderMode = smooth ? 3 : 2;
      s = s.Left(start);
    }
  }
  if (!s.IsEmpty() && s[0] == u'@') s = s.Mid(1);
  out.name = s;
  return out;
}

CTextObj* ImportStaticText(const CTextCore& text, CDorvoObj* parent, const CString& name, const CMatrix3& placement,
                           bool keepTexts, CMatrix3& matrix) {
  const std::vector<CTextRecord*>& records = text.GetRecords();
  if (records.empty() || !records.front()) return nullptr;
  for (const CTextRecord* record : records)
    if (!record) return nullptr;
  const CTextRecord& first = *records.front();
  if (!first.GetFont()) return nullptr;
  const CFontInfo* info = first.GetFontInfo();
  if (!keepTexts && !(info && info->IsFontInstalled())) return nullptr;

  auto* object = new CTextObj(text.GetText(), parent);
  if (!name.IsEmpty()) object->SetName(name);
  object->SetBorder(false);
  object->SetSelectable(false);
  object->SetMarginsEnabled(false);
  object->SetSelAutoKern(true);
  object->SetMultiline(false);
  object->SetPassword(false);
  object->SetFixedHeight(true);
  object->SetUseDeviceFonts(false);
  object->SetTextFromParent(false);
  object->SetWordWrap(false);
  object->SetSelCharacterSpacing(0);
  object->SetSelLineSpacing(0);
  object->SetSelIndent(0);
  object->SetRightMargin(0);
  object->SetBoxHeight(0, false);
  object->SetMaxChars(0);
  object->SetStaticText();
  object->SetOrientation(text.GetWritingDirection());
  object->SetSelColor(first.color);
  // Each run of letters keeps its own colour, not only the first run's.
  int at = 0;
  for (const CTextRecord* record : records) {
    const CString part = record->GetText();
    const int found = part.IsEmpty() ? -1 : object->text.Find(part, at);
    if (found < 0) continue;
    if (!record->color.IsEqual(first.color)) object->SetColorInRange(found, found + part.GetLength(), record->color);
    at = found + part.GetLength();
  }
  object->SetSelFontSize(first.height / 20);
  object->SetSelAlignment(text.GetAlignment());
  if (info) ApplyFontInfo(*object, *info, first.height);
  object->RelayoutNow();

  // The letters stand where the file drew them: the ink of the laid-out
  // letters goes where the definition's glyphs start. (The text's own box
  // is its line box, which starts above the ink by the face's ascent.)
  const CDoubleRect defined = text.GetBounds();
  const CDoubleRect inked = InkBounds(*object);
  CDoublePoint offset(0, 0);
  // A text without glyph outlines (a device font) has no ink to line up;
  // the two origins then stay where they are.
  if (!defined.IsEmpty() && !inked.IsEmpty()) offset = CDoublePoint(defined.left - inked.left, defined.top - inked.top);
  CMatrix3 moved = placement;
  moved.SetTranslation(placement.TransformPoint(offset));
  matrix = text.GetMatrix().Multiply(moved);
  return object;
}

CTextObj* ImportEditText(const CEditTextCore& edit, const CCharacterMap& map, CDorvoObj* parent, const CString& name,
                         const CMatrix3& placement, CMatrix3& matrix) {
  using F = CEditTextCore;
  auto* object = new CTextObj(edit.initialText, parent);
  if (!name.IsEmpty()) object->SetName(name);
  const CRect& box = edit.bounds;
  object->SetBorder(edit.flags[F::kBorder]);
  object->SetHtml(edit.flags[F::kHTML]);
  object->SetSelectable(!edit.flags[F::kNoSelect]);
  // A field's box holds two pixels of gutter on each side besides the
  // width its text takes, which the field's output adds again.
  const bool field = !edit.flags[F::kReadOnly] || !edit.variableName.IsEmpty() || !name.IsEmpty() ||
                     !edit.flags[F::kUseOutlines] || edit.flags[F::kHTML];
  object->SetRightMargin(std::max(0, box.Width() / 20 - (field ? 4 : 0)));
  object->SetMarginsEnabled(edit.flags[F::kHasLayout]);
  object->SetSelAutoKern(true);
  object->SetMultiline(edit.flags[F::kMultiline]);
  object->SetPassword(edit.flags[F::kPassword]);
  // The field keeps the height of its box rather than that of its lines.
  object->SetFixedHeight(true);
  object->SetAutoSizeHeight(false);
  object->SetUseDeviceFonts(!edit.flags[F::kUseOutlines]);
  object->SetTextFromParent(false);
  object->SetWordWrap(edit.flags[F::kWordWrap]);
  object->SetSelColor(edit.flags[F::kHasTextColor] ? edit.textColor : CColor(0, 0, 0, 255));
  object->SetVariableName(edit.variableName);
  object->SetText(edit.initialText);
  object->SetSelCharacterSpacing(0);
  const int size = edit.fontHeight / 20;
  // The text's line spacing is a percentage of its size; the field's
  // leading is a length.
  const int leading = short(edit.leading) / 20;
  object->SetSelLineSpacing(size > 0 ? leading * 100.0 / size : 0.0);
  // Players read the indent as signed: a hanging indent is negative, not
  // an indent of thousands of pixels (which the box width would then cut
  // to the whole box, pushing the text out of it).
  object->SetSelIndent(double(short(edit.indent) / 20));
  object->SetSelAlignment(TextAlignment(edit.align));
  object->SetSelFontSize(size);
  object->SetBoxHeight(box.Height() / 20, false);
  object->SetMaxChars(edit.maxLength);
  if (!edit.flags[F::kReadOnly]) {
    object->SetInputText();
  } else if (!edit.variableName.IsEmpty() || !name.IsEmpty()) {
    // A field the file names is there for its scripts to reach: static
    // text would leave them nothing to address.
    object->SetDynamicText();
  } else {
    object->SetStaticText();
  }
  if (edit.flags[F::kHasFont]) {
    if (const auto* info = dynamic_cast<const CFontInfo*>(map.Lookup(edit.fontId))) {
      const bool smallText = info->smallText && edit.variableName.IsEmpty() && edit.flags[F::kReadOnly] &&
                             !edit.flags[F::kHTML];
      object->SetSelFontType(smallText ? 1 : 0);
      ApplyFontInfo(*object, *info, edit.fontHeight);
    }
  }
  object->RelayoutNow();

  // The text is laid out about its origin; the field's box is where the
  // file placed it.
  const CDoublePoint centre((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
  matrix = placement;
  matrix.SetTranslation(placement.TransformPoint(centre));
  return object;
}
