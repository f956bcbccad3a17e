/*
 * Implements a script value that has one real kind and caches its converted forms beside it. The
 * kind says which field is authoritative, and the form bits say which other fields are filled;
 * conversions are const yet fill these fields on first use. Two process-wide settings, the SWF 5
 * switch and the player version, decide how text, undefined and null convert. Text converted to a
 * number under player rules bypasses the cache, since the design-time rules may read it
 * differently. Rendering and deep comparison recurse through objects and share one nesting
 * counter.
 */
#include "components/values/qj_value.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "components/values/qj_array.h"
#include "components/values/qj_object.h"
#include "model/util/player_numbers.h"
#include "model/util/script_text.h"

namespace {

bool g_swf5Rules = true;
bool PlayerNumbers() { return CQJValue::PlayerRules() > 0; }

double PlayerNumber(const CString& text) { return PlayerTextNumber(text.ToUtf8(), CQJValue::PlayerRules()); }

double TextNumber(const CString& text) {
  // Player rules take precedence; the SWF 5 switch matters here only while no player version is
  // set.
  if (PlayerNumbers()) return PlayerNumber(text);
  return ParseScriptNumber(text, g_swf5Rules);
}

// Before SWF 7 a player tests a text by its number; the design-time rules
// of SWF 4 do so too.
bool TextTruthByNumber() { return !g_swf5Rules || (PlayerNumbers() && CQJValue::PlayerRules() < 7); }

// Numbers closer to zero than this print as 0 and count as false under the design-time rules.
constexpr double kTiny = 1e-10;

// Nesting of renderings and deep comparisons; deeper (or cyclic) objects
// are not descended into.
constexpr int kMaxNesting = 64;
int g_nesting = 0;
// Renderings nested in one outer rendering share one budget of length: an
// object that holds itself twice over would otherwise double the work with
// every level.
long long g_renderBudget = 0;

// TooDeep() must be asked before an instance is made, as the constructor does not check. The
// destructor restores the count on every way out.
struct NestingScope {
  NestingScope() { ++g_nesting; }
  ~NestingScope() { --g_nesting; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
  static bool TooDeep() { return g_nesting >= kMaxNesting; }
};

// Truncation toward zero to 64 bits, then the low 32 bits; NaN, 0 and
// magnitudes of 2^63 and beyond give 0.
std::uint32_t LowBitsOfTruncation(double d) {
  if (std::isnan(d) || d == 0) return 0;
  double t = std::trunc(d);
  // Converting a double outside the 64-bit range to an integer is undefined in C++, so such
  // values, infinities included, stop here. In range, -1.5 truncates to -1 and gives 4294967295,
  // and 4294967301 gives 5.
  if (!(std::fabs(t) < 9223372036854775808.0)) return 0;
  return std::uint32_t(std::int64_t(t));
}

}  // namespace

CString FormatQJNumber(double value) {
  if (std::isnan(value)) return CString(u"nan");
  CString prefix;
  // The sign is split off before the tests on magnitude, so -1e-11 becomes "-0", while a negative
  // zero is not below 0 and gives "0".
  if (value < 0) {
    prefix = u"-";
    value = -value;
  }
  if (std::isinf(value)) return prefix + u"Infinity";
  if (value < kTiny) return prefix + u"0";
  return prefix + FormatScriptNumber(value);
}

// Returns the previous setting so that a caller can put it back afterwards.
bool CQJValue::SetSwf5Rules(bool on) {
  bool old = g_swf5Rules;
  g_swf5Rules = on;
  return old;
}

bool CQJValue::IsSwf5Rules() { return g_swf5Rules; }

int CQJValue::s_playerVersion = 0;

int CQJValue::SetPlayerRules(int version) {
  const int old = s_playerVersion;
  // Zero means that no player rules apply; a negative version is stored as zero.
  s_playerVersion = version > 0 ? version : 0;
  return old;
}

// Two values of the same kind compare directly, anything else by number. The texts "10" and "9"
// compare as text, so "10" is less; the integer 10 against the text "9" is not. A signed and an
// unsigned integer both fit a double exactly, so -1 is less than 4294967295. NaN on either side
// gives false.
CQJValue CQJValue::LessThan(const CQJValue& a, const CQJValue& b) {
  if (a.m_kind == kString && b.m_kind == kString) return CQJValue(a.m_text.view() < b.m_text.view());
  if (a.m_kind == kUnsigned && b.m_kind == kUnsigned) return CQJValue(a.ToUInt() < b.ToUInt());
  if (a.m_kind == kInt && b.m_kind == kInt) return CQJValue(a.m_int < b.m_int);
  const double x = a.ToNumber(), y = b.ToNumber();
  return CQJValue(x < y);
}

CQJValue CQJValue::FromUnsigned(DWORD v) {
  CQJValue r;
  r.m_uint = v;
  r.m_kind = r.m_forms = kUnsigned;
  return r;
}

void CQJValue::SetString(const CString& text) {
  m_text = text;
  // Assigning the forms rather than adding a bit drops the conversions cached for the previous
  // value; otherwise ToNumber() would still return the old number.
  m_kind = m_forms = kString;
}

void CQJValue::AssignObjectHandle(const CQJObjectHandle& h) {
  m_object = h;
  m_kind = m_forms = kObject;
}

CQJObjectBase* CQJValue::GetObject() const { return m_kind == kObject ? m_object.GetPointer() : nullptr; }

double CQJValue::ToNumber() const {
  // A text read by a player's rules neither uses nor keeps the cached
  // number, which other rules read differently.
  if (PlayerNumbers()) {
    if (m_kind == kString) return PlayerNumber(m_text);
    // No value is 0 to a player before SWF 7 and NaN from 7; null too.
    if (m_kind == kUndefined || IsNull())
      return PlayerRules() < 7 ? 0.0 : std::numeric_limits<double>::quiet_NaN();
  }
  if (m_forms & kNumber) return m_number;
  switch (m_kind) {
    case kUndefined:
      m_number = std::numeric_limits<double>::quiet_NaN();
      m_forms = kNumber;
      return m_number;
    case kBool:
      m_number = m_bool ? 1.0 : 0.0;
      break;
    case kInt:
      m_number = m_int;
      break;
    case kUnsigned:
      m_number = m_uint;
      break;
    case kString:
      m_number = TextNumber(m_text);
      break;
    // Returned without setting the form bit, because the object's text can change between calls. A
    // null object is 0 here.
    case kObject: {
      CQJObjectBase* o = m_object.GetPointer();
      return o ? TextNumber(o->ToString()) : 0.0;
    }
    default:
      return 0.0;
  }
  m_forms |= kNumber;
  return m_number;
}

// The text is built in m_text and returned by reference, so a later conversion of this value can
// overwrite it. Paths that return early leave the string bit clear, which marks the text as not
// cached; those that reach the end set it.
const CString& CQJValue::MakeStringForm() const {
  switch (m_kind) {
    case kUndefined:
      // Before SWF 7 a player writes no value as the empty text.
      if (PlayerNumbers() && PlayerRules() < 7) {
        m_text.Empty();
        return m_text;
      }
      m_text = u"undefined";
      break;
    case kBool:
      // True is "true" under the SWF 5 rules and "1" under the older ones.
      m_text = g_swf5Rules ? (m_bool ? u"true" : u"false") : (m_bool ? u"1" : u"0");
      break;
    case kInt:
      m_text = CString::FromInt(m_int);
      break;
    case kUnsigned:
      m_text = CString::FromUInt(m_uint);
      break;
    case kNumber:
      // A player writes every number it holds, tiny ones too, and NaN as
      // "NaN"; that text is not kept, the design-time text differs.
      if (PlayerNumbers()) {
        m_text = CString::FromUtf8(NumberToText(m_number));
        return m_text;
      }
      m_text = FormatQJNumber(m_number);
      break;
    case kObject: {
      // Not cached: the object may change between reads.
      CQJObjectBase* o = m_object.GetPointer();
      // Below SWF 5 null is written as the empty text.
      m_text = o ? o->ToString() : (PlayerNumbers() && PlayerRules() < 5 ? CString() : CString(u"null"));
      return m_text;
    }
    default:
      break;
  }
  m_forms |= kString;
  return m_text;
}

CString CQJValue::ToString() const { return GetString(); }

bool CQJValue::ToBoolean() const {
  // A text's truth by its number is read afresh (the cached truth may be
  // its emptiness).
  if (m_kind == kString && TextTruthByNumber()) {
    // Here the text "0" is false, whereas the test for emptiness further down would make it true.
    const double x = ToNumber();
    return x != 0 && !std::isnan(x);
  }
  if (m_forms & kBool) return m_bool != 0;
  bool b;
  switch (m_kind) {
    case kUndefined:
      b = false;
      break;
    case kInt:
      b = m_int != 0;
      break;
    case kUnsigned:
      b = m_uint != 0;
      break;
    case kNumber:
      // 5e-11 is false, 1e-10 is true, and NaN is false.
      b = !std::isnan(m_number) && !(m_number > -kTiny && m_number < kTiny);
      break;
    case kString:
      b = !m_text.IsEmpty();
      break;
    case kObject:
      return !m_object.IsNull();
    default:
      b = false;
      break;
  }
  m_bool = b ? 1 : 0;
  m_forms |= kBool;
  return b;
}

// Common core of ToInt() and ToUInt(). `signedText` selects only the parser for text; numeric
// kinds give the same 32 bits either way, so the number 3000000000 read by ToInt() is -1294967296.
// `cacheable` becomes false for objects, whose text may change, and for text read by player rules.
DWORD CQJValue::Low32Bits(bool signedText, bool& cacheable) const {
  auto parse = [signedText, &cacheable](const CString& text) {
    if (PlayerNumbers()) {
      cacheable = false;
      return DWORD(LowBitsOfTruncation(PlayerNumber(text)));
    }
    return signedText ? DWORD(ParseSignedHexOrDecimal(text)) : ParseHexOrDecimal(text);
  };
  cacheable = true;
  switch (m_kind) {
    case kBool:
      return m_bool;
    case kInt:
      return DWORD(m_int);
    case kUnsigned:
      return m_uint;
    case kNumber:
      return LowBitsOfTruncation(m_number);
    case kString:
      return parse(m_text);
    case kObject: {
      cacheable = false;
      CQJObjectBase* o = m_object.GetPointer();
      return o ? parse(o->ToString()) : 0;
    }
    default:
      return 0;
  }
}

int CQJValue::ToInt() const {
  // A text may carry an integer cached under design-time rules, so the cache is passed over while
  // player rules are on.
  if ((m_forms & kInt) && !(m_kind == kString && PlayerNumbers())) return m_int;
  bool cacheable = true;
  const int v = int(Low32Bits(true, cacheable));
  if (cacheable) {
    m_int = v;
    m_forms |= kInt;
  }
  return v;
}

// Under player rules each kind goes through its number first, so undefined and null follow the
// version-dependent reading in ToNumber().
int CQJValue::ToIntegerActionInt() const {
  if (!PlayerNumbers()) return ToInt();
  return NumberToInt32(ToNumber());
}

// Cached apart from the signed form, because text goes through a different parser for each and one
// result cannot stand in for the other.
DWORD CQJValue::ToUInt() const {
  if ((m_forms & kUnsigned) && !(m_kind == kString && PlayerNumbers())) return m_uint;
  bool cacheable = true;
  const DWORD v = Low32Bits(false, cacheable);
  if (cacheable) {
    m_uint = v;
    m_forms |= kUnsigned;
  }
  return v;
}

// Gives an empty handle for other kinds as well as for null; IsNull() tells the two apart.
CQJObjectHandle CQJValue::ToObjectHandle() const {
  if (m_kind == kObject) return m_object;
  return CQJObjectHandle();
}

bool CQJValue::IsNull() const { return m_kind == kObject && m_object.IsNull(); }

bool CQJValue::IsArray() const {
  CQJObjectBase* o = GetObject();
  return o && o->IsArray();
}

bool CQJValue::HasFastNumberForm() const {
  if (m_forms & kNumber) return true;
  if (m_kind == kNumber || m_kind == kBool || m_kind == kInt || m_kind == kUnsigned) {
    // Called for its side effect: it fills the cached number and sets its bit.
    ToNumber();
    return true;
  }
  return false;
}

bool CQJValue::IsInteger() const {
  if ((m_forms & kInt) || m_kind == kInt) return true;
  switch (m_kind) {
    case kUnsigned:
      return m_uint <= 2147483647u;
    case kBool:
      return true;
    case kNumber: {
      double d = m_number;
      if (std::isnan(d) || std::isinf(d)) return false;
      // The range is checked before the cast, which would be undefined for a value that int cannot
      // hold. 2147483647 passes, 2147483648 and 1.5 do not.
      if (d < -2147483648.0 || d > 2147483647.0 || d != std::trunc(d)) return false;
      m_int = int(d);
      m_forms |= kInt;
      return true;
    }
    default:
      return false;
  }
}

bool CQJValue::IsUnsignedInteger() const {
  if ((m_forms & kUnsigned) || m_kind == kUnsigned) return true;
  switch (m_kind) {
    case kInt:
      if (m_int < 0) return false;
      m_uint = DWORD(m_int);
      break;
    case kBool:
      m_uint = m_bool;
      break;
    case kNumber: {
      double d = m_number;
      if (std::isnan(d) || std::isinf(d) || !(std::fabs(d) < std::numeric_limits<double>::max())) return false;
      // A round trip proves that the number fits: -1 becomes 4294967295 and 2.5 becomes 2, neither
      // equal to the original, so both are refused.
      std::uint32_t u = LowBitsOfTruncation(d);
      if (double(u) != d) return false;
      m_uint = u;
      break;
    }
    default:
      return false;
  }
  // Reached only by the cases that have just filled m_uint.
  m_forms |= kUnsigned;
  return true;
}

CString CQJValue::GetTypeName() const {
  switch (m_kind) {
    // The three numeric kinds differ only in storage, which scripts do not see through the type
    // name.
    case kNumber:
    case kInt:
    case kUnsigned:
      return CString(u"number");
    case kBool:
      return CString(u"boolean");
    case kString:
      return CString(u"string");
    case kObject: {
      CQJObjectBase* o = m_object.GetPointer();
      if (!o) return CString(u"null");
      return CString(o->IsFunction() ? u"function" : u"object");
    }
    default:
      return CString(u"undefined");
  }
}

// `sameKind` lets the caller tell a real inequality from a difference of kinds. Kinds are storage
// kinds: the integer 1 and the double 1.0 differ here, and LooseEquals() then compares them as
// numbers.
bool CQJValue::EqualsSameType(const CQJValue& other, bool& sameKind) const {
  sameKind = m_kind == other.m_kind;
  if (!sameKind) return false;
  switch (m_kind) {
    case kUndefined:
      return true;
    case kString:
      return m_text == other.m_text;
    case kBool:
      return m_bool == other.m_bool;
    case kInt:
      return m_int == other.m_int;
    case kUnsigned:
      return m_uint == other.m_uint;
    case kNumber:
      return m_number == other.m_number;  // false for NaN
    case kObject:
      // Objects are equal by identity; their properties are not looked at.
      return m_object.GetIndex() == other.m_object.GetIndex();
    default:
      return false;
  }
}

bool CQJValue::LooseEquals(const CQJValue& other) const {
  bool sameKind = false;
  bool eq = EqualsSameType(other, sameKind);
  if (sameKind) return eq;
  // Handled before the numbers, since under the design-time rules undefined is NaN and null is 0,
  // which would never match.
  if ((IsUndefined() && other.IsNull()) || (IsNull() && other.IsUndefined())) return true;
  if (HasFastNumberForm() || other.HasFastNumberForm()) return ToNumber() == other.ToNumber();
  return false;
}

bool CQJValue::DeepEquals(const CQJValue& other) const {
  if (m_kind == kObject && other.m_kind == kObject) {
    // The same object equals itself without a walk through its properties.
    if (m_object.GetIndex() == other.m_object.GetIndex()) return true;
    CQJObjectBase* a = m_object.GetPointer();
    CQJObjectBase* b = other.m_object.GetPointer();
    // Past the nesting limit two distinct objects count as unequal, which also ends the comparison
    // of cyclic structures.
    if (!a || !b || NestingScope::TooDeep()) return false;
    NestingScope nest;
    return a->EqualProperties(*b);
  }
  return LooseEquals(other);
}

CQJValue CQJValue::GetMember(const CString& name) const {
  CQJObjectBase* o = GetObject();
  return o ? o->GetMember(name) : CQJValue();
}

bool CQJValue::GetMemberInto(const CString& name, CQJValue& out, bool ownOnly) const {
  CQJObjectBase* o = GetObject();
  if (!o) return false;
  return o->GetProperty(name, out, ownOnly);
}

// Const because the object changes and not this value; other values that hold the same object see
// the new property. A missing property may be created.
bool CQJValue::SetMember(const CString& name, const CQJValue& value) const {
  CQJObjectBase* o = GetObject();
  return o ? o->SetProperty(name, value, false) : false;
}

bool CQJValue::GetPropertyNames(std::vector<CString>& names) const {
  // Needed because the object's own GetPropertyNames() appends to the list.
  names.clear();
  CQJObjectBase* o = GetObject();
  if (!o) return false;
  o->GetPropertyNames(names);
  return true;
}

void CQJValue::Call(CQJValue& result, CQJScope* scope, const CQJValueArray& args) const {
  CQJObjectBase* o = GetObject();
  if (!o) {
    // Set explicitly, as the caller's variable may still hold an earlier result.
    result = CQJValue();
    return;
  }
  // Keep the function alive while it runs.
  CQJObjectHandle keep = m_object;
  o->Invoke(result, scope, args);
}

// Without pretty printing no line breaks are written, so the indent step of 4 has no effect on the
// text.
CString CQJValue::ToScriptText() const { return NestedText(false, 4, 0); }

CString CQJValue::NestedText(bool pretty, int indentStep, int indent) const {
  // Text is escaped only when it comes through here; ToSourceText() called directly on a text
  // returns it as it stands.
  if (m_kind == kString) return EscapeScriptString(m_text);
  return ToSourceText(pretty, indentStep, indent);
}

CString CQJValue::ToSourceText(bool pretty, int indentStep, int indent) const {
  CQJObjectBase* o = GetObject();
  if (m_kind != kObject) return GetString();
  if (!o) return CString(u"null");
  // An object nested too deeply (a cycle) shows its string form.
  if (g_nesting == 0) g_renderBudget = kMaxArrayTextLength;
  // The budget is refilled only at the outermost level. Once it is used up, each further object
  // shows its plain string form instead of its contents.
  if (NestingScope::TooDeep() || g_renderBudget <= 0) return o->ToString();
  NestingScope nest;
  // Holds the object while its properties are read (getters may run).
  CQJObjectHandle keep = m_object;
  // With a step of 4 and an indent of 0, entries start after 4 spaces and the closing bracket
  // returns to column 0.
  const int inner = indent + indentStep;
  const CString innerBreak = pretty ? CString(u"\n") + CString(u' ', inner) : CString();
  const CString closeBreak = pretty ? CString(u"\n") + CString(u' ', indent) : CString();
  CString out;
  // Entries after the first are separated by a comma.
  auto separate = [&](size_t i) {
    if (i > 0) {
      out += u",";
      out += innerBreak;
    }
  };
  // The nested text of a property, "undefined" when it cannot be read.
  auto appendProperty = [&](const CString& name) {
    CQJValue v;
    if (o->GetProperty(name, v, false)) {
      const CString text = v.NestedText(pretty, indentStep, inner);
      // Each level charges the full text of its properties plus one for the separator, so deeply
      // nested text is charged again at every level around it. The budget can fall below zero.
      g_renderBudget -= text.GetLength() + 1;
      out += text;
    } else {
      out += u"undefined";
    }
  };
  if (o->IsArray()) {
    CQJValue length;
    o->GetProperty(CString(u"length"), length, false);
    // If the length cannot be read the value stays undefined, which converts to 0 and gives an
    // empty array.
    const int n = length.ToInt();
    out = u"[";
    out += innerBreak;
    // Missing elements read "undefined"; the walk visits the present ones
    // and fills the gaps between them, up to the text limit.
    int next = 0;
    const CString gap = CString(u",") + innerBreak + u"undefined";
    // Writes "undefined" for the positions from `next` up to `end`. The very first entry has no
    // comma before it, hence the separate case for 0.
    auto gapsUpTo = [&](int end) {
      if (next == 0 && end > 0) {
        out += u"undefined";
        ++next;
      }
      for (; next < end && out.GetLength() < kMaxArrayTextLength; ++next) out += gap;
      // Set even when the text limit stopped the loop, so skipped gaps are not taken up again.
      next = end;
    };
    // Relies on ascending indexes. With length 5 and elements a at 2 and b at 3, two gaps come
    // first, then a and b, and the call after the loop adds one more:
    // [undefined,undefined,a,b,undefined].
    for (int i : PresentElementIndexes(*o, n)) {
      gapsUpTo(i);
      if (out.GetLength() >= kMaxArrayTextLength) break;
      separate(size_t(i));
      appendProperty(CString::FromInt(i));
      next = i + 1;
    }
    // After a break the text is already at the limit, so nothing is added and only the closing
    // bracket follows.
    gapsUpTo(n);
    out += closeBreak;
    out += u"]";
    return out;
  }
  std::vector<CString> names;
  // The names are collected before any value is read. If a getter removes a later property, its
  // name still appears, with "undefined" when the read fails.
  o->GetPropertyNames(names);
  out = u"{";
  out += innerBreak;
  for (size_t i = 0; i < names.size(); ++i) {
    separate(i);
    out += names[i];
    out += u":";
    appendProperty(names[i]);
  }
  out += closeBreak;
  out += u"}";
  return out;
}
