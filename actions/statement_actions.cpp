/*
 * Turns the single-statement actions into script lines and moves their fields to and from an
 * archive. Each Serialize runs the base class first, then the schema byte, then its own fields.
 * Storing knows just the current layout, while loading branches on the byte and folds what older
 * layouts kept separately into the current fields. A reader therefore has to consume exactly the
 * fields its layout holds, or whatever follows in the archive is read from the wrong place. Where
 * the list shows placeholders for empty fields, a shared BuildText takes the texts as parameters,
 * so the action itself stays unchanged.
 */
#include "actions/statement_actions.h"
#include "actions/old_script_text.h"

#include <iterator>

#include "actions/action_factory.h"
#include "actions/action_fields.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "model/util/script_text.h"
#include "platform/archive.h"

// The number in each of these lines equals the kSchema of its class; keep the two in step when a
// layout changes.
IMPLEMENT_SERIAL(CActionAssign, CActionObj, VERSIONABLE_SCHEMA | 8)
IMPLEMENT_SERIAL(CActionDeclaration, CActionObj, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionCall, CActionObj, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionCallFunction, CActionObj, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionComment, CActionObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CActionFSCommand, CActionObj, VERSIONABLE_SCHEMA | 4)

CString LiteralOrExpressionText(const CString& text, int isExpression) {
  // Any non-zero flag counts as an expression. The literal branch quotes and escapes, so the flag
  // must match how the text was entered.
  return isExpression != 0 ? text : EscapeScriptString(text);
}


// ---------------------------------------------------------------------------
// Assignment

CString CActionAssign::GetName() const { return GetActionCommandText(kCommandAssign); }

// Joins target prefix, variable, operator and expression. With variable x and expression 5,
// operator 1 gives "x += 5;", operator 7 gives "x++;" and operator 15 gives "++x;". A target
// prefix lands between a prefix operator and the variable.
CString CActionAssign::BuildText(const CString& variable, const CString& expression) const {
  // The index is the stored operator number, so reordering entries would change the meaning of
  // saved actions. Slots 0 and 6 both write "=".
  static const char16_t* const kOperators[] = {u"=",  u"+=", u"-=", u"*=",  u"/=",  u"%=",  u"=",   u"++",
                                               u"--", u"|=", u"&=", u"^=", u"<<=", u">>=", u">>>="};
  const int op = m_operator;
  const bool unary = op == 7 || op == 8 || op == kIncrementPrefix || op == kDecrementPrefix;
  CString text;
  if (op == kIncrementPrefix) text += u"++";
  if (op == kDecrementPrefix) text += u"--";
  text += GetTargetPrefix(true) + variable;
  if (!unary) text += u' ';
  // The table covers 0 to 14. The prefix forms 15 and 16 were written before the name and add
  // nothing here, and the check also keeps a loaded number outside the table from indexing it.
  if (op >= 0 && op < int(std::size(kOperators))) text += kOperators[op];
  // A unary operator ignores the expression, although the action still keeps and stores it.
  if (!expression.IsEmpty() && !unary) text += CString(u" ") + expression;
  return text + u";";
}

CString CActionAssign::GetScriptText() const { return BuildText(m_variable, m_expression); }

// Placeholders appear in the list alone; GetScriptText passes the raw fields. For "++" and "--"
// the expression placeholder is dropped again by BuildText.
CString CActionAssign::GetListText() const {
  return BuildText(TextOrPlaceholder(m_variable, kStringObjectNamePlaceholder),
                   TextOrPlaceholder(m_expression, kStringExpressionPlaceholder));
}

void CActionAssign::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    // The cast fixes the operator at 32 bits in the archive, matching ReadActionInt32 on loading.
    ar << m_variable << int32_t(m_operator) << m_expression;
    return;
  }
  if (v >= 8) {
    m_variable = ReadActionText(ar);
    m_operator = ReadActionInt32(ar);
    m_expression = ReadActionText(ar);
    return;
  }
  LoadOlderLayout(ar, v);
}

