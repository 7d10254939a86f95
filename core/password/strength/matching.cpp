// Matching: every dictionary word (plain, reversed, l33t), keyboard pattern, repeat,
// sequence, recent year and date in the password, as the package finds them; then the
// Russian and Ukrainian patterns (cyrillic.h).
#include <algorithm>
#include <array>
#include <iterator>
#include <tuple>
#include <type_traits>

#include "password/strength/cyrillic.h"
#include "password/strength/stages.h"

namespace ravn::zxcvbn {

UserWords make_user_words(std::span<const std::u32string> inputs) {
    // Rank = place in the list from 1; a word given twice keeps its last place.
    std::vector<std::pair<std::u32string, uint32_t>> all;
    for (size_t k = 0; k < inputs.size(); ++k) {
        std::u32string w(inputs[k]);
        for (auto& c : w) c = to_lower(c);
        if (!w.empty()) all.emplace_back(std::move(w), static_cast<uint32_t>(k + 1));
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    UserWords out;
    for (auto& [w, r] : all) {
        if (!out.words.empty() && out.words.back() == w) {
            out.ranks.back() = r;
        } else {
            out.words.push_back(std::move(w));
            out.ranks.push_back(r);
        }
    }
    return out;
}

namespace {

// ---- Word tables: the package's dictionaries and the caller's words, both sorted, searched as
// an implicit trie (the words sharing a prefix form one index range).

// The package's dictionaries merged into one table sorted by bytes. The generated lists hold
// each dictionary in rank order (what compresses best in the module); this table is built
// from them once, on first use, and never changed after.
struct DictionaryIndex {
    static constexpr size_t kRow = 130;  // per first character: one-character word, then 128
    std::vector<char> text;        // the words back to back, sorted
    std::vector<uint32_t> start;   // word w is text[start[w] .. start[w + 1])
    std::vector<uint32_t> entry;   // dictionary << 16 | rank (from 1)
    // Words starting c1: second[c1 * kRow] .. second[c1 * kRow + kRow - 1]; within them the
    // word c1 alone is at second[c1 * kRow] .. second[c1 * kRow + 1], and the words whose
    // second character is c2 at second[c1 * kRow + c2 + 1] .. second[c1 * kRow + c2 + 2].
    std::vector<uint32_t> second;
    // Words starting c1 c2 (bucket b = c1 * kRow + c2 + 1) by their third character: the
    // distinct third characters of bucket b are third_char[third_at[b] .. third_at[b + 1]),
    // ascending, and the words whose third character is third_char[k] start at third_start[k]
    // and end where the next one starts (or the bucket ends). About 6k entries of 5 bytes, and
    // 2 bytes per bucket; empty (the search instead) if the entries ever outgrew 16 bits.
    std::vector<uint16_t> third_at;
    std::vector<uint8_t> third_char;
    std::vector<uint32_t> third_start;
};

DictionaryIndex build_dictionary_index() {
    const auto* text = reinterpret_cast<const unsigned char*>(data::kRankedWords);
    // Calls f(at, length, dictionary << 16 | rank) for every word of the generated lists.
    const auto each_word = [&](auto f) {
        for (uint32_t d = 0; d < data::kDictionaryCount; ++d) {
            uint32_t rank = 1;
            for (uint32_t at = data::kDictionaryStart[d]; at < data::kDictionaryEnd[d]; ++rank) {
                uint32_t end = at;
                while (text[end] != ' ') ++end;
                f(at, end - at, d << 16 | rank);
                at = end + 1;
            }
        }
    };
    // Words are bucketed by their first two characters (a counting sort, which also gives the
    // lookup rows), then each bucket is sorted by the rest: the buckets are small, and their
    // words mostly differ within characters 2 to 9, packed big-endian into one integer (zero
    // past the end: no word holds a zero byte).
    const auto bucket = [&](uint32_t at, uint32_t length) {
        return text[at] * DictionaryIndex::kRow + (length < 2 ? 0 : text[at + 1] + 1);
    };
    struct Ref {
        uint64_t key;
        uint32_t at_length;  // at << 8 | length
        uint32_t entry;
    };
    static_assert(data::kLongestWord < 256 && sizeof(data::kRankedWords) < (1u << 24));
    DictionaryIndex x;
    x.second.assign(128 * DictionaryIndex::kRow + 1, 0);
    size_t text_bytes = 0;
    each_word([&](uint32_t at, uint32_t length, uint32_t) {
        ++x.second[bucket(at, length) + 1];
        text_bytes += length;
    });
    for (size_t b = 1; b < x.second.size(); ++b) x.second[b] += x.second[b - 1];
    const size_t count = x.second.back();
    std::vector<Ref> sorted(count);
    {
        std::vector<uint32_t> fill(x.second.begin(), x.second.end() - 1);
        each_word([&](uint32_t at, uint32_t length, uint32_t entry) {
            uint64_t key = 0;
            for (uint32_t k = 2; k < 10; ++k) key = key << 8 | (k < length ? text[at + k] : 0);
            sorted[fill[bucket(at, length)]++] = {key, at << 8 | length, entry};
        });
    }
    const auto tail = [&](const Ref& r) {
        const uint32_t length = r.at_length & 0xFF;
        return length <= 10 ? std::string_view{}
                            : std::string_view(data::kRankedWords + (r.at_length >> 8) + 10, length - 10);
    };
    for (size_t b = 0; b + 1 < x.second.size(); ++b)
        if (x.second[b + 1] - x.second[b] > 1)
            std::sort(sorted.begin() + x.second[b], sorted.begin() + x.second[b + 1],
                      [&](const Ref& p, const Ref& q) {
                          return p.key != q.key ? p.key < q.key : tail(p) < tail(q);
                      });
    x.text.resize(text_bytes);
    x.start.resize(count + 1);
    x.entry.resize(count);
    uint32_t offset = 0;
    for (size_t w = 0; w < count; ++w) {
        const uint32_t length = sorted[w].at_length & 0xFF;
        std::copy_n(data::kRankedWords + (sorted[w].at_length >> 8), length, x.text.data() + offset);
        x.start[w] = offset;
        x.entry[w] = sorted[w].entry;
        offset += length;
    }
    x.start[count] = offset;
    // The third-character entries, bucket by bucket (the words of a bucket are sorted, so
    // those sharing a third character are together; the two-character word comes first).
    const size_t buckets = x.second.size() - 1;
    x.third_at.assign(buckets + 1, 0);
    for (size_t b = 0; b < buckets; ++b) {
        x.third_at[b] = static_cast<uint16_t>(x.third_char.size());
        if (b % DictionaryIndex::kRow == 0) continue;  // one-character words
        int previous = -1;
        for (uint32_t w = x.second[b]; w < x.second[b + 1]; ++w) {
            if (x.start[w + 1] - x.start[w] < 3) continue;
            const int c = static_cast<unsigned char>(x.text[x.start[w] + 2]);
            if (c == previous) continue;
            x.third_char.push_back(static_cast<uint8_t>(c));
            x.third_start.push_back(w);
            previous = c;
        }
    }
    x.third_at[buckets] = static_cast<uint16_t>(x.third_char.size());
    if (x.third_char.size() > UINT16_MAX) x.third_at.clear();
    return x;
}

const DictionaryIndex& dictionary_index() {
    static const DictionaryIndex x = build_dictionary_index();
    return x;
}

struct StaticWords {
    const DictionaryIndex& x = dictionary_index();
    size_t size() const { return x.entry.size(); }
    size_t length(size_t w) const { return x.start[w + 1] - x.start[w]; }
    // The d-th character of word w, or -1 past its end (so shorter words sort first).
    int64_t char_at(size_t w, size_t d) const {
        return d < length(w) ? static_cast<unsigned char>(x.text[x.start[w] + d]) : -1;
    }
    Dictionary dictionary(size_t w) const { return Dictionary(x.entry[w] >> 16); }
    uint32_t rank(size_t w) const { return x.entry[w] & 0xFFFF; }
    // Words whose first character is c: first(c) .. first(c + 1), for c up to 128.
    size_t first(size_t c) const { return x.second[c * DictionaryIndex::kRow]; }
};

// The words of bucket b (all its words: whose first two characters are those of b) whose
// third character is c.
std::pair<size_t, size_t> by_third(const DictionaryIndex& x, size_t b, char32_t c) {
    const uint8_t* const from = x.third_char.data() + x.third_at[b];
    const uint8_t* const to = x.third_char.data() + x.third_at[b + 1];
    const uint8_t* const it = c < 128 ? std::lower_bound(from, to, static_cast<uint8_t>(c)) : to;
    if (it == to || *it != c) return {x.second[b], x.second[b]};
    const size_t k = static_cast<size_t>(it - x.third_char.data());
    return {x.third_start[k], it + 1 == to ? x.second[b + 1] : x.third_start[k + 1]};
}

// Narrows [lo, hi), whose words share a prefix of d characters, to those whose next
// character is c. The first three steps over the static words are table lookups; later
// ranges are small, so the end is found by galloping from the start.
template <class Table>
std::pair<size_t, size_t> narrow(const Table& t, size_t lo, size_t hi, size_t d, char32_t c) {
    if constexpr (std::is_same_v<Table, StaticWords>) {
        if (d == 0) {
            if (c >= 128) return {0, 0};
            return {t.first(c), t.first(c + 1)};
        }
        if (d == 1 && lo < hi) {
            const auto c0 = static_cast<size_t>(t.char_at(lo, 0));
            if (lo == t.first(c0) && hi == t.first(c0 + 1)) {
                if (c >= 128) return {lo, lo};
                const uint32_t* row = &t.x.second[c0 * DictionaryIndex::kRow];
                return {row[c + 1], row[c + 2]};
            }
        }
        if (d == 2 && lo < hi && t.length(lo) >= 2 && !t.x.third_at.empty()) {
            const DictionaryIndex& x = t.x;
            const auto c0 = static_cast<size_t>(t.char_at(lo, 0));
            const auto c1 = static_cast<size_t>(t.char_at(lo, 1));
            const size_t b = c0 * DictionaryIndex::kRow + c1 + 1;
            if (lo == x.second[b] && hi == x.second[b + 1]) return by_third(x, b, c);
        }
    }
    const int64_t key = c;
    if (lo == hi || t.char_at(lo, d) > key || t.char_at(hi - 1, d) < key) return {lo, lo};
    size_t a = lo, b = hi;
    while (a < b) {
        size_t mid = a + (b - a) / 2;
        if (t.char_at(mid, d) < key) a = mid + 1;
        else b = mid;
    }
    const size_t first = a;
    if (first == hi || t.char_at(first, d) != key) return {first, first};
    size_t step = 1;
    size_t below = first;  // char_at(below) == key
    while (below + step < hi && t.char_at(below + step, d) == key) {
        below += step;
        step *= 2;
    }
    a = below + 1;
    b = std::min(below + step, hi);
    while (a < b) {
        size_t mid = a + (b - a) / 2;
        if (t.char_at(mid, d) == key) a = mid + 1;
        else b = mid;
    }
    return {first, a};
}

// ---- Keyboard graphs

struct GraphIndex {
    const data::GraphData* graph = nullptr;
    const data::GraphKey* key[128] = {};
};

constexpr GraphIndex index_graph(const data::GraphData& g) {
    GraphIndex x{};
    x.graph = &g;
    for (int k = 0; k < g.key_count; ++k) x.key[g.keys[k].key] = &g.keys[k];
    return x;
}

constexpr GraphIndex kGraphs[] = {index_graph(data::kQwertyGraph), index_graph(data::kDvorakGraph),
                                  index_graph(data::kKeypadGraph),
                                  index_graph(data::kMacKeypadGraph)};

// The shifted characters of the package's keyboards, as a bit set over ASCII.
constexpr std::array<uint64_t, 2> kShiftedBits = [] {
    constexpr std::u32string_view kShifted = U"~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?";
    std::array<uint64_t, 2> bits{};
    for (char32_t c : kShifted) bits[c / 64] |= uint64_t{1} << (c % 64);
    return bits;
}();
bool is_shifted(char32_t c) { return c < 128 && (kShiftedBits[c / 64] >> (c % 64) & 1); }

// ---- l33t table: letter -> the characters that stand for it, in the package's order

struct L33tRow {
    char32_t letter;
    std::u32string_view subs;
};
constexpr L33tRow kL33tTable[] = {
    {'a', U"4@"}, {'b', U"8"},   {'c', U"({[<"}, {'e', U"3"},  {'g', U"69"}, {'i', U"1!|"},
    {'l', U"1|7"}, {'o', U"0"}, {'s', U"$5"},  {'t', U"+7"}, {'x', U"%"}, {'z', U"2"},
};
constexpr std::u32string_view kL33tChars = U"4@8({[<3691!|70$5+%2";  // index = slot

// Slot of each ASCII character (-1: not a substitute).
constexpr std::array<int8_t, 128> kL33tSlotOf = [] {
    std::array<int8_t, 128> slots{};
    slots.fill(-1);
    for (size_t k = 0; k < kL33tChars.size(); ++k) slots[kL33tChars[k]] = static_cast<int8_t>(k);
    return slots;
}();

int l33t_slot(char32_t c) { return c < 128 ? kL33tSlotOf[c] : -1; }
constexpr size_t kL33tSlots = kL33tChars.size();

// ---- Matchers

Match dictionary_match_at(int i, int j, Dictionary d, uint32_t rank) {
    Match m;
    m.pattern = Pattern::dictionary;
    m.i = i;
    m.j = j;
    m.dictionary = d;
    m.rank = rank;
    return m;
}

// The words of t in `lower` (the password as looked up: lower-cased, or keys for letters).
template <class Table>
void dictionary_scan(std::u32string_view lower, const Table& t, std::vector<Match>& out) {
    const size_t n = lower.size();
    for (size_t i = 0; i < n; ++i) {
        size_t lo = 0, hi = t.size();
        for (size_t d = 0; i + d < n; ++d) {
            std::tie(lo, hi) = narrow(t, lo, hi, d, lower[i + d]);
            if (lo == hi) break;
            if (t.length(lo) == d + 1)
                out.push_back(dictionary_match_at(int(i), int(i + d), t.dictionary(lo), t.rank(lo)));
        }
    }
}

// The same over the static words, with the first three steps taken here (the ranges they
// narrow are whole rows of the lookup tables, so nothing is checked).
void dictionary_scan(std::u32string_view lower, const StaticWords& t, std::vector<Match>& out) {
    constexpr size_t kRow = DictionaryIndex::kRow;
    const DictionaryIndex& x = t.x;
    const size_t n = lower.size();
    const auto emit_if_word = [&](size_t i, size_t d, size_t w) {
        if (t.length(w) == d + 1) out.push_back(dictionary_match_at(int(i), int(i + d), t.dictionary(w), t.rank(w)));
    };
    for (size_t i = 0; i < n; ++i) {
        const char32_t c0 = lower[i];
        if (c0 >= 128) continue;
        size_t lo = x.second[c0 * kRow], hi = x.second[(c0 + 1) * kRow];
        if (lo == hi) continue;
        emit_if_word(i, 0, lo);
        if (i + 1 == n || lower[i + 1] >= 128) continue;
        const size_t b = c0 * kRow + lower[i + 1] + 1;
        lo = x.second[b];
        hi = x.second[b + 1];
        if (lo == hi) continue;
        emit_if_word(i, 1, lo);
        if (i + 2 == n) continue;
        if (x.third_at.empty()) std::tie(lo, hi) = narrow(t, lo, hi, 2, lower[i + 2]);
        else std::tie(lo, hi) = by_third(x, b, lower[i + 2]);
        for (size_t d = 2; lo < hi;) {
            emit_if_word(i, d, lo);
            if (i + ++d == n) break;
            std::tie(lo, hi) = narrow(t, lo, hi, d, lower[i + d]);
        }
    }
}

void dictionary_match(std::u32string_view, std::u32string_view lower, const Context& ctx, std::vector<Match>& out) {
    dictionary_scan(lower, StaticWords{}, out);
    dictionary_scan(lower, ctx.user, out);
}

void reverse_dictionary_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out) {
    const std::u32string rev(lower.rbegin(), lower.rend());
    const size_t start = out.size();
    dictionary_match(rev, rev, ctx, out);
    const int n = static_cast<int>(pw.size());
    for (auto& m : std::span(out).subspan(start)) {
        int i = n - 1 - m.j, j = n - 1 - m.i;
        m.i = i;
        m.j = j;
        m.reversed = true;
    }
}

// --- l33t --------------------------------------------------------------------------------

struct RelevantRow {
    char32_t letter;
    std::array<char32_t, 4> sub_chars;  // the letter's substitutes that the password holds
    uint8_t count = 0;
    std::u32string_view subs() const { return {sub_chars.data(), count}; }
};

using SlotTable = std::array<uint8_t, kL33tSlots>;  // substitute slot -> letter (0: none)

// The package's enumeration of substitution tables: for each letter in turn, each of its
// substitutes either joins every table so far or, where a table already maps that
// substitute, takes it over in a copy (the original stays too). A table equal to an
// earlier one is dropped. The package compares its tables as lists of pairs in order; here
// a table is its mapping, without allocating: two tables holding the same pairs in another
// order have equal descendants at the same places of the next list, after the first's, so
// the distinct mappings come in the same order of first appearance.
std::vector<SlotTable> enumerate_l33t_tables(std::span<const RelevantRow> rows) {
    std::vector<SlotTable> tables(1, SlotTable{});
    std::vector<SlotTable> next;
    std::vector<uint32_t> order;
    for (const auto& row : rows) {
        next.clear();
        for (char32_t l33t : row.subs()) {
            const int slot = l33t_slot(l33t);
            for (const SlotTable& t : tables) {
                SlotTable alt = t;
                alt[slot] = static_cast<uint8_t>(row.letter);  // an ASCII letter
                if (t[slot] != 0) next.push_back(t);
                next.push_back(alt);
            }
        }
        tables.clear();
        if (next.size() <= 32) {
            for (const SlotTable& t : next)
                if (std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
            continue;
        }
        // Many tables: a stable sort of their places finds the repeats; the first of each stays.
        order.resize(next.size());
        for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return next[a] < next[b]; });
        std::vector<bool> keep(next.size(), true);
        for (size_t k = 1; k < order.size(); ++k)
            if (next[order[k]] == next[order[k - 1]]) keep[order[k]] = false;
        for (size_t k = 0; k < next.size(); ++k)
            if (keep[k]) tables.push_back(next[k]);
    }
    return tables;
}

struct L33tOption {
    char32_t letter;  // 0: the character stays as it is
    size_t tables;    // where its table bits start in L33tSearch::bits_ (bit t: table t treats it so)
};
// A substitute stands for at most two letters, or stays itself.
constexpr size_t kMaxL33tOptions = 4;

struct L33tFound {
    int i, j;
    size_t first_table;
    Dictionary dictionary;
    uint32_t rank;
    std::array<uint8_t, kL33tSlots> letters;  // per substitute slot: the letter it stood for, or 0
};

// Walks the dictionaries from every start position, trying at each substitute every way
// some table treats it, and keeping only choices that one table makes together. A word
// reached this way is exactly a word the package finds in the password translated by one of
// its tables; the first such table fixes where the package lists it.
class L33tSearch {
public:
    L33tSearch(std::u32string_view pw, std::u32string_view lower,
               const std::vector<SlotTable>& tables)
        : pw_(pw), lower_(lower), words_((tables.size() + 63) / 64) {
        // Only the substitutes the password holds are ever looked at.
        std::array<bool, kL33tSlots> held{};
        for (char32_t c : pw)
            if (l33t_slot(c) >= 0) held[size_t(l33t_slot(c))] = true;
        bits_.reserve(kL33tSlots * kMaxL33tOptions * words_);
        for (size_t slot = 0; slot < kL33tSlots; ++slot) {
            if (!held[slot]) continue;
            for (size_t t = 0; t < tables.size(); ++t) {
                char32_t letter = tables[t][slot];
                L33tOption* const begin = options_[slot].data();
                L33tOption* it = std::find_if(begin, begin + option_count_[slot],
                                              [&](const L33tOption& o) { return o.letter == letter; });
                if (it == begin + option_count_[slot]) {
                    *it = {letter, bits_.size()};
                    ++option_count_[slot];
                    bits_.resize(bits_.size() + words_, 0);
                }
                bits_[it->tables + t / 64] |= uint64_t{1} << (t % 64);
            }
        }
        live_.assign((pw.size() + 2) * words_, 0);
        for (size_t t = 0; t < tables.size(); ++t) live_[t / 64] |= uint64_t{1} << (t % 64);
        chosen_.fill(-1);
    }

