#include "properties/pages/media_page.h"

#include <cmath>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "media/media_stream_obj.h"
#include "platform/docview.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace media_page {

namespace {

constexpr UINT kErrorReadingFile = 6007;
constexpr UINT kImportAborted = 7251;

CMediaCharacter* CharacterOf(const CMediaStreamObj& stream) {
  const CSmartHandle<CMediaCore> core = stream.GetMediaCore();
  return dynamic_cast<CMediaCharacter*>(core.GetPointer());
}

void ReportReadError(const CString& path, UINT error) {
  if (error == kImportAborted) return;
  const CString reason = HasString(error) ? LoadString(error) : CString();
  AfxMessageBox(FormatString(kErrorReadingFile, FileNameOfPath(path), reason), MB_OK | MB_ICONERROR);
}

// Opens the file into a fresh media object; 0 or the error's string id.
UINT OpenInto(CMediaObj& media, const CString& path, bool withVideo) {
  if (path.IsEmpty()) return kMediaNotSupported;
  const UINT error = OpenMediaFile(media, path.ToUtf8(), withVideo);
  if (error == 0) media.SetPath(path);
  return error;
}

}  // namespace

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
  text += CString::FromUtf8("\n" + std::to_string(int(std::lround(seconds * 10)) / 10) + "." +
                            std::to_string(int(std::lround(seconds * 10)) % 10) + " s");
  if (media.HasAudio())
    text += CString::FromUtf8(", " + std::to_string(media.GetSampleRate(0)) + " Hz, " +
                              (media.GetChannels(0) == 1 ? std::string("mono") : std::string("stereo")));
  int width = 0, height = 0;
  if (media.HasVideo() && media.GetFrameSize(width, height))
    text += CString::FromUtf8(", " + std::to_string(width) + " x " + std::to_string(height));
  return text;
}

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
    if (!fresh.IsEqual(character->GetMedia())) {
      character->EditMedia().Copy(fresh);
      stream->Invalidate();
      stream->SetModifiedUp();
    }
    any = true;
  }
  return any;
}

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
    character->TakeSettingsFromSource();
    stream->Invalidate();
    stream->SetModifiedUp();
  }
  return true;
}

}  // namespace media_page
