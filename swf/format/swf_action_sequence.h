// A small writer of inline action sequences over the SWF writer: pushes,
// register stores (below SWF 5 on the temporaries that stand in for the
// registers: a store is prepared by pushing the temporary's path before the
// value), branches, and the count of bytes written so far in `n`.
#pragma once

#include "swf/format/swf_writer.h"

struct SActionSequence {
  CSwf& w;
  int n = 0;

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
  void Equals() { n += w.ActionEqualsForVersion(); }
  void StrEquals() { n += w.ActionStringEqualsForVersion(); }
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
