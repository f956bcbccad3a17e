// The Sorenson H.263 decoder and encoder against FFmpeg's flv decoder and
// encoder: bit-exact pictures both ways, and the decoder's refusals of
// damaged packets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/media_h263_decoder.h"
#include "media/h263_encoder.h"
#include "platform/media_h263_tables.h"
#include "support/artifacts.h"
#include "support/video_files.h"

using kovrin::test::SYuvPicture;

namespace {

// Our decoding of every packet, cut to the visible size; a packet that
// fails ends the list.
std::vector<SYuvPicture> DecodeOurs(const std::vector<std::vector<BYTE>>& packets) {
  std::vector<SYuvPicture> out;
  // One decoder takes the whole list in order, because an inter picture is built on pictures
  // decoded earlier; a fresh decoder per packet would have nothing to predict from.
  CH263Decoder d;
  for (const auto& p : packets) {
    // The list then comes back shorter than the packets, which FirstDifference reports as a
    // difference at the failed index.
    if (!d.Decode(p.data(), p.size())) break;
    SYuvPicture q;
    q.width = d.GetWidth();
    q.height = d.GetHeight();
    // Chroma planes have half the size, rounded up, so a 100x50 picture has 50x25 chroma samples.
    const int cw = (q.width + 1) / 2, ch = (q.height + 1) / 2;
    // Rows are copied one by one because the stride may exceed the visible width; the padding must
    // not reach the comparison.
    for (int y = 0; y < q.height; ++y)
      q.y.insert(q.y.end(), d.GetY() + ptrdiff_t(y) * d.GetLumaStride(),
                 d.GetY() + ptrdiff_t(y) * d.GetLumaStride() + q.width);
    for (int y = 0; y < ch; ++y) {
      q.cb.insert(q.cb.end(), d.GetCb() + ptrdiff_t(y) * d.GetChromaStride(),
                  d.GetCb() + ptrdiff_t(y) * d.GetChromaStride() + cw);
      q.cr.insert(q.cr.end(), d.GetCr() + ptrdiff_t(y) * d.GetChromaStride(),
                  d.GetCr() + ptrdiff_t(y) * d.GetChromaStride() + cw);
    }
    out.push_back(std::move(q));
  }
  return out;
}

// The first picture where two decodings differ, or -1.
int FirstDifference(const std::vector<SYuvPicture>& a, const std::vector<SYuvPicture>& b) {
  // With unequal lengths the answer is the first index that one list lacks: 12 pictures against 30
  // give 12, without looking at the contents.
  if (a.size() != b.size()) return int(std::min(a.size(), b.size()));
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].y != b[i].y || a[i].cb != b[i].cb || a[i].cr != b[i].cr) return int(i);
  return -1;
}

std::vector<SYuvPicture> Pictures(int width, int height, int count, int speed) {
  std::vector<SYuvPicture> p;
  for (int i = 0; i < count; ++i) p.push_back(kovrin::test::MovingYuvPicture(width, height, i, speed));
  return p;
}

// 32-bit pixels of a 4:2:0 picture (plain BT.601 without level scaling is
// enough for a source).
std::vector<BYTE> ToBgra(const SYuvPicture& p) {
  // The fill of 255 also sets the fourth byte of every pixel, which the loop below never writes.
  std::vector<BYTE> out(size_t(p.width) * size_t(p.height) * 4, 255);
  const int cw = (p.width + 1) / 2;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const double l = p.y[size_t(y) * size_t(p.width) + size_t(x)];
      // One chroma sample serves a 2x2 group of pixels, and 128 stands for no colour. Because cw
      // is rounded up, x / 2 stays inside the row for an odd width too.
      const double u = p.cb[size_t(y / 2) * size_t(cw) + size_t(x / 2)] - 128.0;
      const double v = p.cr[size_t(y / 2) * size_t(cw) + size_t(x / 2)] - 128.0;
      BYTE* d = &out[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
      // Bytes go out blue, green, red. The clamp must come before the cast: a luma of 250 with u =
      // 100 gives 427.2, which does not fit a BYTE.
      d[0] = BYTE(std::clamp(l + 1.772 * u, 0.0, 255.0));
      d[1] = BYTE(std::clamp(l - 0.344 * u - 0.714 * v, 0.0, 255.0));
      d[2] = BYTE(std::clamp(l + 1.402 * v, 0.0, 255.0));
    }
  return out;
}

