// Unicode normalisation form KD (compatibility decomposition, then canonical ordering),
// as recovery phrases and their passphrases require before they are hashed.
//
// Tables come from the Unicode character database at build time (tools/gen_nfkd.py):
// each character is replaced by its full compatibility decomposition, Hangul syllables
// by their jamo (computed, not tabled), and every run of non-starters is then sorted
// stably by canonical combining class. The result equals NFKD of the same Unicode version
// for every input; text that is not UTF-8 decodes each bad byte as U+FFFD first.
// Nothing is cached: each call works on its own buffers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ravn {

std::u32string nfkd(std::u32string_view text);
std::string nfkd_utf8(std::string_view text);

// The canonical combining class of c (0 for starters and unassigned code points).
uint8_t combining_class(char32_t c);

}  // namespace ravn
