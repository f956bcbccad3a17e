/*
 * Keeps what an effect does to the symbol it sits on: a start and an end key, easing for each
 * channel, custom rows, expressions and an optional morph shape. A key pairs stored values with
 * mode words, and ApplyMode combines the two with the target's current value. The setters turn
 * matrices and color transforms into key values, and clear the start key where IgnoresStartKey
 * holds. GetTarget finds the symbol through the parent chain for everything that must mark it
 * modified or refresh it. Serialize resets to defaults before it reads, then follows the record's
 * version, so reads and writes must keep the same order.
 */
#include "effects/effect_base.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/content/object_stream.h"
#include "base/values/scalar.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "imaging/filter_list.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "model/util/text_files.h"
#include "platform/archive.h"
#include "platform/resources.h"
#include "platform/archive_read.h"

IMPLEMENT_DYNAMIC(CEffectBase, CEffectObj)

namespace {

// Positions are kept on whole twips.
double RoundToTwips(double pixels) { return std::floor(pixels * 20.0 + 0.5) / 20.0; }
// Keeps two decimals, halves going up: 33.337 becomes 3333.7, then 3334, then 33.34.
double Round2(double v) { return std::floor(v * 100.0 + 0.5) / 100.0; }

// These return the value read, so a field can depend on the version inside one expression: in v >=
// 22 ? ReadInt32(ar) : 0 the branch not taken consumes no bytes.
int32_t ReadInt32(CArchive& ar) { return ReadArchived<int32_t>(ar); }
uint32_t ReadUInt32(CArchive& ar) { return ReadArchived<uint32_t>(ar); }
double ReadDouble(CArchive& ar) { return ReadArchived<double>(ar); }
BYTE ReadByte(CArchive& ar) { return ReadArchived<BYTE>(ar); }
WORD ReadWord(CArchive& ar) { return ReadArchived<WORD>(ar); }

// Mode words of documents before version 5: 1 relative, 2 absolute.
unsigned ConvertOldMode(unsigned mode) {
  // Any other word, such as 0 for unset, passes through unchanged.
  if (mode == 1) return ModeAddBoth;
  if (mode == 2) return ModeSetBoth;
  return mode;
}

// The order and widths here are the stored format and must match what ReadKeyBlock takes for the
// current schema. The filter list is not part of the block; Serialize writes both lists after the
// keys.
void WriteKeyBlock(CArchive& ar, const EffectKey& k) {
  ar << uint32_t(k.positionMode) << k.x << k.y << uint32_t(k.scaleMode) << k.xScale << k.yScale
     << uint32_t(k.angleMode) << k.xAngle << k.yAngle << uint32_t(k.alphaMode) << k.alpha << uint32_t(k.colorMode)
     << int32_t(k.alphaOffset) << int32_t(k.redOffset) << int32_t(k.greenOffset) << int32_t(k.blueOffset)
     << k.redPercent << k.greenPercent << k.bluePercent << int32_t(k.separateChannels) << int32_t(k.blendMode);
}

// `resetAtStart` is not null for the start key of versions 11 to 13, which
// kept that flag inside the block.
void ReadKeyBlock(CArchive& ar, EffectKey& k, BYTE v, int* resetAtStart) {
  k.positionMode = ReadUInt32(ar);
  k.x = ReadDouble(ar);
  k.y = ReadDouble(ar);
  k.scaleMode = ReadUInt32(ar);
  k.xScale = ReadDouble(ar);
  k.yScale = ReadDouble(ar);
  k.angleMode = ReadUInt32(ar);
  k.xAngle = ReadDouble(ar);
  k.yAngle = ReadDouble(ar);
  k.alphaMode = ReadUInt32(ar);
  k.alpha = ReadDouble(ar);
  k.colorMode = ReadUInt32(ar);
  k.alphaOffset = ReadInt32(ar);
  k.redOffset = ReadInt32(ar);
  k.greenOffset = ReadInt32(ar);
  k.blueOffset = ReadInt32(ar);
  k.redPercent = ReadDouble(ar);
  k.greenPercent = ReadDouble(ar);
  k.bluePercent = ReadDouble(ar);
  // Records before version 22 lack this word. They get 0 here, and the end of Serialize sets it to
  // 1 if the three percentages differ.
  k.separateChannels = v >= 22 ? ReadInt32(ar) : 0;
  if (resetAtStart && v >= 11 && v <= 13) *resetAtStart = ReadInt32(ar);
  k.blendMode = v >= 25 ? ReadInt32(ar) : 0;
}

CSmartHandle<CFilterList> ReadFilterList(CArchive& ar) {
  // A null object in the archive gives an empty handle, which is how a key without filters comes
  // back.
  CSmartHandle<CFilterList> h;
  if (CObject* o = ar.ReadObject(RUNTIME_CLASS(CFilterList))) h.SetPointer(static_cast<CFilterList*>(o));
  return h;
}

}  // namespace

// ---------------------------------------------------------------------------
// Keys

double ApplyMode(unsigned mode, double current, double stored, bool first) {
  // The y bits lie three places above the x bits, so after the shift the same three tests serve
  // both axes. Set wins over add and add over subtract. With current 100 and stored 30 the results
  // are 30, 130 and 70, and 100 when no bit is set.
  const unsigned g = first ? mode : mode >> 3;
  if (g & ModeSetX) return stored;
  if (g & ModeAddX) return current + stored;
  if (g & ModeSubtractX) return current - stored;
  return current;
}

CDoublePoint ApplyModePoint(unsigned mode, const CDoublePoint& current, const CDoublePoint& stored) {
  return {ApplyMode(mode, current.x, stored.x, true), ApplyMode(mode, current.y, stored.y, false)};
}

// Clears values, modes and blend mode but puts the filter list back, so clearing a key does not
// remove its filters.
void EffectKey::Clear() {
  CSmartHandle<CFilterList> keep = filters;
  *this = EffectKey();
  filters = keep;
}

