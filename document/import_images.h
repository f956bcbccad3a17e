// The image importers' shared steps: the library item of an imported
// bitmap, and animated GIF files as timed frame objects.
#pragma once

#include <functional>
#include <vector>

#include "base/content/smart_handle.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CBitsJPEG;
class CDocObj;
class CDorvoObj;
class CSymbolObj;
struct SGifAnimation;

// A library image item for an imported bitmap: pixels already in the
// library are shared, an equivalent item stands for the new one, another
// item of the name makes the name unique. The item kept, or null.
CDorvoObj* AddImportedImageItem(CDocObj& doc, const CSmartHandle<CBitsJPEG>& bits, const CString& name);
// A GIF of several images as a movie clip, a scene or a group, as the
// profile's "InsertGIF" options choose (a movie clip into the library).
CDorvoObj* InsertAnimatedGif(CDocObj& doc, const CString& full, const SGifAnimation& gif, bool toLibrary,
                             UINT& messageId);
// Fills `target` with one graphic per image of the GIF, shown and hidden
// at their frames when `timed`; kind 0 group, 1 movie clip, 2 scene.
CDorvoObj* BuildGifClip(CDocObj& doc, CSymbolObj* target, int kind, bool timed, const SGifAnimation& gif,
                        bool hasBackground, DWORD background, bool singleImage, bool mixedImage);

// What the GIF import's options dialog shows and gives back.
struct SGifImportChoice {
  int kind = 1;       // 0 one object per frame in a group, 1 movie clip, 2 new scene
  int imageMode = 1;  // 0 frames as stored, 1 transparent pixels filled, 2 full size
  bool includeBackground = false;
  bool masked = false;
  bool toLibrary = false;   // kinds 0 and 2 cannot be chosen then
  int frameCount = 0;
  std::vector<int> frames;  // the images to import, ascending; all at first
  CString information;      // the file's description for "Show File Information..."
};
// The user interface installs the dialog (null removes it); it answers
// false for Cancel. Without one the stored options are used as they are.
using GifImportChooser = std::function<bool(SGifImportChoice&)>;
void SetGifImportChooser(GifImportChooser chooser);
// The description of a GIF's screen and images that the dialog shows.
CString GifInformationText(const CString& path, const SGifAnimation& gif);
