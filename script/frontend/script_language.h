// What the parser and the source reader ask of the script compiler: its name
// tables and its include settings. They are defined with the compiler
// (script/compiler/script_names.cpp, include_options.cpp), which sits above
// the front end; the front end only needs these answers.
#pragma once

#include "platform/cstring.h"

// The identifier names a known class (the built-in class-name table, exact).
bool IsClassName(const CString& word);
// A movie-clip property name ("_x" ... "_ymouse", any letter case).
bool IsMovieClipPropertyName(const CString& word);

// The folder that #include names are resolved against after the movie's own
// folder: the chosen includes folder (Options/IncludesMode 1) or the user's
// documents folder followed by "includes"; with a trailing '/'.
CString GetIncludesBaseFolder();
// The user's documents folder, with a trailing '/'; empty when unknown.
CString GetUserDocumentsFolder();
