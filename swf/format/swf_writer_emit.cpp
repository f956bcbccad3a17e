// Action bytecode emission: one operation per SWF action or small idiom,
// the pushes with their constant pool, branches, loops, function blocks,
// and the DoAction and DoInitAction tags. Every operation answers the
// number of action records it began.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/util/player_numbers.h"
#include "model/util/script_text.h"
#include "model/util/target_paths.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/format/swf_writer_state.h"

// ---- pending state ----------------------------------------------------------------

int CSwf::FlushPendingActions() {
  if (!Writable()) return 0;
  int n = 0;
  // With the push closed, the next value starts a record of its own. Otherwise a value could join
  // a push begun before a branch landing, and a jump to that landing would miss it.
  m_actions->pushOpen = false;
  // Code that reads possibly undefined values on purpose raises the stack
  // depth: the debug resolver must not report those reads.
  if (!m_actions->writingResolver) {
    // The pair acts on changes alone: depth going from 0 to 1 takes the resolver out, further
    // nesting writes nothing, and the return to 0 puts it back.
    if (m_actions->stackDepth > 0 && !m_actions->resolverRemoved) {
      n += ActionSupportSequenceA();
    } else if (m_actions->stackDepth <= 0 && m_actions->resolverRemoved) {
      n += ActionSupportSequenceB();
    }
  }
  if (m_actions->restorePending) {
    // The flag is lowered before anything is emitted, so the records written below do not find the
    // same restore pending again.
    m_actions->restorePending = false;
    // The active target is read before the level is popped, because it is compared afterwards with
    // the level that comes to the top.
    const CString active = m_actions->currentTarget;
    const bool activeUnknown = active == CString(u"?");
    PopTargetLevel();
    const CString top = GetTopTarget();
    // The name "?" marks a target known only while the movie plays. SetTarget cannot name it, so
    // SetTarget2 is used, which takes the target from the stack.
    if (top == CString(u"?")) {
      n += BeginAction(SwfAction::kSetTarget2);
      EndAction();
      m_actions->targetSet = true;
      m_actions->currentTarget = top;
    } else if (activeUnknown || active != top) {
      n += EmitSetTarget(top);
    }
    // The level just popped is pushed again, so that a later restore still has one to pop.
    if (m_actions->duplicateAfterRestore) {
      PushTargetLevel();
      m_actions->duplicateAfterRestore = false;
    }
  }
  return n;
}

// The debug resolver taken out of "_global" (the resolver-removed flag
// raised)...
int CSwf::ActionSupportSequenceA() {
  // The flag is raised even below SWF 6, where nothing is written. FlushPendingActions then sees
  // the change as done and does not ask again for the same depth.
  m_actions->resolverRemoved = true;
  if (m_nSwfVersion < 6) return 0;
  m_actions->writingResolver = true;
  int n = PushTargetObjectCounted(CString(u"_global"));
  n += ActionPushString(CString(u"__resolve"));
  n += ActionDelete();
  // Delete leaves its success flag on the stack, which has to go for the sequence to be
  // stack-neutral.
  n += ActionPop();
  m_actions->writingResolver = false;
  return n;
}

// ...and put back from "__debugResolve" (the flag lowered).
int CSwf::ActionSupportSequenceB() {
  m_actions->resolverRemoved = false;
  if (m_nSwfVersion < 6) return 0;
  m_actions->writingResolver = true;
  // The object and member name go below the value for the closing SetMember. The value is read
  // from the second member of the same object, and nothing stays on the stack.
  int n = PushTargetObjectCounted(CString(u"_global"));
  n += ActionPushString(CString(u"__resolve"));
  n += PushTargetObjectCounted(CString(u"_global"));
  n += ActionPushString(CString(u"__debugResolve"));
  n += ActionGetMember();
  n += ActionSetMember();
  m_actions->writingResolver = false;
  return n;
}

// PushTargetObject gives no count, so a moved write position is taken as one record and an unmoved
// one as none.
int CSwf::PushTargetObjectCounted(const CString& target) {
  const LONG before = GetCurrentPosition(true);
  PushTargetObject(target);
  return GetCurrentPosition(true) != before ? 1 : 0;
}

int CSwf::EmitSetTarget(const CString& path) {
  const CString relative = MakeRelativeTargetPath(path);
  int n = 0;
  if (Writable()) {
    n = BeginAction(SwfAction::kSetTarget);
    WriteString(relative);
    EndAction();
  }
  // The tracked target changes even when nothing could be written. An empty relative path counts
  // as no target set, a non-empty one as set.
  SetCurrentTargetName(relative);
  m_actions->targetSet = !relative.IsEmpty();
  return n;
}

// Pending records are flushed before the position is read, so they stay outside the block that
// starts there.
LONG CSwf::BeginActionBlock() {
  FlushPendingActions();
  return GetPosition();
}

// ---- pushes -------------------------------------------------------------------------

