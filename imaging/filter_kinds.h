// The eight kinds of bitmap filter. Blur, glow, drop shadow and bevel form
// one chain of classes, each adding fields to the one before; the gradient
// glow and bevel share their data in CGradientFilter (a blur); the colour
// matrix and the convolution stand alone. Every class level serializes,
// compares, clamps and interpolates its own fields after its base's; the
// SWF record is written whole by each kind.
#pragma once

#include <vector>

#include "base/values/color.h"
#include "imaging/filter_list.h"

// Filter kind ids (the SWF FilterID).
enum EFilterKind : BYTE {
  kFilterDropShadow = 0,
  kFilterBlur = 1,
  kFilterGlow = 2,
  kFilterBevel = 3,
  kFilterGradientGlow = 4,
  kFilterConvolution = 5,
  kFilterColorMatrix = 6,
  kFilterGradientBevel = 7,
};

class CBlurFilter : public CFilter {
  DECLARE_SERIAL(CBlurFilter)
 public:
  static constexpr BYTE kSchema = 1;
  // The FIXED range of the SWF record.
  static constexpr double kMinFixed = -32768.0, kMaxFixed = 32767.99998474121;

  CBlurFilter() : CBlurFilter(kFilterBlur, false) {}
  CBlurFilter(BYTE kind, bool zeroed);

  void Serialize(CArchive& ar) override;
  bool IsEqual(const CFilter* other) const override;
  void WriteSwf(CSwf& writer) const override;
  void Normalize() override;
  void Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) override;

  double m_blurX = 5, m_blurY = 5;
  WORD m_passes = 3;

 protected:
  // BlurX, BlurY as FIXED.
  void WriteBlur(CSwf& writer) const;
};

class CGlowFilter : public CBlurFilter {
  DECLARE_SERIAL(CGlowFilter)
 public:
  static constexpr BYTE kSchema = 2;
  // The FIXED8 range of the record, in percent.
  static constexpr float kMinStrength = -12800.0f, kMaxStrength = 12799.609375f;

  CGlowFilter() : CGlowFilter(kFilterGlow, false) {}
  CGlowFilter(BYTE kind, bool zeroed);

  void Serialize(CArchive& ar) override;
  bool IsEqual(const CFilter* other) const override;
  void WriteSwf(CSwf& writer) const override;
  void Normalize() override;
  void Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) override;

  CColor m_color;
  float m_strength = 100;
  bool m_inner = false, m_knockout = false, m_hideObject = false;
};

class CDropShadowFilter : public CGlowFilter {
  DECLARE_SERIAL(CDropShadowFilter)
 public:
  static constexpr BYTE kSchema = 1;
  // Degrees whose radians fit FIXED.
  static constexpr double kMinAngle = -1877468.1030846816, kMaxAngle = 1877468.1022104174;

  CDropShadowFilter() : CDropShadowFilter(kFilterDropShadow, false) {}
  CDropShadowFilter(BYTE kind, bool zeroed);

  void Serialize(CArchive& ar) override;
  bool IsEqual(const CFilter* other) const override;
  void WriteSwf(CSwf& writer) const override;
  void Normalize() override;
  void Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) override;

  double m_angle = 45, m_distance = 5;
};

class CBevelFilter : public CDropShadowFilter {
  DECLARE_SERIAL(CBevelFilter)
 public:
  static constexpr BYTE kSchema = 1;

  CBevelFilter() : CBevelFilter(kFilterBevel, false) {}
  CBevelFilter(BYTE kind, bool zeroed);

  void Serialize(CArchive& ar) override;
  bool IsEqual(const CFilter* other) const override;
  void WriteSwf(CSwf& writer) const override;
  void Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) override;

  CColor m_highlight;
  bool m_onTop = false;
};

// The data of the gradient glow and gradient bevel: a gradient of stops in
// place of one colour.
class CGradientFilter : public CBlurFilter {
  DECLARE_SERIAL(CGradientFilter)
 public:
  static constexpr BYTE kSchema = 2;

  CGradientFilter() : CGradientFilter(kNoKind, false) {}
  CGradientFilter(BYTE kind, bool zeroed);

  void Serialize(CArchive& ar) override;
  bool IsEqual(const CFilter* other) const override;
  void WriteSwf(CSwf& writer) const override;
  void Normalize() override;
  void Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) override;

  // Colour words (alpha in bits 24-31, then red, green, blue) and the
  // stops' positions 0-255, one per colour.
  std::vector<DWORD> m_colors;
  std::vector<BYTE> m_ratios;
  double m_angle = 45, m_distance = 5;
  float m_strength = 100;
  bool m_inner = false, m_knockout = false, m_hideObject = false, m_onTop = false;
};

class CGradientGlowFilter : public CGradientFilter {
  DECLARE_SERIAL(CGradientGlowFilter)
 public:
  static constexpr BYTE kSchema = 1;
  CGradientGlowFilter() : CGradientGlowFilter(kFilterGradientGlow, false) {}
  CGradientGlowFilter(BYTE kind, bool zeroed) : CGradientFilter(kind, zeroed) {}
  void Serialize(CArchive& ar) override;
};

class CGradientBevelFilter : public CGradientFilter {
  DECLARE_SERIAL(CGradientBevelFilter)
 public:
  static constexpr BYTE kSchema = 1;
  CGradientBevelFilter() : CGradientBevelFilter(kFilterGradientBevel, false) {}
  CGradientBevelFilter(BYTE kind, bool zeroed) : CGradientFilter(kind, zeroed) {}
  void Serialize(CArchive& ar) override;
};

class CColorMatrixFilter : public CFilter {
  DECLARE_SERIAL(CColorMatrixFilter)
 public:
  static constexpr BYTE kSchema = 2;

  // The identity, zeroed or not.
  CColorMatrixFilter() : CColorMatrixFilter(kFilterColorMatrix, false) {}
  CColorMatrixFilter(BYTE kind, bool zeroed);

  void Serialize(CArchive& ar) override;
  bool IsEqual(const CFilter* other) const override;
  void WriteSwf(CSwf& writer) const override;
  void Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) override;

  // Rows red, green, blue, alpha: the weights of R, G, B, A, then the
  // constant.
  float m_matrix[4][5] = {};
  bool m_rowExpanded[4] = {};
};

class CConvolutionFilter : public CFilter {
  DECLARE_SERIAL(CConvolutionFilter)
 public:
  static constexpr BYTE kSchema = 2;

  CConvolutionFilter() : CConvolutionFilter(kFilterConvolution, false) {}
  CConvolutionFilter(BYTE kind, bool zeroed);

  void Serialize(CArchive& ar) override;
  bool IsEqual(const CFilter* other) const override;
  void WriteSwf(CSwf& writer) const override;
  void Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) override;

  // Entry (column j, row i) at i * m_columns + j.
  float At(int column, int row) const { return m_matrix[size_t(row) * m_columns + size_t(column)]; }

  BYTE m_columns = 1, m_rows = 1;
  float m_divisor = 1, m_bias = 0;
  std::vector<float> m_matrix{1.0f};
  CColor m_defaultColor;
  bool m_clamp = false, m_preserveAlpha = false;
  bool m_matrixExpanded = false;
  std::vector<BYTE> m_rowExpanded{0};
};