// Handles layouts 0 to 7, which kept a literal name, a flag and a name expression where there is
// now one variable text. Layout 0 has no fields to read and ends with an empty variable.
void CActionAssign::LoadOlderLayout(CArchive& ar, BYTE v) {
  CString literalName, expressionName;
  int32_t nameIsExpression = 0;
  if (v >= 1) {
    literalName = ReadActionText(ar);
    nameIsExpression = ReadActionInt32(ar);
    expressionName = ReadActionText(ar);
    m_operator = ReadActionInt32(ar);
    m_expression = ReadActionText(ar);
  }
  if (v == 1 && (m_operator == 5 || m_operator == 6)) {
    // The first layout had maximum and minimum assignments.
    const CString name = nameIsExpression != 0 ? CString(u"eval(") + expressionName + u")" : literalName;
    m_expression = CString(m_operator == 5 ? u"max(" : u"min(") + m_expression + name + u")";
    // Has to follow the line above, which still chooses the function by the operator.
    m_operator = 0;
  } else if ((v == 2 || v == 3) && m_operator == 5) {
    // In layouts 2 and 3 the number 5 is moved to 6, so it is written as "="; from layout 4 on a
    // stored 5 stays and means "%=".
    m_operator = 6;
  }
  if (v >= 3 && v <= 5) {
    CDorvoObj* root = GetArchiveDocRoot(ar);
    // Without a document root the build is unknown, and the two extra fields are taken to be
    // present.
    IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
    // One build wrote these versions without the renamed variable.
    if (!doc || doc->GetSavedByBuild() != u"Tessal 2003.10.28") {
      // Both fields are read whatever the flag says, to move past them. The name replaces the
      // literal one when the flag is exactly 1, and takes effect below if the name is not an
      // expression.
      const int32_t renamed = ReadActionInt32(ar);
      const CString name = ReadActionText(ar);
      if (renamed == 1) literalName = name;
    }
  }
  if (nameIsExpression != 0) {
    if (HasTarget()) {
      // The named variable of the target's timeline.
      CString path = GetTargetPrefix(true);
      // Drops the dot that joins the prefix to a member, since a bracket follows: prefix "clip."
      // and name expression n give "clip[n]".
      path.TrimRight(CString(u" \t\n."));
      m_variable = path + u"[" + expressionName + u"]";
      // The path is now part of the variable; a target left in place would be written a second
      // time by BuildText.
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

// The modifier indexes m_flags unchecked, so it must lie between 0 and kConst. Switching a flag
// off leaves the others as they are.
void CActionDeclaration::Set(EModifier m, bool on) {
  m_flags[m] = on ? 1 : 0;
  // The access modifiers exclude each other.
  if (m == kPublic && on) m_flags[kPrivate] = m_flags[kProtected] = m_flags[kInternal] = 0;
  if (m == kPrivate && on) m_flags[kPublic] = m_flags[kProtected] = m_flags[kInternal] = 0;
}

// An empty type or value disappears together with its separator: a const named MAX of type Number
// with value 10 gives "const MAX : Number = 10;", a bare var named x gives "var x;". Access and
// other modifiers come first.
CString CActionDeclaration::BuildText(const CString& name, const CString& type, const CString& value) const {
  CString text = DeclarationModifierText(m_flags);
  text += Has(kConst) ? u"const " : u"var ";
  text += name;
  if (!type.IsEmpty()) text += CString(u" : ") + type;
  if (!value.IsEmpty()) text += CString(u" = ") + value;
  return text + u";";
}

CString CActionDeclaration::GetScriptText() const { return BuildText(m_name, m_type, m_value); }

CString CActionDeclaration::GetListText() const {
  return BuildText(TextOrPlaceholder(m_name, kStringVariableNamePlaceholder),
                   TextOrPlaceholder(m_type, kStringTypePlaceholder),
                   TextOrPlaceholder(m_value, kStringValuePlaceholder));
}

// Unlike the full list text, this one leaves out an empty type, and shows a missing value as a
// placeholder just for a const.
CString CActionDeclaration::GetShortListText() const {
  return BuildText(TextOrPlaceholder(m_name, kStringVariableNamePlaceholder), m_type,
                   Has(kConst) ? TextOrPlaceholder(m_value, kStringValuePlaceholder) : m_value);
}

void CActionDeclaration::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    // One byte per flag in array order, const last. The number and order of the modifiers are thus
    // part of the layout, and changing them needs a new schema number.
    for (BYTE f : m_flags) ar << f;
    ar << m_name << m_type << m_value;
    return;
  }
  // Older layouts store some of the flags, so the rest must not keep values from before the load.
  for (BYTE& f : m_flags) f = 0;
  if (v >= 3) {
    for (BYTE& f : m_flags) f = ReadActionByte(ar) != 0 ? 1 : 0;
    m_name = ReadActionText(ar);
    m_type = ReadActionText(ar);
    m_value = ReadActionText(ar);
    return;
  }
  // Layouts below 3 begin with the const flag alone; layout 2 adds three more flags after the
  // texts.
  m_flags[kConst] = ReadActionByte(ar) != 0 ? 1 : 0;
  m_name = ReadActionText(ar);
  m_type = ReadActionText(ar);
  m_value = ReadActionText(ar);
  if (v == 2) {
    // Written straight into the array, so the exclusion done by Set is not applied to loaded
    // flags.
    m_flags[kPublic] = ReadActionByte(ar) != 0 ? 1 : 0;
    m_flags[kPrivate] = ReadActionByte(ar) != 0 ? 1 : 0;
    m_flags[kStatic] = ReadActionByte(ar) != 0 ? 1 : 0;
  }
}

// ---------------------------------------------------------------------------
// Calls

CString CActionCall::GetName() const { return GetActionCommandText(kCommandCall); }

// A literal frame named start gives call("start"), while an expression n gives call(n).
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
    m_frameIsExpression = ReadActionInt32(ar) != 0 ? 1 : 0;
    m_frame = ReadActionText(ar);
    return;
  }
  // Layout 0 has no fields of its own, so the frame keeps its present value.
  if (v == 0) return;
  // Layouts 1 and 2 hold the literal, the flag and the expression in this order. Both texts must
  // be read, but the one the flag selects is kept.
  const CString literal = ReadActionText(ar);
  m_frameIsExpression = ReadActionInt32(ar) != 0 ? 1 : 0;
  const CString expression = ReadActionText(ar);
  m_frame = m_frameIsExpression ? expression : literal;
}

