// The options of an animated GIF's import ("Import", its GIF form): which
// images, how they are grouped (objects in a group, a movie clip or a new
// scene), what each frame holds, a mask and a background rectangle, and
// the file's description. InstallGifImportDialog makes it the dialog the
// GIF importer asks.
#pragma once

#include <wx/dialog.h>

#include "document/import_images.h"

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

// The GIF importer asks the dialog from now on (while the main frame lives).
void InstallGifImportDialog();
void UninstallGifImportDialog();