// Leaves blendMode and filters as they are in this key; a caller that wants a full copy has to
// handle those two itself.
void EffectKey::CopyTransformFrom(const EffectKey& o) {
  positionMode = o.positionMode;
  x = o.x;
  y = o.y;
  scaleMode = o.scaleMode;
  xScale = o.xScale;
  yScale = o.yScale;
  angleMode = o.angleMode;
  xAngle = o.xAngle;
  yAngle = o.yAngle;
  alphaMode = o.alphaMode;
  alpha = o.alpha;
  colorMode = o.colorMode;
  alphaOffset = o.alphaOffset;
  redOffset = o.redOffset;
  greenOffset = o.greenOffset;
  blueOffset = o.blueOffset;
  redPercent = o.redPercent;
  greenPercent = o.greenPercent;
  bluePercent = o.bluePercent;
  separateChannels = o.separateChannels;
}

// ---------------------------------------------------------------------------
// Construction

CEffectBase::CEffectBase() { ResetEffect(); }

CEffectBase::CEffectBase(CDorvoObj* owner) : CEffectObj(owner) { ResetEffect(); }

CEffectBase::~CEffectBase() = default;

// Used by the constructors and before each load. A record of an older version leaves the fields it
// lacks at these values, so changing a default here also changes how old documents load.
void CEffectBase::ResetEffect() {
  m_videoDeblock = m_videoStartAsKeyframe = m_videoOptionFlag = 0;
  m_keyframeBlock = m_interframeBlock = m_videoOption = m_keyframeInterval = -1;
  m_keyframeQuality = m_interframeQuality = 0;
  m_restartMedia = 0;
  m_startFrame = 0;
  m_duration = 0;
  m_startKey = EffectKey();
  m_endKey = EffectKey();
  ClearEasing();
  m_pageLockMask = 0;
  m_resetAtStart = 0;
  m_motionPathTypeAtKeyframe = 1;
  m_orientToPath = m_orientOverride = 0;
  m_continueFromPrevious = 1;
  m_morphShape.Reset();
  m_expressions.clear();
  m_custom.clear();
  m_customEditing = 0;
  m_motionPathType = -1;
  m_pathStart = m_pathEnd = m_pathControl1 = m_pathControl2 = CDoublePoint();
  m_autoPathControlCount = -1;
  m_autoPathControl1 = m_autoPathControl2 = CDoublePoint();
  m_startVolumeLeft = m_startVolumeRight = m_endVolumeLeft = m_endVolumeRight = -1;
  const double video[5] = {-2, -2, -2, -181, -1};
  std::copy(video, video + 5, m_startVideo);
  std::copy(video, video + 5, m_endVideo);
  m_startBackground = m_endBackground = 0xFFFFFFFF;
}

// Copies the effect's own settings. The name and the place in a list belong to the base class and
// stay as they are.
void CEffectBase::CopyFrom(const CEffectBase& o) {
  CSmartHandle<CFilterList> startFilters, endFilters;
  CopyFilterListHandle(startFilters, o.m_startKey.filters);
  CopyFilterListHandle(endFilters, o.m_endKey.filters);
  m_videoDeblock = o.m_videoDeblock;
  m_videoStartAsKeyframe = o.m_videoStartAsKeyframe;
  m_videoOptionFlag = o.m_videoOptionFlag;
  m_keyframeBlock = o.m_keyframeBlock;
  m_interframeBlock = o.m_interframeBlock;
  m_videoOption = o.m_videoOption;
  m_keyframeInterval = o.m_keyframeInterval;
  m_keyframeQuality = o.m_keyframeQuality;
  m_interframeQuality = o.m_interframeQuality;
  m_restartMedia = o.m_restartMedia;
  m_startFrame = o.m_startFrame;
  m_duration = o.m_duration;
  // Assigning a key also brings the other effect's filter handle along, so the handles prepared
  // above are put in only after both assignments.
  m_startKey = o.m_startKey;
  m_endKey = o.m_endKey;
  m_startKey.filters = startFilters;
  m_endKey.filters = endFilters;
  std::copy(o.m_easing, o.m_easing + kEasingChannelCount, m_easing);
  m_pageLockMask = o.m_pageLockMask;
  m_resetAtStart = o.m_resetAtStart;
  m_motionPathTypeAtKeyframe = o.m_motionPathTypeAtKeyframe;
  m_orientToPath = o.m_orientToPath;
  m_orientOverride = o.m_orientOverride;
  m_continueFromPrevious = o.m_continueFromPrevious;
  m_morphShape.Reset();
  // The shape is copied into a new object owned by this effect, so editing one effect's morph
  // leaves the other's alone. When the source has none, the reset above leaves this effect without
  // one too.
  if (CShapeCore* core = o.m_morphShape.GetPointer()) {
    auto* copy = new CShapeCore();
    copy->CopyFrom(core);
    copy->SetOwner(this);
    m_morphShape.SetPointer(copy);
  }
  m_expressions = o.m_expressions;
  m_custom = o.m_custom;
  m_customEditing = o.m_customEditing;
  m_motionPathType = o.m_motionPathType;
  m_pathStart = o.m_pathStart;
  m_pathEnd = o.m_pathEnd;
  m_pathControl1 = o.m_pathControl1;
  m_pathControl2 = o.m_pathControl2;
  m_autoPathControlCount = o.m_autoPathControlCount;
  m_autoPathControl1 = o.m_autoPathControl1;
  m_autoPathControl2 = o.m_autoPathControl2;
  m_startVolumeLeft = o.m_startVolumeLeft;
  m_startVolumeRight = o.m_startVolumeRight;
  m_endVolumeLeft = o.m_endVolumeLeft;
  m_endVolumeRight = o.m_endVolumeRight;
  std::copy(o.m_startVideo, o.m_startVideo + 5, m_startVideo);
  std::copy(o.m_endVideo, o.m_endVideo + 5, m_endVideo);
  m_startBackground = o.m_startBackground;
  m_endBackground = o.m_endBackground;
}

// ---------------------------------------------------------------------------
// Names

// Trailing rows that hold nothing go: no name, prompt or value, and no
// entry in the integer columns (stored as -1).
void CEffectBase::TrimCustomTable() {
  // Works back from the end and stops at the first row that holds anything, so empty rows between
  // filled ones stay and later rows keep their index.
  while (!m_custom.empty()) {
    const CustomParameter& last = m_custom.back();
    if (!last.name.IsEmpty() || !last.text.IsEmpty() || !last.value.IsEmpty()) break;
    if (last.a != -1 || last.b != -1 || last.c != -1) break;
    m_custom.pop_back();
  }
}

