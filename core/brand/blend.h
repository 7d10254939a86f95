// Word blending: invented portmanteau names made of pieces of one to five keywords.
//
// Each keyword is cut into scored pieces (beginnings, endings, a beginning joined to the
// last syllable, taken over a few sound variants such as coffee -> koffee); pieces of two
// different keywords are joined (coffee + cloud -> coclo), or a piece of a single keyword
// gets a short name ending (cof + ex -> cofex). Every candidate is scored by how well it
// reads: length, doubled letters, vowel and consonant runs, awkward starts and ends.
//
// blend() draws no random numbers: the same keywords always give the same names and
// scores. Callers (the brand generator and its estimate) order and filter the names.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravn {

// One blended name: 4 to 12 letters a to z, with a positive score (the highest of all the
// ways the name was reached).
struct Blend {
    std::string name;
    double score = 0;
};

// All names blended from the keywords, in ascending byte order of name, each once.
// Keywords are cleaned first: A-Z lower-cased, everything but a-z dropped; a result of
// fewer than 2 letters, or equal to an earlier one, is ignored, and only the first 5
// distinct words are used. No usable keyword gives an empty list. A name equal to one
// of the cleaned keywords is never returned.
std::vector<Blend> blend(std::span<const std::string> keywords);

// The vowel test of blending, for the letter at w[i]: a e i o u are vowels; y is a vowel
// unless a neighbouring letter (before or after it) is one of a e i o u; anything else
// is a consonant. i must be inside w.
bool blend_vowel_at(std::string_view w, size_t i);

}  // namespace ravn
