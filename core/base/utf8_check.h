// UTF-8 well-formedness: the one check behind every decoder and writer of the core.
//
// A well-formed sequence is what Unicode calls one (Table 3-7): 1 to 4 bytes, no overlong
// form, no surrogate (U+D800..U+DFFF), nothing above U+10FFFF. Everything that reads or
// writes UTF-8 (text/utf8.h decoding, the JSON writer, the plain-text answers) asks this
// check, so "valid" means the same everywhere. It sits in base, below text, because the
// JSON writer needs it. No allocation except utf8_scrub's answer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ravn {

// Length in bytes (1..4) of the well-formed sequence that starts at s[i], or 0 when the
// bytes there are not one (i < s.size()).
inline size_t utf8_valid_length(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (len == 0 || c > 0xF4 || i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    if (len >= 3) {
        const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
        if (c == 0xE0 && c1 < 0xA0) return 0;   // overlong
        if (c == 0xED && c1 >= 0xA0) return 0;  // surrogate
        if (c == 0xF0 && c1 < 0x90) return 0;   // overlong
        if (c == 0xF4 && c1 >= 0x90) return 0;  // above U+10FFFF
    }
    return len;
}

// Whether the whole text is well-formed UTF-8.
inline bool utf8_valid(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t len = utf8_valid_length(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// The text with every byte that does not start a well-formed sequence replaced by U+FFFD,
// one replacement per byte: the rule of the JSON writer, applied to plain-text answers.
// Returns the text unchanged (moved, not copied) when it is valid already.
inline std::string utf8_scrub(std::string s) {
    if (utf8_valid(s)) return s;
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    for (size_t i = 0; i < s.size();) {
        const size_t len = utf8_valid_length(s, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s, i, len);
            i += len;
        }
    }
    return out;
}

}  // namespace ravn
