/*
 * Turns each action into its script statement and its archive record. Play, stop, removeMovieClip,
 * stopDrag and stopAllSounds have fixed statements, some behind a target prefix, so their records
 * add no fields. Start-drag carries a lock argument and an optional rectangle; its script and list
 * texts share one builder, and its loader turns older stored forms into the expression texts that
 * the builder joins.
 */
#include "actions/timeline_actions.h"

#include "actions/action_factory.h"
#include "base/content/object_stream.h"
#include "model/util/script_text.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CActionPlay, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionStop, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionRemoveSprite, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionStopDrag, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionStopSounds, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionStartDrag, CActionObj, VERSIONABLE_SCHEMA | 4)

void CActionPlay::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionPlay::GetName() const { return GetActionCommandText(kCommandPlay); }
CString CActionPlay::GetScriptText() const { return GetTargetPrefix(true) + u"play();"; }

void CActionStop::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionStop::GetName() const { return GetActionCommandText(kCommandStop); }
CString CActionStop::GetScriptText() const { return GetTargetPrefix(true) + u"stop();"; }

void CActionRemoveSprite::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionRemoveSprite::GetName() const { return GetActionCommandText(kCommandRemoveSprite); }
CString CActionRemoveSprite::GetScriptText() const { return GetTargetPrefix(true) + u"removeMovieClip();"; }

void CActionStopDrag::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionStopDrag::GetName() const { return GetActionCommandText(kCommandStopDrag); }
// The call names no clip, so a target path set on the action does not show in the text.
CString CActionStopDrag::GetScriptText() const { return CString(u"stopDrag();"); }

void CActionStopSounds::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionStopSounds::GetName() const { return GetActionCommandText(kCommandStopSounds); }
CString CActionStopSounds::GetScriptText() const { return CString(u"stopAllSounds();"); }

// ---------------------------------------------------------------------------
// startDrag

CString CActionStartDrag::GetName() const { return GetActionCommandText(kCommandStartDrag); }

// Replaces whatever expression SetLockCenter stored, since both write the same text field.
void CActionStartDrag::SetLocked(bool on) { m_lockCenter = on ? CString(u"true") : CString(u"false"); }

void CActionStartDrag::SetRectangle(const CString& left, const CString& top, const CString& right,
                                    const CString& bottom) {
  m_left = left;
  m_top = top;
  m_right = right;
  m_bottom = bottom;
}

// With the prefix "ball.", lock "true" and rectangle 0, 0, 100, 50 this gives ball.startDrag(true,
// 0, 0, 100, 50); and without a prefix startDrag(_target, true, 0, 0, 100, 50);. The rectangle
// comes in as parameters so that the list text can pass placeholders.
CString CActionStartDrag::BuildScriptText(const CString& left, const CString& top, const CString& right,
                                          const CString& bottom) const {
  CString prefix = GetTargetPrefix(true);
  // _target names the timeline that holds the script: the form without a
  // target.
  if (prefix == u"_target.") prefix.Empty();
  CString text = prefix + u"startDrag(";
  if (prefix.IsEmpty()) {
    text += u"_target";
    // An empty lock text adds nothing after _target, so its separator is left out too.
    if (!m_lockCenter.IsEmpty()) text += u", ";
  }
  text += m_lockCenter;
  if (m_constrain != 0) text += CString(u", ") + left + u", " + top + u", " + right + u", " + bottom;
  return text + u");";
}

CString CActionStartDrag::GetScriptText() const { return BuildScriptText(m_left, m_top, m_right, m_bottom); }

CString CActionStartDrag::GetListText() const {
  if (m_constrain == 0) return GetScriptText();
  const CString placeholder = GetActionCommandText(kStringExpressionPlaceholder);
  auto shown = [&placeholder](const CString& field) { return field.IsEmpty() ? placeholder : field; };
  return BuildScriptText(shown(m_left), shown(m_top), shown(m_right), shown(m_bottom));
}

void CActionStartDrag::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    // The archive order is left, right, top, bottom, while SetRectangle and the script use left,
    // top, right, bottom. The load branches below depend on the archive order.
    ar << m_lockCenter << int32_t(m_constrain) << m_left << m_right << m_top << m_bottom;
    return;
  }
  if (v >= 4) {
    int32_t constrain = 0;
    ar >> m_lockCenter >> constrain >> m_left >> m_right >> m_top >> m_bottom;
    m_constrain = constrain != 0 ? 1 : 0;
    return;
  }
  // Version 0 carries no fields, so the members keep the values they had.
  if (v == 0) return;
  // Versions 1 to 3 stored the lock as an integer: 1 becomes the text "true", 0 becomes "false".
  int32_t locked = 0, constrain = 0;
  ar >> locked >> constrain;
  SetLocked(locked != 0);
  m_constrain = constrain != 0 ? 1 : 0;
  if (v >= 2) {
    ar >> m_left >> m_right >> m_top >> m_bottom;
  } else {
    // The first stored form held the rectangle as numbers.
    double r[4];
    // Stored values 0, 100, 0, 50 mean left 0, right 100, top 0, bottom 50.
    for (double& x : r) ar >> x;
    m_left = FormatScriptNumber(r[0]);
    m_right = FormatScriptNumber(r[1]);
    m_top = FormatScriptNumber(r[2]);
    m_bottom = FormatScriptNumber(r[3]);
  }
}
