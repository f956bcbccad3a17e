// CGradient: the colour ramp of a gradient fill, an ordered list of colour
// stops (CGradRecord) with a radial flag and the SWF 8 spread mode,
// interpolation mode and focal point. One gradient may be shared by many
// fills and library items through handles.
#pragma once

#include <vector>

#include "swf/format/value_records.h"

class CCanvas;
class CSwf;
class CSwfArchive;

class CGradRecord : public CRGBA {
  DECLARE_SERIAL(CGradRecord)
 public:
  CGradRecord() = default;
  CGradRecord(const CColor& color, BYTE ratio) : CRGBA(color), m_ratio(ratio) {}

  BYTE GetRatio() const { return m_ratio; }
  void SetRatio(BYTE ratio) { m_ratio = ratio; }
  void Assign(const CGradRecord& other);

  void Serialize(CArchive& ar) override;
  // From another stop: colour and ratio; from a plain CRGBA: its colour and
  // ratio 0.
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  // UI8 ratio, then the colour (RGB or RGBA by the enclosing tag).
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;

 private:
  BYTE m_ratio = 0;
};

class CGradient : public CChild {
  DECLARE_SERIAL(CGradient)
 public:
  // Stop limits: before SWF 8 and from SWF 8 on; stops of a morph gradient.
  static constexpr int kMaxStops = 8;
  static constexpr int kMaxStopsSwf8 = 15;
  static constexpr int kMaxMorphStops = 8;
  enum { kSpreadPad = 0, kSpreadReflect = 1, kSpreadRepeat = 2 };
  enum { kInterpolationNormal = 0, kInterpolationLinear = 1 };

  explicit CGradient(bool radial = false);
  CGradient(bool radial, const CColor* colors, const BYTE* ratios, int count);
  CGradient(const CGradient& other);
  ~CGradient() override;
  CGradient& operator=(const CGradient&) = delete;

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override { CopyFrom(DYNAMIC_DOWNCAST(CGradient, other), false); }
  // Copies the stops and the radial flag; the spread, interpolation and
  // focal settings too unless keepSettings.
  void CopyFrom(const CGradient* other, bool keepSettings);
  bool IsEqual(const CChild* other) const override;

  // Called by the handle registry when the last counted handle goes.
  virtual void OnLastRelease();
  virtual void OnFinalRelease() { RemoveAll(); }
  void Destroy() { OnLastRelease(); }

  int GetRecordCount() const { return int(m_stops.size()); }
  CGradRecord* GetRecord(int index) const;
  // Inserts the stop in ratio order (after equal stops with keepEqual, else
  // in place of the first equal one); the gradient owns it then. -1 when the
  // gradient already holds as many stops as its document's SWF version
  // allows: the stop stays with the caller.
  int AddRecord(CGradRecord* stop, bool keepEqual);
  int AddColorStop(const CColor& color, BYTE ratio, bool keepEqual);
  bool RemoveRecord(int index);
  void RemoveAll();
  int SetRecordRatio(int index, BYTE ratio);

  int GetSpreadMode() const { return m_spreadMode; }
  void SetSpreadMode(int mode) { m_spreadMode = mode; }
  int GetInterpolationMode() const { return m_interpolationMode; }
  void SetInterpolationMode(int mode) { m_interpolationMode = mode; }
  double GetFocalPoint() const { return m_focalPoint; }
  // Clamped to -1 ... 1.
  void SetFocalPoint(double focal);
  bool IsRadial() const { return m_radial != 0; }
  void SetRadial(bool radial) { m_radial = radial ? 1 : 0; }

  bool HasTransparency() const;
  bool NeedsShape4Features() const;
  // 0x10 linear, 0x12 radial, 0x13 focal radial (from SWF 8 inside a tag of
  // code above 32, with a focal point that does not round to 0).
  BYTE GetSwfFillType(int swfVersion) const;

  // The colour at a position along the gradient (0 start, 1 end); noSwf8
  // ignores spread and interpolation modes.
  void GetColorAt(CColor& color, double position, bool noSwf8) const;
  // Blend of two gradients of the same kind into this one.
  bool Interpolate(const CGradient* a, const CGradient* b, double t);

  // A swatch of the gradient stretched onto the rectangle; colours with
  // alpha show over a checker pattern of `cellSize` pixels (0: a quarter of
  // the smaller side). noSwf8 ignores the SWF 8 settings (fill_painting.cpp).
  void DrawPreview(CCanvas& dc, const CRect& rect, int cellSize, bool noSwf8) const;

  // GRADIENT or FOCALGRADIENT by the writer's version and the enclosing tag.
  void WriteToSwf(CSwf& writer) const;
  // MORPHGRADIENT with the end gradient: at most 8 pairs of stops.
  void WriteToSwfMorph(CSwf& writer, const CGradient* end) const;
  bool ReadFromSwf(CSwfArchive& ar);

 private:
  int GetStopLimit() const;
  bool IsLongForm(int swfVersion) const;

  std::vector<CGradRecord*> m_stops;  // owned, ascending ratio
  int m_spreadMode = kSpreadPad;
  int m_interpolationMode = kInterpolationNormal;
  double m_focalPoint = 0.0;
  BYTE m_radial = 0;
};

// The two tables of linear-RGB interpolation: filled once at start-up (and
// on first use when nobody did).
void BuildGammaTables();
