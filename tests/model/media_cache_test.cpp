// The media cache: entries by kind, placed object and media character;
// their frame records; pruning to the users' marks; undo states' keys.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/media_cache.h"

namespace {

// Entries told apart by a number.
struct NumberedVideo : MediaCacheObjVideo {
  explicit NumberedVideo(int v) : value(v) {}
  std::shared_ptr<MediaCacheObj> CopyFrames() const override { return std::make_shared<NumberedVideo>(*this); }
  int value;
};
struct NumberedAudio : MediaCacheObjAudio {
  explicit NumberedAudio(int v) : value(v) {}
  int value;
};
std::shared_ptr<MediaCacheObjVideo> Data(int value) { return std::make_shared<NumberedVideo>(value); }
std::shared_ptr<MediaCacheObjAudio> Sound(int value) { return std::make_shared<NumberedAudio>(value); }
int ValueOf(const std::shared_ptr<MediaCacheObj>& data) {
  if (auto* v = dynamic_cast<NumberedVideo*>(data.get())) return v->value;
  if (auto* a = dynamic_cast<NumberedAudio*>(data.get())) return a->value;
  return -1;
}

// A copied video's entry: the records of the first fitting entry of the
// character copied from (of any character with 0), copied, the coded bytes
// shared; nothing for sounds or without a fitting entry.
TEST(MediaCache, AVideoEntryIsCopiedForAnotherObject) {
  MediaCache cache;
  auto coded = std::make_shared<const std::vector<BYTE>>(std::vector<BYTE>{1, 2, 3});
  auto first = Data(1);
  first->SetFrameCount(2);
  first->SetFrame(coded, 0, 0.0, 8, 6, true, 3);
  cache.AddVideo(1, 10, first);
  cache.AddVideo(2, 10, Data(2));
  cache.AddVideo(3, 20, Data(3));
  cache.AddAudio(4, Sound(4));
  auto valueIs = [](int v) {
    return [v](const MediaCacheObj& e) {
      auto* n = dynamic_cast<const NumberedVideo*>(&e);
      return n && n->value == v;
    };
  };
  struct Case {
    ULONGLONG source;
    std::function<bool(const MediaCacheObj&)> fits;
    int copied;  // -1: none
  } const cases[] = {
      {10, {}, 1}, {10, valueIs(2), 2}, {20, {}, 3}, {0, valueIs(3), 3}, {0, {}, 1}, {30, {}, -1}, {10, valueIs(3), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " " << c.copied);
    const ULONGLONG made = cache.CopyVideoEntry(MediaCache::kVideo, c.source, 9, 90, c.fits);
    EXPECT_EQ(made != 0, c.copied >= 0);
    EXPECT_EQ(ValueOf(cache.Find(MediaCache::kVideo, 9, 90)), c.copied);
    cache.Remove(MediaCache::kVideo, 9, 90);
  }
  EXPECT_EQ(cache.CopyVideoEntry(MediaCache::kAudio, 0, 9, 90), 0u) << "sounds are not copied";
  // The copy's records are its own; the coded bytes are shared.
  ASSERT_NE(cache.CopyVideoEntry(MediaCache::kVideo, 10, 9, 90), 0u);
  auto copy = std::dynamic_pointer_cast<MediaCacheObjVideo>(cache.Find(MediaCache::kVideo, 9, 90));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, first);
  ASSERT_EQ(copy->GetFrameCount(), 2u);
  EXPECT_EQ(copy->GetFrame(0).data, coded);
  EXPECT_FALSE(copy->GetFrame(0).notFilled);
  EXPECT_TRUE(copy->GetFrame(1).notFilled);
  first->SetFrame(coded, 1, 0.1, 8, 6, false, 3);
  EXPECT_TRUE(copy->GetFrame(1).notFilled);
  EXPECT_EQ(cache.GetCount(), 5u);
}

