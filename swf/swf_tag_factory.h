// The tag factory of the SWF reader: one tag header, the object for its code,
// and the body read through a cursor bounded by the tag's length.
#pragma once

#include "platform/types.h"

class CChild;
class CTag;
class CSwfArchive;

// Reads the tag at the reader's position; null when its header cannot be
// read or its body reader failed (the reader then stands at the tag's end).
// `wantedId` -1 reads every tag in full; another id reads only the
// character of that id in full.
CTag* ReadSwfTag(CSwfArchive& ar, CChild* parent, int wantedId);

// Creates the tag object of a code, for codes whose classes live in other
// subsystems (shapes, bitmaps, buttons, fonts, texts). A registered creator
// replaces the built-in one; null from a creator means "not known".
using SwfTagCreator = CTag* (*)(WORD code, CSwfArchive& ar);
void RegisterSwfTagCreator(WORD code, SwfTagCreator creator);
