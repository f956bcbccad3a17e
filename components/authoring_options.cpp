#include "components/authoring_options.h"

#include "platform/profile.h"

namespace {

struct CachedFlag {
  const ProfileStore* source = nullptr;  // the store the value was read from
  bool read = false;
  bool value = false;
};

CachedFlag g_componentAuthoring;

void ReadOnce(CachedFlag& flag, const char16_t* name) {
  const ProfileStore* store = GetAppProfile().get();
  if (flag.read && flag.source == store) return;
  flag.value = GetProfileInt(u"Options", name, 0) != 0;
  flag.source = store;
  flag.read = true;
}

}  // namespace

bool IsComponentAuthoringAllowed() {
  ReadOnce(g_componentAuthoring, u"AllowComponentAuthoring");
  return g_componentAuthoring.value;
}

void SetComponentAuthoringAllowed(bool on) {
  if (IsComponentAuthoringAllowed() == on) return;
  g_componentAuthoring.value = on;
  WriteProfileInt(u"Options", u"AllowComponentAuthoring", on ? 1 : 0);
}
