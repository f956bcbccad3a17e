/*
 * Folds the selected texts into one set of page values and writes the page's edits back over them.
 * Read gathers the texts into Mixed fields and sets the editable flags, several of them from the
 * same predicates that Apply consults again before it accepts an edit. Apply makes its checks
 * first, then opens an update scope, logs the change and runs the setters text by text, in an
 * order the later ones rely on. The document's text template passes through the same Read and
 * Apply without an undo entry. The typing-style functions split one set of edits between that
 * template and the text that holds the caret.
 */
#include "properties/text/text_page_model.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>

#include "base/values/matrix3.h"

#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/doc_obj.h"
#include "model/doc_root.h"
#include "text/text_obj.h"

namespace {

// The width the page shows: the box's own, or while the box follows the
// text, the laid-out width (both in pixels times the horizontal scale).
double BoxWidthShown(CTextObj& t) {
  // Margins switched on with a width of 0 count as no box, so the laid-out width is shown instead.
  // Relayout must come before bounds is read, or the width could be that of an earlier layout.
  if (t.marginsEnabled && t.boxWidth > 0) return t.GetBoxWidthScaled();
  t.Relayout();
  CMatrix3 m;
  t.GetMatrix(m);
  // The bounds are in twips: 2000 wide at a scale of 1.5 gives 3000, or 150 pixels. fabs keeps the
  // width of a mirrored text positive.
  return std::round(t.bounds.Width() * std::fabs(m.GetScale().x)) / 20.0;
}

// The characters may be typed over: no text shows its parent's name in
// their place and none is locked here.
bool CharactersEditable(const std::vector<CTextObj*>& texts) {
  // Typing over a text keeps one look for the whole of it: a text whose
  // runs or paragraphs differ would lose all but the first.
  for (CTextObj* t : texts)
    if (t->textFromParent || t->ArePropertiesReadonlyHere() || t->HasMixedParagraphs()) return false;
  // The loop passes an empty list untouched, so emptiness has to be refused here; the two
  // predicates below end the same way.
  return !texts.empty();
}

// One unsuitable text turns the whole selection down. As this wants fields and FlowEditable wants
// static text, the two never hold for the same selection.
bool EmbedEditable(const std::vector<CTextObj*>& texts) {
  for (CTextObj* t : texts)
    if (t->IsStaticText() || t->UsesDeviceFonts() || t->ArePropertiesReadonlyHere()) return false;
  return !texts.empty();
}

// Besides the flow itself, this decides whether FormatEditsAllowed accepts the alignments 4 and 5.
bool FlowEditable(const std::vector<CTextObj*>& texts) {
  for (CTextObj* t : texts)
    if (!t->IsStaticText() || t->UsesDeviceFonts() || t->ArePropertiesReadonlyHere()) return false;
  return !texts.empty();
}

// Locked here or linked to a library symbol: no edit of the page reaches it.
bool ReadOnly(const CTextObj& t) { return t.ArePropertiesReadonlyOrLinked() || t.ArePropertiesReadonlyHere(); }

// False for an empty list, so callers that need at least one text test for that themselves.
bool AnyReadOnly(const std::vector<CTextObj*>& texts) {
  return std::any_of(texts.begin(), texts.end(), [](const CTextObj* t) { return ReadOnly(*t); });
}

// Button tracking is written only for texts that export as buttons.
bool TrackAsMenuEditable(const std::vector<CTextObj*>& texts) {
  // The test for an empty list is needed because all_of holds for no elements.
  if (texts.empty() || AnyReadOnly(texts)) return false;
  return std::all_of(texts.begin(), texts.end(), [](CTextObj* t) { return t->NeedsButtonExport(); });
}

// A double getter's answer as a field value.
void TakeDouble(Mixed<double>& field, double v) {
  // The marker has to be caught before Take, which would otherwise show it as an ordinary number.
  if (v == CTextContent::kMixedDouble) field.MarkMixed();
  else field.Take(v);
}

void TakeTriState(Mixed<bool>& field, int v) {
  if (v == CTextContent::kMixedInt) field.MarkMixed();
  else field.Take(v != 0);
}

// A movie exported for players before SWF 5 (a text outside a movie
// counts as newer).
bool BeforeSwf5(const CTextObj& t) {
  const IDocRoot* root = t.GetDocRootInterface();
  return root && root->GetSwfVersion() < 5;
}

// Folds one text into the values gathered so far; Read calls it once for each text. The range
// getters answer for the whole text and return a marker when its runs or paragraphs differ, while
// the plain members hold one value per text and are taken directly.
void ReadFormats(CTextObj& t, TextPageValues& v) {
  const int end = t.text.GetLength();
  const CColor colour = t.GetColorInRange(0, end);
  if (colour.IsUndefined()) v.color.MarkMixed();
  else v.color.Take(colour);
  TakeTriState(v.bold, t.GetBoldInRange(0, end));
  TakeTriState(v.italic, t.GetItalicInRange(0, end));
  TakeTriState(v.autoKern, t.GetAutoKernInRange(0, end));
  TakeDouble(v.letterSpacing, t.GetCharacterSpacingInRange(0, end));
  const int align = t.GetAlignmentInRange(0, end);
  if (align == CTextContent::kMixedInt) v.alignment.MarkMixed();
  else v.alignment.Take(align);
  TakeDouble(v.indent, t.GetIndentInRangePixels(0, end));
  TakeDouble(v.leading, t.GetLineSpacingInRange(0, end));
  v.textType.Take(t.textType);
  v.margins.Take(t.marginsEnabled);
  // The stored flag is passed over for static text, so a static text and an auto-height field
  // agree on true.
  v.autoHeight.Take(t.IsStaticText() || t.autoSizeHeight);
  v.wordWrap.Take(t.wordWrap);
  // Only the shown value is forced to false before SWF 5; the text's own flag stays as it is.
  v.html.Take(t.html && !BeforeSwf5(t));
  v.border.Take(t.border);
  v.selectable.Take(t.selectable);
  v.password.Take(t.password);
  v.multiline.Take(t.multiline);
  v.deviceFonts.Take(t.deviceFonts);
  v.trackAsMenu.Take(t.IsTrackAsMenu());
  v.textFromParent.Take(t.textFromParent);
  v.boundsAsHitArea.Take(t.boundsAsHitArea);
  v.variable.Take(t.variableName);
  v.maxChars.Take(t.charLimit);
}

// An empty name passes. Of the ASCII characters only those listed do, so a space or a hyphen is
// refused, while every code unit above 0x7F is let through.
bool VariableNameAllowed(const CString& name) {
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                    c == u'.' || c == u':' || c == u'/' || c == u'$' || c > 0x7F;
    if (!ok) return false;
  }
  return true;
}

