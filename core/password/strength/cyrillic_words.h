// What the Russian and Ukrainian matchers share (cyrillic.cpp, cyrillic_spelling.cpp): letter
// codes, the words' index and the matches they make. Only those two files include this.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cyrillic_tables.h"
#include "password/strength/stages.h"
#include "password/strength/word_index.h"

namespace ravn::zxcvbn::cyrillic {

// Code (1..kLetterCount) of a lower-case Cyrillic letter of the table, else 0.
inline int code_of(char32_t c) {
    namespace data = ravn::cyrillic_data;
    static_assert(data::kLetters[data::kLetterCount - 1] == U'ґ');
    static constexpr auto kCodes = [] {
        std::array<uint8_t, 0x60> codes{};  // U+0430 .. U+048F
        for (int k = 0; k < data::kLetterCount; ++k)
            if (data::kLetters[k] >= 0x430 && data::kLetters[k] < 0x490) codes[data::kLetters[k] - 0x430] = uint8_t(k + 1);
        return codes;
    }();
    if (c >= 0x430 && c < 0x490) return kCodes[c - 0x430];
    if (c == U'ґ') return data::kLetterCount;  // the last letter of the table
    return 0;
}

inline char32_t letter_of(int code) { return cyrillic_data::kLetters[code - 1]; }

// The Russian and Ukrainian words, first names and pet names, keyed by letter code.
inline const WordIndex& words() { return cyrillic_index(); }

// Word w in UTF-8.
inline std::string word_utf8(size_t w) {
    std::u32string s;
    for (size_t d = 0; d < words().length(w); ++d) s.push_back(letter_of(int(words().char_at(w, d))));
    return utf8_encode(s);
}

inline Match word_match(int i, int j, size_t w) {
    return dictionary_match_at(i, j, words().dictionary(w), words().rank(w));
}

// Latin spellings of the words in pw (lower: pw lower-cased): the core's own transliteration
// (Match::transliterated), then the informal ones (also Match::spellings), four letters at
// least (cyrillic_spelling.cpp).
void spelling_matches(std::u32string_view pw, std::u32string_view lower, std::vector<Match>& out);

}  // namespace ravn::zxcvbn::cyrillic
