// Author-component data set up as the component panels leave it: a
// parameter with its exported flag and value, a constant with its type.
#pragma once

#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "model/dorvo_obj.h"

namespace kovrin::test {

// A parameter of `type`; with a value, the parameters object holds it.
inline void AddComponentParameter(CDorvoObj& o, const char16_t* name, int type, const char16_t* associated,
                                  bool exported, const CQJValue* value = nullptr) {
  CComponentArrays& c = o.GetComponentArraysMutable();
  c.paramNames.push_back(CString(name));
  c.paramTexts2.push_back(CString());
  c.paramTexts3.push_back(CString());
  c.paramTypes.push_back(type);
  c.paramControlKinds.push_back(1);
  c.paramTexts4.push_back(CString());
  c.paramTexts5.push_back(CString());
  c.paramAssociated.push_back(CString(associated));
  c.paramExported.push_back(exported);
  c.paramFlags2.push_back(false);
  if (value) o.GetParametersObject(true)->SetProperty(CString(name), *value, false);
}

// An exported constant of `type` whose value is the text `value`.
inline void AddComponentConstant(CDorvoObj& o, const char16_t* name, int type, const char16_t* value) {
  CComponentArrays& c = o.GetComponentArraysMutable();
  c.constNames.push_back(CString(name));
  c.constTypes.push_back(type);
  c.constValues.push_back(CString(value));
  c.constExported.push_back(true);
  c.constTexts2.push_back(CString());
}

}  // namespace kovrin::test
