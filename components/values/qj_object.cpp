#include "components/values/qj_object.h"

#include <algorithm>
#include <map>

#include "components/values/qj_classes.h"
#include "components/values/qj_scope.h"

namespace {

QJAccessorRunner g_accessorRunner = nullptr;
// The last slot stamp given out (0 is never one).
unsigned long long g_lastSlotStamp = 0;

std::map<int, QJObjectFactory>& Factories() {
  static std::map<int, QJObjectFactory> f;
  return f;
}

void RunAccessor(CQJObjectBase* function, const CQJObjectBase* thisObject, const CQJValueArray& args,
                 CQJValue& result) {
  result = CQJValue();
  if (!function) return;
  if (g_accessorRunner) {
    g_accessorRunner(function, const_cast<CQJObjectBase*>(thisObject), args, result);
  } else {
    function->Invoke(result, nullptr, args);
  }
}

}  // namespace

void SmartHandleTraits<CQJObjectBase>::Destroy(CQJObjectBase* p) { p->Destroy(); }

void SetQJAccessorRunner(QJAccessorRunner runner) { g_accessorRunner = runner; }

void RegisterQJObjectFactory(int classCode, QJObjectFactory factory) { Factories()[classCode] = factory; }

CQJObjectBase* CreateQJObjectForCode(int classCode) {
  auto it = Factories().find(classCode);
  if (it != Factories().end() && it->second) return it->second();
  return CreateStoredQJObject(classCode);
}

// ---------------------------------------------------------------------------

CQJObjectBase::CQJObjectBase(CQJObjectBase* global) : m_pGlobal(global), m_slotStamp(++g_lastSlotStamp) {
  if (m_pGlobal) m_pGlobal->LinkLiveObject(this);
}

void CQJObjectBase::RenewSlotStamp() { m_slotStamp = ++g_lastSlotStamp; }

int CQJObjectBase::FindSlot(const CString& normalizedName) const {
  const auto it = m_index.find(normalizedName);
  return it == m_index.end() ? -1 : int(it->second);
}

CQJObjectBase::~CQJObjectBase() {
  RenewSlotStamp();
  m_changed.clear();
  m_order.clear();
  m_index.clear();
}

void CQJObjectBase::Initialize() { FinishInitialization(); }

void CQJObjectBase::FinishInitialization() {
  for (auto& entry : m_order) entry.second.attributes |= QJ_ATTR_HIDDEN | QJ_ATTR_PERMANENT;
}

CQJObjectBase* CQJObjectBase::CreateInstance(CQJObjectBase* /*global*/) const { return nullptr; }

void CQJObjectBase::CopyPropertiesFrom(const CQJObjectBase& other) {
  if (&other == this) return;
  Clear();
  for (const auto& entry : other.m_order) {
    m_index[entry.first] = m_order.size();
    m_order.push_back(entry);
  }
}

bool CQJObjectBase::EqualEntries(const CQJObjectBase& other,
                                 bool (CQJValue::*equal)(const CQJValue&) const) const {
  if (&other == this) return true;
  if (GetPropertyCount() != other.GetPropertyCount()) return false;
  for (const auto& entry : other.m_order) {
    const SQJPropertyValue* mine = FindEntry(entry.first);
    if (!mine) return false;
    if (!(mine->value.*equal)(entry.second.value)) return false;
  }
  return true;
}

// The script's "!=" on two values is its loose inequality.
bool CQJObjectBase::EqualsByOperator(const CQJObjectBase& other) const {
  return EqualEntries(other, &CQJValue::LooseEquals);
}

bool CQJObjectBase::EqualProperties(const CQJObjectBase& other) const {
  return EqualEntries(other, &CQJValue::DeepEquals);
}

void CQJObjectBase::Destroy() {
  Detach();
  delete this;
}

void CQJObjectBase::Detach() {
  Clear();
  if (m_pGlobal) {
    CQJObjectBase* g = m_pGlobal;
    m_pGlobal = nullptr;
    if (g != this) g->UnlinkLiveObject(this);
  }
}

