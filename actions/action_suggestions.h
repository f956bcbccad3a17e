// What an action dialog's fields offer to pick from, worked out from the
// movie around the script that holds the action: the target paths of the
// clips the script can address, the frame labels of the timeline an action
// addresses, the script's function names and the library's sounds. The
// lists are suggestions; every field still takes whatever is typed.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CDorvoObj;

// The object whose place the target paths are relative to, for a script of
// `owner`: the nearest object at or above it that is a timeline or a target
// (a button's handlers address the timeline around the button).
CDorvoObj* TargetListBase(CDorvoObj* owner);

// The target paths offered for an action in the script of `owner`: "this"
// and an empty entry first, then the clips below the script's own timeline
// by their relative paths (each level before the levels below it), then
// "_parent" and what the parents hold, then "_root" and the targets of the
// background scene before the current scene. Only movie clips when
// `spritesOnly`; every object that can be a target otherwise.
std::vector<CString> ListTargetPaths(CDorvoObj* owner, bool spritesOnly);

// The frame labels of the timeline that an action with the target path
// `target` (dot or slash notation; empty or "this": its own timeline)
// addresses from the script of `owner`. A scene's labels are those of every
// scene (scenes share the main timeline), a labelled scene's name among them.
std::vector<CString> ListFrameLabels(CDorvoObj* owner, const CString& target);

// The scenes a goto offers: the movie's scenes by name in their order, then,
// with more than one scene, "<current scene>", "<first scene>" and "<last
// scene>", and "<previous scene>" or "<next scene>" when the script is a
// scene's own and that scene has one before or after it.
std::vector<CString> ListSceneChoices(CDorvoObj* owner);

// The names of the functions the script of `owner` declares, in its order.
std::vector<CString> ListScriptFunctions(CDorvoObj* owner);

// The names of the library's sounds (media items with sound and no video),
// in library order.
std::vector<CString> ListLibrarySounds(CDorvoObj* anyObjectOfTheMovie);