    template <class Table>
    void run(const Table& t, std::vector<L33tFound>& out) {
        out_ = &out;
        for (size_t i = 0; i < pw_.size(); ++i) walk(t, int(i), 0, 0, t.size(), false);
    }

private:
    template <class Table>
    void walk(const Table& t, int i, size_t d, size_t lo, size_t hi, bool subbed) {
        size_t p = i + d;
        if (p >= pw_.size()) return;
        int slot = l33t_slot(pw_[p]);
        if (slot < 0) {
            auto [a, b] = narrow(t, lo, hi, d, lower_[p]);
            if (a == b) return;
            std::copy_n(&live_[d * words_], words_, &live_[(d + 1) * words_]);
            step(t, i, d, a, b, subbed);
            return;
        }
        const auto& opts = options_[slot];
        for (size_t o = 0; o < option_count_[slot]; ++o) {
            if (chosen_[slot] >= 0 && chosen_[slot] != int(o)) continue;
            char32_t c = opts[o].letter ? opts[o].letter : lower_[p];
            auto [a, b] = narrow(t, lo, hi, d, c);
            if (a == b) continue;
            bool any = false;
            for (size_t w = 0; w < words_; ++w) {
                uint64_t v = live_[d * words_ + w] & bits_[opts[o].tables + w];
                live_[(d + 1) * words_ + w] = v;
                any |= v != 0;
            }
            if (!any) continue;
            int before = chosen_[slot];
            chosen_[slot] = int(o);
            step(t, i, d, a, b, subbed || opts[o].letter != 0);
            chosen_[slot] = before;
        }
    }

