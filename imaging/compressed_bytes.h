// zlib over byte blocks, as pixel objects, bitmap characters, the SWF
// bitmap encoders and the archive code keep them, and CDib, a 32-bit
// device-independent bitmap that older archives may hold.
//
// No operation leaves a half-filled result: the out block is either the
// whole result or released.
#pragma once

#include <vector>

#include "base/content/object_stream.h"
#include "platform/types.h"
#include "platform/object.h"

// Compresses at zlib's highest level. When memory runs out, the image caches
// are emptied and the attempt is made once more; false after a zlib error or
// a second failure.
bool CompressBytes(const BYTE* data, size_t length, std::vector<BYTE>& out);
bool CompressBytes(const BYTE* data, size_t length, CSharedArray<BYTE>& out);
bool CompressArray(const CSharedArray<BYTE>& in, CSharedArray<BYTE>& out);
// Inflates at most `expected` bytes: the produced length, with the out block
// cut to it; 0 and a released block when the stream is damaged or holds
// more. Memory grows with what the stream really holds, so a stream that
// claims a huge size costs no more than it inflates to.
size_t InflateBlock(const std::vector<BYTE>& in, std::vector<BYTE>& out, size_t expected);
size_t InflateBlock(const CSharedArray<BYTE>& in, CSharedArray<BYTE>& out, size_t expected);
// True only when exactly `expected` bytes came out.
bool UncompressBytes(const std::vector<BYTE>& in, std::vector<BYTE>& out, size_t expected);
bool UncompressBytes(const CSharedArray<BYTE>& in, CSharedArray<BYTE>& out, size_t expected);

// A 32-bit bitmap with its rectangle. Nothing makes one any more; the class
// stays so that archives holding one still load.
class CDib : public CObject {
  DECLARE_SERIAL(CDib)
 public:
  static constexpr BYTE kSchema = 1;
  // Bitmaps of this many pixels or more are refused.
  static constexpr ULONGLONG kMaxPixels = ULONGLONG(1) << 30;

  CDib() = default;
  explicit CDib(const CRect& rect);
  ~CDib() override = default;

  // Takes the rectangle (or keeps the current one) and allocates its pixels;
  // throws CMemoryException for an empty or too large rectangle.
  void Create(const CRect* rect = nullptr);
  bool IsValid() const;
  const CRect& GetRect() const { return m_rect; }
  LONG GetWidth() const { return m_rect.right - m_rect.left; }
  LONG GetHeight() const { return m_rect.bottom - m_rect.top; }
  // Rows bottom-up, blue, green, red and a spare byte a pixel.
  BYTE* GetBits() { return m_bits.empty() ? nullptr : m_bits.data(); }
  const std::vector<BYTE>& GetBitBytes() const { return m_bits; }

  void Serialize(CArchive& ar) override;

 private:
  std::vector<BYTE> m_bits;
  CRect m_rect;
};
