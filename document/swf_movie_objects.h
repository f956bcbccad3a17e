// The conversion of one placement of an imported SWF file into a movie
// object: shapes become graphics, sprites movie clips (or, with the
// placement applied, groups showing the sprite's frame of the moment),
// texts text objects (static texts whose font is unknown groups of letter
// shapes). Installed into the movie model so that symbols and scenes can
// import timelines.
#pragma once

#include "model/swf_timeline_import.h"

CDorvoObj* CreateMovieObject(const CPlaceObject& place, CDorvoObj* parent, CCharacterMap& map, bool applyPlacement,
                             const SSwfImportOptions& options, int holdingFrame);
// Makes CreateMovieObject the model's conversion (idempotent).
void InstallSwfMovieObjectFactory();
