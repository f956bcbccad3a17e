// Edit-text fields: line breaking, password text, the bound variable, and
// the glyphs, border and background they draw with embedded and device
// fonts.
#include <functional>

#include <gtest/gtest.h>

#include "platform/services.h"
#include "player/edit_text.h"
#include "player/script_paths.h"
#include "render_util.h"
#include "support/player_actions.h"
#include "support/player_movie.h"

using namespace playertest;

namespace {

// DefineFont2 with layout: a glyph for each code (in ascending order), each
// a square of one em standing on the baseline and advancing one em; ascent
// one em, the descent given.
std::vector<uint8_t> SquareFont(int id, const std::string& codes = "A", int descent = 0) {
  BitWriter glyph;
  glyph.Bits(1, 4).Bits(0, 4);
  glyph.Bits(0, 1).Bits(0b00011, 5).Bits(12, 5).Bits(0, 12).Bits(-1024, 12).Bits(1, 1);
  for (const auto& [dx, dy] : {std::pair{1024, 0}, std::pair{0, 1024}, std::pair{-1024, 0}, std::pair{0, -1024}})
    glyph.Bits(1, 1).Bits(1, 1).Bits(12 - 2, 4).Bits(0, 1).Bits(dx ? 0 : 1, 1).Bits(dx ? dx : dy, 12);
  glyph.Bits(0, 6).Flush();
  const std::vector<uint8_t> shape = glyph.Bytes();
  const unsigned n = unsigned(codes.size());
  BitWriter f;
  f.U16(unsigned(id)).U8(0x80).U8(0).U8(1).U8('F').U16(n);
  const unsigned first = 2 * n + 2;
  for (unsigned i = 0; i < n; ++i) f.U16(unsigned(first + i * shape.size()));
  f.U16(unsigned(first + n * shape.size()));  // code table offset
  for (unsigned i = 0; i < n; ++i) f.Raw(shape);
  for (char c : codes) f.U8(uint8_t(c));
  f.U16(1024).U16(unsigned(descent)).S16(0);  // ascent, descent, leading
  for (unsigned i = 0; i < n; ++i) f.S16(1024);
  for (unsigned i = 0; i < n; ++i) f.Rect(0, 0, 0, 0);
  f.U16(0);  // no kerning
  return f.Bytes();
}

std::vector<uint8_t> EditTextTag(int id, int fontId, int height, uint16_t flags, const std::string& variable,
                                 const std::string& text, int maxLength = 0, int extraLeft = 0) {
  BitWriter d;
  d.U16(unsigned(id)).Rect(0, 4000, 0, 2000).U16(flags);
  if (flags & SEditText::kHasFont) d.U16(unsigned(fontId)).U16(unsigned(height));
  if (flags & SEditText::kHasMaxLength) d.U16(unsigned(maxLength));
  if (flags & SEditText::kExtraOffsets) d.U16(unsigned(extraLeft)).U16(0);
  d.Str(variable);
  if (flags & SEditText::kHasText) d.Str(text);
  return d.Bytes();
}

bool Dark(Rgba c) { return c.r < 100 && c.g < 100 && c.b < 100; }

constexpr uint16_t kOutlineTextFlags = SEditText::kHasFont | SEditText::kHasText | SEditText::kUseOutlines;

}  // namespace

