/*
 * Moves scalars, strings and object graphs between memory and a CFile through one buffer, in
 * either direction. The inline Put and Get of the header work on a pair of pointers into that
 * buffer and come here only when the pair runs out; the pair of the wrong direction, or of a
 * detached archive, is null, so misuse also lands here and throws. A CMemFile being loaded is not
 * buffered but viewed in place. Objects and classes share one numbering, kept by address when
 * storing and as an array when loading, and both sides must hand out indexes in the same order.
 * Flush brings the file's position and the archive's together, and Close has to be called by
 * whoever wants to hear of a failed last write.
 */
#include "platform/archive.h"

#include <cstdint>

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <string>

#include "platform/exceptions.h"
#include "platform/file.h"

static_assert(std::endian::native == std::endian::little,
              "the archive copies scalars and UTF-16 units in host order");

namespace {

// Put and Get copy a scalar right after one flush or refill without looking at the room again, so
// the buffer must hold at least the widest scalar, 8 bytes.
constexpr size_t kMinBufSize = 64;
// Grow strings and arrays of unknown remaining size in steps this large, so
// that a lying length cannot allocate much before the data runs out.
constexpr ULONGLONG kUnknownLengthStep = 1 << 16;

}  // namespace

// A caller's buffer is used only when it has at least kMinBufSize bytes, and it stays the caller's
// to free. Otherwise the archive allocates its own. When loading, the read pointers stay null, so
// the first read finds nothing buffered and goes to FillBuffer.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_pMemFile(dynamic_cast<CMemFile*>(pFile)), m_nMode(nMode) {
  if (!pFile) AfxThrowArchiveException(CArchiveException::genericException);
  m_strFileName = pFile->GetFilePath();
  m_nBufSize = std::max<size_t>(size_t(nBufSize > 0 ? nBufSize : 0), kMinBufSize);
  if (lpBuf && nBufSize >= int(kMinBufSize)) {
    m_lpBufStart = static_cast<BYTE*>(lpBuf);
  } else {
    m_ownBuffer = std::make_unique<BYTE[]>(m_nBufSize);
    m_lpBufStart = m_ownBuffer.get();
  }
  if (IsStoring()) {
    m_lpWriteCur = m_lpBufStart;
    m_lpWriteMax = m_lpBufStart + m_nBufSize;
  } else {
    m_loadArray.reserve(64);
    // Entry 0 stands for null, so the first class or object read gets index 1, in step with
    // m_nMapCount, which starts at 1 when storing.
    m_loadArray.push_back({nullptr, 0, EntryKind::kNull});
  }
}

CArchive::~CArchive() {
  if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (...) {
      // A destructor cannot report; callers that care call Close().
    }
  }
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckUsable() const {
  if (!m_pFile) Throw(CArchiveException::genericException);
}

// ---------------------------------------------------------------- buffer

void CArchive::MakeWriteRoom() {
  // A loading or closed archive has null write pointers, so its writes reach this point and are
  // refused here; the fast path needs no test of its own.
  CheckUsable();
  if (IsLoading()) Throw(CArchiveException::readOnly);
  Flush();
}

// While the view is open the memory file's own position is at its end. The true position is worked
// out from the read pointer: 40 bytes into the data gives position 40. This must happen before the
// pointers are cleared.
void CArchive::EndDirectView() {
  if (!m_bDirectView) return;
  m_pMemFile->Seek(LONGLONG(m_lpReadCur - m_pMemFile->GetData()), CFile::begin);
  m_bDirectView = false;
  m_lpReadCur = m_lpReadMax = nullptr;
}

