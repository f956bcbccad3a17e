/*
 * Moves each letter from its own place to a gravitation point, by way of a midpoint on the axes
 * that bend, while it scales, turns and changes colour, and projects the result through the
 * camera. PrepareLetters must come first, because the reference points depend on the bounds it
 * measures and the turning on the end angles it copies. ComputeLetterTransform then derives all
 * values of a letter from one progress value. Serialize writes one layout but reads several older
 * ones, whose fields differ in type, order and presence.
 */
#include "effects/types/effect_vortex.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/content/object_stream.h"
#include "effects/types/effect_archive_values.h"
#include "model/simple_symbol_obj.h"
#include "platform/archive.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CEffectCartwheel, CTextEffectWithCameraObj, VERSIONABLE_SCHEMA | 8)

namespace {
using effect_archive::ReadInt;
using effect_archive::ReadDouble;

// Which axes of the path run straight, by midpoint choice (x, y, z).
bool IsStraight(int midpoint, int axis) {
  // A 1 makes that axis ignore the midpoint: choice 13 bends only in x, choice 12 in x and y. A
  // choice outside the table bends on all three axes.
  static const bool kStraight[22][3] = {
      {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
      {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1},
      {0, 1, 0}, {1, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  return midpoint >= 0 && midpoint < 22 && kStraight[midpoint][axis];
}
}  // namespace

void CEffectCartwheel::ResetVortex() {
  SetDurationRaw(20);
  // Choice 4 is x 0 at the top edge of the target's bounds, so by default path and end point lie
  // there.
  m_gravitation = m_midpoint = 4;
  for (int i = 0; i < 3; ++i) m_gravitationOffset[i] = m_midpointOffset[i] = m_rotateAngle[i] = 0;
  m_order = 0;
  m_cascading = 1;
  m_atStart = kFreeze;
  m_atEnd = kAddOrRemove;
}

CEffectCartwheel::CEffectCartwheel() { ResetVortex(); }

CEffectCartwheel::CEffectCartwheel(CDorvoObj* owner) : CTextEffectWithCameraObj(owner) { ResetVortex(); }

void CEffectCartwheel::GetScriptVariables(EffectVariables& out) {
  CTextEffectWithCameraObj::GetScriptVariables(out);
  AddVariable(out, u"_gravitation", m_gravitation);
  AddVariable(out, u"_xgravitation", m_gravitationOffset[0]);
  AddVariable(out, u"_ygravitation", m_gravitationOffset[1]);
  AddVariable(out, u"_zgravitation", m_gravitationOffset[2]);
  AddVariable(out, u"_midpoint", m_midpoint);
  AddVariable(out, u"_xmidpoint", m_midpointOffset[0]);
  AddVariable(out, u"_ymidpoint", m_midpointOffset[1]);
  AddVariable(out, u"_zmidpoint", m_midpointOffset[2]);
  AddVariable(out, u"_rotate", m_order);
  AddVariable(out, u"_xrotate", m_rotateAngle[0]);
  AddVariable(out, u"_yrotate", m_rotateAngle[1]);
  AddVariable(out, u"_zrotate", m_rotateAngle[2]);
  AddVariable(out, u"_scalestart", m_scale.start);
  AddVariable(out, u"_scaleend", m_scale.end);
  AddVariable(out, u"_alphastart", m_alpha.start);
  AddVariable(out, u"_alphaend", m_alpha.end);
  AddVariable(out, u"_colormulstart", m_tintAmount.start);
  AddVariable(out, u"_colormulend", m_tintAmount.end);
  // Index 0 is the start key and 2 the end key; the middle colour at 1 is not published.
  AddVariable(out, u"_coloraddstart", m_tintColor[0]);
  AddVariable(out, u"_coloraddend", m_tintColor[2]);
  AddVariable(out, u"_playdirection", m_playDirection);
  AddVariable(out, u"_commonaxis", m_commonAxis);
}

// Serves both the gravitation point and the midpoint. Choices 9 to 14 take one or both coordinates
// from the letter's own centre L, so the point differs from letter to letter; choices without a
// case give the origin, leaving only the user's offset.
CDoublePoint CEffectCartwheel::ReferencePoint(int choice, const CDoublePoint& L) const {
  const double left = m_boundsRect.Left(), top = m_boundsRect.Top(), right = m_boundsRect.Right(),
               bottom = m_boundsRect.Bottom();
  switch (choice) {
    case 1: return {left, 0};
    case 2: return {right, 0};
    case 3: return {left, top};
    case 4: return {0, top};
    case 5: return {right, top};
    case 6: return {left, bottom};
    case 7: return {0, bottom};
    case 8: return {right, bottom};
    case 9:
    case 12: return L;
    case 10:
    case 13: return {L.x, 0};
    case 11:
    case 14: return {0, L.y};
    default: return {};
  }
}

void CEffectCartwheel::PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count,
                                      const CMatrix3& matrix, const CColorTransform& cx) {
  CTextEffectWithCameraObj::PrepareLetters(writer, target, step, count, matrix, cx);
  // The chosen rotation is the end key of the turn, copied again at each step so that changed
  // settings take effect.
  for (int a = 0; a < 3; ++a) m_letterAngle[a].end = m_rotateAngle[a];
  // With writer mode 0 the bounds are measured at step 0 and kept for later steps, so the points
  // the letters head for do not shift. Other modes measure each time, and an empty rectangle is
  // measured again.
  if (target && (step == 0 || (writer && writer->GetMode() != 0) || m_boundsRect.IsEmpty()))
    m_boundsRect = target->GetBoundsRect(writer, false, false, -2);
}

void CEffectCartwheel::ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf* writer,
                                              CSimpleSymbolObj* letter, double, double time, double span,
                                              bool fold, int, int index) {
  const double t = FoldLetterTime(time, span, fold);
  // Only a cascading camera has its own timing per letter, so only then is it computed again here.
  if (m_cameraCascading) ComputeCamera(index, t, span);
  const bool reverse = m_playDirection == 1;
  const double p = Progress(t, span);
  const double s = KeyAt(m_scale.start / 100, m_scale.middle / 100, m_scale.end / 100, m_scale.hasMiddle != 0, p,
                         reverse);
  const double ax = KeyAt(m_letterAngle[0], p, reverse), ay = KeyAt(m_letterAngle[1], p, reverse),
               az = KeyAt(m_letterAngle[2], p, reverse);
  const CDoublePoint L = GetRotationCentre(letter);
  CDouble3DPoint corners[4];
  const int n = GetLetterCorners3D(corners, writer, letter, L);
  const CDoublePoint gRef = ReferencePoint(m_gravitation, L), mRef = ReferencePoint(m_midpoint, L);
  // Offsets are scaled by 20 to match positions: 5 with a reference x of 300 gives 400. The
  // reference points are flat, so z comes from the offset alone.
  const double G[3] = {m_gravitationOffset[0] * 20 + gRef.x, m_gravitationOffset[1] * 20 + gRef.y,
                       m_gravitationOffset[2] * 20};
  const double M[3] = {m_midpointOffset[0] * 20 + mRef.x, m_midpointOffset[1] * 20 + mRef.y,
                       m_midpointOffset[2] * 20};
  const double P[3] = {L.x, L.y, 0};
  double D[3];
  for (int a = 0; a < 3; ++a) {
    // On a straight axis the middle value is switched off, and the 0 passed for it has no effect.
    D[a] = IsStraight(m_midpoint, a) ? KeyAt(P[a], 0, G[a], false, p, reverse)
                                     : KeyAt(P[a], M[a], G[a], true, p, reverse);
  }
  // The corners are scaled and turned before ProjectLetter receives the path point D, so the turn
  // does not swing the letter around the path. Without corners the matrix stays as passed in, but
  // the colour is still applied.
  for (int i = 0; i < n; ++i) corners[i] = TurnPoint(corners[i] * s, m_order, ax, ay, az);
  if (n > 0) matrix = ProjectLetter(writer, letter, CDouble3DPoint(D[0], D[1], D[2]), corners, n);
  cx = LetterColorAt(cx, p, reverse);
}

void CEffectCartwheel::Serialize(CArchive& ar) {
  // Goes straight to the text effect's Serialize; the camera and cascade blocks are handled here,
  // after this type's own fields.
  CTextEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << int32_t(m_gravitation);
    for (double v : m_gravitationOffset) ar << v;
    ar << int32_t(m_midpoint);
    for (double v : m_midpointOffset) ar << v;
    for (double v : m_rotateAngle) ar << v;
    StoreCameraBlock(ar);
    StoreCascadeBlock(ar);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  // Version 0 holds no further fields, so the current values stay.
  if (v == 0) return;
  const double duration = GetDuration();
  if (v <= 6) {
    m_scale.start = ReadInt(ar);
    m_scale.end = ReadInt(ar);
  }
  if (v <= 4) {
    const double f = ReadInt(ar);
    // Stored the other way round; a damaged value must not overflow.
    const long long stored = ReadInt(ar);
    // A stored 1 becomes direction 0 and a stored 0 becomes 1. The lowest int would give
    // 2147483649, which is cut to INT_MAX.
    m_playDirection = int(std::clamp(1 - stored, (long long)INT_MIN, (long long)INT_MAX));
    m_alpha.start = 100;
    // The old format stored how much fades away: 30 means alpha runs from 100 to 70.
    m_alpha.end = 100 - f;
    if (m_playDirection != 0) std::swap(m_scale.start, m_scale.end);
  } else if (v <= 6) {
    m_playDirection = ReadInt(ar);
  }
  if (v <= 3) {
    // These versions have no settings for the ends, so they follow the direction: forward, the
    // letter is kept before its move and removed after it; otherwise the reverse.
    m_atStart = m_playDirection == 0 ? kFreeze : kAddOrRemove;
    m_atEnd = m_playDirection == 0 ? kAddOrRemove : kFreeze;
    m_timingMode = kOverlapGiven;
    m_include = ReadInt(ar);
    const double delay = ReadInt(ar);
    // Turns a delay in frames into a share of the duration: 3 frames of 20 become 15 percent.
    m_timingPercent = duration > 0 ? delay * 100 / duration : 0;
    m_direction = ReadInt(ar);
  }
  // Offsets and angles are whole numbers before version 7 and doubles from then on.
  auto triple = [&](double (&out)[3]) {
    for (double& d : out) d = v < 7 ? double(ReadInt(ar)) : ReadDouble(ar);
  };
  m_gravitation = ReadInt(ar);
  triple(m_gravitationOffset);
  m_midpoint = ReadInt(ar);
  triple(m_midpointOffset);
  // Version 8 has no order value between the midpoint offsets and the angles, which matches what
  // is stored above.
  if (v < 8) m_order = ReadInt(ar);
  triple(m_rotateAngle);
  if (v <= 6) LoadIntegerCamera(ar, 16);
  if (v >= 2 && v <= 6) {
    // Read into an array first because the three position values come before the three target
    // values; both belong to the middle key.
    double mid[6];
    for (double& d : mid) d = ReadInt(ar);
    m_position[1] = {mid[0], mid[1], mid[2]};
    m_target[1] = {mid[3], mid[4], mid[5]};
    m_positionMiddleCode = ReadInt(ar);
    m_targetMiddleCode = ReadInt(ar);
  }
  if (v == 3) m_cascading = ReadInt(ar) != 0 ? 1 : 0;
  if (v >= 4) m_cascading = 1;
  // The camera block precedes the cascade block, in the order they are stored.
  if (v >= 7) LoadCameraBlock(ar);
  if (v >= 4) LoadCascadeBlock(ar, v <= 5 ? 1 : 0);
}
