// Action record framing, jump and loop scopes, constant pools, the target
// stack and variable paths of the writer.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "model/util/target_paths.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/format/swf_writer_state.h"

namespace {
// Writes SWF action records to the current buffer and keeps the state needed to fill in later what
// is not known while they are written. A record passes through BeginAction, its payload and
// EndAction, which enters the length; pushed values use BeginPushValue and EndPushValue instead,
// so that several can share one record. Positions of jumps, breaks and continues sit in lists
// stacked per scope, and a mark can take back a stretch of code along with this state. The
// variable helpers choose between one path string below SWF version 5 and objects with members
// from version 5 on. The shared state is in m_actions, so scopes and target levels must be opened
// and closed in pairs.
const CString kUnknownTarget("?");
}

// ---- framing ---------------------------------------------------------------------

LONG CSwf::GetActionsBegun() const { return m_actions->actionsBegun; }

namespace {

// The action writer's state that a mark keeps and a rewind puts back: the
// same members on both sides, copied one way or the other.
template <class From, class To>
void CopyWriterState(const From& from, To& to) {
  // A member of the action state that is missing from this list keeps its newer value through a
  // rewind and then describes code that is gone.
  to.lastAction = from.lastAction;
  to.actionsBegun = from.actionsBegun;
  to.lastCode = from.lastCode;
  to.loopStart = from.loopStart;
  to.targets = from.targets;
  to.targetDepth = from.targetDepth;
  to.currentTarget = from.currentTarget;
  to.targetSet = from.targetSet;
  std::copy(std::begin(from.flags), std::end(from.flags), std::begin(to.flags));
  to.stackDepth = from.stackDepth;
  to.pushOpen = from.pushOpen;
  to.pushRecord = from.pushRecord;
  to.restorePending = from.restorePending;
  to.duplicateAfterRestore = from.duplicateAfterRestore;
  to.resolverRemoved = from.resolverRemoved;
}

}  // namespace

// Writes nothing. The scope stacks are recorded by size only, so RewindActions can check that the
// nesting is the same but cannot rebuild it; a mark is therefore usable only at the nesting where
// it was taken.
CSwf::SActionMark CSwf::MarkActions() {
  SActionMark m;
  const ActionState& a = *m_actions;
  m.kind = m_nCurKind;
  m.frame = m_nCurFrame;
  m.position = GetPosition();
  m.breakDepth = a.breakStack.size();
  m.continueDepth = a.continueStack.size();
  m.jumpDepth = a.jumpStack.size();
  m.savedTargetSets = a.savedTargetSet.size();
  CopyWriterState(a, m);
  m.pool = a.currentPool;
  // The number of texts is enough to undo additions, because the pool grows at its end only.
  if (auto it = a.pools.find(a.currentPool); it != a.pools.end()) {
    m.poolOpen = true;
    m.poolTexts = it->second.texts.size();
  }
  return m;
}

// Takes the code back to the mark. Every refusal comes before TruncateAt, so a false result leaves
// both buffer and state as they were, and the caller has to keep the code already written.
bool CSwf::RewindActions(const SActionMark& mark) {
  ActionState& a = *m_actions;
  if (mark.position < 0 || mark.kind != m_nCurKind || mark.frame != m_nCurFrame) return false;
  if (mark.breakDepth != a.breakStack.size() || mark.continueDepth != a.continueStack.size() ||
      mark.jumpDepth != a.jumpStack.size() || mark.savedTargetSets != a.savedTargetSet.size())
    return false;
  // A position before the mark means that the marked code itself is no longer there.
  if (GetPosition() < mark.position) return false;
  auto pool = a.pools.find(a.currentPool);
  // The saved text count belongs to one pool. With another pool selected, or one opened or deleted
  // since, it would cut the wrong list.
  if (a.currentPool != mark.pool || (pool != a.pools.end()) != mark.poolOpen) return false;
  TruncateAt(mark.position);
  // Texts only the code taken back named leave the pool again.
  if (pool != a.pools.end()) {
    CSwfConstantPool& texts = pool->second;
    while (texts.texts.size() > mark.poolTexts) {
      // Mirrors the size added in AddToConstantPool, text plus one byte, and must run before
      // pop_back while the text still exists.
      texts.bytes -= texts.texts.back().ToUtf8().size() + 1;
      texts.index.erase(texts.texts.back());
      texts.texts.pop_back();
    }
  }
  // Branches recorded by the code taken back would be patched into it.
  for (std::vector<LONG>* list : {a.breakList.get(), a.continueList.get(), a.jumpList.get()}) {
    // The list is null outside a scope, and PushLoopScope also leaves the continue list null.
    if (!list) continue;
    // Positions equal to the mark go too, since the mark is the first byte taken back.
    list->erase(std::remove_if(list->begin(), list->end(), [&](LONG at) { return at >= mark.position; }),
                list->end());
  }
  CopyWriterState(mark, a);
  // A Push record still open at the mark may have taken values since.
  if (a.pushOpen) EndPushValue();
  return true;
}

