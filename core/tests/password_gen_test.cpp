// gen_passwords: the readable, look-alike and random constructions, their entropy
// figures, the class and pool rules, the request fallbacks and the no-repeat rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "base/random.h"
#include "password/generator.h"
#include "text/scripts.h"
#include "text/utf8.h"
#include "text/wordlists.h"

namespace ravn {
namespace {

struct Pw {
    std::string value;
    double entropy;
};

std::vector<Pw> passwords(const std::string& request, RandomSource& rng) {
    auto j = nlohmann::json::parse(gen_passwords(read_request(request, kPasswordRequest), rng));
    std::vector<Pw> out;
    for (const auto& e : j) {
        EXPECT_EQ(e.size(), 2u);
        out.push_back({e["value"], e["entropy"]});
    }
    return out;
}

std::vector<Pw> passwords(const std::string& request, uint64_t seed = 1) {
    SeededRandom rng(seed);
    return passwords(request, rng);
}

std::set<char32_t> chars_of(const std::vector<Pw>& pws) {
    std::set<char32_t> s;
    for (const auto& p : pws)
        for (char32_t c : utf8_decode(p.value)) s.insert(c);
    return s;
}

std::set<char32_t> set_of(std::u32string_view chars) { return {chars.begin(), chars.end()}; }

// Removes a list word from the front of s; false when none of the list starts it.
template <size_t N>
bool take_word(std::string& s, const std::array<std::string_view, N>& list) {
    // Longest match first: Sun and Sunny both stand in the lists.
    size_t best = 0;
    for (auto w : list)
        if (s.starts_with(w) && w.size() > best) best = w.size();
    if (best == 0) return false;
    s.erase(0, best);
    return true;
}

const double kLog2_10 = std::log2(10.0);

TEST(GenPasswords, DefaultRequestIsTwoWordsSymbolAndTwoDigits) {
    const double expected = 14.151650829973422 + std::log2(13.0) + 2 * kLog2_10;
    EXPECT_NEAR(expected, 24.50, 0.005);
    for (const char* request :
         {"{}", "", "[]", R"({"length":12.5})", R"({"count":-1})", R"({"words":"3"})",
          R"({"no_repeat":null})", R"({"count":2,"count":3})"}) {
        auto pws = passwords(request);
        ASSERT_EQ(pws.size(), 5u) << request;
        for (auto p : pws) {
            EXPECT_DOUBLE_EQ(p.entropy, expected) << request;
            std::string s = p.value;
            ASSERT_TRUE(take_word(s, kAdjectives)) << p.value;
            ASSERT_TRUE(take_word(s, kNouns)) << p.value;
            ASSERT_EQ(s.size(), 3u) << p.value;
            EXPECT_NE(std::string_view("!@#$%^&*-_=+?").find(s[0]), std::string::npos);
            EXPECT_TRUE(isdigit(s[1]) && isdigit(s[2])) << p.value;
        }
    }
}

TEST(GenPasswords, CountAndLengthAreClamped) {
    struct Case {
        std::string request;
        size_t count, length;
    } cases[] = {
        {R"({"count":0,"mode":"random"})", 1, 16},
        {R"({"count":500,"mode":"random"})", 100, 16},
        {R"({"count":3,"mode":"random","length":0})", 3, 1},
        {R"({"count":3,"mode":"random","length":1000})", 3, 256},
        {R"({"count":3,"mode":"random","length":256})", 3, 256},
    };
    for (const auto& c : cases) {
        auto pws = passwords(c.request);
        EXPECT_EQ(pws.size(), c.count) << c.request;
        for (const auto& p : pws) EXPECT_EQ(utf8_length(p.value), c.length) << c.request;
    }
}

TEST(GenPasswords, ReadableEntropyFigures) {
    // The coin of the three- and four-word patterns is one 64-bit draw: below 2^63 is
    // true (noun, joining word, noun), from 2^63 up false (adjective, adjective, noun).
    const uint64_t kTrue = 0, kFalse = 0x8000000000000000ull;
    struct Case {
        uint32_t words;
        uint64_t coin;
        double entropy;
        std::vector<int> pattern;  // 0 adjective, 1 noun, 2 joining word
    } cases[] = {
        {1, kTrue, 7.022367813028454, {1}},
        {0, kTrue, 7.022367813028454, {1}},  // 0 counts as 1
        {2, kTrue, 14.151650829973422, {0, 1}},
        {3, kFalse, 21.280933846918387 + 1, {0, 0, 1}},
        {3, kTrue, 16.852090548114514 + 1, {1, 2, 1}},
        {4, kFalse, 21.280933846918387 + 7.022367813028454 + 1, {0, 0, 1, 1}},
        {4, kTrue, 16.852090548114514 + 7.022367813028454 + 1, {1, 2, 1, 1}},
        {9, kTrue, 16.852090548114514 + 7.022367813028454 + 1, {1, 2, 1, 1}},  // 9 -> 4
    };
    for (const auto& c : cases) {
        ScriptedRandom rng({}, {c.coin});
        auto pws = passwords(R"({"count":1,"add_symbol":false,"digit_count":0,"words":)" +
                           std::to_string(c.words) + "}",
                       rng);
        ASSERT_EQ(pws.size(), 1u);
        EXPECT_DOUBLE_EQ(pws[0].entropy, c.entropy) << c.words;
        std::string s = pws[0].value;
        for (int kind : c.pattern) {
            bool ok = kind == 0   ? take_word(s, kAdjectives)
                      : kind == 1 ? take_word(s, kNouns)
                                  : take_word(s, kJoiningWords);
            ASSERT_TRUE(ok) << pws[0].value;
        }
        EXPECT_EQ(s, "") << pws[0].value;
    }
}

TEST(GenPasswords, FourDigitsAreAYearOrFourDigits) {
    // Readable, one word, no symbol: the 64-bit draws are the year coin alone.
    const double noun = 7.022367813028454;
    for (uint64_t coin : {uint64_t{0}, uint64_t{0x8000000000000000ull}}) {
        ScriptedRandom rng({}, std::vector<uint64_t>(50, coin));
        auto pws = passwords(R"({"count":50,"words":1,"add_symbol":false,"digit_count":9})", rng);
        for (const auto& p : pws) {
            std::string tail = p.value.substr(p.value.size() - 4);
            ASSERT_TRUE(std::all_of(tail.begin(), tail.end(), ::isdigit)) << p.value;
            if (coin == 0) {
                int year = std::stoi(tail);
                EXPECT_TRUE(year >= 1950 && year <= 2035) << p.value;
                EXPECT_DOUBLE_EQ(p.entropy, noun + 6.426264754702098);
            } else {
                EXPECT_DOUBLE_EQ(p.entropy, noun + 4 * kLog2_10);
            }
        }
    }
    // With a fair source both forms turn up.
    int years = 0;
    for (const auto& p : passwords(R"({"count":100,"words":1,"add_symbol":false,"digit_count":4})"))
        years += p.entropy < noun + 10;
    EXPECT_GT(years, 25);
    EXPECT_LT(years, 75);
}

TEST(GenPasswords, LookAlikeWords) {
    auto pws = passwords(R"({"count":20,"script":"cyr_look","words":3})");
    const double expected = 3 * std::log2(137.0) + std::log2(13.0) + kLog2_10 + kLog2_10;
    for (const auto& p : pws) {
        EXPECT_DOUBLE_EQ(p.entropy, expected);
        std::string s = p.value;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(take_word(s, kLookAlikeWords)) << p.value;
            if (i < 2) {
                ASSERT_EQ(s[0], '-') << p.value;
                s.erase(0, 1);
            }
        }
        ASSERT_EQ(s.size(), 3u) << p.value;  // symbol and two digits
    }
    // No year form for look-alike words: four digits are four digits.
    for (const auto& p :
         passwords(R"({"count":20,"script":"cyr_look","words":1,"add_symbol":false,"digit_count":4})"))
        EXPECT_DOUBLE_EQ(p.entropy, std::log2(137.0) + 4 * kLog2_10) << p.value;
}

TEST(GenPasswords, RandomPoolsAndEntropy) {
    const std::u32string_view lower = U"abcdefghijkmnpqrstuvwxyz";  // without l and o
    const std::u32string_view upper = U"ABCDEFGHJKLMNPQRSTUVWXYZ";  // without I and O
    const std::u32string_view digits = U"23456789";
    const std::u32string_view symbols = U"!@#$%^&*-_=+?";
    auto pool = [](std::initializer_list<std::u32string_view> parts) {
        std::set<char32_t> s;
        for (auto p : parts) s.insert(p.begin(), p.end());
        return s;
    };
    struct Case {
        std::string request;
        std::set<char32_t> pool;
    } cases[] = {
        {R"({"mode":"random"})", pool({lower, upper, digits, symbols})},
        {R"({"mode":"random","exclude_ambiguous":false})",
         pool({U"abcdefghijklmnopqrstuvwxyz", U"ABCDEFGHIJKLMNOPQRSTUVWXYZ", U"0123456789",
               symbols})},
        // Every class off: lower-case letters all the same.
        {R"({"mode":"random","lower":false,"upper":false,"digits":false,"symbols":false})",
         pool({lower})},
        {R"({"mode":"random","lower":false,"upper":false,"digits":false,"symbols":false,"extra":"   "})",
         pool({lower})},
        // Extra characters skip the ambiguity filter; their whitespace never counts.
        {R"({"mode":"random","extra":"l 1\t"})", pool({lower, upper, digits, symbols, U"l1"})},
        {R"({"mode":"random","lower":false,"upper":false,"digits":false,"symbols":false,"extra":"xxy"})",
         pool({U"xy"})},
        // A blank symbol set means the default one; otherwise the set as it stands.
        {R"({"mode":"random","symbol_set":"   "})", pool({lower, upper, digits, symbols})},
        {R"({"mode":"random","symbol_set":"# "})", pool({lower, upper, digits, U"# "})},
        {R"({"mode":"random","symbol_set":"|!","digits":false})", pool({lower, upper, U"!"})},
        // "no_cyr" forces random characters even in readable mode.
        {R"({"mode":"readable","script":"no_cyr"})",
         pool({U"bdfghjkmnqrstuvwz", U"DFGJLNQRSUVWYZ", digits, symbols})},
        {R"({"mode":"random","script":"cyr_look"})",
         pool({U"aceipx", U"ABCEHKMPTX", digits, symbols})},
        {R"({"mode":"random","script":"cyr_look","symbol_set":"\u00e9\u2116$"})",
         pool({U"aceipx", U"ABCEHKMPTX", digits, U"\u2116$"})},
        {R"({"mode":"random","script":"cyr_look","lower":false,"upper":false,"digits":false,"symbols":false})",
         pool({U"aceipx"})},
    };
    for (const auto& c : cases) {
        auto pws = passwords(R"({"count":40,"length":64,)" + c.request.substr(1));
        ASSERT_EQ(pws.size(), 40u);
        for (const auto& p : pws) {
            EXPECT_EQ(utf8_length(p.value), 64u);
            EXPECT_DOUBLE_EQ(p.entropy, 64 * std::log2(double(c.pool.size()))) << c.request;
        }
        // 2560 draws show every character of these pools and nothing else.
        EXPECT_EQ(chars_of(pws), c.pool) << c.request;
    }
    // The 69-character default pool, sixteen characters.
    for (const auto& p : passwords(R"({"mode":"random"})")) EXPECT_NEAR(p.entropy, 97.74, 0.005);
}

TEST(GenPasswords, EveryClassIsPresentWhenTheLengthAllows) {
    const std::vector<std::set<char32_t>> classes = {
        set_of(U"abcdefghijkmnpqrstuvwxyz"), set_of(U"ABCDEFGHJKLMNPQRSTUVWXYZ"),
        set_of(U"23456789"), set_of(U"!@#$%^&*-_=+?"), set_of(U"\u00df\u00e6")};
    auto count_in = [](const std::u32string& s, const std::set<char32_t>& cls) {
        return std::count_if(s.begin(), s.end(), [&](char32_t c) { return cls.count(c) > 0; });
    };
    // Five classes: each of them at least once in every password of five or more.
    for (const auto& p :
         passwords(R"({"mode":"random","count":100,"length":5,"extra":"\u00df\u00e6"})")) {
        auto s = utf8_decode(p.value);
        for (const auto& cls : classes) EXPECT_GE(count_in(s, cls), 1) << p.value;
    }
    // Length 2: the guaranteed picks come from the first two classes only.
    std::set<std::string> orders;
    for (const auto& p : passwords(R"({"mode":"random","count":100,"length":2})")) {
        auto s = utf8_decode(p.value);
        EXPECT_EQ(count_in(s, classes[0]), 1) << p.value;
        EXPECT_EQ(count_in(s, classes[1]), 1) << p.value;
        orders.insert(classes[0].count(s[0]) ? "lower first" : "upper first");
    }
    EXPECT_EQ(orders.size(), 2u);  // the shuffle moves the guaranteed picks
}

TEST(GenPasswords, DrawOrderIsPicksThenPoolThenShuffle) {
    // Lower, upper, digits, no symbols, nothing excluded, three characters: one pick per
    // class (a, B, 2), then the shuffle: j = 0 for i = 2 swaps the ends, j = 1 for i = 1
    // keeps the middle.
    ScriptedRandom rng({0, 1, 2, 0, 1});
    auto pws = passwords(
        R"({"mode":"random","count":1,"length":3,"symbols":false,"exclude_ambiguous":false})", rng);
    EXPECT_EQ(pws[0].value, "2Ba");
    EXPECT_EQ(rng.u32_used(), 5u);
    EXPECT_DOUBLE_EQ(pws[0].entropy, 3 * std::log2(62.0));
}

TEST(GenPasswords, SymbolSetAsItStands) {
    struct Case {
        std::string set;
        std::set<char32_t> symbols;
        double bits;
    } cases[] = {
        {"", set_of(U"!@#$%^&*-_=+?"), std::log2(13.0)},
        {"   ", set_of(U"!@#$%^&*-_=+?"), std::log2(13.0)},
        {"# ", set_of(U"# "), 1.0},
        {"##!", set_of(U"#!"), std::log2(3.0)},  // duplicates counted
        {"\u2116", set_of(U"\u2116"), 0.0},
    };
    for (const auto& c : cases) {
        auto pws = passwords(R"({"count":100,"words":1,"digit_count":0,"symbol_set":")" + c.set + "\"}");
        std::set<char32_t> seen;
        for (const auto& p : pws) {
            EXPECT_DOUBLE_EQ(p.entropy, 7.022367813028454 + c.bits) << c.set;
            seen.insert(utf8_decode(p.value).back());
        }
        EXPECT_EQ(seen, c.symbols) << c.set;
    }
}

TEST(GenPasswords, NoRepeatRebuildsAndGivesUpAfterTwoHundred) {
    for (const auto& p : passwords(R"({"mode":"random","count":100,"length":12,"no_repeat":true})"))
        EXPECT_FALSE(has_adjacent_repeat(p.value)) << p.value;
    for (const auto& p : passwords(R"({"count":100,"digit_count":3,"no_repeat":true})"))
        EXPECT_FALSE(has_adjacent_repeat(p.value)) << p.value;

    // Two letters, 200 characters: no rebuild can pass; after the first build and 200
    // rebuilds the last one is returned. A build of one class (the extra "aA") draws one
    // pick, 199 pool characters and 199 shuffle positions.
    struct Counting final : RandomSource {
        SeededRandom inner{3};
        uint64_t draws = 0;
        uint32_t next_u32() override { return ++draws, inner.next_u32(); }
        uint64_t next_u64() override { return ++draws, inner.next_u64(); }
        void fill(uint8_t* out, size_t n) override { inner.fill(out, n); }
    } rng;
    auto pws = passwords(
        R"({"mode":"random","count":2,"length":200,"no_repeat":true,"lower":false,"upper":false,"digits":false,"symbols":false,"extra":"aA"})",
        rng);
    ASSERT_EQ(pws.size(), 2u);
    for (const auto& p : pws) {
        EXPECT_EQ(p.value.size(), 200u);
        EXPECT_TRUE(has_adjacent_repeat(p.value));
    }
    EXPECT_EQ(rng.draws, 2u * 201 * (1 + 199 + 199));
}

}  // namespace
}  // namespace ravn
