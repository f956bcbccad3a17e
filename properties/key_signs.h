// The signs a property panel shows beside its values while the movie's
// frame is previewed: one when the selection stands at a key (its values
// are the key's and take edits), another between two keys (the values are
// the frame's, computed, and take none). At a key the values are drawn in
// the key-frame colour of the editing options.
#pragma once

#include <wx/colour.h>
#include <wx/statbmp.h>

#include "properties/page_values.h"

class wxSizer;
class wxWindow;

class CKeySigns {
 public:
  // Makes both signs (hidden) as children of `parent`, added to `row`.
  void Create(wxWindow* parent, wxSizer* row);
  // Shows the sign of `state`, or neither.
  void Show(const page_edit::KeyState& state);
  wxStaticBitmap* AtKey() const { return m_atKey; }
  wxStaticBitmap* BetweenKeys() const { return m_between; }

 private:
  wxStaticBitmap* m_atKey = nullptr;
  wxStaticBitmap* m_between = nullptr;
};

// The colour of the value texts: the key-frame colour while they are a
// key's, else the toolkit's own (wxNullColour).
wxColour KeyValueColour(const page_edit::KeyState& state);
