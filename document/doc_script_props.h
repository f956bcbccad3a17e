// What the movie gives scripts beyond its own properties: the clipboard
// commands the movie objects' "clipCopy", "clipCut", "clipDelete" and
// "clipPaste" run.
#pragma once

// Installs them (idempotent).
void InstallDocumentScriptCommands();
