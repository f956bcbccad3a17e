// CQJDorvoObjObject: the script object that stands for a movie object in the
// design-time script engine. A property read asks, in turn, the tables that
// higher layers register (texts), the movie object's own GetScriptProperty
// (its class and the classes below it), and last the names every movie
// object has (GetBaseScriptProperty); writes go the same way. Once the movie
// object is gone (deleted or queued for deletion) the script object is
// detached and answers no built-in property, while scripts may still hold it.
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

  // The properties scripts stored on the object itself.
  bool GetStoredProperty(const CString& name, CQJValue& out) const {
    return CQJObjectBase::GetProperty(name, out, true);
  }
  bool SetStoredProperty(const CString& name, const CQJValue& value) {
    return CQJObjectBase::SetProperty(name, value, false);
  }

 private:
  CDorvoObj* m_pObject;
};

// The script object of a movie object, made on first use; the same one for
// the object's life.
CQJObjectHandle GetScriptObjectOf(CDorvoObj& object);
// The movie object behind a script value or script object, or null.
CDorvoObj* MovieObjectOfScript(CQJObjectBase* scriptObject);
CDorvoObj* MovieObjectOfValue(const CQJValue& value);
// The script value of a movie object (its script object); null for none.
CQJValue ScriptValueOfObject(CDorvoObj* object);

// An expression text evaluated with the object's script object as "this"
// and the process-wide global; undefined when it does not evaluate.
CQJValue EvaluateScriptExpression(CDorvoObj& object, const CString& text);
// The movie object an expression names (its value wraps one), or null: how
// a user names an object by a script expression.
CDorvoObj* EvaluateScriptObjectExpression(CDorvoObj& object, const CString& text);

// A movie object's property through all of its tables, as a script sees it.
bool GetObjectScriptProperty(CDorvoObj& object, const CString& name, CQJValue& out);
bool SetObjectScriptProperty(CDorvoObj& object, const CString& name, const CQJValue& value);

// The names every movie object answers (name, parent, kind tests, access
// flags, linkage, selection, children, parameters, and the selection,
// clipboard and z-order methods), then properties scripts stored on the
// object, then children by name.
bool GetBaseScriptProperty(CDorvoObj& object, const CString& name, CQJValue& out);
bool SetBaseScriptProperty(CDorvoObj& object, const CString& name, const CQJValue& value);

// A table of names of a higher layer (false: not its name).
struct ScriptPropertyTable {
  bool (*get)(CDorvoObj& object, const CString& name, CQJValue& out) = nullptr;
  bool (*set)(CDorvoObj& object, const CString& name, const CQJValue& value) = nullptr;
};
// Adds a table asked before the object's own (idempotent per table).
void RegisterScriptPropertyTable(const ScriptPropertyTable& table);

// The document's clipboard commands, as the document installs them.
struct ScriptClipboardCommands {
  bool (*copy)(CDorvoObj& root) = nullptr;
  bool (*deleteSelection)(CDorvoObj& root) = nullptr;
  bool (*paste)(CDorvoObj& root) = nullptr;
};
void SetScriptClipboardCommands(const ScriptClipboardCommands& commands);
