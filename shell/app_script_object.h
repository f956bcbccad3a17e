// "_app" of the design-time scripts: the application as a script object. It
// answers the open movies, the active movie and the working folder as
// properties, and opens and closes movies, queues files for upload, shows a
// progress display and asks message boxes through its methods. Other names
// are ordinary properties of the object.
#pragma once

#include "components/values/qj_object.h"

class CQJDorvoAppObject : public CQJObject {
 public:
  explicit CQJDorvoAppObject(CQJObjectBase* global) : CQJObject(global) {}
  CString GetClassName() const override { return CString(u"CQJDorvoAppObject"); }
  bool GetProperty(const CString& name, CQJValue& out, bool ownOnly) const override;
  bool SetProperty(const CString& name, const CQJValue& value, bool onlyIfExists) override;
};

// The one application object (made on first use) and its installation as
// the engine's "_app".
CQJObjectHandle GetAppScriptObject();
void InstallAppScriptObject();

// The working-folder mode names of the scripts: "QMV", "SWF", "PUBLISH",
// "CUSTOM", "EXE", "FLV", "AVI", "GIF", "PNG" for 0..8; setting a name not
// among them selects 3 (custom).
CString WorkingFolderModeName(int mode);
int WorkingFolderModeFromName(const CString& name);
