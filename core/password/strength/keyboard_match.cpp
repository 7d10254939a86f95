// Keyboard walks on the package's four keyboards, repeats (the base priced by a search of its
// own) and sequences, as the package finds them.
#include <array>

#include "password/strength/matchers.h"

namespace ravn::zxcvbn {

namespace {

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
            if (j - i > 2) out.push_back(spatial_match_at(i, j - 1, g, turns, shifted_count));
            i = j;
            break;
        }
    }
}

}  // namespace

void spatial_match(std::u32string_view pw, std::u32string_view, const Context&, std::vector<Match>& out) {
    for (int g = 0; g < 4; ++g) spatial_match_helper(pw, g, out);
}

void prepare_keyboard_tables() { neighbour_bits(); }

// ---- Repeats

namespace {

// Repetitions of the base s[p, p+len) from p, the base itself included.
size_t repeats_at(std::u32string_view s, size_t p, size_t len) {
    size_t count = 1;
    while (p + (count + 1) * len <= s.size() &&
           s.compare(p + count * len, len, s.substr(p, len)) == 0)
        ++count;
    return count;
}

}  // namespace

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

// ---- Sequences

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

}  // namespace ravn::zxcvbn
