/*
 * Computes what a moving camera does to the letters of a text: start, middle and end keys become a
 * camera pose, a letter's corners are projected through that pose, and a matrix is fitted to the
 * result. PrepareLetters runs once per frame and, unless the camera cascades, calls ComputeCamera
 * to fill the shared pose fields. ProjectPoint and ProjectLetter only read that pose, so they must
 * come after it. Alpha and tint take a separate path through LetterColorAt. The rest exposes the
 * settings to formulas and reads and writes them in archives, where field order is the format.
 */
#include "effects/types/text_effect_camera.h"

#include <algorithm>
#include <cmath>

#include "base/content/object_stream.h"
#include "base/values/scalar.h"
#include "model/simple_symbol_obj.h"
#include "platform/archive.h"
#include "platform/archive_read.h"
#include "swf/format/swf_writer.h"

// Gives the class runtime type information but no creation from an archive, so it serves as a base
// for the types that are stored.
IMPLEMENT_DYNAMIC(CTextEffectWithCameraObj, CTextEffectWithCascadeObj)

namespace {

// The parabola through s at p = 0, m at p = 0.5 and e at p = 1; the three weights sum to 1. It can
// overshoot its keys: 0, 100, 100 at p = 0.75 gives 75 + 37.5 = 112.5, so callers with a limited
// range must clamp.
double Three(double s, double m, double e, double p) {
  return s * (1 - p) * (1 - 2 * p) + m * 4 * p * (1 - p) + e * p * (2 * p - 1);
}

double Two(double s, double e, double p) { return s + p * (e - s); }

// Each axis follows the curve or the straight line on its own, as the middle code says. The
// coordinates are read through a pointer to x, so Camera3 must keep x, y and z as consecutive
// doubles in that order. The factor 20 turns the stored values into twips: the default distance
// 250 becomes 5000.
CDouble3DPoint PointAt(const CTextEffectWithCameraObj::Camera3 (&k)[3], int code, double p) {
  const double* s = &k[0].x;
  const double* m = &k[1].x;
  const double* e = &k[2].x;
  double out[3];
  for (int i = 0; i < 3; ++i)
    out[i] = (CameraMiddleCodeHasAxis(code, i) ? Three(s[i], m[i], e[i], p) : Two(s[i], e[i], p)) * 20;
  return {out[0], out[1], out[2]};
}

double ReadIntAsDouble(CArchive& ar) { return double(ReadArchived<int32_t>(ar)); }

}  // namespace

CTextEffectWithCameraObj::CTextEffectWithCameraObj() { ResetCamera(); }

CTextEffectWithCameraObj::CTextEffectWithCameraObj(CDorvoObj* owner) : CTextEffectWithCascadeObj(owner) {
  ResetCamera();
}

// Also resets the inherited at-start and at-end rules, but leaves the other cascade settings
// alone. Scale, zoom and alpha are percentages, so 100 means unchanged, while a tint amount of 0
// means no tint.
void CTextEffectWithCameraObj::ResetCamera() {
  m_perspective = 1;
  m_cameraCascading = 0;
  for (int k = 0; k < 3; ++k) {
    // The default camera stands apart from its target along z, which gives the view a defined
    // direction.
    m_position[k] = {0, 0, 250};
    m_target[k] = {0, 0, 0};
    m_roll[k] = 0;
    m_zoom[k] = 100;
    m_tintColor[k] = 0;
  }
  m_positionMiddleCode = m_targetMiddleCode = kMiddleNone;
  m_hasRollMiddle = m_hasZoomMiddle = 0;
  m_playDirection = 0;
  m_commonAxis = 0;
  m_scale = {100, 100, 100, 0};
  m_rotate = 0;
  m_alpha = {100, 100, 100, 0};
  m_tintAmount = {0, 0, 0, 0};
  m_atStart = kFreeze;
  m_atEnd = kFreeze;
}

// ---------------------------------------------------------------------------
// Keys

