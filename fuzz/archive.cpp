// Reads objects, strings, counts and collections from arbitrary bytes through
// a CArchive over a memory file. Bad data must end in a CException, never in
// a crash, a leak or a read outside the input.
//
// The input is a sequence of operations: one byte picks what to read next,
// the bytes after it are the archive data for that read.
#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "platform/archive.h"
#include "platform/collections.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

// Every object the archive creates, so that each input ends with all of them
// deleted exactly once whatever the data made them refer to.
std::unordered_set<CObject*>& Live() {
  static std::unordered_set<CObject*> live;
  return live;
}

class CFuzzNode : public CObject {
  DECLARE_SERIAL(CFuzzNode)
 public:
  CFuzzNode() { Live().insert(this); }
  ~CFuzzNode() override { Live().erase(this); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) return;
    ar >> value >> name;
    other = ar.ReadObject(nullptr);
    children.Serialize(ar);  // references only: the live set owns them
    data.Serialize(ar);
  }
  int value = 0;
  CString name;
  CObject* other = nullptr;
  CObList children;
  CByteArray data;
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, 1)

class CFuzzVersioned : public CObject {
  DECLARE_SERIAL(CFuzzVersioned)
 public:
  CFuzzVersioned() { Live().insert(this); }
  ~CFuzzVersioned() override { Live().erase(this); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) return;
    UINT schema = ar.GetObjectSchema();
    if (schema >= 2) texts.Serialize(ar);
    if (schema >= 3) numbers.Serialize(ar);
    if (schema >= 4) flags.Serialize(ar);
    if (schema >= 5) map.Serialize(ar);
  }
  CStringArray texts;
  CArray<int, int> numbers;
  CArray<bool, bool> flags;
  CMapStringToString map;
};
IMPLEMENT_SERIAL(CFuzzVersioned, CObject, VERSIONABLE_SCHEMA | 5)

class CFuzzDerived : public CFuzzNode {
  DECLARE_SERIAL(CFuzzDerived)
};
IMPLEMENT_SERIAL(CFuzzDerived, CFuzzNode, 1)

void Touch(const CObject* p) {
  // A virtual call: a dangling pointer handed out by the archive shows here.
  if (p) (void)p->GetRuntimeClass();
}

void ReadAll(CArchive& ar) {
  while (!ar.IsBufferEmpty()) {
    BYTE op;
    ar >> op;
    switch (op % 12) {
      case 0: Touch(ar.ReadObject(nullptr)); break;
      case 1: Touch(ar.ReadObject(RUNTIME_CLASS(CFuzzNode))); break;
      case 2: Touch(ar.ReadObject(RUNTIME_CLASS(CFuzzDerived))); break;
      case 3: {
        CString s;
        ar >> s;
        break;
      }
      case 4: (void)ar.ReadCount(); break;
      case 5: (void)ar.ReadCountFor(4); break;
      case 6: {
        CObList l;
        l.Serialize(ar);
        for (CObject* p : l) Touch(p);
        break;
      }
      case 7: {
        CStringArray a;
        a.Serialize(ar);
        break;
      }
      case 8: {
        UINT schema;
        DWORD tag;
        (void)ar.ReadClass(nullptr, &schema, &tag);
        break;
      }
      case 9: {
        CObArray a;
        a.Serialize(ar);
        for (CObject* p : a) Touch(p);
        break;
      }
      case 10: {
        CArray<CPoint> points;
        points.Serialize(ar);
        break;
      }
      default: {
        double d;
        ULONGLONG q;
        ar >> d >> q;
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    CMemFile file;
    file.Attach(const_cast<BYTE*>(data), UINT(size), 0);
    CArchive ar(&file, CArchive::load);
    try {
      ReadAll(ar);
    } catch (const CException&) {
      // Bad data: the expected way out.
    }
  }
  while (!Live().empty()) delete *Live().begin();
  return 0;
}