    template <class Table>
    void step(const Table& t, int i, size_t d, size_t lo, size_t hi, bool subbed) {
        // Only words that need a substitution, and never single characters ('1' is not "i").
        if (subbed && d >= 1 && t.length(lo) == d + 1) {
            L33tFound f{i, int(i + d), first_table(d + 1), t.dictionary(lo), t.rank(lo), {}};
            for (size_t slot = 0; slot < kL33tSlots; ++slot)
                if (chosen_[slot] >= 0) f.letters[slot] = static_cast<uint8_t>(options_[slot][chosen_[slot]].letter);
            out_->push_back(f);
        }
        walk(t, i, d + 1, lo, hi, subbed);
    }

    size_t first_table(size_t depth) const {
        for (size_t w = 0; w < words_; ++w) {
            uint64_t v = live_[depth * words_ + w];
            if (v) return w * 64 + static_cast<size_t>(__builtin_ctzll(v));
        }
        return 0;
    }

    std::u32string_view pw_;
    std::u32string_view lower_;
    size_t words_;
    std::array<std::array<L33tOption, kMaxL33tOptions>, kL33tSlots> options_{};
    std::array<size_t, kL33tSlots> option_count_{};
    std::vector<uint64_t> bits_;  // the options' table bits, words_ per option
    std::vector<uint64_t> live_;  // per depth: the tables consistent with the choices so far
    std::array<int, kL33tSlots> chosen_;
    std::vector<L33tFound>* out_ = nullptr;
};

void l33t_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out) {
    std::array<bool, kL33tSlots> held{};
    bool any = false;
    for (char32_t c : pw)
        if (l33t_slot(c) >= 0) any = held[size_t(l33t_slot(c))] = true;
    if (!any) return;
    std::array<RelevantRow, std::size(kL33tTable)> relevant;
    size_t relevant_count = 0;
    for (const auto& row : kL33tTable) {
        RelevantRow r{row.letter, {}};
        for (char32_t c : row.subs)
            if (held[size_t(l33t_slot(c))]) r.sub_chars[r.count++] = c;
        if (r.count) relevant[relevant_count++] = r;
    }

    // Distinct tables in order of first appearance, as substitute slot -> letter (0: none).
    const std::vector<SlotTable> tables = enumerate_l33t_tables(std::span(relevant).first(relevant_count));

    std::vector<L33tFound> found;
    L33tSearch search(pw, lower, tables);
    search.run(StaticWords{}, found);
    search.run(ctx.user, found);
    std::stable_sort(found.begin(), found.end(), [](const L33tFound& a, const L33tFound& b) {
        if (a.i != b.i) return a.i < b.i;
        if (a.j != b.j) return a.j < b.j;
        if (a.first_table != b.first_table) return a.first_table < b.first_table;
        return a.dictionary < b.dictionary;
    });
    for (const auto& f : found) {
        Match m = dictionary_match_at(f.i, f.j, f.dictionary, f.rank);
        m.l33t = true;
        m.sub.reserve(static_cast<size_t>(std::count_if(f.letters.begin(), f.letters.end(), [](uint8_t l) { return l != 0; })));
        for (size_t slot = 0; slot < kL33tSlots; ++slot)
            if (f.letters[slot]) m.sub.emplace_back(kL33tChars[slot], f.letters[slot]);
        out.push_back(std::move(m));
    }
}