double CTextEffectWithCameraObj::KeyAt(double s, double m, double e, bool curve, double p, bool reverse) {
  // Swapping the ends equals evaluating at 1 - p, because the middle key sits at p = 0.5 either
  // way. Keys 0 and 100 at p = 0.25 give 25 forward and 75 reversed.
  if (reverse) std::swap(s, e);
  return curve ? Three(s, m, e, p) : Two(s, e, p);
}

double CTextEffectWithCameraObj::KeyAt(const LetterKey& k, double p, bool reverse) {
  return KeyAt(k.start, k.middle, k.end, k.hasMiddle != 0, p, reverse);
}

unsigned CTextEffectWithCameraObj::TintColorAt(double p, bool reverse) const {
  unsigned out = 0;
  // Each colour byte is blended separately so that nothing carries from one channel into the next.
  for (int shift = 0; shift <= 16; shift += 8) {
    const double s = (unsigned(m_tintColor[0]) >> shift) & 0xFF, m = (unsigned(m_tintColor[1]) >> shift) & 0xFF,
                 e = (unsigned(m_tintColor[2]) >> shift) & 0xFF;
    // The tint colour has no middle switch of its own; it follows the curve exactly when the tint
    // amount does.
    const double v = KeyAt(s, m, e, m_tintAmount.hasMiddle != 0, p, reverse);
    // The curve can leave the byte range: keys 0, 255, 255 at p = 0.75 give about 287, which would
    // spill into the next channel without the clamp.
    out |= unsigned(std::clamp(ClampRound(v), 0, 255)) << shift;
  }
  return out;
}

// Builds the letter's own transform and combines it with the incoming one. The tint fades the
// letter's colours by 1 - k and adds k times the tint colour: an amount of 25 with a red of 200
// keeps 192/256 of the letter's red and adds 50.
CColorTransform CTextEffectWithCameraObj::LetterColorAt(const CColorTransform& cx, double p, bool reverse) const {
  const double a = KeyAt(m_alpha.start * 2.56, m_alpha.middle * 2.56, m_alpha.end * 2.56, m_alpha.hasMiddle != 0, p,
                         reverse);
  const double k = KeyAt(m_tintAmount, p, reverse) / 100;
  const unsigned c = TintColorAt(p, reverse);
  // Terms beyond the range a colour transform can hold are held at it.
  auto term = [](double v) { return LONG(std::clamp(ClampRound(v), -32768, 32767)); };
  // An overshooting amount makes this factor negative: 112.5 percent gives -32. The term limit
  // only guards the 16-bit range and lets such values through.
  const LONG keep = term((1 - k) * 256);
  const CColorTransform own(term(a), keep, keep, keep, 0, term((c & 0xFF) * k), term(((c >> 8) & 0xFF) * k),
                            term(((c >> 16) & 0xFF) * k));
  return CColorTransform::Combine(cx, own);
}

// Decides whether anything can still be seen after the end. Letters that cascade and do not freeze
// count as visible whatever their last key is. Otherwise the key the animation stops on decides,
// the end key for play direction 0 and the start key for 1: an alpha of 0 or a scale of
// practically 0 there means invisible. Other directions count as visible.
bool CTextEffectWithCameraObj::KeepsLettersVisible() const {
  if (!CTextEffectWithCascadeObj::KeepsTargetVisible()) return false;
  if (!IsWholeObject() && m_cascading && m_atEnd != kFreeze) return true;
  if (m_playDirection == 0) return m_alpha.end > 0 && std::fabs(m_scale.end) >= 1e-10;
  if (m_playDirection == 1) return m_alpha.start > 0 && std::fabs(m_scale.start) >= 1e-10;
  return true;
}

