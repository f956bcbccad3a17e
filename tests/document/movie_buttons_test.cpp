// Buttons in the SWF of a movie: the button object's DefineButton2 built
// from its states, and the hit-area buttons that symbols with mouse events
// generate, with their condition actions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../swf/bit_reader.h"
#include "../swf/swf_test_util.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/button_obj.h"
#include "model/cached_options.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "swf/format/swf_writer.h"
#include "text/text_obj.h"
#include "script_event_fixtures.h"
#include "movie_compile.h"
#include "movie_render.h"

namespace movie_buttons_test {

namespace {

using kovrin::test::TScriptFrontEnd;

struct STag {
  int code = 0;
  std::vector<BYTE> body;
  int U16(size_t at) const { return body[at] | (body[at + 1] << 8); }
};

// The tags of an uncompressed movie, those inside DefineSprites included.
void CollectTags(const BYTE* p, size_t n, std::vector<STag>& out) {
  size_t i = 0;
  while (i + 2 <= n) {
    const int header = p[i] | (p[i + 1] << 8);
    i += 2;
    size_t length = header & 0x3F;
    if (length == 0x3F) {
      if (i + 4 > n) return;
      length = size_t(p[i]) | size_t(p[i + 1]) << 8 | size_t(p[i + 2]) << 16 | size_t(p[i + 3]) << 24;
      i += 4;
    }
    if (i + length > n) return;
    STag tag{header >> 6, std::vector<BYTE>(p + i, p + i + length)};
    if (tag.code == 0) return;
    if (tag.code == 39 && length > 4) CollectTags(p + i + 4, length - 4, out);
    out.push_back(std::move(tag));
    i += length;
  }
}

std::vector<STag> TagsOf(const std::vector<BYTE>& swf) {
  EXPECT_EQ(swf[0], 'F') << "tests compile uncompressed movies";
  const int rectBits = swf[8] >> 3;
  const size_t header = 8 + size_t((5 + 4 * rectBits + 7) / 8) + 4;
  std::vector<STag> tags;
  CollectTags(swf.data() + header, swf.size() - header, tags);
  return tags;
}

std::vector<STag> TagsWithCode(const std::vector<STag>& tags, int code) {
  std::vector<STag> out;
  for (const STag& t : tags)
    if (t.code == code) out.push_back(t);
  return out;
}

// Reads the byte-aligned and bit-packed fields of a tag body.
class TFieldReader {
 public:
  TFieldReader(const std::vector<BYTE>& b, size_t at) : m_bits(b, at) {}
  unsigned U8() {
    Align();
    return m_bits.U(8);
  }
  unsigned U16() {
    const unsigned lo = U8();
    return lo | (U8() << 8);
  }
  void SkipMatrix() {
    Align();
    if (m_bits.U(1)) m_bits.U(2 * int(m_bits.U(5)));
    if (m_bits.U(1)) m_bits.U(2 * int(m_bits.U(5)));
    m_bits.U(2 * int(m_bits.U(5)));
  }
  void SkipCxformWithAlpha() {
    Align();
    const bool add = m_bits.U(1), mult = m_bits.U(1);
    const int n = int(m_bits.U(4));
    m_bits.U(n * 4 * ((add ? 1 : 0) + (mult ? 1 : 0)));
  }

