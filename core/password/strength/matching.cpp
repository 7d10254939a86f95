// Matching: runs every matcher (matchers.h) in the order of the table below and merges their
// matches; the package's patterns first, then the Russian and Ukrainian ones (cyrillic.h).
#include "password/strength/cyrillic.h"
#include "password/strength/matchers.h"

namespace ravn::zxcvbn {

namespace {

void cyrillic_dictionary_match(std::u32string_view pw, std::u32string_view lower, const Context&, std::vector<Match>& out) {
    cyrillic::dictionary_matches(pw, lower, out);
}

void cyrillic_spatial_match(std::u32string_view pw, std::u32string_view, const Context&, std::vector<Match>& out) {
    cyrillic::spatial_matches(pw, out);
}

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
// The Russian and Ukrainian matchers, and the passphrase words', come after the package's:
// among matches of equal figures over the same span, the package's keep their place.
constexpr MatcherRow kCyrillicMatchers[] = {
    {cyrillic_dictionary_match, 2}, {cyrillic_spatial_match, -1}, {layout_match, 3}, {passphrase_match, -1},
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
void prepare_tables() {
    english_index();
    cyrillic_index();
    prepare_keyboard_tables();
    factorial(2);
}

}  // namespace ravn::zxcvbn