// On return at least nNeeded bytes lie in one piece at m_lpReadCur; otherwise it throws. For a
// file that is not in memory nNeeded must not exceed the buffer size, which Get and Read see to.
void CArchive::FillBuffer(size_t nNeeded) {
  CheckUsable();
  if (IsStoring()) Throw(CArchiveException::writeOnly);
  if (m_pMemFile) {
    // Read the memory file's bytes in place: the whole rest is one buffer.
    EndDirectView();
    ULONGLONG len = m_pMemFile->GetLength();
    // A position may lie beyond the end of the file; without the clamp the read pointer would pass
    // m_lpReadMax and the difference would wrap to a huge size.
    ULONGLONG pos = std::min(m_pMemFile->GetPosition(), len);
    BYTE* data = m_pMemFile->GetData();
    m_lpReadCur = data + pos;
    m_lpReadMax = data + len;
    m_bDirectView = true;
    // With the file at its end, GetBytesRemaining adds nothing to the bytes in view, so they are
    // not counted twice.
    m_pMemFile->Seek(LONGLONG(len), CFile::begin);
    if (size_t(m_lpReadMax - m_lpReadCur) < nNeeded) Throw(CArchiveException::endOfFile);
    return;
  }
  size_t left = size_t(m_lpReadMax - m_lpReadCur);
  // The unread tail moves to the front to make room behind it. With 3 bytes left of a 4096-byte
  // buffer, up to 4093 more are read after them. The ranges can overlap, hence memmove.
  if (left && m_lpReadCur != m_lpBufStart) std::memmove(m_lpBufStart, m_lpReadCur, left);
  m_lpReadCur = m_lpBufStart;
  m_lpReadMax = m_lpBufStart + left;
  while (size_t(m_lpReadMax - m_lpReadCur) < nNeeded) {
    // Asks for as much as fits, not just what is needed, and loops because a read may return less
    // than asked.
    UINT n = m_pFile->Read(m_lpReadMax, UINT(m_nBufSize - left));
    if (n == 0) Throw(CArchiveException::endOfFile);
    m_lpReadMax += n;
    left += n;
  }
}

// Serves the request from the buffer if it can. Otherwise it takes what is buffered and gets the
// rest from the file: straight into the caller's memory when the rest would fill the buffer, else
// by a refill. With a 4096-byte buffer holding 100 bytes, a read of 10000 copies 100 and reads
// 9900 directly, while a read of 200 refills for the last 100. When it throws endOfFile, part of
// lpBuf may already be overwritten.
UINT CArchive::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  auto* dst = static_cast<BYTE*>(lpBuf);
  size_t have = size_t(m_lpReadMax - m_lpReadCur);
  if (have >= nCount) {
    std::memcpy(dst, m_lpReadCur, nCount);
    m_lpReadCur += nCount;
    return nCount;
  }
  CheckUsable();
  if (IsStoring()) Throw(CArchiveException::writeOnly);
  if (m_pMemFile) {
    FillBuffer(nCount);
    std::memcpy(dst, m_lpReadCur, nCount);
    m_lpReadCur += nCount;
    return nCount;
  }
  if (have) std::memcpy(dst, m_lpReadCur, have);
  m_lpReadCur = m_lpReadMax = m_lpBufStart;
  size_t rest = nCount - have;
  dst += have;
  if (rest >= m_nBufSize) {
    if (m_pFile->Read(dst, UINT(rest)) != rest) Throw(CArchiveException::endOfFile);
    return nCount;
  }
  FillBuffer(rest);
  std::memcpy(dst, m_lpReadCur, rest);
  m_lpReadCur += rest;
  return nCount;
}

void CArchive::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  auto* src = static_cast<const BYTE*>(lpBuf);
  if (size_t(m_lpWriteMax - m_lpWriteCur) >= nCount) {
    std::memcpy(m_lpWriteCur, src, nCount);
    m_lpWriteCur += nCount;
    return;
  }
  // The buffered bytes must reach the file before a large block is written past the buffer, or the
  // two would change places.
  MakeWriteRoom();
  if (nCount >= m_nBufSize) {
    m_pFile->Write(src, nCount);
    return;
  }
  std::memcpy(m_lpWriteCur, src, nCount);
  m_lpWriteCur += nCount;
}

void CArchive::Flush() {
  if (!m_pFile) return;
  if (IsLoading()) {
    if (m_bDirectView) {
      EndDirectView();
    } else {
      // Steps back over what was read ahead: with 4096 bytes fetched and 1000 used, the file moves
      // back 3096, to 1000. With nothing unread there is no seek, which a pipe would not allow.
      if (m_lpReadMax != m_lpReadCur) m_pFile->Seek(-LONGLONG(m_lpReadMax - m_lpReadCur), CFile::current);
      m_lpReadCur = m_lpReadMax = m_lpBufStart;
    }
  } else if (m_lpWriteCur != m_lpBufStart) {
    // Empty the buffer before writing, so that a failed write is not
    // repeated by the destructor's Close.
    UINT n = UINT(m_lpWriteCur - m_lpBufStart);
    m_lpWriteCur = m_lpBufStart;
    m_pFile->Write(m_lpBufStart, n);
  }
}

void CArchive::Close() {
  // If the flush throws, the archive stays attached to its file.
  Flush();
  Abort();
}