 private:
  void Align() {
    while (m_bits.BitPosition() % 8) m_bits.U(1);
  }
  swftest::BitReader m_bits;
};

// The records of a DefineButton2 as (flags, character id, depth).
struct SRecord {
  int flags, id, depth;
};
std::vector<SRecord> ButtonRecords(const STag& button) {
  TFieldReader r(button.body, 5);
  std::vector<SRecord> out;
  for (;;) {
    const int flags = int(r.U8());
    if (flags == 0) break;
    const int id = int(r.U16());
    const int depth = int(r.U16());
    r.SkipMatrix();
    r.SkipCxformWithAlpha();
    out.push_back({flags, id, depth});
    if (out.size() > 64) break;
  }
  return out;
}

// The top-level DefineSprites of an uncompressed movie: id, frame count and
// their tags.
struct SSprite {
  int id = 0, frames = 0;
  std::vector<STag> tags;
  std::string Bytes() const {
    std::string all;
    for (const STag& t : tags) all.append(t.body.begin(), t.body.end());
    return all;
  }
  int Count(int code) const {
    int n = 0;
    for (const STag& t : tags) n += t.code == code;
    return n;
  }
};

std::vector<SSprite> SpritesOf(const std::vector<BYTE>& swf) {
  std::vector<SSprite> out;
  for (const STag& t : TagsOf(swf)) {
    if (t.code != 39) continue;
    SSprite s{t.U16(0), t.U16(2), {}};
    CollectTags(t.body.data() + 4, t.body.size() - 4, s.tags);
    out.push_back(std::move(s));
  }
  return out;
}

CSceneObj* NewMovie(CDocObj& root) {
  root.ClearMovie();
  root.SetSwfVersion(6);
  root.SetCompressSwf(0);
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  scene->SetName(CString(u"Scene 1"));
  return scene;
}

using kovrin::test::Compile;

CButtonObj* AddButton(CSymbolObj& parent, CSymbolObj** content = nullptr) {
  auto* button = new CButtonObj(&parent);
  parent.AddChildTail(button);
  button->SetName(CString(u"button"));
  button->CreateDefaultStates();
  CSymbolObj* up = button->GetUpState();
  EXPECT_NE(up, nullptr);
  CSymbolObj* shape = CreateRectangleShapeObject(up, CDoubleRect(0, 0, 400, 200), CColor(255, 0, 0), CString(u"r"));
  EXPECT_NE(shape, nullptr);
  if (shape) up->AddChildTail(shape);
  if (content) *content = shape;
  return button;
}

TEST(MovieButtonsTest, ButtonRecordsFromStates) {
  ScopedServices<> services;
  struct Case {
    bool autoOver, autoDown, autoHit, boundingBox, trackAsMenu;
    std::vector<int> flags;  // of the records, in order
  };
  // Identical states merge into one list with their bits joined; the
  // bounding box gives a separate hit record.
  const Case cases[] = {
      {true, true, true, false, false, {15}},
      {true, false, true, false, true, {15}},
      {true, true, true, true, false, {7, 8}},
      // States of their own made from the up state are copies of it; the
      // filled shape is its own hit area.
      {false, false, false, false, false, {15}},
  };
  for (const Case& c : cases) {
    CDorvoDoc doc;
    doc.OnNewDocument();
    CSceneObj* scene = NewMovie(*doc.GetDocObj());
    CButtonObj* button = AddButton(*scene);
    button->SetAutoOverState(c.autoOver);
    button->SetAutoDownState(c.autoDown);
    button->SetAutoHitState(c.autoHit);
    button->SetUseBoundingBox(c.boundingBox);
    button->SetTrackAsMenu(c.trackAsMenu);
    const std::vector<BYTE> swf = Compile(*doc.GetDocObj());
    if (&c == cases) swftest::CheckProducedSwf(swf, "MovieButtonsTest.ButtonRecordsFromStates");
    const std::vector<STag> tags = TagsOf(swf);
    const std::vector<STag> buttons = TagsWithCode(tags, 34);
    ASSERT_EQ(buttons.size(), 1u);
    const STag& b = buttons[0];
    EXPECT_EQ(b.body[2], c.trackAsMenu ? 1 : 0);
    EXPECT_EQ(b.U16(3), 0) << "no condition actions";
    const std::vector<SRecord> records = ButtonRecords(b);
    ASSERT_EQ(records.size(), c.flags.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].flags, c.flags[i]) << i;
      EXPECT_EQ(records[i].depth, 1);
    }
    // The button is placed on the root timeline by its id.
    bool placed = false;
    for (const STag& t : TagsWithCode(tags, 26)) placed |= (t.body[0] & 2) && t.U16(3) == b.U16(0);
    EXPECT_TRUE(placed);
  }
}

