// Calls of the toolkit underneath the window library that it does not
// wrap, looked up in the running program (which has the toolkit loaded),
// so that the build needs none of its headers. A call that is not there
// answers null, and its caller goes without.
#pragma once

#include <dlfcn.h>

template <class F>
F ToolkitCall(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
