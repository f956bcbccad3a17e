// Every file of the corpus (swf/ and avm1/) opened as a movie and exported
// again plays as the original in the built-in player: the same trace output
// over its frames, and the same picture (within a small mean difference) at
// its first and last frame. A file that still differs is listed with the
// reason (what the import or the export cannot carry); a listed file that
// starts to match fails the test, so that the list stays true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <cstdio>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "player/frame_png.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "support/artifacts.h"
#include "swf/button_tags.h"
#include "swf/character_map.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "support/player_traces.h"

namespace reexport_play {

namespace fs = std::filesystem;

// Mean absolute difference per colour channel (0-255) that still counts as
// the same picture (antialiasing of edges a twip apart stays far below it).
constexpr double kMeanBound = 3.0;
// The largest picture compared (the movie is scaled down into it).
constexpr int kMaxSide = 400;
// A file of swf/ (without a frame count of its own) runs this many frames.
constexpr int kDefaultFrames = 12;
// The instrumented builds look for memory and undefined-behaviour faults in
// the import, the export and the player's run of what was exported; the
// comparison with the original, whose own run the player's corpus tests
// already make under the same instruments, is the ordinary build's. Playing
// each original once more there took half of this test's time, and this
// test a third of the whole instrumented run.
#if defined(__SANITIZE_ADDRESS__) || defined(KOVRIN_SANITIZED_BUILD)
constexpr bool kCompareWithOriginal = false;
#else
constexpr bool kCompareWithOriginal = true;
#endif
// Actions one script run may take before the player stops it.
constexpr int64_t kActionLimit = 2000000;

using TraceLines = playertest::TraceText;

struct SRun {
  bool loaded = false;
  std::string trace;
  std::vector<uint32_t> first, last;
};

// Premultiplied pixels over white, as a window shows them.
uint32_t OverWhite(uint32_t v) {
  const uint32_t inv = 255 - (v >> 24);
  auto c = [&](int shift) { return std::min<uint32_t>(255, ((v >> shift) & 0xFF) + inv); };
  return (c(16) << 16) | (c(8) << 8) | c(0);
}

double MeanDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size() || a.empty()) return 255;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const uint32_t x = OverWhite(a[i]), y = OverWhite(b[i]);
    for (int s : {0, 8, 16}) sum += std::abs(int((x >> s) & 0xFF) - int((y >> s) & 0xFF));
  }
  return sum / double(a.size() * 3);
}

// Plays a movie as the reference harness does (the frame shown on loading,
// then the further frames on a clock that advances one frame time per
// frame), keeping its trace lines and the pictures of its first and last
// frame, drawn over `stage` (twips) at w x h pixels.
SRun Play(const std::vector<BYTE>& swf, const std::string& path, int frames, const CRect& stage, int w, int h) {
  SRun run;
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  SPlayerTarget target;
  target.bits = pixels.data();
  target.width = w;
  target.height = h;
  target.stride = w;
  NativePlayerWnd player;
  player.SetClientRect({0, w, 0, h});
  player.target = &target;
  player.highQuality = false;
  player.SetLoop(true);
  player.UseVirtualClock();
  // Both runs read the same calendar time.
  player.SetDateOrigin(int64_t(1000000000) * 1000);
  // The re-export marks each statement's line for the error reports, a few
  // actions more per statement: both runs get a budget that a long but
  // finite script of either form stays within (the preview's default is a
  // preference).
  if (player.Engine()) player.Engine()->actionLimit = kActionLimit;
  TraceLines sink;
  player.SetMessageSink(&sink);
  run.loaded = player.LoadMovieFromBytes(swf.data(), swf.size(), path);
  if (!run.loaded) return run;
  player.SetZoomRect(stage.left, stage.top, stage.right, stage.bottom);
  auto picture = [&] {
    std::fill(pixels.begin(), pixels.end(), 0u);
    player.RenderArea({0, w, 0, h});
    return pixels;
  };
  run.first = picture();
  for (int i = 1; i < frames; ++i) player.DoVirtualFrame();
  run.last = picture();
  run.trace = sink.out;
  while (!run.trace.empty() && run.trace.back() == '\n') run.trace.pop_back();
  return run;
}

// Why a file's re-export still plays differently. The reasons name what
// the import or the export cannot carry.
enum class EDiffers { kTrace, kPicture, kBoth };

