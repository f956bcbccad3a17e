// The script properties of text objects: the text, its kind and options,
// the box and the embedding choices, and the methods that read the
// formats of a range. Other names are the symbol's.
#include "base/values/color.h"
#include "components/values/qj_array.h"
#include "components/values/qj_value.h"
#include "model/doc_root.h"
#include "model/dorvo_script_object.h"
#include "model/script_bridge.h"
#include "text/font_style.h"
#include "text/text_obj.h"
#include "text/text_script_props.h"

namespace {

// The index is the value held in textType. The getter and the setter both use this table, so a new
// kind needs its word at the matching index and wider bounds in the checks that stop at 2.
const char16_t* const kTypeNames[] = {u"static", u"dynamic", u"input"};

// The order of the tests decides the answer: a password text reads "password" even when it is also
// multiline, and wordWrap matters once multiline is set.
CString LineTypeOf(const CTextContent& t) {
  if (t.password) return CString(u"password");
  if (t.multiline) return CString(t.wordWrap ? u"multiline" : u"multiline no wrap");
  return CString(u"single line");
}

// Ties one bit of embedFlags to the property that reads and sets it and to the word that
// embedGroups lists for it.
struct EmbedBit {
  const char16_t* property;
  const char16_t* word;
  BYTE bit;
};
// The row order is the word order of embedGroups: flags of 5 (1 + 4) read as "uppercase digits".
constexpr EmbedBit kEmbedBits[] = {{u"embedUppercase", u"uppercase", 1},
                                   {u"embedLowercase", u"lowercase", 2},
                                   {u"embedDigits", u"digits", 4},
                                   {u"embedPunctuation", u"punctuation", 8}};

// Matches a name against one spelling or two; without a second spelling `b` stays null and is not
// compared.
bool Is(const CString& n, const char16_t* a, const char16_t* b = nullptr) { return n == a || (b && n == b); }

// Declared ahead because the installer below takes the addresses of both functions before their
// bodies appear.
bool GetTextScriptProperty(CDorvoObj& object, const CString& name, CQJValue& out);
bool SetTextScriptProperty(CDorvoObj& object, const CString& name, const CQJValue& value);

}  // namespace

void InstallTextScriptProperties() {
  ScriptPropertyTable table;
  table.get = &GetTextScriptProperty;
  table.set = &SetTextScriptProperty;
  RegisterScriptPropertyTable(table);
}

