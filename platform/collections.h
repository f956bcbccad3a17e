// Collections with the semantics of the MFC ones that the movie format and
// the object model are written against: CArray and its named forms, CList
// with stable POSITIONs (CObList, CPtrList, CStringList), typed pointer
// wrappers, and CMap with its named forms.
//
// Serialization: an array or list writes its count (CArchive::WriteCount)
// and then its elements through SerializeElements<TYPE>:
//  - bool: one byte each;
//  - pointers to CObject classes: the object format (WriteObject/ReadObject);
//  - types with archive operators (CString, CPoint, your own): the operators;
//  - other trivially copyable types: their bytes (little-endian);
//  - anything else (and pointers to non-objects) raises CNotSupportedException.
// Specialise SerializeElements for a type to write it differently.
//
// Indexes out of range raise CInvalidArgException, as do empty-list and
// null-position accesses.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/archive.h"
#include "platform/cstring.h"
#include "platform/exceptions.h"
#include "platform/object.h"
#include "platform/types.h"

namespace kovrin::collections_detail {

template <class T>
inline constexpr bool kIsObjectPointer =
    std::is_pointer_v<T> && std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T>
concept HasArchiveOperators = requires(CArchive& ar, T& t, const T& ct) {
  ar << ct;
  ar >> t;
};

// The least number of bytes one stored element takes, for checking counts.
template <class T>
constexpr size_t MinStoredSize() {
  if constexpr (std::is_same_v<T, bool>) return 1;
  else if constexpr (kIsObjectPointer<T>) return 2;
  else if constexpr (std::is_pointer_v<T>) return 1;
  else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) return sizeof(T);
  else if constexpr (HasArchiveOperators<T>) return 1;
  else if constexpr (std::is_trivially_copyable_v<T>) return sizeof(T);
  else return 1;
}

// std::vector<bool> is not a container of bools; arrays of bool hold these.
struct BoolSlot {
  BoolSlot() = default;
  BoolSlot(bool v) : value(v) {}  // NOLINT: converts like the bool it holds
  bool value = false;
};
static_assert(sizeof(BoolSlot) == sizeof(bool) && std::is_standard_layout_v<BoolSlot>);
template <class T>
using Slot = std::conditional_t<std::is_same_v<T, bool>, BoolSlot, T>;

// Raw bytes in slices that fit the archive's 32-bit counts.
void WriteRaw(CArchive& ar, const void* p, size_t nBytes);
void ReadRaw(CArchive& ar, void* p, size_t nBytes);

}  // namespace kovrin::collections_detail

template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  namespace d = kovrin::collections_detail;
  if (nCount <= 0) return;
  if constexpr (std::is_same_v<TYPE, bool>) {
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring()) ar << pElements[i]; else ar >> pElements[i];
    }
  } else if constexpr (d::kIsObjectPointer<TYPE>) {
    using Obj = std::remove_cv_t<std::remove_pointer_t<TYPE>>;
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring()) {
        ar.WriteObject(pElements[i]);
      } else {
        pElements[i] = static_cast<TYPE>(ar.ReadObject(RUNTIME_CLASS(Obj)));
      }
    }
  } else if constexpr (std::is_pointer_v<TYPE>) {
    AfxThrowNotSupportedException();
  } else if constexpr (std::is_arithmetic_v<TYPE> || std::is_enum_v<TYPE>) {
    if (ar.IsStoring()) d::WriteRaw(ar, pElements, size_t(nCount) * sizeof(TYPE));
    else d::ReadRaw(ar, pElements, size_t(nCount) * sizeof(TYPE));
  } else if constexpr (d::HasArchiveOperators<TYPE>) {
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring()) ar << pElements[i]; else ar >> pElements[i];
    }
  } else if constexpr (std::is_trivially_copyable_v<TYPE>) {
    if (ar.IsStoring()) d::WriteRaw(ar, pElements, size_t(nCount) * sizeof(TYPE));
    else d::ReadRaw(ar, pElements, size_t(nCount) * sizeof(TYPE));
  } else {
    (void)pElements;
    AfxThrowNotSupportedException();
  }
}

