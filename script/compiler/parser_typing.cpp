// The parser asks the compiler's typing, without a compile context, of the
// nodes it builds; installed as the program starts.
#include "components/values/qj_value.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_typing.h"

namespace {

// Forwards each question to the global operation with a null context, so types declared in scope,
// named constants and the version rules play no part in the answers.
class CCompilerTyping final : public IScriptTyping {
 public:
  // The "::" is needed: inside the class the plain name finds this member, not the global
  // function.
  bool IsConstant(const CScript& node) const override { return ::IsConstant(node, nullptr); }
  CString GetStaticTypeName(const CScript& node) const override { return ::GetStaticTypeName(node, nullptr); }
  bool IsOfType(const CScript& node, const CString& typeName) const override {
    return ::IsOfType(node, nullptr, typeName);
  }
  CString GetReferenceText(const CScript& node) const override { return ::GetReferenceText(node); }
  bool IsWritable(const CScript& node) const override { return ::IsWritable(node); }
  bool IsCalculationOnly(const CScript& node) const override { return ::IsCalculationOnly(node); }
  CQJValue EvaluateConstant(CScript& node) const override {
    CQJValue value;
    ::EvaluateConstant(node, value, nullptr);
    return value;
  }
};

const CCompilerTyping g_compilerTyping;
// The comma expression makes the installation run as a static initialiser. It must stay below
// g_compilerTyping, whose address it hands over.
[[maybe_unused]] const bool g_installed = (InstallScriptTyping(&g_compilerTyping), true);

}  // namespace
