// The block-list test behind every generator's `filter` option ("Hide rude words").
//
// A value is tested in two forms: the value itself and its transliteration (text/scripts.h),
// so a Cyrillic value is caught through its Latin spelling. Each form goes through two steps:
//
//   1. Stem step. The squeezed form keeps only letters and digits (any script), reads the
//      leet digits 0 1 3 4 5 7 8 as o i e a s t b wherever they stand, and lower-cases A-Z.
//      The form fails when any of the 96 stems occurs in it as a substring, so dots, spaces
//      and digits never hide a stem (p.o.r.n, p0rn and MaxxxRider all fail).
//   2. Word step. The form is split into words: letters (alphabetic or numeric characters
//      other than ASCII digits) belong to the current word; a leet digit belongs to it only
//      when a letter follows right after it; anything else (spaces, punctuation, 2 6 9, a
//      trailing leet digit) ends the word. A capital right after a small letter starts a new
//      word (DumbFox -> dumb, fox). Words are folded like the squeezed form and the form
//      fails when a word equals one of the 56 whole-word entries (Id1ot, FoxDumb fail;
//      Dumbfox, Idiotic, foxdumb pass).
//
// The value is clean only when both forms pass both steps. The test never fails and never
// allocates more than a few copies of the value; the empty text is clean.
#pragma once

#include <array>
#include <string_view>

#include "text/blocklist.h"

namespace ravn {

// True when `value` (UTF-8, any length, malformed bytes allowed) holds no blocked word;
// false when it is blocked. Used by every generator whose request has `filter` true.
bool is_clean(std::string_view value);

// The two lists, kBlockedStems and kBlockedWords, are in text/blocklist.h: lower-case ASCII
// letters only. Stems (3 to 8 letters) match anywhere inside the squeezed form; whole words
// (3 to 6 letters) match only a complete word of the word step, because they occur
// innocently inside longer words.

}  // namespace ravn
