// Script values of the player's interpreter. A value has a kind, the SWF
// Push type code: 0 text (also object references), 1 float, 2 null,
// 3 undefined, 5 boolean, 6 number, 7 integer. Numbers and booleans keep
// their number and are written as text only when used as text; an object is
// a reference into the player's registry, never a text that a script could
// forge.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class SObjectInstance;

enum SValueKind : int8_t {
  kValueString = 0,
  kValueFloat = 1,
  kValueNull = 2,
  kValueUndefined = 3,
  kValueBoolean = 5,
  kValueNumber = 6,
  kValueInteger = 7,
};

struct SValue {
  int8_t kind = kValueUndefined;
  double number = 0;                // numbers; 1 or 0 for booleans
  SObjectInstance* object = nullptr;  // kind 0 references
  std::string text;                 // kind 0 text (engine bytes)

  static SValue Undefined() { return SValue(); }
  static SValue Null() {
    SValue v;
    v.kind = kValueNull;
    return v;
  }
  static SValue Number(double d, int8_t kind = kValueNumber) {
    SValue v;
    v.kind = kind;
    v.number = d;
    return v;
  }
  static SValue Boolean(bool b) {
    SValue v;
    v.kind = kValueBoolean;
    v.number = b ? 1 : 0;
    return v;
  }
  static SValue String(std::string_view s) {
    SValue v;
    v.kind = kValueString;
    v.text.assign(s.data(), s.size());
    return v;
  }
  static SValue Object(SObjectInstance* o) {
    SValue v;
    v.kind = kValueString;
    v.object = o;
    return v;
  }
  // An array element never set (below one that was): undefined, but no
  // member of the array (for-in and hasOwnProperty pass it, a read goes on
  // to the prototypes).
  static SValue Hole() {
    SValue v;
    v.number = 1;
    return v;
  }
  bool IsHole() const { return kind == kValueUndefined && number == 1; }
  bool IsNumberKind() const { return kind == kValueFloat || kind == kValueNumber || kind == kValueInteger; }
  bool IsObject() const { return kind == kValueString && object != nullptr; }
  bool IsPlainText() const { return kind == kValueString && object == nullptr; }
};
