// CArchive: the persistent-object stream over a CFile.
//
// Byte format (all numbers little-endian):
//  - scalars in their natural width; bool as one byte;
//  - CString: FF FE FF, the length in UTF-16 units (one byte below 255, else
//    FF + WORD below 0xFFFE, else FF FF FF + DWORD), then the units;
//    strings without the FF FE FF marker are old 8-bit strings in the ANSI
//    code page and are accepted on reading;
//  - counts: WORD below 0xFFFF, else FFFF + DWORD;
//  - objects: WORD 0000 for null; FFFF + WORD schema + WORD name length +
//    name for the first object of a class; 8000|i for a class stored
//    before; i for an object stored before; indexes of 0x7FFF and up use
//    7FFF + DWORD (with bit 31 set for classes). Classes and objects share
//    one index counter starting at 1; an object takes its index before its
//    Serialize runs, so it can be referred to from inside its own data.
//
// Reading is bounded: running out of data raises CArchiveException
// (endOfFile), counts can be checked against what remains (ReadCountFor),
// the object map and the nesting depth of ReadObject are capped.
#pragma once

#include <concepts>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

class CFile;
class CMemFile;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // Tags of the object stream.
  static constexpr WORD wNullTag = 0;
  static constexpr WORD wNewClassTag = 0xFFFF;
  static constexpr WORD wClassTag = 0x8000;
  static constexpr DWORD dwBigClassTag = 0x80000000u;
  static constexpr WORD wBigObjectTag = 0x7FFF;

  static constexpr DWORD kDefaultMaxMapCount = 0x1000000;  // classes + objects per archive
  static constexpr int kDefaultMaxObjectDepth = 4096;      // nested ReadObject calls

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return (m_nMode & load) != 0; }
  bool IsStoring() const { return (m_nMode & load) == 0; }
  bool IsByteSwapping() const { return false; }
  // True when loading and no data is left.
  bool IsBufferEmpty() const;

  // The file, with its position brought to the archive's logical position
  // (buffered data written, or unread buffered data given back), so that
  // callers may read its position or seek it before reading on.
  CFile* GetFile();

  // Schema of the object being loaded, for a versionable class; reading it
  // resets it to (UINT)-1.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Store: writes buffered data to the file. Load: gives unread buffered
  // data back to the file (its position becomes the archive's position).
  void Flush();
  // Flushes and detaches from the file; the file stays open.
  void Close();
  // Detaches without flushing.
  void Abort();

  // Raw bytes. Read raises endOfFile when fewer than nCount bytes remain.
  UINT Read(void* lpBuf, UINT nCount);
  void Write(const void* lpBuf, UINT nCount);

  // Scalars.
  CArchive& operator<<(unsigned char v) { return Put(v); }
  CArchive& operator<<(char v) { return Put(v); }
  CArchive& operator<<(signed char v) { return Put(v); }
  CArchive& operator<<(unsigned short v) { return Put(v); }
  CArchive& operator<<(short v) { return Put(v); }
  CArchive& operator<<(char16_t v) { return Put(v); }
  CArchive& operator<<(int v) { return Put(v); }
  CArchive& operator<<(unsigned int v) { return Put(v); }
  // long is 64 bits here: LONG (32 bits) is the file formats' long.
  CArchive& operator<<(long v) { return Put(v); }
  CArchive& operator<<(unsigned long v) { return Put(v); }
  CArchive& operator<<(long long v) { return Put(v); }
  CArchive& operator<<(unsigned long long v) { return Put(v); }
  CArchive& operator<<(float v) { return Put(v); }
  CArchive& operator<<(double v) { return Put(v); }
  // Only a real bool: pointers must not turn into one.
  template <class B>
    requires std::same_as<B, bool>
  CArchive& operator<<(B v) { return Put(BYTE(v ? 1 : 0)); }

  CArchive& operator>>(unsigned char& v) { return Get(v); }
  CArchive& operator>>(char& v) { return Get(v); }
  CArchive& operator>>(signed char& v) { return Get(v); }
  CArchive& operator>>(unsigned short& v) { return Get(v); }
  CArchive& operator>>(short& v) { return Get(v); }
  CArchive& operator>>(char16_t& v) { return Get(v); }
  CArchive& operator>>(int& v) { return Get(v); }
  CArchive& operator>>(unsigned int& v) { return Get(v); }
  CArchive& operator>>(long& v) { return Get(v); }
  CArchive& operator>>(unsigned long& v) { return Get(v); }
  CArchive& operator>>(long long& v) { return Get(v); }
  CArchive& operator>>(unsigned long long& v) { return Get(v); }
  CArchive& operator>>(float& v) { return Get(v); }
  CArchive& operator>>(double& v) { return Get(v); }
  CArchive& operator>>(bool& v) {
    BYTE b;
    Get(b);
    v = b != 0;
    return *this;
  }

  // Strings.
  CArchive& operator<<(const CString& s);
  CArchive& operator<<(const char16_t* s) { return *this << CString(s); }
  CArchive& operator<<(const char* utf8) { return *this << CString(utf8); }
  CArchive& operator>>(CString& s);

  // Objects.
  void WriteObject(const CObject* pOb);
  // The next object: null, a new object (created and serialized; deleted
  // again when its Serialize throws) or one read before. Raises badClass
  // when it is not of pClassRefRequested (when given).
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  // The same; *pCreated tells whether this call made the object (false for
  // null and for a reference to an object read before), so that a reader of
  // owned objects can refuse data that hands one object to two owners.
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested, bool* pCreated);
  void WriteClass(const CRuntimeClass* pClassRef);
  // Reads a class tag. When the tag refers to an object instead, its index
  // goes to *pObTag and the result is null (badIndex without pObTag). The
  // stored schema goes to *pSchema, or else becomes the object schema.
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Gives an object an index without writing or reading it, so that later
  // references to it resolve (both sides must map the same objects).
  void MapObject(const CObject* pOb);
  void SetStoreParams(UINT = 2053, UINT = 128) {}
  void SetLoadParams(UINT = 1024) {}

  // Counts.
  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();
  // A count whose elements take at least minBytesPerElement bytes each:
  // raises endOfFile when they cannot fit in what remains of the data.
  DWORD_PTR ReadCountFor(size_t minBytesPerElement);

  // Bytes left to read, or ~0 when the file's length is not known.
  ULONGLONG GetBytesRemaining() const;
  // Raises endOfFile when fewer than nBytes remain (when that is known).
  void EnsureAvailable(ULONGLONG nBytes);

  // Keeps an object alive until the archive is destroyed. Loading code that
  // lets go of shared content read from this archive hands it here, so that
  // later references to it in the same data still find it.
  void HoldUntilClosed(std::shared_ptr<void> holder) { m_held.push_back(std::move(holder)); }

  void SetMaxMapCount(DWORD n) { m_nMaxMapCount = n; }
  void SetMaxObjectDepth(int n) { m_nMaxDepth = n; }

  // The document the archive belongs to, for objects that need it.
  CObject* m_pDocument = nullptr;
  // Named in the exceptions this archive raises.
  CString m_strFileName;

 private:
  template <class T>
  CArchive& Put(T v) {
    if (size_t(m_lpWriteMax - m_lpWriteCur) < sizeof(T)) MakeWriteRoom();
    std::memcpy(m_lpWriteCur, &v, sizeof(T));
    m_lpWriteCur += sizeof(T);
    return *this;
  }
  template <class T>
  CArchive& Get(T& v) {
    if (size_t(m_lpReadMax - m_lpReadCur) < sizeof(T)) FillBuffer(sizeof(T));
    std::memcpy(&v, m_lpReadCur, sizeof(T));
    m_lpReadCur += sizeof(T);
    return *this;
  }

  void MakeWriteRoom();
  void FillBuffer(size_t nNeeded);
  void EndDirectView();
  void CheckUsable() const;
  [[noreturn]] void Throw(int cause) const;
  void CheckMapCount(DWORD count) const;
  // A reference to the class or object stored at `index` of the map: a
  // WORD, or the big-index tag and a DWORD.
  void WriteMapReference(DWORD index, bool isClass);
  // Reads nUnits elements of the string dst (resized as the data arrives).
  template <class S>
  void ReadUnits(S& dst, ULONGLONG nUnits);

  enum class EntryKind : BYTE { kNull, kClass, kObject, kDead };
  struct LoadEntry {
    void* p;
    UINT schema;
    EntryKind kind;
  };

  CFile* m_pFile;
  CMemFile* m_pMemFile;  // loads read the memory file's bytes in place
  UINT m_nMode;
  UINT m_nObjectSchema = UINT(-1);
  DWORD m_nMaxMapCount = kDefaultMaxMapCount;
  int m_nMaxDepth = kDefaultMaxObjectDepth;
  int m_nDepth = 0;

  std::unique_ptr<BYTE[]> m_ownBuffer;
  BYTE* m_lpBufStart = nullptr;
  size_t m_nBufSize = 0;
  // Only the pair of the archive's direction is non-null.
  BYTE* m_lpReadCur = nullptr;
  BYTE* m_lpReadMax = nullptr;
  BYTE* m_lpWriteCur = nullptr;
  BYTE* m_lpWriteMax = nullptr;
  bool m_bDirectView = false;  // the read pointers are inside the memory file

  DWORD m_nMapCount = 1;
  // The indexes of the classes and objects written so far, by address: an
  // open-addressing table, since a movie writes hundreds of thousands of
  // them and a node per entry cost more than the writing.
  class CStoreMap {
   public:
    // The index of `key`, or null when it has none.
    const DWORD* Find(const void* key) const;
    void Set(const void* key, DWORD index);

   private:
    size_t SlotOf(const void* key) const;
    void Grow();
    std::vector<std::pair<const void*, DWORD>> m_slots;  // null key: empty
    size_t m_count = 0;
    bool m_hasNull = false;
    DWORD m_nullIndex = 0;
  };
  CStoreMap m_storeMap;
  std::vector<LoadEntry> m_loadArray;
  std::vector<std::shared_ptr<void>> m_held;
};

