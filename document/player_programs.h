// The stand-alone player programs that play a movie outside the program:
// the player of the export version ("brevlin_<version>", else "brevlin")
// or a custom one the Player preferences chose from the players' folder.
// The choice is stored in "Options": "DefaultPlayer" (1: the custom
// player) and "CustomPlayer" (its file name in that folder).
#pragma once

#include <vector>

#include "platform/cstring.h"

// The custom player's file name when one is chosen, else empty.
CString GetCustomPlayer();
bool IsCustomPlayerUnset();
void SetCustomPlayer(const CString& fileName);
void ClearCustomPlayer();

// The folder of the player programs: where the installed stand-alone player
// lies, else the program's own folder (ending in '/').
CString PlayerProgramFolder();
// The player programs of `folder`: runnable files whose names begin with
// "brevlin", sorted by name.
std::vector<CString> FindPlayerPrograms(const CString& folder);

// Starts a stand-alone player on `file` in the file's folder: the custom
// player when one is chosen and can be started, else the player of SWF
// `version` (8 when below 1), else the plain player. False with the reason
// when none could be started.
bool OpenInPlayer(const CString& file, int version, CString* error);

class CDocObj;
// Test in Player with the custom player: the movie exported into the
// Test/Load movie folder as "<movie name>.swf" and opened in the player.
// False with the reason when it could not be written or played.
bool TestMovieInCustomPlayer(CDocObj& movie, CString* error);