// Later reads and writes find null pointers, take the slow path and fail in CheckUsable. A memory
// file that was being viewed keeps its position at the end, since only Flush puts it back.
void CArchive::Abort() {
  m_pFile = nullptr;
  m_pMemFile = nullptr;
  m_bDirectView = false;
  m_lpReadCur = m_lpReadMax = m_lpWriteCur = m_lpWriteMax = nullptr;
}

CFile* CArchive::GetFile() {
  // Emptying the buffer first also means that the next read fetches from wherever the caller
  // leaves the file.
  Flush();
  return m_pFile;
}

UINT CArchive::GetObjectSchema() {
  UINT r = m_nObjectSchema;
  m_nObjectSchema = UINT(-1);
  return r;
}

ULONGLONG CArchive::GetBytesRemaining() const {
  if (!m_pFile || IsStoring()) return 0;
  ULONGLONG buffered = ULONGLONG(m_lpReadMax - m_lpReadCur);
  if (!m_pMemFile) {
    struct stat st;
    // Only a regular file has a length to trust here; a pipe or device gives ~0, which callers
    // must treat as unknown and not as a size.
    if (m_pFile->m_hFile < 0 || ::fstat(m_pFile->m_hFile, &st) != 0 || !S_ISREG(st.st_mode)) {
      return ~ULONGLONG(0);
    }
  }
  ULONGLONG len = m_pFile->GetLength();
  ULONGLONG pos = m_pFile->GetPosition();
  return buffered + (len > pos ? len - pos : 0);
}

bool CArchive::IsBufferEmpty() const {
  if (!IsLoading()) return true;
  if (m_lpReadCur != m_lpReadMax) return false;
  ULONGLONG r = GetBytesRemaining();
  return r == 0 || r == ~ULONGLONG(0);
}

// Checks without reading anything. When the length is unknown it lets the request pass, so the
// read itself may still run out of data.
void CArchive::EnsureAvailable(ULONGLONG nBytes) {
  if (nBytes <= ULONGLONG(m_lpReadMax - m_lpReadCur)) return;
  CheckUsable();
  if (IsStoring()) Throw(CArchiveException::writeOnly);
  ULONGLONG r = GetBytesRemaining();
  if (r != ~ULONGLONG(0) && nBytes > r) Throw(CArchiveException::endOfFile);
}

// ---------------------------------------------------------------- counts

void CArchive::WriteCount(DWORD_PTR dwCount) {
  // A value equal to an escape has to take the next wider form, because the reader takes the
  // escape as a sign that more follows. 5 is written as 05 00, and 0xFFFF as FF FF, then FF FF 00
  // 00.
  if (dwCount < 0xFFFF) {
    *this << WORD(dwCount);
    return;
  }
  *this << WORD(0xFFFF);
  if (dwCount < 0xFFFFFFFFu) {
    *this << DWORD(dwCount);
  } else {
    *this << DWORD(0xFFFFFFFFu) << ULONGLONG(dwCount);
  }
}

DWORD_PTR CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD dw;
  *this >> dw;
  if (dw != 0xFFFFFFFFu) return dw;
  ULONGLONG qw;
  *this >> qw;
  return DWORD_PTR(qw);
}

// Meant to be used before allocating for n elements: 1000 elements of at least 4 bytes need 4000
// bytes left. A product that overflows cannot fit either and fails the same way. A minimum of 0
// turns the check off.
DWORD_PTR CArchive::ReadCountFor(size_t minBytesPerElement) {
  DWORD_PTR n = ReadCount();
  if (n && minBytesPerElement) {
    ULONGLONG bytes;
    if (__builtin_mul_overflow(ULONGLONG(n), ULONGLONG(minBytesPerElement), &bytes)) {
      Throw(CArchiveException::endOfFile);
    }
    EnsureAvailable(bytes);
  }
  return n;
}

// ---------------------------------------------------------------- strings

CArchive& CArchive::operator<<(const CString& s) {
  // "Hi" becomes FF FE FF 02 48 00 69 00, and an empty string is the marker and a 0 byte. A length
  // of 300 is written as FF 2C 01. Length 0xFFFE already takes the DWORD form, so that WORD is
  // used only for the marker.
  size_t len = size_t(s.GetLength());
  *this << BYTE(0xFF) << WORD(0xFFFE);
  if (len < 0xFF) {
    *this << BYTE(len);
  } else if (len < 0xFFFE) {
    *this << BYTE(0xFF) << WORD(len);
  } else {
    *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(len);
  }
  const char16_t* p = s.c_str();
  // Large strings go in slices: Write takes a 32-bit count.
  while (len) {
    size_t n = std::min<size_t>(len, 0x40000000);
    Write(p, UINT(n * 2));
    p += n;
    len -= n;
  }
  return *this;
}