TEST(MediaCache, VideoEntriesArePerObjectAndCharacter) {
  MediaCache cache;
  EXPECT_TRUE(cache.IsEmpty());
  const ULONGLONG first = cache.AddVideo(1, 10, Data(1));
  cache.AddVideo(1, 11, Data(2));
  cache.AddVideo(2, 10, Data(3));
  // Two characters of one object live side by side; one object's entry
  // for a character is replaced, with a later sequence number.
  EXPECT_EQ(ValueOf(cache.Find(MediaCache::kVideo, 1, 10)), 1);
  EXPECT_EQ(ValueOf(cache.Find(MediaCache::kVideo, 1, 11)), 2);
  EXPECT_GT(cache.AddVideo(1, 10, Data(4)), first);
  EXPECT_EQ(ValueOf(cache.Find(MediaCache::kVideo, 1, 10)), 4);
  EXPECT_EQ(cache.GetCount(), 3u);
  EXPECT_EQ(cache.Find(MediaCache::kAudio, 1, 10), nullptr) << "another kind";
  // Any object's entry of a character: the first made.
  EXPECT_EQ(ValueOf(cache.FindCore(MediaCache::kVideo, 11)), 2);
  EXPECT_EQ(ValueOf(cache.FindCore(MediaCache::kVideo, 10)), 3);
  EXPECT_EQ(cache.FindCore(MediaCache::kVideo, 12), nullptr);
  EXPECT_EQ(cache.FindCore(MediaCache::kAudio, 10), nullptr);
  EXPECT_TRUE(cache.HasVideo());

  EXPECT_TRUE(cache.Remove(MediaCache::kVideo, 1, 11));
  EXPECT_FALSE(cache.Remove(MediaCache::kVideo, 1, 11));
  cache.RemoveCore(MediaCache::kAudio, 10);
  EXPECT_EQ(cache.GetCount(), 2u) << "the core's video stays";
  cache.RemoveCore(MediaCache::kVideo, 10);
  EXPECT_TRUE(cache.IsEmpty());

  cache.AddVideo(5, 50, Data(5));
  cache.AddVideo(5, 51, Data(6));
  cache.AddVideo(6, 50, Data(7));
  cache.RemoveObject(MediaCache::kVideo, 5);
  EXPECT_EQ(cache.GetCount(), 1u);
  cache.RemoveAll();
  EXPECT_FALSE(cache.HasVideo());
}

// A timeline's or sound object's stream: one entry an owner, without a
// character, beside the owner's video entries.
TEST(MediaCache, SoundEntriesArePerOwner) {
  MediaCache cache;
  cache.AddVideo(1, 10, Data(1));
  const ULONGLONG first = cache.AddAudio(1, Sound(2));
  EXPECT_GT(cache.AddAudio(1, Sound(3)), first);
  cache.AddAudio(2, Sound(4));
  EXPECT_EQ(cache.GetCount(), 3u) << "the owner's earlier stream is replaced";
  EXPECT_EQ(ValueOf(cache.Find(MediaCache::kAudio, 1, 0)), 3);
  EXPECT_EQ(ValueOf(cache.Find(MediaCache::kVideo, 1, 10)), 1);
  cache.SetUsedFor(1, 0, true);
  cache.SetUsedFor(1, 10, true);
  cache.RemoveUnused();
  EXPECT_EQ(cache.Find(MediaCache::kAudio, 2, 0), nullptr);
  cache.RemoveObject(MediaCache::kAudio, 1);
  EXPECT_EQ(cache.Find(MediaCache::kAudio, 1, 0), nullptr);
  EXPECT_TRUE(cache.HasVideo());
}

