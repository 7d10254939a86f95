// Letter scripts: the `script` option, the `no_repeat` test, transliteration of Ukrainian
// and Russian into Latin letters, and the Cyrillic reading of look-alike Latin text.
//
// Twelve Latin capitals (A B C E H I K M O P T X) and seven small letters (a c e i o p x)
// look exactly like Cyrillic letters. "no_cyr" avoids them (and y, which looks like у),
// "cyr_look" uses only them, so a value reads the same in both alphabets.
#pragma once

#include <string>
#include <string_view>

namespace ravn {

enum class Script { any, no_cyr, cyr_look };

// "no_cyr" and "cyr_look" exactly (case-sensitive); any other text is Script::any.
Script parse_script(std::string_view s);

// Whether character c may appear in a value made under the script:
//   any      - everything;
//   no_cyr   - not the 12 look-alike capitals, not the small a c e i o p x y;
//   cyr_look - of the ASCII letters only the 12 capitals and the small a c e i o p x;
//              no other alphabetic character (code point 170 or above); digits,
//              punctuation and symbols are allowed.
bool script_allows(Script script, char32_t c);

// True when two neighbouring characters are equal after lower-casing each (II, Cc, 77).
bool has_adjacent_repeat(std::string_view text);

// Replaces each of the 19 look-alike Latin letters by its Cyrillic twin (A -> А,
// i -> і, ...); everything else is copied unchanged.
std::string read_as_cyrillic(std::string_view text);

// Writes Ukrainian or Russian text in Latin letters. The text counts as Ukrainian when it
// holds any of і ї є ґ (either case), which decides г (h/g) and и (y/i). ASCII letters and
// digits are copied; a Cyrillic letter of the table becomes its Latin string, its first
// letter a capital when the source letter was one (Щ -> Shch); everything else (spaces,
// punctuation, ь, ъ, apostrophes, other alphabets) is dropped.
std::string transliterate(std::string_view text);

// The same with the language given: Ukrainian rules (г h, и y) or Russian (г g, и i), for a
// text known to be in one language whatever letters it holds (a Ukrainian word without і ї є ґ).
std::string transliterate_as(std::string_view text, bool ukrainian);

}  // namespace ravn
