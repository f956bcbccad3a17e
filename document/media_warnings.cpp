/*
 * Matches the media characters listed during a load with the sounds found in the document, asks
 * once through the installed question, and converts the ones concerned on Yes. The caller's answer
 * variable carries the decision from one call to the next.
 */
#include "document/media_warnings.h"

#include <algorithm>
#include <vector>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "media/media_stream_obj.h"
#include "platform/resources.h"

namespace {

constexpr UINT kContentKind = 7201, kSoundtrackKind = 7759, kChangedLine = 6036;

AudioCodecQuestion& Question() {
  static AudioCodecQuestion question;
  return question;
}

struct SConcerned {
  CMediaCharacter* core;
  UINT kind;
  CString name;
};

// The library sounds and placed soundtracks below `object` whose core is
// listed, each core once, in tree order.
void Collect(CDorvoObj* object, const std::vector<CMediaCharacter*>& listed, std::vector<SConcerned>& out) {
  if (!object) return;
  auto take = [&](CMediaCore* core, UINT kind) {
    // The listed pointers are only compared, never followed; the ones kept come from objects of
    // the tree.
    auto* character = dynamic_cast<CMediaCharacter*>(core);
    if (!character || std::find(listed.begin(), listed.end(), character) == listed.end()) return;
    if (std::any_of(out.begin(), out.end(), [&](const SConcerned& c) { return c.core == character; })) return;
    out.push_back({character, kind, object->GetName()});
  };
  if (auto* item = dynamic_cast<CMediaContentObj*>(object)) take(item->GetMediaCore().GetPointer(), kContentKind);
  else if (auto* stream = dynamic_cast<CMediaStreamObj*>(object))
    take(stream->GetMediaCore(true).GetPointer(), kSoundtrackKind);
  const CDorvoObjList& children = object->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) Collect(children.GetNext(pos), listed, out);
}

}  // namespace

void SetAudioCodecQuestion(AudioCodecQuestion question) { Question() = std::move(question); }

CString FixUnsupportedAudioSettings(CDocObj& root, int& answer) {
  // Copied before the clearing and ahead of the early returns, so a remembered No also leaves the
  // list empty.
  const std::vector<CMediaCharacter*> listed = CMediaCharacter::GetMediaWarningList();
  CMediaCharacter::ClearMediaWarningList();
  if (listed.empty() || answer == 2) return CString();
  std::vector<SConcerned> concerned;
  // The library goes first: a core used both there and by a placed soundtrack is reported once,
  // under its library item's kind and name.
  Collect(root.GetContentList(), listed, concerned);
  Collect(&root, listed, concerned);
  // The answer stays untouched here, so a later call can still ask.
  if (concerned.empty()) return CString();
  // With two sounds concerned and answer 0, the question gets false for `single`; a No, or no
  // question installed, stores 2 and changes nothing.
  if (answer != 1) {
    const bool yes = Question() && Question()(concerned.size() == 1);
    if (!yes) {
      answer = 2;
      return CString();
    }
  }
  CString lines;
  for (const SConcerned& c : concerned) {
    // Taken before the conversion, which alters the settings this text describes.
    const CString before = c.core->DescribeSoundSettings();
    c.core->ConformToMp3Formats();
    lines += FormatString(kChangedLine, LoadString(c.kind), c.name, before, c.core->DescribeSoundSettings());
  }
  answer = 1;
  return lines;
}
