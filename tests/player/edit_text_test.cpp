// Edit-text fields: line breaking, password text, the bound variable, and
// the glyphs, border and background they draw with embedded and device
// fonts.
#include <gtest/gtest.h>

#include "player/edit_text.h"
#include "player/script_paths.h"
#include "render_util.h"
#include "support/player_actions.h"
#include "support/player_movie.h"

using namespace playertest;

namespace {

// DefineFont2 with layout: one glyph, 'A', a square of one em standing on
// the baseline, advancing one em; ascent one em, no descent.
std::vector<uint8_t> SquareFont(int id) {
  BitWriter glyph;
  glyph.Bits(1, 4).Bits(0, 4);
  glyph.Bits(0, 1).Bits(0b00011, 5).Bits(12, 5).Bits(0, 12).Bits(-1024, 12).Bits(1, 1);
  for (const auto& [dx, dy] : {std::pair{1024, 0}, std::pair{0, 1024}, std::pair{-1024, 0}, std::pair{0, -1024}})
    glyph.Bits(1, 1).Bits(1, 1).Bits(12 - 2, 4).Bits(0, 1).Bits(dx ? 0 : 1, 1).Bits(dx ? dx : dy, 12);
  glyph.Bits(0, 6).Flush();
  const std::vector<uint8_t> shape = glyph.Bytes();
  BitWriter f;
  f.U16(unsigned(id)).U8(0x80).U8(0).U8(1).U8('F').U16(1);
  f.U16(4).U16(unsigned(4 + shape.size()));  // offset table, code table offset
  f.Raw(shape);
  f.U8('A');
  f.U16(1024).U16(0).S16(0).S16(1024);  // ascent, descent, leading, advance
  f.Rect(0, 0, 0, 0).U16(0);            // glyph bounds, no kerning
  return f.Bytes();
}

std::vector<uint8_t> EditTextTag(int id, int fontId, int height, uint16_t flags, const std::string& variable,
                                 const std::string& text) {
  BitWriter d;
  d.U16(unsigned(id)).Rect(0, 4000, 0, 2000).U16(flags);
  if (flags & SEditText::kHasFont) d.U16(unsigned(fontId)).U16(unsigned(height));
  d.Str(variable);
  if (flags & SEditText::kHasText) d.Str(text);
  return d.Bytes();
}

bool Dark(Rgba c) { return c.r < 100 && c.g < 100 && c.b < 100; }

}  // namespace

