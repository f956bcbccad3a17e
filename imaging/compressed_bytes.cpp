/*
 * Packs and unpacks byte blocks with zlib, and stores and loads a 32-bit bitmap. Vector and
 * shared-array forms of each operation meet in two helpers, one that deflates in a single call and
 * one that inflates step by step under a limit. The shared-array forms work in a local vector and
 * move it into the result only on success. The bitmap checks its rectangle in 64-bit arithmetic
 * before it allocates, both when created and when loaded.
 */
#include "imaging/compressed_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "base/content/low_memory.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

IMPLEMENT_SERIAL(CDib, CObject, VERSIONABLE_SCHEMA | CDib::kSchema)

namespace {

bool DeflateOnce(const BYTE* data, size_t length, std::vector<BYTE>& out) {
  // compressBound gives the worst case for this length, so one call has room enough; compress2
  // then puts the real length in size, and the block is cut to it.
  uLongf size = compressBound(uLong(length));
  out.resize(size);
  if (compress2(out.data(), &size, data, uLong(length), 9) != Z_OK) {
    out = std::vector<BYTE>();
    return false;
  }
  out.resize(size);
  return true;
}

// Inflates no more than `limit` bytes; false when the stream is damaged,
// cut short or holds more.
bool InflateLimited(const std::vector<BYTE>& in, size_t limit, std::vector<BYTE>& out) {
  out.clear();
  z_stream zs{};
  if (in.empty() || inflateInit(&zs) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = uInt(std::min<size_t>(in.size(), 0xFFFFFFFFu));
  int rc = Z_OK;
  while (rc == Z_OK) {
    // With a limit of 10 the first pass offers 10 bytes. If they fill up before the end of the
    // stream is seen, the next pass offers an eleventh: a stream of exactly 10 ends without using
    // it, a longer one writes it and is refused.
    const size_t done = out.size();
    // Room for one byte more tells a stream that is too long.
    out.resize(done >= limit ? done + 1 : done + std::min<size_t>(limit - done, size_t(1) << 20));
    zs.next_out = out.data() + done;
    zs.avail_out = uInt(out.size() - done);
    rc = inflate(&zs, Z_NO_FLUSH);
    // The step was sized by the room offered, so the block is cut back to what was really
    // produced; the next pass goes on from there.
    out.resize(size_t(zs.total_out));
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
    if (out.size() > limit) break;
  }
  const bool ok = rc == Z_STREAM_END && out.size() <= limit;
  inflateEnd(&zs);
  if (!ok) out = std::vector<BYTE>();
  return ok;
}

}  // namespace

bool CompressBytes(const BYTE* data, size_t length, std::vector<BYTE>& out) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      return DeflateOnce(data, length, out);
    } catch (const std::bad_alloc&) {
      // The partial block is freed before the handler runs, so that its memory is available to the
      // second attempt. Only bad_alloc leads here; a zlib error has already returned false.
      out = std::vector<BYTE>();
      if (attempt == 0) RunLowMemoryHandler();
    }
  }
  return false;
}

bool CompressBytes(const BYTE* data, size_t length, CSharedArray<BYTE>& out) {
  std::vector<BYTE> packed;
  if (!CompressBytes(data, length, packed)) {
    out.Release();
    return false;
  }
  out.MakeUnique(true) = std::move(packed);
  return true;
}

bool CompressArray(const CSharedArray<BYTE>& in, CSharedArray<BYTE>& out) {
  const std::vector<BYTE>& bytes = in.Get();
  return CompressBytes(bytes.data(), bytes.size(), out);
}

size_t InflateBlock(const std::vector<BYTE>& in, std::vector<BYTE>& out, size_t expected) {
  return InflateLimited(in, expected, out) ? out.size() : 0;
}

