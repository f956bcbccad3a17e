// The toolkit takes menu and tool ids below 0x7FFF only, while the
// program's command ids run up to 0xFFFF. Commands below 20000 keep their
// number; larger ones are given ids from 20000 up, in the order they are
// first asked for, for the life of the process. Window ids of the program
// stay below 20000.
#pragma once

#include "platform/types.h"

inline constexpr int kFirstMappedWxId = 20000;
inline constexpr int kLastMappedWxId = 0x7FFE;

// The toolkit id of a command.
int WxIdFromCommand(UINT command);
// The command of a toolkit id (0 for ids that are no command: negative
// ones, or mapped ids never given out).
UINT CommandFromWxId(int id);
