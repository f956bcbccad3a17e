// Helpers that the action kinds share for their fields: archive reads of
// single values, string arrays, list-text placeholders and the modifier
// words of declarations.
#pragma once

#include <vector>

#include "platform/archive.h"
#include "platform/cstring.h"

int32_t ReadActionInt32(CArchive& ar);
BYTE ReadActionByte(CArchive& ar);
CString ReadActionText(CArchive& ar);
// An array of strings: its count in the archive's count form, then each
// string.
void WriteActionTexts(CArchive& ar, const std::vector<CString>& texts);
std::vector<CString> ReadActionTexts(CArchive& ar);
// `field`, or the text of string `placeholder` when it is empty.
CString TextOrPlaceholder(const CString& field, unsigned placeholder);

// The frame fields of older goto and if-frame-loaded records, which kept a
// text per frame mode and an expression that overrode the number or label.
struct SOlderFrameFields {
  CString scene;
  int32_t mode = 0;
  CString number, label, expression, relative;
  int32_t expressionFlag = 0;
};
// Stored scene names of the oldest layouts become the scene labels of
// today ("_NEXT_SCENE_" is "<next scene>"); other names valid label names.
CString TranslateOlderSceneName(const CString& stored);
// The mode and frame text that the older fields stand for (an expression
// frame is a frame number); `fields.mode` is updated.
CString ResolveOlderFrameText(SOlderFrameFields& fields);

// The modifiers of var, const and method declarations, in their stored
// order; the declarations add their own flags after kModifierCount.
enum EDeclarationModifier : int {
  kIntrinsic,
  kPublic,
  kPrivate,
  kProtected,
  kInternal,
  kStatic,
  kFinal,
  kOverride,
  kNative,
  kModifierCount
};
// The modifier words of a declaration whose flags (one byte each, indexed
// by EDeclarationModifier) are `flags`, in script order: intrinsic,
// native, the first access word that is set (public, private, protected,
// internal), final, override, static; each followed by a blank.
CString DeclarationModifierText(const BYTE* flags);
