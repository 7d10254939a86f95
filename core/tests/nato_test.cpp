/*
 * Tests spelling text with the NATO alphabet: each character becomes an item with its character,
 * word and kind. The word's case follows the letter's case, Cyrillic is transliterated into one
 * item per Latin letter, and characters with no word get "?" and kind other. The JSON forms of the
 * spelling and of the letter table with Morse codes are checked as strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "nato/nato.h"

namespace ravn {
namespace {

// Flattens the items to "ch|word|kind " with a space after each, so "Ab" becomes "A|ALFA|upper
// b|bravo|lower ".
std::string spelled(std::string_view text) {
    std::string s;
    for (const auto& item : nato_spell(text))
        s += item.ch + "|" + item.word + "|" + std::string(spell_kind_name(item.kind)) + " ";
    return s;
}

// A space is spelled as "Space" with kind symbol, so its item starts with a blank character and
// shows a double space in the expected string.
TEST(NatoSpell, Table) {
    const std::pair<const char*, const char*> cases[] = {
        {"Ab1!", "A|ALFA|upper b|bravo|lower 1|One|digit !|Exclamation|symbol "},
        {"Jx X", "J|JULIETT|upper x|x-ray|lower  |Space|symbol X|X-RAY|upper "},
        {"09", "0|Zero|digit 9|Nine|digit "},
        {"({~})", "(|Open paren|symbol {|Open brace|symbol ~|Tilde|symbol }|Close brace|symbol )|Close paren|symbol "},
        // ASCII without a word, control characters included
        {"\t\\\"'`<>|", "\t|?|other \\|?|other \"|?|other '|?|other `|?|other <|?|other >|?|other ||?|other "},
        // Cyrillic through transliteration, each Latin letter its own item
        {"КОТ", "K|KILO|upper O|OSCAR|upper T|TANGO|upper "},
        {"Жук", "Z|ZULU|upper h|hotel|lower u|uniform|lower k|kilo|lower "},
        {"г", "g|golf|lower "},   // alone, a shared letter reads as in Russian text
        {"ї", "y|yankee|lower i|india|lower "},
        // no Latin reading: the character itself with "?"
        {"ь", "ь|?|other "},
        {"🙂", "🙂|?|other "},
        {"é", "é|?|other "},
        {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(spelled(in), out) << in;
}

TEST(NatoSpell, Json) {
    EXPECT_EQ(nato_spell_json(""), "[]");
    // The quote character is escaped in the JSON and gets word "?" with kind other.
    EXPECT_EQ(nato_spell_json("a\""),
              R"([{"ch":"a","word":"alfa","kind":"lower"},{"ch":"\"","word":"?","kind":"other"}])");
}

// Each row is letter or digit, word and Morse code: 26 letters and 10 digits give the 36 rows
// counted below.
TEST(NatoTable, RowsWithMorse) {
    const std::string t = nato_table_json();
    EXPECT_EQ(t.rfind(R"([["A","Alfa",".-"],["B","Bravo","-..."],)", 0), 0u);
    EXPECT_NE(t.find(R"(["J","Juliett",".---"])"), std::string::npos);
    EXPECT_NE(t.find(R"(["X","X-ray","-..-"])"), std::string::npos);
    EXPECT_NE(t.find(R"(["0","Zero","-----"])"), std::string::npos);
    // The last 21 characters are exactly the final row for 9 plus the closing bracket of the outer
    // array.
    EXPECT_EQ(t.substr(t.size() - 21), R"(["9","Nine","----."]])");
    size_t rows = 0;
    for (size_t i = t.find("[\""); i != std::string::npos; i = t.find("[\"", i + 1)) ++rows;
    EXPECT_EQ(rows, 36u);
}

}  // namespace
}  // namespace ravn
