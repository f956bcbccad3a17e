// The guide dialog: a guide's position in movie pixels, typed. True when
// the user chose OK with a number (the position is then set).
#pragma once

class wxWindow;

bool RunEditGuideDialog(wxWindow* parent, bool horizontal, double& pixels);