bool FormatEditsAllowed(const std::vector<CTextObj*>& texts, const TextPageEdits& e) {
  // An edit that is not set always passes. Both limits are included: an indent of 720 or -720 is
  // accepted, 720.5 and NaN are not.
  const auto within = [](const Edit<double>& v, double lo, double hi) {
    return !v.set || (std::isfinite(v.value) && v.value >= lo && v.value <= hi);
  };
  if (e.alignment.set && (e.alignment.value < 0 || e.alignment.value > (FlowEditable(texts) ? 5 : 3))) return false;
  if (e.textType.set && (e.textType.value < 0 || e.textType.value > 2)) return false;
  if (!within(e.indent, -kMaxIndentPixels, kMaxIndentPixels)) return false;
  if (!within(e.letterSpacing, -kMaxSpacingPercent, kMaxSpacingPercent)) return false;
  if (!within(e.leading, -kMaxSpacingPercent, kMaxSpacingPercent)) return false;
  if (e.maxChars.set && (e.maxChars.value < 0 || e.maxChars.value > kMaxTextChars)) return false;
  // The placeholder holds '<' and spaces and would fail the name check, so it is compared first.
  if (e.variable.set && e.variable.value != CString(kUseObjectName) && !VariableNameAllowed(e.variable.value))
    return false;
  if (e.color.set && e.color.value.IsUndefined()) return false;
  // The options of fields need fields (a type chosen in the same edit counts).
  const bool fieldOptions = e.wordWrap.set || e.html.set || e.border.set || e.selectable.set || e.password.set ||
                            e.multiline.set || e.variable.set;
  for (CTextObj* t : texts) {
    // Judges each text by the kind it will have after the edit. Setting kind 1 and a border
    // together on a static text passes this check; setting kind 0 and a border together on an
    // input text is refused.
    const int type = e.textType.set ? e.textType.value : t->textType;
    if (fieldOptions && type == CTextContent::kStatic) return false;
    if (e.autoHeight.set && type == CTextContent::kStatic) return false;
    // Fields and device-font or HTML text lay out without letter spacing.
    const bool html = e.html.set ? e.html.value : t->html;
    // A text with deviceFontName set counts as a device-font text even when the same edit switches
    // the flag off.
    const bool device = (e.deviceFonts.set ? e.deviceFonts.value : t->deviceFonts) || t->deviceFontName;
    if (e.letterSpacing.set && (type != CTextContent::kStatic || html || device)) return false;
    // Only switching HTML on is refused for old players; switching it off passes.
    if (e.html.set && e.html.value && BeforeSwf5(*t)) return false;
    if (e.maxChars.set && type != CTextContent::kInput) return false;
    // Only static text shows its parent's name.
    if (e.textFromParent.set && e.textFromParent.value && type != CTextContent::kStatic) return false;
  }
  return true;
}

