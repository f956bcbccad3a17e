// The Sound class of the player's scripts: a sound object controls the
// sounds of its target clip (or, without one, every sound of the player):
// their volume and pan, and the library sound it attached and starts
// through the player's mixer.
#pragma once

#include <vector>

class SPlayer;
class SScriptEngine;
class SObjectInstance;
class SSoundChannel;
struct SSpriteThread;
struct SValue;

void InstallSoundClass(SScriptEngine* e, SObjectInstance* global);
// The natives of the class (ids kNativeSound ... kNativeSoundLast).
bool CallSoundNative(SScriptEngine* e, int id, SObjectInstance* self, SSpriteThread* clip, bool construct,
                     std::vector<SValue>& args, SValue& result);
// A channel about to play is heard as its clip and the clips around it
// (and the player's global sound) say.
void SetChannelMix(SPlayer* p, SSoundChannel& channel);
// Sounds started by scripts that have ended call their object's
// onSoundComplete; refused loads call onLoad(false). Runs after a frame's
// actions.
void NotifySoundObjects(SPlayer* p);
