// Asking for a guide's position: the stage asks through a runner that the
// application installs (the guide dialog lives above the stage). True when
// the user chose OK with a number; `pixels` (movie pixels) is then set, and
// for an edit the direction chosen in `chosenHorizontal` (when given): an
// edited guide may be turned to the other ruler.
#pragma once

#include <functional>

class wxWindow;

// Given `across`, the dialog offers the choice between the current scene
// and every scene ("Across all scenes"); the choice comes back there. A new
// guide's choice starts from the last one made, an edited guide's from the
// list it is in (`*across` true for the movie's).
// While the dialog is open, `typed` (when set) hears every place and
// direction the user types that is a number, so that the stage can show
// the guide there.
using GuideTypedListener = std::function<void(bool horizontal, double pixels)>;
using GuideDialogRunner = std::function<bool(wxWindow* parent, bool& horizontal, bool insert, double& pixels,
                                             bool* across, const GuideTypedListener& typed)>;
void SetGuideDialogRunner(GuideDialogRunner runner);
// False without a runner (nothing is asked).
bool RunEditGuideDialog(wxWindow* parent, bool horizontal, bool insert, double& pixels, bool* chosenHorizontal = nullptr,
                        bool* across = nullptr, const GuideTypedListener& typed = nullptr);
