#include "text/filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "bip39_english.h"
#include "text/wordlists.h"

namespace ravn {
namespace {

TEST(BlockList, Examples) {
    const std::pair<const char*, bool> cases[] = {
        // stem step: anywhere in the squeezed form
        {"MaxxxRider", false},
        {"p0rn", false},     // leet digit between letters
        {"P.O.R.N", false},  // punctuation dropped
        {"por n", false},    // spaces dropped
        {"Hitl3rFan", false},
        {"xXx_Sniper", false},
        {"ShitStorm", false},
        {"SuperPornStar77", false},
        {"Bl9yad", true},  // 9 stands for nothing and is kept: no stem
        {"huesos", false},
        // word step: whole words only
        {"DumbFox", false},
        {"FoxDumb", false},  // a capital after a small letter starts a word
        {"Id1ot", false},    // 1 between letters reads i
        {"idiot", false},
        {"Dumbfox", true},  // one lower-case run
        {"foxdumb", true},
        {"Idiotic", true},
        {"Idio7", true},   // a trailing leet digit ends the word, it is no letter
        {"Hell0", false},  // ... so Hell0 is the word hell
        {"dumb fox", false},
        {"fox-dumb!", false},
        {"Moron2", false},  // 2 is a separator
        {"MORON", false},
        {"DUMBFOX", true},  // capitals after capitals do not split
        {"Sassy", true},    // ass is a whole-word entry only
        {"Classic", true},
        {"Scrap", true},
        {"Analyst", true},
        {"Basement", true},  // holds semen, a whole word
        {"Thorny", true},    // holds horny
        {"BadAss", false},
        {"3dumb", true},  // a leet digit before a letter joins the word: edumb
        {"3 dumb", false},
        // Cyrillic values are checked through their transliteration
        {"Блядь", false},
        {"пиздець", false},
        {"Сука", false},       // Suka, whole word
        {"Сукаблять", false},  // Sukablyat
        {"хуй", false},
        {"говно", false},
        {"гівно", false},     // Ukrainian: hivno
        {"Мудило", false},    // Russian: mudilo
        {"Мудило і", false},  // Ukrainian: mudylo
        {"Привіт", true},
        // clean values
        {"", true},
        {"ZavadaSky", true},
        {"N3tRunn3r1337", true},
        {"Doge42^", true},
        {"🙂🙂", true},
    };
    for (auto [value, clean] : cases) EXPECT_EQ(is_clean(value), clean) << value;
}

TEST(BlockList, ListShapes) {
    auto check = [](auto& list, size_t lo, size_t hi) {
        std::set<std::string_view> seen;
        for (std::string_view e : list) {
            EXPECT_GE(e.size(), lo) << e;
            EXPECT_LE(e.size(), hi) << e;
            EXPECT_EQ(e.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), e.npos) << e;
            EXPECT_TRUE(seen.insert(e).second) << "twice: " << e;
        }
    };
    check(kBlockedStems, 3, 8);
    check(kBlockedWords, 3, 6);
    // Every entry blocks itself, also written with a capital.
    for (std::string_view e : kBlockedStems) EXPECT_FALSE(is_clean(e)) << e;
    for (std::string_view e : kBlockedWords) {
        std::string cap(e);
        cap[0] = static_cast<char>(cap[0] - 'a' + 'A');
        EXPECT_FALSE(is_clean(cap)) << cap;
        EXPECT_TRUE(is_clean("Zz" + std::string(e))) << e;  // inside a longer word it passes
    }
}

// The generators' own vocabularies must survive the filter, or whole families of values
// would silently disappear.
TEST(BlockList, VocabulariesAreClean) {
    for (auto w : kAdjectives) EXPECT_TRUE(is_clean(w)) << w;
    for (auto w : kNouns) EXPECT_TRUE(is_clean(w)) << w;
    for (auto w : kLookAlikeWords) EXPECT_TRUE(is_clean(w)) << w;
    for (auto w : kBip39English)
        if (w != "dumb") EXPECT_TRUE(is_clean(w)) << w;
}

}  // namespace
}  // namespace ravn
