#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "brand/brand.h"
#include "brand/rules.h"
#include "text/utf8.h"

namespace ravn {
namespace {

struct Estimate {
    uint64_t count, distinct;
    bool exact, more;
};

// The operation on a JSON request, read as the operation table reads it.
std::string estimate_brands(std::string_view json) {
    return ravn::estimate_brands(read_request(json, kBrandRequest));
}

Estimate estimate(const std::string& request) {
    const std::string text = estimate_brands(request);
    const auto j = nlohmann::json::parse(text);
    // Keys in this order, compact.
    EXPECT_EQ(text.rfind("{\"count\":", 0), 0u) << text;
    EXPECT_NE(text.find(",\"distinct\":"), std::string::npos);
    return {j.at("count").get<uint64_t>(), j.at("distinct").get<uint64_t>(), j.at("exact").get<bool>(),
            j.at("more").get<bool>()};
}

TEST(EstimateBrands, Figures) {
    struct Case {
        const char* request;
        uint64_t count;
        bool exact, more;
    };
    const Case cases[] = {
        // Listed exactly: invented and compound names without keywords.
        {R"({"filter":false,"style":"invented"})", 17060, true, false},
        {R"({"filter":false,"style":"compound"})", 23006, true, false},
        {R"({"filter":false,"style":"mixed"})", 40064, true, false},
        {R"({"filter":false,"style":"keyword"})", 40064, true, false},  // no keyword: both
        {R"({"filter":false,"style":"blend"})", 40064, true, false},    // no blends: both
        {R"({"filter":false,"no_repeat":false,"max_length":0})", 40064, true, false},
        // Every English two-word name with one keyword: 34 + 30 before it, 24 + 78 after.
        {R"({"filter":false,"words":2,"keywords":"coffee"})", 166, false, false},
        {R"({"filter":false,"words":2,"keywords":"coffee","lang":"fr"})", 166, false, false},
        // Nothing is that short.
        {R"({"max_length":3})", 0, true, false},
        {R"({"max_length":3,"words":3})", 0, false, false},
        // Cut at 100000.
        {R"({"words":3,"lang":"uk"})", 100000, false, true},
        {R"({"words":1,"script":"cyr_look"})", 100000, false, true},
    };
    for (const auto& c : cases) {
        const Estimate e = estimate(c.request);
        EXPECT_EQ(e.count, c.count) << c.request;
        EXPECT_EQ(e.exact, c.exact) << c.request;
        EXPECT_EQ(e.more, c.more) << c.request;
        EXPECT_EQ(e.distinct, 0u) << c.request;
    }
}

TEST(EstimateBrands, AcceptanceTestShrinksTheListing) {
    const uint64_t all = estimate(R"({"filter":false})").count;
    // The filter drops a few listed names; no_repeat drops names like Bolllabs or KaLlama;
    // a length limit drops the long ones.
    EXPECT_LT(estimate(R"({})").count, all);
    EXPECT_GT(estimate(R"({})").count, all - 100);
    // Count what no_repeat and max_length keep by hand, from the listing itself.
    uint64_t no_repeat = 0, short_ones = 0;
    std::set<std::string> a, b;
    auto visit = [&](const std::string& n) {
        const std::string low = to_lower_utf8(n);
        bool rep = false;
        for (size_t i = 1; i < low.size(); ++i) rep |= low[i] == low[i - 1];
        if (!rep) a.insert(low);
        if (n.size() <= 8) b.insert(low);
    };
    brand::each_invented(visit);
    brand::each_compound(visit);
    no_repeat = a.size();
    short_ones = b.size();
    EXPECT_EQ(estimate(R"({"filter":false,"no_repeat":true})").count, no_repeat);
    EXPECT_EQ(estimate(R"({"filter":false,"max_length":8})").count, short_ones);
}

TEST(EstimateBrands, SampledFormsAreNeverExact) {
    for (const char* r : {R"({"words":2})", R"({"words":3})", R"({"words":2,"lang":"ru"})",
                          R"({"words":3,"keywords":"кава","lang":"uk"})", R"({"style":"keyword","keywords":"coffee"})"}) {
        const Estimate e = estimate(r);
        EXPECT_FALSE(e.exact) << r;
        EXPECT_GT(e.count, 0u) << r;
    }
}

TEST(EstimateBrands, MixedWithOneKeywordAddsKeywordNames) {
    const Estimate base = estimate(R"({"filter":false})");
    const Estimate one = estimate(R"({"filter":false,"keywords":"coffee"})");
    EXPECT_FALSE(one.exact);
    // A few hundred keyword names on top of the listed ones (30 + 12 + 16 + 140 + 130 + 16
    // forms can make at most 344).
    EXPECT_GT(one.count, base.count + 100);
    EXPECT_LE(one.count, base.count + 344 + 50);
    // The keyword style alone samples only those.
    const Estimate kw = estimate(R"({"filter":false,"style":"keyword","keywords":"coffee"})");
    EXPECT_GT(kw.count, 250u);
    EXPECT_LE(kw.count, 344u + 50u);
}

TEST(EstimateBrands, BlendsAreCountedExactly) {
    const Estimate e = estimate(R"({"words":0,"keywords":"coffee cloud"})");
    EXPECT_TRUE(e.exact);
    EXPECT_FALSE(e.more);
    EXPECT_GT(e.count, 50u);
    EXPECT_GT(e.distinct, 0u);
    EXPECT_LE(e.distinct, e.count);
    // The count is what gen_brands can give: ask for more than there are.
    const Estimate small = estimate(R"({"words":0,"keywords":"coffee cloud","max_length":5})");
    ASSERT_LT(small.count, 100u);
    SeededRandom rng(3);
    const auto names = nlohmann::json::parse(
        gen_brands(read_request(R"({"words":0,"keywords":"coffee cloud","max_length":5,"count":100})",
                                kBrandRequest),
                   rng));
    EXPECT_EQ(names.size(), small.count);
    // The sound keys of those names are the distinct figure.
    std::set<std::string> keys;
    for (const auto& n : names) keys.insert(blend_sound_key(n.get<std::string>()));
    EXPECT_EQ(keys.size(), small.distinct);
}

TEST(EstimateBrands, MixedStyleCountsBlendsOnce) {
    // Two keywords under "mixed": blends, invented, compound and keyword names together.
    const Estimate e = estimate(R"({"filter":false,"keywords":"coffee cloud"})");
    const uint64_t blends = estimate(R"({"filter":false,"words":0,"keywords":"coffee cloud"})").count;
    EXPECT_FALSE(e.exact);
    EXPECT_GT(e.count, 40064 + blends);
    EXPECT_EQ(e.distinct, 0u);
}

TEST(EstimateBrands, SameRequestSameAnswer) {
    for (const char* r : {R"({})", R"({"words":3,"lang":"ru","keywords":"идея"})",
                          R"({"words":0,"keywords":"planet coral wave"})",
                          R"({"script":"cyr_look","no_repeat":true})",
                          R"({"keywords":"coffee cloud","max_length":9})"}) {
        const std::string first = estimate_brands(r);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(estimate_brands(r), first) << r;
    }
    // A request that cannot be read is the default request.
    EXPECT_EQ(estimate_brands("nonsense"), estimate_brands("{}"));
    EXPECT_EQ(estimate_brands(R"({"words":-2})"), estimate_brands("{}"));
}

TEST(EstimateBrands, SoundKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"Corala", "korala"}, {"Korala", "korala"}, {"Lake", "lak"},      {"Bee", "be"},
        {"Cecil", "sesil"},   {"Chaco", "chako"},   {"Rex", "reks"},      {"Rocket", "roket"},
        {"Lacy", "lasy"},     {"Mac", "mak"},       {"Tree", "tr"},       {"Coffee", "kof"},
        {"Exxon", "ekskson"}, {"Tye", "ty"},        {"Maye", "may"},      // y next to a vowel
        {"Kaye", "kay"},      {"Skye", "sky"},      {"Zoe", "zoe"},       // o is a vowel: e stays
        {"", ""},
    };
    for (auto [in, want] : cases) EXPECT_EQ(blend_sound_key(in), want) << in;
}

}  // namespace
}  // namespace ravn
