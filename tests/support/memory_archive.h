// Archives over memory files for tests: the bytes that a store writes, and a
// load over given bytes.
#pragma once

#include <functional>
#include <vector>

#include "platform/archive.h"
#include "platform/file.h"

namespace kovrin::test {

// The bytes `write` stores through an archive over a memory file; `document`
// becomes the archive's document.
inline std::vector<BYTE> StoreWith(const std::function<void(CArchive&)>& write, CObject* document = nullptr) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = document;
    write(ar);
    ar.Close();
  }
  const BYTE* data = file.GetData();
  return std::vector<BYTE>(data, data + file.GetLength());
}

// Runs `read` over an archive that loads a copy of `bytes`; `document`
// becomes the archive's document.
inline void LoadWith(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read,
                     CObject* document = nullptr) {
  std::vector<BYTE> copy = bytes;
  CMemFile file(copy.data(), UINT(copy.size()));
  CArchive ar(&file, CArchive::load);
  ar.m_pDocument = document;
  read(ar);
  ar.Close();
}

}  // namespace kovrin::test