// A video entry's records: one per movie frame, filled with shared coded
// pictures; its total size counts the filled ones. A sound entry is
// complete once every frame was written.
TEST(MediaCache, FrameRecordsAndTheirTotalSize) {
  MediaCacheObjVideo video;
  video.SetFrameCount(3);
  EXPECT_EQ(video.GetTotalSize(), 0u);
  EXPECT_TRUE(video.GetFrame(1).notFilled);
  auto key = std::make_shared<const std::vector<BYTE>>(1000, BYTE(1));
  auto delta = std::make_shared<const std::vector<BYTE>>(24, BYTE(2));
  EXPECT_TRUE(video.SetFrame(key, 0, 0.0, 96, 64, true, 2));
  EXPECT_TRUE(video.SetFrame(delta, 2, 0.2, 96, 64, false, 2));
  EXPECT_FALSE(video.SetFrame(delta, 3, 0.3, 96, 64, false, 2)) << "beyond the frames";
  EXPECT_EQ(video.GetTotalSize(), 1024u);
  const MediaCacheObjVideoFrame& third = video.GetFrame(2);
  EXPECT_FALSE(third.notFilled);
  EXPECT_DOUBLE_EQ(third.time, 0.2);
  EXPECT_EQ(third.width, 96);
  EXPECT_EQ(third.height, 64);
  EXPECT_FALSE(third.keyFrame);
  EXPECT_EQ(third.data, delta) << "shared, not copied";
  EXPECT_TRUE(video.GetFrame(1).notFilled);
  EXPECT_EQ(video.GetFrame(0).data, key);
  video.SetFrameCount(2);
  EXPECT_EQ(video.GetTotalSize(), 0u) << "fresh records";

  MediaCacheObjAudio sound;
  sound.SetFrameCount(2);
  EXPECT_FALSE(sound.IsComplete());
  EXPECT_TRUE(sound.SetFrame({1, 2, 3}, 1, true));
  EXPECT_FALSE(sound.IsComplete());
  EXPECT_TRUE(sound.SetFrame({}, 0, false));
  EXPECT_FALSE(sound.SetFrame({}, 2, false));
  EXPECT_TRUE(sound.IsComplete());
  EXPECT_TRUE(sound.GetFrame(1).hasSound);
  EXPECT_EQ(*sound.GetFrame(1).data, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_FALSE(sound.GetFrame(0).hasSound);
}

TEST(MediaCache, PruningKeepsWhatIsMarked) {
  MediaCache cache;
  cache.AddVideo(1, 10, Data(1));
  cache.AddVideo(2, 20, Data(2));
  cache.AddVideo(3, 30, Data(3));
  cache.SetUsedFor(1, 10, true);
  cache.SetUsedFor(2, 99, true);  // not this entry's character
  cache.SetUsedFor(3, 30, true);
  cache.SetUsedFor(3, 30, false);
  cache.RemoveUnused();
  ASSERT_EQ(cache.GetCount(), 1u);
  EXPECT_EQ(ValueOf(cache.Find(MediaCache::kVideo, 1, 10)), 1);
  // The marks are cleared: unmarked again, it goes.
  cache.RemoveUnused();
  EXPECT_TRUE(cache.IsEmpty());
}

TEST(MediaCache, RestoringKeysDropsWhatTheyDoNotName) {
  MediaCache cache;
  cache.AddVideo(1, 10, Data(1));
  cache.AddVideo(2, 20, Data(2));
  const std::vector<MediaCache::Key> state = cache.SaveKeys();
  ASSERT_EQ(state.size(), 2u);
  EXPECT_EQ(state[0].owner, 1u);
  EXPECT_EQ(state[0].core, 10u);
  EXPECT_EQ(state[0].kind, MediaCache::kVideo);

  // Made again after the state (a later number) and made new: neither is
  // the state's.
  cache.AddVideo(2, 20, Data(3));
  cache.AddVideo(4, 40, Data(4));
  cache.RestoreFromKeys(state);
  EXPECT_EQ(ValueOf(cache.Find(MediaCache::kVideo, 1, 10)), 1);
  EXPECT_EQ(cache.Find(MediaCache::kVideo, 2, 20), nullptr);
  EXPECT_EQ(cache.Find(MediaCache::kVideo, 4, 40), nullptr);
  cache.RestoreFromKeys({});
  EXPECT_TRUE(cache.IsEmpty());
}

}  // namespace
