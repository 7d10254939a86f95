/*
 * Tests the Morse operations: encoding that picks the Latin, Russian or Ukrainian table from the
 * text and collects unencodable characters, decoding under a chosen table with several word
 * separators, the looks-like-Morse check, and the JSON table per alphabet. Each table case
 * compares the output string and the unknown list, flattened by joined, so one expectation string
 * covers the whole vector. A round trip ties the encoder, the decoder and the table rows together.
 */
#include <gtest/gtest.h>

#include <string>

#include "morse/morse.h"
#include "text/utf8.h"

namespace ravn {
namespace {

// Joins the pieces with commas and no trailing comma, so {"€", "%"} gives "€,%" and an empty list
// gives "", the form the unknown columns use.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
}

// Each case also checks the alphabet the encoder chose from the text, so one row shows both the
// code and which table produced it.
TEST(MorseEncode, Table) {
    struct Case {
        const char* text;
        const char* code;
        const char* unknown;
        const char* alphabet;
    } cases[] = {
        {"SOS", "... --- ...", "", "latin"},
        {"sos", "... --- ...", "", "latin"},
        {"hi   you", ".... .. / -.-- --- ..-", "", "latin"},
        {"hi\n\tyou", ".... .. / -.-- --- ..-", "", "latin"},
        {"  a  ", ".-", "", "latin"},
        {"", "", "", "latin"},
        {"a#b#", ".- -...", "#", "latin"},
        {"a ## b", ".- / -...", "#", "latin"},   // a word of unknowns leaves no slot
        {"a\u00A0b", ".- / -...", "", "latin"},  // no-break space separates words
        {"Hi, @me!", ".... .. --..-- / .--.-. -- . -.-.--", "", "latin"},
        {"€%€", "", "€,%", "latin"},
        {"Ωx", "-..-", "Ω", "latin"},
        {"Straße", "... - .-. .- ... .", "", "latin"},
        {"съел", "... --.-- . .-..", "", "ru"},
        {"съел ї", "... -..- . .-.. / .---.", "", "uk"},
        {"ёЁ", ". .", "", "ru"},
        {"Ґанок", "--. .- -. --- -.-", "", "uk"},
        {"их", ".. ....", "", "ru"},     // И is .. in Russian
        {"иї", "-.-- .---.", "", "uk"},  // and -.-- in Ukrainian
        {"ыэ є", "..-..", "ы,э", "uk"},   // no Ы or Э in the Ukrainian table
        {"№1", ".----", "№", "latin"},   // U+2116 lies outside the Cyrillic block
    };
    for (const auto& c : cases) {
        const auto r = morse_encode(c.text);
        EXPECT_EQ(r.output, c.code) << c.text;
        EXPECT_EQ(joined(r.unknown), c.unknown) << c.text;
        // The Russian rows show that Cyrillic without Ukrainian letters reports "ru", and "ї" or
        // "Ґ" switch to "uk".
        EXPECT_EQ(morse_alphabet_name(r.alphabet), c.alphabet) << c.text;
    }
}

// Rows cover the word separators: slash, bar, backslash, newline or three or more spaces split
// words, while two spaces or two tabs do not.
TEST(MorseDecode, Table) {
    struct Case {
        const char* code;
        const char* alphabet;
        const char* text;
        const char* unknown;
    } cases[] = {
        {"... --- ...", "latin", "SOS", ""},
        {"... --- ...", "ru", "СОС", ""},
        {"... --- ...", "uk", "СОС", ""},
        {"... --- ...", "klingon", "SOS", ""},
        {".- / -...", "latin", "A B", ""},
        {".- | -...", "latin", "A B", ""},
        {".- \\ -...", "latin", "A B", ""},
        {".-\n-...", "latin", "A B", ""},
        {".-   -...", "latin", "A B", ""},
        {".-     -...", "latin", "A B", ""},
        {".-  -...", "latin", "AB", ""},      // two spaces keep one word
        {".-\t\t-...", "latin", "AB", ""},
        {"//  / .- //", "latin", "A", ""},   // empty pieces vanish
        {"...... .-", "latin", "?A", "......"},
        {"...... x ......", "latin", "???", "......,x"},
        {"..--..", "latin", "?", ""},         // the question mark itself
        {"--.", "uk", "Г", ""},               // first of two rows with one code
        {"-.--", "uk", "И", ""},
        {"-.--", "ru", "Ы", ""},
        {"--.--", "uk", "?", "--.--"},
        {"•••", "latin", "S", ""},
        {"*** −−− ·∙•", "latin", "SOS", ""},
        {"___ – — ‒", "latin", "OTTT", ""},
        {".---- ..--- .-.-.- .--.-.", "ru", "12.@", ""},
        {"", "latin", "", ""},
    };
    for (const auto& c : cases) {
        // An unknown name such as "klingon" decodes as Latin here.
        const auto r = morse_decode(c.code, parse_morse_alphabet(c.alphabet));
        EXPECT_EQ(r.output, c.text) << c.code << " " << c.alphabet;
        EXPECT_EQ(joined(r.unknown), c.unknown) << c.code;
    }
    // "RU" in capitals is not read as Russian: the decode falls back to Latin.
    EXPECT_EQ(morse_alphabet_name(morse_decode(".-", parse_morse_alphabet("RU")).alphabet), "latin");
}

// Every character of each alphabet encodes and decodes back (as a capital); a shared code
// comes back as the earlier letter of the table.
TEST(Morse, RoundTripsInEveryAlphabet) {
    // Lower-case input is built from every row and expected text from the capitals. Ґ is expected
    // back as Г because the Ukrainian table gives both the same code and decoding keeps the
    // earlier row.
    for (auto a : {MorseAlphabet::latin, MorseAlphabet::ru, MorseAlphabet::uk}) {
        std::string text, expected;
        for (auto rows : {morse_letters(a), morse_digits(), morse_punctuation()}) {
            for (const auto& row : rows) {
                utf8_append(text, to_lower(row.ch));
                utf8_append(expected, row.ch == U'Ґ' ? U'Г' : row.ch);
            }
            // A space closes each group of rows, so letters, digits and punctuation become three
            // words.
            text += ' ';
            expected += ' ';
        }
        // The Ukrainian letters select the Ukrainian table; Russian needs no hint.
        const auto enc = morse_encode(text);
        EXPECT_TRUE(enc.unknown.empty()) << joined(enc.unknown);
        EXPECT_EQ(enc.alphabet, a);
        const auto dec = morse_decode(enc.output, a);
        // The decoded text has no trailing word gap, while expected ends in one space, so one is
        // appended before comparing.
        EXPECT_EQ(dec.output + " ", expected);
        EXPECT_TRUE(dec.unknown.empty());
    }
}

TEST(LooksLikeMorse, Table) {
    const std::pair<const char*, bool> cases[] = {
        {"... --- ...", true}, {"•••", true},          {"-", true},
        {" .- /\t-...\r\n", true}, {"___ ***", true},   {"|.|", true},
        {"", false},           {"/ / /", false},       {"SOS", false},
        {"... --- ...!", false}, {". x", false},       {"\u00A0.", false},
    };
    for (auto [in, out] : cases) EXPECT_EQ(looks_like_morse(in), out) << in;
}

// Each case gives the row count, the first rows as a prefix and the last row as a suffix; an empty
// name falls back to the 54 Latin rows.
TEST(MorseTable, Rows) {
    const std::tuple<const char*, size_t, const char*, const char*> cases[] = {
        {"latin", 54, R"([["A",".-"],["B","-..."])", R"(["@",".--.-."]])"},
        {"ru", 60, R"([["А",".-"],["Б","-..."])", R"(["@",".--.-."]])"},
        {"uk", 61, R"([["А",".-"],["Б","-..."])", R"(["@",".--.-."]])"},
        {"", 54, R"([["A",".-"])", R"(["@",".--.-."]])"},
    };
    for (auto [name, rows, head, tail] : cases) {
        const std::string t = morse_table_json(parse_morse_alphabet(name));
        EXPECT_EQ(t.rfind(head, 0), 0u) << name;
        EXPECT_EQ(t.substr(t.size() - std::string(tail).size()), tail) << name;
        size_t n = 0;
        // Counts rows as occurrences of an opening bracket followed by a quote; "[[" contributes
        // one, so the outer bracket is not counted.
        for (size_t i = t.find("[\""); i != std::string::npos; i = t.find("[\"", i + 1)) ++n;
        EXPECT_EQ(n, rows) << name;
    }
    // Ґ sits directly before Д in the Ukrainian table, with the same code as Г.
    EXPECT_NE(morse_table_json(MorseAlphabet::uk).find(R"(["Ґ","--."],["Д")"), std::string::npos);
}

}  // namespace
}  // namespace ravn
