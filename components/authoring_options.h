// Whether the user may author components: a process-wide flag read from
// the profile ("Options"/"AllowComponentAuthoring") on first use and kept
// (read again only when another profile store is put in place); the setter
// writes the profile only when the value changes.
#pragma once

bool IsComponentAuthoringAllowed();
void SetComponentAuthoringAllowed(bool on);
