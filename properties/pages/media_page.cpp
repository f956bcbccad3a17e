/*
 * Reads and changes the media, video settings, streaming flag and external links of the objects it
 * is given. A stream leads to its media character, which holds the media and the coding settings;
 * where details or settings are edited, a character reached through several streams is taken once.
 * The editing functions first check that there is a document and something to work on, then open a
 * DocUpdateScope, log the change and only after that write to the objects. The details editor and
 * the question about adding to the library are callbacks installed from outside.
 */
#include "properties/pages/media_page.h"

#include <algorithm>
#include <cmath>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "base/values/scalar.h"
#include "media/external_obj.h"
#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "media/media_stream_obj.h"
#include "media/video_obj.h"
#include "model/media_cache.h"
#include "platform/docview.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace media_page {

namespace {

constexpr UINT kErrorReadingFile = 6007;
constexpr UINT kImportAborted = 7251;

// Null when the stream has no core or one of another class. The handle ends with this function, so
// the returned pointer keeps nothing alive: it is good only while the stream or another owner
// holds the core.
CMediaCharacter* CharacterOf(const CMediaStreamObj& stream) {
  const CSmartHandle<CMediaCore> core = stream.GetMediaCore();
  return dynamic_cast<CMediaCharacter*>(core.GetPointer());
}

void ReportReadError(const CString& path, UINT error) {
  // This one error ends without a message. For other errors the reason stays empty when the id has
  // no string.
  if (error == kImportAborted) return;
  const CString reason = HasString(error) ? LoadString(error) : CString();
  AfxMessageBox(FormatString(kErrorReadingFile, FileNameOfPath(path), reason), MB_OK | MB_ICONERROR);
}

// Opens the file into a fresh media object; 0 or the error's string id.
UINT OpenInto(CMediaObj& media, const CString& path, bool withVideo) {
  if (path.IsEmpty()) return kMediaNotSupported;
  const UINT error = OpenMediaFile(media, path.ToUtf8(), withVideo);
  // The path is set only after a successful open. It has to be in the fresh object because callers
  // copy that object over the old media, and a later Reload takes the path from there.
  if (error == 0) media.SetPath(path);
  return error;
}

}  // namespace

// Keeps the order of the selection and leaves out null entries and objects of other classes, as
// the cast gives null for both.
std::vector<CMediaStreamObj*> Streams(const std::vector<CDorvoObj*>& objects) {
  std::vector<CMediaStreamObj*> out;
  for (CDorvoObj* o : objects)
    if (auto* s = dynamic_cast<CMediaStreamObj*>(o)) out.push_back(s);
  return out;
}

CString InfoText(const CMediaStreamObj& stream) {
  const CMediaCharacter* character = CharacterOf(stream);
  if (!character) return CString();
  const CMediaObj& media = character->GetMedia();
  CString text = media.GetPath().IsEmpty() ? CString(u"(no source file)") : FileNameOfPath(media.GetPath());
  const double seconds = std::max(media.GetAudioDuration(), media.GetVideoDuration());
  // The time is rounded to tenths before it is split, so that a carry reaches the whole seconds:
  // 12.34 gives 123 and "12.3", and 9.96 gives 100 and "10.0".
  text += CString::FromUtf8("\n" + std::to_string(int(std::lround(seconds * 10)) / 10) + "." +
                            std::to_string(int(std::lround(seconds * 10)) % 10) + " s");
  if (media.HasAudio())
    text += CString::FromUtf8(", " + std::to_string(media.GetSampleRate(0)) + " Hz, " +
                              (media.GetChannels(0) == 1 ? std::string("mono") : std::string("stereo")));
  int width = 0, height = 0;
  // The size is added only when the media can tell it; a video without a known frame size shows
  // just the parts before.
  if (media.HasVideo() && media.GetFrameSize(width, height))
    text += CString::FromUtf8(", " + std::to_string(width) + " x " + std::to_string(height));
  return text;
}

