// The sound and video page of the Object panel: where a sound or video
// object's media comes from (its file and what it holds), reading the media
// again from that file and importing another file into the object. Each
// change is one undo entry; a file that cannot be read leaves the media as
// it was and says why. No toolkit header.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CDorvoDoc;
class CDorvoObj;
class CMediaStreamObj;

namespace media_page {

// The sound and video objects among the objects.
std::vector<CMediaStreamObj*> Streams(const std::vector<CDorvoObj*>& objects);
// The page's information text: the source file's name, then what the media
// holds (length, sound rate and channels, picture size); empty without
// media.
CString InfoText(const CMediaStreamObj& stream);
// Reads each object's media again from its source file, after one undo
// entry "Reload content". A file that cannot be read shows "Error reading
// file: " with the reason (an aborted import shows nothing) and keeps the
// old media. True when at least one object was reloaded.
bool Reload(CDorvoDoc* doc, const std::vector<CMediaStreamObj*>& streams);
// Opens `path` into every object's media (one undo entry "Import media");
// false and a message when the file cannot be read, nothing changed then.
bool Import(CDorvoDoc* doc, const std::vector<CMediaStreamObj*>& streams, const CString& path);

}  // namespace media_page
