// CScript: the base of every ActionScript syntax-tree node. The parser builds
// trees of them; the compiler checks, evaluates and emits them. Nodes are
// shared content: every link is a CSmartHandle<CScript>, and a node is
// destroyed when its last counted handle goes, releasing its children in turn.
//
// A node holds structure only: its children, its kind, its source. The
// compiler walks the tree itself and dispatches each of its operations on
// the kind (script/compiler/node_operations.h).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "base/content/smart_handle.h"
#include "platform/cstring.h"
#include "model/util/script_position.h"

class CScript;

// Nodes keep their registry index themselves: trees have many of them.
template <>
struct SmartHandleTraits<CScript> {
  static void Destroy(CScript* p);
  static constexpr bool kIntrusiveIndex = true;
  static inline int GetIndex(const CScript* p);
  static inline void SetIndex(CScript* p, int index);
};

// The kind of a node: one per node class, named after it (kNode for a
// plain CScript).
enum class EScriptKind : unsigned char {
  kNode, kStatement, kNullaryStatement, kNullaryStatementBlock, kUnaryStatement, kUnaryStatementBlock,
  kUnaryStatementBlockSimple, kBinaryStatement, kBinaryStatementBlock, kBinaryStatementBlockSimple,
  kTernaryStatement, kTernaryStatementBlock, kTernaryStatementBlockSimple, kNaryStatement, kNaryStatementBlock,
  kNaryStatementBlockSimple, kEmpty, kBreak, kContinue, kExpressionStatement, kVariableStatement, kTrace, kReturn,
  kThrow, kWhile, kDoWhile, kTellTarget, kWith, kCatch, kForIn, kFor, kSwitch, kTry, kIfElse, kSemicolon, kInclude,
  kAttribute, kStatic, kIntrinsic, kPragma, kPragmaOptimize, kPragmaWarning, kPragmaOptimizeConstants,
  kPragmaWarningAssignInConditional, kPragmaWarningCalculationOnly, kPragmaWarningExactArgCount, kTag, kSetLabel,
  kStopSound, kPlaySound, kPreloadContent, kOp, kNullaryOp, kUnaryOp, kUnaryOpReturningSameTypeAsArg,
  kUnaryOpReturningVoid, kUnaryOpReturningBoolean, kUnaryOpReturningNumeric, kUnaryOpReturningString, kPrePostOp,
  kParen, kVoid, kLogicalNOT, kDelete, kTypeOf, kBitwiseNOT, kNegative, kPositive, kPreIncrement, kPreDecrement,
  kPostIncrement, kPostDecrement, kEvalCall, kVariableCall, kArgPlusNaryOp, kMethodCall, kBinaryOp, kTernaryOp,
  kArithmetic, kAdd, kSubtract, kMultiply, kDivide, kMod, kBitwiseAND, kBitwiseOR, kBitwiseLShift, kBitwiseXOR,
  kBitwiseRShift, kBitwiseURShift, kComparison, kEQ, kNE, kEQStrict, kNEStrict, kEQString, kNEString, kLT, kGT, kLE,
  kGE, kLTString, kGTString, kLEString, kGEString, kLogical, kLogicalAND, kLogicalOR, kComma, kInstanceof, kIs, kIn,
  kDot, kSubscript, kAssign, kOpAssign, kAddTo, kSubtractFrom, kMultiplyBy, kDivideBy, kModBy, kBitAndBy, kBitOrBy,
  kBitwiseLShiftBy, kBitXorBy, kBitwiseRShiftBy, kBitwiseURShiftBy, kConditional, kLiteral, kNumber, kBoolean, kTrue,
  kFalse, kString, kNewline, kTab, kTargetString, kNull, kVoidConstant, kUndefined, kPI, kE, kLN2, kLN10, kLOG2E,
  kLOG10E, kSQRT2, kSQRT1_2, kNaN, kId, kVariable, kTypeName, kNew, kProperty, kPackageAndClass, kPlaceholder,
  kFunction,
  // Not yet asked (Kind).
  kUnknown,
};

// Declares a node class's kind. Every node class names its own: a class
// without it would take its base's kind and its base's operations.
#define KOVRIN_SCRIPT_KIND(Name)                             \
  static constexpr EScriptKind kKind = EScriptKind::k##Name; \
  EScriptKind GetKind() const override { return kKind; }

using CScriptHandle = CSmartHandle<CScript>;
using CScriptNodeArray = std::vector<CScriptHandle>;