// Returns the number of records written, counting those that FlushPendingActions put out first, or
// 0 when nothing can be written. Callers add these counts up.
int CSwf::BeginAction(int code) {
  if (!Writable()) return 0;
  const int flushed = FlushPendingActions();
  FlushBits();
  // Taken after both flushes, so that it is the offset of the code byte; EndAction finds the
  // length field one byte further on.
  m_actions->lastAction = CurrentBuffer().GetPosition();
  m_actions->lastCode = code & 0xFF;
  ++m_actions->actionsBegun;
  WriteU8(DWORD(code));
  // Placeholder for the 16-bit length. Codes without a length consist of the code byte alone.
  if (SwfAction::HasLength(code)) WriteU16(0);
  return flushed + 1;
}

// Fills in the length of the last begun record, so it must run before another BeginAction moves
// lastAction. For a record at 100 the field is at 101 and the payload starts at 103; ending at 110
// gives length 7, stored low byte first.
void CSwf::EndAction() {
  if (!Writable() || m_actions->lastAction < 0 || !SwfAction::HasLength(m_actions->lastCode)) return;
  const LONG field = m_actions->lastAction + 1;
  const LONG length = GetPosition() - (field + 2);
  if (length < 0) return;
  // The two bytes below keep just the low 16 bits, so the overflow flag is the sign that the
  // record is not usable.
  if (length > 0xFFFF) m_bOverflow = true;
  BYTE* p = PointerAt(field);
  p[0] = BYTE(length);
  p[1] = BYTE(length >> 8);
}

// The tracked state describes one action block, so an open Push record or a target level must not
// carry over into the next one.
void CSwf::WriteActionEnd() {
  WriteU8(SwfAction::kEnd);
  m_actions->pushOpen = false;
  m_actions->restorePending = false;
  m_actions->duplicateAfterRestore = false;
  m_actions->resolverRemoved = false;
  m_actions->stackDepth = 0;
  ClearActionFlags();
  ClearTargets();
}

void CSwf::ClearActionFlags() {
  m_actions->targetSet = false;
  std::fill(std::begin(m_actions->flags), std::end(m_actions->flags), false);
}

int CSwf::ResetActionState() {
  // Has to come before the flags are cleared, or the pending actions they stand for would be lost.
  int n = FlushPendingActions();
  m_actions->restorePending = false;
  m_actions->pushOpen = false;
  m_actions->resolverRemoved = false;
  m_actions->duplicateAfterRestore = false;
  m_actions->stackDepth = 0;
  // Target values that tell-target blocks pushed for SetTarget2 leave the
  // stack as the levels are popped.
  while (m_actions->targetDepth > 0) {
    PopTargetLevel();
    // Tests the level that is now on top, after the pop. The check for an empty list is needed
    // because GetTopTarget also reports unknown when there are no entries, and a Pop would then be
    // written for a value that was not tracked.
    if (IsTopTargetUnknown() && !m_actions->targets.empty()) n += ActionPop();
  }
  ClearActionFlags();
  return n;
}

