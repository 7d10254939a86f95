#include "text/nfkd.h"

#include <algorithm>
#include <iterator>

#include "crypto/wipe.h"
#include "nfkd_tables.h"
#include "text/utf8.h"

namespace ravn {

namespace {

namespace t = nfkd_tables;

// Hangul syllables decompose by arithmetic (Unicode chapter 3.12).
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kVCount = 21, kTCount = 28, kSCount = 11172;

// Below U+00A0 no character decomposes and every combining class is 0.
constexpr char32_t kFirstSpecial = 0xA0;

bool is_hangul_syllable(char32_t c) { return c >= kSBase && c < kSBase + kSCount; }

// The decomposition of c as listed, or an empty view when the table does not list c: a
// search among the at most 256 entries of c's block, then the lengths before it summed.
std::u32string_view find_decomposition(char32_t c) {
    const char32_t block = c >> 8;
    if (block >= t::kDecompositionBlockCount) return {};
    const uint8_t* first = t::kDecomposedLow + t::kDecompositionBlock[block];
    const uint8_t* last = t::kDecomposedLow + t::kDecompositionBlock[block + 1];
    const uint8_t* it = std::lower_bound(first, last, static_cast<uint8_t>(c & 0xFF));
    if (it == last || *it != (c & 0xFF)) return {};
    const size_t k = static_cast<size_t>(it - t::kDecomposedLow);
    size_t offset = t::kDecompositionBase[block];
    for (size_t e = t::kDecompositionBlock[block]; e < k; ++e) offset += t::kDecompositionLength[e];
    return {t::kDecompositionData + offset, t::kDecompositionLength[k]};
}

size_t decomposed_length(char32_t c) {
    if (c < kFirstSpecial) return 1;
    if (is_hangul_syllable(c)) return (c - kSBase) % kTCount ? 3 : 2;
    const std::u32string_view d = find_decomposition(c);
    return d.empty() ? 1 : d.size();
}

void append_decomposed(char32_t c, std::u32string& out) {
    if (c < kFirstSpecial) {
        out.push_back(c);
        return;
    }
    if (is_hangul_syllable(c)) {
        char32_t s = c - kSBase;
        out.push_back(kLBase + s / (kVCount * kTCount));
        out.push_back(kVBase + (s % (kVCount * kTCount)) / kTCount);
        if (s % kTCount) out.push_back(kTBase + s % kTCount);
        return;
    }
    if (const std::u32string_view d = find_decomposition(c); !d.empty()) {
        out.append(d);
    } else {
        out.push_back(c);
    }
}

}  // namespace

uint8_t combining_class(char32_t c) {
    if (c < kFirstSpecial) return 0;
    auto it = std::upper_bound(std::begin(t::kCombiningClasses), std::end(t::kCombiningClasses), c,
                               [](char32_t v, const t::CombiningRange& r) { return v < r.first; });
    if (it == std::begin(t::kCombiningClasses)) return 0;
    --it;
    return c <= it->last ? it->ccc : 0;
}

std::u32string nfkd(std::u32string_view text) {
    // Sized exactly first, so the buffer never moves and leaves no stray copy of a
    // passphrase in freed memory.
    size_t length = 0;
    for (char32_t c : text) length += decomposed_length(c);
    std::u32string out;
    out.reserve(length);
    for (char32_t c : text) append_decomposed(c, out);
    // Canonical ordering: a stable insertion sort inside each run of non-starters. A
    // starter (class 0) never moves, and marks of equal class keep their order.
    for (size_t i = 1; i < out.size(); ++i) {
        uint8_t cc = combining_class(out[i]);
        if (cc == 0) continue;
        char32_t c = out[i];
        size_t j = i;
        for (; j > 0 && combining_class(out[j - 1]) > cc; --j) out[j] = out[j - 1];
        out[j] = c;
    }
    return out;
}

std::string nfkd_utf8(std::string_view text) {
    // The working buffers may hold a passphrase: both are overwritten before release.
    std::u32string decoded = utf8_decode(text);
    std::u32string normal = nfkd(decoded);
    std::string out;
    out.reserve(normal.size() * 4);
    for (char32_t c : normal) utf8_append(out, c);
    secure_wipe(decoded);
    secure_wipe(normal);
    return out;
}

}  // namespace ravn
