/*
 * Throws letters away from a blast centre, with gravity, random turns and depth, and projects them
 * through the camera. PrepareLetters seeds the random sequence and draws a depth per letter;
 * ComputeLetterTransform goes on drawing from there. A letter therefore keeps its path over the
 * frames only if the letters come in the same order and use the same number of draws each time.
 * The page choice methods present the gravity angle as a list of directions, helped by a flag that
 * Serialize does not store.
 */
#include "effects/types/effect_explode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/content/object_stream.h"
#include "effects/types/effect_archive_values.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffectExplode, CTextEffectWithCameraObj, VERSIONABLE_SCHEMA | 9)

namespace {
using effect_archive::ReadInt;
using effect_archive::ReadDouble;
// More letters than any text holds: a larger count is not a real frame.
constexpr int kMaxLetters = 1 << 20;
}  // namespace

void CEffectExplode::ResetExplode() {
  SetDurationRaw(20);
  m_center[0] = 0;
  m_center[1] = 30;
  m_center[2] = 0;
  m_zSpread = 250;
  m_centerRandom = 0;
  m_gravityDirection = 90;
  m_gravityStrength = 1;
  m_velocity = 8;
  m_randomSeed = 1;
  m_rotateLimit = 0;
  m_rotateUniform = 0;
  m_centerIndividual = 0;
  m_cascading = 0;
  m_atStart = kFreeze;
  m_atEnd = kAddOrRemove;
  m_scale.start = m_scale.end = 100;
}

CEffectExplode::CEffectExplode() { ResetExplode(); }

CEffectExplode::CEffectExplode(CDorvoObj* owner) : CTextEffectWithCameraObj(owner) { ResetExplode(); }

void CEffectExplode::GetScriptVariables(EffectVariables& out) {
  CTextEffectWithCameraObj::GetScriptVariables(out);
  AddVariable(out, u"_xcenter", m_center[0]);
  AddVariable(out, u"_ycenter", m_center[1]);
  AddVariable(out, u"_zcenter", m_center[2]);
  AddVariable(out, u"_zspread", m_zSpread);
  AddVariable(out, u"_centerrandom", m_centerRandom);
  AddVariable(out, u"_gravitydirection", m_gravityDirection);
  AddVariable(out, u"_gravitystrength", m_gravityStrength);
  AddVariable(out, u"_velocity", m_velocity);
  AddVariable(out, u"_randomseed", m_randomSeed);
  AddVariable(out, u"_rotate", m_rotateLimit);
  AddVariable(out, u"_isrotateuniform", m_rotateUniform);
  AddVariable(out, u"_iscenterindividual", m_centerIndividual);
  AddVariable(out, u"_scalestart", m_scale.start);
  AddVariable(out, u"_scaleend", m_scale.end);
  AddVariable(out, u"_alphastart", m_alpha.start);
  AddVariable(out, u"_alphaend", m_alpha.end);
  AddVariable(out, u"_colormulstart", m_tintAmount.start);
  AddVariable(out, u"_colormulend", m_tintAmount.end);
  AddVariable(out, u"_coloraddstart", m_tintColor[0]);
  AddVariable(out, u"_coloraddend", m_tintColor[2]);
  AddVariable(out, u"_playdirection", m_playDirection);
}

namespace {

// The gravity directions of the page's list, with the angles that choose
// each when the page loads (the first is the one set).
struct GravityDirection {
  const char16_t* item;
  double angle, alsoAngle;
};
// The position in this table is the value of the page choice, and "Other" is appended behind it,
// so kOtherGravityDirection has to equal the number of entries. Down is 90 because y grows
// downwards on the stage.
constexpr GravityDirection kGravityDirections[] = {
    {u"Down", 90, -270}, {u"Up", 270, -90}, {u"Left", 180, -180}, {u"Right", 0, 360}};
const CString kGravityDirectionChoice(u"GravityDirection");

}  // namespace

std::vector<CEffectBase::PageChoice> CEffectExplode::GetPageChoices() const {
  PageChoice list;
  list.name = kGravityDirectionChoice;
  list.label = CString(u"Gravity: direction");
  list.before = CString(u"_gravitydirection");
  int chosen = kOtherGravityDirection;
  for (size_t i = 0; i < std::size(kGravityDirections); ++i) {
    list.items.push_back(CString(kGravityDirections[i].item));
    const GravityDirection& d = kGravityDirections[i];
    // Only an exact angle selects a named direction: -270 shows as Down, 45 as Other. The flag
    // keeps Other selected even while the angle is still one from the table.
    if (chosen == kOtherGravityDirection && !m_gravityOther &&
        (m_gravityDirection == d.angle || m_gravityDirection == d.alsoAngle))
      chosen = int(i);
  }
  list.items.push_back(CString(u"Other"));
  list.value = chosen;
  return {list};
}

