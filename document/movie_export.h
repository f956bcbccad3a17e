// Export of a movie into files: the SWF (compressed when the movie asks and
// its version allows), and the HTML page with its SWF beside it. No export
// writes over the movie it is made from. Files are
// written beside their target and renamed over it, so a failed export
// leaves an older file as it was.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CDocObj;

// What an export says when something it did not foresee stopped it: "The
// export stopped at content it could not write; the movie may be damaged."
inline constexpr UINT kExportStoppedText = 20730;

// The SWF of the whole movie; false with a message when the compile fails.
bool CompileMovieToSwf(CDocObj& movie, const CString& outputPath, std::vector<BYTE>& swf, CString* error);
// The whole movie compiled for the built-in player to test (with the support
// that brings its trace lines to the debug output); its local loads resolve
// in `loadFolder`. False with a message when the compile fails.
bool CompileMovieForTest(CDocObj& movie, const CString& loadFolder, std::vector<BYTE>& swf, CString* error);
// A movie file (ours, or its backup) read into a temporary root and
// compiled as CompileMovieForTest does, its loads resolving beside it: what
// a previewed movie gets when it loads a movie file. False with a message
// when it cannot be read or compiled.
bool CompileMovieFileForPreview(const CString& path, std::vector<BYTE>& swf, CString* error);
// "CWS": the body after the 8-byte header deflated; the length field keeps
// the uncompressed length.
std::vector<BYTE> CompressSwf(const std::vector<BYTE>& swf);
bool ExportMovieToSwf(CDocObj& movie, const CString& path, CString* error);
// The stand-alone player program (empty when it is not installed).
CString StandalonePlayerPath();
// A projector: the stand-alone player program with the movie's SWF (as its
// SWF export writes it) appended, written as a program file the user may
// run. False with the reason when the player is missing or the compile
// fails; an older file stays as it was.
bool ExportMovieToProjector(CDocObj& movie, const CString& path, CString* error);
// The movie compiled as its export would be ("<name>.swf", "Untitled.swf"
// for a movie without a name, moved by half the stage when it is offset to
// suit use as a movie clip) and the writer's size report of it; false with
// the reason when the compile fails.
bool BuildExportSizeReport(CDocObj& movie, CString& report, CString* error);
// The movie as a video file (MPEG-4 in AVI): every frame as the built-in
// player shows it at the stage's size and the movie's rate. The file is
// written whole or not at all.
bool ExportMovieToAvi(CDocObj& movie, const CString& path, CString* error);
// The AVI settings as the export uses them: the picture size (0 x 0: the
// stage's own) and the compressor with its values.
void MovieAviSize(const CDocObj& movie, int& width, int& height);
struct SVideoEncoding;
SVideoEncoding MovieAviEncoding(const CDocObj& movie);
// The page at `htmlPath` and its SWF (the movie's specified SWF file, else
// the page's name with ".swf"), written together: when one of them cannot
// be written, neither file changes. Neither may be the movie's own file.
bool ExportMovieToHtml(CDocObj& movie, const CString& htmlPath, CString* error);
// Where the page's SWF goes. A movie file is outside input: the SWF file it
// names may only be a path relative to the page's folder that stays inside
// it; anything else gives an empty path and the message.
CString HtmlSwfPath(const CDocObj& movie, const CString& htmlPath, CString* error);
// The movie's HTML template file: the default one, or the custom one when
// it lies in the template folder or the movie's own folder (a bare name is
// looked for there); else empty with the message.
CString ResolveMovieHtmlTemplate(const CDocObj& movie, CString* error);
// The same for a stored template name (as the movie or the settings hold
// it) and the folder of the movie it came with.
CString ResolveStoredHtmlTemplate(const CString& stored, const CString& movieFolder, CString* error);
// Whether two paths name the same file (the same text when either does not
// exist yet).
bool IsSameFile(const CString& a, const CString& b);
// Writes bytes into a file through a temporary beside it.
bool WriteFileAtomically(const CString& path, const void* data, size_t size, CString* error);
// Whether a file whose name the export makes up beside the one the user
// chose (a page's SWF, a frame of a sequence, the files of a publish) may
// be written: not when it is a link that leads out of its folder (an
// archive unpacked into the folder may have planted one). Sets `error`.
bool CheckMadeUpOutputName(const CString& path, CString* error);
