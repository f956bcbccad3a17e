/*
 * Registers TValueNode for serialization, so an archive can recreate it on load.
 */
#include "document_fixtures.h"

namespace kovrin::test {
IMPLEMENT_SERIAL(TValueNode, CDorvoObj, VERSIONABLE_SCHEMA | 1)
}
