// The image importers' shared steps: the library item of an imported
// bitmap, and animated GIF files as timed frame objects.
#pragma once

#include <functional>
#include <vector>

#include "base/content/smart_handle.h"
#include "platform/cstring.h"
#include "platform/types.h"
#include "document/import_options.h"

class CBitsJPEG;
class CColor;
struct CRect;
class CDocObj;
class CDorvoObj;
class CSymbolObj;
struct SGifAnimation;

// What an import that brings nothing in answers: the file's kind is not
// supported, or the user cancelled.
inline constexpr UINT kImportNotSupported = 7185;
inline constexpr UINT kImportCancelled = 7102;

// A library image item for an imported bitmap: pixels already in the
// library are shared, an equivalent item stands for the new one, another
// item of the name makes the name unique. The item kept, or null.
CDorvoObj* AddImportedImageItem(CDocObj& doc, const CSmartHandle<CBitsJPEG>& bits, const CString& name);
// A rectangle over `frameTwips` in `colour`, at the back of `parent`: the
// background or mask an import puts behind the content.
void AddImportRectangle(CDorvoObj* parent, const CRect& frameTwips, const CColor& colour, const CString& name);
// A GIF of several images as a movie clip, a scene or a group, as the
// profile's "InsertGIF" options choose (a movie clip into the library).
CDorvoObj* InsertAnimatedGif(CDocObj& doc, const CString& full, const SGifAnimation& gif, bool toLibrary,
                             UINT& messageId);
// Fills `target` with one graphic per image of the GIF, shown and hidden
// at their frames when `timed`; kind 0 group, 1 movie clip, 2 scene. Each
// image remembers `fileName` and its frame there for a later reload.
CDorvoObj* BuildGifClip(CDocObj& doc, CSymbolObj* target, int kind, bool timed, const SGifAnimation& gif,
                        bool hasBackground, DWORD background, bool singleImage, bool mixedImage,
                        const CString& fileName = CString());

// The description of a GIF's screen and images that the dialog shows.
CString GifInformationText(const CString& path, const SGifAnimation& gif);
