/*
 * Stores, compares and copies two kinds of format record and the arrays that own them. The public
 * array functions are thin typed entries to three private templates, which handle null elements
 * and give each slot its own object. Reading goes through ReadGuid and ReadBytes, which throw an
 * archive exception on a short read or an oversized length, so a damaged record stops the load.
 */
#include "media/media_format_records.h"

#include <cstring>

#include "base/content/object_stream.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

IMPLEMENT_SERIAL(CMediaTypeObj, CObject, VERSIONABLE_SCHEMA | CMediaTypeObj::kSchema)
IMPLEMENT_SERIAL(CSampleDescriptionObj, CObject, VERSIONABLE_SCHEMA | CSampleDescriptionObj::kSchema)

namespace {

// The base GUID 0000xxxx-0000-0010-8000-00AA00389B71 in its stored byte order.
constexpr BYTE kBaseTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Takes at most 16 bytes, as the copy does not check the length; a shorter list leaves the rest
// zero.
SMediaGuid Guid(std::initializer_list<BYTE> bytes) {
  SMediaGuid g{};
  std::copy(bytes.begin(), bytes.end(), g.begin());
  return g;
}

void ReadGuid(CArchive& ar, SMediaGuid& g) {
  if (ar.Read(g.data(), 16) != 16) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

// The length comes from the stream, so it is checked against the limit before the vector is
// allocated. A length of 0 gives an empty vector without a read.
std::vector<BYTE> ReadBytes(CArchive& ar, DWORD n, DWORD limit) {
  if (n > limit) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  ar.EnsureAvailable(n);
  std::vector<BYTE> out(n);
  if (n && ar.Read(out.data(), UINT(n)) != n) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  return out;
}

template <class T>
void SerializeArray(CArchive& ar, MediaRecordArray<T>& items) {
  if (ar.IsStoring()) {
    ar.WriteCount(DWORD_PTR(items.size()));
    for (const auto& item : items) ar.WriteObject(item.get());
    return;
  }
  // Loading replaces the array: records held before are destroyed first.
  items.clear();
  const DWORD_PTR n = ar.ReadCountFor(2);
  for (DWORD_PTR i = 0; i < n; ++i) {
    // When created stays false, the archive handed back an object it had already read. Another
    // unique_ptr owns that one, and storing the same pointer again would delete it twice.
    bool created = false;
    CObject* o = ar.ReadObject(RUNTIME_CLASS(T), &created);
    T* record = static_cast<T*>(o);
    // A record stored twice comes back as a copy of its own.
    items.emplace_back(record && !created ? new T(*record) : record);
  }
}

template <class T>
bool SameArrays(const MediaRecordArray<T>& a, const MediaRecordArray<T>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The negations compare null with null: one null and one record differ, while two nulls pass
    // and skip the comparison of contents.
    if (!a[i] != !b[i]) return false;
    if (a[i] && !(*a[i] == *b[i])) return false;
  }
  return true;
}

template <class T>
void CopyArray(MediaRecordArray<T>& to, const MediaRecordArray<T>& from) {
  // Copying an array onto itself must stop here, because the clear below would empty the source as
  // well.
  if (&to == &from) return;
  to.clear();
  for (const auto& item : from) to.emplace_back(item ? new T(*item) : nullptr);
}

}  // namespace

// These are set by a function call at start-up, so initialisers of globals in other source files
// cannot count on them. kBaseTail is constexpr and therefore ready in time.
const SMediaGuid kMediaTypeVideo = MediaSubtypeFromFourcc(0x73646976);  // "vids"
const SMediaGuid kMediaTypeAudio = MediaSubtypeFromFourcc(0x73647561);  // "auds"
// {05589F80-C356-11CE-BF01-00AA0055595A}
const SMediaGuid kFormatVideoInfo =
    Guid({0x80, 0x9F, 0x58, 0x05, 0x56, 0xC3, 0xCE, 0x11, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A});
// {05589F81-C356-11CE-BF01-00AA0055595A}
const SMediaGuid kFormatWaveFormatEx =
    Guid({0x81, 0x9F, 0x58, 0x05, 0x56, 0xC3, 0xCE, 0x11, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A});

// The lowest byte goes first: 0x73646976 gives 76 69 64 73, which reads "vids". The 12 bytes of
// the tail fill positions 4 to 15.
SMediaGuid MediaSubtypeFromFourcc(DWORD fourcc) {
  SMediaGuid g{};
  for (int i = 0; i < 4; ++i) g[size_t(i)] = BYTE(fourcc >> (8 * i));
  std::memcpy(g.data() + 4, kBaseTail, sizeof kBaseTail);
  return g;
}

