#include "controls/byte_queue.h"

#include <cstring>

CByteQueue::~CByteQueue() {
  m_blockLength = 0;
  m_data.Release();
}

void CByteQueue::Init(int blockLength) {
  m_blockLength = blockLength;
  m_initialised = true;
}

void CByteQueue::Push(const BYTE* bytes, int count) {
  if (count <= 0 || !bytes) return;
  const size_t n = m_data.GetSize();
  std::vector<BYTE>& v = m_data.MakeUnique();
  v.resize(n + size_t(count));
  std::memcpy(v.data() + n, bytes, size_t(count));
}

bool CByteQueue::Pop(BYTE* out, int count) {
  if (count < 0 || size_t(count) > m_data.GetSize()) return false;
  if (count == 0) return true;
  std::vector<BYTE>& v = m_data.MakeUnique();
  std::memcpy(out, v.data(), size_t(count));
  v.erase(v.begin(), v.begin() + count);
  if (v.empty()) m_data.Release();
  return true;
}