// The size is checked before dst is touched, so a refused length leaves the old contents. With a
// known length the string grows in steps of up to 1 GB; with an unknown one, 150000 units arrive
// as 65536, 65536 and 18928, and memory grows only as data comes in.
template <class S>
void CArchive::ReadUnits(S& dst, ULONGLONG nUnits) {
  using Unit = typename S::value_type;
  ULONGLONG bytes = nUnits * sizeof(Unit);  // nUnits < 2^32: no overflow
  // Read's count is 32 bits: at most 1 GB per call.
  ULONGLONG step = std::min<ULONGLONG>(nUnits, (1u << 30) / sizeof(Unit));
  if (bytes > ULONGLONG(m_lpReadMax - m_lpReadCur)) {
    EnsureAvailable(bytes);
    if (GetBytesRemaining() == ~ULONGLONG(0)) step = std::min(step, kUnknownLengthStep);
  }
  dst.clear();
  ULONGLONG done = 0;
  while (done < nUnits) {
    ULONGLONG n = std::min(step, nUnits - done);
    dst.resize(size_t(done + n));
    Read(dst.data() + done, UINT(n * sizeof(Unit)));
    done += n;
  }
}

CArchive& CArchive::operator>>(CString& s) {
  // The length: a byte below FF, else a WORD below FFFF, else a DWORD below
  // FFFFFFFF, else a QWORD. A first WORD of FFFE marks UTF-16 text and is
  // followed by the length in the same form.
  bool unicode = false;
  auto readLength = [this](bool allowMarker, bool& marker) -> ULONGLONG {
    BYTE b;
    *this >> b;
    if (b < 0xFF) return b;
    WORD w;
    *this >> w;
    if (allowMarker && w == 0xFFFE) {
      marker = true;
      return 0;
    }
    if (w < 0xFFFF) return w;
    DWORD dw;
    *this >> dw;
    if (dw < 0xFFFFFFFFu) return dw;
    ULONGLONG qw;
    *this >> qw;
    return qw;
  };
  ULONGLONG len = readLength(true, unicode);
  if (unicode) {
    bool again = false;
    // The marker is not accepted a second time; here FFFE would be an ordinary length.
    len = readLength(false, again);
  }
  // This limit also keeps the byte count in ReadUnits from overflowing.
  if (len > ULONGLONG(INT_MAX)) Throw(CArchiveException::endOfFile);
  if (unicode) {
    ReadUnits(s.str(), len);
  } else {
    // Old strings count bytes, not UTF-16 units, so they are read whole and then converted.
    std::string bytes;
    ReadUnits(bytes, len);
    s = CString::FromAnsi(bytes);
  }
  return *this;
}

// ---------------------------------------------------------------- objects

void CArchive::CheckMapCount(DWORD count) const {
  // The count passed in is the index about to be given out, so indexes stay below the maximum.
  if (count >= m_nMaxMapCount) Throw(CArchiveException::badIndex);
}

