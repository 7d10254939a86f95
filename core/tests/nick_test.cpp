#include "nick/nick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "text/filter.h"
#include "text/utf8.h"

namespace ravn {
namespace {

using Strings = std::vector<std::string>;

struct Nick {
    std::string value, group;
};

// The operation on a JSON request, read as the operation table reads it.
std::string gen_nicknames(std::string_view json, RandomSource& random) {
    return ravn::gen_nicknames(read_request(json, kNicknameRequest), random);
}

std::vector<Nick> nicks(std::string_view request, uint64_t seed = 1) {
    SeededRandom random(seed);
    std::vector<Nick> out;
    for (const auto& o : nlohmann::json::parse(gen_nicknames(request, random)))
        out.push_back({o.at("value"), o.at("group")});
    return out;
}

std::set<std::string> values(const std::vector<Nick>& list) {
    std::set<std::string> out;
    for (const auto& n : list) out.insert(n.value);
    return out;
}

std::string request(const Strings& parts, const std::string& more = "") {
    return nlohmann::json({{"parts", parts}}).dump().insert(1, more.empty() ? "" : more + ",");
}

TEST(NickTables, VocabularyAndDictionary) {
    auto vocab = nick_vocabulary();
    EXPECT_EQ(vocab.size(), 323u);
    EXPECT_TRUE(std::is_sorted(vocab.begin(), vocab.end()));
    EXPECT_EQ(vocab.front(), "able");
    EXPECT_EQ(nick_dictionary_size(), 2122u);
}

TEST(NickPieces, StemsAndInnerWords) {
    const std::pair<const char*, Strings> stems[] = {
        {"blackthorn", {"black", "blackth"}},
        {"yarema", {"yar", "yarem"}},
        {"zavada", {"zav", "zavad"}},
        {"luna", {"lun"}},
        {"sky", {}},
        {"shasha", {"shash"}},  // sh is one unit: s-h never splits
        {"a", {}},
        {"", {}},
    };
    for (const auto& [w, expected] : stems) EXPECT_EQ(nick_stems(w), expected) << w;
    Strings inner = nick_inner_words("blackthorn");
    std::sort(inner.begin(), inner.end());
    EXPECT_EQ(inner, (Strings{"black", "horn"}));
    EXPECT_EQ(nick_inner_words("luna"), Strings{});  // the word itself does not count
}

TEST(NickPieces, PoolsOfTheExamples) {
    struct Case {
        Strings parts;
        bool mix;
        Strings input, names, extras, anagrams;
        std::string initials;
    } cases[] = {
        {{"Yarema, Zavada, super, cube, sky"},
         true,
         {"yarema", "zavada", "super", "cube", "sky"},
         {"yar", "yarem", "yarema", "zav", "zavad", "zavada"},
         {"cube", "sky", "super"},
         {"dream", "year"},
         "yz"},
        // Cyrillic is transliterated first; splitting at - ; _ and whitespace; a one-letter
        // piece and a repeat drop out; pieces are cut to 16 letters.
        {{"Ярема-Завада;", "a, SUPER_cube\tsky super", "x"},
         true,
         {"yarema", "zavada", "super", "cube", "sky"},
         {"yar", "yarem", "yarema", "zav", "zavad", "zavada"},
         {"cube", "sky", "super"},
         {"dream", "year"},
         "yz"},
        {{"luna"}, false, {"luna"}, {"lun", "luna"}, {}, {}, ""},
    };
    for (const auto& c : cases) {
        SeededRandom random(1);
        NickMaterial m = nick_material(c.parts, c.mix, random);
        EXPECT_EQ(m.input_words, c.input) << c.parts[0];
        EXPECT_EQ(m.name_pool, c.names) << c.parts[0];
        EXPECT_EQ(m.extra_pool, c.extras) << c.parts[0];
        EXPECT_EQ(m.anagram_words, c.anagrams) << c.parts[0];
        EXPECT_EQ(m.initials, c.initials) << c.parts[0];
    }
    SeededRandom random(1);
    EXPECT_EQ(nick_material({"abcdefghijklmnopqrstu"}, false, random).input_words,
              Strings{"abcdefghijklmnop"});
}

TEST(NickPieces, StandInsAndFillUp) {
    const auto vocab = nick_vocabulary();
    auto in_vocab = [&](const std::string& w) {
        return std::binary_search(vocab.begin(), vocab.end(), w);
    };
    // No usable words: four distinct vocabulary words stand in.
    for (const Strings& parts : {Strings{}, Strings{" ,; - _ "}, Strings{"a b c", "!!!"}}) {
        SeededRandom random(3);
        NickMaterial m = nick_material(parts, true, random);
        ASSERT_EQ(m.input_words.size(), 4u);
        EXPECT_EQ(std::set<std::string>(m.input_words.begin(), m.input_words.end()).size(), 4u);
        for (const auto& w : m.input_words) EXPECT_TRUE(in_vocab(w)) << w;
    }
    // luna alone: two pool words, so six vocabulary words join the extra pool with mix_words.
    SeededRandom random(4);
    NickMaterial luna = nick_material({"luna"}, true, random);
    EXPECT_EQ(luna.name_pool, (Strings{"lun", "luna"}));
    EXPECT_EQ(luna.extra_pool.size(), 6u);
    for (const auto& w : luna.extra_pool) EXPECT_TRUE(in_vocab(w)) << w;
}

TEST(GenNicknames, LunaWithAndWithoutMixWords) {
    // Without mix_words only forms of luna come back, and fewer than asked.
    auto alone = nicks(request({"luna"}, R"("count":100,"mix_words":false)"));
    EXPECT_LT(alone.size(), 100u);
    EXPECT_GT(alone.size(), 20u);
    auto v = values(alone);
    for (const char* expected : {"Luna", "Lunix", "Lunazz", "TheLuna", "Anul"})
        EXPECT_TRUE(v.count(expected)) << expected;
    for (const auto& n : alone) {
        const std::string low = to_lower_utf8(n.value);
        EXPECT_TRUE(low.find("lun") != std::string::npos || low == "anul") << n.value;
        EXPECT_EQ(n.group == "anagram" || n.group == "combo", false) << n.value;
    }
    // With mix_words the six vocabulary words make combinations.
    auto mixed = nicks(request({"luna"}, R"("count":50)"));
    EXPECT_EQ(mixed.size(), 50u);
    EXPECT_TRUE(
        std::any_of(mixed.begin(), mixed.end(), [](const Nick& n) { return n.group == "combo"; }));
}

TEST(GenNicknames, ResultRules) {
    const std::string five = request({"Yarema, Zavada, super, cube, sky"}, R"("count":100)");
    std::set<std::string> groups;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        auto list = nicks(five, seed);
        ASSERT_EQ(list.size(), 100u);
        std::set<std::string> lower;
        for (const auto& n : list) {
            EXPECT_TRUE(lower.insert(to_lower_utf8(n.value)).second) << "twice: " << n.value;
            EXPECT_TRUE(is_clean(n.value)) << n.value;
            EXPECT_GE(n.value.size(), 4u);
            EXPECT_LE(n.value.size(), 14u);
        }
        // ZavadaSky and SkyZavada share a recipe: never both.
        EXPECT_FALSE(lower.count("zavadasky") && lower.count("skyzavada"));
        EXPECT_FALSE(lower.count("supercube") && lower.count("cubesuper"));
        for (const auto& n : list) groups.insert(n.group);
    }
    groups.erase("name");
    EXPECT_EQ(groups, (std::set<std::string>{"anagram", "anagram_combo", "blend", "combo",
                                             "initials", "styled"}));
    // Groups render as the examples show.
    auto v = values(nicks(five));
    for (const char* expected : {"YZSuper", "Dream", "Skai", "Kube", "Lunava"})
        if (std::string(expected) != "Lunava") EXPECT_TRUE(v.count(expected)) << expected;
    EXPECT_TRUE(values(nicks(request({"luna", "nava"}, R"("count":100)"))).count("Lunava"));
    auto few =
        nicks(request({"Yarema, Zavada, super, cube, sky"}, R"("count":100,"mix_words":false)"), 7);
    EXPECT_TRUE(
        std::any_of(few.begin(), few.end(), [](const Nick& n) { return n.group == "name"; }));
}

TEST(GenNicknames, Rendering) {
    const std::string words = R"("parts":["Yarema, Zavada, super, cube, sky"],"count":100)";
    // E-mail style: lower case, parts joined by dots, never leet.
    for (const auto& n : nicks("{" + words + R"(,"email":true,"leet":true})")) {
        EXPECT_EQ(n.value, to_lower_utf8(n.value));
        EXPECT_EQ(n.value.find_first_of("0123456789"), std::string::npos) << n.value;
        EXPECT_EQ(n.value.find(".") != std::string::npos,
                  n.group == "combo" || n.group == "anagram_combo" || n.group == "initials" ||
                      (n.group == "styled" && n.value.find('.') != std::string::npos))
            << n.value;
    }
    EXPECT_TRUE(values(nicks("{" + words + R"(,"email":true})")).count("yz.super"));
    // Leet: about 40 % of the values, never the first character.
    int leet = 0;
    for (const auto& n : nicks("{" + words + R"(,"leet":true})")) {
        if (n.value.find_first_of("4310") == std::string::npos) continue;
        ++leet;
        EXPECT_EQ(std::string("4310").find(n.value[0]), std::string::npos) << n.value;
        EXPECT_EQ(n.value.find_first_of("aeioAEIO", 1), std::string::npos) << n.value;
    }
    EXPECT_GT(leet, 20);
    EXPECT_LT(leet, 60);
    // Digit tails: about half, a number 1..99, one of the tail list, or a year 1980..2025.
    int tails = 0;
    for (const auto& n : nicks("{" + words + R"(,"digits":true})")) {
        size_t at = n.value.find_first_of("0123456789");
        if (at == std::string::npos) continue;
        ++tails;
        int number = std::stoi(n.value.substr(at));
        EXPECT_TRUE((number >= 1 && number <= 99) || number == 777 ||
                    (number >= 1980 && number <= 2025))
            << n.value;
    }
    EXPECT_GT(tails, 30);
    EXPECT_LT(tails, 70);
}

TEST(GenNicknames, ExcludeAndPassFour) {
    const std::string words = R"("parts":["Yarema, Zavada, super, cube, sky"],"count":100)";
    auto has_plain = [](const std::vector<Nick>& list, const std::string& plain) {
        return std::any_of(list.begin(), list.end(),
                           [&](const Nick& n) { return to_lower_utf8(n.value) == plain; });
    };
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        const auto plain = nicks("{" + words + "}", seed);
        // Shown values with a digit tail, leet or dots match no plain form: same answer.
        nlohmann::json rendered = nlohmann::json::array(), upper = nlohmann::json::array();
        for (size_t i = 0; i < 20; ++i) {
            std::string v = plain[i].value, low = to_lower_utf8(v), leet = v;
            std::replace(leet.begin() + 1, leet.end(), 'a', '4');
            rendered.push_back(v + "1994");
            if (leet != v) rendered.push_back(leet);
            rendered.push_back(low.substr(0, 3) + "." + low.substr(3));
            std::string up = v;
            for (char& ch : up)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            upper.push_back(up);
        }
        SeededRandom a(seed), b(seed);
        EXPECT_EQ(gen_nicknames("{" + words + R"(,"exclude":)" + rendered.dump() + "}", a),
                  gen_nicknames("{" + words + "}", b));
        // Their plain forms, in any case, keep them out of passes 1 to 3.
        auto shown = values(nicks("{" + words + R"(,"exclude":)" + upper.dump() + "}", seed));
        ASSERT_EQ(shown.size(), 100u);
        for (size_t i = 0; i < 20; ++i) EXPECT_FALSE(shown.count(plain[i].value)) << plain[i].value;
        EXPECT_TRUE(has_plain(nicks("{" + words + "}", seed), to_lower_utf8(plain[0].value)));
    }
    // Everything excluded: pass 4 returns shown values rather than nothing.
    const std::string luna = R"("parts":["luna"],"mix_words":false,"count":100)";
    auto all = nicks("{" + luna + "}");
    nlohmann::json shown = nlohmann::json::array();
    for (const auto& n : all) shown.push_back(n.value);
    auto again = nicks("{" + luna + R"(,"exclude":)" + shown.dump() + "}", 9);
    EXPECT_EQ(values(again), values(all));
    auto one = nicks(
        R"({"parts":["luna"],"mix_words":false,"count":3,"exclude":)" + shown.dump() + "}", 9);
    EXPECT_EQ(one.size(), 3u);
}

