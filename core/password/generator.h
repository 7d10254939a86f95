// Password generation: the operation gen_passwords.
//
// gen_passwords(request) answers a JSON array of exactly `count` objects
// {"value": password, "entropy": bits as a full-precision number}. Request keys (all
// optional; a request that cannot be read runs entirely on these defaults):
//   mode "readable"   "random" selects random characters, anything else readable words
//   count 5 (1..100)  length 16 (1..256, random mode)
//   lower, upper, digits, symbols true   the four standard classes (random mode)
//   symbol_set ""     the symbols, taken as they stand (duplicates and spaces kept); one
//                     holding only whitespace means the default "!@#$%^&*-_=+?"
//   extra ""          further characters, a class of their own, whitespace removed,
//                     neither the ambiguity nor the script filter applies to them
//   exclude_ambiguous true   drops I l 1 O 0 o | ` ' " from the standard classes
//   words 2 (1..4)  add_symbol true  digit_count 2 (0..4)   readable mode
//   script "any"      "no_cyr" forces random mode and filters the classes; "cyr_look"
//                     builds look-alike words in readable mode and filters the classes
//                     in random mode
//   no_repeat false   a password with two equal neighbours (compared in lower case) is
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

std::string gen_passwords(std::string_view request, RandomSource& random);

// The request record that gen_passwords reads, with the ranges and words it accepts.
std::span<const Field> password_request_fields();


}  // namespace ravn
