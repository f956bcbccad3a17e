// Value records of the SWF tag model: CRGBA, a colour whose SWF form (RGB or
// RGBA) depends on the tag that holds it, and CCXform, a colour transform
// whose SWF form has alpha terms inside PlaceObject2 and DefineButton2.
#pragma once

#include "base/values/color.h"
#include "swf/format/swf_tag.h"

class CRGBA : public CChild {
  DECLARE_SERIAL(CRGBA)
 public:
  CRGBA() = default;
  explicit CRGBA(const CColor& colour) : m_color(colour) {}

  const CColor& GetColor() const { return m_color; }
  CColor& GetColor() { return m_color; }
  void SetColor(const CColor& colour) { m_color = colour; }

  // The CChild part, a version byte (2) and the colour.
  void Serialize(CArchive& ar) override;

  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  // RGBA inside tags 32, 33, 37 and 83, else RGB with alpha 255; false
  // without an owning tag.
  virtual bool ReadFromSwf(CSwfArchive& ar);
  // RGBA inside tags 32, 33, 37, 46, 83 and 84, else RGB; nothing without
  // an owning tag.
  virtual void WriteToSwf(CSwf& writer) const;

 private:
  CColor m_color;
};

class CCXform : public CChild {
  DECLARE_SERIAL(CCXform)
 public:
  CCXform() = default;

  // Terms in the stored order: red, green, blue, alpha multiply, then add.
  LONG GetMult(int channel) const { return m_mult[channel]; }
  LONG GetAdd(int channel) const { return m_add[channel]; }
  void SetMult(int channel, LONG v) { m_mult[channel] = v; }
  void SetAdd(int channel, LONG v) { m_add[channel] = v; }
  enum { kRed = 0, kGreen = 1, kBlue = 2, kAlpha = 3 };
  bool IsIdentity() const;
  CColorTransform ToColorTransform() const;
  void SetFromColorTransform(const CColorTransform& t);
  // Whether the SWF form carries alpha terms (inside PlaceObject2 or
  // DefineButton2).
  bool HasAlphaTerms() const;

  // The CChild part, a version byte (1) and the eight terms as 32-bit
  // values: red, green, blue, alpha multiply, then the add terms.
  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  virtual bool ReadFromSwf(CSwfArchive& ar);
  virtual void WriteToSwf(CSwf& writer) const;

 private:
  LONG m_mult[4] = {256, 256, 256, 256};
  LONG m_add[4] = {0, 0, 0, 0};
};
