// The definition flags of edit-text fields as files carry them: the bit the
// editor's own movies use to announce their extension means "was static"
// in files and adds no fields there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/edit_text.h"
#include "player/script_engine.h"
#include "render_util.h"
#include "support/player_movie.h"

using namespace playertest;

TEST(EditTextFlags, WasStaticAddsNoFieldsInFiles) {
  BitWriter d;
  const uint16_t flags = SEditText::kHasText | SEditText::kExtraOffsets | SEditText::kReadOnly;
  d.U16(1).Rect(0, 4000, 0, 2000).U16(flags).Str("msg").Str("AA");
  Movie m(8, 200, 100);
  m.Background(0xFFFFFF).Tag(37, d.Bytes()).Place(1, 1).ShowFrame();
  TestPlayer tp(200, 100, false);
  tp.Load(m.Bytes());
  // The field binds its variable and gives it the initial text.
  SLevelVariable* v = tp.Player().rootLevel.FindVariable("msg");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->value.text, "AA");
}

namespace {

class MessageLines : public SPlayerMessageSink {
 public:
  void Trace(std::string_view) override {}
  void Report(std::string_view, bool, bool) override {}
  void Message(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// The darkest channel sum along a row of pixels.
int DarkestIn(const Frame& f, int y, int x0, int x1) {
  int darkest = 3 * 255;
  for (int x = x0; x < x1; ++x) {
    const Rgba p = f.At(x, y);
    darkest = std::min(darkest, p.r + p.g + p.b);
  }
  return darkest;
}

}  // namespace

// A field drawn with device fonts cannot be masked: inside a mask it is
// left out and the player says which field and why; the same field
// outside the mask shows its border.
TEST(EditTextFlags, ADeviceFontFieldInsideAMaskIsLeftOutAndReported) {
  ShapeRecords maskRect;
  maskRect.Rect(0, 0, 4000, 1600);
  BitWriter d;
  const uint16_t flags = SEditText::kHasText | SEditText::kBorder | SEditText::kReadOnly;
  d.U16(2).Rect(0, 3600, 0, 600).U16(flags).Str("").Str("AA");
  Movie m(8, 200, 100);
  m.Background(0xFFFFFF).Shape(1, 2, {Solid(0x00FF00FF)}, {}, maskRect).Tag(37, d.Bytes());
  // The mask over depths 2-3; the field masked at depth 2 (top edge at 10
  // pixels) and free at depth 5 (top edge at 60 pixels).
  m.Place(1, 1, 0, 0, 0x10000, 0x10000, 3).Place(2, 2, 200, 200).Place(5, 2, 200, 1200).ShowFrame();
  MessageLines messages;
  TestPlayer tp(200, 100, false);
  tp.Player().SetMessageSink(&messages);
  tp.Load(m.Bytes());
  const Frame f = tp.Render();
  f.Save();
  EXPECT_GT(DarkestIn(f, 10, 20, 180), 3 * 200) << "the masked field's border is not drawn";
  EXPECT_LT(DarkestIn(f, 60, 20, 180), 3 * 100) << "the free field's border is";
  ASSERT_GE(messages.lines.size(), 2u);
  EXPECT_NE(messages.lines[0].find("Some device font text objects can't be shown"), std::string::npos);
  EXPECT_NE(messages.lines[1].find("can't be shown at frame 1 because it is masked"), std::string::npos);
  // The general notice comes once; a second paint names the field again.
  tp.Player().display.InvalidateAll();
  tp.Render();
  size_t general = 0;
  for (const std::string& line : messages.lines) general += line.find("Some device font") != std::string::npos;
  EXPECT_EQ(general, 1u);
}

// The message names the masked field by its path in dot syntax, its name
// read as UTF-8 from SWF 6 on and in the ANSI code page before.
TEST(EditTextFlags, TheMaskedFieldIsNamedByItsDotPath) {
  const struct {
    int version;
    std::string name, shown;
  } kCases[] = {
      {8, "field", "_root.field"},
      {8, "caf\xC3\xA9", "_root.caf\xC3\xA9"},
      {5, "caf\xE9", "_root.caf\xC3\xA9"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shown);
    ShapeRecords maskRect;
    maskRect.Rect(0, 0, 4000, 1600);
    BitWriter d;
    const uint16_t flags = SEditText::kHasText | SEditText::kBorder | SEditText::kReadOnly;
    d.U16(2).Rect(0, 3600, 0, 600).U16(flags).Str("").Str("AA");
    Movie m(c.version, 200, 100);
    m.Background(0xFFFFFF).Shape(1, 2, {Solid(0x00FF00FF)}, {}, maskRect).Tag(37, d.Bytes());
    m.Place(1, 1, 0, 0, 0x10000, 0x10000, 3).Place(2, 2, 200, 200, 0x10000, 0x10000, 0, c.name).ShowFrame();
    MessageLines messages;
    TestPlayer tp(200, 100, false);
    tp.Player().SetMessageSink(&messages);
    tp.Load(m.Bytes());
    tp.Render();
    ASSERT_GE(messages.lines.size(), 2u);
    EXPECT_EQ(messages.lines[1], c.shown + " can't be shown at frame 1 because it is masked");
  }
}