bool CEffectBase::HasCustomParameters() const {
  // Only a name makes a row count; a row with just a prompt or a value does not.
  for (const CustomParameter& p : m_custom)
    if (!p.name.IsEmpty()) return true;
  return false;
}

CString CEffectBase::GetTypeName() const { return LoadString(GetTypeNameId()); }

CString CEffectBase::GetSummaryText() const {
  // On a sound the trees show what the effect does to the volume.
  CSymbolObj* target = GetTarget();
  if (target && target->IsAudioObj()) return GetVolumeSummary();
  return LoadString(GetDisplayNameId());
}

// An effect without a name of its own shows its summary, so the shown name can change with the
// target, for example when the effect sits on a sound.
CString CEffectBase::GetName() const {
  CString own = CEffectObj::GetName();
  return own.IsEmpty() ? GetSummaryText() : own;
}

void CEffectBase::SetName(const CString& name) {
  // Typing the summary itself means having no own name: a stored one is removed, and the name
  // follows the summary again instead of freezing its present text.
  if (name == GetSummaryText()) {
    if (!CEffectObj::GetName().IsEmpty()) CEffectObj::SetName(CString());
    return;
  }
  CEffectObj::SetName(MakeValidFileName(name));
}

CString CEffectBase::GetTypeDisplayName() const { return LoadString(7288); }

// Describes the check box that ties a pair of x and y rows. Pair 0 is spacing, 1 scale and 2
// angle, so pair 1 gives the name "Scale X=Y" and the label "Scale: X=Y". Any other pair returns a
// default PageChoice.
CEffectBase::PageChoice CEffectBase::AxisLinkBox(int pair) {
  static const char16_t* const kWords[3] = {u"Spacing", u"Scale", u"Angle"};
  static const char16_t* const kLower[3] = {u"spacing", u"scale", u"angle"};
  PageChoice link;
  if (pair < 0 || pair > 2) return link;
  link.name = CString(kWords[pair]) + u" X=Y";
  link.label = CString(kWords[pair]) + u": X=Y";
  link.box = true;
  link.tooltip = CString(u"When checked, use the same settings for x and y ") + kLower[pair];
  return link;
}

// True when in each pair both variables exist and have equal values and equal formulas. Equal
// numbers are not enough: 50 typed in x and a formula giving 50 in y do not agree. An empty list
// of pairs agrees.
bool CEffectBase::PageRowsAgree(const std::vector<std::pair<CString, CString>>& rows) const {
  // The variables only read here.
  EffectVariables vars;
  // GetScriptVariables is not const, which is why the cast is needed in this const method.
  const_cast<CEffectBase*>(this)->GetScriptVariables(vars);
  auto formula = [&](const CString& name) {
    // A name without an entry counts as an empty formula, so two rows without formulas match.
    const auto it = Expressions().find(name);
    return it == Expressions().end() ? CString() : it->second;
  };
  auto find = [&](const CString& name) -> const EffectVariable* {
    for (const EffectVariable& v : vars)
      if (v.name == name) return &v;
    return nullptr;
  };
  for (const auto& [x, y] : rows) {
    const EffectVariable* a = find(x);
    const EffectVariable* b = find(y);
    if (!a || !b || a->Get() != b->Get() || formula(x) != formula(y)) return false;
  }
  return true;
}

// Builds the name, then the summary if it differs from the name, then the frames. Frames count
// from 0 inside and from 1 in the text, so a start frame of 9 is shown as 10. An effect on a
// single frame uses a string without a duration.
CString CEffectBase::GetDescriptionText() const {
  CString text = GetName();
  const CString summary = GetSummaryText();
  if (summary != text) text += LoadString(7812) + summary;
  if (GetStartFrame() == GetLastFrame()) {
    text += FormatString(6156, GetStartFrame() + 1);
  } else {
    text += FormatString(6100, GetDuration(), GetStartFrame() + 1, GetLastFrame() + 1);
  }
  return text;
}

// A null parent is accepted when the base class agrees. Otherwise the parent has to be an effect
// list, and if that list already has an owner, the owner has to be a symbol. A list not yet
// attached to anything passes.
bool CEffectBase::CanBeChildOf(const CDorvoObj* parent) const {
  if (!CEffectObj::CanBeChildOf(parent)) return false;
  if (!parent) return true;
  if (!DYNAMIC_DOWNCAST(CEffectList, const_cast<CDorvoObj*>(parent))) return false;
  const CDorvoObj* owner = parent->GetParentObj();
  return !owner || owner->IsSymbolObj();
}

// ---------------------------------------------------------------------------
// Kind and span

bool CEffectBase::HasFilters() const { return m_endKey.filters.GetPointer() != nullptr; }

bool CEffectBase::KeepsTargetVisible() const {
  if (IsRemoveEffect()) return false;
  // The end alpha applied to full opacity.
  const double end = ApplyMode(m_endKey.alphaMode, 256.0, m_endKey.alpha * 2.56);
  return std::trunc(end) > 0;
}

void CEffectBase::SetStartFrame(int frame) {
  if (frame == m_startFrame) return;
  m_startFrame = frame;
}

// Does nothing for effects without a duration, and raises zero or negative lengths to one frame.
// The target is marked modified only when the length really changes.
void CEffectBase::SetDuration(int frames) {
  if (!HasDuration()) return;
  if (frames <= 0) frames = 1;
  if (frames == m_duration) return;
  MarkTargetModified();
  const int oldDuration = m_duration;
  m_duration = frames;
  if (frames >= oldDuration) return;
  // A selected effect that gets shorter takes the scene's current frame
  // along when it stood in the frames given up.
  CDorvoObj* list = GetParentObj();
  CSymbolObj* target = GetTarget();
  // The current frame is left alone for an effect that is not selected or has no list or target.
  if (!list || !target || !list->IsChildObjectSelected(this)) return;
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, target->GetEditableTimeline());
  if (!scene) return;
  // Starting at frame 10 and cut from 20 frames to 10, the effect used to end at 29 and now ends
  // at 19. A current frame of 25 moves to 19, while 35 lay outside the effect and stays.
  const int newLast = m_startFrame + frames - 1;
  const int oldLast = m_startFrame + oldDuration - 1;
  int current = scene->GetCurrentFrame();
  if (current >= newLast && current <= oldLast) current = newLast;
  scene->SetCurrentFrame(current, true);
}

