/*
 * Writes and loads the actions that open a block on a target: tellTarget, the drop and proximity
 * tests, and the test for a loaded frame. Their script text is the opening line alone, ending in
 * an open brace. The drop and proximity actions derive from the tellTarget one and share its
 * target handling and list text. Along that chain each class streams its base first and then a
 * schema byte of its own, so the levels have separate versions. Older layouts are rewritten into
 * the current fields while loading.
 */
#include "actions/target_blocks.h"

#include "actions/action_factory.h"
#include "actions/action_fields.h"
#include "actions/goto_action.h"
#include "base/content/object_stream.h"
#include "model/util/script_text.h"
#include "model/util/target_paths.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CActionSetTarget, CConditionalAction, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionIfDroppedOn, CActionSetTarget, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionIfNear, CActionSetTarget, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CActionIfFrameLoaded, CConditionalAction, VERSIONABLE_SCHEMA | 7)

// ---------------------------------------------------------------------------
// tellTarget and its drop and proximity forms

CString CActionSetTarget::GetName() const { return GetActionCommandText(kCommandTellTarget); }

CString CActionSetTarget::GetScriptText() const { return CString(u"tellTarget (") + GetTargetText(true) + u") {"; }

// GetScriptText is virtual, so the derived drop and proximity actions get their own header here
// without overriding this method.
CString CActionSetTarget::GetListText() const {
  if (HasTarget()) return GetScriptText();
  // The header is built with the placeholder as the target, which the
  // action does not keep.
  auto* self = const_cast<CActionSetTarget*>(this);
  // SetTarget lets this placeholder through without resolving it as a path.
  self->SetTarget(GetActionCommandText(kStringObjectNamePlaceholder));
  const CString text = GetScriptText();
  // Puts back the empty target found at the start; leaving this out would make the placeholder the
  // real target.
  self->SetTarget(CString());
  return text;
}

// An empty text and the placeholder are not paths and are kept as given; other texts are resolved
// first.
void CActionSetTarget::SetTarget(const CString& path) {
  if (path.IsEmpty() || path == GetActionCommandText(kStringObjectNamePlaceholder)) {
    CConditionalAction::SetTarget(path);
  } else {
    CConditionalAction::SetTarget(ResolveTargetPath(path, true));
  }
}

void CActionSetTarget::Serialize(CArchive& ar) {
  CConditionalAction::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  // From layout 3 on nothing follows the byte at this level. Below that one more text does, and it
  // must be read before a derived class reads its part.
  if (ar.IsStoring() || v >= 3) return;
  // The oldest layouts kept the target as a text of their own.
  SetTarget(ResolveTargetPath(ReadActionText(ar), true));
}

CString CActionIfDroppedOn::GetName() const { return GetActionCommandText(kCommandIfDroppedOn); }

// With the target text clip this gives if (_droptarget==clip._target) {
CString CActionIfDroppedOn::GetScriptText() const {
  return CString(u"if (_droptarget==") + GetTargetText(true) + u"._target) {";
}

void CActionIfDroppedOn::Serialize(CArchive& ar) {
  CActionSetTarget::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  // There are no fields at this level, but the byte still has to be written and read to keep the
  // archive in step.
  SerializeSchemaByte(ar, kSchema);
}

CString CActionIfNear::GetName() const { return GetActionCommandText(kCommandIfNear); }

// With prefix "a.", other object b._target and distances 10 and 20 this gives if
// (a.isNearTarget(b._target, 10, 20)) { and with no other object and one distance if
// (a.isNearThis(10)) {
CString CActionIfNear::GetScriptText() const {
  CString text = CString(u"if (") + GetTargetPrefix(true);
  bool argument = false;
  if (!m_otherObject.IsEmpty()) {
    text += CString(u"isNearTarget(") + m_otherObject;
    argument = true;
  } else {
    text += u"isNearThis(";
  }
  // The flag records whether something already stands in the list, so an empty distance leaves no
  // stray comma.
  for (const CString* distance : {&m_distance1, &m_distance2}) {
    if (distance->IsEmpty()) continue;
    if (argument) text += u", ";
    text += *distance;
    argument = true;
  }
  return text + u")) {";
}

void CActionIfNear::Serialize(CArchive& ar) {
  CActionSetTarget::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_distance1 << m_distance2 << m_otherObject;
    return;
  }
  // Layouts below 4 do not store the object, so a value from before the load must not survive.
  m_otherObject.Empty();
  // The first layouts held the distances as numbers; they become texts because the fields now take
  // expressions.
  if (v < 2) {
    double d1 = 0, d2 = 0;
    ar >> d1 >> d2;
    m_distance1 = FormatScriptNumber(d1);
    m_distance2 = FormatScriptNumber(d2);
    return;
  }
  ar >> m_distance1 >> m_distance2;
  // Three fields are read although one result is kept. The name ball becomes ball._target, while
  // _target and ball._target stay as they are. An expression n becomes (n) without a suffix.
  // Layouts 2 and 3 hold the distances alone.
  if (v == 4 || v == 5) {
    int32_t expressionFlag = 0;
    CString expression;
    ar >> m_otherObject >> expressionFlag >> expression;
    // These layouts kept a clip name; the test takes the clip's target.
    if (expressionFlag != 0) {
      m_otherObject = CString(u"(") + expression + u")";
    } else if (!m_otherObject.IsEmpty() && m_otherObject != u"_target" &&
               m_otherObject.Right(8) != u"._target") {
      m_otherObject += u"._target";
    }
  } else if (v >= 6) {
    ar >> m_otherObject;
  }
}

