// NATO spelling of any text, the NATO reference table, and the core operations of the
// spelling and Morse unit.
//
// Spelling item: {"ch": the character spelled, "word": its spelling word or "?",
// "kind": "upper" | "lower" | "digit" | "symbol" | "other"}.
//   - digits 0-9 give the stored word ("Zero" ... "Nine"), kind digit;
//   - capitals A-Z give the NATO word in capitals ("ALFA", "X-RAY"), kind upper;
//   - small a-z give it in small letters ("alfa", "x-ray"), kind lower;
//   - the 25 symbols ! @ # $ % ^ & * ( ) - _ = + . , ? / : ; ~ [ ] { } and the space give
//     their word ("Exclamation", "Space", ...), kind symbol;
//   - any other ASCII character (quote marks, backquote, < > \ |, control characters) gives
//     "?", kind other;
//   - a non-ASCII character is transliterated on its own (so the rules of a text without
//     Ukrainian-only letters apply to shared letters: г gives g) and each Latin letter of
//     the result is spelled with that letter as `ch`; when the transliteration is empty
//     (ь, ъ, apostrophes, emoji, other alphabets) one "?" item of kind other keeps the
//     character itself.
// Nothing is ever dropped and nothing fails.
#pragma once

#include <string>
#include <string_view>
#include <vector>


namespace ravn {

enum class SpellKind { upper, lower, digit, symbol, other };

struct SpellItem {
    std::string ch;
    std::string word;
    SpellKind kind;
};

std::vector<SpellItem> nato_spell(std::string_view text);
std::string_view spell_kind_name(SpellKind k);

// JSON array of spelling items; "[]" for an empty text.
std::string nato_spell_json(std::string_view text);
// JSON array of the 36 rows [character, NATO word as stored, Latin Morse code],
// A to Z then 0 to 9: [["A","Alfa",".-"],...,["9","Nine","----."]].
std::string nato_table_json();

}  // namespace ravn