void CEffectBase::MarkTargetModified() {
  if (CSymbolObj* target = GetTarget()) target->SetModified();
}

// Null while no symbol encloses the effect, for instance before it is put in a list, so callers
// have to check the result.
CSymbolObj* CEffectBase::GetTarget() const {
  return DYNAMIC_DOWNCAST(CSymbolObj, const_cast<CEffectBase*>(this)->GetEnclosingSymbol());
}

CEffectBase* CEffectBase::GetPreviousEffect() const {
  CDorvoObj* list = GetParentObj();
  if (!list) return nullptr;
  POSITION pos = list->FindChild(const_cast<CEffectBase*>(this));
  if (!pos) return nullptr;
  // GetPrev moves pos to the neighbor and returns the element it left, so the result is read
  // through pos afterwards. At the head of the list pos becomes null and there is no previous
  // effect. A neighbor of another class gives null rather than being skipped.
  list->GetChildren().GetPrev(pos);
  return pos ? DYNAMIC_DOWNCAST(CEffectBase, list->GetChildren().GetAt(pos)) : nullptr;
}

CEffectBase* CEffectBase::GetNextEffect() const {
  CDorvoObj* list = GetParentObj();
  if (!list) return nullptr;
  POSITION pos = list->FindChild(const_cast<CEffectBase*>(this));
  if (!pos) return nullptr;
  list->GetChildren().GetNext(pos);
  return pos ? DYNAMIC_DOWNCAST(CEffectBase, list->GetChildren().GetAt(pos)) : nullptr;
}

// The alpha percentage that counts as opaque for this target. With a bitmap fill it is 99.609375,
// which is 255 of 256 steps; otherwise it is 100. Comparing alpha with a fixed 100 would miss the
// bitmap case.
double CEffectBase::GetFullOpacity() const {
  auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, GetTarget());
  if (graphic) {
    if (CShapeCore* core = graphic->GetShapeCore().GetPointer(); core && core->HasBitmapFill()) return 25500.0 / 256.0;
  }
  return 100.0;
}

// ---------------------------------------------------------------------------
// Easing

bool CEffectBase::HasEasing() const {
  // An acceleration alone does not count as easing. Serialize relies on this answer, so
  // accelerations are not stored when no channel eases at its start or end.
  for (const EasingChannel& c : m_easing) {
    if (c.easeAtStart || c.easeAtEnd) return true;
  }
  return false;
}

void CEffectBase::ClearEasing() {
  for (EasingChannel& c : m_easing) c = EasingChannel();
}

void CEffectBase::ScaleAccelerations(double factor) {
  for (EasingChannel& c : m_easing) c.acceleration *= factor;
}

void CEffectBase::SetPositionEasing(bool easeAtStart, double acceleration, bool easeAtEnd) {
  // Only the position channel is set; the others keep their easing.
  m_easing[kEasePosition] = {acceleration, easeAtStart, easeAtEnd};
}

void CEffectBase::SetEasing(double start, double end, double acceleration) {
  // Start and end are switches, on for any nonzero value. The acceleration comes last here but in
  // the middle for SetPositionEasing.
  SetPositionEasing(start != 0, acceleration, end != 0);
}

void CEffectBase::SetContinueFromPrevious(bool on) {
  m_continueFromPrevious = on ? 1 : 0;
  // Turning this on discards the start key, and turning it off does not bring it back.
  if (on) ClearStartKey();
}

// ---------------------------------------------------------------------------
// Setting keys from placements

namespace {
// A coordinate becomes absolute and takes the value, unless it is to stay
// unset (and is not absolute already); both stay on whole twips.
void SetKeyPosition(EffectKey& k, const CDoublePoint& twips, bool keepUnset) {
  // Each axis is decided alone: with keepUnset, an axis that adds or subtracts is left as it is
  // while an absolute one takes the new value. Twips are a twentieth of a pixel, so 250 becomes
  // 12.5. Clearing the add and subtract bits leaves one mode for the axis, and the other axis
  // keeps its bits.
  if (!keepUnset || (k.positionMode & ModeSetX)) {
    k.positionMode = (k.positionMode & ~unsigned(ModeAddX | ModeSubtractX)) | ModeSetX;
    k.x = twips.x / 20.0;
  }
  if (!keepUnset || (k.positionMode & ModeSetY)) {
    k.positionMode = (k.positionMode & ~unsigned(ModeAddY | ModeSubtractY)) | ModeSetY;
    k.y = twips.y / 20.0;
  }
  k.x = RoundToTwips(k.x);
  k.y = RoundToTwips(k.y);
}
}  // namespace

void CEffectBase::SetStartPosition(const CDoublePoint& twips, bool keepUnset) {
  // An effect that ignores its start key must not hold one, so the call clears the key instead of
  // storing the position.
  if (IgnoresStartKey()) {
    ClearStartKey();
    return;
  }
  SetKeyPosition(m_startKey, twips, keepUnset);
}

void CEffectBase::SetEndPosition(const CDoublePoint& twips, bool keepUnset) {
  SetKeyPosition(m_endKey, twips, keepUnset);
  // The end key is written first; the start key is then cleared for effects that do not use it.
  if (IgnoresStartKey()) ClearStartKey();
}

// keepUnset covers the position only. Scale and angles always become absolute, with a scale factor
// of 1.5 stored as 150.
void CEffectBase::SetStartTransform(const CMatrix3& matrix, bool keepUnset) {
  if (IgnoresStartKey()) {
    ClearStartKey();
    return;
  }
  SetStartPosition(matrix.GetTranslation(), keepUnset);
  EffectKey& k = m_startKey;
  const CDoublePoint scale = matrix.GetScale();
  k.scaleMode = ModeSetBoth;
  k.xScale = Round2(scale.x * 100.0);
  k.yScale = Round2(scale.y * 100.0);
  CDoublePoint angles = matrix.GetRotation();
  angles.x = Round2(angles.x);
  angles.y = Round2(angles.y);
  // Brings the two angles within half a turn of each other, so both axes turn the same way: 170
  // and -170 become 170 and 190, a difference of 20 instead of 340.
  if (angles.x > angles.y + 180) angles.y += 360;
  if (angles.y > angles.x + 180) angles.x += 360;
  // Angles are compared without whole turns, because a matrix cannot hold them. If the key says
  // 370 and the matrix gives 10, the key keeps 370 and the extra turn survives.
  auto differs = [](double a, double b) { return !IsNearZero(std::fmod(a - b, 360.0), 1e-6); };
  if (!k.angleMode || differs(angles.x, k.xAngle) || differs(angles.y, k.yAngle)) {
    k.xAngle = angles.x;
    k.yAngle = angles.y;
  }
  k.angleMode = ModeSetBoth;
}

