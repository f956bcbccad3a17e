// Image files into pixels: every kind the program reads, decoded pixel for
// pixel against the picture the file was made from, and the damaged and
// oversized files refused with their reason instead of a picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "imaging/bitmap_tags.h"
#include "imaging/bits_core.h"
#include "imaging/bits_files.h"
#include "imaging/image_files.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/made_images.h"

namespace image_files_test {

using kovrin::test::EPngKind;
using kovrin::test::ImageBytes;
using kovrin::test::TMadeImage;

// Colours are written 0xAARRGGBB: red, green, a half-transparent blue and a fully transparent
// white. kOpaqueFour has the same four colours with full alpha, for the files that are made
// without alpha.
const std::vector<uint32_t> kFour = {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0x00FFFFFFu};
const std::vector<uint32_t> kOpaqueFour = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};

// Gives the palette index of each pixel in the picture PaletteImage draws. The colours passed are
// all zero because only the indexes are wanted. Size and count must be the same as for the picture
// the indexes are used with, or the made file and the expected pixels part ways.
std::vector<unsigned char> Indexes(int w, int h, size_t count) {
  std::vector<unsigned char> out;
  kovrin::test::PaletteImage(w, h, std::vector<uint32_t>(count, 0), &out);
  return out;
}

// The picture a 2-bit grey PNG of RampImage holds.
TMadeImage GreyOf(const TMadeImage& image) {
  TMadeImage grey = image;
  for (uint32_t& c : grey.pixels) {
    // The top two bits of green give a level from 0 to 3, and times 85 spreads the levels over 0,
    // 85, 170 and 255. A green of 156 gives level 2 and so the grey 170.
    const uint32_t g = ((c >> 8) & 0xFF) >> 6;
    const uint32_t v = g * 85;
    c = 0xFF000000u | (v << 16) | (v << 8) | v;
  }
  return grey;
}

// Opaque: the GIF's transparent index keeps its colour with alpha 0.
TMadeImage WithTransparentIndex(const std::vector<uint32_t>& palette, int w, int h, int transparent) {
  TMadeImage image = kovrin::test::PaletteImage(w, h, palette);
  // Pixels are found by colour and not by index, so the palette must not hold the transparent
  // colour twice. With index 2 of kOpaqueFour, 0xFF0000FF becomes 0x000000FF.
  for (uint32_t& c : image.pixels)
    if (c == palette[size_t(transparent)]) c &= 0x00FFFFFFu;
  return image;
}

