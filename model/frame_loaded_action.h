// What the movie's load fix-ups ask of an if-frame-loaded action: the
// action model's action implements it (an action object found in a symbol's
// action list or object tree is asked through this interface).
#pragma once

#include "platform/cstring.h"

class IFrameLoadedAction {
 public:
  virtual ~IFrameLoadedAction() = default;
  // The label that names the frame waited for; empty when the frame is
  // named by number or offset.
  virtual CString GetFrameLoadedLabel() const = 0;
  // Names the frame by its number (counted from 1) instead.
  virtual void SetFrameLoadedNumber(int number) = 0;
};
