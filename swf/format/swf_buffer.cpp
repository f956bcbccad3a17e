#include "swf/format/swf_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "swf/format/swf_memory.h"

namespace {

UINT g_largeBufferSize = CSwfBuffer::kDefaultSize;

BYTE* ZeroedBlock(UINT size) {
  if (size == 0) return nullptr;
  return static_cast<BYTE*>(std::calloc(size, 1));
}

}  // namespace

UINT CSwfBuffer::GetLargeBufferSize() { return g_largeBufferSize; }
void CSwfBuffer::SetLargeBufferSize(UINT size) { g_largeBufferSize = size; }

CSwfBuffer::~CSwfBuffer() {
  Free();
  for (Cut& c : m_cuts) std::free(c.data);
  for (Parked& p : m_parked) std::free(p.data);
}

void CSwfBuffer::Reset(bool large) { Allocate(large, false, 0); }

void CSwfBuffer::Allocate(bool large, bool small, UINT size) {
  Free();
  UINT capacity = size ? size : small ? kSmallSize : !large ? kDefaultSize : g_largeBufferSize;
  BYTE* data = nullptr;
  if (large && !size && !small) {
    data = AllocWithFallback(capacity);
  } else {
    while (capacity > 0 && !(data = ZeroedBlock(capacity))) capacity /= 2;
  }
  m_pData = data;
  m_nCapacity = data ? capacity : 0;
  m_nMark = -1;
  m_nPosition = 0;
}

BYTE* CSwfBuffer::AllocWithFallback(UINT& size) {
  while (size > 0) {
    if (BYTE* data = ZeroedBlock(size)) return data;
    size /= 2;
    if (size > 0x4000 && size < g_largeBufferSize) g_largeBufferSize = size;
  }
  return nullptr;
}

void CSwfBuffer::Free() {
  std::free(m_pData);
  m_pData = nullptr;
  m_nCapacity = 0;
  m_nPosition = 0;
  for (int i = 0; i < kPositionListCount; ++i) {
    m_positionLists[i].clear();
    m_keys[i].clear();
    m_keyIndex[i].clear();
  }
  for (Cut& c : m_cuts) std::free(c.data);
  m_cuts.clear();
}

void CSwfBuffer::Grow(LONG needed) {
  if (!m_pData) Allocate(true, false, 0);
  if (needed < 0) needed = m_nPosition;
  const ULONGLONG want = ULONGLONG(needed) + 16;
  if (want + 16 < m_nCapacity) return;
  // The block grows by at least half of its size, so writing n bytes copies
  // O(n) bytes in all; the step keeps whole 16 KiB units.
  ULONGLONG capacity = (want & ~ULONGLONG(0x3FFF)) + 0x4000;
  const ULONGLONG geometric = (ULONGLONG(m_nCapacity) + m_nCapacity / 2) & ~ULONGLONG(0x3FFF);
  capacity = std::max(capacity, geometric);
  if (capacity > 0x7FFFFFFF) {
    if (want + 16 >= 0x7FFFFFFF) ThrowSwfMemoryException();
    capacity = 0x7FFFFFFF & ~ULONGLONG(0x3FFF);
  }
  BYTE* data = static_cast<BYTE*>(std::realloc(m_pData, size_t(capacity)));
  if (!data) ThrowSwfMemoryException();
  std::memset(data + m_nCapacity, 0, size_t(capacity - m_nCapacity));
  m_pData = data;
  m_nCapacity = UINT(capacity);
  if (m_nCapacity > g_largeBufferSize) g_largeBufferSize = std::min<UINT>(m_nCapacity, kLargeSizeLimit);
}

BYTE* CSwfBuffer::GetData() {
  if (!m_pData) Allocate(true, false, 0);
  return m_pData;
}

void CSwfBuffer::ZeroFrom(UINT offset) {
  if (m_pData && offset < m_nCapacity) std::memset(m_pData + offset, 0, m_nCapacity - offset);
}

