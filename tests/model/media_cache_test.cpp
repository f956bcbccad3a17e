// The media cache: entries by kind, placed object and media character;
// pruning to the users' marks; undo states' keys.
#include <gtest/gtest.h>

#include <memory>

#include "model/media_cache.h"

namespace {

std::shared_ptr<void> Data(int value) { return std::make_shared<int>(value); }
int ValueOf(const std::shared_ptr<void>& data) { return data ? *static_cast<int*>(data.get()) : -1; }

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