// Choosing Other leaves the angle as it was, ready to be edited; choosing Left sets it to 180. An
// unknown name or a value outside the list changes nothing and returns false.
bool CEffectExplode::SetPageChoice(const CString& name, int value) {
  if (name != kGravityDirectionChoice || value < 0 || value > kOtherGravityDirection) return false;
  m_gravityOther = value == kOtherGravityDirection;
  if (!m_gravityOther) m_gravityDirection = kGravityDirections[value].angle;
  return true;
}

void CEffectExplode::CopyUnstoredPageChoices(const CEffectBase& from) {
  if (const auto* explode = dynamic_cast<const CEffectExplode*>(&from)) m_gravityOther = explode->m_gravityOther;
}

void CEffectExplode::PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count,
                                    const CMatrix3& matrix, const CColorTransform& cx) {
  CTextEffectWithCameraObj::PrepareLetters(writer, target, step, count, matrix, cx);
  // Starting again from the same seed at every call gives the letters the same numbers in each
  // frame. Without it they would jump about at random.
  m_random.Seed(DWORD(m_randomSeed));
  // The count is limited before the resize, so a damaged one can't ask for a huge allocation.
  m_depths.resize(size_t(std::clamp(count, 0, kMaxLetters)));
  for (double& d : m_depths) d = Draw();
}

// Which draws are made depends on settings alone, never on the time or on whether the letter has
// an outline. A draw skipped for one letter or frame would shift the numbers of all letters after
// it.
void CEffectExplode::ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf* writer,
                                            CSimpleSymbolObj* letter, double, double time, double span, bool fold,
                                            int, int index) {
  const double t = FoldLetterTime(time, span, fold);
  if (m_cameraCascading) ComputeCamera(index, t, span);
  const bool reverse = m_playDirection == 1;
  const double p = Progress(t, span);
  m_letterAngle[2].end = Draw() * m_rotateLimit;
  if (!m_rotateUniform) {
    m_letterAngle[0].end = Draw() * m_rotateLimit;
    m_letterAngle[1].end = Draw() * m_rotateLimit;
  }
  const double s = KeyAt(m_scale.start / 100, m_scale.middle / 100, m_scale.end / 100, m_scale.hasMiddle != 0, p,
                         reverse);
  const double ax = KeyAt(m_letterAngle[0], p, reverse), ay = KeyAt(m_letterAngle[1], p, reverse),
               az = KeyAt(m_letterAngle[2], p, reverse);
  const CDoublePoint L = GetRotationCentre(letter);
  CDouble3DPoint corners[4];
  const int n = GetLetterCorners3D(corners, writer, letter, L);
  // Counts the steps since the blast. Reversed, it runs down: with a span of 20, t = 0 gives 19
  // and t = 19 gives 0, so the letters fly back to their places.
  double e = reverse ? span - t - 1 : t;
  if (e < 0) e = 0;
  const double gamma = m_gravityDirection * std::numbers::pi / 180;
  // Grows with the square of the time, as under constant acceleration: at strength 1, 3 steps give
  // 9.
  const double pull = (e * m_gravityStrength) * (e * m_gravityStrength);
  const CDoublePoint g(std::cos(gamma) * pull, std::sin(gamma) * pull);
  CDoublePoint bomb(m_center[0], m_center[1]);
  if (std::fabs(m_centerRandom) >= 1e-10) {
    // The random shift grows with the centre's distance from the origin; the added 1 leaves some
    // shift for a centre at the origin. For the centre (0, 30), k is 31.
    const double k = std::sqrt(bomb.x * bomb.x + bomb.y * bomb.y) + 1;
    bomb.x += Draw() * m_centerRandom / 100 * k;
    bomb.y += Draw() * m_centerRandom / 100 * k;
  }
  // The vector from the blast to the letter, in twips. With individual centres each letter has the
  // blast at the same place relative to itself: (0, 30) gives (0, -600), a push straight up.
  CDoublePoint q = m_centerIndividual ? CDoublePoint(-20 * bomb.x, -20 * bomb.y)
                                      : CDoublePoint(L.x - 20 * bomb.x, L.y - 20 * bomb.y);
  // The distance in pixels, used to take the length out of q, so that the push depends on
  // direction and not on distance. The minimum of 1 prevents a division by zero for a letter right
  // on the blast.
  const double m = std::max(1.0, std::sqrt(q.x * q.x + q.y * q.y) / 20);
  const double speed = (1 + m_random.Next() / 32767.0) * m_velocity * e / m;
  const double a = size_t(index) < m_depths.size() ? m_depths[size_t(index)] : 0;
  // At e = 0 the speed is 0 and the letter stands at its own centre, whatever was drawn. Gravity
  // aside, and with a speed draw of 0, a velocity of 8 moves a letter 4 pixels per step.
  const CDouble3DPoint D(L.x + 0.5 * speed * (q.x + g.x), L.y + 0.5 * speed * (q.y + g.y),
                         speed * (m_zSpread * a - m_center[2]));
  for (int i = 0; i < n; ++i) corners[i] = TurnPoint(corners[i] * s, 0, ax, ay, az);
  // A letter without corners keeps its matrix, but its colour is still computed below.
  if (n > 0) matrix = ProjectLetter(writer, letter, D, corners, n);
  cx = LetterColorAt(cx, p, reverse);
}

