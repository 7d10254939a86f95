/*
 * Tests the phrase helpers: gendered adjective endings for Ukrainian and Russian, a keyword's
 * gender read from its last character, capitalisation of a phrase, and the phrase builder. The
 * builder tests draw many names from one seeded generator and collect the distinct ones. Each test
 * then checks that certain expected names appear among them and that no drawn name breaks gender
 * agreement. Each draw also checks that the one-off build_phrase matches a PhraseBuilder given the
 * same seed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "brand/phrase.h"
#include "text/utf8.h"

namespace ravn {
namespace {

// Short aliases so the case tables stay on a few lines.
constexpr Gender M = Gender::masculine, F = Gender::feminine, N = Gender::neuter,
                 P = Gender::plural;

TEST(Inflect, Ukrainian) {
    struct Case {
        const char* adj;
        Gender g;
        const char* want;
    };
    // Hard stems (-ий to -а, -е, -і) and soft stems (-ій to -я, -є, -і); a masculine request
    // returns the word unchanged.
    const Case cases[] = {
        {"новий", F, "нова"},   {"новий", N, "нове"},   {"новий", P, "нові"},
        {"новий", M, "новий"},  {"синій", F, "синя"},   {"синій", N, "синє"},
        {"синій", P, "сині"},   {"вечірній", F, "вечірня"},
        {"ий", F, "ий"},        // fewer than 3 characters: unchanged
        {"тихо", F, "тихо"},    // an ending the rule does not know
        {"", P, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inflect_adjective(c.adj, c.g, PhraseLang::uk), c.want) << c.adj;
}

TEST(Inflect, Russian) {
    struct Case {
        const char* adj;
        Gender g;
        const char* want;
    };
    // The expected forms show the letter before the ending matters: after г, к, х, ж or ш the
    // plural is -ие (большие, тихие), and after ж or ш the neuter is -ее (свежее, хорошее).
    const Case cases[] = {
        {"новый", F, "новая"},     {"новый", N, "новое"},     {"новый", P, "новые"},
        {"золотой", F, "золотая"}, {"золотой", N, "золотое"}, {"золотой", P, "золотые"},
        {"большой", P, "большие"}, {"городской", P, "городские"},
        {"синий", F, "синяя"},     {"синий", N, "синее"},     {"синий", P, "синие"},
        {"тихий", F, "тихая"},     {"тихий", N, "тихое"},     {"тихий", P, "тихие"},
        {"свежий", F, "свежая"},   {"свежий", N, "свежее"},   {"свежий", P, "свежие"},
        {"лёгкий", N, "лёгкое"},   {"хороший", F, "хорошая"}, {"хороший", N, "хорошее"},
        {"новый", M, "новый"},     {"ый", F, "ый"},           {"мама", F, "мама"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inflect_adjective(c.adj, c.g, PhraseLang::ru), c.want) << c.adj;
}

TEST(KeywordGender, ByLastCharacter) {
    // а and я give feminine in either letter case, о, е and є give neuter, і, и and ы give plural,
    // and anything else gives masculine, including Latin letters, a trailing digit and the empty
    // string.
    const std::pair<const char*, Gender> cases[] = {
        {"кава", F},  {"ідея", F},  {"КАВА", F},  {"море", N}, {"село", N}, {"сяйво", N},
        {"Моє", N},   {"ключі", P}, {"сети", P},  {"мы", P},   {"дім", M},  {"coffee", M},
        {"кава1", M}, {"", M},
    };
    for (auto [kw, g] : cases) EXPECT_EQ(keyword_gender(kw), g) << kw;
}

TEST(Capitals, StartAndAfterGuillemet) {
    // Only the phrase's first letter and the first letter after each « are raised; characters in
    // between, and every other letter, keep their case.
    const std::pair<const char*, const char*> cases[] = {
        {"студія «кава»", "Студія «Кава»"},
        {"агенція «тиха кава»", "Агенція «Тиха кава»"},
        {"«  \"кава»", "«  \"Кава»"},       // non-letters are passed over
        {"42 кава", "42 Кава"},
        {"кава і море", "Кава і море"},      // nothing else changes
        {"КаВа Плюс", "КаВа Плюс"},
        {"coffee «BAR»", "Coffee «BAR»"},
        {"", ""},
    };
    for (auto [in, want] : cases) EXPECT_EQ(capitalise_phrase(in), want) << in;
}

// Draws n names from one seeded generator and returns the distinct ones, so count() only shows
// that a shape appeared at least once in n draws.
std::set<std::string> draw_many(std::vector<std::string> keywords, unsigned w, PhraseLang lang,
                                int n, uint64_t seed = 7) {
    SeededRandom rng(seed);
    const PhraseBuilder builder(lang);
    std::set<std::string> out;
    for (int i = 0; i < n; ++i) out.insert(builder.build(rng, keywords, w));
    // The one-off form draws the same names.
    SeededRandom a(seed + 1), b(seed + 1);
    // Both generators start from the same seed, so a single draw from each must give the same
    // name.
    EXPECT_EQ(build_phrase(a, keywords, w, lang), builder.build(b, keywords, w));
    return out;
}

TEST(BuildPhrase, UkrainianShapesWithKeyword) {
    // With w = 2 the expected names are two words long, and with w = 3 three words long.
    const auto two = draw_many({"кава"}, 2, PhraseLang::uk, 20000);
    for (const char* want : {"Нова кава", "Синя кава", "Кава Плюс", "Студія «Кава»"})
        EXPECT_TRUE(two.count(want)) << want;
    const auto three = draw_many({"кава"}, 3, PhraseLang::uk, 40000);
    for (const char* want : {"Свіжа синя кава", "Агенція «Тиха кава»", "Кава і море"})
        EXPECT_TRUE(three.count(want)) << want;
    // The feminine keyword never gets a masculine or neuter adjective.
    for (const auto* set : {&two, &three})
        for (const auto& s : *set) {
            // "ий " would be a masculine adjective before a following word, and "е кава" a neuter
            // one before the keyword.
            EXPECT_EQ(s.find("ий "), std::string::npos) << s;
            EXPECT_EQ(s.find("е кава"), std::string::npos) << s;
        }
}

TEST(BuildPhrase, UkrainianShapesWithoutKeyword) {
    const auto two = draw_many({}, 2, PhraseLang::uk, 40000);
    for (const char* want : {"Синє море", "Студія «Маяк»", "Вовк Медіа", "Нові технології"})
        EXPECT_TRUE(two.count(want)) << want;
    const auto three = draw_many({}, 3, PhraseLang::uk, 60000);
    EXPECT_TRUE(three.count("Маяк і зірка"));
    for (const auto& s : three) {
        // Two nouns joined by the conjunction are never the same noun.
        const auto at = s.find(" і ");
        // Quoted names such as Агенція «…» are skipped; only plain "noun і noun" names are
        // compared.
        if (at != std::string::npos && s.find("«") == std::string::npos) {
            // The first noun is lower-cased because it opens the name and was capitalised; the
            // second is compared as drawn.
            std::string a = to_lower_utf8(s.substr(0, at)), b = s.substr(at + std::string(" і ").size());
            EXPECT_NE(a, b) << s;
        }
    }
}

TEST(BuildPhrase, RussianAgreement) {
    const auto two = draw_many({}, 2, PhraseLang::ru, 40000);
    for (const char* want : {"Новые технологии", "Синее море", "Тихая река", "Студия «Маяк»"})
        EXPECT_TRUE(two.count(want)) << want;
    for (const auto& s : two) {
        // Russian море is neuter, so its adjective must end in -ое or -ее.
        if (s.ends_with(" море")) EXPECT_TRUE(s.find("ое море") != std::string::npos ||
                                              s.find("ее море") != std::string::npos) << s;
        if (s.ends_with(" технологии"))
            EXPECT_TRUE(s.find("ые ") != std::string::npos || s.find("ие ") != std::string::npos) << s;
    }
    // идея is feminine, so a quoted name must end in -ая or -яя before идея».
    const auto three = draw_many({"идея"}, 3, PhraseLang::ru, 30000);
    EXPECT_TRUE(three.count("Идея и море"));
    for (const auto& s : three)
        if (s.find("«") != std::string::npos)
            EXPECT_TRUE(s.find("ая идея»") != std::string::npos || s.find("яя идея»") != std::string::npos) << s;
}

TEST(BuildPhrase, KeywordKeepsItsLetters) {
    const auto got = draw_many({"CoffeeHUB"}, 2, PhraseLang::uk, 3000);
    bool quoted = false;
    for (const auto& s : got) {
        // The keyword keeps its mixed case wherever it appears in the name.
        EXPECT_NE(s.find("CoffeeHUB"), std::string::npos) << s;
        quoted |= s.find("«CoffeeHUB»") != std::string::npos;
        // A Latin keyword agrees as a masculine noun.
        if (s.ends_with(" CoffeeHUB")) EXPECT_TRUE(s.find("ий CoffeeHUB") != std::string::npos ||
                                                   s.find("ій CoffeeHUB") != std::string::npos) << s;
    }
    EXPECT_TRUE(quoted);
    // Only the first letter of a lower-case keyword is raised when it opens the name.
    const auto low = draw_many({"кАВА"}, 2, PhraseLang::uk, 3000);
    // The keyword's first letter is raised where it opens the name; its other letters keep their
    // case, giving КАВА.
    EXPECT_TRUE(low.count("КАВА Плюс"));
    EXPECT_TRUE(low.count("Студія «КАВА»"));
}

TEST(BuildPhrase, EveryKeywordIsUsed) {
    // All three keywords appear as the opener of "… Плюс", so the builder draws from every keyword
    // and not just the first.
    const auto got = draw_many({"кава", "чай", "море"}, 2, PhraseLang::uk, 3000);
    for (const char* kw : {"Кава Плюс", "Чай Плюс", "Море Плюс"}) EXPECT_TRUE(got.count(kw)) << kw;
}

}  // namespace
}  // namespace ravn
