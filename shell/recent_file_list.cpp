#include "shell/recent_file_list.h"

#include <algorithm>
#include <string>

#include "platform/profile.h"

CXRecentFileList::CXRecentFileList(const CString& section, const CString& entryFormat, int size)
    : m_section(section), m_entryFormat(entryFormat), m_size(size) {}

CString CXRecentFileList::EntryName(int index) const {
  // The format holds one "%d".
  CString name = m_entryFormat;
  name.Replace(u"%d", CString::FromUtf8(std::to_string(index + 1)));
  return name;
}

void CXRecentFileList::Add(const CString& path) {
  if (path.IsEmpty()) return;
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
  for (int i = 0; i < m_size; ++i)
    WriteProfileString(m_section, EntryName(i), i < int(m_entries.size()) ? m_entries[size_t(i)] : CString());
}

CString CXRecentFileList::GetMenuText(int index) const {
  if (index < 0 || index >= int(m_entries.size())) return CString();
  return CString(u"&") + CString::FromUtf8(std::to_string(index + 1)) + u" " + m_entries[size_t(index)];
}
