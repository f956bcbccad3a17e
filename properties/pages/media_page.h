// The sound and video page of the Object panel: where a sound or video
// object's media comes from (its file and what it holds), reading the media
// again from that file and importing another file into the object. Each
// change is one undo entry; a file that cannot be read leaves the media as
// it was and says why. No toolkit header.
#pragma once

#include <functional>
#include <vector>

#include "platform/cstring.h"
#include "properties/page_values.h"

class CDorvoDoc;
class CDorvoObj;
class CExternalObj;
class CMediaCharacter;
class CMediaContentObj;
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

// "Details...": the media settings dialog edits working copies of the
// objects' media (one per medium, the live ones beside them) and answers
// false on Cancel. The program installs the dialog; without one Details
// does nothing.
// With one video, `codedBytes` is the size of its pictures as the movie's
// last compile coded them, when they are kept (-1 otherwise).
using DetailsEditor = std::function<bool(const std::vector<CMediaCharacter*>& live,
                                         const std::vector<CMediaCharacter*>& working, long long codedBytes)>;
void SetDetailsEditor(DetailsEditor editor);
// Opens the objects' media in the details editor; after OK the media that
// differ take their working copies as one undo entry "Modified media
// properties". False when nothing changed.
bool EditDetails(CDorvoDoc* doc, const std::vector<CMediaStreamObj*>& streams);
// The same for library sounds and videos.
bool EditItemDetails(CDorvoDoc* doc, const std::vector<CMediaContentObj*>& items);

// ---- the library sounds and videos of the page ----
// Whether a library medium fits the object: a sound object takes library
// items with sound, a video object those with pictures.
bool Fits(const CMediaStreamObj& object, const CMediaContentObj& item);
// A library medium picked for the object: an object not linked to the
// library takes a copy of its media ("Change fill of <object> to <item>");
// a linked one is linked to the picked item instead. False when nothing
// changed (the item does not fit, or the object has no media of its own).
bool TakeLibraryMedium(CDorvoDoc* doc, CMediaStreamObj& object, CMediaContentObj& item);
// Links the object to the library item by name, or with null unlinks it
// ("Link <object> fill to <item>"); false when nothing changed.
bool LinkToLibraryMedium(CDorvoDoc* doc, CMediaStreamObj& object, const CMediaContentObj* item);
// The object's media as a new library sound or video: `ask` gets the name
// proposed (the media file's name) and answers false on Cancel, with `link`
// set when the object is to be linked to the new item. An empty name is
// refused with "Content name must not be empty!" and asked again; an
// object that is itself an instance of a library item says "This is
// already an instance!". A library medium of the same name is replaced.
// One undo entry "Add fill <name> to library".
bool AddMediaToLibrary(CDorvoDoc* doc, CMediaStreamObj& object,
                       const std::function<bool(CString& name, bool& link)>& ask);
// How the page asks that name: the program installs the Add to Library
// dialog; without it nothing is added.
using AddToLibraryAsker = std::function<bool(CString& name, bool& link)>;
void SetAddToLibraryAsker(AddToLibraryAsker ask);
const AddToLibraryAsker& GetAddToLibraryAsker();

// How the selected videos' pictures are compressed for the movie: the
// codec (H.263 or screen video), the compression (0 a quality, 1 a bit
// rate, 2..6 fixed rates), the quality (0..100), the bit rate (kbit/s), the
// time between key frames and whether motion vectors are searched
// exhaustively. Fields the videos differ in are undetermined.
struct VideoSettingsValues {
  int videos = 0;
  Mixed<int> codec, compression, quality, bitRate;
  Mixed<double> keyframeSeconds;
  Mixed<bool> exhaustiveSearch;
};
struct VideoSettingsEdits {
  Edit<int> codec, compression, quality, bitRate;
  Edit<double> keyframeSeconds;
  Edit<bool> exhaustiveSearch;
};
// The fixed rates of the compression choice, in its order after the first
// two (bytes per second).
inline constexpr int kVideoFixedRates[] = {7000, 8000, 64000, 192000, 384000};
VideoSettingsValues ReadVideoSettings(const std::vector<CMediaStreamObj*>& streams);
// Writes the set fields to every video's media, within their ranges
// (quality 0..100, bit rate 1..100000, key frames 0.01..3600 s, codec H.263
// or screen video): one undo entry "Change video settings"; false and no
// entry when no value changes.
bool ApplyVideoSettings(CDorvoDoc* doc, const std::vector<CMediaStreamObj*>& streams, const VideoSettingsEdits& edits);

// The "Streaming" box of the selected videos: on or off when they agree,
// undetermined when they differ (nothing seen without a video).
Mixed<bool> ReadStreaming(const std::vector<CMediaStreamObj*>& streams);
// Turns streaming on or off for every video whose properties may change
// (locked and library-linked ones are left alone): one undo entry
// "Changes to " and the video's name (or their parent's); false and no
// entry when no video changes.
bool ApplyStreaming(CDorvoDoc* doc, const std::vector<CMediaStreamObj*>& streams, bool on);

// The external media page: the URL, auto-play, automatic scripting and
// the size on the stage of the external media objects selected, shown from
// the one being edited (the first). The size is in pixels, rounded to
// twentieths.
std::vector<CExternalObj*> Externals(const std::vector<CDorvoObj*>& objects);
struct ExternalValues {
  CString url;
  double width = 0, height = 0;
  bool autoPlay = true;
  bool automatic = true;
  // The object's properties are locked or linked: nothing can be changed.
  bool readOnly = false;
};
ExternalValues ReadExternal(const CExternalObj& edited);
// What the page lets the user change: without automatic scripting the URL
// and auto-play rest (the object is no script target then); auto-play
// needs a URL.
struct ExternalLook {
  bool urlEnabled = false, autoPlayEnabled = false, sizeEnabled = false, automaticEnabled = false;
};
ExternalLook ExternalLookOf(const ExternalValues& v);
bool IsExternalModified(const ExternalValues& v, const CExternalObj& edited);
// Writes the page into the objects, `edited` last, as one undo entry
// "Changes to " and the edited object's name: the URL (relative to the
// movie's folder when inside it), the size and auto-play reach an object
// only where the page changed them from `edited`; automatic scripting
// reaches every one. Locked objects are left alone. False when nothing
// changed.
bool ApplyExternal(CDorvoDoc* doc, const std::vector<CExternalObj*>& objects, CExternalObj& edited,
                   const ExternalValues& v);

}  // namespace media_page
