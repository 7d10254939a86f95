#include "randnick/randnick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "text/filter.h"
#include "text/utf8.h"

namespace ravn {
namespace {

std::vector<std::string> random_nicks(std::string_view request, RandomSource& random) {
    return nlohmann::json::parse(gen_random_nicks(read_request(request, kRandomNickRequest), random)).get<std::vector<std::string>>();
}

std::vector<std::string> random_nicks(std::string_view request, uint64_t seed = 1) {
    SeededRandom random(seed);
    return random_nicks(request, random);
}

uint32_t index_of(std::span<const std::string_view> list, std::string_view w) {
    return static_cast<uint32_t>(std::find(list.begin(), list.end(), w) - list.begin());
}

TEST(RandomNicks, Lists) {
    EXPECT_EQ(kHeroWords.front(), "Alpha");
    EXPECT_EQ(kHeroWords.back(), "Typhoon");
    EXPECT_EQ(kMemeWords.back(), "WallE");
    EXPECT_EQ(kHackerHandles.back(), "Glitcher");
    EXPECT_EQ(kHackerNumbers[2], "007");
    auto pool = classic_pool();
    EXPECT_EQ(pool.size(), 304u);
    EXPECT_TRUE(std::is_sorted(pool.begin(), pool.end()));
    EXPECT_EQ(std::adjacent_find(pool.begin(), pool.end()), pool.end());
    // The lists are the generator's raw material: none of their words may be blocked.
    for (auto list : {std::span<const std::string_view>(kHeroWords),
                      std::span<const std::string_view>(kMemeWords),
                      std::span<const std::string_view>(kHackerHandles)})
        for (auto w : list) EXPECT_TRUE(is_clean(w)) << w;
}

// Splits a classic name into its shapes: W, W d, W d V (V <= 8 bytes), W V d (V <= 7), W dd.
bool is_classic_shape(const std::string& name, const std::set<std::string_view>& pool) {
    for (size_t i = 1; i <= name.size(); ++i) {
        std::string_view w(name.data(), i);
        if (!pool.count(w)) continue;
        std::string_view rest = std::string_view(name).substr(i);
        auto digits = [](std::string_view s) {
            return s.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (rest.empty()) return true;
        if (rest.size() == 1 && digits(rest)) return true;
        if (rest.size() == 2 && digits(rest) && rest[0] != '0') return true;
        if (digits(rest.substr(0, 1)) && pool.count(rest.substr(1)) && rest.size() - 1 <= 8 &&
            rest.substr(1) != w)
            return true;
        if (digits(rest.substr(rest.size() - 1)) && rest.size() - 1 <= 7 &&
            pool.count(rest.substr(0, rest.size() - 1)) && rest.substr(0, rest.size() - 1) != w)
            return true;
    }
    return false;
}

TEST(RandomNicks, StylesAndShapes) {
    auto pool_words = classic_pool();
    std::set<std::string_view> pool(pool_words.begin(), pool_words.end());
    struct Case {
        const char* request;
        bool classic;
    } cases[] = {
        {R"({"count":100})", true},
        {R"({"count":100,"style":"Meme"})", true},  // exact style names only
        {R"({"count":100,"style":""})", true},
        {"not json", true},
        {R"({"count":100,"style":"meme"})", false},
        {R"({"count":100,"style":"hacker"})", false},
    };
    for (const auto& c : cases) {
        for (uint64_t seed = 1; seed <= 5; ++seed) {
            auto list = random_nicks(c.request, seed);
            EXPECT_EQ(list.size(), std::string_view(c.request) == "not json" ? 24u : 100u);
            std::set<std::string> lower;
            for (const auto& name : list) {
                EXPECT_LE(name.size(), 18u) << name;
                EXPECT_TRUE(lower.insert(to_lower_utf8(name)).second) << "twice: " << name;
                if (c.classic)
                    EXPECT_TRUE(is_classic_shape(name, pool)) << c.request << " " << name;
            }
        }
    }
}

TEST(RandomNicks, CaretsOnlyOnMemeNames) {
    int carets = 0, total = 0;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        for (const auto& name : random_nicks(R"({"count":100,"style":"meme"})", seed)) {
            ++total;
            carets += name.back() == '^';
            EXPECT_EQ(name.find('^'), name.find_last_of('^'));
        }
        for (const char* style : {"classic", "hacker"})
            for (const auto& name :
                 random_nicks(std::string(R"({"count":100,"style":")") + style + "\"}", seed))
                EXPECT_EQ(name.find('^'), std::string::npos) << name;
    }
    EXPECT_GT(carets, total * 6 / 100);  // about 12 %
    EXPECT_LT(carets, total * 18 / 100);
}

TEST(RandomNicks, HackerNamesAreCapped) {
    // Long handles with a second word and a long tail exceed 18 bytes and must be dropped.
    size_t longest = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed)
        for (const auto& name : random_nicks(R"({"count":100,"style":"hacker"})", seed))
            longest = std::max(longest, name.size());
    EXPECT_LE(longest, 18u);
    EXPECT_GE(longest, 16u);
}

TEST(HackerLeet, WeightedChoiceWithoutReplacement) {
    // Shadow: 6 characters, so k is 1 or 2. Candidates S (first, weight 1), a (5), o (8).
    struct Case {
        std::vector<uint32_t> draws;
        const char* out;
    } cases[] = {
        {{1, 0, 12}, "$had0w"},  // k = 2; x = 0 picks S; then x = 12 of a(5) o(8) picks o
        {{1, 1, 0}, "$h4dow"},   // x = 1 picks a; then x = 0 of S(1) o(8) picks S
        {{0, 13}, "Shad0w"},     // k = 1; x = 13 falls in o
        {{0, 5}, "Sh4dow"},      // x = 5: past S (1), inside a (1..5)
    };
    for (const auto& c : cases) {
        ScriptedRandom random(c.draws);
        EXPECT_EQ(hacker_leet("Shadow", random), c.out);
        EXPECT_EQ(random.u32_used(), c.draws.size());
    }
    // k is drawn even when nothing can be replaced; k |< grows the word.
    ScriptedRandom none({0});
    EXPECT_EQ(hacker_leet("Null", none), "Null");
    EXPECT_EQ(none.u32_used(), 1u);
    ScriptedRandom ki({0, 0});
    EXPECT_EQ(hacker_leet("Kr", ki), "|<r");
    // Whatever the draws, a word with a replaceable letter shows at least one replacement.
    for (uint64_t seed = 0; seed < 200; ++seed) {
        SeededRandom random(seed);
        for (std::string_view w : {"NetRunner", "Hex", "Bit", "Zx", "Byte", "Glitcher"})
            EXPECT_NE(hacker_leet(w, random), w) << w << " seed " << seed;
    }
}

TEST(RandomNicks, ExclusionWindowAndDuplicates) {
    const auto pool = classic_pool();
    const uint32_t falcon = index_of(pool, "Falcon"), wolf = index_of(pool, "Wolf");
    auto repeat = [](std::vector<uint32_t> unit, size_t times, std::vector<uint32_t> tail = {}) {
        std::vector<uint32_t> out;
        for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    struct Case {
        const char* request;
        std::vector<uint32_t> draws;  // word index, roll 0..14 (the bare word)
        std::vector<std::string> names;
        size_t used;
    } cases[] = {
        // Every attempt makes Falcon: excluded for 40 attempts, accepted at the 41st.
        {R"({"count":1,"exclude":["FALCON"]})", repeat({falcon, 0}, 41), {"Falcon"}, 82},
        // Inside the window another name is accepted first.
        {R"({"count":1,"exclude":["falcon"]})", repeat({falcon, 0}, 39, {wolf, 3}), {"Wolf"}, 80},
        // Two wanted: 80 excluded attempts, then Falcon once; its repeats are duplicates until
        // the 60 x 2 attempts run out, and the batch comes back short.
        {R"({"count":2,"exclude":["Falcon"]})", repeat({falcon, 0}, 120), {"Falcon"}, 240},
        // Without exclude, a repeat in another case is still a duplicate.
        {R"({"count":2})", repeat({falcon, 0}, 2, {wolf, 0}), {"Falcon", "Wolf"}, 6},
    };
    for (const auto& c : cases) {
        ScriptedRandom random(c.draws);
        EXPECT_EQ(random_nicks(c.request, random), c.names) << c.request;
        EXPECT_EQ(random.u32_used(), c.used) << c.request;
    }
}

TEST(RandomNicks, Counts) {
    EXPECT_EQ(random_nicks(R"({"count":0})").size(), 1u);
    EXPECT_EQ(random_nicks(R"({"count":500})").size(), 100u);
    EXPECT_EQ(random_nicks(R"({"count":500,"style":"meme"})").size(), 100u);
    EXPECT_EQ(random_nicks(R"({"count":-1})").size(), 24u);  // invalid: the defaults
}

}  // namespace
}  // namespace ravn
