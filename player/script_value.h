// Script values of the player's interpreter. A value has a kind, the SWF
// Push type code: 0 text (also object references), 1 float, 2 null,
// 3 undefined, 5 boolean, 6 number, 7 integer. Numbers and booleans keep
// their number and are written as text only when used as text; an object is
// a reference into the player's registry, never a text that a script could
// forge.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

class SObjectInstance;

// A script value's text (engine bytes). Values that copy one another share
// it: a copy costs a count, not the text, so a variable read of a long text
// costs what one of a number does. A shared text never changes (every
// assignment makes a text of its own), so what the string methods work out
// of it, its UTF-16 units and the number of its characters, is kept with it
// and found again by any value holding it.
class SText {
 public:
  SText() = default;
  explicit SText(std::string s) { *this = std::move(s); }

  SText& operator=(std::string s) {
    if (s.empty()) {
      m_shared.reset();
    } else {
      m_shared = std::make_shared<SShared>();
      m_shared->bytes = std::move(s);
    }
    return *this;
  }
  SText& operator=(std::string_view s) { return *this = std::string(s); }
  SText& operator=(const char* s) { return *this = std::string(s); }
  void assign(const char* s, size_t n) { *this = std::string(s, n); }

  const std::string& str() const { return m_shared ? m_shared->bytes : Empty(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  size_t size() const { return str().size(); }
  bool empty() const { return size() == 0; }
  char operator[](size_t i) const { return str()[i]; }
  const char* data() const { return str().data(); }
  // The bytes, moved out when no other value holds them; the text is empty
  // after.
  std::string Release();

  // The text's UTF-16 units (read as UTF-8, or as double-byte characters
  // before version 6), worked out once per reading and kept.
  std::shared_ptr<const std::u16string> Wide(bool utf8) const;
  // The number of characters as scripts count them, kept as the units are.
  int CharCount(bool utf8) const;

  friend bool operator==(const SText& a, const SText& b) {
    return a.m_shared == b.m_shared || a.str() == b.str();
  }
  friend bool operator==(const SText& a, std::string_view b) { return std::string_view(a.str()) == b; }
  friend bool operator==(const SText& a, const char* b) { return std::string_view(a.str()) == b; }
  friend std::ostream& operator<<(std::ostream& out, const SText& t) { return out << t.str(); }

 private:
  struct SShared {
    std::string bytes;
    // By reading: [0] double-byte, [1] UTF-8.
    std::shared_ptr<const std::u16string> wide[2];
    int count[2] = {-1, -1};
  };
  static const std::string& Empty();
  std::shared_ptr<SShared> m_shared;
};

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
  SText text;                       // kind 0 text (engine bytes)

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
    v.text = s;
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
