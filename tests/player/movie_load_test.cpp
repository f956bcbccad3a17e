// Movie loading, the dictionary, the display tree, dirty rectangles, private
// tags and hostile input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/player_movie.h"
#include "player/editor_objects.h"
#include "render_util.h"
#include "support/artifacts.h"
#include "support/corpus_frames.h"

using namespace playertest;

namespace {


// A movie of three frames: two shapes, a sprite, moves and a removal.
std::vector<uint8_t> ThreeFrames() {
  ShapeRecords a, b;
  a.Rect(0, 0, 400, 400);
  b.Rect(0, 0, 200, 600);
  Movie inner;
  inner.Place(1, 1).ShowFrame().Place(2, 2, 100, 100).ShowFrame();
  Movie m;
  m.Background(0x336699)
      .Shape(1, 2, {Solid(0xFF0000FF)}, {}, a)
      .Shape(2, 22, {Solid(0x00FF00FF)}, {}, b)
      .Sprite(3, inner, 2)
      .Place(5, 1, 100, 100)
      .Place(3, 3, 600, 600, 0x10000, 0x10000, 0, "clip")
      .Tag(43, {'S', 't', 'a', 'r', 't', 0})
      .ShowFrame()
      .Place(1, 2, 1200, 200)
      .Move(5, 300, 300)
      .ShowFrame()
      .Remove(3)
      .Tag(43, {'E', 'n', 'd', 0})
      .ShowFrame();
  return m.Bytes(3);
}

// depth:characterId pairs of the level's children, in order, with the
// children of sprites in brackets.
std::string Tree(const SPlacedObject* parent) {
  std::ostringstream out;
  for (const SPlacedObject* o = parent->firstChild; o; o = o->next) {
    out << o->depth << ":" << (o->character ? int(o->character->id) : -1);
    if (o->firstChild) out << "[" << Tree(o) << "]";
    out << " ";
  }
  return out.str();
}

std::string Dictionary(const SMovieLevel& level) {
  std::ostringstream out;
  for (int id = 0; id < 16; ++id) {
    if (const SCharacter* c = level.FindCharacter(uint16_t(id))) out << id << "/" << int(c->type) << " ";
  }
  return out.str();
}

}  // namespace

TEST(MovieLoad, PushedByteByByteMatchesPushedWhole) {
  const std::vector<uint8_t> swf = ThreeFrames();
  TestPlayer whole(100, 100, true);
  whole.Load(swf);
  NativePlayerWnd& w = whole.Player();

  NativePlayerWnd p;
  p.SetClientRect({0, 100, 0, 100});
  SLoadRequest request;
  p.StreamInNew(request, "bytes.swf", nullptr);
  int lastLoaded = -1;
  for (size_t i = 0; i < swf.size(); ++i) {
    p.PushData(request, &swf[i], 1);
    EXPECT_LE(p.display.dirtyCount, 3);
    // Frames arrive one ShowFrame at a time.
    const int loaded = p.rootLevel.framesLoaded;
    if (loaded >= 0 && lastLoaded >= 0 && loaded != 16000) {
      EXPECT_LE(loaded - lastLoaded, 1);
    }
    if (i < 20) {
      EXPECT_FALSE(p.rootLevel.headerParsed) << i;
    }
    lastLoaded = loaded;
  }
  p.StreamClosed(request);
  EXPECT_EQ(p.rootLevel.framesLoaded, 16000);
  EXPECT_EQ(p.rootLevel.version, w.rootLevel.version);
  EXPECT_EQ(p.rootLevel.frameRect, w.rootLevel.frameRect);
  EXPECT_EQ(p.rootLevel.frameRate, 12 << 16);
  EXPECT_EQ(p.rootLevel.frameCount, 3);
  EXPECT_EQ(Dictionary(p.rootLevel), Dictionary(w.rootLevel));
  EXPECT_EQ(Dictionary(w.rootLevel), "1/0 2/0 3/6 ");
  EXPECT_EQ(Tree(&p.display.root), Tree(&w.display.root));
  EXPECT_EQ(Tree(&w.display.root), "0:65534[3:3[1:1 ] 5:1 ] ");
  EXPECT_EQ(p.display.backgroundColour, 0xFF996633u);
}

