/*
 * Reads or writes SWF data at byte and bit level, the mode being fixed by the constructor. Reading
 * moves m_nPos through the caller's buffer up to the nearer of m_nLimit and m_nSize. Writing
 * appends to m_out; each open tag adds a nested archive, output goes to the innermost one, and
 * EndTagBody moves its bytes into the parent behind a header that needs their length. Finish comes
 * last, since it fills in the file length.
 */
#include "swf/format/swf_archive.h"

#include <algorithm>
#include <cstring>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "swf/format/executable_image.h"
#include "swf/format/matrix_record.h"
#include "swf/format/swf_bits.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

// The data is not copied, so the buffer must outlive the archive.
CSwfArchive::CSwfArchive(CDocObj* owner, const CString& name, const BYTE* data, size_t size)
    : m_pOwner(owner), m_strName(name), m_pData(data), m_nSize(LONGLONG(size)), m_nLimit(LONGLONG(size)) {}

CSwfArchive::CSwfArchive(CDocObj* owner, const CString& name) : m_pOwner(owner), m_strName(name), m_bStoring(true) {}

CSwfArchive::~CSwfArchive() = default;

// ---- reading ----------------------------------------------------------------------

bool CSwfArchive::ReadBytes(void* destination, size_t n) {
  // Byte fields start on a byte boundary, so bits left over from an earlier bit read are dropped.
  m_nBitCount = 0;
  if (m_bStoring || LONGLONG(n) > m_nLimit - m_nPos) {
    // A failed read also uses up what was left, so a loop of reads comes to an end: with 3 bytes
    // left, a 4-byte read fails and so does a 1-byte read after it.
    m_nPos = std::max(m_nPos, std::min(m_nLimit, m_nSize));
    return false;
  }
  if (n) std::memcpy(destination, m_pData + m_nPos, n);
  m_nPos += LONGLONG(n);
  return true;
}

bool CSwfArchive::ReadWords(WORD* destination, size_t n) {
  // A request that is too long goes to ReadBytes to fail there, before any element of destination
  // is filled.
  if (LONGLONG(n) * 2 > GetRemaining()) return ReadBytes(destination, n * 2);
  for (size_t i = 0; i < n; ++i) {
    BYTE b[2];
    ReadBytes(b, 2);
    destination[i] = WORD(b[0] | (b[1] << 8));
  }
  return true;
}

bool CSwfArchive::ReadDWords(DWORD* destination, size_t n) {
  if (LONGLONG(n) * 4 > GetRemaining()) return ReadBytes(destination, n * 4);
  for (size_t i = 0; i < n; ++i) {
    BYTE b[4];
    ReadBytes(b, 4);
    destination[i] = DWORD(b[0]) | (DWORD(b[1]) << 8) | (DWORD(b[2]) << 16) | (DWORD(b[3]) << 24);
  }
  return true;
}

// Takes bits from the top of each byte down; while reading, m_nBitCount is the number of unread
// bits in m_bitBuffer. From 0xB4 (10110100), 3 bits give 5 and the next 5 bits give 20.
bool CSwfArchive::FetchBits(int n, DWORD& value) {
  value = 0;
  for (int i = 0; i < n; ++i) {
    if (m_nBitCount == 0) {
      if (m_bStoring || m_nPos >= m_nLimit) return false;
      m_bitBuffer = m_pData[m_nPos++];
      m_nBitCount = 8;
    }
    --m_nBitCount;
    value = (value << 1) | ((m_bitBuffer >> m_nBitCount) & 1);
  }
  return true;
}

bool CSwfArchive::ReadUBits(DWORD& destination, int n) {
  destination = 0;
  // A width of 0 is valid and means the value 0 with nothing stored.
  if (n <= 0) return true;
  if (n > 32) return false;
  return FetchBits(n, destination);
}

bool CSwfArchive::ReadSBits(LONG& destination, int n) {
  DWORD v = 0;
  destination = 0;
  if (!ReadUBits(v, n)) return false;
  // Extends the sign bit upwards: 5 bits 11101 read as 29 become -3. A full 32-bit value needs no
  // extension, and shifting by 32 would be undefined.
  if (n > 0 && n < 32 && ((v >> (n - 1)) & 1)) v |= ~((DWORD(1) << n) - 1);
  destination = LONG(v);
  return true;
}

