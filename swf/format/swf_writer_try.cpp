// Exception blocks of SWF 7: the Try record, then the try, catch and
// finally blocks one after another, each size written once its block ends;
// and the import aliases of scripts.
#include <algorithm>

#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/format/swf_writer_state.h"

namespace {

// A block size that does not fit its field marks the writer as overflowed,
// as a branch out of range does.
void PatchSize(CSwf& w, LONG field, LONG size, bool& overflow) {
  if (field < 0) return;
  if (size < 0 || size > 0xFFFF) overflow = true;
  BYTE* p = w.PointerAt(field);
  p[0] = BYTE(size);
  p[1] = BYTE(size >> 8);
}

}  // namespace

int CSwf::ActionTry(SSwfTryBlock& block, int flags, const CString& catchName, int catchRegister) {
  block = SSwfTryBlock();
  if (!Writable()) return 0;
  const int n = BeginAction(SwfAction::kTry);
  WriteU8(DWORD(flags & 0x07));
  block.trySizeField = GetPosition();
  WriteU16(0);
  block.catchSizeField = GetPosition();
  WriteU16(0);
  block.finallySizeField = GetPosition();
  WriteU16(0);
  if (flags & 4) WriteU8(DWORD(catchRegister & 0xFF));
  else WriteString(catchName);
  EndAction();
  return n;
}

int CSwf::BeginTryBody(SSwfTryBlock& block) {
  if (!Writable()) return 0;
  const int n = FlushPendingActions();
  block.tryStart = GetPosition();
  block.catchEnds.clear();
  return n;
}

int CSwf::EndTryBlock(SSwfTryBlock& block, bool hasClauses) {
  if (!Writable() || block.tryStart < 0) return 0;
  int n = FlushPendingActions();
  if (hasClauses) n += ActionJumpRecorded(&block.catchEnds);
  n += FlushPendingActions();
  PatchSize(*this, block.trySizeField, GetPosition() - block.tryStart, m_bOverflow);
  block.catchStart = GetPosition();
  return n;
}

int CSwf::BeginTypedCatch(SSwfTryBlock& block) {
  if (!Writable()) return 0;
  int n = FlushPendingActions();
  if (block.pendingTest >= 0) n += PatchBranchHere(block.pendingTest);
  block.pendingTest = -1;
  return n;
}

int CSwf::EmitCatchTypeTest(SSwfTryBlock& block, const CString& name) {
  if (!Writable()) return 0;
  int n = ActionPushRegister(0);
  n += ActionCastOp();
  n += ActionStoreRegister(1);
  n += ActionPushNull();
  n += ActionEquals2();
  n += ActionIf(block.pendingTest);
  n += ActionPushString(name);
  n += ActionPushRegister(1);
  n += ActionDefineLocal();
  return n;
}

int CSwf::BeginCatchAll(SSwfTryBlock& block, const CString& name, bool inRegister) {
  if (!Writable()) return 0;
  int n = FlushPendingActions();
  if (block.pendingTest >= 0) n += PatchBranchHere(block.pendingTest);
  block.pendingTest = -1;
  if (inRegister) {
    n += ActionPushString(name);
    n += ActionPushRegister(0);
    n += ActionDefineLocal();
  }
  return n;
}

int CSwf::EndCatchClause(SSwfTryBlock& block, bool jumpToEnd) {
  if (!Writable() || !jumpToEnd) return 0;
  return ActionJumpRecorded(&block.catchEnds);
}

int CSwf::EmitRethrow(SSwfTryBlock& block) {
  if (!Writable()) return 0;
  int n = FlushPendingActions();
  if (block.pendingTest >= 0) n += PatchBranchHere(block.pendingTest);
  block.pendingTest = -1;
  n += ActionPushRegister(0);
  n += ActionThrow();
  return n;
}

int CSwf::EndCatchBlock(SSwfTryBlock& block) {
  if (!Writable() || block.catchStart < 0) return 0;
  int n = FlushPendingActions();
  if (block.pendingTest >= 0) n += PatchBranchHere(block.pendingTest);
  block.pendingTest = -1;
  for (LONG field : block.catchEnds) n += PatchBranchHere(field);
  block.catchEnds.clear();
  n += FlushPendingActions();
  PatchSize(*this, block.catchSizeField, GetPosition() - block.catchStart, m_bOverflow);
  block.finallyStart = GetPosition();
  return n;
}

int CSwf::PatchJumpHere(SSwfTryBlock& block) {
  if (!Writable() || block.finallyStart < 0) return 0;
  const int n = FlushPendingActions();
  PatchSize(*this, block.finallySizeField, GetPosition() - block.finallyStart, m_bOverflow);
  return n;
}

// ---- import aliases ------------------------------------------------------------------------

void CSwf::PopImportAliases(int n) {
  auto& names = m_actions->aliasNames;
  auto& values = m_actions->aliasValues;
  const size_t keep = n <= 0 ? names.size() : names.size() - std::min(names.size(), size_t(n));
  names.resize(keep);
  values.resize(keep);
}

bool CSwf::FindImportAlias(const CString& shortName, CString& qualifiedName) const {
  const auto& names = m_actions->aliasNames;
  for (size_t i = names.size(); i-- > 0;) {
    if (names[i] == shortName) {
      qualifiedName = m_actions->aliasValues[i];
      return true;
    }
  }
  return false;
}