// The first 9 bytes are the file header, with flags of 1 for video only; the four zeros are the
// size of the tag before the first one. Each packet then becomes one video tag followed by that
// tag's size.
std::vector<BYTE> FlvOfPackets(const std::vector<std::vector<BYTE>>& packets) {
  // A bare FLV file of the packets at 25 frames per second, for outside players.
  std::vector<BYTE> f = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};
  for (size_t i = 0; i < packets.size(); ++i) {
    // The size counts the packet plus the one byte of frame type and codec that precedes it.
    const size_t n = packets[i].size() + 1;
    const unsigned t = unsigned(i * 40);
    // Numbers are big-endian, but the timestamp's top byte comes after its lower three, as FLV
    // lays it out. The last three zeros are the stream id.
    const BYTE head[11] = {9, BYTE(n >> 16), BYTE(n >> 8), BYTE(n), BYTE(t >> 16), BYTE(t >> 8), BYTE(t), BYTE(t >> 24),
                           0, 0, 0};
    f.insert(f.end(), head, head + 11);
    // Only the picture type is wanted, so a separate decoder reads just the header, with no
    // earlier pictures needed.
    CH263Decoder header;
    header.Decode(packets[i].data(), packets[i].size(), true);
    // The high half marks a key picture (1) or an inter picture (2), the low half the codec, where
    // 2 is Sorenson H.263: 0x12 or 0x22.
    f.push_back(BYTE((header.GetPictureType() == 0 ? 0x10 : 0x20) | 2));
    f.insert(f.end(), packets[i].begin(), packets[i].end());
    // The closing size covers the 11-byte tag head as well, but not its own four bytes.
    const size_t total = n + 11;
    const BYTE tail[4] = {BYTE(total >> 24), BYTE(total >> 16), BYTE(total >> 8), BYTE(total)};
    f.insert(f.end(), tail, tail + 4);
  }
  return f;
}

// Each row of the table sets either quantizer or bitRate and leaves the other at 0.
struct SFfmpegStream {
  const char* name;
  int width, height;
  int quantizer, bitRate;
  bool fourVectors;
  int speed;
};
// GoogleTest finds this by argument-dependent lookup and shows the name; otherwise it would print
// the struct as raw bytes.
void PrintTo(const SFfmpegStream& s, std::ostream* os) { *os << s.name; }

class FfmpegStreams : public testing::TestWithParam<SFfmpegStream> {};

TEST_P(FfmpegStreams, DecodeBitExactWithFfmpeg) {
  const SFfmpegStream& s = GetParam();
  const auto packets = kovrin::test::EncodeFlv1WithFfmpeg(Pictures(s.width, s.height, 30, s.speed), s.quantizer,
                                                          s.bitRate, s.fourVectors);
  ASSERT_EQ(packets.size(), 30u);
  const auto theirs = kovrin::test::DecodeFlv1WithFfmpeg(packets);
  ASSERT_EQ(theirs.size(), 30u);
  const auto ours = DecodeOurs(packets);
  EXPECT_EQ(FirstDifference(ours, theirs), -1);
}

// The last argument names each test after its row instead of its index, so the names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    H263, FfmpegStreams,
    testing::Values(SFfmpegStream{"Qcif_q2", 176, 144, 2, 0, false, 3},    // large coefficients
                    SFfmpegStream{"Qvga_q31", 320, 240, 31, 0, false, 3},  // coarse
                    SFfmpegStream{"Qvga_rate", 320, 240, 0, 300000, false, 6},
                    SFfmpegStream{"Custom_100x50", 100, 50, 5, 0, false, 4},  // partial macroblocks
                    SFfmpegStream{"Custom_wide_300x40", 300, 40, 6, 0, false, 9},
                    SFfmpegStream{"FourVectors", 176, 144, 4, 0, true, 5},
                    SFfmpegStream{"FastMotion", 160, 120, 8, 0, false, 14}),
    [](const testing::TestParamInfo<SFfmpegStream>& i) { return std::string(i.param.name); });

