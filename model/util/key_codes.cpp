/*
 * Answers lookups from one constant table, by name with a linear scan or by index.
 */
#include "model/util/key_codes.h"

#include <cstddef>
#include <iterator>

namespace {

struct SNamedKey {
  const char* name;
  int code;
};

const SNamedKey kNamedKeys[] = {
    {"ALT", 18},    {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40},
    {"END", 35},    {"ENTER", 13},    {"ESCAPE", 27},   {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37},
    {"PGDN", 34},   {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},
    {"UP", 38},
};

// Changes ASCII letters only, so the result does not depend on the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b, bool ignoreCase) {
  // Without the length test a prefix such as "PG" would match "PGDN".
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ignoreCase ? Upper(a[i]) != Upper(b[i]) : a[i] != b[i]) return false;
  return true;
}

}  // namespace

int NamedKeyCode(std::string_view name, bool ignoreCase) {
  for (const SNamedKey& k : kNamedKeys)
    if (SameName(name, k.name, ignoreCase)) return k.code;
  return -1;
}

// Callers can list the names by counting up from 0 until null comes back.
const char* NamedKeyAt(size_t i) { return i < std::size(kNamedKeys) ? kNamedKeys[i].name : nullptr; }