// Object 5 is written as 0005 and class 5 as 8005. Index 0x7FFF cannot use the short form: as an
// object it would read as the big-index tag, and as a class it would become FFFF, the new-class
// tag. Class 0x8000 is written as 7FFF and the DWORD 80008000.
void CArchive::WriteMapReference(DWORD index, bool isClass) {
  if (index < wBigObjectTag) {
    *this << WORD((isClass ? wClassTag : 0) | index);
  } else {
    *this << wBigObjectTag << DWORD((isClass ? dwBigClassTag : 0) | index);
  }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  CheckUsable();
  if (IsLoading()) Throw(CArchiveException::readOnly);
  if (!pClassRef || !pClassRef->IsSerializable()) AfxThrowNotSupportedException();
  if (const DWORD* index = m_storeMap.Find(pClassRef)) {
    WriteMapReference(*index, true);
    return;
  }
  CheckMapCount(m_nMapCount);
  *this << wNewClassTag;
  pClassRef->Store(*this);
  // The class takes its index after its description is written, as ReadClass adds its entry after
  // loading one.
  m_storeMap.Set(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb) {
  CheckUsable();
  if (IsLoading()) Throw(CArchiveException::readOnly);
  if (!pOb) {
    *this << wNullTag;
    return;
  }
  // Objects are known by address alone, so they must stay alive until storing is done; a new
  // object at a freed one's address would be written as a reference to the old one.
  if (const DWORD* index = m_storeMap.Find(pOb)) {
    WriteMapReference(*index, false);
    return;
  }
  // The class comes first, then the object. The first object of a class makes the class 1 and
  // itself 2; a second one refers to class 8001 and becomes 3. The object is entered before
  // Serialize runs, so a cycle leading back to it ends in a reference instead of endless
  // recursion.
  WriteClass(pOb->GetRuntimeClass());
  CheckMapCount(m_nMapCount);
  m_storeMap.Set(pOb, m_nMapCount++);
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  CheckUsable();
  if (IsStoring()) Throw(CArchiveException::writeOnly);
  WORD wTag;
  *this >> wTag;
  DWORD obTag;
  if (wTag == wBigObjectTag) {
    *this >> obTag;
  } else {
    // Moves the class bit of a short tag up to bit 31, so that both forms are tested alike: 8005
    // becomes 80000005 and 0005 stays 5. FFFF also carries the class bit, which is why the
    // new-class case below looks at wTag.
    obTag = (DWORD(wTag & wClassTag) << 16) | (wTag & ~wClassTag);
  }
  if (!(obTag & dwBigClassTag)) {
    if (!pObTag) Throw(CArchiveException::badIndex);
    *pObTag = obTag;
    return nullptr;
  }

  CRuntimeClass* pClassRef;
  UINT nSchema;
  if (wTag == wNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (!pClassRef || !pClassRef->IsSerializable()) Throw(CArchiveException::badClass);
    // A class marked versionable accepts any stored schema and must sort out the differences in
    // its Serialize; any other class needs an exact match.
    if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema && !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA)) {
      Throw(CArchiveException::badSchema);
    }
    CheckMapCount(DWORD(m_loadArray.size()));
    m_loadArray.push_back({pClassRef, nSchema, EntryKind::kClass});
  } else {
    DWORD index = obTag & ~dwBigClassTag;
    // The entry's pointer is untyped, so the kind must be checked before it is cast to a class.
    if (index == 0 || index >= m_loadArray.size() || m_loadArray[index].kind != EntryKind::kClass) {
      Throw(CArchiveException::badIndex);
    }
    pClassRef = static_cast<CRuntimeClass*>(m_loadArray[index].p);
    nSchema = m_loadArray[index].schema;
  }
  if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested)) Throw(CArchiveException::badClass);
  if (pSchema) {
    *pSchema = nSchema;
  } else {
    m_nObjectSchema = nSchema;
  }
  return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring()) {
    WriteClass(pClassRef);
  } else {
    ReadClass(pClassRef);
  }
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(m_nDepth);
  // The guard already exists here, so the throw also counts the level back down.
  if (m_nDepth > m_nMaxDepth) Throw(CArchiveException::genericException);

  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
  if (!pClassRef) {
    if (obTag >= m_loadArray.size()) Throw(CArchiveException::badIndex);
    const LoadEntry& e = m_loadArray[obTag];
    if (e.kind == EntryKind::kNull) return nullptr;
    if (e.kind != EntryKind::kObject) Throw(CArchiveException::badIndex);
    auto* pOb = static_cast<CObject*>(e.p);
    if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested)) Throw(CArchiveException::badClass);
    return pOb;
  }

  CheckMapCount(DWORD(m_loadArray.size()));
  CObject* pOb = pClassRef->CreateObject();
  if (!pOb) Throw(CArchiveException::badClass);  // an abstract class named in the data
  size_t index = m_loadArray.size();
  try {
    // Entered before Serialize, as in WriteObject; otherwise references from inside the object
    // would not resolve and every later index would be off.
    m_loadArray.push_back({pOb, 0, EntryKind::kObject});
  } catch (...) {
    delete pOb;
    throw;
  }
  // Objects read inside this one set their own schema, so the outer value is put back afterwards,
  // on failure too.
  UINT nSchemaSave = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    m_nObjectSchema = nSchemaSave;
    // This object, and whatever was read inside it, may be gone now: later
    // references to them are errors, not pointers.
    for (size_t i = index; i < m_loadArray.size(); ++i) {
      // The entries are marked and not removed, which keeps the numbering, and classes read inside
      // the failed object remain usable.
      if (m_loadArray[i].kind == EntryKind::kObject) m_loadArray[i].kind = EntryKind::kDead;
    }
    delete pOb;
    throw;
  }
  m_nObjectSchema = nSchemaSave;
  return pOb;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested, bool* pCreated) {
  // A reference to an object read before adds no entry to the load map; a
  // new object always does.
  const size_t before = m_loadArray.size();
  CObject* pOb = ReadObject(pClassRefRequested);
  if (pCreated) *pCreated = pOb && m_loadArray.size() > before;
  return pOb;
}