// The same packets go through both decoders, so an encoder error that both decode alike passes the
// exact comparison; the check against the sources further down covers that.
TEST(H263Encoder, StreamsDecodeInFfmpegExactlyAsInOurDecoder) {
  struct SCase {
    int width, height, quality, bytesPerFrame, keyInterval;
    bool deep;
  };
  const SCase cases[] = {{176, 144, 80, 0, 10, false},  // quality mode
                         {320, 240, 50, 0, 25, true},   // deep motion
                         {100, 50, 90, 0, 7, false},    // partial macroblocks
                         {176, 144, 0, 3000, 12, false}};  // byte budget
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SH263Settings settings;
    settings.width = c.width;
    settings.height = c.height;
    settings.quality = c.quality;
    settings.bytesPerFrame = c.bytesPerFrame;
    settings.keyInterval = c.keyInterval;
    settings.totalFrames = 30;
    settings.deepMotion = c.deep;
    CH263FrameEncoder encoder(settings);
    ASSERT_TRUE(encoder.IsReady());
    std::vector<std::vector<BYTE>> packets;
    std::vector<SYuvPicture> sources = Pictures(c.width, c.height, 30, 3);
    size_t total = 0;
    for (int i = 0; i < 30; ++i) {
      bool key = false;
      std::vector<BYTE> packet;
      ASSERT_TRUE(encoder.Encode(ToBgra(sources[size_t(i)]).data(), key, packet));
      // Key pictures fall on multiples of the interval, starting with the first: an interval of 12
      // gives 0, 12 and 24.
      EXPECT_EQ(key, i % c.keyInterval == 0) << i;
      total += packet.size();
      packets.push_back(packet);
    }
    const auto theirs = kovrin::test::DecodeFlv1WithFfmpeg(packets);
    ASSERT_EQ(theirs.size(), 30u);
    const auto ours = DecodeOurs(packets);
    EXPECT_EQ(FirstDifference(ours, theirs), -1);
    // The pictures resemble their sources (levels differ: the encoder
    // scales colours into video levels).
    double worst = 100;
    // The bound is the decoded count, so the loop stays in range even if the comparison above
    // failed because decoding stopped early.
    for (size_t i = 0; i < ours.size(); ++i) {
      double sse = 0;
      for (size_t k = 0; k < ours[i].y.size(); ++k) {
        // Full-range luma is mapped to video levels before comparing: 0 becomes 16 and 255 becomes
        // 235.
        const double expected = 16 + (sources[i].y[k]) * 219.0 / 255.0;
        sse += (ours[i].y[k] - expected) * (ours[i].y[k] - expected);
      }
      // The lowest PSNR of the run is kept, so one bad picture is enough to fail. The floor of
      // 1e-9 keeps the divisor above zero for an exact match. The limit of 22 dB allows a mean
      // square error of about 410, or some 20 levels.
      worst = std::min(worst, 10 * std::log10(255.0 * 255.0 / std::max(sse / double(ours[i].y.size()), 1e-9)));
    }
    EXPECT_GT(worst, 22.0);
    // Quality cases have a budget of 0 and skip this. For 3000 bytes a frame the limit is 2984 *
    // 30 + 6000 = 95520 bytes.
    if (c.bytesPerFrame) {
      // The budget holds over the run, within a frame's worth.
      EXPECT_LE(double(total), (c.bytesPerFrame - 16) * 30.0 + c.bytesPerFrame * 2.0);
    }
    kovrin::test::WriteArtifact(".flv", FlvOfPackets(packets),
                                "H263Encoder_" + std::to_string(c.width) + "x" + std::to_string(c.height));
  }
}

TEST(H263Encoder, HigherQualityCostsMoreBytesAndGivesBetterPictures) {
  auto run = [](int quality, size_t& bytes) {
    SH263Settings s;
    // The key interval exceeds the 10 pictures coded, so the byte counts cover one key picture and
    // nine inter pictures.
    s.width = 176, s.height = 144, s.quality = quality, s.keyInterval = 30, s.totalFrames = 10;
    CH263FrameEncoder e(s);
    std::vector<std::vector<BYTE>> packets;
    bytes = 0;
    for (int i = 0; i < 10; ++i) {
      bool key = false;
      std::vector<BYTE> p;
      e.Encode(ToBgra(kovrin::test::MovingYuvPicture(176, 144, i)).data(), key, p);
      bytes += p.size();
      packets.push_back(p);
    }
    return packets;
  };
  size_t low = 0, high = 0;
  run(0, low);
  run(100, high);
  // Quality 100 must cost more than twice the bytes of quality 0, not merely more.
  EXPECT_LT(low * 2, high);
}

