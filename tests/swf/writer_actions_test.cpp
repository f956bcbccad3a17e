/*
 * Writes ActionScript bytecode through CSwf and compares the bytes with hand-built records.
 * PushString and Concat build the expected side, and Written returns what the writer's current
 * buffer holds. The SWF version is state of the writer that decides which actions a call produces,
 * so the tests that depend on it set it before the first action. The others cover state kept
 * between calls: the overflow flag, constant pools, the target stack and jump fields that are
 * patched later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/swf_written.h"
#include "swf/format/swf_writer.h"

namespace {

using Bytes = std::vector<BYTE>;

using kovrin::test::Written;

// Builds a push action (0x96) for one string. The length counts the type byte 0 and the
// terminator, hence size + 2: "ab" gives 96 04 00 00 61 62 00. The length's high byte is fixed at
// 0, so this works for strings of up to 253 bytes.
Bytes PushString(const std::string& s) {
  Bytes b{0x96, BYTE(s.size() + 2), 0x00, 0x00};
  for (char c : s) b.push_back(BYTE(c));
  b.push_back(0);
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Only actions with codes from 0x80 up carry a 16-bit length. The push therefore has one, while
// the pop (0x17) and the end (0x00) are single bytes.
TEST(SwfActionsTest, LongActionsGetTheirLength) {
  CSwf w;
  w.ActionPushString(CString("ab"));
  w.ActionPop();
  w.WriteActionEnd();
  EXPECT_EQ(Written(w), Concat({PushString("ab"), {0x17, 0x00}}));
  EXPECT_FALSE(w.HasOverflow());
}

TEST(SwfActionsTest, OversizedPushSetsTheOverflowFlag) {
  CSwf w;
  w.BeginAction(0x96);
  const std::vector<BYTE> data(70000, 1);
  w.WriteBytes(data.data(), data.size());
  w.EndAction();
  // An action's length field has 16 bits. For 70000 bytes it keeps only the low part, 70000 -
  // 65536 = 4464, so the flag is the one sign that the record is broken.
  EXPECT_TRUE(w.HasOverflow());
  const BYTE* p = w.GetBufferData();
  EXPECT_EQ(p[1] | (p[2] << 8), 70000 & 0xFFFF);
}

// Version 4 names a variable by one slash path and reads it with a single GetVariable (0x1C).
// Version 6 starts from _root and goes down one GetMember (0x4E) at a time. With no target the
// name alone is enough.
TEST(SwfActionsTest, VariablePathsBySwfVersion) {
  CSwf v4;
  v4.SetSwfVersion(4);
  v4.ReadMember(CString("/clip"), CString("x"));
  EXPECT_EQ(Written(v4), Concat({PushString("/clip:x"), {0x1C}}));

  CSwf v6;
  v6.SetSwfVersion(6);
  v6.ReadMember(CString("/clip"), CString("x"));
  EXPECT_EQ(Written(v6), Concat({PushString("_root"), {0x1C}, PushString("clip"), {0x4E}, PushString("x"), {0x4E}}));

  CSwf v6self;
  v6self.SetSwfVersion(6);
  v6self.ReadMember(CString(), CString("x"));
  EXPECT_EQ(Written(v6self), Concat({PushString("x"), {0x1C}}));
}

TEST(SwfActionsTest, RegistersBelowVersion5AreTemporaries) {
  CSwf v4;
  v4.SetSwfVersion(4);
  v4.PushTempVariablePath(2);
  EXPECT_EQ(Written(v4), PushString("_level0:_t2"));
  CSwf v5;
  v5.PushTempVariablePath(2);
  // A writer whose version was never set already counts as having registers, so no path is pushed
  // and the buffer stays empty.
  EXPECT_EQ(v5.GetPosition(), 0);
}

// Both calls add just the closing action byte; the target, name and value must already be on the
// stack. Of these cases only version 6 with a target sets through SetMember (0x4F) rather than
// SetVariable (0x1D).
TEST(SwfActionsTest, SettingAndDeletingChooseTheirActions) {
  struct Case { int version; CString target; BYTE set, del; };
  const Case cases[] = {
      {4, CString("/a"), 0x1D, 0x3B}, {6, CString("/a"), 0x4F, 0x3A}, {6, CString(), 0x1D, 0x3A},
  };
  for (const Case& c : cases) {
    CSwf w;
    w.SetSwfVersion(c.version);
    w.SetMemberOrVariable(c.target, CString("n"));
    w.DeleteMemberOrVariable(c.target, CString("n"));
    EXPECT_EQ(Written(w), (Bytes{c.set, c.del})) << c.version;
  }
}

TEST(SwfActionsTest, ConstantPoolIndexes) {
  CSwf w;
  w.OpenConstantPool(-1);
  // A repeated text returns its first index instead of taking a new slot, so "a" is 0 both times.
  EXPECT_EQ(w.AddToCurrentConstantPool(CString("a")), 0);
  EXPECT_EQ(w.AddToCurrentConstantPool(CString("b")), 1);
  EXPECT_EQ(w.AddToCurrentConstantPool(CString("a")), 0);
  EXPECT_EQ(w.AddToConstantPool(CString("a"), 12), 0);  // a sprite's own scope
  w.DeleteConstantPool(-1);
  // Deleting the open pool also resets the current key from -1 to 0.
  EXPECT_EQ(w.GetConstantPool(-1), nullptr);
  EXPECT_EQ(w.GetCurrentConstantPoolKey(), 0);
}

// The pool is one record of at most 65535 bytes: texts past that are pushed
// as they stand, and the pool record stays whole.
TEST(SwfActionsTest, ConstantPoolStopsAtTheRecordLimit) {
  CSwf w;
  w.SetSwfVersion(6);
  w.OpenConstantPool(-1);
  const std::string big(999, 'x');  // 1000 bytes with its terminator
  int pooled = 0;
  for (int i = 0; i < 80; ++i) {
    // The three-digit prefix makes the texts distinct while keeping them all at 1003 bytes with
    // their terminators.
    const CString text = CString::FromUtf8(std::to_string(100 + i) + big);
    if (w.AddToCurrentConstantPool(text) >= 0) ++pooled;
  }
  // 2 bytes of count, then 65 texts of 1003 bytes fit; the 66th would not.
  EXPECT_EQ(pooled, 65);
  EXPECT_EQ(w.AddToCurrentConstantPool(CString::FromUtf8("100" + big)), 0);  // known texts keep their index
  // Number 179 is one of the 15 texts the pool refused, so this push has to carry the text itself.
  w.ActionPushString(CString::FromUtf8("179" + big));
  w.FlushPendingActions();
  EXPECT_FALSE(w.HasOverflow());
  // A refusal does not close the pool: 2 + 65 x 1003 = 65197 bytes are used, and the 6 bytes of
  // this text still fit.
  EXPECT_EQ(w.AddToCurrentConstantPool(CString(u"short")), 65);
}

// The dotted path is turned into slash form, and the length 6 counts "/clip" with its terminator.
// Changes made on a pushed level vanish with the pop. SetTarget2 takes its target from the stack
// at run time, so the writer can no longer name it, and a ShowFrame ends the target altogether.
TEST(SwfActionsTest, SetTargetAndTheTargetStack) {
  CSwf w;
  w.ActionSetTarget(CString("_root.clip"));
  EXPECT_EQ(Written(w), (Bytes{0x8B, 0x06, 0x00, '/', 'c', 'l', 'i', 'p', 0x00}));
  EXPECT_TRUE(w.IsTargetSet());
  EXPECT_EQ(w.GetCurrentTargetName(), CString("/clip"));
  EXPECT_EQ(w.GetTopTarget(), CString("/clip"));
  w.PushTargetLevel();
  w.SetTopTargetUnknown();
  EXPECT_TRUE(w.IsTopTargetUnknown());
  w.PopTargetLevel();
  EXPECT_EQ(w.GetTopTarget(), CString("/clip"));
  w.ActionSetTarget2();
  EXPECT_TRUE(w.IsCurrentTargetUnknown());
  w.WriteShowFrame();
  EXPECT_FALSE(w.IsTargetSet());
  EXPECT_TRUE(w.IsTopTargetUnknown());  // cleared
}

TEST(SwfActionsTest, JumpsArePatchedAndCheckedForRange) {
  CSwf w;
  LONG from = 0;
  w.BeginCondition(from);
  w.BeginAction(0x99);  // Jump
  const LONG field = w.GetPosition();
  w.WriteU16(0);
  w.EndAction();
  // A jump's offset counts from the end of the jump action, so this position must be taken after
  // EndAction. The two one-byte pops that follow make the patched offset 2.
  from = w.GetPosition();
  w.ActionPop();
  w.ActionPop();
  w.PatchJumpHere(from, field);
  EXPECT_EQ(Written(w), (Bytes{0x99, 0x02, 0x00, 0x02, 0x00, 0x17, 0x17}));
  EXPECT_FALSE(w.HasOverflow());
  EXPECT_EQ(w.CurrentJumpList(), nullptr);
}

TEST(SwfActionsTest, SplitTargetAndName) {
  struct Case { int version; const char* in; const char* target; const char* name; };
  const Case cases[] = {
      {4, "/clip:x", "/clip", "x"}, {6, "/clip:x", "_root.clip", "x"}, {6, "a.b.c", "a.b", "c"},
      {4, "x", "", "x"},            {6, "/x", "_root", "x"},           {5, "_root.x", "_root", "x"},
  };
  for (const Case& c : cases) {
    CSwf w;
    w.SetSwfVersion(c.version);
    CString target, name(c.in);
    // The name goes in as the whole path and comes back as its last part, with the rest in the
    // target. Version 4 keeps slash targets; versions 5 and 6 return dotted ones, so "/x" becomes
    // "_root" and "x".
    w.SplitTargetAndName(target, name, false);
    EXPECT_EQ(target, CString(c.target)) << c.in;
    EXPECT_EQ(name, CString(c.name)) << c.in;
  }
  CSwf w;
  w.AddPathAlias(CString("pos"), CString("_root.state.pos"));
  CString target, name("pos");
  // With the last argument true, an alias is replaced by its full path before the split, which
  // then falls at the last dot.
  w.SplitTargetAndName(target, name, true);
  EXPECT_EQ(target, CString("_root.state"));
  EXPECT_EQ(name, CString("pos"));
}

}  // namespace