class CScript {
 public:
  CScript() = default;
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Nodes come from a pool of fixed-size cells: a parse makes and a release
  // frees them by the hundred thousand. The pool hands its memory back once
  // no node is alive.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  // Release operation of the node registry: OnDestroy, then delete.
  virtual void Destroy();
  virtual void OnDestroy() {}
  virtual ~CScript();

  // ---- source ----
  // The node's source text (trimmed) and where it starts; the location text
  // ("file, line n: text") is built from them when asked.
  void SetSource(const CScriptPositionInfo& start, const CString& text);
  // The same, with the text as a range of a shared script text (no copy).
  void SetSourceRange(const CScriptPositionInfo& start, const std::shared_ptr<const CString>& text, int from,
                      int to);
  CString GetText() const;
  CString GetLocationText() const;
  const CScriptPositionInfo& GetSourcePosition() const { return m_sourcePosition; }
  bool HasSource() const { return m_sourceLength > 0; }

  // Depth of the tree below this node (a leaf is 1). The parser refuses
  // trees deeper than a fixed limit so that every recursive walk is bounded.
  int GetTreeDepth() const { return m_treeDepth; }

  // ---- structure ----
  static constexpr EScriptKind kKind = EScriptKind::kNode;
  virtual EScriptKind GetKind() const { return kKind; }
  // The kind, kept from the first time it is asked: the compiler asks it
  // for every operation on every node.
  EScriptKind Kind() const {
    if (m_kind == EScriptKind::kUnknown) m_kind = GetKind();
    return m_kind;
  }
  virtual bool IsComplete() const { return true; }

  // ---- kind tests ----
  virtual bool IsPlaceholder() const { return false; }
  virtual bool IsLiteral() const { return false; }
  virtual bool IsNumberLiteral() const { return false; }
  virtual bool IsBooleanLiteral() const { return false; }
  virtual bool IsStringLiteral() const { return false; }
  virtual bool IsUndefinedLiteral() const { return false; }
  virtual bool IsIdentifier() const { return false; }
  // The identifier's text; empty for other nodes.
  virtual CString GetName() const { return CString(); }
  virtual bool IsPackageAndClass() const { return false; }
  virtual bool IsPragma() const { return false; }
  virtual bool IsNew() const { return false; }
  virtual bool IsProperty() const { return false; }
  virtual bool IsVariable() const { return false; }
  virtual bool IsNamedFunction() const { return false; }
  virtual bool IsFunction() const { return false; }
  virtual bool IsOperator() const { return false; }
  virtual bool IsDot() const { return false; }
  virtual bool IsSubscript() const { return false; }
  virtual bool IsMethodCall() const { return false; }
  virtual bool IsJumpStatement() const { return false; }
  virtual bool IsEvalCall() const { return false; }

  // Set once the compiler has emitted the node's debug line.
  bool m_debugLineEmitted = false;
  mutable EScriptKind m_kind = EScriptKind::kUnknown;
  // The design-time engine's kind of the node, found on the node's first run
  // (-1 until then): a run classifies each node once, not on every visit.
  mutable signed char m_engineKind = -1;
  // Where the engine last found the variable a name node names: the slot
  // of the locals object with that slot stamp (0: not known).
  mutable unsigned m_engineSlot = 0;
  mutable unsigned long long m_engineSlotStamp = 0;

 private:
  friend struct SmartHandleTraits<CScript>;
  int m_registryIndex = 0;

 protected:
  // Raises the node's tree depth to cover a child.
  void NoteChild(const CScriptHandle& child);

 private:
  std::shared_ptr<const CString> m_sourceText;
  int m_sourceFrom = 0;
  int m_sourceLength = 0;
  CScriptPositionInfo m_sourcePosition;
  int m_treeDepth = 1;
};

inline int SmartHandleTraits<CScript>::GetIndex(const CScript* p) { return p->m_registryIndex; }
inline void SmartHandleTraits<CScript>::SetIndex(CScript* p, int index) { p->m_registryIndex = index; }

// "Number", "int" and "uint".
bool IsNumericTypeName(const CString& name);
// The type a type operand names, as written ("Number", "flash.geom.Point");
// a slash path becomes a dotted one. Type names are class names, not clip
// names: the target-name rule that keeps a clip name from hiding a built-in
// one ("Number" would become "Number_") does not apply to them.
CString ScriptTypeName(const CString& referenceText);