struct SKnownDifference {
  const char* file;  // folder/file under the corpus
  EDiffers kind;
  const char* reason;
};

#include "swf_reexport_play_known.inc"

const SKnownDifference* FindKnown(const std::string& name) {
  for (const SKnownDifference& k : kKnownDifferences)
    if (name == k.file) return &k;
  return nullptr;
}

int TomlFrames(const fs::path& toml) {
  std::error_code ec;
  if (!fs::exists(toml, ec)) return kDefaultFrames;
  const std::string text = kovrin::test::ReadFileText(toml.string());
  std::smatch m;
  // The count is given in frames or in ticks, one frame each.
  static const std::regex frames(R"((?:num_frames|num_ticks)\s*=\s*(\d+))");
  if (std::regex_search(text, m, frames)) return std::max(1, std::min(std::stoi(m[1]), 400));
  return 1;
}

struct SCorpusFile {
  std::string name;  // as the table names it
  fs::path path;
  int frames;
};

std::vector<SCorpusFile> CorpusFiles() {
  std::vector<SCorpusFile> files;
  std::error_code ec;
  const std::string swfFolder = kovrin::test::CorpusPath("swf");
  if (!swfFolder.empty())
    for (const auto& e : fs::directory_iterator(swfFolder, ec))
      if (e.path().extension() == ".swf") files.push_back({"swf/" + e.path().filename().string(), e.path(), kDefaultFrames});
  const std::string avmFolder = kovrin::test::CorpusPath("avm1");
  if (!avmFolder.empty())
    for (const auto& e : fs::directory_iterator(avmFolder, ec))
      if (e.is_directory() && fs::exists(e.path() / "test.swf"))
        files.push_back({"avm1/" + e.path().filename().string(), e.path() / "test.swf", TomlFrames(e.path() / "test.toml")});
  std::sort(files.begin(), files.end(), [](const SCorpusFile& a, const SCorpusFile& b) { return a.name < b.name; });
  return files;
}

// The action codes (hexadecimal) of the file's scripts that the import
// does not turn into actions, for the report of a file that differs.
std::string LeftOutActions(const CSwfFile& file) {
  std::set<int> codes;
  file.ForEachActionList([&](const CActionRecords& records) {
    for (const CActionRecord& r : records)
      if (!IsSupportedAction(r)) codes.insert(r.code);
  });
  std::string out;
  char hex[8];
  for (int c : codes) {
    std::snprintf(hex, sizeof hex, "%s%02X", out.empty() ? "" : " ", c);
    out += hex;
  }
  return out;
}

// The first line where two traces part.
std::string FirstDifference(const std::string& want, const std::string& got) {
  size_t line = 1, i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) {
    if (want[i] == '\n') ++line;
    ++i;
  }
  auto lineAt = [](const std::string& s, size_t at) {
    size_t b = s.rfind('\n', at == 0 ? 0 : at - 1);
    b = b == std::string::npos ? 0 : b + 1;
    const size_t e = s.find('\n', b);
    return s.substr(b, std::min<size_t>(e == std::string::npos ? s.size() - b : e - b, 80));
  };
  return "line " + std::to_string(line) + ": \"" + lineAt(want, i) + "\" became \"" + lineAt(got, i) + "\"";
}

