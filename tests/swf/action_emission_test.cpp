// Action bytecode emission: pushes and the constant pool, version choices,
// branches, function blocks and the action tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/avm1_eval.h"
#include "support/swf_written.h"
#include "swf/format/swf_writer.h"

namespace {

using Bytes = std::vector<BYTE>;

using kovrin::test::Written;

// The action block of the frame, finished as the DoAction tag does it.
Bytes FinishedBlock(CSwf& w) {
  w.ResetActionState();
  w.ActionConstantPool(-1);
  w.WriteActionEnd();
  return Written(w);
}

TEST(ActionEmissionTest, PushesShareOneRecordAndPoolTheirStringsFromSwf5) {
  CSwf w;
  w.SetSwfVersion(6);
  w.BeginActionBuffer();
  EXPECT_EQ(w.ActionPushString(CString("a")), 1);
  EXPECT_EQ(w.ActionPushInteger(1), 0);  // appended to the open Push
  EXPECT_EQ(w.ActionPushString(CString("a")), 0);
  const Bytes want = {0x88, 0x04, 0x00, 0x01, 0x00, 'a', 0x00,          // ConstantPool "a"
                      0x96, 0x09, 0x00, 0x08, 0x00, 0x07, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00,  // Push
                      0x00};
  EXPECT_EQ(FinishedBlock(w), want);
}

TEST(ActionEmissionTest, BelowSwf5EveryPushIsARecordOfItsOwn) {
  CSwf w;
  w.SetSwfVersion(4);
  w.BeginActionBuffer();
  EXPECT_EQ(w.ActionPushString(CString("a")), 1);
  EXPECT_EQ(w.ActionPushInteger(1), 1);
  EXPECT_EQ(w.ActionPushString(CString("a")), 1);
  const Bytes want = {0x96, 0x03, 0x00, 0x00, 'a', 0x00, 0x96, 0x03, 0x00, 0x00, '1', 0x00,
                      0x96, 0x03, 0x00, 0x00, 'a', 0x00, 0x00};
  EXPECT_EQ(FinishedBlock(w), want);
}

TEST(ActionEmissionTest, Swf4NumbersAreFloatsOrTexts) {
  struct Case {
    double value;
    BYTE type;
  };
  for (const Case& c : {Case{1234.5, 1}, Case{0.1, 0}, Case{123456789, 0}}) {
    CSwf w;
    w.SetSwfVersion(4);
    w.ActionPushNumber(c.value);
    const Bytes out = Written(w);
    ASSERT_GT(out.size(), 3u);
    EXPECT_EQ(out[3], c.type) << c.value;
  }
  CSwf w;
  w.SetSwfVersion(4);
  w.ActionPushInteger(123456789);
  const Bytes out = Written(w);
  EXPECT_EQ(std::string(out.begin() + 4, out.end() - 1), "123456789");
}

TEST(ActionEmissionTest, The257thStringOfABlockHasASixteenBitIndex) {
  CSwf w;
  w.SetSwfVersion(6);
  w.BeginActionBuffer();
  for (int i = 0; i < 256; ++i) w.ActionPushString(CString::FromInt(i));
  w.ActionPop();
  const LONG before = w.GetPosition();
  w.ActionPushString(CString("last"));
  const Bytes out = Written(w);
  EXPECT_EQ(Bytes(out.begin() + before, out.end()), (Bytes{0x96, 0x03, 0x00, 0x09, 0x00, 0x01}));
}

TEST(ActionEmissionTest, VersionFiveActionsWriteNothingBelowIt) {
  CSwf w;
  w.SetSwfVersion(4);
  EXPECT_EQ(w.ActionModulo() + w.ActionAdd2() + w.ActionToString() + w.ActionPushDuplicate() + w.ActionStackSwap() +
                w.ActionBitAnd() + w.ActionBitURShift(),
            0);
  EXPECT_EQ(w.GetPosition(), 0);
  EXPECT_EQ(w.ActionIncrement(), 2);  // push 1, Add
}

TEST(ActionEmissionTest, PayloadActions) {
  CSwf w;
  w.ActionGotoFrame(7);
  w.ActionCall();
  w.ActionGotoFrame2(true);
  EXPECT_EQ(Written(w), (Bytes{0x81, 0x02, 0x00, 0x07, 0x00, 0x9E, 0x00, 0x00, 0x9F, 0x01, 0x00, 0x01}));
}

TEST(ActionEmissionTest, ForwardBranchPastSixteenBitsSetsTheOverflowFlag) {
  CSwf w;
  LONG field = -1;
  w.ActionIf(field);
  const std::vector<BYTE> filler(40000, 0x17);
  w.WriteBytes(filler.data(), filler.size());
  EXPECT_FALSE(w.HasOverflow());
  w.PatchBranchHere(field);
  EXPECT_TRUE(w.HasOverflow());
  const BYTE* p = w.GetBufferData() + field;
  EXPECT_EQ(p[0] | (p[1] << 8), 40000 & 0xFFFF);
}

TEST(ActionEmissionTest, BreakOutsideALoopDropsTheCondition) {
  CSwf w;
  EXPECT_EQ(w.ActionBreakIfTrue(), 1);
  EXPECT_EQ(Written(w), (Bytes{0x17}));
}

TEST(ActionEmissionTest, LoopsRunAndEnd) {
  // i = 0; while (i < 5) i = i + 1; push i.
  CSwf w;
  w.SetSwfVersion(6);
  w.ActionPushString(CString("i"));
  w.ActionPushInteger(0);
  w.ActionSetVariable();
  w.BeginBreakScope();
  w.MarkLoopStart();
  w.ActionPushString(CString("i"));
  w.ActionGetVariable();
  w.ActionPushInteger(5);
  w.ActionLess2();
  w.ActionBreakIfFalse();
  w.ActionPushString(CString("i"));
  w.ActionPushString(CString("i"));
  w.ActionGetVariable();
  w.ActionIncrement();
  w.ActionSetVariable();
  w.EndLoop();
  w.EndBreakScope();
  w.ActionPushString(CString("i"));
  w.ActionGetVariable();
  w.WriteActionEnd();
  kovrin::test::Avm1Machine m;
  ASSERT_TRUE(m.Run(Written(w))) << m.error;
  ASSERT_EQ(m.stack.size(), 1u);
  EXPECT_EQ(m.stack.back().ToNumber(), 5);
}

TEST(ActionEmissionTest, FunctionBlockPatchesItsCodeSize) {
  CSwf w;
  LONG size = -1;
  w.ActionDefineFunction(CString("f"), {CString("a"), CString("b")}, size);
  w.ActionPushString(CString("a"));
  w.ActionReturn();
  w.EndFunctionBody(size);
  const Bytes out = Written(w);
  const Bytes header = {0x9B, 0x0A, 0x00, 'f', 0x00, 0x02, 0x00, 'a', 0x00, 'b', 0x00};
  ASSERT_GE(out.size(), header.size() + 2);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + LONG(header.size())), header);
  EXPECT_EQ(out[size_t(size)] | (out[size_t(size) + 1] << 8), LONG(out.size()) - size - 2);
  EXPECT_FALSE(w.HasOverflow());
}

