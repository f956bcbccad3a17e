// CXRecentFileList: a most-recently-used list of files kept in one settings
// section ("Recent File List" with File1..File7 for movies, "Recent Project
// List" with Project1..Project7 for projects), newest first.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CXRecentFileList {
 public:
  CXRecentFileList(const CString& section, const CString& entryFormat, int size);

  // Entries as stored, newest first, without empty ones.
  const std::vector<CString>& GetEntries() const { return m_entries; }
  int GetSize() const { return m_size; }
  // Puts the path first (moved up when it is already listed; compared
  // exactly, since file names on this system differ by case).
  void Add(const CString& path);
  void Remove(int index);
  // Takes the path out of the list, wherever it sits now.
  void Remove(const CString& path);
  void ReadList();
  void WriteList() const;
  // The text of menu item `index`: "&<n> <full path>".
  CString GetMenuText(int index) const;
  // Entry `index` as menus and the start page show it: its name alone when
  // it lies in `currentFolder`, else the path shortened to `maxLength`
  // characters (0: no limit) by dropping leading folders ("/.../b/c.qmv").
  CString GetDisplayName(int index, const CString& currentFolder, int maxLength = kDisplayLength) const;
  static CString ShortenPath(const CString& path, const CString& currentFolder, int maxLength, bool atLeastName);
  static constexpr int kDisplayLength = 30;

 private:
  CString EntryName(int index) const;

  CString m_section;
  CString m_entryFormat;
  int m_size;
  std::vector<CString> m_entries;
};