// --- keyboard patterns -------------------------------------------------------------------

// Per keyboard and key, every character on a neighbouring key as a bit set over ASCII: most
// pairs of characters in a password are not neighbours, found so without walking the
// directions. 8 kB, built on first use.
using NeighbourBits = std::array<std::array<std::array<uint64_t, 2>, 128>, std::size(kGraphs)>;
const NeighbourBits& neighbour_bits() {
    // Filled in place (a table the compiler could work out would be stored in the module).
    static NeighbourBits bits;
    static bool built = false;
    if (!built) {
        for (size_t g = 0; g < std::size(kGraphs); ++g)
            for (int k = 0; k < kGraphs[g].graph->key_count; ++k) {
                const data::GraphKey& key = kGraphs[g].graph->keys[k];
                for (int d = 0; d < kGraphs[g].graph->directions; ++d)
                    for (const char* c = key.neighbours[d]; c && *c; ++c) {
                        const auto v = static_cast<unsigned char>(*c);
                        if (v < 128) bits[g][key.key][v / 64] |= uint64_t{1} << (v % 64);
                    }
            }
        built = true;
    }
    return bits;
}

void spatial_match_helper(std::u32string_view pw, int g, std::vector<Match>& out) {
    const GraphIndex& graph = kGraphs[g];
    const auto& neighbours = neighbour_bits()[size_t(g)];
    const int n = static_cast<int>(pw.size());
    int i = 0;
    while (i < n - 1) {
        int j = i + 1;
        int last_direction = -2;  // none yet
        int turns = 0;
        int shifted_count = (g < 2 && is_shifted(pw[i])) ? 1 : 0;
        for (;;) {
            char32_t prev = pw[j - 1];
            bool found = false;
            int found_direction = -1;
            int cur_direction = -1;
            const data::GraphKey* key = prev < 128 ? graph.key[prev] : nullptr;
            if (j < n && key && pw[j] < 128 && (neighbours[prev][pw[j] / 64] >> (pw[j] % 64) & 1)) {
                char32_t cur = pw[j];
                for (int d = 0; d < graph.graph->directions; ++d) {
                    ++cur_direction;
                    const char* adj = key->neighbours[d];
                    if (!adj) continue;
                    int at = -1;
                    for (int k = 0; adj[k]; ++k)
                        if (static_cast<unsigned char>(adj[k]) == cur) {
                            at = k;
                            break;
                        }
                    if (at < 0) continue;
                    found = true;
                    found_direction = cur_direction;
                    if (at == 1) ++shifted_count;  // the shifted character of that key
                    if (last_direction != found_direction) {
                        ++turns;  // every pattern starts with a turn
                        last_direction = found_direction;
                    }
                    break;
                }
            }
            if (found) {
                ++j;
                continue;
            }
            if (j - i > 2) {
                Match m;
                m.pattern = Pattern::spatial;
                m.i = i;
                m.j = j - 1;
                m.graph = g;
                m.turns = turns;
                m.shifted_count = shifted_count;
                out.push_back(std::move(m));
            }
            i = j;
            break;
        }
    }
}