// The second argument is ignored. The key is rewritten as a whole when any value differs beyond
// the tolerance or any of the three modes is unset; otherwise it stays untouched, so setting an
// unchanged matrix does not replace typed values with rounded ones.
void CEffectBase::SetEndTransform(const CMatrix3& matrix, bool) {
  EffectKey& k = m_endKey;
  const CDoublePoint t = matrix.GetTranslation() / 20.0;
  const CDoublePoint scale = matrix.GetScale() * 100.0;
  const CDoublePoint angles = matrix.GetRotation();
  const bool differs = !IsNearValue(k.x, t.x, 1e-6) || !IsNearValue(k.y, t.y, 1e-6) || !k.positionMode ||
                       !IsNearValue(k.xScale, scale.x, 1e-4) || !IsNearValue(k.yScale, scale.y, 1e-4) ||
                       !k.scaleMode || !IsNearZero(NormalizeAngle(k.xAngle - angles.x), 1e-4) ||
                       !IsNearZero(NormalizeAngle(k.yAngle - angles.y), 1e-4) || !k.angleMode;
  if (differs) {
    k.positionMode = ModeSetBoth;
    k.x = RoundToTwips(t.x);
    k.y = RoundToTwips(t.y);
    k.scaleMode = ModeSetBoth;
    k.xScale = Round2(scale.x);
    k.yScale = Round2(scale.y);
    k.angleMode = ModeSetBoth;
    k.xAngle = Round2(angles.x);
    k.yAngle = Round2(angles.y);
  }
  if (IgnoresStartKey()) ClearStartKey();
}

namespace {
// A multiplier of 256 is 100 percent, so 128 is stored as 50; the offsets are taken over unscaled.
// Alpha and color have one mode each, so only the x bit is used. Unequal percentages turn on
// separateChannels, because one shared value could not express them.
void SetKeyColor(EffectKey& k, const CColorTransform& cx) {
  k.alphaMode = ModeSetX;
  k.colorMode = ModeSetX;
  k.alpha = cx.GetMult(CColorTransform::kAlpha) * 100.0 / 256.0;
  k.redPercent = cx.GetMult(CColorTransform::kRed) * 100.0 / 256.0;
  k.greenPercent = cx.GetMult(CColorTransform::kGreen) * 100.0 / 256.0;
  k.bluePercent = cx.GetMult(CColorTransform::kBlue) * 100.0 / 256.0;
  k.alphaOffset = cx.GetAdd(CColorTransform::kAlpha);
  k.redOffset = cx.GetAdd(CColorTransform::kRed);
  k.greenOffset = cx.GetAdd(CColorTransform::kGreen);
  k.blueOffset = cx.GetAdd(CColorTransform::kBlue);
  k.separateChannels = (k.redPercent != k.greenPercent || k.greenPercent != k.bluePercent) ? 1 : 0;
}
}  // namespace

void CEffectBase::SetStartColor(const CColorTransform& cx) {
  if (IgnoresStartKey()) {
    ClearStartKey();
    return;
  }
  SetKeyColor(m_startKey, cx);
}

void CEffectBase::SetEndColor(const CColorTransform& cx) {
  SetKeyColor(m_endKey, cx);
  if (IgnoresStartKey()) ClearStartKey();
}

// The result tells whether the effect is instantaneous, not whether the key changed. The second
// argument is not used.
bool CEffectBase::ApplyEndMatrix(const CMatrix3& matrix, CEffectObj*) {
  SetEndTransform(matrix, false);
  MarkTargetModified();
  return IsInstantaneous();
}

bool CEffectBase::ApplyEndColor(const CColorTransform& cx, CEffectObj*) {
  SetEndColor(cx);
  MarkTargetModified();
  return IsInstantaneous();
}

bool CEffectBase::ApplyEndBlendMode(int blendMode) {
  // Only the end key carries the new mode. An instantaneous effect has its start blend mode set
  // back to 0, so no leftover start value remains.
  m_endKey.blendMode = blendMode;
  if (IsInstantaneous()) m_startKey.blendMode = 0;
  return IsInstantaneous();
}

bool CEffectBase::SetFilterList(const CSmartHandle<CFilterList>& filters) {
  // Takes the handle as given, without the CopyFilterListHandle call that SetHasFilters and
  // CopyFrom make. The start list is dropped only for instantaneous effects.
  m_endKey.filters = filters;
  if (IsInstantaneous()) m_startKey.filters.Reset();
  return IsInstantaneous();
}

// ---------------------------------------------------------------------------
// Morph

bool CEffectBase::HasTargetShape() const { return m_morphShape.GetPointer() != nullptr; }

namespace {

// The graphic shows its shape at a frame from a cache that knows nothing of
// the morph shapes of its effects.
void ForgetShapesAtFrames(CSymbolObj* target) {
  if (auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, target)) graphic->ResetShapeAtFrameCache();
}

}  // namespace

void CEffectBase::ClearTargetShape() {
  if (!HasTargetShape()) return;
  // The shape goes before the cache is reset, so shapes built afterwards no longer see it.
  m_morphShape.Reset();
  ForgetShapesAtFrames(GetTarget());
}

