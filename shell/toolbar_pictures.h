// The pictures of the toolbar buttons: small drawings of what each command
// does, drawn as the tool palette draws its tools (black strokes on a grid
// of 20 scaled to the button), so that neighbouring buttons can be told
// apart at a glance.
#pragma once

#include <wx/bitmap.h>

#include "platform/cstring.h"
#include "platform/types.h"

namespace toolbar_pictures {

// The picture of `command` at `size` pixels square with a transparent
// background; an invalid bitmap for a command without a drawing of its own.
wxBitmap Draw(UINT command, int size = 16);

// The picture that stands for a panel (by its key) on a tab too narrow for
// its name; a small window for a panel without a drawing of its own.
wxBitmap DrawPanel(const CString& panelKey, int size = 16);

}  // namespace toolbar_pictures
