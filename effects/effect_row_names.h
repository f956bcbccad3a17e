// The names the rows of an effect type's own settings page show, in place
// of the settings' script names, and the lists of the settings that choose
// one of a few ways (directions, modes, waveforms, rotation orders).
#pragma once

#include "effects/effect_settings.h"

class CEffectBase;

// Names the rows of the type's page of `e`; rows of settings it has no name
// for keep their script name. Lists whose items hang on another row (the
// blur's directions on its mode) follow the value that row shows.
void NameTypePageRows(const CEffectBase& e, EffectSettingsPage& page);

// What a row's tooltip shows: its own text, then a line for each item of
// its list that says something of its own ("Spin forward: Spin forward
// from start to end values").
CString RowTooltip(const EffectPageValue& row);