// True when at least one file could be read, even if its content was the same as before. A file
// that fails is reported and skipped, and the other streams still get theirs.
bool Reload(CDorvoDoc* doc, const std::vector<CMediaStreamObj*>& streams) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || streams.empty()) return false;
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  root->LogChange(CString(u"Reload content"));
  bool any = false;
  for (CMediaStreamObj* stream : streams) {
    CMediaCharacter* character = stream ? CharacterOf(*stream) : nullptr;
    if (!character) continue;
    const CString path = character->GetMedia().GetPath();
    CMediaObj fresh;
    const UINT error = OpenInto(fresh, path, stream->IsVideoObj());
    if (error != 0) {
      ReportReadError(path, error);
      continue;
    }
    // Equal content is not copied, so an unchanged file does not mark its stream as modified.
    if (!fresh.IsEqual(character->GetMedia())) {
      character->EditMedia().Copy(fresh);
      stream->Invalidate();
      stream->SetModifiedUp();
    }
    any = true;
  }
  return any;
}

namespace {
// The local static is constructed on first use, so SetDetailsEditor can run even during static
// initialization in another source file. Until it has run the editor is empty, and
// EditMediaCharacters returns false.
DetailsEditor& TheDetailsEditor() {
  static DetailsEditor editor;
  return editor;
}
}  // namespace

void SetDetailsEditor(DetailsEditor editor) { TheDetailsEditor() = std::move(editor); }

namespace {

// The bytes of the pictures the movie's compiles coded of one video and
// kept: the placed object's own (when given), else any object's of that
// character; -1 when none are kept.
long long CodedVideoBytes(CDocObj* root, const std::vector<CMediaCharacter*>& live, const CDorvoObj* placed) {
  MediaCache* cache = root ? root->GetMediaCache() : nullptr;
  // A size makes sense for a single video only, so a selection with several characters gets -1.
  if (!cache || live.size() != 1) return -1;
  const ULONGLONG core = live.front()->GetObjectId().GetSerial();
  std::shared_ptr<MediaCacheObj> entry;
  if (placed) entry = cache->Find(MediaCache::kVideo, placed->GetObjectId().GetSerial(), core);
  if (!entry) entry = cache->FindCore(MediaCache::kVideo, core);
  const auto* video = dynamic_cast<const MediaCacheObjVideo*>(entry.get());
  return video ? (long long)video->GetTotalSize() : -1;
}

// The details editor on working copies of `live`; after OK the media that
// differ take their copies as one undo entry, and `touched` marks what
// shows them. False when nothing changed.
bool EditMediaCharacters(CDorvoDoc* doc, const std::vector<CMediaCharacter*>& live, const CDorvoObj* placed,
                         const std::function<void()>& touched) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || live.empty() || !TheDetailsEditor()) return false;
  // The dialog edits copies; the media the movie shows change only on OK.
  std::vector<CSmartHandle<CMediaCore>> copies;
  // The handles in `copies` own the working characters; `working` holds the same ones as plain
  // pointers for the editor. Both follow the order of `live`, so index i means the same medium in
  // each list.
  std::vector<CMediaCharacter*> working;
  for (CMediaCharacter* c : live) {
    auto* copy = new CMediaCharacter();
    copies.emplace_back(copy);
    copy->Copy(*c);
    working.push_back(copy);
  }
  if (!TheDetailsEditor()(live, working, CodedVideoBytes(root, live, placed))) return false;
  // The differences are collected before anything is logged, so OK without a change leaves no undo
  // entry. With three media and only the second edited, `changed` holds just index 1.
  std::vector<size_t> changed;
  for (size_t i = 0; i < live.size(); ++i)
    if (!live[i]->IsEqual(working[i])) changed.push_back(i);
  if (changed.empty()) return false;
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  root->LogChange(CString(u"Modified media properties"));
  for (size_t i : changed) live[i]->Copy(*working[i]);
  touched();
  root->UpdateAllViews();
  return true;
}

