// SWF movies that tests produce: a minimal movie around tags, and the check
// that every produced SWF goes through (written where outside tools look for
// it, then read by the independent parser of scripts/ in its strict mode).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/types.h"
#include "support/artifacts.h"

namespace kovrin::test {

using Bytes = std::vector<BYTE>;

inline void Put16(Bytes& b, unsigned v) {
  b.push_back(BYTE(v));
  b.push_back(BYTE(v >> 8));
}
inline void Put32(Bytes& b, unsigned long v) {
  for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i)));
}
// A tag with a short header when the body allows it.
inline void PutTag(Bytes& b, unsigned code, const Bytes& body, bool forceLong = false) {
  if (body.size() < 63 && !forceLong) {
    Put16(b, (code << 6) | unsigned(body.size()));
  } else {
    Put16(b, (code << 6) | 0x3F);
    Put32(b, body.size());
  }
  b.insert(b.end(), body.begin(), body.end());
}
// "FWS", version, length, RECT 0..550x400 px, 12 fps, frame count, then tags.
inline Bytes Movie(int version, int frames, const Bytes& tags) {
  Bytes b = {'F', 'W', 'S', BYTE(version), 0, 0, 0, 0};
  // RECT: nbits 15, 0, 11000, 0, 8000
  b.insert(b.end(), {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00});
  Put16(b, 12 << 8);
  Put16(b, unsigned(frames));
  b.insert(b.end(), tags.begin(), tags.end());
  const unsigned long n = b.size();
  for (int i = 0; i < 4; ++i) b[4 + size_t(i)] = BYTE(n >> (8 * i));
  return b;
}
// A movie of two frames on one background colour.
inline Bytes TwoFramesOn(uint8_t red, uint8_t green, uint8_t blue) {
  Bytes tags;
  PutTag(tags, 9, {red, green, blue});
  PutTag(tags, 1, {});
  PutTag(tags, 1, {});
  PutTag(tags, 0, {});
  return Movie(6, 2, tags);
}

inline Bytes Compress(const Bytes& fws) {
  uLongf size = compressBound(uLong(fws.size() - 8));
  Bytes out(8 + size);
  compress2(out.data() + 8, &size, fws.data() + 8, uLong(fws.size() - 8), 9);
  out.resize(8 + size);
  std::copy(fws.begin(), fws.begin() + 8, out.begin());
  out[0] = 'C';
  return out;
}

// The interpreter that runs the checker, or empty when there is none. It is
// looked up once, the system's own first: a "python3" found on PATH may be a
// version manager's wrapper script that costs seconds per start, and the
// checker runs for every produced movie.
inline const std::string& CheckerPython() {
  static const std::string python = [] {
    for (const char* candidate : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
      if (access(candidate, X_OK) == 0) return std::string(candidate);
    }
    std::string found;
    if (FILE* p = popen("python3 -S -c 'import sys; print(sys.executable)' 2>/dev/null", "r")) {
      char buf[1024];
      while (std::fgets(buf, sizeof buf, p)) found += buf;
      pclose(p);
    }
    while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
    if (found.empty() || found.find('\'') != std::string::npos || !std::filesystem::exists(found)) {
      return std::string(std::system("python3 -c '' 2>/dev/null") == 0 ? "python3" : "");
    }
    return found;
  }();
  return python;
}

// The command that runs scripts/check_swf.py, without its arguments. The
// checker needs only the standard library, so the site start-up (which may
// load slow .pth hooks) is skipped.
inline std::string CheckerCommand(const std::filesystem::path& script) {
  return "'" + CheckerPython() + "' -S '" + script.string() + "'";
}

// Every SWF (or projector) that a test produces: written where outside
// tools look for it, and read by the independent parser of scripts/ in its
// strict mode, which must not complain.
inline void CheckProducedSwf(const Bytes& movie, const std::string& name = {}, const char* extension = ".swf") {
  kovrin::test::WriteArtifact(extension, movie, name);
  namespace fs = std::filesystem;
  const fs::path script = fs::path(kovrin::test::SourcePath("scripts/check_swf.py"));
  if (CheckerPython().empty() || !fs::exists(script)) return;
  kovrin::test::TempDir dir;
  const std::string path = dir.File(std::string("produced") + extension);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(movie.data(), 1, movie.size(), f);
  std::fclose(f);
  const std::string out = dir.File("report.txt");
  const std::string cmd = CheckerCommand(script) + " --strict '" + path + "' > '" + out + "'";
  if (std::system(cmd.c_str()) != 0) {
    std::string report;
    if (FILE* r = std::fopen(out.c_str(), "rb")) {
      char buf[512];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, r)) > 0) report.append(buf, n);
      std::fclose(r);
    }
    ADD_FAILURE() << "the SWF checker complains: " << report;
  }
}

// What the independent parser says a SWF file's objects carry (its
// --describe lines: shapes' styles, edit texts' flags, frame labels); empty
// without an interpreter.
inline std::string DescribeSwfFile(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path script = fs::path(kovrin::test::SourcePath("scripts/check_swf.py"));
  if (CheckerPython().empty() || !fs::exists(script)) return {};
  const std::string cmd = CheckerCommand(script) + " --describe '" + path + "'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

}  // namespace kovrin::test