void CEffectBase::SetHasFilters(bool on) {
  if (!on) {
    m_startKey.filters = CFilterListHandle();
    m_endKey.filters = CFilterListHandle();
    return;
  }
  // The keys start from the filters the target has where the effect starts.
  CSymbolObj* target = GetTarget();
  const CFilterListHandle atStart =
      target ? target->GetFilterListAtFrame(GetStartFrame(), nullptr) : CFilterListHandle();
  auto fresh = [&](CFilterListHandle& key) {
    // A key that already has a list keeps it, so switching filters on twice does not lose
    // settings.
    if (key.GetPointer()) return;
    CopyFilterListHandle(key, atStart);
    // When the target has no filters at that frame an empty list is made, because HasFilters tests
    // only whether the end key has a list.
    if (!key.GetPointer()) key.SetPointer(new CFilterList());
  };
  fresh(m_endKey.filters);
  // An effect without a start of its own keeps no start list.
  if (!RepeatsFrames() && !IsInstantaneous()) fresh(m_startKey.filters);
}

void CEffectBase::SetHasMorph(bool on) {
  if (on == HasTargetShape()) return;
  CSymbolObj* target = GetTarget();
  if (!on) {
    ClearTargetShape();
    if (IDocRoot* doc = target ? target->GetDocRootInterface() : nullptr) doc->UpdateAllViews();
    return;
  }
  // Only a graphic can morph. For other targets, or when there is no shape at the start frame, the
  // call returns without a morph, so a caller should ask HasTargetShape afterwards.
  auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, target);
  if (!graphic) return;
  const CSmartHandle<CShapeCore> start = graphic->GetShapeAtFrame(GetStartFrame());
  if (!start.GetPointer()) return;
  auto* copy = new CShapeCore();
  // The target shape begins as a copy of what the graphic shows at the start frame, so the effect
  // can change its copy without touching the graphic.
  copy->CopyFrom(start.GetPointer());
  copy->SetOwner(this);
  m_morphShape.SetPointer(copy);
  ForgetShapesAtFrames(target);
}

CSmartHandle<CShapeCore> CEffectBase::GetMorphTargetShape() const { return m_morphShape; }
double CEffectBase::GetMorphEasing() const { return m_easing[kEaseMorph].acceleration; }
bool CEffectBase::IsMorphEaseIn() const { return m_easing[kEaseMorph].easeAtStart; }
bool CEffectBase::IsMorphEaseOut() const { return m_easing[kEaseMorph].easeAtEnd; }

// ---------------------------------------------------------------------------
// Stored record

void CEffectBase::SerializeWithTypeSchema(CArchive& ar, BYTE schema) {
  // The qualified call runs the common record only, even when a derived class overrides Serialize
  // and calls this from there. The type's own version byte follows that record, and the derived
  // fields come after it.
  CEffectBase::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << schema;
  } else {
    ReadSchemaVersion(ar, schema);
  }
}

