// The fixed answers of node kinds, and the dispatch of every operation on
// the node's kind.
#include "script/compiler/node_operations.h"

#include "components/values/qj_value.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/node_kinds.h"

// ---------------------------------------------------------------------------
// Fixed answers

bool IsSideEffectFree_Node(const CScript& /*self*/) { return false; }
bool IsCalculationOnly_Node(const CScript& /*self*/) { return false; }
bool IsWritable_Node(const CScript& /*self*/) { return false; }
bool IsConstant_PrePostOp(const CScript_PrePostOp& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_PrePostOp(const CScript_PrePostOp& /*self*/) { return false; }
bool IsCalculationOnly_PrePostOp(const CScript_PrePostOp& /*self*/) { return false; }
bool IsWritable_Paren(const CScript_Paren& self) { return !self.m_operand.IsNull() && IsWritable(*self.m_operand); }
bool IsConstant_Delete(const CScript_Delete& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_Delete(const CScript_Delete& /*self*/) { return false; }
bool IsCalculationOnly_Delete(const CScript_Delete& /*self*/) { return false; }
bool IsConstant_EvalCall(const CScript_EvalCall& /*self*/, CScriptCompileContext*) { return false; }
// Unlike eval(...), variable(...) may be assigned, updated and deleted.
bool IsWritable_VariableCall(const CScript_VariableCall& self) { return !self.m_operand.IsNull(); }
bool IsConstant_VariableCall(const CScript_VariableCall& /*self*/, CScriptCompileContext*) { return false; }
bool IsConstant_ArgPlusNaryOp(const CScript_ArgPlusNaryOp& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_ArgPlusNaryOp(const CScript_ArgPlusNaryOp& /*self*/) { return false; }
bool IsCalculationOnly_ArgPlusNaryOp(const CScript_ArgPlusNaryOp& /*self*/) { return false; }
bool IsSideEffectFree_Logical(const CScript_Logical& /*self*/) { return false; }
bool IsWritable_Subscript(const CScript_Subscript& /*self*/) { return true; }
bool IsConstant_Subscript(const CScript_Subscript& /*self*/, CScriptCompileContext*) { return false; }
bool IsConstant_Assign(const CScript_Assign& /*self*/, CScriptCompileContext*) { return false; }
bool IsSideEffectFree_Assign(const CScript_Assign& /*self*/) { return false; }
bool IsCalculationOnly_Assign(const CScript_Assign& /*self*/) { return false; }
CString GetStaticTypeName_OpAssign(const CScript_OpAssign& /*self*/, CScriptCompileContext*) { return u"Number"; }
bool IsSideEffectFree_Literal(const CScript_Literal& /*self*/) { return true; }
bool IsCalculationOnly_Literal(const CScript_Literal& /*self*/) { return true; }
bool IsConstant_Literal(const CScript_Literal& /*self*/, CScriptCompileContext*) { return true; }
CString GetStaticTypeName_Boolean(const CScript_Boolean& /*self*/, CScriptCompileContext*) { return u"Boolean"; }
CString GetStaticTypeName_String(const CScript_String& /*self*/, CScriptCompileContext*) { return u"String"; }
CString GetStaticTypeName_Null(const CScript_Null& /*self*/, CScriptCompileContext*) { return u"Null"; }
CString GetStaticTypeName_VoidConstant(const CScript_VoidConstant& /*self*/, CScriptCompileContext*) { return u"void"; }
bool IsOfType_VoidConstant(const CScript_VoidConstant& /*self*/, CScriptCompileContext*, const CString&) {
  return false;
}
CString GetReferenceText_Id(const CScript_Id& self) { return self.m_name; }
bool IsSideEffectFree_Id(const CScript_Id& /*self*/) { return true; }
bool IsCalculationOnly_Id(const CScript_Id& /*self*/) { return true; }
bool IsConstant_TypeName(const CScript_TypeName& /*self*/, CScriptCompileContext*) { return false; }
CString GetStaticTypeName_TypeName(const CScript_TypeName& /*self*/, CScriptCompileContext*) { return u"Function"; }
bool IsWritable_Property(const CScript_Property& /*self*/) { return true; }
bool IsSideEffectFree_Property(const CScript_Property& /*self*/) { return false; }
bool IsCalculationOnly_Function(const CScript_Function& /*self*/) { return true; }
CString GetStaticTypeName_Function(const CScript_Function& /*self*/, CScriptCompileContext*) { return u"Function"; }

// ---------------------------------------------------------------------------
// Dispatch

// Every node class names its own kind (a class without one would be
// dispatched as its base).
static_assert(CScript::kKind == EScriptKind::kNode);
static_assert(CScript_Statement::kKind == EScriptKind::kStatement);
static_assert(CScript_NullaryStatement::kKind == EScriptKind::kNullaryStatement);
static_assert(CScript_NullaryStatementBlock::kKind == EScriptKind::kNullaryStatementBlock);
static_assert(CScript_UnaryStatement::kKind == EScriptKind::kUnaryStatement);
static_assert(CScript_UnaryStatementBlock::kKind == EScriptKind::kUnaryStatementBlock);
static_assert(CScript_UnaryStatementBlockSimple::kKind == EScriptKind::kUnaryStatementBlockSimple);
static_assert(CScript_BinaryStatement::kKind == EScriptKind::kBinaryStatement);
static_assert(CScript_BinaryStatementBlock::kKind == EScriptKind::kBinaryStatementBlock);
static_assert(CScript_BinaryStatementBlockSimple::kKind == EScriptKind::kBinaryStatementBlockSimple);
static_assert(CScript_TernaryStatement::kKind == EScriptKind::kTernaryStatement);
static_assert(CScript_TernaryStatementBlock::kKind == EScriptKind::kTernaryStatementBlock);
static_assert(CScript_TernaryStatementBlockSimple::kKind == EScriptKind::kTernaryStatementBlockSimple);
static_assert(CScript_NaryStatement::kKind == EScriptKind::kNaryStatement);
static_assert(CScript_NaryStatementBlock::kKind == EScriptKind::kNaryStatementBlock);
static_assert(CScript_NaryStatementBlockSimple::kKind == EScriptKind::kNaryStatementBlockSimple);
static_assert(CScript_Empty::kKind == EScriptKind::kEmpty);
static_assert(CScript_Break::kKind == EScriptKind::kBreak);
static_assert(CScript_Continue::kKind == EScriptKind::kContinue);
static_assert(CScript_ExpressionStatement::kKind == EScriptKind::kExpressionStatement);
static_assert(CScript_VariableStatement::kKind == EScriptKind::kVariableStatement);
static_assert(CScript_Trace::kKind == EScriptKind::kTrace);
static_assert(CScript_Return::kKind == EScriptKind::kReturn);
static_assert(CScript_Throw::kKind == EScriptKind::kThrow);
static_assert(CScript_While::kKind == EScriptKind::kWhile);
static_assert(CScript_DoWhile::kKind == EScriptKind::kDoWhile);
static_assert(CScript_TellTarget::kKind == EScriptKind::kTellTarget);
static_assert(CScript_With::kKind == EScriptKind::kWith);
static_assert(CScript_Catch::kKind == EScriptKind::kCatch);
static_assert(CScript_ForIn::kKind == EScriptKind::kForIn);
static_assert(CScript_For::kKind == EScriptKind::kFor);
static_assert(CScript_Switch::kKind == EScriptKind::kSwitch);
static_assert(CScript_Try::kKind == EScriptKind::kTry);
static_assert(CScript_IfElse::kKind == EScriptKind::kIfElse);
static_assert(CScript_Semicolon::kKind == EScriptKind::kSemicolon);
static_assert(CScript_Include::kKind == EScriptKind::kInclude);
static_assert(CScript_Attribute::kKind == EScriptKind::kAttribute);
static_assert(CScript_Static::kKind == EScriptKind::kStatic);
static_assert(CScript_Intrinsic::kKind == EScriptKind::kIntrinsic);
static_assert(CScript_Pragma::kKind == EScriptKind::kPragma);
static_assert(CScript_PragmaOptimize::kKind == EScriptKind::kPragmaOptimize);
static_assert(CScript_PragmaWarning::kKind == EScriptKind::kPragmaWarning);
static_assert(CScript_PragmaOptimizeConstants::kKind == EScriptKind::kPragmaOptimizeConstants);
static_assert(CScript_PragmaWarningAssignInConditional::kKind == EScriptKind::kPragmaWarningAssignInConditional);
static_assert(CScript_PragmaWarningCalculationOnly::kKind == EScriptKind::kPragmaWarningCalculationOnly);
static_assert(CScript_PragmaWarningExactArgCount::kKind == EScriptKind::kPragmaWarningExactArgCount);
static_assert(CScript_Tag::kKind == EScriptKind::kTag);
static_assert(CScript_SetLabel::kKind == EScriptKind::kSetLabel);
static_assert(CScript_StopSound::kKind == EScriptKind::kStopSound);
static_assert(CScript_PlaySound::kKind == EScriptKind::kPlaySound);
static_assert(CScript_PreloadContent::kKind == EScriptKind::kPreloadContent);
static_assert(CScript_Op::kKind == EScriptKind::kOp);
static_assert(CScript_NullaryOp::kKind == EScriptKind::kNullaryOp);
static_assert(CScript_UnaryOp::kKind == EScriptKind::kUnaryOp);
static_assert(CScript_UnaryOpReturningSameTypeAsArg::kKind == EScriptKind::kUnaryOpReturningSameTypeAsArg);
static_assert(CScript_UnaryOpReturningVoid::kKind == EScriptKind::kUnaryOpReturningVoid);
static_assert(CScript_UnaryOpReturningBoolean::kKind == EScriptKind::kUnaryOpReturningBoolean);
static_assert(CScript_UnaryOpReturningNumeric::kKind == EScriptKind::kUnaryOpReturningNumeric);
static_assert(CScript_UnaryOpReturningString::kKind == EScriptKind::kUnaryOpReturningString);
static_assert(CScript_PrePostOp::kKind == EScriptKind::kPrePostOp);
static_assert(CScript_Paren::kKind == EScriptKind::kParen);
static_assert(CScript_Void::kKind == EScriptKind::kVoid);
static_assert(CScript_LogicalNOT::kKind == EScriptKind::kLogicalNOT);
static_assert(CScript_Delete::kKind == EScriptKind::kDelete);
static_assert(CScript_TypeOf::kKind == EScriptKind::kTypeOf);
static_assert(CScript_BitwiseNOT::kKind == EScriptKind::kBitwiseNOT);
static_assert(CScript_Negative::kKind == EScriptKind::kNegative);
static_assert(CScript_Positive::kKind == EScriptKind::kPositive);
static_assert(CScript_PreIncrement::kKind == EScriptKind::kPreIncrement);
static_assert(CScript_PreDecrement::kKind == EScriptKind::kPreDecrement);
static_assert(CScript_PostIncrement::kKind == EScriptKind::kPostIncrement);
static_assert(CScript_PostDecrement::kKind == EScriptKind::kPostDecrement);
static_assert(CScript_EvalCall::kKind == EScriptKind::kEvalCall);
static_assert(CScript_VariableCall::kKind == EScriptKind::kVariableCall);
static_assert(CScript_ArgPlusNaryOp::kKind == EScriptKind::kArgPlusNaryOp);
static_assert(CScript_MethodCall::kKind == EScriptKind::kMethodCall);
static_assert(CScript_BinaryOp::kKind == EScriptKind::kBinaryOp);
static_assert(CScript_TernaryOp::kKind == EScriptKind::kTernaryOp);
static_assert(CScript_Arithmetic::kKind == EScriptKind::kArithmetic);
static_assert(CScript_Add::kKind == EScriptKind::kAdd);
static_assert(CScript_Subtract::kKind == EScriptKind::kSubtract);
static_assert(CScript_Multiply::kKind == EScriptKind::kMultiply);
static_assert(CScript_Divide::kKind == EScriptKind::kDivide);
static_assert(CScript_Mod::kKind == EScriptKind::kMod);
static_assert(CScript_BitwiseAND::kKind == EScriptKind::kBitwiseAND);
static_assert(CScript_BitwiseOR::kKind == EScriptKind::kBitwiseOR);
static_assert(CScript_BitwiseLShift::kKind == EScriptKind::kBitwiseLShift);
static_assert(CScript_BitwiseXOR::kKind == EScriptKind::kBitwiseXOR);
static_assert(CScript_BitwiseRShift::kKind == EScriptKind::kBitwiseRShift);
static_assert(CScript_BitwiseURShift::kKind == EScriptKind::kBitwiseURShift);
static_assert(CScript_Comparison::kKind == EScriptKind::kComparison);
static_assert(CScript_EQ::kKind == EScriptKind::kEQ);
static_assert(CScript_NE::kKind == EScriptKind::kNE);
static_assert(CScript_EQStrict::kKind == EScriptKind::kEQStrict);
static_assert(CScript_NEStrict::kKind == EScriptKind::kNEStrict);
static_assert(CScript_EQString::kKind == EScriptKind::kEQString);
static_assert(CScript_NEString::kKind == EScriptKind::kNEString);
static_assert(CScript_LT::kKind == EScriptKind::kLT);
static_assert(CScript_GT::kKind == EScriptKind::kGT);
static_assert(CScript_LE::kKind == EScriptKind::kLE);
static_assert(CScript_GE::kKind == EScriptKind::kGE);
static_assert(CScript_LTString::kKind == EScriptKind::kLTString);
static_assert(CScript_GTString::kKind == EScriptKind::kGTString);
static_assert(CScript_LEString::kKind == EScriptKind::kLEString);
static_assert(CScript_GEString::kKind == EScriptKind::kGEString);
static_assert(CScript_Logical::kKind == EScriptKind::kLogical);
static_assert(CScript_LogicalAND::kKind == EScriptKind::kLogicalAND);
static_assert(CScript_LogicalOR::kKind == EScriptKind::kLogicalOR);
static_assert(CScript_Comma::kKind == EScriptKind::kComma);
static_assert(CScript_Instanceof::kKind == EScriptKind::kInstanceof);
static_assert(CScript_Is::kKind == EScriptKind::kIs);
static_assert(CScript_In::kKind == EScriptKind::kIn);
static_assert(CScript_Dot::kKind == EScriptKind::kDot);
static_assert(CScript_Subscript::kKind == EScriptKind::kSubscript);
static_assert(CScript_Assign::kKind == EScriptKind::kAssign);
static_assert(CScript_OpAssign::kKind == EScriptKind::kOpAssign);
static_assert(CScript_AddTo::kKind == EScriptKind::kAddTo);
static_assert(CScript_SubtractFrom::kKind == EScriptKind::kSubtractFrom);
static_assert(CScript_MultiplyBy::kKind == EScriptKind::kMultiplyBy);
static_assert(CScript_DivideBy::kKind == EScriptKind::kDivideBy);
static_assert(CScript_ModBy::kKind == EScriptKind::kModBy);
static_assert(CScript_BitAndBy::kKind == EScriptKind::kBitAndBy);
static_assert(CScript_BitOrBy::kKind == EScriptKind::kBitOrBy);
static_assert(CScript_BitwiseLShiftBy::kKind == EScriptKind::kBitwiseLShiftBy);
static_assert(CScript_BitXorBy::kKind == EScriptKind::kBitXorBy);
static_assert(CScript_BitwiseRShiftBy::kKind == EScriptKind::kBitwiseRShiftBy);
static_assert(CScript_BitwiseURShiftBy::kKind == EScriptKind::kBitwiseURShiftBy);
static_assert(CScript_Conditional::kKind == EScriptKind::kConditional);
static_assert(CScript_Literal::kKind == EScriptKind::kLiteral);
static_assert(CScript_Number::kKind == EScriptKind::kNumber);
static_assert(CScript_Boolean::kKind == EScriptKind::kBoolean);
static_assert(CScript_True::kKind == EScriptKind::kTrue);
static_assert(CScript_False::kKind == EScriptKind::kFalse);
static_assert(CScript_String::kKind == EScriptKind::kString);
static_assert(CScript_Newline::kKind == EScriptKind::kNewline);
static_assert(CScript_Tab::kKind == EScriptKind::kTab);
static_assert(CScript_TargetString::kKind == EScriptKind::kTargetString);
static_assert(CScript_Null::kKind == EScriptKind::kNull);
static_assert(CScript_VoidConstant::kKind == EScriptKind::kVoidConstant);
static_assert(CScript_Undefined::kKind == EScriptKind::kUndefined);
static_assert(CScript_PI::kKind == EScriptKind::kPI);
static_assert(CScript_E::kKind == EScriptKind::kE);
static_assert(CScript_LN2::kKind == EScriptKind::kLN2);
static_assert(CScript_LN10::kKind == EScriptKind::kLN10);
static_assert(CScript_LOG2E::kKind == EScriptKind::kLOG2E);
static_assert(CScript_LOG10E::kKind == EScriptKind::kLOG10E);
static_assert(CScript_SQRT2::kKind == EScriptKind::kSQRT2);
static_assert(CScript_SQRT1_2::kKind == EScriptKind::kSQRT1_2);
static_assert(CScript_NaN::kKind == EScriptKind::kNaN);
static_assert(CScript_Id::kKind == EScriptKind::kId);
static_assert(CScript_Variable::kKind == EScriptKind::kVariable);
static_assert(CScript_TypeName::kKind == EScriptKind::kTypeName);
static_assert(CScript_New::kKind == EScriptKind::kNew);
static_assert(CScript_Property::kKind == EScriptKind::kProperty);
static_assert(CScript_PackageAndClass::kKind == EScriptKind::kPackageAndClass);
static_assert(CScript_Placeholder::kKind == EScriptKind::kPlaceholder);
static_assert(CScript_Function::kKind == EScriptKind::kFunction);

void Evaluate(CScript& node, CQJValue& out, CScriptCompileContext* ctx) {
  switch (node.Kind()) {
    case EScriptKind::kEmpty:
      return Evaluate_Empty(static_cast<CScript_Empty&>(node), out, ctx);
    case EScriptKind::kBreak:
      return Evaluate_Break(static_cast<CScript_Break&>(node), out, ctx);
    case EScriptKind::kContinue:
      return Evaluate_Continue(static_cast<CScript_Continue&>(node), out, ctx);
    case EScriptKind::kExpressionStatement:
      return Evaluate_ExpressionStatement(static_cast<CScript_ExpressionStatement&>(node), out, ctx);
    case EScriptKind::kVariableStatement:
      return Evaluate_VariableStatement(static_cast<CScript_VariableStatement&>(node), out, ctx);
    case EScriptKind::kTrace:
      return Evaluate_Trace(static_cast<CScript_Trace&>(node), out, ctx);
    case EScriptKind::kReturn:
      return Evaluate_Return(static_cast<CScript_Return&>(node), out, ctx);
    case EScriptKind::kThrow:
      return Evaluate_Throw(static_cast<CScript_Throw&>(node), out, ctx);
    case EScriptKind::kWhile:
      return Evaluate_While(static_cast<CScript_While&>(node), out, ctx);
    case EScriptKind::kDoWhile:
      return Evaluate_DoWhile(static_cast<CScript_DoWhile&>(node), out, ctx);
    case EScriptKind::kTellTarget:
      return Evaluate_TellTarget(static_cast<CScript_TellTarget&>(node), out, ctx);
    case EScriptKind::kWith:
      return Evaluate_With(static_cast<CScript_With&>(node), out, ctx);
    case EScriptKind::kCatch:
      return Evaluate_Catch(static_cast<CScript_Catch&>(node), out, ctx);
    case EScriptKind::kFor:
      return Evaluate_For(static_cast<CScript_For&>(node), out, ctx);
    case EScriptKind::kSwitch:
      return Evaluate_Switch(static_cast<CScript_Switch&>(node), out, ctx);
    case EScriptKind::kTry:
      return Evaluate_Try(static_cast<CScript_Try&>(node), out, ctx);
    case EScriptKind::kIfElse:
      return Evaluate_IfElse(static_cast<CScript_IfElse&>(node), out, ctx);
    case EScriptKind::kSemicolon:
      return Evaluate_Semicolon(static_cast<CScript_Semicolon&>(node), out, ctx);
    case EScriptKind::kInclude:
      return Evaluate_Include(static_cast<CScript_Include&>(node), out, ctx);
    case EScriptKind::kPragma: case EScriptKind::kPragmaOptimize: case EScriptKind::kPragmaWarning:
    case EScriptKind::kPragmaOptimizeConstants: case EScriptKind::kPragmaWarningAssignInConditional:
    case EScriptKind::kPragmaWarningCalculationOnly: case EScriptKind::kPragmaWarningExactArgCount:
      return Evaluate_Pragma(static_cast<CScript_Pragma&>(node), out, ctx);
    case EScriptKind::kUnaryOp: case EScriptKind::kUnaryOpReturningSameTypeAsArg:
    case EScriptKind::kUnaryOpReturningVoid: case EScriptKind::kUnaryOpReturningBoolean:
    case EScriptKind::kUnaryOpReturningNumeric: case EScriptKind::kUnaryOpReturningString:
    case EScriptKind::kPrePostOp: case EScriptKind::kParen: case EScriptKind::kVoid: case EScriptKind::kLogicalNOT:
    case EScriptKind::kDelete: case EScriptKind::kTypeOf: case EScriptKind::kBitwiseNOT: case EScriptKind::kNegative:
    case EScriptKind::kPositive: case EScriptKind::kPreIncrement: case EScriptKind::kPreDecrement:
    case EScriptKind::kPostIncrement: case EScriptKind::kPostDecrement: case EScriptKind::kEvalCall:
    case EScriptKind::kVariableCall: case EScriptKind::kArgPlusNaryOp:
      return Evaluate_UnaryOp(static_cast<CScript_UnaryOp&>(node), out, ctx);
    case EScriptKind::kMethodCall:
      return Evaluate_MethodCall(static_cast<CScript_MethodCall&>(node), out, ctx);
    case EScriptKind::kBinaryOp: case EScriptKind::kTernaryOp: case EScriptKind::kArithmetic: case EScriptKind::kAdd:
    case EScriptKind::kSubtract: case EScriptKind::kMultiply: case EScriptKind::kDivide: case EScriptKind::kMod:
    case EScriptKind::kBitwiseAND: case EScriptKind::kBitwiseOR: case EScriptKind::kBitwiseLShift:
    case EScriptKind::kBitwiseXOR: case EScriptKind::kBitwiseRShift: case EScriptKind::kBitwiseURShift:
    case EScriptKind::kComparison: case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict:
    case EScriptKind::kNEStrict: case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT:
    case EScriptKind::kGT: case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString:
    case EScriptKind::kGTString: case EScriptKind::kLEString: case EScriptKind::kGEString: case EScriptKind::kLogical:
    case EScriptKind::kInstanceof: case EScriptKind::kIs: case EScriptKind::kIn: case EScriptKind::kSubscript:
    case EScriptKind::kAssign: case EScriptKind::kOpAssign: case EScriptKind::kAddTo: case EScriptKind::kSubtractFrom:
    case EScriptKind::kMultiplyBy: case EScriptKind::kDivideBy: case EScriptKind::kModBy: case EScriptKind::kBitAndBy:
    case EScriptKind::kBitOrBy: case EScriptKind::kBitwiseLShiftBy: case EScriptKind::kBitXorBy:
    case EScriptKind::kBitwiseRShiftBy: case EScriptKind::kBitwiseURShiftBy:
      return Evaluate_BinaryOp(static_cast<CScript_BinaryOp&>(node), out, ctx);
    case EScriptKind::kLogicalAND:
      return Evaluate_LogicalAND(static_cast<CScript_LogicalAND&>(node), out, ctx);
    case EScriptKind::kLogicalOR:
      return Evaluate_LogicalOR(static_cast<CScript_LogicalOR&>(node), out, ctx);
    case EScriptKind::kComma:
      return Evaluate_Comma(static_cast<CScript_Comma&>(node), out, ctx);
    case EScriptKind::kDot:
      return Evaluate_Dot(static_cast<CScript_Dot&>(node), out, ctx);
    case EScriptKind::kConditional:
      return Evaluate_Conditional(static_cast<CScript_Conditional&>(node), out, ctx);
    case EScriptKind::kLiteral: case EScriptKind::kString: case EScriptKind::kNewline: case EScriptKind::kTab:
    case EScriptKind::kTargetString:
      return Evaluate_Literal(static_cast<CScript_Literal&>(node), out, ctx);
    case EScriptKind::kNumber: case EScriptKind::kPI: case EScriptKind::kE: case EScriptKind::kLN2:
    case EScriptKind::kLN10: case EScriptKind::kLOG2E: case EScriptKind::kLOG10E: case EScriptKind::kSQRT2:
    case EScriptKind::kSQRT1_2: case EScriptKind::kNaN:
      return Evaluate_Number(static_cast<CScript_Number&>(node), out, ctx);
    case EScriptKind::kBoolean: case EScriptKind::kTrue: case EScriptKind::kFalse:
      return Evaluate_Boolean(static_cast<CScript_Boolean&>(node), out, ctx);
    case EScriptKind::kNull:
      return Evaluate_Null(static_cast<CScript_Null&>(node), out, ctx);
    case EScriptKind::kVoidConstant:
      return Evaluate_VoidConstant(static_cast<CScript_VoidConstant&>(node), out, ctx);
    case EScriptKind::kUndefined:
      return Evaluate_Undefined(static_cast<CScript_Undefined&>(node), out, ctx);
    case EScriptKind::kVariable: case EScriptKind::kTypeName:
      return Evaluate_Variable(static_cast<CScript_Variable&>(node), out, ctx);
    case EScriptKind::kPlaceholder:
      return Evaluate_Placeholder(static_cast<CScript_Placeholder&>(node), out, ctx);
    default:
      break;
  }
  return Evaluate_Node(node, out, ctx);
}

void EvaluateConstant(CScript& node, CQJValue& out, CScriptCompileContext* ctx) {
  return EvaluateConstant_Node(node, out, ctx);
}

bool IsConstant(const CScript& node, CScriptCompileContext* ctx) {
  switch (node.Kind()) {
    case EScriptKind::kUnaryOp: case EScriptKind::kUnaryOpReturningSameTypeAsArg:
    case EScriptKind::kUnaryOpReturningVoid: case EScriptKind::kUnaryOpReturningBoolean:
    case EScriptKind::kUnaryOpReturningNumeric: case EScriptKind::kUnaryOpReturningString: case EScriptKind::kParen:
    case EScriptKind::kVoid: case EScriptKind::kLogicalNOT: case EScriptKind::kTypeOf: case EScriptKind::kBitwiseNOT:
    case EScriptKind::kNegative: case EScriptKind::kPositive:
      return IsConstant_UnaryOp(static_cast<const CScript_UnaryOp&>(node), ctx);
    case EScriptKind::kPrePostOp: case EScriptKind::kPreIncrement: case EScriptKind::kPreDecrement:
    case EScriptKind::kPostIncrement: case EScriptKind::kPostDecrement:
      return IsConstant_PrePostOp(static_cast<const CScript_PrePostOp&>(node), ctx);
    case EScriptKind::kDelete:
      return IsConstant_Delete(static_cast<const CScript_Delete&>(node), ctx);
    case EScriptKind::kEvalCall:
      return IsConstant_EvalCall(static_cast<const CScript_EvalCall&>(node), ctx);
    case EScriptKind::kVariableCall:
      return IsConstant_VariableCall(static_cast<const CScript_VariableCall&>(node), ctx);
    case EScriptKind::kArgPlusNaryOp:
      return IsConstant_ArgPlusNaryOp(static_cast<const CScript_ArgPlusNaryOp&>(node), ctx);
    case EScriptKind::kMethodCall:
      return IsConstant_MethodCall(static_cast<const CScript_MethodCall&>(node), ctx);
    case EScriptKind::kBinaryOp: case EScriptKind::kArithmetic: case EScriptKind::kAdd: case EScriptKind::kSubtract:
    case EScriptKind::kMultiply: case EScriptKind::kDivide: case EScriptKind::kMod: case EScriptKind::kBitwiseAND:
    case EScriptKind::kBitwiseOR: case EScriptKind::kBitwiseLShift: case EScriptKind::kBitwiseXOR:
    case EScriptKind::kBitwiseRShift: case EScriptKind::kBitwiseURShift: case EScriptKind::kComparison:
    case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict: case EScriptKind::kNEStrict:
    case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT: case EScriptKind::kGT:
    case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString: case EScriptKind::kGTString:
    case EScriptKind::kLEString: case EScriptKind::kGEString: case EScriptKind::kLogical:
    case EScriptKind::kLogicalAND: case EScriptKind::kLogicalOR: case EScriptKind::kComma:
    case EScriptKind::kInstanceof: case EScriptKind::kIs: case EScriptKind::kIn:
      return IsConstant_BinaryOp(static_cast<const CScript_BinaryOp&>(node), ctx);
    case EScriptKind::kTernaryOp: case EScriptKind::kConditional:
      return IsConstant_TernaryOp(static_cast<const CScript_TernaryOp&>(node), ctx);
    case EScriptKind::kDot:
      return IsConstant_Dot(static_cast<const CScript_Dot&>(node), ctx);
    case EScriptKind::kSubscript:
      return IsConstant_Subscript(static_cast<const CScript_Subscript&>(node), ctx);
    case EScriptKind::kAssign: case EScriptKind::kOpAssign: case EScriptKind::kAddTo: case EScriptKind::kSubtractFrom:
    case EScriptKind::kMultiplyBy: case EScriptKind::kDivideBy: case EScriptKind::kModBy: case EScriptKind::kBitAndBy:
    case EScriptKind::kBitOrBy: case EScriptKind::kBitwiseLShiftBy: case EScriptKind::kBitXorBy:
    case EScriptKind::kBitwiseRShiftBy: case EScriptKind::kBitwiseURShiftBy:
      return IsConstant_Assign(static_cast<const CScript_Assign&>(node), ctx);
    case EScriptKind::kLiteral: case EScriptKind::kNumber: case EScriptKind::kBoolean: case EScriptKind::kTrue:
    case EScriptKind::kFalse: case EScriptKind::kString: case EScriptKind::kNewline: case EScriptKind::kTab:
    case EScriptKind::kTargetString: case EScriptKind::kNull: case EScriptKind::kVoidConstant:
    case EScriptKind::kUndefined: case EScriptKind::kPI: case EScriptKind::kE: case EScriptKind::kLN2:
    case EScriptKind::kLN10: case EScriptKind::kLOG2E: case EScriptKind::kLOG10E: case EScriptKind::kSQRT2:
    case EScriptKind::kSQRT1_2: case EScriptKind::kNaN:
      return IsConstant_Literal(static_cast<const CScript_Literal&>(node), ctx);
    case EScriptKind::kVariable:
      return IsConstant_Variable(static_cast<const CScript_Variable&>(node), ctx);
    case EScriptKind::kTypeName:
      return IsConstant_TypeName(static_cast<const CScript_TypeName&>(node), ctx);
    default:
      break;
  }
  return IsConstant_Node(node, ctx);
}

CString GetStaticTypeName(const CScript& node, CScriptCompileContext* ctx) {
  switch (node.Kind()) {
    case EScriptKind::kStatement: case EScriptKind::kNullaryStatement: case EScriptKind::kNullaryStatementBlock:
    case EScriptKind::kUnaryStatement: case EScriptKind::kUnaryStatementBlock:
    case EScriptKind::kUnaryStatementBlockSimple: case EScriptKind::kBinaryStatement:
    case EScriptKind::kBinaryStatementBlock: case EScriptKind::kBinaryStatementBlockSimple:
    case EScriptKind::kTernaryStatement: case EScriptKind::kTernaryStatementBlock:
    case EScriptKind::kTernaryStatementBlockSimple: case EScriptKind::kNaryStatement:
    case EScriptKind::kNaryStatementBlock: case EScriptKind::kNaryStatementBlockSimple: case EScriptKind::kEmpty:
    case EScriptKind::kBreak: case EScriptKind::kContinue: case EScriptKind::kExpressionStatement:
    case EScriptKind::kVariableStatement: case EScriptKind::kTrace: case EScriptKind::kReturn:
    case EScriptKind::kThrow: case EScriptKind::kWhile: case EScriptKind::kDoWhile: case EScriptKind::kTellTarget:
    case EScriptKind::kWith: case EScriptKind::kCatch: case EScriptKind::kForIn: case EScriptKind::kFor:
    case EScriptKind::kSwitch: case EScriptKind::kTry: case EScriptKind::kIfElse: case EScriptKind::kSemicolon:
    case EScriptKind::kPragma: case EScriptKind::kPragmaOptimize: case EScriptKind::kPragmaWarning:
    case EScriptKind::kPragmaOptimizeConstants: case EScriptKind::kPragmaWarningAssignInConditional:
    case EScriptKind::kPragmaWarningCalculationOnly: case EScriptKind::kPragmaWarningExactArgCount:
      return GetStaticTypeName_Statement(static_cast<const CScript_Statement&>(node), ctx);
    case EScriptKind::kUnaryOpReturningSameTypeAsArg: case EScriptKind::kParen:
      return GetStaticTypeName_UnaryOpReturningSameTypeAsArg(
          static_cast<const CScript_UnaryOpReturningSameTypeAsArg&>(node), ctx);
    case EScriptKind::kUnaryOpReturningVoid: case EScriptKind::kVoid:
      return GetStaticTypeName_UnaryOpReturningVoid(static_cast<const CScript_UnaryOpReturningVoid&>(node), ctx);
    case EScriptKind::kUnaryOpReturningBoolean: case EScriptKind::kLogicalNOT: case EScriptKind::kDelete:
      return GetStaticTypeName_UnaryOpReturningBoolean(static_cast<const CScript_UnaryOpReturningBoolean&>(node), ctx);
    case EScriptKind::kUnaryOpReturningNumeric: case EScriptKind::kPrePostOp: case EScriptKind::kPreIncrement:
    case EScriptKind::kPreDecrement: case EScriptKind::kPostIncrement: case EScriptKind::kPostDecrement:
      return GetStaticTypeName_UnaryOpReturningNumeric(static_cast<const CScript_UnaryOpReturningNumeric&>(node), ctx);
    case EScriptKind::kUnaryOpReturningString: case EScriptKind::kTypeOf:
      return GetStaticTypeName_UnaryOpReturningString(static_cast<const CScript_UnaryOpReturningString&>(node), ctx);
    case EScriptKind::kBitwiseNOT:
      return GetStaticTypeName_BitwiseNOT(static_cast<const CScript_BitwiseNOT&>(node), ctx);
    case EScriptKind::kNegative:
      return GetStaticTypeName_Negative(static_cast<const CScript_Negative&>(node), ctx);
    case EScriptKind::kPositive:
      return GetStaticTypeName_Positive(static_cast<const CScript_Positive&>(node), ctx);
    case EScriptKind::kMethodCall:
      return GetStaticTypeName_MethodCall(static_cast<const CScript_MethodCall&>(node), ctx);
    case EScriptKind::kArithmetic: case EScriptKind::kSubtract: case EScriptKind::kMultiply:
    case EScriptKind::kDivide: case EScriptKind::kMod: case EScriptKind::kBitwiseAND: case EScriptKind::kBitwiseOR:
    case EScriptKind::kBitwiseLShift: case EScriptKind::kBitwiseXOR: case EScriptKind::kBitwiseRShift:
    case EScriptKind::kBitwiseURShift:
      return GetStaticTypeName_Arithmetic(static_cast<const CScript_Arithmetic&>(node), ctx);
    case EScriptKind::kAdd:
      return GetStaticTypeName_Add(static_cast<const CScript_Add&>(node), ctx);
    case EScriptKind::kComparison: case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict:
    case EScriptKind::kNEStrict: case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT:
    case EScriptKind::kGT: case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString:
    case EScriptKind::kGTString: case EScriptKind::kLEString: case EScriptKind::kGEString:
      return GetStaticTypeName_Comparison(static_cast<const CScript_Comparison&>(node), ctx);
    case EScriptKind::kLogical: case EScriptKind::kLogicalAND: case EScriptKind::kLogicalOR:
      return GetStaticTypeName_Logical(static_cast<const CScript_Logical&>(node), ctx);
    case EScriptKind::kComma:
      return GetStaticTypeName_Comma(static_cast<const CScript_Comma&>(node), ctx);
    case EScriptKind::kInstanceof: case EScriptKind::kIs:
      return GetStaticTypeName_Instanceof(static_cast<const CScript_Instanceof&>(node), ctx);
    case EScriptKind::kIn:
      return GetStaticTypeName_In(static_cast<const CScript_In&>(node), ctx);
    case EScriptKind::kDot:
      return GetStaticTypeName_Dot(static_cast<const CScript_Dot&>(node), ctx);
    case EScriptKind::kAssign:
      return GetStaticTypeName_Assign(static_cast<const CScript_Assign&>(node), ctx);
    case EScriptKind::kOpAssign: case EScriptKind::kAddTo: case EScriptKind::kSubtractFrom:
    case EScriptKind::kMultiplyBy: case EScriptKind::kDivideBy: case EScriptKind::kModBy: case EScriptKind::kBitAndBy:
    case EScriptKind::kBitOrBy: case EScriptKind::kBitwiseLShiftBy: case EScriptKind::kBitXorBy:
    case EScriptKind::kBitwiseRShiftBy: case EScriptKind::kBitwiseURShiftBy:
      return GetStaticTypeName_OpAssign(static_cast<const CScript_OpAssign&>(node), ctx);
    case EScriptKind::kConditional:
      return GetStaticTypeName_Conditional(static_cast<const CScript_Conditional&>(node), ctx);
    case EScriptKind::kNumber: case EScriptKind::kPI: case EScriptKind::kE: case EScriptKind::kLN2:
    case EScriptKind::kLN10: case EScriptKind::kLOG2E: case EScriptKind::kLOG10E: case EScriptKind::kSQRT2:
    case EScriptKind::kSQRT1_2: case EScriptKind::kNaN:
      return GetStaticTypeName_Number(static_cast<const CScript_Number&>(node), ctx);
    case EScriptKind::kBoolean: case EScriptKind::kTrue: case EScriptKind::kFalse:
      return GetStaticTypeName_Boolean(static_cast<const CScript_Boolean&>(node), ctx);
    case EScriptKind::kString: case EScriptKind::kNewline: case EScriptKind::kTab: case EScriptKind::kTargetString:
      return GetStaticTypeName_String(static_cast<const CScript_String&>(node), ctx);
    case EScriptKind::kNull:
      return GetStaticTypeName_Null(static_cast<const CScript_Null&>(node), ctx);
    case EScriptKind::kVoidConstant:
      return GetStaticTypeName_VoidConstant(static_cast<const CScript_VoidConstant&>(node), ctx);
    case EScriptKind::kVariable:
      return GetStaticTypeName_Variable(static_cast<const CScript_Variable&>(node), ctx);
    case EScriptKind::kTypeName:
      return GetStaticTypeName_TypeName(static_cast<const CScript_TypeName&>(node), ctx);
    case EScriptKind::kProperty:
      return GetStaticTypeName_Property(static_cast<const CScript_Property&>(node), ctx);
    case EScriptKind::kFunction:
      return GetStaticTypeName_Function(static_cast<const CScript_Function&>(node), ctx);
    default:
      break;
  }
  return GetStaticTypeName_Node(node, ctx);
}

bool IsOfType(const CScript& node, CScriptCompileContext* ctx, const CString& typeName) {
  switch (node.Kind()) {
    case EScriptKind::kNull:
      return IsOfType_Null(static_cast<const CScript_Null&>(node), ctx, typeName);
    case EScriptKind::kVoidConstant:
      return IsOfType_VoidConstant(static_cast<const CScript_VoidConstant&>(node), ctx, typeName);
    default:
      break;
  }
  return IsOfType_Node(node, ctx, typeName);
}

CString GetReferenceText(const CScript& node) {
  switch (node.Kind()) {
    case EScriptKind::kDot:
      return GetReferenceText_Dot(static_cast<const CScript_Dot&>(node));
    case EScriptKind::kId: case EScriptKind::kVariable: case EScriptKind::kTypeName: case EScriptKind::kNew:
    case EScriptKind::kProperty: case EScriptKind::kPackageAndClass:
      return GetReferenceText_Id(static_cast<const CScript_Id&>(node));
    default:
      break;
  }
  return GetReferenceText_Node(node);
}

bool IsSideEffectFree(const CScript& node) {
  switch (node.Kind()) {
    case EScriptKind::kUnaryOp: case EScriptKind::kUnaryOpReturningSameTypeAsArg:
    case EScriptKind::kUnaryOpReturningVoid: case EScriptKind::kUnaryOpReturningBoolean:
    case EScriptKind::kUnaryOpReturningNumeric: case EScriptKind::kUnaryOpReturningString: case EScriptKind::kParen:
    case EScriptKind::kVoid: case EScriptKind::kLogicalNOT: case EScriptKind::kTypeOf: case EScriptKind::kBitwiseNOT:
    case EScriptKind::kNegative: case EScriptKind::kPositive: case EScriptKind::kEvalCall:
    case EScriptKind::kVariableCall:
      return IsSideEffectFree_UnaryOp(static_cast<const CScript_UnaryOp&>(node));
    case EScriptKind::kPrePostOp: case EScriptKind::kPreIncrement: case EScriptKind::kPreDecrement:
    case EScriptKind::kPostIncrement: case EScriptKind::kPostDecrement:
      return IsSideEffectFree_PrePostOp(static_cast<const CScript_PrePostOp&>(node));
    case EScriptKind::kDelete:
      return IsSideEffectFree_Delete(static_cast<const CScript_Delete&>(node));
    case EScriptKind::kArgPlusNaryOp: case EScriptKind::kMethodCall:
      return IsSideEffectFree_ArgPlusNaryOp(static_cast<const CScript_ArgPlusNaryOp&>(node));
    case EScriptKind::kBinaryOp: case EScriptKind::kArithmetic: case EScriptKind::kAdd: case EScriptKind::kSubtract:
    case EScriptKind::kMultiply: case EScriptKind::kDivide: case EScriptKind::kMod: case EScriptKind::kBitwiseAND:
    case EScriptKind::kBitwiseOR: case EScriptKind::kBitwiseLShift: case EScriptKind::kBitwiseXOR:
    case EScriptKind::kBitwiseRShift: case EScriptKind::kBitwiseURShift: case EScriptKind::kComparison:
    case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict: case EScriptKind::kNEStrict:
    case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT: case EScriptKind::kGT:
    case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString: case EScriptKind::kGTString:
    case EScriptKind::kLEString: case EScriptKind::kGEString: case EScriptKind::kComma: case EScriptKind::kInstanceof:
    case EScriptKind::kIs: case EScriptKind::kIn: case EScriptKind::kDot: case EScriptKind::kSubscript:
      return IsSideEffectFree_BinaryOp(static_cast<const CScript_BinaryOp&>(node));
    case EScriptKind::kTernaryOp: case EScriptKind::kConditional:
      return IsSideEffectFree_TernaryOp(static_cast<const CScript_TernaryOp&>(node));
    case EScriptKind::kLogical: case EScriptKind::kLogicalAND: case EScriptKind::kLogicalOR:
      return IsSideEffectFree_Logical(static_cast<const CScript_Logical&>(node));
    case EScriptKind::kAssign: case EScriptKind::kOpAssign: case EScriptKind::kAddTo: case EScriptKind::kSubtractFrom:
    case EScriptKind::kMultiplyBy: case EScriptKind::kDivideBy: case EScriptKind::kModBy: case EScriptKind::kBitAndBy:
    case EScriptKind::kBitOrBy: case EScriptKind::kBitwiseLShiftBy: case EScriptKind::kBitXorBy:
    case EScriptKind::kBitwiseRShiftBy: case EScriptKind::kBitwiseURShiftBy:
      return IsSideEffectFree_Assign(static_cast<const CScript_Assign&>(node));
    case EScriptKind::kLiteral: case EScriptKind::kNumber: case EScriptKind::kBoolean: case EScriptKind::kTrue:
    case EScriptKind::kFalse: case EScriptKind::kString: case EScriptKind::kNewline: case EScriptKind::kTab:
    case EScriptKind::kTargetString: case EScriptKind::kNull: case EScriptKind::kVoidConstant:
    case EScriptKind::kUndefined: case EScriptKind::kPI: case EScriptKind::kE: case EScriptKind::kLN2:
    case EScriptKind::kLN10: case EScriptKind::kLOG2E: case EScriptKind::kLOG10E: case EScriptKind::kSQRT2:
    case EScriptKind::kSQRT1_2: case EScriptKind::kNaN:
      return IsSideEffectFree_Literal(static_cast<const CScript_Literal&>(node));
    case EScriptKind::kId: case EScriptKind::kVariable: case EScriptKind::kTypeName: case EScriptKind::kNew:
    case EScriptKind::kPackageAndClass:
      return IsSideEffectFree_Id(static_cast<const CScript_Id&>(node));
    case EScriptKind::kProperty:
      return IsSideEffectFree_Property(static_cast<const CScript_Property&>(node));
    default:
      break;
  }
  return IsSideEffectFree_Node(node);
}

bool IsCalculationOnly(const CScript& node) {
  switch (node.Kind()) {
    case EScriptKind::kUnaryOp: case EScriptKind::kUnaryOpReturningSameTypeAsArg:
    case EScriptKind::kUnaryOpReturningVoid: case EScriptKind::kUnaryOpReturningBoolean:
    case EScriptKind::kUnaryOpReturningNumeric: case EScriptKind::kUnaryOpReturningString: case EScriptKind::kParen:
    case EScriptKind::kVoid: case EScriptKind::kLogicalNOT: case EScriptKind::kTypeOf: case EScriptKind::kBitwiseNOT:
    case EScriptKind::kNegative: case EScriptKind::kPositive: case EScriptKind::kEvalCall:
    case EScriptKind::kVariableCall:
      return IsCalculationOnly_UnaryOp(static_cast<const CScript_UnaryOp&>(node));
    case EScriptKind::kPrePostOp: case EScriptKind::kPreIncrement: case EScriptKind::kPreDecrement:
    case EScriptKind::kPostIncrement: case EScriptKind::kPostDecrement:
      return IsCalculationOnly_PrePostOp(static_cast<const CScript_PrePostOp&>(node));
    case EScriptKind::kDelete:
      return IsCalculationOnly_Delete(static_cast<const CScript_Delete&>(node));
    case EScriptKind::kArgPlusNaryOp: case EScriptKind::kMethodCall:
      return IsCalculationOnly_ArgPlusNaryOp(static_cast<const CScript_ArgPlusNaryOp&>(node));
    case EScriptKind::kBinaryOp: case EScriptKind::kArithmetic: case EScriptKind::kAdd: case EScriptKind::kSubtract:
    case EScriptKind::kMultiply: case EScriptKind::kDivide: case EScriptKind::kMod: case EScriptKind::kBitwiseAND:
    case EScriptKind::kBitwiseOR: case EScriptKind::kBitwiseLShift: case EScriptKind::kBitwiseXOR:
    case EScriptKind::kBitwiseRShift: case EScriptKind::kBitwiseURShift: case EScriptKind::kComparison:
    case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict: case EScriptKind::kNEStrict:
    case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT: case EScriptKind::kGT:
    case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString: case EScriptKind::kGTString:
    case EScriptKind::kLEString: case EScriptKind::kGEString: case EScriptKind::kLogical:
    case EScriptKind::kLogicalAND: case EScriptKind::kLogicalOR: case EScriptKind::kComma:
    case EScriptKind::kInstanceof: case EScriptKind::kIs: case EScriptKind::kIn: case EScriptKind::kDot:
    case EScriptKind::kSubscript:
      return IsCalculationOnly_BinaryOp(static_cast<const CScript_BinaryOp&>(node));
    case EScriptKind::kTernaryOp: case EScriptKind::kConditional:
      return IsCalculationOnly_TernaryOp(static_cast<const CScript_TernaryOp&>(node));
    case EScriptKind::kAssign: case EScriptKind::kOpAssign: case EScriptKind::kAddTo: case EScriptKind::kSubtractFrom:
    case EScriptKind::kMultiplyBy: case EScriptKind::kDivideBy: case EScriptKind::kModBy: case EScriptKind::kBitAndBy:
    case EScriptKind::kBitOrBy: case EScriptKind::kBitwiseLShiftBy: case EScriptKind::kBitXorBy:
    case EScriptKind::kBitwiseRShiftBy: case EScriptKind::kBitwiseURShiftBy:
      return IsCalculationOnly_Assign(static_cast<const CScript_Assign&>(node));
    case EScriptKind::kLiteral: case EScriptKind::kNumber: case EScriptKind::kBoolean: case EScriptKind::kTrue:
    case EScriptKind::kFalse: case EScriptKind::kString: case EScriptKind::kNewline: case EScriptKind::kTab:
    case EScriptKind::kTargetString: case EScriptKind::kNull: case EScriptKind::kVoidConstant:
    case EScriptKind::kUndefined: case EScriptKind::kPI: case EScriptKind::kE: case EScriptKind::kLN2:
    case EScriptKind::kLN10: case EScriptKind::kLOG2E: case EScriptKind::kLOG10E: case EScriptKind::kSQRT2:
    case EScriptKind::kSQRT1_2: case EScriptKind::kNaN:
      return IsCalculationOnly_Literal(static_cast<const CScript_Literal&>(node));
    case EScriptKind::kId: case EScriptKind::kVariable: case EScriptKind::kTypeName: case EScriptKind::kNew:
    case EScriptKind::kProperty: case EScriptKind::kPackageAndClass:
      return IsCalculationOnly_Id(static_cast<const CScript_Id&>(node));
    case EScriptKind::kFunction:
      return IsCalculationOnly_Function(static_cast<const CScript_Function&>(node));
    default:
      break;
  }
  return IsCalculationOnly_Node(node);
}

bool IsWritable(const CScript& node) {
  switch (node.Kind()) {
    case EScriptKind::kParen:
      return IsWritable_Paren(static_cast<const CScript_Paren&>(node));
    case EScriptKind::kVariableCall:
      return IsWritable_VariableCall(static_cast<const CScript_VariableCall&>(node));
    case EScriptKind::kDot:
      return IsWritable_Dot(static_cast<const CScript_Dot&>(node));
    case EScriptKind::kSubscript:
      return IsWritable_Subscript(static_cast<const CScript_Subscript&>(node));
    case EScriptKind::kVariable: case EScriptKind::kTypeName:
      return IsWritable_Variable(static_cast<const CScript_Variable&>(node));
    case EScriptKind::kProperty:
      return IsWritable_Property(static_cast<const CScript_Property&>(node));
    default:
      break;
  }
  return IsWritable_Node(node);
}

int Emit(CScript& node, CScriptCompileContext& ctx) {
  switch (node.Kind()) {
    case EScriptKind::kEmpty:
      return Emit_Empty(static_cast<CScript_Empty&>(node), ctx);
    case EScriptKind::kBreak:
      return Emit_Break(static_cast<CScript_Break&>(node), ctx);
    case EScriptKind::kContinue:
      return Emit_Continue(static_cast<CScript_Continue&>(node), ctx);
    case EScriptKind::kExpressionStatement:
      return Emit_ExpressionStatement(static_cast<CScript_ExpressionStatement&>(node), ctx);
    case EScriptKind::kVariableStatement:
      return Emit_VariableStatement(static_cast<CScript_VariableStatement&>(node), ctx);
    case EScriptKind::kTrace:
      return Emit_Trace(static_cast<CScript_Trace&>(node), ctx);
    case EScriptKind::kReturn:
      return Emit_Return(static_cast<CScript_Return&>(node), ctx);
    case EScriptKind::kThrow:
      return Emit_Throw(static_cast<CScript_Throw&>(node), ctx);
    case EScriptKind::kWhile:
      return Emit_While(static_cast<CScript_While&>(node), ctx);
    case EScriptKind::kDoWhile:
      return Emit_DoWhile(static_cast<CScript_DoWhile&>(node), ctx);
    case EScriptKind::kTellTarget:
      return Emit_TellTarget(static_cast<CScript_TellTarget&>(node), ctx);
    case EScriptKind::kWith:
      return Emit_With(static_cast<CScript_With&>(node), ctx);
    case EScriptKind::kCatch:
      return Emit_Catch(static_cast<CScript_Catch&>(node), ctx);
    case EScriptKind::kForIn:
      return Emit_ForIn(static_cast<CScript_ForIn&>(node), ctx);
    case EScriptKind::kFor:
      return Emit_For(static_cast<CScript_For&>(node), ctx);
    case EScriptKind::kSwitch:
      return Emit_Switch(static_cast<CScript_Switch&>(node), ctx);
    case EScriptKind::kTry:
      return Emit_Try(static_cast<CScript_Try&>(node), ctx);
    case EScriptKind::kIfElse:
      return Emit_IfElse(static_cast<CScript_IfElse&>(node), ctx);
    case EScriptKind::kSemicolon:
      return Emit_Semicolon(static_cast<CScript_Semicolon&>(node), ctx);
    case EScriptKind::kInclude:
      return Emit_Include(static_cast<CScript_Include&>(node), ctx);
    case EScriptKind::kPragma: case EScriptKind::kPragmaOptimize: case EScriptKind::kPragmaWarning:
    case EScriptKind::kPragmaOptimizeConstants: case EScriptKind::kPragmaWarningAssignInConditional:
    case EScriptKind::kPragmaWarningCalculationOnly: case EScriptKind::kPragmaWarningExactArgCount:
      return Emit_Pragma(static_cast<CScript_Pragma&>(node), ctx);
    case EScriptKind::kSetLabel:
      return Emit_SetLabel(static_cast<CScript_SetLabel&>(node), ctx);
    case EScriptKind::kStopSound: case EScriptKind::kPlaySound:
      return Emit_StopSound(static_cast<CScript_StopSound&>(node), ctx);
    case EScriptKind::kPreloadContent:
      return Emit_PreloadContent(static_cast<CScript_PreloadContent&>(node), ctx);
    case EScriptKind::kPrePostOp: case EScriptKind::kPreIncrement: case EScriptKind::kPreDecrement:
    case EScriptKind::kPostIncrement: case EScriptKind::kPostDecrement:
      return Emit_PrePostOp(static_cast<CScript_PrePostOp&>(node), ctx);
    case EScriptKind::kParen:
      return Emit_Paren(static_cast<CScript_Paren&>(node), ctx);
    case EScriptKind::kVoid:
      return Emit_Void(static_cast<CScript_Void&>(node), ctx);
    case EScriptKind::kLogicalNOT:
      return Emit_LogicalNOT(static_cast<CScript_LogicalNOT&>(node), ctx);
    case EScriptKind::kDelete:
      return Emit_Delete(static_cast<CScript_Delete&>(node), ctx);
    case EScriptKind::kTypeOf:
      return Emit_TypeOf(static_cast<CScript_TypeOf&>(node), ctx);
    case EScriptKind::kBitwiseNOT:
      return Emit_BitwiseNOT(static_cast<CScript_BitwiseNOT&>(node), ctx);
    case EScriptKind::kNegative:
      return Emit_Negative(static_cast<CScript_Negative&>(node), ctx);
    case EScriptKind::kPositive:
      return Emit_Positive(static_cast<CScript_Positive&>(node), ctx);
    case EScriptKind::kEvalCall:
    case EScriptKind::kVariableCall:
      return Emit_ComputedVariable(static_cast<CScript_UnaryOp&>(node), ctx);
    case EScriptKind::kMethodCall:
      return Emit_MethodCall(static_cast<CScript_MethodCall&>(node), ctx);
    case EScriptKind::kArithmetic: case EScriptKind::kAdd: case EScriptKind::kSubtract: case EScriptKind::kMultiply:
    case EScriptKind::kDivide: case EScriptKind::kMod: case EScriptKind::kBitwiseAND: case EScriptKind::kBitwiseOR:
    case EScriptKind::kBitwiseLShift: case EScriptKind::kBitwiseXOR: case EScriptKind::kBitwiseRShift:
    case EScriptKind::kBitwiseURShift: case EScriptKind::kComparison: case EScriptKind::kEQ: case EScriptKind::kNE:
    case EScriptKind::kEQStrict: case EScriptKind::kNEStrict: case EScriptKind::kEQString:
    case EScriptKind::kNEString: case EScriptKind::kLT: case EScriptKind::kGT: case EScriptKind::kLE:
    case EScriptKind::kGE: case EScriptKind::kLTString: case EScriptKind::kGTString: case EScriptKind::kLEString:
    case EScriptKind::kGEString:
      return Emit_Arithmetic(static_cast<CScript_Arithmetic&>(node), ctx);
    case EScriptKind::kLogicalAND:
      return Emit_LogicalAND(static_cast<CScript_LogicalAND&>(node), ctx);
    case EScriptKind::kLogicalOR:
      return Emit_LogicalOR(static_cast<CScript_LogicalOR&>(node), ctx);
    case EScriptKind::kComma:
      return Emit_Comma(static_cast<CScript_Comma&>(node), ctx);
    case EScriptKind::kInstanceof: case EScriptKind::kIs:
      return Emit_Instanceof(static_cast<CScript_Instanceof&>(node), ctx);
    case EScriptKind::kIn:
      return Emit_In(static_cast<CScript_In&>(node), ctx);
    case EScriptKind::kDot:
      return Emit_Dot(static_cast<CScript_Dot&>(node), ctx);
    case EScriptKind::kSubscript:
      return Emit_Subscript(static_cast<CScript_Subscript&>(node), ctx);
    case EScriptKind::kAssign: case EScriptKind::kOpAssign: case EScriptKind::kAddTo: case EScriptKind::kSubtractFrom:
    case EScriptKind::kMultiplyBy: case EScriptKind::kDivideBy: case EScriptKind::kModBy: case EScriptKind::kBitAndBy:
    case EScriptKind::kBitOrBy: case EScriptKind::kBitwiseLShiftBy: case EScriptKind::kBitXorBy:
    case EScriptKind::kBitwiseRShiftBy: case EScriptKind::kBitwiseURShiftBy:
      return Emit_Assign(static_cast<CScript_Assign&>(node), ctx);
    case EScriptKind::kConditional:
      return Emit_Conditional(static_cast<CScript_Conditional&>(node), ctx);
    case EScriptKind::kLiteral: case EScriptKind::kNumber: case EScriptKind::kBoolean: case EScriptKind::kTrue:
    case EScriptKind::kFalse: case EScriptKind::kString: case EScriptKind::kNewline: case EScriptKind::kTab:
    case EScriptKind::kTargetString: case EScriptKind::kNull: case EScriptKind::kVoidConstant:
    case EScriptKind::kUndefined: case EScriptKind::kPI: case EScriptKind::kE: case EScriptKind::kLN2:
    case EScriptKind::kLN10: case EScriptKind::kLOG2E: case EScriptKind::kLOG10E: case EScriptKind::kSQRT2:
    case EScriptKind::kSQRT1_2: case EScriptKind::kNaN:
      return Emit_Literal(static_cast<CScript_Literal&>(node), ctx);
    case EScriptKind::kVariable: case EScriptKind::kTypeName:
      return Emit_Variable(static_cast<CScript_Variable&>(node), ctx);
    case EScriptKind::kProperty:
      return Emit_Property(static_cast<CScript_Property&>(node), ctx);
    case EScriptKind::kFunction:
      return Emit_Function(static_cast<CScript_Function&>(node), ctx);
    default:
      break;
  }
  return Emit_Node(node, ctx);
}

int EmitNot(CScript& node, CScriptCompileContext& ctx) {
  switch (node.Kind()) {
    case EScriptKind::kLogicalNOT:
      return EmitNot_LogicalNOT(static_cast<CScript_LogicalNOT&>(node), ctx);
    case EScriptKind::kComparison: case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict:
    case EScriptKind::kNEStrict: case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT:
    case EScriptKind::kGT: case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString:
    case EScriptKind::kGTString: case EScriptKind::kLEString: case EScriptKind::kGEString:
      return EmitNot_Comparison(static_cast<CScript_Comparison&>(node), ctx);
    default:
      break;
  }
  return EmitNot_Node(node, ctx);
}

// The six steps of the reference protocol have the same kinds of reference:
// a parenthesised one, a computed variable name (eval), a member, a
// variable and a property; any other node answers with its kind's error.
#define KOVRIN_REFERENCE_STEP(Step)                                                                \
  int Step(CScript& node, CScriptCompileContext& ctx) {                                            \
    switch (node.Kind()) {                                                                         \
      case EScriptKind::kParen:                                                                    \
        return Step##_Paren(static_cast<CScript_Paren&>(node), ctx);                               \
      case EScriptKind::kEvalCall:                                                                 \
      case EScriptKind::kVariableCall:                                                             \
        return Step##_ComputedVariable(static_cast<CScript_UnaryOp&>(node), ctx);                  \
      case EScriptKind::kDot:                                                                      \
      case EScriptKind::kSubscript:                                                                \
        return Step##_MemberAccess(static_cast<CScript_BinaryOp&>(node), ctx);                     \
      case EScriptKind::kVariable:                                                                 \
      case EScriptKind::kTypeName:                                                                 \
        return Step##_Variable(static_cast<CScript_Variable&>(node), ctx);                         \
      case EScriptKind::kProperty:                                                                 \
        return Step##_Property(static_cast<CScript_Property&>(node), ctx);                         \
      default:                                                                                     \
        break;                                                                                     \
    }                                                                                              \
    return Step##_Node(node, ctx);                                                                 \
  }

KOVRIN_REFERENCE_STEP(EmitStoreReference)
KOVRIN_REFERENCE_STEP(EmitUpdateReference)
KOVRIN_REFERENCE_STEP(EmitStore)
KOVRIN_REFERENCE_STEP(EmitLoad)
KOVRIN_REFERENCE_STEP(EmitDeleteReference)
KOVRIN_REFERENCE_STEP(EmitDelete)

#undef KOVRIN_REFERENCE_STEP

void ApplyUnary(CScript_UnaryOp& node, CQJValue& out, const CQJValue& operand, CScriptCompileContext* ctx) {
  switch (node.Kind()) {
    case EScriptKind::kParen:
      return ApplyUnary_Paren(static_cast<CScript_Paren&>(node), out, operand, ctx);
    case EScriptKind::kVoid:
      return ApplyUnary_Void(static_cast<CScript_Void&>(node), out, operand, ctx);
    case EScriptKind::kLogicalNOT:
      return ApplyUnary_LogicalNOT(static_cast<CScript_LogicalNOT&>(node), out, operand, ctx);
    case EScriptKind::kTypeOf:
      return ApplyUnary_TypeOf(static_cast<CScript_TypeOf&>(node), out, operand, ctx);
    case EScriptKind::kBitwiseNOT:
      return ApplyUnary_BitwiseNOT(static_cast<CScript_BitwiseNOT&>(node), out, operand, ctx);
    case EScriptKind::kNegative:
      return ApplyUnary_Negative(static_cast<CScript_Negative&>(node), out, operand, ctx);
    case EScriptKind::kPositive:
      return ApplyUnary_Positive(static_cast<CScript_Positive&>(node), out, operand, ctx);
    case EScriptKind::kBinaryOp: case EScriptKind::kTernaryOp: case EScriptKind::kArithmetic: case EScriptKind::kAdd:
    case EScriptKind::kSubtract: case EScriptKind::kMultiply: case EScriptKind::kDivide: case EScriptKind::kMod:
    case EScriptKind::kBitwiseAND: case EScriptKind::kBitwiseOR: case EScriptKind::kBitwiseLShift:
    case EScriptKind::kBitwiseXOR: case EScriptKind::kBitwiseRShift: case EScriptKind::kBitwiseURShift:
    case EScriptKind::kComparison: case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict:
    case EScriptKind::kNEStrict: case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT:
    case EScriptKind::kGT: case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString:
    case EScriptKind::kGTString: case EScriptKind::kLEString: case EScriptKind::kGEString: case EScriptKind::kLogical:
    case EScriptKind::kLogicalAND: case EScriptKind::kLogicalOR: case EScriptKind::kComma:
    case EScriptKind::kInstanceof: case EScriptKind::kIs: case EScriptKind::kIn: case EScriptKind::kDot:
    case EScriptKind::kSubscript: case EScriptKind::kAssign: case EScriptKind::kOpAssign: case EScriptKind::kAddTo:
    case EScriptKind::kSubtractFrom: case EScriptKind::kMultiplyBy: case EScriptKind::kDivideBy:
    case EScriptKind::kModBy: case EScriptKind::kBitAndBy: case EScriptKind::kBitOrBy:
    case EScriptKind::kBitwiseLShiftBy: case EScriptKind::kBitXorBy: case EScriptKind::kBitwiseRShiftBy:
    case EScriptKind::kBitwiseURShiftBy: case EScriptKind::kConditional:
      return ApplyUnary_BinaryOp(static_cast<CScript_BinaryOp&>(node), out, operand, ctx);
    default:
      break;
  }
  return ApplyUnary_UnaryOp(node, out, operand, ctx);
}

void ApplyBinary(CScript_BinaryOp& node, CQJValue& out, const CQJValue& left, const CQJValue& right,
                 CScriptCompileContext* ctx) {
  switch (node.Kind()) {
    case EScriptKind::kArithmetic: case EScriptKind::kSubtract: case EScriptKind::kMultiply:
    case EScriptKind::kDivide: case EScriptKind::kMod: case EScriptKind::kBitwiseAND: case EScriptKind::kBitwiseOR:
    case EScriptKind::kBitwiseLShift: case EScriptKind::kBitwiseXOR: case EScriptKind::kBitwiseRShift:
    case EScriptKind::kBitwiseURShift:
      return ApplyBinary_Arithmetic(static_cast<CScript_Arithmetic&>(node), out, left, right, ctx);
    case EScriptKind::kAdd:
      return ApplyBinary_Add(static_cast<CScript_Add&>(node), out, left, right, ctx);
    case EScriptKind::kComparison: case EScriptKind::kEQ: case EScriptKind::kNE: case EScriptKind::kEQStrict:
    case EScriptKind::kNEStrict: case EScriptKind::kEQString: case EScriptKind::kNEString: case EScriptKind::kLT:
    case EScriptKind::kGT: case EScriptKind::kLE: case EScriptKind::kGE: case EScriptKind::kLTString:
    case EScriptKind::kGTString: case EScriptKind::kLEString: case EScriptKind::kGEString:
      return ApplyBinary_Comparison(static_cast<CScript_Comparison&>(node), out, left, right, ctx);
    case EScriptKind::kInstanceof: case EScriptKind::kIs:
      return ApplyBinary_Instanceof(static_cast<CScript_Instanceof&>(node), out, left, right, ctx);
    case EScriptKind::kIn:
      return ApplyBinary_In(static_cast<CScript_In&>(node), out, left, right, ctx);
    default:
      break;
  }
  return ApplyBinary_BinaryOp(node, out, left, right, ctx);
}

int EmitTypeTest(CScript_Instanceof& node, CScriptCompileContext& ctx) {
  switch (node.Kind()) {
    case EScriptKind::kIs:
      return EmitTypeTest_Is(static_cast<CScript_Is&>(node), ctx);
    default:
      break;
  }
  return EmitTypeTest_Instanceof(node, ctx);
}

void WriteSoundRecord(CScript_StopSound& node, CSwf& writer, const SSwfSoundSource& sound, bool withHeader,
                      CScriptCompileContext& ctx) {
  switch (node.Kind()) {
    case EScriptKind::kPlaySound:
      return WriteSoundRecord_PlaySound(static_cast<CScript_PlaySound&>(node), writer, sound, withHeader, ctx);
    default:
      break;
  }
  return WriteSoundRecord_StopSound(node, writer, sound, withHeader, ctx);
}