TEST(MovieLoad, FramesStepAndSeekBackRebuildsTheDisplay) {
  TestPlayer tp(100, 100, true);
  tp.Load(ThreeFrames());
  NativePlayerWnd& p = tp.Player();
  SMovieLevel& root = p.rootLevel;
  EXPECT_TRUE(p.started);
  EXPECT_EQ(root.currentFrame, 0);
  SPlacedObject* clip = p.display.FindAtDepth(root.rootObject, 3);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "clip");
  p.DoFrame();
  EXPECT_EQ(root.currentFrame, 1);
  EXPECT_EQ(Tree(root.rootObject), "1:2 3:3[1:1 2:2 ] 5:1 ");
  EXPECT_EQ(p.display.FindAtDepth(root.rootObject, 5)->matrix.tx, 300);
  p.DoFrame();
  EXPECT_EQ(Tree(root.rootObject), "1:2 5:1 ");
  EXPECT_EQ(root.FindFrameByLabel("start"), 0);
  EXPECT_EQ(root.FindFrameByLabel("END"), 2);
  EXPECT_EQ(root.FindFrameByLabel("middle"), -1);
  // Back to frame 0: the display is rebuilt from the start.
  root.GotoFrame(0);
  EXPECT_EQ(root.currentFrame, 0);
  EXPECT_FALSE(root.playing);
  EXPECT_EQ(Tree(root.rootObject), "3:3[1:1 ] 5:1 ");
  EXPECT_EQ(p.display.FindAtDepth(root.rootObject, 5)->matrix.tx, 100);
  // A looping movie comes back to frame 0 after its last frame.
  root.Play(false);
  p.DoFrame();
  p.DoFrame();
  EXPECT_EQ(root.currentFrame, 2);
  p.DoFrame();
  EXPECT_EQ(root.currentFrame, 0);
}

TEST(MovieLoad, SeekBackKeepsSurvivingSpriteInstances) {
  ShapeRecords a;
  a.Rect(0, 0, 400, 400);
  Movie inner;
  inner.Place(1, 1).ShowFrame().ShowFrame().ShowFrame();
  Movie m;
  m.Shape(1, 2, {Solid(0xFF0000FF)}, {}, a).Sprite(2, inner, 3).Place(1, 2).ShowFrame().ShowFrame();
  TestPlayer tp(100, 100, false);
  tp.Load(m.Bytes(2));
  NativePlayerWnd& p = tp.Player();
  SPlacedObject* before = p.display.FindAtDepth(p.rootLevel.rootObject, 1);
  ASSERT_NE(before, nullptr);
  p.DoFrame();
  EXPECT_EQ(before->thread->currentFrame, 1);
  p.rootLevel.GotoFrame(0);
  // The same instance, its timeline where it was.
  EXPECT_EQ(p.display.FindAtDepth(p.rootLevel.rootObject, 1), before);
  EXPECT_EQ(before->thread->currentFrame, 1);
}

TEST(MovieLoad, DictionaryAndPlacementRules) {
  ShapeRecords a;
  a.Rect(0, 0, 400, 400);
  Movie m(9);

  m.Shape(1, 2, {Solid(0xFF0000FF)}, {}, a)
      .Shape(1, 2, {Solid(0x00FF00FF)}, {}, a)  // a second definition of id 1 is ignored
      .Move(7, 100, 100)                        // nothing at depth 7
      .Tag(14, {5, 0, 0x42, 10, 0, 0, 0, 1, 2})  // DefineSound, codec 4: nothing
      .Tag(14, {6, 0, 0x0E, 10, 0, 0, 0, 1, 2})  // DefineSound, raw: defined
      .Tag(83, Movie::ShapeBody(8, 83, {Solid(0xFF)}, {}, a, 0, 400, 0, 400))
      .Place(1, 1)
      .Tag(9, {1, 2, 3})
      .ShowFrame();
  TestPlayer tp(100, 100, false);
  tp.Load(m.Bytes());
  const SMovieLevel& lv = tp.Player().rootLevel;
  const SCharacter* c = lv.FindCharacter(1);
  ASSERT_NE(c, nullptr);
  // The first definition's fill is red.
  const Frame f = tp.Render();
  EXPECT_EQ(f.At(5, 5).r, 255);
  EXPECT_EQ(lv.FindCharacter(5), nullptr);
  ASSERT_NE(lv.FindCharacter(6), nullptr);
  EXPECT_EQ(lv.FindCharacter(6)->type, kCharSound);
  EXPECT_FALSE(lv.FindCharacter(8)->windingRule);
  EXPECT_EQ(tp.Player().display.FindAtDepth(lv.rootObject, 7), nullptr);
}

