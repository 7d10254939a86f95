// Password generation: the operation gen_passwords.
//
// gen_passwords(request) answers a JSON array of exactly `count` objects
// {"value": password, "entropy": bits as a full-precision number}. The request is read with
// kPasswordRequest below (its types, defaults, ranges and words; a request that cannot be
// read runs entirely on the defaults). What the fields mean:
//   mode              "random": random characters; "readable": readable words
//   length            characters (random mode)
//   lower, upper, digits, symbols   the four standard classes (random mode)
//   symbol_set        the symbols, taken as they stand (duplicates and spaces kept); one
//                     holding only whitespace means the default "!@#$%^&*-_=+?"
//   extra             further characters, a class of their own, whitespace removed,
//                     neither the ambiguity nor the script filter applies to them
//   exclude_ambiguous drops I l 1 O 0 o | ` ' " from the standard classes
//   words, add_symbol, digit_count   readable mode
//   script            "no_cyr" forces random mode and filters the classes; "cyr_look"
//                     builds look-alike words in readable mode and filters the classes
//                     in random mode
//   no_repeat         a password with two equal neighbours (compared in lower case) is
//                     rebuilt, at most 200 times; the last one stands
//
// Entropy: random mode reports length * log2(pool size), the pool being the union of the
// classes; readable mode adds up log2 of the size of every list it drew from (one bit for
// the choice between the two three-word patterns; a year adds log2 86, its choice nothing).
// Every draw goes through the random helpers (choose, random_below, random_in,
// random_bool), so a seeded source reproduces a batch exactly.
#pragma once

#include <string>
#include <string_view>

#include "base/json.h"
#include "base/random.h"


namespace ravn {

inline constexpr Field kPasswordRequest[] = {
    Field::str("mode", "readable").one_of("readable|random"),
    Field::u32("count", 5).range(1, kMaxCount),
    Field::u32("length", 16).range(1, 256),
    Field::boolean("lower", true),
    Field::boolean("upper", true),
    Field::boolean("digits", true),
    Field::boolean("symbols", true),
    Field::str("symbol_set", ""),
    Field::str("extra", ""),
    Field::boolean("exclude_ambiguous", true),
    Field::u32("words", 2).range(1, 4),
    Field::boolean("add_symbol", true),
    Field::u32("digit_count", 2).range(0, 4),
    Field::str("script", "any").one_of("any|no_cyr|cyr_look"),
    Field::boolean("no_repeat", false),
};

// `request` read with kPasswordRequest.
std::string gen_passwords(const Request& request, RandomSource& random);

}  // namespace ravn
