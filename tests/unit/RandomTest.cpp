// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Checks a random number generator whose state is the global RandSeed: its step, the scaling of a
// draw to a range, seeding from the time of day, and how evenly pairs of faces fall. Each call to
// Random advances RandSeed, so results depend on the seed and on the order of draws. Nothing
// restores the seed between tests, so a test that needs a known state sets it first, as Draws
// does.
std::vector<std::uint32_t> Draws(std::uint32_t seed, std::uint32_t range, int count) {
  RandSeed = seed;
  std::vector<std::uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(Random(range));
  return out;
}

} // namespace

TEST(RandomGenerator, AdvancesTheSeedByTheLinearCongruentialStep) {
  RandSeed = 0;
  const std::uint32_t expected[] = {1u, 134775814u, 3698175007u, 870078620u};
  // Each state is the one before times 134775813 plus 1, modulo 2 to the 32nd: 0 gives 1, and 1
  // gives 134775814.
  for (std::uint32_t state : expected) {
    Random(6);
    EXPECT_EQ(RandSeed, state);
  }
}

TEST(RandomGenerator, DrawsFixedSequencesForGivenSeeds) {
  struct Case {
    std::uint32_t seed;
    std::vector<std::uint32_t> faces;
  };
  // Seed 0 steps to 1, so the second row is the first moved along by one draw.
  const Case cases[] = {
      {0, {0, 0, 5, 1, 1, 4, 1, 0}},
      {1, {0, 5, 1, 1, 4, 1, 0, 2}},
      {12345678, {3, 3, 0, 5, 2, 1, 1, 2}},
      {86399999, {4, 5, 2, 1, 0, 0, 5, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(Draws(c.seed, 6, 8), c.faces) << "seed " << c.seed;
}

TEST(RandomGenerator, TakesTheUpperHalfOfTheProduct) {
  RandSeed = 123;
  // Seed 123 steps to 3692523112; times 100 and divided by 2 to the 32nd, that is about 85.97, cut
  // to 85.
  EXPECT_EQ(Random(100), 85u);
  EXPECT_EQ(RandSeed, 3692523112u);
  EXPECT_EQ(Random(0), 0u);
  // This seed steps to 4025415671, which scales to 5, the highest face index.
  RandSeed = 0xFFFFFFFEu;
  EXPECT_LT(Random(6), 6u);
}

TEST(RandomGenerator, SeedsFromTheTimeOfDayInMilliseconds) {
  struct Case {
    int h, m, s, ms;
    std::uint32_t seed;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},       {0, 0, 0, 999, 999},         {0, 0, 1, 0, 1000},          {0, 1, 0, 0, 60000},
      {1, 0, 0, 0, 3600000}, {12, 34, 56, 789, 45296789}, {23, 59, 59, 999, 86399999},
  };
  // For 12:34:56.789, 45296 seconds have passed, which gives 45296000 + 789 = 45296789.
  for (const Case& c : cases) EXPECT_EQ(SeedForTimeOfDay(c.h, c.m, c.s, c.ms), c.seed);
}

TEST(RandomGenerator, RandomizeLeavesASeedWithinOneDay) {
  Randomize();
  EXPECT_LT(RandSeed, 86400000u);
}

// A roll re-seeds from the clock and draws two faces; over every millisecond of a day each
// of the 36 pairs must come up as often as the others, within one percent.
TEST(RandomGenerator, EveryPairOfFacesIsEquallyLikelyOverAWholeDay) {
  std::array<long long, 36> counts{};
  constexpr std::uint32_t kDay = 86400000u;
  for (std::uint32_t ms = 0; ms < kDay; ++ms) {
    RandSeed = ms;
    const std::uint32_t a = Random(6);
    const std::uint32_t b = Random(6);
    // Numbers the ordered pairs 0 to 35: draws 4 and 2 count at 26, which the message below turns
    // back into faces 5 and 3.
    ++counts[a * 6 + b];
  }
  // 86400000 / 36 is 2400000, so a count may be off by 24000 at most.
  const double expected = kDay / 36.0;
  for (int pair = 0; pair < 36; ++pair)
    EXPECT_NEAR(counts[pair], expected, expected * 0.01) << "faces " << pair / 6 + 1 << " and " << pair % 6 + 1;
}
