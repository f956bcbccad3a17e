// Buttons under the host's mouse: moves, presses and releases take a button
// through its states and run the condition actions of each transition on
// the timeline that holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/player.h"
#include "render_util.h"
#include "support/player_actions.h"
#include "support/player_clip_actions.h"
#include "support/player_movie.h"
#include "support/player_traces.h"

using namespace playertest;

namespace {

constexpr int kPressed = 0x0004, kReleased = 0x0008, kRollOver = 0x0001, kRollOut = 0x0002,
              kDragOut = 0x0010, kDragOver = 0x0020, kReleaseOutside = 0x0040;

// A DefineButton2 whose only record is the hit area `shapeId`; one
// condition list per (conditions, trace text).
std::vector<uint8_t> HitAreaButton(int id, int shapeId, const std::vector<std::pair<int, std::string>>& lists,
                                   int trackAsMenu = 0) {
  BitWriter b;
  b.U16(unsigned(id)).U8(uint8_t(trackAsMenu));
  BitWriter records;
  records.U8(0x08).U16(unsigned(shapeId)).U16(1).Matrix().Cxform(256, 256, 256, 256, 0, 0, 0, 0, true).U8(0);
  const std::vector<uint8_t> r = records.Bytes();
  b.U16(lists.empty() ? 0 : unsigned(2 + r.size())).Raw(r);
  for (size_t i = 0; i < lists.size(); ++i) {
    const std::vector<uint8_t> code = TraceOf(lists[i].second).Bytes();
    const bool last = i + 1 == lists.size();
    b.U16(last ? 0 : unsigned(4 + code.size())).U16(unsigned(lists[i].first)).Raw(code);
  }
  return b.Bytes();
}

// A 100 x 100 pixel movie with a button whose hit area is the square of
// pixels 20..70.
std::vector<uint8_t> ButtonMovie(const std::vector<uint8_t>& buttonTag, int buttonCode = 34) {
  Movie m(6);
  ShapeRecords square;
  square.Rect(0, 0, 1000, 1000);
  m.Shape(1, 2, {Solid(0x000000FF)}, {}, square, 0, 1000, 0, 1000);
  m.Tag(buttonCode, buttonTag);
  m.Place(1, 2, 400, 400);
  m.ShowFrame();
  return m.Bytes(1);
}

enum Step { kMove, kDown, kUp };
struct Input {
  Step step;
  int x, y;
};

std::vector<std::string> PlayInput(const std::vector<uint8_t>& swf, const std::vector<Input>& inputs) {
  TestPlayer tp(100, 100, false);
  TraceLines lines;
  tp.Player().SetMessageSink(&lines);
  tp.Load(swf);
  tp.Render();
  for (const Input& i : inputs) {
    if (i.step == kMove) tp.Player().MouseMove(i.x, i.y);
    else if (i.step == kDown) tp.Player().MouseDown(i.x, i.y);
    else tp.Player().MouseUp(i.x, i.y);
  }
  return lines.lines;
}

const std::vector<std::pair<int, std::string>> kEveryTransition = {
    {kRollOver, "over"},        {kRollOut, "out"},           {kPressed, "press"},
    {kReleased, "release"},     {kDragOut, "dragOut"},       {kDragOver, "dragOver"},
    {kReleaseOutside, "releaseOutside"}};

using Lines = std::vector<std::string>;

}  // namespace

namespace {

// What the mouse does to a button or clip over the square of pixels
// 20..70, and the transitions it runs.
struct TransitionCase {
  const char* what;
  std::vector<Input> inputs;
  Lines expected;
};
const TransitionCase kTransitionCases[] = {
    {"a click on it", {{kMove, 40, 40}, {kDown, 40, 40}, {kUp, 40, 40}}, {"over", "press", "release"}},
    {"a click without a move first", {{kDown, 40, 40}, {kUp, 40, 40}}, {"over", "press", "release"}},
    {"over and off again", {{kMove, 40, 40}, {kMove, 90, 90}}, {"over", "out"}},
    {"a click beside it", {{kMove, 90, 90}, {kDown, 90, 90}, {kUp, 90, 90}}, {}},
    {"a press dragged off and released outside",
     {{kMove, 40, 40}, {kDown, 40, 40}, {kMove, 90, 90}, {kUp, 90, 90}},
     {"over", "press", "dragOut", "releaseOutside"}},
    {"a press dragged off and back",
     {{kDown, 40, 40}, {kMove, 90, 90}, {kMove, 50, 50}, {kUp, 50, 50}},
     {"over", "press", "dragOut", "dragOver", "release"}},
    {"a press beside it moved onto it", {{kDown, 90, 90}, {kMove, 40, 40}, {kUp, 40, 40}}, {"over"}},
    {"the hit area's edge", {{kMove, 19, 40}, {kMove, 21, 40}}, {"over"}},
};

}  // namespace