TEST(MovieButtonsTest, HitAreaButtonOfAClipWithMouseEvents) {
  ScopedServices<> services;
  TScriptFrontEnd frontEnd;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CSceneObj* scene = NewMovie(*doc.GetDocObj());
  std::vector<CSpriteObj*> clips;
  for (const char16_t* name : {u"a", u"b"}) {
    auto* clip = new CSpriteObj(scene);
    scene->AddChildTail(clip);
    clip->SetName(CString(name));
    clip->SetTargetable(true);
    clip->SetTrackAsMenu(true);
    CSymbolObj* shape = CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 100, 100), CColor(0, 0, 255), CString(u"r"));
    ASSERT_NE(shape, nullptr);
    clip->AddChildTail(shape);
    clip->SetScriptText(CString(u"on 8\nself 4\n"), false);
    clips.push_back(clip);
  }
  const std::vector<BYTE> swf = Compile(*doc.GetDocObj());
  swftest::CheckProducedSwf(swf, "MovieButtonsTest.HitAreaButtonOfAClipWithMouseEvents");
  const std::vector<STag> tags = TagsOf(swf);
  // The two clips are alike: one button, one sprite.
  const std::vector<STag> buttons = TagsWithCode(tags, 34);
  ASSERT_EQ(buttons.size(), 1u);
  const STag& b = buttons[0];
  EXPECT_EQ(b.body[2], 1) << "track as menu";
  const std::vector<SRecord> records = ButtonRecords(b);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].flags, 8);
  EXPECT_EQ(records[0].depth, 1);
  // The hit area is a shape of the clip's bounds.
  bool shapeFound = false;
  for (const STag& t : TagsWithCode(tags, 32)) shapeFound |= t.U16(0) == records[0].id;
  EXPECT_TRUE(shapeFound);
  // Two condition records, the first reached by the action offset, the
  // last with size 0.
  const size_t first = 3 + size_t(b.U16(3));
  ASSERT_LT(first + 4, b.body.size());
  const int firstSize = b.U16(first);
  EXPECT_GT(firstSize, 4);
  EXPECT_EQ(b.U16(first + 2), 8);
  const size_t second = first + size_t(firstSize);
  ASSERT_LT(second + 4, b.body.size());
  EXPECT_EQ(b.U16(second), 0);
  EXPECT_EQ(b.U16(second + 2), 4);
  const std::string body(b.body.begin(), b.body.end());
  EXPECT_NE(body.find("press"), std::string::npos);
  EXPECT_NE(body.find("self:press"), std::string::npos) << "the self form runs in the clip";
  // A DefineButtonSound without sounds follows.
  const std::vector<STag> sounds = TagsWithCode(tags, 17);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].body, (std::vector<BYTE>{BYTE(b.U16(0)), BYTE(b.U16(0) >> 8), 0, 0, 0, 0, 0, 0, 0, 0}));
  // Inside the clip's sprite the button is placed as "_button".
  bool named = false;
  for (const STag& t : TagsWithCode(tags, 26)) {
    const std::string place(t.body.begin(), t.body.end());
    named |= place.find("_button") != std::string::npos && t.U16(3) == b.U16(0);
  }
  EXPECT_TRUE(named);
}

