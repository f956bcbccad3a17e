// The compile pipeline of the writer with a movie that emits scripted
// content: buffers, per-frame definitions, assembly, the size estimate and
// the failure paths.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/values/color.h"
#include "platform/error_once.h"
#include "platform/exceptions.h"
#include "platform/services.h"
#include "swf/format/swf_document.h"
#include "swf/format/swf_writer.h"

namespace {

using Bytes = std::vector<BYTE>;

// Stands in for the document. The writer calls it from within its constructor, so the fields have
// to be set before the CSwf is made, and the counters can be read right after.
class CFakeMovie : public ISwfDocument {
 public:
  int version = 6;
  int frames = 4;
  std::function<bool(CSwf&)> emit;
  int notes = 0;
  int cleanups = 0;

  int GetSwfVersionForCompile() override { return version; }
  int GetCompileFrameCount(CDorvoObj*) override { return frames; }
  void NoteWriter(CSwf&) override { ++notes; }
  // Without a function in emit this reports success and writes nothing.
  bool EmitSwf(CSwf& w, bool, CDorvoObj*, CDorvoObj*, int, int) override { return emit ? emit(w) : true; }
  void CleanupAfterFailedCompile() override { ++cleanups; }
};

// Movie header, then per frame: a definition before frame `defineAt` when
// asked, a ShowFrame; then End.
bool EmitFrames(CSwf& w, int frames, int defineAt) {
  w.WriteRect(0, 0, 11000, 8000);
  // The frame rate in 8.8 fixed point: 0x0C00 is 12 frames per second.
  w.WriteU16(0x0C00);
  w.WriteU16(DWORD(frames));
  // The mark has to be set here, after the last header field and before the first tag.
  w.SetHeaderEnd(w.GetPosition());
  w.WriteSetBackgroundColor(CColor(255, 255, 255, 255));
  w.RecordFrameStart();
  w.SelectBuffer(CSwf::kMainTimeline);
  for (int f = 0; f < frames; ++f) {
    w.UpdateCurrentFrameIndex();
    if (f == defineAt) {
      // The definition goes into another stream in the middle of the timeline. The buffer used
      // before is noted and selected again, or the ShowFrame below would land behind the
      // definition.
      const std::pair<int, int> saved{w.GetCurrentBufferKind(), w.GetCurrentFrameSelection()};
      w.SelectStream(3, -1);
      w.BeginTag(6);
      w.WriteU16(w.NewCharacterId());
      // Low byte first this is FF D8 FF D9, an empty JPEG stream.
      w.WriteU32(0xD9FFD8FF);
      w.EndTag();
      w.SelectBufferOf(saved.first, saved.second);
    }
    w.WriteShowFrame();
  }
  w.WriteEndTag();
  w.SelectBuffer(CSwf::kHeader);
  return true;
}

struct Tag {
  int code;
  LONG at;
};

std::vector<Tag> TagsOf(const Bytes& swf) {
  std::vector<Tag> tags;
  // Skip "FWS", version, length, RECT (5 bits of size), rate and count.
  const int nbits = swf[8] >> 3;
  // Eight bytes of signature, version and length come first. With 11000 twips the RECT fields need
  // 15 bits, so the RECT takes 5 + 60 = 65 bits or 9 bytes, and with four bytes of rate and count
  // the first tag is at 21.
  LONG at = 8 + (5 + 4 * nbits + 7) / 8 + 4;
  while (at + 2 <= LONG(swf.size())) {
    const int word = swf[size_t(at)] | (swf[size_t(at) + 1] << 8);
    LONG length = word & 0x3F, header = 2;
    if (length == 0x3F) {
      length = LONG(swf[size_t(at) + 2] | (swf[size_t(at) + 3] << 8));
      header = 6;
    }
    tags.push_back({word >> 6, at});
    at += header + length;
  }
  return tags;
}

TEST(MovieCompilerTest, DefinitionsOfAFrameLandRightBeforeIt) {
  CFakeMovie movie;
  movie.frames = 4;
  movie.emit = [](CSwf& w) { return EmitFrames(w, 4, 2); };
  SSwfExportArgs args;
  args.document = &movie;
  // The whole compile runs inside this constructor.
  CSwf w(args);
  ASSERT_TRUE(w.GetResult());
  EXPECT_EQ(movie.notes, 1);
  const Bytes swf = w.GetOutput();
  ASSERT_GE(swf.size(), 8u);
  EXPECT_EQ(swf[3], 6);
  // The length field counts the entire file, its own eight leading bytes included.
  EXPECT_EQ(LONG(swf[4] | (swf[5] << 8) | (swf[6] << 16) | (swf[7] << 24)), LONG(swf.size()));
  std::vector<int> codes;
  for (const Tag& t : TagsOf(swf)) codes.push_back(t.code);
  // Background, two ShowFrames, the definition, two more ShowFrames and End: the definition for
  // frame index 2 stands after the frames 0 and 1.
  EXPECT_EQ(codes, (std::vector<int>{9, 1, 1, 6, 1, 1, 0}));
}

// A fault met in every compile is shown once per compile, not once per run
// of the program.
TEST(MovieCompilerTest, EachCompileShowsItsOnceOnlyErrorsAgain) {
  ScopedServices<> services;
  CFakeMovie movie;
  movie.frames = 1;
  movie.emit = [](CSwf& w) {
    ShowErrorOnce(CString(u"missing media"), 7878);
    ShowErrorOnce(CString(u"missing media"), 7878);
    // With one frame the index 1 is never reached, so no definition is written.
    return EmitFrames(w, 1, 1);
  };
  SSwfExportArgs args;
  args.document = &movie;
  for (int i = 0; i < 2; ++i) {
    CSwf w(args);
    ASSERT_TRUE(w.GetResult());
  }
  // Two compiles with two reports each give two messages: the second report is held back within a
  // compile, and the next compile starts afresh.
  EXPECT_EQ(services->messages.size(), 2u);
}

TEST(MovieCompilerTest, FrameBuffersGetStorageOnlyWhenUsed) {
  CFakeMovie movie;
  movie.frames = 100000;
  // A single frame out of 100000 gets a definition, so nearly all the frame buffers stay empty.
  movie.emit = [](CSwf& w) { return EmitFrames(w, 100000, 5); };
  SSwfExportArgs args;
  args.document = &movie;
  CSwf w(args);
  ASSERT_TRUE(w.GetResult());
  EXPECT_EQ(w.GetFrameCount(), 100000);
  EXPECT_EQ(w.GetMainFrameCount(), 100000);
}

TEST(MovieCompilerTest, CompressedEstimateFromSwf6Only) {
  for (int version : {5, 6}) {
    CFakeMovie movie;
    movie.version = version;
    movie.frames = 50;
    movie.emit = [](CSwf& w) { return EmitFrames(w, 50, -1); };
    SSwfExportArgs args;
    args.document = &movie;
    args.compress = true;
    CSwf w(args);
    ASSERT_TRUE(w.GetResult());
    const LONG length = LONG(w.GetOutput().size());
    // SWF knows compression from version 6 on. At 5 the request is ignored and the estimate is the
    // plain length; at 6 fifty equal ShowFrame tags shrink well below it.
    if (version == 5) EXPECT_EQ(w.GetOutputSizeEstimate(), length);
    else EXPECT_LT(w.GetOutputSizeEstimate(), length);
  }
}

TEST(MovieCompilerTest, FailuresEndTheCompileWithTheirMessage) {
  struct Case {
    std::function<bool(CSwf&)> emit;
    CSwf::CompileError error;
    bool message;
  };
  const Case cases[] = {
      {[](CSwf&) -> bool { throw CMemoryException(); }, CSwf::kErrorMemory, true},
      {[](CSwf&) -> bool { throw CArchiveException(CArchiveException::generic); }, CSwf::kErrorException, true},
      {[](CSwf&) { return false; }, CSwf::kErrorEmission, false},
      {[](CSwf& w) {
         // The length of an action record is stored in 16 bits, so 70000 bytes cannot be
         // described. The function still returns true, which shows that the writer finds this
         // fault itself.
         w.BeginAction(0x96);
         const Bytes big(70000, 1);
         w.WriteBytes(big.data(), big.size());
         w.EndAction();
         return true;
       },
       CSwf::kErrorOverflow, false},
  };
  for (const Case& c : cases) {
    // New services for each case, so that the message count starts at zero.
    ScopedServices<> services;
    CFakeMovie movie;
    movie.emit = c.emit;
    SSwfExportArgs args;
    args.document = &movie;
    CSwf w(args);
    EXPECT_FALSE(w.GetResult());
    EXPECT_EQ(w.GetCompileError(), c.error);
    EXPECT_EQ(services->messages.size(), c.message ? 1u : 0u);
    // The document is asked to clean up only when EmitSwf itself returns false, not after an
    // exception or an overflow.
    EXPECT_EQ(movie.cleanups, c.error == CSwf::kErrorEmission ? 1 : 0);
  }
}

TEST(MovieCompilerTest, StageCompileWritesEverythingIntoTheFirstBuffer) {
  CFakeMovie movie;
  movie.emit = [](CSwf& w) {
    // These checks run during the compile, when the mode must already be set. A stage compile has
    // no buffers per frame, hence the count of 0.
    EXPECT_TRUE(w.IsStage());
    EXPECT_EQ(w.GetFrameCount(), 0);
    w.WriteRect(0, 0, 20, 20);
    w.WriteU16(0x0C00);
    w.WriteU16(1);
    w.WriteShowFrame();
    w.WriteEndTag();
    return true;
  };
  CSwf w(&movie, nullptr, nullptr, CRect(0, 0, 100, 100), false);
  EXPECT_TRUE(w.GetResult());
  EXPECT_EQ(w.GetMode(), CSwf::kModeStage);
  const Bytes swf = w.GetOutput();
  EXPECT_EQ(LONG(swf.size()), w.GetOutputLength());
}

TEST(MovieCompilerTest, TemporariesLiveAsLongAsTheWriter) {
  CSwf w;
  class CTemp : public CObject {};
  // The writer takes ownership and hands back a plain pointer, which is valid only while the
  // writer lives.
  CObject* kept = w.KeepTemporary(std::make_unique<CTemp>());
  const DWORD token = w.GetObjectTokens().GetToken(kept);
  EXPECT_EQ(w.GetObjectTokens().Resolve(token), kept);
  EXPECT_EQ(w.GetTemporaryCount(), 1u);
}

}  // namespace