// A field laid out again keeps the lines, places and widths of what did not
// change: whatever the change (text added, changed in the middle or cut,
// formats on part of it, wrapping, alignment or the box changed), the
// layout must be the one a field laid out once from the same state gives.
TEST(EditText, AFieldLaidOutAgainIsLaidOutAsAFreshOne) {
  auto format = [](std::optional<double> size, std::optional<double> spacing) {
    STextFormat f;
    f.size = size;
    f.letterSpacing = spacing;
    return f;
  };
  const std::u16string words = u"the quick brown fox jumps over the lazy dog, ";
  struct Step {
    const char* what;
    std::function<void(SEditText&)> change;
  };
  const Step steps[] = {
      {"empty", [](SEditText&) {}},
      {"one word", [](SEditText& e) { e.text = u"the"; }},
      {"wrapped words", [&](SEditText& e) { e.text += words + words + words; }},
      {"a line end and more", [&](SEditText& e) { e.text += u"\n" + words; }},
      {"a line a time", [&](SEditText& e) { e.text += u"line 5 of the field\n"; }},
      {"and another", [&](SEditText& e) { e.text += u"line 6 of the field\n"; }},
      {"changed in the middle", [](SEditText& e) { e.text[60] = u'W'; }},
      {"a larger size in the middle",
       [&](SEditText& e) {
         e.SyncRuns();
         ApplyToRange(e.runs, 50, 70, format(24, std::nullopt));
       }},
      {"letter spacing near the end",
       [&](SEditText& e) {
         e.SyncRuns();
         ApplyToRange(e.runs, int(e.text.size()) - 12, int(e.text.size()) - 4, format(std::nullopt, 3));
       }},
      {"added after the runs", [&](SEditText& e) { e.text += words; }},
      {"a run taken back", [&](SEditText& e) { ApplyToRange(e.runs, 50, 70, format(12, std::nullopt)); }},
      {"cut at the start", [](SEditText& e) { e.text.erase(0, 30); }},
      {"centred", [](SEditText& e) { e.align = 2; }},
      {"narrower", [](SEditText& e) { e.layout.xhi -= 600; }},
      {"version 8 spaces", [&](SEditText& e) {
         e.version = 8;
         e.text += u"a    b    c    d    e    f    g    h    i    j    k    l";
       }},
      {"no wrap", [](SEditText& e) { e.flags &= uint16_t(~SEditText::kWordWrap); }},
      {"as a password", [](SEditText& e) { e.flags |= SEditText::kPassword | SEditText::kWordWrap; }},
  };
  SEditText grown;
  grown.version = 6;
  grown.fontHeight = 240;
  grown.flags = SEditText::kWordWrap | SEditText::kMultiline;
  grown.layout = {40, 3000, 40, 400};
  for (const Step& s : steps) {
    s.change(grown);
    ASSERT_TRUE(grown.Layout(nullptr)) << s.what;
    SEditText fresh;
    fresh.version = grown.version;
    fresh.fontHeight = grown.fontHeight;
    fresh.flags = grown.flags;
    fresh.layout = grown.layout;
    fresh.align = grown.align;
    fresh.text = grown.text;
    fresh.runs = grown.runs;
    ASSERT_TRUE(fresh.Layout(nullptr)) << s.what;
    EXPECT_EQ(grown.widths, fresh.widths) << s.what;
    EXPECT_EQ(grown.lineStarts, fresh.lineStarts) << s.what;
    EXPECT_EQ(grown.lineX, fresh.lineX) << s.what;
    EXPECT_EQ(grown.ascent, fresh.ascent) << s.what;
    EXPECT_EQ(grown.lineHeight, fresh.lineHeight) << s.what;
    EXPECT_EQ(grown.wide, fresh.wide) << s.what;
    EXPECT_EQ(grown.TextWidth(), fresh.TextWidth()) << s.what;
    for (int line = 0; line < fresh.LineCount(); ++line) EXPECT_EQ(grown.LineWidth(line), fresh.LineWidth(line)) << s.what;
  }
  EXPECT_GT(grown.LineCount(), 8);
}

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