void CEffectBase::Serialize(CArchive& ar) {
  // While loading, the object may not be attached to a document yet, so the archive's root is
  // tried before the object's own.
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = GetDocObj();
  if (ar.IsLoading()) {
    ResetForDocument(root);
    ResetEffect();
  }
  CEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    // Absent parts are stored as a single byte of 1 in place of their block. The loader clears
    // such a part and reads no block for it.
    const bool startAbsent = !HasStartKey();
    const bool endAbsent = !HasEndKey();
    const bool easingAbsent = !HasEasing();
    // m_pathStart, m_pathEnd and the automatic control points are not in the record; after a load
    // they have the values ResetEffect gave them.
    ar << BYTE(kSchema) << int32_t(m_startFrame) << int32_t(m_duration) << int32_t(m_pageLockMask)
       << int32_t(m_resetAtStart) << BYTE(m_motionPathTypeAtKeyframe) << BYTE(m_motionPathType);
    if (m_motionPathType >= 1) ar << m_pathControl1.x << m_pathControl1.y;
    if (m_motionPathType >= 2) ar << m_pathControl2.x << m_pathControl2.y;
    ar << BYTE(m_orientToPath) << BYTE(m_orientOverride) << BYTE(m_continueFromPrevious);
    ar << BYTE(startAbsent ? 1 : 0);
    if (!startAbsent) WriteKeyBlock(ar, m_startKey);
    ar << BYTE(endAbsent ? 1 : 0);
    if (!endAbsent) WriteKeyBlock(ar, m_endKey);
    // The lists are written even for a key marked absent, so filters survive on a key that has no
    // other settings.
    ar.WriteObject(m_startKey.filters.GetPointer());
    ar.WriteObject(m_endKey.filters.GetPointer());
    ar << BYTE(easingAbsent ? 1 : 0);
    if (!easingAbsent) {
      // Bit i stands for channel i: easing at the start on channels 0 and 2 gives 1 + 4 = 5. Words
      // are used because nine channels do not fit in a byte.
      WORD atStart = 0, atEnd = 0;
      for (int i = 0; i < kEasingChannelCount; ++i) {
        ar << m_easing[i].acceleration;
        if (m_easing[i].easeAtStart) atStart |= WORD(1u << i);
        if (m_easing[i].easeAtEnd) atEnd |= WORD(1u << i);
      }
      ar << atStart << atEnd;
    }
    ar << uint32_t(m_custom.size());
    for (const CustomParameter& p : m_custom) {
      ar << p.name << p.text << int32_t(p.a) << int32_t(p.b) << int32_t(p.c) << p.value;
    }
    // The script scope writes its expressions: a count, then name and text
    // of each.
    ar << uint32_t(m_expressions.size());
    for (const auto& [name, text] : m_expressions) ar << name << text;
    // The path type and its control points go out a second time, here as a 32-bit value. The
    // loader expects both places, so neither can be dropped without a new schema version.
    ar << int32_t(m_customEditing) << int32_t(m_motionPathType);
    if (m_motionPathType >= 1) ar << m_pathControl1.x << m_pathControl1.y;
    if (m_motionPathType >= 2) ar << m_pathControl2.x << m_pathControl2.y;
    ar << m_startVolumeLeft << m_startVolumeRight << m_endVolumeLeft << m_endVolumeRight;
    ar << int32_t(m_videoDeblock) << int32_t(m_videoStartAsKeyframe) << int32_t(m_keyframeInterval)
       << int32_t(m_keyframeQuality) << int32_t(m_interframeQuality) << int32_t(m_keyframeBlock)
       << int32_t(m_interframeBlock) << int32_t(m_videoOption) << int32_t(m_videoOptionFlag);
    for (int i = 0; i < 5; ++i) ar << m_startVideo[i] << m_endVideo[i];
    ar << int32_t(m_restartMedia) << uint32_t(m_startBackground) << uint32_t(m_endBackground);
    ar.WriteObject(m_morphShape.GetPointer());
    return;
  }

  const BYTE v = ReadSchemaVersion(ar, kSchema);
  if (v >= 11) {
    m_startFrame = ReadInt32(ar);
    m_duration = ReadInt32(ar);
    m_pageLockMask = ReadInt32(ar);
    // Versions 11 to 13 keep this flag inside the start key block instead; when they have no such
    // block it stays 0 from ResetEffect.
    if (v >= 14) m_resetAtStart = ReadInt32(ar);
    m_motionPathTypeAtKeyframe = ReadByte(ar);
    if (v >= 24) {
      // The byte is read as signed so that a stored 255 comes back as -1, the value for no path.
      m_motionPathType = int(int8_t(ReadByte(ar)));
      // Values in braces are evaluated from left to right, so x is read before y. Passing the two
      // reads as ordinary function arguments would leave their order open.
      if (m_motionPathType >= 1) m_pathControl1 = {ReadDouble(ar), ReadDouble(ar)};
      if (m_motionPathType >= 2) m_pathControl2 = {ReadDouble(ar), ReadDouble(ar)};
    }
    m_orientToPath = ReadByte(ar);
    m_orientOverride = ReadByte(ar);
    m_continueFromPrevious = ReadByte(ar);
    if (ReadByte(ar) == 0) {
      ReadKeyBlock(ar, m_startKey, v, &m_resetAtStart);
    } else {
      ClearStartKey();
    }
    if (ReadByte(ar) == 0) {
      ReadKeyBlock(ar, m_endKey, v, nullptr);
    } else {
      ClearEndKey();
    }
    if (v >= 26) {
      m_startKey.filters = ReadFilterList(ar);
      m_endKey.filters = ReadFilterList(ar);
    }
    if (ReadByte(ar) == 0) {
      // The number of accelerations grew with the format: 5 up to version 15, 7 up to 25, 8 in 26
      // and 9 from 27. Reading one too many or too few would shift everything after it.
      int channels = 5;
      if (v >= 16) channels = 7;
      if (v >= 26) channels = 8;
      if (v >= 27) channels = 9;
      for (int i = 0; i < channels; ++i) m_easing[i].acceleration = ReadDouble(ar);
      const WORD atStart = v >= 27 ? ReadWord(ar) : ReadByte(ar);
      const WORD atEnd = v >= 27 ? ReadWord(ar) : ReadByte(ar);
      // Channels that an older record does not know find a zero bit and so do not ease.
      for (int i = 0; i < kEasingChannelCount; ++i) {
        m_easing[i].easeAtStart = (atStart >> i) & 1;
        m_easing[i].easeAtEnd = (atEnd >> i) & 1;
      }
    } else {
      ClearEasing();
    }
    m_custom.clear();
    m_expressions.clear();
    if (v >= 12) {
      const uint32_t n = ReadUInt32(ar);
      // Nine rows are all a page shows; a larger count is a damaged record.
      if (n > 64) AfxThrowArchiveException(CArchiveException::badIndex);
      for (uint32_t i = 0; i < n; ++i) {
        CustomParameter p;
        ar >> p.name >> p.text;
        if (v >= 15) {
          p.a = ReadInt32(ar);
          p.b = ReadInt32(ar);
          p.c = ReadInt32(ar);
        } else {
          p.a = p.b = p.c = 0;
        }
        ar >> p.value;
        m_custom.push_back(p);
      }
      TrimCustomTable();
      // The script scope's expressions; each pair takes at least two bytes.
      const uint32_t count = ReadUInt32(ar);
      // The count is widened before doubling. In 32 bits a count of 2147483648 times 2 would wrap
      // to 0 and pass the check.
      ar.EnsureAvailable(ULONGLONG(count) * 2);
      for (uint32_t i = 0; i < count; ++i) {
        CString name, text;
        ar >> name >> text;
        // An empty text means no formula, so no entry is made. If a name occurs twice, the later
        // nonempty text wins.
        if (!text.IsEmpty()) m_expressions[name] = text;
      }
    }
    m_customEditing = v >= 13 ? ReadInt32(ar) : 0;
    if (v >= 23) {
      // From version 24 on this replaces the value already read from the byte above; in version 23
      // it is the only place.
      m_motionPathType = ReadInt32(ar);
      if (m_motionPathType >= 1) m_pathControl1 = {ReadDouble(ar), ReadDouble(ar)};
      if (m_motionPathType >= 2) m_pathControl2 = {ReadDouble(ar), ReadDouble(ar)};
    }
    if (v >= 16) {
      m_startVolumeLeft = ReadDouble(ar);
      m_startVolumeRight = ReadDouble(ar);
      m_endVolumeLeft = ReadDouble(ar);
      m_endVolumeRight = ReadDouble(ar);
    }
    if (v >= 17) m_videoDeblock = ReadInt32(ar);
    if (v >= 18) {
      m_videoStartAsKeyframe = ReadInt32(ar);
      m_keyframeInterval = ReadInt32(ar);
      m_keyframeQuality = ReadInt32(ar);
      m_interframeQuality = ReadInt32(ar);
      m_keyframeBlock = ReadInt32(ar);
      m_interframeBlock = ReadInt32(ar);
      m_videoOption = ReadInt32(ar);
      m_videoOptionFlag = ReadInt32(ar);
      // Start and end values alternate for each index, as they were written.
      for (int i = 0; i < 5; ++i) {
        m_startVideo[i] = ReadDouble(ar);
        m_endVideo[i] = ReadDouble(ar);
      }
    }
    if (v >= 19) m_restartMedia = ReadInt32(ar);
    if (v >= 20) {
      m_startBackground = ReadUInt32(ar);
      m_endBackground = ReadUInt32(ar);
    }
    if (v >= 27) {
      if (CObject* o = ar.ReadObject(RUNTIME_CLASS(CShapeCore))) {
        auto* core = static_cast<CShapeCore*>(o);
        // The shape needs this effect as its owner, just as in CopyFrom and SetHasMorph.
        core->SetOwner(this);
        m_morphShape.SetPointer(core);
      }
    }
  } else {
    // The old layout (versions 1 to 10).
    m_startFrame = ReadInt32(ar);
    m_duration = ReadInt32(ar);
    auto readPoint = [&](unsigned& mode, double& x, double& y) {
      mode = ReadUInt32(ar);
      x = ReadDouble(ar);
      y = ReadDouble(ar);
    };
    readPoint(m_startKey.positionMode, m_startKey.x, m_startKey.y);
    readPoint(m_endKey.positionMode, m_endKey.x, m_endKey.y);
    // The uniform flags lie between the points in the record, so they are kept in locals until all
    // values are in and applyUniform can use them.
    const bool endScaleUniform = v < 5 ? ReadInt32(ar) != 0 : false;
    readPoint(m_startKey.scaleMode, m_startKey.xScale, m_startKey.yScale);
    readPoint(m_endKey.scaleMode, m_endKey.xScale, m_endKey.yScale);
    const bool endAngleUniform = v < 5 ? ReadInt32(ar) != 0 : false;
    readPoint(m_startKey.angleMode, m_startKey.xAngle, m_startKey.yAngle);
    readPoint(m_endKey.angleMode, m_endKey.xAngle, m_endKey.yAngle);
    m_startKey.alphaMode = ReadUInt32(ar);
    m_startKey.alpha = ReadDouble(ar);
    m_endKey.alphaMode = ReadUInt32(ar);
    m_endKey.alpha = ReadDouble(ar);
    m_pageLockMask = v >= 2 ? ReadInt32(ar) : 0;
    bool startScaleUniform = false, startAngleUniform = false;
    // Versions 3 and 4 alone have these two flags; in versions 1 and 2 the start key is never
    // treated as uniform.
    if (v == 3 || v == 4) {
      startScaleUniform = ReadInt32(ar) != 0;
      startAngleUniform = ReadInt32(ar) != 0;
    }
    m_resetAtStart = v >= 4 ? ReadInt32(ar) : 0;
    if (v >= 5) {
      m_startKey.colorMode = ReadUInt32(ar);
      m_endKey.colorMode = ReadUInt32(ar);
      int* offsets[4][2] = {{&m_startKey.alphaOffset, &m_endKey.alphaOffset},
                            {&m_startKey.redOffset, &m_endKey.redOffset},
                            {&m_startKey.greenOffset, &m_endKey.greenOffset},
                            {&m_startKey.blueOffset, &m_endKey.blueOffset}};
      // Each offset is stored for the start key and then the end key before the next channel
      // follows; the percentages below use the same pairing.
      for (auto& pair : offsets) {
        *pair[0] = ReadInt32(ar);
        *pair[1] = ReadInt32(ar);
      }
      double* percents[3][2] = {{&m_startKey.redPercent, &m_endKey.redPercent},
                                {&m_startKey.greenPercent, &m_endKey.greenPercent},
                                {&m_startKey.bluePercent, &m_endKey.bluePercent}};
      for (auto& pair : percents) {
        *pair[0] = ReadDouble(ar);
        *pair[1] = ReadDouble(ar);
      }
      // Version 5 stored the accelerations as integers. All five accelerations come first, then
      // all start flags, then all end flags, so the three loops cannot be merged.
      for (int i = 0; i < 5; ++i) m_easing[i].acceleration = v >= 6 ? ReadDouble(ar) : double(ReadInt32(ar));
      for (int i = 0; i < 5; ++i) m_easing[i].easeAtStart = ReadInt32(ar) != 0;
      for (int i = 0; i < 5; ++i) m_easing[i].easeAtEnd = ReadInt32(ar) != 0;
    }
    auto applyUniform = [](EffectKey& k, bool scale, bool angle) {
      if (scale) k.yScale = k.xScale;
      // For an absolute mode the uniform y angle lies a quarter turn past x: x at 30 gives y at
      // 120. For a relative mode both axes turn by the same amount, so y equals x.
      if (angle) k.yAngle = (k.angleMode == 2 || k.angleMode == ModeSetBoth) ? k.xAngle + 90 : k.xAngle;
    };
    applyUniform(m_startKey, startScaleUniform, startAngleUniform);
    applyUniform(m_endKey, endScaleUniform, endAngleUniform);
    // From version 5 on the words already hold the bits ApplyMode tests, and converting them would
    // turn a plain 1 or 2 into a mode for both axes.
    if (v < 5) {
      for (EffectKey* k : {&m_startKey, &m_endKey}) {
        k->positionMode = ConvertOldMode(k->positionMode);
        k->scaleMode = ConvertOldMode(k->scaleMode);
        k->angleMode = ConvertOldMode(k->angleMode);
        k->alphaMode = ConvertOldMode(k->alphaMode);
        k->colorMode = ConvertOldMode(k->colorMode);
      }
    }
    m_motionPathTypeAtKeyframe = v >= 7 ? (ReadInt32(ar) != 0 ? 1 : 0) : 0;
    m_orientToPath = v >= 8 ? ReadInt32(ar) : 0;
    m_orientOverride = v >= 9 ? ReadInt32(ar) : 0;
    // Before version 10 this was not stored and is derived: an effect with a start key does not
    // continue from the previous one. The start key has to be complete by now.
    m_continueFromPrevious = v >= 10 ? ReadInt32(ar) : (HasStartKey() ? 0 : 1);
  }
  // All four volumes must match before they are replaced. Records before version 16 hold no
  // volumes, keep the -1 defaults and are not affected.
  if (v < 21 && IsNearValue(m_startVolumeLeft, 0) && IsNearValue(m_startVolumeRight, 0) &&
      IsNearValue(m_endVolumeLeft, -2) && IsNearValue(m_endVolumeRight, -2)) {
    m_startVolumeLeft = m_startVolumeRight = -1;
    m_endVolumeLeft = m_endVolumeRight = 1.0;
  }
  for (EffectKey* k : {&m_startKey, &m_endKey}) {
    // The flag is only ever raised: percentages of 50, 50 and 40 force it on, but a stored 1 with
    // equal percentages stays. This runs for every version, as does the rounding of positions.
    if (k->greenPercent != k->redPercent || k->bluePercent != k->greenPercent) k->separateChannels = 1;
    k->x = RoundToTwips(k->x);
    k->y = RoundToTwips(k->y);
  }
}