// Returns 0 when the value joins a Push record that is already open. Below version 5 each value
// gets a record of its own.
int CSwf::BeginPushValue(int type) {
  int n = 0;
  if (!m_actions->pushOpen || m_nSwfVersion < 5) {
    n = BeginAction(SwfAction::kPush);
    // Kept apart from lastAction so that EndPushValue patches the Push record itself.
    m_actions->pushRecord = m_actions->lastAction;
    m_actions->pushOpen = m_nSwfVersion >= 5;
  }
  WriteU8(DWORD(type));
  return n;
}

void CSwf::EndPushValue() {
  // The length is patched after every value, so that the record is whole
  // even when nothing closes it.
  const LONG field = m_actions->pushRecord + 1;
  if (m_actions->pushRecord < 0) return;
  const LONG length = GetPosition() - (field + 2);
  if (length > 0xFFFF) m_bOverflow = true;
  BYTE* p = PointerAt(field);
  p[0] = BYTE(length);
  p[1] = BYTE(length >> 8);
}

// Adds the text to the selected pool and pushes its index where it can: 0 to 255 as type 8 with
// one byte, 256 to 65535 as type 9 with two. Without a pool, below version 5, or when the pool is
// full (-1), the string itself is written as type 0.
int CSwf::ActionPushString(const CString& text) {
  if (!Writable()) return 0;
  int n;
  const int key = m_actions->currentPool;
  const bool pooled = m_nSwfVersion >= 5 && m_actions->pools.count(key);
  const int index = pooled ? AddToConstantPool(text, key) : -1;
  if (index >= 0 && index <= 0xFF) {
    n = BeginPushValue(8);
    WriteU8(DWORD(index));
  } else if (index > 0xFF && index <= 0xFFFF) {
    n = BeginPushValue(9);
    WriteU16(DWORD(index));
  } else {
    n = BeginPushValue(0);
    WriteString(text);
  }
  EndPushValue();
  return n;
}

int CSwf::ActionPushFloat(float f) {
  if (!Writable()) return 0;
  const int n = BeginPushValue(1);
  WriteFloat(f);
  EndPushValue();
  return n;
}

int CSwf::Simple(int code) {
  if (!Writable()) return 0;
  const int n = BeginAction(code);
  // Closes a zero-length payload for codes that carry a length and does nothing for the rest.
  EndAction();
  return n;
}

int CSwf::Simple5(int code) { return m_nSwfVersion >= 5 ? Simple(code) : 0; }

int CSwf::ActionPop() { return Simple(SwfAction::kPop); }
int CSwf::ActionGetVariable() { return Simple(SwfAction::kGetVariable); }
// The names are ignored here and in the overloads below; the action takes its operands from the
// stack, so they must already have been pushed.
int CSwf::ActionGetVariable(const CString&, const CString&) { return ActionGetVariable(); }
int CSwf::ActionSetVariable() { return Simple(SwfAction::kSetVariable); }
int CSwf::ActionSetVariable(const CString&, const CString&) { return ActionSetVariable(); }
int CSwf::ActionGetMember() { return Simple(SwfAction::kGetMember); }
int CSwf::ActionGetMember(const CString&, const CString&) { return ActionGetMember(); }
int CSwf::ActionSetMember() { return Simple(SwfAction::kSetMember); }
int CSwf::ActionSetMember(const CString&, const CString&) { return ActionSetMember(); }
int CSwf::ActionDelete() { return Simple(SwfAction::kDelete); }
int CSwf::ActionDelete(const CString&, const CString&) { return ActionDelete(); }
int CSwf::ActionDelete2() { return Simple(SwfAction::kDelete2); }
int CSwf::ActionDelete2(const CString&, const CString&) { return ActionDelete2(); }

// ---- jumps and scopes ----------------------------------------------------------------

void CSwf::PatchJumpHere(LONG& from, LONG field) {
  // Comes before the Writable check so that the scope opened by BeginCondition is closed even when
  // no code is written.
  PopJumpList();
  if (!Writable()) return;
  // Pending actions must be written before the landing point is read, or they would end up behind
  // it and run on the jumped path as well.
  FlushPendingActions();
  const LONG here = GetPosition();
  const LONG distance = here - from;
  // The field is a signed 16-bit number: from 200 to 250 stores 50, while 32768 no longer fits.
  if (distance > 0x7FFF || distance < -0x8000) m_bOverflow = true;
  if (field >= 0) {
    BYTE* p = PointerAt(field);
    p[0] = BYTE(distance);
    p[1] = BYTE(distance >> 8);
  }
  from = here;
}

