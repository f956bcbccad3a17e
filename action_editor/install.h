// What the application sets up for scripting when it starts: the script
// editor settings from the profile, the syntax check of script fields, and
// trace output to the debug output panel.
#pragma once

void InstallActionEditor();