TEST(EditText, Version8ClipFlagHoldsGlyphsToTheLayout) {
  // One glyph of 120 pixels in a field of 100 (layout 2 to 98) fits its
  // line, so it is not clipped, and reaches below the layout; from version 8
  // the clip flag cuts it at the layout's bottom.
  struct Case {
    int version;
    bool flag;
    bool cut;
  };
  for (const Case& c : {Case{8, true, true}, Case{8, false, false}, Case{7, true, false}}) {
    const uint16_t flags = kOutlineTextFlags | (c.flag ? SEditText::kClipToLayout : 0);
    Movie m(c.version, 200, 100);
    m.Background(0xFFFFFF)
        .Tag(48, SquareFont(1), true)
        .Tag(37, EditTextTag(2, 1, 2400, uint16_t(flags), "", "A"))
        .Place(1, 2)
        .ShowFrame();
    const Frame f = RenderMovie(m.Bytes(), 200, 100, false);
    f.Save(std::to_string(c.version) + (c.flag ? "flag" : ""));
    EXPECT_TRUE(Dark(f.At(50, 50)));
    EXPECT_EQ(Dark(f.At(50, 99)), !c.cut) << c.version << " " << c.flag;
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

namespace {

constexpr uint16_t kOutlineText = SEditText::kHasFont | SEditText::kHasText | SEditText::kUseOutlines;
const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// One field of 20-pixel letters over the whole 200 x 100 movie, bound to the
// variable "msg"; its layout starts 2 pixels in, so letter i spans x from
// 2 + 20 i to 22 + 20 i, and lines are 20 pixels (25 with descent).
std::vector<uint8_t> FieldMovie(uint16_t flags, const std::string& text, int maxLength = 0, int descent = 0) {
  Movie m(6, 200, 100);
  m.Background(0xFFFFFF)
      .Tag(48, SquareFont(1, kLetters, descent), true)
      .Tag(37, EditTextTag(2, 1, 400, uint16_t(kOutlineText | flags), "msg", text, maxLength))
      .Place(1, 2)
      .ShowFrame();
  return m.Bytes();
}

std::string Variable(NativePlayerWnd& p, const char* name = "msg") {
  SLevelVariable* v = p.rootLevel.FindVariable(name);
  return v ? v->value.text : std::string("<none>");
}

int LetterX(int i) { return 2 + 20 * i + 10; }

}  // namespace

TEST(EditTextInput, ClicksKeysAndTypingEditTheVariable) {
  enum Op { kClick, kShiftClick, kKey, kShiftKey, kCtrlKey, kType };
  struct Step {
    Op op;
    int value;  // letter index for clicks, key code or typed character
    std::string text;
    int anchor, caret;
  };
  struct Case {
    const char* what;
    uint16_t flags;
    int maxLength;
    std::vector<Step> steps;
  };
  for (const Case& c : {
           Case{"typing at a click",
                0,
                0,
                {{kClick, 2, "ABCD", 2, 2}, {kType, 'X', "ABXCD", 3, 3}, {kType, 'Y', "ABXYCD", 4, 4}}},
           Case{"the right half of a letter puts the caret after it",
                0,
                0,
                {{kClick, 100 + 1, "ABCD", 2, 2}}},
           Case{"backspace, delete and the arrows",
                0,
                0,
                {{kClick, 2, "ABCD", 2, 2},
                 {kKey, kKeyBackspace, "ACD", 1, 1},
                 {kKey, kKeyDelete, "AD", 1, 1},
                 {kKey, kKeyLeft, "AD", 0, 0},
                 {kKey, kKeyLeft, "AD", 0, 0},
                 {kKey, kKeyEnd, "AD", 2, 2},
                 {kKey, kKeyHome, "AD", 0, 0}}},
           Case{"a selection by shift is replaced by typing",
                0,
                0,
                {{kClick, 3, "ABCD", 3, 3},
                 {kShiftKey, kKeyLeft, "ABCD", 3, 2},
                 {kShiftKey, kKeyLeft, "ABCD", 3, 1},
                 {kType, 'Z', "AZD", 2, 2}}},
           Case{"shift-click extends, an arrow collapses to the selection's end",
                0,
                0,
                {{kClick, 1, "ABCD", 1, 1}, {kShiftClick, 3, "ABCD", 1, 3}, {kKey, kKeyRight, "ABCD", 3, 3}}},
           Case{"select all and delete", 0, 0, {{kClick, 0, "ABCD", 0, 0}, {kCtrlKey, 'A', "ABCD", 0, 4},
                                                 {kKey, kKeyBackspace, "", 0, 0}}},
           Case{"cut and paste through the clipboard",
                0,
                0,
                {{kClick, 0, "ABCD", 0, 0},
                 {kShiftKey, kKeyRight, "ABCD", 0, 1},
                 {kCtrlKey, 'X', "BCD", 0, 0},
                 {kKey, kKeyEnd, "BCD", 3, 3},
                 {kCtrlKey, 'V', "BCDA", 4, 4}}},
           Case{"the length limit", SEditText::kHasMaxLength, 5,
                {{kClick, 4, "ABCD", 4, 4}, {kType, 'E', "ABCDE", 5, 5}, {kType, 'F', "ABCDE", 5, 5}}},
           Case{"read-only: selection, no editing",
                SEditText::kReadOnly,
                0,
                {{kClick, 1, "ABCD", 1, 1},
                 {kType, 'X', "ABCD", 1, 1},
                 {kKey, kKeyBackspace, "ABCD", 1, 1},
                 {kShiftKey, kKeyRight, "ABCD", 1, 2}}},
           Case{"enter adds no line to a single-line field", 0, 0,
                {{kClick, 2, "ABCD", 2, 2}, {kKey, kKeyEnter, "ABCD", 2, 2}}},
           Case{"enter breaks a multiline field", SEditText::kMultiline, 0,
                {{kClick, 2, "ABCD", 2, 2}, {kKey, kKeyEnter, "AB\rCD", 3, 3}, {kKey, kKeyUp, "AB\rCD", 0, 0}}},
       }) {
    ScopedServices<ScriptedServices> services;
    TestPlayer tp(200, 100, false);
    tp.Load(FieldMovie(c.flags, "ABCD", c.maxLength));
    NativePlayerWnd& p = tp.Player();
    for (size_t k = 0; k < c.steps.size(); ++k) {
      const Step& s = c.steps[k];
      switch (s.op) {
        case kClick:
        case kShiftClick: {
          // Past 100: the right half of letter value - 100.
          const int x = s.value >= 100 ? LetterX(s.value - 100) + 5 : LetterX(s.value) - 5;
          EXPECT_TRUE(p.MouseDown(x, 10, s.op == kShiftClick)) << c.what;
          p.MouseUp(x, 10);
          break;
        }
        case kKey:
        case kShiftKey:
        case kCtrlKey:
          EXPECT_TRUE(p.KeyDown(s.value, s.op == kShiftKey, s.op == kCtrlKey)) << c.what;
          break;
        case kType:
          EXPECT_TRUE(p.CharInput(char16_t(s.value))) << c.what;
          break;
      }
      ASSERT_NE(p.focusedText, nullptr) << c.what;
      EXPECT_EQ(Variable(p), s.text) << c.what << ", step " << k;
      EXPECT_EQ(p.focusedText->anchor, s.anchor) << c.what << ", step " << k;
      EXPECT_EQ(p.focusedText->caret, s.caret) << c.what << ", step " << k;
    }
  }
}

TEST(EditTextInput, FocusGoesWithAClickOutsideAndKeysThenDoNothing) {
  TestPlayer tp(200, 100, false);
  tp.Load(FieldMovie(SEditText::kNoSelect, "ABCD"));
  NativePlayerWnd& p = tp.Player();
  EXPECT_FALSE(p.MouseDown(LetterX(1), 10)) << "a field without selection takes no focus";
  EXPECT_EQ(p.focusedText, nullptr);
  EXPECT_FALSE(p.CharInput('X'));
  EXPECT_FALSE(p.KeyDown(kKeyBackspace, false, false));
  EXPECT_EQ(Variable(p), "ABCD");
  TestPlayer tp2(200, 100, false);
  tp2.Load(FieldMovie(0, "ABCD"));
  EXPECT_TRUE(tp2.Player().MouseDown(LetterX(1), 10));
  EXPECT_FALSE(tp2.Player().MouseDown(500, 500));
  EXPECT_EQ(tp2.Player().focusedText, nullptr);
  EXPECT_FALSE(tp2.Player().textFocus.valid);
}

TEST(EditTextInput, DraggingSelectsAndScrollsWhileTheMouseIsOutside) {
  // Eight lines of 20 pixels in a layout of 96: four visible, scrolls to 4.
  TestPlayer tp(200, 100, false);
  tp.Load(FieldMovie(SEditText::kMultiline | SEditText::kWordWrap, "AAAA\rBBBB\rCCCC\rDDDD\rEEEE\rFFFF\rGGGG\rHHHH"));
  NativePlayerWnd& p = tp.Player();
  ASSERT_TRUE(p.MouseDown(LetterX(1) - 5, 10));
  SEditText* e = p.focusedText;
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(p.MouseMove(LetterX(3) - 5, 30));  // inside: line 1, before letter 3
  EXPECT_EQ(e->anchor, 1);
  EXPECT_EQ(e->caret, 5 + 3);
  EXPECT_EQ(e->vscroll, 0);
  // Below the field: a line per move, and per frame while the mouse stays.
  p.MouseMove(LetterX(2) - 5, 150);
  EXPECT_EQ(e->vscroll, 1);
  p.DoFrame();
  EXPECT_EQ(e->vscroll, 2);
  EXPECT_EQ(e->LineOf(e->caret), 2 + 3) << "the caret follows on the last visible line";
  for (int i = 0; i < 5; ++i) p.DoFrame();
  EXPECT_EQ(e->vscroll, 4) << "no further than the last line";
  // Released: the view stays.
  p.MouseUp(LetterX(2), 150);
  p.DoFrame();
  EXPECT_EQ(e->vscroll, 4);
  EXPECT_EQ(e->anchor, 1);
  // Above the field after a new press: back up.
  p.MouseDown(LetterX(0), 10);
  p.MouseMove(LetterX(0), -20);
  EXPECT_EQ(e->vscroll, 3);
}

TEST(EditTextInput, ASingleLineScrollsSidewaysToTheCaret) {
  TestPlayer tp(200, 100, false);
  tp.Load(FieldMovie(0, ""));
  NativePlayerWnd& p = tp.Player();
  ASSERT_TRUE(p.MouseDown(LetterX(0), 10));
  SEditText* e = p.focusedText;
  // 196 pixels of room hold nine whole letters: the fifteenth typed scrolls
  // six letters out on the left.
  for (int i = 0; i < 15; ++i) p.CharInput(char16_t('A' + i));
  EXPECT_EQ(Variable(p), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(e->hscroll, 6);
  // Home shows the start again; End scrolls back.
  p.KeyDown(kKeyHome, false, false);
  EXPECT_EQ(e->hscroll, 0);
  p.KeyDown(kKeyEnd, false, false);
  EXPECT_EQ(e->hscroll, 6);
  // Left past the first shown letter: a quarter of the field (two letters)
  // comes into view before the caret.
  for (int i = 0; i < 10; ++i) p.KeyDown(kKeyLeft, false, false);
  EXPECT_EQ(e->caret, 5);
  EXPECT_EQ(e->hscroll, 3);
  // A click lands on the letter shown there, not on the text's start.
  p.MouseDown(LetterX(0) - 5, 10);
  EXPECT_EQ(e->caret, 3);
}

TEST(EditTextInput, TheFocusedFieldDrawsItsSelectionAndCaret) {
  // Letters of 20 pixels over a descent of 5: the highlight covers the
  // descent, the selected letters are white on it.
  TestPlayer tp(200, 100, false);
  tp.Load(FieldMovie(0, "ABCD", 0, 256));
  NativePlayerWnd& p = tp.Player();
  const Frame before = tp.Render();
  EXPECT_EQ(before.At(LetterX(1), 25).r, 255) << "no highlight without focus";
  p.MouseDown(LetterX(1) - 5, 10);
  p.MouseMove(LetterX(3) - 5, 10);
  p.MouseUp(LetterX(3) - 5, 10);
  const Frame f = tp.Render();
  f.Save("selection");
  EXPECT_TRUE(Dark(f.At(LetterX(0), 12))) << "unselected letter in the text colour";
  EXPECT_EQ(f.At(LetterX(1), 12).r, 255) << "selected letter in white";
  EXPECT_TRUE(Dark(f.At(LetterX(1), 25))) << "highlight under the selection";
  EXPECT_TRUE(Dark(f.At(LetterX(2), 25)));
  EXPECT_EQ(f.At(LetterX(0), 25).r, 255) << "no highlight before it";
  EXPECT_EQ(f.At(LetterX(3), 25).r, 255) << "nor after it";
  // A collapsed selection shows the caret: a pixel-wide bar at the boundary
  // after the fourth letter, through the descent.
  p.KeyDown(kKeyEnd, false, false);
  const Frame c = tp.Render();
  c.Save("caret");
  EXPECT_TRUE(Dark(c.At(82, 25)));
  EXPECT_EQ(c.At(LetterX(1), 25).r, 255);
  // The blink's off phase hides it.
  p.BlinkCaret();
  EXPECT_EQ(tp.Render().At(82, 25).r, 255);
}

TEST(EditTextInput, AFocusedFieldKeepsItsSelectionAcrossARebuild) {
  // Frame 1 places the field, frame 2 removes it, frame 3 places it again.
  Movie m(6, 200, 100);
  m.Background(0xFFFFFF)
      .Tag(48, SquareFont(1, kLetters), true)
      .Tag(37, EditTextTag(2, 1, 400, kOutlineText, "msg", "ABCD"))
      .Place(1, 2)
      .ShowFrame()
      .Remove(1)
      .ShowFrame()
      .Place(1, 2)
      .ShowFrame();
  TestPlayer tp(200, 100, false);
  tp.Load(m.Bytes(3));
  NativePlayerWnd& p = tp.Player();
  p.MouseDown(LetterX(1) - 5, 10);
  p.KeyDown(kKeyRight, true, false);
  p.KeyDown(kKeyRight, true, false);
  p.MouseUp(0, 0);
  p.DoFrame();
  EXPECT_EQ(p.focusedText, nullptr) << "the field is gone";
  p.DoFrame();
  ASSERT_NE(p.focusedText, nullptr) << "the new field takes the focus back";
  EXPECT_EQ(p.focusedText->anchor, 1);
  EXPECT_EQ(p.focusedText->caret, 3);
}

TEST(EditTextInput, AFieldGoesWithTheClipHoldingIt) {
  // The field sits in a clip; frame 2 removes the clip and the movie loops.
  // Each pass frees the field it made, the focused one too, and the caret
  // never reaches a freed field.
  Movie clip;
  clip.Place(1, 2).ShowFrame();
  Movie m(6, 200, 100);
  m.Background(0xFFFFFF)
      .Tag(48, SquareFont(1, kLetters), true)
      .Tag(37, EditTextTag(2, 1, 400, kOutlineText, "msg", "ABCD"))
      .Sprite(3, clip, 1)
      .Place(1, 3)
      .ShowFrame()
      .Remove(1)
      .ShowFrame();
  TestPlayer tp(200, 100, false);
  tp.Load(m.Bytes(2));
  NativePlayerWnd& p = tp.Player();
  p.SetLoop(true);
  EXPECT_EQ(p.display.textFields, 1);
  p.MouseDown(LetterX(1) - 5, 10);
  p.MouseUp(LetterX(1) - 5, 10);
  ASSERT_NE(p.focusedText, nullptr);
  for (int pass = 0; pass < 3; ++pass) {
    p.DoFrame();
    EXPECT_EQ(p.display.textFields, 0) << "pass " << pass;
    EXPECT_EQ(p.focusedText, nullptr) << "pass " << pass;
    p.BlinkCaret();
    p.DoFrame();
    EXPECT_EQ(p.display.textFields, 1) << "pass " << pass;
  }
  tp.Render();
}

TEST(EditTextInput, RandomEventsKeepTheSelectionInsideTheText) {
  // Clicks, drags, keys and typing in any order, in a password field and a
  // wrapping multiline one: the selection and the scrolls always stay in
  // range, and the variable always holds the field's text.
  for (const uint16_t flags : {uint16_t(SEditText::kPassword | SEditText::kHasMaxLength),
                               uint16_t(SEditText::kMultiline | SEditText::kWordWrap)}) {
    ScopedServices<ScriptedServices> services;
    TestPlayer tp(200, 100, false);
    tp.Load(FieldMovie(flags, "AB CD\rEFG HIJ KLMN OPQ", 30));
    NativePlayerWnd& p = tp.Player();
    uint32_t seed = 12345;
    auto next = [&](int n) {
      seed = seed * 1103515245u + 12345u;
      return int((seed >> 8) % uint32_t(n));
    };
    const int keys[] = {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyHome, kKeyEnd, kKeyBackspace, kKeyDelete, kKeyEnter};
    for (int i = 0; i < 3000; ++i) {
      const int x = next(260) - 30, y = next(160) - 30;
      switch (next(6)) {
        case 0: p.MouseDown(x, y, next(2) == 1); break;
        case 1: p.MouseMove(x, y); break;
        case 2: p.MouseUp(x, y); break;
        case 3: p.KeyDown(keys[next(9)], next(2) == 1, false); break;
        case 4: p.KeyDown("ACXV"[next(4)], false, true); break;
        default: p.CharInput(char16_t(next(3) ? 'A' + next(26) : ' ')); break;
      }
      if (i % 97 == 0) p.DoFrame();
      SEditText* e = p.focusedText;
      if (!e) continue;
      const int n = int(e->text.size());
      ASSERT_TRUE(e->anchor >= 0 && e->anchor <= n && e->caret >= 0 && e->caret <= n) << "event " << i;
      ASSERT_TRUE(e->vscroll >= 0 && e->vscroll <= e->MaxScroll()) << "event " << i;
      ASSERT_TRUE(e->hscroll >= 0 && e->hscroll <= n) << "event " << i;
      if (flags & SEditText::kHasMaxLength) { ASSERT_LE(n, 30); }
      ASSERT_EQ(Variable(p), e->ValueBytes()) << "event " << i;
    }
    tp.Render();
  }
}

// "variable.scroll" and "variable.maxscroll" reach the field bound to that
// variable, by every path form a variable takes: reading the first line
// shown (from 1) and the last one it can be, and scrolling, held to the
// lines there are. Names with no field behind them stay plain variables.
TEST(EditText, ScrollOfTheFieldBoundToAVariable) {
  struct Case {
    const char* what;
    int version;
    std::string path;  // how the script names the field's variable
  } cases[] = {
      {"plain name, version 4", 4, "msg"},
      {"plain name, version 6", 6, "msg"},
      {"other case", 6, "MSG"},
      {"slash path", 4, "/:msg"},
      {"dot path", 6, "_root.msg"},
  };
  std::string lines;
  for (int i = 0; i < 14; ++i) lines += i ? "\rA" : "A";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Actions act;
    auto read = [&](const std::string& into, const std::string& name) {
      act.PushString(into).PushString(name).Op(0x1C).Op(0x1D);
    };
    auto write = [&](const std::string& name, const std::string& value) {
      act.PushString(name).PushString(value).Op(0x1D);
    };
    read("max", c.path + ".maxscroll");
    read("first", c.path + ".scroll");
    write(c.path + ".scroll", "3");
    read("third", c.path + ".scroll");
    write(c.path + ".scroll", "999");
    read("last", c.path + ".scroll");
    write(c.path + ".scroll", "-4");
    read("back", c.path + ".scroll");
    write(c.path + ".maxscroll", "2");  // read only
    read("still", c.path + ".scroll");
    read("none", "nofield.scroll");
    Movie m(c.version, 200, 100);
    m.Background(0xFFFFFF)
        .Tag(48, SquareFont(1), true)
        .Tag(37, EditTextTag(2, 1, 400, kOutlineTextFlags | SEditText::kMultiline, "msg", lines))
        .Place(1, 2)
        .ShowFrame()
        .Tag(12, act.Bytes())
        .ShowFrame();
    TestPlayer tp(200, 100, false);
    tp.Load(m.Bytes(2));
    tp.Render();
    tp.Player().DoFrame();
    SSpriteThread& root = tp.Player().rootLevel;
    auto number = [&](const char* name) {
      SLevelVariable* v = root.FindVariable(name);
      return v ? tp.Player().Engine()->ToNumber(v->value) : -1000.0;
    };
    const double max = number("max");
    EXPECT_GT(max, 3);
    EXPECT_LT(max, 14);
    EXPECT_EQ(number("first"), 1);
    EXPECT_EQ(number("third"), 3);
    EXPECT_EQ(number("last"), max);
    EXPECT_EQ(number("back"), 1);
    EXPECT_EQ(number("still"), 1);
    // The field's text stays where it was; no variable was made for the
    // scroll names.
    SLevelVariable* msg = root.FindVariable("msg");
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->value.text, lines);
    EXPECT_EQ(root.FindVariable("msg.scroll"), nullptr);
    SLevelVariable* none = root.FindVariable("none");
    EXPECT_TRUE(!none || none->value.kind == kValueUndefined || none->value.text.empty());
  }
}

// Over a selectable field the pointer shows the text cursor; over one that
// cannot be selected, the arrow.
TEST(EditTextInput, ThePointerShowsTheTextCursorOverASelectableField) {
  for (const auto& [flags, kind] : {std::pair{uint16_t(0), int(SPlayer::kCursorText)},
                                    std::pair{uint16_t(SEditText::kNoSelect), int(SPlayer::kCursorArrow)}}) {
    TestPlayer tp(200, 100, false);
    tp.Load(FieldMovie(flags, "ABCD"));
    tp.Render();
    tp.Player().MouseMove(LetterX(1), 10);
    EXPECT_EQ(tp.Player().GetCursorKind(), kind) << flags;
  }
}

TEST(EditText, ScriptsSetTheBackgroundAndBorderColours) {
  // A bordered field without text (at x 100 px): a script turns the background off and
  // makes the border red (the stage shows through inside it); a field
  // without border is given a green background.
  struct Case {
    uint16_t flags;
    const char* member;
    bool value;
    const char* colourMember;
    int colour;
  };
  for (const Case& c : {Case{SEditText::kBorder, "background", false, "borderColor", 0xFF0000},
                        Case{0, "background", true, "backgroundColor", 0x00FF00}}) {
    SCOPED_TRACE(c.colourMember);
    Actions a;
    a.PushString("f").Op(0x1C).PushString(c.member).PushBool(c.value).Op(0x4F);
    a.PushString("f").Op(0x1C).PushString(c.colourMember).PushInt(c.colour).Op(0x4F);
    Movie m(6, 200, 100);
    m.Background(0xC0C0C0)
        .Tag(37, EditTextTag(1, 0, 0, uint16_t(c.flags | SEditText::kReadOnly), "", ""))
        .Place(1, 1, 2000, 0, 0x10000, 0x10000, 0, "f")
        .Tag(12, a.Bytes(), true)
        .ShowFrame();
    TestPlayer tp(200, 100, false);
    tp.Load(m.Bytes());
    const Frame f = tp.Render();
    f.Save(c.colourMember);
    if (c.flags & SEditText::kBorder) {
      EXPECT_EQ(f.At(100, 50).r, 255);
      EXPECT_EQ(f.At(100, 50).g, 0);
      EXPECT_EQ(f.At(150, 50).r, 0xC0) << "no background inside the border";
    } else {
      EXPECT_EQ(f.At(150, 50).g, 255);
      EXPECT_EQ(f.At(150, 50).r, 0);
      EXPECT_EQ(f.At(50, 50).r, 0xC0) << "nothing beside the field";
    }
  }
}

TEST(EditText, HtmlRunsDrawInTheirColourSizeAndUnderline) {
  // Three square glyphs of 20 pixels from htmlText: a red one, a blue one
  // at half the size (on the same baseline), and an underlined one in the
  // field's black.
  Actions a;
  a.PushString("f").Op(0x1C).PushString("htmlText");
  a.PushString("<font color='#FF0000'>A</font><font color='#0000FF' size='10'>A</font><u>A</u>");
  a.Op(0x4F);
  Movie m(6, 200, 100);
  m.Background(0xFFFFFF)
      .Tag(48, SquareFont(1), true)
      .Tag(37, EditTextTag(2, 1, 400,
                           SEditText::kHasFont | SEditText::kUseOutlines | SEditText::kHtml | SEditText::kReadOnly, "",
                           ""))
      .Place(1, 2, 0, 0, 0x10000, 0x10000, 0, "f")
      .Tag(12, a.Bytes(), true)
      .ShowFrame();
  TestPlayer tp(200, 100, false);
  tp.Load(m.Bytes());
  const Frame f = tp.Render();
  f.Save();
  auto red = [](Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; };
  auto blue = [](Rgba c) { return c.b > 200 && c.r < 60 && c.g < 60; };
  EXPECT_TRUE(red(f.At(10, 10)));
  EXPECT_TRUE(blue(f.At(27, 18)));
  EXPECT_FALSE(blue(f.At(27, 8))) << "the small glyph stands on the baseline";
  EXPECT_TRUE(Dark(f.At(42, 10)));
  EXPECT_FALSE(Dark(f.At(56, 10))) << "the small glyph advances half as far";
  auto underlined = [&](int x) {
    for (int y = 23; y <= 26; ++y)
      if (Dark(f.At(x, y)) || red(f.At(x, y))) return true;
    return false;
  };
  EXPECT_TRUE(underlined(42));
  EXPECT_FALSE(underlined(10));
}

TEST(EditText, PlainTextOfHtmlMarkup) {
  struct Case {
    const char* html;
    bool condense;
    const char* text;
  };
  const Case cases[] = {
      {"<p>a</p><p>b</p>", false, "a\rb"},
      {"x<br>y<BR/>z", false, "x\ry\rz"},
      {"<font color=\"#ff0000\">r</font> &amp; &lt;&gt; &#65;&#x42; &bogus;", false, "r & <> AB &bogus;"},
      {"a\n  b", false, "a  b"},
      {"a\n  b\t c", true, "a b c"},
      {"<p>  a</p>", true, "a"},
      {"open <b", false, "open "},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainTextOfHtml(c.html, c.condense), c.text) << c.html;
}

// A field measures again only what changed since it was last measured; what
// it keeps must be what a fresh measure gives, whatever the change: text
// added at the end, changed in the middle, cut short, shown as a password,
// another size.
TEST(EditText, AFieldMeasuredAgainKeepsTheWidthsAFreshMeasureGives) {
  struct Step {
    const char* what;
    std::u16string text;
    int32_t height;
    bool password;
  };
  const Step steps[] = {
      {"empty", u"", 240, false},
      {"a first line", u"line 1\n", 240, false},
      {"a line added", u"line 1\nline 2 WWW\n", 240, false},
      {"changed in the middle", u"lime 1\nline 2 WWW\n", 240, false},
      {"cut short", u"lim", 240, false},
      {"another size", u"lim iii WWW", 400, false},
      {"as a password", u"lim iii WWW", 400, true},
      {"shown again", u"lim iii WWW!", 400, false},
  };
  SEditText grown;
  grown.version = 6;
  for (const Step& s : steps) {
    grown.text = s.text;
    grown.fontHeight = s.height;
    grown.flags = s.password ? SEditText::kPassword : 0;
    ASSERT_TRUE(grown.Measure(nullptr)) << s.what;
    SEditText fresh;
    fresh.version = 6;
    fresh.text = s.text;
    fresh.fontHeight = s.height;
    fresh.flags = grown.flags;
    ASSERT_TRUE(fresh.Measure(nullptr)) << s.what;
    EXPECT_EQ(grown.widths, fresh.widths) << s.what;
    EXPECT_EQ(grown.widths.size(), s.text.size()) << s.what;
  }
  EXPECT_GT(grown.widths.back(), 0);
}