int CSwf::ActionPushInteger(LONG v) {
  if (!Writable()) return 0;
  if (m_nSwfVersion < 5) {
    const CString text = CString::FromInt(v);
    // From four characters on, a float (four bytes) is shorter than the text with its closing
    // zero. At six characters the largest value is 999999, which a float holds exactly. So 12 goes
    // out as text, 1234 as a float and 1234567 as text again.
    if (text.GetLength() >= 4 && text.GetLength() <= 6) return ActionPushNumber(double(v));
    return ActionPushString(text);
  }
  const int n = BeginPushValue(7);
  WriteU32(DWORD(v));
  EndPushValue();
  return n;
}

int CSwf::ActionPushNumber(double v) {
  if (!Writable()) return 0;
  if (m_nSwfVersion < 5) {
    // The text the player writes for the number, so that the value shows
    // as the number the player works out would.
    const CString text = CString::FromUtf8(NumberToText(v));
    const float f = float(v);
    // NaN and the infinities are floats too: as text an SWF 4 player would
    // read them as 0.
    if (!std::isfinite(v) || (double(f) == v && text.GetLength() >= 4 && text.GetLength() <= 8))
      return ActionPushFloat(f);
    return ActionPushString(text);
  }
  const int n = BeginPushValue(6);
  WriteActionDouble(v);
  EndPushValue();
  return n;
}

int CSwf::ActionPushBoolean(bool v) {
  if (!Writable()) return 0;
  if (m_nSwfVersion < 5) return ActionPushInteger(v ? 1 : 0);
  const int n = BeginPushValue(5);
  WriteU8(v ? 1 : 0);
  EndPushValue();
  return n;
}

int CSwf::ActionPushNull() {
  if (!Writable()) return 0;
  // SWF 4 has no null push type, so a string stands in. From SWF 5 on the type code is the whole
  // value, hence no write between begin and end.
  if (m_nSwfVersion < 5) return ActionPushString(CString());
  const int n = BeginPushValue(2);
  EndPushValue();
  return n;
}

int CSwf::ActionPushUndefined() {
  if (!Writable()) return 0;
  if (m_nSwfVersion < 5) return ActionPushString(CString());
  const int n = BeginPushValue(3);
  EndPushValue();
  return n;
}

// Below SWF 5 there are no registers: a variable on "_level0", named from the register number,
// stands in. Reading it counts as two records if the position moved. In later versions the low
// byte of the number is written.
int CSwf::ActionPushRegister(int n) {
  if (!Writable()) return 0;
  if (m_nSwfVersion < 5) {
    const LONG before = GetCurrentPosition(true);
    GetVariableInTarget(CString(u"_level0"), FormatTempName(n));
    return GetCurrentPosition(true) != before ? 2 : 0;
  }
  const int begun = BeginPushValue(4);
  WriteU8(DWORD(n & 0xFF));
  EndPushValue();
  return begun;
}

int CSwf::ActionPushIntAsFloat(int n) {
  ActionPushFloat(float(n));
  return 1;
}

// The path goes below the index, the order in which GetProperty and SetProperty expect their
// target and property.
int CSwf::PushStringAndInt(const CString& target, int n) {
  return ActionPushString(MakeRelativeTargetPath(target)) + ActionPushFloat(float(n));
}

// A divisor of 1 is left out together with the division: 3 and 4 give two pushes and a divide for
// 0.75, while 7 and 1 give a single push of 7.
int CSwf::ActionPushRatio(LONG a, LONG b) {
  int n = ActionPushInteger(a);
  if (b != 1) {
    n += ActionPushInteger(b);
    n += ActionDivide();
  }
  return n;
}

int CSwf::PushJoinedTargetPath(const CString& base, const CString& path, const CString& separator) {
  return ActionPushString(JoinTargetPath(base, path, separator));
}

// ---- one-byte actions ------------------------------------------------------------------