namespace {

// ---- the text-format getters ------------------------------------------------------------------

const char16_t* const kRenderModeNames[] = {u"Vector", u"Vector Aligned", u"Pixel", u"Pixel Smooth", u"FlashType",
                                            u"FlashType Aligned"};

// The bound keeps a mode of 6 or more from reading past the table; such a mode gives an empty
// string.
CString RenderModeName(BYTE mode) { return mode < 6 ? CString(kRenderModeNames[mode]) : CString(); }

// The fallback stands in for a missing argument, not for one passed as undefined, which still goes
// through ToInt.
int IntArg(const CQJValueArray& args, size_t i, int fallback) { return i < args.size() ? args[i].ToInt() : fallback; }

// Unsigned on purpose: opaque red, 0xFFFF0000, must reach the script as 4294901760 and not as a
// negative number.
CQJValue ColorValue(const CColor& c) { return CQJValue::FromUnsigned(c.GetARGB()); }

// Null when the script object does not belong to a text, so the four methods below test it first
// and then leave their result undefined.
CTextObj* TextOf(CQJObjectBase* self) { return DYNAMIC_DOWNCAST(CTextObj, MovieObjectOfScript(self)); }

// getTextFormat(begin, end): an object with the range's common formats;
// what the range mixes is left out.
void TextFormatGetter(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  // Cleared before any early return, so a call on something other than a text yields undefined.
  result = CQJValue();
  CTextObj* t = TextOf(self);
  if (!t) return;
  int begin = IntArg(args, 0, 0), end = IntArg(args, 1, 2147483647);
  if (begin < 0) begin = 0;
  // A negative end means up to the end of the text, the same as leaving the argument out.
  if (end < 0) end = 2147483647;
  CQJObjectHandle h = GetScriptGlobalObject();
  CQJObjectBase* o = h.GetPointer();
  auto set = [&](const char16_t* name, const CQJValue& v) { o->SetProperty(CString(name), v, false); };
  static const char16_t* const kAlign[] = {u"left", u"center", u"right", u"full"};
  // The value is an index into kAlign. Anything outside 0 to 3 has no word, and "align" is then
  // not set.
  const int align = t->GetAlignmentInRange(begin, end);
  if (align >= 0 && align <= 3) set(u"align", CQJValue(CString(kAlign[align])));
  if (const int bold = t->GetBoldInRange(begin, end); bold != CTextContent::kMixedInt) set(u"bold", CQJValue(bold != 0));
  // A negative colour value is no usable colour, so the property is skipped rather than turned
  // into a number.
  if (const CColor c = t->GetColorInRange(begin, end); c.GetValue() >= 0) set(u"color", ColorValue(c));
  // The font type is reported along with the face: a range without one common face gets neither of
  // the two properties.
  if (const CString face = t->GetFontNameInRange(begin, end); !face.IsEmpty()) {
    set(u"font", CQJValue(face));
    set(u"fontType", CQJValue(RenderModeName(t->GetFontTypeInRange(begin, end))));
  }
  if (const double indent = t->GetIndentInRangePixels(begin, end); indent != CTextContent::kMixedDouble)
    set(u"indent", CQJValue(indent));
  if (const int italic = t->GetItalicInRange(begin, end); italic != CTextContent::kMixedInt)
    set(u"italic", CQJValue(italic != 0));
  if (const double leading = t->GetLineSpacingInRange(begin, end); leading != CTextContent::kMixedDouble)
    set(u"leading", CQJValue(leading));
  set(u"leftMargin", CQJValue(t->GetLeftMargin(0)));
  set(u"rightMargin", CQJValue(t->boxWidth / 20.0));
  // The size is compared with the marker for mixed values first, since that marker is an ordinary
  // int and would otherwise reach the script as a size.
  if (const int size = t->GetFontSizeInRange(begin, end); size != CTextContent::kMixedInt) set(u"size", CQJValue(size));
  result = CQJValue(h);
}

// getTextAttr(name, begin, end): one format of the range; undefined when
// the range mixes it.
void TextAttrGetter(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CTextObj* t = TextOf(self);
  if (!t || args.empty()) return;
  const CString name = args[0].ToString();
  const int begin = IntArg(args, 1, 0);
  // The getters used here take the last character inclusively, while the script passes an end that
  // is not part of the range. Arguments 2 and 5 thus give begin 2 and last 4; begin alone gives
  // that one character; neither gives the whole text.
  const int last = args.size() > 2 ? IntArg(args, 2, 0) - 1 : args.size() > 1 ? begin : 2147483647;
  // Stores a yes or no answer unless the range mixes it; the result then stays undefined as set at
  // the top. `number` does the same for measures.
  auto flag = [&](int v) {
    if (v != CTextContent::kMixedInt) result = CQJValue(v != 0);
  };
  auto number = [&](double v) {
    if (v != CTextContent::kMixedDouble) result = CQJValue(v);
  };
  if (name == u"aliasText") {
    // Answers for the whole text from its first font run, whatever range was passed, and is false
    // for device fonts. The test for an empty list must come before the access to run 0.
    result = CQJValue(!t->UsesDeviceFonts() && !t->fontRuns.empty() && IsAlignedFontType(t->fontRuns[0].fontType));
  } else if (name == u"alignment") {
    static const char16_t* const kAlign[] = {u"left", u"center", u"right", u"Justification"};
    const int align = t->GetAlignmentInRange(begin, last);
    if (align >= 0 && align <= 3) result = CQJValue(CString(kAlign[align]));
  } else if (name == u"autoKern") {
    flag(t->GetAutoKernInRange(begin, last));
  } else if (name == u"bold") {
    flag(t->GetBoldInRange(begin, last));
  } else if (name == u"characterSpacing") {
    number(t->GetCharacterSpacingInRange(begin, last));
  } else if (name == u"face") {
    const CString face = t->GetFontNameInRange(begin, last);
    if (!face.IsEmpty()) result = CQJValue(face);
  } else if (name == u"fontType") {
    // Unlike the formats that go through `flag` or `number`, this one gives a string in any case:
    // empty when the value is not one of the six modes.
    result = CQJValue(RenderModeName(t->GetFontTypeInRange(begin, last)));
  } else if (name == u"fillcolor") {
    const CColor c = t->GetColorInRange(begin, last);
    if (c.GetValue() >= 0) result = ColorValue(c);
  } else if (name == u"indent") {
    number(t->GetIndentInRangePixels(begin, last));
  } else if (name == u"italic") {
    flag(t->GetItalicInRange(begin, last));
  } else if (name == u"leftMargin") {
    result = CQJValue(t->GetLeftMargin(0));
  } else if (name == u"lineSpacing") {
    number(t->GetLineSpacingInRange(begin, last));
  } else if (name == u"rightMargin") {
    // boxWidth is held in twentieths of a pixel, so a width of 2000 reads as 100. The range plays
    // no part.
    result = CQJValue(t->boxWidth / 20.0);
  } else if (name == u"rotation") {
    result = CQJValue(t->orientation == 1);
  } else if (name == u"size") {
    const int size = t->GetFontSizeInRange(begin, last);
    if (size != CTextContent::kMixedInt) result = CQJValue(size);
  }
}

// ---- the text-format setters --------------------------------------------------------------

// The render mode a name gives (-1: a name no mode has).
int RenderModeOf(const CString& name) {
  // Case is ignored, so "pixel smooth" gives 3. The result is an index into the same table that
  // RenderModeName reads.
  for (int m = 0; m < 6; ++m)
    if (name.CompareNoCase(CString(kRenderModeNames[m])) == 0) return m;
  return -1;
}

// Turns a word into the alignment number, ignoring case. `full` is the caller's own word for 3,
// because the two setters use different ones. "left" needs no test: it and unknown words end at 0.
int AlignmentOf(const CString& word, const char16_t* full) {
  if (word.CompareNoCase(CString(u"right")) == 0) return 2;
  if (word.CompareNoCase(CString(u"center")) == 0) return 1;
  if (word.CompareNoCase(CString(full)) == 0) return 3;
  return 0;
}

CColor PackedColor(const CQJValue& v) {
  CColor c;
  // The alpha byte is forced to opaque, so a script can pass plain RGB: 0x00FF00 becomes
  // 0xFF00FF00. An alpha given by the script is overwritten.
  c.SetARGB(v.ToUInt() | 0xFF000000u);
  return c;
}

// Ends a format change. The layout is marked stale first so that RelayoutNow has something to
// redo, and the repaint is asked for after the new layout exists.
void FormatChanged(CTextObj& t) {
  t.InvalidateLayout();
  t.RelayoutNow();
  t.Invalidate();
  t.SetModifiedUp();
}

// setTextFormat(format, begin, end): each format the object defines,
// applied over [begin, end).
void TextFormatSetter(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CTextObj* t = TextOf(self);
  if (!t || args.empty()) return;
  int begin = IntArg(args, 1, -1), end = IntArg(args, 2, -1);
  if (begin < 0) begin = 0;
  // A missing end arrives as -1 and becomes the end of the text. With a begin of 3 and no end, the
  // format covers everything from 3 on, whereas setTextAttr would change one character.
  if (end < 0) end = 2147483647;
  const CQJObjectHandle format = args[0].ToObjectHandle();
  CQJObjectBase* f = format.GetPointer();
  // An argument that gives no object changes nothing, and the text is not marked modified.
  if (!f) return;
  // True when the format object has the property with a defined value. Anything else leaves that
  // format of the range as it is, so a script can pass an object with just the formats it wants
  // changed.
  auto get = [&](const char16_t* name, CQJValue& v) { return f->GetProperty(CString(name), v, false) && !v.IsUndefined(); };
  CQJValue v;
  if (get(u"align", v)) t->SetAlignmentInRange(begin, end, AlignmentOf(v.ToString(), u"full"));
  if (get(u"bold", v)) t->SetBoldInRange(begin, end, v.ToBoolean());
  if (get(u"color", v)) t->SetColorInRange(begin, end, PackedColor(v));
  if (get(u"font", v)) t->SetFontNameInRange(begin, end, v.ToString());
  if (get(u"fontType", v))
    if (const int mode = RenderModeOf(v.ToString()); mode >= 0) t->SetFontTypeInRange(begin, end, BYTE(mode));
  if (get(u"indent", v)) t->SetIndentInRange(begin, end, v.ToNumber());
  if (get(u"italic", v)) t->SetItalicInRange(begin, end, v.ToBoolean());
  if (get(u"leading", v)) t->SetLineSpacingInRange(begin, end, v.ToNumber());
  // Applies to the text as a whole: begin and end are not passed on.
  if (get(u"rightMargin", v)) t->SetRightMargin(v.ToNumber());
  if (get(u"size", v)) t->SetFontSizeInRange(begin, end, v.ToInt());
  // Run once after all the formats, so that several changes cost a single relayout.
  FormatChanged(*t);
}

// setTextAttr(name, value, begin, end): one format over a range (the whole
// text; the one character at `begin`; or [begin, end)).
void TextAttrSetter(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CTextObj* t = TextOf(self);
  if (!t || args.size() < 2) return;
  const CString name = args[0].ToString();
  const CQJValue& value = args[1];
  // An undefined value is refused here, before the conversions below could turn it into false or a
  // number and apply that.
  if (name.IsEmpty() || value.IsUndefined()) return;
  int begin = 0, end = 2147483647;
  if (args.size() == 3) {
    begin = args[2].ToInt();
    // One index means one character: 4 gives the range from 4 up to, but not including, 5.
    end = begin + 1;
  } else if (args.size() >= 4) {
    begin = args[2].ToInt();
    end = args[3].ToInt();
    if (end < 0) end = 2147483647;
  }
  if (name == u"aliasText") {
    if (!t->IsEditText()) return;
    const BYTE mode = t->UsesDeviceFonts() ? BYTE(0) : t->GetSelFontTypeForExport();
    // The aligned variants exist for vector and FlashType rendering (0 and 1, 4 and 5). The pixel
    // modes 2 and 3 have none, so the call ends without a change.
    if (mode == 2 || mode == 3) return;
    const bool on = value.ToBoolean();
    // Stays within the family the text already uses: from mode 4 or 5, true gives 5 and false
    // gives 4; from 0 or 1, true gives 1 and false gives 0. Device fonts were counted as mode 0
    // above.
    t->SetSelFontType(mode >= 4 ? BYTE(on ? 5 : 4) : BYTE(on ? 1 : 0));
  } else if (name == u"alignment") {
    t->SetAlignmentInRange(begin, end, AlignmentOf(value.ToString(), u"justify"));
  } else if (name == u"autoKern") {
    t->SetAutoKernInRange(begin, end, value.ToBoolean());
  } else if (name == u"bold") {
    t->SetBoldInRange(begin, end, value.ToBoolean());
  } else if (name == u"characterSpacing") {
    t->SetCharacterSpacingInRange(begin, end, value.ToNumber());
  } else if (name == u"face") {
    t->SetFontNameInRange(begin, end, value.ToString());
  } else if (name == u"fontType") {
    const int mode = RenderModeOf(value.ToString());
    // An unknown mode name must stop here; cast to a BYTE, -1 would become 255.
    if (mode < 0) return;
    t->SetFontTypeInRange(begin, end, BYTE(mode));
  } else if (name == u"fillColor") {
    t->SetColorInRange(begin, end, PackedColor(value));
  } else if (name == u"italic") {
    t->SetItalicInRange(begin, end, value.ToBoolean());
  } else if (name == u"lineSpacing") {
    t->SetLineSpacingInRange(begin, end, value.ToNumber());
  } else if (name == u"fontSize") {
    t->SetFontSizeInRange(begin, end, value.ToInt());
  } else if (name == u"indent") {
    t->SetSelIndent(value.ToNumber());
  } else if (name == u"leftMargin") {
    t->SetSelIndent(-value.ToNumber());
  } else if (name == u"rightMargin") {
    t->SetRightMargin(value.ToNumber());
  } else if (name == u"rotation") {
    t->orientation = value.ToBoolean() ? 1 : 0;
    return;
  } else {
    // An unknown name leaves at once, so it causes neither a relayout nor a modified mark.
    return;
  }
  FormatChanged(*t);
}

// Kept apart from the setters below so that looking up a getter leaves the document's modified
// state alone.
constexpr NativeScriptMethod kTextMethods[] = {
    {u"getTextFormat", &TextFormatGetter},
    {u"getTextAttr", &TextAttrGetter},
};

// Reading these marks the movie modified.
constexpr NativeScriptMethod kTextSetters[] = {
    {u"setTextFormat", &TextFormatSetter},
    {u"setTextAttr", &TextAttrSetter},
};

// Does nothing for a text without a document object, or when that object is not a document root.
void MarkDocumentModified(CTextObj& t) {
  CDorvoObj* root = t.GetDocObj();
  if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) {
    doc->RefreshStatus();
    doc->SetModifiedFlag(true);
  }
}

