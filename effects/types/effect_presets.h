// Effect preset files (".qfx"): one effect's stored record, after a marker
// byte 0xFF and the effect's language-neutral type name. Files of the old
// format hold the record alone; their type is the name of their folder.
#pragma once

#include <functional>

#include "platform/cstring.h"

class CDorvoObj;
class CEffectBase;
class CEffectList;
class CEffectObj;

// The effect of a language-neutral type name ("Move", "Fade", ...), owned by
// `owner`, or null for a name of no type this program makes.
CEffectObj* MakeEffectOfTypeName(const CString& typeName, CEffectList* owner);
// Writes the effect to `path` (never leaving a damaged file behind); the
// effect takes the file's title as its name. False with the message "Cannot
// save ..." when the file cannot be written.
bool SaveEffectFile(CEffectBase& effect, const CString& path);
// A new effect read from `path` for `owner` (not yet attached), named after
// the file; null when the file cannot be read, names no known type or holds
// a damaged record.
CEffectObj* LoadEffectFile(CEffectList* owner, const CString& path);
// Whether the file loads as an effect without asking the user anything (a
// file whose type must be asked for does not).
bool CanLoadEffectFile(const CString& path);
// Asks the user for the type of a file whose type name is no type of this
// program (an old file in a folder not named after its type); an empty
// answer loads nothing. The application installs one; without it such a
// file loads nothing.
void SetEffectTypePrompt(std::function<CString()> prompt);
// Reads the file's record into an existing effect of the same class; its
// start frame stays. False with the message "Cannot load ..." when the file
// cannot be read.
bool LoadEffectSettingsFromFile(CEffectBase& effect, const CString& name, const CString& path);