// A text in a button's up state: its letters are the hit area (the hit
// list joins the up state's), unless the text's box is chosen, which adds
// a rectangle of the text's bounds as the hit state.
TEST(MovieButtonsTest, ATextsBoxAsHitArea) {
  ScopedServices<> services;
  struct Case {
    const char* name;
    bool boundsAsHitArea;
    std::vector<int> flags;
  };
  const Case cases[] = {{"letters", false, {15}}, {"box", true, {7, 8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDorvoDoc doc;
    doc.OnNewDocument();
    CSceneObj* scene = NewMovie(*doc.GetDocObj());
    auto* button = new CButtonObj(scene);
    scene->AddChildTail(button);
    button->SetName(CString(u"button"));
    button->CreateDefaultStates();
    CSymbolObj* up = button->GetUpState();
    ASSERT_NE(up, nullptr);
    auto* text = new CTextObj(u"H I T", up);
    up->AddChildTail(text);
    text->fontRuns[0].SetFaceName(u"DejaVu Sans");
    text->SetBoundsAsHitArea(c.boundsAsHitArea);
    text->RelayoutNow();
    const std::vector<BYTE> swf = Compile(*doc.GetDocObj());
    swftest::CheckProducedSwf(swf, std::string("MovieButtonsTest.ATextsBoxAsHitArea.") + c.name);
    const std::vector<STag> tags = TagsOf(swf);
    const std::vector<STag> buttons = TagsWithCode(tags, 34);
    ASSERT_EQ(buttons.size(), 1u);
    const std::vector<SRecord> records = ButtonRecords(buttons[0]);
    ASSERT_EQ(records.size(), c.flags.size());
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].flags, c.flags[i]) << i;
    // The up state's record shows the text's own definition.
    int textId = 0;
    for (int code : {11, 33})
      for (const STag& t : TagsWithCode(tags, code)) textId = t.U16(0);
    ASSERT_NE(textId, 0);
    EXPECT_EQ(records[0].id, textId);
    const CDoubleRect bounds = text->GetBoundsRect(nullptr, false, false, -2);
    if (!c.boundsAsHitArea) continue;
    // Played: across the text's middle row the pointer finds the button on
    // every column of the box, the gaps between the letters included.
    kovrin::test::TRenderedMovie movie(swf, 550, 400);
    ASSERT_TRUE(movie.Loaded());
    const int y = int(std::lround((bounds.top + bounds.bottom) / 40.0));
    int over = 0, columns = 0;
    // (A few columns in from each side: the box's edges round either way.)
    for (int x = int(std::ceil(bounds.left / 20.0)) + 3; x < int(bounds.right / 20.0) - 3; ++x, ++columns) {
      movie.Player().MouseMove(x, y);
      over += movie.Player().GetCursorKind() == NativePlayerWnd::kCursorHand;
    }
    ASSERT_GT(columns, 20);
    EXPECT_EQ(over, columns) << "the whole box";
    // The hit record is a filled rectangle as large as the text.
    const STag* hit = nullptr;
    for (const STag& t : tags)
      if ((t.code == 2 || t.code == 22 || t.code == 32) && t.U16(0) == records[1].id) hit = &t;
    ASSERT_NE(hit, nullptr);
    swftest::BitReader bits(hit->body, 2);
    const int n = int(bits.U(5));
    const int xMin = bits.S(n), xMax = bits.S(n), yMin = bits.S(n), yMax = bits.S(n);
    EXPECT_NEAR(xMax - xMin, bounds.Width(), 40);
    EXPECT_NEAR(yMax - yMin, bounds.Height(), 40);
  }
}

TEST(MovieButtonsTest, NoGeneratedButtonInsideAButton) {
  ScopedServices<> services;
  TScriptFrontEnd frontEnd;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CSceneObj* scene = NewMovie(*doc.GetDocObj());
  CSymbolObj* inner = nullptr;
  CButtonObj* button = AddButton(*scene, &inner);
  ASSERT_NE(inner, nullptr);
  inner->SetScriptText(CString(u"on 8\n"), false);
  EXPECT_FALSE(inner->NeedsButtonExport());
  button->SetScriptText(CString(u"on 8\n"), false);
  EXPECT_TRUE(button->NeedsButtonExport());

  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetName(CString(u"spot"));
  clip->SetTargetable(true);
  clip->SetMakeHotspot(true);
  CSymbolObj* shape = CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 100, 100), CColor(0, 0, 255), CString(u"r"));
  ASSERT_NE(shape, nullptr);
  clip->AddChildTail(shape);
  clip->SetScriptText(CString(u"on 8\n"), false);
  const std::vector<BYTE> swf = Compile(*doc.GetDocObj());
  swftest::CheckProducedSwf(swf, "MovieButtonsTest.NoGeneratedButtonInsideAButton");
  const std::vector<STag> tags = TagsOf(swf);
  // The button's own and the hotspot's: the button's condition action
  // reached through the action offset.
  const std::vector<STag> buttons = TagsWithCode(tags, 34);
  ASSERT_EQ(buttons.size(), 2u);
  int withActions = 0;
  for (const STag& b : buttons) withActions += b.U16(3) != 0;
  EXPECT_EQ(withActions, 2);
  // The hotspot's sprite places its button.
  int hotspots = 0;
  for (const SSprite& sprite : SpritesOf(swf)) hotspots += sprite.Bytes().find("_button") != std::string::npos;
  EXPECT_EQ(hotspots, 1);
}

}  // namespace

