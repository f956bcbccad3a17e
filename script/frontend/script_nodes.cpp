/*
 * Gives the syntax-tree nodes their storage, their source text and their links to children. A new
 * node takes a cell from the pool (or heap memory when it is large), and releasing its last handle
 * runs Destroy, which gives the memory back. Constructors and setters copy the child handles they
 * receive and report them to NoteChild, so a node's depth is settled while the tree is built,
 * children first. IsComplete looks one level down, at which child handles are null. A node's text
 * stays a range of a shared string until GetText or GetLocationText cuts it out.
 */
#include "script/frontend/script_nodes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/util/script_text.h"
#include "model/util/target_paths.h"
#include "platform/resources.h"
#include "script/frontend/script_source.h"

// ---------------------------------------------------------------------------
// CScript

void SmartHandleTraits<CScript>::Destroy(CScript* p) { p->Destroy(); }

namespace {

// Cells of 16-byte steps up to 512 bytes, carved from 64 KB blocks; larger
// nodes go to the heap. Free cells of one size form a list through their
// first word. Nodes are shared content, which lives on one thread (the
// handle registry has no lock), so the pool has none either. It is trivially
// destructible: nodes still alive at exit are released after static
// destruction has begun.
struct NodePool {
  // A cell is at least one grain long, so a freed cell has room for the free list's pointer in its
  // first word.
  static constexpr std::size_t kGrain = 16;
  static constexpr std::size_t kClasses = 32;
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  // Caps what is held between trees at 64 * 64 KB = 4 MB.
  static constexpr std::size_t kSpareBlocks = 64;

  // The header at the start of a block. It links the block into either blocks or spare, never
  // both.
  struct Block {
    Block* next;
  };

  // Indexed by ClassOf, which gives 1 to 32 for pooled sizes. Entry 0 stays unused, since no node
  // has size 0.
  void* freeCells[kClasses + 1];
  Block* blocks;
  Block* spare;
  std::size_t spareCount;
  // The uncut tail of the newest block: cursor is its start and left its length in bytes.
  char* cursor;
  std::size_t left;
  // Pooled cells handed out and not yet returned. Nodes too large for the pool are not counted, so
  // they do not hold back ReleaseAll.
  std::size_t live;

  // Rounds up: 16 bytes give class 1, 17 give 2, 512 give 32, and 513 give 33, which is past the
  // pooled range.
  static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

  // Reuses a freed cell of exactly this class if there is one, and otherwise cuts a new cell from
  // the current block. Larger free cells are not split.
  void* Get(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c > kClasses) return ::operator new(size);
    ++live;
    if (void* p = freeCells[c]) {
      freeCells[c] = *static_cast<void**>(p);
      return p;
    }
    const std::size_t bytes = c * kGrain;
    // A tail too short for this cell is given up until ReleaseAll: with 32 bytes left and 48
    // wanted, a new block is begun. One block is enough for the largest cell, 512 of its 65520
    // usable bytes.
    if (left < bytes) {
      Block* b = spare;
      if (b) {
        spare = b->next;
        --spareCount;
      } else {
        b = static_cast<Block*>(::operator new(kBlockBytes));
      }
      b->next = blocks;
      blocks = b;
      // Skips a whole grain rather than just the header's pointer, so that cells start at
      // multiples of 16 from the block's start.
      cursor = reinterpret_cast<char*>(b) + kGrain;
      left = kBlockBytes - kGrain;
    }
    void* p = cursor;
    cursor += bytes;
    left -= bytes;
    return p;
  }

