// Methods the interpreter answers itself when a call finds no function
// object: toString, the string methods, Key and Mouse, a few movie-clip
// methods and parseInt and parseFloat. The call tries each in turn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "player/fixed.h"
#include "player/actions.h"
#include "player/display.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/script_text.h"
#include "player/text_format.h"
#include "player/builtin_call.h"

namespace builtinrun __attribute__((visibility("hidden"))) {

// The references bind to the caller's variables, so whatever a handler writes to the result or its
// flags is seen by the caller at once. The player pointer is read here and so must not be null,
// while either clip may be null and then leaves its placed object null. The utf8 flag reads the
// version member, which must therefore be declared before it in the class.
SBuiltInCall::SBuiltInCall(SActionContext& context_, const std::string& name_, const SValue& objectValue_,
                           bool isMethod_, SSpriteThread* thisClip_, SSpriteThread* listClip_,
                           std::vector<SValue>& args_, SValue& result_, bool& hasResult_, bool& noTarget_)
    : context(context_),
      name(name_),
      objectValue(objectValue_),
      isMethod(isMethod_),
      thisClip(thisClip_),
      listClip(listClip_),
      args(args_),
      result(result_),
      hasResult(hasResult_),
      noTarget(noTarget_),
      p(context_.player),
      e(context_.engine),
      version(context_.player->RootVersion()),
      utf8(version >= 6),
      n(args_.size()),
      where(listClip_ ? listClip_->rootObject : nullptr),
      o(thisClip_ ? thisClip_->rootObject : nullptr) {}

// The result and its flag are set together here and in the two setters below; a handler that
// writes the result directly has to raise the flag itself.
void SBuiltInCall::Text(std::string s) {
  result = SValue::String(s);
  hasResult = true;
}

void SBuiltInCall::Number(double d) {
  result = SValue::Number(d);
  hasResult = true;
}

void SBuiltInCall::Boolean(bool b) {
  result = SValue::Boolean(b);
  hasResult = true;
}

// With false, only the error is reported and the caller's result and flag stay as they were; with
// true, the call also yields an undefined value.
void SBuiltInCall::NotFound(bool undefinedResult) {
  e->ReportError(kErrNoFunction, name, where);
  if (undefinedResult) {
    result = SValue();
    hasResult = true;
  }
}

void SBuiltInCall::QueueUrlRequest(const std::string& url, const std::string& t, int flags, SSpriteThread* target,
                                   SSpriteThread* clip) {
  context.QueueUrlRequest(url, t, flags, target, clip);
}

// Answers with no argument or one, and a plain call, having no object to convert, gets an empty
// text. The one argument is a radix that counts only for a number: a string value ignores it. A
// radix outside 2 to 36 is reported, yet the usual text is still returned.
bool SBuiltInCall::ToStringMethod() {
  // 1. toString.
  if (!(EqualsNoCase(name, "toString") && n < 2)) return false;
  if (!isMethod) {
    Text(std::string());
    return true;
  }
  std::string t = e->ToText(objectValue);
  if (n == 1 && objectValue.IsNumberKind()) {
    const int radix = ArgInt(e, args, 0, 0);
    if (radix < 2 || radix > 36) {
      e->ReportError(kErrBadBase, name, where);
    } else if (radix != 10) {
      const double d = objectValue.number;
      // Only the whole part is written in the radix, so 255.9 in base 16 is converted from 255.
      // NaN fails the self-comparison and becomes 0, as do sizes from 9.2e18 up, because
      // converting a double beyond the 64-bit range (about 9.22e18) is undefined.
      t = Radix(d == d && std::fabs(d) < 9.2e18 ? int64_t(d) : 0, radix);
    }
  }
  Text(t);
  return true;
}

// Returning false for a name the field does not know lets the search go on to the later handlers,
// so a field can still answer the clip methods.
bool SBuiltInCall::OwnTextFieldMethod() {
  // A text field's own methods.
  if (!(isMethod && objectValue.IsObject() && objectValue.object->isClipView && objectValue.object->display && objectValue.object->display->editText && version >= 6)) return false;
  SPlacedObject* field = objectValue.object->display;
  if (EqualsNoCase(name, "removeTextField") && n == 0) {
    // Only a field a script made (at a script depth) goes.
    if (field->depth >= 0x4000 && field->parent) p->display.Remove(field->parent, field->depth);
    result = SValue();
    hasResult = true;
    return true;
  }
  if (TextFieldMethod(p, field, name, args, result)) {
    hasResult = true;
    return true;
  }
  return false;
}

bool SBuiltInCall::HasOwnProperty() {
  // hasOwnProperty: whether the object itself (not a prototype) holds the
  // name.
  if (!(EqualsNoCase(name, "hasOwnProperty") && isMethod && objectValue.IsObject() && version >= 6)) return false;
  SValue own;
  // With no argument the test stops before args[0] is read and the answer is false.
  Boolean(n >= 1 && objectValue.object->GetMember(e->ToText(args[0]), own));
  return true;
}

bool SBuiltInCall::GlobalEscape() {
  // Global functions.
  // escape: every byte but letters and digits as %XX (the text's UTF-8
  // bytes from SWF 6 on); unescape: each %XX back to its byte, anything
  // else as it is. The movie export passes its URLs through unescape.
  if (!(EqualsNoCase(name, "escape") && n == 1)) return false;
  Text(UrlEncode(e->ToText(args[0]), false));
  return true;
}

bool SBuiltInCall::GlobalUnescape() {
  if (!(EqualsNoCase(name, "unescape") && n == 1)) return false;
  Text(PercentDecode(e->ToText(args[0])));
  return true;
}

bool SBuiltInCall::GlobalParseFloat() {
  if (!(EqualsNoCase(name, "parseFloat") && n == 1)) return false;
  double x;
  StringToNumber(e->ToText(args[0]), x, false);
  Number(x);
  return true;
}

// One argument leaves the choice of base to ParseInteger, while two go through strtol with the
// given radix. Any other count is declined.
bool SBuiltInCall::GlobalParseInt() {
  if (!(EqualsNoCase(name, "parseInt") && (n == 1 || n == 2))) return false;
  std::string t = e->ToText(args[0]);
  if (n == 1) {
    int32_t v = 0;
    ParseInteger(t, v, true);
    Number(v);
    return true;
  }
  int radix = ArgInt(e, args, 1, 10);
  // The prefix is dropped before the digits are read, so "0x1F" with radix 16 becomes "1F" and
  // gives 31. The size test keeps the look at the second character inside the text.
  if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
  // A bad radix is reported and then replaced by 10, so "12" with radix 40 gives 12. Without the
  // replacement a radix of 0 would make strtol choose the base from the text's prefix.
  if (radix < 2 || radix > 36) {
    e->ReportError(kErrBadBase, name, where);
    radix = 10;
  }
  char* end = nullptr;
  // Reading stops at the first character that is no digit in the radix: "12px" in base 10 gives
  // 12, and a text without leading digits gives 0, not NaN.
  const long v = std::strtol(t.c_str(), &end, radix);
  Number(double(v));
  return true;
}

}  // namespace builtinrun