TEST(MovieLoad, SpritesWithoutNamesCountUp) {
  Movie inner;
  inner.ShowFrame();
  Movie m;
  m.Sprite(2, inner, 1).Place(1, 2).Place(2, 2, 0, 0, 0x10000, 0x10000, 0, "named").Place(3, 2).ShowFrame();
  TestPlayer tp(100, 100, false);
  tp.Load(m.Bytes());
  SPlacedObject* root = tp.Player().rootLevel.rootObject;
  EXPECT_EQ(tp.Player().display.FindAtDepth(root, 1)->name, "instance1");
  EXPECT_EQ(tp.Player().display.FindAtDepth(root, 2)->name, "named");
  EXPECT_EQ(tp.Player().display.FindAtDepth(root, 3)->name, "instance2");
}

TEST(DirtyRects, MergeRules) {
  NativePlayerWnd p;
  SPlayerDisplay& d = p.display;
  d.deviceBounds = {0, 1000, 0, 1000};
  d.directDraw = true;  // no widening: exact rectangles
  d.ClearDirtyArea();
  d.Invalidate({0, 10, 0, 10});
  d.Invalidate({100, 110, 100, 110});
  d.Invalidate({500, 510, 0, 10});
  EXPECT_EQ(d.dirtyCount, 3);
  // A fourth forces the cheapest merge.
  d.Invalidate({900, 910, 900, 910});
  EXPECT_EQ(d.dirtyCount, 3);
  EXPECT_EQ(d.dirty[0], (SFixedRect{0, 510, 0, 10}));  // the thin pair adds least area
  // A contained rectangle merges at once; one outside the bounds is ignored.
  d.Invalidate({2, 5, 2, 5});
  EXPECT_EQ(d.dirtyCount, 3);
  EXPECT_FALSE(d.Invalidate({2000, 2100, 0, 10}));
  EXPECT_EQ(d.dirtyCount, 3);
}

TEST(DirtyRects, ShowAllCameraScales) {
  NativePlayerWnd p;
  p.display.SetCamera({0, 11000, 0, 8000}, {0, 550, 0, 400}, false, 0);
  EXPECT_EQ(p.display.viewMatrix.a, 3276);
  EXPECT_EQ(p.display.viewMatrix.d, 3276);
}

TEST(DirtyRects, BackgroundOfLowerLevelIsIgnored) {
  NativePlayerWnd p;
  p.display.SetBackgroundColor(0xFF0000FFu, 2);
  p.display.SetBackgroundColor(0xFF00FF00u, 2);
  p.display.SetBackgroundColor(0xFFFF0000u, 1);
  EXPECT_EQ(p.display.backgroundColour, 0xFF0000FFu);
}

