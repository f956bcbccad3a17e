// What the remote folder view shows, without the toolkit: listing a folder
// over the engine's connection, the rows it yields (".." first, folders
// before files, a status row when the folder cannot be listed), and the
// texts of each column.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace upwinch {

class CFTPEngine;

// Attributes of a row that only says something ("<Connection failure>").
constexpr DWORD kStatusRowMarker = 0x02000000;

struct DirListEntry {
  DWORD attributes = 0;       // 0x10 folder, 0x80 normal file, or kStatusRowMarker
  std::int64_t lastWrite = 0; // seconds since 1970, UTC; 0 when unknown
  unsigned long long size = 0;
  CString name;

  bool IsFolder() const { return attributes != kStatusRowMarker && (attributes & 0x10) != 0; }
  bool IsStatus() const { return attributes == kStatusRowMarker; }
  bool IsParent() const { return name == u".."; }
};

// Folders first, then by name (letter case second).
void SortDirEntries(std::vector<DirListEntry>& entries);

// The folder reached from `current` by opening `name` (".." goes up):
// /www/site + .. = /www, /www + .. = /, / + .. = /, /www/ + img = /www/img.
CString JoinRemotePath(const CString& current, const CString& name);

// Column texts.
CString DirSizeText(const DirListEntry& e);       // "1,234,567"; empty for folders
CString DirTypeText(const DirListEntry& e);       // "Folder", "QQ File", "File"
CString DirDateText(const DirListEntry& e);       // local "2024/05/01"
CString DirTimeText(const DirListEntry& e);       // local "09:03"
CString DirAttributeText(const DirListEntry& e);  // "drw-----" style letters

// Lists `target` over the engine's connection. Every '\' of the target
// becomes '/'; an empty target lists nothing and answers false. The rows
// always say something: the folder's items after "..", or a status row for
// a failed connection (string 58) or a missing folder (string 57).
bool ListRemoteFolder(CFTPEngine& engine, CString& target, std::vector<DirListEntry>& entries);

}  // namespace upwinch
