// Target paths of movie clips in the two script notations (slash: "/a/b",
// "../x"; dot: "_root.a.b", "_parent.x") and the built-in movie-clip
// properties by their fixed property index.
#pragma once

#include "platform/cstring.h"

// Index 0..21 of a movie-clip property name ("_x" ... "_ymouse"), compared
// without regard to case; -1 for other names.
int GetMovieClipPropertyIndex(const CString& name);
// As above, also accepting the name without its leading "_".
int GetMovieClipPropertyIndexLenient(const CString& name);
// "x" for index 0; empty outside 0..21.
CString GetMovieClipPropertyKey(int index);
// "_x" for index 0; "_" outside 0..21.
CString GetMovieClipPropertyName(int index);
bool IsWritableClipProperty(int index, int swfVersion);
bool IsNumericClipProperty(int index);
bool IsBooleanClipProperty(int index);

CString MakeDotTargetPath(const CString& path, bool targetNames);
CString NormalizeDotTargetPath(const CString& path);
CString MakeSlashTargetPath(const CString& path, bool clean);
CString MakeSlashTargetPathCleaned(const CString& path);
CString MakeSlashTargetPathVerbatim(const CString& path);
CString NormalizeSlashTargetPath(const CString& path);
// "/a/b/v" becomes "/a/b:v", "/v" becomes "/:v".
CString ToSlashVariableReference(const CString& path);
// Joins a path to a base with "/" or "." and normalizes the result.
CString JoinTargetPath(const CString& base, const CString& path, const CString& separator);
CString MakeSlashVariablePath(const CString& target, const CString& name);
CString MakeSlashVariablePathForIndex(const CString& target, int n);

// The conversions under the names that the writer, the actions, the script
// compiler and the player use for them.
// Dot notation (slash paths rewritten, "/" becoming "_root" and ".." becoming
// "_parent"); segments are cleaned as target names when `targetNames` is set,
// else as member names.
inline CString ResolveTargetPath(const CString& path, bool targetNames = false) {
  return MakeDotTargetPath(path, targetNames);
}
// The slash form that SetTarget and SWF 4 variable paths use.
inline CString MakeRelativeTargetPath(const CString& path) { return NormalizeSlashTargetPath(path); }
// The dot form without a trailing ".".
inline CString MakeDottedTargetPath(const CString& path) { return NormalizeDotTargetPath(path); }
