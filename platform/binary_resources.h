// Binary resources compiled into the program (pictures), found by id and
// type as the strings are by id. The table is generated at build time from
// the files listed in platform/CMakeLists.txt.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Resource ids of the built-in pictures ("BITMAP": PNG bytes).
constexpr UINT kEmptyClipPicture = 139;
constexpr UINT kEmptySymbolPicture = 127;
constexpr UINT kEmptyButtonPicture = 122;
constexpr UINT kDefaultMediaPicture = 201;

// One entry of the generated table; the table ends with id 0.
struct SBuiltInResource {
  UINT id;
  const char* type;
  const unsigned char* data;
  size_t size;
};

// The resource `id` of `type`; null when the program has none.
const SBuiltInResource* FindResource(UINT id, const std::string& type);
// Its bytes into `bytes` (resized to its size); false, with `bytes` as it
// was, when there is no such resource or it is empty.
bool LoadResourceBytes(UINT id, std::string type, std::vector<BYTE>& bytes);
// Its bytes into the file `path`, written beside it first and then put in
// its place, so that a failed write leaves a file already there as it was.
// False when there is no such resource or the file cannot be written.
bool WriteResourceToFile(UINT id, std::string type, std::string path);
