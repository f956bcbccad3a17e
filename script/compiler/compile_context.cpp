#include "script/compiler/compile_context.h"

#include <climits>
#include <cmath>

#include "swf/format/swf_writer.h"

int CScriptCompileContext::Version() const { return writer ? writer->GetSwfVersion() : 0; }

void CScriptCompileContext::SetConstant(const CString& name, const CScriptHandle& value) {
  if (openDeclarationScopes > 0) {
    DeclarationChange change;
    change.name = name;
    const auto it = constants.find(name);
    change.existed = it != constants.end();
    if (change.existed) change.constant = it->second;
    declarationChanges.push_back(std::move(change));
  }
  constants[name] = value;
}

void CScriptCompileContext::SetNameText(const CString& name, const CString& type) {
  if (openDeclarationScopes > 0) {
    DeclarationChange change;
    change.isType = true;
    change.name = name;
    const auto it = nameTexts.find(name);
    change.existed = it != nameTexts.end();
    if (change.existed) change.type = it->second;
    declarationChanges.push_back(std::move(change));
  }
  nameTexts[name] = type;
}

CScopedDeclarations::CScopedDeclarations(CScriptCompileContext& ctx)
    : m_ctx(ctx), m_mark(ctx.declarationChanges.size()) {
  ++ctx.openDeclarationScopes;
}

CScopedDeclarations::~CScopedDeclarations() {
  auto& changes = m_ctx.declarationChanges;
  // Newest first, so that a name changed twice ends with its first value.
  while (changes.size() > m_mark) {
    CScriptCompileContext::DeclarationChange& change = changes.back();
    if (change.isType) {
      if (change.existed) {
        m_ctx.nameTexts[change.name] = std::move(change.type);
      } else {
        m_ctx.nameTexts.erase(change.name);
      }
    } else if (change.existed) {
      m_ctx.constants[change.name] = std::move(change.constant);
    } else {
      m_ctx.constants.erase(change.name);
    }
    changes.pop_back();
  }
  --m_ctx.openDeclarationScopes;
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

