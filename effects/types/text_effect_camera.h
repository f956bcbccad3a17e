// CTextEffectWithCameraObj: the base of the 3-D text effects (3D Spin,
// 3D Wave, Vortex, Explode). It holds the camera that looks at the turned
// letters (position, target focus, roll and zoom, each from a start to an
// end value, optionally through a middle one), the letter settings the 3-D
// types share (scale, alpha, tint, rotation order, direction, common axis)
// and turns a letter's projected corners back into a placement matrix.
//
// Units: camera positions in pixels in the text's coordinates (z toward the
// viewer), the working camera in twips; roll in degrees; zoom in percent.
#pragma once

#include <vector>

#include "base/values/double_point.h"
#include "base/values/double_rect.h"
#include "effects/types/text_effect.h"

class CTextEffectWithCameraObj : public CTextEffectWithCascadeObj {
  DECLARE_DYNAMIC(CTextEffectWithCameraObj)
 public:
  static constexpr BYTE kCameraBlockVersion = 5;

  CTextEffectWithCameraObj();
  explicit CTextEffectWithCameraObj(CDorvoObj* owner);

  // The camera's defaults; the 3-D types call it from their own resets.
  void ResetCamera();

  void PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count, const CMatrix3& matrix,
                      const CColorTransform& cx) override;
  // The cascade's variables, then the camera's.
  void GetScriptVariables(EffectVariables& out) override;
  // The middle flags of the position and the focus a formula gives, coded
  // again into the two middle codes.
  void PullPublishedVariables(IEffectScriptScope& scope) override;

  // ---- the camera ----
  // Evaluates the camera at p = (t + 1) / d for letter `index`.
  virtual void ComputeCamera(int index, double t, double d);
  // The letter's centre, or the origin with the common axis.
  virtual CDoublePoint GetRotationCentre(const CSimpleSymbolObj* letter) const;
  // The corners of the letter's bounds in its own coordinates (four), a
  // flat box widened so that it has an area.
  virtual int GetLetterCorners(CDoublePoint corners[4], CSwf* writer, CSimpleSymbolObj* letter) const;
  // The corners mapped into the text's coordinates, minus `reference`.
  virtual int GetLetterCorners3D(CDouble3DPoint corners[4], CSwf* writer, CSimpleSymbolObj* letter,
                                 const CDoublePoint& reference) const;
  // The letter's placement that puts its corners where the camera sees the
  // given points placed at `offset`.
  virtual CMatrix3 ProjectLetter(CSwf* writer, CSimpleSymbolObj* letter, const CDouble3DPoint& offset,
                                 const CDouble3DPoint* points, int count) const;
  // One point through the current camera.
  CDoublePoint ProjectPoint(const CDouble3DPoint& p) const;

  // ---- stored block ----
  void StoreCameraBlock(CArchive& ar) const;
  // `version` 0 reads the version byte; older layouts pass their version.
  void LoadCameraBlock(CArchive& ar, int version = 0);
  // The camera in the integer form older records kept: the perspective
  // flag, then `count` values (16 or 22) as 32-bit integers.
  void LoadIntegerCamera(CArchive& ar, int count);

  // ---- settings ----
  enum MiddleCode { kMiddleXYZ, kMiddleXY, kMiddleXZ, kMiddleYZ, kMiddleX, kMiddleY, kMiddleZ, kMiddleNone };
  struct Camera3 {
    double x, y, z;
  };
  Camera3& Position(int key) { return m_position[key]; }
  Camera3& Target(int key) { return m_target[key]; }
  bool IsPerspective() const { return m_perspective != 0; }
  void SetPerspective(bool on) { m_perspective = on ? 1 : 0; }
  double GetZoom(int key) const { return m_zoom[key]; }
  void SetZoom(int key, double v) { m_zoom[key] = v; }
  double GetRoll(int key) const { return m_roll[key]; }
  void SetRoll(int key, double v) { m_roll[key] = v; }
  int GetPlayDirection() const { return m_playDirection; }
  void SetPlayDirection(int d) { m_playDirection = d; }
  bool IsCommonAxis() const { return m_commonAxis != 0; }
  void SetCommonAxis(bool on) { m_commonAxis = on ? 1 : 0; }
  CDouble3DPoint GetCameraPosition() const { return m_cameraPosition; }
  CDouble3DPoint GetCameraTarget() const { return m_cameraTarget; }
  double GetCameraRoll() const { return m_cameraRoll; }
  double GetCameraZoom() const { return m_cameraZoom; }

  // The shared letter keys: start, middle and end with a middle flag.
  struct LetterKey {
    double start = 0, middle = 0, end = 0;
    int hasMiddle = 0;
  };
  LetterKey& ScaleKey() { return m_scale; }
  LetterKey& AlphaKey() { return m_alpha; }
  LetterKey& TintAmountKey() { return m_tintAmount; }
  // 0 start, 1 middle, 2 end (0x00BBGGRR).
  int& TintColor(int key) { return m_tintColor[key]; }

  // The letter progress at t over d: (t + 1) / d, 1 when d <= 0.
  static double Progress(double t, double d) { return d <= 0 ? 1.0 : (t + 1) / d; }
  // A key at p: the quadratic through its middle when the flag is set,
  // else the straight line; start and end exchanged when reversed.
  static double KeyAt(const LetterKey& k, double p, bool reverse);
  static double KeyAt(double start, double middle, double end, bool curve, double p, bool reverse);
  // The tint colour at p, channel by channel.
  unsigned TintColorAt(double p, bool reverse) const;
  // The colour transform of the shared alpha and tint at p, combined after
  // `cx`.
  CColorTransform LetterColorAt(const CColorTransform& cx, double p, bool reverse) const;
  // The shared visibility rule of Spin, Vortex and Explode.
  bool KeepsLettersVisible() const;
  // Turns a point about the axes in `order` (0 "X-Y-Z" ... 5 "Z-Y-X"); any
  // other order turns nothing.
  static CDouble3DPoint TurnPoint(const CDouble3DPoint& p, int order, double ax, double ay, double az);

 protected:
  // The letters' alpha and tint keys as script variables (the 3-D types
  // that animate them publish them alike).
  void AddAlphaAndTintVariables(EffectVariables& out);

  // The letter angles of the 3-D types, cleared by PrepareLetters.
  LetterKey m_letterAngle[3];

  int m_perspective = 1;
  int m_cameraCascading = 0;
  Camera3 m_position[3] = {{0, 0, 250}, {0, 0, 250}, {0, 0, 250}};  // start, middle, end
  Camera3 m_target[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  double m_roll[3] = {0, 0, 0};
  double m_zoom[3] = {100, 100, 100};
  int m_positionMiddleCode = kMiddleNone;
  int m_targetMiddleCode = kMiddleNone;
  int m_hasRollMiddle = 0;
  int m_hasZoomMiddle = 0;
  // The two codes as six flags ("_camerahasxposmiddle" ...), published to
  // formulas.
  int m_middleFlags[2][3] = {};
  int m_playDirection = 0;
  int m_commonAxis = 0;
  LetterKey m_scale{100, 100, 100, 0};
  int m_rotate = 0;
  LetterKey m_alpha{100, 100, 100, 0};
  LetterKey m_tintAmount{0, 0, 0, 0};
  int m_tintColor[3] = {0, 0, 0};

  // Working state.
  std::vector<CDouble3DPoint> m_flipHistory;
  CDoubleRect m_boundsRect;
  CDouble3DPoint m_cameraPosition, m_cameraTarget;
  int m_cameraFlipped = 0;
  double m_cameraRoll = 0;
  double m_cameraZoom = 1;
};
