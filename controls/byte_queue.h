// A first-in, first-out queue of bytes: sound encoders collect samples in
// it and take them out in blocks of their input size. The bytes live in a
// copy-on-write shared array, so a copy of the queue shares them until one
// side changes.
#pragma once

#include "base/content/object_stream.h"
#include "platform/types.h"

class CByteQueue {
 public:
  CByteQueue() = default;
  ~CByteQueue();

  bool IsInitialised() const { return m_initialised; }
  // Sets the block length; queued bytes stay.
  void Init(int blockLength);
  int GetBlockLength() const { return m_blockLength; }
  int GetSize() const { return int(m_data.GetSize()); }
  // Drops every queued byte; the block length and the initialised flag stay.
  void Clear() { m_data.Release(); }
  // Appends `count` bytes (nothing for a count below 1).
  void Push(const BYTE* bytes, int count);
  // Takes `count` bytes from the front into `out` when at least that many
  // are queued; false (and nothing taken) otherwise.
  bool Pop(BYTE* out, int count);

  // The storage, for sharing it with another handle.
  CSharedArray<BYTE>& Data() { return m_data; }

 private:
  bool m_initialised = false;
  int m_blockLength = 0;
  CSharedArray<BYTE> m_data;
};
