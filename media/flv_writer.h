// FLV files from a media object: its sound and video samples as FLV tags in
// time order, after an onMetaData script tag with the duration, picture
// size, frame rate and codecs.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

class CMediaObj;

// The file's bytes; empty when the media has neither sound nor video.
std::vector<BYTE> BuildFlvFile(const CMediaObj& media);
// Writes the file whole or not at all (a file already at `path` is
// replaced only when the new one is complete). False with a reason.
bool WriteFlvFile(const CMediaObj& media, const std::string& path, std::string& error);
