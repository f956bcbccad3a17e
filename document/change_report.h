// The change report after a movie file was read: what the readers had to
// change so that the movie works here (replaced fonts, renamed variables
// and objects, object names that are reserved words, rewritten scripts,
// audio settings, scripts that could not be read or whose lines were cut).
#pragma once

#include <cstddef>

#include "platform/cstring.h"

// Each list of the report shows this many lines, then one that counts the
// rest.
inline constexpr size_t kChangeReportLinesPerList = 50;

class CDorvoObj;

// Builds the report from what the last load noted and empties those notes;
// empty when the load changed nothing.
CString BuildChangeReport();
// Notes the objects below `root` whose names are words of the script
// language: the movie keeps them, the report warns about them.
void NoteReservedObjectNames(CDorvoObj& root);
// Makes the names of the objects below `root` that scripts address valid
// script names, noting each one it changes for the report.
void CorrectObjectNames(CDorvoObj& root);
// Forgets what earlier loads noted (before a load).
void ClearChangeReportNotes();
