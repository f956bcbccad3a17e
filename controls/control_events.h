// Notifications the shared controls send to their parents, as command
// events whose id is the control's id (they travel up to the dialog):
// - wxEVT_PALETTE_MOUSEOVER: a colour palette is being hovered (int 1 on
//   each move) or was left without a click (int 0); sent at once.
// - wxEVT_CONTROL_DOUBLE_CLICKED: a double click on a palette, slider or
//   colour field.
#pragma once

#include <wx/event.h>

wxDECLARE_EVENT(wxEVT_PALETTE_MOUSEOVER, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_CONTROL_DOUBLE_CLICKED, wxCommandEvent);
