// The library content the pickers list: the active movie's library items of
// a kind, each drawn by itself at the pickers' item size.
#pragma once

#include <functional>

class CDocObj;

// Installs the pickers' source; `activeMovie` answers the root of the movie
// the frame shows (null: none).
void InstallLibraryPickerSource(std::function<CDocObj*()> activeMovie);
