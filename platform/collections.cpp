#include "platform/collections.h"

#include <algorithm>

namespace kovrin::collections_detail {

namespace {
constexpr size_t kSlice = 1u << 30;
}

void WriteRaw(CArchive& ar, const void* p, size_t nBytes) {
  auto* b = static_cast<const BYTE*>(p);
  while (nBytes) {
    size_t n = std::min(nBytes, kSlice);
    ar.Write(b, UINT(n));
    b += n;
    nBytes -= n;
  }
}

void ReadRaw(CArchive& ar, void* p, size_t nBytes) {
  auto* b = static_cast<BYTE*>(p);
  while (nBytes) {
    size_t n = std::min(nBytes, kSlice);
    ar.Read(b, UINT(n));
    b += n;
    nBytes -= n;
  }
}

}  // namespace kovrin::collections_detail

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