namespace {
using List = std::unique_ptr<std::vector<LONG>>;
// The outer list may be null; it is stacked all the same, so that PopList brings back exactly what
// was there.
void PushList(List& current, std::vector<List>& stack) {
  stack.push_back(std::move(current));
  current = std::make_unique<std::vector<LONG>>();
}
void PopList(List& current, std::vector<List>& stack) {
  // Positions still in the inner list are dropped, so they must be patched before the scope is
  // popped. With nothing stacked, the current list stays null.
  current.reset();
  if (!stack.empty()) {
    current = std::move(stack.back());
    stack.pop_back();
  }
}
}  // namespace

std::vector<LONG>* CSwf::CurrentJumpList() { return m_actions->jumpList.get(); }
std::vector<LONG>* CSwf::CurrentBreakList() { return m_actions->breakList.get(); }
std::vector<LONG>* CSwf::CurrentContinueList() { return m_actions->continueList.get(); }
void CSwf::BeginBreakScope() { PushList(m_actions->breakList, m_actions->breakStack); }
void CSwf::PopBreakList() { PopList(m_actions->breakList, m_actions->breakStack); }
void CSwf::PushContinueList() { PushList(m_actions->continueList, m_actions->continueStack); }
void CSwf::PopContinueList() { PopList(m_actions->continueList, m_actions->continueStack); }
void CSwf::PushJumpList() { PushList(m_actions->jumpList, m_actions->jumpStack); }
void CSwf::PopJumpList() { PopList(m_actions->jumpList, m_actions->jumpStack); }

void CSwf::PushLoopStart() {
  m_actions->loopStartStack.push_back(m_actions->loopStart);
  // -1 marks a loop whose start has not been set yet, so the inner loop does not take over the
  // outer one's start.
  m_actions->loopStart = -1;
}

void CSwf::PopLoopStart() {
  m_actions->loopStart = -1;
  if (!m_actions->loopStartStack.empty()) {
    m_actions->loopStart = m_actions->loopStartStack.back();
    m_actions->loopStartStack.pop_back();
  }
}

LONG CSwf::GetLoopStart() const { return m_actions->loopStart; }
void CSwf::SetLoopStart(LONG position) { m_actions->loopStart = position; }

// Unlike PushContinueList, this leaves the continue list null, so CurrentContinueList returns null
// until a list is pushed.
void CSwf::PushLoopScope() {
  m_actions->continueStack.push_back(std::move(m_actions->continueList));
  m_actions->continueList.reset();
  PushLoopStart();
}

void CSwf::PopLoopScope() {
  PopContinueList();
  PopLoopStart();
}

void CSwf::BeginCondition(LONG& out) {
  out = GetCurrentPosition(true);
  PushJumpList();
}

// ---- targets ---------------------------------------------------------------------------

void CSwf::ActionSetTarget(const CString& path) {
  const CString relative = MakeRelativeTargetPath(path);
  if (Writable()) {
    BeginAction(SwfAction::kSetTarget);
    WriteString(relative);
    EndAction();
  }
  SetCurrentTargetName(relative);
  m_actions->targetSet = !relative.IsEmpty();
}

// The target comes from the stack at run time, so its name cannot be known here and is tracked as
// "?". The list of levels is left alone.
void CSwf::ActionSetTarget2() {
  Simple(SwfAction::kSetTarget2);
  m_actions->targetSet = true;
  m_actions->currentTarget = kUnknownTarget;
}

// Fills skipped levels with the nearest known name below them: with one entry "a" and depth 2, the
// list grows to three entries of "a" before the last is replaced.
void CSwf::SetTopTarget(const CString& name) {
  auto& list = m_actions->targets;
  const size_t depth = size_t(m_actions->targetDepth);
  while (list.size() <= depth) list.push_back(list.empty() ? kUnknownTarget : list.back());
  list[depth] = name;
}