// A negative n reads up to a zero byte, 0 reads a length byte first, and a positive n reads a
// field of exactly n bytes. On failure text keeps its old value.
bool CSwfArchive::ReadString(CString& text, int n) {
  std::string bytes;
  if (n < 0) {
    m_nBitCount = 0;
    const LONGLONG end = std::min(m_nLimit, m_nSize);
    const BYTE* start = m_pData ? m_pData + m_nPos : nullptr;
    const void* zero = start && end > m_nPos ? std::memchr(start, 0, size_t(end - m_nPos)) : nullptr;
    if (!zero) {
      m_nPos = std::max(m_nPos, end);
      return false;
    }
    const size_t length = size_t(static_cast<const BYTE*>(zero) - start);
    bytes.assign(reinterpret_cast<const char*>(start), length);
    m_nPos += LONGLONG(length) + 1;
  } else {
    BYTE length = BYTE(n);
    if (n == 0 && !ReadU8(length)) return false;
    const size_t count = n == 0 ? length : size_t(n);
    // This call cannot succeed, so the null destination is not written; it moves the position to
    // the end and spares allocating for a length the data does not have.
    if (LONGLONG(count) > GetRemaining()) return ReadBytes(nullptr, count);
    bytes.resize(count);
    if (!ReadBytes(bytes.data(), count)) return false;
    // The text stops at the first zero byte, but the position has already passed the whole field.
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
  }
  // SWF strings are UTF-8 from version 6 on, so m_nVersion must be set before any string is read.
  text = m_nVersion >= 6 ? CString::FromUtf8(bytes) : CString::FromAnsi(bytes);
  return true;
}

bool CSwfArchive::ReadCharCode(WCHAR& destination) {
  WORD code = 0;
  if (!ReadU16(code)) return false;
  if (m_nVersion >= 6) {
    destination = code;
    return true;
  }
  std::string bytes;
  if (code < 256) {
    bytes += char(code);
  } else {
    // A double-byte character has its lead byte in the high half: 0x82A0 becomes the bytes 82 A0.
    bytes += char(code >> 8);
    bytes += char(code & 0xFF);
  }
  const CString text = CString::FromAnsi(bytes);
  destination = text.IsEmpty() ? WCHAR(code) : text[0];
  return true;
}

bool CSwfArchive::ReadRGB(CColor& colour) {
  BYTE c[3];
  if (!ReadBytes(c, 3)) return false;
  colour.SetRGBA(c[0], c[1], c[2], 255);
  return true;
}

bool CSwfArchive::ReadRGBA(CColor& colour) {
  BYTE c[4];
  if (!ReadBytes(c, 4)) return false;
  colour.SetRGBA(c[0], c[1], c[2], c[3]);
  return true;
}

// A non-zero n is a width the caller already knows; no width field is read then. The file order is
// left, right, top, bottom.
bool CSwfArchive::ReadRect(CRect& r, int n) {
  m_nBitCount = 0;
  DWORD count = DWORD(n);
  if (n == 0 && !ReadUBits(count, 5)) return false;
  LONG v[4];
  for (LONG& x : v)
    if (!ReadSBits(x, int(count))) return false;
  r.left = v[0];
  r.right = v[1];
  r.top = v[2];
  r.bottom = v[3];
  return true;
}

// Unlike ReadRect this does not align first, since a pair may follow other bit fields within the
// same byte.
bool CSwfArchive::ReadSignedPair(CPoint& pair, int n) {
  DWORD count = DWORD(n);
  if (n == 0 && !ReadUBits(count, 5)) return false;
  return ReadSBits(pair.x, int(count)) && ReadSBits(pair.y, int(count));
}