  // The size must be the one Get was given. Another size would put the cell on the wrong list, to
  // be handed out later at the wrong length.
  void Put(void* p, std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c > kClasses) {
      ::operator delete(p);
      return;
    }
    *static_cast<void**>(p) = freeCells[c];
    freeCells[c] = p;
    if (--live == 0) ReleaseAll();
  }

  // Every cell is free: a few blocks stay for the next tree (a parse after
  // each edit would otherwise fault its pages in again), the rest go back to
  // the heap.
  void ReleaseAll() {
    while (Block* b = blocks) {
      blocks = b->next;
      if (spareCount < kSpareBlocks) {
        b->next = spare;
        spare = b;
        ++spareCount;
      } else {
        ::operator delete(b);
      }
    }
    // The lists still point into blocks that are now spare or freed, so they must be emptied. With
    // left at 0 the next Get starts a block instead of cutting from the old one.
    for (void*& f : freeCells) f = nullptr;
    cursor = nullptr;
    left = 0;
  }
};

// Constant initialisation means the pool is ready before any constructor of a static object runs,
// so nodes can be made that early.
constinit NodePool g_nodePool{};

}  // namespace

void* CScript::operator new(std::size_t size) { return g_nodePool.Get(size); }
// Because the destructor is virtual, the size passed here is that of the object's real class, even
// when it is deleted through a CScript pointer. Put relies on this to find the right list.
void CScript::operator delete(void* p, std::size_t size) {
  if (p) g_nodePool.Put(p, size);
}

void CScript::Destroy() {
  // Called while the object is still whole, so that a derived override is reached. From the base
  // destructor the call would stop at CScript's own empty version.
  OnDestroy();
  delete this;
}

CScript::~CScript() = default;

