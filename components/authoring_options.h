// Whether the user may author components: a process-wide flag read from
// the profile ("Options"/"AllowComponentAuthoring") on first use and kept
// (read again only when another profile store is put in place); the setter
// writes the profile only when the value changes.
#pragma once

bool IsComponentAuthoringAllowed();
void SetComponentAuthoringAllowed(bool on);

class CDorvoObj;
// The object being authored in the author-component panel, or null (also
// once it has gone: it is kept by its run-time serial). The panel sets it;
// the stage, the outline tree and the movie tabs show it in the
// author-component colour.
void SetAuthoredComponentObject(CDorvoObj* object);
CDorvoObj* GetAuthoredComponentObject();
