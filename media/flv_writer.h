// FLV files from a media object: its sound and video samples as FLV tags in
// time order, after an onMetaData script tag with the duration, picture
// size, frame rate and codecs.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CMediaCharacter;
class CMediaObj;

// What the onMetaData tag says beyond the media's own figures.
struct SFlvMetadata {
  // Navigation cue points (seconds); the "cuePoints" array is written only
  // with `withCuePoints`.
  bool withCuePoints = false;
  std::vector<double> cuePoints;
  // "dvTitle": the file's name without folder and extension.
  CString title;
  // "audiocodecid": the sound compression (-1: the first sound sample's).
  int audioCodec = -1;
  // "metadatadate" and "creationdate" (0: now).
  std::time_t created = 0;
};

// The file's bytes; empty when the media has neither sound nor video. The
// onMetaData tag comes first with the creator, dates, duration, picture
// size, frame rate, codecs, the last (key frame) times, the file, video,
// sound and metadata sizes and data rates, the title and the cue points.
std::vector<BYTE> BuildFlvFile(const CMediaObj& media, const SFlvMetadata* metadata = nullptr);
// Writes the file whole or not at all (a file already at `path` is
// replaced only when the new one is complete). False with a reason.
bool WriteFlvFile(const CMediaObj& media, const std::string& path, std::string& error,
                  const SFlvMetadata* metadata = nullptr);

// The cue points of a conversion of `frames` frames at `frameRate`: mode 0
// at the first, the last and every `keyInterval`-th frame; mode 1 at the
// first frame that reaches each multiple of `interval` seconds; none in
// other modes (`written` false).
std::vector<double> FlvCuePointTimes(int mode, double interval, int frames, double frameRate, int keyInterval,
                                     bool& written);
// The same as frame numbers.
std::vector<int> FlvCuePointFrames(int mode, double interval, int frames, double frameRate, int keyInterval,
                                   bool& written);

// Converts a media character into an FLV file to play beside the movie:
// its video coded as its settings say (Sorenson H.263 or screen video, one
// picture per frame at `frameRate`, key frames at its interval) and its
// sound samples as they are, and the cue points its navigation settings
// ask for. False with a reason; the file is written whole or not at all.
bool ConvertToFlv(const CMediaCharacter& core, double frameRate, const std::string& path, std::string& error);