CQJObjectHandle CQJObjectBase::GetLinkProperty(const char16_t* name) const {
  const SQJPropertyValue* e = FindEntry(CString(name));
  return e ? e->value.ToObjectHandle() : CQJObjectHandle();
}

CQJObjectHandle CQJObjectBase::GetPrototype() const { return GetLinkProperty(u"prototype"); }
CQJObjectHandle CQJObjectBase::GetProto() const { return GetLinkProperty(u"__proto__"); }
CQJObjectHandle CQJObjectBase::GetConstructor() const { return GetLinkProperty(u"constructor"); }
CQJObjectHandle CQJObjectBase::GetClassConstructor() const { return GetLinkProperty(u"__constructor__"); }

void CQJObjectBase::SetLinkProperty(const char16_t* name, const CQJObjectHandle& h) {
  CString n(name);
  SetPropertyAttributes(n, 0, QJ_ATTR_HIDDEN | QJ_ATTR_PERMANENT | QJ_ATTR_READONLY);
  SetProperty(n, CQJValue(h), false);
  SetPropertyAttributes(n, QJ_ATTR_HIDDEN | QJ_ATTR_PERMANENT | QJ_ATTR_READONLY, 0);
}

void CQJObjectBase::SetPrototype(const CQJObjectHandle& h) { SetLinkProperty(u"prototype", h); }
void CQJObjectBase::SetProto(const CQJObjectHandle& h) { SetLinkProperty(u"__proto__", h); }
void CQJObjectBase::SetClassConstructor(const CQJObjectHandle& h) { SetLinkProperty(u"__constructor__", h); }

void CQJObjectBase::SetConstructor(const CQJObjectHandle& h) {
  const SQJPropertyValue* e = FindEntry(CString(u"constructor"));
  if (e && e->value.IsObject() && e->value.ToObjectHandle() == h) return;
  SetLinkProperty(u"constructor", h);
}

void CQJObjectBase::GetAllPropertyNames(std::vector<CString>& names) const {
  for (const auto& entry : m_order) names.push_back(entry.first);
}

void CQJObjectBase::GetPropertyNames(std::vector<CString>& names) const {
  for (const auto& entry : m_order) {
    if (!(entry.second.attributes & QJ_ATTR_HIDDEN)) names.push_back(entry.first);
  }
}

const SQJPropertyValue* CQJObjectBase::FindEntry(const CString& nameIn) const {
  CString buffer;
  const CString& name = NormalizedKey(nameIn, buffer);
  auto it = m_index.find(name);
  return it == m_index.end() ? nullptr : &m_order[it->second].second;
}

SQJPropertyValue* CQJObjectBase::FindEntryMutable(const CString& normalizedName) {
  auto it = m_index.find(normalizedName);
  return it == m_index.end() ? nullptr : &m_order[it->second].second;
}

void CQJObjectBase::ReserveEntries(size_t extra) {
  m_order.reserve(m_order.size() + extra);
  m_index.reserve(m_order.size() + extra);
}

SQJPropertyValue& CQJObjectBase::AddEntry(const CString& normalizedName) {
  m_index[normalizedName] = m_order.size();
  m_order.emplace_back(normalizedName, SQJPropertyValue());
  return m_order.back().second;
}

bool CQJObjectBase::GetProperty(const CString& nameIn, CQJValue& out, bool /*ownOnly*/) const {
  CString buffer;
  const CString& name = NormalizedKey(nameIn, buffer);
  auto it = m_index.find(name);
  if (it == m_index.end()) {
    out = CQJValue();
    return false;
  }
  const SQJPropertyValue& e = m_order[it->second].second;
  if (e.getter.GetIndex() == 0 && e.setter.GetIndex() == 0) {
    out = e.value;
    return true;
  }
  if (e.getter.GetIndex() != 0) {
    CQJObjectHandle getter = e.getter;  // the getter may change the map
    CQJValue result;
    RunAccessor(getter.GetPointer(), this, CQJValueArray(), result);
    out = result;
    return true;
  }
  out = CQJValue();
  return true;
}