// The 13 x 11 size is chosen to be awkward: at 1, 2 or 4 bits a row ends inside a byte, and BMP
// rows need padding to a multiple of four bytes, for instance from 39 to 40 at 24 bits.
TEST(ImageFiles, EachKindDecodesToThePixelsItWasMadeOf) {
  const TMadeImage ramp = kovrin::test::RampImage(13, 11, true);
  const TMadeImage opaque = kovrin::test::RampImage(13, 11, false);
  const TMadeImage four = kovrin::test::PaletteImage(13, 11, kFour);
  const TMadeImage fourOpaque = kovrin::test::PaletteImage(13, 11, kOpaqueFour);
  const std::vector<unsigned char> idx = Indexes(13, 11, 4);
  const std::vector<uint32_t> two = {0xFF102030u, 0xFFF0E0D0u};
  const TMadeImage twoColours = kovrin::test::PaletteImage(13, 11, two);
  const std::vector<unsigned char> idx2 = Indexes(13, 11, 2);
  // Sixteen different colours, from 0xFF00FF33 for entry 0 to 0xFFFF0F33 for entry 15, so a wrong
  // index always shows as a wrong pixel.
  const std::vector<uint32_t> sixteen = [] {
    std::vector<uint32_t> p;
    for (uint32_t i = 0; i < 16; ++i) p.push_back(0xFF000000u | (i * 0x110000u) | (0xFF - i * 16) << 8 | 0x33);
    return p;
  }();
  const TMadeImage sixteenColours = kovrin::test::PaletteImage(13, 11, sixteen);
  const std::vector<unsigned char> idx16 = Indexes(13, 11, 16);
  // The bits field follows each format's own way of counting: for PNG it is the size of one
  // sample, so RGBA has 8, while for BMP it is the size of a whole pixel, so plain colour has 24.
  // A 16-bit PNG reports 16 although its pixels are decoded to 8 bits a channel.
  struct Case {
    const char* name;
    ImageBytes file;
    EImageFileKind kind;
    TMadeImage want;
    const char* format;
    int bits;
  };
  const Case cases[] = {
      {"png-rgba", MakePng(ramp, EPngKind::kRgba, false), EImageFileKind::kPng, ramp, "PNG", 8},
      {"png-rgba-interlaced", MakePng(ramp, EPngKind::kRgba, true), EImageFileKind::kPng, ramp, "PNG", 8},
      {"png-rgb", MakePng(opaque, EPngKind::kRgb, false), EImageFileKind::kPng, opaque, "PNG", 8},
      {"png-rgb16", MakePng(opaque, EPngKind::kRgb16, false), EImageFileKind::kPng, opaque, "PNG", 16},
      {"png-palette-alpha", MakePng(four, EPngKind::kPalette, false, kFour, idx), EImageFileKind::kPng, four, "PNG", 8},
      {"png-palette-interlaced", MakePng(four, EPngKind::kPalette, true, kFour, idx), EImageFileKind::kPng, four, "PNG",
       8},
      {"png-grey2", MakePng(opaque, EPngKind::kGrey2, true), EImageFileKind::kPng, GreyOf(opaque), "PNG", 2},
      {"gif-transparent", kovrin::test::MakeGif(13, 11, kOpaqueFour, idx, 2, false), EImageFileKind::kGif,
       WithTransparentIndex(kOpaqueFour, 13, 11, 2), "GIF", 8},
      {"gif-interlaced", kovrin::test::MakeGif(13, 11, kOpaqueFour, idx, -1, true), EImageFileKind::kGif, fourOpaque,
       "GIF", 8},
      {"bmp-24", kovrin::test::MakeBmp(opaque, 24, false), EImageFileKind::kBmp, opaque, "BMP", 24},
      {"bmp-24-top-down", kovrin::test::MakeBmp(opaque, 24, true), EImageFileKind::kBmp, opaque, "BMP", 24},
      {"bmp-8", kovrin::test::MakeBmp(fourOpaque, 8, false, kOpaqueFour, idx), EImageFileKind::kBmp, fourOpaque, "BMP",
       8},
      {"bmp-4", kovrin::test::MakeBmp(sixteenColours, 4, false, sixteen, idx16), EImageFileKind::kBmp, sixteenColours,
       "BMP", 4},
      {"bmp-1", kovrin::test::MakeBmp(twoColours, 1, true, two, idx2), EImageFileKind::kBmp, twoColours, "BMP", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty file means that the maker failed, and the decoder would then be blamed for it.
    ASSERT_FALSE(c.file.empty());
    kovrin::test::WriteArtifact(c.kind == EImageFileKind::kPng   ? ".png"
                                : c.kind == EImageFileKind::kGif ? ".gif"
                                                                 : ".bmp",
                                c.file, c.name);
    // By the kind the extension names, and as a file of unknown kind.
    for (int hint : {int(c.kind), -1}) {
      SDecodedImage image;
      ASSERT_TRUE(DecodeImageBytes(c.file, hint, SImageLimits(), image)) << image.reason;
      EXPECT_EQ(image.formatText, c.format);
      EXPECT_EQ(image.sourceBits, c.bits);
      // The size is settled before the pixels are compared, since the loop indexes the expected
      // pixels by the decoded count. The 13 in the message is the width of these pictures.
      ASSERT_EQ(image.width, c.want.width);
      ASSERT_EQ(image.height, c.want.height);
      for (size_t i = 0; i < image.pixels.size(); ++i)
        ASSERT_EQ(image.pixels[i], c.want.pixels[i]) << "pixel " << i % 13 << "," << i / 13;
    }
  }
}

// Another program's clipboard picture may be a bitmap without its file
// header: each BMP kind without its first 14 bytes decodes to the same
// pixels, and a cut or lying header is refused without harm.
TEST(ImageFiles, PackedBitmapsDecodeAsTheirBmpFiles) {
  const TMadeImage opaque = kovrin::test::RampImage(13, 11, false);
  const TMadeImage fourOpaque = kovrin::test::PaletteImage(13, 11, kOpaqueFour);
  const std::vector<uint32_t> two = {0xFF102030u, 0xFFF0E0D0u};
  const TMadeImage twoColours = kovrin::test::PaletteImage(13, 11, two);
  // Between them these cover rows stored bottom-up and top-down, and pictures with and without a
  // colour table, which a packed bitmap has to locate without the file header's offset to the
  // pixels.
  const ImageBytes files[] = {kovrin::test::MakeBmp(opaque, 24, false), kovrin::test::MakeBmp(opaque, 24, true),
                              kovrin::test::MakeBmp(fourOpaque, 8, false, kOpaqueFour, Indexes(13, 11, 4)),
                              kovrin::test::MakeBmp(twoColours, 1, true, two, Indexes(13, 11, 2))};
  for (const ImageBytes& file : files) {
    SDecodedImage whole, packed;
    // The complete file is decoded first, and its pixels are the reference for the packed form.
    ASSERT_TRUE(DecodeImageBytes(file, -1, SImageLimits(), whole)) << whole.reason;
    // The file header is 14 bytes long, and what follows starts with the info header.
    const std::vector<BYTE> dib(file.begin() + 14, file.end());
    ASSERT_TRUE(DecodePackedDib(dib.data(), dib.size(), SImageLimits(), packed)) << packed.reason;
    EXPECT_EQ(packed.pixels, whole.pixels);
    SDecodedImage guessed;
    // The general decoder must also recognise a bitmap without its file header, even under the
    // wrong hint of PNG.
    ASSERT_TRUE(DecodeImageBytes(dib, int(EImageFileKind::kPng), SImageLimits(), guessed)) << "as pasted";
    EXPECT_EQ(guessed.pixels, whole.pixels);
    // The cuts fall at nothing at all, inside the header's own size field, inside the 40-byte
    // header, halfway through the data and one byte before the end. Even the last one is refused:
    // a packed bitmap has to be complete.
    for (size_t cut : {size_t(0), size_t(3), size_t(20), dib.size() / 2, dib.size() - 1}) {
      SDecodedImage part;
      EXPECT_FALSE(DecodePackedDib(dib.data(), cut, SImageLimits(), part)) << cut;
    }
  }
  const ImageBytes eight = kovrin::test::MakeBmp(fourOpaque, 8, false, kOpaqueFour, Indexes(13, 11, 4));
  std::vector<BYTE> lying(eight.begin() + 14, eight.end());
  // Bytes 32 to 35 of the info header hold the number of colours in the table. At four bytes an
  // entry, 65535 colours would take 262140 bytes, far more than the data has.
  lying[32] = 0xFF, lying[33] = 0xFF;  // 65535 colours
  SDecodedImage refused;
  EXPECT_FALSE(DecodePackedDib(lying.data(), lying.size(), SImageLimits(), refused));
}

// The original stream is kept in jpegBytes only for the baseline colour file. The progressive and
// the grey one still decode to pixels, but their stream is left empty and the format text gets a
// plus sign.
TEST(ImageFiles, JpegsKeepTheirBytesOnlyWhenASwfFileCanCarryThemUnchanged) {
  const TMadeImage picture = kovrin::test::RampImage(40, 24, false);
  struct Case {
    const char* name;
    ImageBytes file;
    const char* format;
    bool kept;
    int bits;
  };
  // Here bits are counted per pixel: 24 for colour and 8 for grey.
  const Case cases[] = {
      {"baseline", kovrin::test::MakeJpeg(picture, 95), "JPEG", true, 24},
      {"progressive", kovrin::test::MakeJpeg(picture, 95, true), "JPEG+", false, 24},
      {"grey", kovrin::test::MakeJpeg(picture, 95, false, true), "JPEG+", false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kovrin::test::WriteArtifact(".jpg", c.file, c.name);
    SDecodedImage image;
    ASSERT_TRUE(DecodeImageBytes(c.file, int(EImageFileKind::kJpeg), SImageLimits(), image)) << image.reason;
    EXPECT_EQ(image.formatText, c.format);
    EXPECT_EQ(!image.jpegBytes.empty(), c.kept);
    EXPECT_EQ(image.sourceBits, c.bits);
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 24);
    // Lossy, but close everywhere (grey keeps green's level).
    for (int y = 2; y < 22; ++y)
      for (int x = 2; x < 38; ++x) {
        // Two pixels along each edge are left out of the comparison. Only green is compared,
        // within 24 levels, which lets the grey file share the check with the coloured ones.
        const uint32_t got = image.pixels[size_t(y) * 40 + size_t(x)], want = picture.At(x, y);
        EXPECT_EQ(got >> 24, 0xFFu);
        EXPECT_NEAR(int((got >> 8) & 0xFF), int((want >> 8) & 0xFF), 24) << x << "," << y;
      }
  }
}

// The hint is only a first guess. The content decides, and the format text names what was found
// and not what the extension said.
TEST(ImageFiles, AFileOfAnotherKindThanItsNameLoadsAsWhatItIs) {
  const TMadeImage picture = kovrin::test::RampImage(5, 4, true);
  const ImageBytes png = MakePng(picture, EPngKind::kRgba, false);
  SDecodedImage image;
  ASSERT_TRUE(DecodeImageBytes(png, int(EImageFileKind::kJpeg), SImageLimits(), image));
  EXPECT_EQ(image.formatText, "PNG");
  EXPECT_EQ(image.pixels, picture.pixels);
}

TEST(ImageFiles, LoadingAPictureIntoABitmapShowsInTheStatusBar) {
  // Replacing a picture, an image fill or a script's picture says which
  // file is opened, as the import does; "Opened" only when it decoded, and
  // a file that does not leaves the bitmap as it was.
  ScopedServices<> services;
  kovrin::test::TempDir dir;
  const ImageBytes png = MakePng(kovrin::test::RampImage(3, 2, false), EPngKind::kRgb, false);
  const std::string good = dir.File("ramp.png"), damaged = dir.File("cut.png");
  kovrin::test::WriteFileText(good, std::string(png.begin(), png.end()));
  // Twenty bytes hold the PNG signature, the length and name of the first chunk and the width, but
  // not the height, so the picture's size cannot be read.
  kovrin::test::WriteFileText(damaged, std::string(png.begin(), png.begin() + 20));
  CBitsCore bits;
  // The good file has to come first. It gives the bitmap a width of 3, and finding that width
  // again after the damaged file shows that the failed load did not touch it.
  for (const std::string& path : {good, damaged}) {
    SCOPED_TRACE(path);
    // The texts pile up in the shared services, so they are cleared for each file and the counts
    // of 2 and 1 hold for one load alone.
    services->statusTexts.clear();
    const bool decodes = path == good;
    EXPECT_EQ(LoadBitsFromFile(bits, CString::FromUtf8(path)), decodes);
    ASSERT_EQ(services->statusTexts.size(), decodes ? 2u : 1u);
    EXPECT_EQ(services->statusTexts[0], CString::FromUtf8("Opening " + path + " ..."));
    if (decodes) { EXPECT_EQ(services->statusTexts[1], CString::FromUtf8("Opened " + path)); }
    EXPECT_EQ(bits.GetWidth(), 3);
  }
}

// A GIF of one pixel whose colour table has 4 entries and whose pixel
// names entry 7 (code size 3: clear 8, then 7, then end 9).
ImageBytes GifNamingColourSeven() {
  // The flags byte 0x81 announces a global colour table of 2^(1+1) = 4 entries, which the next
  // line adds with three bytes each.
  ImageBytes b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0};
  for (int i = 0; i < 4; ++i) b.insert(b.end(), {(unsigned char)(i * 60), 0, 0});
  // The codes are four bits wide and packed from the low bits up: 0x78 holds 8 and then 7, and
  // 0x09 holds the 9 that ends the picture. The 2 before them is the length of the data block, the
  // 0 after them closes the data, and 0x3B ends the file.
  b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 3, 2, 0x78, 0x09, 0, 0x3B});
  return b;
}