// Goes to CTextEffectObj directly, because the camera and cascade settings are stored here as
// blocks behind this class's own fields. When loading, each read without a target steps over a
// value that only older records hold; dropping one would misplace everything after it.
void CEffectExplode::Serialize(CArchive& ar) {
  CTextEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_center[0] << m_center[1] << m_gravityDirection << m_gravityStrength << m_velocity
       << int32_t(m_randomSeed) << m_rotateLimit << int32_t(m_rotateUniform) << m_center[2] << m_centerRandom
       << int32_t(m_centerIndividual) << m_zSpread;
    StoreCameraBlock(ar);
    StoreCascadeBlock(ar);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  const double duration = GetDuration();
  if (v >= 1) {
    for (int i = 0; i < 2; ++i) m_center[i] = v < 7 ? double(ReadInt(ar)) : ReadDouble(ar);
    m_gravityDirection = ReadDouble(ar);
    m_gravityStrength = ReadDouble(ar);
    m_velocity = ReadDouble(ar);
    m_randomSeed = ReadInt(ar);
    if (v <= 4) ReadDouble(ar);
    m_rotateLimit = ReadDouble(ar);
    if (v <= 4) ReadInt(ar);
    if (v <= 6) m_playDirection = ReadInt(ar);
    m_rotateUniform = ReadInt(ar);
  }
  if (v >= 8) {
    m_center[2] = ReadDouble(ar);
    m_centerRandom = ReadDouble(ar);
    m_centerIndividual = ReadInt(ar);
  } else {
    // With the spread of 0 set below, this centre gives all letters of an old record the same
    // depth factor of 250.
    m_center[2] = -250;
    m_centerRandom = 0;
    m_centerIndividual = 0;
  }
  m_zSpread = v >= 9 ? ReadDouble(ar) : 0;
  if (v >= 2 && v <= 6) {
    // Versions 2 to 6 hold the camera as integers at this point of the record; from 7 on it comes
    // as a block further down.
    LoadIntegerCamera(ar, 22);
    m_positionMiddleCode = ReadInt(ar);
    m_targetMiddleCode = ReadInt(ar);
  }
  if (v <= 2) m_cascading = 0;
  if (v == 3) {
    // Depends on the play direction read above: letters that fly apart vanish at the end, letters
    // that fly together appear at the start.
    m_atStart = m_playDirection == 0 ? kFreeze : kAddOrRemove;
    m_atEnd = m_playDirection == 0 ? kAddOrRemove : kFreeze;
    m_timingMode = kOverlapGiven;
    m_cascading = ReadInt(ar) != 0 ? 1 : 0;
    m_include = ReadInt(ar);
    m_direction = ReadInt(ar);
    const double delay = ReadInt(ar);
    // Turns a delay in frames into a percentage of the duration: 3 frames of 20 become 15.
    m_timingPercent = duration > 0 ? delay * 100 / duration : 0;
  }
  if (v <= 4) {
    // Records up to version 4 hold no scale or alpha, so they get fixed values: growth to 120
    // percent while fading out.
    m_scale.start = 100;
    m_scale.end = 120;
    m_alpha.start = 100;
    m_alpha.end = 0;
  } else if (v <= 6) {
    m_scale.start = ReadInt(ar);
    m_scale.end = ReadInt(ar);
    m_alpha.start = ReadInt(ar);
    m_alpha.end = ReadInt(ar);
  }
  if (v >= 7) LoadCameraBlock(ar);
  // Has to stay the last read, since the cascade block ends the record.
  if (v >= 4) LoadCascadeBlock(ar, v <= 5 ? 1 : 0);
}
