// Random words: free strings drawn from a character set, pronounceable consonant-vowel
// words, or ready-made look-alike words (charset "cyr_words"), in a chosen letter case and
// letter script. The operation gen_words and the routine that makes one word, which the
// brand generator reuses for its look-alike invented names.
//
// A word request is read with kWordRequest below (types, defaults, ranges and words). What
// the fields mean:
//   length        characters per word
//   count         words wanted
//   charset       the character set; "cyr_words": ready-made look-alike words
//   custom        the characters of the "custom" set (whitespace ignored)
//   pronounceable consonant-vowel words instead of free strings
//   case          letter case of the word
//   digit_tail    digits ending a pronounceable word (at most length - 2) or a look-alike
//                 word (at most 128); negative = automatic
//   script        letter script (text/scripts.h)
//   no_repeat     remake a word with a doubled character, up to 200 times
//   filter        remake a blocked word (text/filter.h), up to 50 times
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

inline constexpr uint32_t kMaxWordLength = 128;

inline constexpr Field kWordRequest[] = {
    Field::u32("length", 6).range(1, kMaxWordLength),
    Field::u32("count", 5).range(1, kMaxCount),
    Field::str("charset", "letters").one_of("letters|letters_digits|digits|custom|cyr_words"),
    Field::str("custom", ""),
    Field::boolean("pronounceable", true),
    Field::str("case", "capital").one_of("capital|lower|upper|mixed"),
    Field::i32("digit_tail", -1),
    Field::str("script", "any").one_of("any|no_cyr|cyr_look"),
    Field::boolean("no_repeat", false),
    Field::boolean("filter", true),
};

// The fields of kWordRequest as the word routines take them (the brand generator fills one
// itself); the defaults are the record's.
struct WordRequest {
    uint32_t length = 6;  // 1..kMaxWordLength
    uint32_t count = 5;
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
    uint32_t length = 6;      // the request's length
    bool look_alike = false;  // charset "cyr_words": words come from kLookAlikeWords
    std::u32string set;       // the character set (never empty)
    std::u32string vowels;
    std::u32string consonants;
    std::u32string soft;    // consonants whose small form is one of n r l s t d k
    std::u32string others;  // characters of the set that are not letters
};

// The typed form of a request read with kWordRequest.
WordRequest word_request(const Request& request);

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

// gen_words: a request read with kWordRequest in, JSON array of exactly `count` words out.
std::string gen_words(const Request& request, RandomSource& random);


}  // namespace ravn
