// A template's description file: lines of "key=value" (a project file .qpj
// is one; a movie template may have one beside it with the same name). The
// text may be UTF-8 or UTF-16 (told by its byte-order mark) or the ANSI code
// page; keys are trimmed and lower-cased, values trimmed; a line without '='
// or starting with '=' is left out, and a later line wins over an earlier one.
#pragma once

#include <map>
#include <string_view>

#include "platform/cstring.h"

// A template's description text file (at most 1 MB, encoded as a
// description file may be): its lines joined with CR LF; empty when it
// cannot be read.
CString ReadTemplateText(const CString& path);

class TemplateInfoFile {
 public:
  explicit TemplateInfoFile(const CString& path) : m_path(path) {}
  // Reads the file on first use; false when the key is not there (also
  // when the file cannot be read).
  bool Lookup(const CString& key, CString& value);
  bool IsLoaded() const { return m_bLoaded; }
  const CString& GetPath() const { return m_path; }
  // The entries of a file's bytes.
  static std::map<CString, CString> Parse(std::string_view bytes);

 private:
  void Load();
  CString m_path;
  bool m_bLoaded = false;
  std::map<CString, CString> m_entries;
};
