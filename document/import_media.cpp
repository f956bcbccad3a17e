// Sound and video files into the movie: the file becomes a library sound or
// video (its media shared with every identical one already in memory) and,
// unless it goes to the library only, a sound or video object on the
// current timeline that plays the library item.
#include <memory>
#include <utility>
#include <vector>

#include "components/values/qj_object.h"
#include "document/doc_obj.h"
#include "platform/error_once.h"
#include "document/import_images.h"
#include "document/dorvo_doc.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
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

constexpr UINT kNonStandardAudio = 7878;

// The player class of external videos is written from its script by the
// script compiler, which sits above the media objects that need it.
const bool kExternalPlayerClassCompilerInstalled = [] {
  SetExternalPlayerClassCompiler([](const CString& script, int swfVersion, std::vector<BYTE>& actions) {
    return CompileScriptActions(script, swfVersion, actions);
  });
  return true;
}();

// The import's answer when the user cancelled: no message.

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

// An external media object of the video's size that plays the FLV file.
CExternalObj* NewExternalFlv(CDorvoObj& parent, const CString& flvPath, const CString& url, int width, int height) {
  auto* external = new CExternalObj(&parent);
  external->SetSize(width, height);
  external->SetUrl(url);
  external->SetName(TitleOf(flvPath));
  external->SetParent(&parent);
  parent.AddChildHead(external);
  return external;
}