// Each case names the error code as well, so a file refused for the wrong reason fails the test. A
// refusal must also leave the picture without pixels and with width 0, which lets a caller rely on
// the result being empty.
TEST(ImageFiles, HostileFilesAreRefusedWithTheirReason) {
  const TMadeImage four = kovrin::test::PaletteImage(6, 5, kOpaqueFour);
  const std::vector<unsigned char> idx = Indexes(6, 5, 4);
  std::vector<unsigned char> beyond = idx;
  // The palette has four colours, so 9 names none of them.
  beyond[7] = 9;
  ImageBytes bmpBeyond = kovrin::test::MakeBmp(four, 8, false, kOpaqueFour, idx);
  // The offset skips the 14-byte file header, the 40-byte info header and four table entries of
  // four bytes, then three pixels of the first stored row. Index 200 lies far beyond the table.
  bmpBeyond[14 + 40 + 16 + 3] = 200;  // a pixel of the bottom row
  // The picture has no pixels at all: the last argument to MakePng below lets the file claim this
  // size without them. The decoder must refuse by the size in the header, before it makes room for
  // 900 million pixels.
  const TMadeImage huge{30000, 30000, {}};
  ImageBytes bmpHuge = kovrin::test::MakeBmp(kovrin::test::PaletteImage(2, 2, kOpaqueFour), 24, false);
  // Width and height start at bytes 18 and 22, low byte first: 0x30, 0x75 reads as 0x7530, which
  // is 30000. The upper bytes stay zero from the 2 x 2 picture.
  bmpHuge[18] = 0x30, bmpHuge[19] = 0x75, bmpHuge[22] = 0x30, bmpHuge[23] = 0x75;  // 30000 x 30000
  // Only the frame is enlarged while the GIF's screen stays 6 x 5, so checking the screen size
  // alone would not catch it.
  ImageBytes gifHuge = kovrin::test::MakeGif(6, 5, kOpaqueFour, idx, -1, false);
  // The image descriptor's size (after header, screen and 4-entry table).
  gifHuge[13 + 12 + 5] = 0x30, gifHuge[13 + 12 + 6] = 0x75, gifHuge[13 + 12 + 7] = 0x30, gifHuge[13 + 12 + 8] = 0x75;
  // A 45-byte header with bit-field masks, the file ending right after the
  // header: the masks lie beyond the end (found by fuzzing; it was read
  // past the end of the data).
  const ImageBytes bmpShortMasks = {0x42, 0x4D, 0x00, 0x00, 0x00, 0x60, 0x00, 0x01, 0x00, 0x46, 0x01, 0xFF, 0x00, 0x00, 0x2D, 0x00, 0x00, 0x00, 0x5D, 0x00, 0x00, 0x00, 0x2C, 0x00, 0xF0, 0x53, 0x03, 0x00, 0xF0, 0x53, 0x03, 0x00, 0x00, 0x00, 0xA3, 0x00, 0x00, 0x00, 0x00, 0xBA, 0x3A, 0xD2, 0x52, 0xD2, 0xD2, 0xD2, 0xD2, 0x28, 0x00, 0x01, 0xFF, 0x00, 0x5B, 0x28, 0x00, 0x00, 0x00, 0xAC, 0xAC};
  struct Case {
    const char* name;
    ImageBytes file;
    EImageError error;
  };
  const Case cases[] = {
      {"bmp-masks-beyond-the-end", bmpShortMasks, EImageError::kUnreadable},
      {"png-30000-square-header", MakePng(huge, EPngKind::kRgba, false, {}, {}, true), EImageError::kTooLarge},
      {"png-index-beyond-palette", MakePng(four, EPngKind::kPalette, false, kOpaqueFour, beyond), EImageError::kBadIndex},
      {"gif-index-beyond-table", GifNamingColourSeven(), EImageError::kBadIndex},
      {"bmp-index-beyond-table", bmpBeyond, EImageError::kBadIndex},
      {"bmp-30000-square", bmpHuge, EImageError::kTooLarge},
      {"gif-30000-square-frame", gifHuge, EImageError::kTooLarge},
      {"empty", {}, EImageError::kUnreadable},
      {"text", {'h', 'e', 'l', 'l', 'o'}, EImageError::kUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDecodedImage image;
    EXPECT_FALSE(DecodeImageBytes(c.file, -1, SImageLimits(), image));
    // The codes are compared as int so that a failure prints them as numbers, next to the reason
    // text.
    EXPECT_EQ(int(image.error), int(c.error)) << image.reason;
    EXPECT_FALSE(image.reason.empty());
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.width, 0);
  }
}

