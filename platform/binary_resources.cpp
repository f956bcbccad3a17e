/*
 * Finds binary resources in a built-in table by a linear scan and hands out their bytes, either
 * copied into a vector or written to a file.
 */
#include "platform/binary_resources.h"

#include <cstdio>
#include <cstring>

extern const SBuiltInResource kovrin_builtin_resources[];

const SBuiltInResource* FindResource(UINT id, const std::string& type) {
  // The entry with id 0 ends the scan, so id 0 itself is never found.
  for (const SBuiltInResource* r = kovrin_builtin_resources; r->id != 0; ++r)
    if (r->id == id && type == r->type) return r;
  return nullptr;
}

bool LoadResourceBytes(UINT id, std::string type, std::vector<BYTE>& bytes) {
  const SBuiltInResource* r = FindResource(id, type);
  if (!r || r->size == 0) return false;
  bytes.assign(r->data, r->data + r->size);
  return true;
}

bool WriteResourceToFile(UINT id, std::string type, std::string path) {
  const SBuiltInResource* r = FindResource(id, type);
  if (!r || path.empty()) return false;
  const std::string temporary = path + ".part";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  const bool written = r->size == 0 || std::fwrite(r->data, 1, r->size, f) == r->size;
  // Closing comes first because it flushes the last buffered bytes, so a full disk can still show
  // up here, before the rename.
  if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
