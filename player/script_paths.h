// Target paths, variables and movie-clip properties of the player's scripts:
// clips named by slash or dot paths, variables with a target part, the names
// the engine answers itself, and the properties of a clip by number.
#pragma once

#include <string>
#include <string_view>

#include "player/script_value.h"

class SPlayer;
class SObjectInstance;
struct SPlacedObject;
struct SSpriteThread;

// "_levelN" or "_flashN" (ASCII case ignored): N; -1 for other texts.
int GetLevelNumber(std::string_view text);
bool NameEquals(std::string_view a, std::string_view b, int version);

// start null means the root movie's root object.
SPlacedObject* ResolveTarget(SPlayer* p, SPlacedObject* start, std::string_view path, bool allowVariables);
SObjectInstance* ResolveTargetObject(SPlayer* p, SObjectInstance* start, std::string_view path, bool allowVariables);
// The clip and 0-based frame a frame text names ("label", "3", "/a/b:label").
SSpriteThread* FindFrameTarget(SPlayer* p, std::string_view text, SPlacedObject* start, int& frame);

bool GetVariable(SPlayer* p, SPlacedObject* scope, std::string_view name, SValue& out, bool quiet, bool asTarget,
                 bool splitPaths);
void SetVariable(SPlayer* p, SPlacedObject* scope, std::string_view name, const SValue& value, bool splitPaths);
// Deletes a variable by path; false when there was none.
bool DeleteVariable(SPlayer* p, SPlacedObject* scope, std::string_view name);
// The scroll of the edit field bound to variable `name` of `holder`'s
// timeline (ASCII case ignored): op 0 reads the first line shown (from 1),
// op 1 scrolls to line `value` (held to the lines there are; `value` then
// holds the line stored, from 0), op 2 reads the last first line there can
// be (from 1). False when no field is bound to that variable.
bool TextScrollProperty(SPlayer* p, SPlacedObject* holder, std::string_view name, int op, double& value);

// Properties by SWF number (0 _x ... 21 _ymouse).
constexpr int kLastClipProperty = 21;
double GetClipProperty(SPlayer* p, SPlacedObject* o, int n);
SValue GetPropertyValue(SPlayer* p, SPlacedObject* o, int n);
void SetPropertyValue(SPlayer* p, SPlacedObject* o, int n, const SValue& v);
void SetClipProperty(SPlayer* p, SPlacedObject* o, int n, double x);
int PropertyIndex(std::string_view name);  // "_x" -> 0, -1 for others
// "/a/b", "_level2/a/b" (with the level when withLevel or the level is not 0).
std::string TargetPath(SPlacedObject* o, bool withLevel);
// The dot form of the full path ("_level0.a.b").
std::string DotTargetPath(SPlacedObject* o);
// How the player's messages name an object: its path in dot syntax
// ("_root.a.b"; on another level "_level2.a.b") as UTF-8, its names read
// as UTF-8 when `utf8` (movies of SWF 6 and later) and in the ANSI code
// page before.
std::string DescribeObject(SPlacedObject* o, bool utf8);
// The level root above an object (its placed object under the display root).
SPlacedObject* LevelRootOf(SPlacedObject* o);