// Without this check a character shared by two streams would get two working copies, and edits to
// one could overwrite edits to the other.
void AddMediaOnce(std::vector<CMediaCharacter*>& list, CMediaCharacter* c) {
  if (c && std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

}  // namespace

bool EditDetails(CDorvoDoc* doc, const std::vector<CMediaStreamObj*>& streams) {
  std::vector<CMediaCharacter*> live;
  for (CMediaStreamObj* stream : streams)
    if (stream) AddMediaOnce(live, CharacterOf(*stream));
  // A single stream is passed along so that the coded size can be that object's own. With several
  // streams CodedVideoBytes falls back on any entry kept for the character. After a change all the
  // streams are marked, since they may show the same character.
  return EditMediaCharacters(doc, live, streams.size() == 1 ? streams.front() : nullptr, [&] {
    for (CMediaStreamObj* stream : streams)
      if (stream) stream->SetModifiedUp();
  });
}

bool EditItemDetails(CDorvoDoc* doc, const std::vector<CMediaContentObj*>& items) {
  std::vector<CMediaCharacter*> live;
  for (CMediaContentObj* item : items)
    if (item) AddMediaOnce(live, item->GetCharacter());
  // Library items have no placed object to look up, hence the null.
  return EditMediaCharacters(doc, live, nullptr, [&] {
    for (CMediaContentObj* item : items)
      if (item) item->SetModifiedUp();
  });
}

// Reads the file once and copies the result into each stream's character. The first stream decides
// whether video is wanted, and entries must not be null. The file is opened before the change is
// logged, so a failed read leaves the document and its log as they were.
bool Import(CDorvoDoc* doc, const std::vector<CMediaStreamObj*>& streams, const CString& path) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || streams.empty()) return false;
  CMediaObj fresh;
  const bool video = streams.front()->IsVideoObj();
  if (const UINT error = OpenInto(fresh, path, video)) {
    ReportReadError(path, error);
    return false;
  }
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  root->LogChange(CString(u"Import media"));
  for (CMediaStreamObj* stream : streams) {
    CMediaCharacter* character = CharacterOf(*stream);
    if (!character) continue;
    character->EditMedia().Copy(fresh);
    // This has to follow the copy, so that the settings are taken from the new medium and not from
    // the one it replaces.
    character->TakeSettingsFromSource();
    stream->Invalidate();
    stream->SetModifiedUp();
  }
  return true;
}

