// Scratch files and the folders the user last worked in.
//
// CTempFileSpec reserves a file of a unique name (the wanted name followed
// by a number) and deletes it when it is done with it, if asked to. The
// program's scratch folder (CFileSpec::kAppTempFolder) holds the unique
// working folders GetAppTempFileName makes; the application removes it at
// exit. The working folders remember, per kind of file, the folder of the
// last open or export.
#pragma once

#include <cstdio>

#include "files/file_spec.h"

class CTempFileSpec : public CFileSpec {
 public:
  explicit CTempFileSpec(const CString& path) : CFileSpec(path) {}
  ~CTempFileSpec();
  CTempFileSpec(const CTempFileSpec&) = delete;
  CTempFileSpec& operator=(const CTempFileSpec&) = delete;

  // Makes a new file "<folder><name><number><ext>" (".tmp" when there is no
  // extension) and answers its open stream, which the object keeps; null
  // when the folder takes no new file.
  FILE* Create(bool deleteWhenDone);
  // Closes the stream through the object (before the file is handed on).
  void CloseStream();
  // With a file of its own to delete: closes and deletes it; false when the
  // deletion failed. Otherwise nothing, true.
  bool Delete();
  void Clear() override;
  void SetSpecialFolder(int kind) override;
  bool OwnsFile() const { return m_bCreated; }

 private:
  void Forget();
  bool m_bDelete = false;
  bool m_bCreated = false;
  FILE* m_pStream = nullptr;
};

// A new empty folder of a unique name in the program's scratch folder,
// ending in '/'. Without a prefix ("APP") the first folder made is given
// again on every later call.
CString GetAppTempFileName(const CString& prefix = CString());
// Deletes everything below the folder; the folder itself stays. Only what
// MayEmptyFolderTree allows is emptied; symbolic links are removed, not
// followed.
void DeleteFolderTree(const CString& folder);
// Whether DeleteFolderTree may empty the folder: an absolute path to a
// folder that exists, two levels or more below the root ("/" and "/usr"
// are refused), and neither the home folder nor one that holds it.
bool MayEmptyFolderTree(const CString& folder);
// At the program's end: the scratch folder with everything in it, unless
// another running program still uses it (then only this one's mark goes).
void RemoveAppTempFolder();
// At the program's start: the scratch folder is in use by this process.
void MarkAppTempFolderInUse();
// Whether another running program marked the scratch folder as in use.
bool IsAppTempFolderUsedByOthers();

// ---- working folders ----
// Modes: 0 movie files, 1 SWF export, 2 HTML export, 3 the specified
// folder (and any mode outside 0-9), 4 projector, 5 FLV, 6 AVI, 7 GIF,
// 8 PNG, 9 project files; -1 the Test/Load movie folder (TmpMode).
// "Options"/"SpawnIEOnGetURL": a getURL to a browser window of the movie
// played on the stage opens the user's browser (1, the default) or not (0).
int GetSpawnIEOnGetURL();
void SetSpawnIEOnGetURL(int spawn);
int GetWorkingFolderMode();
void SetWorkingFolderMode(int mode);
CString GetCustomWorkingFolder();
void SetCustomWorkingFolder(const CString& folder);
// The remembered folder ending in '/', or empty without an application
// object; with `fallBack` a folder that does not exist gives the user's
// documents folder.
CString GetWorkingFolder(int mode, bool fallBack);
void SetWorkingFolder(int mode, const CString& path);
// Tests start from the profile again.
void ResetWorkingFolderCacheForTests();
