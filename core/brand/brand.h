// Brand names for a company, startup, app or project, and the estimate of how many
// different names a brand form can give.
//
// Both operations read their request with kBrandRequest below (types, defaults, ranges and
// words; a request that cannot be read runs on the defaults as a whole). What the fields mean:
//   keywords   the user's keywords, separated by whitespace or commas
//   style      one-word names: "mixed", "invented", "compound", "keyword", "blend"
//   count      names wanted (the estimate ignores it)
//   max_length longest name in characters; 0 = no limit
//   script     only "cyr_look" matters, and only with words 1: look-alike names (MOXA,
//              KOTMOPE) instead of the style
//   no_repeat  reject names with two equal neighbouring characters
//   words      0 blends of keyword parts; 1 one word; 2 or 3 words
//   lang       language of two- and three-word names
//   joined     English phrases written as one word (BlackLotus)
//   filter     reject names the block-list test finds rude
//
// Neither operation reports an error. Names are compared after full lower-casing.
#pragma once

#include <string>
#include <string_view>

#include "base/json.h"
#include "base/random.h"

namespace ravn {

inline constexpr Field kBrandRequest[] = {
    Field::str("keywords", ""),
    Field::str("style", "mixed").one_of("mixed|invented|compound|keyword|blend"),
    Field::u32("count", 10).range(1, kMaxCount),
    Field::u32("max_length", 0),
    Field::str("script", "any").one_of("any|no_cyr|cyr_look"),
    Field::boolean("no_repeat", false),
    Field::u32("words", 1).range(0, 3),
    Field::str("lang", "en").one_of("en|uk|ru"),
    Field::boolean("joined", false),
    Field::boolean("filter", true),
};

// At most `count` different names, in the order accepted, as a JSON array of strings.
// Fewer (down to none) when 40 x count candidates do not give enough names that pass the
// acceptance test, or when the blend list runs out in blend-only mode.
std::string gen_brands(const Request& request, RandomSource& random);

// {"count":N,"distinct":D,"exact":B,"more":B}: how many different names the form can
// give, at most 100000 (more = true when cut). Counted exactly where the names can be
// listed; sampled (10000 candidates) and completed with the bias-corrected Chao1 estimate
// where not. distinct: for blends only, the number of different sound keys; else 0.
// Deterministic: draws only from ChaCha12 keyed from seed 1, never from the system.
std::string estimate_brands(const Request& request);


// The sound key of a blend, so that names spoken alike count once (Corala and Korala ->
// korala, Lake -> lak, Bee -> be).
std::string blend_sound_key(std::string_view name);


}  // namespace ravn
