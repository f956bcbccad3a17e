// The old-expression conversion of action texts from older movies, which
// needs the script lexer; installed for the action model.
#pragma once

#include "platform/cstring.h"

CString ConvertOldExpressionText(const CString& text);
void InstallOldExpressionConversion();
