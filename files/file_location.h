// Content folder locations: where a kind of content file (movie templates,
// HTML templates, effects...) is looked for. Each has the folder installed
// with the program, a folder of the user's (created on demand), a mode that
// says whether the user chose another folder, and for some kinds a default
// file. A location reads its settings on the first question and keeps them
// for its own lifetime: make one, ask it, let it go.
#pragma once

#include "platform/cstring.h"

class CFileLocation {
 public:
  CFileLocation() = default;
  virtual ~CFileLocation() = default;
  CFileLocation(const CFileLocation&) = delete;
  CFileLocation& operator=(const CFileLocation&) = delete;

  // 0: the user's default folder; else the stored folder.
  int GetMode();
  // The stored folder when the mode is set, else the default folder.
  CString GetActiveFolder();
  // The folder installed with the program (no trailing '/').
  virtual CString GetBuiltInFolder();
  CString GetDefaultFolder();
  // The default file's full path; empty when the kind has none or the file
  // does not exist.
  CString GetDefaultFilePath();
  // Makes the path the default file and stores it.
  void SetDefaultFile(const CString& path);

  // The string id of the default file's name; 0: the kind has none.
  virtual int GetDefaultFileNameId() const { return 0; }
  virtual bool HasUserFolder() const { return true; }
  virtual CString GetExtension() const = 0;
  virtual CString GetSection() const { return CString(u"Options"); }
  virtual CString GetPrefix() const = 0;
  virtual CString GetSubfolderName() const = 0;

 protected:
  virtual void Load();

  int m_nMode = -1;
  CString m_strBuiltInFolder;
  CString m_strDefaultFolder;
  CString m_strStoredFolder;
  CString m_strDefaultFile;
};

class CMovieTemplateLocation : public CFileLocation {
 public:
  int GetDefaultFileNameId() const override { return 8107; }
  CString GetExtension() const override { return CString(u".qmv"); }
  CString GetPrefix() const override { return CString(u"MovieTemplates"); }
  CString GetSubfolderName() const override;
  // Offer a new movie from a template at start-up (read again each time).
  bool GetShowOnStartup();
  void SetShowOnStartup(bool show);

 protected:
  void Load() override;

 private:
  bool m_bShowOnStartup = true;
};

CString GetMovieTemplatesBuiltInFolder();
CString GetMovieTemplatesFolder();

// The folder of installed data named `name`: beside the program, in the
// install's share/kovrin/, or in the source tree of a build that was not
// installed. Empty when none exists.
CString FindInstalledDataFolder(const CString& name);
// The user's folder of application data (XDG_DATA_HOME).
CString GetUserDataFolder();
// Tests point the installed data elsewhere (empty: back to the search).
void SetInstalledDataFolderForTests(const CString& folder);
