#include "properties/text/text_page_model.h"

#include <cmath>
#include <cstdlib>

#include "base/values/matrix3.h"

#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "text/text_obj.h"

namespace {

// The width the page shows: the box's own, or while the box follows the
// text, the laid-out width (both in pixels times the horizontal scale).
double BoxWidthShown(CTextObj& t) {
  if (t.marginsEnabled && t.boxWidth > 0) return t.GetBoxWidthScaled();
  t.Relayout();
  CMatrix3 m;
  t.GetMatrix(m);
  return std::round(t.bounds.Width() * std::fabs(m.GetScale().x)) / 20.0;
}

// The characters may be typed over: no text shows its parent's name in
// their place and none is locked here.
bool CharactersEditable(const std::vector<CTextObj*>& texts) {
  for (CTextObj* t : texts)
    if (t->textFromParent || t->ArePropertiesReadonlyHere()) return false;
  return !texts.empty();
}

bool EmbedEditable(const std::vector<CTextObj*>& texts) {
  for (CTextObj* t : texts)
    if (t->IsStaticText() || t->UsesDeviceFonts() || t->ArePropertiesReadonlyHere()) return false;
  return !texts.empty();
}

bool FlowEditable(const std::vector<CTextObj*>& texts) {
  for (CTextObj* t : texts)
    if (!t->IsStaticText() || t->UsesDeviceFonts() || t->ArePropertiesReadonlyHere()) return false;
  return !texts.empty();
}

bool BoxSizeAllowed(const Edit<double>& e) {
  return !e.set || (std::isfinite(e.value) && e.value >= 0 && e.value <= kMaxBoxPixels);
}

}  // namespace

namespace text_page {

std::vector<CTextObj*> Texts(const std::vector<CDorvoObj*>& objects) {
  std::vector<CTextObj*> out;
  for (CDorvoObj* o : objects)
    if (auto* t = dynamic_cast<CTextObj*>(o)) out.push_back(t);
  return out;
}

TextPageValues Read(const std::vector<CTextObj*>& texts) {
  TextPageValues v;
  v.textCount = int(texts.size());
  for (CTextObj* t : texts) {
    const int end = t->text.GetLength();
    const CString face = t->GetFontNameInRange(0, end);
    const int size = t->GetFontSizeInRange(0, end);
    // A text of several faces or sizes makes the field undetermined.
    if (face.IsEmpty()) v.face.MarkMixed();
    else v.face.Take(face);
    if (size == CTextContent::kMixedInt) v.size.MarkMixed();
    else v.size.Take(size);
    const BYTE type = t->GetFontTypeInRange(0, end);
    if (type == CTextContent::kMixedFontType) v.fontType.MarkMixed();
    else v.fontType.Take(type);
    v.thickness.Take(t->thickness);
    v.sharpness.Take(t->sharpness);
    v.boxWidth.Take(BoxWidthShown(*t));
    v.boxHeight.Take(t->GetBoxHeightScaled());
  }
  v.boxHeightEditable = !texts.empty();
  v.textEditable = CharactersEditable(texts);
  v.embedEditable = EmbedEditable(texts);
  v.flowEditable = FlowEditable(texts);
  for (CTextObj* t : texts) {
    if (t->IsStaticText()) v.boxHeightEditable = false;
    v.text.Take(t->text);
    v.embedFlags.Take(t->embedFlags);
    v.embedCharacters.Take(t->embedCharacters);
    v.textFlow.Take(t->GetEffectiveOrientation());
  }
  return v;
}

bool Apply(CDorvoDoc* doc, const std::vector<CTextObj*>& texts, const TextPageEdits& e, bool recordUndo) {
  if (texts.empty() || !e.Any()) return false;
  CString face = e.face.value;
  face.Trim();
  if ((e.face.set && face.IsEmpty()) || (e.size.set && e.size.value < 1)) return false;
  if (e.fontType.set && (e.fontType.value < 0 || e.fontType.value > 5)) return false;
  if (e.thickness.set && std::abs(e.thickness.value) > kMaxFlashTypeThickness) return false;
  if (e.sharpness.set && std::abs(e.sharpness.value) > kMaxFlashTypeSharpness) return false;
  if (!BoxSizeAllowed(e.boxWidth) || !BoxSizeAllowed(e.boxHeight)) return false;
  if (e.boxHeight.set)
    for (CTextObj* t : texts)
      if (t->IsStaticText()) return false;
  if (e.text.set && !CharactersEditable(texts)) return false;
  if ((e.embedFlags.set || e.embedCharacters.set) && !EmbedEditable(texts)) return false;
  if (e.embedFlags.set && (e.embedFlags.value < 0 || e.embedFlags.value > 63)) return false;
  if (e.textFlow.set && (e.textFlow.value < 0 || e.textFlow.value > 3 || !FlowEditable(texts))) return false;
  DocUpdateScope scope(doc);
  if (recordUndo) page_edit::LogPageChange(std::vector<CDorvoObj*>(texts.begin(), texts.end()));
  for (CTextObj* t : texts) {
    // The first runs and paragraph formats carry over to the new text.
    if (e.text.set) t->SetText(e.text.value);
    const int end = t->text.GetLength();
    if (e.face.set) t->SetFontNameInRange(0, end, face);
    if (e.size.set) t->SetFontSizeInRange(0, end, e.size.value);
    if (e.fontType.set) t->SetFontTypeInRange(0, end, BYTE(e.fontType.value));
    if (e.thickness.set) t->SetThickness(e.thickness.value);
    if (e.sharpness.set) t->SetSharpness(e.sharpness.value);
    if (e.boxWidth.set) {
      t->SetMarginsEnabled(true);
      t->SetRightMarginScaled(e.boxWidth.value);
    }
    if (e.boxHeight.set) t->SetBoxHeightScaled(e.boxHeight.value, true);
    if (e.embedFlags.set) t->SetEmbedFlags(BYTE(e.embedFlags.value));
    if (e.embedCharacters.set) t->SetEmbedCharacters(e.embedCharacters.value);
    // The text turns about its reference point.
    if (e.textFlow.set) t->SetTextFlowInPlace(e.textFlow.value);
    t->InvalidateLayout();
    t->SetModifiedUp();
  }
  return true;
}

}  // namespace text_page
