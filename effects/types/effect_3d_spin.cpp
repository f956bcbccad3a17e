/*
 * Turns, scales and colours each letter of a text in space and projects it to a flat matrix.
 * PrepareLetters copies the angle keys for a run, and ComputeLetterTransform then reads those
 * copies for each letter at its own time. The same keys are published as script variables, drive
 * which rows the settings page shows, and are stored by Serialize. Records older than version 9 go
 * through LoadOld, which converts their single turning axis to the present rows.
 */
#include "effects/types/effect_3d_spin.h"

#include <cmath>
#include <vector>

#include "base/content/object_stream.h"
#include "effects/effect_settings.h"
#include "effects/types/effect_archive_values.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffect3dSpin, CTextEffectWithCameraObj, VERSIONABLE_SCHEMA | 10)

namespace {
using effect_archive::ReadInt;
using effect_archive::ReadDouble;

constexpr char16_t kMiddleBox[] = u"Middle";
// Each row's middle box and the middle values it frees.
struct MiddleRow {
  // The names are looked up with page.Find, so they must match the published variable names
  // exactly; a name that is not found is skipped. The colour row has one box for two values.
  const char16_t* box;
  std::vector<const char16_t*> values;
};
const std::vector<MiddleRow>& MiddleRows() {
  static const std::vector<MiddleRow> rows = {
      {u"_hasxanglemid", {u"_xanglemid"}}, {u"_hasyanglemid", {u"_yanglemid"}},
      {u"_haszanglemid", {u"_zanglemid"}}, {u"_hasscalemid", {u"_scalemid"}},
      {u"_hasalphamid", {u"_alphamid"}},   {u"_hascolormid", {u"_colormulmid", u"_coloraddmid"}},
  };
  return rows;
}
}  // namespace

// Shared by both constructors. The x row alone is given a nonzero start here, and the scale, alpha
// and tint keys are left as the base class set them.
void CEffect3dSpin::ResetSpin() {
  SetDurationRaw(20);
  m_angle[0] = {90, 0, 0, 0};
  m_angle[1] = m_angle[2] = LetterKey();
  m_perspective = 0;
  m_cascading = 1;
  m_atStart = kAddOrRemove;
  m_atEnd = kFreeze;
}

CEffect3dSpin::CEffect3dSpin() { ResetSpin(); }

CEffect3dSpin::CEffect3dSpin(CDorvoObj* owner) : CTextEffectWithCameraObj(owner) { ResetSpin(); }

void CEffect3dSpin::GetScriptVariables(EffectVariables& out) {
  CTextEffectWithCameraObj::GetScriptVariables(out);
  const char16_t* axes[3] = {u"x", u"y", u"z"};
  for (int a = 0; a < 3; ++a) {
    AddVariable(out, CString(u"_") + axes[a] + u"anglestart", m_angle[a].start);
    AddVariable(out, CString(u"_has") + axes[a] + u"anglemid", m_angle[a].hasMiddle);
    AddVariable(out, CString(u"_") + axes[a] + u"anglemid", m_angle[a].middle);
    AddVariable(out, CString(u"_") + axes[a] + u"angleend", m_angle[a].end);
  }
  AddVariable(out, u"_rotate", m_rotate);
  AddVariable(out, u"_playdirection", m_playDirection);
  AddVariable(out, u"_commonaxis", m_commonAxis);
  AddVariable(out, u"_scalestart", m_scale.start);
  AddVariable(out, u"_hasscalemid", m_scale.hasMiddle);
  AddVariable(out, u"_scalemid", m_scale.middle);
  AddVariable(out, u"_scaleend", m_scale.end);
  AddAlphaAndTintVariables(out);
}

bool CEffect3dSpin::IsMiddleOn() const {
  // The kept flag lets the box stay checked before any row has a middle value.
  if (m_middleKept) return true;
  for (const LetterKey* k : {&m_angle[0], &m_angle[1], &m_angle[2], &m_scale, &m_alpha, &m_tintAmount})
    if (k->hasMiddle) return true;
  return false;
}

std::vector<CEffectBase::PageChoice> CEffect3dSpin::GetPageChoices() const {
  PageChoice box;
  box.name = box.label = CString(kMiddleBox);
  box.box = true;
  box.value = IsMiddleOn() ? 1 : 0;
  box.before = CString(u"_xanglestart");
  box.tooltip = CString(u"Specify additional values for the middle of the effect");
  return {box};
}

