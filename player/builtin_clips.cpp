// The movie-clip methods the interpreter answers itself: duplicates and
// attached clips, the timeline, loads, depths, hit tests and bounds.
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

bool SBuiltInCall::ClipBytesLoaded() {
  if (!(EqualsNoCase(name, "getBytesLoaded") || EqualsNoCase(name, "getBytesTotal"))) return false;
  SMovieLevel* lv = thisClip->level;
  if (lv) Number(EqualsNoCase(name, "getBytesLoaded") ? double(lv->loadedLength) : double(lv->totalLength));
  return true;
}

bool SBuiltInCall::ClipDuplicateOrCreateEmpty() {
  if (!((EqualsNoCase(name, "duplicateMovieClip") && n >= 2) || (EqualsNoCase(name, "createEmptyMovieClip") && n == 2))) return false;
  const std::string newName = e->ToText(args[0]);
  const int depth = int(std::clamp<int64_t>(int64_t(ArgInt(e, args, 1, 0)) + 16384, 0, 0xFFFF));
  SPlacedObject* c = EqualsNoCase(name, "duplicateMovieClip")
                         ? p->DuplicateClip(thisClip, newName, uint16_t(depth))
                         : p->CreateEmptyClip(thisClip, newName, uint16_t(depth));
  ConstructNow(p, c);
  if (version >= 6 && c) {
    result = SValue::Object(e->ViewOf(c));
  } else {
    result = SValue();
  }
  hasResult = true;
  noTarget = true;
  return true;
}

bool SBuiltInCall::ClipAttachMovie() {
  if (!(EqualsNoCase(name, "attachMovie") && n >= 3 && version >= 5 && o)) return false;
  // A new clip of an exported sprite at a depth of the clip; the
  // fourth argument's members become its variables.
  SMovieLevel* lv = thisClip->level;
  SCharacter* ch = lv ? lv->FindExported(e->ToText(args[0])) : nullptr;
  const std::string newName = e->ToText(args[1]);
  const double d = e->ToNumber(args[2]);
  SPlacedObject* c = nullptr;
  if (ch && ch->type == kCharSprite && d == d) {
    const uint16_t depth = uint16_t(std::clamp<double>(std::floor(d) + 16384, 0, 0xFFFF));
    c = p->AttachClip(thisClip, ch, newName, depth);
  }
  if (c && n >= 4 && args[3].IsObject() && c->thread && c->thread->rootObject == c) {
    std::vector<std::string> names;
    args[3].object->ListMemberNames(names);
    for (const std::string& m : names) {
      SValue v;
      if (args[3].object->Get(m, v)) c->thread->SetVariable(m, v);
    }
  }
  // A clip of a registered class is constructed before attachMovie
  // returns (its variables from the fourth argument already set).
  ConstructNow(p, c);
  result = c && version >= 6 ? SValue::Object(e->ViewOf(c)) : SValue();
  hasResult = true;
  return true;
}

bool SBuiltInCall::ClipStop() {
  if (!(EqualsNoCase(name, "stop") && n == 0)) return false;
  thisClip->Stop();
  result = SValue();
  hasResult = true;
  return true;
}

bool SBuiltInCall::ClipGoto() {
  // The timeline's other methods: SWF 5 and later scripts call them by
  // name (gotoAndPlay(3) is a call, not a goto action).
  if (!((EqualsNoCase(name, "gotoAndStop") || EqualsNoCase(name, "gotoAndPlay")) && n >= 1)) return false;
  const SValue& a = args[0];
  int frame = -1;
  int32_t number = 0;
  if (a.IsNumberKind() || a.kind == kValueBoolean) {
    const double d = e->ToNumber(a);
    if (d == d) frame = int(std::clamp<double>(std::floor(d), -1, 16000)) - 1;
  } else if (a.IsPlainText() && ParseInteger(a.text, number, utf8)) {
    frame = number - 1;
  } else if (a.kind == kValueString) {
    frame = thisClip->FindFrameByLabel(e->ToText(a));
  }
  if (frame >= 0) {
    thisClip->GotoFrame(frame);
    if (EqualsNoCase(name, "gotoAndPlay")) thisClip->Play(false);
  }
  result = SValue();
  hasResult = true;
  return true;
}

bool SBuiltInCall::ClipLoad() {
  // Loads and links: the clip's own methods take the clip as the
  // target, the functions of the same names a target argument.
  const bool getUrl = EqualsNoCase(name, "getURL");
  const bool loadMovie = EqualsNoCase(name, "loadMovie");
  const bool loadVariables = EqualsNoCase(name, "loadVariables");
  if (!((getUrl || loadMovie || loadVariables) && n >= 1)) return false;
  const bool targetArgument = !getUrl && !isMethod;
  const size_t methodAt = getUrl || targetArgument ? 2 : 1;
  int flags = 0;
  if (n > methodAt) {
    const std::string m = e->ToText(args[methodAt]);
    flags = EqualsNoCase(m, "GET") ? 1 : EqualsNoCase(m, "POST") ? 2 : 0;
  }
  if (loadMovie) flags |= 0x40;
  if (loadVariables) flags |= 0xC0;
  std::string window;
  if ((getUrl || targetArgument) && n >= 2) window = e->ToText(args[1]);
  if (targetArgument && n >= 2 && window.empty()) {
    // A load into nothing named does nothing; without a target
    // argument the load goes into the current target, as a clip's
    // method loads into the clip (the compiler calls loadMovie(url)
    // by name, also inside tellTarget).
  } else {
    QueueUrlRequest(e->StoredText(args[0]), window, flags, thisClip, listClip);
  }
  result = SValue();
  hasResult = true;
  return true;
}

