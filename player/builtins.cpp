// Methods the interpreter answers itself when a call finds no function
// object: toString, the string methods, Key and Mouse, a few movie-clip
// methods and parseInt and parseFloat.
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

namespace {

int ArgInt(SScriptEngine* e, const std::vector<SValue>& args, size_t i, int fallback) {
  if (i >= args.size()) return fallback;
  const SValue& v = args[i];
  if (v.IsNumberKind()) {
    const double d = v.number;
    if (!(d == d) || d >= 2147483648.0 || d < -2147483648.0) return fallback;
    return int(d);
  }
  int32_t n;
  if (ParseInteger(e->StoredText(v), n, e->Version() >= 6)) return n;
  return fallback;
}

std::string Radix(int64_t v, int radix) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  uint64_t u = negative ? uint64_t(-v) : uint64_t(v);
  std::string out;
  while (u) {
    const int d = int(u % uint64_t(radix));
    out.insert(out.begin(), char(d < 10 ? '0' + d : 'a' + d - 10));
    u /= uint64_t(radix);
  }
  if (negative) out.insert(out.begin(), '-');
  return out;
}

// A stage coordinate in pixels as twips: a script may pass any number.
int32_t PixelsToTwips(double pixels) { return SaturatingRound(pixels * 20); }

char16_t Lower(char16_t c) {
  if (c >= 'A' && c <= 'Z') return char16_t(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
  return c;
}
char16_t Upper(char16_t c) {
  if (c >= 'a' && c <= 'z') return char16_t(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  return c;
}

}  // namespace

void SActionContext::BuiltInMethod(const std::string& name, const SValue& objectValue, bool isMethod,
                                   SSpriteThread* thisClip, SSpriteThread* listClip, std::vector<SValue>& args,
                                   SValue& result, bool& hasResult, bool& noTarget) {
  SPlayer* p = player;
  SScriptEngine* e = engine;
  const int version = p->RootVersion();
  const bool utf8 = version >= 6;
  const size_t n = args.size();
  SPlacedObject* where = listClip ? listClip->rootObject : nullptr;
  auto text = [&](std::string s) {
    result = SValue::String(s);
    hasResult = true;
  };
  auto number = [&](double d) {
    result = SValue::Number(d);
    hasResult = true;
  };
  auto boolean = [&](bool b) {
    result = SValue::Boolean(b);
    hasResult = true;
  };
  auto notFound = [&](bool undefinedResult) {
    e->ReportError(kErrNoFunction, name, where);
    if (undefinedResult) {
      result = SValue();
      hasResult = true;
    }
  };
  // 1. toString.
  if (EqualsNoCase(name, "toString") && n < 2) {
    if (!isMethod) {
      text(std::string());
      return;
    }
    std::string t = e->ToText(objectValue);
    if (n == 1 && objectValue.IsNumberKind()) {
      const int radix = ArgInt(e, args, 0, 0);
      if (radix < 2 || radix > 36) {
        e->ReportError(kErrBadBase, name, where);
      } else if (radix != 10) {
        const double d = objectValue.number;
        t = Radix(d == d && std::fabs(d) < 9.2e18 ? int64_t(d) : 0, radix);
      }
    }
    text(t);
    return;
  }
  // A text field's own methods.
  if (isMethod && objectValue.IsObject() && objectValue.object->isClipView && objectValue.object->display &&
      objectValue.object->display->editText && version >= 6) {
    SPlacedObject* field = objectValue.object->display;
    if (EqualsNoCase(name, "removeTextField") && n == 0) {
      // Only a field a script made (at a script depth) goes.
      if (field->depth >= 0x4000 && field->parent) p->display.Remove(field->parent, field->depth);
      result = SValue();
      hasResult = true;
      return;
    }
    if (TextFieldMethod(p, field, name, args, result)) {
      hasResult = true;
      return;
    }
  }
  // hasOwnProperty: whether the object itself (not a prototype) holds the
  // name.
  if (EqualsNoCase(name, "hasOwnProperty") && isMethod && objectValue.IsObject() && version >= 6) {
    SValue own;
    boolean(n >= 1 && objectValue.object->GetMember(e->ToText(args[0]), own));
    return;
  }
  if (!thisClip) {
    const bool token = !objectValue.object && objectValue.text.size() > 1 && objectValue.text[0] == '\x01';
    // (The global tokens Key, Mouse ... are no strings: their value is
    // undefined with the token's text.)
    if (isMethod && (objectValue.kind == kValueString || token) && !objectValue.object) {
      // 2. String methods.
      const std::u16string s = EngineToWide(objectValue.text, utf8);
      const int len = int(s.size());
      auto back = [&](std::u16string_view w) { return WideToEngine(w, utf8); };
      if ((EqualsNoCase(name, "toLowerCase") || EqualsNoCase(name, "toUpperCase")) && n == 0) {
        std::u16string w = s;
        const bool lower = EqualsNoCase(name, "toLowerCase");
        for (char16_t& c : w) c = lower ? Lower(c) : Upper(c);
        text(back(w));
      } else if (EqualsNoCase(name, "charAt") && n == 1) {
        const int i = ArgInt(e, args, 0, 0);
        text(i >= 0 && i < len ? back(s.substr(size_t(i), 1)) : std::string());
      } else if (EqualsNoCase(name, "charCodeAt") && n == 1) {
        const int i = ArgInt(e, args, 0, 0);
        number(i >= 0 && i < len ? double(s[size_t(i)]) : 0);
      } else if (EqualsNoCase(name, "concat")) {
        std::string t = objectValue.text;
        for (size_t i = n; i-- > 0;) t += e->ToText(args[n - 1 - i]);
        text(t);
      } else if (EqualsNoCase(name, "indexOf") && (n == 1 || n == 2)) {
        const std::u16string what = e->ToWide(args[0]);
        const int from = ArgInt(e, args, 1, 0);
        if (from < 0 || from >= len) {
          number(-1);
        } else {
          const size_t at = s.find(what, size_t(from));
          number(at == std::u16string::npos ? -1 : double(at));
        }
      } else if (EqualsNoCase(name, "lastIndexOf") && (n == 1 || n == 2)) {
        const std::u16string what = e->ToWide(args[0]);
        const int from = ArgInt(e, args, 1, len - 1);
        if (from < 0 || from >= len || what.empty()) {
          number(-1);
        } else {
          int last = -1;
          size_t at = 0;
          while ((at = s.find(what, at)) != std::u16string::npos && int(at) <= from) {
            last = int(at);
            at += what.size();
          }
          number(last);
        }
      } else if (EqualsNoCase(name, "slice") && (n == 1 || n == 2)) {
        int a = ArgInt(e, args, 0, 0), b = ArgInt(e, args, 1, len);
        if (a < 0) a = std::max(0, len + a);
        if (b < 0) b = std::max(0, len + b);
        a = std::min(a, len);
        b = std::min(b, len);
        text(a >= b ? std::string() : back(s.substr(size_t(a), size_t(b - a))));
      } else if (EqualsNoCase(name, "split") && n <= 2) {
        std::vector<SValue> parts;
        const int limit = ArgInt(e, args, 1, 2147483647);
        std::u16string sep;
        bool hasSep = n >= 1;
        if (n >= 1) sep = e->ToWide(args[0]);
        if (n == 0 && version < 6) {
          sep = u",";
          hasSep = true;
        }
        if (hasSep && !sep.empty()) {
          size_t start = 0;
          while (int(parts.size()) < limit) {
            const size_t at = s.find(sep, start);
            if (at == std::u16string::npos) {
              parts.push_back(SValue::String(back(s.substr(start))));
              break;
            }
            parts.push_back(SValue::String(back(s.substr(start, at - start))));
            start = at + sep.size();
          }
        } else if (hasSep && version >= 6) {
          for (int i = 0; i < len && int(parts.size()) < limit; ++i)
            parts.push_back(SValue::String(back(s.substr(size_t(i), 1))));
        } else {
          parts.push_back(SValue::String(objectValue.text));
        }
        result = SValue::Object(e->NewArray(std::move(parts)));
        hasResult = true;
      } else if (EqualsNoCase(name, "substr") && (n == 1 || n == 2)) {
        int a = ArgInt(e, args, 0, 0), c = ArgInt(e, args, 1, len);
        if (a < 0) a = std::max(0, len + a);
        a = std::min(a, len);
        if (c < 0) c = 0;
        c = std::min(c, len);
        c = std::min(c, len - a);
        text(a >= len || c < 1 ? std::string() : back(s.substr(size_t(a), size_t(c))));
      } else if (EqualsNoCase(name, "substring") && (n == 1 || n == 2)) {
        int a = ArgInt(e, args, 0, 0), b = ArgInt(e, args, 1, len);
        if (b < a) std::swap(a, b);
        if (a < 1) a = 0;
        if (b < 1) b = 0;
        a = std::min(a, len);
        b = std::min(b, len);
        text(a >= len ? std::string() : back(s.substr(size_t(a), size_t(b - a))));
      } else if (!token) {
        notFound(false);
      } else if (SObjectInstance* b = e->TokenBroadcaster(std::string_view(objectValue.text).substr(1));
                 b && (EqualsNoCase(name, "addListener") || EqualsNoCase(name, "removeListener") ||
                       EqualsNoCase(name, "broadcastMessage"))) {
        // Key, Mouse and Stage keep listener lists of their own.
        e->CallMethodWith(b, name, args, result);
        hasResult = true;
      } else if (objectValue.text == "\x01Key") {
        if (EqualsNoCase(name, "getAscii") && n == 0) {
          number(p->keyAscii);
        } else if (EqualsNoCase(name, "getCode") && n == 0) {
          number(p->keyCode);
        } else if (EqualsNoCase(name, "isDown") && n == 1) {
          const double code = e->ToNumber(args[0]);
          boolean(code >= 0 && code < double(p->keysDown.size()) && p->keysDown[size_t(code)]);
        } else if (EqualsNoCase(name, "isToggled") && n == 1) {
          boolean(false);
        } else {
          notFound(true);
        }
      } else if (objectValue.text == "\x01Mouse") {
        if ((EqualsNoCase(name, "hide") || EqualsNoCase(name, "show")) && n == 0) {
          const bool wasHidden = p->display.hideCursor;
          boolean(!wasHidden);
          p->display.hideCursor = EqualsNoCase(name, "hide");
          // The host shows the change at once, not at the pointer's next move.
          if (wasHidden != p->display.hideCursor) p->UpdateCursor();
        } else {
          notFound(false);
        }
      } else {
        notFound(false);
      }
      return;
    }
    if (isMethod) {
      notFound(false);
      return;
    }
  } else {
    // 6. Clip methods.
    SPlacedObject* o = thisClip->rootObject;
    if (EqualsNoCase(name, "getBytesLoaded") || EqualsNoCase(name, "getBytesTotal")) {
      SMovieLevel* lv = thisClip->level;
      if (lv) number(EqualsNoCase(name, "getBytesLoaded") ? double(lv->loadedLength) : double(lv->totalLength));
      return;
    }
    if ((EqualsNoCase(name, "duplicateMovieClip") && n >= 2) || (EqualsNoCase(name, "createEmptyMovieClip") && n == 2)) {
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
      return;
    }
    if (EqualsNoCase(name, "attachMovie") && n >= 3 && version >= 5 && o) {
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
      return;
    }
    if (EqualsNoCase(name, "stop") && n == 0) {
      thisClip->Stop();
      result = SValue();
      hasResult = true;
      return;
    }
    // The timeline's other methods: SWF 5 and later scripts call them by
    // name (gotoAndPlay(3) is a call, not a goto action).
    if ((EqualsNoCase(name, "gotoAndStop") || EqualsNoCase(name, "gotoAndPlay")) && n >= 1) {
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
      return;
    }
    // Loads and links: the clip's own methods take the clip as the
    // target, the functions of the same names a target argument.
    const bool getUrl = EqualsNoCase(name, "getURL");
    const bool loadMovie = EqualsNoCase(name, "loadMovie");
    const bool loadVariables = EqualsNoCase(name, "loadVariables");
    const bool unloadMovie = EqualsNoCase(name, "unloadMovie");
    if ((getUrl || loadMovie || loadVariables) && n >= 1) {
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
      return;
    }
    if (unloadMovie && n == 0) {
      QueueUrlRequest(std::string(), std::string(), 0x40, thisClip, listClip);
      result = SValue();
      hasResult = true;
      return;
    }
    if (EqualsNoCase(name, "removeMovieClip") && n == 0) {
      // Only a clip a script made (at a script depth) goes.
      if (o && o->depth >= 0x4000) p->RemoveClip(thisClip, false);
      result = SValue();
      hasResult = true;
      noTarget = true;
      return;
    }
    if (EqualsNoCase(name, "stopDrag") && n == 0) {
      p->dragged = nullptr;
      result = SValue();
      hasResult = true;
      return;
    }
    if ((EqualsNoCase(name, "play") || EqualsNoCase(name, "nextFrame") || EqualsNoCase(name, "prevFrame")) && n == 0) {
      if (EqualsNoCase(name, "play")) {
        thisClip->Play(false);
      } else if (EqualsNoCase(name, "nextFrame")) {
        thisClip->GotoFrame(thisClip->currentFrame + 1);
      } else if (thisClip->currentFrame > 0) {
        thisClip->GotoFrame(thisClip->currentFrame - 1);
      }
      result = SValue();
      hasResult = true;
      return;
    }
    if (EqualsNoCase(name, "createTextField") && n >= 6 && version >= 6 && o) {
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
      return;
    }
    if (EqualsNoCase(name, "getNextHighestDepth") && n == 0 && version >= 6 && o) {
      // One above the highest child a script can reach (depth 0 and up).
      int next = 0;
      for (SPlacedObject* c = o->firstChild; c; c = c->next) next = std::max(next, int(c->depth) - 16384 + 1);
      number(next);
      return;
    }
    if (EqualsNoCase(name, "getDepth") && n == 0 && version >= 6 && o) {
      number(double(o->depth) - 16384);
      return;
    }
    if (EqualsNoCase(name, "swapDepths") && n == 1 && version >= 5 && o) {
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
      number(0);
      return;
    }
    if (EqualsNoCase(name, "hitTest") && n >= 1 && n <= 3 && version >= 5 && o) {
      auto deviceBounds = [&](SPlacedObject* x) {
        SFixedMatrix m;
        for (SPlacedObject* c = x->parent; c && c != &p->display.root; c = c->parent) m = MatrixConcat(m, c->matrix);
        m = MatrixConcat(m, p->display.viewMatrix);
        return p->display.SubtreeBounds(x, m);
      };
      if (n == 1) {
        const SValue& a = args[0];
        if (a.kind != kValueString) {
          boolean(false);
          return;
        }
        SPlacedObject* other = a.object ? a.object->display : ResolveTarget(p, o, a.text, false);
        if (!other) {
          e->ReportTargetNotFound(e->ToText(a), where);
          number(0);
          return;
        }
        const SFixedRect r = RectIntersect(deviceBounds(o), deviceBounds(other));
        boolean(!r.IsEmpty());
        return;
      }
      const double x = e->ToNumber(args[0]), y = e->ToNumber(args[1]);
      // A point that is not a number lies nowhere on the stage.
      if (!std::isfinite(x) || !std::isfinite(y)) {
        boolean(false);
        return;
      }
      const SFixedPoint pt = MatrixTransformPoint(p->display.viewMatrix, {PixelsToTwips(x), PixelsToTwips(y)});
      if (n == 3 && ToBoolean(e->StoredText(args[2]))) {
        SPlacedObject* hit = p->display.HitTest(p->display.antialias ? SFixedPoint{pt.x / 4, pt.y / 4} : pt);
        bool inside = false;
        for (SPlacedObject* h = hit; h; h = h->parent)
          if (h == o) inside = true;
        boolean(inside);
      } else {
        boolean(RectContains(deviceBounds(o), pt));
      }
      return;
    }
    if (EqualsNoCase(name, "getBounds") && version >= 5 && o) {
      // Its own space: its content without its matrix (a matrix applied and
      // undone would widen a turned box and round its edges).
      SFixedRect r = o->character ? p->display.OwnBounds(o) : p->display.SubtreeBounds(o, SFixedMatrix());
      if (n >= 1) {
        const SValue& a = args[0];
        SPlacedObject* other = a.object ? a.object->display : ResolveTarget(p, o, e->ToText(a), false);
        if (!other) {
          e->ReportTargetNotFound(e->ToText(a), where);
          number(0);
          return;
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
      return;
    }
    if ((EqualsNoCase(name, "localToGlobal") || EqualsNoCase(name, "globalToLocal")) && n == 1 && version >= 5 && o) {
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
      number(0);
      return;
    }
    if (isMethod) {
      notFound(false);
      return;
    }
  }
  // Global functions.
  // escape: every byte but letters and digits as %XX (the text's UTF-8
  // bytes from SWF 6 on); unescape: each %XX back to its byte, anything
  // else as it is. The movie export passes its URLs through unescape.
  if (EqualsNoCase(name, "escape") && n == 1) {
    text(UrlEncode(e->ToText(args[0]), false));
    return;
  }
  if (EqualsNoCase(name, "unescape") && n == 1) {
    text(PercentDecode(e->ToText(args[0])));
    return;
  }
  if (EqualsNoCase(name, "parseFloat") && n == 1) {
    double x;
    StringToNumber(e->ToText(args[0]), x, false);
    number(x);
    return;
  }
  if (EqualsNoCase(name, "parseInt") && (n == 1 || n == 2)) {
    std::string t = e->ToText(args[0]);
    if (n == 1) {
      int32_t v = 0;
      ParseInteger(t, v, true);
      number(v);
      return;
    }
    int radix = ArgInt(e, args, 1, 10);
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
    if (radix < 2 || radix > 36) {
      e->ReportError(kErrBadBase, name, where);
      radix = 10;
    }
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, radix);
    number(double(v));
    return;
  }
}