CString CActionCallFunction::GetName() const { return GetActionCommandText(kCommandCallFunction); }

CString CActionCallFunction::GetArgument(int index) const {
  // A negative index gives an empty text too.
  return index >= 0 && index < GetArgumentCount() ? m_arguments[size_t(index)] : CString();
}

// Arguments go in as they stand, without quoting: name f with arguments a and "b" gives f(a, "b");
CString CActionCallFunction::BuildText(const CString& name) const {
  CString text = GetTargetPrefix(true) + name + u"(";
  for (size_t i = 0; i < m_arguments.size(); ++i) {
    if (i) text += u", ";
    text += m_arguments[i];
  }
  return text + u");";
}

CString CActionCallFunction::GetScriptText() const {
  return BuildText(TextOrPlaceholder(m_functionName, kStringUnnamedFunction));
}

CString CActionCallFunction::GetListText() const {
  return BuildText(TextOrPlaceholder(m_functionName, kStringFunctionNamePlaceholder));
}

void CActionCallFunction::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_functionName;
    WriteActionTexts(ar, m_arguments);
    return;
  }
  m_functionName = ReadActionText(ar);
  m_arguments = ReadActionTexts(ar);
  // The layout is the same in each version, but the argument dialect is not: version 1 gets both
  // conversions, version 2 just the expression one, version 3 neither. The function name is left
  // alone.
  for (CString& a : m_arguments) UpgradeOldActionText(a, v, 2, 3);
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
  m_text = ReadActionText(ar);
  // The flag is a single byte, unlike the 32-bit flags of the other actions. Without it the text
  // decides, so it must be read first: "a\r\nb" loads as a block comment, while a lone "\n" does
  // not count.
  if (v >= 2) {
    m_isBlock = ReadActionByte(ar) != 0 ? 1 : 0;
  } else {
    // The first layout told a block comment by its line breaks.
    m_isBlock = m_text.Find(CString(u"\r\n")) >= 0 ? 1 : 0;
  }
}

CString CActionFSCommand::GetName() const { return GetActionCommandText(kCommandFSCommand); }

CString CActionFSCommand::GetScriptText() const {
  const CString command = LiteralOrExpressionText(m_command, m_commandIsExpression);
  const CString arguments = LiteralOrExpressionText(m_arguments, m_argumentsIsExpression);
  // The comparison is made after quoting, so an empty literal is recognised by its quoted form and
  // left out: fscommand("quit"); instead of a call with two arguments.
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
    m_commandIsExpression = ReadActionInt32(ar) != 0 ? 1 : 0;
    m_command = ReadActionText(ar);
    m_argumentsIsExpression = ReadActionInt32(ar) != 0 ? 1 : 0;
    m_arguments = ReadActionText(ar);
    return;
  }
  CString literalCommand, literalArguments, expressionCommand, expressionArguments;
  // Layouts 0 and 1 store no flags, so both fields must count as literals there.
  m_commandIsExpression = m_argumentsIsExpression = 0;
  if (v >= 1) {
    literalCommand = ReadActionText(ar);
    literalArguments = ReadActionText(ar);
  }
  // Layouts 2 and 3 append both flags and both expressions after the literals.
  if (v >= 2) {
    m_commandIsExpression = ReadActionInt32(ar) != 0 ? 1 : 0;
    m_argumentsIsExpression = ReadActionInt32(ar) != 0 ? 1 : 0;
    expressionCommand = ReadActionText(ar);
    expressionArguments = ReadActionText(ar);
  }
  // Each field chooses by its own flag, so a literal command can go with expression arguments.
  m_command = m_commandIsExpression ? expressionCommand : literalCommand;
  m_arguments = m_argumentsIsExpression ? expressionArguments : literalArguments;
}
