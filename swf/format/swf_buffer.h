// CSwfBuffer: one growable block of SWF output. The writer writes tags in
// place and patches lengths and counts afterwards, so a buffer is one
// contiguous, zero-filled block; whole buffers are joined by one copy.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/types.h"

class CSwfBuffer {
 public:
  // Lists of definition-tag start positions kept for de-duplication.
  static constexpr int kPositionListCount = 11;
  static constexpr UINT kSmallSize = 0x2000;
  static constexpr UINT kDefaultSize = 0x8000;
  static constexpr UINT kLargeSizeLimit = 0x80000;

  CSwfBuffer() = default;
  virtual ~CSwfBuffer();
  CSwfBuffer(const CSwfBuffer&) = delete;
  CSwfBuffer& operator=(const CSwfBuffer&) = delete;

  virtual void Reset(bool large);
  // Frees the old storage and allocates `size` bytes, or the small, default or
  // shared large size; halves the size after each failed allocation.
  void Allocate(bool large, bool small, UINT size = 0);
  // Tries `size`, halving after each failure; lowers the shared large size on
  // the way. Answers the storage (zero-filled) and the size that succeeded.
  static BYTE* AllocWithFallback(UINT& size);
  void Free();
  // Makes room for `needed` bytes plus slack (negative: the current position).
  // Throws the memory exception when the block cannot be enlarged.
  void Grow(LONG needed);
  BYTE* GetData();
  void ZeroFrom(UINT offset);

  void SetMark(LONG position) { m_nMark = position; }
  LONG GetMark() const { return m_nMark; }
  void CutFromMark();
  bool RestoreCut();

  void PushStorage();
  void PopStorage();
  // Moves the whole content of `source` behind this buffer's content.
  void Append(CSwfBuffer& source);
  // Exchanges the storage (bytes, size and position) with another buffer.
  void SwapStorage(CSwfBuffer& other);

  BYTE* Data() const { return m_pData; }
  UINT GetCapacity() const { return m_nCapacity; }
  LONG GetPosition() const { return m_nPosition; }
  void SetPositionRaw(LONG position) { m_nPosition = position; }
  std::vector<DWORD>& PositionList(int i) { return m_positionLists[i]; }
  const std::vector<DWORD>& PositionList(int i) const { return m_positionLists[i]; }
  // Records a definition of list `i` that starts at `position`, under a key
  // of its code, length and content, so that a later identical definition
  // is found without comparing every earlier one.
  void RecordDefinition(int i, DWORD position, ULONGLONG key);
  // The start positions recorded in list `i` under `key`, oldest first.
  void FindDefinitions(int i, ULONGLONG key, std::vector<DWORD>& out) const;

  // The large buffer size shared by every buffer of the process.
  static UINT GetLargeBufferSize();
  static void SetLargeBufferSize(UINT size);

 private:
  struct Cut {
    UINT length = 0;
    BYTE* data = nullptr;
  };
  struct Parked {
    BYTE* data = nullptr;
    LONG position = 0;
    UINT capacity = 0;
  };

  BYTE* m_pData = nullptr;
  UINT m_nCapacity = 0;
  LONG m_nPosition = 0;
  std::vector<DWORD> m_positionLists[kPositionListCount];
  // Key -> index into the position list, per list; entries pushed into a
  // list directly have no key and are found by no key.
  std::unordered_multimap<ULONGLONG, size_t> m_keyIndex[kPositionListCount];
  std::vector<ULONGLONG> m_keys[kPositionListCount];
  LONG m_nMark = -1;
  std::vector<Cut> m_cuts;        // back is the top
  std::vector<Parked> m_parked;   // back is the top
};
