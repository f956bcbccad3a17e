// Previews without a system player: movie bytes from SWF files and
// projector executables, the place of a movie in a rectangle, and the
// streamer's chunks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "player/swf_preview.h"
#include "support/player_movie.h"

using namespace playertest;

namespace {

std::vector<uint8_t> SmallMovie() {
  Movie m(6, 200, 100);
  m.ShowFrame();
  return m.Bytes();
}

std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  const auto p = std::filesystem::temp_directory_path() / ("kovrin_preview_" + std::to_string(getpid()) + name);
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return p.string();
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A 32-bit executable of one section whose raw data ends at 500, holding a
// decoy signature, with the movie appended after it.
std::vector<uint8_t> Projector(const std::vector<uint8_t>& swf) {
  std::vector<uint8_t> exe(500, 0);
  exe[0] = 'M';
  exe[1] = 'Z';
  Put32(exe, 60, 64);
  std::memcpy(exe.data() + 64, "PE\0\0", 4);
  exe[64 + 6] = 1;  // one section
  exe[64 + 24] = 0x0B;
  exe[64 + 25] = 0x01;
  Put32(exe, 64 + 248 + 16, 100);  // raw size
  Put32(exe, 64 + 248 + 20, 400);  // raw offset
  std::memcpy(exe.data() + 420, "FWS", 3);
  exe.insert(exe.end(), swf.begin(), swf.end());
  return exe;
}

}  // namespace

TEST(SwfPreview, MoviePlacedInARectangle) {
  // 200 x 100 pixels in 400 x 400: centred at its own size.
  SPreviewPlacement p = PlaceMovieInRect({0, 4000, 0, 2000}, {0, 400, 0, 400});
  EXPECT_EQ(p.display, (SFixedRect{0, 400, 0, 400}));
  EXPECT_EQ(p.zoom, (SFixedRect{-2000, 6000, -3000, 5000}));
  // Larger than the rectangle: fitted to the movie's proportions.
  p = PlaceMovieInRect({0, 16000, 0, 8000}, {0, 400, 0, 400});
  EXPECT_EQ(p.display, (SFixedRect{0, 400, 100, 300}));
  EXPECT_EQ(p.zoom, (SFixedRect{0, 16000, 0, 8000}));
  p = PlaceMovieInRect({0, 8000, 0, 16000}, {0, 400, 0, 400});
  EXPECT_EQ(p.display, (SFixedRect{100, 300, 0, 400}));
}

