// CStrokeStyle: the shared part of a line style (width, caps, join, scaling
// and hinting flags, miter limit and dash pattern). Line styles and library
// stroke items hold it through handles; it reads and writes the stroke
// fields of the SWF LINESTYLE, LINESTYLE2 and morph line style records.
#pragma once

#include "platform/collections.h"
#include "swf/format/swf_tag.h"

class CSwf;
class CSwfArchive;

class CCanvas;

class CStrokeStyle : public CChild {
  DECLARE_SERIAL(CStrokeStyle)
 public:
  // SWF cap and join codes.
  enum : BYTE { kCapRound = 0, kCapNone = 1, kCapSquare = 2 };
  enum : BYTE { kJoinRound = 0, kJoinBevel = 1, kJoinMiter = 2 };

  CStrokeStyle() = default;
  ~CStrokeStyle() override = default;

  void Serialize(CArchive& ar) override;
  // From another stroke style: every field and the dash pattern.
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  // Called by the handle registry when the last counted handle goes.
  virtual void OnLastRelease();
  virtual void OnFinalRelease() {}
  void Destroy() { OnLastRelease(); }

  // The stroke fields of LINESTYLE (widthOnly: the width alone) or
  // LINESTYLE2; hasFill receives the LINESTYLE2 HasFillFlag. False when the
  // data ends early (the fields read so far keep their new values).
  virtual bool ReadFromSwf(CSwfArchive& ar, bool widthOnly, bool& hasFill);
  virtual void WriteMorphToSwf(CSwf& writer, const CStrokeStyle* end, double startScale, double endScale,
                               bool widthOnly, bool hasFill) const;
  virtual void WriteToSwf(CSwf& writer, double scale, bool widthOnly, bool hasFill) const;

  // Width blended between two styles; the dash pattern is emptied and every
  // other field kept. False when either source is missing.
  bool Interpolate(const CStrokeStyle* from, const CStrokeStyle* to, double ratio);

  // The dash pattern as text: "-" for a unit of dash, "." (or a blank, when
  // reading) for a unit of gap.
  void SetDashPattern(const CString& text);
  CString FormatDashPattern() const;

  WORD GetWidth() const { return m_width; }
  void SetWidth(WORD width) { m_width = width; }
  BYTE GetStartCap() const { return m_startCap; }
  void SetStartCap(BYTE cap) { m_startCap = cap; }
  BYTE GetEndCap() const { return m_endCap; }
  void SetEndCap(BYTE cap) { m_endCap = cap; }
  BYTE GetJoin() const { return m_join; }
  void SetJoin(BYTE join) { m_join = join; }
  bool GetNoHScale() const { return m_noHScale; }
  void SetNoHScale(bool on) { m_noHScale = on; }
  bool GetNoVScale() const { return m_noVScale; }
  void SetNoVScale(bool on) { m_noVScale = on; }
  bool GetPixelHinting() const { return m_pixelHinting; }
  void SetPixelHinting(bool on) { m_pixelHinting = on; }
  bool GetNoClose() const { return m_noClose; }
  void SetNoClose(bool on) { m_noClose = on; }
  // The miter limit as the SWF 8.8 factor.
  WORD GetMiterLimitFactor() const { return m_miterLimit; }
  void SetMiterLimitFactor(WORD factor) { m_miterLimit = factor; }
  // The limit as a number: stored as clamp(round(limit x 256), 0, 65535).
  double GetMiterLimit() const { return m_miterLimit / 256.0; }
  void SetMiterLimit(double limit);

  // A sample line drawn with this stroke (its width in pixels, caps, join
  // and dashes) across the rectangle, on white: a zigzag, so that the join
  // shows too.
  void DrawPreview(CCanvas& dc, const CRect& rect) const;

  const CDWordArray& GetDashes() const { return m_dashes; }
  CDWordArray& GetDashes() { return m_dashes; }
  bool HasSameDashPattern(const CStrokeStyle& other) const;

 private:
  WORD FlagWord(bool hasFill) const;

  CDWordArray m_dashes;  // even entries dashes, odd entries gaps, in pixels
  WORD m_width = 0;      // twips
  BYTE m_startCap = 0;
  BYTE m_join = 0;
  BYTE m_endCap = 0;
  bool m_noHScale = false;
  bool m_noVScale = false;
  bool m_pixelHinting = false;
  bool m_noClose = false;
  WORD m_miterLimit = 0;
};
