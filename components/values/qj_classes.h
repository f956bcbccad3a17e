// The classes of the design-time script engine that a stored value can name
// by its class code besides plain objects and arrays: functions (plain,
// native and scripted), text formats and the global object. Loading makes
// them without a global object and without their links, bodies or
// callbacks; only their properties come back.
#pragma once

#include "components/values/qj_object.h"

// A script function; as such it runs nothing.
class CQJFunction : public CQJObject {
 public:
  using CQJObject::CQJObject;

  CQJObjectBase* CreateInstance(CQJObjectBase* global) const override { return new CQJFunction(global); }
  CString GetClassName() const override { return CString(u"CQJFunction"); }
  int GetClassCode() const override { return 4; }
  bool IsFunction() const override { return true; }
  CString ToString() const override { return CString(u"[type Function]"); }
  // "apply" and "call" give undefined; other names as for any object.
  void CallMethod(CQJValue& result, CQJScope* callerScope, const CString& name, const CQJValueArray& args) override;

  // The locals of the scope the function was made in, and the function
  // that was running there.
  void SetDefiningScope(const CQJObjectHandle& locals, const CQJObjectHandle& outerFunction) {
    m_definingLocals = locals;
    m_outerFunction = outerFunction;
  }
  const CQJObjectHandle& GetDefiningLocals() const { return m_definingLocals; }
  const CQJObjectHandle& GetOuterFunction() const { return m_outerFunction; }

 private:
  CQJObjectHandle m_definingLocals;
  CQJObjectHandle m_outerFunction;
};

// A function whose call runs native code; one loaded from a movie has no
// callback and gives undefined.
class CQJFunctionNative : public CQJFunction {
 public:
  using Callback = CQJValue (*)(CQJScope* scope, const CQJValueArray& args);

  explicit CQJFunctionNative(CQJObjectBase* global = nullptr, Callback callback = nullptr)
      : CQJFunction(global), m_callback(callback) {}

  CQJObjectBase* CreateInstance(CQJObjectBase* global) const override { return new CQJFunctionNative(global); }
  CString GetClassName() const override { return CString(u"CQJFunctionNative"); }
  int GetClassCode() const override { return 5; }
  void Invoke(CQJValue& result, CQJScope* scope, const CQJValueArray& args) override;

 private:
  Callback m_callback;
};

// A function written in script. The body belongs to the evaluating back end;
// a function loaded from a movie has none, no parameters, and gives
// undefined.
class CQJFunctionScripted : public CQJFunction {
 public:
  using CQJFunction::CQJFunction;

  CQJObjectBase* CreateInstance(CQJObjectBase* global) const override { return new CQJFunctionScripted(global); }
  CString GetClassName() const override { return CString(u"CQJFunctionScripted"); }
  int GetClassCode() const override { return 6; }
};

// An instance of the "TextFormat" class: a plain object of its own class.
class CQJTextFormat : public CQJObject {
 public:
  using CQJObject::CQJObject;

  CQJObjectBase* CreateInstance(CQJObjectBase* global) const override { return new CQJTextFormat(global); }
  CString GetClassName() const override { return CString(u"CQJTextFormat"); }
  int GetClassCode() const override { return 8; }
};

// A global object as a stored value holds it: its own properties only, names
// compared exactly.
class CQJGlobal : public CQJObjectBase {
 public:
  using CQJObjectBase::CQJObjectBase;

  CQJObjectBase* CreateInstance(CQJObjectBase* global) const override { return new CQJGlobal(global); }
  CString GetClassName() const override { return CString(u"CQJGlobal"); }
  int GetClassCode() const override { return 2; }
  CString ToString() const override { return CString(u"[type Object]"); }
  bool IsCaseSensitive() const override { return true; }
  // "_global" reads true; every other name is looked up among the own
  // properties.
  bool GetProperty(const CString& name, CQJValue& out, bool ownOnly) const override;
};

// An empty, initialised-to-be object of a stored class code (1 and 7 an
// array, 2 a global object, 3 a plain object, 4 to 6 functions, 8 a text
// format); null for any other code.
CQJObjectBase* CreateStoredQJObject(int classCode);
