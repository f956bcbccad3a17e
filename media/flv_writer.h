// FLV files from a media object: its sound and video samples as FLV tags in
// time order, after an onMetaData script tag with the duration, picture
// size, frame rate and codecs.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

class CMediaCharacter;
class CMediaObj;

// The file's bytes; empty when the media has neither sound nor video.
std::vector<BYTE> BuildFlvFile(const CMediaObj& media);
// Writes the file whole or not at all (a file already at `path` is
// replaced only when the new one is complete). False with a reason.
bool WriteFlvFile(const CMediaObj& media, const std::string& path, std::string& error);

// Converts a media character into an FLV file to play beside the movie:
// its video coded as its settings say (Sorenson H.263 or screen video, one
// picture per frame at `frameRate`, key frames at its interval) and its
// sound samples as they are. False with a reason; the file is written
// whole or not at all.
bool ConvertToFlv(const CMediaCharacter& core, double frameRate, const std::string& path, std::string& error);