// The pictures are kept at 9 x 9 because each file is decoded twice for every byte it has, once
// cut there and once with that byte changed.
TEST(ImageFiles, EveryCutOfAFileFailsOrDecodesWithoutHarm) {
  const TMadeImage ramp = kovrin::test::RampImage(9, 9, true);
  const TMadeImage four = kovrin::test::PaletteImage(9, 9, kOpaqueFour);
  const std::vector<unsigned char> idx = Indexes(9, 9, 4);
  // The options pick the longer paths through the decoders: an interlaced PNG with alpha, an
  // interlaced GIF of two frames with a transparent index, and a BMP with two pixels to a byte.
  const ImageBytes files[] = {
      MakePng(ramp, EPngKind::kRgba, true),
      kovrin::test::MakeGif(9, 9, kOpaqueFour, idx, 1, true, 2),
      kovrin::test::MakeBmp(four, 4, false, kOpaqueFour, idx),
      kovrin::test::MakeJpeg(ramp, 80),
  };
  for (const ImageBytes& file : files) {
    for (size_t cut = 0; cut < file.size(); ++cut) {
      const ImageBytes head(file.begin(), file.begin() + long(cut));
      SDecodedImage image;
      // A cut file may still decode, for example when only bytes after the picture data are gone,
      // so success is not an error here. What is not allowed is a raster of the wrong size, or
      // pixels left behind by a failure.
      if (DecodeImageBytes(head, -1, SImageLimits(), image)) {
        // Only what stands complete may decode: the whole raster.
        EXPECT_EQ(image.pixels.size(), size_t(image.width) * size_t(image.height));
      } else {
        EXPECT_TRUE(image.pixels.empty());
      }
    }
    // Every byte flipped in turn: never a crash.
    for (size_t i = 0; i < file.size(); ++i) {
      ImageBytes bent = file;
      // The mask 0xA5 turns over four bits of the byte, so its value always changes. The result of
      // the decode is ignored on purpose: a changed byte may still give a valid picture.
      bent[i] ^= 0xA5;
      SDecodedImage image;
      DecodeImageBytes(bent, -1, SImageLimits(), image);
    }
  }
}

