#pragma once
// A sound movie: a PCM sound of constant level 8000, 2.5 seconds at 12
// frames a second (30 frames), streamed at 22050 Hz on a mono soundtrack
// (channel kind 1; 2 makes it stereo).

#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "media/audio_obj.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "model/scene_obj.h"
#include "platform/services.h"

namespace test_support {

struct SSoundMovie {
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
  CAudioObj* sound = nullptr;
  SSoundMovie() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->ClearMovie();
    root->SetSwfVersion(6);
    root->SetCompressSwf(0);
    root->SetFrameRate(12);
    root->SetSoundtrackCompression(0);
    root->SetSoundtrackSampleRateKind(3);
    root->SetSoundtrackChannelKind(1);
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(u"Scene 1"));
    auto* core = new CMediaCharacter(root);
    const std::vector<short> pcm(size_t(22050 * 2.5), short(8000));
    core->EditMedia().OpenPcm(pcm.data(), int(pcm.size()), 22050, 1, 2);
    core->TakeSettingsFromSource();
    sound = new CAudioObj(scene);
    scene->AddChildTail(sound);
    sound->SetName(CString(u"voice"));
    sound->SetOwnCore(CSmartHandle<CMediaCore>(core));
    sound->SetTargetable(true);
  }
};

}  // namespace test_support