size_t InflateBlock(const CSharedArray<BYTE>& in, CSharedArray<BYTE>& out, size_t expected) {
  std::vector<BYTE> bytes;
  const size_t n = InflateBlock(in.Get(), bytes, expected);
  if (n == 0) {
    out.Release();
  } else {
    out.MakeUnique(true) = std::move(bytes);
  }
  return n;
}

bool UncompressBytes(const std::vector<BYTE>& in, std::vector<BYTE>& out, size_t expected) {
  // InflateLimited refuses only a stream that is too long, so a shorter one has to be caught by
  // the size test.
  if (InflateLimited(in, expected, out) && out.size() == expected) return true;
  out = std::vector<BYTE>();
  return false;
}

bool UncompressBytes(const CSharedArray<BYTE>& in, CSharedArray<BYTE>& out, size_t expected) {
  std::vector<BYTE> bytes;
  if (!UncompressBytes(in.Get(), bytes, expected)) {
    out.Release();
    return false;
  }
  out.MakeUnique(true) = std::move(bytes);
  return true;
}

// ---------------------------------------------------------------- CDib

CDib::CDib(const CRect& rect) { Create(&rect); }

void CDib::Create(const CRect* rect) {
  if (rect) m_rect = *rect;
  const LONGLONG w = LONGLONG(m_rect.right) - m_rect.left;
  const LONGLONG h = LONGLONG(m_rect.bottom) - m_rect.top;
  // The old pixels go before the check, so after a throw the bitmap has the refused rectangle but
  // no pixels, and IsValid is false.
  m_bits = std::vector<BYTE>();
  if (w <= 0 || h <= 0 || ULONGLONG(w) * ULONGLONG(h) >= kMaxPixels) AfxThrowMemoryException();
  // Fewer than 2^30 pixels of 4 bytes stay below 2^32 bytes, so the size also fits the UINT that
  // Serialize passes to Write.
  m_bits.assign(size_t(w) * size_t(h) * 4, 0);
}

bool CDib::IsValid() const { return !m_bits.empty() && GetWidth() > 0 && GetHeight() > 0; }

void CDib::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const bool valid = IsValid();
    ar << BYTE(valid ? 1 : 0);
    if (!valid) return;
    ar << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom;
    ar.Write(m_bits.data(), UINT(m_bits.size()));
    return;
  }
  // The version is that of the object record it came in.
  const UINT schema = ar.GetObjectSchema();
  // Capped before the cast, since a schema of 257 would otherwise turn into 1 and pass for the
  // current one. UINT(-1) stands for no schema and counts as the current one.
  CheckSchemaVersion(ar, BYTE(schema == UINT(-1) ? kSchema : std::min<UINT>(schema, 255)), kSchema);
  m_bits = std::vector<BYTE>();
  m_rect = CRect();
  BYTE valid = 0;
  ar >> valid;
  if (!valid) return;
  CRect rect;
  ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
  // A rectangle of a damaged file must not make a huge allocation first.
  const LONGLONG w = LONGLONG(rect.right) - rect.left;
  const LONGLONG h = LONGLONG(rect.bottom) - rect.top;
  if (w <= 0 || h <= 0 || ULONGLONG(w) * ULONGLONG(h) >= kMaxPixels)
    AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  // Read in pieces, growing with what the file really holds, so that a
  // short file with a huge rectangle fails before it costs much.
  const size_t total = size_t(w) * size_t(h) * 4;
  std::vector<BYTE> bits;
  while (bits.size() < total) {
    const size_t done = bits.size();
    // Pieces are at most 4 MiB: a 1920 by 1080 bitmap needs 8,294,400 bytes and comes in as
    // 4,194,304 and then 4,100,096.
    const UINT n = UINT(std::min<size_t>(total - done, size_t(1) << 22));
    bits.resize(done + n);
    if (ar.Read(bits.data() + done, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
  // Set only when all pixels are in; a throw before this leaves the bitmap empty, as it was reset
  // above.
  m_rect = rect;
  m_bits = std::move(bits);
}
