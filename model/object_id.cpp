/*
 * Hands out two unrelated kinds of number: identity serials for UObjectId, and run-time serials
 * under which live CDorvoObj objects stand in a process-wide map. An object enters the map through
 * RegisterSerial and leaves it through UnregisterSerial. The map does not own the objects, so an
 * entry must be gone before its object dies.
 */
#include "model/object_id.h"

#include <unordered_map>
#include <utility>

#include "model/dorvo_obj.h"
#include "model/fresh_objects.h"
#include "platform/archive.h"

namespace {

ULONGLONG g_idCounter = 0;
// Incremented before use, so the first serial assigned is 2; 0 stands for an unregistered object.
ULONGLONG g_serialCounter = 1;

// Built on first use, so it is ready even for objects registered during static initialisation.
std::unordered_map<ULONGLONG, CDorvoObj*>& ObjectMap() {
  static std::unordered_map<ULONGLONG, CDorvoObj*> map;
  return map;
}

}  // namespace

UObjectId::UObjectId(bool nullFlag) : m_serial(g_idCounter++), m_changeCount(0), m_null(nullFlag) {}

void UObjectId::Renew() {
  m_serial = g_idCounter++;
  m_changeCount = 0;
  m_null = false;
}

bool UObjectId::IsEqual(const UObjectId* other) const {
  // A missing id equals a null one, and two null ids are equal whatever their serials.
  if (!other) return m_null;
  if (!m_null && !other->m_null) return m_serial == other->m_serial && m_changeCount == other->m_changeCount;
  return m_null && other->m_null;
}

void UObjectId::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << DWORD(2) << DWORD(m_null ? 1 : 0) << ULONGLONG(m_serial) << DWORD(m_changeCount);
    return;
  }
  DWORD version = 0, nullFlag = 0, count = 0;
  ar >> version >> nullFlag;
  if (version > 1) {
    ULONGLONG serial = 0;
    ar >> serial;
    m_serial = serial;
  } else {
    // Versions up to 1 hold 12 other bytes here; they must be read to reach the count, and the
    // object keeps the serial it already has.
    DWORD dropped32 = 0;
    ULONGLONG dropped64 = 0;
    ar >> dropped32 >> dropped64;
  }
  ar >> count;
  m_null = nullFlag != 0;
  m_changeCount = int(count);
}

CDorvoObj* FindObjectById(ULONGLONG serial) {
  if (serial == 0) return nullptr;
  auto it = ObjectMap().find(serial);
  return it == ObjectMap().end() ? nullptr : it->second;
}

size_t GetRegisteredObjectCount() { return ObjectMap().size(); }

void CDorvoObj::AssignNewSerial() { RegisterSerial(++g_serialCounter); }

ULONGLONG GetNewestRuntimeSerial() { return g_serialCounter; }

void CDorvoObj::RegisterSerial(ULONGLONG serial) {
  auto& map = ObjectMap();
  if (m_serial != 0 && serial != 0 && serial != m_serial) {
    // An object read back takes its stored serial over the one it was made
    // with: its entry moves to the new key (tens of thousands of times in
    // one undo, without freeing and making an entry each time).
    auto it = map.find(m_serial);
    if (it != map.end() && it->second == this) {
      auto node = map.extract(it);
      node.key() = serial;
      auto placed = map.insert(std::move(node));
      // The serial was taken: the latest object wins the entry, and the node that was not inserted
      // is freed.
      if (!placed.inserted) placed.position->second = this;
      m_serial = serial;
      return;
    }
  }
  if (m_serial != 0) UnregisterSerial();
  m_serial = serial;
  if (serial != 0) map[serial] = this;
}

void CDorvoObj::UnregisterSerial() {
  if (m_serial == 0) return;
  auto& map = ObjectMap();
  auto it = map.find(m_serial);
  // The entry may have passed to another object with the same serial, so only its current holder
  // may erase it.
  if (it != map.end() && it->second == this) map.erase(it);
  m_serial = 0;
}