// ---------------------------------------------------------------- CArray

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
  using Slot = kovrin::collections_detail::Slot<TYPE>;

 public:
  using value_type = TYPE;

  CArray() = default;
  CArray(std::initializer_list<TYPE> init) {
    for (const TYPE& v : init) Add(v);
  }
  CArray(const CArray& o) : CObject(), m_data(o.m_data), m_nGrowBy(o.m_nGrowBy) {}
  CArray(CArray&& o) noexcept : CObject(), m_data(std::move(o.m_data)), m_nGrowBy(o.m_nGrowBy) {}
  CArray& operator=(const CArray& o) {
    if (this != &o) m_data = o.m_data;
    return *this;
  }
  CArray& operator=(CArray&& o) noexcept {
    m_data = std::move(o.m_data);
    return *this;
  }

  INT_PTR GetSize() const { return INT_PTR(m_data.size()); }
  INT_PTR GetCount() const { return INT_PTR(m_data.size()); }
  bool IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return INT_PTR(m_data.size()) - 1; }

  // New elements are value-initialised (zero for numbers). nGrowBy is kept
  // for compatibility; growth is geometric in any case.
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    if (nNewSize < 0) AfxThrowInvalidArgException();
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    m_data.resize(size_t(nNewSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR i) const { return Elem(Check(i)); }
  TYPE& GetAt(INT_PTR i) { return Elem(Check(i)); }
  void SetAt(INT_PTR i, ARG_TYPE newElement) { Elem(Check(i)) = newElement; }
  const TYPE& ElementAt(INT_PTR i) const { return Elem(Check(i)); }
  TYPE& ElementAt(INT_PTR i) { return Elem(Check(i)); }
  const TYPE& operator[](INT_PTR i) const { return Elem(Check(i)); }
  TYPE& operator[](INT_PTR i) { return Elem(Check(i)); }

  const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(m_data.data()); }
  TYPE* GetData() { return reinterpret_cast<TYPE*>(m_data.data()); }

  void SetAtGrow(INT_PTR i, ARG_TYPE newElement) {
    if (i < 0) AfxThrowInvalidArgException();
    TYPE copy = newElement;  // may be an element that resizing moves
    if (size_t(i) >= m_data.size()) m_data.resize(size_t(i) + 1);
    Elem(size_t(i)) = std::move(copy);
  }
  INT_PTR Add(ARG_TYPE newElement) {
    TYPE copy = newElement;
    m_data.push_back(Slot(std::move(copy)));
    return INT_PTR(m_data.size()) - 1;
  }
  // Appends a copy of src; returns the index of its first element.
  INT_PTR Append(const CArray& src) {
    INT_PTR first = GetSize();
    if (&src == this) {
      std::vector<Slot> copy(m_data);
      m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
      m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return first;
  }
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }

  // Inserts nCount copies at nIndex; an index past the end grows the array.
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
    Slot copy(newElement);
    if (size_t(nIndex) >= m_data.size()) {
      m_data.resize(size_t(nIndex));
      m_data.insert(m_data.end(), size_t(nCount), copy);
    } else {
      m_data.insert(m_data.begin() + nIndex, size_t(nCount), copy);
    }
  }
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (!pNewArray || nStartIndex < 0) AfxThrowInvalidArgException();
    std::vector<Slot> copy(pNewArray->m_data);
    if (size_t(nStartIndex) > m_data.size()) m_data.resize(size_t(nStartIndex));
    m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0 || size_t(nIndex) + size_t(nCount) > m_data.size()) {
      AfxThrowInvalidArgException();
    }
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
  }

  void Serialize(CArchive& ar) override {
    namespace d = kovrin::collections_detail;
    if (ar.IsStoring()) {
      ar.WriteCount(DWORD_PTR(m_data.size()));
      SerializeElements<TYPE>(ar, GetData(), GetSize());
      return;
    }
    if constexpr (std::is_default_constructible_v<TYPE>) {
      DWORD_PTR n = ar.ReadCountFor(d::MinStoredSize<TYPE>());
      // Grow as the data arrives, so that a count larger than the data
      // allocates little before the data runs out.
      const size_t step = std::max<size_t>(1, (size_t(1) << 20) / sizeof(TYPE));
      m_data.clear();
      size_t done = 0;
      while (done < n) {
        size_t chunk = std::min<size_t>(step, n - done);
        m_data.resize(done + chunk);
        SerializeElements<TYPE>(ar, GetData() + done, INT_PTR(chunk));
        done += chunk;
      }
    } else {
      AfxThrowNotSupportedException();
    }
  }

  TYPE* begin() { return GetData(); }
  TYPE* end() { return GetData() + m_data.size(); }
  const TYPE* begin() const { return GetData(); }
  const TYPE* end() const { return GetData() + m_data.size(); }

 protected:
  size_t Check(INT_PTR i) const {
    if (i < 0 || size_t(i) >= m_data.size()) AfxThrowInvalidArgException();
    return size_t(i);
  }
  TYPE& Elem(size_t i) { return reinterpret_cast<TYPE&>(m_data[i]); }
  const TYPE& Elem(size_t i) const { return reinterpret_cast<const TYPE&>(m_data[i]); }

  std::vector<Slot> m_data;
  INT_PTR m_nGrowBy = 0;
};

class CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
 public:
  using CArray::CArray;
};
class CWordArray : public CArray<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
 public:
  using CArray::CArray;
};
class CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
 public:
  using CArray::CArray;
};
class CUIntArray : public CArray<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
 public:
  using CArray::CArray;
};
class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
 public:
  using CArray::CArray;
};
class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  using CArray::CArray;
};
class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  using CArray::CArray;
};

// ---------------------------------------------------------------- CList

// A doubly linked list whose POSITIONs stay valid until their own element is
// removed.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };
  static CNode* N(POSITION p) { return reinterpret_cast<CNode*>(p); }
  static POSITION P(CNode* n) { return reinterpret_cast<POSITION>(n); }
  static CNode* Valid(POSITION p) {
    if (!p) AfxThrowInvalidArgException();
    return N(p);
  }

 public:
  using value_type = TYPE;

  explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  CList(const CList& o) : CObject() { AddTail(&o); }
  CList& operator=(const CList& o) {
    if (this != &o) {
      RemoveAll();
      AddTail(&o);
    }
    return *this;
  }
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
  TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* n = NonEmpty(m_pNodeHead);
    TYPE v = std::move(n->data);
    Unlink(n);
    return v;
  }
  TYPE RemoveTail() {
    CNode* n = NonEmpty(m_pNodeTail);
    TYPE v = std::move(n->data);
    Unlink(n);
    return v;
  }

  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(P(m_pNodeHead), newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(P(m_pNodeTail), newElement); }
  // Copies of the elements of another list (which may be this one).
  void AddHead(const CList* pNewList) {
    if (!pNewList) AfxThrowInvalidArgException();
    CList copy(*pNewList);
    for (CNode* n = copy.m_pNodeTail; n; n = n->pPrev) AddHead(n->data);
  }
  void AddTail(const CList* pNewList) {
    if (!pNewList) AfxThrowInvalidArgException();
    INT_PTR count = pNewList->m_nCount;
    CNode* n = pNewList->m_pNodeHead;
    for (INT_PTR i = 0; i < count; ++i, n = n->pNext) AddTail(n->data);
  }

  void RemoveAll() {
    CNode* n = m_pNodeHead;
    while (n) {
      CNode* next = n->pNext;
      delete n;
      n = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return P(m_pNodeHead); }
  POSITION GetTailPosition() const { return P(m_pNodeTail); }
  // The element at rPosition; rPosition moves to the next (null at the end).
  TYPE& GetNext(POSITION& rPosition) {
    CNode* n = Valid(rPosition);
    rPosition = P(n->pNext);
    return n->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* n = Valid(rPosition);
    rPosition = P(n->pNext);
    return n->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* n = Valid(rPosition);
    rPosition = P(n->pPrev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* n = Valid(rPosition);
    rPosition = P(n->pPrev);
    return n->data;
  }
  TYPE& GetAt(POSITION position) { return Valid(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Valid(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Valid(pos)->data = newElement; }
  void RemoveAt(POSITION position) { Unlink(Valid(position)); }

  // A null position inserts at the head (InsertBefore) or tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* at = N(position);
    CNode* n = new CNode{at, at ? at->pPrev : nullptr, TYPE(newElement)};
    if (!at) {
      n->pNext = m_pNodeHead;
      if (m_pNodeHead) m_pNodeHead->pPrev = n;
      else m_pNodeTail = n;
      m_pNodeHead = n;
    } else {
      if (at->pPrev) at->pPrev->pNext = n;
      else m_pNodeHead = n;
      at->pPrev = n;
    }
    ++m_nCount;
    return P(n);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* at = N(position);
    CNode* n = new CNode{at ? at->pNext : nullptr, at, TYPE(newElement)};
    if (!at) {
      n->pPrev = m_pNodeTail;
      if (m_pNodeTail) m_pNodeTail->pNext = n;
      else m_pNodeHead = n;
      m_pNodeTail = n;
    } else {
      if (at->pNext) at->pNext->pPrev = n;
      else m_pNodeTail = n;
      at->pNext = n;
    }
    ++m_nCount;
    return P(n);
  }

  // The first element equal to searchValue after startAfter (from the head
  // when null), or null.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* n = startAfter ? N(startAfter)->pNext : m_pNodeHead;
    for (; n; n = n->pNext) {
      if (n->data == searchValue) return P(n);
    }
    return nullptr;
  }
  // The position of the element with that zero-based index, or null.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* n = m_pNodeHead;
    while (nIndex--) n = n->pNext;
    return P(n);
  }

  void Serialize(CArchive& ar) override {
    namespace d = kovrin::collections_detail;
    if (ar.IsStoring()) {
      ar.WriteCount(DWORD_PTR(m_nCount));
      for (CNode* n = m_pNodeHead; n; n = n->pNext) SerializeElements<TYPE>(ar, &n->data, 1);
      return;
    }
    if constexpr (std::is_default_constructible_v<TYPE>) {
      DWORD_PTR count = ar.ReadCountFor(d::MinStoredSize<TYPE>());
      while (count--) {
        TYPE v{};
        SerializeElements<TYPE>(ar, &v, 1);
        AddTail(v);
      }
    } else {
      AfxThrowNotSupportedException();
    }
  }

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TYPE;
    using difference_type = std::ptrdiff_t;
    using pointer = TYPE*;
    using reference = TYPE&;
    explicit iterator(CNode* n = nullptr) : m_n(n) {}
    TYPE& operator*() const { return m_n->data; }
    TYPE* operator->() const { return &m_n->data; }
    iterator& operator++() {
      m_n = m_n->pNext;
      return *this;
    }
    iterator operator++(int) {
      iterator t = *this;
      m_n = m_n->pNext;
      return t;
    }
    bool operator==(const iterator& o) const { return m_n == o.m_n; }

   private:
    CNode* m_n;
  };
  iterator begin() const { return iterator(m_pNodeHead); }
  iterator end() const { return iterator(); }

 private:
  static CNode* NonEmpty(CNode* n) {
    if (!n) AfxThrowInvalidArgException();
    return n;
  }
  void Unlink(CNode* n) {
    if (n->pPrev) n->pPrev->pNext = n->pNext;
    else m_pNodeHead = n->pNext;
    if (n->pNext) n->pNext->pPrev = n->pPrev;
    else m_pNodeTail = n->pPrev;
    delete n;
    --m_nCount;
  }

  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;
};