// The copy constructor works through this operator. A new field has to be added here, in
// operator== and in both halves of Serialize, or copies and saved movies lose it.
CMediaTypeObj& CMediaTypeObj::operator=(const CMediaTypeObj& other) {
  if (&other == this) return *this;
  majorType = other.majorType;
  subtype = other.subtype;
  fixedSizeSamples = other.fixedSizeSamples;
  temporalCompression = other.temporalCompression;
  sampleSize = other.sampleSize;
  formatType = other.formatType;
  format = other.format;
  return *this;
}

bool CMediaTypeObj::operator==(const CMediaTypeObj& o) const {
  if (&o == this) return true;
  return majorType == o.majorType && subtype == o.subtype && fixedSizeSamples == o.fixedSizeSamples &&
         temporalCompression == o.temporalCompression && sampleSize == o.sampleSize && formatType == o.formatType &&
         format == o.format;
}

void CMediaTypeObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema;
    ar.Write(majorType.data(), 16);
    ar.Write(subtype.data(), 16);
    ar << fixedSizeSamples << temporalCompression << sampleSize;
    ar.Write(formatType.data(), 16);
    ar << DWORD(format.size());
    if (!format.empty()) ar.Write(format.data(), UINT(format.size()));
    return;
  }
  // There is a single layout so far, so the version returned is not used. The reads below must
  // keep the order of the writes above.
  ReadSchemaVersion(ar, kSchema);
  ReadGuid(ar, majorType);
  ReadGuid(ar, subtype);
  ar >> fixedSizeSamples >> temporalCompression >> sampleSize;
  ReadGuid(ar, formatType);
  DWORD n = 0;
  ar >> n;
  format = ReadBytes(ar, n, kMaxFormatSize);
}

// A block shorter than 88 bytes, the size of the whole header, counts as having none. A time per
// frame of 400000 gives 1e7 / 400000 = 25 frames a second; zero or a negative time gives 30.
double CMediaTypeObj::GetFrameRate() const {
  // VIDEOINFOHEADER: two RECTs (32 bytes), bit rate, error rate, then the
  // 64-bit average time per frame.
  if (format.size() < 88) return 30.0;
  LONGLONG perFrame = 0;
  // Copied bytewise because the byte vector promises no LONGLONG object at offset 40, which is 32
  // bytes of rectangles plus two 4-byte rates.
  std::memcpy(&perFrame, format.data() + 40, 8);
  return perFrame > 0 ? 1e7 / double(perFrame) : 30.0;
}

void CSampleDescriptionObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema << DWORD(bytes.size());
    if (!bytes.empty()) ar.Write(bytes.data(), UINT(bytes.size()));
    return;
  }
  ReadSchemaVersion(ar, kSchema);
  DWORD n = 0;
  ar >> n;
  // With n = 0 the bytes are not cleared, so reading into a used record leaves its old contents.
  if (n) bytes = ReadBytes(ar, n, kMaxSize);
}

// Here the first character ends up in the highest byte, the reverse of MediaSubtypeFromFourcc:
// "avc1" gives 0x61766331. Fewer than 8 bytes give 0.
DWORD CSampleDescriptionObj::GetDataFormat() const {
  if (bytes.size() < 8) return 0;
  return DWORD(bytes[4]) << 24 | DWORD(bytes[5]) << 16 | DWORD(bytes[6]) << 8 | bytes[7];
}

void SerializeMediaTypeArray(CArchive& ar, MediaRecordArray<CMediaTypeObj>& items) { SerializeArray(ar, items); }
void SerializeSampleDescriptionArray(CArchive& ar, MediaRecordArray<CSampleDescriptionObj>& items) {
  SerializeArray(ar, items);
}
bool SameMediaRecords(const MediaRecordArray<CMediaTypeObj>& a, const MediaRecordArray<CMediaTypeObj>& b) {
  return SameArrays(a, b);
}
bool SameMediaRecords(const MediaRecordArray<CSampleDescriptionObj>& a,
                      const MediaRecordArray<CSampleDescriptionObj>& b) {
  return SameArrays(a, b);
}
void CopyMediaRecords(MediaRecordArray<CMediaTypeObj>& to, const MediaRecordArray<CMediaTypeObj>& from) {
  CopyArray(to, from);
}
void CopyMediaRecords(MediaRecordArray<CSampleDescriptionObj>& to, const MediaRecordArray<CSampleDescriptionObj>& from) {
  CopyArray(to, from);
}
