// The size report of a compiled movie: tag categories, the walk of a
// section with its movie clips, frame lengths and the report text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/values/color.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_document.h"
#include "swf/format/swf_size_report.h"
#include "swf/format/swf_writer.h"
#include "swf_test_util.h"

namespace {

using swftest::Bytes;
using swftest::PutTag;

// Each pair is a tag code and the category index it must map to. Several codes share one category,
// as 2 and 83 do, and 23 catches codes with no category of their own: 200 is unknown, and 1023 is
// the largest code the ten bits of a tag header can hold.
TEST(SizeReportTest, TagCategories) {
  struct Case {
    int code, category;
  };
  const Case cases[] = {{2, 0},   {83, 0},  {8, 1},   {36, 1},  {75, 2},  {74, 2},  {42, 3},  {34, 4},
                        {39, 5},  {45, 6},  {84, 7},  {37, 8},  {61, 9},  {59, 10}, {70, 11}, {78, 11},
                        {28, 12}, {1, 13},  {9, 14},  {50, 15}, {24, 16}, {64, 17}, {25, 18}, {56, 19},
                        {71, 20}, {3, 21},  {0, 22},  {69, 23}, {200, 23}, {1023, 23}};
  for (const Case& c : cases) EXPECT_EQ(GetSizeCategory(c.code), c.category) << c.code;
  // Labels are string resource ids, which is why the first check compares a number and the second
  // loads the text.
  EXPECT_EQ(GetSizeCategoryLabel(5), 6288u);
  EXPECT_EQ(LoadString(GetSizeCategoryLabel(23)), CString(u"Others"));
}

// Background, a Protect without password (its header's first byte is 0),
// a JPEG table, a sprite with its own placement, an unknown tag, a
// placement and a ShowFrame.
Bytes SectionBytes() {
  // The tags take 5, 2, 6, 17, 10, 7 and 2 bytes with their headers, 49 in all. The checks below
  // depend on these sizes, so a tag added here changes them.
  Bytes b;
  PutTag(b, SwfTag::kSetBackgroundColor, {1, 2, 3});
  PutTag(b, 24, {});
  PutTag(b, 8, {0xFF, 0xD8, 0xFF, 0xD9});
  // The sprite's body opens with its character id 5 and a frame count of 1, both as little-endian
  // 16-bit values. The walk has to step over these four bytes before it meets the sprite's first
  // inner tag.
  Bytes sprite = {5, 0, 1, 0};
  PutTag(sprite, 26, {0x02, 1, 0, 7, 0});
  PutTag(sprite, SwfTag::kShowFrame, {});
  PutTag(sprite, SwfTag::kEnd, {});
  PutTag(b, SwfTag::kDefineSprite, sprite);
  // The last argument forces the long header: two bytes of code plus a four-byte length, although
  // a body of 4 bytes would fit the short form.
  PutTag(b, 200, {9, 9, 9, 9}, true);
  PutTag(b, 26, {0x02, 1, 0, 5, 0});
  PutTag(b, SwfTag::kShowFrame, {});
  return b;
}

TEST(SizeReportTest, SectionWalkCountsClipsApart) {
  const Bytes b = SectionBytes();
  SSizeCounts counts;
  std::vector<SSizeCounts> clips;
  std::vector<int> ids;
  // The clips and their ids come back in two parallel lists, so clips[0] belongs to the sprite
  // whose id is ids[0].
  CountTagsByCategory(b.data(), LONG(b.size()), counts, &clips, &ids);
  EXPECT_EQ(counts.counts[14], 1u);
  EXPECT_EQ(counts.counts[16], 1u);  // the walk went on past the body-less Protect
  EXPECT_EQ(counts.counts[1], 0u);   // JPEG tables add bytes only
  // Two header bytes and four body bytes: sizes include the tag headers.
  EXPECT_EQ(counts.sizes[1], 6u);
  EXPECT_EQ(counts.counts[5], 1u);
  EXPECT_EQ(counts.counts[11], 1u);  // the sprite's placement is not the section's
  EXPECT_EQ(counts.counts[23], 1u);
  EXPECT_EQ(counts.sizes[23], 10u);  // long header
  // The sprite counts once in the section with its full 17 bytes. Adding its inner tags here as
  // well would push the sum above 49.
  EXPECT_EQ(counts.TotalBytes(), DWORD(b.size()));
  ASSERT_EQ(ids, std::vector<int>{5});
  EXPECT_EQ(clips[0].counts[11], 1u);
  EXPECT_EQ(clips[0].counts[13], 1u);
  EXPECT_EQ(clips[0].counts[22], 1u);

  // A tag that runs past the range ends the walk there.
  Bytes cut = b;
  // This placement takes 7 bytes, and the resize drops its last two, so its header promises 5 body
  // bytes where 3 are left. Nothing of it may be counted, which leaves the total at the 49 bytes
  // before it.
  PutTag(cut, 26, {0x02, 1, 0, 5, 0});
  cut.resize(cut.size() - 2);
  SSizeCounts partial;
  // Both clip lists may be null when only the section's own totals are wanted.
  CountTagsByCategory(cut.data(), LONG(cut.size()), partial, nullptr, nullptr);
  EXPECT_EQ(partial.TotalBytes(), DWORD(b.size()));
}

// A frame's length covers everything up to and including its ShowFrame: 5 + 2 = 7, then a bare 2,
// then 12 + 2 = 14. The End tag after the last ShowFrame forms a fourth entry of 2 bytes, so the
// result is one more than the number of ShowFrames.
TEST(SizeReportTest, FrameLengths) {
  Bytes b;
  PutTag(b, SwfTag::kSetBackgroundColor, {1, 2, 3});
  PutTag(b, SwfTag::kShowFrame, {});
  PutTag(b, SwfTag::kShowFrame, {});
  PutTag(b, 12, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  PutTag(b, SwfTag::kShowFrame, {});
  PutTag(b, SwfTag::kEnd, {});
  std::vector<DWORD> sizes;
  EXPECT_EQ(CountFrames(b.data(), LONG(b.size()), sizes), 4);
  EXPECT_EQ(sizes, (std::vector<DWORD>{7, 2, 14, 2}));
}

// A minimal document that stands in for a real movie. The writer asks it for the version, frame
// count and report facts, and calls EmitSwf to have the content written into its buffers.
class CReportMovie : public ISwfDocument {
 public:
  int GetSwfVersionForCompile() override { return 6; }
  int GetCompileFrameCount(CDorvoObj*) override { return 2; }
  void NoteWriter(CSwf&) override {}
  // These are pixels, while the rectangle in EmitSwf is in twips, 20 to a pixel: 550 x 20 = 11000
  // and 400 x 20 = 8000. The two have to be kept in step by hand.
  void GetReportFacts(double& width, double& height, double& frameRate) override {
    width = 550;
    height = 400;
    frameRate = 12;
  }
  CString GetSceneNameForReport(int index) override { return index == 0 ? CString(u"Intro") : CString(); }
  bool EmitSwf(CSwf& w, bool, CDorvoObj*, CDorvoObj*, int, int) override {
    w.WriteRect(0, 0, 11000, 8000);
    // The frame rate is 8.8 fixed point: 0x0C in the high byte is 12 frames per second, matching
    // GetReportFacts.
    w.WriteU16(0x0C00);
    w.WriteU16(2);
    w.SetHeaderEnd(w.GetPosition());
    // Written after the header's end but before the main timeline, so the report lists it under
    // the preload section, with 2 + 3 = 5 bytes.
    w.WriteSetBackgroundColor(CColor(255, 255, 255, 255));
    w.RecordFrameStart();
    w.SelectBuffer(CSwf::kMainTimeline);
    // Two ShowFrames of 2 bytes each give the report's scene its count of 2 and its 4 bytes.
    for (int f = 0; f < 2; ++f) {
      w.UpdateCurrentFrameIndex();
      w.WriteShowFrame();
    }
    w.WriteEndTag();
    w.SelectBuffer(CSwf::kHeader);
    return true;
  }
};

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

TEST(SizeReportTest, ReportOfACompiledMovie) {
  ScopedServices<> services;
  CReportMovie movie;
  SSwfExportArgs args;
  // The arguments keep only a pointer to the movie, so it is declared ahead of them and of the
  // writer and outlives both.
  args.document = &movie;
  args.outputPath = CString(u"/out/movie.swf");
  args.compress = true;
  CSwf w(args);
  // Constructing the writer with arguments already runs the export, so its result can be asked for
  // at once.
  ASSERT_TRUE(w.GetResult());
  const std::string report = w.BuildSizeReport().ToUtf8();
  // Saved before the text checks, so the full report is at hand when one of them fails.
  kovrin::test::WriteArtifact(".txt", report);
  EXPECT_TRUE(Contains(report, "Filename: /out/movie.swf\r\n"));
  EXPECT_TRUE(Contains(report, "Version: SWF6\r\n"));
  // A compressed export lists both lengths.
  EXPECT_TRUE(Contains(report, (" bytes (" + std::to_string(w.GetOutputSizeEstimate()) + " bytes filesize)").c_str()))
      << report;
  EXPECT_TRUE(Contains(report, "Frame size: 550 x 400 pixels\r\nFrame rate: 12.00 frames/sec\r\n"));
  EXPECT_TRUE(Contains(report, "- Preload Before Movie ---------------\r\n+      BgColor:      1         5 bytes\r\n"))
      << report;
  EXPECT_TRUE(Contains(report, "- Scene #1 - Intro -----"));
  EXPECT_TRUE(Contains(report, "+   ShowFrames:      2         4 bytes\r\n"));
  EXPECT_TRUE(Contains(report, "Total number of frames: 2 frames\r\n"));
  EXPECT_TRUE(Contains(report, "- Entire Movie ----Tags---------------\r\n"));
  EXPECT_TRUE(Contains(report, "     -Frame-   -Bytes-   -Total-   -%-\r\n"));
  EXPECT_TRUE(Contains(report, "           1         2"));
  // The running total is right-aligned in ten columns, so the padding in the last check depends on
  // how many digits this number has.
  const std::string total = std::to_string(w.GetOutputLength());
  EXPECT_TRUE(Contains(report, ("- End --------------------------------\r\n")));
  // The End tag after the last frame is what remains.
  EXPECT_TRUE(Contains(report, ("                     2" + std::string(10 - total.size(), ' ') + total + "  100%\r\n").c_str()))
      << report;

  // Shown to the user as one message.
  w.WriteSizeReport();
  ASSERT_EQ(services->messages.size(), 1u);
}

}  // namespace
