// Search: the most guessable match sequence. For each prefix and each sequence length l,
// the best sequence of l matches, minimising l! * product(guesses) + 10000^(l-1).
#include <algorithm>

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
    // The matches ending at each position, in one array: by_j[first[j] .. first[j + 1]).
    // Matches come sorted by position from matching, so each run is in order of start.
    std::vector<int> first(n + 1, 0), by_j(matches.size());
    for (const Match& m : matches) ++first[m.j + 1];
    for (int j = 0; j < n; ++j) first[j + 1] += first[j];
    {
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (size_t k = 0; k < matches.size(); ++k) by_j[fill[matches[k].j]++] = int(k);
    }
    const auto by_start = [&](int a, int b) { return matches[a].i < matches[b].i; };
    for (int j = 0; j < n; ++j)
        if (!std::is_sorted(by_j.begin() + first[j], by_j.begin() + first[j + 1], by_start))
            std::stable_sort(by_j.begin() + first[j], by_j.begin() + first[j + 1], by_start);

    std::vector<std::vector<Cell>> optimal(n);  // per end position, ascending l
    auto cell_at = [&](int k, int l) -> const Cell* {
        for (const Cell& c : optimal[k])
            if (c.l == l) return &c;
        return nullptr;
    };
    auto bruteforce_figure = [&](int i, int j) {
        size_t len = size_t(j - i + 1);
        return std::max(bruteforce_guesses(len), min_guesses_for(len, pw.size()));
    };
    auto update = [&](int match, int start, int k, double guesses, int l) {
        double pi = guesses;
        if (l > 1) pi *= cell_at(start - 1, l - 1)->pi;
        double g = factorial(l) * pi + power(kMinGuessesBeforeGrowingSequence, l - 1);
        for (const Cell& c : optimal[k]) {
            if (c.l > l) continue;
            if (c.g <= g) return;
        }
        auto& cells = optimal[k];
        auto it = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.l >= l; });
        if (it != cells.end() && it->l == l) *it = {l, g, pi, match, start};
        else cells.insert(it, {l, g, pi, match, start});
    };

    for (int k = 0; k < n; ++k) {
        for (int at = first[k]; at < first[k + 1]; ++at) {
            const int idx = by_j[at];
            Match& m = matches[idx];
            double guesses = estimate_guesses(m, pw.size(), ctx);
            if (m.i > 0) {
                // update changes only optimal[k], and m.i - 1 < k: the cells read stay put.
                const std::vector<Cell>& before = optimal[m.i - 1];
                for (size_t c = 0; c < before.size(); ++c) update(idx, m.i, k, guesses, before[c].l + 1);
            } else {
                update(idx, 0, k, guesses, 1);
            }
        }
        // A single brute-force stretch over the whole prefix, or one after a sequence that
        // does not already end in brute force (two in a row are never better than one).
        update(-1, 0, k, bruteforce_figure(0, k), 1);
        for (int i = 1; i <= k; ++i) {
            double guesses = 0;
            for (size_t c = 0; c < optimal[i - 1].size(); ++c) {
                const Cell cell = optimal[i - 1][c];
                if (cell.match < 0) continue;
                if (guesses == 0) guesses = bruteforce_figure(i, k);
                update(-1, i, k, guesses, cell.l + 1);
            }
        }
    }

    // The best length at the end, the shortest among equals.
    const Cell* best = nullptr;
    for (const Cell& c : optimal[n - 1])
        if (!best || c.g < best->g) best = &c;
    if (sequence) {
        std::vector<Match> seq;
        int k = n - 1;
        int l = best->l;
        while (k >= 0) {
            const Cell* c = cell_at(k, l);
            Match m;
            if (c->match >= 0) {
                m = std::move(matches[c->match]);  // a match is used once; the caller drops the list
            } else {
                m.pattern = Pattern::bruteforce;
                m.i = c->start;
                m.j = k;
                m.token.assign(pw.substr(c->start, k - c->start + 1));
                estimate_guesses(m, pw.size(), ctx);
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