namespace {

// Reading and applying both use this list, so the settings shown and the settings written concern
// the same characters.
std::vector<CMediaCharacter*> VideoCharacters(const std::vector<CMediaStreamObj*>& streams) {
  std::vector<CMediaCharacter*> out;
  for (CMediaStreamObj* stream : streams)
    if (CMediaCharacter* c = stream && stream->IsVideoObj() ? CharacterOf(*stream) : nullptr)
      if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

}  // namespace

VideoSettingsValues ReadVideoSettings(const std::vector<CMediaStreamObj*>& streams) {
  VideoSettingsValues v;
  // Counts characters, not streams: two streams with the same character give one video.
  for (CMediaCharacter* c : VideoCharacters(streams)) {
    ++v.videos;
    v.codec.Take(c->GetVideoCodec());
    v.compression.Take(c->GetQualityMode());
    v.quality.Take(c->GetQuality());
    v.bitRate.Take(c->GetBitRate());
    v.keyframeSeconds.Take(c->GetKeyframeInterval());
    v.exhaustiveSearch.Take(c->IsDeepMotion());
  }
  return v;
}

bool ApplyVideoSettings(CDorvoDoc* doc, const std::vector<CMediaStreamObj*>& streams, const VideoSettingsEdits& edits) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  const std::vector<CMediaCharacter*> videos = VideoCharacters(streams);
  if (!root || videos.empty()) return false;
  // Any codec value other than kCodecScreen is treated as kCodecH263.
  const int codec = edits.codec.value == CMediaCharacter::kCodecScreen ? int(CMediaCharacter::kCodecScreen)
                                                                         : int(CMediaCharacter::kCodecH263);
  // The values are limited before they are compared. A quality of 150 becomes 100, so a video
  // already at 100 does not count as changed.
  const int compression = std::clamp(edits.compression.value, 0, 6);
  const int quality = std::clamp(edits.quality.value, 0, 100);
  const int bitRate = std::clamp(edits.bitRate.value, 1, 100000);
  // Clamping would let a NaN through, because comparisons with it are false, and it would then
  // differ from any stored interval. Such a value becomes 1.0 instead, as does an infinite one.
  const double keyframes = std::isfinite(edits.keyframeSeconds.value)
                               ? std::clamp(edits.keyframeSeconds.value, 0.01, 3600.0)
                               : 1.0;
  auto differs = [&](const CMediaCharacter& c) {
    return (edits.codec.set && c.GetVideoCodec() != codec) ||
           (edits.compression.set && c.GetQualityMode() != compression) ||
           (edits.quality.set && c.GetQuality() != quality) || (edits.bitRate.set && c.GetBitRate() != bitRate) ||
           (edits.keyframeSeconds.set && c.GetKeyframeInterval() != keyframes) ||
           (edits.exhaustiveSearch.set && c.IsDeepMotion() != edits.exhaustiveSearch.value);
  };
  // One video that differs is enough to go on; the loop below then sets the edited values on all
  // of them. Fields whose `set` is false are never written, so mixed values survive.
  if (std::none_of(videos.begin(), videos.end(), [&](CMediaCharacter* c) { return differs(*c); })) return false;
  DocUpdateScope scope(doc);
  root->LogChange(CString(u"Change video settings"));
  for (CMediaCharacter* c : videos) {
    if (edits.codec.set) c->SetVideoCodec(codec);
    if (edits.compression.set) c->SetQualityMode(compression);
    if (edits.quality.set) c->SetQuality(quality);
    if (edits.bitRate.set) c->SetBitRate(bitRate);
    if (edits.keyframeSeconds.set) c->SetKeyframeInterval(keyframes);
    if (edits.exhaustiveSearch.set) c->SetDeepMotion(edits.exhaustiveSearch.value);
  }
  for (CMediaStreamObj* stream : streams)
    if (stream && stream->IsVideoObj()) stream->SetModifiedUp();
  return true;
}

Mixed<bool> ReadStreaming(const std::vector<CMediaStreamObj*>& streams) {
  Mixed<bool> v;
  for (CMediaStreamObj* s : streams)
    if (auto* video = dynamic_cast<CVideoObj*>(s)) v.Take(video->IsStreaming());
  return v;
}

bool ApplyStreaming(CDorvoDoc* doc, const std::vector<CMediaStreamObj*>& streams, bool on) {
  if (!doc || !doc->GetDocObj()) return false;
  std::vector<CDorvoObj*> changing;
  for (CMediaStreamObj* s : streams) {
    auto* video = dynamic_cast<CVideoObj*>(s);
    // Videos that already have the wanted state or are read-only are left out here, so they are
    // neither logged nor marked as modified.
    if (video && video->IsStreaming() != on && !video->ArePropertiesReadonlyOrLinked()) changing.push_back(video);
  }
  if (changing.empty()) return false;
  DocUpdateScope scope(doc);
  page_edit::LogPageChange(changing);
  for (CDorvoObj* o : changing) {
    // The cast is sound because only CVideoObj pointers were put into `changing`; the list has the
    // base type for LogPageChange.
    static_cast<CVideoObj*>(o)->SetStreaming(on);
    o->SetModifiedUp();
  }
  return true;
}

std::vector<CExternalObj*> Externals(const std::vector<CDorvoObj*>& objects) {
  std::vector<CExternalObj*> out;
  for (CDorvoObj* o : objects)
    if (auto* e = dynamic_cast<CExternalObj*>(o)) out.push_back(e);
  return out;
}

namespace {

// Rounds to steps of a twentieth of a pixel: 100.33 * 20 is 2006.6, which rounds to 2007 and gives
// 100.35. The divisor 20.0 keeps the division from dropping the fraction.
double Twentieths(double pixels) { return ClampRound(pixels * 20) / 20.0; }

}  // namespace

