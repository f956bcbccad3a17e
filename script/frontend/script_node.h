// CScript: the base of every ActionScript syntax-tree node. The parser builds
// trees of them; the compiler checks, evaluates and emits them. Nodes are
// shared content: every link is a CSmartHandle<CScript>, and a node is
// destroyed when its last counted handle goes, releasing its children in turn.
//
// The bodies of the typing, evaluation and emission operations belong to the
// compiler (script/compiler/); the front end declares them here because the
// parser asks nodes for their static types, constancy and writability.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "base/content/smart_handle.h"
#include "platform/cstring.h"
#include "model/util/script_position.h"

class CQJValue;
class CScript;
class CScriptCompileContext;

// Nodes keep their registry index themselves: trees have many of them.
template <>
struct SmartHandleTraits<CScript> {
  static void Destroy(CScript* p);
  static constexpr bool kIntrusiveIndex = true;
  static inline int GetIndex(const CScript* p);
  static inline void SetIndex(CScript* p, int index);
};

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
  virtual bool IsComplete() const { return true; }

  // ---- evaluation (compiler) ----
  virtual void Evaluate(CQJValue& out, CScriptCompileContext* ctx);
  // Evaluate with only constants resolving.
  virtual void EvaluateConstant(CQJValue& out, CScriptCompileContext* ctx);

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

  // ---- typing (compiler) ----
  virtual bool IsSideEffectFree() const { return false; }
  // The expression only computes a value: no assignment, call, increment or
  // deletion anywhere in it.
  virtual bool IsCalculationOnly() const { return false; }
  virtual bool IsWritable() const { return false; }
  virtual bool IsConstant(CScriptCompileContext* ctx) const;
  // Empty when the type is open.
  virtual CString GetStaticTypeName(CScriptCompileContext* ctx) const;
  virtual bool IsOfType(CScriptCompileContext* ctx, const CString& typeName) const;
  // The name a type operand stands for ("Number", "flash.geom.Point").
  virtual CString GetReferenceText() const;

  // ---- emission (compiler) ----
  // Every emitting operation answers the number of action records it wrote
  // and sets the context's value count to the values its code leaves.
  // Code leaving exactly one value, with constant folding.
  int EmitValue(CScriptCompileContext& ctx);
  // Code for effect only, leaving nothing.
  int EmitDiscard(CScriptCompileContext& ctx);
  // EmitValue or EmitDiscard by the context's value-wanted flag.
  int EmitAsWanted(CScriptCompileContext& ctx);
  // The node's own code. A node kind without code reports "Cannot compile".
  virtual int Emit(CScriptCompileContext& ctx);
  // The negated value, for conditions.
  virtual int EmitNot(CScriptCompileContext& ctx);

  // ---- the reference protocol of assignments, reads and deletes ----
  // An assignment is the store reference, the value, the store; a read the
  // load reference and the load; a read-modify-write the update reference
  // (the reference twice), the load, the operation and the store.
  virtual int EmitStoreReference(CScriptCompileContext& ctx);
  virtual int EmitUpdateReference(CScriptCompileContext& ctx);
  virtual int EmitStore(CScriptCompileContext& ctx);
  virtual int EmitLoad(CScriptCompileContext& ctx);
  virtual int EmitDeleteReference(CScriptCompileContext& ctx);
  virtual int EmitDelete(CScriptCompileContext& ctx);

  // Makes the node the statement that compiler errors name.
  void SetCurrentStatement() const;
  // What every statement writes before its code (once per node): its
  // position as a debug trace line, and from SWF 6 in a file export the
  // "__debugLine" member of "_global". Answers the actions written.
  int EmitStatementPrologue(CScriptCompileContext& ctx);

  bool IsBooleanType(CScriptCompileContext* ctx) const { return IsOfType(ctx, u"Boolean"); }
  bool IsNumberType(CScriptCompileContext* ctx) const { return IsOfType(ctx, u"Number"); }
  bool IsStringType(CScriptCompileContext* ctx) const { return IsOfType(ctx, u"String"); }
  bool IsArrayType(CScriptCompileContext* ctx) const { return IsOfType(ctx, u"Array"); }
  bool IsFunctionType(CScriptCompileContext* ctx) const { return IsOfType(ctx, u"Function"); }

  // Set once the compiler has emitted the node's debug line.
  bool m_debugLineEmitted = false;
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

 public:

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