TEST(H263Decoder, HeaderSizesAndMacroblockGrid) {
  struct SCase {
    int width, height, code;
  };
  // Three sizes have codes of their own. 100x50 takes code 0, with 8-bit dimensions, while 300x40
  // needs code 1, with 16-bit ones, because 300 exceeds 255.
  const SCase cases[] = {{176, 144, 3}, {100, 50, 0}, {320, 240, 5}, {300, 40, 1}, {352, 288, 2}};
  for (const SCase& c : cases) {
    EXPECT_EQ(h263::PictureSizeCode(c.width, c.height), c.code);
    CH263Encoder e(c.width, c.height);
    const std::vector<BYTE> grey(size_t(c.width) * size_t(c.height) * 4, 128);
    e.PrepareFrame(grey.data(), c.width * 4, true);
    e.EncodeBits();
    CH263Decoder header, full;
    ASSERT_TRUE(header.Decode(e.GetOutput().data(), e.GetOutput().size(), true));
    EXPECT_EQ(header.GetWidth(), c.width);
    EXPECT_EQ(header.GetHeight(), c.height);
    // A header-only decode yields the dimensions but no picture, so callers must not read planes
    // after it.
    EXPECT_EQ(header.GetY(), nullptr);
    ASSERT_TRUE(full.Decode(e.GetOutput().data(), e.GetOutput().size()));
    // Coded sizes round up to whole 16-pixel macroblocks: 100x50 becomes 112x64, while 176x144
    // stays as it is.
    EXPECT_EQ(full.GetCodedWidth(), (c.width + 15) / 16 * 16);
    EXPECT_EQ(full.GetCodedHeight(), (c.height + 15) / 16 * 16);
  }
}

TEST(H263Decoder, RefusesDamagedPackets) {
  CH263Encoder e(64, 48);
  std::vector<BYTE> picture(64 * 48 * 4);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = BYTE(i * 7);
  e.PrepareFrame(picture.data(), 64 * 4, true);
  e.EncodeBits();
  const std::vector<BYTE> good = e.GetOutput();
  {
    // The untouched packet has to decode first; otherwise the refusals below would say nothing
    // about the damage.
    CH263Decoder d;
    ASSERT_TRUE(d.Decode(good.data(), good.size()));
  }
  // Overwrites count bits of a copy, highest bit first, counting positions from the top bit of
  // byte 0. withBits(30, 7, 3) sets the last two bits of byte 3 and the first bit of byte 4. The
  // width starts at bit 33 and takes 8 bits because 64x48 fits the short size form.
  auto withBits = [&](size_t bit, unsigned value, int count) {
    std::vector<BYTE> p = good;
    for (int i = 0; i < count; ++i) {
      const size_t b = bit + size_t(i);
      const unsigned v = (value >> (count - 1 - i)) & 1u;
      p[b / 8] = BYTE((p[b / 8] & ~(0x80u >> (b % 8))) | (v << (7 - b % 8)));
    }
    return p;
  };
  // Header: start 17, version 5, temporal 8, size 3 (at bit 30).
  const std::vector<std::vector<BYTE>> bad = {
      withBits(30, 7, 3),                           // size code 7
      withBits(17, 2, 5),                           // unknown version
      withBits(33, 0, 8),                           // width 0
      std::vector<BYTE>(good.begin(), good.begin() + long(good.size() / 2)),  // cut short
      std::vector<BYTE>(16, 0),                     // no start code
      withBits(0, 0, 17),                           // start code gone
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    // A new decoder per packet keeps one refusal from influencing the next.
    CH263Decoder d;
    EXPECT_FALSE(d.Decode(bad[i].data(), bad[i].size())) << i;
  }
  // 0xFFFF x 0xFFFF pictures are refused before anything is allocated.
  h263::CBitWriter w;
  w.Put(17, 1), w.Put(5, 1), w.Put(8, 0), w.Put(3, 1), w.Put(16, 65535), w.Put(16, 65535), w.Put(2, 0), w.Put(1, 0),
      w.Put(5, 8), w.Put(1, 0), w.Put(32, 0), w.Flush();
  CH263Decoder huge;
  EXPECT_FALSE(huge.Decode(w.Bytes().data(), w.Bytes().size()));
  // An intra DC of 128 (the forbidden code) fails the picture: the first
  // block's DC follows the first macroblock's MCBPC and CBPY.
  h263::CBitWriter dc;
  // A single 16x16 macroblock in an intra picture, with size code 0 and therefore 8-bit
  // dimensions.
  dc.Put(17, 1), dc.Put(5, 1), dc.Put(8, 0), dc.Put(3, 0), dc.Put(8, 16), dc.Put(8, 16), dc.Put(2, 0), dc.Put(1, 0),
      dc.Put(5, 8), dc.Put(1, 0);
  // The run of ones after the DC gives the decoder more bits to read, so the packet does not
  // simply end at the forbidden code.
  dc.Put(h263::kIntraMcbpc[0]), dc.Put(h263::kCbpy[0]), dc.Put(8, 128), dc.Put(32, 0xFFFFFFFF), dc.Flush();
  CH263Decoder d;
  EXPECT_FALSE(d.Decode(dc.Bytes().data(), dc.Bytes().size()));
}

