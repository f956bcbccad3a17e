// CQJArray: the array of the design-time script engine, a script object
// whose elements are properties named by their decimal index, with a length
// kept one above the highest index written and shown as "length". Names
// that read as an integer (decimal, "0x" hexadecimal, octal after a leading
// zero, with a sign) name elements and are kept in decimal form; the length
// is a signed 32-bit integer, so the highest element index is 2147483646
// (a larger name is an ordinary property).
//
// The array methods (push, sort, ...) belong to the engine's method
// dispatch; this class holds the elements and their length.
#pragma once

#include "components/values/qj_object.h"

class CQJArray : public CQJObject {
 public:
  explicit CQJArray(CQJObjectBase* global = nullptr);

  void FinishInitialization() override;
  CQJObjectBase* CreateInstance(CQJObjectBase* global) const override { return new CQJArray(global); }
  CString GetClassName() const override { return CString(u"CQJArray"); }
  int GetClassCode() const override { return 7; }
  bool IsArray() const override { return true; }
  CString ToString() const override;
  // Elements only among the array's own properties.
  bool GetProperty(const CString& name, CQJValue& out, bool ownOnly) const override;
  bool SetProperty(const CString& name, const CQJValue& value, bool onlyIfExists) override;
  void Clear() override;
  // Deleting element e keeps the length while an element above e is left;
  // otherwise the length becomes e (0 when no element is left).
  bool DeleteProperty(const CString& name, bool force) override;
  void LoadProperties(CArchive& ar) override;

  int GetLength() const { return m_length; }
  // Element i, undefined when absent.
  CQJValue GetElement(int index) const;
  void SetElement(int index, const CQJValue& value);
  // Appends the values after the last element (no element is there yet),
  // the length written once: an array of many elements is built without
  // a lookup per element.
  void AppendElements(const CQJValueArray& values);
  // Makes the length `length` (0 to kMaxIndex + 1); elements at or beyond
  // it are deleted.
  void SetLength(int length);

  // The decimal form of an element name; false for other names.
  static bool CanonicalElementName(const CString& name, CString& out, long long& index);
  // The highest element index.
  static constexpr long long kMaxIndex = 0x7FFFFFFE;

 private:
  void WriteLength();

  int m_length = 0;
};

// A new, empty plain script object and a new, empty script array, for
// results built by native code.
CQJObjectHandle GetScriptGlobalObject();
CQJObjectHandle GetScriptGlobalArray();
// The array's element i as text, the property name of element i.
CString ScriptElementName(int index);

// The indexes from 0 to length - 1 that name a property of `array`, in
// ascending order: walking them costs what the array holds, not its length
// (one element at index 2e9 makes a length of 2e9).
std::vector<int> PresentElementIndexes(const CQJObjectBase& array, int length);

// Texts made from an array (its string and source forms) stop growing at
// this many units: an array of one element at a huge index would otherwise
// ask for gigabytes of separators.
constexpr int kMaxArrayTextLength = 1 << 24;
