// The scripts of an imported SWF file as events: a frame's actions become a
// frame event of its timeline, a placement's clip events and a button's
// condition lists become handlers of the object they were built into. Each
// event receives its records through the action import.
#pragma once

#include <vector>

struct CActionRecord;
class CDefineButton;
class CEventObj;
class CPlaceObject;
class CSymbolObj;

// One frame event ("onFrame") of `timeline` for frame `frame` (counted from
// 0) holding the imported records, at the tail of its event list; with
// `initClip` an initialisation event of the frame ("onFrame (n, initClip)");
// with `afterPlacements` the event runs after the frame's objects are placed,
// as actions the file gave after its placements do. Null without records.
CEventObj* ImportFrameScriptEvent(CSymbolObj& timeline, int frame, const std::vector<CActionRecord>& records,
                                  bool initClip = false, bool afterPlacements = false);

// The handler kind and condition value a clip-event bit stands for.
struct SClipEventKind {
  enum { kNone, kLoad, kEnterFrame, kMouse } kind = kNone;
  unsigned condition = 0;  // for kMouse: the button-transition set
};
SClipEventKind ClipEventKindOf(unsigned bit, unsigned keyCode);

// Every set bit of every clip-event record of `place` as one self-form
// handler of `object`; the number of events made. The object's script is
// written from its events when any was made.
int ImportClipEvents(CSymbolObj& object, const CPlaceObject& place);

// Every condition list of `button` as one handler of `object` whose flags
// are the condition word; the number of events made.
int ImportButtonEvents(CSymbolObj& object, const CDefineButton& button);

// Installs the frame-script import for the movie model's timeline import.
void InstallSwfFrameScriptImport();