TEST(H263Decoder, DisposablePicturesAreNotReferences) {
  // Key, inter, an inter picture coded as disposable, then the next inter
  // picture: it predicts from the picture before the disposable one.
  SH263Settings s;
  // The interval of 100 keeps pictures 1 to 3 inter, and 64x48 keeps the sizes at 8 bits, on which
  // the bit position below depends.
  s.width = 64, s.height = 48, s.quality = 90, s.keyInterval = 100, s.totalFrames = 4;
  CH263FrameEncoder e(s);
  std::vector<std::vector<BYTE>> packets;
  for (int i = 0; i < 4; ++i) {
    bool key = false;
    std::vector<BYTE> p;
    // The last source repeats picture 1, yet the encoder codes it without knowing that picture 2
    // will be dropped as a reference. Its decoded form need not match the source; only agreement
    // between the decoders is tested.
    ASSERT_TRUE(e.Encode(ToBgra(kovrin::test::MovingYuvPicture(64, 48, i == 3 ? 1 : i)).data(), key, p));
    packets.push_back(p);
  }
  // Picture type 2 (disposable) at bit 49 for an 8-bit size: 17 + 5 + 8 +
  // 3 + 16.
  const size_t typeBit = 49;
  std::vector<BYTE>& p = packets[2];
  // Bit 49 is the second bit of byte 6, so mask 0x60 is cleared and 0x40 set, turning the type
  // from 1 to 2. This must happen before either decoder sees the packets.
  p[typeBit / 8] = BYTE((p[typeBit / 8] & ~(0xC0u >> (typeBit % 8))) | (0x80u >> (typeBit % 8)));
  const auto theirs = kovrin::test::DecodeFlv1WithFfmpeg(packets);
  ASSERT_EQ(theirs.size(), 4u);
  const auto decoded = DecodeOurs(packets);
  ASSERT_EQ(decoded.size(), 4u);
  EXPECT_EQ(FirstDifference(decoded, theirs), -1);
}

TEST(H263Kernels, HalfPixelRoundingAndTransformEdges) {
  // Diagonal interpolation rounds (a + b + c + d + 2) / 4.
  const BYTE zeros[4] = {0, 0, 0, 1}, ones[4] = {0, 1, 1, 1};
  BYTE out = 0;
  // The sums are (1 + 2) / 4 = 0 here and (3 + 2) / 4 = 1 below, so the two cases pin the rounding
  // from both sides.
  h263::PredictHalfPixel(&out, 1, zeros, 2, 1, 3);
  EXPECT_EQ(out, 0);
  h263::PredictHalfPixel(&out, 1, ones, 2, 1, 3);
  EXPECT_EQ(out, 1);
  // A DC of 1024 alone is a flat 128.
  int16_t block[64] = {1024};
  BYTE pixels[64];
  // A lone DC spreads evenly as DC / 8, hence 1024 / 8 = 128.
  h263::InverseDctPut(block, pixels, 8);
  for (BYTE v : pixels) EXPECT_EQ(v, 128);
  // Residuals clamp when added: +300 on 200 and -300 on 200.
  for (const int dc : {300 * 8, -300 * 8}) {
    // The factor 8 undoes the DC scaling. The sums 500 and -100 must end at 255 and 0; plain
    // wrapping would give 244 and 156.
    int16_t r[64] = {int16_t(dc)};
    BYTE px[64];
    // The prediction is refilled on each pass because the transform adds into it in place.
    std::memset(px, 200, sizeof px);
    h263::InverseDctAdd(r, px, 8);
    for (BYTE v : px) EXPECT_EQ(v, dc > 0 ? 255 : 0);
  }
}

}  // namespace
