#include "platform/object.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/archive.h"
#include "platform/cstring.h"

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string_view, CRuntimeClass*> byName;
};

// Function-local: classes register from static initialisers of any
// translation unit, in any order.
Registry& GetRegistry() {
  static Registry* registry = new Registry;  // never destroyed: lookups may run during exit
  return *registry;
}

// Longest class name the object stream accepts.
constexpr WORD kMaxClassNameLength = 63;

}  // namespace

void AfxRegisterRuntimeClass(CRuntimeClass* pClass) {
  if (!pClass || !pClass->m_lpszClassName) return;
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto [it, inserted] = r.byName.emplace(std::string_view(pClass->m_lpszClassName), pClass);
  if (!inserted && it->second != pClass) {
    std::fprintf(stderr, "kovrin: class name \"%s\" registered twice; the second class is ignored\n",
                 pClass->m_lpszClassName);
  }
}

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  if (!pBaseClass) return false;
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == pBaseClass) return true;
  }
  return false;
}

CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName) {
  if (!lpszClassName) return nullptr;
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byName.find(std::string_view(lpszClassName));
  return it == r.byName.end() ? nullptr : it->second;
}

CRuntimeClass* CRuntimeClass::FromName(const CString& className) {
  // Class names are ASCII; anything else cannot name a class.
  std::string narrow;
  narrow.reserve(size_t(className.GetLength()));
  for (char16_t c : className.view()) {
    if (c == 0 || c > 0x7F) return nullptr;
    narrow += char(c);
  }
  return FromName(narrow.c_str());
}

CObject* CRuntimeClass::CreateObject(const char* lpszClassName) {
  CRuntimeClass* c = FromName(lpszClassName);
  return c ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(const CString& className) {
  CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const {
  size_t len = std::strlen(m_lpszClassName);
  ar << WORD(m_wSchema) << WORD(len);
  ar.Write(m_lpszClassName, UINT(len));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD schema = 0;
  WORD len = 0;
  ar >> schema >> len;
  if (pwSchemaNum) *pwSchemaNum = schema;
  if (len > kMaxClassNameLength) return nullptr;
  char name[kMaxClassNameLength + 1];
  ar.Read(name, len);
  name[len] = 0;
  if (std::strlen(name) != len) return nullptr;  // embedded zero
  return FromName(name);
}

CRuntimeClass* CObject::GetThisClass() {
  static CRuntimeClass rc{"CObject", int(sizeof(CObject)), kNoSchema, nullptr, nullptr};
  return &rc;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const {
  return GetRuntimeClass()->IsDerivedFrom(pClass);
}

bool CObject::IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

static const AFX_CLASSINIT kovrinClassInitCObject(CObject::GetThisClass());