bool BoxSizeAllowed(const Edit<double>& e) {
  return !e.set || (std::isfinite(e.value) && e.value >= 0 && e.value <= kMaxBoxPixels);
}

}  // namespace

namespace text_page {

// Keeps the order of the selection and drops null pointers along with objects that are not texts.
// The order matters to Apply, which hands the first text to the template.
std::vector<CTextObj*> Texts(const std::vector<CDorvoObj*>& objects) {
  std::vector<CTextObj*> out;
  for (CDorvoObj* o : objects)
    if (auto* t = dynamic_cast<CTextObj*>(o)) out.push_back(t);
  return out;
}

// The flags that start from !texts.empty() stay false without a selection, and otherwise any
// single text can clear them. Measuring the width may lay a text out again, so the texts cannot be
// const.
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
    // The render mode has a marker of its own, kMixedFontType; comparing it with kMixedInt would
    // miss mixed runs.
    const BYTE type = t->GetFontTypeInRange(0, end);
    if (type == CTextContent::kMixedFontType) v.fontType.MarkMixed();
    else v.fontType.Take(type);
    v.thickness.Take(t->thickness);
    v.sharpness.Take(t->sharpness);
    v.customAntiAlias.Take(t->customAntiAlias);
    v.boxWidth.Take(BoxWidthShown(*t));
    v.boxHeight.Take(t->GetBoxHeightScaled());
    v.heightInPixels.Take(t->fixedHeight);
    v.boxLines.Take(t->boxLines);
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
    ReadFormats(*t, v);
  }
  // The kinds must agree, not merely all be fields: a dynamic (1) and an input (2) text together
  // leave the kind undetermined and switch the field options off.
  v.fieldOptionsEditable = !texts.empty() && v.textType.determined && v.textType.value != CTextContent::kStatic;
  v.maxCharsEditable = v.textType.Is(CTextContent::kInput);
  for (CTextObj* t : texts)
    if (t->ArePropertiesReadonlyHere()) v.fieldOptionsEditable = v.maxCharsEditable = false;
  // Copied only after locked texts have cleared the field flag, so a lock switches HTML off too;
  // the loop below then adds the SWF version.
  v.htmlEditable = v.fieldOptionsEditable;
  v.autoHeightEditable = !texts.empty();
  for (CTextObj* t : texts) {
    if (BeforeSwf5(*t)) v.htmlEditable = false;
    if (t->IsStaticText() || t->ArePropertiesReadonlyHere()) v.autoHeightEditable = false;
  }
  // One edit text is enough to clear the flag. The field is then replaced by a fresh Mixed before
  // it takes 0, because the values folded in earlier would still count against it.
  v.letterSpacingEditable = !texts.empty();
  for (CTextObj* t : texts)
    if (t->IsEditText()) v.letterSpacingEditable = false;
  // Layout and export give such texts no letter spacing: neither does the
  // page.
  if (!texts.empty() && !v.letterSpacingEditable) v.letterSpacing = Mixed<double>(), v.letterSpacing.Take(0);
  v.readOnly = AnyReadOnly(texts);
  v.trackAsMenuEditable = TrackAsMenuEditable(texts);
  // Holds only when the field options are editable and every text belongs to a movie before SWF 5
  // and is no target. A single exception clears it for the whole selection.
  v.variableIsObjectName = v.fieldOptionsEditable;
  for (CTextObj* t : texts) {
    IDocRoot* root = t->GetDocRootInterface();
    if (!root || root->GetSwfVersion() >= 5 || t->IsTarget(0)) v.variableIsObjectName = false;
  }
  return v;
}

