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
  // Stores the mode (0: the default folder; else the stored folder).
  virtual void SetMode(int mode);
  // The folder the user chose (kept even while the mode is 0).
  CString GetFolder();
  // Stores the chosen folder exactly as given.
  void SetFolder(const CString& folder);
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

class CProjectTemplateLocation : public CFileLocation {
 public:
  CString GetExtension() const override { return CString(u".qpj"); }
  CString GetPrefix() const override { return CString(u"ProjectTemplates"); }
  CString GetSubfolderName() const override;
};

// HTML templates: the page export fills the default one unless the movie
// names its own.
class CHTMLTemplateLocation : public CFileLocation {
 public:
  int GetDefaultFileNameId() const override { return 8107; }
  CString GetExtension() const override { return CString(u".qhtml"); }
  CString GetPrefix() const override { return CString(u"HTMLTemplates"); }
  CString GetSubfolderName() const override;
};

class CLayoutLocation : public CFileLocation {
 public:
  // -1 names no string: the default file comes only from the profile.
  int GetDefaultFileNameId() const override { return -1; }
  CString GetExtension() const override { return CString(u".lyt"); }
  CString GetPrefix() const override { return CString(u"Layouts"); }
  CString GetSubfolderName() const override;
  // The layout mode of the layouts preferences (read again each time).
  int GetLayoutMode();
  void SetLayoutMode(int mode);

 protected:
  void Load() override;

 private:
  int m_nLayoutMode = 0;
};

class CEffectsLocation : public CFileLocation {
 public:
  CString GetExtension() const override { return CString(u".qfx"); }
  CString GetPrefix() const override { return CString(u"Effects"); }
  CString GetSubfolderName() const override;
};

class CFiltersLocation : public CFileLocation {
 public:
  CString GetExtension() const override { return CString(u".qft"); }
  CString GetPrefix() const override { return CString(u"Filters"); }
  CString GetSubfolderName() const override;
};

// Components, with three sub-folders whose names the user may choose:
// video playback control sets, video players and standard components.
class CComponentsLocation : public CFileLocation {
 public:
  CString GetExtension() const override { return CString(u".qmv"); }
  CString GetPrefix() const override { return CString(u"Components"); }
  CString GetSubfolderName() const override;
  int GetPlaybackControlsMode();
  CString GetPlaybackControlsSubFolder();
  int GetPlayerComponentMode();
  CString GetPlayerComponentSubFolder();
  int GetStandardComponentMode();
  CString GetStandardComponentSubFolder();
  void SetStandardComponentMode(int mode);
  void SetStandardComponentSubFolder(const CString& folder);
  // The chosen name when its mode is set and it is not empty, else
  // "Video Playback Control Sets", "Video Players", "Autoshapes".
  CString GetPlaybackControlsFolderName();
  CString GetPlayerComponentFolderName();
  CString GetStandardComponentFolderName();
  // The active (built-in) folder and the standard components' folder name,
  // ending in '/'.
  CString GetStandardComponentsPath();
  CString GetBuiltInStandardComponentsPath();

 private:
  void LoadComponentValues();
  int m_nPlaybackControlsMode = -1;
  CString m_strPlaybackControlsSubFolder;
  int m_nPlayerComponentMode = 0;
  CString m_strPlayerComponentSubFolder;
  int m_nStandardComponentMode = 0;
  CString m_strStandardComponentSubFolder;
};

CString GetMovieTemplatesBuiltInFolder();
CString GetMovieTemplatesFolder();
CString GetProjectTemplatesBuiltInFolder();
CString GetProjectTemplatesFolder();
CString GetHtmlTemplatesFolder();
CString GetLayoutsBuiltInFolder();
CString GetLayoutsFolder();
CString GetEffectsBuiltInFolder();
CString GetEffectsFolder();
CString GetFiltersBuiltInFolder();
CString GetFiltersFolder();
CString GetComponentsBuiltInFolder();
CString GetComponentsFolder();

// The folder of installed data named `name`: beside the program, in the
// install's share/kovrin/, or in the source tree of a build that was not
// installed. Empty when none exists.
CString FindInstalledDataFolder(const CString& name);
// The program named `name` installed beside this one, or built beside it
// by a build that was not installed. Empty when neither exists.
CString FindInstalledProgram(const CString& name);
// The user's folder of application data (XDG_DATA_HOME).
CString GetUserDataFolder();
// Tests point the installed data elsewhere (empty: back to the search).
void SetInstalledDataFolderForTests(const CString& folder);
