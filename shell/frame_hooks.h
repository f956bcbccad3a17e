// What the main frame hands the lower layers while it stands: the menu
// that menu buttons load is prepared for the frame (the user's keys), the
// script fields of dialogs offer the script menu with its snippets, and a
// change of the desktop's colours reaches the docking layer's look. The
// frame installs them when it is made and removes them before it goes.
#pragma once

class CDorvoFrame;

void InstallFrameHooks(CDorvoFrame& frame);
void RemoveFrameHooks(CDorvoFrame& frame);
