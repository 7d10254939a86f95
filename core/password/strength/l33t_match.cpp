// l33t matches: dictionary words written with the package's substitutions (4 for a, $ for s,
// ...), found as the package finds them, through the word index.
#include <algorithm>
#include <array>
#include <span>

#include "password/strength/matchers.h"

namespace ravn::zxcvbn {

namespace {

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
        for (size_t i = 0; i < pw_.size(); ++i) walk(t, int(i), 0, t.root(), false);
    }

private:
    template <class Table>
    void walk(const Table& t, int i, size_t d, WordRange r, bool subbed) {
        size_t p = i + d;
        if (p >= pw_.size()) return;
        int slot = l33t_slot(pw_[p]);
        if (slot < 0) {
            const WordRange next = t.narrow(r, d, lower_[p]);
            if (next.empty()) return;
            std::copy_n(&live_[d * words_], words_, &live_[(d + 1) * words_]);
            step(t, i, d, next, subbed);
            return;
        }
        const auto& opts = options_[slot];
        for (size_t o = 0; o < option_count_[slot]; ++o) {
            if (chosen_[slot] >= 0 && chosen_[slot] != int(o)) continue;
            char32_t c = opts[o].letter ? opts[o].letter : lower_[p];
            const WordRange next = t.narrow(r, d, c);
            if (next.empty()) continue;
            bool any = false;
            for (size_t w = 0; w < words_; ++w) {
                uint64_t v = live_[d * words_ + w] & bits_[opts[o].tables + w];
                live_[(d + 1) * words_ + w] = v;
                any |= v != 0;
            }
            if (!any) continue;
            int before = chosen_[slot];
            chosen_[slot] = int(o);
            step(t, i, d, next, subbed || opts[o].letter != 0);
            chosen_[slot] = before;
        }
    }

    template <class Table>
    void step(const Table& t, int i, size_t d, WordRange r, bool subbed) {
        // Only words that need a substitution, and never single characters ('1' is not "i").
        if (subbed && d >= 1 && t.length(r.lo) == d + 1) {
            L33tFound f{i, int(i + d), first_table(d + 1), t.dictionary(r.lo), t.rank(r.lo), {}};
            for (size_t slot = 0; slot < kL33tSlots; ++slot)
                if (chosen_[slot] >= 0) f.letters[slot] = static_cast<uint8_t>(options_[slot][chosen_[slot]].letter);
            out_->push_back(f);
        }
        walk(t, i, d + 1, r, subbed);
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

}  // namespace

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
    search.run(english_index(), found);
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

}  // namespace ravn::zxcvbn