// ---------------------------------------------------------------------------
// ifFrameLoaded

CActionIfFrameLoaded::CActionIfFrameLoaded(CDorvoObj* owner, int frameMode, const CString& scene,
                                           const CString& frame)
    : CConditionalAction(owner), m_scene(scene), m_frameMode(frameMode), m_frame(frame) {}

void CActionIfFrameLoaded::SetSceneName(const CString& scene) {
  if (m_scene != scene) m_scene = scene;
}

// The mode is set first because SetFrameText depends on it. Passing the text through again turns
// it into a valid label when the mode becomes a label; switching back does not restore the earlier
// text.
void CActionIfFrameLoaded::SetFrameMode(int mode) {
  m_frameMode = mode;
  SetFrameText(m_frame);
}

// Numbers and relative expressions are kept unchanged, since label rules would not suit them.
void CActionIfFrameLoaded::SetFrameText(const CString& text) {
  m_frame = m_frameMode == kFrameLabel ? MakeValidLabelName(text) : text;
}

void CActionIfFrameLoaded::SetFrameNumber(int number) {
  m_frameMode = kFrameNumber;
  m_frame = FormatInt(number);
}

bool CActionIfFrameLoaded::GetFrameLabel(CString& label) const {
  if (m_frameMode != kFrameLabel) {
    // Emptied so that a caller ignoring the result does not go on with an old label.
    label.Empty();
    return false;
  }
  label = m_frame;
  return true;
}

CString CActionIfFrameLoaded::GetFrameLoadedLabel() const {
  CString label;
  GetFrameLabel(label);
  return label;
}

CDorvoObj* CActionIfFrameLoaded::GetTimelineParent() { return FindSceneTimeline(*this, m_scene); }

CString CActionIfFrameLoaded::GetName() const { return GetActionCommandText(kCommandIfFrameLoaded); }

// Scene Intro with label go gives if (sceneFrameLoaded("Intro", "go")) { and frame number 5
// without a scene gives if (frameLoaded(5)) { when there is no target prefix.
CString CActionIfFrameLoaded::GetScriptText() const {
  // A frame relative to the current one is always in the target's own
  // timeline.
  CString text(u"if (");
  // A named scene takes the place of the target prefix, so the two are not written together.
  if (!m_scene.IsEmpty() && m_frameMode != kRelativeFrame) {
    text += CString(u"sceneFrameLoaded(") + EscapeScriptString(m_scene) + u", ";
  } else {
    text += GetTargetPrefix(true) + u"frameLoaded(";
  }
  switch (m_frameMode) {
    case kFrameNumber: return text + m_frame + u")) {";
    case kFrameLabel: return text + EscapeScriptString(m_frame) + u")) {";
    // The inner parentheses keep an expression such as a ? 1 : 2 a single operand of the addition.
    case kRelativeFrame: return text + u"_currentframe + (" + m_frame + u"))) {";
    default: return text + u")) {";
  }
}

CString CActionIfFrameLoaded::GetIndentedScriptText(int level) const {
  // Rendering settles the target (the text that the symbol stores is the
  // master copy of the action).
  auto* self = const_cast<CActionIfFrameLoaded*>(this);
  // Must come before the base class renders, so that the text shows the settled target. The flag
  // tells whether the scene came from a layout below 4.
  SettleSceneTarget(*self, self->m_scene, m_legacyScene != 0);
  return CConditionalAction::GetIndentedScriptText(level);
}

void CActionIfFrameLoaded::Serialize(CArchive& ar) {
  CConditionalAction::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_scene << int32_t(m_frameMode) << m_frame;
    return;
  }
  // Reset on each load; LoadOlderLayout sets it again for the layouts that need it.
  m_legacyScene = 0;
  if (v >= 7) {
    int32_t mode = 0;
    ar >> m_scene >> mode >> m_frame;
    m_frameMode = mode;
    return;
  }
  LoadOlderLayout(ar, v);
}

// Gathers the fields of layouts 0 to 6 in one structure and then reduces them to scene, mode and a
// single frame text. Layout 0 has no fields, so the structure's initial values are used.
void CActionIfFrameLoaded::LoadOlderLayout(CArchive& ar, BYTE v) {
  SOlderFrameFields f;
  if (v < 4) {
    m_legacyScene = 1;
    if (v != 0) {
      int32_t number = 0;
      ar >> f.scene >> f.mode >> number >> f.label;
      // Layout 2 has one more number here; it is read and dropped to reach the next field.
      if (v == 2) ReadActionInt32(ar);
      // Stored numbers counted frames from 0; the largest one cannot.
      if (number >= 0 && number < 0x7FFFFFFF) ++number;
      // A stored 4 is the text "5" by now; negative numbers are formatted unchanged.
      f.number = FormatInt(number);
      f.relative = CString(u"0");
    }
  } else {
    ar >> f.scene >> f.mode >> f.number >> f.label >> f.expressionFlag >> f.expression >> f.relative;
  }
  // Covers the layouts of both branches above, as layout 4 also holds older scene names. It has to
  // run before the name is copied to m_scene.
  if (v < 5 && !f.scene.IsEmpty()) f.scene = TranslateOlderSceneName(f.scene);
  m_scene = f.scene;
  m_frame = ResolveOlderFrameText(f);
  m_frameMode = f.mode;
}