namespace {

bool IsTrimmed(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\t' || c == u' '; }

}  // namespace

void CScript::SetSource(const CScriptPositionInfo& start, const CString& text) {
  SetSourceRange(start, std::make_shared<const CString>(text), 0, text.GetLength());
}

// The range is half open, clamped to the text and then trimmed at both ends; a null text counts as
// length 0. For " a=1; " with 0 and 6 the node keeps from 1 and length 4, "a=1;".
void CScript::SetSourceRange(const CScriptPositionInfo& start, const std::shared_ptr<const CString>& text, int from,
                             int to) {
  m_sourcePosition = start;
  m_debugLineEmitted = false;
  const int n = text ? text->GetLength() : 0;
  if (from < 0) from = 0;
  if (to > n) to = n;
  while (from < to && IsTrimmed((*text)[from])) ++from;
  while (to > from && IsTrimmed((*text)[to - 1])) --to;
  // Nothing but white space, or an empty range: the node lets go of the shared text and HasSource
  // becomes false, while the start position stays set.
  if (from >= to) {
    m_sourceText.reset();
    m_sourceFrom = m_sourceLength = 0;
    return;
  }
  m_sourceText = text;
  m_sourceFrom = from;
  m_sourceLength = to - from;
}

CString CScript::GetText() const {
  if (!m_sourceText || m_sourceLength == 0) return CString();
  return m_sourceText->Mid(m_sourceFrom, m_sourceLength);
}

CString CScript::GetLocationText() const {
  if (!m_sourceText || m_sourceLength == 0) return CString();
  // Up to 79 characters are shown whole. Longer text becomes its first 77 characters and three
  // dots, 80 in all.
  CString text = m_sourceLength > 79 ? m_sourceText->Mid(m_sourceFrom, 77) + u"..." : GetText();
  return FormatString(8632, GetIncludeFileName(m_sourcePosition.fileIndex), m_sourcePosition.fileLine, text);
}

// Takes the child's depth as it is now: a child of depth 3 raises this node to at least 4, and a
// null child changes nothing. A child that grows after it was attached does not raise its parent,
// so subtrees must be finished before they are linked.
void CScript::NoteChild(const CScriptHandle& child) {
  if (const CScript* c = child.GetPointer()) {
    if (c->m_treeDepth + 1 > m_treeDepth) m_treeDepth = c->m_treeDepth + 1;
  }
}

CString ScriptTypeName(const CString& referenceText) {
  CString text = referenceText;
  text.Trim();
  return text.Find(u'/') < 0 ? text : ResolveTargetPath(text, false);
}

bool IsNumericTypeName(const CString& name) { return name == u"Number" || name == u"int" || name == u"uint"; }

// ---------------------------------------------------------------------------
// Statement skeletons

CScript_UnaryStatement::CScript_UnaryStatement(const CScriptHandle& first) : m_first(first) { NoteChild(first); }

bool CScript_UnaryStatement::IsComplete() const { return !m_first.IsNull(); }

bool CScript_UnaryStatementBlockSimple::IsComplete() const { return !m_first.IsNull() && !m_body.IsNull(); }

void CScript_UnaryStatementBlockSimple::SetBody(const CScriptHandle& body) {
  m_body = body;
  NoteChild(body);
}

CScript_BinaryStatement::CScript_BinaryStatement(const CScriptHandle& first, const CScriptHandle& second)
    : CScript_UnaryStatement(first), m_second(second) {
  NoteChild(second);
}

bool CScript_BinaryStatement::IsComplete() const { return !m_first.IsNull() && !m_second.IsNull(); }

bool CScript_BinaryStatementBlockSimple::IsComplete() const {
  return !m_first.IsNull() && !m_second.IsNull() && !m_body.IsNull();
}

void CScript_BinaryStatementBlockSimple::SetBody(const CScriptHandle& body) {
  m_body = body;
  NoteChild(body);
}

CScript_TernaryStatement::CScript_TernaryStatement(const CScriptHandle& first, const CScriptHandle& second,
                                                   const CScriptHandle& third)
    : CScript_BinaryStatement(first, second), m_third(third) {
  NoteChild(third);
}

bool CScript_TernaryStatement::IsComplete() const { return !m_first.IsNull() && !m_second.IsNull(); }

bool CScript_TernaryStatementBlockSimple::IsComplete() const {
  return !m_first.IsNull() && !m_second.IsNull() && !m_body.IsNull();
}

void CScript_TernaryStatementBlockSimple::SetBody(const CScriptHandle& body) {
  m_body = body;
  NoteChild(body);
}

CScript_NaryStatement::CScript_NaryStatement(const CScriptNodeArray& statements) : m_statements(statements) {
  for (const CScriptHandle& h : m_statements) NoteChild(h);
}

// An empty list is complete; a single null entry makes the whole list incomplete.
bool CScript_NaryStatement::IsComplete() const {
  for (const CScriptHandle& h : m_statements)
    if (h.IsNull()) return false;
  return true;
}

void CScript_NaryStatementBlockSimple::SetBody(const CScriptHandle& body) {
  m_body = body;
  NoteChild(body);
}

// ---------------------------------------------------------------------------
// Statements

CScript_VariableStatement::CScript_VariableStatement(const CScriptHandle& name, const CScriptHandle& initializer,
                                                     const CString& typeName, bool isConst)
    : CScript_UnaryStatement(name), m_initializer(initializer), m_typeName(typeName), m_isConst(isConst) {
  NoteChild(initializer);
}

void CScript_Catch::SetCondition(const CScriptHandle& condition) {
  m_condition = condition;
  NoteChild(condition);
}

// Each of the three Add methods appends one entry to both arrays, which keeps them the same length
// and lets one index address a pair.
void CScript_Switch::AddDefault() {
  m_cases.emplace_back();
  m_caseBodies.emplace_back();
}

void CScript_Switch::AddCase(const CScriptHandle& value) {
  m_cases.push_back(value);
  m_caseBodies.emplace_back();
  NoteChild(value);
}

// For "case 1: a(); default: b();" the calls leave m_cases as 1, null, null, null and m_caseBodies
// as null, a(), null, b().
void CScript_Switch::AddStatement(const CScriptHandle& statement) {
  m_cases.emplace_back();
  m_caseBodies.push_back(statement);
  NoteChild(statement);
}

void CScript_Try::SetTryBody(const CScriptHandle& body) {
  m_tryBody = body;
  NoteChild(body);
}

void CScript_Try::SetFinallyBody(const CScriptHandle& body) {
  m_finallyBody = body;
  NoteChild(body);
}

void CScript_Try::AddCatch(const CScriptHandle& clause) {
  m_catches.push_back(clause);
  NoteChild(clause);
}

void CScript_IfElse::AddClause(const CScriptHandle& condition, const CScriptHandle& statement) {
  m_conditions.push_back(condition);
  m_branches.push_back(statement);
  NoteChild(condition);
  NoteChild(statement);
}

// Appends like any other clause, so it has to come after the last condition: "if (a) x; else if
// (b) y; else z;" gives conditions a, b, null and branches x, y, z.
void CScript_IfElse::SetElse(const CScriptHandle& statement) { AddClause(CScriptHandle(), statement); }

CScript_Include::CScript_Include(const CScriptHandle& included) : m_included(included) { NoteChild(included); }

CScript_Attribute::CScript_Attribute(const CScriptHandle& target) : m_target(target) { NoteChild(target); }

CScript_SetLabel::CScript_SetLabel(const CScriptHandle& label, bool isAnchor) : m_label(label), m_isAnchor(isAnchor) {
  NoteChild(label);
}

CScript_StopSound::CScript_StopSound(const CScriptHandle& sound) : m_sound(sound) { NoteChild(sound); }

CScript_PlaySound::CScript_PlaySound(const CScriptHandle& sound, const CScriptHandle (&options)[kOptionCount])
    : CScript_StopSound(sound) {
  for (int i = 0; i < kOptionCount; ++i) {
    m_options[i] = options[i];
    NoteChild(options[i]);
  }
}

// ---------------------------------------------------------------------------
// Operators

CScript_UnaryOp::CScript_UnaryOp(const CScriptHandle& operand) : m_operand(operand) { NoteChild(operand); }

CScript_ArgPlusNaryOp::CScript_ArgPlusNaryOp(const CScriptHandle& operand, const CScriptNodeArray& arguments)
    : CScript_UnaryOp(operand), m_arguments(arguments) {
  for (const CScriptHandle& h : m_arguments) NoteChild(h);
}

// An index outside the list gives a null handle, so callers can ask for an optional argument
// without checking the count.
CScriptHandle CScript_ArgPlusNaryOp::GetArgument(int i) const {
  return i >= 0 && size_t(i) < m_arguments.size() ? m_arguments[size_t(i)] : CScriptHandle();
}

bool CScript_ArgPlusNaryOp::IsComplete() const {
  if (m_operand.IsNull()) return false;
  for (const CScriptHandle& a : m_arguments)
    if (a.IsNull()) return false;
  return true;
}

CScript_BinaryOp::CScript_BinaryOp(const CScriptHandle& left, const CScriptHandle& right)
    : CScript_UnaryOp(left), m_right(right) {
  NoteChild(right);
}

CScript_TernaryOp::CScript_TernaryOp(const CScriptHandle& first, const CScriptHandle& second,
                                     const CScriptHandle& third)
    : CScript_BinaryOp(first, second), m_third(third) {
  NoteChild(third);
}

// ---------------------------------------------------------------------------
// Leaves

CScript_Number::CScript_Number(const CString& text) : CScript_Literal(text) {
  const double x = ParseNumber(text);
  // The range is tested before the cast because converting an out-of-range double to an integer is
  // undefined. Comparing the cast value with x then rejects fractions: 2.5 becomes 2 and fails.
  if (x >= -2147483648.0 && x <= 2147483647.0 && double(std::int32_t(x)) == x) {
    m_int = std::int32_t(x);
    m_isInt = true;
    m_value = x;
  } else if (x >= 0 && x <= 4294967295.0 && double(std::uint32_t(x)) == x) {
    // Values above the signed range keep their 32 bits: 3000000000 is stored as -1294967296, and
    // GetDouble casts it back.
    m_int = std::int32_t(std::uint32_t(x));
    m_isUnsigned = true;
    m_value = x;
  } else {
    // Fractions, values beyond 32 bits and NaN end here with neither flag set, since NaN fails
    // every range test.
    m_value = x;
  }
}

// Sets neither flag, even for a whole value: a node made from 3.0 answers false to IsInt.
CScript_Number::CScript_Number(double value) : CScript_Literal(FormatScriptNumber(value)), m_value(value) {}

CScript_Number::CScript_Number(std::int32_t value)
    : CScript_Literal(CString::FromInt(value)), m_value(value), m_int(value), m_isInt(true), m_isUnsigned(true) {}

CScript_Number::CScript_Number(std::uint32_t value)
    : CScript_Literal(CString::FromUInt(value)), m_value(value), m_int(std::int32_t(value)), m_isUnsigned(true) {}

double CScript_Number::GetDouble() const {
  // The signed test must come first, because the int32 constructor sets both flags: -1 read as
  // unsigned would give 4294967295.
  if (m_isInt) return double(m_int);
  if (m_isUnsigned) return double(std::uint32_t(m_int));
  return m_value;
}

#define KOVRIN_SCRIPT_CONSTANT(Name, value) \
  Name::Name() : CScript_Number(double(value)) {}
KOVRIN_SCRIPT_CONSTANT(CScript_PI, 3.141592653589793)
KOVRIN_SCRIPT_CONSTANT(CScript_E, 2.718281828459045)
KOVRIN_SCRIPT_CONSTANT(CScript_LN2, 0.6931471805599453)
KOVRIN_SCRIPT_CONSTANT(CScript_LN10, 2.302585092994046)
KOVRIN_SCRIPT_CONSTANT(CScript_LOG2E, 1.4426950408889634)
KOVRIN_SCRIPT_CONSTANT(CScript_LOG10E, 0.4342944819032518)
KOVRIN_SCRIPT_CONSTANT(CScript_SQRT2, 1.4142135623730951)
KOVRIN_SCRIPT_CONSTANT(CScript_SQRT1_2, 0.7071067811865476)
KOVRIN_SCRIPT_CONSTANT(CScript_NaN, std::numeric_limits<double>::quiet_NaN())
#undef KOVRIN_SCRIPT_CONSTANT

CScript_Property::CScript_Property(const CString& name)
    : CScript_Id(name), m_propertyIndex(GetMovieClipPropertyIndex(name)) {}

CScript_PackageAndClass::CScript_PackageAndClass(const CString& qualifiedName) : CScript_Id(qualifiedName) {
  // The later of the two separators wins: "flash.geom.Point" splits at 10 into "flash.geom" and
  // "Point". Without a separator the package name stays empty.
  const int split = std::max(qualifiedName.ReverseFind(u'.'), qualifiedName.ReverseFind(u'/'));
  if (split >= 0) {
    m_packageName = qualifiedName.Left(split);
    m_className = qualifiedName.Mid(split + 1);
  } else {
    m_className = qualifiedName;
  }
}

CScript_Function::CScript_Function(const CString& name, const CScriptNodeArray& parameters,
                                   const std::vector<CString>& parameterTypes, const CScriptNodeArray& defaults,
                                   bool isGetter, bool isSetter)
    : m_isGetter(isGetter),
      m_isSetter(isSetter),
      m_parameters(parameters),
      m_parameterTypes(parameterTypes),
      m_defaults(defaults),
      m_name(name) {
  // Parameters and defaults count towards the depth. The body, the rest parameter and the return
  // type are added by their setters, each of which reports its own child.
  for (const CScriptHandle& h : m_parameters) NoteChild(h);
  for (const CScriptHandle& h : m_defaults) NoteChild(h);
}

void CScript_Function::SetBody(const CScriptHandle& body) {
  m_body = body;
  NoteChild(body);
}

void CScript_Function::SetRestParameter(const CScriptHandle& rest) {
  m_restParameter = rest;
  NoteChild(rest);
}

void CScript_Function::SetReturnType(const CScriptHandle& type) {
  m_returnType = type;
  NoteChild(type);
}
