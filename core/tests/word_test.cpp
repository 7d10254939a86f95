#include "word/word.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "text/scripts.h"
#include "text/utf8.h"
#include "text/wordlists.h"

namespace ravn {
namespace {

std::vector<std::string> words(std::string_view request, uint64_t seed = 1) {
    SeededRandom random(seed);
    auto j = nlohmann::json::parse(gen_words(read_request(request, kWordRequest), random));
    return j.get<std::vector<std::string>>();
}

std::string u8(std::u32string_view s) { return utf8_encode(s); }

using Strings = std::vector<std::string>;

TEST(WordClasses, LetterPoolAndClasses) {
    struct Case {
        const char* request;
        const char* set;
        const char* vowels;
        const char* consonants;
        const char* soft;
        const char* others;
    } cases[] = {
        {"{}", "abcdefghijklmnopqrstuvwxyz", "aeiou", "bdfghklmnprstvz", "dklnrst", ""},
        {R"({"charset":"letters_digits"})", "0123456789abcdefghijklmnopqrstuvwxyz", "aeiou",
         "bdfghklmnprstvz", "dklnrst", "0123456789"},
        {R"({"charset":"digits"})", "0123456789", "", "", "", "0123456789"},
        // both forms must pass: only u is left as a vowel, the classes are relaxed
        {R"({"script":"no_cyr"})", "dfgjlnqrsuvwz", "u", "dfgjlnqrsvwz", "dlnrs", ""},
        {R"({"script":"cyr_look"})", "aceiopx", "aeio", "cpx", "", ""},
        {R"({"script":"cyr_look","case":"upper"})", "abcehikmoptx", "aeio", "bchkmptx", "kt", ""},
        {R"({"script":"no_cyr","case":"upper"})", "dfgjlnqrsuvwyz", "uy", "dfgjlnqrsvwz", "dlnrs",
         ""},
        // custom: whitespace dropped, sorted, repeats removed, relaxed classes (y is a vowel)
        {R"({"charset":"custom","custom":"zY y\tA7-z"})", "-7AYyz", "AYy", "z", "", "-7"},
        // a script keeps an ASCII letter of the custom set only when its small form is pooled
        {R"({"charset":"custom","custom":"KAY9ж","script":"cyr_look","case":"upper"})", "9AKж", "A",
         "Kж", "K", "9"},
        // nothing kept: the letter pool instead
        {R"({"charset":"custom","custom":" \n "})", "abcdefghijklmnopqrstuvwxyz", "aeiouy",
         "bcdfghjklmnpqrstvwxz", "dklnrst", ""},
        {R"({"charset":"custom","custom":"y","script":"cyr_look"})", "aceiopx", "aeio", "cpx", "",
         ""},
    };
    for (const auto& c : cases) {
        WordClasses k = make_word_classes(word_request(read_request(c.request, kWordRequest)));
        EXPECT_EQ(u8(k.set), c.set) << c.request;
        EXPECT_EQ(u8(k.vowels), c.vowels) << c.request;
        EXPECT_EQ(u8(k.consonants), c.consonants) << c.request;
        EXPECT_EQ(u8(k.soft), c.soft) << c.request;
        EXPECT_EQ(u8(k.others), c.others) << c.request;
    }
}

bool is_vowel(char c) { return std::string_view("aeiouAEIOU").find(c) != std::string_view::npos; }

TEST(GenWords, PronounceableShape) {
    // Consonant pairs only inside the word, never three in a row, never two vowels, and the
    // second consonant of a pair is a soft one.
    auto list = words(R"({"count":100,"length":9,"filter":false})", 7);
    ASSERT_EQ(list.size(), 100u);
    int starts_with_vowel = 0;
    for (const auto& w : list) {
        ASSERT_EQ(w.size(), 9u) << w;
        EXPECT_TRUE(w[0] >= 'A' && w[0] <= 'Z') << w;
        starts_with_vowel += is_vowel(w[0]);
        std::string s = to_lower_utf8(w);
        EXPECT_FALSE(!is_vowel(s[0]) && !is_vowel(s[1])) << w;
        EXPECT_FALSE(!is_vowel(s[7]) && !is_vowel(s[8])) << w;
        for (size_t i = 1; i < s.size(); ++i) {
            EXPECT_FALSE(is_vowel(s[i]) && is_vowel(s[i - 1])) << w;
            if (!is_vowel(s[i]) && !is_vowel(s[i - 1])) {
                EXPECT_NE(std::string_view("nrlstdk").find(s[i]), std::string_view::npos) << w;
                if (i >= 2) EXPECT_TRUE(is_vowel(s[i - 2])) << w;
            }
        }
    }
    EXPECT_GT(starts_with_vowel, 15);  // about 30 of 100
    EXPECT_LT(starts_with_vowel, 50);
}

TEST(GenWords, LengthsCountsAndCases) {
    struct Case {
        const char* request;
        size_t count;
        size_t length;  // in characters
        const char* allowed;
    } cases[] = {
        {"{}", 5, 6, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"not json", 5, 6, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {R"({"count":-1,"length":3})", 5, 6,
         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {R"({"length":0,"count":0})", 1, 1, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {R"({"length":500,"count":500})", 100, 128,
         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {R"({"charset":"digits","pronounceable":true,"length":12})", 5, 12, "0123456789"},
        {R"({"case":"upper","script":"cyr_look","count":30})", 30, 6, "ABCEHIKMOPTX"},
        {R"({"case":"lower","script":"cyr_look","count":30})", 30, 6, "aceiopx"},
        {R"({"case":"mixed","charset":"custom","custom":"ab","pronounceable":false})", 5, 6,
         "abAB"},
        {R"({"charset":"custom","custom":"жЖ","pronounceable":false,"case":"upper"})", 5, 6, "Ж"},
        {R"({"charset":"weird"})", 5, 6, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    };
    for (const auto& c : cases) {
        auto list = words(c.request);
        ASSERT_EQ(list.size(), c.count) << c.request;
        std::u32string allowed = utf8_decode(c.allowed);
        for (const auto& w : list) {
            std::u32string chars = utf8_decode(w);
            size_t expected = c.length;
            EXPECT_EQ(chars.size(), expected) << c.request << " " << w;
            for (char32_t ch : chars)
                EXPECT_NE(allowed.find(ch), std::u32string::npos) << c.request << " " << w;
        }
    }
    // Full case mapping: a character may become two.
    EXPECT_EQ(words(R"({"charset":"custom","custom":"ß","length":2,"case":"upper","count":1})"),
              Strings{"SSSS"});
    EXPECT_EQ(words(R"({"charset":"custom","custom":"ﬁ","length":2,"count":1})"), Strings{"FIﬁ"});
    EXPECT_EQ(words(R"({"charset":"custom","custom":"İ","length":1,"case":"lower","count":1})"),
              Strings{"i\u0307"});
    // The capital case raises only the first letter.
    for (const auto& w : words(R"({"count":20})"))
        EXPECT_EQ(w.substr(1), to_lower_utf8(w.substr(1))) << w;
    // Mixed case gives both cases over a batch.
    std::string all;
    for (const auto& w : words(R"({"case":"mixed","count":20})")) all += w;
    EXPECT_NE(all, to_lower_utf8(all));
    EXPECT_NE(all.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
}

TEST(GenWords, DigitTails) {
    // The code generator's request: two digits end an eight-character word.
    for (
        const auto& w : words(
            R"({"count":40,"length":8,"charset":"custom","custom":"ABCDEFGHKMNPRSTUVXZ23456789","digit_tail":2,"case":"upper"})")) {
        ASSERT_EQ(w.size(), 8u);
        EXPECT_EQ(w.substr(6).find_first_not_of("23456789"), std::string::npos) << w;
        EXPECT_EQ(w.substr(0, 6).find_first_of("0123456789"), std::string::npos) << w;
    }
    // digit_tail is capped at length - 2; automatic tails have at most min(n/3, 2) digits.
    for (const auto& w :
         words(R"({"count":20,"length":3,"charset":"letters_digits","digit_tail":9})")) {
        EXPECT_EQ(w.substr(0, 2).find_first_of("0123456789"), std::string::npos) << w;
        EXPECT_EQ(w.substr(2).find_first_not_of("0123456789"), std::string::npos) << w;
    }
    int with_digits = 0;
    for (const auto& w : words(R"({"count":60,"length":8,"charset":"letters_digits"})")) {
        size_t letters = w.find_first_of("0123456789");
        if (letters == std::string::npos) continue;
        ++with_digits;
        EXPECT_GE(letters, 6u) << w;
        EXPECT_EQ(w.substr(letters).find_first_not_of("0123456789"), std::string::npos) << w;
    }
    EXPECT_GT(with_digits, 10);
    EXPECT_LT(with_digits, 60);
}

TEST(GenWords, LookAlikeWords) {
    bool saw_small = false, saw_kept = false;
    for (const auto& w :
         words(R"({"charset":"cyr_words","length":4,"case":"lower","count":100})")) {
        EXPECT_LE(w.size(), 4u) << w;
        if (w.find_first_not_of("aceiopx") == std::string::npos)
            saw_small = true;
        else {
            EXPECT_EQ(w.find_first_not_of("ABCEHIKMOPTX"), std::string::npos) << w;
            saw_kept = true;
        }
    }
    EXPECT_TRUE(saw_small);  // OCA -> oca
    EXPECT_TRUE(saw_kept);   // KOT stays KOT
    // length 0 still allows the two-letter limit; when nothing fits, the whole list is used
    // (length 1 fits nothing shorter than 3 letters).
    for (const auto& w : words(R"({"charset":"cyr_words","length":1,"count":30})"))
        EXPECT_GE(w.size(), 3u) << w;
    for (const auto& w : words(
             R"({"charset":"cyr_words","length":3,"no_repeat":true,"count":100,"digit_tail":2})")) {
        EXPECT_LE(w.size(), 5u);
        EXPECT_FALSE(has_adjacent_repeat(w.substr(0, w.size() - 2))) << w;
        EXPECT_EQ(w.substr(w.size() - 2).find_first_not_of("0123456789"), std::string::npos) << w;
    }
    // A huge tail is cut to the longest word's 128 characters instead of filling the memory.
    for (const auto& w : words(R"({"charset":"cyr_words","digit_tail":2147483647,"count":3})")) {
        const size_t digits = w.find_first_of("0123456789");
        ASSERT_NE(digits, std::string::npos) << w;
        EXPECT_EQ(w.size() - digits, 128u) << w;
    }
}

TEST(GenWords, RetryLimits) {
    // One character: every word is that character repeated. "xxx" is blocked, and the 50th
    // new word is accepted untested: 51 words of 3 draws each.
    struct Case {
        const char* request;
        const char* word;
        size_t draws;
    } cases[] = {
        {R"({"charset":"custom","custom":"x","length":3,"count":1})", "Xxx", 51 * 3},
        {R"({"charset":"custom","custom":"x","length":3,"count":1,"filter":false})", "Xxx", 3},
        {R"({"charset":"custom","custom":"q","length":2,"count":1,"no_repeat":true})", "Qq",
         201 * 2},
        {R"({"charset":"custom","custom":"x","length":3,"count":1,"no_repeat":true})", "Xxx",
         51 * 201 * 3},
    };
    for (const auto& c : cases) {
        ScriptedRandom random({});
        auto j = nlohmann::json::parse(gen_words(read_request(c.request, kWordRequest), random));
        EXPECT_EQ(j, nlohmann::json::array({c.word})) << c.request;
        EXPECT_EQ(random.u32_used(), c.draws) << c.request;
    }
    // A blocked word is made again: the first made word, xxx, is replaced by the second.
    ScriptedRandom random({1, 1, 1, 0, 1, 0});
    EXPECT_EQ(
        gen_words(read_request(R"({"charset":"custom","custom":"xa","length":3,"count":1,)"
                               R"("pronounceable":false})",
                               kWordRequest),
                  random),
        R"(["Axa"])");
    EXPECT_EQ(random.u32_used(), 6u);
}

TEST(MakeWord, LookAlikeNamesForBrands) {
    // The brand generator's request: upper case, look-alike letters, pronounceable.
    WordRequest r;
    r.letter_case = "upper";
    r.script = "cyr_look";
    for (uint32_t length : {3u, 5u, 7u}) {
        r.length = length;
        const WordClasses classes = make_word_classes(r);
        SeededRandom a(length), b(length);
        for (int i = 0; i < 20; ++i) {
            std::string w = make_word(r, classes, a);
            EXPECT_EQ(w, make_word(r, b)) << "the two forms draw alike";
            EXPECT_EQ(w.size(), length) << w;
            EXPECT_EQ(w.find_first_not_of("ABCEHIKMOPTX"), std::string::npos) << w;
        }
    }
    // generate_word is one element of gen_words.
    SeededRandom a(5), b(5);
    WordRequest five;
    five.count = 1;
    EXPECT_EQ("[\"" + generate_word(five, make_word_classes(five), a) + "\"]",
              gen_words(read_request(R"({"count":1})", kWordRequest), b));
}

}  // namespace
}  // namespace ravn