// An unknown name or a value other than 0 and 1 changes nothing and returns false. Turning the box
// off clears the hasMiddle flags but leaves the middle numbers, so checking a row again brings its
// number back. Turning it on sets no row's flag.
bool CEffect3dSpin::SetPageChoice(const CString& name, int value) {
  if (name != CString(kMiddleBox) || (value != 0 && value != 1)) return false;
  m_middleKept = value == 1;
  if (value == 0)
    for (LetterKey* k : {&m_angle[0], &m_angle[1], &m_angle[2], &m_scale, &m_alpha, &m_tintAmount}) k->hasMiddle = 0;
  return true;
}

// Serialize does not write m_middleKept, so it has to be carried over by hand. An effect of
// another type leaves it unchanged.
void CEffect3dSpin::CopyUnstoredPageChoices(const CEffectBase& from) {
  if (const auto* other = dynamic_cast<const CEffect3dSpin*>(&from)) m_middleKept = other->m_middleKept;
}

void CEffect3dSpin::SetPageRowStates(EffectSettingsPage& page) const {
  const EffectPageValue* middle = page.Find(CString(kMiddleBox));
  // The page's own box wins over the stored keys, so the rows follow what the page currently
  // holds.
  const bool on = middle ? middle->value != 0 : IsMiddleOn();
  for (const MiddleRow& row : MiddleRows()) {
    EffectPageValue* box = page.Find(CString(row.box));
    if (box) box->shown = on;
    // With Middle on and the scale box unchecked, the scale box shows but its value is hidden. A
    // row whose box is missing from the page hides its values too.
    const bool shown = on && box && box->value != 0;
    for (const char16_t* name : row.values)
      if (EffectPageValue* v = page.Find(CString(name))) v->shown = shown;
  }
}

void CEffect3dSpin::PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count,
                                   const CMatrix3& matrix, const CColorTransform& cx) {
  CTextEffectWithCameraObj::PrepareLetters(writer, target, step, count, matrix, cx);
  // ComputeLetterTransform turns letters by these copies and not by m_angle, so this must run
  // before it.
  for (int a = 0; a < 3; ++a) m_letterAngle[a] = m_angle[a];
}

void CEffect3dSpin::ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf* writer,
                                           CSimpleSymbolObj* letter, double, double time, double span, bool fold,
                                           int, int index) {
  const double t = FoldLetterTime(time, span, fold);
  // With a cascading camera the view depends on the letter's own time, so it is computed again for
  // each letter, ahead of the projection.
  if (m_cameraCascading) ComputeCamera(index, t, span);
  const double p = Progress(t, span);
  const bool reverse = m_playDirection == 1;
  // Scale settings are percentages: 150 becomes a factor of 1.5.
  const double s = KeyAt(m_scale.start / 100, m_scale.middle / 100, m_scale.end / 100, m_scale.hasMiddle != 0, p,
                         reverse);
  const double ax = KeyAt(m_letterAngle[0], p, reverse), ay = KeyAt(m_letterAngle[1], p, reverse),
               az = KeyAt(m_letterAngle[2], p, reverse);
  const CDoublePoint L = GetRotationCentre(letter);
  CDouble3DPoint corners[4];
  const int n = GetLetterCorners3D(corners, writer, letter, L);
  // The corners are relative to the rotation centre L, so scaling and turning leave that point in
  // place; ProjectLetter gets L separately. With no corners the matrix stays as it came, but the
  // colour below is still set.
  for (int i = 0; i < n; ++i) corners[i] = TurnPoint(corners[i] * s, m_rotate, ax, ay, az);
  if (n > 0) matrix = ProjectLetter(writer, letter, CDouble3DPoint(L.x, L.y, 0), corners, n);
  cx = LetterColorAt(cx, p, reverse);
}

void CEffect3dSpin::Serialize(CArchive& ar) {
  // Calls CTextEffectObj and not the direct base, because the camera and cascade blocks are
  // written here after the angles. Loading must read in the same order.
  CTextEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
    for (const LetterKey& k : m_angle) ar << k.start << int32_t(k.hasMiddle) << k.middle << k.end;
    StoreCameraBlock(ar);
    StoreCascadeBlock(ar);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  if (v < 9) {
    LoadOld(ar, v);
    return;
  }
  // Version 9 holds only the x and y rows. Reading a third would consume the camera block's data,
  // so the z row keeps its present value.
  for (int a = 0; a < (v >= 10 ? 3 : 2); ++a) {
    LetterKey& k = m_angle[a];
    k.start = ReadDouble(ar);
    k.hasMiddle = ReadInt(ar);
    k.middle = ReadDouble(ar);
    k.end = ReadDouble(ar);
  }
  LoadCameraBlock(ar);
  LoadCascadeBlock(ar);
}