// All or nothing as far as the checks go: the refusals come before the first setter. The result is
// true once the checks pass, even if the new values equal the old ones.
bool Apply(CDorvoDoc* doc, const std::vector<CTextObj*>& texts, const TextPageEdits& e, bool recordUndo) {
  if (texts.empty() || !e.Any() || AnyReadOnly(texts)) return false;
  // The trimmed name is both checked and written: " Sans " is stored as "Sans", and a name of
  // spaces alone is refused.
  CString face = e.face.value;
  face.Trim();
  if ((e.face.set && face.IsEmpty()) || (e.size.set && e.size.value < 1)) return false;
  // The value is cast to BYTE further down, so the range must be checked on the int: 258 would
  // otherwise arrive as 2.
  if (e.fontType.set && (e.fontType.value < 0 || e.fontType.value > 5)) return false;
  // Negative settings are valid too: thickness runs from -200 to 200, and sharpness below from
  // -400 to 400.
  if (e.thickness.set && std::abs(e.thickness.value) > kMaxFlashTypeThickness) return false;
  if (e.sharpness.set && std::abs(e.sharpness.value) > kMaxFlashTypeSharpness) return false;
  if (!BoxSizeAllowed(e.boxWidth) || !BoxSizeAllowed(e.boxHeight)) return false;
  if (e.boxLines.set && (e.boxLines.value < 1 || e.boxLines.value > kMaxBoxLines)) return false;
  // The kind a text has now is what counts here, not one chosen in the same edit, and one static
  // text refuses the edit for all.
  if (e.boxHeight.set || e.boxLines.set || e.heightInPixels.set)
    for (CTextObj* t : texts)
      if (t->IsStaticText()) return false;
  if (e.text.set && !CharactersEditable(texts)) return false;
  if ((e.embedFlags.set || e.embedCharacters.set) && !EmbedEditable(texts)) return false;
  // The flags fill the six low bits, so 63 has all of them set and 64 is refused.
  if (e.embedFlags.set && (e.embedFlags.value < 0 || e.embedFlags.value > 63)) return false;
  if (e.textFlow.set && (e.textFlow.value < 0 || e.textFlow.value > 3 || !FlowEditable(texts))) return false;
  if (!FormatEditsAllowed(texts, e)) return false;
  // Opened after the last refusal, so a refused edit starts no update and logs nothing.
  DocUpdateScope scope(doc);
  // One entry covers all the texts, and it must be logged while they still hold their old values.
  if (recordUndo) page_edit::LogPageChange(std::vector<CDorvoObj*>(texts.begin(), texts.end()));
  for (CTextObj* t : texts) {
    // The first runs and paragraph formats carry over to the new text.
    if (e.text.set) t->SetText(e.text.value);
    // Measured after SetText: if 5 characters were replaced by 12, the font setters have to cover
    // all 12.
    const int end = t->text.GetLength();
    if (e.face.set) t->SetFontNameInRange(0, end, face);
    if (e.size.set) t->SetFontSizeInRange(0, end, e.size.value);
    if (e.fontType.set) t->SetFontTypeInRange(0, end, BYTE(e.fontType.value));
    if (e.thickness.set) t->SetThickness(e.thickness.value);
    if (e.sharpness.set) t->SetSharpness(e.sharpness.value);
    if (e.customAntiAlias.set) t->SetCustomAntiAlias(e.customAntiAlias.value);
    // Margins are switched on with the width because a text without them follows its letters, and
    // BoxWidthShown would ignore the box.
    if (e.boxWidth.set) {
      t->SetMarginsEnabled(true);
      t->SetRightMarginScaled(e.boxWidth.value);
    }
    // The unit first: the height then keeps to it.
    if (e.heightInPixels.set) t->SetFixedHeight(e.heightInPixels.value);
    if (e.boxHeight.set) t->SetBoxHeightScaled(e.boxHeight.value, true);
    if (e.boxLines.set) t->SetBoxLines(e.boxLines.value, true);
    if (e.embedFlags.set) t->SetEmbedFlags(BYTE(e.embedFlags.value));
    if (e.embedCharacters.set) t->SetEmbedCharacters(e.embedCharacters.value);
    // The text turns about its reference point.
    if (e.textFlow.set) t->SetTextFlowInPlace(e.textFlow.value);
    // A static text without a box becoming a field keeps the width it
    // shows (its laid-out lines) as its box, and starts its lines at the
    // box's left edge.
    const bool toField = e.textType.set && e.textType.value != CTextContent::kStatic && t->IsStaticText() &&
                         !t->marginsEnabled;
    // Measured while the text is still static but after the font edits above, so the box fits the
    // new face and size.
    const double shownWidth = toField ? BoxWidthShown(*t) : 0.0;
    // The kind first: the options below belong to the new kind.
    if (e.textType.set) {
      // FormatEditsAllowed has limited the kind to 0..2, so the last branch can only mean input
      // text.
      if (e.textType.value == CTextContent::kStatic) t->SetStaticText();
      else if (e.textType.value == CTextContent::kDynamic) t->SetDynamicText();
      else t->SetInputText();
    }
    if (toField) {
      t->SetMarginsEnabled(true);
      CMatrix3 m;
      // The shown width includes the text's scale, so the gutter is scaled as well: 150 shown at a
      // scale of 1.5 gives 150 - 6 = 144. A text narrower than its gutter gets 0, not a negative
      // width.
      t->GetMatrix(m);
      // The field's box lies inside its 4-pixel gutter.
      if (!e.boxWidth.set) t->SetRightMarginScaled(std::max(0.0, shownWidth - 4 * std::fabs(m.GetScale().x)));
      // An indent edited along with the kind is left alone here and written below.
      if (!e.indent.set) t->SetIndentInRange(0, t->text.GetLength(), 0);
    }
    const int length = t->text.GetLength();
    if (e.color.set) t->SetColorInRange(0, length, e.color.value);
    if (e.bold.set) t->SetBoldInRange(0, length, e.bold.value);
    if (e.italic.set) t->SetItalicInRange(0, length, e.italic.value);
    if (e.autoKern.set) t->SetAutoKernInRange(0, length, e.autoKern.value);
    if (e.letterSpacing.set) t->SetCharacterSpacingInRange(0, length, e.letterSpacing.value);
    if (e.alignment.set) t->SetAlignmentInRange(0, length, e.alignment.value);
    if (e.indent.set) t->SetIndentInRange(0, length, e.indent.value);
    if (e.leading.set) t->SetLineSpacingInRange(0, length, e.leading.value);
    // Comes after the width, so margins explicitly switched off win over the switching on that a
    // width brings.
    if (e.margins.set) t->SetMarginsEnabled(e.margins.value);
    if (e.autoHeight.set) t->SetAutoSizeHeight(e.autoHeight.value);
    if (e.wordWrap.set) t->SetWordWrap(e.wordWrap.value);
    if (e.html.set) t->SetHtml(e.html.value);
    if (e.border.set) t->SetBorder(e.border.value);
    if (e.selectable.set) t->SetSelectable(e.selectable.value);
    if (e.password.set) t->SetPassword(e.password.value);
    if (e.multiline.set) t->SetMultiline(e.multiline.value);
    if (e.deviceFonts.set) t->SetUseDeviceFonts(e.deviceFonts.value);
    if (e.trackAsMenu.set) t->SetTrackAsMenu(e.trackAsMenu.value);
    // The placeholder is never stored as a name: choosing it empties the variable.
    if (e.variable.set) t->SetVariableName(e.variable.value == CString(kUseObjectName) ? CString() : e.variable.value);
    if (e.maxChars.set) t->SetMaxChars(e.maxChars.value);
    if (e.textFromParent.set) t->textFromParent = e.textFromParent.value;
    if (e.boundsAsHitArea.set) t->SetBoundsAsHitArea(e.boundsAsHitArea.value);
    // Done for every text whatever was edited. The write to textFromParent above is a bare member
    // assignment, with no setter that could drop the layout.
    t->InvalidateLayout();
    t->SetModifiedUp();
  }
  // A new font is what the text tool gives the next text: the template
  // takes the edited text's settings (the template itself takes nothing
  // from itself).
  if (e.face.set || e.bold.set || e.italic.set)
    if (IDocRoot* root = texts.front()->GetDocRootInterface(); root && root->FindTextTemplate() != texts.front())
      root->TakeTemplateFrom(texts.front());
  return true;
}

