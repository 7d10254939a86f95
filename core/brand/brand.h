// Brand names for a company, startup, app or project, and the estimate of how many
// different names a brand form can give.
//
// The request record of both operations (JSON object, defaults in brackets):
//   keywords   text [""]        the user's keywords, separated by whitespace or commas
//   style      text ["mixed"]   one-word names: "mixed", "invented", "compound", "keyword",
//                               "blend"; anything else is "mixed"
//   count      unsigned [10]    names wanted, clamped to 1..100 (the estimate ignores it)
//   max_length unsigned [0]     longest name in characters; 0 = no limit
//   script     text ["any"]     only "cyr_look" matters, and only with words 1:
//                               look-alike names (MOXA, KOTMOPE) instead of the style
//   no_repeat  bool [false]     reject names with two equal neighbouring characters
//   words      unsigned [1]     0 blends of keyword parts; 1 one word; 2; 3 or more = 3
//   lang       text ["en"]      two- and three-word names: "uk", "ru", anything else English
//   joined     bool [false]     English phrases written as one word (BlackLotus)
//   filter     bool [true]      reject names the block-list test finds rude
// A request that cannot be read runs on the defaults as a whole (base/json.h).
//
// Neither operation reports an error. Names are compared after full lower-casing.
#pragma once

#include <string>
#include <string_view>

#include "base/json.h"
#include "base/random.h"

namespace ravn {

// At most `count` different names, in the order accepted, as a JSON array of strings.
// Fewer (down to none) when 40 x count candidates do not give enough names that pass the
// acceptance test, or when the blend list runs out in blend-only mode.
std::string gen_brands(std::string_view request_json, RandomSource& random);

// {"count":N,"distinct":D,"exact":B,"more":B}: how many different names the form can
// give, at most 100000 (more = true when cut). Counted exactly where the names can be
// listed; sampled (10000 candidates) and completed with the bias-corrected Chao1 estimate
// where not. distinct: for blends only, the number of different sound keys; else 0.
// Deterministic: draws only from ChaCha12 keyed from seed 1, never from the system.
std::string estimate_brands(std::string_view request_json);

// The request record both operations read, with the ranges and words they accept.
std::span<const Field> brand_request_fields();

// The sound key of a blend, so that names spoken alike count once (Corala and Korala ->
// korala, Lake -> lak, Bee -> be).
std::string blend_sound_key(std::string_view name);


}  // namespace ravn
