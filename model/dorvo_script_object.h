// CQJDorvoObjObject: the script object that stands for a movie object in the
// design-time script engine. Property reads and writes go to the movie
// object's GetScriptProperty / SetScriptProperty; once the movie object is
// gone (deleted or queued for deletion) the script object is detached and
// answers no built-in property, while scripts may still hold it.
#pragma once

#include "components/values/qj_object.h"

class CDorvoObj;

class CQJDorvoObjObject : public CQJObjectBase {
 public:
  CQJDorvoObjObject(CQJObjectBase* global, CDorvoObj* object) : CQJObjectBase(global), m_pObject(object) {}

  CString GetClassName() const override { return CString(u"CQJDorvoObjObject"); }
  // The full path of the movie object; empty when detached.
  CString ToString() const override;
  bool GetProperty(const CString& name, CQJValue& out, bool ownOnly) const override;
  bool SetProperty(const CString& name, const CQJValue& value, bool onlyIfExists) override;
  void DetachMovieObject() override { m_pObject = nullptr; }
  CDorvoObj* GetWrappedObject() const override { return m_pObject; }

  // The properties scripts stored on the object itself (no movie object
  // lookup), for the movie object's own fallbacks.
  bool GetStoredProperty(const CString& name, CQJValue& out) const {
    return CQJObjectBase::GetProperty(name, out, true);
  }
  bool SetStoredProperty(const CString& name, const CQJValue& value) {
    return CQJObjectBase::SetProperty(name, value, false);
  }

 private:
  CDorvoObj* m_pObject;
};

// The movie object behind a script value or script object, or null.
CDorvoObj* MovieObjectOfScript(CQJObjectBase* scriptObject);
CDorvoObj* MovieObjectOfValue(const CQJValue& value);
// The script value of a movie object (its script object); null for none.
CQJValue ScriptValueOfObject(CDorvoObj* object);
