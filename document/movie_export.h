// Export of a movie into files: the SWF (compressed when the movie asks and
// its version allows), and the HTML page with its SWF beside it. Files are
// written beside their target and renamed over it, so a failed export
// leaves an older file as it was.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CDocObj;

// The SWF of the whole movie; false with a message when the compile fails.
bool CompileMovieToSwf(CDocObj& movie, const CString& outputPath, std::vector<BYTE>& swf, CString* error);
// "CWS": the body after the 8-byte header deflated; the length field keeps
// the uncompressed length.
std::vector<BYTE> CompressSwf(const std::vector<BYTE>& swf);
bool ExportMovieToSwf(CDocObj& movie, const CString& path, CString* error);
// The page at `htmlPath` and its SWF (the movie's specified SWF file, else
// the page's name with ".swf").
bool ExportMovieToHtml(CDocObj& movie, const CString& htmlPath, CString* error);
// Writes bytes into a file through a temporary beside it.
bool WriteFileAtomically(const CString& path, const void* data, size_t size, CString* error);
