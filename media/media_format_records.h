// The stream formats a media object keeps beside its samples: a media type
// (major type, subtype, sample flags and a format block such as a video's
// header or a sound's wave format) and a sample description (an opaque
// block of a movie container). Plain data here: the decoders read the
// samples themselves; these records are kept, compared, copied and stored
// so that movies holding them open and save again unchanged.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/object.h"
#include "platform/types.h"

class CArchive;

using SMediaGuid = std::array<BYTE, 16>;

class CMediaTypeObj : public CObject {
  DECLARE_SERIAL(CMediaTypeObj)
 public:
  static constexpr BYTE kSchema = 1;
  // More format bytes than this are refused when read.
  static constexpr DWORD kMaxFormatSize = 1u << 20;

  CMediaTypeObj() = default;
  CMediaTypeObj(const CMediaTypeObj& other) : CObject() { *this = other; }
  CMediaTypeObj& operator=(const CMediaTypeObj& other);
  bool operator==(const CMediaTypeObj& other) const;

  // Major type, subtype, flags, sample size, format type and format bytes.
  void Serialize(CArchive& ar) override;
  // 1e7 / the average time per frame of a video header at the start of the
  // format block (100-ns units); 30 when that is 0 or missing.
  double GetFrameRate() const;

  SMediaGuid majorType{};
  SMediaGuid subtype{};
  LONG fixedSizeSamples = 1;
  LONG temporalCompression = 0;
  DWORD sampleSize = 1;
  SMediaGuid formatType{};
  std::vector<BYTE> format;
};

class CSampleDescriptionObj : public CObject {
  DECLARE_SERIAL(CSampleDescriptionObj)
 public:
  static constexpr BYTE kSchema = 1;
  static constexpr DWORD kMaxSize = 1u << 20;

  CSampleDescriptionObj() = default;
  CSampleDescriptionObj(const CSampleDescriptionObj& other) : CObject(), bytes(other.bytes) {}
  CSampleDescriptionObj& operator=(const CSampleDescriptionObj& other) = default;
  bool operator==(const CSampleDescriptionObj& other) const { return bytes == other.bytes; }

  // Length and bytes; a stored length of 0 keeps what the record held.
  void Serialize(CArchive& ar) override;
  // The data format (four characters at bytes 4..7 of a description).
  DWORD GetDataFormat() const;

  std::vector<BYTE> bytes;
};

// The GUIDs of the media types the program makes and reads: a FOURCC
// subtype is the FOURCC followed by the bytes of the base GUID.
SMediaGuid MediaSubtypeFromFourcc(DWORD fourcc);
extern const SMediaGuid kMediaTypeVideo;  // "vids"
extern const SMediaGuid kMediaTypeAudio;  // "auds"
extern const SMediaGuid kFormatVideoInfo;
extern const SMediaGuid kFormatWaveFormatEx;

// Arrays of records: a count, then each record as an object of the
// archive (null allowed). Owning vectors.
template <class T>
using MediaRecordArray = std::vector<std::unique_ptr<T>>;
void SerializeMediaTypeArray(CArchive& ar, MediaRecordArray<CMediaTypeObj>& items);
void SerializeSampleDescriptionArray(CArchive& ar, MediaRecordArray<CSampleDescriptionObj>& items);
// Element by element equality (two nulls equal) and deep copies.
bool SameMediaRecords(const MediaRecordArray<CMediaTypeObj>& a, const MediaRecordArray<CMediaTypeObj>& b);
bool SameMediaRecords(const MediaRecordArray<CSampleDescriptionObj>& a,
                      const MediaRecordArray<CSampleDescriptionObj>& b);
void CopyMediaRecords(MediaRecordArray<CMediaTypeObj>& to, const MediaRecordArray<CMediaTypeObj>& from);
void CopyMediaRecords(MediaRecordArray<CSampleDescriptionObj>& to, const MediaRecordArray<CSampleDescriptionObj>& from);
