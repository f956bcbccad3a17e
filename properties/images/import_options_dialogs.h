// The options dialogs of the importers: an animated GIF's ("Import", its
// GIF form: which images, how they are grouped (objects in a group, a movie
// clip or a new scene), what each frame holds, a mask and a background
// rectangle, and the file's description) and a metafile's ("Import
// EMF/WMF": one shape, texts as shapes, a new scene).
// InstallImportOptionsDialogs makes them the dialogs the importers ask.
#pragma once

#include <wx/dialog.h>

#include "document/import_images.h"
#include "document/import_metafile.h"

class wxCheckBox;
class wxListBox;
class wxRadioButton;

class CGifImportDialog : public wxDialog {
 public:
  enum : int {
    kIdFrames = 1101, kIdSelectAll = 1102, kIdMasked = 1103, kIdBackground = 1104, kIdGroup = 1105,
    kIdClip = 1106, kIdScene = 1107, kIdKeep = 1108, kIdFill = 1109, kIdFull = 1110, kIdInformation = 1111
  };
  CGifImportDialog(wxWindow* parent, const SGifImportChoice& choice);
  // The choices made (frames ascending).
  void Read(SGifImportChoice& choice) const;
  void ShowInformation();

 private:
  SGifImportChoice m_choice;
  wxListBox* m_frames = nullptr;
  wxCheckBox *m_masked = nullptr, *m_background = nullptr;
  wxRadioButton* m_kinds[3] = {};
  wxRadioButton* m_modes[3] = {};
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
