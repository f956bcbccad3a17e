// What the shapes ask of the window while the main frame is up: the active
// movie's point selection, the pen's path (the path tool the shapes know)
// and the select tool's state. The frame installs it when it is made and
// takes it down before it goes; without it the shapes answer as a program
// without windows (batch exports, test programs).
#pragma once

class CDorvoFrame;

// Installs the services of `frame` (replacing those of an earlier frame).
void InstallShapeEditingServices(CDorvoFrame& frame);
// Takes down the services of `frame`, when they are the installed ones.
void UninstallShapeEditingServices(CDorvoFrame& frame);