bool CQJObjectBase::SetProperty(const CString& nameIn, const CQJValue& value, bool onlyIfExists) {
  CString buffer;
  const CString& name = NormalizedKey(nameIn, buffer);
  SQJPropertyValue* e = FindEntryMutable(name);
  if (!e && onlyIfExists) return false;
  if (e && (e->attributes & QJ_ATTR_READONLY)) return false;
  if (e && e->setter.GetIndex() != 0) {
    CQJObjectHandle setter = e->setter;
    if (!setter.GetPointer()) return false;
    CQJValue ignored;
    RunAccessor(setter.GetPointer(), this, CQJValueArray{value}, ignored);
    RecordChange(name);
    return true;
  }
  if (e && e->getter.GetIndex() != 0) return false;
  if (!e) {
    AddEntry(name).value = value;
    RecordChange(name);
  } else {
    // The value is stored whatever it was ("1" then 1 leaves a number); only
    // a different value counts as a change.
    const bool same = e->value.LooseEquals(value);
    e->value = value;
    if (!same) RecordChange(name);
  }
  return true;
}

void CQJObjectBase::RecordChange(const CString& name) {
  if (!m_trackChanges) return;
  if (std::find(m_changed.begin(), m_changed.end(), name) == m_changed.end()) m_changed.push_back(name);
}

CQJValue CQJObjectBase::GetMember(const CString& name) const {
  CQJValue v;
  if (!GetProperty(name, v, false)) return CQJValue();
  return v;
}

void CQJObjectBase::CallMethod(CQJValue& result, CQJScope* callerScope, const CString& name,
                               const CQJValueArray& args) {
  result = CQJValue();
  if (const auto callMethod = GetQJEngineServices().callMethod) callMethod(result, callerScope, *this, name, args);
}

void CQJObjectBase::Invoke(CQJValue& result, CQJScope* /*scope*/, const CQJValueArray& /*args*/) {
  result = CQJValue();
}

bool CQJObjectBase::DeleteProperty(const CString& nameIn, bool force) {
  CString name = nameIn;
  NormalizeName(name);
  auto it = m_index.find(name);
  if (it == m_index.end()) return false;
  if (!force && (m_order[it->second].second.attributes & QJ_ATTR_PERMANENT)) return false;
  size_t pos = it->second;
  // The value may hold the last reference to an object whose destruction
  // reaches back into this one: take it out before letting it go.
  SQJPropertyValue removed = std::move(m_order[pos].second);
  RenewSlotStamp();
  m_order.erase(m_order.begin() + std::ptrdiff_t(pos));
  m_index.erase(it);
  for (auto& idx : m_index) {
    if (idx.second > pos) --idx.second;
  }
  return true;
}

void CQJObjectBase::Clear() {
  // Values first: releasing them may destroy objects that still look at
  // this one.
  std::vector<std::pair<CString, SQJPropertyValue>> old;
  old.swap(m_order);
  m_index.clear();
  RenewSlotStamp();
  for (auto& entry : old) {
    entry.second.value = CQJValue();
    entry.second.getter.Reset();
    entry.second.setter.Reset();
  }
}

void CQJObjectBase::NormalizeName(CString& name) const {
  if (!m_pGlobal) return;
  if (!IsCaseSensitive()) name.MakeLower();
}

bool CQJObjectBase::IsCaseSensitive() const {
  if (!m_pGlobal || m_pGlobal == this) return true;
  return m_pGlobal->IsCaseSensitive();
}

void CQJObjectBase::GetChangedProperties(std::vector<CString>& names) const {
  names.insert(names.end(), m_changed.begin(), m_changed.end());
}

bool CQJObjectBase::WasPropertyChanged(const CString& name) const {
  return std::find(m_changed.begin(), m_changed.end(), name) != m_changed.end();
}

