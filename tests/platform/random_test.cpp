/*
 * Pins the random generator to fixed number sequences, first as a separate object and then through
 * the process-wide functions, which must stay one sequence even when several threads draw from it.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

TEST(MsvcRandomTest, KnownSequences) {
  // state = state * 214013 + 2531011 (mod 2^32); value = (state >> 16) & 0x7FFF
  struct Case {
    DWORD seed;
    std::vector<int> values;
  } cases[] = {
      {1, {41, 18467, 6334, 26500, 19169, 15724}},
      {42, {175, 400, 17869, 30056, 16083, 12879}},
      {0xFFFFFFFF, {35, 29739, 3374, 11141, 31308, 7870}},
  };
  for (const auto& c : cases) {
    MsvcRandom r(c.seed);
    for (int v : c.values) EXPECT_EQ(r.Next(), v) << "seed " << c.seed;
  }
  static_assert(MsvcRandom().Next() == 41, "a fresh generator behaves as if seeded with 1");
}

TEST(MsvcRandomTest, SeedRestartsTheSequence) {
  MsvcRandom r(42);
  r.Next();
  r.Next();
  r.Seed(42);
  EXPECT_EQ(r.Next(), 175);
  // One step from seed 42 gives state 11519557, and shifting that right by 16 bits gives the 175
  // above.
  EXPECT_EQ(r.GetState(), 42u * 214013u + 2531011u);
}

TEST(AppRandTest, ProcessWideGeneratorFollowsTheSameSequence) {
  AppSrand(1);
  EXPECT_EQ(AppRand(), 41);
  EXPECT_EQ(AppRand(), 18467);
  // Calls from several threads still take single steps of one sequence.
  AppSrand(42);
  std::vector<int> seen(4 * 500);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Each thread fills its own 500 slots, so seen needs no lock.
      for (int i = 0; i < 500; ++i) seen[size_t(t * 500 + i)] = AppRand();
    });
  for (auto& th : threads) th.join();
  MsvcRandom expected(42);
  std::vector<int> sequence(seen.size());
  for (int& v : sequence) v = expected.Next();
  // Which thread drew which number is unknown, so both lists are sorted before comparing; a step
  // lost or taken twice would still leave them different.
  std::sort(seen.begin(), seen.end());
  std::sort(sequence.begin(), sequence.end());
  EXPECT_EQ(seen, sequence);
}

}  // namespace
