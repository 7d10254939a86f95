/*
 * Tests the text helpers shared by the generators: transliteration of Cyrillic to Latin, reading
 * Latin look-alikes as Cyrillic, character filters by script name, the adjacent-repeat check, the
 * fixed word lists and the UTF-8 and character-class helpers. Each test feeds literal inputs and
 * compares against literal expected outputs, so a change in a mapping table shows up as a named
 * failing case. The word-list test ties two of these pieces together: every look-alike word must
 * come out of read_as_cyrillic with none of its Latin capitals left.
 */
#include <gtest/gtest.h>

#include "text/scripts.h"
#include "text/utf8.h"
#include "text/wordlists.h"

namespace ravn {
namespace {

// The cases pin the rules: spaces and punctuation are removed, characters with no mapping (é, Ω)
// vanish, and и is rendered differently depending on whether the text also holds the Ukrainian і.
TEST(Transliterate, Examples) {
    const std::pair<const char*, const char*> cases[] = {
        {"Ярема Завада", "YaremaZavada"},
        {"Дмитрій", "Dmytriy"},       // Ukrainian because of і: и -> y
        {"Дмитрий", "Dmitriy"},       // Russian: и -> i
        {"Привіт, світ!", "Pryvitsvit"},
        {"hello world", "helloworld"},
        {"Щука", "Shchuka"},
        {"ЯГОДА", "YaGODA"},          // only the first letter of a string is a capital
        {"Гора", "Gora"},
        {"Ґанок і гора", "Ganokihora"},
        {"м'ясо ʼ’", "myaso"},        // apostrophes drop
        {"подъезд объём", "podezdobyom"},
        {"café Ωmega 42", "cafmega42"},  // Latin with diacritics and Greek drop
        {"", ""},
        {"!!!", ""},
    };
    // Structured bindings over the pairs; the input is streamed on failure so the failing case is
    // named.
    for (auto [in, out] : cases) EXPECT_EQ(transliterate(in), out) << in;
}

TEST(ReadAsCyrillic, ReplacesOnlyLookAlikes) {
    EXPECT_EQ(read_as_cyrillic("MOXA"), "МОХА");
    EXPECT_EQ(read_as_cyrillic("TAKCI 42 y!"), "ТАКСІ 42 y!");
    EXPECT_EQ(read_as_cyrillic("aceiopx"), "асеіорх");
    EXPECT_EQ(read_as_cyrillic("Zyq Я"), "Zyq Я");
    EXPECT_EQ(read_as_cyrillic(""), "");
}

// The last three rows show that a name parse_script does not recognise exactly ("NO_CYR" in other
// case, the empty name, a trailing space) allows every character, as "any" does.
TEST(ScriptTest, Table) {
    struct Case {
        const char* script;
        char32_t c;
        bool allowed;
    } cases[] = {
        {"cyr_look", U'y', false}, {"cyr_look", U'Y', false}, {"no_cyr", U'y', false},
        {"no_cyr", U'Y', true},    {"no_cyr", U'A', false},   {"no_cyr", U'a', false},
        {"no_cyr", U'D', true},    {"no_cyr", U'q', true},    {"no_cyr", U'Я', true},
        {"cyr_look", U'A', true},  {"cyr_look", U'x', true},  {"cyr_look", U'D', false},
        {"cyr_look", U'Я', false}, {"cyr_look", U'ª', false}, {"cyr_look", U'7', true},
        {"cyr_look", U'!', true},  {"cyr_look", U'©', true},  {"any", U'Я', true},
        {"NO_CYR", U'A', true},    {"", U'a', true},          {"cyr_look ", U'D', true},
    };
    // The code point is printed in hex so non-ASCII failures stay readable.
    for (const auto& c : cases)
        EXPECT_EQ(script_allows(parse_script(c.script), c.c), c.allowed)
            << c.script << " U+" << std::hex << uint32_t(c.c);
}

// Neighbours are compared without regard to case, across scripts and for spaces too ("a  b"),
// while equal letters that are not adjacent ("ABA", "ЯзЯ") pass.
TEST(NoRepeat, CaseInsensitiveNeighbours) {
    for (const char* bad : {"II", "Cc", "77", "Aa", "xЯя", "a  b"}) EXPECT_TRUE(has_adjacent_repeat(bad)) << bad;
    for (const char* good : {"ABA", "", "a", "Ab1b", "ЯзЯ"}) EXPECT_FALSE(has_adjacent_repeat(good)) << good;
}

// The exact sizes and end words pin the lists, so an added, dropped or reordered word fails here.
TEST(WordLists, ExactSizesAndLookAlikeLetters) {
    EXPECT_EQ(kAdjectives.size(), 140u);
    EXPECT_EQ(kNouns.size(), 130u);
    EXPECT_EQ(kJoiningWords.size(), 7u);
    EXPECT_EQ(kLookAlikeWords.size(), 137u);
    EXPECT_EQ(kAdjectives.front(), "Able");
    EXPECT_EQ(kAdjectives.back(), "Feral");
    EXPECT_EQ(kNouns.back(), "Viper");
    EXPECT_EQ(kJoiningWords[6], "To");
    EXPECT_EQ(kLookAlikeWords.back(), "TICTO");
    // Each look-alike word uses only these twelve capitals, and after read_as_cyrillic none of
    // them remains, so every letter of these words has a Cyrillic twin.
    for (auto w : kLookAlikeWords) {
        EXPECT_EQ(w.find_first_not_of("ABCEHIKMOPTX"), std::string_view::npos) << w;
        EXPECT_EQ(read_as_cyrillic(w).find_first_of("ABCEHIKMOPTX"), std::string::npos) << w;
    }
}

// Each malformed byte decodes to its own U+FFFD: the overlong C0 80 gives two and the encoded
// surrogate ED A0 80 gives three, which is five between a and z.
TEST(Utf8, MalformedBytesDecodeAsReplacement) {
    EXPECT_EQ(utf8_decode(std::string("a\xc0\x80\xed\xa0\x80z", 7)),
              (std::u32string{U'a', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, U'z'}));
    // utf8_length counts code points, not bytes: five Cyrillic letters plus one emoji is 6.
    EXPECT_EQ(utf8_length("Ярема🙂"), 6u);
    EXPECT_EQ(to_lower(U'Ї'), U'ї');
    EXPECT_EQ(to_upper(U'ґ'), U'Ґ');
    EXPECT_TRUE(is_alpha(U'日'));
    EXPECT_TRUE(is_numeric(U'٣'));
    EXPECT_FALSE(is_alpha(U'🙂'));
}

}  // namespace
}  // namespace ravn
