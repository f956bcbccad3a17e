// Objects the archive has just made. Reading an object starts by resetting
// it, so that nothing of what it held survives beside what is read; an
// object made by its default constructor a moment ago holds nothing yet,
// and for the classes whose constructor ends in that very reset, doing it
// again is wasted work (reading a large undo state makes tens of thousands
// of them). A class declares this of itself and notes each object at the
// end of its default constructor; the object counts as just made while no
// movie object has been made since, and it has no parent and no children.
#pragma once

#include "platform/types.h"

class CDorvoObj;
struct CRuntimeClass;

// The default constructor of exactly `cls` (not of its subclasses) leaves
// what a reset before reading leaves.
void DeclareConstructedAsReset(const CRuntimeClass* cls);
// The serial the newest movie object was given.
ULONGLONG GetNewestRuntimeSerial();
// The end of a default constructor of a declared class.
void NoteJustMade(const CDorvoObj* object);
// `object` is as its default constructor left it, by the rule above.
bool IsJustMadeAsReset(const CDorvoObj& object);
