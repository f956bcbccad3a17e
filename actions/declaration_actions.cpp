/*
 * Turns imports, includes, labels, method heads and plain statements into script text and stores
 * them. Where a class has both texts, GetScriptText follows the fields and GetListText puts a
 * placeholder in an empty part, so the two have to keep the same pattern. Loading converts older
 * stored forms into today's fields, which frees the other methods from knowing versions. In each
 * Serialize the order of the reads has to match the order in which that version was written.
 */
#include "actions/declaration_actions.h"

#include <initializer_list>

#include "actions/old_script_text.h"

#include "actions/action_factory.h"
#include "actions/action_fields.h"
#include "base/content/object_stream.h"
#include "model/util/script_text.h"

IMPLEMENT_SERIAL(CActionImport, CActionObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CActionInclude, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionLabel, CActionObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CActionMethod, CActionObj, VERSIONABLE_SCHEMA | 4)
IMPLEMENT_SERIAL(CActionReturn, CActionObj, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionStatement, CActionObj, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionThrow, CActionObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionTrace, CActionObj, VERSIONABLE_SCHEMA | 3)

// ---------------------------------------------------------------------------
// Import and include

CString CActionImport::GetName() const { return GetActionCommandText(kCommandImport); }

CString CActionImport::GetQualifiedName() const {
  return m_packageName.IsEmpty() ? m_className : m_packageName + u"." + m_className;
}

void CActionImport::SetQualifiedName(const CString& text) {
  const int dot = text.ReverseFind(u'.');
  const int slash = text.ReverseFind(u'/');
  // Both searches give -1 when nothing is found, so the larger index is the last separator:
  // "a.b/C" has 1 and 3 and splits into "a.b" and "C". GetQualifiedName joins with a dot, so a
  // slash does not come back.
  const int at = dot > slash ? dot : slash;
  if (at < 0) {
    SetClassName(text);
    return;
  }
  const CString package = text.Left(at);
  const CString name = text.Mid(at + 1);
  if (package != m_packageName || name != m_className) {
    m_packageName = package;
    m_className = name;
  }
}

CString CActionImport::GetScriptText() const { return CString(u"import ") + GetQualifiedName(); }

void CActionImport::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_packageName << m_className;
  } else if (v == 1) {
    // Version 1 held one text such as "a.B"; it is split into the two fields kept now.
    SetQualifiedName(ReadActionText(ar));
  } else {
    m_packageName = ReadActionText(ar);
    m_className = ReadActionText(ar);
  }
}

CString CActionInclude::GetName() const { return GetActionCommandText(kCommandInclude); }

CString CActionInclude::GetScriptText() const {
  return m_fileName.IsEmpty() ? CString(u"include") : CString(u"include ") + EscapeScriptString(m_fileName);
}

void CActionInclude::Serialize(CArchive& ar) { SerializeWithText(ar, kSchema, m_fileName, 0); }

// ---------------------------------------------------------------------------
// Frame label

CString CActionLabel::GetName() const { return GetActionCommandText(kCommandSetLabel); }

// The base class is named in the call because this class's own GetName answers the command text,
// not the label.
CString CActionLabel::GetLabel() const { return MakeValidLabelName(CDorvoObj::GetName()); }

void CActionLabel::SetLabel(const CString& text) { SetName(MakeValidLabelName(text)); }

CString CActionLabel::BuildText(const CString& label) const {
  CString text = m_anchor ? CString(u"setLabelAnchor(") : CString(u"setLabel(");
  if (!label.IsEmpty()) text += EscapeScriptString(label);
  return text + u");";
}

CString CActionLabel::GetScriptText() const { return BuildText(GetLabel()); }

CString CActionLabel::GetListText() const {
  const CString label = GetLabel();
  return label.IsEmpty() ? BuildText(GetActionCommandText(kStringLabelPlaceholder)) : BuildText(label);
}

void CActionLabel::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << int32_t(m_anchor);
    return;
  }
  // No label text is read here: the label is the object's name, passed again through
  // MakeValidLabelName. A version 0 name is left as it is, though GetLabel still runs it through
  // the same rule on each call.
  if (v != 0) SetLabel(GetLabel());
  m_anchor = v >= 2 && ReadActionInt32(ar) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Method declaration

CString CActionMethod::GetName() const { return GetActionCommandText(kCommandMethod); }

// Clearing a flag touches no other. Setting protected or internal does not clear public or private
// here; SetWritten adds that for the modifiers a statement writes.
void CActionMethod::Set(EFlag f, bool on) {
  m_flags[f] = on ? 1 : 0;
  if (!on) return;
  if (f == kPublic || f == kPrivate) {
    for (int other : {kPublic, kPrivate, kProtected, kInternal}) {
      if (other != f) m_flags[other] = 0;
    }
  }
  if (f == kGetter) m_flags[kSetter] = 0;
  if (f == kSetter) m_flags[kGetter] = 0;
}

void CActionMethod::SetWritten(EFlag f) {
  Set(f, true);
  auto clear = [this](std::initializer_list<int> flags) {
    for (int other : flags) m_flags[other] = 0;
  };
  // Set has already applied its own exclusions. With public on, SetWritten(kProtected) leaves
  // protected as the only access flag, whereas Set(kProtected, true) would leave both on.
  if (f == kIntrinsic || f == kNative || f == kInternal) clear({kPublic, kPrivate, kProtected});
  if (f == kProtected) clear({kPublic, kPrivate, kInternal});
  m_flags[f] = 1;
}

