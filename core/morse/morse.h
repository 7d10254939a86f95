// International Morse code for Latin, Russian and Ukrainian letters, digits and 18
// punctuation marks.
//
// Code text uses "." for a dot and "-" for a dash, one space between the letters of a word
// and " / " between words. Decoding and the Morse test first normalise look-alike marks:
// * · • ∙ become ".", _ ‒ – — − become "-", and \ | become "/".
//
// Nothing here fails: characters without a code are skipped when encoding, codes without a
// character decode as "?", and both are listed once each in `unknown`.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ravn {

enum class MorseAlphabet { latin, ru, uk };

// "ru" and "uk" exactly; any other text is latin.
MorseAlphabet parse_morse_alphabet(std::string_view name);
std::string_view morse_alphabet_name(MorseAlphabet a);

struct MorseRow {
    char32_t ch;  // letters are capitals
    std::string_view code;
};

// The letter table of an alphabet (26 Latin, 32 Russian, 33 Ukrainian rows), the 10 digits
// and the 18 punctuation marks, each in reference order.
std::span<const MorseRow> morse_letters(MorseAlphabet a);
std::span<const MorseRow> morse_digits();
std::span<const MorseRow> morse_punctuation();

// Code of a Latin capital A-Z or a digit 0-9; empty for anything else.
std::string_view morse_latin_code(char32_t c);

struct MorseResult {
    std::string output;
    std::vector<std::string> unknown;  // first appearance order, no repeats
    MorseAlphabet alphabet = MorseAlphabet::latin;
};

// Text to code. The Cyrillic table is Ukrainian when the text holds any of і ї є ґ (either
// case), Russian otherwise; the reported alphabet is latin when no character lies in
// U+0400..U+04FF. Words split at runs of Unicode whitespace; a word without any code leaves
// no slot. Characters are upper-cased first; Ё counts as Е, and Ъ as Ь in Ukrainian text.
MorseResult morse_encode(std::string_view text);

// Code to text in the given alphabet (digits and punctuation always available). Words are
// cut at "/", line feeds and runs of three or more spaces; codes at runs of whitespace.
// Of two letters with one code the first in table order wins (Ukrainian --. is Г).
MorseResult morse_decode(std::string_view code, MorseAlphabet alphabet);

// True when the normalised text holds at least one dot or dash and nothing but dots,
// dashes, slashes, spaces, tabs, carriage returns and line feeds.
bool looks_like_morse(std::string_view text);

// JSON answers of the core operations.
std::string morse_result_json(const MorseResult& r);
// [["A",".-"],...]: letters of the alphabet, then digits, then punctuation.
std::string morse_table_json(MorseAlphabet a);

}  // namespace ravn
