/*
 * Implements the goto action: it holds a frame as text plus a mode that says how to read that text
 * (number, label or relative offset), and renders it as one script call. Constant frame texts are
 * evaluated through replaceable process-wide function pointers, and the result picks the shorter
 * call forms. Indented rendering first settles the action's target from its scene and then builds
 * the text. Loading reads the current layout directly and turns older layouts into the same scene,
 * mode, text and play fields.
 */
#include "actions/goto_action.h"

#include "actions/action_factory.h"
#include "actions/action_fields.h"
#include "base/content/object_stream.h"
#include "model/util/script_text.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CActionGotoFrame, CActionObj, VERSIONABLE_SCHEMA | 6)

// ---------------------------------------------------------------------------
// Constant frame numbers

namespace {

// Accepts an optional sign and digits after trimming, and writes `value` only on success: " -12 "
// gives -12, while "", "-" and "12a" give false.
bool ParseDecimalLiteral(const CString& text, int& value) {
  CString t = text;
  t.Trim();
  int i = 0;
  bool negative = false;
  if (i < t.GetLength() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  if (i >= t.GetLength()) return false;
  long long n = 0;
  for (; i < t.GetLength(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return false;
    n = n * 10 + (t[i] - u'0');
    // Stops long before the accumulator can overflow, yet lets 2147483648 through so that
    // "-2147483648" still parses. The signed check after the loop rejects the same digits without
    // the minus.
    if (n > 0x7FFFFFFFLL + 1) return false;
  }
  if (negative) n = -n;
  if (n > 0x7FFFFFFFLL || n < -0x80000000LL) return false;
  value = int(n);
  return true;
}

ScriptConstantEvaluator g_constantEvaluator = nullptr;
ScriptConstantTextEvaluator g_constantTextEvaluator = nullptr;

}  // namespace

bool EvaluateScriptConstantInt(const CString& text, int& value) {
  return g_constantEvaluator ? g_constantEvaluator(text, value) : ParseDecimalLiteral(text, value);
}

// Returns the evaluator it replaces so that a caller can put it back; null brings back the decimal
// parser.
ScriptConstantEvaluator SetScriptConstantEvaluator(ScriptConstantEvaluator evaluator) {
  ScriptConstantEvaluator old = g_constantEvaluator;
  g_constantEvaluator = evaluator;
  return old;
}

bool EvaluateScriptConstantText(const CString& text, CString& value) {
  return g_constantTextEvaluator && g_constantTextEvaluator(text, value);
}

ScriptConstantTextEvaluator SetScriptConstantTextEvaluator(ScriptConstantTextEvaluator evaluator) {
  ScriptConstantTextEvaluator old = g_constantTextEvaluator;
  g_constantTextEvaluator = evaluator;
  return old;
}

// ---------------------------------------------------------------------------
// Fields

CActionGotoFrame::CActionGotoFrame(CDorvoObj* owner, int frameMode, bool play, const CString& scene,
                                   const CString& frame)
    : CActionObj(owner), m_scene(scene), m_frameMode(frameMode), m_frame(frame), m_play(play ? 1 : 0) {}

// Runs the stored text through SetFrameText again because the label rule depends on the mode.
// Leaving label mode does not undo an earlier label correction.
void CActionGotoFrame::SetFrameMode(int mode) {
  m_frameMode = mode;
  SetFrameText(m_frame);
}

void CActionGotoFrame::SetFrameText(const CString& text) {
  m_frame = m_frameMode == kFrameLabel ? MakeValidLabelName(text) : text;
}

void CActionGotoFrame::SetFrameNumber(int number) {
  m_frameMode = kFrameNumber;
  m_frame = FormatInt(number);
}

void CActionGotoFrame::SetRelativeFrame(int offset) {
  m_frameMode = kRelativeFrame;
  m_frame = FormatInt(offset);
}

// False means either another mode or a text without a constant value; the mode is tested first, so
// a label is not evaluated.
bool CActionGotoFrame::GetFrameNumber(int& number) const {
  number = 0;
  return m_frameMode == kFrameNumber && EvaluateScriptConstantInt(m_frame, number);
}

bool CActionGotoFrame::GetRelativeOffset(int& offset) const {
  offset = 0;
  return m_frameMode == kRelativeFrame && EvaluateScriptConstantInt(m_frame, offset);
}

bool CActionGotoFrame::GetFrameLabel(CString& label) const {
  if (m_frameMode != kFrameLabel) {
    label.Empty();
    return false;
  }
  label = m_frame;
  return true;
}

CString CActionGotoFrame::GetName() const {
  switch (m_frameMode) {
    case kFrameNumber: return GetActionCommandText(m_play ? kCommandGotoFrame : kCommandGotoFrameAndStop);
    case kFrameLabel: return GetActionCommandText(m_play ? kCommandGotoLabel : kCommandGotoLabelAndStop);
    case kRelativeFrame: return GetActionCommandText(m_play ? kCommandSkipFrames : kCommandSkipFramesAndStop);
    default: return CString();
  }
}

CDorvoObj* FindSceneTimeline(CActionObj& action, const CString& scene) {
  // The qualified call bypasses virtual dispatch. CActionGotoFrame overrides GetTimelineParent to
  // call this function, so a plain call with an empty scene would recurse without end.
  if (scene.IsEmpty()) return action.CActionObj::GetTimelineParent();
  CDorvoObj* timeline = action.GetEnclosingTimeline();
  return CDorvoObj::ResolveSceneReference(timeline ? timeline : &action, scene);
}

CDorvoObj* CActionGotoFrame::GetTimelineParent() { return FindSceneTimeline(*this, m_scene); }

// ---------------------------------------------------------------------------
// Script text

CString CActionGotoFrame::GetScriptText() const {
  const CString prefix = GetTargetPrefix(true);
  const char16_t* play = m_play ? u"Play" : u"Stop";
  switch (m_frameMode) {
    case kFrameLabel:
      return prefix + u"gotoAnd" + play + u"(" + EscapeScriptString(m_frame) + u");";
    case kRelativeFrame: {
      int offset = 0;
      // A constant offset of -1 or 1 has a call of its own. An offset of 5, or an expression with
      // no constant value, goes into the skipFrame call as written.
      if (GetRelativeOffset(offset)) {
        if (offset == -1) return prefix + u"prevFrameAnd" + play + u"();";
        if (offset == 0 || offset == 1) return prefix + u"nextFrameAnd" + play + u"();";
      }
      return prefix + u"skipFrameAnd" + play + u"(" + m_frame + u");";
    }
    case kFrameNumber: {
      int number = 0;
      // The previous and next scene calls take no frame, so they fit only a constant frame 1.
      // "<next scene>" with frame 5 falls through to the gotoScene call, which carries both scene
      // and frame.
      if (GetFrameNumber(number) && number == 1) {
        if (m_scene.CompareNoCase(CString(u"<previous scene>")) == 0) return CString(u"prevSceneAnd") + play + u"();";
        if (m_scene.CompareNoCase(CString(u"<next scene>")) == 0) return CString(u"nextSceneAnd") + play + u"();";
      }
      if (!m_scene.IsEmpty()) {
        return CString(u"gotoSceneAnd") + play + u"(" + EscapeScriptString(m_scene) + u", " + m_frame + u");";
      }
      return prefix + u"gotoAnd" + play + u"(" + m_frame + u");";
    }
    default: return CString();
  }
}

void SettleSceneTarget(CActionObj& action, CString& scene, bool legacy) {
  if (legacy || scene.IsEmpty()) return;
  // The target questions are asked of the action as if it had no scene.
  CString kept;
  // `scene` is the action's own field, so swapping it out makes GetTimelineParent answer for the
  // enclosing timeline while the questions run. It must be swapped back afterwards, or the goto
  // would lose its scene.
  kept.str().swap(scene.str());
  const bool root = action.NeedsTargetPath(true) || action.IsInsideTellTarget();
  action.SetTarget(root ? CString(u"_root") : CString());
  scene.str().swap(kept.str());
}

CString CActionGotoFrame::GetIndentedScriptText(int level) const {
  // Rendering settles the target (the text that the symbol stores is the
  // master copy of the action).
  auto* self = const_cast<CActionGotoFrame*>(this);
  // Has to come before the base call, so that the target is already set when the text is rendered.
  SettleSceneTarget(*self, self->m_scene, m_legacyScene != 0);
  return CActionObj::GetIndentedScriptText(level);
}

// ---------------------------------------------------------------------------
// Stored form

void CActionGotoFrame::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_scene << int32_t(m_frameMode) << m_frame << int32_t(m_play);
    return;
  }
  // The flag is not stored, so a load clears it first and LoadOlderLayout sets it for layouts
  // below 3.
  m_legacyScene = 0;
  if (v >= 6) {
    int32_t mode = 0, play = 1;
    ar >> m_scene >> mode >> m_frame >> play;
    m_frameMode = mode;
    m_play = play != 0 ? 1 : 0;
    return;
  }
  LoadOlderLayout(ar, v);
}

