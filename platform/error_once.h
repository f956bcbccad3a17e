// Error messages shown once per key: a batch of files or a compile that
// meets the same fault many times says so once. At most 100 keys are kept;
// once 100 were reported nothing more is shown until the next reset.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

// Shows the text of `stringId` in an error box unless `key` was reported
// since the last reset; true when it was shown.
bool ShowErrorOnce(const CString& key, UINT stringId);
// Forgets every key (a compile or an import of the next file starts).
void ResetErrorOnce();
