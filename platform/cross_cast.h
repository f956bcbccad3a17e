// A dynamic_cast between unrelated bases (an archive's document object to
// the interface a loader needs, a shape record's parents to the style host)
// asked again and again for objects of the same few classes. The full cast
// walks the class hierarchy and, across shared libraries, compares type
// names; every object of one most-derived class holds the target at the same
// offset, so the last few classes seen and their offsets are remembered per
// thread and reused.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>

template <class To, class From>
To* CachedCrossCast(From* object) {
  if (!object) return nullptr;
  struct SClass {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool found = false;
  };
  // A walk up a parent chain meets a few classes in turn: one entry would be
  // replaced at every step.
  constexpr int kRemembered = 8;
  struct SClasses {
    SClass entries[kRemembered];
    int next = 0;
  };
  thread_local SClasses seen;
  const std::type_info* type = &typeid(*object);
  const SClass* hit = nullptr;
  for (const SClass& e : seen.entries) {
    if (e.type == type) {
      hit = &e;
      break;
    }
  }
  if (!hit) {
    To* cast = dynamic_cast<To*>(object);
    SClass& e = seen.entries[seen.next];
    seen.next = (seen.next + 1) % kRemembered;
    e.type = type;
    e.found = cast != nullptr;
    e.offset = cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(object) : 0;
    return cast;
  }
  using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
  return hit->found ? reinterpret_cast<To*>(reinterpret_cast<Byte*>(object) + hit->offset) : nullptr;
}