void spatial_match(std::u32string_view pw, std::u32string_view, const Context&, std::vector<Match>& out) {
    for (int g = 0; g < 4; ++g) spatial_match_helper(pw, g, out);
}

// --- repeats -------------------------------------------------------------------------------

// Repetitions of the base s[p, p+len) from p, the base itself included.
size_t repeats_at(std::u32string_view s, size_t p, size_t len) {
    size_t count = 1;
    while (p + (count + 1) * len <= s.size() &&
           s.compare(p + count * len, len, s.substr(p, len)) == 0)
        ++count;
    return count;
}

void repeat_match(std::u32string_view pw, std::u32string_view, const Context& ctx, std::vector<Match>& out) {
    const size_t n = pw.size();
    size_t last_index = 0;
    while (last_index < n) {
        // /(.+)\1+/g and /(.+?)\1+/g from last_index: the first start where some base
        // repeats; greedy takes the longest such base, lazy the shortest.
        size_t p = last_index, greedy_len = 0, lazy_len = 0;
        bool matched = false;
        for (; p < n && !matched; ++p) {
            size_t run = 0;
            while (p + run < n && !is_line_terminator(pw[p + run])) ++run;
            for (size_t len = 1; len <= run && p + 2 * len <= n; ++len) {
                if (pw.compare(p + len, len, pw.substr(p, len)) == 0) {
                    if (!matched) lazy_len = len;
                    greedy_len = len;
                    matched = true;
                }
            }
            if (matched) break;
        }
        if (!matched) break;
        size_t greedy_total = greedy_len * repeats_at(pw, p, greedy_len);
        size_t lazy_total = lazy_len * repeats_at(pw, p, lazy_len);
        size_t total, base_len;
        if (greedy_total > lazy_total) {
            // The greedy base may itself repeat (aabaab in aabaabaabaab): take the shortest
            // base that the whole match is made of.
            total = greedy_total;
            base_len = total;
            for (size_t len = 1; len <= total / 2; ++len) {
                if (total % len) continue;
                if (repeats_at(pw.substr(p, total), 0, len) * len == total) {
                    base_len = len;
                    break;
                }
            }
        } else {
            total = lazy_total;
            base_len = lazy_len;
        }
        std::u32string base(pw.substr(p, base_len));
        std::vector<Match> base_matches = omnimatch(base, ctx);
        double base_guesses = most_guessable_guesses(base, base_matches, ctx, nullptr);
        Match m;
        m.pattern = Pattern::repeat;
        m.i = static_cast<int>(p);
        m.j = static_cast<int>(p + total - 1);
        m.base_length = base_len;
        m.base_guesses = base_guesses;
        out.push_back(std::move(m));
        last_index = p + total;
    }
}

