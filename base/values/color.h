// CColor: the editing colour, four 8-bit channels plus hue, saturation and
// value kept in step with them. CColorTransform: the colour transform of
// placed objects and effects, a multiply (8.8) and an add term per channel.
// Both are serializable values: they live inside other objects and are
// stored as part of them.
#pragma once

#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

// Hue in degrees [0, 360), saturation and value 0..1, from channels 0..255.
void CColorToHSV(double red, double green, double blue, double& hue, double& saturation, double& value);
// Channels 0..255 (not rounded) from hue, saturation and value.
void HSVToRGB(double hue, double saturation, double value, double& red, double& green, double& blue);

class CColor : public CObject {
  DECLARE_SERIAL(CColor)
 public:
  static constexpr BYTE kSchema = 3;

  CColor() = default;
  CColor(BYTE red, BYTE green, BYTE blue, BYTE alpha = 255);
  CColor(COLORREF ref, BYTE alpha);
  CColor(const CColor&) = default;
  CColor& operator=(const CColor&) = default;
  // A colour that goes away also leaves the list of objects being loaded.
  ~CColor() override;

  // Version byte 3, the red, green, blue and alpha bytes, then hue,
  // saturation and value; older versions are read as well.
  void Serialize(CArchive& ar) override;

  void Copy(const CColor& other) { *this = other; }
  bool IsEqual(const CColor& other) const;
  bool IsDifferent(const CColor& other) const { return !IsEqual(other); }
  bool operator==(const CColor& other) const { return IsEqual(other); }

  BYTE GetRed() const { return m_red; }
  BYTE GetGreen() const { return m_green; }
  BYTE GetBlue() const { return m_blue; }
  BYTE GetAlpha() const { return m_alpha; }
  void SetAlpha(BYTE alpha) { m_alpha = alpha; }
  double GetHue() const { return m_hue; }
  double GetSaturation() const { return m_saturation; }
  double GetValue() const { return m_value; }
  // 0xAARRGGBB, the four channel bytes read as one little-endian word.
  DWORD GetARGB() const;
  void SetARGB(DWORD argb);

  COLORREF GetCOLORREF() const { return RGB(m_red, m_green, m_blue); }
  void SetRGB(BYTE red, BYTE green, BYTE blue);
  void SetCOLORREF(COLORREF ref) { SetRGB(GetRValue(ref), GetGValue(ref), GetBValue(ref)); }
  void SetRGBA(BYTE red, BYTE green, BYTE blue, BYTE alpha);
  void SetCOLORREFAlpha(COLORREF ref, BYTE alpha);
  void SetFromBGRA(const BYTE bgra[4]);
  void SetHSV(double hue, double saturation, double value);
  void UpdateHSV();
  void UpdateRGB();
  // The no-single-colour mark of mixed selections (value < 0).
  bool IsUndefined() const { return m_value < 0; }
  // "AARRGGBB" in upper-case hexadecimal.
  CString GetText() const;

 private:
  friend class CColorTransform;
  BYTE m_blue = 0;
  BYTE m_green = 0;
  BYTE m_red = 0;
  BYTE m_alpha = 255;
  double m_hue = 0;
  double m_saturation = 0;
  double m_value = 0;
};

class CColorTransform : public CObject {
  DECLARE_SERIAL(CColorTransform)
 public:
  static constexpr BYTE kSchema = 1;

  CColorTransform() = default;
  // Multiply terms alpha, red, green, blue, then add terms in the same order.
  CColorTransform(LONG alphaMult, LONG redMult, LONG greenMult, LONG blueMult, LONG alphaAdd, LONG redAdd,
                  LONG greenAdd, LONG blueAdd);
  CColorTransform(const CColorTransform&) = default;
  CColorTransform& operator=(const CColorTransform&) = default;
  ~CColorTransform() override;

  // Version byte 1, then the eight terms as 32-bit integers: alpha multiply,
  // alpha add, red multiply, red add, green and blue likewise.
  void Serialize(CArchive& ar) override;

  void Set(LONG alphaMult, LONG redMult, LONG greenMult, LONG blueMult, LONG alphaAdd, LONG redAdd, LONG greenAdd,
           LONG blueAdd);
  void SetIdentity();
  void SetZero();
  void SetSolidColor(const CColor& color);
  void Apply(CColor& color) const;
  void Concat(const CColorTransform& other);
  static CColorTransform Combine(const CColorTransform& first, const CColorTransform& second);
  bool IsIdentity() const;
  bool IsEqual(const CColorTransform& other) const;
  bool IsDifferent(const CColorTransform& other) const { return !IsEqual(other); }
  bool operator==(const CColorTransform& other) const { return IsEqual(other); }

  // Channel index: 0 alpha, 1 red, 2 green, 3 blue.
  enum { kAlpha = 0, kRed = 1, kGreen = 2, kBlue = 3 };
  LONG GetMult(int channel) const { return m_terms[channel][0]; }
  LONG GetAdd(int channel) const { return m_terms[channel][1]; }
  void SetMult(int channel, LONG v) { m_terms[channel][0] = v; }
  void SetAdd(int channel, LONG v) { m_terms[channel][1] = v; }

 private:
  // Per channel (alpha, red, green, blue): multiply, add.
  LONG m_terms[4][2] = {{256, 0}, {256, 0}, {256, 0}, {256, 0}};
};
