// The actions that compute values on the stack: the number, string and
// comparison actions of SWF 4, the pushes, and the typed arithmetic,
// comparisons, conversions and bit operations of SWF 5 and later.
#include "player/action_step.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "model/util/key_codes.h"
#include "platform/stack_room.h"
#include "player/display.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "swf/format/swf_codes.h"

namespace actionrun __attribute__((visibility("hidden"))) {

void SActionStep::Add() {
  const auto [a, b] = st.PopOperands();
  st.PushNumber(a + b);
}

void SActionStep::Subtract() {
  const auto [a, b] = st.PopOperands();
  st.PushNumber(a - b);
}

void SActionStep::Multiply() {
  const auto [a, b] = st.PopOperands();
  st.PushNumber(a * b);
}

void SActionStep::Divide() {
  const auto [a, b] = st.PopOperands();
  // "#ERROR#" is the SWF 4 answer; later movies divide by zero
  // as numbers do (Infinity, -Infinity or NaN).
  if (b == 0 && version < 5) {
    st.PushText("#ERROR#");
  } else {
    st.PushNumber(a / b);
  }
}

void SActionStep::Equals() {
  const double b = st.PopNumber(), a = st.PopNumber();
  st.PushBool(a == b);
}

void SActionStep::Less() {
  const auto [a, b] = st.PopOperands();
  st.PushBool(a < b);
}

void SActionStep::And() {
  const int32_t b = st.PopInt(), a = st.PopInt();
  st.PushBool(a != 0 && b != 0);
}

void SActionStep::Or() {
  const int32_t b = st.PopInt(), a = st.PopInt();
  st.PushBool(a != 0 || b != 0);
}

void SActionStep::Not() {
  st.PushBool(!e->ToBoolean(st.Pop()));
}

void SActionStep::ToInteger() {
  st.PushNumber(st.PopInt());
}

void SActionStep::Pop() {
  st.Pop();
}

void SActionStep::RandomNumber() {
  st.PushNumber(e->random.Next(st.PopInt()));
}

void SActionStep::GetTime() {
  st.PushNumber(double(p->ClockMs() - p->timerStart));
}

void SActionStep::StringCompare() {
  const std::u16string b = e->ToWide(st.Pop()), a = e->ToWide(st.Pop());
  const int order = CodePointOrder(a, b);
  st.PushBool(code == SwfAction::kStringEquals ? a == b : (code == SwfAction::kStringLess ? order < 0 : order > 0));
}

void SActionStep::StringAdd() {
  const std::string b = st.PopText();
  std::string a = st.PopText();
  a += b;
  st.PushText(std::move(a));
}

void SActionStep::StringLength() {
  st.PushNumber(TextCharCount(st.PopText(), utf8));
}

void SActionStep::StringExtract() {
  const int32_t n = st.PopInt(), i = st.PopInt();
  const std::string s = st.PopText();
  st.PushText(TextSubstring(s, i == INT32_MIN ? INT32_MIN : i - 1, n, utf8));
}

void SActionStep::CharToAscii() {
  const std::string s = st.PopText();
  double v = 0;
  if (!s.empty()) {
    if (utf8) {
      const std::u16string w = Utf8ToUtf16(s);
      v = w.empty() ? 0 : w[0];
    } else {
      v = uint8_t(s[0]);
    }
  }
  st.PushNumber(v);
}

void SActionStep::AsciiToChar() {
  st.PushText(CharOfCode(st.PopNumber(), utf8, code == SwfAction::kMBAsciiToChar));
}

void SActionStep::Push() {
  const uint8_t* q = ops;
  while (q && q < opsEnd) {
    const int type = *q++;
    switch (type) {
      case 0:
        st.PushText(std::string(ReadCString(q, opsEnd)));
        break;
      case 1: {
        if (opsEnd - q < 4) {
          q = opsEnd;
          break;
        }
        float f;
        uint32_t bits = uint32_t(q[0]) | (uint32_t(q[1]) << 8) | (uint32_t(q[2]) << 16) |
                        (uint32_t(q[3]) << 24);
        std::memcpy(&f, &bits, 4);
        q += 4;
        st.Push(SValue::Number(f, kValueFloat));
        break;
      }
      case 2:
        st.Push(SValue::Null());
        break;
      case 3:
        st.Push(SValue());
        break;
      case 4: {
        if (q >= opsEnd) break;
        const int r = *q++;
        if (size_t(r) < registers.size() && registersSet[size_t(r)]) {
          st.Push(registers[r]);
        } else {
          st.PushText(std::string());
        }
        break;
      }
      case 5:
        if (q >= opsEnd) break;
        st.PushBool(*q++ != 0);
        break;
      case 6: {
        if (opsEnd - q < 8) {
          q = opsEnd;
          break;
        }
        const uint64_t hi = uint64_t(q[0]) | (uint64_t(q[1]) << 8) | (uint64_t(q[2]) << 16) |
                            (uint64_t(q[3]) << 24);
        const uint64_t lo = uint64_t(q[4]) | (uint64_t(q[5]) << 8) | (uint64_t(q[6]) << 16) |
                            (uint64_t(q[7]) << 24);
        const uint64_t bits = (hi << 32) | lo;
        double d;
        std::memcpy(&d, &bits, 8);
        q += 8;
        st.PushNumber(d);
        break;
      }
      case 7: {
        if (opsEnd - q < 4) {
          q = opsEnd;
          break;
        }
        const int32_t v = int32_t(uint32_t(q[0]) | (uint32_t(q[1]) << 8) | (uint32_t(q[2]) << 16) |
                                  (uint32_t(q[3]) << 24));
        q += 4;
        st.Push(SValue::Number(v, kValueInteger));
        break;
      }
      case 8:
      case 9: {
        uint32_t idx;
        if (type == 8) {
          if (q >= opsEnd) break;
          idx = *q++;
        } else {
          if (opsEnd - q < 2) {
            q = opsEnd;
            break;
          }
          idx = U16(q);
          q += 2;
        }
        st.PushText(idx < frame->constants.size() ? frame->constants[idx] : std::string());
        break;
      }
      default:
        break;
    }
  }
}

void SActionStep::Modulo() {
  const auto [a, b] = st.PopOperands();
  if (b == 0 && version < 5) {
    st.PushText("#ERROR#");
  } else {
    st.PushNumber(std::fmod(a, b));
  }
}

void SActionStep::TypeOf() {
  const SValue v = st.Pop();
  const char* t = "number";
  if (version >= 5) {
    switch (v.kind) {
      case kValueString:
        t = !v.object ? "string" : (v.object->isClipView ? "movieclip" : (v.object->isFunction ? "function" : "object"));
        break;
      case kValueNull: t = "null"; break;
      case kValueUndefined: t = "undefined"; break;
      case kValueBoolean: t = "boolean"; break;
      default: t = "number"; break;
    }
  }
  st.PushText(t);
}

void SActionStep::Add2() {
  // Objects take their valueOf (the second operand's first); a
  // text on either side joins texts.
  SValue b = st.Pop(), a = st.Pop();
  b = e->ToPrimitive(b);
  a = e->ToPrimitive(a);
  if (a.kind != kValueString && b.kind != kValueString) {
    st.PushNumber(e->ToNumber(a) + e->ToNumber(b));
  } else {
    std::string t = e->ToText(a);
    t += e->ToText(b);
    st.PushText(std::move(t));
  }
}

void SActionStep::LessOrGreater() {
  SValue b = st.Pop(), a = st.Pop();
  // Objects compare as their valueOf: the left side's first for
  // Less2, the right side's first for Greater. An object whose
  // valueOf gives an object is less than nothing and the other
  // side is not converted; a clip is no number.
  auto plainObject = [](const SValue& v) { return v.IsObject() && !v.object->isClipView; };
  SValue& first = code == SwfAction::kLess2 ? a : b;
  SValue& second = code == SwfAction::kLess2 ? b : a;
  first = e->ToPrimitive(first);
  if (!plainObject(first)) second = e->ToPrimitive(second);
  if (plainObject(first) || plainObject(second)) {
    st.PushBool(false);
    return;
  }
  const int ka = a.IsObject() ? -1 : a.kind, kb = b.IsObject() ? -1 : b.kind;
  bool r;
  if (ka != kValueString || kb != kValueString) {
    const double x = e->ToNumber(a), y = e->ToNumber(b);
    // A comparison with NaN (an object that is no number among
    // them) has no answer: undefined from SWF 5, as the reference
    // player pushes it.
    if ((std::isnan(x) || std::isnan(y)) && e->Version() >= 5) {
      st.Push(SValue());
      return;
    }
    r = code == SwfAction::kLess2 ? x < y : x > y;
  } else {
    const int order = CodePointOrder(e->ToWide(a), e->ToWide(b));
    r = code == SwfAction::kLess2 ? order < 0 : order > 0;
  }
  st.PushBool(r);
}

void SActionStep::Equals2() {
  SValue b = st.Pop(), a = st.Pop();
  st.PushBool(e->LooseEquals(a, b));
}

void SActionStep::ToNumber() {
  // The value's own number, as arithmetic reads it: true is 1,
  // an object its valueOf (not the number of its text).
  st.PushNumber(st.PopNumber());
}

void SActionStep::ToString() {
  st.PushText(st.PopText());
}

void SActionStep::PushDuplicate() {
  if (!e->stack.empty()) {
    SValue v = e->stack.back();
    st.Push(std::move(v));
  } else {
    st.Push(SValue());
    st.Push(SValue());
  }
}

void SActionStep::StackSwap() {
  SValue b = st.Pop(), a = st.Pop();
  st.Push(std::move(b));
  st.Push(std::move(a));
}

void SActionStep::Increment() {
  st.PushNumber(st.PopNumber() + 1);
}

void SActionStep::Decrement() {
  st.PushNumber(st.PopNumber() - 1);
}

void SActionStep::InstanceOf() {
  const SValue ctor = st.Pop();
  const SValue obj = st.Pop();
  st.PushBool(version >= 5 && IsInstanceOf(e, obj, ctor));
}

void SActionStep::CastOp() {
  // The object when it is an instance of the class, else null.
  const SValue obj = st.Pop();
  const SValue ctor = st.Pop();
  st.Push(IsInstanceOf(e, obj, ctor) ? obj : SValue::Null());
}

void SActionStep::BitOperation() {
  const int32_t b = st.PopInt(), a = st.PopInt();
  int32_t r = 0;
  switch (code) {
    case 0x60: r = a & b; break;
    case 0x61: r = a | b; break;
    case 0x62: r = a ^ b; break;
    case 0x63: r = int32_t(uint32_t(a) << (b & 31)); break;
    case 0x64: r = a >> (b & 31); break;
    default: r = int32_t(uint32_t(a) >> (b & 31)); break;
  }
  st.PushNumber(r);
}

void SActionStep::StrictEquals() {
  // The action of SWF 6; older movies skip the code like any unknown one.
  if (version < 6) return;
  const SValue b = st.Pop(), a = st.Pop();
  st.PushBool(StrictlyEqual(a, b));
}

}  // namespace actionrun
