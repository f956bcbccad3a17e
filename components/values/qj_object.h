// CQJObjectBase: base of every object of the design-time script engine and of
// the host objects that expose the application to scripts. It owns a property
// map with per-property attributes and optional accessor functions, knows the
// global object it belongs to, records changed properties while tracking is
// on, and reads and writes its properties to an archive.
//
// CQJObject adds the prototype chain ("__proto__"), class links and instance
// tests.
//
// Objects live on the heap and are shared through CQJObjectHandle; the last
// counted handle destroys the object through Destroy().
#pragma once

#include <unordered_map>
#include <vector>

#include "components/values/qj_value.h"

class CArchive;
class CDorvoObj;

// Attributes of a property.
enum : DWORD {
  QJ_ATTR_HIDDEN = 0x1,     // left out of enumeration and storage
  QJ_ATTR_PERMANENT = 0x2,  // not deletable
  QJ_ATTR_READONLY = 0x4,
};

struct SQJPropertyValue {
  DWORD attributes = 0;
  CQJValue value;
  CQJObjectHandle getter;
  CQJObjectHandle setter;
};

class CQJObjectBase {
 public:
  // `global` is the global object the new object belongs to (null: none); the
  // object joins the global's list of live objects.
  explicit CQJObjectBase(CQJObjectBase* global = nullptr);
  CQJObjectBase(const CQJObjectBase&) = delete;
  CQJObjectBase& operator=(const CQJObjectBase&) = delete;

  CQJObjectBase* GetGlobal() const { return m_pGlobal; }

  // ---- virtual operations ----
  virtual void Initialize();
  virtual void FinishInitialization();
  // Class-level factory: an empty object of the same class.
  virtual CQJObjectBase* CreateInstance(CQJObjectBase* global) const;
  virtual void CopyPropertiesFrom(const CQJObjectBase& other);
  virtual bool EqualsByOperator(const CQJObjectBase& other) const;
  virtual bool EqualProperties(const CQJObjectBase& other) const;
  // Detach, then delete. The handle registry calls it for the last handle.
  virtual void Destroy();
  // Clears the properties and leaves the global's list.
  virtual void Detach();
  virtual ~CQJObjectBase();
  virtual bool IsFunction() const { return false; }
  virtual bool IsArray() const { return false; }
  virtual CString GetClassName() const { return CString(u"CQJObjectBase"); }
  virtual int GetClassCode() const { return 1; }
  virtual void StoreProperties(CArchive& ar) const;
  virtual void LoadProperties(CArchive& ar);
  virtual CQJObjectHandle GetPrototype() const;
  virtual CQJObjectHandle GetProto() const;
  virtual CQJObjectHandle GetConstructor() const;
  virtual CQJObjectHandle GetClassConstructor() const;
  virtual void SetPrototype(const CQJObjectHandle& h);
  virtual void SetProto(const CQJObjectHandle& h);
  virtual void SetConstructor(const CQJObjectHandle& h);
  virtual void SetClassConstructor(const CQJObjectHandle& h);
  virtual CString ToString() const { return CString(u"[object Object]"); }
  // Appends the names of the properties that are not hidden.
  virtual void GetPropertyNames(std::vector<CString>& names) const;
  virtual int GetPropertyCount() const { return int(m_order.size()); }
  virtual bool GetProperty(const CString& name, CQJValue& out, bool ownOnly) const;
  virtual bool SetProperty(const CString& name, const CQJValue& value, bool onlyIfExists);
  virtual CQJValue GetMember(const CString& name) const;
  // Method calls by name: the engine's general method call (built-in
  // methods, then the function found under the name); undefined without the
  // engine. Host objects override it and fall back to it.
  virtual void CallMethod(CQJValue& result, CQJScope* callerScope, const CString& name, const CQJValueArray& args);
  void CallMethodWithoutArguments(CQJValue& result, CQJScope* callerScope, const CString& name) {
    CallMethod(result, callerScope, name, CQJValueArray());
  }
  // Calls the object as a function; the base answers undefined.
  virtual void Invoke(CQJValue& result, CQJScope* scope, const CQJValueArray& args);
  void InvokeWithoutArguments(CQJValue& result, CQJScope* scope) { Invoke(result, scope, CQJValueArray()); }
  virtual bool DeleteProperty(const CString& name, bool force);
  // Sets every value to undefined (releasing what it held), then removes all.
  virtual void Clear();
  virtual void NormalizeName(CString& name) const;
  virtual bool IsCaseSensitive() const;
  // The name as the property map keys it: `name` itself where names keep
  // their case (no copy), else its normalised form made in `buffer`.
  const CString& NormalizedKey(const CString& name, CString& buffer) const {
    if (!m_pGlobal || IsCaseSensitive()) return name;
    buffer = name;
    NormalizeName(buffer);
    return buffer;
  }