bool SBuiltInCall::ClipUnload() {
  const bool unloadMovie = EqualsNoCase(name, "unloadMovie");
  if (!(unloadMovie && n == 0)) return false;
  QueueUrlRequest(std::string(), std::string(), 0x40, thisClip, listClip);
  result = SValue();
  hasResult = true;
  return true;
}

bool SBuiltInCall::ClipRemove() {
  if (!(EqualsNoCase(name, "removeMovieClip") && n == 0)) return false;
  // Only a clip a script made (at a script depth) goes.
  if (o && o->depth >= 0x4000) p->RemoveClip(thisClip, false);
  result = SValue();
  hasResult = true;
  noTarget = true;
  return true;
}

bool SBuiltInCall::ClipStartDrag() {
  // mc.startDrag(lockCenter, left, top, right, bottom), as the action does.
  if (!(EqualsNoCase(name, "startDrag") && (n == 0 || n == 1 || n == 5) && o)) return false;
  const bool lock = n >= 1 && e->ToBoolean(args[0]);
  SFixedRect bounds;
  if (n == 5) {
    int32_t v[4];
    for (size_t i = 0; i < 4; ++i) {
      const double d = e->ToNumber(args[i + 1]);
      // A bound that is no number keeps the clip at 0 on that side.
      v[i] = PixelsToTwips(std::isfinite(d) ? d : 0.0);
    }
    bounds = RectFromCorners(v[0], v[1], v[2], v[3]);
  }
  p->StartDragging(o, lock, bounds);
  result = SValue();
  hasResult = true;
  return true;
}

bool SBuiltInCall::ClipStopDrag() {
  if (!(EqualsNoCase(name, "stopDrag") && n == 0)) return false;
  if (p->dragged) p->UpdateDropTarget();
  p->dragged = nullptr;
  result = SValue();
  hasResult = true;
  return true;
}

bool SBuiltInCall::ClipPlayOrStep() {
  if (!((EqualsNoCase(name, "play") || EqualsNoCase(name, "nextFrame") || EqualsNoCase(name, "prevFrame")) && n == 0)) return false;
  if (EqualsNoCase(name, "play")) {
    thisClip->Play(false);
  } else if (EqualsNoCase(name, "nextFrame")) {
    thisClip->GotoFrame(thisClip->currentFrame + 1);
  } else if (thisClip->currentFrame > 0) {
    thisClip->GotoFrame(thisClip->currentFrame - 1);
  }
  result = SValue();
  hasResult = true;
  return true;
}

bool SBuiltInCall::ClipCreateTextField() {
  if (!(EqualsNoCase(name, "createTextField") && n >= 6 && version >= 6 && o)) return false;
  // Places and sizes in whole pixels; what is no number is 0.
  auto whole = [&](const SValue& v) {
    const double d = e->ToNumber(v);
    return std::isfinite(d) ? std::trunc(d) : 0.0;
  };
  const std::string newName = e->ToText(args[0]);
  const int depth = int(std::clamp<int64_t>(int64_t(ArgInt(e, args, 1, 0)) + 16384, 0, 0xFFFF));
  SPlacedObject* c = p->CreateTextField(thisClip, newName, uint16_t(depth), whole(args[2]), whole(args[3]),
                                        whole(args[4]), whole(args[5]));
  // The field is the result from SWF 8 on.
  result = c && version >= 8 ? SValue::Object(e->ViewOf(c)) : SValue();
  hasResult = true;
  return true;
}

bool SBuiltInCall::ClipNextHighestDepth() {
  if (!(EqualsNoCase(name, "getNextHighestDepth") && n == 0 && version >= 6 && o)) return false;
  // One above the highest child a script can reach (depth 0 and up).
  int next = 0;
  for (SPlacedObject* c = o->firstChild; c; c = c->next) next = std::max(next, int(c->depth) - 16384 + 1);
  Number(next);
  return true;
}

bool SBuiltInCall::ClipDepth() {
  if (!(EqualsNoCase(name, "getDepth") && n == 0 && version >= 6 && o)) return false;
  Number(double(o->depth) - 16384);
  return true;
}