TEST(EditText, LineBreaking) {
  struct Case {
    const char* what;
    std::u16string text;
    bool wrap;
    int version;
    std::vector<int> starts;
  };
  // Every character 100 twips wide in 500 twips of room.
  for (const Case& c : {
           Case{"breaks after the space", u"aaa bbb", true, 6, {0, 4, 7}},
           Case{"no wrap: one line", u"aaa bbb", false, 6, {0, 7}},
           Case{"a word longer than the line breaks before the overflow", u"abcdefgh", true, 6, {0, 5, 8}},
           Case{"line ends start lines", u"ab\rcd\nef", true, 6, {0, 3, 6, 8}},
           Case{"version 8 skips every space at the break", u"aaaa    bb", true, 8, {0, 8, 10}},
           Case{"version 6 skips one", u"aaaa    bb", true, 6, {0, 6, 10}},
           Case{"after a hyphen", u"ab-cdef", true, 6, {0, 3, 7}},
       }) {
    SEditText e;
    e.version = c.version;
    e.flags = c.wrap ? SEditText::kWordWrap : 0;
    e.text = c.text;
    e.widths.assign(c.text.size(), 100);
    e.BreakLines(500, 0);
    EXPECT_EQ(e.lineStarts, c.starts) << c.what;
  }
  SEditText e;
  e.flags = SEditText::kPassword;
  e.SetText("hello");
  EXPECT_EQ(e.Shown(), u"*****");
  e.version = 6;
  e.SetText("\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(e.text, u"\u00e9t\u00e9");
  EXPECT_EQ(e.ToMultiByte(0, 3), "\xE9t\xE9");
}

TEST(EditText, EmbeddedGlyphsFollowTheBoundVariable) {
  Actions one;
  one.PushString("msg").PushString("A").Op(0x1D);
  Movie m(6, 200, 100);
  m.Background(0xFFFFFF)
      .Tag(48, SquareFont(1), true)
      .Tag(37, EditTextTag(2, 1, 400, SEditText::kHasFont | SEditText::kHasText | SEditText::kUseOutlines, "msg",
                           "AA"))
      .Place(1, 2)
      .ShowFrame()
      .Tag(12, one.Bytes())
      .ShowFrame();
  TestPlayer tp(200, 100, false);
  tp.Load(m.Bytes(2));
  // The variable starts with the initial text.
  SLevelVariable* v = tp.Player().rootLevel.FindVariable("msg");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->value.text, "AA");
  const Frame two = tp.Render();
  two.Save("AA");
  // Two 20-pixel squares from the layout's left edge (2 pixels in), on the
  // first baseline.
  EXPECT_TRUE(Dark(two.At(10, 10)));
  EXPECT_TRUE(Dark(two.At(30, 10)));
  EXPECT_FALSE(Dark(two.At(50, 10)));
  EXPECT_FALSE(Dark(two.At(10, 30)));
  // A script sets the variable: the field shows one glyph.
  tp.Player().DoFrame();
  const Frame one_ = tp.Render();
  one_.Save("A");
  EXPECT_TRUE(Dark(one_.At(10, 10)));
  EXPECT_FALSE(Dark(one_.At(30, 10)));
}

TEST(EditText, DeviceFontTextWithBorderAndPassword) {
  for (const bool password : {false, true}) {
    const uint16_t flags = SEditText::kHasText | SEditText::kBorder | (password ? SEditText::kPassword : 0);
    Movie m(6, 200, 100);
    m.Background(0xC0C0C0).Tag(37, EditTextTag(1, 0, 0, flags, "", "Hello")).Place(1, 1).ShowFrame();
    TestPlayer tp(200, 100, false);
    tp.Load(m.Bytes());
    const Frame f = tp.Render();
    f.Save(password ? "password" : "plain");
    EXPECT_TRUE(Dark(f.At(0, 50))) << "left border";
    EXPECT_TRUE(Dark(f.At(100, 99))) << "bottom border";
    EXPECT_EQ(f.At(100, 80).r, 255) << "white background";
    int dark = 0;
    for (int y = 2; y < 24; ++y)
      for (int x = 2; x < 100; ++x) dark += Dark(f.At(x, y));
    EXPECT_GT(dark, 15) << "glyphs of the installed default face";
    EXPECT_FALSE(Dark(f.At(150, 10))) << "nothing past the text";
  }
}

TEST(EditText, OverflowingGlyphsStopAtTheLayoutEdge) {
  // Twelve 20-pixel glyphs in a 200-pixel field without word wrap: the tenth
  // is cut at the layout's right edge (198 pixels), the rest are not drawn.
  Movie m(6, 220, 100);
  m.Background(0xFFFFFF)
      .Tag(48, SquareFont(1), true)
      .Tag(37, EditTextTag(2, 1, 400, SEditText::kHasFont | SEditText::kHasText | SEditText::kUseOutlines, "",
                           std::string(12, 'A')))
      .Place(1, 2)
      .ShowFrame();
  const Frame f = RenderMovie(m.Bytes(), 220, 100, false);
  f.Save();
  EXPECT_TRUE(Dark(f.At(190, 10)));
  EXPECT_TRUE(Dark(f.At(197, 10)));
  EXPECT_FALSE(Dark(f.At(199, 10)));
  EXPECT_FALSE(Dark(f.At(210, 10)));
}