namespace {

// The stage's side of the private tags in a test: one bitmap by token.
class TestEditorObjects : public SEditorObjects {
 public:
  TestEditorObjects() {
    pixels.assign(16, 0xFF00FF00u);
    bitmap.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    bitmap.depthCode = 5;
    bitmap.width = bitmap.height = 4;
    bitmap.rowBytes = 16;
  }
  SEditorText* ResolveText(uint32_t) override { return nullptr; }
  SEditorShape* ResolveShape(uint32_t) override { return nullptr; }
  const SBitmapCore* ResolveBitmap(uint32_t token) override {
    ++asked;
    return token == 77 ? &bitmap : nullptr;
  }
  std::vector<uint32_t> pixels;
  SBitmapCore bitmap;
  int asked = 0;
};

std::vector<uint8_t> PrivateBitmapMovie() {
  FillStyle f;
  f.type = 0x43;
  f.bitmapId = 9;
  f.a = f.d = 20 * 65536 * 5;
  ShapeRecords r;
  r.Rect(0, 0, 400, 400);
  Movie m;
  m.Tag(1023, {9, 0, 77, 0, 0, 0}).Shape(1, 32, {f}, {}, r).Place(1, 1).ShowFrame();
  return m.Bytes();
}

}  // namespace

TEST(PrivateTags, OnlyTheStagesStreamResolvesThem) {
  TestEditorObjects editor;
  {
    TestPlayer tp(100, 100, false);
    tp.Load(PrivateBitmapMovie(), &editor);
    const SCharacter* c = tp.Player().rootLevel.FindCharacter(9);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(editor.asked, 1);
    const Frame f = tp.Render();
    EXPECT_EQ(f.At(10, 10).g, 255);
    EXPECT_EQ(f.At(10, 10).r, 0);
  }
  // The same bytes from a file, or from memory without the stage's objects:
  // the tag is skipped and the fill falls back to opaque red.
  for (int way = 0; way < 2; ++way) {
    TestPlayer tp(100, 100, false);
    if (way == 0) {
      ASSERT_TRUE(tp.LoadFile(PrivateBitmapMovie()));
    } else {
      tp.Load(PrivateBitmapMovie());
    }
    EXPECT_EQ(tp.Player().rootLevel.FindCharacter(9), nullptr);
    const Frame f = tp.Render();
    EXPECT_EQ(f.At(10, 10).r, 255);
    EXPECT_EQ(f.At(10, 10).g, 0);
  }
  EXPECT_EQ(editor.asked, 1);
}

TEST(HostileInput, SelfPlacingSpriteAndButtonStopAtTheNestingBound) {
  Movie self;
  self.Place(1, 2).ShowFrame();  // sprite 2 places sprite 2
  Movie m;
  m.Sprite(2, self, 1).Place(1, 2);
  // Button 3 whose up state shows button 3.
  BitWriter b;
  b.U16(3).U8(0x01).U16(3).U16(1).Matrix().U8(0);
  m.Tag(7, b.Bytes()).Place(2, 3).ShowFrame();
  TestPlayer tp(100, 100, true);
  tp.Load(m.Bytes());
  int depth = 0;
  for (const SPlacedObject* o = tp.Player().rootLevel.rootObject; o; o = o->firstChild) ++depth;
  EXPECT_GT(depth, 10);
  EXPECT_LE(depth, 70);
  tp.Render();
  tp.Player().DoFrame();
}

