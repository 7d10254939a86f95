// Random words: free strings drawn from a character set, pronounceable consonant-vowel
// words, or ready-made look-alike words (charset "cyr_words"), in a chosen letter case and
// letter script. The operation gen_words and the routine that makes one word, which the
// brand generator reuses for its look-alike invented names.
//
// A word request (the JSON record of gen_words, defaults in brackets):
//   length        unsigned [6]     characters per word, clamped to 1..128
//   count         unsigned [5]     words wanted, clamped to 1..100
//   charset       text ["letters"] "letters", "letters_digits", "digits", "custom",
//                                  "cyr_words"; any other text is "letters"
//   custom        text [""]        the characters of the "custom" set (whitespace ignored)
//   pronounceable bool [true]      consonant-vowel words instead of free strings
//   case          text ["capital"] "capital", "lower", "upper", "mixed"; else "capital"
//   digit_tail    signed [-1]      digits ending a pronounceable word (at most length - 2) or a
//                                  look-alike word (at most 128); negative = automatic
//   script        text ["any"]     letter script (text/scripts.h)
//   no_repeat     bool [false]     remake a word with a doubled character, up to 200 times
//   filter        bool [true]      remake a blocked word (text/filter.h), up to 50 times
//
// Words are never compared with each other: gen_words may return the same word twice.
// Nothing here fails: bad requests run on the defaults, an empty set falls back to the
// letter pool, and a set without vowels or consonants gives free strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/random.h"
#include "text/scripts.h"

namespace ravn {

struct WordRequest {
    uint32_t length = 6;  // clamped to 1..128 when classes are built
    uint32_t count = 5;   // clamped to 1..100 by gen_words
    std::string charset = "letters";
    std::string custom;
    bool pronounceable = true;
    std::string letter_case = "capital";  // the request key `case`
    int32_t digit_tail = -1;
    std::string script = "any";
    bool no_repeat = false;
    bool filter = true;
};

// The character classes of one request, built once and shared by all its words.
// Every list is sorted by code point and holds no character twice.
struct WordClasses {
    uint32_t length = 6;      // the clamped length, 1..128
    bool look_alike = false;  // charset "cyr_words": words come from kLookAlikeWords
    std::u32string set;       // the character set (never empty)
    std::u32string vowels;
    std::u32string consonants;
    std::u32string soft;    // consonants whose small form is one of n r l s t d k
    std::u32string others;  // characters of the set that are not letters
};

// Reads the JSON record above (reading rules of base/json.h; clamps not yet applied).
WordRequest read_word_request(std::string_view json);

// The record read_word_request reads, with the ranges and words it accepts.
std::span<const Field> word_request_fields();

// Builds the letter pool, the character set and its classes for `request`.
WordClasses make_word_classes(const WordRequest& request);

// Makes one word exactly as the request describes, with no no_repeat or filter retries
// (the raw routine; its draws are the only ones it makes). The brand generator calls it
// with charset "letters", case "upper", script "cyr_look", pronounceable true,
// digit_tail -1 and the length it wants.
std::string make_word(const WordRequest& request, const WordClasses& classes, RandomSource& random);
// The same, building the classes first (for a caller that makes a single word).
std::string make_word(const WordRequest& request, RandomSource& random);

// One word as gen_words returns it: make_word, remade up to 200 more times while no_repeat
// is set and it has a doubled character (the last one made stands); then, while filter is
// set and the word is blocked, all of that again, up to 50 more times (the 50th new word
// is accepted untested).
std::string generate_word(const WordRequest& request, const WordClasses& classes,
                          RandomSource& random);

// gen_words: JSON request in, JSON array of exactly `count` words out.
std::string gen_words(std::string_view request_json, RandomSource& random);


}  // namespace ravn
