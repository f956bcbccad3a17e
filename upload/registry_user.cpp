#include "upload/registry.h"

namespace upwinch {

// Placeholder until the file-backed profile store is available.
IRegistry& UserRegistry() {
  static std::unique_ptr<IRegistry> registry = MakeMemoryRegistry();
  return *registry;
}

}  // namespace upwinch
