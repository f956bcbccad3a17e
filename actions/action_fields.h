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

// The modifier words of a declaration, in script order: intrinsic, native,
// the first access word that is set (public, private, protected,
// internal), final, override, static; each followed by a blank.
struct SDeclarationModifiers {
  bool isIntrinsic = false, isNative = false;
  bool isPublic = false, isPrivate = false, isProtected = false, isInternal = false;
  bool isFinal = false, isOverride = false, isStatic = false;
};
CString DeclarationModifierText(const SDeclarationModifiers& m);
