// What the SWF output of a text reports in the compile's trace output: the
// transforms a device-font text cannot be shown through, and variable names
// that clash with script names.
#pragma once

#include "platform/cstring.h"

class CColorTransform;
class CMatrix3;
class CSwf;

// The message for a device-font text shown through `matrix` (rotation,
// skew, stretch); empty when the player shows it as it is.
CString DescribeDeviceFontMatrix(const CString& name, const CMatrix3& matrix);
// The message for a colour transform that changes alpha; empty otherwise.
CString DescribeDeviceFontAlpha(const CString& name, const CColorTransform& transform);

// The script language's name tests live above the text layer; the layer
// that knows them installs them (without them no name counts as reserved).
using TextScriptNameTest = bool (*)(const CString&);
void SetTextScriptNameTests(TextScriptNameTest keywordOrBuiltin, TextScriptNameTest memberName);

// The checks of a field's variable, reported in the writer's trace output:
// with `checkObjectName`, an object named as its variable (ignoring case);
// otherwise a name part that is a keyword or built-in, or a member name of
// the script objects.
void CheckTextVariableName(CSwf& w, const CString& objectName, const CString& variableName, const CString& namePart,
                           bool checkObjectName);
