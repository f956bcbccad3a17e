// CObject and CRuntimeClass: run-time class records, creation by class name
// and the process-wide class registry that the archive uses to rebuild
// objects from their stored class names.
//
//   class CShape : public CObject {
//     DECLARE_SERIAL(CShape)
//    public:
//     void Serialize(CArchive& ar) override;
//   };
//   IMPLEMENT_SERIAL(CShape, CObject, VERSIONABLE_SCHEMA | 3)   // in the .cpp
//
// Class records live in function-local statics and register themselves from
// a static object in the implementing file, so neither depends on the order
// in which translation units are initialised.
#pragma once

#include "platform/types.h"

class CArchive;
class CObject;
class CString;

// Schema flag: the class reads every older schema itself (the stored number
// reaches Serialize through CArchive::GetObjectSchema).
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// Schema of classes that cannot be serialized.
constexpr UINT kNoSchema = 0xFFFFu;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                    // kNoSchema: not serializable
  CObject* (*m_pfnCreateObject)();   // null for abstract or dynamic-only classes
  CRuntimeClass* m_pBaseClass;       // null only for CObject

  // A new object of this class, or null when the class cannot be created.
  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  bool IsSerializable() const { return m_wSchema != kNoSchema; }

  // Registered class of that name, or null.
  static CRuntimeClass* FromName(const char* lpszClassName);
  static CRuntimeClass* FromName(const CString& className);
  // A new object of the registered class of that name, or null.
  static CObject* CreateObject(const char* lpszClassName);
  static CObject* CreateObject(const CString& className);

  // Class record of the object stream: WORD schema, WORD name length, name.
  void Store(CArchive& ar) const;
  // Reads a class record; null when the name is too long or unknown.
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

// Adds a class to the registry (done by the IMPLEMENT_ macros). A second,
// different class with a name already taken is not registered.
void AfxRegisterRuntimeClass(CRuntimeClass* pClass);

struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass) { AfxRegisterRuntimeClass(pNewClass); }
};

class CObject {
 public:
  virtual ~CObject() = default;

  static CRuntimeClass* GetThisClass();
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}

  bool IsKindOf(const CRuntimeClass* pClass) const;
  bool IsSerializable() const;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define KOVRIN_CONCAT_INNER(a, b) a##b
#define KOVRIN_CONCAT(a, b) KOVRIN_CONCAT_INNER(a, b)

#define DECLARE_DYNAMIC(class_name)      \
 public:                                 \
  static CRuntimeClass* GetThisClass();  \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define KOVRIN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                 \
  CRuntimeClass* class_name::GetThisClass() {                                                       \
    static CRuntimeClass rc{#class_name, int(sizeof(class_name)), UINT(wSchema), pfnNew,            \
                            RUNTIME_CLASS(base_class_name)};                                        \
    return &rc;                                                                                     \
  }                                                                                                 \
  CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }         \
  static const AFX_CLASSINIT KOVRIN_CONCAT(kovrinClassInit_, __COUNTER__)(class_name::GetThisClass());

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  KOVRIN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)               \
  CObject* class_name::CreateObject() { return new class_name; }      \
  KOVRIN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)         \
  CObject* class_name::CreateObject() { return new class_name; }      \
  KOVRIN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

// An abstract base with a schema: its objects are never created from a
// stream, but it may be named as the expected class of ReadObject and use
// DECLARE_DYNAMIC.
#define IMPLEMENT_SERIAL_ABSTRACT(class_name, base_class_name, wSchema) \
  KOVRIN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, nullptr)

// Header-only forms for class templates and classes without a .cpp. The
// stored name is given as a literal. Register such a class where it must be
// found by name (from a stream) with KOVRIN_REGISTER_CLASS in one .cpp.
#define DECLARE_DYNAMIC_INLINE(class_name, base_class_name, name_literal)                          \
 public:                                                                                            \
  static CRuntimeClass* GetThisClass() {                                                            \
    static CRuntimeClass rc{name_literal, int(sizeof(class_name)), kNoSchema, nullptr,              \
                            RUNTIME_CLASS(base_class_name)};                                        \
    return &rc;                                                                                     \
  }                                                                                                 \
  CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }

#define DECLARE_SERIAL_INLINE(class_name, base_class_name, wSchema, name_literal)                  \
 public:                                                                                            \
  static CObject* CreateObject() { return new class_name; }                                         \
  static CRuntimeClass* GetThisClass() {                                                            \
    static CRuntimeClass rc{name_literal, int(sizeof(class_name)), UINT(wSchema), &CreateObject,    \
                            RUNTIME_CLASS(base_class_name)};                                        \
    return &rc;                                                                                     \
  }                                                                                                 \
  CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }

#define KOVRIN_REGISTER_CLASS(...) \
  static const AFX_CLASSINIT KOVRIN_CONCAT(kovrinClassInit_, __COUNTER__)(__VA_ARGS__::GetThisClass())

// Checked down-casts through the run-time class records.
template <class T>
T* AfxDynamicDownCast(CObject* p) {
  return p && p->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(p) : nullptr;
}
template <class T>
const T* AfxDynamicDownCast(const CObject* p) {
  return p && p->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<const T*>(p) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) AfxDynamicDownCast<class_name>(object)
