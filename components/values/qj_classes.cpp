#include "components/values/qj_classes.h"

#include "components/values/qj_array.h"

void CQJFunction::CallMethod(CQJValue& result, CQJScope* callerScope, const CString& name,
                             const CQJValueArray& args) {
  if (name == u"apply" || name == u"call") {
    result = CQJValue();
    return;
  }
  CQJObject::CallMethod(result, callerScope, name, args);
}

void CQJFunctionNative::Invoke(CQJValue& result, CQJScope* scope, const CQJValueArray& args) {
  result = m_callback ? m_callback(scope, args) : CQJValue();
}

bool CQJGlobal::GetProperty(const CString& name, CQJValue& out, bool /*ownOnly*/) const {
  if (name == u"_global") {
    out = CQJValue(true);
    return true;
  }
  return CQJObjectBase::GetProperty(name, out, true);
}

CQJObjectBase* CreateStoredQJObject(int classCode) {
  switch (classCode) {
    case 1:
    case 7:
      return new CQJArray(nullptr);
    case 2:
      return new CQJGlobal(nullptr);
    case 3:
      return new CQJObject(nullptr);
    case 4:
      return new CQJFunction(nullptr);
    case 5:
      return new CQJFunctionNative(nullptr);
    case 6:
      return new CQJFunctionScripted(nullptr);
    case 8:
      return new CQJTextFormat(nullptr);
    default:
      return nullptr;
  }
}
