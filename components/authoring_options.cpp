/*
 * Keeps two process-wide values: the authoring flag, which getter and setter both reach through
 * ReadOnce, and the serial of the authored object, which is looked up again at each request.
 */
#include "components/authoring_options.h"

#include "model/dorvo_obj.h"
#include "model/object_id.h"
#include "platform/profile.h"

namespace {

struct CachedFlag {
  const ProfileStore* source = nullptr;  // the store the value was read from
  bool read = false;
  bool value = false;
};

CachedFlag g_componentAuthoring;
ULONGLONG g_authoredSerial = 0;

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
  // The getter runs first so that the cache belongs to the current store; otherwise ReadOnce would
  // later replace the value set here.
  if (IsComponentAuthoringAllowed() == on) return;
  g_componentAuthoring.value = on;
  WriteProfileInt(u"Options", u"AllowComponentAuthoring", on ? 1 : 0);
}

void SetAuthoredComponentObject(CDorvoObj* object) { g_authoredSerial = object ? object->GetRuntimeSerial() : 0; }

CDorvoObj* GetAuthoredComponentObject() { return g_authoredSerial ? FindObjectById(g_authoredSerial) : nullptr; }