int CSwf::ActionNextFrame() { return Simple(SwfAction::kNextFrame); }
int CSwf::ActionPreviousFrame() { return Simple(SwfAction::kPreviousFrame); }
int CSwf::ActionPlay() { return Simple(SwfAction::kPlay); }
int CSwf::ActionStop() { return Simple(SwfAction::kStop); }
int CSwf::ActionToggleQuality() { return Simple(SwfAction::kToggleQuality); }
int CSwf::ActionStopSounds() { return Simple(SwfAction::kStopSounds); }
int CSwf::ActionAdd() { return Simple(SwfAction::kAdd); }
int CSwf::ActionSubtract() { return Simple(SwfAction::kSubtract); }
int CSwf::ActionMultiply() { return Simple(SwfAction::kMultiply); }
int CSwf::ActionDivide() { return Simple(SwfAction::kDivide); }
int CSwf::ActionEquals() { return Simple(SwfAction::kEquals); }
int CSwf::ActionLess() { return Simple(SwfAction::kLess); }
int CSwf::ActionAnd() { return Simple(SwfAction::kAnd); }
int CSwf::ActionOr() { return Simple(SwfAction::kOr); }
int CSwf::ActionNot() { return Simple(SwfAction::kNot); }
int CSwf::ActionStringEquals() { return Simple(SwfAction::kStringEquals); }
int CSwf::ActionStringLength() { return Simple(SwfAction::kStringLength); }
int CSwf::ActionToInteger() { return Simple(SwfAction::kToInteger); }
int CSwf::ActionStringAdd() { return Simple(SwfAction::kStringAdd); }
int CSwf::ActionGetProperty() { return Simple(SwfAction::kGetProperty); }
int CSwf::ActionSetProperty() { return Simple(SwfAction::kSetProperty); }
int CSwf::ActionCloneSprite() { return Simple(SwfAction::kCloneSprite); }
int CSwf::ActionRemoveSprite() { return Simple(SwfAction::kRemoveSprite); }
// Answers 0 and writes nothing when trace output is not kept; no record then takes the message off
// the stack.
int CSwf::ActionTrace() { return IsTraceOutputKept() ? Simple(SwfAction::kTrace) : 0; }
int CSwf::ActionStartDrag() { return Simple(SwfAction::kStartDrag); }
int CSwf::ActionEndDrag() { return Simple(SwfAction::kEndDrag); }
int CSwf::ActionStringLess() { return Simple(SwfAction::kStringLess); }
int CSwf::ActionThrow() { return Simple(SwfAction::kThrow); }
int CSwf::ActionCastOp() { return Simple(SwfAction::kCastOp); }
// FSCommand2 depends on its own switch, not on the SWF version, and yields no record when that is
// off.
int CSwf::ActionFSCommand2() { return m_bFSCommand2 ? Simple(0x2D) : 0; }
int CSwf::ActionRandomNumber() { return Simple(SwfAction::kRandomNumber); }
int CSwf::ActionMBStringLength() { return Simple(SwfAction::kMBStringLength); }
int CSwf::ActionCharToAscii() { return Simple(SwfAction::kCharToAscii); }
int CSwf::ActionAsciiToChar() { return Simple(SwfAction::kAsciiToChar); }
int CSwf::ActionGetTime() { return Simple(SwfAction::kGetTime); }
int CSwf::ActionMBStringExtract() { return Simple(SwfAction::kMBStringExtract); }
int CSwf::ActionMBCharToAscii() { return Simple(SwfAction::kMBCharToAscii); }
int CSwf::ActionMBAsciiToChar() { return Simple(SwfAction::kMBAsciiToChar); }
int CSwf::ActionDefineLocal() { return Simple(SwfAction::kDefineLocal); }
int CSwf::ActionCallFunction() { return Simple(SwfAction::kCallFunction); }
int CSwf::ActionReturn() { return Simple(SwfAction::kReturn); }
int CSwf::ActionModulo() { return Simple5(SwfAction::kModulo); }
int CSwf::ActionNewObject() { return Simple(SwfAction::kNewObject); }
int CSwf::ActionDefineLocal2() { return Simple(SwfAction::kDefineLocal2); }
int CSwf::ActionInitArray() { return Simple(SwfAction::kInitArray); }
int CSwf::ActionInitObject() { return Simple(SwfAction::kInitObject); }
int CSwf::ActionTypeOf() { return Simple(SwfAction::kTypeOf); }
int CSwf::ActionTargetPath() { return Simple(SwfAction::kTargetPath); }
int CSwf::ActionEnumerate() { return Simple(SwfAction::kEnumerate); }
int CSwf::ActionAdd2() { return Simple5(SwfAction::kAdd2); }
int CSwf::ActionLess2() { return Simple(SwfAction::kLess2); }
int CSwf::ActionEquals2() { return Simple(SwfAction::kEquals2); }
int CSwf::ActionToString() { return Simple5(SwfAction::kToString); }
int CSwf::ActionPushDuplicate() { return Simple5(SwfAction::kPushDuplicate); }
int CSwf::ActionStackSwap() { return Simple5(SwfAction::kStackSwap); }
int CSwf::ActionCallMethod() { return Simple(SwfAction::kCallMethod); }
int CSwf::ActionNewMethod() { return Simple(SwfAction::kNewMethod); }
int CSwf::ActionInstanceOf() { return Simple(SwfAction::kInstanceOf); }
int CSwf::ActionEnumerate2() { return Simple(SwfAction::kEnumerate2); }
int CSwf::ActionBitAnd() { return Simple5(SwfAction::kBitAnd); }
int CSwf::ActionBitOr() { return Simple5(SwfAction::kBitOr); }
int CSwf::ActionBitXor() { return Simple5(SwfAction::kBitXor); }
int CSwf::ActionBitLShift() { return Simple5(SwfAction::kBitLShift); }
int CSwf::ActionBitRShift() { return Simple5(SwfAction::kBitRShift); }
int CSwf::ActionBitURShift() { return Simple5(SwfAction::kBitURShift); }
int CSwf::ActionStrictEquals() { return Simple(SwfAction::kStrictEquals); }
int CSwf::ActionGreater() { return Simple(SwfAction::kGreater); }
int CSwf::ActionStringGreater() { return Simple(SwfAction::kStringGreater); }
int CSwf::ActionExtends() { return Simple(SwfAction::kExtends); }