using namespace builtinrun;

void SActionContext::BuiltInMethod(const std::string& name, const SValue& objectValue, bool isMethod,
                                   SSpriteThread* thisClip, SSpriteThread* listClip, std::vector<SValue>& args,
                                   SValue& result, bool& hasResult, bool& noTarget) {
  // The clip methods in the order they are tried.
  static constexpr SBuiltInCall::Handler kClipMethods[] = {
      &SBuiltInCall::ClipBytesLoaded,   &SBuiltInCall::ClipDuplicateOrCreateEmpty, &SBuiltInCall::ClipAttachMovie,
      &SBuiltInCall::ClipStop,          &SBuiltInCall::ClipGoto,                   &SBuiltInCall::ClipLoad,
      &SBuiltInCall::ClipUnload,        &SBuiltInCall::ClipRemove,                 &SBuiltInCall::ClipStartDrag,
      &SBuiltInCall::ClipStopDrag,
      &SBuiltInCall::ClipPlayOrStep,    &SBuiltInCall::ClipCreateTextField,        &SBuiltInCall::ClipNextHighestDepth,
      &SBuiltInCall::ClipDepth,         &SBuiltInCall::ClipSwapDepths,             &SBuiltInCall::ClipHitTest,
      &SBuiltInCall::ClipBounds,        &SBuiltInCall::ClipLocalGlobal};
  // These are reached only by plain calls, since a method call that nothing has answered ends with
  // an error before them.
  static constexpr SBuiltInCall::Handler kGlobalFunctions[] = {
      &SBuiltInCall::GlobalEscape, &SBuiltInCall::GlobalUnescape, &SBuiltInCall::GlobalParseFloat,
      &SBuiltInCall::GlobalParseInt};
  // The call object lives for this one lookup and holds references to the arguments and results,
  // so it must not be kept after the return.
  SBuiltInCall call(*this, name, objectValue, isMethod, thisClip, listClip, args, result, hasResult, noTarget);
  // A handler returns true once it has dealt with the call, and that ends the search even if it
  // stored no value. These three come first, so a clip's toString is answered here and not by the
  // clip methods.
  if (call.ToStringMethod() || call.OwnTextFieldMethod() || call.HasOwnProperty()) return;
  // The string and token methods are tried only when there is no clip; with a clip, its table is
  // walked in order and the first handler to accept wins.
  if (!thisClip) {
    if (call.StringOrTokenMethod()) return;
  } else {
    for (const SBuiltInCall::Handler h : kClipMethods)
      if ((call.*h)()) return;
  }
  if (isMethod) {
    call.NotFound(false);
    return;
  }
  // If none of these accepts either, the function returns without an error and the result flag
  // keeps the value the caller gave it.
  for (const SBuiltInCall::Handler h : kGlobalFunctions)
    if ((call.*h)()) return;
}