// Null without a document, when its object is no IDocRoot, or when the template is no text;
// callers must test the result.
CTextObj* Template(CDorvoDoc* doc) {
  IDocRoot* root = doc ? dynamic_cast<IDocRoot*>(doc->GetDocObj()) : nullptr;
  return root ? dynamic_cast<CTextObj*>(root->GetTextTemplate()) : nullptr;
}

bool ApplyToTemplate(CDorvoDoc* doc, const TextPageEdits& edits) {
  CTextObj* t = Template(doc);
  // The template is no part of the movie: no undo entry.
  return t && Apply(doc, {t}, edits, false);
}

// A caret and anchor both at 4 mean that nothing is selected; 4 and 7 enclose three characters,
// and edits then go to the text itself. The template never qualifies.
bool IsTypingStyle(CDorvoDoc* doc, const std::vector<CTextObj*>& texts) {
  CTextObj* templ = Template(doc);
  if (!templ || texts.size() != 1) return false;
  const CTextObj* t = texts.front();
  return t != templ && !t->IsEditText() && t->caretPos >= 0 && t->caretPos == t->anchorPos;
}

// Replaces only the character fields, so the values must have been read from the text first. Its
// paragraph, box and editable entries stay.
void ReadTypingStyle(TextPageValues& v, const CTextObj& templ) {
  TextPageValues style = Read({const_cast<CTextObj*>(&templ)});
  v.face = style.face;
  v.size = style.size;
  v.fontType = style.fontType;
  v.color = style.color;
  v.bold = style.bold;
  v.italic = style.italic;
  v.autoKern = style.autoKern;
  v.letterSpacing = style.letterSpacing;
}