int CSwf::ActionIncrement() {
  if (m_nSwfVersion >= 5) return Simple(SwfAction::kIncrement);
  // SWF 4 has no increment action; a pushed 1 and the numeric add do the same in two records.
  return ActionPushInteger(1) + ActionAdd();
}

int CSwf::ActionDecrement() {
  if (m_nSwfVersion >= 5) return Simple(SwfAction::kDecrement);
  return ActionPushInteger(1) + ActionSubtract();
}

int CSwf::ActionToNumber() {
  if (m_nSwfVersion >= 5) return Simple(SwfAction::kToNumber);
  // Adding 0 leaves the amount alone but makes the result numeric, which is all the conversion has
  // to do.
  return ActionPushInteger(0) + ActionAdd();
}

int CSwf::ActionEqualsForVersion() { return m_nSwfVersion >= 5 ? ActionEquals2() : ActionEquals(); }
int CSwf::ActionLessForVersion() { return m_nSwfVersion >= 5 ? ActionLess2() : ActionLess(); }
// The two forms differ for numbers: Add2 makes 3 of 1 and 2, while StringAdd joins them to "12".
// Where a sum is wanted in SWF 4, ActionAdd is the one to use.
int CSwf::ActionAddForVersion() { return m_nSwfVersion >= 5 ? ActionAdd2() : ActionStringAdd(); }
int CSwf::ActionStringEqualsForVersion() { return m_nSwfVersion >= 5 ? ActionEquals2() : ActionStringEquals(); }
// Two negations turn a value into a plain truth value: 5 becomes false, then true.
int CSwf::ActionNotNot() { return ActionNot() + ActionNot(); }

// ---- actions with a payload ---------------------------------------------------------------

int CSwf::ActionGotoFrame(int frame) {
  if (!Writable()) return 0;
  const int n = BeginAction(SwfAction::kGotoFrame);
  WriteU16(DWORD(frame));
  EndAction();
  return n;
}

int CSwf::ActionGetURL(const CString& url, const CString& target) {
  if (!Writable()) return 0;
  const int n = BeginAction(SwfAction::kGetURL);
  WriteString(url);
  WriteString(target);
  EndAction();
  return n;
}

int CSwf::ActionStoreRegister(int n) {
  if (!Writable()) return 0;
  if (m_nSwfVersion < 5) {
    ActionSetVariable();
    ActionPushRegister(n);
    return 0;
  }
  const int begun = BeginAction(SwfAction::kStoreRegister);
  WriteU8(DWORD(n & 0xFF));
  EndAction();
  return begun;
}

// The SWF 4 form needs no pop, since SetVariable has already taken the value. The later form drops
// the copy that StoreRegister leaves.
int CSwf::ActionStoreRegisterAndPop(int n) {
  if (!Writable()) return 0;
  if (m_nSwfVersion < 5) {
    ActionSetVariable();
    return 0;
  }
  const int begun = BeginAction(SwfAction::kStoreRegister);
  WriteU8(DWORD(n & 0xFF));
  EndAction();
  return begun + ActionPop();
}

// Writes the texts collected under the key as a pool at the start of that key's block. The callers
// here use -1 for frame actions, -2 for a handler and the sprite id for init actions. It has to
// run when the block is finished: fields recorded earlier as absolute positions would be off by
// the pool's length afterwards.
int CSwf::ActionConstantPool(int key) {
  if (!Writable() || m_nSwfVersion < 5) return 0;
  auto pool = m_actions->pools.find(key);
  if (pool == m_actions->pools.end() || pool->second.texts.empty()) return 0;
  const LONG blockStart = GetConstantPoolStart(key);
  int n = FlushPendingActions();
  const LONG at = GetPosition();
  // Without a valid start at or before the current position there is no block to put the pool in
  // front of. Records flushed just above still count.
  if (blockStart < 0 || blockStart > at) return n;
  n += BeginAction(SwfAction::kConstantPool);
  // The count field has 16 bits, so texts past the 65535th are not written.
  const size_t count = std::min<size_t>(pool->second.texts.size(), 0xFFFF);
  WriteU16(DWORD(count));
  for (size_t i = 0; i < count; ++i) WriteString(pool->second.texts[i]);
  EndAction();
  // The pool stands first in its block although it is written last; the
  // block's own branches are relative and stay valid.
  const LONG end = GetPosition();
  const size_t length = size_t(end - at);
  BYTE* base = GetBufferData();
  // The pool is copied aside because the move below overwrites the place where it was written.
  // With a block from 100 to 160 and a pool of 20 bytes, the 60 block bytes move to 120 and the
  // pool lands at 100.
  std::vector<BYTE> action(base + at, base + end);
  std::memmove(base + blockStart + length, base + blockStart, size_t(at - blockStart));
  std::memcpy(base + blockStart, action.data(), length);
  // The bytes have moved, so what was remembered about the last action no longer fits.
  m_actions->lastAction = -1;
  return n;
}

// The operand is a number of actions, not bytes, which is what the record counts answered by these
// methods can supply. It has one byte, so larger counts are cut to their low eight bits.
int CSwf::ActionWaitForFrame2(int skip) {
  if (!Writable()) return 0;
  const int n = BeginAction(SwfAction::kWaitForFrame2);
  WriteU8(DWORD(skip & 0xFF));
  EndAction();
  return n;
}

