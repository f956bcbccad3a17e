#include "actions/goto_action.h"

#include "actions/action_factory.h"
#include "base/content/object_stream.h"
#include "model/util/script_text.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CActionGotoFrame, CActionObj, VERSIONABLE_SCHEMA | 6)

// ---------------------------------------------------------------------------
// Constant frame numbers

namespace {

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
    if (n > 0x7FFFFFFFLL + 1) return false;
  }
  if (negative) n = -n;
  if (n > 0x7FFFFFFFLL || n < -0x80000000LL) return false;
  value = int(n);
  return true;
}

ScriptConstantEvaluator g_constantEvaluator = nullptr;

}  // namespace

bool EvaluateScriptConstantInt(const CString& text, int& value) {
  return g_constantEvaluator ? g_constantEvaluator(text, value) : ParseDecimalLiteral(text, value);
}

ScriptConstantEvaluator SetScriptConstantEvaluator(ScriptConstantEvaluator evaluator) {
  ScriptConstantEvaluator old = g_constantEvaluator;
  g_constantEvaluator = evaluator;
  return old;
}

// ---------------------------------------------------------------------------
// Fields

CActionGotoFrame::CActionGotoFrame(CDorvoObj* owner, int frameMode, bool play, const CString& scene,
                                   const CString& frame)
    : CActionObj(owner), m_scene(scene), m_frameMode(frameMode), m_frame(frame), m_play(play ? 1 : 0) {}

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

CDorvoObj* CActionGotoFrame::GetTimelineParent() {
  if (m_scene.IsEmpty()) return CActionObj::GetTimelineParent();
  CDorvoObj* timeline = GetEnclosingTimeline();
  return CDorvoObj::ResolveSceneReference(timeline ? timeline : this, m_scene);
}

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
      if (GetRelativeOffset(offset)) {
        if (offset == -1) return prefix + u"prevFrameAnd" + play + u"();";
        if (offset == 0 || offset == 1) return prefix + u"nextFrameAnd" + play + u"();";
      }
      return prefix + u"skipFrameAnd" + play + u"(" + m_frame + u");";
    }
    case kFrameNumber: {
      int number = 0;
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

void CActionGotoFrame::UpdateSceneTarget() {
  if (m_legacyScene || m_scene.IsEmpty()) return;
  CString scene;
  scene.str().swap(m_scene.str());
  const bool root = NeedsTargetPath(true) || IsInsideTellTarget();
  SetTarget(root ? CString(u"_root") : CString());
  m_scene.str().swap(scene.str());
}

CString CActionGotoFrame::GetIndentedScriptText(int level) const {
  // Rendering settles the target (the text that the symbol stores is the
  // master copy of the action).
  const_cast<CActionGotoFrame*>(this)->UpdateSceneTarget();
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
  CString numberText, labelText, expressionText, relativeText;
  int32_t mode = 0, play = 1, expressionFlag = 0;
  if (v < 3) {
    m_legacyScene = 1;
    if (v != 0) {
      int32_t number = 0, offset = 0;
      ar >> m_scene >> mode >> number >> labelText >> play;
      if (v == 1) {
        // The first layout had two relative modes: one frame on or back.
        offset = mode == 2 ? 1 : mode == 3 ? -1 : 0;
        if (mode == 3) mode = 2;
      } else {
        ar >> offset;
      }
      if (number >= 0 && number < 0x7FFFFFFF) ++number;
      numberText = FormatInt(number);
      relativeText = FormatInt(offset);
    }
  } else {
    ar >> m_scene >> mode >> numberText >> labelText >> expressionFlag >> expressionText >> relativeText >> play;
  }
  if (v < 4 && !m_scene.IsEmpty()) {
    static const struct {
      const char16_t* stored;
      const char16_t* label;
    } kScenes[] = {{u"_THIS_SCENE_", u"<current scene>"},
                   {u"_FIRST_SCENE_", u"<first scene>"},
                   {u"_LAST_SCENE_", u"<last scene>"},
                   {u"_NEXT_SCENE_", u"<next scene>"},
                   {u"_PREV_SCENE_", u"<previous scene>"}};
    bool known = false;
    for (const auto& s : kScenes) {
      if (m_scene == s.stored) {
        m_scene = s.label;
        known = true;
        break;
      }
    }
    if (!known) m_scene = MakeValidLabelName(m_scene);
  }
  if (mode == kFrameNumber) expressionText = numberText;
  if (expressionFlag != 0) {
    if (mode == kFrameLabel) mode = kFrameNumber;
    numberText = expressionText;
  }
  m_frameMode = mode;
  m_play = play != 0 ? 1 : 0;
  if (mode == kFrameNumber) {
    m_frame = numberText;
  } else if (mode == kFrameLabel) {
    m_frame = labelText;
  } else if (mode == kRelativeFrame) {
    m_frame = relativeText;
  }
  if (!labelText.IsEmpty() && labelText[0] >= u'0' && labelText[0] <= u'9') {
    labelText.Insert(0, u'_');
    if (mode == kFrameLabel) m_frame = labelText;
  }
}
