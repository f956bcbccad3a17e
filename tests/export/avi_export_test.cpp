// The AVI export follows the AVI settings: the compressor with its
// quality, key frames and data rate, the size, the extra frames, the sound
// and the transparency; the compressor dialog's values; and the AVI page
// takes a compressor at once, as its own undo step, or refuses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../document/document_fixtures.h"
#include "document/dorvo_doc.h"
#include "document/export_settings.h"
#include "document/movie_export.h"
#include "export_movie.h"
#include "platform/media_decoding.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "player/sound_capture_devices.h"
#include "support/artifacts.h"
#include "support/video_files.h"

namespace {

using kovrin::test::TempDir;

// Members are destroyed in reverse order, so the document goes before the services and the profile
// it was used with. Keep doc declared after them.
class AviExportTest : public testing::Test {
 protected:
  void SetUp() override {
    // The root object is fetched after the new document is set up; the pointer is used by every
    // test in this fixture.
    doc.OnNewDocument();
    root = doc.GetDocObj();
    // Ten frames is the count the export test relies on when it expects 10 pictures plus the extra
    // ones.
    export_test::BuildAnimatedMovie(*root, 10);
  }
  // Reads the current values, changes some and writes the whole set back. What a change does not
  // mention keeps its earlier value, so a test that runs several cases has to set each field it
  // depends on.
  void Set(const std::function<void(SMovieExportValues&)>& change) {
    SMovieExportValues v;
    root->ReadExportValues(v);
    change(v);
    root->WriteExportValues(v);
  }
  // Exports, probes and decodes the file; the pictures come back.
  std::vector<std::vector<BYTE>> Export(const std::string& name, kovrin::test::SFfmpegProbe& probe) {
    // The checks in here do not stop the test. After a failed export the caller may get an empty
    // list, and has to check the size before it indexes.
    const std::string path = dir.File(name);
    CString error;
    EXPECT_TRUE(ExportMovieToAvi(*root, CString::FromUtf8(path), &error)) << error.ToUtf8();
    EXPECT_TRUE(kovrin::test::ProbeWithFfmpeg(path, probe)) << name;
    kovrin::test::WriteArtifact("-" + name, kovrin::test::ReadFileBytes(path));
    std::vector<std::vector<BYTE>> pictures;
    SVideoInfo info;
    std::string why;
    EXPECT_TRUE(DecodeVideoFile(path, [&](double, int w, int h, const BYTE* p) {
      // Each picture is copied, four bytes per pixel, so that it outlives the callback in which
      // the decoder hands it over.
      pictures.emplace_back(p, p + size_t(w) * size_t(h) * 4);
      return true;
    }, info, why)) << why;
    return pictures;
  }
  ScopedAppProfile profile;
  ScopedServices<> services;
  CDorvoDoc doc;
  // Points into doc and is not owned here; it is null until SetUp has run.
  CDocObj* root = nullptr;
  TempDir dir;
};

TEST_F(AviExportTest, TheChosenCompressorSizeAndFramesAreWritten) {
  struct Case {
    DWORD codec;
    const char* decoded;
    int useMovieSize, width, height, extra, audio;
    int wantWidth, wantHeight;
  };
  // With useMovieSize set, the width and height fields are ignored and the stage's 200 by 150 is
  // expected. Without it the given size has to come out unchanged.
  const Case cases[] = {
      {kUncompressedFourCC, "rawvideo", 1, 0, 0, 0, 1, 200, 150},
      {MakeFourCC('F', 'M', 'P', '4'), "mpeg4", 0, 120, 90, 3, 0, 120, 90},
      {MakeFourCC('M', 'J', 'P', 'G'), "mjpeg", 0, 100, 76, 0, 1, 100, 76},
      {MakeFourCC('F', 'F', 'V', '1'), "ffv1", 0, 64, 48, 2, 0, 64, 48},
      // Another program's byte order of the same code.
      {MakeFourCC('G', 'P', 'J', 'M'), "mjpeg", 1, 0, 0, 0, 0, 200, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decoded);
    // The settings stay in the document from one case to the next, so every AVI value a case
    // depends on is written again, including those that are the same for all cases.
    Set([&](SMovieExportValues& v) {
      v.aviCodec = c.codec;
      v.aviUseMovieSize = c.useMovieSize;
      v.aviWidth = c.width;
      v.aviHeight = c.height;
      v.aviExtraFrames = c.extra;
      v.aviExportAudio = c.audio;
      v.aviQuality = 9000;
      v.aviKeyFrameRate = 5;
      v.aviDataRate = 0;
    });
    kovrin::test::SFfmpegProbe probe;
    const auto pictures = Export(std::string(c.decoded) + ".avi", probe);
    // The codec is read back from the written file and not from the settings, so a silent fallback
    // to another compressor would show here.
    EXPECT_EQ(probe.videoCodec, c.decoded);
    EXPECT_EQ(probe.width, c.wantWidth);
    EXPECT_EQ(probe.height, c.wantHeight);
    EXPECT_EQ(probe.audioCodec.empty(), !c.audio) << "sound only when the settings export it";
    // Three extra frames make 13 pictures. This has to be an ASSERT because pictures 0 and 9 are
    // indexed below.
    ASSERT_EQ(int(pictures.size()), 10 + c.extra);
    // Rows top down: the still blue box is at the bottom left, the stage
    // white above it.
    const auto at = [&](const std::vector<BYTE>& p, double fx, double fy) {
      // Turns fractions of the picture into a byte position, so one pair of points fits all the
      // sizes. At 200 by 150 the point (0.07, 0.76) is pixel (14, 114), which starts at byte (114
      // * 200 + 14) * 4 = 91256.
      const int x = int(fx * c.wantWidth), y = int(fy * c.wantHeight);
      return &p[(size_t(y) * size_t(c.wantWidth) + size_t(x)) * 4];
    };
    const BYTE* blue = at(pictures[0], 0.07, 0.76);
    // Blue is byte 0 of a pixel and red is byte 2. The limits are wide because some of the
    // compressors are lossy.
    EXPECT_GT(blue[0], 150);
    EXPECT_LT(blue[2], 90);
    const BYTE* white = at(pictures[0], 0.5, 0.5);
    EXPECT_GT(white[1], 200);
    if (c.extra) {
      // The extra frames hold the last (within what a lossy compressor
      // changes).
      double difference = 0;
      // The mean difference per byte between the tenth picture and the very last one. The bytes
      // are widened to int before the subtraction, so a negative difference does not wrap around.
      for (size_t i = 0; i < pictures[9].size(); ++i) difference += std::abs(pictures[9][i] - pictures.back()[i]);
      EXPECT_LT(difference / double(pictures[9].size()), 2.0) << "the extra frames hold the last";
      // Without movement in the movie any frame would pass as the last, and the comparison above
      // would prove nothing.
      EXPECT_GT(pictures[0] != pictures[9], 0) << "the box moves";
    }
  }
}

TEST_F(AviExportTest, QualityAndDataRateChangeTheSize) {
  // Each run writes a file of its own and returns its length in bytes. Sound is off, so the length
  // depends on the picture settings.
  const auto sizeWith = [&](int quality, int dataRate, const std::string& name) {
    Set([&](SMovieExportValues& v) {
      v.aviCodec = MakeFourCC('F', 'M', 'P', '4');
      v.aviQuality = quality;
      v.aviDataRate = dataRate;
      v.aviExportAudio = 0;
    });
    kovrin::test::SFfmpegProbe probe;
    Export(name, probe);
    return kovrin::test::ReadFileBytes(dir.File(name)).size();
  };
  // The quality scale runs up to 10000. Both runs have a data rate of 0, which leaves the size to
  // the quality.
  const size_t best = sizeWith(10000, 0, "best.avi"), worst = sizeWith(0, 0, "worst.avi");
  EXPECT_GT(best, worst);
  // The quality is still 0 here, so a larger file can come only from the data rate.
  EXPECT_GT(sizeWith(0, 4000, "rate.avi"), worst) << "a data rate rules over the quality";
}

TEST_F(AviExportTest, TransparencyIsKeptByACompressorThatCan) {
  // The stage colour is white with alpha 0, so the background is what the exported alpha has to
  // leave clear.
  root->SetBackgroundColor(CColor(255, 255, 255, 0));
  Set([](SMovieExportValues& v) {
    v.aviCodec = kUncompressedFourCC;
    v.aviExportAlpha = 1;
    v.aviExportAudio = 0;
  });
  kovrin::test::SFfmpegProbe probe;
  const auto pictures = Export("alpha.avi", probe);
  ASSERT_FALSE(pictures.empty());
  EXPECT_EQ(probe.videoCodec, "rawvideo");
  std::string why;
  // The fourth argument asks for alpha. For this codec the answer is no, and a reason has to come
  // with it; the uncompressed format accepts the same size with alpha.
  EXPECT_FALSE(IsVideoCompressorInputSupported(MakeFourCC('F', 'M', 'P', '4'), 200, 152, true, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(IsVideoCompressorInputSupported(kUncompressedFourCC, 200, 152, true));
}

TEST_F(AviExportTest, AnUnknownCompressorFallsBackToUncompressedAndSaysSo) {
  Set([](SMovieExportValues& v) {
    // The settings may name a compressor that this system lacks. The stored name is kept beside
    // the code, since the lookup by code answers just "<Unknown>" for it.
    v.aviCodec = MakeFourCC('I', 'V', '5', '0');
    v.aviCodecName = CString(u"Indeo Video 5");
    v.aviExportAudio = 0;
  });
  kovrin::test::SFfmpegProbe probe;
  Export("fallback.avi", probe);
  EXPECT_EQ(probe.videoCodec, "rawvideo");
  // One message for the whole export, not one per frame. The ASSERT also guards the index in the
  // next check.
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_NE(services->messages[0].text.ToUtf8().find("'Indeo Video 5'"), std::string::npos)
      << services->messages[0].text.ToUtf8();
}

// ---- the compressor dialog and the AVI page ----

TEST(VideoCompressorValuesTest, ShowsTakesAndRefusesAsTheCompressorAllows) {
  const std::vector<SVideoCompressor>& all = ListVideoCompressors();
  // The dialog holds the compressor as its position in the list, written as text, so the tests
  // translate codes into positions. A code that is not listed gives -1.
  const auto position = [&](DWORD code) {
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].fourcc == code) return int(i);
    return -1;
  };
  // A missing compressor would put -1 into the dialog values below, so the test stops here
  // instead.
  ASSERT_GE(position(MakeFourCC('F', 'M', 'P', '4')), 0);
  ASSERT_GE(position(MakeFourCC('M', 'J', 'P', 'G')), 0);
  ASSERT_GE(position(kUncompressedFourCC), 0);
  EXPECT_EQ(GetVideoCompressorName(MakeFourCC('I', 'V', '5', '0')), "<Unknown>");

  // The fields are codec, quality, key frame interval and data rate. A 0 in either of the last two
  // means that the option is off.
  CVideoCompressorValues values({MakeFourCC('F', 'M', 'P', '4'), 7500, 0, 250});
  CTableExchange dx;
  ASSERT_TRUE(values.Exchange(dx));
  using V = CVideoCompressorValues;
  EXPECT_EQ(dx.values[V::kIdCompressor], CString::FromUtf8(std::to_string(position(MakeFourCC('F', 'M', 'P', '4')))));
  // The dialog shows percent while the settings count in hundredths of a percent: 7500 becomes 75,
  // and 50 typed in is stored as 5000.
  EXPECT_EQ(dx.values[V::kIdQuality], CString(u"75"));
  EXPECT_EQ(dx.values[V::kIdKeyFrames], CString(u"0"));
  EXPECT_FALSE(dx.IsEnabled(V::kIdKeyFrameRate)) << "no interval asked";
  EXPECT_EQ(dx.values[V::kIdLimitRate], CString(u"1"));
  EXPECT_EQ(dx.values[V::kIdDataRate], CString(u"250"));

  // The text fields are what a user would have entered. want is compared only when taken is true,
  // so refused rows leave it empty.
  struct Case {
    int compressor;
    const char16_t *quality, *keyFrames, *keyRate, *limit, *rate;
    bool taken;
    const char* message;
    SVideoCompressorChoice want;
  };
  const int mpeg4 = position(MakeFourCC('F', 'M', 'P', '4')), mjpeg = position(MakeFourCC('M', 'J', 'P', 'G'));
  const int raw = position(kUncompressedFourCC);
  // Motion JPEG comes back with interval 15 and rate 250: the boxes are ticked, but the junk
  // beside them is not read, so the rate keeps its starting 250 and the interval gets 15. The
  // uncompressed row keeps quality 7500 for the same reason, while its cleared boxes give 0 for
  // both the interval and the rate.
  const Case cases[] = {
      {mpeg4, u"50", u"1", u"30", u"0", u"", true, "", {MakeFourCC('F', 'M', 'P', '4'), 5000, 30, 0}},
      {mpeg4, u"101", u"0", u"", u"0", u"", false, "Enter an integer between 0 and 100.", {}},
      {mpeg4, u"x", u"0", u"", u"0", u"", false, "Enter an integer between 0 and 100.", {}},
      {mpeg4, u"50", u"1", u"0", u"0", u"", false, "Enter an integer between 1 and 10000.", {}},
      // Motion JPEG takes a quality but no interval or rate: those are not
      // read, so text there refuses nothing.
      {mjpeg, u"90", u"1", u"junk", u"1", u"junk", true, "", {MakeFourCC('M', 'J', 'P', 'G'), 9000, 15, 250}},
      {raw, u"junk", u"0", u"", u"0", u"", true, "", {kUncompressedFourCC, 7500, 0, 0}},
  };
  for (const Case& c : cases) {
    CVideoCompressorValues v({MakeFourCC('F', 'M', 'P', '4'), 7500, 0, 250});
    CTableExchange t;
    // The first exchange fills the table from the values. The entries are then overwritten as if
    // typed, and saving turns the direction around so that the next exchange reads them.
    v.Exchange(t);
    t.values[V::kIdCompressor] = CString::FromUtf8(std::to_string(c.compressor));
    t.values[V::kIdQuality] = CString(c.quality);
    t.values[V::kIdKeyFrames] = CString(c.keyFrames);
    t.values[V::kIdKeyFrameRate] = CString(c.keyRate);
    t.values[V::kIdLimitRate] = CString(c.limit);
    t.values[V::kIdDataRate] = CString(c.rate);
    t.saving = true;
    EXPECT_EQ(v.Exchange(t), c.taken) << CString(c.quality).ToUtf8();
    if (!c.taken) {
      EXPECT_EQ(t.Message().ToUtf8(), c.message);
      // A refused exchange has no result to compare; its message was the whole point.
      continue;
    }
    SVideoCompressorChoice got;
    ASSERT_TRUE(v.Result(got));
    EXPECT_EQ(got.codec, c.want.codec);
    EXPECT_EQ(got.quality, c.want.quality);
    EXPECT_EQ(got.keyFrameRate, c.want.keyFrameRate);
    EXPECT_EQ(got.dataRate, c.want.dataRate);
  }
  // Enabling follows the compressor.
  CVideoCompressorValues v({kUncompressedFourCC, 5000, 15, 10});
  CTableExchange t;
  v.Exchange(t);
  EXPECT_FALSE(t.IsEnabled(V::kIdQuality));
  EXPECT_FALSE(t.IsEnabled(V::kIdKeyFrames));
  EXPECT_FALSE(t.IsEnabled(V::kIdLimitRate));
  t.values[V::kIdCompressor] = CString::FromUtf8(std::to_string(mpeg4));
  // The new position is written into the table first, because the event handler reads the choice
  // from there. The interval and rate fields become enabled at once since their stored values are
  // not 0, unlike the interval of 0 further up.
  ASSERT_TRUE(v.OnEvent(V::kIdCompressor, EPageEvent::kSelected, t));
  EXPECT_TRUE(t.IsEnabled(V::kIdQuality));
  EXPECT_TRUE(t.IsEnabled(V::kIdKeyFrameRate));
  EXPECT_TRUE(t.IsEnabled(V::kIdDataRate));
}

TEST(AviPageTest, ACompressorIsStoredAtOnceOrRefused) {
  ScopedAppProfile profile;
  ScopedServices<> services;
  kovrin::test::TMovieDoc doc;
  doc.root->SetStageSize(550, 402);
  std::unique_ptr<CExportPage> page;
  // The temporary list lives until the loop ends, and the page moved out of it survives while the
  // others are destroyed.
  for (auto& p : MakeExportPages(doc.root.get(), false))
    if (p->PageId() == kPageAvi) page = std::move(p);
  ASSERT_NE(page, nullptr);
  // CompressorFrame, SetCompressor and Compressor are called through the concrete page type, which
  // the list's base pointer does not give.
  auto* avi = dynamic_cast<CAviExportPage*>(page.get());
  ASSERT_NE(avi, nullptr);
  CTableExchange dx;
  ASSERT_TRUE(page->Exchange(dx));
  // The frame offered: the width raised to a multiple of 4.
  int w = 0, h = 0;
  avi->CompressorFrame(w, h);
  EXPECT_EQ(w, 552);
  EXPECT_EQ(h, 402);
  dx.values[1714] = CString(u"0");
  dx.values[1718] = CString(u"1");
  dx.values[1719] = CString(u"301");
  ASSERT_TRUE(page->OnEvent(1714, EPageEvent::kClicked, dx));
  // The value is entered again after the click event, so the save below reads 301 whatever the
  // event left in the table.
  dx.values[1719] = CString(u"301");
  dx.saving = true;
  ASSERT_TRUE(page->Exchange(dx));
  dx.saving = false;
  avi->CompressorFrame(w, h);
  EXPECT_EQ(w, 304);
  // The height follows from the raised width: 304 / (550 / 402) is about 222.2 and rounds to 222.
  // Taking it from the typed 301 would give 220. The ratio passes through float so that the
  // expected value is rounded in the same precision.
  EXPECT_EQ(h, int(304 / double(float(550.0 / 402.0)) + 0.5));

  const size_t before = doc.undo.GetCount();
  // SetCompressor writes to the document right away, without a saving exchange of the page, and
  // updates the name shown in the table.
  ASSERT_TRUE(avi->SetCompressor({MakeFourCC('M', 'J', 'P', 'G'), 8000, 0, 0}, doc.root.get(), dx));
  EXPECT_EQ(doc.undo.GetCount(), before + 1) << "its own undo step";
  SMovieExportValues v;
  doc.root->ReadExportValues(v);
  EXPECT_EQ(v.aviCodec, MakeFourCC('M', 'J', 'P', 'G'));
  EXPECT_EQ(v.aviQuality, 8000);
  EXPECT_EQ(dx.values[1715], CString(u"Motion JPEG"));
  // The same again: nothing to record.
  ASSERT_TRUE(avi->SetCompressor({MakeFourCC('M', 'J', 'P', 'G'), 8000, 0, 0}, doc.root.get(), dx));
  EXPECT_EQ(doc.undo.GetCount(), before + 1);
  // Transparency that the compressor cannot keep: refused, nothing changes.
  dx.values[1915] = CString(u"1");
  // The option is switched on in the page and not yet saved, so the refusal has to go by the
  // page's present state.
  ASSERT_TRUE(page->OnEvent(1915, EPageEvent::kClicked, dx));
  EXPECT_FALSE(avi->SetCompressor({MakeFourCC('F', 'M', 'P', '4'), 5000, 0, 0}, doc.root.get(), dx));
  doc.root->ReadExportValues(v);
  EXPECT_EQ(v.aviCodec, MakeFourCC('M', 'J', 'P', 'G'));
  // Both sides have to keep the old choice: the document, checked just before, and the page's own
  // copy. Otherwise a later save could bring the refused one in.
  EXPECT_EQ(avi->Compressor().codec, MakeFourCC('M', 'J', 'P', 'G'));
}

TEST(AviPageTest, TheCaptureDeviceListCountsUsableDevicesOnly) {
  ScopedAppProfile profile;
  // Clears cached options so that values left by an earlier test cannot decide what this one sees.
  ResetExportOptionCache();
  struct Case {
    std::vector<std::string> devices;
    int stored, shownItem;
    bool enabled;
    std::vector<const char16_t*> items;
    int storedOnOk;
  };
  // With no device the list shows one disabled line of text, and OK stores 0 in place of the old
  // 3. A stored 4 with a single device likewise becomes 0, while a stored 1 with two devices is
  // kept.
  const Case cases[] = {
      {{}, 3, 0, false, {u"No available sound capture driver"}, 0},
      {{"Line In", "Microphone"}, 1, 1, true, {u"Line In", u"Microphone"}, 1},
      // A stored choice past the usable devices becomes the first.
      {{"Line In"}, 4, 0, true, {u"Line In"}, 0},
  };
  for (const Case& c : cases) {
    SetSoundCaptureDevicesForTesting(&c.devices);
    // The stored choice and the device list have to be in place before the page is made and
    // filled.
    SetAviSoundCaptureDriver(c.stored);
    auto page = MakeAviExportPage(nullptr);
    CTableExchange dx;
    ASSERT_TRUE(page->Exchange(dx));
    // An ASSERT, because the loop below indexes the list by the expected count.
    ASSERT_EQ(dx.items[2857].size(), c.items.size());
    for (size_t i = 0; i < c.items.size(); ++i) EXPECT_EQ(dx.items[2857][i], CString(c.items[i]));
    EXPECT_EQ(dx.IsEnabled(2857), c.enabled);
    EXPECT_EQ(dx.values[2857], CString::FromUtf8(std::to_string(c.shownItem)));
    dx.saving = true;
    ASSERT_TRUE(page->Exchange(dx));
    // The choice reaches the stored option through OnOK, after the saving exchange has taken it
    // from the table.
    page->OnOK();
    EXPECT_EQ(GetAviSoundCaptureDriver(), c.storedOnOk);
  }
  // The replacement list was passed as a pointer into cases, which ends with this test, so it has
  // to be withdrawn before returning.
  SetSoundCaptureDevicesForTesting(nullptr);
  ResetExportOptionCache();
}

}  // namespace
