#include "text/filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/random.h"
#include "bip39_english.h"
#include "text/scripts.h"
#include "text/utf8.h"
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


// The rules read literally: every form decoded, every list entry searched in turn. The
// indexed, ASCII-fast test must agree with it on every value.
bool literal_is_clean(std::string_view value) {
    auto leet = [](char32_t c) -> char {
        constexpr char map[10] = {'o', 'i', 0, 'e', 'a', 's', 0, 't', 'b', 0};
        return c >= '0' && c <= '9' ? map[c - '0'] : 0;
    };
    auto letter = [](char32_t c) {
        return c < 0x80 ? ((c | 32) >= 'a' && (c | 32) <= 'z') : is_alnum(c);
    };
    auto fold = [&](std::string& out, char32_t c) {
        if (char l = leet(c)) out.push_back(l);
        else if (c >= 'A' && c <= 'Z') out.push_back(static_cast<char>(c + 32));
        else utf8_append(out, c);
    };
    auto word_blocked = [](const std::string& w) {
        return std::find(kBlockedWords.begin(), kBlockedWords.end(), w) != kBlockedWords.end();
    };
    auto passes = [&](std::string_view form) {
        std::u32string chars = utf8_decode(form);
        std::string squeezed;
        for (char32_t c : chars)
            if ((c >= '0' && c <= '9') || letter(c)) fold(squeezed, c);
        for (auto stem : kBlockedStems)
            if (squeezed.find(stem) != std::string::npos) return false;
        std::string word;
        for (size_t i = 0; i < chars.size(); ++i) {
            char32_t c = chars[i];
            bool joins = letter(c) || (leet(c) && i + 1 < chars.size() && letter(chars[i + 1]));
            if (!joins) {
                if (word_blocked(word)) return false;
                word.clear();
                continue;
            }
            bool capital = c < 0x80 ? (c >= 'A' && c <= 'Z') : to_lower(c) != c;
            char32_t p = i ? chars[i - 1] : 0;
            bool prev_small = p < 0x80 ? (p >= 'a' && p <= 'z') : to_upper(p) != p;
            if (letter(c) && capital && i > 0 && prev_small && !word.empty()) {
                if (word_blocked(word)) return false;
                word.clear();
            }
            fold(word, c);
        }
        return !word_blocked(word);
    };
    return passes(value) && passes(transliterate(value));
}

TEST(BlockList, AgreesWithTheRulesReadLiterally) {
    // Pieces that build rude and innocent words, leet digits, capitals, separators and
    // Cyrillic letters, glued at random.
    const std::vector<std::string> pieces = {
        "fu", "ck", "Id", "1", "ot", "i", "d", "o", "t", "Dumb", "fox", "Fox", "dumb", "p0", "rn",
        "sh", "1t", "X", "x", "xx", ".", " ", "-", "2", "6", "9", "4", "5", "7", "8", "3", "0",
        "Ху", "й", "бля", "дь", "Ї", "і", "Ґ", "ж", "оп", "а", "É", "日", "🙂", "ass", "Hell",
        "o", "Kur", "wa", "Ass", "Nazi", "zi", "na", "ц", "Сука", "сук", "а!"};
    SeededRandom rng(2026);
    int blocked = 0;
    for (int n = 0; n < 60000; ++n) {
        std::string value;
        int k = 1 + static_cast<int>(random_below(rng, 6));
        for (int i = 0; i < k; ++i) value += pieces[random_below(rng, static_cast<uint32_t>(pieces.size()))];
        bool expected = literal_is_clean(value);
        blocked += !expected;
        ASSERT_EQ(is_clean(value), expected) << value;
    }
    // The mix must exercise both verdicts in earnest.
    EXPECT_GT(blocked, 5000);
    EXPECT_LT(blocked, 55000);
}

}  // namespace
}  // namespace ravn
