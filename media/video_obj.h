// CVideoObj: a video placed on a timeline. It shows its media's pictures
// at their size on the stage; in the exported movie its stream is placed
// in the timeline that shows it, one picture per frame (a video with sound
// becomes a sprite that carries both).
#pragma once

#include "base/values/double_point.h"
#include "base/values/matrix3.h"
#include "media/media_stream_obj.h"
#include "platform/cstring.h"

class CCanvas;

class CVideoObj : public CMediaStreamObj {
  DECLARE_SERIAL(CVideoObj)
 public:
  // 2: the streaming flag.
  static constexpr BYTE kSchema = 2;

  CVideoObj() = default;
  explicit CVideoObj(CDorvoObj* owner) : CMediaStreamObj(owner) {}

  void Serialize(CArchive& ar) override;
  bool IsVideoObj() const override { return true; }
  int GetIconId() const override { return 735; }
  int GetImageIndex() const override { return 4; }
  CString GetTypeDisplayName() const override;
  // Whether the media has pictures to show. Without them the object is
  // never hit by the mouse, shows no handles and stands at the identity.
  bool HasVisibleVideo() const;
  int HitTestHandle(const CDoublePoint& point, bool withTransformationPoint) override;
  bool HitTest(int option, const CDoublePoint& point, bool withFillHandles) override;
  void DrawHandles(CCanvas& dc) override;
  void GetMatrix(CMatrix3& out) const override;
  void ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int frame) override;
  bool HasStreamAudio() const override;
  // The object lasts as long as its video (or its sound, when longer).
  bool StreamsMedia() const override;
  // Its pictures are content of its own (it has no children that show).
  bool HasVisibleContent() const override { return StreamsMedia(); }
  bool ExportAtFrame(CSwf* writer, int frame) override;
  bool WriteDefinition(CSwf* writer, bool force, int frame) override;

  // Whether the video streams with the movie (the Object panel's
  // "Streaming" box); on for new videos and for those stored before the
  // flag existed.
  bool IsStreaming() const { return m_bStreaming; }
  void SetStreaming(bool on) { m_bStreaming = on; }

 private:
  bool m_bStreaming = true;
};
