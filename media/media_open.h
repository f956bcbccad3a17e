// Opening sound and video files into a media object: MP3 files by their
// frames, FLV files by their tags, everything else through the platform's
// decoders. Each answers 0 or the id of the message the importer shows.
#pragma once

#include <functional>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

class CMediaObj;

// Results other than 0.
constexpr UINT kMediaNotSupported = 7185;
constexpr UINT kMediaMp3Empty = 7184;
constexpr UINT kMediaFlvEmbedOnly = 7399;

// The frames of an MP3 file held in memory: the first frame after an ID3v2
// tag (and any junk before it), then every whole frame up to the first
// invalid header; a Xing or Info frame that only describes the file is
// left out. The frame bytes, their sample frames, rate and channels.
struct SMp3Scan {
  size_t start = 0, end = 0;
  long long samples = 0;
  int rate = 0, channels = 0, bitRate = 0, frameSize = 0, frames = 0;
};
bool ScanMp3Frames(const BYTE* data, size_t size, SMp3Scan& scan);

// The media object from the bytes of an MP3 file (7184 without a frame).
UINT OpenMp3Bytes(CMediaObj& media, const BYTE* data, size_t size);
// The media object from the bytes of an FLV file (7185 without a header,
// 7399 when its video can only be embedded); video tags are kept only with
// `withVideo`.
UINT OpenFlvBytes(CMediaObj& media, const BYTE* data, size_t size, bool withVideo);
// The frame size announced by an FLV file's metadata ("width", "height").
bool ReadFlvMetaSize(const BYTE* data, size_t size, int& width, int& height);

// Told, while a movie's pictures are decoded, the share of it done (0..1);
// answers false to stop (the open then fails with kMediaOpenCancelled).
using MediaOpenProgress = std::function<bool(double done)>;
inline constexpr UINT kMediaOpenCancelled = 7102;

// Opens a file by its extension as the import does: FLV and MP3 by their
// own readers, the rest (and what those refuse) through the decoders. An
// FLV file whose video only the decoders read comes through them (with
// `withVideo`); one that they cannot read either answers
// kMediaFlvEmbedOnly with its tags. A failed open leaves the media object
// empty.
UINT OpenMediaFile(CMediaObj& media, const std::string& path, bool withVideo,
                   const MediaOpenProgress& progress = {});