bool CSwfArchive::ReadMatrixRecord(SSwfMatrixRecord& r) {
  m_nBitCount = 0;
  // Scale and skew are optional, each behind its own flag bit, so the defaults must be in place
  // first. The translation has no flag; a width of 0 stands for none.
  r = SSwfMatrixRecord();
  DWORD flag = 0, n = 0;
  if (!ReadUBits(flag, 1)) return false;
  if (flag && !(ReadUBits(n, 5) && ReadSBits(r.scaleX, int(n)) && ReadSBits(r.scaleY, int(n)))) return false;
  if (!ReadUBits(flag, 1)) return false;
  if (flag && !(ReadUBits(n, 5) && ReadSBits(r.rotateSkew0, int(n)) && ReadSBits(r.rotateSkew1, int(n))))
    return false;
  return ReadUBits(n, 5) && ReadSBits(r.translateX, int(n)) && ReadSBits(r.translateY, int(n));
}

bool CSwfArchive::ReadMatrixRecord(CMatrix& matrix) {
  SSwfMatrixRecord r;
  if (!ReadMatrixRecord(r)) return false;
  matrix.SetFromRecord(r);
  return true;
}

bool CSwfArchive::ReadMatrix(CMatrix3& matrix) {
  SSwfMatrixRecord r;
  if (!ReadMatrixRecord(r)) return false;
  matrix = CMatrix3(r.scaleX / 65536.0, r.rotateSkew0 / 65536.0, 0, r.rotateSkew1 / 65536.0, r.scaleY / 65536.0, 0,
                    r.translateX, r.translateY, 1);
  return true;
}

bool CSwfArchive::ReadCxform(CColorTransform& t, bool withAlpha) {
  m_nBitCount = 0;
  // Channels the record leaves out, such as alpha when withAlpha is false, stay at identity.
  t.SetIdentity();
  DWORD hasAdd = 0, hasMult = 0, n = 0;
  if (!ReadUBits(hasAdd, 1) || !ReadUBits(hasMult, 1) || !ReadUBits(n, 4)) return false;
  static const int order[4] = {CColorTransform::kRed, CColorTransform::kGreen, CColorTransform::kBlue,
                               CColorTransform::kAlpha};
  const int channels = withAlpha ? 4 : 3;
  LONG v = 0;
  // The flag for the added terms comes first in the record, but the multipliers come first among
  // the values.
  if (hasMult)
    for (int i = 0; i < channels; ++i) {
      if (!ReadSBits(v, int(n))) return false;
      t.SetMult(order[i], v);
    }
  if (hasAdd)
    for (int i = 0; i < channels; ++i) {
      if (!ReadSBits(v, int(n))) return false;
      t.SetAdd(order[i], v);
    }
  return true;
}

LONGLONG CSwfArchive::GetLength() const {
  // While a tag is open, length and position are those of the innermost body, not of the whole
  // output.
  if (m_pNested) return m_pNested->GetLength();
  return m_bStoring ? LONGLONG(m_out.size()) : m_nSize;
}

LONGLONG CSwfArchive::GetPosition() const {
  if (m_pNested) return m_pNested->GetPosition();
  return m_bStoring ? LONGLONG(m_out.size()) : m_nPos;
}

bool CSwfArchive::Seek(LONGLONG offset, SeekFrom from) {
  if (m_pNested) return m_pNested->Seek(offset, from);
  if (m_bStoring) return false;
  m_nBitCount = 0;
  const LONGLONG target = from == begin ? offset : m_nPos + offset;
  // The bound is the whole data, not m_nLimit; after a seek past a pushed limit GetRemaining gives
  // 0 and byte reads fail.
  if (target < 0 || target > m_nSize) return false;
  m_nPos = target;
  return true;
}

LONGLONG CSwfArchive::GetRemaining() const { return std::max<LONGLONG>(0, std::min(m_nLimit, m_nSize) - m_nPos); }

LONGLONG CSwfArchive::PushLimit(LONGLONG end) {
  const LONGLONG previous = m_nLimit;
  // A limit can only shrink the current range: at position 20 with limit 100, asking for 150 gives
  // 100 and asking for 10 gives 20, an empty range. The old limit is returned so that the caller
  // can put it back.
  m_nLimit = std::clamp(end, m_nPos, std::min(m_nLimit, m_nSize));
  return previous;
}

bool CSwfArchive::EnterSprite() {
  // A refused call does not raise the depth, so it must not be matched by a step back.
  if (m_nSpriteDepth >= kMaxSpriteNesting) return false;
  ++m_nSpriteDepth;
  return true;
}

