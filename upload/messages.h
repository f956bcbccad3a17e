// Message boxes of the upload library. With a live user interface they are
// dialogs without an owner window; in a host without one they go to
// standard error and take their default answer. Tests install a hook that
// records them and answers.
#pragma once

#include <functional>

#include "platform/cstring.h"

namespace upwinch {

// Flags and answers, with the values the library's callers know.
enum : unsigned {
  kMbOk = 0x0,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
};
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Shows a message; returns the answer (kIdOk, or kIdYes / kIdNo for
// kMbYesNo; without a user interface Yes/No questions answer No).
int ShowMessage(const CString& text, const CString& caption, unsigned flags);

// The caption of the library's own boxes: string 20 + host.
CString HostCaption(const CString& host);

using MessagePresenter = std::function<int(const CString& text, const CString& caption, unsigned flags)>;
// The user interface registers how it shows boxes, and says when it can
// (it answers false off its thread or while no window can be shown).
void SetMessagePresenter(MessagePresenter presenter, std::function<bool()> canShow);
// Tests: every message goes to `hook` first (null removes it).
void SetMessageHookForTesting(MessagePresenter hook);

}  // namespace upwinch