TEST(ActionEmissionTest, DoActionTagCarriesTheBlockWithItsPool) {
  CSwf w;
  w.SetSwfVersion(6);
  w.SelectBuffer(CSwf::kMainTimeline);
  w.BeginActionBuffer();
  w.ActionPushString(CString("go"));
  w.ActionStop();
  w.RestoreSavedBuffer();
  w.WriteShowFrame();
  const Bytes out = Written(w);
  // DoAction (12): ConstantPool "go", Push pool 0, Stop, End; then ShowFrame.
  const Bytes want = {0x0F, 0x03, 0x88, 0x05, 0x00, 0x01, 0x00, 'g', 'o', 0x00, 0x96, 0x02, 0x00, 0x08,
                      0x00, 0x07, 0x00, 0x40, 0x00};
  EXPECT_EQ(out, want);
  EXPECT_EQ(w.GetBuffer(CSwf::kActions).GetPosition(), 0);
}

TEST(ActionEmissionTest, TraceBecomesAPopWithoutTracing) {
  SSwfExportArgs args;
  args.outputPath = CString("/tmp/out.swf");
  CSwf w(args);
  EXPECT_FALSE(w.IsTraceOutputKept());
  w.SetSwfVersion(6);
  const LONG before = w.GetPosition();
  w.ActionTraceScript();
  const Bytes out = Written(w);
  EXPECT_EQ(Bytes(out.begin() + before, out.end()), (Bytes{0x17}));
}

}  // namespace
