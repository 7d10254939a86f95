/*
 * Checks the drawing helpers built on a random source: rejection in random_below, the closed range
 * of random_in, the 64-bit threshold of random_bool, the 24-bit fraction of random_unit, choose,
 * sample_distinct and SystemRandom. ScriptedRandom replays fixed 32-bit and 64-bit draws and
 * counts how many it has handed out, so each test pins both a helper's result and the number of
 * draws it spent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/random.h"

namespace ravn {
namespace {

TEST(RandomBelow, BiasedDrawIsThrownAwayAndRedrawn) {
    // n = 3: floor(2^32 / 3) * 3 = 4294967295, so only the draw 0xFFFFFFFF is biased.
    ScriptedRandom rng({0xFFFFFFFFu, 0xFFFFFFFEu});
    EXPECT_EQ(random_below(rng, 3), 0xFFFFFFFEu % 3);
    EXPECT_EQ(rng.u32_used(), 2u);

    // n = 2^31 + 1: every draw from 2^31 + 1 up is biased.
    ScriptedRandom big({0x80000001u, 0xF0000000u, 5u});
    // floor(2^32 / (2^31 + 1)) is 1, so every draw from 0x80000001 up is redrawn: 0x80000001 and
    // 0xF0000000 are both thrown away and 5, the third draw, is kept.
    EXPECT_EQ(random_below(big, 0x80000001u), 5u);
    EXPECT_EQ(big.u32_used(), 3u);

    // With n = 1 a draw is still spent, and any value taken modulo 1 is 0.
    ScriptedRandom one({123u});
    EXPECT_EQ(random_below(one, 1), 0u);
    EXPECT_EQ(one.u32_used(), 1u);
}

TEST(RandomIn, BothEndsIncluded) {
    ScriptedRandom rng({0, 10, 11});
    // The range -5..5 holds 11 values, so a draw of 0 maps to -5 and 10 maps to 5.
    EXPECT_EQ(random_in(rng, -5, 5), -5);
    EXPECT_EQ(random_in(rng, -5, 5), 5);
    EXPECT_EQ(random_in(rng, -5, 5), -5);  // 11 % 11
}

TEST(RandomBool, ComparesA64BitDrawWithPTimes2To64) {
    struct Case {
        double p;
        uint64_t draw;
        bool expected;
    } cases[] = {
        {0.5, 0x7FFFFFFFFFFFFFFFull, true},  // p = 0.5 tests the top bit
        {0.5, 0x8000000000000000ull, false},
        {0.25, 0x3FFFFFFFFFFFFFFFull, true},
        {0.25, 0x4000000000000000ull, false},
        {0.0, 0, false},
        {1.0, 0xFFFFFFFFFFFFFFFFull, true},
        {-1.0, 0, false},
    };
    for (const auto& c : cases) {
        ScriptedRandom rng({}, {c.draw});
        EXPECT_EQ(random_bool(rng, c.p), c.expected) << c.p << " " << c.draw;
        EXPECT_EQ(rng.u64_used(), 1u);
    }
}

TEST(RandomUnit, UpperTwentyFourBits) {
    ScriptedRandom rng({0xFFFFFFFFu, 0x00000100u, 0x000000FFu});
    // 0xFFFFFFFF keeps 2^24 - 1 in its top 24 bits, 0x100 keeps 1, and 0xFF lies wholly in the
    // dropped low 8 bits, giving 0.
    EXPECT_EQ(random_unit(rng), 16777215.0 / 16777216.0);
    EXPECT_EQ(random_unit(rng), 1.0 / 16777216.0);
    EXPECT_EQ(random_unit(rng), 0.0);
}

TEST(Choose, EmptyListYieldsNothingWithoutDrawing) {
    ScriptedRandom rng({7});
    std::vector<int> empty;
    // The empty span spends no draw, so the scripted 7 is left for the next choice, where 7 % 3 =
    // 1 selects 20.
    EXPECT_EQ(choose(rng, std::span<const int>(empty)), nullptr);
    EXPECT_EQ(rng.u32_used(), 0u);
    std::vector<int> v{10, 20, 30};
    EXPECT_EQ(*choose(rng, std::span<const int>(v)), 20);
}

TEST(SampleDistinct, DistinctAndEverySubsetReachable) {
    SeededRandom rng(42);
    std::map<std::set<uint32_t>, int> seen;
    for (int i = 0; i < 3000; ++i) {
        // 3000 pairs from 5 values give each of the 10 subsets about 300 hits, so a floor of 200
        // flags a subset that is rarely or never produced.
        auto s = sample_distinct(rng, 5, 2);
        ASSERT_EQ(s.size(), 2u);
        ASSERT_NE(s[0], s[1]);
        ASSERT_LT(std::max(s[0], s[1]), 5u);
        seen[{s.begin(), s.end()}]++;
    }
    EXPECT_EQ(seen.size(), 10u);  // all C(5,2) subsets
    for (auto& [subset, n] : seen) EXPECT_GT(n, 200) << "subset drawn too rarely";
    // Asking for more values than exist returns all 3.
    EXPECT_EQ(sample_distinct(rng, 3, 9).size(), 3u);
    auto all = sample_distinct(rng, 1000000, 3);
    EXPECT_EQ(std::set<uint32_t>(all.begin(), all.end()).size(), 3u);
}

TEST(SystemRandom, DrawsDiffer) {
    SystemRandom rng;
    std::set<uint64_t> values;
    for (int i = 0; i < 16; ++i) values.insert(rng.next_u64());
    EXPECT_EQ(values.size(), 16u);
}

}  // namespace
}  // namespace ravn