// --- sequences -----------------------------------------------------------------------------

void sequence_match(std::u32string_view pw, std::u32string_view, const Context&, std::vector<Match>& out) {
    const int n = static_cast<int>(pw.size());
    if (n <= 1) return;
    auto update = [&](int i, int j, int64_t delta) {
        int64_t size = delta < 0 ? -delta : delta;
        if (j - i > 1 || size == 1) {
            if (size > 0 && size <= kMaxSequenceDelta) {
                Match m;
                m.pattern = Pattern::sequence;
                m.i = i;
                m.j = j;
                m.ascending = delta > 0;
                out.push_back(std::move(m));
            }
        }
    };
    int i = 0;
    bool have_last = false;
    int64_t last_delta = 0;
    for (int k = 1; k < n; ++k) {
        int64_t delta = int64_t(pw[k]) - int64_t(pw[k - 1]);
        if (!have_last) {
            last_delta = delta;
            have_last = true;
        }
        if (delta == last_delta) continue;
        int j = k - 1;
        update(i, j, last_delta);
        i = j;
        last_delta = delta;
    }
    update(i, n - 1, last_delta);
}

// --- recent years --------------------------------------------------------------------------

void regex_match(std::u32string_view pw, std::u32string_view, const Context&, std::vector<Match>& out) {
    // /19\d\d|200\d|201\d/g
    const size_t n = pw.size();
    size_t p = 0;
    while (p + 4 <= n) {
        char32_t a = pw[p], b = pw[p + 1], c = pw[p + 2], d = pw[p + 3];
        bool hit = (a == '1' && b == '9' && is_digit(c) && is_digit(d)) ||
                   (a == '2' && b == '0' && (c == '0' || c == '1') && is_digit(d));
        if (!hit) {
            ++p;
            continue;
        }
        Match m;
        m.pattern = Pattern::regex;
        m.i = static_cast<int>(p);
        m.j = static_cast<int>(p + 3);
        m.year = int(a - '0') * 1000 + int(b - '0') * 100 + int(c - '0') * 10 + int(d - '0');
        out.push_back(std::move(m));
        p += 4;
    }
}

