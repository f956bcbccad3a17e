// The movie's FTP upload list as an XML file: UTF-8 with a byte-order
// mark, the root "ftpfiles" and one "ftpfile" element per row, whose
// attributes are "rootpath", "recurse" ("Yes"/"No"), "type" (0 auto-detect,
// 1 text, 2 binary) and "file"; an empty attribute is left out.
#pragma once

#include <vector>

#include "platform/cstring.h"

struct SFtpListEntry;

// The file's text (without the byte-order mark). Rows with neither a file
// nor a root path are left out.
std::string FtpListToXml(const std::vector<SFtpListEntry>& rows);
// Writes the list through a temporary beside the file; false when it
// cannot be written (the old file stays).
bool WriteFtpListFile(const CString& path, const std::vector<SFtpListEntry>& rows);
// Reads a list (UTF-8 or UTF-16 by byte-order mark). Rows without a file
// are skipped. False when the file cannot be read or is not such a list;
// `rows` is emptied first either way.
bool ReadFtpListFile(const CString& path, std::vector<SFtpListEntry>& rows);
bool ParseFtpListXml(const std::string& utf8, std::vector<SFtpListEntry>& rows);
