// Paths and the local file search of the upload library: CFileName splits
// and joins paths and enumerates the entries of a folder that match a
// wildcard mask, as the queue and the dialogs need them.
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "platform/types.h"

namespace upwinch {

constexpr DWORD kAttrReadOnly = 0x1;
constexpr DWORD kAttrHidden = 0x2;
constexpr DWORD kAttrSystem = 0x4;
constexpr DWORD kAttrDirectory = 0x10;
constexpr DWORD kAttrArchive = 0x20;
constexpr DWORD kAttrNormal = 0x80;
constexpr DWORD kAttrTemporary = 0x100;
constexpr DWORD kAttrReparsePoint = 0x400;  // a symbolic link
constexpr DWORD kAttrCompressed = 0x800;

// Whether `name` matches the wildcard `mask` ('*' any run, '?' one unit).
// A mask with wildcards compares without regard to letter case and "*.*"
// matches every name, as hosts written for Windows expect; a mask without
// wildcards names one file exactly.
bool MatchesMask(const CString& name, const CString& mask);
bool HasWildcards(const CString& mask);

// Both '/' and '\' separate path parts here.
inline bool IsPathSeparator(char16_t c) { return c == u'/' || c == u'\\'; }
// The text without one leading separator.
CString WithoutLeadingSeparator(const CString& s);

class CFileName {
 public:
  CFileName();
  explicit CFileName(const CString& path);
  virtual ~CFileName();
  CFileName(const CFileName&) = delete;
  CFileName& operator=(const CFileName&) = delete;

  void SetPath(const CString& path);
  const CString& GetPath() const { return m_path; }

  // Text after the last '\' or '/'; the whole path when there is none.
  CString GetName() const;
  // Text after the last '.' of the name; empty when there is none.
  CString GetExtension() const;
  // Text before the last separator (with it when asked); empty when there is
  // no separator or it is the first character.
  CString GetFolder(bool withSeparator) const;
  // Adds a separator unless the path ends with one, drops one leading
  // separator of `part`, appends it.
  void Append(const CString& part);
  bool IsSeparatorAt(int index) const;
  // `sep` must be '/' or '\'; replaces every separator of the other kind by
  // it. Returns the number replaced, or -1 for another character.
  int ConvertSeparators(char16_t sep);

  // Searches the folder part of the path for entries matching its name part
  // (a mask). An entry is taken when (its attributes & mask) == value; "."
  // and ".." never are. The path becomes the full path of the entry taken,
  // or empty when there is none. Entries come in ordinal name order.
  bool FindFirst(DWORD attributeMask = 0, DWORD attributeValue = 0);
  bool FindNext();
  // Attributes and name of the entry the search stands on.
  DWORD GetFoundAttributes() const;
  CString GetFoundName() const;

  // Whether the path is a folder; an entry that cannot be examined counts as
  // one (and yields nothing when searched).
  static bool IsFolder(const CString& path);
  // Attribute bits of a local path (0x10 folder, 0x80 normal, 0x1 read-only)
  // of what it leads to, and 0x400 when it is a link; false when it cannot
  // be examined.
  static bool GetAttributes(const CString& path, DWORD& attributes);

 private:
  struct Search;
  bool TakeCurrent();

  CString m_path;
  std::unique_ptr<Search> m_search;
  DWORD m_mask = 0;
  DWORD m_value = 0;
  char16_t m_separator = u'/';
};

// A local path (UTF-16) as the bytes the file system takes.
std::string LocalPath(const CString& path);

}  // namespace upwinch
