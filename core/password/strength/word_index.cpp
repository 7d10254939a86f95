#include "password/strength/word_index.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "cyrillic_tables.h"
#include "password/passphrase.h"
#include "text/utf8.h"
#include "zxcvbn_tables.h"

namespace ravn::zxcvbn {

void WordIndex::Builder::add(const uint8_t* keys, size_t length, Dictionary dictionary, uint32_t rank) {
    uint64_t key = 0;
    for (size_t k = 2; k < 10; ++k) key = key << 8 | (k < length ? keys[k] : 0);
    refs.push_back({key, uint32_t(pool.size()), uint32_t(length) << 24 | uint32_t(dictionary) << 16 | rank});
    pool.insert(pool.end(), keys, keys + length);
}

WordIndex WordIndex::build(size_t alphabet, std::initializer_list<Source> sources) {
    Builder in;
    for (Source s : sources) s(in);
    std::vector<Builder::Ref>& refs = in.refs;
    const uint8_t* const pool = in.pool.data();
    const auto length_of = [](const Builder::Ref& r) { return r.entry >> 24; };

    WordIndex x;
    x.alphabet_ = alphabet;
    x.row_ = alphabet + 2;
    // Words are bucketed by their first two keys (a counting sort, which also gives the lookup
    // rows), then each bucket is sorted by the rest: the buckets are small, and their words
    // mostly differ within keys 2 to 9, packed into one integer (no key is zero past the
    // first two: zero sorts the shorter word first).
    const auto bucket = [&](const Builder::Ref& r) {
        return pool[r.at] * x.row_ + (length_of(r) < 2 ? 0 : pool[r.at + 1] + 1);
    };
    x.second_.assign(alphabet * x.row_ + 1, 0);
    for (const auto& r : refs) ++x.second_[bucket(r) + 1];
    for (size_t b = 1; b < x.second_.size(); ++b) x.second_[b] += x.second_[b - 1];
    {
        // Each word moved to its bucket in place: a word is taken from the first place of a
        // bucket not yet filled and swapped to the next free place of its own.
        std::vector<uint32_t> next(x.second_.begin(), x.second_.end() - 1);
        for (size_t b = 0; b + 1 < x.second_.size(); ++b)
            while (next[b] < x.second_[b + 1]) {
                const size_t to = bucket(refs[next[b]]);
                if (to == b) ++next[b];
                else std::swap(refs[next[b]], refs[next[to]++]);
            }
    }
    const auto tail = [&](const Builder::Ref& r) {
        const uint32_t length = length_of(r);
        return length <= 10 ? std::string_view{}
                            : std::string_view(reinterpret_cast<const char*>(pool) + r.at + 10, length - 10);
    };
    for (size_t b = 0; b + 1 < x.second_.size(); ++b)
        if (x.second_[b + 1] - x.second_[b] > 1)
            std::sort(refs.begin() + x.second_[b], refs.begin() + x.second_[b + 1],
                      [&](const Builder::Ref& p, const Builder::Ref& q) {
                          return p.key != q.key ? p.key < q.key : tail(p) < tail(q);
                      });
    // A word listed by several sources keeps its best rank (the lower dictionary among equals).
    // Equal words are neighbours now; the kept ones move down, and the buckets are counted again.
    {
        const auto same = [&](const Builder::Ref& p, const Builder::Ref& q) {
            return length_of(p) == length_of(q) && std::equal(pool + p.at, pool + p.at + length_of(p), pool + q.at);
        };
        const auto better = [](const Builder::Ref& p, const Builder::Ref& q) {
            const uint32_t pr = p.entry & 0xFFFF, qr = q.entry & 0xFFFF;
            return pr != qr ? pr < qr : (p.entry >> 16 & 0xFF) < (q.entry >> 16 & 0xFF);
        };
        size_t kept = 0;
        for (size_t w = 0; w < refs.size(); ++w) {
            if (kept > 0 && same(refs[kept - 1], refs[w])) {
                if (better(refs[w], refs[kept - 1])) refs[kept - 1] = refs[w];
                continue;
            }
            refs[kept++] = refs[w];
        }
        if (kept < refs.size()) {
            refs.resize(kept);
            std::fill(x.second_.begin(), x.second_.end(), 0);
            for (const auto& r : refs) ++x.second_[bucket(r) + 1];
            for (size_t b = 1; b < x.second_.size(); ++b) x.second_[b] += x.second_[b - 1];
        }
    }
    const size_t count = refs.size();
    x.keys_.resize(in.pool.size());
    x.start_.resize(count + 1);
    x.entry_.resize(count);
    uint32_t offset = 0;
    for (size_t w = 0; w < count; ++w) {
        const uint32_t length = length_of(refs[w]);
        std::copy_n(pool + refs[w].at, length, x.keys_.data() + offset);
        x.start_[w] = offset;
        x.entry_[w] = refs[w].entry & 0xFFFFFF;
        offset += length;
    }
    x.start_[count] = offset;
    // The third-key entries, bucket by bucket (the words of a bucket are sorted, so those
    // sharing a third key are together; the two-key word comes first).
    const size_t buckets = x.second_.size() - 1;
    x.third_at_.assign(buckets + 1, 0);
    size_t entries = 0;
    for (size_t b = 0; b < buckets; ++b) {
        x.third_at_[b] = static_cast<uint16_t>(entries);
        if (b % x.row_ == 0) continue;  // one-key words
        int previous = -1;
        for (uint32_t w = x.second_[b]; w < x.second_[b + 1]; ++w) {
            if (x.length(w) < 3) continue;
            const int c = x.keys_[x.start_[w] + 2];
            if (c == previous) continue;
            x.third_key_.push_back(static_cast<uint8_t>(c));
            x.third_start_.push_back(w);
            previous = c;
            ++entries;
        }
    }
    x.third_at_[buckets] = static_cast<uint16_t>(entries);
    if (entries > UINT16_MAX) x.third_at_.clear();
    return x;
}

WordRange WordIndex::by_third(uint32_t b, uint8_t c) const {
    const uint8_t* const from = third_key_.data() + third_at_[b];
    const uint8_t* const to = third_key_.data() + third_at_[b + 1];
    const uint8_t* const it = std::lower_bound(from, to, c);
    if (it == to || *it != c) return {second_[b], second_[b], 0};
    const size_t k = static_cast<size_t>(it - third_key_.data());
    return {third_start_[k], it + 1 == to ? second_[b + 1] : third_start_[k + 1], 0};
}

size_t WordIndex::find(const uint8_t* word, size_t n) const {
    WordRange r = root();
    for (size_t d = 0; d < n && !r.empty(); ++d) r = narrow(r, d, word[d]);
    return n == 0 || r.empty() || length(r.lo) != n ? size() : r.lo;
}

// ---- The sources ------------------------------------------------------------------------

namespace {

// The package's dictionaries: each its words in rank order, each word followed by a space.
void package_words(WordIndex::Builder& in) {
    const auto* text = reinterpret_cast<const uint8_t*>(zxcvbn_data::kRankedWords);
    static_assert(zxcvbn_data::kLongestWord < 256);
    for (uint32_t d = 0; d < zxcvbn_data::kDictionaryCount; ++d) {
        uint32_t rank = 1;
        for (uint32_t at = zxcvbn_data::kDictionaryStart[d]; at < zxcvbn_data::kDictionaryEnd[d]; ++rank) {
            uint32_t end = at;
            while (text[end] != ' ') ++end;
            in.add(text + at, end - at, Dictionary(d), rank);
            at = end + 1;
        }
    }
}

// The Russian and Ukrainian words, front-coded in code order, each with its frequency band in
// either list; the better rank of the two counts.
void russian_ukrainian_words(WordIndex::Builder& in) {
    namespace data = cyrillic_data;
    static_assert(data::kLongestWord < 256);
    std::vector<uint8_t> word;
    size_t p = 0;
    for (size_t w = 0; p < data::kWordBytes; ++w) {
        const size_t dropped = static_cast<uint8_t>(data::kWords[p++]) - data::kPrefixBase;
        word.resize(word.size() - dropped);
        while (p < data::kWordBytes && static_cast<uint8_t>(data::kWords[p]) < data::kPrefixBase)
            word.push_back(static_cast<uint8_t>(data::kWords[p++]));
        const uint8_t ru_band = data::kBands[2 * w], uk_band = data::kBands[2 * w + 1];
        const uint32_t ru = ru_band ? data::kBandRank[ru_band] : 0;
        const uint32_t uk = uk_band ? data::kBandRank[uk_band] : 0;
        if (ru && (!uk || ru <= uk)) in.add(word.data(), word.size(), Dictionary::russian, ru);
        else in.add(word.data(), word.size(), Dictionary::ukrainian, uk);
    }
}

// Words as letter codes, each followed by a zero, ranked by ranks[k] or else by their place.
void coded_words(WordIndex::Builder& in, const char* words, uint32_t count, const uint16_t* ranks, Dictionary d) {
    const auto* p = reinterpret_cast<const uint8_t*>(words);
    for (uint32_t k = 0; k < count; ++k) {
        size_t length = 0;
        while (p[length]) ++length;
        in.add(p, length, d, ranks ? ranks[k] : k + 1);
        p += length + 1;
    }
}

void first_names(WordIndex::Builder& in) {
    static_assert(std::size(cyrillic_data::kNameRanks) == cyrillic_data::kNameCount);
    coded_words(in, cyrillic_data::kNames, cyrillic_data::kNameCount, cyrillic_data::kNameRanks, Dictionary::first_names);
}

void pet_names(WordIndex::Builder& in) {
    coded_words(in, cyrillic_data::kAffection, cyrillic_data::kAffectionCount, nullptr, Dictionary::pet_names);
}

// The passphrase lists' words that the lists above do not hold (each list's own words, one
// rank for all: a word of a passphrase is one of 7,776 drawn alike).
void passphrase_english_words(WordIndex::Builder& in) {
    for (const std::string& w : passphrase_unlisted_words(false))
        in.add(reinterpret_cast<const uint8_t*>(w.data()), w.size(), Dictionary::passphrase_words,
               passphrase_list_size());
}

void passphrase_cyrillic_words(WordIndex::Builder& in) {
    const std::u32string_view letters(cyrillic_data::kLetters, cyrillic_data::kLetterCount);
    std::vector<uint8_t> keys;
    for (const std::string& w : passphrase_unlisted_words(true)) {
        keys.clear();
        for (char32_t c : utf8_decode(w)) keys.push_back(static_cast<uint8_t>(letters.find(c) + 1));
        in.add(keys.data(), keys.size(), Dictionary::passphrase_words, passphrase_list_size());
    }
}

}  // namespace

const WordIndex& passphrase_index() {
    static const WordIndex x = WordIndex::build(128, {passphrase_english_words});
    return x;
}

const WordIndex& english_index() {
    static const WordIndex x = WordIndex::build(128, {package_words});
    return x;
}

const WordIndex& cyrillic_index() {
    static const WordIndex x =
        WordIndex::build(cyrillic_data::kLetterCount + 1, {russian_ukrainian_words, first_names, pet_names, passphrase_cyrillic_words});
    return x;
}

}  // namespace ravn::zxcvbn