// Looks the name up as a method. The two tables are static, so they are built once and serve every
// text. False lets the caller go on to the plain properties.
bool GetTextMethod(CTextObj& t, const CString& name, CQJValue& out) {
  static NativeScriptMethodTable table(kTextMethods);
  static NativeScriptMethodTable setters(kTextSetters);
  if (table.Find(name, out)) return true;
  if (!setters.Find(name, out)) return false;
  // Done when the script fetches the method, before it is called and whatever the call then does.
  MarkDocumentModified(t);
  return true;
}

// False means the name is not known here or the object is not a text, and leaves the name to be
// answered elsewhere. Methods are tried before properties, so a method name would hide a property
// spelled the same.
bool GetTextScriptProperty(CDorvoObj& object, const CString& name, CQJValue& out) {
  auto* t = DYNAMIC_DOWNCAST(CTextObj, &object);
  if (!t) return false;
  if (GetTextMethod(*t, name, out)) return true;
  if (name == u"boxHeightScaled") {
    out = CQJValue(t->GetBoxHeightScaled());
  } else if (name == u"boxWidthScaled") {
    out = CQJValue(t->GetBoxWidthScaled());
  } else if (name == u"boxHeightOriginal") {
    out = CQJValue(t->boxHeight);
  } else if (name == u"boxWidthOriginal") {
    out = CQJValue(t->boxWidth / 20.0);
  } else if (name == u"boxLines") {
    out = CQJValue(t->boxLines);
  } else if (name == u"border") {
    out = CQJValue(t->border);
  } else if (name == u"embedFonts") {
    out = CQJValue(!t->UsesDeviceFonts());
  } else if (name == u"useDeviceFonts") {
    out = CQJValue(t->UsesDeviceFonts());
  } else if (Is(name, u"html", u"renderAsHTML")) {
    out = CQJValue(t->html);
  } else if (Is(name, u"maxChars", u"maxCharacters")) {
    out = CQJValue(t->charLimit);
  } else if (name == u"multiline") {
    out = CQJValue(t->multiline);
  } else if (name == u"password") {
    out = CQJValue(t->password);
  } else if (name == u"selectable") {
    out = CQJValue(t->selectable);
  } else if (Is(name, u"variable", u"variableName")) {
    out = CQJValue(t->variableName);
  } else if (Is(name, u"text", u"htmltext")) {
    out = CQJValue(t->GetDisplayText());
  } else if (name == u"textColor") {
    // Reads the colour of the selection, the same target the setter writes to.
    out = CQJValue::FromUnsigned(t->GetSelColor().GetARGB());
  } else if (Is(name, u"type", u"textType")) {
    // A textType outside 0 to 2 reads as "static" instead of indexing past the table.
    out = CQJValue(CString(kTypeNames[t->textType >= 0 && t->textType <= 2 ? t->textType : 0]));
  } else if (name == u"lineType") {
    out = CQJValue(LineTypeOf(*t));
  } else if (name == u"embedGroups") {
    CString words;
    // "all" stands for exactly 47. Any other combination is spelled out bit by bit, so 3 gives
    // "uppercase lowercase" and 63 gives the four group words followed by "specified".
    if (t->embedFlags == 47) {
      words = u"all";
    } else {
      for (const EmbedBit& b : kEmbedBits) {
        if (!(t->embedFlags & b.bit)) continue;
        if (!words.IsEmpty()) words += u" ";
        words += b.word;
      }
      if (t->embedFlags & 16) {
        if (!words.IsEmpty()) words += u" ";
        words += u"specified";
      }
    }
    out = CQJValue(words);
  } else if (name == u"embedAll") {
    out = CQJValue(t->embedFlags == 47);
  } else if (name == u"embedSpecified") {
    // The stored characters count only while bit 16 is set; without it the property reads empty
    // even if characters are kept.
    out = CQJValue((t->embedFlags & 16) ? t->embedCharacters : CString());
  } else if (name == u"embedCharacters") {
    out = CQJValue(t->GetEmbedCharactersText());
  } else if (name == u"wordwrap") {
    out = CQJValue(t->wordWrap);
  } else {
    // Names without a branch above are looked up among the four group properties; a name not found
    // there ends in false.
    for (const EmbedBit& b : kEmbedBits) {
      if (name == b.property) {
        out = CQJValue((t->embedFlags & b.bit) != 0);
        return true;
      }
    }
    return false;
  }
  return true;
}