TEST(ImageFiles, GifFramesAreCountedAndTheFirstIsTaken) {
  const std::vector<unsigned char> idx = Indexes(4, 3, 4);
  const ImageBytes gif = kovrin::test::MakeGif(4, 3, kOpaqueFour, idx, -1, false, 3);
  SDecodedImage image;
  ASSERT_TRUE(DecodeImageBytes(gif, int(EImageFileKind::kGif), SImageLimits(), image));
  EXPECT_EQ(image.frameCount, 3);
  EXPECT_EQ(image.pixels, kovrin::test::PaletteImage(4, 3, kOpaqueFour).pixels);
  SDecodedImage third;
  // Frames are numbered from 0, so 2 asks for the third and 3 is the first number past the end,
  // which is refused. The made frames show the same picture, hence the comparison with the first.
  ASSERT_TRUE(DecodeGifImage(gif.data(), gif.size(), SImageLimits(), third, 2));
  EXPECT_EQ(third.pixels, image.pixels);
  EXPECT_FALSE(DecodeGifImage(gif.data(), gif.size(), SImageLimits(), third, 3));
}

// ---- the SWF bitmap tags -------------------------------------------------------------------

void LoadBits(CBitsObj& bits, const ImageBytes& file) {
  // Goes through the decoder, so the pixel object gets what a real import would give it, including
  // the kept JPEG stream that the tag tests below depend on.
  SDecodedImage image;
  EXPECT_TRUE(DecodeImageBytes(file, -1, SImageLimits(), image)) << image.reason;
  bits.SetDecodedImage(image, CString(u"made"), LONG(file.size()));
}

