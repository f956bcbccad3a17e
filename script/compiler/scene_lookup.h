// What the compiler asks of the movie about its scenes, for jumps to a
// frame of a named scene: the movie layer installs the lookup; without one
// no scene is found.
#pragma once

#include "platform/cstring.h"

class CDorvoObj;

struct SScriptSceneInfo {
  // Where the scene starts in the exported main timeline (0-based) and how
  // many frames it contributes (0 when it is not exported).
  int exportStartFrame = 0;
  int exportFrameCount = 0;
  // The 0-based frame index of a label looked up, -1 when no frame has it;
  // `labelUnique` is false when more than one frame carries it.
  int labelFrame = -1;
  bool labelUnique = true;
};

// Finds the scene named `scene` (no case; or the next/previous scene
// markers) in the movie of the timeline `from`, and the frame of `label`
// when one is given. False when there is no such scene.
using ScriptSceneLookup = bool (*)(CDorvoObj* from, const CString& scene, const CString* label,
                                   SScriptSceneInfo& out);

// Installs the lookup; answers the previous one.
ScriptSceneLookup SetScriptSceneLookup(ScriptSceneLookup lookup);
ScriptSceneLookup GetScriptSceneLookup();

// The scene names that stand for the scene after and before the current one.
CString GetNextSceneLabel();
CString GetPreviousSceneLabel();
