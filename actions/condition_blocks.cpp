/*
 * Builds the text and the archive form of if, if with a chance, with, switch, while and try.
 * Script text uses the stored fields unchanged, and the list texts put placeholders in empty ones.
 * A switch also borrows the list texts of case and default to show a complete skeleton. Loading
 * brings older layouts up to the present fields, so the rest of the code sees one form.
 */
#include "actions/condition_blocks.h"
#include "actions/old_script_text.h"

#include "actions/action_factory.h"
#include "actions/action_fields.h"
#include "actions/block_actions.h"
#include "base/content/object_stream.h"
#include "model/util/script_text.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CActionIf, CConditionalAction, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionIfRandom, CConditionalAction, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CActionSwitch, CConditionalAction, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionWhile, CConditionalAction, VERSIONABLE_SCHEMA | 5)
IMPLEMENT_SERIAL(CActionWith, CConditionalAction, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionTry, CActionObj, VERSIONABLE_SCHEMA | 1)

// ---------------------------------------------------------------------------
// if, with, switch

void CActionIf::Serialize(CArchive& ar) {
  // The returned schema number is what the upgrade below depends on. The upgrade runs when loading
  // only, so saving leaves the condition as it is.
  const BYTE v = SerializeBlockText(ar, kSchema, m_condition, 1);
  if (ar.IsLoading()) UpgradeOldActionText(m_condition, v, 2, 3);
}
CString CActionIf::GetName() const { return GetActionCommandText(kCommandIf); }

CString CActionIf::GetListText() const {
  return CString(u"if (") + TextOrPlaceholder(m_condition, kStringConditionPlaceholder) + u") {";
}

void CActionWith::Serialize(CArchive& ar) { SerializeBlockText(ar, kSchema, m_object, 1); }
CString CActionWith::GetName() const { return GetActionCommandText(kCommandWith); }

CString CActionWith::GetListText() const {
  return CString(u"with (") + TextOrPlaceholder(m_object, kStringExpressionPlaceholder) + u") {";
}

void CActionSwitch::Serialize(CArchive& ar) { SerializeBlockText(ar, kSchema, m_testValue, 1); }
CString CActionSwitch::GetName() const { return GetActionCommandText(kCommandSwitch); }

CString CActionSwitch::GetShortListText() const {
  return CString(u"switch (") + TextOrPlaceholder(m_testValue, kStringValueToTestPlaceholder) + u") {";
}

CString CActionSwitch::GetListText() const {
  // Temporary actions supply the two labels with their breaks, giving six lines: header, case,
  // break, default, break and closing brace. None of them becomes a child of the switch.
  return GetShortListText() + u"\n" + CActionCase().GetListText() + u"\n" + CActionDefault().GetListText() + u"\n}";
}

// ---------------------------------------------------------------------------
// if random

CString CActionIfRandom::GetName() const { return GetActionCommandText(kCommandIfRandom); }

void CActionIfRandom::Serialize(CArchive& ar) {
  CConditionalAction::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_chance;
  } else if (v >= 2) {
    ar >> m_chance;
  } else {
    // The first layouts kept the chance as a number.
    double chance = 0;
    ar >> chance;
    // Turned into text at once, so the chance is a string from here on and the next save writes
    // the text layout.
    m_chance = FormatScriptNumber(chance);
  }
}

// ---------------------------------------------------------------------------
// while

CString CActionWhile::GetName() const { return GetActionCommandText(m_doWhile ? kCommandDoWhile : kCommandWhile); }

// A do-while header leaves the condition out, because it belongs to the closing line. With "i<3" a
// while loop opens with "while (i<3) {", but a do-while opens with "do {" and GetBlockCloseText
// ends it with "} while (i<3);".
CString CActionWhile::BuildHeader(const CString& condition) const {
  return m_doWhile ? CString(u"do {") : CString(u"while (") + condition + u") {";
}

CString CActionWhile::GetScriptText() const { return BuildHeader(m_condition); }

CString CActionWhile::GetListText() const {
  return BuildHeader(TextOrPlaceholder(m_condition, kStringLoopConditionPlaceholder));
}

CString CActionWhile::GetBlockCloseText() const {
  if (!m_doWhile) return CConditionalAction::GetBlockCloseText();
  return CString(u"} while (") + m_condition + u");";
}

void CActionWhile::Serialize(CArchive& ar) {
  CConditionalAction::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_condition << int32_t(m_doWhile) << BYTE(m_followsDoBlock ? 1 : 0);
    return;
  }
  m_condition.Empty();
  m_doWhile = 0;
  // The do-block mark came last, with schema 5; a schema 4 loop takes its condition and do-while
  // flag from the archive and keeps 0 here. The mark is stored as a byte and the do-while flag as
  // 32 bits, and the reads must keep those widths.
  m_followsDoBlock = 0;
  if (v >= 1) m_condition = ReadActionText(ar);
  if (v >= 2) m_doWhile = ReadActionInt32(ar) != 0 ? 1 : 0;
  if (v >= 5) m_followsDoBlock = ReadActionByte(ar) != 0 ? 1 : 0;
  UpgradeOldActionText(m_condition, v, 3, 4);
}

// ---------------------------------------------------------------------------
// try

void CActionTry::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionTry::GetName() const { return GetActionCommandText(kCommandTry); }
