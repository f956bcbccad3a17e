/*
 * Builds the text and the archive form of the flow actions: braces, break, continue, case,
 * default, do, else, for, catch and finally. GetScriptText gives the line that goes into the
 * script, with fields just as they stand, while the list texts may put placeholders in empty
 * fields. For loops and catch clauses route both through one BuildText, so their syntax is changed
 * in a single place. When loading, the schema number read from the archive decides which fields of
 * else and for are present, so fields must be written and read in the same order.
 */
#include "actions/block_actions.h"
#include "actions/old_script_text.h"

#include "actions/action_factory.h"
#include "actions/action_fields.h"
#include "actions/condition_blocks.h"
#include "base/content/object_stream.h"
#include "model/script_bridge.h"
#include "platform/archive.h"

// The number beside VERSIONABLE_SCHEMA equals the class's kSchema in the header, here and in the
// lines below. Raise the two together when a layout changes.
IMPLEMENT_SERIAL(CActionBlock, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionCloseBlock, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionBreak, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionContinue, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionCase, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionDefault, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionDo, CConditionalAction, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionElse, CActionObj, VERSIONABLE_SCHEMA | 4)
IMPLEMENT_SERIAL(CActionFor, CConditionalAction, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionCatch, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionFinally, CActionObj, VERSIONABLE_SCHEMA | 1)

namespace {

// A line of the action list followed by the break that ends a case, one
// indentation step in (a tab when the editor keeps tabs).
CString WithBreakLine(const CString& line) {
  // The break text comes from a temporary CActionBreak, so the list and a real break action can't
  // drift apart. "default :" becomes "default :", a line feed, one indent and "break;".
  return line + u"\n" + ScriptFrontEnd().MakeScriptIndent(GetActionIndentWidth()) + CActionBreak().GetScriptText();
}

}  // namespace

// ---------------------------------------------------------------------------
// Lines without fields

void CActionBlock::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionBlock::GetName() const { return GetActionCommandText(kCommandBlock); }

void CActionCloseBlock::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionCloseBlock::GetName() const { return GetActionCommandText(kCommandCloseBlock); }

void CActionBreak::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionBreak::GetName() const { return GetActionCommandText(kCommandBreak); }

void CActionContinue::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionContinue::GetName() const { return GetActionCommandText(kCommandContinue); }

void CActionFinally::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionFinally::GetName() const { return GetActionCommandText(kCommandFinally); }

// ---------------------------------------------------------------------------
// switch labels

void CActionCase::Serialize(CArchive& ar) { SerializeWithText(ar, kSchema, m_value, 1); }
CString CActionCase::GetName() const { return GetActionCommandText(kCommandCase); }
CString CActionCase::GetScriptText() const { return CString(u"case ") + m_value + u" :"; }

CString CActionCase::GetShortListText() const {
  return CString(u"case ") + TextOrPlaceholder(m_value, kStringTestValuePlaceholder) + u" :";
}

// The break is for display only: GetScriptText returns the label alone. A switch shown in full
// takes this text from an empty case.
CString CActionCase::GetListText() const { return WithBreakLine(GetShortListText()); }

void CActionDefault::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }
CString CActionDefault::GetName() const { return GetActionCommandText(kCommandDefault); }
CString CActionDefault::GetListText() const { return WithBreakLine(GetScriptText()); }

// ---------------------------------------------------------------------------
// do

void CActionDo::Serialize(CArchive& ar) {
  // The base class's data comes before this class's schema byte, both when storing and when
  // loading; swapping them would misread existing archives.
  CConditionalAction::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  SerializeSchemaByte(ar, kSchema);
}

// Returns the link only if the parent still lists that address among its children. Without a link
// or a parent the answer is null. The search runs through the siblings on every call, so callers
// in a loop should keep the result.
CActionWhile* CActionDo::GetClosingWhile() const {
  const CDorvoObj* parent = GetParent();
  if (!m_closingWhile || !parent) return nullptr;
  // Compares addresses only: the link is not followed until it is found
  // among the siblings.
  const CDorvoObjList& siblings = parent->GetChildren();
  for (POSITION p = siblings.GetHeadPosition(); p;) {
    // GetNext returns the current entry and moves p on, so the loop ends when p becomes null after
    // the tail.
    if (siblings.GetNext(p) == static_cast<CDorvoObj*>(m_closingWhile)) return m_closingWhile;
  }
  return nullptr;
}

CString CActionDo::GetName() const { return GetActionCommandText(kCommandDoWhile); }

CString CActionDo::GetListText() const {
  return CString(u"do {\n} while (") + GetActionCommandText(kStringLoopConditionPlaceholder) + u")";
}

// ---------------------------------------------------------------------------
// else

CString CActionElse::GetName() const { return GetActionCommandText(m_isElseIf ? kCommandElseIf : kCommandElse); }

CString CActionElse::GetScriptText() const {
  return m_isElseIf ? CString(u"else if (") + m_condition + u") {" : CString(u"else {");
}

CString CActionElse::GetListText() const {
  // A plain else has no field to fill, so its list line is the script line, even if a condition is
  // still stored from an earlier else-if.
  if (!m_isElseIf) return GetScriptText();
  return CString(u"else if (") + TextOrPlaceholder(m_condition, kStringConditionPlaceholder) + u") {";
}

void CActionElse::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_condition << int32_t(m_isElseIf);
    return;
  }
  // The fields are reset before the version test, so a line stored with schema 1 loads as a plain
  // else with no condition, whatever the object held before.
  m_condition.Empty();
  m_isElseIf = 0;
  if (v < 2) return;
  m_condition = ReadActionText(ar);
  m_isElseIf = ReadActionInt32(ar) != 0 ? 1 : 0;
  // Needs the schema number from the archive, not kSchema, and must follow the read because it
  // works on the loaded condition. Storing has returned by now and never gets here.
  UpgradeOldActionText(m_condition, v, 3, 4);
}

