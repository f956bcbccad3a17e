// The folder browser: chooses a folder through the platform's chooser and,
// with the new-folder button on, offers to create a folder the user typed
// that does not exist yet.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CXFolderDialog {
 public:
  explicit CXFolderDialog(const CString& title = CString(), const CString& root = CString())
      : m_strTitle(title), m_strRoot(root) {}
  virtual ~CXFolderDialog() = default;

  virtual void SetPath(const CString& path) { m_strPath = path; }
  virtual void SetNewFolderButton(bool on) { m_bNewFolderButton = on; }
  virtual bool HasNewFolderButton() const { return m_bNewFolderButton; }
  // IDOK with a folder chosen, IDCANCEL when what was chosen is no folder,
  // -1 when the user cancelled (the path stays as it was).
  virtual int DoModal();
  virtual CString GetPath() const { return m_strPath; }
  virtual CString GetDisplayName() const { return m_strDisplayName; }
  virtual int GetImageIndex() const { return 0; }
  // A typed folder that does not exist: asks to create it (with the
  // new-folder button on) and reports a failure; the browser stays open.
  virtual int OnValidateFailed(const CString& typed);

 protected:
  CString m_strTitle;
  CString m_strRoot;
  CString m_strPath;
  CString m_strDisplayName;
  bool m_bNewFolderButton = true;
};
