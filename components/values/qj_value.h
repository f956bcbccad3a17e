// CQJValue: the dynamically typed value of the design-time script engine,
// also used for compile-time evaluation, literal tokens and property access
// by name. A value has one kind and keeps cached copies of its conversions to
// the other kinds.
#pragma once

#include <vector>

#include "base/content/smart_handle.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CArchive;
class CQJObjectBase;
class CQJScope;
class CQJValue;

// Engine objects are destroyed through their Destroy(), which also takes
// them out of their global object's list.
template <>
struct SmartHandleTraits<CQJObjectBase> {
  static void Destroy(CQJObjectBase* p);
};

using CQJObjectHandle = CSmartHandle<CQJObjectBase>;
using CQJValueArray = std::vector<CQJValue>;

class CQJValue {
 public:
  // Kinds, also the bits of the forms byte.
  enum : BYTE {
    kUndefined = 0x00,
    kString = 0x01,
    kNumber = 0x02,
    kInt = 0x04,
    kBool = 0x08,
    kObject = 0x10,
    kUnsigned = 0x20,
  };

  CQJValue() = default;
  CQJValue(double v) : m_number(v), m_kind(kNumber), m_forms(kNumber) {}
  CQJValue(int v) : m_int(v), m_kind(kInt), m_forms(kInt) {}
  CQJValue(bool v) : m_bool(v ? 1 : 0), m_kind(kBool), m_forms(kBool) {}
  CQJValue(const CString& v) : m_text(v), m_kind(kString), m_forms(kString) {}
  CQJValue(CString&& v) : m_text(std::move(v)), m_kind(kString), m_forms(kString) {}
  CQJValue(const char16_t* v) : m_text(v), m_kind(kString), m_forms(kString) {}
  // Narrow text is UTF-8 (and never taken as a boolean).
  CQJValue(const char* utf8) : m_text(utf8), m_kind(kString), m_forms(kString) {}
  explicit CQJValue(const CQJObjectHandle& h) : m_object(h), m_kind(kObject), m_forms(kObject) {}
  static CQJValue FromUnsigned(DWORD v);
  static CQJValue FromUInt(DWORD v) { return FromUnsigned(v); }
  static CQJValue FromString(const CString& text) { return CQJValue(text); }
  // a < b as a boolean value: strings compare by their UTF-16 units, two
  // unsigned or two signed integers as such, anything else as numbers
  // (false when either is NaN).
  static CQJValue LessThan(const CQJValue& a, const CQJValue& b);
  static CQJValue FromBool(bool v) { return CQJValue(v); }
  static CQJValue Null() { return CQJValue(CQJObjectHandle()); }

  CQJValue(const CQJValue&) = default;
  CQJValue(CQJValue&&) noexcept = default;
  CQJValue& operator=(const CQJValue&) = default;
  CQJValue& operator=(CQJValue&&) noexcept = default;

  // Makes the value a string.
  void SetString(const CString& text);
  // Replaces the object and makes the value an object; the scalar fields stay.
  void AssignObjectHandle(const CQJObjectHandle& h);

  BYTE GetKind() const { return m_kind; }
  BYTE GetForms() const { return m_forms; }

  // ---- conversions (each caches its form, except forms derived from objects) ----
  double ToNumber() const;
  CString ToString() const;
  // The string value itself, or the cached string form (a number's text
  // under a player's rules is made afresh).
  const CString& GetString() const {
    return (m_forms & kString) && ((m_kind != kNumber && m_kind != kUndefined) || s_playerVersion == 0)
               ? m_text
               : MakeStringForm();
  }
  bool ToBoolean() const;
  int ToInt() const;
  // The integer a player's integer actions (int(), the bitwise operators)
  // make of the value under its rules: the whole part of the number, the
  // smallest 32-bit integer for NaN and numbers beyond 32 bits. ToInt when
  // no player's rules apply.
  int ToIntegerActionInt() const;
  DWORD ToUInt() const;
  CQJObjectHandle ToObjectHandle() const;
  CQJObjectBase* GetObject() const;

  // ---- tests ----
  bool IsUndefined() const { return m_kind == kUndefined; }
  bool IsString() const { return m_kind == kString; }
  bool IsObject() const { return m_kind == kObject; }
  bool IsNull() const;
  bool IsArray() const;
  bool HasFastNumberForm() const;
  bool IsInteger() const;
  bool IsUnsignedInteger() const;
  CString GetTypeName() const;

  // ---- equality ----
  // Equality of two values of one kind; `sameKind` tells whether they were.
  bool EqualsSameType(const CQJValue& other, bool& sameKind) const;
  bool LooseEquals(const CQJValue& other) const;
  bool DeepEquals(const CQJValue& other) const;

  // ---- members (neutral answers unless the value is a non-null object) ----
  CQJValue GetMember(const CString& name) const;
  bool GetMemberInto(const CString& name, CQJValue& out, bool ownOnly = false) const;
  bool SetMember(const CString& name, const CQJValue& value) const;
  bool GetPropertyNames(std::vector<CString>& names) const;
  void Call(CQJValue& result, CQJScope* scope, const CQJValueArray& args) const;

  // ---- text ----
  // The value as source text; strings nested in arrays and objects are quoted.
  CString ToSourceText(bool pretty, int indentStep, int indent) const;
  // The nested rendering: strings as quoted script literals.
  CString ToScriptText() const;
  // How "trace" shows a value.
  CString ToTraceText() const { return ToSourceText(false, 4, 0); }

  // ---- archive ----
  void Serialize(CArchive& ar);
  void Store(CArchive& ar) const;
  void Load(CArchive& ar);

  // The process-wide number dialect: on (the default) for SWF 5 and later
  // rules, off for SWF 4 rules. Returns the previous setting.
  static bool SetSwf5Rules(bool on);
  static bool IsSwf5Rules();
  // For code compiled for a movie of the SWF version (0: none, the
  // design-time rules), values convert the way that version's player
  // converts them: texts read as numbers as it reads them (by the whole
  // text, with hexadecimal and octal forms from SWF 6; before SWF 5 the
  // number a text starts with), numbers written as it writes them (tiny
  // ones kept, NaN as "NaN"), and before SWF 7 a text is true by its
  // number, not by being non-empty. Returns the previous version.
  static int SetPlayerRules(int version);
  static int PlayerRules() { return s_playerVersion; }

 private:
  const CString& MakeStringForm() const;
  CString NestedText(bool pretty, int indentStep, int indent) const;
  // The 32 bits behind ToInt and ToUInt (strings parse as signed or as
  // unsigned hex or decimal); `cacheable` is cleared for an object, whose
  // text may change between reads.
  DWORD Low32Bits(bool signedText, bool& cacheable) const;

  static int s_playerVersion;

  mutable double m_number = 0;
  mutable int m_int = 0;
  mutable DWORD m_uint = 0;
  mutable BYTE m_bool = 0;
  mutable CString m_text;
  CQJObjectHandle m_object;
  BYTE m_kind = kUndefined;
  mutable BYTE m_forms = 0;
};

// The number as the engine prints it: "nan", "Infinity", "0" below 1e-10,
// else the script text of the number.
CString FormatQJNumber(double value);