bool SetTextScriptProperty(CDorvoObj& object, const CString& name, const CQJValue& value) {
  auto* t = DYNAMIC_DOWNCAST(CTextObj, &object);
  if (!t) return false;
  CQJValue current;
  // Writing the value a property already has succeeds without a relayout. The comparison is loose,
  // so the string "12" matches a stored 12. A name that cannot be read skips the comparison and
  // goes on to the branches.
  if (GetTextScriptProperty(object, name, current) && current.LooseEquals(value)) return true;
  // Cleared by the branches that need no layout and repaint at once; the document is still marked
  // modified for them.
  bool relayout = true;
  bool embedding = false;
  // Marks the layout stale on a real change only, so setting a flag to its present value costs
  // nothing.
  auto setFlag = [&](bool& field, bool v) {
    if (field == v) return;
    field = v;
    t->InvalidateLayout();
  };
  if (name == u"boxHeightScaled") {
    t->SetBoxHeightScaled(value.ToNumber(), false);
  } else if (name == u"boxWidthScaled") {
    t->SetBoxWidthInPlace(value.ToNumber(), true);
  } else if (name == u"boxHeightOriginal") {
    t->SetBoxHeight(value.ToInt(), false);
  } else if (name == u"boxWidthOriginal") {
    t->SetBoxWidthInPlace(value.ToNumber(), false);
  } else if (name == u"boxLines") {
    t->SetBoxLines(value.ToInt(), false);
  } else if (name == u"border") {
    setFlag(t->border, value.ToBoolean());
  } else if (name == u"embedFonts") {
    // deviceFonts is the one stored flag; embedFonts is its opposite, so the value is negated here
    // and again when read.
    setFlag(t->deviceFonts, !value.ToBoolean());
  } else if (name == u"useDeviceFonts") {
    setFlag(t->deviceFonts, value.ToBoolean());
  } else if (Is(name, u"html", u"renderAsHTML")) {
    setFlag(t->html, value.ToBoolean());
  } else if (Is(name, u"maxChars", u"maxCharacters")) {
    t->charLimit = value.ToInt();
    relayout = false;
  } else if (name == u"multiline") {
    setFlag(t->multiline, value.ToBoolean());
    relayout = false;
  } else if (name == u"password") {
    setFlag(t->password, value.ToBoolean());
    relayout = false;
  } else if (name == u"selectable") {
    setFlag(t->selectable, value.ToBoolean());
    relayout = false;
  } else if (Is(name, u"variable", u"variableName")) {
    t->SetVariableName(value.ToString());
    relayout = false;
  } else if (Is(name, u"text", u"htmltext")) {
    t->SetText(value.ToString());
  } else if (name == u"textColor") {
    CColor c;
    // Made opaque like PackedColor. As a result 0xFF0000 does not equal an opaque red read back as
    // 0xFFFF0000, and the early comparison lets such a write through.
    c.SetARGB(DWORD(value.ToNumber()) | 0xFF000000u);
    t->SetSelColor(c);
  } else if (Is(name, u"type", u"textType")) {
    const CString word = value.ToString();
    for (int k = 0; k < 3; ++k) {
      // A word that matches no kind leaves textType as it was, and the layout is marked stale only
      // if the kind differs.
      if (word.CompareNoCase(CString(kTypeNames[k])) == 0 && t->textType != k) {
        t->textType = k;
        t->InvalidateLayout();
      }
    }
  } else if (name == u"lineType") {
    const CString word = value.ToString();
    if (word.CompareNoCase(CString(u"single line")) == 0) {
      setFlag(t->multiline, false);
    } else if (word.CompareNoCase(CString(u"multiline")) == 0) {
      // Both flags are written because LineTypeOf tells the two multiline kinds apart by wordWrap
      // alone.
      setFlag(t->multiline, true);
      setFlag(t->wordWrap, true);
    } else if (word.CompareNoCase(CString(u"multiline no wrap")) == 0) {
      setFlag(t->multiline, true);
      setFlag(t->wordWrap, false);
    } else if (word.CompareNoCase(CString(u"password")) == 0) {
      setFlag(t->password, true);
    }
  } else if (name == u"wordWrap") {
    setFlag(t->wordWrap, value.ToBoolean());
  } else if (name == u"embedAll") {
    t->embedFlags = value.ToBoolean() ? BYTE(47) : BYTE(~47);
    embedding = true;
  } else if (name == u"embedSpecified") {
    const CString chars = value.ToString();
    t->SetEmbedCharacters(chars);
    // Bit 16 follows the characters: flags of 3 with "abc" become 19, and an empty string takes
    // the bit away again while the other bits stay.
    t->embedFlags = chars.IsEmpty() ? BYTE(t->embedFlags & ~16) : BYTE(t->embedFlags | 16);
    embedding = true;
  } else {
    bool found = false;
    for (const EmbedBit& b : kEmbedBits) {
      if (name != b.property) continue;
      // Changes one bit and keeps the rest: with flags of 5, turning embedDigits off leaves 1.
      t->embedFlags = value.ToBoolean() ? BYTE(t->embedFlags | b.bit) : BYTE(t->embedFlags & ~b.bit);
      embedding = found = true;
    }
    // Returns before the relayout and the modified mark below, since nothing of the text was
    // changed.
    if (!found) return false;
  }
  if (embedding) return true;
  if (relayout) {
    t->RelayoutNow();
    t->Invalidate();
  }
  MarkDocumentModified(*t);
  return true;
}

}  // namespace