// Which tag is written depends on two things: whether the source is a JPEG with its stream kept,
// and whether any transparency has to be stored.
TEST(BitmapTags, TheTagFollowsTheSourceAndItsTransparency) {
  const TMadeImage ramp = kovrin::test::RampImage(30, 20, true);
  const TMadeImage opaque = kovrin::test::RampImage(30, 20, false);
  const TMadeImage four = kovrin::test::PaletteImage(30, 20, kFour);
  const std::vector<unsigned char> idx = Indexes(30, 20, 4);
  struct Case {
    const char* name;
    ImageBytes file;
    int code;
    int format;  // lossless format byte, or -1 for JPEG
  };
  // In the SWF format 20 and 36 are the lossless bitmap tags without and with alpha, and 21 is a
  // JPEG without alpha. Format 3 stores indexes into a colour table and 5 stores full colours. The
  // palette picture and the GIF must stay at 3 and not be widened.
  const Case cases[] = {
      {"png-alpha", MakePng(ramp, EPngKind::kRgba, false), 36, 5},
      {"png-opaque", MakePng(opaque, EPngKind::kRgb, false), 20, 5},
      {"png-palette-alpha", MakePng(four, EPngKind::kPalette, false, kFour, idx), 36, 3},
      {"gif", kovrin::test::MakeGif(30, 20, kOpaqueFour, idx, -1, false), 20, 3},
      {"jpeg", kovrin::test::MakeJpeg(opaque, 90), 21, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBitsObj bits;
    LoadBits(bits, c.file);
    SBitmapTag tag;
    ASSERT_TRUE(EncodeBitmapTag(bits, 80, tag));
    EXPECT_EQ(tag.code, c.code);
    if (c.format >= 0) {
      ASSERT_GE(tag.body.size(), 5u);
      EXPECT_EQ(tag.body[0], c.format);
      // Width and height follow the format byte as 16-bit numbers, low byte first.
      EXPECT_EQ(tag.body[1] | (tag.body[2] << 8), 30);
      EXPECT_EQ(tag.body[3] | (tag.body[4] << 8), 20);
      // The table's size is stored less one, so 3 stands for four colours.
      if (c.format == 3) { EXPECT_EQ(tag.body[5], 3); }  // four colours
    } else {
      // The JPEG goes out as it came.
      EXPECT_EQ(tag.body, c.file);
    }
  }
  // A JPEG with transparency carries its stream's length and an alpha plane.
  CBitsObj jpeg;
  LoadBits(jpeg, kovrin::test::MakeJpeg(opaque, 90));
  // One alpha byte for each pixel, 30 x 20 = 600. Setting the plane moves the same JPEG from tag
  // 21 to tag 35, the JPEG tag with alpha.
  std::vector<BYTE> plane(600, 128);
  jpeg.SetAlphaPlane(plane);
  SBitmapTag tag;
  ASSERT_TRUE(EncodeBitmapTag(jpeg, 80, tag));
  EXPECT_EQ(tag.code, 35);
  // The first four bytes give the length of the JPEG stream, low byte first. A reader finds the
  // alpha data behind it, so the body must be longer than 4 + length.
  const size_t length = tag.body[0] | (tag.body[1] << 8) | (tag.body[2] << 16) | (size_t(tag.body[3]) << 24);
  EXPECT_EQ(length, jpeg.GetJpegBytes().size());
  EXPECT_GT(tag.body.size(), 4 + length);
  // Nothing to write for an empty pixel object.
  CBitsObj empty;
  // The tag still holds code 35 from the JPEG above, so the 0 below shows that a failed call
  // resets it and does not leave the old tag standing.
  EXPECT_FALSE(EncodeBitmapTag(empty, 80, tag));
  EXPECT_EQ(tag.code, 0);
}

}  // namespace image_files_test