CString CSwf::GetTopTarget() const {
  const auto& list = m_actions->targets;
  const size_t depth = size_t(m_actions->targetDepth);
  if (list.empty()) return kUnknownTarget;
  return depth < list.size() ? list[depth] : list.back();
}

bool CSwf::IsTopTargetUnknown() const { return GetTopTarget() == kUnknownTarget; }

void CSwf::PushTargetLevel() {
  // Must be read before the depth grows. PopTargetLevel leaves old entries in the list, and one of
  // them could otherwise be taken for the new level's target.
  const CString top = GetTopTarget();
  ++m_actions->targetDepth;
  SetTopTarget(top);
}

void CSwf::SetTopTargetUnknown() { SetTopTarget(kUnknownTarget); }

void CSwf::SetCurrentTargetName(const CString& name) {
  m_actions->currentTarget = name;
  SetTopTarget(name);
}

const CString& CSwf::GetCurrentTargetName() const { return m_actions->currentTarget; }

void CSwf::PopTargetLevel() {
  if (m_actions->targetDepth > 0) --m_actions->targetDepth;
}

// Dropping the entries as well as the depth keeps names of a finished block from showing up in the
// next.
void CSwf::ClearTargets() {
  m_actions->targetDepth = 0;
  m_actions->targets.clear();
}

bool CSwf::IsCurrentTargetUnknown() const { return m_actions->currentTarget == kUnknownTarget; }
bool CSwf::IsTargetSet() const { return m_actions->targetSet; }

void CSwf::SetTargetSetFlag(bool on) { m_actions->targetSet = on; }

bool CSwf::IsTopTargetSameAs(const CString& path) {
  if (m_actions->targetSet) {
    PopTargetLevel();
    PushTargetLevel();
  }
  const CString relative = MakeRelativeTargetPath(path);
  return relative != JoinTargetPath(GetTopTarget(), path, CString(u"/"));
}

// ---- constant pools ----------------------------------------------------------------------

void CSwf::OpenConstantPool(int key) {
  if (!m_actions->pools.count(key)) {
    m_actions->poolStarts[key] = GetCurrentPosition(true);
    m_actions->pools[key] = {};
  }
  m_actions->currentPool = key;
}

// Returns the index of the text, the old one for a duplicate, or -1 if it does not fit. Indexes
// already written into Push records stay valid because new texts go to the end. A key without a
// pool is opened here, which also makes it the current pool.
int CSwf::AddToConstantPool(const CString& text, int key) {
  if (!m_actions->pools.count(key)) OpenConstantPool(key);
  auto it = m_actions->pools.find(key);
  if (it == m_actions->pools.end()) return -1;
  CSwfConstantPool& pool = it->second;
  if (auto known = pool.index.find(text); known != pool.index.end()) return known->second;
  // The pool is one action record: its payload must stay within 16 bits.
  // A text that no longer fits is pushed as it stands.
  const size_t size = text.ToUtf8().size() + 1;
  if (pool.texts.size() >= 0xFFFF || pool.bytes + size > 0xFFFF) return -1;
  pool.bytes += size;
  pool.index.emplace(text, int(pool.texts.size()));
  pool.texts.push_back(text);
  return int(pool.texts.size()) - 1;
}

int CSwf::AddToCurrentConstantPool(const CString& text) { return AddToConstantPool(text, m_actions->currentPool); }

void CSwf::DeleteConstantPool(int key) {
  m_actions->pools.erase(key);
  m_actions->poolStarts.erase(key);
  m_actions->currentPool = 0;
}

int CSwf::GetCurrentConstantPoolKey() const { return m_actions->currentPool; }

// Points into the pool itself, or is null for an unknown key; do not keep it beyond
// DeleteConstantPool.
const std::vector<CString>* CSwf::GetConstantPool(int key) const {
  auto it = m_actions->pools.find(key);
  return it == m_actions->pools.end() ? nullptr : &it->second.texts;
}

