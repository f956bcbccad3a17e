// CFileSpec: the path value type. A path is kept split into drive, folder,
// name and extension, each exactly as given; the full path is their plain
// concatenation. There are no drives on this system, so the drive stays
// empty unless a path read from elsewhere carries one ("C:"), and the
// folder keeps its separators (a folder path ends with '/').
#pragma once

#include "platform/cstring.h"

class CFileSpec {
 public:
  // The well-known folders SetSpecialFolder reaches.
  enum SpecialFolder {
    kNone = 0,
    kProgramFile = 1,
    kProgramFolder = 2,
    kSystemRoot = 3,
    kSystemFolder = 4,
    kTempFolder = 5,
    kDesktop = 6,
    kFavourites = 7,
    kAppTempFolder = 8,
    kDocuments = 9,
    kCommonAppData = 10,
    kUserAppData = 11,
  };

  CFileSpec() = default;
  explicit CFileSpec(int specialFolder);
  explicit CFileSpec(const CString& path);
  CFileSpec(const CString& folder, const CString& name, const CString& extension);
  CFileSpec(const CFileSpec&) = default;
  CFileSpec& operator=(const CFileSpec&) = default;
  // Virtual: CTempFileSpec overrides Clear and SetSpecialFolder and deletes
  // its file when it goes, which a delete through the base must not skip.
  virtual ~CFileSpec() = default;

  CString GetFullPath() const { return m_drive + m_folder + m_name + m_ext; }
  CString GetDriveAndPath() const { return m_drive + m_folder; }
  CString GetPathWithoutExtension() const { return m_drive + m_folder + m_name; }
  CString GetFileName() const { return m_name + m_ext; }
  const CString& GetDrive() const { return m_drive; }
  const CString& GetFolder() const { return m_folder; }
  const CString& GetName() const { return m_name; }
  const CString& GetExtension() const { return m_ext; }

  void SetPath(const CString& path);
  // Only the name and extension of the text; drive and folder stay.
  void SetNameAndExtension(const CString& text);
  void SetName(const CString& name) { m_name = name; }
  // "txt" and ".txt" both store ".txt"; empty removes the extension.
  void SetExtension(const CString& ext);
  // The folder (normalised: '\' becomes '/', a '/' at the end); name and
  // extension become empty. An empty text empties everything.
  void SetFolderPath(const CString& folder);
  // Drive and folder from the text; name and extension stay.
  void SetDriveAndFolder(const CString& folder);
  // Only the folder part from the text; drive, name and extension stay.
  void SetFolder(const CString& folder);
  virtual void Clear();
  virtual void SetSpecialFolder(int kind);
  void Assign(const CFileSpec& other) { *this = other; }
  // Turns a shell form of the path ("~/x", "file:///x") into a plain path;
  // false (unchanged) when it is not one.
  bool ResolveShellPath();
  // Applies a relative path to this one (the base).
  void MakeAbsolute(const CFileSpec& relative);

  bool IsEmpty() const { return m_drive.IsEmpty() && m_folder.IsEmpty() && m_name.IsEmpty() && m_ext.IsEmpty(); }
  bool operator==(const CFileSpec& o) const {
    return m_drive == o.m_drive && m_folder == o.m_folder && m_name == o.m_name && m_ext == o.m_ext;
  }
  bool operator!=(const CFileSpec& o) const { return !(*this == o); }
  // Part by part, folding only the letters A-Z; the first part that differs
  // decides.
  int Compare(const CFileSpec& o) const;

 private:
  CString m_drive;
  CString m_folder;
  CString m_name;
  CString m_ext;
};

// The full path exists as a file or a folder.
bool FileExists(const CFileSpec& location);
bool FileExists(const CString& path);
// The file's size in bytes; 0 when it cannot be opened. Files of 4 GiB or
// more answer 0xFFFFFFFF.
unsigned GetFileSizeByPath(const CString& path);
// Folder normalisation: '\' becomes '/', and a non-empty text gets a '/' at
// its end.
CString NormalizeFolderPath(const CString& folder);
// Compares folding only the letters A-Z; the first difference decides.
int CompareFolded(const CString& a, const CString& b);
// The path relative to the base folder when it lies in it (compared without
// case); else the path unchanged.
CString MakeRelativePath(const CString& path, const CString& baseFolder);
CString MakePathRelativeToFile(const CString& path, const CString& file);
CString MakeAbsolutePath(const CString& path, const CString& baseFolder);
CString MakeAbsolutePathFromFile(const CString& path, const CString& file);

// Tests point a special folder elsewhere (empty: back to the system's).
void SetSpecialFolderForTests(int kind, const CString& folder);