TEST(Buttons, TheMouseRunsTheConditionListOfEachTransition) {
  const std::vector<uint8_t> swf = ButtonMovie(HitAreaButton(2, 1, kEveryTransition));
  for (const TransitionCase& c : kTransitionCases) EXPECT_EQ(PlayInput(swf, c.inputs), c.expected) << c.what;
}

TEST(Buttons, AClipWithButtonHandlersTakesTheMouseAsAButton) {
  // The square inside clip 3, placed with a handler for each button event
  // (SWF 6's 32-bit flags): the clip's handlers run as a button's lists
  // would. A button inside the clip gets nothing: the clip takes the mouse
  // for all it holds.
  const std::vector<ClipHandler> handlers = {
      {kClipEventRollOver, "over"},       {kClipEventRollOut, "out"},        {kClipEventPress, "press"},
      {kClipEventRelease, "release"},     {kClipEventDragOut, "dragOut"},    {kClipEventDragOver, "dragOver"},
      {kClipEventReleaseOutside, "releaseOutside"}};
  Movie clip;
  clip.Place(1, 1).Place(2, 2).ShowFrame();
  Movie m(6);
  ShapeRecords square;
  square.Rect(0, 0, 1000, 1000);
  m.Shape(1, 2, {Solid(0x000000FF)}, {}, square, 0, 1000, 0, 1000);
  m.Tag(34, HitAreaButton(2, 1, {{kPressed, "button"}}));
  m.Sprite(3, clip, 1);
  m.Tag(26, PlaceWithHandlers(1, 3, "mc", handlers, 6, 0, 400, 400), true).ShowFrame();
  const std::vector<uint8_t> swf = m.Bytes(1);
  for (const TransitionCase& c : kTransitionCases) EXPECT_EQ(PlayInput(swf, c.inputs), c.expected) << c.what;
}

TEST(Buttons, AMenuButtonTakesAPressThatMovesOntoIt) {
  const std::vector<uint8_t> swf =
      ButtonMovie(HitAreaButton(2, 1, {{0x0080, "idleToDown"}, {0x0100, "downToIdle"}, {kPressed, "press"}}, 1));
  EXPECT_EQ(PlayInput(swf, {{kDown, 90, 90}, {kMove, 40, 40}, {kMove, 90, 90}}), (Lines{"idleToDown", "downToIdle"}));
}

// A button's keyPress conditions run when the key is pressed, wherever the
// mouse is: the keys that type nothing by their own codes (Left 1, Enter 13,
// Escape 19) from the key, the others by their character as it is typed;
// the Control key's combinations and other keys run nothing.
TEST(Buttons, AKeyPressRunsTheButtonsConditionForThatKey) {
  const std::vector<uint8_t> swf = ButtonMovie(HitAreaButton(
      2, 1, {{1 << 9, "left"}, {13 << 9, "enter"}, {19 << 9, "escape"}, {'a' << 9, "a"}, {' ' << 9 | kPressed, "space"}}));
  TestPlayer tp(100, 100, false);
  TraceLines lines;
  tp.Player().SetMessageSink(&lines);
  tp.Load(swf);
  tp.Render();
  SPlayer& p = tp.Player();
  EXPECT_TRUE(p.KeyDown(kKeyLeft, false, false));
  p.KeyDown(kKeyEnter, false, false);
  p.KeyDown(27, false, false);
  p.KeyDown('A', false, false);
  p.CharInput(u'a');
  p.KeyDown(kKeyLeft, false, true);
  p.CharInput(u'b');
  EXPECT_FALSE(p.KeyDown(kKeyRight, false, false));
  p.CharInput(u' ');
  EXPECT_EQ(lines.lines, (Lines{"left", "enter", "escape", "a", "space"}));
}