LONG CSwf::GetConstantPoolStart(int key) const {
  auto it = m_actions->poolStarts.find(key);
  return it == m_actions->poolStarts.end() ? -1 : it->second;
}

// ---- variable paths -------------------------------------------------------------------------

CString CSwf::MakeRelativePath(const CString& path) const { return MakeRelativeTargetPath(path); }

// An empty target gives the bare name. Otherwise the separator follows the version: a colon below
// 5, a dot from 5 on.
CString CSwf::JoinTargetAndName(const CString& target, const CString& name) const {
  if (target.IsEmpty()) return name;
  if (m_nSwfVersion < 5) return MakeRelativeTargetPath(target) + u':' + name;
  return MakeDottedTargetPath(target) + u'.' + name;
}

CString CSwf::MakeVariablePath(const CString& target, const CString& name) const {
  CString t(target), n(name);
  SplitTargetAndName(t, n, false);
  return JoinTargetAndName(t, n);
}

// The two vectors are matched by index and must grow together. If a name is added twice, the first
// alias is the one found.
void CSwf::AddPathAlias(const CString& name, const CString& alias) {
  m_actions->aliasNames.push_back(name);
  m_actions->aliasValues.push_back(alias);
}

// Splits a full path held in `name` when `target` is empty; a target that is given is only
// converted to the version's notation, with no alias lookup and no split.
void CSwf::SplitTargetAndName(CString& target, CString& name, bool allowAlias) const {
  if (!target.IsEmpty()) {
    target = m_nSwfVersion < 5 ? MakeRelativeTargetPath(target) : MakeDottedTargetPath(target);
    return;
  }
  if (allowAlias) {
    const auto& names = m_actions->aliasNames;
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) name = m_actions->aliasValues[size_t(it - names.begin())];
  }
  // The later of colon and slash wins, and a dot counts only if neither occurs. "a/b:x" is cut at
  // 3 into "a/b" and "x"; "a.b" is cut at 1 into "a" and "b".
  int cut = std::max(name.ReverseFind(u':'), name.ReverseFind(u'/'));
  bool keepSeparator = true;
  if (cut < 0) {
    cut = name.ReverseFind(u'.');
    // A dot that only ends "." or ".." belongs to the target, not a member.
    if (cut == 0 || (cut > 0 && name[cut - 1] == u'.')) cut = -1;
    keepSeparator = false;
  }
  if (cut < 0) return;
  CString t = name.Left(cut);
  const CString n = name.Mid(cut + 1);
  // "/x" means x in the root, so the slash is kept as the target; ":x" leaves it empty. This reads
  // name[cut] and so must come before `name` is overwritten.
  if (t.IsEmpty() && keepSeparator && name[cut] == u'/') t = "/";
  name = n;
  target = m_nSwfVersion < 5 ? MakeRelativeTargetPath(t) : MakeDottedTargetPath(t);
}

void CSwf::PushVariableName(const CString& name) {
  CString t, n(name);
  SplitTargetAndName(t, n, true);
  ActionPushString(JoinTargetAndName(t, n));
}

void CSwf::GetVariableNamed(const CString& name) {
  PushVariableName(name);
  ActionGetVariable();
}

void CSwf::PushVariablePath(const CString& target, const CString& name) {
  if (m_nSwfVersion >= 5) {
    ActionPushString(name);
  } else {
    ActionPushString(JoinTargetAndName(target, name));
  }
}

void CSwf::GetVariableInTarget(const CString& target, const CString& name) {
  PushVariablePath(target, name);
  ActionGetVariable();
}

// Completes what PushReadTarget began and must get the same target: GetMember takes an object and
// a name from the stack, GetVariable just one string.
void CSwf::GetMemberOrVariable(const CString& target, const CString&) {
  if (m_nSwfVersion >= 5 && !target.IsEmpty()) ActionGetMember();
  else ActionGetVariable();
}

void CSwf::SetMemberOrVariable(const CString& target, const CString&) {
  if (m_nSwfVersion >= 5 && !target.IsEmpty()) ActionSetMember();
  else ActionSetVariable();
}