void CQJObjectBase::SetPropertyAttributes(const CString& nameIn, DWORD setBits, DWORD clearBits) {
  CString name = nameIn;
  NormalizeName(name);
  if (SQJPropertyValue* e = FindEntryMutable(name)) e->attributes = (e->attributes & ~clearBits) | setBits;
}

void CQJObjectBase::SetAllPropertyAttributes(DWORD setBits, DWORD clearBits) {
  for (auto& entry : m_order) entry.second.attributes = (entry.second.attributes & ~clearBits) | setBits;
}

// ---------------------------------------------------------------------------

void CQJObject::Initialize() {
  // Objects of a global are linked to its "Object" class by the engine's
  // global object; an object without a global has no class links.
  CQJObjectBase::Initialize();
}

bool CQJObject::GetProperty(const CString& name, CQJValue& out, bool ownOnly) const {
  if (CQJObjectBase::GetProperty(name, out, ownOnly)) return true;
  if (ownOnly) return false;
  // Along the "__proto__" chain; a cycle of prototypes ends after a bound.
  CQJObjectHandle proto = GetProto();
  for (int depth = 0; depth < 256 && proto.GetPointer(); ++depth) {
    CQJObjectBase* p = proto.GetPointer();
    if (p->CQJObjectBase::GetProperty(name, out, true)) return true;
    proto = p->GetProto();
  }
  out = CQJValue();
  return false;
}

CQJObjectHandle CQJObject::NewInstance() {
  CQJObjectBase* o = CreateInstance(GetGlobal());
  if (!o) return CQJObjectHandle();
  CQJObjectHandle h(o);
  if (auto* obj = dynamic_cast<CQJObject*>(o)) {
    CQJObjectHandle self = CQJObjectHandle(this);
    obj->LinkToClass(self);
  }
  return h;
}

void CQJObject::LinkToClass(const CQJObjectHandle& cls) {
  CQJObjectBase* c = cls.GetPointer();
  if (!c) return;
  CQJObjectHandle proto = c->GetPrototype();
  if (proto.GetPointer()) SetProto(proto);
  SetConstructor(cls);
  if (!IsFunction()) SetClassConstructor(cls);
  SetAllPropertyAttributes(QJ_ATTR_HIDDEN | QJ_ATTR_PERMANENT | QJ_ATTR_READONLY, 0);
  FinishInitialization();
}

namespace {

// Follows "__proto__" links from `start`, looking for `target`.
bool ChainContains(CQJObjectHandle start, const CQJObjectHandle& target) {
  for (int depth = 0; depth < 256 && start.GetPointer(); ++depth) {
    if (start == target) return true;
    start = start->GetProto();
  }
  return false;
}

}  // namespace

bool CQJObject::IsDirectInstanceOf(const CQJObjectHandle& cls) const {
  if (!cls.GetPointer()) return false;
  return GetProto() == cls->GetPrototype();
}

bool CQJObject::IsInstanceOf(const CQJObjectHandle& cls) const {
  if (!cls.GetPointer()) return false;
  CQJObjectHandle target = cls->GetPrototype();
  if (!target.GetPointer()) return false;
  return ChainContains(GetProto(), target);
}

bool CQJObject::IsDirectSubclassOf(const CQJObjectHandle& cls) const {
  if (!cls.GetPointer()) return false;
  CQJObjectHandle proto = GetPrototype();
  CQJObjectHandle protoOfProto = proto.GetPointer() ? proto->GetProto() : CQJObjectHandle();
  return protoOfProto == cls->GetPrototype();
}

bool CQJObject::IsSubclassOf(const CQJObjectHandle& cls) const {
  if (!cls.GetPointer()) return false;
  CQJObjectHandle target = cls->GetPrototype();
  if (!target.GetPointer()) return false;
  CQJObjectHandle proto = GetPrototype();
  if (!proto.GetPointer()) return false;
  return ChainContains(proto->GetProto(), target);
}
