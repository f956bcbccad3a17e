#include "base/content/object_stream.h"
#include "base/content/low_memory.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <new>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

bool g_newerFileWarned = false;
bool g_newerPasteWarned = false;
CString g_lastReadCreator;
CString g_webAddress;
void (*g_newerSchemaHandler)(CArchive& ar) = nullptr;
void (*g_lowMemoryHandler)() = nullptr;

// Never destroyed: objects with static storage (colours, matrices) forget
// themselves from their destructors at exit, after function statics are gone.
std::vector<CObject*>& FailStack() {
  static auto* stack = new std::vector<CObject*>();
  return *stack;
}

std::vector<CLoadFailObjs::Disposer>& Disposers() {
  static std::vector<CLoadFailObjs::Disposer> list;
  return list;
}

// The largest text a record may inflate to, and the most that deflate can
// expand one compressed byte into: a stated size beyond either is damage.
constexpr ULONGLONG kMaxTextRecordBytes = 256ull << 20;
constexpr ULONGLONG kMaxDeflateRatio = 1032;

[[noreturn]] void ThrowUncompressFailed() {
  AfxThrowArchiveException(CArchiveException::genericException, CString(u"Could not uncompress data"));
}

void ReadByteArray(CArchive& ar, std::vector<BYTE>& out) {
  DWORD_PTR n = ar.ReadCountFor(1);
  out.resize(size_t(n));
  if (n) ar.Read(out.data(), UINT(n));
}

void WriteByteArray(CArchive& ar, const BYTE* data, size_t n) {
  ar.WriteCount(n);
  if (n) ar.Write(data, UINT(n));
}