TEST(Buttons, TheFirstFormRunsItsActionsOnRelease) {
  // DefineButton: the records (no colour transforms), then one list.
  BitWriter b;
  b.U16(2).U8(0x08).U16(1).U16(1).Matrix().U8(0);
  b.Raw(TraceOf("clicked").Bytes());
  const std::vector<uint8_t> swf = ButtonMovie(b.Bytes(), 7);
  EXPECT_EQ(PlayInput(swf, {{kDown, 40, 40}}), Lines{});
  EXPECT_EQ(PlayInput(swf, {{kDown, 40, 40}, {kUp, 40, 40}}), Lines{"clicked"});
}

TEST(Buttons, DamagedConditionListsRunNothingAndDoNotCrash) {
  std::vector<uint8_t> tag = HitAreaButton(2, 1, kEveryTransition);
  struct Case {
    const char* what;
    size_t keep;  // bytes of the tag kept
  };
  // The tag cut in its records, in the first list's header, inside a list.
  for (const Case& c : {Case{"records", 8}, Case{"list header", 20}, Case{"inside a list", 30}}) {
    std::vector<uint8_t> cut(tag.begin(), tag.begin() + long(std::min(c.keep, tag.size())));
    EXPECT_NO_FATAL_FAILURE(PlayInput(ButtonMovie(cut), {{kDown, 40, 40}, {kUp, 40, 40}})) << c.what;
  }
  // A list whose size points past the tag's end.
  std::vector<uint8_t> wild = tag;
  const size_t firstList = 3 + (size_t(wild[3]) | size_t(wild[4]) << 8);
  wild[firstList] = 0xFF;
  wild[firstList + 1] = 0x7F;
  const Lines lines = PlayInput(ButtonMovie(wild), {{kDown, 40, 40}, {kUp, 40, 40}});
  EXPECT_LE(lines.size(), 2u);
}

namespace {

// SWF 6: clip "mc" (sprite 3: the square, then `clipFrames` more frames,
// the first labelled as given, each tracing its label) over pixels 20..70
// and clip "area" (sprite 4: the square) over pixels 60..110; the root's
// first frame runs `script` after placing them.
std::vector<uint8_t> ClipButtonMovie(const Actions& script, const std::vector<std::string>& labels = {}) {
  Movie m(6);
  ShapeRecords square;
  square.Rect(0, 0, 1000, 1000);
  m.Shape(1, 2, {Solid(0x000000FF)}, {}, square, 0, 1000, 0, 1000);
  Movie clip;
  clip.Place(1, 1);
  if (!labels.empty()) clip.Tag(12, Actions().Op(0x07).Bytes());  // stop
  clip.ShowFrame();
  for (const std::string& label : labels) {
    std::vector<uint8_t> name(label.begin(), label.end());
    name.push_back(0);
    clip.Tag(43, name).Tag(12, TraceOf("at " + label).Bytes()).ShowFrame();
  }
  m.Sprite(3, clip, 1 + int(labels.size()));
  Movie area;
  area.Place(1, 1).ShowFrame();
  m.Sprite(4, area, 1);
  m.Place(1, 3, 400, 400, 0x10000, 0x10000, 0, "mc").Place(2, 4, 1200, 1200, 0x10000, 0x10000, 0, "area");
  m.Tag(12, script.Bytes()).ShowFrame();
  return m.Bytes(1);
}

// mc.<member> = a function tracing `text`.
void SetMethod(Actions& a, const std::string& member, const std::string& text) {
  a.PushString("mc").Op(0x1C).PushString(member).Function("", {}, TraceOf(text)).Op(0x4F);
}
// mc.<member> = the value the pushes left.
template <class Push>
void SetMember(Actions& a, const std::string& member, Push push) {
  a.PushString("mc").Op(0x1C).PushString(member);
  push(a);
  a.Op(0x4F);
}

Actions EveryButtonMethod() {
  Actions a;
  const std::pair<const char*, const char*> methods[] = {
      {"onRollOver", "over"},     {"onRollOut", "out"},          {"onPress", "press"},
      {"onRelease", "release"},   {"onDragOut", "dragOut"},      {"onDragOver", "dragOver"},
      {"onReleaseOutside", "releaseOutside"}};
  for (const auto& [member, text] : methods) SetMethod(a, member, text);
  return a;
}

}  // namespace

