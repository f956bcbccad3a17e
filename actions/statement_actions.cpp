#include "actions/statement_actions.h"

#include <iterator>

#include "actions/action_factory.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "model/util/script_text.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CActionAssign, CActionObj, VERSIONABLE_SCHEMA | 8)
IMPLEMENT_SERIAL(CActionDeclaration, CActionObj, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionCall, CActionObj, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionCallFunction, CActionObj, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionComment, CActionObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CActionFSCommand, CActionObj, VERSIONABLE_SCHEMA | 4)

CString LiteralOrExpressionText(const CString& text, int isExpression) {
  return isExpression != 0 ? text : EscapeScriptString(text);
}

namespace {

CString OrPlaceholder(const CString& field, unsigned placeholder) {
  return field.IsEmpty() ? GetActionCommandText(placeholder) : field;
}

int32_t ReadInt32(CArchive& ar) {
  int32_t v = 0;
  ar >> v;
  return v;
}

CString ReadText(CArchive& ar) {
  CString s;
  ar >> s;
  return s;
}

BYTE ReadByte(CArchive& ar) {
  BYTE b = 0;
  ar >> b;
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------
// Assignment

CString CActionAssign::GetName() const { return GetActionCommandText(kCommandAssign); }

CString CActionAssign::BuildText(const CString& variable, const CString& expression) const {
  static const char16_t* const kOperators[] = {u"=",  u"+=", u"-=", u"*=",  u"/=",  u"%=",  u"=",   u"++",
                                               u"--", u"|=", u"&=", u"^=", u"<<=", u">>=", u">>>="};
  const int op = m_operator;
  const bool unary = op == 7 || op == 8 || op == kIncrementPrefix || op == kDecrementPrefix;
  CString text;
  if (op == kIncrementPrefix) text += u"++";
  if (op == kDecrementPrefix) text += u"--";
  text += GetTargetPrefix(true) + variable;
  if (!unary) text += u' ';
  if (op >= 0 && op < int(std::size(kOperators))) text += kOperators[op];
  if (!expression.IsEmpty() && !unary) text += CString(u" ") + expression;
  return text + u";";
}

CString CActionAssign::GetScriptText() const { return BuildText(m_variable, m_expression); }

CString CActionAssign::GetListText() const {
  return BuildText(OrPlaceholder(m_variable, kStringObjectNamePlaceholder),
                   OrPlaceholder(m_expression, kStringExpressionPlaceholder));
}

void CActionAssign::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_variable << int32_t(m_operator) << m_expression;
    return;
  }
  if (v >= 8) {
    m_variable = ReadText(ar);
    m_operator = ReadInt32(ar);
    m_expression = ReadText(ar);
    return;
  }
  LoadOlderLayout(ar, v);
}

void CActionAssign::LoadOlderLayout(CArchive& ar, BYTE v) {
  CString literalName, expressionName;
  int32_t nameIsExpression = 0;
  if (v >= 1) {
    literalName = ReadText(ar);
    nameIsExpression = ReadInt32(ar);
    expressionName = ReadText(ar);
    m_operator = ReadInt32(ar);
    m_expression = ReadText(ar);
  }
  if (v == 1 && (m_operator == 5 || m_operator == 6)) {
    // The first layout had maximum and minimum assignments.
    const CString name = nameIsExpression != 0 ? CString(u"eval(") + expressionName + u")" : literalName;
    m_expression = CString(m_operator == 5 ? u"max(" : u"min(") + m_expression + name + u")";
    m_operator = 0;
  } else if ((v == 2 || v == 3) && m_operator == 5) {
    m_operator = 6;
  }
  if (v >= 3 && v <= 5) {
    CDorvoObj* root = GetArchiveDocRoot(ar);
    IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
    // One build wrote these versions without the renamed variable.
    if (!doc || doc->GetSavedByBuild() != u"Tessal 2003.10.28") {
      const int32_t renamed = ReadInt32(ar);
      const CString name = ReadText(ar);
      if (renamed == 1) literalName = name;
    }
  }
  if (nameIsExpression != 0) {
    if (HasTarget()) {
      // The named variable of the target's timeline.
      CString path = GetTargetPrefix(true);
      path.TrimRight(CString(u" \t\n."));
      m_variable = path + u"[" + expressionName + u"]";
      SetTarget(CString());
    } else {
      m_variable = CString(u"variable(") + expressionName + u")";
    }
  } else {
    m_variable = literalName;
  }
}