// The ranking is built lazily, drawing a candidate's raise only when the selection reaches
// it. With the same raises it must select exactly what ranking every candidate first does.
TEST(GenNicknames, LazyRankingMatchesFullRanking) {
    const std::string paragraph =
        "Olena Marchenko loves mountain hiking with her golden retriever every autumn weekend "
        "photography jazz coffee astronomy chess painting cycling kayaking gardening baking "
        "poetry rainbow thunder velvet harbor lantern meadow crystal falcon shadow winter summer "
        "river forest ocean island canyon desert glacier comet planet rocket pixel matrix";
    const std::string requests[] = {
        request({paragraph}),
        request({paragraph}, R"("count":100,"leet":true,"digits":true)"),
        request({"Yarema, Zavada, super, cube, sky"}, R"("count":100,"exclude":["ZavadaSky"])"),
        request({"luna"}, R"("count":100,"mix_words":false,"exclude":["luna","lunix","anul"])"),
        request({"zz"}, R"("count":5)"),  // nothing survives the gate
    };
    for (uint32_t salt : {1u, 2u, 3u}) {
        // 24-bit raises like random_unit's, from a hash of the candidate's index.
        auto raise = [salt](uint32_t i) {
            uint64_t h = (uint64_t{i} + salt * 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
            return static_cast<float>(8.0 * static_cast<double>(h >> 40) / 16777216.0);
        };
        for (const auto& r : requests) {
            size_t asked_lazy = 0, asked_full = 0;
            auto lazy_raise = [&](uint32_t i) { return ++asked_lazy, raise(i); };
            auto full_raise = [&](uint32_t i) { return ++asked_full, raise(i); };
            SeededRandom a(salt), b(salt);
            const Request read = read_request(r, kNicknameRequest);
            EXPECT_EQ(gen_nicknames_with(read, a, lazy_raise, true),
                      gen_nicknames_with(read, b, full_raise, false))
                << r;
            EXPECT_LE(asked_lazy, asked_full);
            // The paragraph's first 32 words make the pool (longer inputs are cut there):
            // the lazy ranking still asks for well under two thirds of the raises.
            if (r == requests[0]) EXPECT_LT(asked_lazy * 3, asked_full * 2);
        }
    }
}

TEST(GenNicknames, RequestsAndCounts) {
    EXPECT_EQ(nicks("{}").size(), 24u);        // four stand-in words
    EXPECT_EQ(nicks("not json").size(), 24u);  // defaults
    EXPECT_EQ(nicks(request({"luna", "sky"}, R"("count":0)")).size(), 1u);
    EXPECT_EQ(nicks(request({"Yarema Zavada super cube sky"}, R"("count":500)")).size(), 100u);
    // The page's extra keys are skipped.
    SeededRandom a(2), b(2);
    EXPECT_EQ(gen_nicknames(R"({"parts":["luna, sky"],"mode":"words","words":"x"})", a),
              gen_nicknames(R"({"parts":["luna, sky"]})", b));
    // Cyrillic words give the same nicknames as their transliteration.
    SeededRandom c(5), d(5);
    EXPECT_EQ(gen_nicknames(R"({"parts":["Ярема Завада"]})", c),
              gen_nicknames(R"({"parts":["Yarema Zavada"]})", d));
}

}  // namespace
}  // namespace ravn
