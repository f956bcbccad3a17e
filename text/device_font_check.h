// The advisory about device-font texts under a transform the player cannot
// show them through, given as such a text is selected: once per text (its
// runtime serial, which an undo keeps), never while an undo state is taken
// or restored or a paste is read.
#pragma once

void InstallDeviceFontSelectionCheck();
