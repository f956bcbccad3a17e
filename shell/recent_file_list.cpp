/*
 * Keeps a short list of file paths in memory, mirrors it to numbered profile entries and makes the
 * texts that show it. Add and both Remove calls change m_entries and then save through WriteList,
 * while ReadList replaces the list with what is stored. The constructor loads nothing, so a change
 * saved before ReadList overwrites the stored list. The text methods read no settings.
 */
#include "shell/recent_file_list.h"

#include <algorithm>
#include <string>

#include "platform/profile.h"

CXRecentFileList::CXRecentFileList(const CString& section, const CString& entryFormat, int size)
    : m_section(section), m_entryFormat(entryFormat), m_size(size) {}

CString CXRecentFileList::EntryName(int index) const {
  // The format holds one "%d".
  CString name = m_entryFormat;
  // Entries count from 1: index 0 with "File%d" gives "File1".
  name.Replace(u"%d", CString::FromUtf8(std::to_string(index + 1)));
  return name;
}

void CXRecentFileList::Add(const CString& path) {
  if (path.IsEmpty()) return;
  // Erasing first keeps the path from being listed twice; the resize below then drops the oldest
  // entry.
  std::erase(m_entries, path);
  m_entries.insert(m_entries.begin(), path);
  if (int(m_entries.size()) > m_size) m_entries.resize(size_t(m_size));
  WriteList();
}

void CXRecentFileList::Remove(int index) {
  if (index < 0 || index >= int(m_entries.size())) return;
  m_entries.erase(m_entries.begin() + index);
  WriteList();
}

void CXRecentFileList::Remove(const CString& path) {
  if (std::erase(m_entries, path) > 0) WriteList();
}

void CXRecentFileList::ReadList() {
  m_entries.clear();
  for (int i = 0; i < m_size; ++i) {
    const CString path = GetProfileString(m_section, EntryName(i));
    // The list ends at its first empty entry.
    if (path.IsEmpty()) break;
    m_entries.push_back(path);
  }
}

void CXRecentFileList::WriteList() const {
  // Slots past the end are blanked, so ReadList stops there and a removed path does not come back.
  for (int i = 0; i < m_size; ++i)
    WriteProfileString(m_section, EntryName(i), i < int(m_entries.size()) ? m_entries[size_t(i)] : CString());
}

CString CXRecentFileList::GetMenuText(int index) const {
  if (index < 0 || index >= int(m_entries.size())) return CString();
  return CString(u"&") + CString::FromUtf8(std::to_string(index + 1)) + u" " + m_entries[size_t(index)];
}

CString CXRecentFileList::ShortenPath(const CString& path, const CString& currentFolder, int maxLength,
                                      bool atLeastName) {
  if (path.IsEmpty()) return CString();
  const int slash = path.ReverseFind(u'/');
  const CString folder = slash >= 0 ? path.Left(slash) : CString();
  // Without a slash, ReverseFind gives -1 and Mid(0) takes the whole path as the name.
  const CString name = path.Mid(slash + 1);
  // A file of the current folder goes by its name alone.
  CString current = currentFolder;
  while (current.GetLength() > 1 && current[current.GetLength() - 1] == u'/') current = current.Left(current.GetLength() - 1);
  if (!current.IsEmpty() && folder == current) return name;
  if (maxLength <= 0 || path.GetLength() <= maxLength) return path;
  if (name.GetLength() > maxLength) return atLeastName ? name : CString();
  // The root stays in front ("/" or "//host"), then "..." stands for the
  // leading folders dropped until the rest fits.
  CString volume = u"";
  CString rest = path;
  if (path.Left(2) == u"//") {
    const int end = path.Find(u'/', 2);
    volume = end > 0 ? path.Left(end) : path;
    rest = end > 0 ? path.Mid(end) : CString();
  }
  // The 5 counts "/..." and the slash before the name, so past this check at least the name fits
  // behind the dots.
  if (volume.GetLength() + name.GetLength() + 5 > maxLength) return name;
  // `rest` starts with '/': drop a folder at a time.
  while (volume.GetLength() + 4 + rest.GetLength() > maxLength) {
    // With a limit of 30, "/work/films/spring/cut/scene.qmv" (32) loses "/work" (4 + 27 is still
    // 31), then "/films", and becomes "/.../spring/cut/scene.qmv" (25).
    const int next = rest.Find(u'/', 1);
    if (next < 0) break;
    rest = rest.Mid(next);
  }
  return volume + u"/..." + rest;
}

CString CXRecentFileList::GetDisplayName(int index, const CString& currentFolder, int maxLength) const {
  if (index < 0 || index >= int(m_entries.size())) return CString();
  return ShortenPath(m_entries[size_t(index)], currentFolder, maxLength, true);
}
