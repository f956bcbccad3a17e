// Sounds of a loaded movie whose MP3 settings no installed encoder offers
// (a rate or channel count the encoders lack): after the load the user is
// asked once whether to change them to supported ones; on Yes each library
// sound and soundtrack concerned takes its chosen format's rate and
// channels (or PCM without one), and the change report lists them.
#pragma once

#include <functional>

#include "platform/cstring.h"

class CDocObj;

// The question ("Audio Codecs"): true for Yes; `single` when one sound is
// concerned. The user interface installs it (null removes it); without one
// the answer is No and the settings stay as stored.
using AudioCodecQuestion = std::function<bool(bool single)>;
void SetAudioCodecQuestion(AudioCodecQuestion question);

// The settings the load left listed (those of `root`'s sounds only): asks
// unless `answer` already holds one (1 yes, 2 no), fixes them on Yes and
// answers the lines of the change report ("* Changed Content:'beep' from
// MP3-stereo-5.5kHz to MP3-stereo-11.0kHz"), empty when nothing changed.
// The list is emptied in every case.
CString FixUnsupportedAudioSettings(CDocObj& root, int& answer);