// ---------------------------------------------------------------------------
// Declarations

CString CActionDeclaration::GetName() const {
  return GetActionCommandText(Has(kConst) ? kCommandDeclareConst : kCommandDeclareVar);
}

void CActionDeclaration::Set(EModifier m, bool on) {
  m_flags[m] = on ? 1 : 0;
  if (m == kPublic && on) m_flags[kPrivate] = m_flags[kProtected] = m_flags[kInternal] = 0;
}

CString CActionDeclaration::BuildText(const CString& name, const CString& type, const CString& value) const {
  CString text;
  if (Has(kIntrinsic)) text += u"intrinsic ";
  if (Has(kNative)) text += u"native ";
  if (Has(kPublic)) {
    text += u"public ";
  } else if (Has(kPrivate)) {
    text += u"private ";
  } else if (Has(kProtected)) {
    text += u"protected ";
  } else if (Has(kInternal)) {
    text += u"internal ";
  }
  if (Has(kFinal)) text += u"final ";
  if (Has(kOverride)) text += u"override ";
  if (Has(kStatic)) text += u"static ";
  text += Has(kConst) ? u"const " : u"var ";
  text += name;
  if (!type.IsEmpty()) text += CString(u" : ") + type;
  if (!value.IsEmpty()) text += CString(u" = ") + value;
  return text + u";";
}

CString CActionDeclaration::GetScriptText() const { return BuildText(m_name, m_type, m_value); }

CString CActionDeclaration::GetListText() const {
  return BuildText(OrPlaceholder(m_name, kStringVariableNamePlaceholder), OrPlaceholder(m_type, kStringTypePlaceholder),
                   OrPlaceholder(m_value, kStringValuePlaceholder));
}

CString CActionDeclaration::GetShortListText() const {
  return BuildText(OrPlaceholder(m_name, kStringVariableNamePlaceholder), m_type,
                   Has(kConst) ? OrPlaceholder(m_value, kStringValuePlaceholder) : m_value);
}

void CActionDeclaration::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    for (BYTE f : m_flags) ar << f;
    ar << m_name << m_type << m_value;
    return;
  }
  for (BYTE& f : m_flags) f = 0;
  if (v >= 3) {
    for (BYTE& f : m_flags) f = ReadByte(ar) != 0 ? 1 : 0;
    m_name = ReadText(ar);
    m_type = ReadText(ar);
    m_value = ReadText(ar);
    return;
  }
  m_flags[kConst] = ReadByte(ar) != 0 ? 1 : 0;
  m_name = ReadText(ar);
  m_type = ReadText(ar);
  m_value = ReadText(ar);
  if (v == 2) {
    m_flags[kPublic] = ReadByte(ar) != 0 ? 1 : 0;
    m_flags[kPrivate] = ReadByte(ar) != 0 ? 1 : 0;
    m_flags[kStatic] = ReadByte(ar) != 0 ? 1 : 0;
  }
}

// ---------------------------------------------------------------------------
// Calls

CString CActionCall::GetName() const { return GetActionCommandText(kCommandCall); }

CString CActionCall::GetScriptText() const {
  return GetTargetPrefix(true) + u"call(" + LiteralOrExpressionText(m_frame, m_frameIsExpression) + u");";
}

void CActionCall::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << int32_t(m_frameIsExpression) << m_frame;
    return;
  }
  if (v >= 3) {
    m_frameIsExpression = ReadInt32(ar) != 0 ? 1 : 0;
    m_frame = ReadText(ar);
    return;
  }
  if (v == 0) return;
  const CString literal = ReadText(ar);
  m_frameIsExpression = ReadInt32(ar) != 0 ? 1 : 0;
  const CString expression = ReadText(ar);
  m_frame = m_frameIsExpression ? expression : literal;
}