// ---------------------------------------------------------------------------
// for

void CActionFor::SetForIn(bool on) {
  // Turning this form on clears the other flag, but turning it off leaves that flag alone:
  // SetForIn(false) on a for-each loop keeps it for-each.
  m_forIn = on ? 1 : 0;
  if (on) m_forEach = 0;
}

void CActionFor::SetForEach(bool on) {
  m_forEach = on ? 1 : 0;
  if (on) m_forIn = 0;
}

CString CActionFor::GetName() const {
  // Tests for-each before for-in, the same order as BuildText, so the name and the text agree even
  // when both flags are set.
  return GetActionCommandText(m_forEach ? kCommandForEach : m_forIn ? kCommandForIn : kCommandFor);
}

// The two "in" forms use the first and third texts and drop the second. With "i=0", "i<3" and
// "i++" the plain form gives "for (i=0; i<3; i++) {"; with first "k" and third "obj", for-in gives
// "for (k in obj) {".
CString CActionFor::BuildText(const CString& first, const CString& second, const CString& third) const {
  if (m_forEach) return CString(u"for each (") + first + u" in " + third + u") {";
  if (m_forIn) return CString(u"for (") + first + u" in " + third + u") {";
  return CString(u"for (") + first + u"; " + second + u"; " + third + u") {";
}

CString CActionFor::GetScriptText() const { return BuildText(m_first, m_second, m_third); }

CString CActionFor::GetListText() const {
  if (m_forIn || m_forEach) {
    // The middle text is passed without a placeholder because BuildText ignores it in these forms.
    return BuildText(TextOrPlaceholder(m_first, kStringVariableNamePlaceholder), m_second,
                     TextOrPlaceholder(m_third, kStringExpressionPlaceholder));
  }
  return BuildText(TextOrPlaceholder(m_first, kStringForInitPlaceholder),
                   TextOrPlaceholder(m_second, kStringForConditionPlaceholder),
                   TextOrPlaceholder(m_third, kStringForUpdatePlaceholder));
}

// Although const, this can change the fields. A placeholder belonging to the other form is
// replaced for good, whereas an empty field is filled only while the text is built. In the plain
// form empty fields show as blanks, unlike in GetListText.
CString CActionFor::GetShortListText() const {
  // The list shows the placeholders of the form the loop has now; after a
  // switch of form the fields may still hold those of the other.
  auto* self = const_cast<CActionFor*>(this);
  const CString variable = GetActionCommandText(kStringVariableNamePlaceholder);
  const CString init = GetActionCommandText(kStringForInitPlaceholder);
  const CString object = GetActionCommandText(kStringExpressionPlaceholder);
  const CString update = GetActionCommandText(kStringForUpdatePlaceholder);
  if (!m_forIn && !m_forEach) {
    if (m_first == variable) self->m_first = init;
    if (m_third == object) self->m_third = update;
    return GetScriptText();
  }
  // Emptiness must be noted before the fields are filled, or the restore below could not tell an
  // empty field from a typed one. With first empty and third "obj", first holds the variable
  // placeholder during GetScriptText and is empty again on return.
  const bool firstEmpty = m_first.IsEmpty(), secondEmpty = m_second.IsEmpty(), thirdEmpty = m_third.IsEmpty();
  if (firstEmpty || m_first == init) self->m_first = variable;
  if (thirdEmpty || m_third == update) self->m_third = object;
  const CString text = GetScriptText();
  if (firstEmpty) self->m_first.Empty();
  if (secondEmpty) self->m_second.Empty();
  if (thirdEmpty) self->m_third.Empty();
  return text;
}

void CActionFor::Serialize(CArchive& ar) {
  CConditionalAction::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_first << m_second << m_third << int32_t(m_forIn) << int32_t(m_forEach);
    return;
  }
  // Flags missing from an older layout stay 0. Schema 1 holds just the three texts, schema 2 adds
  // the for-in flag and schema 3 the for-each flag, so a schema 2 loop never loads as for-each.
  m_forIn = m_forEach = 0;
  if (v < 1) return;
  ar >> m_first >> m_second >> m_third;
  if (v >= 2) m_forIn = ReadActionInt32(ar) != 0 ? 1 : 0;
  if (v >= 3) m_forEach = ReadActionInt32(ar) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// catch

CString CActionCatch::GetName() const { return GetActionCommandText(kCommandCatch); }

// An empty type drops the colon too: "e" alone gives "catch (e) {", and with type "Error" it gives
// "catch (e : Error) {".
CString CActionCatch::BuildText(const CString& variable, const CString& type) const {
  CString text = CString(u"catch (") + variable;
  if (!type.IsEmpty()) text += CString(u" : ") + type;
  return text + u") {";
}

CString CActionCatch::GetScriptText() const { return BuildText(m_variable, m_type); }

CString CActionCatch::GetListText() const {
  return BuildText(TextOrPlaceholder(m_variable, kStringCatchVariablePlaceholder),
                   TextOrPlaceholder(m_type, kStringCatchTypePlaceholder));
}

// Passes the type as it is, so an empty one vanishes from the line; GetListText shows its
// placeholder instead.
CString CActionCatch::GetShortListText() const {
  return BuildText(TextOrPlaceholder(m_variable, kStringCatchVariablePlaceholder), m_type);
}

void CActionCatch::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  // The number read is not used, since a single field layout exists. A new field would have to
  // test it.
  SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_variable << m_type;
  } else {
    ar >> m_variable >> m_type;
  }
}
