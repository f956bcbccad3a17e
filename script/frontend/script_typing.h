// What the parser asks of the nodes it has built: their static types, their
// constancy and writability, and a constant's value (a constant text
// subscript becomes a member access). The answers are the compiler's typing
// without a compile context; the compiler installs it as the program starts.
// Without it every type is open and nothing is constant.
#pragma once

#include "components/values/qj_value.h"
#include "platform/cstring.h"

class CScript;

class IScriptTyping {
 public:
  virtual ~IScriptTyping() = default;
  virtual bool IsConstant(const CScript& node) const = 0;
  // Empty when the type is open.
  virtual CString GetStaticTypeName(const CScript& node) const = 0;
  virtual bool IsOfType(const CScript& node, const CString& typeName) const = 0;
  // The name a type operand stands for ("Number", "flash.geom.Point").
  virtual CString GetReferenceText(const CScript& node) const = 0;
  virtual bool IsWritable(const CScript& node) const = 0;
  // The expression only computes a value: no assignment, call, increment or
  // deletion anywhere in it.
  virtual bool IsCalculationOnly(const CScript& node) const = 0;
  virtual CQJValue EvaluateConstant(CScript& node) const = 0;
};

// Replaces the typing the parser asks (null: the open one).
void InstallScriptTyping(const IScriptTyping* typing);
const IScriptTyping& ScriptTyping();
