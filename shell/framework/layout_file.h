// Layout files (".lyt"): the image of one settings key with its values and
// subkeys, in little-endian records without a header (strings UTF-16LE
// without terminator):
//   key:   reserved(4) nameLength(4) name(2n) valueCount(4) values
//          subkeyCount(4) subkeys
//   value: reserved(4) type(4: 1 string, 3 binary, 4 number) nameLength(4)
//          name(2n) dataSize(4) data
// Reading is bounded: every count and length is checked against what is
// left, nesting and totals are limited, so a damaged or hostile file is
// refused with a reason instead of being half applied.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class ProfileStore;

namespace layout_file {

inline constexpr DWORD kTypeString = 1, kTypeBinary = 3, kTypeDword = 4;
inline constexpr size_t kMaxFileSize = 16u << 20;
inline constexpr int kMaxDepth = 32;
inline constexpr DWORD kMaxNameLength = 1024;   // UTF-16 units
inline constexpr DWORD kMaxEntries = 100000;     // values and keys in the whole file

// The tree under `key` as file bytes. False (with a reason) when a value has
// no name or the key does not exist.
bool Export(const ProfileStore& store, const CString& key, std::vector<BYTE>& out, std::string* error = nullptr);
// Replaces the tree under `key` with the file's root key's values and
// subkeys (the root's own name is not used). On failure nothing is written.
bool Import(const std::vector<BYTE>& bytes, ProfileStore& store, const CString& key, std::string* error = nullptr);

// Whole files: written through a temporary file beside the target, read
// with a size limit.
bool WriteFile(const std::string& path, const std::vector<BYTE>& bytes, std::string* error = nullptr);
bool ReadFile(const std::string& path, std::vector<BYTE>& bytes, std::string* error = nullptr);

}  // namespace layout_file