void CSwf::DeleteMemberOrVariable(const CString&, const CString&) {
  if (m_nSwfVersion >= 5) ActionDelete();
  else ActionDelete2();
}

// Leaves one object on the stack: "a.b.c" becomes push a, GetVariable, push b, GetMember, push c,
// GetMember. An empty string pushes nothing.
void CSwf::PushMemberChain(const CString& dotted) {
  int start = 0;
  bool first = true;
  // Runs one step past the end so that the last part, which no dot follows, is handled too.
  for (int i = 0; i <= dotted.GetLength(); ++i) {
    if (i < dotted.GetLength() && dotted[i] != u'.') continue;
    const CString part = dotted.Mid(start, i - start);
    start = i + 1;
    // Empty parts from leading, trailing or doubled dots are skipped without using up `first`.
    if (part.IsEmpty()) continue;
    ActionPushString(part);
    if (first) ActionGetVariable();
    else ActionGetMember();
    first = false;
  }
}

void CSwf::PushTargetObject(const CString& target) {
  if (m_nSwfVersion >= 5) PushMemberChain(MakeDottedTargetPath(target));
  else ActionPushString(MakeRelativeTargetPath(target));
}

void CSwf::PushReadTarget(const CString& target, const CString& name) {
  if (m_nSwfVersion >= 5) {
    // With an empty target just the name is pushed, which matches the GetVariable and SetVariable
    // branch of the functions that follow.
    if (!target.IsEmpty()) PushTargetObject(target);
    ActionPushString(name);
  } else {
    ActionPushString(JoinTargetAndName(target, name));
  }
}

void CSwf::ReadMember(const CString& target, const CString& name) {
  PushReadTarget(target, name);
  GetMemberOrVariable(target, name);
}

// The value is pushed after this and SetMemberOrVariable closes the sequence, since both set
// actions expect the value on top.
void CSwf::PushAssignTarget(const CString& target, const CString& name) { PushReadTarget(target, name); }

// Pushes the path as given, with no alias lookup and no change of notation, unlike
// GetVariableNamed.
void CSwf::GetVariableOrPath(const CString& path) {
  ActionPushString(path);
  ActionGetVariable();
}

void CSwf::SetVariableInRoot(const CString& name) { SetMemberOrVariable(CString(), name); }
void CSwf::PushNamePath(const CString& name) { PushVariablePath(CString(), name); }

// Temporaries are ordinary variables in _level0 below version 5, number 3 being "_t3". From
// version 5 on nothing is pushed, so the caller must not count on a stack entry.
void CSwf::PushTempVariablePath(int n) {
  if (m_nSwfVersion >= 5) return;
  ActionPushString(JoinTargetAndName(CString("_level0"), FormatTempName(n)));
}

void CSwf::PushTempForNoRegisters() {
  if (m_nSwfVersion >= 5 || !m_actions->usesRegisters) return;
  PushTempVariablePath(0);
}

void CSwf::SetUsesRegisters(bool on) { m_actions->usesRegisters = on; }

void CSwf::PushReadName(const CString& name) { PushReadTarget(CString(), name); }

void CSwf::GetVariableByName(const CString& name) {
  PushReadTarget(CString(), name);
  GetMemberOrVariable(CString(), name);
}

void CSwf::PushTargetPathString(const CString& path) { ActionPushString(MakeRelativeTargetPath(path)); }

// Counts only while writing is possible, so that the depth matches code that was really written.
void CSwf::IncrementStackDepth() {
  if (Writable()) ++m_actions->stackDepth;
}

void CSwf::DecrementStackDepth() {
  // Stops at zero, so a surplus decrement does not turn the depth negative.
  if (Writable() && m_actions->stackDepth > 0) --m_actions->stackDepth;
}

int CSwf::GetStackDepth() const { return m_actions->stackDepth; }

bool CSwf::IsRelayedProperty(int index) const {
  return m_nSwfVersion < 5 && m_bPropertyClip && (index == 2 || index == 3 || index == 10);
}

CString FormatTempName(int n) { return CString("_t") + CString::FromInt(n); }
