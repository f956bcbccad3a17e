#include "script/compiler/compile_context.h"

#include <climits>
#include <cmath>

#include "swf/format/swf_writer.h"

int CScriptCompileContext::Version() const { return writer ? writer->GetSwfVersion() : 0; }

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

