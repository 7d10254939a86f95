/*
 * Decodes UTF-8 into code points, taking one U+FFFD per bad byte, and encodes code points back
 * into UTF-8. It also answers the case and letter or digit questions the core asks. ASCII and the
 * basic Cyrillic block are handled by arithmetic; every other character goes to a binary search in
 * the generated tables of unicode_props.h. The encoders share utf8_put: utf8_append writes through
 * a four-byte scratch buffer, and utf8_encode sizes its string exactly first.
 */
#include "text/utf8.h"

#include <algorithm>
#include <iterator>

#include "base/utf8_check.h"
#include "unicode_props.h"

namespace ravn {

// Reached from utf8_next for three- and four-byte sequences, and for anything the inline path
// rejected. utf8_valid_length gives 0 for a bad sequence, or else its byte count.
char32_t utf8_next_multibyte(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t len = utf8_valid_length(s, i);
    // Skipping a single byte lets the next byte be retried as a lead byte, so a truncated sequence
    // costs only its own bytes.
    if (len == 0) {
        ++i;
        return 0xFFFD;
    }
    // The mask 0x7F >> len keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For E2 82 AC it gives 2, then 0x82, then 0x20AC.
    char32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::u32string utf8_decode(std::string_view s) {
    // At most one character per byte; written through a pointer (push_back is a call of the
    // library in WebAssembly, and this runs on every name a generator tests).
    std::u32string out(s.size(), U'\0');
    char32_t* o = out.data();
    // Each step consumes at least one byte, so s.size() bounds the count and the resize only
    // trims.
    for (size_t i = 0; i < s.size();) *o++ = utf8_next(s, i);
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

// For U+0416: 0x416 >> 6 = 0x10 becomes 0xD0, and 0x416 & 0x3F = 0x16 becomes 0x96.
char* utf8_put(char* o, char32_t c) {
    if (c < 0x80) {
        *o++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *o++ = static_cast<char>(0xC0 | (c >> 6));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (c >> 12));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (c >> 18));
        *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return o;
}

void utf8_append(std::string& out, char32_t c) {
    char b[4];
    out.append(b, static_cast<size_t>(utf8_put(b, c) - b));
}

std::string utf8_encode(std::u32string_view s) {
    size_t size = 0;
    // Uses the same thresholds as utf8_put, so the string is sized exactly and every byte gets
    // written.
    for (char32_t c : s) size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    std::string out(size, '\0');
    char* o = out.data();
    for (char32_t c : s) o = utf8_put(o, c);
    return out;
}

size_t utf8_length(std::string_view s) {
    size_t n = 0;
    // A bad byte counts as one character, the same count utf8_decode produces.
    for (size_t i = 0; i < s.size(); ++n) utf8_next(s, i);
    return n;
}

namespace {

// Relies on the table being sorted by first with disjoint ranges: the range just before the first
// one starting above c is the only one that can hold c.
template <size_t N>
bool in_ranges(const unicode::CodeRange (&table)[N], char32_t c) {
    auto it = std::upper_bound(std::begin(table), std::end(table), c,
                               [](char32_t v, const unicode::CodeRange& r) { return v < r.first; });
    return it != std::begin(table) && c <= std::prev(it)->second;
}

// from is sorted ascending and move holds the signed offset at the same index, so a hit at index k
// gives c + move[k].
template <size_t N>
char32_t mapped(const char32_t (&from)[N], const int32_t (&move)[N], char32_t c) {
    auto it = std::lower_bound(std::begin(from), std::end(from), c);
    return it != std::end(from) && *it == c ? c + move[it - std::begin(from)] : c;
}

}  // namespace

// The basic Cyrillic block (U+0400..U+045F) is answered without a table search: the core
// meets Ukrainian and Russian text in every filter and transliteration call.
char32_t to_lower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // А..Я (U+0410..U+042F) map to U+0430..U+044F, and Ѐ..Џ (U+0400..U+040F) to U+0450..U+045F.
    // Letters above U+045F, such as Ґ, go to the table.
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
    if (c >= 0x0430 && c <= 0x045F) return c;
    return mapped(unicode::kLowerFrom, unicode::kLowerMove, c);
}

char32_t to_upper(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    if (c >= 0x0400 && c <= 0x042F) return c;
    return mapped(unicode::kUpperFrom, unicode::kUpperMove, c);
}

std::string to_lower_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) utf8_append(out, to_lower(utf8_next(s, i)));
    return out;
}

bool is_alpha(char32_t c) {
    // OR-ing 32 folds ASCII capitals onto small letters, for example 'Q' (0x51) becomes 'q'
    // (0x71).
    if (c < 0x80) return (c | 32) >= 'a' && (c | 32) <= 'z';
    if (c >= 0x0400 && c <= 0x0481) return true;  // Cyrillic letters, no marks or signs
    return in_ranges(unicode::kAlphaRanges, c);
}

bool is_numeric(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return in_ranges(unicode::kNumericRanges, c);
}

}  // namespace ravn