TEST(HostileInput, BadLengthsAndCountsEndCleanly) {
  std::vector<std::vector<uint8_t>> movies;
  {
    // A tag whose length runs past the file.
    Movie m;
    std::vector<uint8_t> bytes = m.Bytes();
    bytes.insert(bytes.end() - 2, {0xBF, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
    movies.push_back(bytes);
  }
  {
    // A shape whose fill count claims thousands of styles in a few bytes.
    Movie m;
    m.Tag(2, {1, 0, 0x00, 0xFF, 0xFF, 0x7F, 0x00, 0x10}).Place(1, 1).ShowFrame();
    movies.push_back(m.Bytes());
  }
  {
    // A lossless bitmap that claims 65535 x 65535 pixels.
    Movie m;
    m.Tag(36, {4, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C, 0x03, 0x00});
    FillStyle f;
    f.type = 0x41;
    f.bitmapId = 4;
    ShapeRecords r;
    r.Rect(0, 0, 400, 400);
    m.Shape(1, 32, {f}, {}, r).Place(1, 1).ShowFrame();
    movies.push_back(m.Bytes());
  }
  {
    // A header that declares a gigabyte, and one shorter than itself.
    std::vector<uint8_t> big = {'F', 'W', 'S', 8, 0, 0, 0, 0x40, 0x50, 0, 0, 0, 0};
    movies.push_back(big);
    std::vector<uint8_t> tiny = {'F', 'W', 'S', 8, 4, 0, 0, 0};
    movies.push_back(tiny);
  }
  {
    // A JPEG that stops in its header.
    Movie m;
    m.Tag(21, {4, 0, 0xFF, 0xD8, 0xFF, 0xDB, 0x00});
    FillStyle f;
    f.type = 0x41;
    f.bitmapId = 4;
    ShapeRecords r;
    r.Rect(0, 0, 400, 400);
    m.Shape(1, 32, {f}, {}, r).Place(1, 1).ShowFrame();
    movies.push_back(m.Bytes());
  }
  for (const std::vector<uint8_t>& bytes : movies) {
    TestPlayer tp(64, 64, true);
    tp.Load(bytes);
    tp.Render();
    tp.Player().DoFrame();
    tp.Render();
  }
}

TEST(Corpus, EveryMovieLoadsAndRendersItsFirstFrames) {
  const std::string corpus = kovrin::test::CorpusPath("swf");
  if (corpus.empty()) GTEST_SKIP() << "no SWF corpus";
  const std::filesystem::path dir = corpus;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".swf") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TestPlayer tp(160, 120, true);
    EXPECT_TRUE(tp.LoadFile(bytes)) << entry.path();
    for (int i = 0; i < 3; ++i) tp.Player().DoFrame();
    const Frame f = tp.Render();
    if (count < 5) f.Save(entry.path().stem().string());
    ++count;
  }
  EXPECT_GT(count, 100);
}

// Every frame of a fixed sample of the corpus (one movie in eight, and a
// movie whose masked clips are hit-tested before a mask first draws them)
// renders at the movie's size and at four times it. The benchmark of the
// player renders every frame of every corpus movie.
TEST(Corpus, EveryFrameOfASampleRendersAtOneAndFourTimesTheSize) {
  const std::string corpus = kovrin::test::CorpusPath("swf");
  if (corpus.empty()) GTEST_SKIP() << "no SWF corpus";
  std::vector<std::filesystem::path> all = kovrin::test::CorpusMovies(corpus);
  if (const std::string avm1 = kovrin::test::CorpusPath("avm1"); !avm1.empty()) {
    const std::vector<std::filesystem::path> more = kovrin::test::CorpusMovies(avm1);
    all.insert(all.end(), more.begin(), more.end());
  }
  std::vector<std::filesystem::path> sample;
  for (size_t i = 0; i < all.size(); i += 8) sample.push_back(all[i]);
  sample.push_back(std::filesystem::path(corpus) / "movieclip_hittest_shapeflag.swf");
  for (const std::filesystem::path& movie : sample) {
    const std::vector<uint8_t> bytes = kovrin::test::FileBytes(movie);
    // A file of the corpus that is no movie renders nothing, and that is all.
    for (const double scale : {1.0, 4.0}) {
      const int frames = kovrin::test::RenderEveryFrame(bytes, scale);
      if (movie.filename() == "movieclip_hittest_shapeflag.swf") {
        EXPECT_EQ(frames, 13) << scale;
      }
    }
  }
}

// The movies kept as fuzzing seeds for the player (damaged and hostile ones
// among them) load, play their first frames and draw without taking the
// player down.
TEST(HostileInput, TheFuzzSeedMoviesPlay) {
  const std::filesystem::path dir = kovrin::test::SourcePath("fuzz/seeds/player_render");
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TestPlayer tp(160, 120, true);
    EXPECT_NO_THROW({
      tp.LoadFile(bytes);
      for (int i = 0; i < 3; ++i) tp.Player().DoFrame();
      (void)tp.Render();
    }) << entry.path();
    ++count;
  }
  EXPECT_GT(count, 0);
}
