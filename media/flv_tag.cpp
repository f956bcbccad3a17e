/*
 * Fills, compares and stores one media sample, its bytes held in a shared array beside a kind byte
 * and a time. Loading takes an array of its own before filling it, so copies made earlier keep
 * their bytes. Storing and loading share one method and must keep the same field order.
 */
#include "media/flv_tag.h"

#include <cstring>

#include "platform/archive.h"

IMPLEMENT_SERIAL(CFLVTag, CObject, VERSIONABLE_SCHEMA | CFLVTag::kSchema)

CFLVTag::CFLVTag(size_t size, const BYTE* bytes) {
  if (size == 0) return;
  std::vector<BYTE>& data = m_data.MakeUnique(true);
  if (bytes) {
    data.assign(bytes, bytes + size);
  } else {
    data.assign(size, 0);
  }
}

void CFLVTag::SetAudioFlags(int rate, int channels, int bitsPerSample, BYTE otherRateKind) {
  // The switch replaces the whole kind byte, so the format has to be added after this call. 44100
  // Hz, stereo, 16-bit gives 0x0C | 1 | 2 = 0x0F.
  switch (rate) {
    case 5512: m_kind = 0x00; break;
    case 11025: m_kind = 0x04; break;
    case 22050: m_kind = 0x08; break;
    case 44100: m_kind = 0x0C; break;
    default: m_kind = otherRateKind; break;
  }
  if (channels == 2) m_kind |= 1;
  if (bitsPerSample != 8) m_kind |= 2;
}

bool CFLVTag::operator==(const CFLVTag& other) const {
  if (m_kind != other.m_kind || m_time != other.m_time || GetSize() != other.GetSize()) return false;
  const size_t n = GetSize();
  if (n == 0) return true;
  const BYTE* a = GetData();
  const BYTE* b = other.GetData();
  if ((m_kind & 0x0F) == 0x0F || (m_kind & 0xF0) == 0xF0) {
    // The address inside a sample header means nothing outside its process.
    if (n <= 40) return std::memcmp(a, b, n) == 0;
    // With 41 to 44 bytes nothing lies past the skipped field, so the first 40 decide.
    const size_t tail = n > 44 ? 44 : n;
    return std::memcmp(a, b, 40) == 0 && (n <= 44 || std::memcmp(a + tail, b + tail, n - tail) == 0);
  }
  return std::memcmp(a, b, n) == 0;
}

void CFLVTag::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema;
    ar.WriteCount(DWORD_PTR(GetSize()));
    if (GetSize()) ar.Write(GetData(), UINT(GetSize()));
    ar << m_time << m_kind;
    return;
  }
  ReadSchemaVersion(ar, kSchema);
  const DWORD_PTR count = ar.ReadCountFor(1);
  if (count == 0) {
    m_data.Release();
  } else {
    std::vector<BYTE>& data = m_data.MakeUnique(true);
    data.resize(size_t(count));
    ar.Read(data.data(), UINT(count));
  }
  ar >> m_time >> m_kind;
}
