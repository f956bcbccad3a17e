// CFLVTag: one compressed media sample as the media object keeps it,
// whatever file it came from: the sample's bytes, a kind byte and a time.
// The kind byte is the first byte of an FLV tag's body: for video the frame
// type in the high four bits and the codec in the low four; for sound the
// format in the high four bits, the rate code in bits 2-3, bit 1 for 16-bit
// samples and bit 0 for stereo.
#pragma once

#include <cstddef>

#include "base/content/object_stream.h"
#include "platform/object.h"

class CFLVTag : public CObject {
  DECLARE_SERIAL(CFLVTag)
 public:
  static constexpr BYTE kSchema = 1;

  CFLVTag() = default;
  // A record of `size` bytes, copied from `bytes` or zero.
  explicit CFLVTag(size_t size, const BYTE* bytes = nullptr);
  // Copies share the bytes until one of them writes.
  CFLVTag(const CFLVTag& other) = default;
  CFLVTag& operator=(const CFLVTag& other) = default;

  const BYTE* GetData() const { return m_data.Get().data(); }
  size_t GetSize() const { return m_data.GetSize(); }
  std::vector<BYTE>& EditData() { return m_data.MakeUnique(); }
  BYTE GetKind() const { return m_kind; }
  void SetKind(BYTE kind) { m_kind = kind; }
  double GetTime() const { return m_time; }
  void SetTime(double seconds) { m_time = seconds; }

  // The rate code of 5512, 11025, 22050 or 44100 Hz (`otherRateKind` for
  // any other rate), with the stereo and 16-bit bits; the caller puts the
  // format into the high four bits.
  void SetAudioFlags(int rate, int channels, int bitsPerSample, BYTE otherRateKind = 0);

  // Equal kind, time and bytes. Samples of the kinds with a 64-byte sample
  // header (15 in either half of the kind) ignore its bytes 40 to 43, which
  // held an address of the process that made them.
  bool operator==(const CFLVTag& other) const;
  bool operator!=(const CFLVTag& other) const { return !(*this == other); }

  void Serialize(CArchive& ar) override;

 private:
  CSharedArray<BYTE> m_data;
  BYTE m_kind = 0;
  double m_time = 0;
};
