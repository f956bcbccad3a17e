// Sound and video files into the movie: the file becomes a library sound or
// video (its media shared with every identical one already in memory) and,
// unless it goes to the library only, a sound or video object on the
// current timeline that plays the library item.
#include "document/doc_obj.h"
#include "media/audio_obj.h"
#include "media/external_obj.h"
#include "media/import_settings.h"
#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "media/video_obj.h"
#include "platform/resources.h"
#include "script/compiler/compile_script.h"

namespace {

// The player class of external videos is written from its script by the
// script compiler, which sits above the media objects that need it.
const bool kExternalPlayerClassCompilerInstalled = [] {
  SetExternalPlayerClassCompiler([](const CString& script, int swfVersion, std::vector<BYTE>& actions) {
    return CompileScriptActions(script, swfVersion, actions);
  });
  return true;
}();

// The import's answer when the user cancelled: no message.
constexpr UINT kVideoImportCancelled = 7102;

CString TitleOf(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  CString name = path.Mid(slash + 1);
  const int dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

// A library name no other medium has (an equivalent item may share it: the
// library keeps one of the two).
CString FreeMediaName(CDocObj& root, const CString& wanted) {
  const CString base = wanted.IsEmpty() ? CString(u"sound") : wanted;
  CString name = base;
  for (int n = 2; root.FindLibraryMedia(name); ++n) name = base + CString(u" ") + CString::FromUtf8(std::to_string(n));
  return name;
}

}  // namespace

CDorvoObj* CDocObj::InsertSoundFile(const CString& path, bool toLibrary, UINT& messageId, bool& batchSelect) {
  messageId = kMediaNotSupported;
  CDorvoObj* target = GetImportTimeline();
  if (!target && !toLibrary) return nullptr;
  auto* core = new CMediaCharacter(this);
  CSmartHandle<CMediaCore> handle(core);
  const UINT opened = OpenMediaFile(core->EditMedia(), path.ToUtf8(), false);
  if (opened != 0 || !core->GetMedia().HasAudio()) {
    // Nothing is placed; the importer shows the message.
    messageId = opened ? opened : kMediaNotSupported;
    return nullptr;
  }
  core->ShareIdenticalMedia();
  core->TakeSettingsFromSource();
  SaveUndoStateWithLibrary(CString(u"Import ") + path, false, 0);

  auto* item = new CMediaContentObj();
  item->SetCore(handle);
  item->SetName(FreeMediaName(*this, TitleOf(path)));
  CDorvoObj* kept = AddImportToLibrary(item);
  messageId = 0;
  if (toLibrary) return kept;

  auto* sound = new CAudioObj(target);
  sound->SetName(kept->GetName());
  sound->SetParent(target);
  target->AddChildHead(sound);
  sound->SetLibraryName(kept->GetName());
  target->SelectOnly(sound, true);
  batchSelect = true;
  return sound;
}

CDorvoObj* CDocObj::InsertVideoFile(const CString& path, bool toLibrary, UINT& messageId, bool& batchSelect) {
  messageId = kMediaNotSupported;
  CDorvoObj* target = GetImportTimeline();
  if (!target && !toLibrary) return nullptr;
  auto* core = new CMediaCharacter(this);
  CSmartHandle<CMediaCore> handle(core);
  const UINT opened = OpenMediaFile(core->EditMedia(), path.ToUtf8(), true);
  if (opened != 0) {
    messageId = opened;
    return nullptr;
  }
  if (!core->GetMedia().HasVideo()) {
    // A file with sound only is a sound.
    return InsertSoundFile(path, toLibrary, messageId, batchSelect);
  }
  core->ShareIdenticalMedia();
  core->TakeSettingsFromSource();
  // Pictures decoded from other formats are kept losslessly as screen
  // video and exported as Sorenson H.263; VP6 can only pass through.
  const int source = core->GetMedia().GetVideoCodec();
  core->SetVideoCodec(source == CMediaCharacter::kCodecVp6 ? source : int(CMediaCharacter::kCodecH263));
  // The user chooses the format and settings first (one file at a time:
  // a batch of files keeps each source's own settings).
  if (const auto& ask = import_settings::GetVideoImportAsker(); ask && !m_bImportBatch) {
    import_settings::SVideoImportAnswer answer;
    if (!ask(*core, path, answer)) {
      messageId = kVideoImportCancelled;
      return nullptr;
    }
    // The asker converted the video into an FLV file beside the movie: an
    // external media object of the video's size plays it.
    if (answer.importAs == import_settings::kExternalFlv && !toLibrary) {
      int width = 0, height = 0;
      core->GetMedia().GetFrameSize(width, height);
      SaveUndoStateWithoutLibrary(CString(u"Import ") + path, false, 0);
      auto* external = new CExternalObj(target);
      external->SetSize(width, height);
      CString folder = m_movieFolder;
      if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u"/";
      external->SetUrlRelativeTo(answer.flvPath, folder);
      external->SetName(TitleOf(answer.flvPath));
      external->SetParent(target);
      target->AddChildHead(external);
      target->SelectOnly(external, true);
      batchSelect = true;
      messageId = 0;
      return external;
    }
  }
  SaveUndoStateWithLibrary(CString(u"Import ") + path, false, 0);

  auto* item = new CMediaContentObj();
  item->SetCore(handle);
  item->SetName(FreeMediaName(*this, TitleOf(path)));
  CDorvoObj* kept = AddImportToLibrary(item);
  messageId = 0;
  if (toLibrary) return kept;

  auto* video = new CVideoObj(target);
  video->SetName(kept->GetName());
  video->SetParent(target);
  target->AddChildHead(video);
  video->SetLibraryName(kept->GetName());
  target->SelectOnly(video, true);
  batchSelect = true;
  return video;
}
