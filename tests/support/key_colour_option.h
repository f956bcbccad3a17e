// The key-frame colour of the editing options set to a known colour while
// a test runs (the panels draw the values of a key in it), and back to the
// default afterwards.
#pragma once

#include <wx/colour.h>

#include "model/cached_options.h"

namespace test_support {

struct KeyColourOption {
  KeyColourOption() { SetKeyFrameColor(0x00336699); }
  ~KeyColourOption() { SetKeyFrameColor(GetDefaultKeyFrameColor()); }
  KeyColourOption(const KeyColourOption&) = delete;
  KeyColourOption& operator=(const KeyColourOption&) = delete;
  // The option's colour as the toolkit draws it.
  const wxColour colour{0x99, 0x66, 0x33};
};

}  // namespace test_support