bool SBuiltInCall::ClipSwapDepths() {
  if (!(EqualsNoCase(name, "swapDepths") && n == 1 && version >= 5 && o)) return false;
  const SValue& a = args[0];
  if (a.kind != kValueString) {
    int32_t d;
    if (a.IsNumberKind() ? (d = int32_t(std::clamp(a.number == a.number ? a.number : 0.0, -2147483648.0, 2147483647.0)), true)
                         : ParseInteger(e->StoredText(a), d, version >= 6))
      p->display.SwapDepth(o, uint16_t(std::clamp<int64_t>(int64_t(d) + 16384, 0, 0xFFFF)));
  } else {
    SPlacedObject* other = a.object ? a.object->display : ResolveTarget(p, o, a.text, false);
    if (!other) {
      e->ReportTargetNotFound(e->ToText(a), where);
    } else {
      p->display.SwapDepth(o, other->depth);
    }
  }
  Number(0);
  return true;
}

bool SBuiltInCall::ClipHitTest() {
  if (!(EqualsNoCase(name, "hitTest") && n >= 1 && n <= 3 && version >= 5 && o)) return false;
  auto deviceBounds = [&](SPlacedObject* x) {
    SFixedMatrix m;
    for (SPlacedObject* c = x->parent; c && c != &p->display.root; c = c->parent) m = MatrixConcat(m, c->matrix);
    m = MatrixConcat(m, p->display.viewMatrix);
    return p->display.SubtreeBounds(x, m);
  };
  if (n == 1) {
    const SValue& a = args[0];
    if (a.kind != kValueString) {
      Boolean(false);
      return true;
    }
    SPlacedObject* other = a.object ? a.object->display : ResolveTarget(p, o, a.text, false);
    if (!other) {
      e->ReportTargetNotFound(e->ToText(a), where);
      Number(0);
      return true;
    }
    const SFixedRect r = RectIntersect(deviceBounds(o), deviceBounds(other));
    Boolean(!r.IsEmpty());
    return true;
  }
  const double x = e->ToNumber(args[0]), y = e->ToNumber(args[1]);
  // A point that is not a number lies nowhere on the stage.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Boolean(false);
    return true;
  }
  const SFixedPoint pt = MatrixTransformPoint(p->display.viewMatrix, {PixelsToTwips(x), PixelsToTwips(y)});
  if (n == 3 && ToBoolean(e->StoredText(args[2]))) {
    SPlacedObject* hit = p->display.HitTest(p->display.antialias ? SFixedPoint{pt.x / 4, pt.y / 4} : pt);
    bool inside = false;
    for (SPlacedObject* h = hit; h; h = h->parent)
      if (h == o) inside = true;
    Boolean(inside);
  } else {
    Boolean(RectContains(deviceBounds(o), pt));
  }
  return true;
}

bool SBuiltInCall::ClipBounds() {
  if (!(EqualsNoCase(name, "getBounds") && version >= 5 && o)) return false;
  // Its own space: its content without its matrix (a matrix applied and
  // undone would widen a turned box and round its edges).
  SFixedRect r = o->character ? p->display.OwnBounds(o) : p->display.SubtreeBounds(o, SFixedMatrix());
  if (n >= 1) {
    const SValue& a = args[0];
    SPlacedObject* other = a.object ? a.object->display : ResolveTarget(p, o, e->ToText(a), false);
    if (!other) {
      e->ReportTargetNotFound(e->ToText(a), where);
      Number(0);
      return true;
    }
    SFixedRect mapped;
    for (int k = 0; k < 4 && !r.IsEmpty(); ++k)
      RectAddPoint(p->display.GlobalToLocal(other, p->display.LocalToGlobal(o, RectCornerPoint(r, k))), mapped);
    r = mapped;
  }
  SObjectInstance* b = e->NewObject(e->ViewOfThread(listClip ? listClip : thisClip));
  const double big = 134217727 / 20.0;
  auto put = [&](const char* k, double v) { b->SetMember(k, SValue::Number(v)); };
  if (r.IsEmpty()) {
    put("xMin", big);
    put("xMax", big);
    put("yMin", big);
    put("yMax", big);
  } else {
    put("xMin", r.xlo / 20.0);
    put("xMax", r.xhi / 20.0);
    put("yMin", r.ylo / 20.0);
    put("yMax", r.yhi / 20.0);
  }
  result = SValue::Object(b);
  hasResult = true;
  return true;
}

bool SBuiltInCall::ClipLocalGlobal() {
  if (!((EqualsNoCase(name, "localToGlobal") || EqualsNoCase(name, "globalToLocal")) && n == 1 && version >= 5 && o)) return false;
  const SValue& a = args[0];
  if (a.IsObject()) {
    SValue vx, vy;
    a.object->Get("x", vx);
    a.object->Get("y", vy);
    const double x = e->ToNumber(vx), y = e->ToNumber(vy);
    if (x == x && y == y) {
      SFixedPoint pt{PixelsToTwips(x), PixelsToTwips(y)};
      pt = EqualsNoCase(name, "localToGlobal") ? p->display.LocalToGlobal(o, pt) : p->display.GlobalToLocal(o, pt);
      a.object->SetMember("x", SValue::Number(pt.x / 20.0, vx.IsNumberKind() ? vx.kind : int8_t(kValueNumber)));
      a.object->SetMember("y", SValue::Number(pt.y / 20.0, vy.IsNumberKind() ? vy.kind : int8_t(kValueNumber)));
    }
  }
  Number(0);
  return true;
}

}  // namespace builtinrun
