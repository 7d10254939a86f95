/*
 * Tests blend from brand/blend.h. The checks are exact scores for a worked pair, the endings used
 * with one keyword and that a keyword is never returned itself. Others cover the 2.5 weight of
 * keyword order, input cleaning, the five-word limit, letter shape rules, sound variants, the
 * vowel test, and identical output on repeated calls. Most tests read results through blend_map,
 * which keys blends by name so single names can be looked up.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "brand/blend.h"

namespace ravn {
namespace {

// emplace keeps the first score if a name appears twice, though NamesAreWellFormed requires each
// name once.
std::map<std::string, double> blend_map(std::vector<std::string> keywords) {
    std::map<std::string, double> out;
    for (auto& b : blend(keywords)) out.emplace(b.name, b.score);
    return out;
}

struct Scored {
    const char* name;
    double score;
};

// Checks only the listed names; other names in `got` are allowed.
void expect_scores(const std::map<std::string, double>& got, std::initializer_list<Scored> want) {
    for (const auto& w : want) {
        auto it = got.find(w.name);
        // ASSERT inside this helper returns from the helper only, so the calling test goes on to
        // its next checks.
        ASSERT_NE(it, got.end()) << w.name;
        EXPECT_NEAR(it->second, w.score, 1e-12) << w.name;
    }
}

TEST(Blend, TwoKeywordsWorkedExample) {
    const auto got = blend_map({"Coffee", "cloud"});
    expect_scores(got, {{"coclo", 0.72},
                        {"cofeclo", 0.72},
                        {"coclud", 0.576},
                        {"coklo", 0.576},
                        {"cofeklo", 0.576},
                        {"koclo", 0.576},
                        {"kofeclo", 0.576},
                        {"clocof", 0.36}});
    // Those are the best names: nothing scores above 0.72.
    double best = 0;
    // best starts at 0, which works because every score is positive.
    for (const auto& [name, score] : got) best = std::max(best, score);
    EXPECT_NEAR(best, 0.72, 1e-12);
}

TEST(Blend, SingleKeywordTakesNameEndings) {
    const auto got = blend_map({"coffee"});
    expect_scores(got, {{"cofex", 1.0},
                        {"cofix", 1.0},
                        {"cofon", 1.0},
                        {"cofora", 1.0},
                        {"cofo", 0.9},
                        {"cofa", 0.9},
                        {"kofex", 0.8}});
    // Every name is a piece of coffee (beginnings of coffee or koffee, a beginning joined
    // to the last syllable e, the endings fee and ffee) followed by one of the endings.
    const std::vector<std::string> pieces = {"co", "cof", "coff", "coffe", "coffee", "ko",
                                             "kof", "koff", "koffe", "koffee", "cofe", "kofe",
                                             "ce", "ke", "fee", "ffee"};
    const char* endings[] = {"o", "a", "ex", "ix", "on", "io", "ora", "ova", "is", "um", "ify", "ly"};
    for (const auto& [name, score] : got) {
        bool ok = false;
        // Every name must equal some piece joined to some ending; one match is enough.
        for (const auto& p : pieces)
            for (std::string e : endings) ok |= name == p + e;
        EXPECT_TRUE(ok) << name;
    }
}

TEST(Blend, NeverReturnsAKeywordItself) {
    // coff + ex would spell the keyword itself.
    EXPECT_EQ(blend_map({"coffex"}).count("coffex"), 0u);
    // The single keyword must still yield other names, so exclusion does not empty the result.
    EXPECT_GT(blend_map({"coffex"}).size(), 0u);
    // plan + et, or pl + anet, would rebuild planet.
    EXPECT_EQ(blend_map({"planet", "coral"}).count("planet"), 0u);
}

TEST(Blend, KeywordOrderWeighsTwoAndAHalfTimes) {
    const auto ab = blend_map({"coffee", "cloud"});
    const auto ba = blend_map({"cloud", "coffee"});
    // The same blend scores 2.5 times higher when its first piece comes from the first keyword:
    // coclo is 0.72 with coffee first, so 0.288 with cloud first.
    EXPECT_NEAR(ab.at("coclo") / ba.at("coclo"), 2.5, 1e-12);
    EXPECT_NEAR(ba.at("clocof") / ab.at("clocof"), 2.5, 1e-12);
}

TEST(Blend, Cleaning) {
    const auto base = blend(std::vector<std::string>{"coffee"});
    struct Case {
        std::vector<std::string> keywords;
        size_t same_as_coffee;  // 1: same result as the single keyword coffee; 0: empty
    };
    const Case cases[] = {
        {{"Coffee", "coffee!"}, 1},       // case and non-letters make no new word
        {{"COF-FEE"}, 1},
        {{"coffee", "x"}, 1},            // one letter is ignored
        {{"coffee", "кава", "2024"}, 1},  // Cyrillic and digits clean to nothing
        {{"x", "42", "кава"}, 0},
        {{}, 0},
    };
    for (const auto& c : cases) {
        const auto got = blend(c.keywords);
        if (c.same_as_coffee) {
            // Only cases marked 1 reach keywords[0], and each of those has at least one keyword.
            ASSERT_EQ(got.size(), base.size()) << c.keywords[0];
            for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].name, base[i].name);
        } else {
            EXPECT_TRUE(got.empty());
        }
    }
}

TEST(Blend, OnlyTheFirstFiveWordsCount) {
    const std::vector<std::string> five = {"amber", "delta", "coral", "orbit", "ultra"};
    auto six = five;
    six.push_back("zebra");
    const auto a = blend(five), b = blend(six);
    ASSERT_EQ(a.size(), b.size());
    // Equal sizes together with no zeb piece show the sixth word is dropped entirely.
    for (const auto& x : b) EXPECT_EQ(x.name.find("zeb"), std::string::npos) << x.name;
}

TEST(Blend, NamesAreWellFormed) {
    for (const std::vector<std::string>& kws :
         {std::vector<std::string>{"planet", "coral"}, {"Tsunami", "phoenix", "quickwater"},
          {"shchuka", "zhuk", "khan"}, {"coffee"}, {"strength", "yoyo"}}) {
        const auto got = blend(kws);
        ASSERT_FALSE(got.empty());
        std::string prev;
        for (const auto& b : got) {
            // prev starts empty and comparison is strict, so names must rise in byte order with no
            // repeats.
            EXPECT_GT(b.name, prev);  // ascending byte order, each name once
            prev = b.name;
            EXPECT_GE(b.name.size(), 4u);
            EXPECT_LE(b.name.size(), 12u);
            EXPECT_GT(b.score, 0);
            int vowels = 0, vrun = 0, crun = 0;
            for (size_t i = 0; i < b.name.size(); ++i) {
                ASSERT_TRUE(b.name[i] >= 'a' && b.name[i] <= 'z') << b.name;
                if (blend_vowel_at(b.name, i)) {
                    ++vowels;
                    crun = 0;
                    EXPECT_LT(++vrun, 3) << b.name;
                } else {
                    vrun = 0;
                    // An h after s, c, z, p, t or k does not count toward the consonant run and
                    // does not reset it. Any other run stays at most 3 consonants, and vowel runs
                    // stay at most 2.
                    const bool dh = b.name[i] == 'h' && i > 0 && std::string("sczptk").find(b.name[i - 1]) != std::string::npos;
                    if (!dh) EXPECT_LT(++crun, 4) << b.name;
                }
            }
            EXPECT_GE(vowels, 2) << b.name;
        }
    }
}

TEST(Blend, SoundVariants) {
    // Tsunami: ts -> c gives cunami (0.8); its soft variant sunami (0.9), hard kunami (0.8).
    const auto ts = blend_map({"tsunami", "lake"});
    // Either a full-piece or a short-piece blend of sunami is accepted.
    EXPECT_TRUE(ts.count("sunlake") || ts.count("sulak")) << "soft variant pieces missing";
    // phoenix: ph -> f (0.9) gives the piece foe...; ks-like x stays.
    const auto ph = blend_map({"phoenix", "lake"});
    bool has_f = false;
    // n[0] relies on names being non-empty, as the well-formed test checks at least 4 letters.
    for (const auto& [n, s] : ph) has_f |= n[0] == 'f';
    EXPECT_TRUE(has_f);
    // w -> v (0.6).
    const auto w = blend_map({"water", "lake"});
    EXPECT_TRUE(w.count("vatlake") || w.count("valake")) << "w -> v variant missing";
}

TEST(Blend, VowelTest) {
    struct Case {
        const char* word;
        size_t at;
        bool vowel;
    };
    const Case cases[] = {
        {"cat", 1, true},  {"cat", 0, false}, {"yoyo", 0, false}, {"myth", 1, true},
        {"sky", 2, true},  {"day", 2, false}, {"ya", 0, false},   {"y", 0, true},
        {"yb", 0, true},
    };
    for (const auto& c : cases) EXPECT_EQ(blend_vowel_at(c.word, c.at), c.vowel) << c.word << c.at;
}

TEST(Blend, IsPure) {
    const std::vector<std::string> kws = {"planet", "coral", "wave"};
    const auto a = blend(kws), b = blend(kws);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        // Scores are compared exactly, not with a tolerance, so repeated calls must give
        // bit-identical doubles.
        EXPECT_EQ(a[i].score, b[i].score);
    }
}

}  // namespace
}  // namespace ravn
