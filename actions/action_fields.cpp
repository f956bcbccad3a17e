#include "actions/action_fields.h"

#include "actions/action_factory.h"

int32_t ReadActionInt32(CArchive& ar) {
  int32_t v = 0;
  ar >> v;
  return v;
}

BYTE ReadActionByte(CArchive& ar) {
  BYTE b = 0;
  ar >> b;
  return b;
}

CString ReadActionText(CArchive& ar) {
  CString s;
  ar >> s;
  return s;
}

void WriteActionTexts(CArchive& ar, const std::vector<CString>& texts) {
  ar.WriteCount(texts.size());
  for (const CString& t : texts) ar << t;
}

std::vector<CString> ReadActionTexts(CArchive& ar) {
  // Every stored text takes at least its length byte.
  const DWORD_PTR n = ar.ReadCountFor(1);
  std::vector<CString> texts;
  for (DWORD_PTR i = 0; i < n; ++i) texts.push_back(ReadActionText(ar));
  return texts;
}

CString TextOrPlaceholder(const CString& field, unsigned placeholder) {
  return field.IsEmpty() ? GetActionCommandText(placeholder) : field;
}

CString DeclarationModifierText(const BYTE* flags) {
  CString text;
  if (flags[kIntrinsic]) text += u"intrinsic ";
  if (flags[kNative]) text += u"native ";
  if (flags[kPublic]) {
    text += u"public ";
  } else if (flags[kPrivate]) {
    text += u"private ";
  } else if (flags[kProtected]) {
    text += u"protected ";
  } else if (flags[kInternal]) {
    text += u"internal ";
  }
  if (flags[kFinal]) text += u"final ";
  if (flags[kOverride]) text += u"override ";
  if (flags[kStatic]) text += u"static ";
  return text;
}
