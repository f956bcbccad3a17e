// The action interpreter: runs the action lists of frames, clip events and
// script functions on the player's value stack, with one action budget per
// top-level run and nested call frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/script_value.h"

class SPlayer;
namespace actionrun __attribute__((visibility("hidden"))) {
struct SActionStep;
}
namespace builtinrun __attribute__((visibility("hidden"))) {
struct SBuiltInCall;
}
class SScriptEngine;
class SObjectInstance;
struct SActionEntry;
struct SCallFrame;
struct SPlacedObject;
struct SSpriteThread;

// A URL request queued by GetURL or GetURL2, sent when the run ends.
struct SUrlRequest {
  std::string url;
  std::string target;
  std::string postData;
  bool hasPost = false;
  int method = 0;  // 0 for GetURL, else the GetURL2 flags
};

class SActionContext {
 public:
  explicit SActionContext(SPlayer* player);
  ~SActionContext();
  SActionContext(const SActionContext&) = delete;
  SActionContext& operator=(const SActionContext&) = delete;

  // Runs the queue of the current frame and leaves the frame.
  bool RunBlock();
  // Sends the queued URL requests.
  void Close();

  SPlayer* player;
  SScriptEngine* engine;
  // The registers of the list: 4 (and one more) at the top, as many as a
  // function of the second form asks for in its body.
  std::vector<SValue> registers = std::vector<SValue>(5);
  std::vector<bool> registersSet = std::vector<bool>(5, false);
  std::vector<SUrlRequest> urls;
  bool callPending = false;
  bool resume = false;

 private:
  // The handlers of the action codes (action_step.h) and the built-in
  // methods (builtin_call.h) run the calls and URL requests of a list.
  friend struct actionrun::SActionStep;
  friend struct builtinrun::SBuiltInCall;
  bool Execute();
  // False when the action is damaged (a count beyond the stack): its list
  // stops.
  bool CallOrConstruct(int code, SSpriteThread* clip, SSpriteThread* target, SActionEntry* entry);
  // A GetURL2 request: `flags` as the action gives them (0x40 loads into
  // the target `t`, 0x80 loads variables, 1 and 2 send the target's
  // variables by GET or POST); `target` is the list's current target.
  void QueueUrlRequest(const std::string& url, const std::string& t, int flags, SSpriteThread* target,
                       SSpriteThread* clip);
  void BuiltInMethod(const std::string& name, const SValue& objectValue, bool isMethod, SSpriteThread* thisClip,
                     SSpriteThread* listClip, std::vector<SValue>& args, SValue& result, bool& hasResult,
                     bool& noTarget);
};

// Runs a script function in a nested context; false when the run aborted.
// `level` is the prototype of the class level the function runs for (the
// one its super stands above): by default the object's own prototype.
bool CallScriptFunction(SPlayer* player, SObjectInstance* function, SObjectInstance* self, SSpriteThread* clip,
                        bool construct, std::vector<SValue>& args, SValue& result, SObjectInstance* level = nullptr);

// Runs the constructor of a clip of a registered class that a script just
// made (attachMovie, duplicateMovieClip) at once instead of from the queue.
void ConstructNow(SPlayer* player, SPlacedObject* clip);

// Runs the queued frame actions of the player (the top-level run).
void RunQueuedActions(SPlayer* player);