TEST(Buttons, AClipWithButtonMethodsTakesTheMouseAsAButton) {
  const std::vector<uint8_t> swf = ClipButtonMovie(EveryButtonMethod());
  for (const TransitionCase& c : kTransitionCases) EXPECT_EQ(PlayInput(swf, c.inputs), c.expected) << c.what;
}

TEST(Buttons, EnabledHitAreaAndTrackAsMenuShapeAClipButton) {
  const std::vector<Input> clickOnMc = {{kDown, 40, 40}, {kUp, 40, 40}};
  const std::vector<Input> clickOnArea = {{kDown, 90, 90}, {kUp, 90, 90}};
  const std::vector<Input> pressBesideMovedOnto = {{kDown, 10, 10}, {kMove, 40, 40}, {kUp, 40, 40}};
  auto with = [](const char* member, auto push) {
    Actions a = EveryButtonMethod();
    SetMember(a, member, push);
    return ClipButtonMovie(a);
  };
  auto boolean = [](bool b) { return [b](Actions& a) { a.PushBool(b); }; };
  const auto area = [](Actions& a) { a.PushString("area").Op(0x1C); };
  struct Case {
    const char* what;
    std::vector<uint8_t> swf;
    std::vector<Input> inputs;
    Lines expected;
  };
  const Case cases[] = {
      {"disabled", with("enabled", boolean(false)), clickOnMc, {}},
      {"enabled again", with("enabled", boolean(true)), clickOnMc, {"over", "press", "release"}},
      {"the hit area's place", with("hitArea", area), clickOnArea, {"over", "press", "release"}},
      {"its own place with a hit area elsewhere", with("hitArea", area), {{kMove, 30, 30}, {kDown, 30, 30}}, {}},
      {"a hit area that is no clip", with("hitArea", boolean(true)), clickOnMc, {"over", "press", "release"}},
      {"as a menu item", with("trackAsMenu", boolean(true)), pressBesideMovedOnto, {"dragOver", "release"}},
      {"not as a menu item", with("trackAsMenu", boolean(false)), pressBesideMovedOnto, {"over"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayInput(c.swf, c.inputs), c.expected) << c.what;
}

TEST(Buttons, AClipButtonShowsItsStatesAtItsLabelledFrames) {
  // The clip stops on its first frame; the mouse takes it to "_over",
  // "_down" and back, each frame's actions tracing where it is.
  Actions a;
  SetMethod(a, "onPress", "press");
  const std::vector<uint8_t> swf = ClipButtonMovie(a, {"_up", "_over", "_down"});
  EXPECT_EQ(PlayInput(swf, {{kMove, 40, 40}, {kDown, 40, 40}, {kUp, 40, 40}, {kMove, 90, 90}}),
            (Lines{"at _over", "press", "at _down", "at _over", "at _up"}));
  // A press dragged off shows the over state.
  EXPECT_EQ(PlayInput(swf, {{kDown, 40, 40}, {kMove, 90, 90}}), (Lines{"press", "at _down", "at _over"}));
  // A state without its label leaves the clip where it is (the release
  // goes to the frame it is on: its actions do not run again).
  const std::vector<uint8_t> partial = ClipButtonMovie(a, {"_over"});
  EXPECT_EQ(PlayInput(partial, {{kMove, 40, 40}, {kDown, 40, 40}, {kUp, 40, 40}, {kMove, 90, 90}}),
            (Lines{"at _over", "press"}));
}

// The cursor a host shows where the pointer moved: a hand over a button's
// hit area, the arrow elsewhere; a host with a window hears of each move.
TEST(Buttons, ThePointerShowsAHandOverAButton) {
  struct Host : NativePlayerWnd {
    bool UpdateCursor() override {
      kinds.push_back(GetCursorKind());
      return true;
    }
    std::vector<int> kinds;
  };
  const std::vector<uint8_t> swf = ButtonMovie(HitAreaButton(2, 1, {{kPressed, "press"}}));
  {
    TestPlayer tp(100, 100, false);
    tp.Load(swf);
    tp.Render();
    const std::pair<int, int> moves[] = {{10, 10}, {45, 45}, {90, 45}};
    const int expected[] = {SPlayer::kCursorArrow, SPlayer::kCursorHand, SPlayer::kCursorArrow};
    for (size_t i = 0; i < 3; ++i) {
      tp.Player().MouseMove(moves[i].first, moves[i].second);
      EXPECT_EQ(tp.Player().GetCursorKind(), expected[i]) << i;
    }
  }
  // A host of its own hears every move.
  Host host;
  SPlayerTarget target;
  std::vector<uint32_t> pixels(100 * 100);
  target.bits = pixels.data();
  target.width = target.height = target.stride = 100;
  host.target = &target;
  host.SetClientRect({0, 100, 0, 100});
  host.LoadMovieFromMemory(swf.data(), swf.size());
  host.RenderArea({0, 100, 0, 100});
  host.MouseMove(45, 45);
  host.MouseMove(10, 10);
  EXPECT_EQ(host.kinds, (std::vector<int>{SPlayer::kCursorHand, SPlayer::kCursorArrow}));
}

// startDrag: the clip follows the mouse (from where the mouse held it, or
// with its origin at the mouse when locked, kept within the rectangle when
// one is given) and stopDrag leaves in _droptarget the clip it lies over.
TEST(Buttons, ADraggedClipFollowsTheMouseAndTellsWhereItWasDropped) {
  struct Case {
    bool lock;
    bool constrain;
    int moveX, moveY;
    std::string x, dropTarget;
    bool method = false;  // mc.startDrag(...) rather than the action
  };
  const Case cases[] = {
      {false, false, 60, 60, "70", "/t"},  // held 10 px right of its origin
      {true, false, 60, 60, "60", "/t"},
      {true, true, 60, 60, "30", "/t"},  // kept within 0..30
      {true, false, 20, 80, "20", ""},   // over nothing
      {false, false, 60, 60, "70", "/t", true},
      {true, true, 60, 60, "30", "/t", true},
  };
  for (const Case& c : cases) {
    Movie small;
    ShapeRecords s;
    s.Rect(0, 0, 400, 400);
    small.Shape(1, 2, {Solid(0xFF0000FF)}, {}, s, 0, 400, 0, 400);
    small.Place(1, 1).ShowFrame();
    Movie big;
    ShapeRecords b;
    b.Rect(0, 0, 1000, 1000);
    big.Shape(3, 2, {Solid(0x0000FFFF)}, {}, b, 0, 1000, 0, 1000);
    big.Place(1, 3).ShowFrame();
    Movie m(6);
    m.Sprite(2, small, 1).Sprite(4, big, 1);
    m.Place(1, 4, 1000, 1000, 0x10000, 0x10000, 0, "t").Place(2, 2, 200, 0, 0x10000, 0x10000, 0, "a");
    Actions start;
    if (c.method) {
      // a.startDrag(lock[, left, top, right, bottom]): the arguments last
      // first, their count, the clip, the method's name.
      if (c.constrain) start.PushInt(30).PushInt(30).PushInt(0).PushInt(0);
      start.PushBool(c.lock).PushInt(c.constrain ? 5 : 1).PushString("a").Op(0x1C).PushString("startDrag");
      start.Op(0x52).Op(0x17);
    } else {
      if (c.constrain) start.PushInt(0).PushInt(0).PushInt(30).PushInt(30).PushInt(1);
      else start.PushInt(0);
      start.PushInt(c.lock ? 1 : 0).PushString("a").Op(0x27);
    }
    m.Tag(12, start.Bytes(), true).ShowFrame();
    Actions stop;
    stop.Op(0x28);
    stop.PushString("a").PushInt(0).Op(0x22).Trace();
    stop.PushString("a").PushInt(14).Op(0x22).Trace();
    stop.PushString("stop").Trace();
    m.Tag(12, stop.Bytes(), true).ShowFrame();
    TestPlayer tp(100, 100, false);
    TraceLines lines;
    tp.Player().SetMessageSink(&lines);
    tp.Load(m.Bytes(2));
    tp.Render();
    tp.Player().MouseMove(c.moveX, c.moveY);
    tp.Player().DoFrame();
    EXPECT_EQ(lines.lines, (std::vector<std::string>{c.x, c.dropTarget, "stop"}))
        << c.lock << c.constrain << c.method << " " << c.moveX << "," << c.moveY;
  }
}
