// The script properties of text objects: the text, its kind and options,
// the box and the embedding choices. Other names are the symbol's.
#include "base/values/color.h"
#include "components/values/qj_value.h"
#include "model/doc_root.h"
#include "text/text_obj.h"

namespace {

const char16_t* const kTypeNames[] = {u"static", u"dynamic", u"input"};

CString LineTypeOf(const CTextContent& t) {
  if (t.password) return CString(u"password");
  if (t.multiline) return CString(t.wordWrap ? u"multiline" : u"multiline no wrap");
  return CString(u"single line");
}

struct EmbedBit {
  const char16_t* property;
  const char16_t* word;
  BYTE bit;
};
constexpr EmbedBit kEmbedBits[] = {{u"embedUppercase", u"uppercase", 1},
                                   {u"embedLowercase", u"lowercase", 2},
                                   {u"embedDigits", u"digits", 4},
                                   {u"embedPunctuation", u"punctuation", 8}};

bool Is(const CString& n, const char16_t* a, const char16_t* b = nullptr) { return n == a || (b && n == b); }

}  // namespace

bool CTextObj::GetScriptProperty(const CString& name, CQJValue& out) {
  if (name == u"boxHeightOriginal") {
    out = CQJValue(boxHeight);
  } else if (name == u"boxWidthOriginal") {
    out = CQJValue(boxWidth / 20.0);
  } else if (name == u"boxLines") {
    out = CQJValue(boxLines);
  } else if (name == u"border") {
    out = CQJValue(border);
  } else if (name == u"embedFonts") {
    out = CQJValue(!UsesDeviceFonts());
  } else if (name == u"useDeviceFonts") {
    out = CQJValue(UsesDeviceFonts());
  } else if (Is(name, u"html", u"renderAsHTML")) {
    out = CQJValue(html);
  } else if (Is(name, u"maxChars", u"maxCharacters")) {
    out = CQJValue(charLimit);
  } else if (name == u"multiline") {
    out = CQJValue(multiline);
  } else if (name == u"password") {
    out = CQJValue(password);
  } else if (name == u"selectable") {
    out = CQJValue(selectable);
  } else if (Is(name, u"variable", u"variableName")) {
    out = CQJValue(variableName);
  } else if (Is(name, u"text", u"htmltext")) {
    out = CQJValue(GetDisplayText());
  } else if (name == u"textColor") {
    out = CQJValue::FromUnsigned(GetSelColor().GetARGB());
  } else if (Is(name, u"type", u"textType")) {
    out = CQJValue(CString(kTypeNames[textType >= 0 && textType <= 2 ? textType : 0]));
  } else if (name == u"lineType") {
    out = CQJValue(LineTypeOf(*this));
  } else if (name == u"embedGroups") {
    CString words;
    if (embedFlags == 47) {
      words = u"all";
    } else {
      for (const EmbedBit& b : kEmbedBits) {
        if (!(embedFlags & b.bit)) continue;
        if (!words.IsEmpty()) words += u" ";
        words += b.word;
      }
      if (embedFlags & 16) {
        if (!words.IsEmpty()) words += u" ";
        words += u"specified";
      }
    }
    out = CQJValue(words);
  } else if (name == u"embedAll") {
    out = CQJValue(embedFlags == 47);
  } else if (name == u"embedSpecified") {
    out = CQJValue((embedFlags & 16) ? embedCharacters : CString());
  } else if (name == u"embedCharacters") {
    out = CQJValue(GetEmbedCharactersText());
  } else if (name == u"wordwrap") {
    out = CQJValue(wordWrap);
  } else {
    for (const EmbedBit& b : kEmbedBits) {
      if (name == b.property) {
        out = CQJValue((embedFlags & b.bit) != 0);
        return true;
      }
    }
    return CSymbolObj::GetScriptProperty(name, out);
  }
  return true;
}

bool CTextObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  CQJValue current;
  if (GetScriptProperty(name, current) && current.LooseEquals(value)) return true;
  bool relayout = true;
  bool embedding = false;
  auto setFlag = [&](bool& field, bool v) {
    if (field == v) return;
    field = v;
    InvalidateLayout();
  };
  if (name == u"boxHeightOriginal") {
    boxHeight = value.ToInt();
  } else if (name == u"boxWidthOriginal") {
    SetRightMargin(value.ToNumber());
  } else if (name == u"boxLines") {
    boxLines = value.ToInt();
    InvalidateLayout();
  } else if (name == u"border") {
    setFlag(border, value.ToBoolean());
  } else if (name == u"embedFonts") {
    setFlag(deviceFonts, !value.ToBoolean());
  } else if (name == u"useDeviceFonts") {
    setFlag(deviceFonts, value.ToBoolean());
  } else if (Is(name, u"html", u"renderAsHTML")) {
    setFlag(html, value.ToBoolean());
  } else if (Is(name, u"maxChars", u"maxCharacters")) {
    charLimit = value.ToInt();
    relayout = false;
  } else if (name == u"multiline") {
    setFlag(multiline, value.ToBoolean());
    relayout = false;
  } else if (name == u"password") {
    setFlag(password, value.ToBoolean());
    relayout = false;
  } else if (name == u"selectable") {
    setFlag(selectable, value.ToBoolean());
    relayout = false;
  } else if (Is(name, u"variable", u"variableName")) {
    SetVariableName(value.ToString());
    relayout = false;
  } else if (Is(name, u"text", u"htmltext")) {
    SetText(value.ToString());
  } else if (name == u"textColor") {
    CColor c;
    c.SetARGB(DWORD(value.ToNumber()) | 0xFF000000u);
    SetSelColor(c);
  } else if (Is(name, u"type", u"textType")) {
    const CString t = value.ToString();
    for (int k = 0; k < 3; ++k) {
      if (t.CompareNoCase(CString(kTypeNames[k])) == 0 && textType != k) {
        textType = k;
        InvalidateLayout();
      }
    }
  } else if (name == u"lineType") {
    const CString t = value.ToString();
    if (t.CompareNoCase(CString(u"single line")) == 0) {
      setFlag(multiline, false);
    } else if (t.CompareNoCase(CString(u"multiline")) == 0) {
      setFlag(multiline, true);
      setFlag(wordWrap, true);
    } else if (t.CompareNoCase(CString(u"multiline no wrap")) == 0) {
      setFlag(multiline, true);
      setFlag(wordWrap, false);
    } else if (t.CompareNoCase(CString(u"password")) == 0) {
      setFlag(password, true);
    }
  } else if (name == u"wordWrap") {
    setFlag(wordWrap, value.ToBoolean());
  } else if (name == u"embedAll") {
    embedFlags = value.ToBoolean() ? BYTE(47) : BYTE(~47);
    embedding = true;
  } else if (name == u"embedSpecified") {
    const CString chars = value.ToString();
    SetEmbedCharacters(chars);
    embedFlags = chars.IsEmpty() ? BYTE(embedFlags & ~16) : BYTE(embedFlags | 16);
    embedding = true;
  } else {
    bool found = false;
    for (const EmbedBit& b : kEmbedBits) {
      if (name != b.property) continue;
      embedFlags = value.ToBoolean() ? BYTE(embedFlags | b.bit) : BYTE(embedFlags & ~b.bit);
      embedding = found = true;
    }
    if (!found) return CSymbolObj::SetScriptProperty(name, value);
  }
  if (embedding) return true;
  if (relayout) {
    RelayoutNow();
    Invalidate();
  }
  CDorvoObj* root = GetDocObj();
  if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) {
    doc->RefreshStatus();
    doc->SetModifiedFlag(true);
  }
  return true;
}
