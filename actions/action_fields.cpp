/*
 * Reads and writes action fields in an archive and turns stored values into the text that actions
 * use. The list writer and reader form a pair: a count, then each string in order, so a change to
 * one needs the same change in the other. The helpers for older records work on values already
 * read and touch no archive.
 */
#include "actions/action_fields.h"

#include "actions/action_factory.h"
#include "model/util/script_text.h"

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

CString TranslateOlderSceneName(const CString& stored) {
  static const struct {
    const char16_t* stored;
    const char16_t* label;
  } kScenes[] = {{u"_THIS_SCENE_", u"<current scene>"},
                 {u"_FIRST_SCENE_", u"<first scene>"},
                 {u"_LAST_SCENE_", u"<last scene>"},
                 {u"_NEXT_SCENE_", u"<next scene>"},
                 {u"_PREV_SCENE_", u"<previous scene>"}};
  for (const auto& s : kScenes) {
    if (stored == s.stored) return CString(s.label);
  }
  // The match above is exact, so a stored name that differs even in case ends up here.
  return MakeValidLabelName(stored);
}

CString ResolveOlderFrameText(SOlderFrameFields& f) {
  // The modes: 0 frame number, 1 frame label, 2 relative to the current
  // frame.
  if (f.mode == 0) f.expression = f.number;
  // With mode 1, label "a", expression "i+1" and the flag set, the mode becomes 0 and "i+1" is
  // returned. Mode 2 still returns its relative text.
  if (f.expressionFlag != 0) {
    if (f.mode == 1) f.mode = 0;
    f.number = f.expression;
  }
  switch (f.mode) {
    case 0: return f.number;
    case 1: return f.label;
    case 2: return f.relative;
    // An unknown mode yields empty text and stays in the struct unchanged.
    default: return CString();
  }
}

// The array must hold at least kModifierCount bytes, since kNative, the last index, is read.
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
