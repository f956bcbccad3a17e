#include "components/values/qj_array.h"

#include <algorithm>
#include <string>

#include "platform/numtext.h"

namespace {

const CString kLength(u"length");

}  // namespace

CQJArray::CQJArray(CQJObjectBase* global) : CQJObject(global) {}

void CQJArray::FinishInitialization() {
  WriteLength();
  CQJObject::FinishInitialization();
}

void CQJArray::WriteLength() {
  // Linking to a class marks every property read-only; the length is the
  // array's own and always follows its elements.
  SetPropertyAttributes(kLength, 0, QJ_ATTR_READONLY);
  CQJObjectBase::SetProperty(kLength, CQJValue(m_length), false);
}

bool CQJArray::CanonicalElementName(const CString& name, CString& out, long long& index) {
  // A plain decimal name ("0", "17"), the common case, is its own canonical
  // form.
  const std::u16string_view plain = name.view();
  if (!plain.empty() && plain.size() <= 10 && (plain[0] != u'0' || plain.size() == 1)) {
    long long v = 0;
    bool digits = true;
    for (const char16_t c : plain) {
      if (c < u'0' || c > u'9') {
        digits = false;
        break;
      }
      v = v * 10 + (c - u'0');
    }
    if (digits && v <= kMaxIndex) {
      index = v;
      out = name;
      return true;
    }
  }
  const std::string s = name.ToUtf8();
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size()) return false;
  int base = 10;
  if (s.size() - i > 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (s.size() - i > 1 && s[i] == '0') {
    base = 8;
    ++i;
  }
  long long v = 0;
  for (; i < s.size(); ++i) {
    int d;
    const char c = s[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (d >= base) return false;
    v = v * base + d;
    if (v > kMaxIndex) return false;
  }
  index = negative ? -v : v;
  out = CString(std::to_string(index).c_str());
  return true;
}

bool CQJArray::GetProperty(const CString& name, CQJValue& out, bool) const {
  CString canonical;
  long long index = 0;
  return CQJObjectBase::GetProperty(CanonicalElementName(name, canonical, index) ? canonical : name, out, true);
}

bool CQJArray::SetProperty(const CString& name, const CQJValue& value, bool onlyIfExists) {
  CString canonical;
  long long index = 0;
  if (!CanonicalElementName(name, canonical, index)) return CQJObjectBase::SetProperty(name, value, onlyIfExists);
  if (index >= m_length) {
    if (onlyIfExists) return false;
    m_length = int(index + 1);
    WriteLength();
  }
  return CQJObjectBase::SetProperty(canonical, value, onlyIfExists);
}

void CQJArray::Clear() {
  CQJObjectBase::Clear();
  m_length = 0;
}

void CQJArray::LoadProperties(CArchive& ar) {
  CQJObjectBase::LoadProperties(ar);
  // The length follows the highest element read.
  std::vector<CString> names;
  CQJObjectBase::GetPropertyNames(names);
  long long highest = -1;
  for (const CString& n : names) {
    CString canonical;
    long long index = 0;
    if (CanonicalElementName(n, canonical, index) && index > highest) highest = index;
  }
  if (int(highest + 1) != m_length) {
    m_length = int(highest + 1);
    WriteLength();
  }
}

CString CQJArray::ToString() const {
  // An array that holds itself (directly or through others) would recurse
  // without end, and arrays that hold one another twice over would double
  // the work per level: nested texts share one budget of length and a bound
  // of nesting, and an array already being written shows as empty.
  static int nesting = 0;
  static long long budget = 0;
  static std::vector<const CQJArray*> open;
  if (nesting == 0) budget = kMaxArrayTextLength;
  if (nesting >= 64 || budget <= 0 || std::find(open.begin(), open.end(), this) != open.end()) return CString();
  struct Nest {
    explicit Nest(const CQJArray* a) {
      ++nesting;
      open.push_back(a);
    }
    ~Nest() {
      --nesting;
      open.pop_back();
    }
  } nest(this);
  // The separators of the missing elements between two present ones go in
  // as one run.
  CString out;
  int commas = 0;  // element i follows the i-th separator
  auto separators = [&](int upTo) {
    const int n = std::min(upTo - commas, kMaxArrayTextLength - out.GetLength());
    if (n > 0) out.str().append(size_t(n), u',');
    commas = upTo;
  };
  for (int i : PresentElementIndexes(*this, m_length)) {
    separators(i);
    if (out.GetLength() >= kMaxArrayTextLength || budget <= 0) return out;
    CQJValue v;
    if (GetProperty(ScriptElementName(i), v, true) && !v.IsUndefined()) {
      const CString text = v.ToString();
      budget -= text.GetLength() + 1;
      out += text;
    }
  }
  if (m_length > 0) separators(m_length - 1);
  return out;
}

void CQJArray::SetLength(int length) {
  if (length < 0) return;
  for (int i : PresentElementIndexes(*this, m_length)) {
    if (i >= length) CQJObject::DeleteProperty(ScriptElementName(i), true);
  }
  m_length = length;
  WriteLength();
}

bool CQJArray::DeleteProperty(const CString& nameIn, bool force) {
  CString name = nameIn;
  NormalizeName(name);
  CString canonical;
  long long index = 0;
  const bool element = CanonicalElementName(name, canonical, index) && index >= 0 && index <= kMaxIndex;
  if (!CQJObject::DeleteProperty(element ? canonical : name, force)) return false;
  if (!element) return true;
  // The length stays while an element above the deleted one is left;
  // otherwise it becomes the deleted index (0 when no element is left).
  const std::vector<int> left = PresentElementIndexes(*this, m_length);
  if (!left.empty() && left.back() > index) return true;
  m_length = left.empty() ? 0 : int(index);
  WriteLength();
  return true;
}

CQJValue CQJArray::GetElement(int index) const {
  CQJValue v;
  GetProperty(ScriptElementName(index), v, true);
  return v;
}

void CQJArray::SetElement(int index, const CQJValue& value) { SetProperty(ScriptElementName(index), value, false); }

void CQJArray::AppendElements(const CQJValueArray& values) {
  if (values.empty()) return;
  const long long room = kMaxIndex + 1 - (long long)m_length;
  if (IsTrackingChanges() || (long long)values.size() > room) {
    // Changes are recorded one by one, and elements past the highest
    // index are ordinary properties: the general path.
    for (size_t i = 0; i < values.size(); ++i) SetProperty(ScriptElementName(int(m_length)), values[i], false);
    return;
  }
  ReserveEntries(values.size());
  for (const CQJValue& v : values) AddEntry(ScriptElementName(m_length++)).value = v;
  WriteLength();
}

CString ScriptElementName(int index) {
  char16_t digits[12];
  int n = 0;
  long long v = index < 0 ? -static_cast<long long>(index) : index;
  do {
    digits[n++] = char16_t(u'0' + v % 10);
    v /= 10;
  } while (v);
  if (index < 0) digits[n++] = u'-';
  std::reverse(digits, digits + n);
  return CString(digits, n);
}

std::vector<int> PresentElementIndexes(const CQJObjectBase& array, int length) {
  std::vector<CString> names;
  array.GetAllPropertyNames(names);
  std::vector<int> indexes;
  for (const CString& name : names) {
    CString canonical;
    long long index = 0;
    if (CQJArray::CanonicalElementName(name, canonical, index) && canonical == name && index >= 0 && index < length)
      indexes.push_back(int(index));
  }
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

CQJObjectHandle GetScriptGlobalObject() {
  CQJObjectHandle h;
  auto* o = new CQJObject(nullptr);
  o->Initialize();
  o->FinishInitialization();
  h.SetPointer(o);
  return h;
}

CQJObjectHandle GetScriptGlobalArray() {
  CQJObjectHandle h;
  auto* a = new CQJArray(nullptr);
  a->Initialize();
  a->FinishInitialization();
  h.SetPointer(a);
  return h;
}
