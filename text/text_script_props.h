// The script properties of text objects (the text, its kind and options,
// the box, the embedding choices), asked before the symbol's own.
#pragma once

// Registers them with the movie objects' script objects (idempotent).
void InstallTextScriptProperties();