TEST(SwfPreview, MovieBytesFromFilesAndProjectors) {
  const std::vector<uint8_t> swf = SmallMovie();
  CSWFObj obj;
  const std::string plain = WriteTemp("plain.swf", swf);
  EXPECT_EQ(obj.LoadSwfFile(plain), swf.size());
  EXPECT_EQ(obj.SourceType(), CSWFObj::kFromSwfFile);
  EXPECT_EQ(obj.FrameRect(), (SFixedRect{0, 4000, 0, 2000}));

  // A compressed file is kept uncompressed, its signature starting with 'F'.
  std::vector<uint8_t> cws(swf.begin(), swf.begin() + 8);
  cws[0] = 'C';
  uLongf n = compressBound(uLong(swf.size()));
  std::vector<uint8_t> packed(n);
  compress(packed.data(), &n, swf.data() + 8, uLong(swf.size() - 8));
  cws.insert(cws.end(), packed.begin(), packed.begin() + long(n));
  EXPECT_EQ(obj.SetSwfData(cws), swf.size());
  EXPECT_EQ(obj.Bytes(), swf);

  // A projector: the movie after the image, not the decoy inside it.
  const std::string exe = WriteTemp("projector.exe", Projector(swf));
  CSWFObj fromExe;
  EXPECT_EQ(fromExe.LoadExeFile(exe), swf.size());
  EXPECT_EQ(fromExe.SourceType(), CSWFObj::kFromProjector);
  EXPECT_EQ(fromExe.Bytes(), swf);

  // A projector of this program's export: a Linux program (this test's
  // own file) with the movie appended.
  std::vector<uint8_t> program;
  {
    std::ifstream self("/proc/self/exe", std::ios::binary);
    program.assign(std::istreambuf_iterator<char>(self), std::istreambuf_iterator<char>());
  }
  program.insert(program.end(), swf.begin(), swf.end());
  const std::string elf = WriteTemp("projector", program);
  CSWFObj fromElf;
  EXPECT_EQ(fromElf.LoadExeFile(elf), swf.size());
  EXPECT_EQ(fromElf.Bytes(), swf);
  std::filesystem::remove(elf);

  // A program far larger than any movie a preview takes (its section is a
  // hole in the file, so the test's disk holds only the headers and the
  // movie): the movie after it is read all the same.
  {
    const uint32_t programSize = uint32_t(300) << 20;
    std::vector<uint8_t> head = Projector({});
    Put32(head, 64 + 248 + 16, programSize);
    const auto big = std::filesystem::temp_directory_path() / ("kovrin_preview_" + std::to_string(getpid()) + "big.exe");
    {
      std::ofstream out(big, std::ios::binary);
      out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
      out.seekp(std::streamoff(400) + programSize);
      out.write(reinterpret_cast<const char*>(swf.data()), std::streamsize(swf.size()));
    }
    CSWFObj fromBig;
    EXPECT_EQ(fromBig.LoadExeFile(big.string()), swf.size());
    EXPECT_EQ(fromBig.Bytes(), swf);
    std::filesystem::remove(big);
  }

  // Nothing to show: no signature, a missing file, a cut header.
  const std::string none = WriteTemp("none.exe", std::vector<uint8_t>(300, 'x'));
  CSWFObj empty;
  EXPECT_EQ(empty.LoadExeFile(none), 0u);
  EXPECT_EQ(empty.LoadSwfFile(plain + ".missing"), 0u);
  EXPECT_EQ(empty.SetSwfData({'F', 'W', 'S', 6, 20, 0, 0, 0, 0xF8}), 0u);
  EXPECT_TRUE(empty.Bytes().empty());
  for (const std::string& f : {plain, exe, none}) std::filesystem::remove(f);
}

TEST(SwfPreview, StreamerChunks) {
  std::vector<uint8_t> data(20000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
  SWFStreamer s;
  s.SetData(data.data(), data.size());
  bool done = true;
  size_t size = 1;
  // Suspended: nothing yet, not done.
  EXPECT_EQ(s.ReadChunk(done, size, -1), nullptr);
  EXPECT_FALSE(done);
  EXPECT_EQ(size, 0u);
  s.Resume();
  // Not throttled: the whole movie at once.
  const uint8_t* p = s.ReadChunk(done, size, -1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(size, data.size());
  EXPECT_EQ(std::memcmp(p, data.data(), size), 0);
  EXPECT_EQ(s.ReadChunk(done, size, -1), nullptr);
  EXPECT_TRUE(done);

  // Throttled at 56 kbit: 7168 bytes a request, the last one shorter.
  s.SetData(data.data(), data.size());
  s.SetThrottle(true);
  s.SetBandwidth(56);
  EXPECT_EQ(s.GetChunkBytes(), 7168);
  std::vector<size_t> sizes, positions;
  std::vector<uint8_t> got;
  while ((p = s.ReadChunk(done, size, -1)) != nullptr) {
    sizes.push_back(size);
    positions.push_back(s.GetPosition());
    got.insert(got.end(), p, p + size);
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(positions, (std::vector<size_t>{7168, 14336, 20000}));
  EXPECT_EQ(sizes, (std::vector<size_t>{7168, 7168, 5664}));
  EXPECT_EQ(got, data);
  s.SetBandwidth(1e9f);
  EXPECT_EQ(s.GetChunkBytes(), 0x7FFFFFEF);
}