// --- dates ---------------------------------------------------------------------------------

struct Dmy {
    int year, month, day;
};

bool map_ints_to_dm(int a, int b, int& day, int& month) {
    for (auto [d, m] : {std::pair{a, b}, std::pair{b, a}}) {
        if (1 <= d && d <= 31 && 1 <= m && m <= 12) {
            day = d;
            month = m;
            return true;
        }
    }
    return false;
}

int two_to_four_digit_year(int year) {
    if (year > 99) return year;
    if (year > 50) return year + 1900;  // 87 -> 1987
    return year + 2000;                 // 15 -> 2015
}

bool map_ints_to_dmy(const int ints[3], Dmy& out) {
    if (ints[1] > 31 || ints[1] <= 0) return false;
    int over_12 = 0, over_31 = 0, under_1 = 0;
    for (int k = 0; k < 3; ++k) {
        int v = ints[k];
        if ((99 < v && v < kDateMinYear) || v > kDateMaxYear) return false;
        if (v > 31) ++over_31;
        if (v > 12) ++over_12;
        if (v <= 0) ++under_1;
    }
    if (over_31 >= 2 || over_12 == 3 || under_1 >= 2) return false;
    const int splits[2][3] = {{ints[2], ints[0], ints[1]}, {ints[0], ints[1], ints[2]}};
    for (const auto& s : splits) {
        if (kDateMinYear <= s[0] && s[0] <= kDateMaxYear) {
            int day, month;
            // A four-digit year whose rest is no day and month is not a date.
            if (!map_ints_to_dm(s[1], s[2], day, month)) return false;
            out = {s[0], month, day};
            return true;
        }
    }
    for (const auto& s : splits) {
        int day, month;
        if (map_ints_to_dm(s[1], s[2], day, month)) {
            out = {two_to_four_digit_year(s[0]), month, day};
            return true;
        }
    }
    return false;
}

int parse_digits(std::u32string_view s) {
    int v = 0;
    for (char32_t c : s) v = v * 10 + int(c - '0');
    return v;
}

void date_match(std::u32string_view pw, std::u32string_view, const Context& ctx, std::vector<Match>& out) {
    // How far a year lies from the reference year; the candidate nearest it wins.
    std::vector<Match> matches;
    const int n = static_cast<int>(pw.size());
    auto push = [&](int i, int j, int year, bool separator) {
        Match m;
        m.pattern = Pattern::date;
        m.i = i;
        m.j = j;
        m.year = year;
        m.separator = separator;
        matches.push_back(std::move(m));
    };
    static constexpr int kSplits[9][4][2] = {
        {}, {}, {}, {},
        {{1, 2}, {2, 3}},
        {{1, 3}, {2, 3}},
        {{1, 2}, {2, 4}, {4, 5}},
        {{1, 3}, {2, 3}, {4, 5}, {4, 6}},
        {{2, 4}, {4, 6}},
    };
    static constexpr int kSplitCount[9] = {0, 0, 0, 0, 2, 2, 3, 4, 2};
    // Without separators: 4 to 8 digits.
    for (int i = 0; i + 4 <= n; ++i) {
        for (int j = i + 3; j <= i + 7 && j < n; ++j) {
            std::u32string_view token = pw.substr(i, j - i + 1);
            if (!std::all_of(token.begin(), token.end(), is_digit)) continue;
            int len = j - i + 1;
            bool have = false;
            Dmy best{};
            int best_distance = 0;
            for (int s = 0; s < kSplitCount[len]; ++s) {
                int k = kSplits[len][s][0], l = kSplits[len][s][1];
                int ints[3] = {parse_digits(token.substr(0, k)), parse_digits(token.substr(k, l - k)),
                               parse_digits(token.substr(l))};
                Dmy dmy;
                if (!map_ints_to_dmy(ints, dmy)) continue;
                int distance = std::abs(dmy.year - ctx.reference_year);
                if (!have || distance < best_distance) {
                    best = dmy;
                    best_distance = distance;
                    have = true;
                }
            }
            if (have) push(i, j, best.year, false);
        }
    }
    // With separators: 6 to 10 characters, digits sep digits sep digits.
    for (int i = 0; i + 6 <= n; ++i) {
        for (int j = i + 5; j <= i + 9 && j < n; ++j) {
            std::u32string_view t = pw.substr(i, j - i + 1);
            size_t a = 0;
            while (a < t.size() && is_digit(t[a])) ++a;
            if (a < 1 || a > 4 || a >= t.size()) continue;
            char32_t sep = t[a];
            if (!(is_js_space(sep) || sep == '/' || sep == '\\' || sep == '_' || sep == '.' ||
                  sep == '-'))
                continue;
            size_t b = a + 1;
            while (b < t.size() && is_digit(t[b])) ++b;
            if (b - a - 1 < 1 || b - a - 1 > 2 || b >= t.size() || t[b] != sep) continue;
            size_t c = b + 1;
            size_t e = c;
            while (e < t.size() && is_digit(t[e])) ++e;
            if (e != t.size() || e - c < 1 || e - c > 4) continue;
            int ints[3] = {parse_digits(t.substr(0, a)), parse_digits(t.substr(a + 1, b - a - 1)),
                           parse_digits(t.substr(c))};
            Dmy dmy;
            if (!map_ints_to_dmy(ints, dmy)) continue;
            push(i, j, dmy.year, true);
        }
    }
    // Drop dates that lie inside another date ("2015_06_04" holds "15_06_04", ...).
    for (size_t a = 0; a < matches.size(); ++a) {
        bool inside = false;
        for (size_t b = 0; b < matches.size() && !inside; ++b)
            inside = a != b && matches[b].i <= matches[a].i && matches[b].j >= matches[a].j;
        if (!inside) out.push_back(matches[a]);
    }
}

