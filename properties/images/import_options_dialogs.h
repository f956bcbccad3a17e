// The options dialogs of the importers: the animation importers' ("Import":
// which images, frames or scenes, how they are grouped (objects in a group,
// a movie clip or a new scene), a mask and a background rectangle, the
// file's description; for a GIF what each frame holds, for an SWF its
// scripts and its texts) and a metafile's ("Import EMF/WMF": one shape,
// texts as shapes, a new scene).
// InstallImportOptionsDialogs makes them the dialogs the importers ask.
#pragma once

#include <wx/dialog.h>

#include "document/import_options.h"
#include "document/import_metafile.h"

class CFlatCheckBox;
class wxListBox;
class CFlatRadioButton;

class CImportSwfDlg : public wxDialog {
 public:
  enum : int {
    kIdFrames = 1101, kIdSelectAll = 1102, kIdMasked = 1103, kIdBackground = 1104, kIdGroup = 1105,
    kIdClip = 1106, kIdScene = 1107, kIdKeep = 1108, kIdFill = 1109, kIdFull = 1110, kIdInformation = 1111,
    kIdScripts = 1112, kIdTextAsShapes = 1113
  };
  CImportSwfDlg(wxWindow* parent, const SImportChoice& choice);
  // The choices made (entries ascending).
  void Read(SImportChoice& choice) const;
  void ShowInformation();

 private:
  SImportChoice m_choice;
  wxListBox* m_frames = nullptr;
  CFlatCheckBox *m_masked = nullptr, *m_background = nullptr, *m_scripts = nullptr, *m_textAsShapes = nullptr;
  CFlatRadioButton* m_kinds[3] = {};
  CFlatRadioButton* m_modes[3] = {};
};

class CMetafileImportDialog : public wxDialog {
 public:
  enum : int { kIdMerge = 1201, kIdTextAsShapes = 1202, kIdNewScene = 1203 };
  CMetafileImportDialog(wxWindow* parent, const SMetafileImportChoice& choice);
  void Read(SMetafileImportChoice& choice) const;
};

// The importers ask the dialogs from now on (while the main frame lives).
void InstallImportOptionsDialogs();
void UninstallImportOptionsDialogs();
