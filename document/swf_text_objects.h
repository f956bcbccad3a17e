// Texts of an imported SWF file as text objects: a static text (DefineText,
// DefineText2) whose font is known, and every edit text (DefineEditText),
// with the settings their tags carry and at the place the file shows them.
#pragma once

#include "platform/cstring.h"

class CCharacterMap;
class CDorvoObj;
class CEditTextCore;
class CMatrix3;
class CTextCore;
class CTextObj;

// What a font name of an SWF file says. Some tools write pixel fonts at a
// made-up height (5120 twips, or 20480) and put the real size in the name:
// "Word8S" at 5120 twips is "Word" at 8 pixels drawn smoothed.
struct SImportedFontName {
  CString name;
  int size = 0;         // the real size the name carries (pixels), 0 when none
  int renderMode = -1;  // 2 pixel, 3 pixel smoothed, -1 when the name says none
};
// The name is cut at its first ":" and loses a leading "@" (vertical CJK
// faces); the size rule needs at least one digit.
SImportedFontName ParseImportedFontName(const CString& name, int heightTwips);

// The text object of a static text, or null when its letters should become
// shapes instead: no record, a missing record, an unknown font of the first
// record, or a font that is neither kept nor installed. `placement` is the
// placement's matrix; `matrix` receives the object's own.
CTextObj* ImportStaticText(const CTextCore& text, CDorvoObj* parent, const CString& name, const CMatrix3& placement,
                           bool keepTexts, CMatrix3& matrix);

// The text object of an edit text (its font looked up in `map`): input
// text, or dynamic text when it has a variable or `name` (what the file
// calls the placed field), else static text; `matrix` receives the
// placement moved onto the centre of the field's box.
CTextObj* ImportEditText(const CEditTextCore& edit, const CCharacterMap& map, CDorvoObj* parent, const CString& name,
                         const CMatrix3& placement, CMatrix3& matrix);