// Applies the three turns one after another, in the sequence the order index selects: 0 is x, y, z
// and 5 is z, y, x. Turns in space do not commute, so the table's row order is part of what a
// stored or chosen index means. An index outside 0 to 5 leaves the point unturned.
CDouble3DPoint CTextEffectWithCameraObj::TurnPoint(const CDouble3DPoint& p, int order, double ax, double ay,
                                                   double az) {
  static const char kOrders[6][3] = {{'x', 'y', 'z'}, {'x', 'z', 'y'}, {'y', 'x', 'z'},
                                     {'y', 'z', 'x'}, {'z', 'x', 'y'}, {'z', 'y', 'x'}};
  if (order < 0 || order > 5) return p;
  CDouble3DPoint q = p;
  for (char axis : kOrders[order]) {
    if (axis == 'x') q = q.RotateX(ax);
    if (axis == 'y') q = q.RotateY(ay);
    if (axis == 'z') q = q.RotateZ(az);
  }
  return q;
}

// ---------------------------------------------------------------------------
// The camera

void CTextEffectWithCameraObj::PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count,
                                              const CMatrix3& matrix, const CColorTransform& cx) {
  CTextEffectWithCascadeObj::PrepareLetters(writer, target, step, count, matrix, cx);
  m_cameraRoll = 0;
  m_cameraZoom = 0;
  m_cameraFlipped = 0;
  // A new run must not be compared with the up vectors of the previous one.
  if (step == 0) m_flipHistory.clear();
  // A shared camera is computed once, under index 0, for all letters. A cascading camera gets no
  // pose here, so ComputeCamera has to run with each letter's own index and time before that
  // letter is projected.
  if (!m_cameraCascading) ComputeCamera(0, step, GetDuration());
  for (LetterKey& k : m_letterAngle) k = LetterKey();
}

// Turns time t within d into a progress and evaluates every camera key there. The pose is left in
// the member fields, so it stays valid only until the next call. Position and target must be set
// before the up vector is taken from them.
void CTextEffectWithCameraObj::ComputeCamera(int index, double t, double d) {
  const double p = Progress(t, d);
  // The camera's keys are never reversed, so the play direction has no influence on the roll or
  // zoom.
  m_cameraRoll = KeyAt(m_roll[0], m_roll[1], m_roll[2], m_hasRollMiddle != 0, p, false);
  if (m_cameraFlipped) m_cameraRoll += 180;
  // The keys are percentages and the pose holds a factor: 250 becomes 2.5.
  m_cameraZoom = KeyAt(m_zoom[0] / 100, m_zoom[1] / 100, m_zoom[2] / 100, m_hasZoomMiddle != 0, p, false);
  m_cameraPosition = PointAt(m_position, m_positionMiddleCode, p);
  m_cameraTarget = PointAt(m_target, m_targetMiddleCode, p);
  // A camera that passes over the top of its target turns upside down; the
  // reference vector's reversal shows it and the roll turns it back.
  const CDouble3DPoint u = m_cameraTarget.UpVectorToward(m_cameraPosition);
  if (index < 0) index = 0;
  if (size_t(index) < m_flipHistory.size()) {
    const CDouble3DPoint& last = m_flipHistory[size_t(index)];
    if (u.Dot(last.x, last.y, last.z) < 0) m_cameraFlipped = !m_cameraFlipped;
  } else {
    m_cameraFlipped = 0;
    // The history grows only as far as the letters need.
    if (size_t(index) > 100000) return;
    m_flipHistory.resize(size_t(index) + 1);
  }
  m_flipHistory[size_t(index)] = u;
}

// With a common axis all letters turn about the text's origin; otherwise each turns about its own
// centre.
CDoublePoint CTextEffectWithCameraObj::GetRotationCentre(const CSimpleSymbolObj* letter) const {
  return m_commonAxis ? CDoublePoint() : GetLetterPosition(letter);
}