// The size is not known yet: a zero holds its place and the field position goes back to the caller
// for EndWithBlock. When not writable the position is left untouched, so the caller should start
// it at -1.
int CSwf::ActionWith(LONG& sizePosition) {
  if (!Writable()) return 0;
  const int n = BeginAction(SwfAction::kWith);
  sizePosition = GetPosition();
  WriteU16(0);
  EndAction();
  return n;
}

namespace {
// Writes a 16-bit field low byte first. A value out of range raises the overflow flag, which is
// not lowered here, and its low 16 bits are still stored. 40000 fits as a block size but not as a
// signed branch offset; -32 is stored as E0 FF.
void PatchU16(CSwf& w, LONG field, LONG value, bool isSigned, bool& overflow) {
  if (isSigned ? (value < -0x8000 || value > 0x7FFF) : (value < 0 || value > 0xFFFF)) overflow = true;
  BYTE* p = w.PointerAt(field);
  p[0] = BYTE(value);
  p[1] = BYTE(value >> 8);
}
}  // namespace

int CSwf::EndWithBlock(LONG sizePosition) {
  if (!Writable() || sizePosition < 0) return 0;
  const int n = FlushPendingActions();
  // The size counts from behind the two-byte field: with the field at 50 and the block ending at
  // 72 it is 20.
  PatchU16(*this, sizePosition, GetPosition() - sizePosition - 2, false, m_bOverflow);
  return n;
}

// The offset stays 0 until patched, and such a jump simply goes on with the next action. The
// returned position belongs to the offset field, not to the start of the record.
int CSwf::ActionJump(LONG& fieldPosition) {
  if (!Writable()) return 0;
  const int n = BeginAction(SwfAction::kJump);
  fieldPosition = GetPosition();
  WriteU16(0);
  EndAction();
  return n;
}

// Takes the condition off the stack whether or not the branch is taken, so both paths go on with
// the same depth.
int CSwf::ActionIf(LONG& fieldPosition) {
  if (!Writable()) return 0;
  const int n = BeginAction(SwfAction::kIf);
  fieldPosition = GetPosition();
  WriteU16(0);
  EndAction();
  return n;
}

int CSwf::ActionGetURL2(int method) {
  if (!Writable()) return 0;
  const int n = BeginAction(SwfAction::kGetURL2);
  WriteU8(DWORD(method & 0xFF));
  EndAction();
  return n;
}

int CSwf::ActionCall() {
  if (!Writable()) return 0;
  const int n = BeginAction(SwfAction::kCall);
  EndAction();
  return n;
}

int CSwf::ActionGotoFrame2(bool play) {
  if (!Writable()) return 0;
  const int n = BeginAction(SwfAction::kGotoFrame2);
  WriteU8(play ? 1 : 0);
  EndAction();
  return n;
}

// ---- branches and loops ----------------------------------------------------------------------

int CSwf::ActionJumpRecorded(std::vector<LONG>* list) {
  // The -1 tells whether a jump was really written; a field that does not exist must not enter the
  // list. With a null list the offset stays 0 unless someone else patches it.
  LONG field = -1;
  const int n = ActionJump(field);
  if (list && field >= 0) list->push_back(field);
  return n;
}

int CSwf::ActionIfRecorded(std::vector<LONG>* list) {
  LONG field = -1;
  const int n = ActionIf(field);
  if (list && field >= 0) list->push_back(field);
  return n;
}

int CSwf::PatchBranch(LONG target, LONG field) {
  if (!Writable() || field < 0) return 0;
  int n = 0;
  if (m_actions->restorePending) {
    m_actions->restorePending = false;
    n += Simple(SwfAction::kSetTarget2);
  }
  // Offsets count from the end of the field. For a field at 40, a target of 60 gives 18 and a
  // target of 10 gives -32.
  PatchU16(*this, field, target - field - 2, true, m_bOverflow);
  return n;
}

// The flush stands in its own statement, so the position is read after it and the branch lands
// behind the records it wrote.
int CSwf::PatchBranchHere(LONG field) {
  const int n = FlushPendingActions();
  return n + PatchBranch(GetPosition(), field);
}

int CSwf::ActionJumpToLoopStart() {
  // A negative start means that no loop is open. Otherwise the offset comes out negative: start
  // 100 and field 150 give -52.
  if (m_actions->loopStart < 0) return 0;
  LONG field = -1;
  const int n = ActionJump(field);
  if (field >= 0) PatchU16(*this, field, m_actions->loopStart - field - 2, true, m_bOverflow);
  return n;
}

// Sends the collected break branches to the current position and closes their list. For a loop it
// belongs after EndLoop, so that breaks land behind the backward jump. Without an open list there
// is nothing to patch.
int CSwf::EndBreakScope() {
  int n = FlushPendingActions();
  if (std::vector<LONG>* list = CurrentBreakList()) {
    const LONG here = GetPosition();
    for (LONG field : *list) n += PatchBranch(here, field);
  }
  PopBreakList();
  return n;
}