bool CSwfArchive::ChargeObjects(LONGLONG n) {
  // The total keeps the refused amount too, so once the budget is exceeded later charges are
  // refused as well.
  m_nObjects += n;
  return m_nObjects <= kMaxObjects;
}

bool CSwfArchive::ChargeWork(LONGLONG n) {
  m_nWork += n;
  // The budget grows with the input, 64 units per byte, with a floor for small files.
  return m_nWork <= std::max<LONGLONG>(kMinWork, 64 * m_nSize);
}

void CSwfArchive::AddNote(const CString& text) {
  if (m_notes.size() < 16 && std::find(m_notes.begin(), m_notes.end(), text) == m_notes.end()) m_notes.push_back(text);
}

DWORD CSwfArchive::FindSwfInExecutable() {
  auto signature = [](const BYTE* b) {
    return (b[0] == 'F' || b[0] == 'C') && b[1] == 'W' && b[2] == 'S';
  };
  BYTE b[4];
  if (!ReadBytes(b, 4)) return 0;
  // A projector: the movie follows the program's image.
  const uint64_t imageEnd = m_pData ? ExecutableImageEnd(m_pData, size_t(m_nSize)) : 0;
  if (imageEnd > 0 && (imageEnd > ULONGLONG(m_nSize) || !Seek(LONGLONG(imageEnd), begin) || !ReadBytes(b, 4)))
    return 0;
  const bool program = (b[0] == 0x4D && b[1] == 0x5A) || (b[0] == 0x7F && b[1] == 'E' && b[2] == 'L' && b[3] == 'F');
  // Bytes that look like a program but whose headers gave no end are refused; a scan could take a
  // chance match inside the program for a movie.
  if (imageEnd == 0 && program) return 0;
  while (!signature(b)) {
    if (!ReadBytes(b, 4)) return 0;
  }
  // The fourth header byte is the SWF version, which later decides how strings are decoded. The
  // position is left just behind it.
  m_nVersion = b[3];
  return DWORD(b[0]) | (DWORD(b[1]) << 8) | (DWORD(b[2]) << 16) | (DWORD(b[3]) << 24);
}

// ---- writing -----------------------------------------------------------------------

CSwfArchive* CSwfArchive::Innermost() {
  CSwfArchive* a = this;
  while (a->m_pNested) a = a->m_pNested.get();
  return a;
}

bool CSwfArchive::FlushBits() {
  CSwfArchive* a = Innermost();
  if (!a->m_bStoring) return false;
  if (a->m_nBitCount > 0) {
    // While writing, m_nBitCount counts the bits already filled. They move to the top and zeros
    // pad the rest: 101 is stored as 0xA0.
    a->m_out.push_back(BYTE(a->m_bitBuffer << (8 - a->m_nBitCount)));
    a->m_nBitCount = 0;
    a->m_bitBuffer = 0;
  }
  return true;
}

bool CSwfArchive::WriteBytes(const void* source, size_t n) {
  if (!FlushBits()) return false;
  CSwfArchive* a = Innermost();
  const BYTE* p = static_cast<const BYTE*>(source);
  a->m_out.insert(a->m_out.end(), p, p + n);
  return true;
}

bool CSwfArchive::WriteWords(const WORD* source, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const BYTE b[2] = {BYTE(source[i]), BYTE(source[i] >> 8)};
    if (!WriteBytes(b, 2)) return false;
  }
  return true;
}

bool CSwfArchive::WriteBits(DWORD value, int n) {
  CSwfArchive* a = Innermost();
  if (!a->m_bStoring) return false;
  for (int i = n - 1; i >= 0; --i) {
    // A full byte is stored only when the next bit arrives, so the last one waits in m_bitBuffer
    // until FlushBits.
    if (a->m_nBitCount == 8) {
      a->m_out.push_back(a->m_bitBuffer);
      a->m_bitBuffer = 0;
      a->m_nBitCount = 0;
    }
    a->m_bitBuffer = BYTE((a->m_bitBuffer << 1) | ((value >> i) & 1));
    ++a->m_nBitCount;
  }
  return true;
}