// Answers the corners in the letter's own coordinates, going round from top left to top right,
// bottom right and bottom left. ProjectLetter pairs them by index with the projected corners, so
// this order must not change.
int CTextEffectWithCameraObj::GetLetterCorners(CDoublePoint corners[4], CSwf* writer,
                                               CSimpleSymbolObj* letter) const {
  const CDoubleRect raw = letter ? letter->GetBoundsRect(writer, false, false, -2) : CDoubleRect();
  CDoubleRect b(raw.Left(), raw.Top(), raw.Right(), raw.Bottom());
  const double width = b.right - b.left, height = b.bottom - b.top;
  // A box without height, such as a straight line, would give the matrix fit nothing to solve for.
  // It is widened by a twentieth of its width on each side: 400 wide and 0 high becomes 40 high. A
  // box with neither width nor height ends up 2 by 2, since both sizes were measured before any
  // widening.
  if (std::fabs(b.bottom - b.top) < 1e-10) {
    double w = width / 20;
    if (w < 1e-10) w = 1;
    b.top -= w;
    b.bottom += w;
  }
  if (std::fabs(b.right - b.left) < 1e-10) {
    double h = height / 20;
    if (h < 1e-10) h = 1;
    b.left -= h;
    b.right += h;
  }
  corners[0] = {b.left, b.top};
  corners[1] = {b.right, b.top};
  corners[2] = {b.right, b.bottom};
  corners[3] = {b.left, b.bottom};
  return 4;
}

// Puts the corners through the letter's placement and measures them from the reference point, on
// the plane z = 0. Without a letter it answers 0 and leaves the array untouched; ProjectLetter
// then answers a default matrix for that count.
int CTextEffectWithCameraObj::GetLetterCorners3D(CDouble3DPoint corners[4], CSwf* writer, CSimpleSymbolObj* letter,
                                                 const CDoublePoint& reference) const {
  if (!letter) return 0;
  CDoublePoint flat[4];
  const int n = GetLetterCorners(flat, writer, letter);
  const CMatrix3& m = letter->GetPlacementMatrix();
  for (int i = 0; i < n; ++i) {
    const CDoublePoint q = m.TransformPoint(flat[i]) - reference;
    corners[i] = CDouble3DPoint(q.x, q.y, 0);
  }
  return n;
}

CDoublePoint CTextEffectWithCameraObj::ProjectPoint(const CDouble3DPoint& p) const {
  return p.CameraProject(m_cameraPosition, m_cameraTarget, m_cameraRoll, m_cameraZoom, m_perspective != 0);
}