TEST(SwfReexportPlay, EveryCorpusFilePlaysAsTheOriginalAfterReexport) {
  const std::vector<SCorpusFile> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  ScopedAppProfile profile;
  ScopedServices<> services;
  services->headless = true;
  CDocObj::SetInteractive(false);
  int compared = 0, sameTrace = 0, samePicture = 0, traced = 0;
  for (const SCorpusFile& file : files) {
    SCOPED_TRACE(file.name);
    const SKnownDifference* known = FindKnown(file.name);
    const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(file.path.string());
    CSwfFile header;
    const CString name = CString::FromUtf8(file.path.string());
    if (!header.Open(name) || !header.GetRootSprite()) continue;  // the player refuses it too
    CDorvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CString error;
    std::vector<BYTE> again;
    const size_t messagesBefore = services->messages.size();
    const bool opened = doc.OpenForeignFile(name, &error);
    const bool exported =
        opened && CompileMovieToSwf(*doc.GetDocObj(), CString(u"/tmp/reexport-play.swf"), again, &error);
    std::string log;
    for (size_t i = messagesBefore; i < services->messages.size(); ++i) log += services->messages[i].text.ToUtf8();
    ++compared;
    const CRect stage = header.GetFrameRect();
    const double scale = std::min(1.0, double(kMaxSide) * 20.0 / std::max<LONG>(1, std::max(stage.Width(), stage.Height())));
    const int w = std::max(1, int(std::lround(stage.Width() / 20.0 * scale)));
    const int h = std::max(1, int(std::lround(stage.Height() / 20.0 * scale)));
    SRun got;
    if (!kCompareWithOriginal) {
      if (exported) Play(again, file.path.string(), file.frames, stage, w, h);
      continue;
    }
    const SRun want = Play(std::vector<BYTE>(bytes.begin(), bytes.end()), file.path.string(), file.frames, stage, w, h);
    if (exported) {
      kovrin::test::WriteArtifact(".swf", std::vector<unsigned char>(again.begin(), again.end()),
                                  "SwfReexportPlay." + fs::path(file.name).parent_path().string() + "." +
                                      fs::path(file.name).filename().stem().string());
      // The re-export sits beside the original so that the files it loads
      // are found as they are by the original.
      got = Play(again, file.path.string(), file.frames, stage, w, h);
    }
    const bool traceSame = exported && got.loaded && want.trace == got.trace;
    const double d1 = exported && got.loaded ? MeanDifference(want.first, got.first) : 255;
    const double d2 = exported && got.loaded ? MeanDifference(want.last, got.last) : 255;
    const bool pictureSame = d1 <= kMeanBound && d2 <= kMeanBound;
    if (!want.trace.empty()) ++traced;
    if (traceSame) ++sameTrace;
    if (pictureSame) ++samePicture;
    const bool traceListed = known && known->kind != EDiffers::kPicture;
    const bool pictureListed = known && known->kind != EDiffers::kTrace;
    std::string why = !opened ? "does not open: " + error.ToUtf8()
                      : !exported ? "does not export: " + error.ToUtf8()
                                  : "";
    // A file whose pictures differ leaves both runs' first and last frames
    // beside its re-export, to be looked at.
    if (!pictureSame && exported && got.loaded) {
      const std::string stem =
          "SwfReexportPlay." + fs::path(file.name).parent_path().string() + "." + fs::path(file.name).filename().stem().string();
      auto png = [&](const std::vector<uint32_t>& pixels, const char* which) {
        const std::vector<uint8_t> bytes = EncodeFramePng(pixels.data(), w, h, w);
        kovrin::test::WriteArtifact(".png", std::vector<unsigned char>(bytes.begin(), bytes.end()), stem + "." + which);
      };
      png(want.first, "original-first");
      png(want.last, "original-last");
      png(got.first, "reexport-first");
      png(got.last, "reexport-last");
    }
    if (!traceSame && !traceListed)
      ADD_FAILURE() << "trace differs after re-export: " << (why.empty() ? FirstDifference(want.trace, got.trace) : why)
                    << "\nimport log: " << log.substr(0, 400);
    if (!pictureSame && !pictureListed)
      ADD_FAILURE() << "picture differs after re-export: mean difference " << d1 << " at the first frame, " << d2
                    << " at frame " << file.frames << (why.empty() ? "" : " (" + why + ")")
                    << "\nimport log: " << log.substr(0, 400);
    if ((traceListed && traceSame) || (pictureListed && pictureSame))
      ADD_FAILURE() << "listed as differing in " << (traceListed && traceSame ? "trace" : "picture") << " ("
                    << known->reason << ") but that is the same now: mend the list";
    if (std::getenv("KOVRIN_REEXPORT_DIFFERENCES") && (!traceSame || !pictureSame))
      std::cout << "REEXPORT " << file.name << " " << (!traceSame && !pictureSame ? "both" : !traceSame ? "trace" : "picture")
                << " | " << (why.empty() ? (traceSame ? "" : FirstDifference(want.trace, got.trace)) : why) << " | "
                << d1 << " " << d2 << " | " << LeftOutActions(header) << " | " << log.substr(0, 300) << "\n";
  }
  std::cout << "Re-export: " << sameTrace << " of " << compared << " files trace the same (" << traced
            << " with trace output), " << samePicture << " show the same pictures\n";
  RecordProperty("files", compared);
  RecordProperty("same_trace", sameTrace);
  RecordProperty("same_picture", samePicture);
}

}  // namespace reexport_play