// With bold and an indent in one edit, bold goes to the template and the indent to the text. The
// halves are applied separately, so one may be refused while the other stands, and true means that
// at least one was taken.
bool ApplyTypingStyle(CDorvoDoc* doc, CTextObj* text, const TextPageEdits& e, bool recordUndo) {
  CTextObj* templ = Template(doc);
  // A read-only text takes no typing style either: nothing may be typed
  // into it.
  if (!templ || !text || ReadOnly(*text)) return false;
  TextPageEdits style, rest = e;
  // Clearing the source flag keeps the character edits out of the second Apply, which would
  // restyle the whole text.
  const auto take = [](auto& from, auto& to) {
    to = from;
    from.set = false;
  };
  take(rest.face, style.face);
  take(rest.size, style.size);
  take(rest.fontType, style.fontType);
  take(rest.color, style.color);
  take(rest.bold, style.bold);
  take(rest.italic, style.italic);
  take(rest.autoKern, style.autoKern);
  take(rest.letterSpacing, style.letterSpacing);
  bool done = false;
  if (style.Any() && Apply(doc, {templ}, style, false)) {
    // Set only once the template has taken the style, so a refused style does not change which
    // text it belongs to.
    CTextObj::SetTypingStyleText(text);
    done = true;
  }
  // Apply stands before `done` in the expression, as the other order would skip it whenever the
  // template had been changed.
  if (rest.Any()) done = Apply(doc, {text}, rest, recordUndo) || done;
  return done;
}

// A shown 0.5 with step -1 and minimum 0 gives 0, not -0.5; a mixed field with step 1 gives 1. The
// minimum must not exceed 32767, or std::clamp is undefined.
double SpinStep(const Mixed<double>& shown, int step, double minimum) {
  const double from = shown.determined && std::isfinite(shown.value) ? shown.value : 0.0;
  return std::clamp(from + step, minimum, 32767.0);
}

double SpinMinimum(const TextPageValues& v, bool indent) {
  if (!indent) return -32767.0;
  // `seen` tells an empty selection from a mixed one: with no texts the minimum stays -32767,
  // while static and dynamic texts together count as fields and get 0.
  const bool field = v.textType.seen && !v.textType.Is(CTextContent::kStatic);
  return field || v.deviceFonts.Is(true) ? 0.0 : -32767.0;
}

}  // namespace text_page