// Reads the fields in the order the old records hold them, so each version test also decides where
// the next read starts; moving one shifts everything after it.
void CEffect3dSpin::LoadOld(CArchive& ar, int v) {
  double oldStart = 0, oldMiddle = 0, oldEnd = 0;
  int oldAxis = 0, oldDirection = 0;
  if (v >= 1 && v <= 6) {
    m_scale.start = ReadInt(ar);
    m_scale.end = ReadInt(ar);
  }
  if (v >= 1 && v <= 8) oldAxis = ReadInt(ar);
  if (v >= 1 && v <= 4) {
    oldDirection = ReadInt(ar);
    // These versions hold an extent instead of two angles. An extent of 90 gives 0 to 90 for
    // direction 1, and -90 to 0 otherwise.
    const double r = ReadInt(ar);
    oldStart = oldDirection == 1 ? 0 : -90;
    oldEnd = r + oldStart;
  }
  if (v >= 1 && v <= 3) {
    m_atStart = m_atEnd = kFreeze;
    m_timingMode = kOverlapGiven;
    m_cascading = ReadInt(ar) != 0 ? 1 : 0;
    m_include = ReadInt(ar);
    const double frames = ReadInt(ar);
    // Converts a frame count to a percentage of the duration: 5 frames of 20 give 25. A zero
    // duration gives 0 instead of a division by zero.
    m_timingPercent = GetDuration() > 0 ? frames / GetDuration() * 100 : 0;
    m_direction = ReadInt(ar);
  }
  if (v >= 2 && v <= 4) {
    // The fade is the amount of alpha lost: 30 gives 100 to 70 for direction 1, and 70 to 100
    // otherwise.
    const double fade = ReadInt(ar);
    if (oldDirection == 1) {
      m_alpha.start = 100;
      m_alpha.end = 100 - fade;
    } else {
      m_alpha.start = 100 - fade;
      m_alpha.end = 100;
    }
  }
  if (v >= 3 && v <= 6) {
    LoadIntegerCamera(ar, 22);
    m_positionMiddleCode = ReadInt(ar);
    m_targetMiddleCode = ReadInt(ar);
  }
  if (v <= 4) {
    m_playDirection = 0;
  } else {
    if (v <= 6) {
      m_alpha.start = ReadInt(ar);
      m_alpha.end = ReadInt(ar);
    }
    oldStart = ReadDouble(ar);
    oldEnd = ReadDouble(ar);
    // Only version 8 stores a middle angle, after the end angle; versions 5 to 7 get the mean of
    // start and end.
    oldMiddle = v == 8 ? ReadDouble(ar) : (oldStart + oldEnd) / 2;
    if (v <= 6) m_playDirection = ReadInt(ar);
  }
  // The single turning axis of old records becomes the x or the y row.
  const int row = oldAxis == 1 ? 0 : 1;
  // The middle flags are cleared, so the middle angle set below is only kept as a number. The row
  // that was not the old axis is zeroed, which also removes the nonzero default of x.
  m_angle[0].hasMiddle = m_angle[1].hasMiddle = 0;
  m_angle[1 - row].start = m_angle[1 - row].middle = m_angle[1 - row].end = 0;
  m_angle[row].start = oldStart;
  m_angle[row].middle = oldMiddle;
  m_angle[row].end = oldEnd;
  const char16_t* oldNames[4] = {u"_anglestart", u"_hasanglemid", u"_anglemid", u"_angleend"};
  const char16_t* newNames[2][4] = {{u"_xanglestart", u"_hasxanglemid", u"_xanglemid", u"_xangleend"},
                                    {u"_yanglestart", u"_hasyanglemid", u"_yanglemid", u"_yangleend"}};
  // Expressions follow the angles to their new row: for axis 1 one on _anglestart moves to
  // _xanglestart. Where the old name has none, an expression under the new name is dropped.
  for (int i = 0; i < 4; ++i) {
    auto it = m_expressions.find(CString(oldNames[i]));
    if (it != m_expressions.end()) {
      m_expressions[CString(newNames[row][i])] = it->second;
      m_expressions.erase(CString(oldNames[i]));
    } else {
      m_expressions.erase(CString(newNames[row][i]));
    }
  }
  // Versions 3 to 6 had their camera values before the angles and were read above; versions 1 to 3
  // likewise had their cascade values there.
  if (v >= 7) LoadCameraBlock(ar);
  if (v >= 4) LoadCascadeBlock(ar, v <= 5 ? 1 : 0);
}