namespace {

// The bitmap id and the rectangle (twips) of a DefineShape3 of one
// rectangle with one bitmap fill; id 0 when the fill is no bitmap.
struct SBitmapShape {
  int bitmapId = 0;
  int fillType = -1;
  int left = 0, top = 0, width = 0, height = 0;
};
SBitmapShape BitmapShapeOf(const STag& shape) {
  swftest::BitReader bits(shape.body, 2);
  const int n = int(bits.U(5));
  const int xMin = bits.S(n), xMax = bits.S(n), yMin = bits.S(n), yMax = bits.S(n);
  const size_t at = 2 + size_t((5 + 4 * n + 7) / 8);
  SBitmapShape out;
  out.left = xMin;
  out.top = yMin;
  out.width = xMax - xMin;
  out.height = yMax - yMin;
  if (shape.body.size() < at + 4 || shape.body[at] != 1) return out;
  out.fillType = shape.body[at + 1];
  if (out.fillType >= 0x40) out.bitmapId = shape.U16(at + 2);
  return out;
}

TEST(MovieButtonsTest, EmptyStateShowsTheEmptyButtonPictureOnTheStage) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSceneObj* scene = NewMovie(root);
  auto* button = new CButtonObj(scene);
  scene->AddChildTail(button);
  button->SetName(CString(u"button"));
  button->CreateDefaultStates();
  ASSERT_NE(button->GetUpState(), nullptr);
  ASSERT_FALSE(button->GetUpState()->HasChildren());
  scene->SetCurrentFrame(0, false);
  CSwf w(&root, scene, scene, CRect(0, 0, 400, 300), root.IsEditingInContext());
  ASSERT_TRUE(w.GetResult());
  const std::vector<BYTE> swf = w.GetOutput();
  swftest::CheckProducedSwf(swf, "MovieButtonsTest.EmptyStateShowsTheEmptyButtonPictureOnTheStage");
  const std::vector<STag> tags = TagsOf(swf);
  // The picture (26 x 26 pixels) is defined once, and one rectangle of its
  // size filled with it.
  std::vector<STag> bitmaps;
  for (const STag& t : tags)
    if (t.code == 20 || t.code == 36 || t.code == 21 || t.code == 35) bitmaps.push_back(t);
  ASSERT_EQ(bitmaps.size(), 1u);
  const STag& bitmap = bitmaps[0];
  if (bitmap.code == 20 || bitmap.code == 36) {
    EXPECT_EQ(bitmap.U16(3), 26);
    EXPECT_EQ(bitmap.U16(5), 26);
  }
  int filled = 0;
  for (const STag& t : TagsWithCode(tags, 32)) {
    const SBitmapShape shape = BitmapShapeOf(t);
    if (shape.bitmapId != bitmap.U16(0)) continue;
    ++filled;
    EXPECT_EQ(shape.fillType, 0x41);
    EXPECT_EQ(shape.width, 26 * 20);
    EXPECT_EQ(shape.height, 26 * 20);
  }
  EXPECT_EQ(filled, 1);
  // The button's stage sprite places it.
  bool placed = false;
  for (const SSprite& sprite : SpritesOf(swf))
    for (const STag& t : sprite.tags)
      if (t.code == 26 || t.code == 70) placed = true;
  EXPECT_TRUE(placed);
}

TEST(MovieButtonsTest, StateWithContentHasNoPlaceholderPicture) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSceneObj* scene = NewMovie(root);
  AddButton(*scene);
  scene->SetCurrentFrame(0, false);
  CSwf w(&root, scene, scene, CRect(0, 0, 400, 300), root.IsEditingInContext());
  ASSERT_TRUE(w.GetResult());
  for (const STag& t : TagsOf(w.GetOutput())) EXPECT_FALSE(t.code == 20 || t.code == 36) << "no picture";
}