// Opens the continue list and saves the start of the enclosing loop, so loops can nest. It opens
// no break list; that is up to the caller. The flush comes first, as records written after the
// mark would run again on every pass.
int CSwf::MarkLoopStart() {
  const int n = FlushPendingActions();
  PushContinueList();
  m_actions->loopStartStack.push_back(m_actions->loopStart);
  m_actions->loopStart = GetPosition();
  return n;
}

int CSwf::ActionBreakIfTrue() {
  // With no break list open the condition is still popped, because the If it replaces would have
  // taken it too.
  if (!CurrentBreakList()) return ActionPop();
  return ActionIfRecorded(CurrentBreakList());
}

int CSwf::ActionBreakIfFalse() { return ActionNot() + ActionBreakIfTrue(); }

int CSwf::ActionContinue() {
  if (!CurrentContinueList()) return 0;
  return ActionJumpRecorded(CurrentContinueList());
}

int CSwf::ActionContinueIfTrue() {
  // As with breaks, the condition must leave the stack even if there is nothing to continue.
  if (!CurrentContinueList()) return ActionPop();
  return ActionIfRecorded(CurrentContinueList());
}

int CSwf::EndContinueScope() {
  int n = FlushPendingActions();
  if (std::vector<LONG>* list = CurrentContinueList()) {
    const LONG here = GetPosition();
    for (LONG field : *list) n += PatchBranch(here, field);
  }
  PopContinueList();
  return n;
}

int CSwf::EndLoop() {
  int n = ActionJumpToLoopStart();
  n += EndContinueScope();
  PopLoopStart();
  return n;
}

// Turns an if into an if-else. The last branch in the break list is taken out, a jump over the
// else part takes its place, and the old branch is patched to land just behind that jump. The new
// jump waits in the list until EndBreakScope sends it to the end.
int CSwf::JumpOverAndPatchLast() {
  std::vector<LONG>* list = CurrentBreakList();
  if (!list || list->empty()) return 0;
  const LONG taken = list->back();
  // The old entry is removed before the jump is recorded in the same list; otherwise the closing
  // scope would patch the old branch a second time and undo its landing.
  list->pop_back();
  int n = ActionJumpRecorded(list);
  n += PatchBranchHere(taken);
  return n;
}

// ---- functions --------------------------------------------------------------------------------

namespace {
SwfParameterNameReader g_parameterNameReader = nullptr;
}

// Installs the hook that maps parameter names as ActionDefineFunction writes them; with null they
// are written unchanged. The previous hook is returned so that the caller can put it back.
SwfParameterNameReader SetSwfParameterNameReader(SwfParameterNameReader reader) {
  const SwfParameterNameReader previous = g_parameterNameReader;
  g_parameterNameReader = reader;
  return previous;
}

// Writes the function header and opens its body, to be closed by EndFunctionBody with the position
// returned here. When not writable neither method touches the scopes, so the pair stays balanced.
int CSwf::ActionDefineFunction(const CString& name, const std::vector<CString>& parameters,
                               LONG& codeSizePosition) {
  if (!Writable()) return 0;
  PushLoopScope();
  const int n = BeginAction(SwfAction::kDefineFunction);
  WriteString(name);
  WriteU16(DWORD(std::min<size_t>(parameters.size(), 0xFFFF)));
  for (const CString& p : parameters) WriteString(g_parameterNameReader ? g_parameterNameReader(p) : p);
  codeSizePosition = GetPosition();
  WriteU16(0);
  EndAction();
  // The old state is saved before it is overwritten below; the stack lets function bodies nest.
  m_actions->savedTargetSet.push_back(m_actions->targetSet);
  // Two levels are opened: an empty one, and above it "?", since a function's target depends on
  // its caller. EndFunctionBody must pop both.
  PushTargetLevel();
  SetCurrentTargetName(CString());
  PushTargetLevel();
  SetCurrentTargetName(CString(u"?"));
  m_actions->targetSet = true;
  return n;
}

int CSwf::EndFunctionBody(LONG codeSizePosition) {
  if (!Writable()) return 0;
  // The flush runs while the function's own target levels still stand, and before the size is
  // taken, so its records belong to the body.
  const int n = FlushPendingActions();
  if (codeSizePosition >= 0) PatchU16(*this, codeSizePosition, GetPosition() - codeSizePosition - 2, false, m_bOverflow);
  PopTargetLevel();
  PopTargetLevel();
  if (!m_actions->savedTargetSet.empty()) {
    m_actions->targetSet = m_actions->savedTargetSet.back();
    m_actions->savedTargetSet.pop_back();
  }
  PopLoopScope();
  return n;
}

// ---- calls and objects -----------------------------------------------------------------------

int CSwf::ActionCallFrame(int n) { return ActionPushInteger(n) + ActionCall(); }

int CSwf::ActionCallFrameOfTarget(const CString& target, int frame) {
  CString path = CString::FromInt(frame);
  // A frame of another timeline is written as path, colon, number: frame 5 gives "5" for an empty
  // target, and the relative path followed by ":5" otherwise.
  if (!target.IsEmpty()) path = MakeRelativeTargetPath(target) + u':' + path;
  return ActionPushString(path) + ActionCall();
}