// Places what plays the FLV file the import wrote: an external media
// object, or with the player controls chosen, a clip holding one (named
// "VideoPlayer") and the playback controls component over it, or a video
// player component given the file's "url", "width" and "height". One undo
// step; the object placed, selected, or null.
CDorvoObj* PlaceExternalFlv(CDocObj& doc, CDorvoObj& target, const import_settings::SVideoImportAnswer& answer,
                            int width, int height, const CString& movieFolder, const CString& sourcePath) {
  CString folder = movieFolder;
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u"/";
  // The URL as the external media object keeps it (relative to the movie).
  CExternalObj measure;
  measure.SetUrlRelativeTo(answer.flvPath, folder);
  const CString url = measure.GetUrl();
  // External video wants SWF 7 for its sound control and seeking.
  bool raiseVersion = false;
  if (doc.GetSwfVersion() < 7) {
    MessageBoxRequest box;
    box.text = LoadString(7036);
    box.style = MB_YESNO | MB_ICONQUESTION;
    raiseVersion = Services().ShowMessageBox(box).answer == IDYES;
  }
  CDocEditGroup group(&doc);
  std::unique_ptr<CDorvoDoc> component;
  if (answer.controlsChoice != import_settings::kControlsNone && !answer.controlsComponent.IsEmpty()) {
    CString why;
    component = CDorvoDoc::LoadComponentFile(answer.controlsComponent, &why);
    if (!component) {
      // The video still comes in, without the controls.
      MessageBoxRequest box;
      box.text = CString(u"The component could not be loaded:\n") + answer.controlsComponent;
      box.style = MB_OK | MB_ICONWARNING;
      Services().ShowMessageBox(box);
    }
  }
  if (!component) {
    doc.RecordChange(CString(u"Import ") + sourcePath, false);
    if (raiseVersion) doc.SetSwfVersion(7);
    CExternalObj* external = NewExternalFlv(target, answer.flvPath, url, width, height);
    target.SelectOnly(external, true);
    return external;
  }
  // A component may bring library items along.
  doc.RecordChange(CString(u"Import ") + sourcePath);
  if (raiseVersion) doc.SetSwfVersion(7);
  CString error;
  CSymbolObj* placed = doc.InsertComponent(*component->GetDocObj(), nullptr, false, &error);
  if (!placed) {
    if (!error.IsEmpty()) {
      MessageBoxRequest box;
      box.text = error;
      box.style = MB_OK | MB_ICONWARNING;
      Services().ShowMessageBox(box);
    }
    CExternalObj* external = NewExternalFlv(target, answer.flvPath, url, width, height);
    target.SelectOnly(external, true);
    return external;
  }
  auto setParameters = [](CSymbolObj& object, const std::vector<std::pair<CString, CQJValue>>& values) {
    CQJObjectBase* parameters = object.GetParametersObject(false);
    if (!parameters) return;
    for (const auto& [name, value] : values) parameters->SetProperty(name, value, false);
    object.ApplyAndUpdate();
  };
  if (answer.controlsChoice == import_settings::kControlsPlayer) {
    setParameters(*placed, {{CString(u"url"), CQJValue(url)},
                            {CString(u"width"), CQJValue(double(width))},
                            {CString(u"height"), CQJValue(double(height))}});
    if (CDorvoObj* parent = placed->GetParent()) parent->SelectOnly(placed, true);
    return placed;
  }
  // A clip that holds the video and the controls over it.
  auto* clip = new CSpriteObj(&target);
  clip->SetName(TitleOf(answer.flvPath));
  clip->SetParent(&target);
  target.AddChildHead(clip);
  CExternalObj* external = NewExternalFlv(*clip, answer.flvPath, url, width, height);
  external->SetName(CString(u"VideoPlayer"));
  if (CDorvoObj* from = placed->GetParent()) {
    from->ClearSelection();
    from->RemoveChild(placed);
  }
  placed->SetParent(clip);
  clip->AddChildHead(placed);
  // Over the video: the controls' centre on the video's.
  CDoubleRect video, controls;
  external->GetBoundsInParent(video, nullptr, true);
  placed->GetBoundsInParent(controls, nullptr, true);
  const CDoublePoint shift = video.CenterPoint() - controls.CenterPoint();
  if (!shift.IsZero()) placed->OffsetWithEffects(shift);
  setParameters(*placed, {{CString(u"VideoPlayer"), CQJValue(CString(u"VideoPlayer"))}});
  clip->InvalidateBoundsCache();
  target.SelectOnly(clip, true);
  return clip;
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
  RecordChange(CString(u"Import ") + path);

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
  UINT opened = 0;
  {
    // A movie's pictures take a while to read: the progress shows how far,
    // and Cancel stops it with nothing imported.
    std::unique_ptr<ProgressDisplay> progress = Services().BeginProgress(LoadString(7444), true);
    if (progress) progress->SetRange(0, 100);
    opened = OpenMediaFile(core->EditMedia(), path.ToUtf8(), true, [&](double done) {
      if (!progress) return true;
      progress->SetPos(int(done * 100));
      return !progress->IsCancelled();
    });
  }
  const auto& ask = import_settings::GetVideoImportAsker();
  const bool asking = ask && !m_bImportBatch && !toLibrary;
  // An FLV file played as it is, from its own file, by an external media
  // object of its picture size.
  auto placeAsItIs = [&]() -> CDorvoObj* {
    int width = 0, height = 0;
    if (!core->GetMedia().GetFrameSize(width, height) || width <= 0 || height <= 0) width = 320, height = 240;
    import_settings::SVideoImportAnswer answer;
    answer.importAs = import_settings::kExternalFlv;
    answer.flvPath = path;
    CDorvoObj* placed = PlaceExternalFlv(*this, *target, answer, width, height, m_movieFolder, path);
    if (!placed) return nullptr;
    batchSelect = true;
    messageId = 0;
    return placed;
  };
  if (opened == kMediaFlvEmbedOnly) {
    // Video that no decoder here reads: only the file itself can play it.
    if (!asking) {
      messageId = kMediaNotSupported;
      return nullptr;
    }
    MessageBoxRequest box;
    box.text = LoadString(kMediaFlvEmbedOnly);
    box.style = MB_YESNO | MB_ICONQUESTION;
    if (Services().ShowMessageBox(box).answer == IDYES) return placeAsItIs();
    // Answered: nothing more to say.
    messageId = 1;
    return nullptr;
  }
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
  {
    // Sound of more than 16 bits or two channels cannot go into a movie:
    // the pictures come without it (an FLV file keeps its own sound).
    CString ext = path.Mid(path.ReverseFind(u'.') + 1);
    ext.MakeLower();
    const CMediaObj& media = core->GetMedia();
    if (ext != u"flv" && media.HasAudio() && (media.GetBytesPerSample() > 2 || media.GetChannels() > 2)) {
      core->SetMediaFlags(CMediaCharacter::kExportVideo);
      ShowErrorOnce(CString(u"video audio format"), kNonStandardAudio);
    }
  }
  // Pictures decoded from other formats are kept losslessly as screen
  // video and exported as Sorenson H.263; VP6 can only pass through.
  const int source = core->GetMedia().GetVideoCodec();
  core->SetVideoCodec(source == CMediaCharacter::kCodecVp6 ? source : int(CMediaCharacter::kCodecH263));
  // The user chooses the format and settings first (one file at a time:
  // a batch of files keeps each source's own settings).
  if (ask && !m_bImportBatch) {
    import_settings::SVideoImportAnswer answer;
    // An FLV file placed on a timeline may be played as it is, from its
    // own file, without coding it again.
    CString ext = path.Mid(path.ReverseFind(u'.') + 1);
    ext.MakeLower();
    if (asking && ext == u"flv") {
      MessageBoxRequest box;
      box.text = LoadString(7035);
      box.style = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
      if (Services().ShowMessageBox(box).answer == IDYES) return placeAsItIs();
    }
    if (!ask(*core, path, answer)) {
      messageId = kImportCancelled;
      return nullptr;
    }
    // The asker converted the video into an FLV file beside the movie: an
    // external media object of the video's size plays it.
    if (answer.importAs == import_settings::kExternalFlv && !toLibrary) {
      int width = 0, height = 0;
      core->GetMedia().GetFrameSize(width, height);
      CDorvoObj* placed = PlaceExternalFlv(*this, *target, answer, width, height, m_movieFolder, path);
      if (!placed) return nullptr;
      batchSelect = true;
      messageId = 0;
      return placed;
    }
  }
  RecordChange(CString(u"Import ") + path);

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
