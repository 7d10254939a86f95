// The dictionaries' word index: every ranked list the estimator looks words up in, sorted and
// searched as an implicit trie (the words sharing a prefix form one range of the sorted list).
// One search serves every list: the package's English dictionaries, the Russian and Ukrainian
// words, and the caller's own words (UserWords, stages.h), through narrow().
//
// Two indexes, one per alphabet of keys:
//   - english_index(): keys are ASCII characters (the package's lists are printable ASCII);
//   - cyrillic_index(): keys are the Russian and Ukrainian letter codes 1 .. kLetterCount
//     (cyrillic.h turns letters into codes).
// A new ranked list is one more row in the sources of its index (word_index.cpp): a Dictionary
// value and the words in rank order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "password/strength/estimator.h"

namespace ravn::zxcvbn {

// The words sharing a prefix: word_index positions [lo, hi). `row` is the index's own note of
// the prefix (its lookup row), meaningful only to the index that narrowed it.
struct WordRange {
    uint32_t lo = 0, hi = 0;
    uint32_t row = 0;
    bool empty() const { return lo == hi; }
};

// Narrows r, whose words share a prefix of d characters, to those whose next character is c,
// by binary search over t.char_at (the d-th character of a word, -1 past its end, so shorter
// words sort first). The end is found by galloping from the start: ranges this deep are short.
template <class Table>
WordRange narrow_sorted(const Table& t, WordRange r, size_t d, int64_t c) {
    const size_t lo = r.lo, hi = r.hi;
    if (lo == hi || t.char_at(lo, d) > c || t.char_at(hi - 1, d) < c) return {r.lo, r.lo, 0};
    size_t a = lo, b = hi;
    while (a < b) {
        const size_t mid = a + (b - a) / 2;
        if (t.char_at(mid, d) < c) a = mid + 1;
        else b = mid;
    }
    const size_t first = a;
    if (first == hi || t.char_at(first, d) != c) return {uint32_t(first), uint32_t(first), 0};
    size_t step = 1, below = first;  // char_at(below) == c
    while (below + step < hi && t.char_at(below + step, d) == c) {
        below += step;
        step *= 2;
    }
    a = below + 1;
    b = std::min(below + step, hi);
    while (a < b) {
        const size_t mid = a + (b - a) / 2;
        if (t.char_at(mid, d) == c) a = mid + 1;
        else b = mid;
    }
    return {uint32_t(first), uint32_t(a), 0};
}

// A sorted list of words over keys 0 .. alphabet - 1 (one byte each), each word with its
// dictionary and rank. Built once and never changed after; read by any number of calls.
class WordIndex {
public:
    // Receives the words of the sources, in any order; a word listed more than once keeps its
    // best rank (among equal ranks, the lower dictionary).
    class Builder {
    public:
        // keys: 1 .. 255 keys below the alphabet; rank: 1 .. 65535.
        void add(const uint8_t* keys, size_t length, Dictionary dictionary, uint32_t rank);

    private:
        friend class WordIndex;
        struct Ref {
            uint64_t key;       // keys 2 .. 9, big-endian, zero past the end
            uint32_t at;        // where its keys start in pool
            uint32_t entry;     // length << 24 | dictionary << 16 | rank
        };
        std::vector<uint8_t> pool;
        std::vector<Ref> refs;
    };
    using Source = void (*)(Builder&);
    // The words of every source, sorted. alphabet <= 256.
    static WordIndex build(size_t alphabet, std::initializer_list<Source> sources);

    WordRange root() const { return {0, uint32_t(entry_.size()), 0}; }
    // r narrowed to the words whose key at depth d is c (r: the words sharing d keys, as
    // root() and narrow() give them). The first three keys are table lookups.
    WordRange narrow(WordRange r, size_t d, int64_t c) const {
        if (r.empty() || c < 0 || c >= int64_t(alphabet_)) return {r.lo, r.lo, 0};
        if (d == 0) return {second_[size_t(c) * row_], second_[(size_t(c) + 1) * row_], uint32_t(size_t(c) * row_)};
        if (d == 1) {
            const uint32_t b = r.row + uint32_t(c) + 1;
            return {second_[b], second_[b + 1], b};
        }
        if (d == 2 && !third_at_.empty()) return by_third(r.row, uint8_t(c));
        return narrow_sorted(*this, r, d, c);
    }

    size_t size() const { return entry_.size(); }
    size_t length(size_t w) const { return start_[w + 1] - start_[w]; }
    int64_t char_at(size_t w, size_t d) const { return d < length(w) ? keys_[start_[w] + d] : -1; }
    Dictionary dictionary(size_t w) const { return Dictionary(entry_[w] >> 16); }
    uint32_t rank(size_t w) const { return entry_[w] & 0xFFFF; }
    // The word whose keys are exactly word[0 .. n), or size() when none.
    size_t find(const uint8_t* word, size_t n) const;

private:
    WordRange by_third(uint32_t bucket, uint8_t c) const;

    size_t alphabet_ = 0;
    size_t row_ = 0;             // alphabet_ + 2
    std::vector<uint8_t> keys_;  // the words back to back, sorted
    std::vector<uint32_t> start_;  // word w is keys_[start_[w] .. start_[w + 1])
    std::vector<uint32_t> entry_;  // dictionary << 16 | rank
    // Words starting c1: second_[c1 * row_] .. second_[(c1 + 1) * row_]; within them the word
    // c1 alone is at second_[c1 * row_] .. second_[c1 * row_ + 1], and the words whose second
    // key is c2 (bucket b = c1 * row_ + c2 + 1) at second_[b] .. second_[b + 1].
    std::vector<uint32_t> second_;
    // Words of bucket b by their third key: the distinct third keys of b are
    // third_key_[third_at_[b] .. third_at_[b + 1]), ascending, and the words whose third key
    // is third_key_[k] start at third_start_[k] and end where the next one starts (or the
    // bucket ends). Empty (the binary search instead) if the entries ever outgrew 16 bits.
    std::vector<uint16_t> third_at_;
    std::vector<uint8_t> third_key_;
    std::vector<uint32_t> third_start_;
};

// The package's dictionaries; keys are ASCII characters.
const WordIndex& english_index();
// The English passphrase words the package's dictionaries do not hold; keys as above.
const WordIndex& passphrase_index();
// The Russian and Ukrainian words, first names and pet names; keys are letter codes
// (cyrillic.h). A word of several lists is listed once, with its best rank (Russian among
// equals); then the Russian and Ukrainian passphrase words that none of them holds.
const WordIndex& cyrillic_index();

}  // namespace ravn::zxcvbn