  // A host object that stands for a movie object forgets it (the movie
  // object is going away).
  virtual void DetachMovieObject() {}
  // The movie object a host object stands for; null for other objects and
  // once the movie object is gone.
  virtual CDorvoObj* GetWrappedObject() const { return nullptr; }

  // Live-object list of a global object; the global overrides both.
  virtual void LinkLiveObject(CQJObjectBase* /*object*/) {}
  virtual void UnlinkLiveObject(CQJObjectBase* /*object*/) {}

  // ---- change tracking and attributes ----
  void SetTrackChanges(bool on) { m_trackChanges = on; }
  bool IsTrackingChanges() const { return m_trackChanges; }
  void ClearChangedProperties() { m_changed.clear(); }
  void GetChangedProperties(std::vector<CString>& names) const;
  bool WasPropertyChanged(const CString& name) const;
  void SetPropertyAttributes(const CString& name, DWORD setBits, DWORD clearBits);
  void SetAllPropertyAttributes(DWORD setBits, DWORD clearBits);
  // The stored entry of a property, or null.
  const SQJPropertyValue* FindEntry(const CString& name) const;
  // The names of all properties, hidden ones too, in enumeration order.
  void GetAllPropertyNames(std::vector<CString>& names) const;
  bool HasProperties() const { return !m_order.empty(); }

  // ---- slots (the engine's cache of where a variable lives) ----
  // A property keeps its slot until a property is removed or the object is
  // cleared; the stamp changes then. Stamps are unique among all objects
  // ever made, so a remembered (stamp, slot) pair names one entry of one
  // object or nothing.
  unsigned long long GetSlotStamp() const { return m_slotStamp; }
  // The slot of a property by its stored (normalised) name; -1 for none.
  int FindSlot(const CString& normalizedName) const;
  SQJPropertyValue& SlotEntry(int slot) { return m_order[size_t(slot)].second; }

  // Live-object list links (owned by the global object).
  CQJObjectBase* m_pNextLive = nullptr;
  CQJObjectBase* m_pPrevLive = nullptr;

 protected:
  SQJPropertyValue* FindEntryMutable(const CString& normalizedName);
  SQJPropertyValue& AddEntry(const CString& normalizedName);
  // Room for `extra` more properties without regrowing.
  void ReserveEntries(size_t extra);
  void SetLinkProperty(const char16_t* name, const CQJObjectHandle& h);
  CQJObjectHandle GetLinkProperty(const char16_t* name) const;

 private:
  void RecordChange(const CString& name);
  // Same property count, and every property of `other` has one of its name
  // here whose value `equal` accepts.
  bool EqualEntries(const CQJObjectBase& other, bool (CQJValue::*equal)(const CQJValue&) const) const;

  CQJObjectBase* m_pGlobal = nullptr;
  // Properties in the order of their creation (the enumeration order), with
  // a hash index by name.
  std::vector<std::pair<CString, SQJPropertyValue>> m_order;
  std::unordered_map<CString, size_t> m_index;
  bool m_trackChanges = false;
  std::vector<CString> m_changed;
  unsigned long long m_slotStamp;
  void RenewSlotStamp();
};

class CQJObject : public CQJObjectBase {
 public:
  using CQJObjectBase::CQJObjectBase;

  void Initialize() override;
  CQJObjectBase* CreateInstance(CQJObjectBase* global) const override { return new CQJObject(global); }
  CString GetClassName() const override { return CString(u"CQJObject"); }
  int GetClassCode() const override { return 3; }
  // Own properties first, then along the "__proto__" chain.
  bool GetProperty(const CString& name, CQJValue& out, bool ownOnly) const override;

  virtual CQJObjectHandle NewInstance();
  virtual void LinkToClass(const CQJObjectHandle& cls);
  virtual bool IsDirectInstanceOf(const CQJObjectHandle& cls) const;
  virtual bool IsInstanceOf(const CQJObjectHandle& cls) const;
  virtual bool IsDirectSubclassOf(const CQJObjectHandle& cls) const;
  virtual bool IsSubclassOf(const CQJObjectHandle& cls) const;
  virtual CQJObjectHandle GetClass() const { return GetConstructor(); }
};

// ---- accessor calls and loading by class code ----

// Runs a getter or setter function with `thisObject` as "this"; the scope
// code registers the runner that builds the fresh scope. Without one the
// function is invoked without a scope.
using QJAccessorRunner = void (*)(CQJObjectBase* function, CQJObjectBase* thisObject, const CQJValueArray& args,
                                  CQJValue& result);
void SetQJAccessorRunner(QJAccessorRunner runner);

// Creates an empty object of a class code for loading (without a global
// object): arrays 1 and 7, the global 2, plain objects 3, functions 4 to 6,
// text formats 8. A registered factory takes the place of the built-in class
// of its code; registering null gives the code back to the built-in class.
using QJObjectFactory = CQJObjectBase* (*)();
void RegisterQJObjectFactory(int classCode, QJObjectFactory factory);
// Null when the code has no class.
CQJObjectBase* CreateQJObjectForCode(int classCode);
