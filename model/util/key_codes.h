// The named key codes of the Key object (Key.LEFT, Key.ENTER ...). The
// compiler folds them into numbers and the player gives them to movies that
// read them at run time, so both take them from this one table.
#pragma once

#include <cstddef>
#include <string_view>

// The code of a named key, or -1 when `name` names none. `ignoreCase`
// compares the name without regard to case (as scripts and players below
// SWF 7 do).
int NamedKeyCode(std::string_view name, bool ignoreCase);
// The name of the i-th named key code (in capitals), or null past the last.
const char* NamedKeyAt(size_t i);