// --- Russian and Ukrainian ---------------------------------------------------------------

// руддщ = hello: the Latin keys of Cyrillic letters, looked up in the package's dictionaries.
// A common password that is itself Russian or Ukrainian typed in the English layout (пароль =
// gfhjkm) is that common password in its Cyrillic form; any other word is a layout match.
void layout_match(std::u32string_view pw, std::u32string_view, const Context&, std::vector<Match>& out) {
    std::u32string keys;
    if (!cyrillic::to_latin_keys(pw, keys)) return;
    // Scanned into out, then the matches that stay moved down over those that do not.
    const size_t start = out.size();
    dictionary_scan(keys, StaticWords{}, out);
    size_t kept = start;
    for (size_t k = start; k < out.size(); ++k) {
        Match& m = out[k];
        const std::u32string_view token = token_of(m, pw);
        if (token.size() < 3 || std::none_of(token.begin(), token.end(), cyrillic::is_layout_letter))
            continue;
        if (m.dictionary == Dictionary::passwords && cyrillic::is_layout_password(m.rank))
            m.dictionary = Dictionary::layout_passwords;
        else
            m.pattern = Pattern::layout;
        if (k != kept) out[kept] = std::move(m);
        ++kept;
    }
    out.resize(kept);
}

void cyrillic_dictionary_match(std::u32string_view pw, std::u32string_view lower, const Context&, std::vector<Match>& out) {
    cyrillic::dictionary_matches(pw, lower, out);
}

void cyrillic_spatial_match(std::u32string_view pw, std::u32string_view, const Context&, std::vector<Match>& out) {
    cyrillic::spatial_matches(pw, out);
}

// --- all matchers --------------------------------------------------------------------------


// The matchers, in the order their matches are merged (the order breaks ties between
// matches over the same span). A new kind of pattern is one more function and one more row,
// and `local` says whether its matches depend only on the characters they cover (its slot in
// LocalMatches::found, else -1).
struct MatcherRow {
    Matcher find;
    int local;
};
constexpr MatcherRow kMatchers[] = {
    {dictionary_match, 0}, {reverse_dictionary_match, 1}, {l33t_match, -1}, {spatial_match, -1},
    {repeat_match, -1},    {sequence_match, -1},          {regex_match, -1}, {date_match, -1},
};
// The Russian and Ukrainian matchers come after the package's: among matches of equal
// figures over the same span, the package's keep their place.
constexpr MatcherRow kCyrillicMatchers[] = {
    {cyrillic_dictionary_match, 2}, {cyrillic_spatial_match, -1}, {layout_match, 3},
};

}  // namespace

std::vector<Match> omnimatch(std::u32string_view pw, const Context& ctx, LocalMatches* local) {
    // A piece of the text whose local matches are kept: those matchers' matches are the kept
    // ones lying in the piece (any place of it: they depend on its characters alone).
    size_t piece_at = std::u32string::npos;
    if (local && !local->text.empty()) piece_at = local->text.find(pw);
    const bool keep = local && local->text.empty();
    const std::u32string lower = lower_of(pw);  // the matchers look words up in lower case
    std::vector<Match> all;
    all.reserve(4 * pw.size() + 8);
    const auto run = [&](const MatcherRow& row) {
        if (row.local >= 0 && piece_at != std::u32string::npos) {
            const int from = static_cast<int>(piece_at), to = from + static_cast<int>(pw.size());
            for (const Match& m : local->found[size_t(row.local)]) {
                if (m.i < from || m.j >= to) continue;
                all.push_back(m);
                all.back().i -= from;
                all.back().j -= from;
            }
            return;
        }
        const size_t start = all.size();
        row.find(pw, lower, ctx, all);
        if (row.local >= 0 && keep) local->found[size_t(row.local)].assign(all.begin() + ptrdiff_t(start), all.end());
    };
    for (const MatcherRow& row : kMatchers) run(row);
    const size_t package_matches = all.size();
    for (const MatcherRow& row : kCyrillicMatchers) run(row);
    if (all.size() > package_matches) ctx.cyrillic = true;
    if (keep) local->text.assign(pw);
    return all;
}

DictionaryEntry dictionary_entry(std::string_view word) {
    const StaticWords t;
    size_t lo = 0, hi = t.size();
    for (size_t d = 0; d < word.size() && lo < hi; ++d)
        std::tie(lo, hi) = narrow(t, lo, hi, d, static_cast<unsigned char>(word[d]));
    if (lo == hi || word.empty() || t.length(lo) != word.size()) return {};
    return {t.dictionary(lo), t.rank(lo)};
}

}  // namespace ravn::zxcvbn