// The element before or after the one at `position`, or a value-initialised
// element (null for pointers) at either end of the list or for no position.
template <class TYPE, class ARG_TYPE>
TYPE GetElementBefore(const CList<TYPE, ARG_TYPE>& list, POSITION position) {
  if (!position) return TYPE();
  list.GetPrev(position);
  return position ? list.GetAt(position) : TYPE();
}
template <class TYPE, class ARG_TYPE>
TYPE GetElementAfter(const CList<TYPE, ARG_TYPE>& list, POSITION position) {
  if (!position) return TYPE();
  list.GetNext(position);
  return position ? list.GetAt(position) : TYPE();
}

class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  using CList::CList;
};
class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  using CList::CList;
};
class CStringList : public CList<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  using CList::CList;
};

// ---------------------------------------------------------------- typed pointers

// A CObList or CPtrList (or their arrays) that hands out TYPE pointers.
// Elements are returned by value: use SetAt to replace one.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
  using Base = BASE_CLASS;
  using Stored = typename Base::value_type;
  static TYPE Out(Stored p) { return static_cast<TYPE>(p); }

 public:
  using BASE_CLASS::BASE_CLASS;

  TYPE GetHead() const { return Out(Base::GetHead()); }
  TYPE GetTail() const { return Out(Base::GetTail()); }
  TYPE RemoveHead() { return Out(Base::RemoveHead()); }
  TYPE RemoveTail() { return Out(Base::RemoveTail()); }
  TYPE GetNext(POSITION& rPosition) const { return Out(Base::GetNext(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return Out(Base::GetPrev(rPosition)); }
  TYPE GetAt(POSITION position) const { return Out(Base::GetAt(position)); }
  void SetAt(POSITION pos, TYPE p) { Base::SetAt(pos, p); }
  POSITION AddHead(TYPE p) { return Base::AddHead(p); }
  POSITION AddTail(TYPE p) { return Base::AddTail(p); }
  void AddHead(const CTypedPtrList* pNewList) { Base::AddHead(pNewList); }
  void AddTail(const CTypedPtrList* pNewList) { Base::AddTail(pNewList); }
  POSITION InsertBefore(POSITION pos, TYPE p) { return Base::InsertBefore(pos, p); }
  POSITION InsertAfter(POSITION pos, TYPE p) { return Base::InsertAfter(pos, p); }
  POSITION Find(TYPE p, POSITION startAfter = nullptr) const { return Base::Find(p, startAfter); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  using Base = BASE_CLASS;
  using Stored = typename Base::value_type;
  static TYPE Out(Stored p) { return static_cast<TYPE>(p); }

 public:
  using BASE_CLASS::BASE_CLASS;

  TYPE GetAt(INT_PTR i) const { return Out(Base::GetAt(i)); }
  TYPE operator[](INT_PTR i) const { return Out(Base::GetAt(i)); }
  void SetAt(INT_PTR i, TYPE p) { Base::SetAt(i, p); }
  void SetAtGrow(INT_PTR i, TYPE p) { Base::SetAtGrow(i, p); }
  INT_PTR Add(TYPE p) { return Base::Add(p); }
  void InsertAt(INT_PTR i, TYPE p, INT_PTR nCount = 1) { Base::InsertAt(i, p, nCount); }
  INT_PTR Append(const CTypedPtrArray& src) { return Base::Append(src); }
  void Copy(const CTypedPtrArray& src) { Base::Copy(src); }
};

// ---------------------------------------------------------------- CMap

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  struct CPair {
    const KEY key;
    VALUE value;

   protected:
    explicit CPair(ARG_KEY k) : key(k), value() {}
  };

 private:
  struct CAssoc : CPair {
    CAssoc(ARG_KEY k, size_t h) : CPair(k), pNext(nullptr), nHashValue(h) {}
    CAssoc* pNext;
    size_t nHashValue;
  };
  static CAssoc* A(POSITION p) { return reinterpret_cast<CAssoc*>(p); }
  static POSITION P(const CAssoc* a) { return reinterpret_cast<POSITION>(const_cast<CAssoc*>(a)); }

  static size_t Hash(ARG_KEY key) {
    size_t h = std::hash<KEY>()(key);
    // Mix, so that keys with regular low bits (pointers, small integers)
    // spread over the power-of-two table.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
  }

 public:
  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  CMap(const CMap& o) : CObject() { CopyFrom(o); }
  CMap& operator=(const CMap& o) {
    if (this != &o) {
      RemoveAll();
      CopyFrom(o);
    }
    return *this;
  }
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    const CAssoc* a = Find(key);
    if (!a) return FALSE;
    rValue = a->value;
    return TRUE;
  }
  const CPair* PLookup(ARG_KEY key) const { return Find(key); }
  CPair* PLookup(ARG_KEY key) { return const_cast<CAssoc*>(Find(key)); }

  // The value for key, added (value-initialised) when missing.
  VALUE& operator[](ARG_KEY key) {
    if (CAssoc* a = const_cast<CAssoc*>(Find(key))) return a->value;
    return Insert(key)->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

  BOOL RemoveKey(ARG_KEY key) {
    if (m_buckets.empty()) return FALSE;
    size_t h = Hash(key);
    CAssoc** link = &m_buckets[h & (m_buckets.size() - 1)];
    for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
      if (a->nHashValue == h && a->key == key) {
        *link = a->pNext;
        delete a;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    for (CAssoc*& head : m_buckets) {
      while (head) {
        CAssoc* next = head->pNext;
        delete head;
        head = next;
      }
    }
    m_nCount = 0;
  }

  // Iteration: pos = GetStartPosition(); while (pos) GetNextAssoc(pos, k, v);
  // removing the entry just returned is allowed.
  POSITION GetStartPosition() const { return P(FirstFrom(0)); }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    if (!rNextPosition) AfxThrowInvalidArgException();
    CAssoc* a = A(rNextPosition);
    rKey = a->key;
    rValue = a->value;
    rNextPosition = P(Next(a));
  }
  const CPair* PGetFirstAssoc() const { return FirstFrom(0); }
  CPair* PGetFirstAssoc() { return FirstFrom(0); }
  const CPair* PGetNextAssoc(const CPair* p) const { return p ? Next(static_cast<const CAssoc*>(p)) : nullptr; }
  CPair* PGetNextAssoc(const CPair* p) { return p ? Next(static_cast<const CAssoc*>(p)) : nullptr; }

  UINT GetHashTableSize() const { return UINT(m_buckets.size()); }
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) {
    (void)bAllocNow;
    size_t n = 16;
    while (n < nHashSize) n *= 2;
    Rehash(n);
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(DWORD_PTR(m_nCount));
      for (CAssoc* a = FirstFrom(0); a; a = Next(a)) {
        SerializeElements<KEY>(ar, const_cast<KEY*>(&a->key), 1);
        SerializeElements<VALUE>(ar, &a->value, 1);
      }
      return;
    }
    if constexpr (std::is_default_constructible_v<KEY> && std::is_default_constructible_v<VALUE>) {
      namespace d = kovrin::collections_detail;
      DWORD_PTR count = ar.ReadCountFor(d::MinStoredSize<KEY>() + d::MinStoredSize<VALUE>());
      while (count--) {
        KEY k{};
        VALUE v{};
        SerializeElements<KEY>(ar, &k, 1);
        SerializeElements<VALUE>(ar, &v, 1);
        SetAt(k, v);
      }
    } else {
      AfxThrowNotSupportedException();
    }
  }

 private:
  const CAssoc* Find(ARG_KEY key) const {
    if (m_buckets.empty()) return nullptr;
    size_t h = Hash(key);
    for (CAssoc* a = m_buckets[h & (m_buckets.size() - 1)]; a; a = a->pNext) {
      if (a->nHashValue == h && a->key == key) return a;
    }
    return nullptr;
  }
  CAssoc* Insert(ARG_KEY key) {
    if (size_t(m_nCount) + 1 > m_buckets.size()) Rehash(std::max<size_t>(16, m_buckets.size() * 2));
    size_t h = Hash(key);
    CAssoc* a = new CAssoc(key, h);
    CAssoc*& head = m_buckets[h & (m_buckets.size() - 1)];
    a->pNext = head;
    head = a;
    ++m_nCount;
    return a;
  }
  void Rehash(size_t n) {
    if (n <= m_buckets.size()) return;
    std::vector<CAssoc*> buckets(n, nullptr);
    for (CAssoc* head : m_buckets) {
      while (head) {
        CAssoc* next = head->pNext;
        CAssoc*& slot = buckets[head->nHashValue & (n - 1)];
        head->pNext = slot;
        slot = head;
        head = next;
      }
    }
    m_buckets.swap(buckets);
  }
  CAssoc* FirstFrom(size_t bucket) const {
    for (; bucket < m_buckets.size(); ++bucket) {
      if (m_buckets[bucket]) return m_buckets[bucket];
    }
    return nullptr;
  }
  CAssoc* Next(const CAssoc* a) const {
    if (a->pNext) return a->pNext;
    return FirstFrom((a->nHashValue & (m_buckets.size() - 1)) + 1);
  }
  void CopyFrom(const CMap& o) {
    for (const CAssoc* a = o.FirstFrom(0); a; a = o.Next(a)) SetAt(a->key, a->value);
  }

  std::vector<CAssoc*> m_buckets;  // a power of two in size, or empty
  INT_PTR m_nCount = 0;
};

class CMapStringToPtr : public CMap<CString, const CString&, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  using CMap::CMap;
};
class CMapStringToOb : public CMap<CString, const CString&, CObject*, CObject*> {
  DECLARE_SERIAL(CMapStringToOb)
 public:
  using CMap::CMap;
};
class CMapStringToString : public CMap<CString, const CString&, CString, const CString&> {
  DECLARE_SERIAL(CMapStringToString)
 public:
  using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  using CMap::CMap;
};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
  DECLARE_DYNAMIC(CMapPtrToWord)
 public:
  using CMap::CMap;
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)
 public:
  using CMap::CMap;
};
