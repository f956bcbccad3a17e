/*
 * Passes a message to the first taker: the test hook, then the registered presenter, then standard
 * error. The setters and ShowMessage share one state behind a mutex, and the callbacks run on the
 * thread that called ShowMessage.
 */
#include "upload/messages.h"

#include <cstdio>
#include <mutex>

#include "upload/text.h"

namespace upwinch {

namespace {

// Function-local, so that it exists whenever the library's objects are
// built or torn down.
struct State {
  std::mutex mutex;
  MessagePresenter presenter;
  std::function<bool()> canShow;
  MessagePresenter hook;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

int ShowMessage(const CString& text, const CString& caption, unsigned flags) {
  MessagePresenter hook, presenter;
  std::function<bool()> canShow;
  {
    // The callbacks are copied under the lock and called after it is released, so that one of them
    // can itself call ShowMessage without a deadlock.
    std::lock_guard<std::mutex> lock(S().mutex);
    hook = S().hook;
    presenter = S().presenter;
    canShow = S().canShow;
  }
  if (hook) return hook(text, caption, flags);
  if (presenter && (!canShow || canShow())) return presenter(text, caption, flags);
  CString line = caption.IsEmpty() ? text : caption + u": " + text;
  line.Replace(CString(u"\r\n"), CString(u"\n"));
  std::fprintf(stderr, "upwinch: %s\n", line.ToUtf8().c_str());
  std::fflush(stderr);
  // The low four bits hold the buttons: 0x34 (Yes/No with the warning icon) masks to 4 and answers
  // kIdNo.
  return (flags & 0xF) == kMbYesNo ? kIdNo : kIdOk;
}

CString HostCaption(const CString& host) { return LoadStr(20) + host; }

void SetMessagePresenter(MessagePresenter presenter, std::function<bool()> canShow) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().presenter = std::move(presenter);
  S().canShow = std::move(canShow);
}

void SetMessageHookForTesting(MessagePresenter hook) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().hook = std::move(hook);
}

}  // namespace upwinch