// The arguments must already be on the stack, the last one pushed first, because the call takes
// the first from the top. The result stays on the stack; CallFunctionNamedAndPop drops it.
int CSwf::CallFunctionNamed(int argumentCount, const CString& name) {
  int n = ActionPushInteger(argumentCount);
  CString target, local(name);
  n += ActionPushString(JoinTargetAndName(CString(), local));
  n += ActionCallFunction();
  return n;
}

int CSwf::CallFunctionNamedAndPop(int argumentCount, const CString& name) {
  return CallFunctionNamed(argumentCount, name) + ActionPop();
}

// Stack order from below: arguments, their count, the object, the method name. The path is
// resolved by GetVariable while the movie plays, so the call gets the object itself and not its
// name.
int CSwf::CallMethodOnPath(int argumentCount, const CString& objectPath, const CString& method) {
  int n = ActionPushInteger(argumentCount);
  n += ActionPushString(objectPath);
  n += ActionGetVariable();
  n += ActionPushString(method);
  n += ActionCallMethod();
  return n;
}

int CSwf::CallMethodOnPathAndPop(int argumentCount, const CString& objectPath, const CString& method) {
  return CallMethodOnPath(argumentCount, objectPath, method) + ActionPop();
}

int CSwf::ActionCallMethodAndPop() { return ActionCallMethod() + ActionPop(); }

int CSwf::NewObjectNamed(const CString& className) {
  return ActionPushInteger(0) + ActionPushString(className) + ActionNewObject();
}

int CSwf::StartDragTarget(bool lockCentre) {
  // The first false means no bounding rectangle; with true, StartDrag would expect four more
  // values on the stack.
  return ActionPushBoolean(false) + ActionPushBoolean(lockCentre) + ActionPushString(CString()) + ActionStartDrag();
}

int CSwf::StartDragTargetPath(const CString& expression, const CString& path, bool useThis, bool lockCentre) {
  int n = ActionPushBoolean(false) + ActionPushBoolean(lockCentre);
  n += PushTargetExpression(expression, path, useThis);
  return n + ActionStartDrag();
}

namespace {
SwfTargetExpressionCompiler g_targetExpressionCompiler = nullptr;
}

// Installs the compiler that PushTargetExpression uses and returns the previous one, so it can be
// restored. Null means that expressions cannot be compiled.
SwfTargetExpressionCompiler SetSwfTargetExpressionCompiler(SwfTargetExpressionCompiler compiler) {
  const SwfTargetExpressionCompiler previous = g_targetExpressionCompiler;
  g_targetExpressionCompiler = compiler;
  return previous;
}

// The choices are tried in order: useThis wins over the rest, and the path is used when the
// expression is empty.
int CSwf::PushTargetExpression(const CString& expression, const CString& path, bool useThis) {
  if (useThis) return ActionPushString(CString());
  if (expression.IsEmpty()) return ActionPushString(MakeRelativeTargetPath(path));
  // The hook answers only success or failure, so its records are counted by the difference. The
  // failure path below uses the same start and so includes what was written before the error.
  const LONG before = GetActionsBegun();
  if (g_targetExpressionCompiler && g_targetExpressionCompiler(*this, expression)) {
    return int(GetActionsBegun() - before);
  }
  // The compiler has reported the error (or there is none to ask): the
  // current timeline stands in, so that the code around keeps its stack.
  return int(GetActionsBegun() - before) + ActionPushString(CString());
}

int CSwf::ActionRandomNumberOf(int n) { return ActionPushInteger(n) + ActionRandomNumber(); }

int CSwf::EmitRandomFraction() {
  // RandomNumber gives 0 to n - 1, so the result runs from 0 to 0.99999 and does not reach 1.
  return ActionRandomNumberOf(100000) + ActionPushInteger(100000) + ActionDivide();
}

int CSwf::EmitRandomFractionInclusive() {
  // One more possible value, 100000, makes exactly 1 reachable.
  return ActionRandomNumberOf(100001) + ActionPushInteger(100000) + ActionDivide();
}

int CSwf::PushAssignVariable(const CString& name) {
  const LONG before = GetCurrentPosition(true);
  PushAssignTarget(CString(), name);
  return GetCurrentPosition(true) != before ? 1 : 0;
}

// ---- properties ------------------------------------------------------------------------------

namespace {
// Frames of the "/_prp" clip that do the work: 2 to 4 read and 5 to 7 write, with properties 2 and
// 3 first and any other in the third place. Property 3 is read by frame 3 and written by frame 6.
int RelayFrame(int property, bool write) {
  const int index = property == 2 ? 0 : property == 3 ? 1 : 2;
  return (write ? 5 : 2) + index;
}
}  // namespace

