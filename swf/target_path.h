// Target paths of timelines in their two notations: the slash form that
// SetTarget and SWF 4 variable paths use ("/clip/inner", "../a") and the
// dotted form of later scripts ("_root.clip.inner", "_parent.a").
#pragma once

#include "platform/cstring.h"

// Dotted form of a slash-syntax path ("/" -> "_root", "../" -> "_parent",
// "./" dropped); dotted text is returned trimmed and otherwise unchanged.
CString ResolveTargetPath(const CString& path);
// Slash form ("_root" -> "/", "_parent" -> ".."); "." and "./" give the
// empty path; a trailing "/" is removed from paths of two or more characters.
CString MakeRelativeTargetPath(const CString& path);
// Dotted form, a trailing "." removed from paths of two or more characters.
CString MakeDottedTargetPath(const CString& path);
// `path` resolved against `base` with the separator "/" or ".".
CString JoinTargetPath(const CString& base, const CString& path, char16_t separator);
// "_t<n>", the temporary that stands in for register n below SWF 5.
CString FormatTempName(int n);