ExternalValues ReadExternal(const CExternalObj& edited) {
  ExternalValues v;
  v.url = edited.GetUrl();
  v.width = Twentieths(edited.GetDisplayWidth());
  v.height = Twentieths(edited.GetDisplayHeight());
  v.autoPlay = edited.IsAutoPlay();
  v.automatic = edited.IsAutomaticScript();
  v.readOnly = edited.ArePropertiesReadonlyOrLinked();
  return v;
}

// The enabling builds up in steps: the address needs the automatic script, and auto-play also
// needs an address. With automatic on and an empty address, the address field is open but
// auto-play is not. Read-only closes everything.
ExternalLook ExternalLookOf(const ExternalValues& v) {
  ExternalLook look;
  look.automaticEnabled = look.sizeEnabled = !v.readOnly;
  look.urlEnabled = v.automatic && !v.readOnly;
  look.autoPlayEnabled = look.urlEnabled && !v.url.IsEmpty();
  return look;
}

// Sizes are compared with a tiny tolerance so that floating-point noise does not count as an edit.
bool IsExternalModified(const ExternalValues& v, const CExternalObj& edited) {
  return v.url != edited.GetUrl() || std::fabs(v.width - edited.GetDisplayWidth()) > 1e-10 ||
         std::fabs(v.height - edited.GetDisplayHeight()) > 1e-10 || v.autoPlay != edited.IsAutoPlay() ||
         v.automatic != edited.IsAutomaticScript();
}

bool ApplyExternal(CDorvoDoc* doc, const std::vector<CExternalObj*>& objects, CExternalObj& edited,
                   const ExternalValues& v) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || v.readOnly || !IsExternalModified(v, edited)) return false;
  // What the page changed, measured against the edited object before any
  // object takes it.
  const bool url = v.url != edited.GetUrl();
  const bool width = std::fabs(v.width - edited.GetDisplayWidth()) > 1e-10;
  const bool height = std::fabs(v.height - edited.GetDisplayHeight()) > 1e-10;
  const bool autoPlay = v.autoPlay != edited.IsAutoPlay();
  CString folder = root->GetMovieFolder();
  // The folder gets a closing slash unless it is empty; an empty folder stays empty and does not
  // turn into the root "/".
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u"/";
  DocUpdateScope scope(doc);
  root->LogChange(CString(u"Changes to ") + edited.GetName());
  std::vector<CExternalObj*> targets;
  for (CExternalObj* o : objects)
    if (o && o != &edited) targets.push_back(o);
  // The edited object is left out of the loop above and added here, so it is written once and
  // last, even if `objects` contains it.
  targets.push_back(&edited);
  for (CExternalObj* o : targets) {
    if (o->ArePropertiesReadonlyOrLinked()) continue;
    if (url) o->SetUrlRelativeTo(v.url, folder);
    if (width) o->SetDisplayWidth(v.width);
    if (height) o->SetDisplayHeight(v.height);
    // Unlike the other values this one has no change flag: every writable target ends up with the
    // page's setting.
    o->SetAutomaticScript(v.automatic);
    if (autoPlay) o->SetAutoPlay(v.autoPlay);
    o->SetModifiedUp();
  }
  return true;
}

}  // namespace media_page

// ---- the library sounds and videos of the page ----

