#include "text/filter.h"

#include <cstring>
#include <string>

#include "text/scripts.h"
#include "text/utf8.h"

namespace ravn {

namespace {

// ---------------------------------------------------------------- list index
//
// Generators run the test tens of thousands of times per call (the brand estimate lists
// about 40000 names), so the lists are indexed at compile time: the whole words by their
// first letter, the stems (looked for at every position of a form) by their first two.

template <size_t N>
struct FirstLetterIndex {
    std::array<uint8_t, 27> start{};  // entries with first letter 'a' + k: [start[k], start[k+1])
    std::array<uint8_t, N> order{};
};

template <size_t N>
constexpr FirstLetterIndex<N> index_by_first_letter(const std::array<std::string_view, N>& list) {
    FirstLetterIndex<N> ix;
    size_t at = 0;
    for (int k = 0; k < 26; ++k) {
        ix.start[k] = static_cast<uint8_t>(at);
        for (size_t i = 0; i < N; ++i)
            if (list[i][0] == 'a' + k) ix.order[at++] = static_cast<uint8_t>(i);
    }
    ix.start[26] = static_cast<uint8_t>(at);
    return ix;
}

constexpr auto kWordIndex = index_by_first_letter(kBlockedWords);
static_assert(kWordIndex.start[26] == kBlockedWords.size(), "every word starts with a-z");

// The stems indexed by their first two letters, at compile time: at each position of a
// form only the stems starting with its two letters (one or two, mostly none) are compared.
struct StemPairIndex {
    std::array<uint8_t, 26 * 26 + 1> start{};  // pair p = 26 * first + second: [start[p], start[p+1])
    std::array<uint8_t, kBlockedStems.size()> order{};
};

constexpr unsigned pair_of(std::string_view stem) {
    return static_cast<unsigned>(stem[0] - 'a') * 26 + static_cast<unsigned>(stem[1] - 'a');
}

// Counted, then placed: one pass over the stems each (compilers limit the steps of a
// constant evaluation).
constexpr StemPairIndex index_stems_by_pair() {
    StemPairIndex ix;
    std::array<uint8_t, 26 * 26> count{};
    for (std::string_view stem : kBlockedStems) ++count[pair_of(stem)];
    size_t at = 0;
    for (size_t p = 0; p < 26 * 26; ++p) {
        ix.start[p] = static_cast<uint8_t>(at);
        at += count[p];
    }
    ix.start[26 * 26] = static_cast<uint8_t>(at);
    std::array<uint8_t, 26 * 26> placed{};
    for (size_t i = 0; i < kBlockedStems.size(); ++i) {
        const unsigned p = pair_of(kBlockedStems[i]);
        ix.order[ix.start[p] + placed[p]++] = static_cast<uint8_t>(i);
    }
    return ix;
}

constexpr auto kStemPairs = index_stems_by_pair();
static_assert(kStemPairs.start[26 * 26] == kBlockedStems.size(), "every stem starts with two of a-z");

// Whether any stem occurs in the folded text (ASCII stems of three letters or more; a byte
// search cannot match inside a multi-byte UTF-8 sequence, whose bytes are all 0x80 or
// above).
bool has_stem(std::string_view s) {
    const size_t n = s.size();
    for (size_t i = 0; i + 3 <= n; ++i) {
        const unsigned a = static_cast<unsigned char>(s[i]) - 'a';
        const unsigned b = static_cast<unsigned char>(s[i + 1]) - 'a';
        if (a >= 26 || b >= 26) continue;
        const unsigned p = a * 26 + b;
        for (uint8_t j = kStemPairs.start[p]; j < kStemPairs.start[p + 1]; ++j) {
            std::string_view stem = kBlockedStems[kStemPairs.order[j]];
            if (stem.size() <= n - i && std::memcmp(s.data() + i + 2, stem.data() + 2, stem.size() - 2) == 0)
                return true;
        }
    }
    return false;
}

bool is_blocked_word(std::string_view word) {
    if (word.size() < 3 || word.size() > 6) return false;  // the list's length range
    unsigned k = static_cast<unsigned char>(word[0]) - 'a';
    if (k >= 26) return false;
    for (uint8_t j = kWordIndex.start[k]; j < kWordIndex.start[k + 1]; ++j)
        if (kBlockedWords[kWordIndex.order[j]] == word) return true;
    return false;
}

// ---------------------------------------------------------------- characters

// Leet reading of the digits 0-9; 2, 6 and 9 stand for nothing (0).
constexpr char kLeetLetters[10] = {'o', 'i', 0, 'e', 'a', 's', 0, 't', 'b', 0};

char leet_letter(char32_t c) { return c >= '0' && c <= '9' ? kLeetLetters[c - '0'] : 0; }

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// A character that always belongs to a word: an ASCII letter, or any alphabetic or numeric
// character outside ASCII. ASCII digits are handled apart (leet or separator).
bool is_word_letter(char32_t c) {
    if (c < 0x80) return is_ascii_letter(c);
    return is_alnum(c);
}

bool is_capital(char32_t c) { return c < 0x80 ? (c >= 'A' && c <= 'Z') : to_lower(c) != c; }
bool is_small(char32_t c) { return c < 0x80 ? (c >= 'a' && c <= 'z') : to_upper(c) != c; }

// c folded as both steps read it: leet digits as letters, A-Z in lower case. Both lists are
// ASCII, so a character beyond ASCII can only ever break a match: it is kept as the one
// byte 0x80, which no entry holds, instead of its UTF-8 bytes.
char folded(char32_t c) {
    if (char l = leet_letter(c)) return l;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (c < 0x80) return static_cast<char>(c);
    return static_cast<char>(0x80);
}

// ---------------------------------------------------------------- the two steps
//
// Written once over a sequence of characters, so the same code serves UTF-8 decoded to
// code points and plain ASCII bytes (the common case, read without decoding).

// Both steps write their folded text through a pointer into `scratch`, sized once to the
// form's length (one byte per character at most): the generators run them tens of thousands
// of times per call, and a push_back per character is a library call in WebAssembly.
template <typename Chars>
bool stem_step_passes(const Chars& chars, std::string& scratch) {
    scratch.resize(chars.size());
    char* const start = scratch.data();
    char* o = start;
    for (auto ch : chars) {
        char32_t c = static_cast<char32_t>(ch);  // ASCII bytes or code points
        if (is_ascii_digit(c) || is_word_letter(c)) *o++ = folded(c);
    }
    return !has_stem(std::string_view(start, static_cast<size_t>(o - start)));
}

template <typename Chars>
bool word_step_passes(const Chars& chars, std::string& scratch) {
    const size_t n = chars.size();
    scratch.resize(n);
    char* const start = scratch.data();
    char* o = start;  // the current word is [start, o)
    auto word = [&] { return std::string_view(start, static_cast<size_t>(o - start)); };
    for (size_t i = 0; i < n; ++i) {
        char32_t c = chars[i];
        bool letter = is_word_letter(c);
        bool joins = letter || (leet_letter(c) && i + 1 < n && is_word_letter(chars[i + 1]));
        if (!joins) {
            if (is_blocked_word(word())) return false;
            o = start;
            continue;
        }
        // DumbFox reads as two words; a capital after a digit or at the start does not split.
        if (letter && is_capital(c) && i > 0 && is_small(chars[i - 1]) && o != start) {
            if (is_blocked_word(word())) return false;
            o = start;
        }
        *o++ = folded(c);
    }
    return !is_blocked_word(word());
}

bool is_ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ASCII values: the transliteration keeps exactly the letters and digits, so its squeezed
// form equals the value's and only its word step (words joined across spaces and
// punctuation: i.d.i.o.t) needs a second run.
bool ascii_is_clean(std::string_view value) {
    std::string scratch;
    scratch.reserve(value.size());
    if (!stem_step_passes(value, scratch)) return false;
    if (!word_step_passes(value, scratch)) return false;
    std::string latin(value.size(), '\0');
    size_t n = 0;
    for (char c : value)
        if (is_ascii_letter(static_cast<unsigned char>(c)) || is_ascii_digit(static_cast<unsigned char>(c)))
            latin[n++] = c;
    return n == value.size() || word_step_passes(std::string_view(latin.data(), n), scratch);
}

// Whether s holds an ASCII letter or digit. Both lists are ASCII and every other character
// folds to 0x80, so a value without one (Cyrillic words and spaces) passes both steps as it
// is written, and only its transliteration needs the test.
bool has_ascii_alnum(std::string_view s) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (is_ascii_letter(c) || is_ascii_digit(c)) return true;
    }
    return false;
}

bool form_passes(std::string_view form, std::string& scratch) {
    std::u32string chars = utf8_decode(form);
    return stem_step_passes(chars, scratch) && word_step_passes(chars, scratch);
}

}  // namespace

bool is_clean(std::string_view value) {
    if (is_ascii(value)) return ascii_is_clean(value);
    std::string scratch;
    if (has_ascii_alnum(value) && !form_passes(value, scratch)) return false;
    // The transliteration is ASCII letters and digits only: read it without decoding.
    std::string latin = transliterate(value);
    std::string_view l(latin);
    return stem_step_passes(l, scratch) && word_step_passes(l, scratch);
}

}  // namespace ravn