// Pushes what ActionGetPropertyByIndex needs, so both must get the same property number. For a
// relayed property that is the target's property 11, fetched through ActionGetPropertyOfTarget.
// Property 11 must not be relayed itself, or the two would call each other without end.
int CSwf::PushPropertyOfTarget(const CString& target, int n) {
  if (IsRelayedProperty(n)) return ActionGetPropertyOfTarget(target, 11);
  return PushStringAndInt(target, n);
}

int CSwf::ActionGetPropertyByIndex(const CString&, int n) {
  if (IsRelayedProperty(n)) return ActionCallFrameOfTarget(CString(u"/_prp"), RelayFrame(n, false));
  return ActionGetProperty();
}

int CSwf::ActionGetPropertyOfTarget(const CString& target, int n) {
  return PushPropertyOfTarget(target, n) + ActionGetPropertyByIndex(target, n);
}

// First half of an assignment: the value is pushed after it and ActionSetPropertyByIndex finishes
// with the same number. A relayed property leaves a name path here instead of target and index.
int CSwf::PushPropertyTarget(const CString& target, int n) {
  if (IsRelayedProperty(n)) {
    const LONG before = GetCurrentPosition(true);
    PushNamePath(CString(u"_") + GetMovieClipPropertyName(n));
    return GetCurrentPosition(true) != before ? 1 : 0;
  }
  return PushStringAndInt(target, n);
}

int CSwf::ActionSetPropertyByIndex(const CString& target, int n) {
  if (IsRelayedProperty(n))
    return ActionGetPropertyOfTarget(target, 11) + ActionCallFrameOfTarget(CString(u"/_prp"), RelayFrame(n, true));
  return ActionSetProperty();
}

// ---- action tags --------------------------------------------------------------------------------

void CSwf::WriteDoActionTag() {
  CSwfBuffer& block = m_buffers[kActions];
  if (Writable() && block.Data() && block.GetPosition() > 0) {
    // The tag must not go into the buffer it is copied from. If the action buffer is current, the
    // saved one is selected, and the header buffer if that is still the action buffer.
    if (m_nCurKind == kActions) RestoreSavedBuffer();
    if (m_nCurKind == kActions) SelectBuffer(kHeader);
    const std::pair<int, int> saved{m_nCurKind, m_nCurFrame};
    SelectBuffer(kActions);
    // Anything pending is settled first, then the pool is put in front and the end mark closes the
    // block; a later record would lie behind the end and not run.
    ResetActionState();
    ActionConstantPool(-1);
    WriteActionEnd();
    SelectBufferOf(saved.first, saved.second);
    BeginTag(SwfTag::kDoAction);
    WriteBytes(block.Data(), size_t(block.GetPosition()));
    std::memset(block.Data(), 0, size_t(block.GetPosition()));
    // The emptied buffer is used again for the next block.
    block.SetPositionRaw(0);
    EndTag();
  }
  // Runs even without a tag, so texts of this block do not enter the pool of the next one.
  DeleteConstantPool(-1);
}

void CSwf::WriteDoInitActionTag(int spriteId) {
  auto collected = m_actions->spriteActions.find(spriteId);
  auto parked = m_actions->parkedActions.find(spriteId);
  // A sprite needs an entry in both maps; with one missing, nothing is written or removed.
  if (collected == m_actions->spriteActions.end() || parked == m_actions->parkedActions.end()) return;
  if (Writable() && collected->second->Data() && collected->second->GetPosition() > 0) {
    BeginSpriteActionBuffer(spriteId);
    ResetActionState();
    ActionConstantPool(spriteId);
    WriteActionEnd();
    FlushSpriteActionBuffers(spriteId);
    // The buffer is looked up afresh, after the flush has brought its bytes up to date.
    CSwfBuffer& bytes = *m_actions->spriteActions[spriteId];
    BeginTag(SwfTag::kDoInitAction);
    WriteU16(DWORD(spriteId));
    WriteBytes(bytes.Data(), size_t(bytes.GetPosition()));
    std::memset(bytes.Data(), 0, size_t(bytes.GetPosition()));
    bytes.SetPositionRaw(0);
    EndTag();
    // Runs once the tag is closed, when the block is complete.
    FindDuplicateActionBlock();
  }
  m_actions->spriteActions.erase(spriteId);
  m_actions->parkedActions.erase(spriteId);
  DeleteConstantPool(spriteId);
}

void CSwf::WriteAllDoInitActionTags() {
  // The ids are copied first because WriteDoInitActionTag erases map entries, which would break a
  // loop running over the map itself.
  std::vector<int> ids;
  for (const auto& entry : m_actions->spriteActions) ids.push_back(entry.first);
  for (int id : ids) WriteDoInitActionTag(id);
  // Entries that had no partner in the other map were passed over above and are dropped here.
  m_actions->spriteActions.clear();
  m_actions->parkedActions.clear();
}

// Closes the actions of one handler in the current buffer, without a tag of its own. The order is
// fixed: pending records, pool, end mark. The end mark is not part of the count, and the pool is
// deleted so the next handler starts with none.
int CSwf::FinishHandlerActions() {
  OpenConstantPool(-2);
  int n = ResetActionState();
  n += ActionConstantPool(-2);
  WriteActionEnd();
  DeleteConstantPool(-2);
  return n;
}