bool Deflate(const std::vector<BYTE>& raw, std::vector<BYTE>& out) {
  uLongf size = uLongf(raw.size() + raw.size() / 100 + 16);
  out.resize(size);
  int rc = compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
  if (rc != Z_OK) return false;
  out.resize(size);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Class-version check

void SetProductWebAddress(const CString& address) { g_webAddress = address; }
CString GetLastReadCreator() { return g_lastReadCreator; }
void SetLastReadCreator(const CString& creator) { g_lastReadCreator = creator; }

void ResetNewerFileWarning() { g_newerFileWarned = false; }
void SuppressNewerFileWarning() { g_newerFileWarned = true; }
void ResetNewerPasteWarning() { g_newerPasteWarned = false; }

CString NewerFileMessage(const CString& path, const CString& savedByIn, const CString& ourCreator) {
  CString savedBy = savedByIn.IsEmpty() ? LoadString(7817) : savedByIn;
  return FormatString(6208, path, savedBy, ourCreator, g_webAddress);
}

void ShowNewerFileWarning(const CString& path, const CString& savedByIn, const CString& ourCreator) {
  if (g_newerFileWarned) return;
  g_newerFileWarned = true;
  AfxMessageBox(NewerFileMessage(path, savedByIn, ourCreator), MB_OK);
}

void ShowNewerPasteWarning() {
  if (g_newerPasteWarned) return;
  g_newerPasteWarned = true;
  AfxMessageBox(6198, MB_OK);
}

void SetNewerSchemaHandler(void (*handler)(CArchive& ar)) { g_newerSchemaHandler = handler; }
void SetLowMemoryHandler(void (*handler)()) { g_lowMemoryHandler = handler; }
void RunLowMemoryHandler() {
  if (g_lowMemoryHandler) g_lowMemoryHandler();
}

BYTE CheckSchemaVersion(CArchive& ar, BYTE stored, int current) {
  if (int(stored) <= current) return stored;
  if (g_newerSchemaHandler) g_newerSchemaHandler(ar);
  AfxThrowUserException();
}

BYTE ReadSchemaVersion(CArchive& ar, int current) {
  BYTE stored = 0;
  ar >> stored;
  return CheckSchemaVersion(ar, stored, current);
}

// ---------------------------------------------------------------------------
// Text records

std::vector<BYTE> TextToRecordBytes(const CString& text) {
  std::vector<BYTE> bytes;
  if (text.IsEmpty()) return bytes;
  bytes.reserve(size_t(text.GetLength()) * 2 + 2);
  for (int i = 0; i < text.GetLength(); ++i) {
    char16_t c = text[i];
    bytes.push_back(BYTE(c & 0xFF));
    bytes.push_back(BYTE(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

CString RecordBytesToText(const std::vector<BYTE>& bytes) {
  std::u16string s;
  s.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t c = char16_t(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    s += c;
  }
  return CString(std::move(s));
}

namespace {

void WriteRawTextRecord(CArchive& ar, const std::vector<BYTE>& raw, bool compress, int minimum) {
  if (compress && raw.size() >= size_t(std::max(minimum, 0)) && !raw.empty()) {
    std::vector<BYTE> packed;
    bool ok = false;
    try {
      ok = Deflate(raw, packed);
    } catch (const std::bad_alloc&) {
      // Out of memory: free what the image caches hold and try once more.
      if (g_lowMemoryHandler) g_lowMemoryHandler();
      try {
        ok = Deflate(raw, packed);
      } catch (const std::bad_alloc&) {
        ok = false;
      }
    }
    if (ok) {
      ar << BYTE(1) << DWORD(raw.size());
      WriteByteArray(ar, packed.data(), packed.size());
      return;
    }
  }
  ar << BYTE(0);
  WriteByteArray(ar, raw.data(), raw.size());
}

}  // namespace

void WriteTextRecord(CArchive& ar, const CSharedArray<BYTE>& bytes, bool compress, int minimum) {
  WriteRawTextRecord(ar, bytes.Get(), compress, minimum);
}

void WriteTextRecord(CArchive& ar, const CString& text, bool compress, int minimum) {
  if (text.IsEmpty()) {
    ar << BYTE(0);
    WriteByteArray(ar, nullptr, 0);
    return;
  }
  WriteRawTextRecord(ar, TextToRecordBytes(text), compress, minimum);
}

void ReadTextRecord(CArchive& ar, CSharedArray<BYTE>& bytes) {
  BYTE flag = 0;
  ar >> flag;
  if (flag == 1) {
    DWORD rawSize = 0;
    ar >> rawSize;
    std::vector<BYTE> packed;
    ReadByteArray(ar, packed);
    if (rawSize > kMaxTextRecordBytes || rawSize > packed.size() * kMaxDeflateRatio + 64) {
      bytes.Release();
      ThrowUncompressFailed();
    }
    std::vector<BYTE> raw(rawSize);
    uLongf size = rawSize;
    int rc = rawSize ? uncompress(raw.data(), &size, packed.data(), uLong(packed.size())) : Z_DATA_ERROR;
    if (rc != Z_OK || size != rawSize) {
      bytes.Release();
      ThrowUncompressFailed();
    }
    bytes.MakeUnique(true) = std::move(raw);
  } else if (flag == 0) {
    // Most texts of a movie (an object's fourteen hooks among them) are
    // empty: those are read without making a block for them.
    const DWORD_PTR n = ar.ReadCountFor(1);
    if (n == 0) {
      bytes.Release();
      return;
    }
    std::vector<BYTE>& out = bytes.MakeUnique(true);
    out.resize(size_t(n));
    ar.Read(out.data(), UINT(n));
  } else {
    bytes.Release();
    AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  }
}

// ---------------------------------------------------------------------------
// Load-failure guard

// The number of exceptions in flight when the outermost object of the load
// under way started. Objects nested in it share it: a load of nested objects
// does not start while an exception passes through it, and asking the
// runtime again for each of the hundreds of thousands of records of a large
// movie costs more than all the rest of the guard.
static int g_uncaughtAtLoadStart = 0;

CLoadFailObjs::CLoadFailObjs(CArchive& ar, CObject* object) {
  if (!ar.IsLoading() || !object) return;
  auto& stack = FailStack();
  if (stack.empty()) {
    g_uncaughtAtLoadStart = std::uncaught_exceptions();
  } else if (stack.back() == object) {
    return;
  }
  m_uncaught = g_uncaughtAtLoadStart;
  stack.push_back(object);
  s_entries = stack.size();
  m_object = object;
}

CLoadFailObjs::~CLoadFailObjs() {
  if (!m_object || std::uncaught_exceptions() > m_uncaught) return;
  auto& stack = FailStack();
  if (!stack.empty() && (stack.back() == m_object || stack.back() == nullptr)) stack.pop_back();
  s_entries = stack.size();
}

void CLoadFailObjs::ForgetListed(CObject* object) {
  if (!object) return;
  for (CObject*& entry : FailStack()) {
    if (entry == object) entry = nullptr;
  }
}

void CLoadFailObjs::Push(CObject* object) {
  auto& stack = FailStack();
  stack.push_back(object);
  s_entries = stack.size();
}

int CLoadFailObjs::GetStackSize() { return int(FailStack().size()); }

CObject* CLoadFailObjs::GetEntry(int index) {
  auto& stack = FailStack();
  return index >= 0 && size_t(index) < stack.size() ? stack[size_t(index)] : nullptr;
}

void CLoadFailObjs::RegisterDisposer(Disposer disposer) {
  if (disposer) Disposers().push_back(disposer);
}

void CLoadFailObjs::DeletePartlyLoaded(int start) {
  auto& stack = FailStack();
  if (start < 0) start = 0;
  while (int(stack.size()) > start) {
    CObject* o = stack.back();
    stack.pop_back();
    s_entries = stack.size();
    if (!o) continue;
    // Later entries (deleted below) forget themselves; so do objects deleted
    // with their parents.
    for (Disposer d : Disposers()) {
      if (d(o)) break;
    }
  }
}
