// UTF-8 decoding and encoding, and the Unicode character properties the core needs.
// Malformed input never fails: each bad byte decodes as U+FFFD (well-formedness is the
// one check of base/utf8_check.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravn {

// Decodes the code point at s[i] and advances i past it (by one byte for a bad sequence).
// ASCII and two-byte sequences (Cyrillic) are decoded inline: generators decode every
// character of tens of thousands of names per call.
char32_t utf8_next_multibyte(std::string_view s, size_t& i);
inline char32_t utf8_next(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    if (c >= 0xC2 && c < 0xE0 && i + 1 < s.size()) {
        const auto d = static_cast<unsigned char>(s[i + 1]);
        if ((d & 0xC0) == 0x80) {
            i += 2;
            return static_cast<char32_t>((c & 0x1F) << 6 | (d & 0x3F));
        }
    }
    return utf8_next_multibyte(s, i);
}
std::u32string utf8_decode(std::string_view s);
void utf8_append(std::string& out, char32_t c);
// Writes c's UTF-8 bytes at o, which has room for four, and returns their end.
char* utf8_put(char* o, char32_t c);
std::string utf8_encode(std::u32string_view s);
// The White_Space property of the Unicode character database: the 25 characters Unicode
// counts as spaces (tab, line feed, vertical tab, form feed, carriage return, space, U+0085,
// no-break space, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_white_space(char32_t c);
// The same plus U+FEFF, the byte-order mark that pasted text often starts with: what the
// tools that trim user fields (word sets, QR fields, the strength check's own words) skip.
inline bool is_white_space_or_bom(char32_t c) { return c == 0xFEFF || is_white_space(c); }

// Number of code points (characters) in s.
size_t utf8_length(std::string_view s);

// Simple (one-to-one) case mappings of the Unicode character database; a character
// without one comes back unchanged.
char32_t to_lower(char32_t c);
char32_t to_upper(char32_t c);
std::string to_lower_utf8(std::string_view s);
// Alphabetic: the Unicode letter categories (L*); numeric: the number categories (N*).
// Tables generated at build time from Debian's UnicodeData.txt.
bool is_alpha(char32_t c);
bool is_numeric(char32_t c);
inline bool is_alnum(char32_t c) { return is_alpha(c) || is_numeric(c); }

}  // namespace ravn