// Finds the matrix that carries the letter's flat corners onto their projected places. The points
// must come in the order of GetLetterCorners, and the offset is added to each before projection,
// which puts back a reference subtracted earlier.
CMatrix3 CTextEffectWithCameraObj::ProjectLetter(CSwf* writer, CSimpleSymbolObj* letter, const CDouble3DPoint& offset,
                                                 const CDouble3DPoint* points, int count) const {
  CMatrix3 out;
  if (count < 3 || count > 4) return out;
  CDoublePoint projected[4];
  bool inside = false;
  for (int i = 0; i < count; ++i) {
    projected[i] = ProjectPoint(points[i] + offset);
    // A projection without a finite result would spread through the whole matrix, so that corner
    // goes to the origin.
    if (!std::isfinite(projected[i].x) || !std::isfinite(projected[i].y)) projected[i] = CDoublePoint();
    // One corner within the range is enough to keep the projected shape as it is.
    inside = inside || (std::fabs(projected[i].x) <= 32767 && std::fabs(projected[i].y) <= 32767);
  }
  if (!inside) {
    // Far beyond the stage: pulled toward the centre so the matrix stays
    // finite.
    CDoublePoint c;
    double l = projected[0].x, r = l, t = projected[0].y, b = t;
    for (int i = 0; i < count; ++i) {
      c = c + projected[i];
      l = std::min(l, projected[i].x);
      r = std::max(r, projected[i].x);
      t = std::min(t, projected[i].y);
      b = std::max(b, projected[i].y);
    }
    c = c * (1.0 / count);
    // Scales each axis about the mean by twice the distance to the nearer edge over the full
    // extent. For x values 40000, 40000, 40000 and 100000 the mean is 55000, the nearer edge 15000
    // away and the factor 30000 / 60000 = 0.5, which gives 47500 and 77500. A shape without extent
    // gets 0 instead of a division by zero.
    const double hx = std::min(c.x - l, r - c.x), hy = std::min(c.y - t, b - c.y);
    const double sx = r > l ? 2 * hx / (r - l) : 0, sy = b > t ? 2 * hy / (b - t) : 0;
    for (int i = 0; i < count; ++i)
      projected[i] = {c.x + (projected[i].x - c.x) * sx, c.y + (projected[i].y - c.y) * sy};
  }
  CDoublePoint own[4];
  GetLetterCorners(own, writer, letter);
  const CDoublePoint centre = GetLetterCentreOffset(letter);
  // The fit is made from corners measured from the letter's centre, so the resulting matrix
  // expects coordinates with their origin there.
  for (CDoublePoint& p : own) p = p - centre;
  if (count == 3) {
    out.SetFromTriangles(own, projected);
  } else {
    out.SetFromQuad(own, projected);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Script variables

void CTextEffectWithCameraObj::AddAlphaAndTintVariables(EffectVariables& out) {
  AddVariable(out, u"_alphastart", m_alpha.start);
  AddVariable(out, u"_hasalphamid", m_alpha.hasMiddle);
  AddVariable(out, u"_alphamid", m_alpha.middle);
  AddVariable(out, u"_alphaend", m_alpha.end);
  AddVariable(out, u"_colormulstart", m_tintAmount.start);
  AddVariable(out, u"_hascolormid", m_tintAmount.hasMiddle);
  AddVariable(out, u"_colormulmid", m_tintAmount.middle);
  AddVariable(out, u"_colormulend", m_tintAmount.end);
  AddVariable(out, u"_coloraddstart", m_tintColor[0]);
  AddVariable(out, u"_coloraddmid", m_tintColor[1]);
  AddVariable(out, u"_coloraddend", m_tintColor[2]);
}

namespace {

// The middle codes as formulas see them: a flag per axis of the position
// and of the focus.
const char16_t* const kMiddleFlagNames[2][3] = {
    {u"_camerahasxposmiddle", u"_camerahasyposmiddle", u"_camerahaszposmiddle"},
    {u"_camerahasxtarmiddle", u"_camerahasytarmiddle", u"_camerahasztarmiddle"}};

}  // namespace

void CTextEffectWithCameraObj::GetScriptVariables(EffectVariables& out) {
  CTextEffectWithCascadeObj::GetScriptVariables(out);
  // Marks where the camera's entries begin, so that those of the base class keep their own page.
  const size_t first = out.size();
  AddVariable(out, u"_cameraisperspective", m_perspective);
  AddVariable(out, u"_cameraiscascading", m_cameraCascading);
  AddVariable(out, u"_camerahasrotatemiddle", m_hasRollMiddle);
  AddVariable(out, u"_camerarotatestart", m_roll[0]);
  AddVariable(out, u"_camerarotatemiddle", m_roll[1]);
  AddVariable(out, u"_camerarotateend", m_roll[2]);
  AddVariable(out, u"_camerazoomstart", m_zoom[0]);
  AddVariable(out, u"_camerahaszoommiddle", m_hasZoomMiddle);
  AddVariable(out, u"_camerazoommiddle", m_zoom[1]);
  AddVariable(out, u"_camerazoomend", m_zoom[2]);
  const char16_t* keys[3] = {u"start", u"middle", u"end"};
  for (int k = 0; k < 3; ++k) {
    AddVariable(out, CString(u"_cameraxpos") + keys[k], m_position[k].x);
    AddVariable(out, CString(u"_cameraypos") + keys[k], m_position[k].y);
    AddVariable(out, CString(u"_camerazpos") + keys[k], m_position[k].z);
  }
  for (int k = 0; k < 3; ++k) {
    AddVariable(out, CString(u"_cameraxtar") + keys[k], m_target[k].x);
    AddVariable(out, CString(u"_cameraytar") + keys[k], m_target[k].y);
    AddVariable(out, CString(u"_cameraztar") + keys[k], m_target[k].z);
  }
  // The page shows each point's middle as one choice of axes; formulas see
  // it as three flags.
  AddVariable(out, u"_camerapositionmiddlecode", m_positionMiddleCode);
  AddVariable(out, u"_cameratargetmiddlecode", m_targetMiddleCode);
  const size_t flags = out.size();
  const int codes[2] = {m_positionMiddleCode, m_targetMiddleCode};
  for (int p = 0; p < 2; ++p) {
    for (int a = 0; a < 3; ++a) {
      // The flags live in a member because a variable points to its value, as flag.integer shows
      // further down; a local would be gone when the formulas read it.
      m_middleFlags[p][a] = CameraMiddleCodeHasAxis(codes[p], a) ? 1 : 0;
      AddVariable(out, kMiddleFlagNames[p][a], m_middleFlags[p][a]);
    }
  }
  // Only the six flags are marked; the two codes they are derived from remain ordinary variables.
  for (size_t i = flags; i < out.size(); ++i) out[i].publishedOnly = true;
  SetVariablesPage(out, first, EffectVariable::kCameraPage);
}

// Folds the per-axis flags back into one code per point. An axis without a formula keeps its
// present state: if the code holds x and a formula sets the y flag to 1, the new code holds x and
// y. Without any value from a formula the code is not rewritten.
void CTextEffectWithCameraObj::PullPublishedVariables(IEffectScriptScope& scope) {
  CTextEffectWithCascadeObj::PullPublishedVariables(scope);
  int* codes[2] = {&m_positionMiddleCode, &m_targetMiddleCode};
  for (int p = 0; p < 2; ++p) {
    bool has[3];
    bool given = false;
    for (int a = 0; a < 3; ++a) {
      has[a] = CameraMiddleCodeHasAxis(*codes[p], a);
      const CString name(kMiddleFlagNames[p][a]);
      double value = 0;
      if (HasExpression(name) && scope.GetValue(name, value)) {
        // A temporary integer variable does the conversion, so a formula's value is turned into a
        // flag by the same rule as any other integer setting.
        EffectVariable flag;
        flag.kind = EffectVariable::kInteger;
        int read = 0;
        flag.integer = &read;
        flag.Set(value);
        has[a] = read != 0;
        given = true;
      }
    }
    if (given) *codes[p] = CameraMiddleCode(has[0], has[1], has[2]);
  }
}

// ---------------------------------------------------------------------------
// The camera block

void CTextEffectWithCameraObj::StoreCameraBlock(CArchive& ar) const {
  // LoadCameraBlock must read exactly this sequence. Position and target go out as start, end,
  // then middle, and the fields of later block versions follow at the end, where a reader can
  // leave them out for older data.
  ar << kCameraBlockVersion;
  ar << m_position[0].x << m_position[0].y << m_position[0].z;
  ar << m_target[0].x << m_target[0].y << m_target[0].z;
  ar << m_position[2].x << m_position[2].y << m_position[2].z;
  ar << m_target[2].x << m_target[2].y << m_target[2].z;
  ar << uint32_t(m_positionMiddleCode) << m_position[1].x << m_position[1].y << m_position[1].z;
  ar << uint32_t(m_targetMiddleCode) << m_target[1].x << m_target[1].y << m_target[1].z;
  ar << uint32_t(m_playDirection) << uint32_t(m_perspective);
  ar << m_zoom[0] << m_zoom[2] << m_scale.start;
  ar << m_scale.end << m_roll[0] << m_roll[2];
  ar << m_alpha.start << m_alpha.end << m_tintAmount.start;
  ar << m_tintAmount.end;
  ar << uint32_t(m_tintColor[0]) << uint32_t(m_tintColor[2]);
  ar << uint32_t(m_hasZoomMiddle) << m_zoom[1];
  ar << uint32_t(m_scale.hasMiddle) << m_scale.middle;
  ar << uint32_t(m_hasRollMiddle) << m_roll[1];
  ar << uint32_t(m_alpha.hasMiddle) << m_alpha.middle;
  ar << uint32_t(m_tintAmount.hasMiddle) << uint32_t(m_tintColor[1]) << m_tintAmount.middle;
  ar << uint32_t(m_cameraCascading) << uint32_t(m_commonAxis) << uint32_t(m_rotate);
}

// Version 0 means the block carries its own version byte; any other value is taken as the version
// and no byte is read. If the version comes out as 0, all settings stay as they were.
void CTextEffectWithCameraObj::LoadCameraBlock(CArchive& ar, int version) {
  BYTE v = BYTE(version);
  if (version == 0) ar >> v;
  v = CheckSchemaVersion(ar, v, kCameraBlockVersion);
  if (v == 0) return;
  auto d = [&]() { return ReadArchived<double>(ar); };
  auto i = [&]() { return int(ReadArchived<int32_t>(ar)); };
  // The braces matter: they guarantee that the reads run from left to right, which the arguments
  // of an ordinary call would not.
  m_position[0] = {d(), d(), d()};
  m_target[0] = {d(), d(), d()};
  m_position[2] = {d(), d(), d()};
  m_target[2] = {d(), d(), d()};
  m_positionMiddleCode = i();
  m_position[1] = {d(), d(), d()};
  m_targetMiddleCode = i();
  m_target[1] = {d(), d(), d()};
  m_playDirection = i();
  m_perspective = i();
  m_zoom[0] = d();
  m_zoom[2] = d();
  m_scale.start = d();
  m_scale.end = d();
  m_roll[0] = d();
  m_roll[2] = d();
  m_alpha.start = d();
  m_alpha.end = d();
  m_tintAmount.start = d();
  m_tintAmount.end = d();
  m_tintColor[0] = i();
  m_tintColor[2] = i();
  // Version 1 already holds the middles of position and target; the others exist only from version
  // 2 on.
  if (v >= 2) {
    m_hasZoomMiddle = i();
    m_zoom[1] = d();
    m_scale.hasMiddle = i();
    m_scale.middle = d();
    m_hasRollMiddle = i();
    m_roll[1] = d();
    m_alpha.hasMiddle = i();
    m_alpha.middle = d();
    m_tintAmount.hasMiddle = i();
    m_tintColor[1] = i();
    m_tintAmount.middle = d();
  } else {
    // Set explicitly, since the object may hold other values before loading.
    m_hasZoomMiddle = m_scale.hasMiddle = m_hasRollMiddle = m_alpha.hasMiddle = m_tintAmount.hasMiddle = 0;
    m_zoom[1] = 100;
    m_scale.middle = 100;
    m_roll[1] = 0;
    m_alpha.middle = 100;
    m_tintAmount.middle = 0;
    m_tintColor[1] = 0;
  }
  // Each read depends on the version because reading a field that was not stored would consume the
  // data after the block. A version 3 block supplies the cascading flag and leaves the other two
  // at 0.
  m_cameraCascading = v >= 3 ? i() : 0;
  m_commonAxis = v >= 4 ? i() : 0;
  m_rotate = v >= 5 ? i() : 0;
}

// Reads a camera stored as integers. Here both positions come before both targets, unlike in the
// camera block. At most 22 values are read after the perspective flag, and those beyond a smaller
// count are taken as 0, so fewer than 16 would leave a zoom of 0.
void CTextEffectWithCameraObj::LoadIntegerCamera(CArchive& ar, int count) {
  m_perspective = ReadArchived<int32_t>(ar);
  double v[22] = {};
  for (int k = 0; k < count && k < 22; ++k) v[k] = ReadIntAsDouble(ar);
  m_position[0] = {v[0], v[1], v[2]};
  m_position[2] = {v[3], v[4], v[5]};
  m_target[0] = {v[6], v[7], v[8]};
  m_target[2] = {v[9], v[10], v[11]};
  m_roll[0] = v[12];
  m_roll[2] = v[13];
  m_zoom[0] = v[14];
  m_zoom[2] = v[15];
  // With fewer values the middle points keep what they had. The middle codes are not touched in
  // either case, so the caller has to settle them.
  if (count >= 22) {
    m_position[1] = {v[16], v[17], v[18]};
    m_target[1] = {v[19], v[20], v[21]};
  }
}
