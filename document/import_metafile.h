// Metafile pictures (EMF and WMF) into a movie: each figure the metafile
// reader finds becomes a graphic with its brush's fill and its pen's line,
// together in a group named after the file (a lone figure stands alone),
// placed at the centre of the stage or added to the library.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CDocObj;
class CDorvoObj;

// The new object (or library item); null with `messageId` 7185 when the
// file cannot be read or draws nothing, or there is no timeline to place it in.
CDorvoObj* InsertMetafileDrawing(CDocObj& doc, const CString& full, bool toLibrary, UINT& messageId);
