// Damaged and hostile files through the program's batch export, under a
// limit on its memory: each run ends in a complete output, or in the file's
// message and a non-zero status, never by a signal; an older output stays
// as it was when the run fails.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/dorvo_doc.h"
#include "media/audio_obj.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "model/scene_obj.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/produced_swf.h"
#include "support/swf_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_file.h"

#if defined(__SANITIZE_ADDRESS__) || defined(KOVRIN_SANITIZED_BUILD)
#define KOVRIN_HOSTILE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVRIN_HOSTILE_SANITIZED 1
#endif
#endif

namespace hostile_input_export_test {
namespace {

using kovrin::test::TempDir;

#ifdef KOVRIN_PROGRAM

struct SRun {
  int status = -1;  // -1: ended by a signal
  std::string err;
};

// The program without a display, its address space limited to `megabytes`.
SRun RunLimited(const TempDir& dir, int megabytes, const std::vector<std::string>& args) {
  ProcessRequest request;
  request.argv = {"/bin/sh", "-c",
                  "ulimit -v " + std::to_string(megabytes * 1024) +
                      " && exec env -u DISPLAY -u WAYLAND_DISPLAY \"$@\" >/dev/null 2>'" + dir.File("run.err") + "'",
                  "sh", KOVRIN_PROGRAM};
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  request.wait = true;
  const ProcessResult result = SpawnProcess(request);
  EXPECT_TRUE(result.started) << result.error;
  return {result.exitCode, kovrin::test::ReadFileText(dir.File("run.err"))};
}

// An address-space limit takes the sanitizers' shadow memory away too.
bool Sanitized() {
#ifdef KOVRIN_HOSTILE_SANITIZED
  return true;
#else
  return false;
#endif
}

std::string Utf8(UINT id) { return LoadString(id).ToUtf8(); }

// The movie with its body inflated when it is a "CWS" one.
std::vector<BYTE> Uncompressed(const std::vector<BYTE>& swf) {
  if (swf.size() < 8 || swf[0] != 'C') return swf;
  uLongf size = uLongf(swf[4] | swf[5] << 8 | swf[6] << 16 | uLongf(swf[7]) << 24);
  std::vector<BYTE> out(size);
  std::copy(swf.begin(), swf.begin() + 8, out.begin());
  out[0] = 'F';
  uLongf body = size - 8;
  if (size < 8 || uncompress(out.data() + 8, &body, swf.data() + 8, uLong(swf.size() - 8)) != Z_OK) return {};
  out.resize(8 + body);
  return out;
}

// A one-frame SWF 8 holding one DefineBitsLossless (20) or
// DefineBitsLossless2 (36) of 32-bit pixels with `body` as its zlib data.
std::vector<BYTE> LosslessSwf(unsigned code, unsigned width, unsigned height, const std::vector<BYTE>& zlibBody) {
  std::vector<BYTE> body;
  kovrin::test::Put16(body, 1);
  body.push_back(5);
  kovrin::test::Put16(body, width);
  kovrin::test::Put16(body, height);
  body.insert(body.end(), zlibBody.begin(), zlibBody.end());
  std::vector<BYTE> tags;
  kovrin::test::PutTag(tags, code, body, true);
  kovrin::test::PutTag(tags, 1, {});
  kovrin::test::PutTag(tags, 0, {});
  return kovrin::test::Movie(8, 1, tags);
}

TEST(HostileInputExport, BitmapSizesTheDataDoesNotHoldEndInTheImportMessage) {
  if (Sanitized()) GTEST_SKIP() << "a memory limit and the sanitizers' shadow memory do not go together";
  TempDir dir;
  // 49-byte files whose bitmap claims 65,535 x 65,535 pixels (17 GB).
  const std::filesystem::path seeds = kovrin::test::SourcePath("fuzz/seeds/swf_reader");
  int runs = 0;
  for (const char* name : {"lossless_65535x65535.swf", "lossless2_65535x65535.swf"}) {
    for (const char* command : {"-exportSWF", "-exportHTML"}) {
      SCOPED_TRACE(std::string(name) + " " + command);
      const std::string out = dir.File(std::string(command) == "-exportSWF" ? "out.swf" : "out.html");
      const SRun run = RunLimited(dir, 2000, {command, (seeds / name).string(), out});
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_NE(run.err.find(Utf8(20121)), std::string::npos) << run.err;
      CSwfFile swf;
      EXPECT_TRUE(swf.Open(CString::FromUtf8(dir.File("out.swf")))) << "a complete movie";
      ++runs;
    }
  }
  EXPECT_EQ(runs, 4);
}

TEST(HostileInputExport, MemoryRunningOutIsTheFilesErrorAndKeepsTheOldOutput) {
  if (Sanitized()) GTEST_SKIP() << "a memory limit and the sanitizers' shadow memory do not go together";
  TempDir dir;
  // A bitmap within the import limits, 16,384 x 4,096 pixels (256 MB once
  // inflated), in a run allowed less than that twice over.
  const size_t raw = size_t(16384) * 4 * 4096;
  std::vector<BYTE> zeros(raw, 0);
  uLongf packedSize = compressBound(uLong(raw));
  std::vector<BYTE> packed(packedSize);
  ASSERT_EQ(compress2(packed.data(), &packedSize, zeros.data(), uLong(raw), 9), Z_OK);
  packed.resize(packedSize);
  zeros = {};
  const std::vector<BYTE> movie = LosslessSwf(20, 16384, 4096, packed);
  kovrin::test::WriteFileText(dir.File("large.swf"), std::string(movie.begin(), movie.end()));
  kovrin::test::WriteFileText(dir.File("old.swf"), "old bytes");
  const SRun run = RunLimited(dir, 450, {"-exportSWF", dir.File("large.swf"), dir.File("old.swf")});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find(Utf8(6168)), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(dir.File("large.swf")), std::string::npos) << "the message names the file";
  EXPECT_EQ(kovrin::test::ReadFileText(dir.File("old.swf")), "old bytes");
}

// A movie whose soundtrack streams half a second of a tone, saved, and the
// saved file with its frame rate made one no movie can have.
std::string SoundMovieWithDamagedFrameRate(const TempDir& dir) {
  const CString path = CString::FromUtf8(dir.File("sound.qmv"));
  {
    ScopedServices<> services;
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    root.ClearMovie();
    root.SetSwfVersion(6);
    root.SetFrameRate(12);
    root.SetSoundtrackCompression(0);
    root.SetSoundtrackSampleRateKind(3);
    root.SetSoundtrackChannelKind(1);
    auto* scene = new CSceneObj(&root);
    root.AddChildTail(scene);
    scene->SetName(CString(u"Scene 1"));
    std::vector<short> tone(11025);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = short((i % 50) * 200 - 5000);
    auto* core = new CMediaCharacter(&root);
    core->EditMedia().OpenPcm(tone.data(), int(tone.size()), 22050, 1, 2);
    core->TakeSettingsFromSource();
    auto* sound = new CAudioObj(scene);
    scene->AddChildTail(sound);
    sound->SetName(CString(u"tone"));
    sound->SetOwnCore(CSmartHandle<CMediaCore>(core));
    sound->SetTargetable(false);
    EXPECT_TRUE(doc.OnSaveDocument(path, nullptr));
  }
  std::string bytes = kovrin::test::ReadFileText(dir.File("sound.qmv"));
  // The stage's size and the frame rate are stored side by side.
  double stored[3] = {560, 410, 12};
  std::string pattern(reinterpret_cast<const char*>(stored), sizeof stored);
  const size_t at = bytes.find(pattern);
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(bytes.find(pattern, at + 1), std::string::npos);
  if (at == std::string::npos) return {};
  const double damaged = 1e-6;
  bytes.replace(at + 16, 8, std::string(reinterpret_cast<const char*>(&damaged), 8));
  const std::string out = dir.File("damaged_frame_rate.qmv");
  kovrin::test::WriteFileText(out, bytes);
  kovrin::test::WriteArtifact(".qmv", bytes, "sound_mix_damaged_frame_rate");
  return out;
}

TEST(HostileInputExport, AStreamedSoundAtADamagedRateIsLeftOutWithAMessage) {
  if (Sanitized()) GTEST_SKIP() << "a memory limit and the sanitizers' shadow memory do not go together";
  TempDir dir;
  const std::string movie = SoundMovieWithDamagedFrameRate(dir);
  ASSERT_FALSE(movie.empty());
  // At that rate one frame would take 2^31 samples of the tone.
  const SRun run = RunLimited(dir, 2000, {"-exportSWF", movie, dir.File("out.swf")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(Utf8(20731)), std::string::npos) << run.err;
  const std::vector<BYTE> swf = kovrin::test::ReadFileBytes(dir.File("out.swf"));
  kovrin::test::WriteArtifact(".swf", swf, "sound_mix_damaged_frame_rate");
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"out.swf")));
  for (const kovrin::test::SSwfTagNode& t : kovrin::test::ParseSwfMovieTags(Uncompressed(swf))) {
    EXPECT_NE(t.code, unsigned(SwfTag::kSoundStreamHead2));
    EXPECT_NE(t.code, unsigned(SwfTag::kSoundStreamBlock));
  }
}

#endif

}  // namespace
}  // namespace hostile_input_export_test
