// Nicknames from a person's own words: gen_nicknames.
//
// The first two input words are the person's name, the rest further words (interests).
// From them the generator derives word pieces (stems, inner dictionary words, anagrams,
// initials), builds scored candidates in seven groups (name, blend, combo, styled, anagram,
// anagram_combo, initials), keeps the pronounceable ones of 4 to 14 letters, shuffles the
// ranking by adding 8 x random_unit to every score, and selects in up to four passes:
//
//   pass  results per word root  `exclude` honoured
//   1     2                      yes
//   2     4                      yes
//   3     no limit               yes
//   4     no limit               no (so a caller who has seen everything still gets values)
//
// The request is read with kNicknameRequest below; unknown keys (the page's mode, words) are
// skipped.
//
// Result: a JSON array of {"value", "group"} in the order accepted, at most `count` long.
// Never two values equal in lower case, never two results of the same recipe (ZavadaSky and
// SkyZavada share one), never a blocked value when filter is set. With no usable words,
// four random vocabulary words stand in. Only the first 32 distinct input words are used: the
// work grows with the product of the two pools and the square of the short extra words, and
// this bounds it for any input. Every piece is cut to 16 letters. Random raises
// are drawn from the top of the ranking down, only as far as the selection looks, so a call
// makes about as many draws as it examines candidates, not one per candidate.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/random.h"

namespace ravn {

// The word material derived from the request's `parts`, before any candidate is made.
// All texts are lower-case ASCII letters and digits.
struct NickMaterial {
    std::vector<std::string> input_words;    // split, transliterated, 2..16 letters, distinct
    std::vector<std::string> name_pool;      // byte order
    std::vector<std::string> extra_pool;     // byte order, fill-up words included
    std::vector<std::string> anagram_words;  // vocabulary order
    std::string initials;                    // two letters when there are two name words
};

// Steps up to the pools; draws only when there are no words (4 stand-ins) or when
// mix_words fills up pools of 3 words or fewer (6 vocabulary words).
NickMaterial nick_material(const std::vector<std::string>& parts, bool mix_words,
                           RandomSource& random);

// Stems of w: prefixes of 3 to 8 letters that end in a consonant unit (sh ch th ph kh zh ck
// count as one unit) next to a vowel unit (blackthorn: black, blackth).
std::vector<std::string> nick_stems(std::string_view w);

// Substrings of w of 3 or more letters, other than w, that are in the nickname dictionary.
std::vector<std::string> nick_inner_words(std::string_view w);

// The nickname vocabulary: adjectives, nouns and 67 further words, lower case, byte order
// (323 words); and the size of the dictionary (BIP39 words of 3..7 letters plus the
// vocabulary: 2122 words).
std::vector<std::string> nick_vocabulary();
size_t nick_dictionary_size();

inline constexpr Field kNicknameRequest[] = {
    Field::list("parts"),
    Field::u32("count", 24).range(1, kMaxCount),
    Field::boolean("digits", false),
    Field::boolean("leet", false),
    Field::boolean("email", false),
    Field::boolean("mix_words", true),
    Field::boolean("filter", true),
    Field::list("exclude"),
};

// gen_nicknames: a request read with kNicknameRequest in, JSON array out.
std::string gen_nicknames(const Request& request, RandomSource& random);

// The same with each candidate's random raise (a float in [0, 8)) taken from raise(i), i the
// candidate's index in generation order; other draws still come from `random`. With `lazy`
// a raise is asked for only when the selection needs the candidate's place (gen_nicknames'
// way); otherwise every raise is asked first, in generation order. Both rank alike, so for
// the same raise function the answers are identical (the tests hold them side by side).
using NickRaise = std::function<float(uint32_t)>;
std::string gen_nicknames_with(const Request& request, RandomSource& random,
                               const NickRaise& raise, bool lazy);


}  // namespace ravn