TEST(MovieEventsSpriteTest, FramesCodeOrderAndPlacement) {
  ScopedServices<> services;
  TScriptFrontEnd frontEnd;
  struct Case {
    const char16_t* script;
    int version;
    int frames;        // of the events sprite
    bool named;        // placed as "_"
    bool ownProperty;  // the guard asks hasOwnProperty
    std::vector<std::string> order;  // texts of the code in this order
    int stops;
  };
  const Case cases[] = {
      // An enter-frame handler alone: an empty frame, then the loop frame.
      {u"enterFrame\n", 6, 2, false, false, {"enter"}, 0},
      // A load handler adds the guarded first frame.
      {u"enterFrame\nload\n", 6, 3, false, true, {"_load", "load", "enter"}, 0},
      // Functions and declarations run before the load code; both name the
      // sprite.
      {u"load\nvar\nfunction f\n", 6, 1, true, true, {"def:f", "var", "load"}, 1},
      {u"load\n", 5, 1, false, false, {"_load", "load"}, 1},
      // SWF 4 has no functions: the body goes into a labelled frame.
      {u"function f\n", 4, 2, true, false, {"_load", "f", "body:f"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.script).ToUtf8() + " v" + std::to_string(c.version));
    CDorvoDoc doc;
    doc.OnNewDocument();
    CSceneObj* scene = NewMovie(*doc.GetDocObj());
    doc.GetDocObj()->SetSwfVersion(c.version);
    auto* clip = new CSpriteObj(scene);
    scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    clip->SetTargetable(true);
    clip->SetScriptText(CString(c.script), false);
    const std::vector<BYTE> swf = Compile(*doc.GetDocObj());
    if (&c == cases + 1) swftest::CheckProducedSwf(swf, "MovieEventsSpriteTest.FramesCodeOrderAndPlacement");
    const std::vector<SSprite> sprites = SpritesOf(swf);
    ASSERT_EQ(sprites.size(), 2u);
    const SSprite& events = sprites[0];
    const SSprite& owner = sprites[1];
    EXPECT_EQ(events.frames, c.frames);
    EXPECT_EQ(events.Count(1), c.frames) << "one ShowFrame a frame";
    const std::string code = events.Bytes();
    size_t at = 0;
    for (const std::string& text : c.order) {
      const size_t found = code.find(text, at);
      EXPECT_NE(found, std::string::npos) << text;
      if (found != std::string::npos) at = found + text.size();
    }
    EXPECT_EQ(code.find("hasOwnProperty") != std::string::npos, c.ownProperty);
    int stops = 0;
    for (const STag& t : events.tags)
      if (t.code == 12 && !t.body.empty() && t.body[t.body.size() - 2] == 0x07) ++stops;
    EXPECT_EQ(stops, c.stops);
    // The clip places it first, at depth 1.
    bool placed = false;
    for (const STag& t : owner.tags) {
      if (t.code != 26 || t.U16(1) != 1) continue;
      placed = (t.body[0] & 2) && t.U16(3) == events.id;
      const std::string place(t.body.begin(), t.body.end());
      EXPECT_EQ((t.body[0] & 0x20) != 0 && place.find('_') != std::string::npos, c.named);
    }
    EXPECT_TRUE(placed);
  }
}


// The clip pictures (clipped bitmap fills) of the stage's compile of `scene`.
std::vector<SBitmapShape> StageClipPictures(CDocObj& root, CSceneObj* scene) {
  CSwf w(&root, scene, scene, CRect(0, 0, 400, 300), root.IsEditingInContext());
  EXPECT_TRUE(w.GetResult());
  std::vector<SBitmapShape> out;
  for (const STag& t : TagsWithCode(TagsOf(w.GetOutput()), 32))
    if (const SBitmapShape shape = BitmapShapeOf(t); shape.fillType == 0x41) out.push_back(shape);
  return out;
}