CString CActionCallFunction::GetName() const { return GetActionCommandText(kCommandCallFunction); }

CString CActionCallFunction::GetArgument(int index) const {
  return index >= 0 && index < GetArgumentCount() ? m_arguments[size_t(index)] : CString();
}

CString CActionCallFunction::BuildText(const CString& name) const {
  CString text = GetTargetPrefix(true) + name + u"(";
  for (size_t i = 0; i < m_arguments.size(); ++i) {
    if (i) text += u", ";
    text += m_arguments[i];
  }
  return text + u");";
}

CString CActionCallFunction::GetScriptText() const {
  return BuildText(OrPlaceholder(m_functionName, kStringUnnamedFunction));
}

CString CActionCallFunction::GetListText() const {
  return BuildText(OrPlaceholder(m_functionName, kStringFunctionNamePlaceholder));
}

void CActionCallFunction::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_functionName;
    ar.WriteCount(m_arguments.size());
    for (const CString& a : m_arguments) ar << a;
    return;
  }
  m_functionName = ReadText(ar);
  // Every stored text takes at least its length byte.
  const DWORD_PTR n = ar.ReadCountFor(1);
  m_arguments.clear();
  for (DWORD_PTR i = 0; i < n; ++i) m_arguments.push_back(ReadText(ar));
}

// ---------------------------------------------------------------------------
// Comments and fscommand

CString CActionComment::GetName() const {
  return GetActionCommandText(m_isBlock ? kCommandComment : kCommandLineComment);
}

CString CActionComment::GetScriptText() const {
  return m_isBlock ? CString(u"/*") + m_text + u"*/" : CString(u"//") + m_text;
}

void CActionComment::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_text << m_isBlock;
    return;
  }
  m_text = ReadText(ar);
  if (v >= 2) {
    m_isBlock = ReadByte(ar) != 0 ? 1 : 0;
  } else {
    // The first layout told a block comment by its line breaks.
    m_isBlock = m_text.Find(CString(u"\r\n")) >= 0 ? 1 : 0;
  }
}

CString CActionFSCommand::GetName() const { return GetActionCommandText(kCommandFSCommand); }

CString CActionFSCommand::GetScriptText() const {
  const CString command = LiteralOrExpressionText(m_command, m_commandIsExpression);
  const CString arguments = LiteralOrExpressionText(m_arguments, m_argumentsIsExpression);
  if (arguments != EscapeScriptString(CString())) return CString(u"fscommand(") + command + u"," + arguments + u");";
  return CString(u"fscommand(") + command + u");";
}

void CActionFSCommand::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << int32_t(m_commandIsExpression) << m_command << int32_t(m_argumentsIsExpression) << m_arguments;
    return;
  }
  if (v >= 4) {
    m_commandIsExpression = ReadInt32(ar) != 0 ? 1 : 0;
    m_command = ReadText(ar);
    m_argumentsIsExpression = ReadInt32(ar) != 0 ? 1 : 0;
    m_arguments = ReadText(ar);
    return;
  }
  CString literalCommand, literalArguments, expressionCommand, expressionArguments;
  m_commandIsExpression = m_argumentsIsExpression = 0;
  if (v >= 1) {
    literalCommand = ReadText(ar);
    literalArguments = ReadText(ar);
  }
  if (v >= 2) {
    m_commandIsExpression = ReadInt32(ar) != 0 ? 1 : 0;
    m_argumentsIsExpression = ReadInt32(ar) != 0 ? 1 : 0;
    expressionCommand = ReadText(ar);
    expressionArguments = ReadText(ar);
  }
  m_command = m_commandIsExpression ? expressionCommand : literalCommand;
  m_arguments = m_argumentsIsExpression ? expressionArguments : literalArguments;
}
