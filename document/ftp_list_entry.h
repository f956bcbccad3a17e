// One entry of the movie's upload list: a file, how it is sent and where.
#pragma once

#include "platform/cstring.h"

struct SFtpListEntry {
  CString file;
  int transferType = 0;
  CString rootPath;
  int recurse = 0;
  bool operator==(const SFtpListEntry&) const = default;
};
