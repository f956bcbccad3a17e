/*
 * Puts two hidden icons in a panel's row, then shows at most one of them by the key state. The
 * parent window owns both, so nothing is deleted here.
 */
#include "properties/key_signs.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "controls/picker_icons.h"
#include "model/cached_options.h"

void CKeySigns::Create(wxWindow* parent, wxSizer* row) {
  m_atKey = new wxStaticBitmap(parent, picker_icon::kAtKey, PickerIcon(picker_icon::kAtKey));
  m_atKey->SetToolTip("The values of the key at this frame");
  m_between = new wxStaticBitmap(parent, picker_icon::kBetweenKeys, PickerIcon(picker_icon::kBetweenKeys));
  m_between->SetToolTip("Between keys: go to a key to change the values");
  for (wxStaticBitmap* sign : {m_atKey, m_between}) {
    sign->Hide();
    row->Add(sign, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  }
}

void CKeySigns::Show(const page_edit::KeyState& state) {
  // Before Create both pointers are null, and the call does nothing.
  if (!m_atKey) return;
  m_atKey->Show(state.sign == page_edit::KeyState::kAtKey);
  m_between->Show(state.sign == page_edit::KeyState::kBetweenKeys);
}

wxColour KeyValueColour(const page_edit::KeyState& state) {
  if (!state.keyColours) return wxNullColour;
  // A COLORREF holds red in its lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  const COLORREF c = GetKeyFrameColor();
  return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