// The stage shows a movie clip with nothing in it, and a closed clip set to
// show as an icon ("Movie Clip Icon" when closed), as the movie clip
// picture over the clip's bounds; a clip with content otherwise shows it,
// and an export never carries the picture.
TEST(MovieButtonsTest, EmptyAndIconClipsShowTheClipPictureOverTheirBounds) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  struct Case {
    const char* name;
    bool content, expanded, icon, placeholder;
  } cases[] = {
      {"empty", false, false, false, true},
      {"closed", true, false, false, false},
      {"closed icon", true, false, true, true},
      {"open icon", true, true, true, false},
  };
  for (const Case& c : cases) {
    CSceneObj* scene = NewMovie(root);
    auto* clip = new CSpriteObj(scene);
    scene->AddChildTail(clip);
    if (c.content) {
      CSymbolObj* box = CreateRectangleShapeObject(clip, CDoubleRect(200, 400, 1800, 1400), CColor(0, 128, 0), CString(u"box"));
      clip->AddChildTail(box);
    }
    clip->Expand(c.expanded, false);
    clip->SetShowAsIconWhenEditing(c.icon);
    EXPECT_EQ(clip->IsShowAsIconWhenEditing(), c.icon);
    scene->SetCurrentFrame(0, false);
    const CDoubleRect bounds = clip->GetBoundsRect(nullptr, false, false, -2);
    const std::vector<SBitmapShape> pictures = StageClipPictures(root, scene);
    for (const SBitmapShape& shape : pictures) {
      EXPECT_EQ(shape.left, int(std::floor(bounds.left))) << c.name;
      EXPECT_EQ(shape.top, int(std::floor(bounds.top))) << c.name;
      EXPECT_EQ(shape.width, int(std::ceil(bounds.right)) - int(std::floor(bounds.left))) << c.name;
      EXPECT_EQ(shape.height, int(std::ceil(bounds.bottom)) - int(std::floor(bounds.top))) << c.name;
    }
    EXPECT_EQ(pictures.size(), c.placeholder ? 1u : 0u) << c.name;
    if (c.placeholder) {
      EXPECT_GT(clip->GetPlaceInfo().characterId, 0) << c.name;
    }
    // The export shows what the clip holds.
    const std::vector<BYTE> exported = kovrin::test::Compile(root);
    for (const STag& t : TagsWithCode(TagsOf(exported), 32))
      EXPECT_NE(BitmapShapeOf(t).fillType, 0x41) << c.name << ": no picture in the export";
  }
}


// The clip picture covers bounds that are numbers: content placed by a
// matrix that is not (a damaged file's) leaves the picture out instead of
// writing it at a made-up place, and bounds past what a SWF rectangle holds
// are held at its edge.
TEST(MovieButtonsTest, TheClipPictureNeedsBoundsASwfRectangleCanHold) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    CMatrix3 matrix;
    bool picture;
  } cases[] = {
      {"not a number", CMatrix3(nan, 0, 0, 0, 1, 0, 0, 0, 1), false},
      {"infinite", CMatrix3(1, 0, 0, 0, 1, 0, std::numeric_limits<double>::infinity(), 0, 1), false},
      {"far across", CMatrix3(1e12, 0, 0, 0, 1e12, 0, -1e15, -1e15, 1), true},
  };
  for (const Case& c : cases) {
    CSceneObj* scene = NewMovie(root);
    auto* clip = new CSpriteObj(scene);
    scene->AddChildTail(clip);
    CSymbolObj* box = CreateRectangleShapeObject(clip, CDoubleRect(200, 400, 1800, 1400), CColor(0, 128, 0), CString(u"box"));
    clip->AddChildTail(box);
    box->SetPlacementMatrix(c.matrix);
    clip->Expand(false, false);
    clip->SetShowAsIconWhenEditing(true);
    scene->SetCurrentFrame(0, false);
    const std::vector<SBitmapShape> pictures = StageClipPictures(root, scene);
    for (const SBitmapShape& shape : pictures) {
      for (const int v : {shape.left, shape.top, shape.width, shape.height}) {
        EXPECT_LE(std::abs(double(v)), double(1 << 30)) << c.name;
      }
      EXPECT_GT(shape.width, 0) << c.name;
    }
    EXPECT_EQ(pictures.size(), c.picture ? 1u : 0u) << c.name;
  }
}

// "First frame" as a clip's closed display: closing the clip puts it back
// at its first frame, which the stage then shows; "Static Movie Clip"
// keeps the frame it was at (unless the preferences reset every clip).
TEST(MovieButtonsTest, AClipShownByItsFirstFrameWhenClosedGoesBackToIt) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  SetOptionResetFrameOnCollapse(false);
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  for (const bool first : {false, true}) {
    CSceneObj* scene = NewMovie(root);
    auto* clip = new CSpriteObj(scene);
    scene->AddChildTail(clip);
    CSymbolObj* box = CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 400, 400), CColor(0, 0, 200), CString(u"box"));
    clip->AddChildTail(box);
    clip->SetShowFirstFrameWhenClosing(first);
    clip->Expand(true, false);
    clip->SetCurrentFrame(0, false);
    const int at = clip->GetCurrentFrame();
    ASSERT_GE(at, 0);
    clip->Expand(false, false);
    EXPECT_EQ(clip->GetCurrentFrame(), first ? -1 : at) << first;
  }
}

}  // namespace

}  // namespace movie_buttons_test
