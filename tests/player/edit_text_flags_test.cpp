// The definition flags of edit-text fields as files carry them: the bit the
// editor's own movies use to announce their extension means "was static"
// in files and adds no fields there.
#include <gtest/gtest.h>

#include "player/edit_text.h"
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