void CSwfBuffer::CutFromMark() {
  if (m_nMark < 0) {
    m_nMark = m_nPosition;
    m_cuts.push_back(Cut{});
    return;
  }
  Cut cut;
  if (m_nPosition > m_nMark) {
    cut.length = UINT(m_nPosition - m_nMark);
    cut.data = static_cast<BYTE*>(std::malloc(cut.length));
    if (!cut.data) ThrowSwfMemoryException();
    std::memcpy(cut.data, m_pData + m_nMark, cut.length);
    std::memset(m_pData + m_nMark, 0, cut.length);
  }
  m_cuts.push_back(cut);
  m_nPosition = m_nMark;
}

bool CSwfBuffer::RestoreCut() {
  if (!m_cuts.empty()) {
    m_nMark = m_nPosition;
    Cut cut = m_cuts.back();
    m_cuts.pop_back();
    if (cut.length) {
      Grow(m_nPosition + LONG(cut.length));
      std::memcpy(m_pData + m_nPosition, cut.data, cut.length);
      m_nPosition += LONG(cut.length);
    }
    std::free(cut.data);
  }
  if (m_cuts.empty()) m_nMark = -1;
  return m_cuts.empty();
}

void CSwfBuffer::PushStorage() {
  const UINT capacity = m_nCapacity ? m_nCapacity : kDefaultSize;
  BYTE* fresh = ZeroedBlock(capacity);
  if (!fresh) ThrowSwfMemoryException();
  m_parked.push_back(Parked{m_pData, m_nPosition, m_nCapacity});
  m_pData = fresh;
  m_nCapacity = capacity;
  m_nPosition = 0;
}

void CSwfBuffer::PopStorage() {
  if (m_parked.empty()) return;
  std::free(m_pData);
  Parked p = m_parked.back();
  m_parked.pop_back();
  m_pData = p.data;
  m_nPosition = p.position;
  m_nCapacity = p.capacity;
}

void CSwfBuffer::Append(CSwfBuffer& source) {
  if (&source == this) return;
  for (int i = 0; i < kPositionListCount; ++i) {
    const std::vector<DWORD>& positions = source.m_positionLists[i];
    const std::vector<ULONGLONG>& keys = source.m_keys[i];
    for (size_t k = 0; k < positions.size(); ++k) {
      const DWORD moved = positions[k] + DWORD(m_nPosition);
      if (k < keys.size()) RecordDefinition(i, moved, keys[k]);
      else m_positionLists[i].push_back(moved);
    }
  }
  const LONG length = source.m_nPosition;
  Grow(m_nPosition + length);
  if (length > 0) std::memcpy(m_pData + m_nPosition, source.m_pData, size_t(length));
  m_nPosition += length;
  source.Free();
}

void CSwfBuffer::RecordDefinition(int i, DWORD position, ULONGLONG key) {
  if (i < 0 || i >= kPositionListCount) return;
  // Keys stay parallel to the positions; positions pushed without a key
  // get the key 0, which no content hash is compared against.
  m_keys[i].resize(m_positionLists[i].size(), 0);
  m_positionLists[i].push_back(position);
  m_keys[i].push_back(key);
  m_keyIndex[i].emplace(key, m_positionLists[i].size() - 1);
}

void CSwfBuffer::FindDefinitions(int i, ULONGLONG key, std::vector<DWORD>& out) const {
  out.clear();
  if (i < 0 || i >= kPositionListCount) return;
  auto range = m_keyIndex[i].equal_range(key);
  std::vector<size_t> indexes;
  for (auto it = range.first; it != range.second; ++it) indexes.push_back(it->second);
  std::sort(indexes.begin(), indexes.end());
  for (size_t index : indexes) out.push_back(m_positionLists[i][index]);
}

void CSwfBuffer::SwapStorage(CSwfBuffer& other) {
  std::swap(m_pData, other.m_pData);
  std::swap(m_nCapacity, other.m_nCapacity);
  std::swap(m_nPosition, other.m_nPosition);
}
