// Random nicknames that need no input: classic gamer tags (Falcon7Wolf), meme names
// (Doge42^) and hacker handles written partly in leet (N3tRunn3r1337).
//
// The request is read with kRandomNickRequest below. What the fields mean:
//   style    the kind of name
//   count    names wanted
//   filter   drop names the block-list test (text/filter.h) rejects
//   exclude  names shown before, compared in lower case
//
// Result: a JSON array of at most `count` names in the order accepted. Guarantees:
//   - no name is longer than 18 bytes;
//   - no two names are equal in lower case;
//   - for the first 40 x count attempts an excluded name is never accepted; later attempts
//     ignore `exclude` so the batch can still fill up;
//   - at most 60 x count candidates are made, so the call is bounded (6000 at most); when
//     that is not enough the result is shorter.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/random.h"

namespace ravn {

extern const std::array<std::string_view, 248> kHeroWords;
extern const std::array<std::string_view, 203> kMemeWords;
extern const std::array<std::string_view, 228> kHackerHandles;
extern const std::array<std::string_view, 12> kHackerNumbers;

// The hero words and the noun list (text/wordlists.h), at most 9 bytes each, in byte
// order without repeats: 304 words.
std::vector<std::string_view> classic_pool();

// Rewrites some letters of `word` in hacker leet (a 4, b 8, e 3, g 9, i 1, k |<, o 0, s $,
// t 7, z 2, either case). It picks k = random_in(1, m) letters, m = 1 below 3 characters,
// else min(characters / 3, 4), by weight (o 8, e s 7, k 6, a 5, i 4, t z 3, b 2, g 1; the
// first character always weighs 1), without replacement. A word with a replaceable letter
// therefore always shows at least one replacement; a word without one is returned as is.
std::string hacker_leet(std::string_view word, RandomSource& random);

inline constexpr Field kRandomNickRequest[] = {
    Field::str("style", "classic").one_of("classic|meme|hacker"),
    Field::u32("count", 24).range(1, kMaxCount),
    Field::boolean("filter", true),
    Field::list("exclude"),
};

// gen_random_nicks: a request read with kRandomNickRequest in, JSON array of names out.
std::string gen_random_nicks(const Request& request, RandomSource& random);


}  // namespace ravn