bool CSwfArchive::WriteRect(const CRect& r, int n) {
  if (n == 0) n = std::max(SBitsNeededForPair(r.left, r.right), SBitsNeededForPair(r.top, r.bottom));
  // The width field has 5 bits, so 31 is the largest width it can express.
  n = std::min(n, 31);
  return WriteBits(DWORD(n), 5) && WriteBits(DWORD(r.left), n) && WriteBits(DWORD(r.right), n) &&
         WriteBits(DWORD(r.top), n) && WriteBits(DWORD(r.bottom), n) && FlushBits();
}

bool CSwfArchive::WriteHeader(int version, const CRect& rectangle, WORD frameRate, WORD frameCount) {
  if (!m_bStoring) return false;
  m_nStart = LONGLONG(m_out.size());
  const BYTE head[8] = {'F', 'W', 'S', BYTE(version), 0, 0, 0, 0};
  m_nVersion = BYTE(version);
  // A fixed width of 15 makes the rectangle take 9 bytes (5 + 4 * 15 bits, padded) whatever its
  // values; each side must lie within -16384 to 16383. The four zero bytes in head are the length
  // that Finish fills in.
  return WriteBytes(head, 8) && WriteRect(rectangle, 15) && WriteWords(&frameRate, 1) && WriteWords(&frameCount, 1);
}

bool CSwfArchive::BeginTagBody(WORD code) {
  // The end tag has no body; Finish writes it.
  if (code == SwfTag::kEnd) return false;
  CSwfArchive* a = Innermost();
  if (!a->m_bStoring || !a->FlushBits()) return false;
  // The code waits in the parent because the tag header can be written only when the body's size
  // is known.
  a->m_nPendingCode = code;
  a->m_pNested = std::make_unique<CSwfArchive>(m_pOwner, m_strName);
  a->m_pNested->m_nVersion = a->m_nVersion;
  return true;
}

bool CSwfArchive::EndTagBody(bool forceLong) {
  if (!m_pNested) return false;
  CSwfArchive* parent = this;
  while (parent->m_pNested && parent->m_pNested->m_pNested) parent = parent->m_pNested.get();
  parent->m_pNested->FlushBits();
  const std::vector<BYTE> body = std::move(parent->m_pNested->m_out);
  // The nested archive must be gone before the header is written: writes go to the innermost
  // archive, so the header would otherwise land in the body.
  parent->m_pNested.reset();
  const WORD code = parent->m_nPendingCode;
  parent->m_nPendingCode = 0;
  bool ok;
  // The low six bits hold the length, and 63 there announces a 32-bit length. Code 9 with 3 bytes
  // gives 579; with 100 bytes it gives 639, then 100.
  if (body.size() > 62 || forceLong) {
    const WORD header = WORD(code * 64 + 63);
    const DWORD length = DWORD(body.size());
    const BYTE l[4] = {BYTE(length), BYTE(length >> 8), BYTE(length >> 16), BYTE(length >> 24)};
    ok = parent->WriteWords(&header, 1) && parent->WriteBytes(l, 4);
  } else {
    const WORD header = WORD(code * 64 + body.size());
    ok = parent->WriteWords(&header, 1);
  }
  return ok && parent->WriteBytes(body.data(), body.size());
}

bool CSwfArchive::Finish() {
  if (!m_bStoring || m_pNested) return false;
  // A zero word is the end tag: code 0, length 0.
  const WORD end = 0;
  if (!WriteWords(&end, 1)) return false;
  // Counts from the signature written by WriteHeader, end tag included, and leaves out bytes
  // stored before m_nStart.
  const DWORD length = DWORD(LONGLONG(m_out.size()) - m_nStart);
  if (m_nStart + 8 > LONGLONG(m_out.size())) return false;
  for (int i = 0; i < 4; ++i) m_out[size_t(m_nStart) + 4 + size_t(i)] = BYTE(length >> (8 * i));
  return true;
}

std::vector<BYTE> CSwfArchive::TakeStoredBytes() { return std::move(m_out); }

CSwfArchive* OpenSwfArchiveOnBuffer(CDocObj* owner, const CString& name) { return new CSwfArchive(owner, name); }

void DeleteSwfArchive(CSwfArchive* archive) { delete archive; }
