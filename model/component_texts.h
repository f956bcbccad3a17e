// The ActionScript an author component generates from its parameters,
// constants and wizard files: run ahead of (and after) its hook scripts at
// design time, and written into the movie's script on export. Every line
// ends in CR LF.
#pragma once

#include "platform/cstring.h"

class CDorvoObj;

// Parameter and constant type codes; the definition file names them.
enum EComponentValueType : int {
  COMPONENT_TYPE_GROUP = 0,
  COMPONENT_TYPE_INT = 1,
  COMPONENT_TYPE_NUMBER = 2,
  COMPONENT_TYPE_STRING = 3,
  COMPONENT_TYPE_BOOLEAN = 4,
  COMPONENT_TYPE_COLOR = 5,
  COMPONENT_TYPE_DOCUMENTATION = 6,
  COMPONENT_TYPE_OBJECT_PROPERTIES = 7,
  COMPONENT_TYPE_FILE_LIST = 8,
  COMPONENT_TYPE_FILE_OPEN = 9,
  COMPONENT_TYPE_FOLDER = 10,
};

// Wizard file kinds 1 to 8 and their names ("Qmv", "Image" ...); empty for
// other kinds.
constexpr int kWizardFileKindCount = 8;
CString WizardFileKindName(int kind);

// Object-literal mode: "parameters = {name:value,...};" from the parameters
// object's values; statement mode: "parameters.name=<first associated
// property>;" lines that read the driven properties into the parameters.
CString BuildParametersOpening(bool objectLiteral);
CString BuildParameterText(CDorvoObj& object, bool objectLiteral, bool exportedOnly);
CString BuildParametersClosing(bool objectLiteral);
// "const name:Type=value;" per named constant.
CString BuildConstantText(const CDorvoObj& object, bool exportedOnly);
CString BuildFilesOpening();
CString BuildFilesClosing();
// "files.Kind=[...];" for each of the eight kinds, when the object has
// wizard files.
CString BuildFileText(const CDorvoObj& object, bool exportedOnly);

// The whole text one hook run executes: constants and the file lists (when
// the hook text is not empty), the parameter statements (with the update
// preamble), the hook text, and (with the apply epilogue) the assignments
// that write each changed parameter to its associated properties.
CString BuildHookCode(CDorvoObj& object, const CString& hookText, bool applyEpilogue, bool updatePreamble);
