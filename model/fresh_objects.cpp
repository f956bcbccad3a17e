#include "model/fresh_objects.h"

#include <algorithm>
#include <vector>

#include "model/dorvo_obj.h"
#include "platform/object.h"

namespace {

std::vector<const CRuntimeClass*>& Declared() {
  static std::vector<const CRuntimeClass*> classes;
  return classes;
}

// The object the last default constructor finished, and the newest serial
// then (its own, or one of the parts it made).
const CDorvoObj* g_justMade = nullptr;
ULONGLONG g_justMadeSerial = 0;

}  // namespace

void NoteJustMade(const CDorvoObj* object) {
  g_justMade = object;
  g_justMadeSerial = GetNewestRuntimeSerial();
}

void DeclareConstructedAsReset(const CRuntimeClass* cls) {
  std::vector<const CRuntimeClass*>& classes = Declared();
  if (cls && std::find(classes.begin(), classes.end(), cls) == classes.end()) classes.push_back(cls);
}

bool IsJustMadeAsReset(const CDorvoObj& object) {
  if (&object != g_justMade || g_justMadeSerial != GetNewestRuntimeSerial() || object.GetParentObj() ||
      object.HasChildren())
    return false;
  const std::vector<const CRuntimeClass*>& classes = Declared();
  return std::find(classes.begin(), classes.end(), object.GetRuntimeClass()) != classes.end();
}