// The mask works only for a table size that is a power of two, which Grow keeps by starting at 64
// and doubling. The table must not be empty.
size_t CArchive::CStoreMap::SlotOf(const void* key) const {
  // Fibonacci hashing of the address without its alignment bits.
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) >> 3;
  return size_t((bits * 0x9E3779B97F4A7C15ull) >> 20) & (m_slots.size() - 1);
}

// The probe ends because at least half of the slots are empty. The result points into the table
// and is good only until the next Set, which may move the slots.
const DWORD* CArchive::CStoreMap::Find(const void* key) const {
  if (!key) return m_hasNull ? &m_nullIndex : nullptr;
  if (m_slots.empty()) return nullptr;
  for (size_t i = SlotOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
    const auto& slot = m_slots[i];
    if (slot.first == key) return &slot.second;
    if (!slot.first) return nullptr;
  }
}

void CArchive::CStoreMap::Set(const void* key, DWORD index) {
  // A null key marks an empty slot, so an index for null, which MapObject can give, is kept
  // outside the table.
  if (!key) {
    m_hasNull = true;
    m_nullIndex = index;
    return;
  }
  // At most half full, so that a probe ends soon.
  if ((m_count + 1) * 2 > m_slots.size()) Grow();
  for (size_t i = SlotOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
    auto& slot = m_slots[i];
    if (slot.first == key) {
      slot.second = index;
      return;
    }
    if (!slot.first) {
      slot = {key, index};
      ++m_count;
      return;
    }
  }
}

// The 33rd entry turns 64 slots into 128. Slots depend on the table size, so each entry is placed
// anew through Set, which also counts them again from 0. The new table is large enough that these
// calls do not grow it again.
void CArchive::CStoreMap::Grow() {
  std::vector<std::pair<const void*, DWORD>> old;
  old.swap(m_slots);
  m_slots.assign(old.empty() ? 64 : old.size() * 2, {nullptr, 0});
  m_count = 0;
  for (const auto& slot : old)
    if (slot.first) Set(slot.first, slot.second);
}

// Takes the next index on either side, for null as well, so storing and loading must call it at
// the same point in the sequence of objects.
void CArchive::MapObject(const CObject* pOb) {
  if (IsStoring()) {
    CheckMapCount(m_nMapCount);
    m_storeMap.Set(pOb, m_nMapCount++);
  } else {
    CheckMapCount(DWORD(m_loadArray.size()));
    m_loadArray.push_back({const_cast<CObject*>(pOb), 0, pOb ? EntryKind::kObject : EntryKind::kNull});
  }
}

// ---------------------------------------------------------------- geometry

CArchiveNestingScope::CArchiveNestingScope(int& depth, int limit) : m_depth(depth) {
  // Tested before counting, because the destructor does not run when the constructor throws. With
  // a limit of 3, depths 0 to 2 may enter and depth 3 throws.
  if (m_depth >= limit) AfxThrowArchiveException(CArchiveException::genericException);
  ++m_depth;
}

// The order of the fields is the stored format: a point or size takes 8 bytes and a rectangle 16,
// so each pair of operators must keep the same order.
CArchive& operator<<(CArchive& ar, const CPoint& pt) { return ar << pt.x << pt.y; }
CArchive& operator>>(CArchive& ar, CPoint& pt) { return ar >> pt.x >> pt.y; }
CArchive& operator<<(CArchive& ar, const CSize& sz) { return ar << sz.cx << sz.cy; }
CArchive& operator>>(CArchive& ar, CSize& sz) { return ar >> sz.cx >> sz.cy; }
CArchive& operator<<(CArchive& ar, const CRect& rc) { return ar << rc.left << rc.top << rc.right << rc.bottom; }
CArchive& operator>>(CArchive& ar, CRect& rc) { return ar >> rc.left >> rc.top >> rc.right >> rc.bottom; }
