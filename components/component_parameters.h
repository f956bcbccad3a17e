// Parameter values of author components: converting a value when its
// parameter's definition changes, replacing an object's definitions, and
// changing values the way the Parameters panel does (one undo step, then
// the component's apply hooks).
#pragma once

#include <utility>
#include <vector>

#include "components/component_definition.h"
#include "components/values/qj_value.h"

class CDorvoObj;

// The colour a new colour parameter gets: opaque, red 122, green 186,
// blue 255 (0xAARRGGBB).
constexpr DWORD kDefaultParameterColor = 0xFF7ABAFFu;

// `value` made to fit a parameter of type `type` edited with `control`
// (whose control parameters are `controlParams`) that had type `oldType`
// (-1: a new parameter).
CQJValue ConvertParameterValue(const CQJValue& value, int oldType, int type, int control,
                               const CString& controlParams);

// Replaces the object's parameter definitions by `entries` and converts
// the values of its parameters object to the new definitions. Entries
// without a name, type or control are dropped.
void ApplyParameterDefinitions(CDorvoObj& object, const std::vector<SComponentParameter>& entries);

// Writes an authoring panel's definition into the object: when its
// parameters differ from the object's, they replace them as
// ApplyParameterDefinitions does (values converted, wizard flags staying
// with the positions); the rest of the definition is written as it is.
void ApplyComponentDefinition(CDorvoObj& object, const CComponentDefinition& definition);

// The value of a parameter (undefined when it has none).
CQJValue GetParameterValue(CDorvoObj& object, const CString& name);

// Sets parameter values as the Parameters panel does: one undo step
// ("Change property for " and the object's name), the values into the
// parameters object (recorded as changed), then the component's apply
// hooks. Values equal to the current ones are left out; false when nothing
// changed or the parameters are read-only. `undoLabel`, when given, names
// the undo step instead.
bool ChangeParameterValues(CDorvoObj& object, const std::vector<std::pair<CString, CQJValue>>& values,
                           const CString& undoLabel = CString());

// A parameter's name as the authoring pages keep it: only letters, digits
// (by their Unicode classes) and '_', so that scripts can name it.
CString CleanParameterName(const CString& name);

// Whether a cell of the parameters page takes no input for a parameter of
// `type` edited with `control` (-1: none chosen): column 5 the control
// parameters, 6 the display parameters, 7 the associated property; every
// other column always takes input.
bool IsParameterCellDisabled(int column, int type, int control);
// The display parameters are meant one for each control parameter: true
// when both lists hold items and their counts differ (file types keep
// other texts there).
bool ParameterListsMismatch(int type, const CString& controlParams, const CString& displayParams);

// The editing controls that suit a parameter type (control codes, the
// first one the default); empty for an unknown type.
std::vector<int> ControlsForParameterType(int type);
// The control a parameter gets when its type is changed to `type`: the
// control it had when that suits the type, else the type's default.
int ControlFittingParameterType(int type, int control);
