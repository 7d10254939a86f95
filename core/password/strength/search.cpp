// Search: the most guessable match sequence. For each prefix and each sequence length l,
// the best sequence of l matches, minimising l! * product(guesses) + 10000^(l-1).
#include <algorithm>
#include <span>

#include "password/strength/stages.h"

namespace ravn::zxcvbn {

namespace {

struct Cell {
    int l;
    double g;   // the minimised figure
    double pi;  // the product of guesses
    int match;  // index into the matches, or -1 for a brute-force stretch
    int start;  // first character of the last match
};

}  // namespace

double most_guessable_guesses(std::u32string_view pw, std::vector<Match>& matches,
                              const Context& ctx, std::vector<Match>* sequence) {
    const int n = static_cast<int>(pw.size());
    if (n == 0) return 1;
    // The matches ending at each position, in one array: by_j[first[j] .. first[j + 1]),
    // each run in order of start, stably (the matches keep matching's order among equals:
    // that order breaks ties). One allocation holds first, by_j, the fill pointers and
    // first_cell (below).
    std::vector<int> ints(size_t(n + 1) * 3 + matches.size(), 0);
    const std::span<int> first(ints.data(), size_t(n + 1)), fill(first.end(), size_t(n + 1)),
        first_cell(fill.end(), size_t(n + 1)), by_j(first_cell.end(), matches.size());
    for (const Match& m : matches) ++first[m.j + 1];
    for (int j = 0; j < n; ++j) first[j + 1] += first[j];
    std::copy(first.begin(), first.end(), fill.begin());
    for (size_t k = 0; k < matches.size(); ++k) by_j[fill[matches[k].j]++] = int(k);
    // By start, stably: an insertion sort (the runs are short, and it needs no buffer).
    for (int j = 0; j < n; ++j)
        for (int a = first[j] + 1; a < first[j + 1]; ++a) {
            const int moving = by_j[a];
            int b = a;
            for (; b > first[j] && matches[by_j[b - 1]].i > matches[moving].i; --b) by_j[b] = by_j[b - 1];
            by_j[b] = moving;
        }

    // The cells of every end position in one array, ascending l within each: position k's are
    // cells[first_cell[k] .. first_cell[k + 1]). Only the position being filled grows, at the
    // end of the array, and it reads only earlier positions' cells (by index: the array may
    // move as it grows).
    std::vector<Cell> cells;
    cells.reserve(size_t(n) * 4);
    auto cell_at = [&](int k, int l) -> const Cell* {
        for (int c = first_cell[k]; c < first_cell[k + 1]; ++c)
            if (cells[c].l == l) return &cells[c];
        return nullptr;
    };
    auto bruteforce_figure = [&](int i, int j) {
        size_t len = size_t(j - i + 1);
        return std::max(bruteforce_guesses(len), min_guesses_for(len, pw.size()));
    };
    // Position k's cells are cells[first_cell[k] ..) while k is filled.
    // before_pi: the product of the sequence of l - 1 matches it extends (1 when l is 1).
    auto update = [&](int match, int start, int k, double guesses, int l, double before_pi) {
        double pi = guesses;
        if (l > 1) pi *= before_pi;
        double g = factorial(l) * pi + power(kMinGuessesBeforeGrowingSequence, l - 1);
        const auto from = cells.begin() + first_cell[k];
        for (auto c = from; c != cells.end(); ++c) {
            if (c->l > l) continue;
            if (c->g <= g) return;
        }
        auto it = std::find_if(from, cells.end(), [&](const Cell& c) { return c.l >= l; });
        if (it != cells.end() && it->l == l) *it = {l, g, pi, match, start};
        else cells.insert(it, {l, g, pi, match, start});
    };

    for (int k = 0; k < n; ++k) {
        first_cell[k] = static_cast<int>(cells.size());
        for (int at = first[k]; at < first[k + 1]; ++at) {
            const int idx = by_j[at];
            Match& m = matches[idx];
            double guesses = estimate_guesses(m, pw, ctx);
            if (m.i > 0) {
                for (int c = first_cell[m.i - 1]; c < first_cell[m.i]; ++c)
                    update(idx, m.i, k, guesses, cells[c].l + 1, cells[c].pi);
            } else {
                update(idx, 0, k, guesses, 1, 1);
            }
        }
        // A single brute-force stretch over the whole prefix, or one after a sequence that
        // does not already end in brute force (two in a row are never better than one).
        update(-1, 0, k, bruteforce_figure(0, k), 1, 1);
        for (int i = 1; i <= k; ++i) {
            double guesses = 0;
            for (int c = first_cell[i - 1]; c < first_cell[i]; ++c) {
                const Cell cell = cells[c];
                if (cell.match < 0) continue;
                if (guesses == 0) guesses = bruteforce_figure(i, k);
                update(-1, i, k, guesses, cell.l + 1, cell.pi);
            }
        }
    }
    first_cell[n] = static_cast<int>(cells.size());

    // The best length at the end, the shortest among equals.
    const Cell* best = nullptr;
    for (int c = first_cell[n - 1]; c < first_cell[n]; ++c)
        if (!best || cells[c].g < best->g) best = &cells[c];
    if (sequence) {
        std::vector<Match> seq;
        int k = n - 1;
        int l = best->l;
        while (k >= 0) {
            const Cell* c = cell_at(k, l);
            Match m;
            if (c->match >= 0) {
                m = std::move(matches[c->match]);  // a match is used once; the caller drops the list
                m.token.assign(token_of(m, pw));
            } else {
                m.pattern = Pattern::bruteforce;
                m.i = c->start;
                m.j = k;
                m.token.assign(pw.substr(c->start, k - c->start + 1));
                estimate_guesses(m, pw, ctx);
            }
            seq.push_back(std::move(m));
            k = c->start - 1;
            --l;
        }
        std::reverse(seq.begin(), seq.end());
        *sequence = std::move(seq);
    }
    return best->g;
}

}  // namespace ravn::zxcvbn
