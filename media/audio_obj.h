// CAudioObj: a sound placed on a timeline. It has no extent on the stage and
// cannot be hit; in the exported movie it becomes a sprite that streams the
// sound, one block per frame.
#pragma once

#include "media/media_stream_obj.h"

class CAudioObj : public CMediaStreamObj {
  DECLARE_SERIAL(CAudioObj)
 public:
  static constexpr BYTE kSchema = 1;

  CAudioObj() = default;
  explicit CAudioObj(CDorvoObj* owner) : CMediaStreamObj(owner) {}

  void Serialize(CArchive& ar) override;
  bool IsAudioObj() const override { return true; }
  int GetIconId() const override { return 518; }
  void ComputeBounds(CDoubleRect& out, CSwf*, bool, int) override { out = CDoubleRect(0, 0, 0, 0); }
  int HitTestHandle(const CDoublePoint&, bool) override { return kNoHandle; }
  bool HitTest(int, const CDoublePoint&, bool) override { return false; }
  bool HasStreamAudio() const override;
  bool ExportAtFrame(CSwf* writer, int frame) override;
  // A sprite that streams the sound, one block per frame, and stops on its
  // last frame.
  bool WriteDefinition(CSwf* writer, bool force, int frame) override;
  // Older movies started sounds with a play effect: it becomes a move
  // effect from the same frame that lasts as long as the sound.
  void ConvertSoundPlayEffects() override;
};
