// Stored form of script values and of the properties of script objects.
#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

namespace {

// Objects nested in values nested in objects...: a hostile stream could nest
// them until the stack ends.
constexpr int kMaxLoadNesting = 100;
int g_loadNesting = 0;

}  // namespace

void CQJValue::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    Store(ar);
  } else {
    Load(ar);
  }
}

void CQJValue::Store(CArchive& ar) const {
  if (m_kind & kBool) {
    ar << BYTE(kBool) << BYTE(m_bool ? 1 : 0);
  } else if (m_kind & kInt) {
    ar << BYTE(kInt) << LONG(m_int);
  } else if (m_kind & kUnsigned) {
    ar << BYTE(kUnsigned) << DWORD(m_uint);
  } else if (m_kind & kNumber) {
    ar << BYTE(kNumber) << m_number;
  } else if (m_kind & kString) {
    ar << BYTE(kString) << m_text;
  } else if (m_kind & kObject) {
    ar << BYTE(kObject);
    CQJObjectBase* o = m_object.GetPointer();
    if (!o) {
      ar << BYTE(0);
    } else {
      ar << BYTE(o->GetClassCode());
      o->StoreProperties(ar);
    }
  } else {
    ar << BYTE(kUndefined);
  }
}

void CQJValue::Load(CArchive& ar) {
  BYTE kind = 0;
  ar >> kind;
  CQJValue v;
  switch (kind) {
    case kUndefined:
      break;
    case kBool: {
      BYTE b = 0;
      ar >> b;
      v = CQJValue(b != 0);
      break;
    }
    case kInt: {
      LONG i = 0;
      ar >> i;
      v = CQJValue(int(i));
      break;
    }
    case kUnsigned: {
      DWORD u = 0;
      ar >> u;
      v = FromUnsigned(u);
      break;
    }
    case kNumber: {
      double d = 0;
      ar >> d;
      v = CQJValue(d);
      break;
    }
    case kString: {
      CString s;
      ar >> s;
      v = CQJValue(s);
      break;
    }
    case kObject: {
      BYTE code = 0;
      ar >> code;
      if (code == 0) {
        v = Null();
        break;
      }
      CArchiveNestingScope nest(g_loadNesting, kMaxLoadNesting);
      CQJObjectBase* o = CreateQJObjectForCode(code);
      if (!o) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
      CQJObjectHandle h(o);  // owns the object from here on
      o->Initialize();
      o->LoadProperties(ar);
      v = CQJValue(h);
      break;
    }
    default:
      AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  }
  *this = std::move(v);
}

void CQJObjectBase::StoreProperties(CArchive& ar) const {
  std::vector<CString> names;
  GetPropertyNames(names);
  ar << DWORD(names.size());
  for (const CString& name : names) {
    CQJValue v;
    GetProperty(name, v, true);
    ar << name;
    v.Store(ar);
  }
}

void CQJObjectBase::LoadProperties(CArchive& ar) {
  DWORD count = 0;
  ar >> count;
  // Each pair takes at least a one-byte name and a one-byte value.
  ar.EnsureAvailable(ULONGLONG(count) * 2);
  for (DWORD i = 0; i < count; ++i) {
    CString name;
    ar >> name;
    CQJValue v;
    v.Load(ar);
    SetProperty(name, v, false);
  }
}