namespace media_page {

namespace {

CMediaCharacter* OwnCharacterOf(CMediaStreamObj& object) {
  return dynamic_cast<CMediaCharacter*>(object.GetMediaCore(true).GetPointer());
}

constexpr UINT kAlreadyInstance = 7027;

AddToLibraryAsker& TheAddToLibraryAsker() {
  static AddToLibraryAsker ask;
  return ask;
}

}  // namespace

void SetAddToLibraryAsker(AddToLibraryAsker ask) { TheAddToLibraryAsker() = std::move(ask); }
const AddToLibraryAsker& GetAddToLibraryAsker() { return TheAddToLibraryAsker(); }

// A medium with both picture and sound fits a video object but not a sound object, which takes
// only media without video.
bool Fits(const CMediaStreamObj& object, const CMediaContentObj& item) {
  return object.IsVideoObj() ? item.HasVideo() : item.HasAudio() && !item.HasVideo();
}

// An object that is already linked is linked to the new item. An unlinked one gets a copy of the
// item's medium in its own character and stays unlinked. Nothing happens when both already share
// one character.
bool TakeLibraryMedium(CDorvoDoc* doc, CMediaStreamObj& object, CMediaContentObj& item) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || !Fits(object, item)) return false;
  if (!object.GetLibraryName().IsEmpty()) return LinkToLibraryMedium(doc, object, &item);
  CMediaCharacter* own = OwnCharacterOf(object);
  CMediaCharacter* source = item.GetCharacter();
  if (!own || !source || own == source) return false;
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  object.LogChange(CString(u"Change fill of ") + object.GetNameOrTypeName() + CString(u" to ") + item.GetName());
  object.Invalidate();
  own->Copy(*source);
  object.SetModifiedUp();
  root->UpdateAllViews();
  return true;
}

bool LinkToLibraryMedium(CDorvoDoc* doc, CMediaStreamObj& object, const CMediaContentObj* item) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  const CString name = item ? item->GetName() : CString();
  // A null item means unlinking and gives an empty name, so unlinking an object without a link
  // stops here, as does linking to the name it already has.
  if (!root || (item && !Fits(object, *item)) || object.GetLibraryName() == name) return false;
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  // The same words for linking and unlinking.
  const CString shown = item ? name : object.GetLibraryName();
  // `shown` was read before SetLibraryName below, because after unlinking the old name could no
  // longer be had from the object.
  object.LogChange(CString(u"Link ") + object.GetNameOrTypeName() + CString(u" fill to ") + shown);
  object.Invalidate();
  object.SetLibraryName(name);
  object.SetModifiedUp();
  root->UpdateAllViews();
  return true;
}

bool AddMediaToLibrary(CDorvoDoc* doc, CMediaStreamObj& object,
                       const std::function<bool(CString& name, bool& link)>& ask) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || !ask) return false;
  if (!object.GetLibraryLinkName().IsEmpty()) {
    AfxMessageBox(kAlreadyInstance, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // The handle is held to the end of the function, so the core stays alive while an old library
  // medium is deleted. The new item receives this same core, not a copy.
  const CSmartHandle<CMediaCore> core = object.GetMediaCore(false);
  auto* character = dynamic_cast<CMediaCharacter*>(core.GetPointer());
  if (!character) return false;
  const CString proposal = FileNameOfPath(character->GetMedia().GetPath());
  CString name;
  bool link = false;
  // Each round starts again from the file name with the link off. A name of blanks is empty after
  // Trim and brings the question back; the loop ends with a usable name or when `ask` returns
  // false.
  for (;;) {
    name = proposal;
    link = false;
    if (!ask(name, link)) return false;
    name.Trim();
    if (!name.IsEmpty()) break;
    AfxMessageBox(CString(u"Content name must not be empty!"), MB_OK | MB_ICONINFORMATION);
  }
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  root->LogChange(CString(u"Add fill ") + name + CString(u" to library"));
  CContentList* library = root->EnsureLibrary();
  // A library medium of that name gives way (the dialog asked first).
  if (CDorvoObj* old = root->FindLibraryContent(name, RUNTIME_CLASS(CMediaContentObj))) {
    if (POSITION at = library->FindChild(old)) library->DeleteChildAt(at);
  }
  auto* item = new CMediaContentObj();
  library->AddChildTail(item);
  item->SetCore(core);
  item->SetName(name);
  // The link goes by name, so it is set once the item of that name is in the library.
  if (link) object.SetLibraryName(name);
  root->SetModifiedUp();
  root->UpdateAllViews();
  return true;
}

}  // namespace media_page
