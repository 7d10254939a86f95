// Russian and Ukrainian patterns for the strength estimator: the Russian and Ukrainian
// dictionaries, the ЙЦУКЕН and Ukrainian keyboards, and words typed with the keyboard set to
// the other language. The tables come from tools/gen_cyrillic_tables.mjs.
//
// Every function here only adds matches; a password in which none of them finds anything
// is estimated exactly as before. Tokens and positions count Unicode scalar values.
//
// Dictionary matches (Pattern::dictionary, Dictionary::russian or ::ukrainian):
//   - a word of either list, case-insensitive (Unicode simple lower-casing), also reversed;
//   - with substitutes, each standing for one letter throughout the match and the match
//     holding at least one Cyrillic letter: l33t (@ 4 0 3 6 8 1 ! $), Latin look-alikes
//     (a c e i o p x y and A B C E H I K M O P T X), and Ukrainian and Russian letters for
//     one another (і for и or ы, ї for й or ъ, є for е or э, ґ for г, ё for е, and back);
//   - a Latin spelling (privet, lyubov) whose transliteration by the core's own rules
//     (text/scripts.h; Ukrainian or Russian: hora and gora are both гора) gives back the
//     token, four letters at least (Match::transliterated);
//   - any other common Latin spelling (ljubov, lubov, zaika, kohannya, maxim), priced by the
//     choices of spelling it takes (Match::spellings; cyrillic_spelling.cpp), also with l33t
//     characters for letters (k0tik, s@sha), priced as the package prices l33t.
// The words are those of the two frequency lists, first names with their Ukrainian and short
// forms (Dictionary::first_names) and pet names (Dictionary::pet_names), each at its best rank.
// Layout matches (Pattern::layout): a Latin token of four characters or more that is a word
// of either list typed with the English layout on (ghbdtn = привет).
// The other direction (руддщ = hello) is found by the estimator in its own dictionaries,
// through to_latin_keys; a common password of the English list that is Russian or
// Ukrainian typed in the English layout then counts as a common password (is_layout_password).
// Keyboard matches (Pattern::spatial, graph 4 Russian, 5 Ukrainian): walks of three keys
// or more that hold at least one character beyond ASCII (the ASCII walks are the qwerty's).
//
// Cost: the words are sorted once, on first use, into their word index (word_index.h);
// each match walks it like the estimator's own dictionaries, a few branches per substitute.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "password/strength/estimator.h"

namespace ravn::zxcvbn::cyrillic {

// Dictionary and layout matches, in no particular order. lower: pw lower-cased (to_lower,
// character by character).
void dictionary_matches(std::u32string_view pw, std::u32string_view lower, std::vector<Match>& out);

// Keyboard walks on the Russian and Ukrainian keyboards.
void spatial_matches(std::u32string_view pw, std::vector<Match>& out);

// pw with every Cyrillic letter of the two layouts replaced by the Latin key that types it
// (lower case); false, and out untouched, when pw holds no such letter.
bool to_latin_keys(std::u32string_view pw, std::u32string& out);

// Whether c is one of the letters of the two layouts (either case).
bool is_layout_letter(char32_t c);

// Whether the common password of this rank is Russian or Ukrainian typed in English layout.
bool is_layout_password(uint32_t rank);

// The keyboard's figures for guess estimation: key count and average degree.
double keyboard_keys(int graph);
double keyboard_degree(int graph);

}  // namespace ravn::zxcvbn::cyrillic
