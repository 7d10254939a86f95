#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "brand/blend.h"
#include "brand/brand.h"
#include "brand/rules.h"
#include "text/filter.h"
#include "text/scripts.h"
#include "text/utf8.h"

namespace ravn {
namespace {

std::vector<std::string> brands(const std::string& request, uint64_t seed = 1) {
    SeededRandom rng(seed);
    const auto j = nlohmann::json::parse(gen_brands(read_request(request, kBrandRequest), rng));
    return j.get<std::vector<std::string>>();
}

// Names over several seeded batches, for properties that hold for every name.
std::vector<std::string> many(const std::string& request, int batches = 20) {
    std::vector<std::string> all;
    for (int s = 1; s <= batches; ++s)
        for (auto& n : brands(request, s)) all.push_back(std::move(n));
    return all;
}

std::set<std::string> listed(bool invented) {
    std::set<std::string> out;
    auto add = [&](const std::string& n) { out.insert(n); };
    if (invented)
        brand::each_invented(add);
    else
        brand::each_compound(add);
    return out;
}

bool all_distinct_folded(const std::vector<std::string>& names) {
    std::set<std::string> seen;
    for (const auto& n : names)
        if (!seen.insert(to_lower_utf8(n)).second) return false;
    return true;
}

TEST(GenBrands, CountIsClamped) {
    struct Case {
        const char* request;
        size_t want;
    };
    const Case cases[] = {
        {R"({"count":0})", 1},   {R"({"count":1})", 1},    {R"({"count":500})", 100},
        {R"({})", 10},           {R"({"count":-1})", 10},  // invalid: the defaults as a whole
        {R"({"count":12,"count":3})", 10},                  // a repeated key is invalid too
        {"not json", 10},
    };
    for (const auto& c : cases) EXPECT_EQ(brands(c.request).size(), c.want) << c.request;
}

TEST(GenBrands, DefaultMixesInventedAndCompoundNames) {
    const auto invented = listed(true), compound = listed(false);
    size_t n_invented = 0, n_compound = 0;
    for (int s = 1; s <= 20; ++s) {
        const auto names = brands(R"({"count":100})", s);
        ASSERT_EQ(names.size(), 100u);
        EXPECT_TRUE(all_distinct_folded(names));
        for (const auto& n : names) {
            const bool i = invented.count(n), c = compound.count(n);
            EXPECT_TRUE(i || c) << n;
            n_invented += i;
            n_compound += c;
        }
    }
    // A fair coin between the two kinds: 2000 names, each kind about 1000.
    EXPECT_GT(n_invented, 850u);
    EXPECT_GT(n_compound, 850u);
}

TEST(GenBrands, StylesKeepToTheirKind) {
    const auto invented = listed(true), compound = listed(false);
    for (const auto& n : many(R"({"count":50,"style":"invented"})", 5)) EXPECT_TRUE(invented.count(n)) << n;
    for (const auto& n : many(R"({"count":50,"style":"compound"})", 5)) EXPECT_TRUE(compound.count(n)) << n;
    // "keyword" without keywords falls back to invented and compound names.
    for (const auto& n : many(R"({"count":50,"style":"keyword"})", 5))
        EXPECT_TRUE(invented.count(n) || compound.count(n)) << n;
}

TEST(GenBrands, KeywordNamesOfASingleKeyword) {
    const auto names = many(R"({"count":100,"style":"keyword","keywords":"coffee","filter":false})");
    std::set<std::string> got(names.begin(), names.end());
    for (const auto& n : names) EXPECT_NE(n.find("Cof"), std::string::npos) << n;
    // Forms 0, 1, 3, 4, and the stem and head with short endings.
    for (const char* want : {"CoffeeLabs", "NeoCoffee", "GoldenCoffee", "CoffeeHarbor", "Coffify",
                             "Coffable", "Cofex", "Cofo"})
        EXPECT_TRUE(got.count(want)) << want;
    // Form 5 needs two keywords: never CoffeeCoffee.
    EXPECT_FALSE(got.count("CoffeeCoffee"));
}

TEST(GenBrands, KeywordPairsNeedTwoKeywords) {
    const auto names = many(R"({"count":100,"style":"keyword","keywords":"coffee cloud","filter":false})");
    std::set<std::string> got(names.begin(), names.end());
    EXPECT_TRUE(got.count("CoffeeCloud"));
    EXPECT_TRUE(got.count("CloudCoffee"));
    EXPECT_FALSE(got.count("CoffeeCoffee"));
    EXPECT_TRUE(got.count("Cloudify"));  // stem of Cloud is Cloud
}

TEST(GenBrands, StemAndHead) {
    const std::pair<const char*, const char*> stems[] = {
        {"Coffee", "Coff"}, {"Cloud", "Cloud"}, {"Rio", "Rio"}, {"Kava", "Kav"},
        {"Aaa", "Aaa"},     {"TeaY", "TeaY"},   {"Brie", "Brie"}, {"Hello", "Hell"},
    };
    for (auto [k, want] : stems) EXPECT_EQ(brand::keyword_stem(k), want) << k;
    const std::pair<const char*, const char*> heads[] = {
        {"Coffee", "Cof"}, {"Travelling", "Trave"}, {"Ab", "Ab"}, {"Kava", "Kav"},
        {"Kavarnia", "Kava"},
    };
    for (auto [k, want] : heads) EXPECT_EQ(brand::keyword_head(k), want) << k;
}

TEST(GenBrands, KeywordLists) {
    struct Case {
        const char* text;
        brand::Lang lang;
        std::vector<std::string> latin, phrase;
    };
    const Case cases[] = {
        {"coffee, cloud / кава", brand::Lang::en, {"Coffee", "Cloud", "Kava"}, {"Coffee", "Cloud", "Kava"}},
        {"coffee, cloud / кава", brand::Lang::uk, {"Coffee", "Cloud", "Kava"}, {"coffee", "cloud", "кава"}},
        {"a b ,,, x", brand::Lang::en, {}, {}},
        {"ЯГОДА\u00a0мед\u3000MEd", brand::Lang::ru, {"Yagoda", "Med", "Med"}, {"ЯГОДА", "мед", "MEd"}},
        {"я ю", brand::Lang::uk, {"Ya", "Yu"}, {}},  // transliterations of 2 letters stay
        {"", brand::Lang::uk, {}, {}},
    };
    for (const auto& c : cases) {
        const auto kw = brand::split_keywords(c.text, c.lang);
        EXPECT_EQ(kw.latin, c.latin) << c.text;
        EXPECT_EQ(kw.phrase, c.phrase) << c.text;
    }
}

TEST(GenBrands, CyrillicKeyword) {
    for (const auto& n : many(R"({"count":30,"style":"keyword","keywords":"кава","filter":false})", 5))
        EXPECT_NE(n.find("Kav"), std::string::npos) << n;
    bool quoted = false;
    for (const auto& n : many(R"({"count":30,"words":2,"lang":"uk","keywords":"кава"})", 5)) {
        EXPECT_TRUE(n.find("кава") != std::string::npos || n.find("Кава") != std::string::npos) << n;
        quoted |= n.find("«Кава»") != std::string::npos;
    }
    EXPECT_TRUE(quoted);
}

TEST(GenBrands, SameAnswerWhenARequestChangesNothing) {
    // Pairs of requests that must draw the very same batch from the same seed.
    const std::pair<const char*, const char*> pairs[] = {
        {R"({"keywords":"a, b"})", R"({})"},                                  // keywords fall away
        {R"({"style":"blend","keywords":"planet coral"})", R"({"words":0,"keywords":"planet coral"})"},
        {R"({"words":2,"script":"cyr_look"})", R"({"words":2})"},             // cyr_look needs words 1
        {R"({"words":3,"script":"cyr_look","lang":"uk"})", R"({"words":3,"lang":"uk"})"},
        {R"({"script":"no_cyr","keywords":"coffee"})", R"({"keywords":"coffee"})"},
        {R"({"words":7})", R"({"words":3})"},
        {R"({"words":2,"lang":"de"})", R"({"words":2})"},
        {R"({"style":"fancy"})", R"({"style":"mixed"})"},
        {R"({"count":-1,"words":2})", R"({})"},
    };
    for (auto [a, b] : pairs)
        for (uint64_t seed : {1, 2, 3}) EXPECT_EQ(brands(a, seed), brands(b, seed)) << a;
}

TEST(GenBrands, BlendsAloneInRankedOrder) {
    std::set<std::string> blends;
    for (const auto& b : blend(std::vector<std::string>{"Planet", "Coral"})) blends.insert(brand::capitalise(b.name));
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        const auto names = brands(R"({"words":0,"keywords":"planet coral","count":100})", seed);
        ASSERT_EQ(names.size(), 100u);
        for (const auto& n : names) EXPECT_TRUE(blends.count(n)) << n;
    }
    // The list runs out: only names of at most 5 letters pass, and there are fewer than 100.
    const auto short_ones = brands(R"({"words":0,"keywords":"planet coral","count":100,"max_length":5})");
    size_t available = 0;
    for (const auto& b : blends) available += b.size() <= 5;
    EXPECT_EQ(short_ones.size(), std::min<size_t>(available, 100));
    EXPECT_LT(short_ones.size(), 100u);
    for (const auto& n : short_ones) EXPECT_LE(n.size(), 5u);
}

TEST(GenBrands, RankingIsWeightedByScore) {
    // The first name of the ranked list is a draw weighted by score^1.5: the share of
    // batches that open with one of the best-scored blends matches that weight.
    const std::vector<Blend> all = blend(std::vector<std::string>{"Coffee", "Cloud"});
    std::set<std::string> top;
    double top_weight = 0, total_weight = 0;
    for (const auto& b : all) {
        const double w = std::pow(b.score, 1.5);
        total_weight += w;
        if (b.score >= 0.5) {
            top.insert(brand::capitalise(b.name));
            top_weight += w;
        }
    }
    const double p = top_weight / total_weight;
    const int n = 600;
    int first_is_top = 0;
    for (uint64_t seed = 1; seed <= n; ++seed)
        first_is_top += top.count(brands(R"({"words":0,"keywords":"coffee cloud","count":1})", seed)[0]);
    const double sigma = std::sqrt(n * p * (1 - p));
    EXPECT_NEAR(first_is_top, n * p, 4 * sigma);
    // Far above the share of top names among all names, which a plain shuffle would give.
    EXPECT_GT(p, 3.0 * top.size() / all.size());
}

TEST(GenBrands, MixedStyleMixesInBlends) {
    std::set<std::string> blends;
    for (const auto& b : blend(std::vector<std::string>{"Coffee", "Cloud"})) blends.insert(brand::capitalise(b.name));
    size_t from_blends = 0, total = 0;
    for (const auto& n : many(R"({"count":100,"keywords":"coffee cloud"})", 10)) {
        from_blends += blends.count(n);
        ++total;
    }
    // About 35 % of the candidates are blends (some keyword names are blends too).
    EXPECT_GT(from_blends * 100, total * 25);
    EXPECT_LT(from_blends * 100, total * 50);
}

TEST(GenBrands, LookAlikeNames) {
    const auto names = many(R"({"count":50,"script":"cyr_look"})", 10);
    std::set<std::string> got(names.begin(), names.end());
    size_t short_words = 0;
    for (const auto& n : names) {
        EXPECT_EQ(n.find_first_not_of("ABCEHIKMOPTX"), std::string::npos) << n;
        EXPECT_GE(n.size(), 4u) << n;
        short_words += n.size() <= 7;
    }
    EXPECT_GT(short_words, 0u);
    // Two words of the look-alike list occur (KOT + MOPE); "blend" under cyr_look too.
    bool pair = false;
    for (const auto& n : got) pair |= n == "KOTMOPE" || n.size() >= 8;
    EXPECT_TRUE(pair);
    for (const auto& n : many(R"({"count":20,"script":"cyr_look","style":"blend","keywords":"planet coral"})", 3))
        EXPECT_EQ(n.find_first_not_of("ABCEHIKMOPTX"), std::string::npos) << n;
}

TEST(GenBrands, EnglishPhrases) {
    const auto spaced = many(R"({"count":50,"words":3})", 10);
    std::set<std::string> got(spaced.begin(), spaced.end());
    bool of = false, amp = false;
    for (const auto& n : spaced) {
        EXPECT_EQ(std::count(n.begin(), n.end(), ' '), 2) << n;
        of |= n.find(" of ") != std::string::npos;
        const auto at = n.find(" & ");
        if (at != std::string::npos) {
            amp = true;
            EXPECT_NE(n.substr(0, at), n.substr(at + 3)) << n;  // two different nouns
        }
    }
    EXPECT_TRUE(of && amp);
    bool and_word = false, of_word = false;
    for (const auto& n : many(R"({"count":50,"words":3,"joined":true})", 10)) {
        EXPECT_EQ(n.find(' '), std::string::npos) << n;
        EXPECT_EQ(n.find('&'), std::string::npos) << n;
        and_word |= n.find("And") != std::string::npos;
        of_word |= n.find("Of") != std::string::npos;
    }
    EXPECT_TRUE(and_word && of_word);
    for (const auto& n : many(R"({"count":30,"words":2,"keywords":"coffee"})", 5)) {
        EXPECT_EQ(std::count(n.begin(), n.end(), ' '), 1) << n;
        EXPECT_NE(n.find("Coffee"), std::string::npos) << n;
    }
}

TEST(GenBrands, AcceptanceTest) {
    for (const auto& n : many(R"({"count":100,"max_length":6})", 5)) EXPECT_LE(utf8_length(n), 6u) << n;
    for (const auto& n : many(R"({"count":50,"words":2,"lang":"ru","max_length":12})", 5))
        EXPECT_LE(utf8_length(n), 12u) << n;
    for (const auto& n : many(R"({"count":100,"no_repeat":true})", 5)) EXPECT_FALSE(has_adjacent_repeat(n)) << n;
    // A keyword that is itself a blocked stem: the filter keeps every name clean,
    // without it the keyword shows.
    bool rude = false;
    for (const auto& n : many(R"({"count":30,"style":"keyword","keywords":"porn"})", 5)) EXPECT_TRUE(is_clean(n)) << n;
    for (const auto& n : many(R"({"count":30,"style":"keyword","keywords":"porn","filter":false})", 5))
        rude |= !is_clean(n);
    EXPECT_TRUE(rude);
    // A limit nothing meets gives an empty batch, not an endless loop.
    EXPECT_TRUE(brands(R"({"count":100,"max_length":3})").empty());
}

TEST(GenBrands, FoldIsFullLowerCasing) {
    // Every character of the Cyrillic block and of Latin-1, each alone and inside a name.
    for (char32_t c = 0x20; c < 0x530; ++c) {
        if (c >= 0x7F && c < 0xA0) continue;
        std::string one;
        utf8_append(one, c);
        const std::string name = "Ab" + one + "«Z»";
        EXPECT_EQ(brand::fold(name), to_lower_utf8(name)) << static_cast<uint32_t>(c);
    }
    EXPECT_EQ(brand::fold("ЯГОДА Ґанок ЄІЇ Ёж"), "ягода ґанок єії ёж");
    // The most a text can grow: each malformed byte becomes U+FFFD, three bytes; Ⱥ (two
    // bytes) lowers to ⱥ (three).
    for (const std::string name : {"\xff\xfe\x80\xc0", "ȺȺȺ", "a\xffȺ"})
        EXPECT_EQ(brand::fold(name), to_lower_utf8(name));
    EXPECT_EQ(brand::fold("\xff\xff"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(GenBrands, NeverTwoNamesEqualInLowerCase) {
    // Keywords differing in case, many names wanted.
    for (const char* r : {R"({"count":100,"keywords":"Sky SKY sky","style":"keyword","filter":false})",
                          R"({"count":100,"words":2,"lang":"uk","keywords":"Кава КАВА"})",
                          R"({"count":100,"words":0,"keywords":"coffee cloud"})"})
        for (uint64_t s = 1; s <= 5; ++s) EXPECT_TRUE(all_distinct_folded(brands(r, s))) << r;
}

}  // namespace
}  // namespace ravn