// One level of a reader that recurses through the data it reads (objects in
// records in objects): counts `depth` up for its lifetime. Entering a level
// beyond `limit` throws the archive exception genericException, so that
// hostile nesting cannot exhaust the stack.
class CArchiveNestingScope {
 public:
  CArchiveNestingScope(int& depth, int limit);
  ~CArchiveNestingScope() { --m_depth; }
  CArchiveNestingScope(const CArchiveNestingScope&) = delete;
  CArchiveNestingScope& operator=(const CArchiveNestingScope&) = delete;

 private:
  int& m_depth;
};

// Typed object helpers: `ar << pShape;` and `ar >> pShape;` (which raises
// badClass when the stored object is not a CShape).
template <class T>
  requires std::is_base_of_v<CObject, T>
CArchive& operator<<(CArchive& ar, const T* pOb) {
  ar.WriteObject(pOb);
  return ar;
}
template <class T>
  requires std::is_base_of_v<CObject, T>
CArchive& operator>>(CArchive& ar, T*& pOb) {
  pOb = static_cast<T*>(ar.ReadObject(RUNTIME_CLASS(T)));
  return ar;
}

// The small geometry types, as their LONG fields.
CArchive& operator<<(CArchive& ar, const CPoint& pt);
CArchive& operator>>(CArchive& ar, CPoint& pt);
CArchive& operator<<(CArchive& ar, const CSize& sz);
CArchive& operator>>(CArchive& ar, CSize& sz);
CArchive& operator<<(CArchive& ar, const CRect& rc);
CArchive& operator>>(CArchive& ar, CRect& rc);
