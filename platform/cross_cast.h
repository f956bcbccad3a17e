// A dynamic_cast between unrelated bases (an archive's document object to
// the interface a loader needs) asked again and again for objects of the
// same class. The full cast walks the class hierarchy and, across shared
// libraries, compares type names; every object of one most-derived class
// holds the target at the same offset, so the last class seen and its
// offset are remembered per thread and reused.
#pragma once

#include <cstddef>
#include <typeinfo>

template <class To, class From>
To* CachedCrossCast(From* object) {
  if (!object) return nullptr;
  struct SLastClass {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool found = false;
  };
  thread_local SLastClass last;
  const std::type_info& type = typeid(*object);
  if (last.type != &type) {
    To* cast = dynamic_cast<To*>(object);
    last.type = &type;
    last.found = cast != nullptr;
    last.offset = cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(object) : 0;
  }
  return last.found ? reinterpret_cast<To*>(reinterpret_cast<char*>(object) + last.offset) : nullptr;
}
