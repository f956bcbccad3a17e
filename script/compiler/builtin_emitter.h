// A small writer of the built-in families' inline code: arguments, registers
// (below SWF 5 the temporaries that stand in for them: a store is prepared
// by pushing the temporary's path before the value), branches and counts.
#pragma once

#include "script/compiler/compile_context.h"
#include "script/frontend/script_node.h"
#include "swf/format/swf_writer.h"

struct BuiltinEmitter {
  CScriptCompileContext& ctx;
  CSwf& w;
  int n = 0;

  explicit BuiltinEmitter(CScriptCompileContext& c) : ctx(c), w(*c.writer) {}

  void Value(CScript& node) { n += node.EmitValue(ctx); }
  void Value(const CScriptHandle& node) { n += node->EmitValue(ctx); }
  void Int(LONG v) { n += w.ActionPushInteger(v); }
  void Num(double v) { n += w.ActionPushNumber(v); }
  void Str(const CString& s) { n += w.ActionPushString(s); }
  void Bool(bool v) { n += w.ActionPushBoolean(v); }
  void Reg(int r) { n += w.ActionPushRegister(r); }
  void Prepare(int r) { w.PushTempVariablePath(r); }
  void StoreKeep(int r) { n += w.ActionStoreRegister(r); }
  void StorePop(int r) { n += w.ActionStoreRegisterAndPop(r); }
  // register r := what `value` pushes.
  template <class F>
  void Store(int r, F&& value) {
    Prepare(r);
    value();
    StorePop(r);
  }
  void Act(int (CSwf::*action)()) { n += (w.*action)(); }
  LONG If() {
    LONG field = -1;
    n += w.ActionIf(field);
    return field;
  }
  LONG Jump() {
    LONG field = -1;
    n += w.ActionJump(field);
    return field;
  }
  void Here(LONG field) { n += w.PatchBranchHere(field); }
  LONG Mark() {
    n += w.FlushPendingActions();
    return w.GetPosition();
  }
  void JumpBack(LONG target) {
    LONG field = -1;
    n += w.ActionJump(field);
    n += w.PatchBranch(target, field);
  }
};
