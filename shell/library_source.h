// The library content the pickers list: the active movie's library items of
// a kind, each drawn by itself at the pickers' item size.
#pragma once

#include <functional>

class CDorvoDoc;

// Installs the pickers' source and their properties editor (solid colours
// and stroke styles have one); `activeMovie` answers the movie the frame
// shows (null: none). An empty function removes both.
void InstallLibraryPickerSource(std::function<CDorvoDoc*()> activeMovie);
