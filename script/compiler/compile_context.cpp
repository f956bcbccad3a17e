#include "script/compiler/compile_context.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "script/frontend/script_names.h"
#include "swf/format/swf_writer.h"

int CScriptCompileContext::Version() const { return writer ? writer->GetSwfVersion() : 0; }

// Without a writer names compare exactly, as from SWF 7.
bool ScriptNamesEqualInContext(const CString& a, const CString& b, const CScriptCompileContext* ctx) {
  return ScriptNamesEqual(a, b, ctx ? ctx->Version() : 0);
}

bool IsReservedVariableName(const CString& name, std::u16string_view reserved, const CScriptCompileContext* ctx) {
  // Most names differ in length or in their first letter: those are not
  // folded.
  if (size_t(name.GetLength()) != reserved.size() || (name[0] | 0x20) != (reserved[0] | 0x20)) return false;
  return ScriptNamesEqualInContext(name, CString(reserved), ctx);
}

namespace {

using DeclarationChange = CScriptCompileContext::DeclarationChange;

// Sets a constant or a declared type, noting for an open scope the value
// the name had before (in `slot` of the change) or that it had none.
template <class Value>
void SetDeclared(CScriptCompileContext& ctx, std::map<CString, Value>& map, const CString& name, const Value& value,
                 bool isType, Value DeclarationChange::*slot) {
  if (ctx.openDeclarationScopes > 0) {
    DeclarationChange change;
    change.isType = isType;
    change.name = name;
    const auto it = map.find(name);
    change.existed = it != map.end();
    if (change.existed) change.*slot = it->second;
    ctx.declarationChanges.push_back(std::move(change));
  }
  map[name] = value;
}

template <class Value>
void TakeBack(std::map<CString, Value>& map, DeclarationChange& change, Value DeclarationChange::*slot) {
  if (change.existed) {
    map[change.name] = std::move(change.*slot);
  } else {
    map.erase(change.name);
  }
}

}  // namespace

void CScriptCompileContext::SetConstant(const CString& name, const CScriptHandle& value) {
  SetDeclared(*this, constants, name, value, false, &DeclarationChange::constant);
}

void CScriptCompileContext::SetNameText(const CString& name, const CString& type) {
  SetDeclared(*this, nameTexts, name, type, true, &DeclarationChange::type);
}

CScopedDeclarations::CScopedDeclarations(CScriptCompileContext& ctx)
    : m_ctx(ctx), m_mark(ctx.declarationChanges.size()) {
  ++ctx.openDeclarationScopes;
}

CScopedDeclarations::~CScopedDeclarations() {
  auto& changes = m_ctx.declarationChanges;
  // Newest first, so that a name changed twice ends with its first value.
  while (changes.size() > m_mark) {
    DeclarationChange& change = changes.back();
    if (change.isType) {
      TakeBack(m_ctx.nameTexts, change, &DeclarationChange::type);
    } else {
      TakeBack(m_ctx.constants, change, &DeclarationChange::constant);
    }
    changes.pop_back();
  }
  --m_ctx.openDeclarationScopes;
}

CStatementMark::CStatementMark(CScriptCompileContext& ctx) : m_ctx(ctx) {
  m_active = ctx.mode == 0 && ctx.writer;
  if (!m_active) return;
  m_mark = ctx.writer->MarkActions();
  m_loops = ctx.loops.size();
}

bool CStatementMark::Rewind() {
  if (!m_active || m_ctx.loops.size() != m_loops) return false;
  if (!m_ctx.writer->RewindActions(m_mark)) return false;
  const LONG from = m_mark.position;
  auto drop = [from](std::vector<LONG>& fields) {
    fields.erase(std::remove_if(fields.begin(), fields.end(), [from](LONG at) { return at >= from; }), fields.end());
  };
  drop(m_ctx.returnJumps);
  for (CScriptCompileContext::Loop& loop : m_ctx.loops) {
    drop(loop.breaks);
    drop(loop.continues);
    if (loop.continueTarget >= from) loop.continueTarget = -1;
  }
  m_ctx.valueCount = 0;
  return true;
}

int BalanceStack(CScriptCompileContext& ctx, int wanted) {
  if (ctx.mode != 0 || !ctx.ok || !ctx.writer) {
    ctx.valueCount = wanted;
    return 0;
  }
  int n = 0;
  while (ctx.valueCount > wanted) {
    n += ctx.writer->ActionPop();
    --ctx.valueCount;
  }
  while (ctx.valueCount < wanted) {
    n += ctx.writer->ActionPushUndefined();
    ++ctx.valueCount;
  }
  return n;
}

int PushScriptValue(CSwf& w, const CQJValue& v) {
  int n = 0;
  switch (v.GetKind()) {
    case CQJValue::kBool:
      n += w.ActionPushBoolean(v.ToBoolean());
      break;
    case CQJValue::kUnsigned: {
      const DWORD u = v.ToUInt();
      if (u > DWORD(INT_MAX)) {
        n += w.ActionPushNumber(double(u));
      } else {
        n += w.ActionPushInteger(LONG(u));
      }
      break;
    }
    case CQJValue::kInt:
      n += w.ActionPushInteger(v.ToInt());
      break;
    case CQJValue::kNumber:
      n += w.ActionPushNumber(v.ToNumber());
      break;
    case CQJValue::kUndefined:
      n += w.ActionPushUndefined();
      break;
    default:
      if (v.IsNull()) {
        n += w.ActionPushNull();
      } else {
        n += w.ActionPushString(v.ToString());
      }
      break;
  }
  return n;
}

