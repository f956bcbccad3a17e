#include "upload/file_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace upwinch {

namespace {

int LastSep(const CString& s) {
  for (int i = s.GetLength() - 1; i >= 0; --i)
    if (IsPathSeparator(s[i])) return i;
  return -1;
}

bool GlobMatch(const char16_t* n, const char16_t* ne, const char16_t* m, const char16_t* me, bool fold) {
  // Iterative matcher with backtracking to the last '*'.
  const char16_t* starM = nullptr;
  const char16_t* starN = nullptr;
  while (n < ne) {
    if (m < me && *m == u'*') {
      starM = ++m;
      starN = n;
      continue;
    }
    if (m < me && (*m == u'?' || (fold ? ToLowerUnit(*m) == ToLowerUnit(*n) : *m == *n))) {
      ++m;
      ++n;
      continue;
    }
    if (!starM) return false;
    m = starM;
    n = ++starN;
  }
  while (m < me && *m == u'*') ++m;
  return m == me;
}

}  // namespace

CString WithoutLeadingSeparator(const CString& s) {
  return !s.IsEmpty() && IsPathSeparator(s[0]) ? s.Mid(1) : s;
}

bool HasWildcards(const CString& mask) { return mask.Find(u'*') >= 0 || mask.Find(u'?') >= 0; }

bool MatchesMask(const CString& name, const CString& mask) {
  if (!HasWildcards(mask)) return name == mask;
  if (mask == u"*.*" || mask == u"*") return true;
  // "name." in a mask means "no extension", as on Windows.
  CString m = mask;
  if (m.GetLength() > 1 && m[m.GetLength() - 1] == u'.' && name.Find(u'.') < 0) m.Truncate(m.GetLength() - 1);
  const char16_t* n = name.c_str();
  const char16_t* mm = m.c_str();
  return GlobMatch(n, n + name.GetLength(), mm, mm + m.GetLength(), true);
}

std::string LocalPath(const CString& path) { return path.ToUtf8(); }

struct CFileName::Search {
  CString folder;                // folder searched, without a trailing separator
  bool relative = false;         // the pattern had no folder part
  std::vector<CString> names;    // candidate names in order
  size_t next = 0;
  CString currentName;
  DWORD currentAttributes = 0;
};

CFileName::CFileName() = default;
CFileName::CFileName(const CString& path) : m_path(path) {}
CFileName::~CFileName() = default;

void CFileName::SetPath(const CString& path) {
  m_search.reset();
  m_path = path;
}

CString CFileName::GetName() const {
  int i = LastSep(m_path);
  return i < 0 ? m_path : m_path.Mid(i + 1);
}

CString CFileName::GetExtension() const {
  CString name = GetName();
  int dot = name.ReverseFind(u'.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileName::GetFolder(bool withSeparator) const {
  int i = LastSep(m_path);
  if (i <= 0) return CString();
  return m_path.Left(withSeparator ? i + 1 : i);
}

void CFileName::Append(const CString& part) {
  if (m_path.IsEmpty() || !IsPathSeparator(m_path[m_path.GetLength() - 1])) m_path += m_separator;
  m_path += WithoutLeadingSeparator(part);
}

bool CFileName::IsSeparatorAt(int index) const {
  return index >= 0 && index < m_path.GetLength() && IsPathSeparator(m_path[index]);
}

int CFileName::ConvertSeparators(char16_t sep) {
  if (sep != u'/' && sep != u'\\') return -1;
  char16_t other = sep == u'/' ? u'\\' : u'/';
  m_separator = sep;
  return m_path.Replace(other, sep);
}

bool CFileName::GetAttributes(const CString& path, DWORD& attributes) {
  struct stat st {};
  if (::stat(LocalPath(path).c_str(), &st) != 0) return false;
  attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrNormal;
  if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) attributes |= kAttrReadOnly;
  struct stat own {};
  if (::lstat(LocalPath(path).c_str(), &own) == 0 && S_ISLNK(own.st_mode)) attributes |= kAttrReparsePoint;
  return true;
}

bool CFileName::IsFolder(const CString& path) {
  DWORD attributes = 0;
  if (!GetAttributes(path, attributes)) return true;
  return (attributes & kAttrDirectory) != 0;
}

bool CFileName::FindFirst(DWORD attributeMask, DWORD attributeValue) {
  m_search.reset();
  m_mask = attributeMask;
  m_value = attributeValue;
  auto search = std::make_unique<Search>();
  int sep = LastSep(m_path);
  CString mask = sep < 0 ? m_path : m_path.Mid(sep + 1);
  CString folder = sep < 0 ? CString() : m_path.Left(sep);
  std::string dirPath = sep < 0 ? std::string(".") : sep == 0 ? std::string("/") : LocalPath(folder);
  search->folder = folder;
  search->relative = sep < 0;
  if (DIR* dir = ::opendir(dirPath.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      std::string raw = e->d_name;
      if (raw == "." || raw == "..") continue;
      CString name = CString::FromUtf8(raw);
      if (MatchesMask(name, mask)) search->names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(search->names.begin(), search->names.end(),
            [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  m_search = std::move(search);
  return TakeCurrent();
}

bool CFileName::FindNext() {
  if (!m_search) {
    m_path.Empty();
    return false;
  }
  return TakeCurrent();
}

bool CFileName::TakeCurrent() {
  Search& s = *m_search;
  while (s.next < s.names.size()) {
    const CString& name = s.names[s.next++];
    CString full = s.relative ? name : s.folder + u"/" + name;
    DWORD attributes = 0;
    if (!GetAttributes(full, attributes)) attributes = kAttrNormal;  // dangling link and the like
    if ((attributes & m_mask) != m_value) continue;
    s.currentName = name;
    s.currentAttributes = attributes;
    m_path = full;
    return true;
  }
  s.currentName.Empty();
  m_path.Empty();
  return false;
}

DWORD CFileName::GetFoundAttributes() const { return m_search ? m_search->currentAttributes : 0; }
CString CFileName::GetFoundName() const { return m_search ? m_search->currentName : CString(); }

}  // namespace upwinch