CString CActionMethod::GetArgument(int index) const {
  return index >= 0 && index < int(m_arguments.size()) ? m_arguments[size_t(index)] : CString();
}

CString CActionMethod::BuildText(const CString& name) const {
  CString text = DeclarationModifierText(m_flags) + u"function ";
  if (Has(kGetter)) {
    text += u"get ";
  } else if (Has(kSetter)) {
    text += u"set ";
  }
  text += name + u" (";
  for (size_t i = 0; i < m_arguments.size(); ++i) {
    if (i) text += u", ";
    text += m_arguments[i];
  }
  // The rest argument is kept apart from the list and comes last. Its comma depends on the list: a
  // method f with no arguments and the rest argument r gives "f ( ... r)".
  if (!m_restArgument.IsEmpty()) {
    if (!m_arguments.empty()) text += u", ";
    text += CString(u" ... ") + m_restArgument;
  }
  text += u")";
  if (!m_returnType.IsEmpty()) text += CString(u" : ") + m_returnType;
  return text;
}

CString CActionMethod::GetScriptText() const { return BuildText(TextOrPlaceholder(m_name, kStringUnnamedFunction)); }

CString CActionMethod::GetListText() const {
  return BuildText(TextOrPlaceholder(m_name, kStringFunctionNamePlaceholder));
}

void CActionMethod::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    // The flags go out by position, one byte each and kFlagCount in all, so a reordered or added
    // flag changes the stored form.
    for (BYTE f : m_flags) ar << f;
    ar << m_name << m_returnType << m_restArgument;
    WriteActionTexts(ar, m_arguments);
    return;
  }
  for (BYTE& f : m_flags) f = 0;
  m_restArgument.Empty();
  if (v >= 3) {
    for (BYTE& f : m_flags) f = ReadActionByte(ar) != 0 ? 1 : 0;
    m_name = ReadActionText(ar);
    m_returnType = ReadActionText(ar);
    if (v >= 4) m_restArgument = ReadActionText(ar);
  } else {
    // Before version 3 the name came first and only some flags were stored, in the order public,
    // private, getter, setter, static, with the two accessors from version 2 on. Each byte has to
    // be read at its place; flags without one stay 0 from the loop above.
    m_name = ReadActionText(ar);
    m_returnType = ReadActionText(ar);
    m_flags[kPublic] = ReadActionByte(ar) != 0 ? 1 : 0;
    m_flags[kPrivate] = ReadActionByte(ar) != 0 ? 1 : 0;
    if (v >= 2) {
      m_flags[kGetter] = ReadActionByte(ar) != 0 ? 1 : 0;
      m_flags[kSetter] = ReadActionByte(ar) != 0 ? 1 : 0;
    }
    m_flags[kStatic] = ReadActionByte(ar) != 0 ? 1 : 0;
  }
  m_arguments = ReadActionTexts(ar);
}

// ---------------------------------------------------------------------------
// Return, statement, throw, trace: one text each

void CActionReturn::Serialize(CArchive& ar) {
  const BYTE v = SerializeWithText(ar, kSchema, m_value, 0);
  // The upgrade is for loading alone; storing must leave the text as it is.
  if (ar.IsLoading()) UpgradeOldActionText(m_value, v, 2, 3);
}
void CActionStatement::Serialize(CArchive& ar) {
  const BYTE v = SerializeWithText(ar, kSchema, m_statementText, 1);
  if (ar.IsLoading()) UpgradeOldActionText(m_statementText, v, 2, 3);
}
void CActionThrow::Serialize(CArchive& ar) { SerializeWithText(ar, kSchema, m_value, 0); }
void CActionTrace::Serialize(CArchive& ar) {
  const BYTE v = SerializeWithText(ar, kSchema, m_expression, 1);
  if (ar.IsLoading()) UpgradeOldActionText(m_expression, v, 2, 3);
}

CString CActionReturn::GetName() const { return GetActionCommandText(kCommandReturn); }

CString CActionReturn::GetScriptText() const {
  return m_value.IsEmpty() ? CString(u"return;") : CString(u"return ") + m_value + u";";
}

CString CActionStatement::GetName() const { return GetActionCommandText(kCommandStatement); }

// GetName does not give this text back: it answers the command text, and the statement comes out
// through GetScriptText.
void CActionStatement::SetName(const CString& text) {
  CString t = text;
  t.TrimRight(u';');
  m_statementText = t;
}

CString CActionStatement::GetScriptText() const {
  CString t = m_statementText;
  // Trimming comes first, since SetName cuts only semicolons at the very end: "a(); " keeps its
  // semicolon because of the blank, and after the trim no second one is added. A blank statement
  // gives an empty text without a semicolon.
  t.Trim();
  if (!t.IsEmpty() && t[t.GetLength() - 1] != u';') t += u';';
  return t;
}

CString CActionThrow::GetName() const { return GetActionCommandText(kCommandThrow); }
CString CActionThrow::GetScriptText() const { return CString(u"throw ") + m_value + u";"; }
CString CActionThrow::GetListText() const {
  return CString(u"throw ") + TextOrPlaceholder(m_value, kStringValuePlaceholder) + u";";
}

CString CActionTrace::GetName() const { return GetActionCommandText(kCommandTrace); }
CString CActionTrace::GetScriptText() const { return CString(u"trace(") + m_expression + u");"; }
CString CActionTrace::GetListText() const {
  return CString(u"trace(") + TextOrPlaceholder(m_expression, kStringExpressionPlaceholder) + u");";
}
