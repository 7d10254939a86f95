// The estimator's Russian and Ukrainian matchers: what each finds, how it is priced next to
// the package's own figures, and that passwords without such patterns are left alone (the
// comparison with the reference over the whole corpus is in strength_reference.test.js).
#include <gtest/gtest.h>

#include <string>

#include "password/strength/estimator.h"
#include "text/scripts.h"
#include "text/utf8.h"

namespace ravn::zxcvbn {
namespace {

Estimate est(const std::string& password) { return estimate(utf8_decode(password), {}, 2026); }

struct Found {
    const char* password;
    Pattern pattern;
    Dictionary dictionary;  // dictionary and layout matches
    int graph;              // keyboard matches
    bool l33t, reversed, transliterated;
};

TEST(CyrillicMatching, FindsEachKindAsTheWholePassword) {
    constexpr auto D = Pattern::dictionary, L = Pattern::layout, S = Pattern::spatial;
    const Found cases[] = {
        // the Russian and Ukrainian lists: case, reversal, l33t and look-alikes, Ukrainian letters
        {"привет", D, Dictionary::russian, 0, false, false, false},
        {"ПРИВЕТ", D, Dictionary::russian, 0, false, false, false},
        {"тевирп", D, Dictionary::russian, 0, false, true, false},
        {"п@р0ль", D, Dictionary::russian, 0, true, false, false},
        {"пpивет", D, Dictionary::russian, 0, false, false, false},  // Latin p
        {"привіт", D, Dictionary::ukrainian, 0, false, false, false},
        {"привит", D, Dictionary::ukrainian, 0, false, false, false},  // і written as и
        {"кохання", D, Dictionary::pet_names, 0, false, false, false},  // ranked there best
        // Latin spellings, by the core's transliteration
        {"privet", D, Dictionary::russian, 0, false, false, true},
        {"kokhannya", D, Dictionary::pet_names, 0, false, false, true},
        // the spellings people type, names and pet names
        {"kohannya", D, Dictionary::pet_names, 0, false, false, true},
        {"ljubov", D, Dictionary::first_names, 0, false, false, true},  // любовь, a name too
        {"zaika", D, Dictionary::pet_names, 0, false, false, true},
        {"maxim", D, Dictionary::first_names, 0, false, false, true},
        {"dmitry", D, Dictionary::first_names, 0, false, false, true},
        {"олена", D, Dictionary::first_names, 0, false, false, false},
        {"Дмитро", D, Dictionary::first_names, 0, false, false, false},
        {"ластівка", D, Dictionary::pet_names, 0, false, false, false},
        {"jktyf", L, Dictionary::first_names, 0, false, false, false},  // олена
        // common passwords that are Russian typed in the English layout, in Cyrillic
        {"пароль", D, Dictionary::layout_passwords, 0, false, false, false},  // gfhjkm
        {"максим", D, Dictionary::first_names, 0, false, false, false},  // a name first: vfrcbv ranks lower
        // typed in the other layout
        {"ljhjuf", L, Dictionary::ukrainian, 0, false, false, false},    // дорога, best ranked there
        {"руддщ", L, Dictionary::passwords, 0, false, false, false},     // hello
        {"йцукен", L, Dictionary::passwords, 0, false, false, false},    // qwerty
        {"ьщтлун", L, Dictionary::passwords, 0, false, false, false},    // monkey
        {"ыгтыршту", L, Dictionary::passwords, 0, false, false, false},  // sunshine
        // keyboard walks
        {"щшгнек", S, Dictionary::passwords, kRussianGraph, false, false, false},
        {"длорпавыф", S, Dictionary::passwords, kRussianGraph, false, false, false},
        {"ґїхзщ", S, Dictionary::passwords, kUkrainianGraph, false, false, false},
        {"єждлорп", S, Dictionary::passwords, kUkrainianGraph, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        const Estimate e = est(c.password);
        ASSERT_EQ(e.sequence.size(), 1u);
        const Match& m = e.sequence[0];
        EXPECT_EQ(name(m.pattern), name(c.pattern));
        EXPECT_EQ(utf8_encode(m.token), c.password);
        if (c.pattern == S) {
            EXPECT_EQ(m.graph, c.graph);
        } else {
            EXPECT_EQ(name(m.dictionary), name(c.dictionary));
            EXPECT_EQ(m.l33t, c.l33t);
            EXPECT_EQ(m.reversed, c.reversed);
            EXPECT_EQ(m.transliterated, c.transliterated);
        }
        EXPECT_TRUE(e.cyrillic);
    }
}

// The guesses of the one match that covers the password.
double sole(const std::string& password) {
    const Estimate e = est(password);
    EXPECT_EQ(e.sequence.size(), 1u) << password;
    return e.sequence.empty() ? 0 : e.sequence[0].guesses;
}

TEST(CyrillicMatching, PricesLikeThePackagesOwnPatterns) {
    // A common password in its Cyrillic form costs what its Latin form costs.
    EXPECT_DOUBLE_EQ(sole("пароль"), sole("gfhjkm"));
    // A word typed in the other layout, reversed, transliterated or capitalised: twice it.
    EXPECT_DOUBLE_EQ(sole("руддщ"), 2 * sole("hello"));
    EXPECT_DOUBLE_EQ(sole("тевирп"), 2 * sole("привет"));
    EXPECT_DOUBLE_EQ(sole("privet"), 2 * sole("привет"));
    EXPECT_DOUBLE_EQ(sole("Привет"), 2 * sole("привет"));
    // A Latin look-alike is one substitute, all of its letter: twice.
    EXPECT_DOUBLE_EQ(sole("пpивет"), 2 * sole("привет"));
    // ghbdtn is itself a common password, cheaper than привет typed in the other layout.
    EXPECT_EQ(name(est("ghbdtn").sequence[0].dictionary), "passwords");
    // The Russian keyboard has the qwerty's geometry: щшгнек is oiuytr.
    EXPECT_DOUBLE_EQ(sole("щшгнек"), sole("oiuytr"));
}

TEST(CyrillicMatching, TransliteratesByTheCoresRules) {
    // кохання holds no Ukrainian-only letter, so the core writes it by the Russian rules.
    EXPECT_EQ(transliterate("кохання"), "kokhannya");
    EXPECT_EQ(est("kokhannya").sequence[0].spellings, 1);
    EXPECT_EQ(name(est("kokhannya").sequence[0].pattern), "dictionary");
}

TEST(CyrillicMatching, PricesOtherSpellingsByTheirChoices) {
    // Against the core's own spelling: each letter spelled otherwise multiplies by its weight
    // (2 for a well-known alternative, 3 for a rare one), and never less than twice.
    const struct {
        const char* typed;
        const char* own;
        double factor;
    } cases[] = {
        {"kohannya", "kokhannya", 2},  // х as h
        {"ljubov", "lyubov", 2},       // ю as ju
        {"lubov", "lyubov", 3},        // ю as u
        {"zajka", "zayka", 2},         // й as j
        {"zaika", "zayka", 2},         // й as i
        {"jizn", "zhizn", 2},          // ж as j
        {"maxim", "maksim", 2},        // кс as x
        {"ljubimaja", "lyubimaya", 4},  // ю and я: 2 * 2
        {"dmitri", "dmitriy", 3},      // ий as i
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const Estimate typed = est(c.typed), own = est(c.own);
        ASSERT_EQ(typed.sequence.size(), 1u);
        ASSERT_EQ(own.sequence.size(), 1u);
        EXPECT_EQ(typed.sequence[0].rank, own.sequence[0].rank);
        EXPECT_EQ(typed.sequence[0].dictionary, own.sequence[0].dictionary);
        EXPECT_DOUBLE_EQ(typed.sequence[0].guesses, c.factor * own.sequence[0].guesses);
    }
    // l33t in a spelling is priced as the package prices l33t: k0tik is котик in the core's own
    // spelling with 0 for every o, twice kotik.
    const Match k0tik = est("k0tik").sequence.at(0);
    EXPECT_TRUE(k0tik.transliterated && k0tik.l33t);
    EXPECT_DOUBLE_EQ(sole("k0tik"), 2 * sole("kotik"));
    EXPECT_DOUBLE_EQ(sole("z@ika"), 2 * sole("zaika"));
    // Spellings are four characters at least, more letters than l33t characters.
    for (const char* pw : {"kot", "k0t@", "z@@@"}) {
        SCOPED_TRACE(pw);
        for (const Match& m : est(pw).sequence) EXPECT_FALSE(m.transliterated);
    }
}

TEST(CyrillicMatching, NamesRankByPopularityWithTheirForms) {
    // A form ranks with its name: Ukrainian and short forms alike.
    const auto rank = [](const char* pw) { return est(pw).sequence.at(0).rank; };
    EXPECT_EQ(rank("олена"), rank("елена"));
    EXPECT_EQ(rank("лена"), rank("елена"));
    EXPECT_EQ(rank("дмитро"), rank("дмитрий"));
    EXPECT_EQ(rank("дима"), rank("дмитрий"));
    // Popularity orders the names: Александр before Дмитрий before Тарас.
    EXPECT_LT(rank("александр"), rank("дмитрий"));
    EXPECT_LT(rank("дмитрий"), rank("тарас"));
    // A word that is also a name keeps its better rank, as a name or as a word.
    EXPECT_EQ(name(est("привет").sequence.at(0).dictionary), "russian");
}

TEST(CyrillicMatching, LeavesPasswordsWithoutSuchPatternsAlone) {
    for (const char* pw : {"x7#Lm9@Qa2", "qwerty", "Tr0ub4dor&3", "2019"}) {
        SCOPED_TRACE(pw);
        EXPECT_FALSE(est(pw).cyrillic);
    }
    // Random Cyrillic letters: nothing found, brute force as before.
    const Estimate e = est("жэхїєщзґ");
    ASSERT_EQ(e.sequence.size(), 1u);
    EXPECT_EQ(name(e.sequence[0].pattern), "bruteforce");
}

}  // namespace
}  // namespace ravn::zxcvbn
