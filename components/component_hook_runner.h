// The runner of author-component hooks: builds the code of a hook (its text
// with the generated parameter, constant and file statements), runs it in
// the design-time script engine on the object's script object, and keeps the
// object's hooks-failed flag. Installed into the movie object model, which
// hands every hook run to it.
#pragma once

#include "platform/cstring.h"

class CDorvoObj;

// Installs the runner where no runner is installed (idempotent).
void InstallComponentHookRunner();

// The message of the last hook that failed, with the name of the hook
// ("<path>::<object> <label>: <message>"); empty when the last run
// succeeded. The authoring panels show it.
CString GetLastComponentHookError();
// True while a hook script runs.
bool IsComponentHookRunning();