void CActionGotoFrame::LoadOlderLayout(CArchive& ar, BYTE v) {
  SOlderFrameFields f;
  int32_t play = 1;
  if (v < 3) {
    m_legacyScene = 1;
    // Layout 0 has no fields to read here; the defaults of SOlderFrameFields go through the steps
    // below.
    if (v != 0) {
      int32_t number = 0, offset = 0;
      ar >> f.scene >> f.mode >> number >> f.label >> play;
      if (v == 1) {
        // The first layout had two relative modes: one frame on or back.
        offset = f.mode == 2 ? 1 : f.mode == 3 ? -1 : 0;
        if (f.mode == 3) f.mode = 2;
      } else {
        ar >> offset;
      }
      // Layouts 1 and 2 store the frame one lower: a stored 0 becomes frame 1. Negative numbers
      // stay as they are, and so does the largest int, which would overflow.
      if (number >= 0 && number < 0x7FFFFFFF) ++number;
      f.number = FormatInt(number);
      f.relative = FormatInt(offset);
    }
  } else {
    ar >> f.scene >> f.mode >> f.number >> f.label >> f.expressionFlag >> f.expression >> f.relative >> play;
  }
  if (v < 4 && !f.scene.IsEmpty()) f.scene = TranslateOlderSceneName(f.scene);
  m_scene = f.scene;
  m_frame = ResolveOlderFrameText(f);
  m_frameMode = f.mode;
  m_play = play != 0 ? 1 : 0;
  CString labelText = f.label;
  // A label may not start with a digit, so "2nd" becomes "_2nd". In label mode this replaces the
  // frame text resolved above; in the other modes the label is dropped.
  if (!labelText.IsEmpty() && labelText[0] >= u'0' && labelText[0] <= u'9') {
    labelText.Insert(0, u'_');
    if (f.mode == kFrameLabel) m_frame = labelText;
  }
}
