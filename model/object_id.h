// Identity of movie objects.
//
// UObjectId is an identity with a change stamp: caches remember the id of what
// they were built from and compare it later (IsEqual) to learn whether the
// object is still the same object in the same state.
//
// The run-time serial names a live object within the running process; the
// process-wide object map turns a serial back into the object, so panels and
// dialogs can refer to an object without holding a pointer that may dangle.
#pragma once

#include "platform/types.h"

class CArchive;
class CDorvoObj;

class UObjectId {
 public:
  // A new serial from the id counter, change count 0.
  explicit UObjectId(bool nullFlag = false);
  UObjectId(const UObjectId&) = default;
  UObjectId& operator=(const UObjectId&) = default;
  virtual ~UObjectId() = default;

  // A new serial, change count 0, not null.
  void Renew();
  bool IsEqual(const UObjectId* other) const;
  void CopyFrom(const UObjectId& other) { *this = other; }
  void Serialize(CArchive& ar);

  ULONGLONG GetSerial() const { return m_serial; }
  int GetChangeCount() const { return m_changeCount; }
  void IncrementChangeCount() { ++m_changeCount; }
  bool IsNullId() const { return m_null; }

 private:
  ULONGLONG m_serial = 0;
  int m_changeCount = 0;
  bool m_null = false;
};

// The live object registered under a run-time serial, or null.
CDorvoObj* FindObjectById(ULONGLONG serial);
// Number of registered objects (for tests and diagnostics).
size_t GetRegisteredObjectCount();
