#include "script/frontend/script_typing.h"

#include "script/frontend/script_node.h"

namespace {

// Every type open, nothing constant, every operand assignable: the parser
// then reports no type faults, and the compiler finds the rest.
class COpenTyping final : public IScriptTyping {
 public:
  bool IsConstant(const CScript&) const override { return false; }
  CString GetStaticTypeName(const CScript&) const override { return CString(); }
  bool IsOfType(const CScript&, const CString&) const override { return true; }
  CString GetReferenceText(const CScript& node) const override { return node.GetText(); }
  bool IsWritable(const CScript&) const override { return true; }
  bool IsCalculationOnly(const CScript&) const override { return false; }
  CQJValue EvaluateConstant(CScript&) const override { return CQJValue(); }
};

const COpenTyping g_openTyping;
const IScriptTyping* g_typing = &g_openTyping;

}  // namespace

void InstallScriptTyping(const IScriptTyping* typing) { g_typing = typing ? typing : &g_openTyping; }

const IScriptTyping& ScriptTyping() { return *g_typing; }
