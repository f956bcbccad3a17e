// Metafile pictures (EMF and WMF) into a movie: each figure the metafile
// reader finds becomes a graphic with its brush's fill and its pen's line,
// together in a group named after the file (a lone figure stands alone),
// placed at the centre of the stage or added to the library.
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "platform/types.h"

class CDocObj;
class CDorvoObj;

// The options of the metafile import (profile section "InsertEMF").
struct SMetafileImportChoice {
  bool mergeAsOneShape = false;  // all figures in one graphic
  bool textAsShape = false;      // kept for the texts the reader will read
  bool newScene = false;         // the drawing in a new scene of its own
};
// The user interface installs the options dialog (null removes it); it
// answers false for Cancel. Without one the stored options are used.
using MetafileImportChooser = std::function<bool(SMetafileImportChoice&)>;
void SetMetafileImportChooser(MetafileImportChooser chooser);

// The new object (or library item); null with `messageId` 7185 when the
// file cannot be read or draws nothing, or there is no timeline to place
// it in, and 7102 when the options dialog was cancelled.
CDorvoObj* InsertMetafileDrawing(CDocObj& doc, const CString& full, bool toLibrary, UINT& messageId);
