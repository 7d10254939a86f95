// Scoring: the guesses of one match, one function per pattern.
#include <algorithm>
#include <cmath>
#include <limits>

#include "password/strength/cyrillic.h"
#include "password/strength/stages.h"

namespace ravn::zxcvbn {

bool all_match(std::u32string_view s, bool (*pred)(char32_t)) {
    return !s.empty() && std::all_of(s.begin(), s.end(), pred);
}
bool not_upper(char32_t c) { return !is_upper_ascii(c); }
bool not_lower(char32_t c) { return !is_lower_ascii(c); }

// /^[A-Z][^A-Z]+$/, /^[^A-Z]+[A-Z]$/, /^[^a-z]+$/, /^[^A-Z]+$/
bool start_upper(std::u32string_view w) {
    return w.size() >= 2 && is_upper_ascii(w[0]) && all_match(w.substr(1), not_upper);
}
bool end_upper(std::u32string_view w) {
    return w.size() >= 2 && is_upper_ascii(w.back()) && all_match(w.substr(0, w.size() - 1), not_upper);
}
bool all_upper(std::u32string_view w) { return all_match(w, not_lower); }
bool all_lower(std::u32string_view w) { return all_match(w, not_upper); }

double uppercase_variations(std::u32string_view word) {
    if (all_lower(word) || lower_of(word) == word) return 1;
    // Capitalised, end-capitalised and all-caps words are common: only twice the space.
    if (start_upper(word) || end_upper(word) || all_upper(word)) return 2;
    double u = 0, l = 0;
    for (char32_t c : word) {
        if (is_upper_ascii(c)) ++u;
        if (is_lower_ascii(c)) ++l;
    }
    double variations = 0;
    for (double i = 1; i <= std::min(u, l); ++i) variations += n_ck(u + l, i);
    return variations;
}

// The variations of the substitutions in sub over the token.
double sub_variations(const std::vector<std::pair<char32_t, char32_t>>& sub, std::u32string_view token) {
    double variations = 1;
    std::u32string chrs = lower_of(token);
    for (auto [subbed, unsubbed] : sub) {
        double s = double(std::count(chrs.begin(), chrs.end(), subbed));
        double u = double(std::count(chrs.begin(), chrs.end(), unsubbed));
        if (s == 0 || u == 0) {
            variations *= 2;  // fully substituted or not at all: twice the space
        } else {
            double possibilities = 0;
            for (double i = 1; i <= std::min(u, s); ++i) possibilities += n_ck(u + s, i);
            variations *= possibilities;
        }
    }
    return variations;
}

// Upper and lower case of any script, for the Russian and Ukrainian matches.
bool is_upper_any(char32_t c) { return to_lower(c) != c; }
bool is_lower_any(char32_t c) { return !is_upper_any(c) && is_alpha(c); }
bool start_upper_any(std::u32string_view w) {
    return w.size() >= 2 && is_upper_any(w[0]) && std::none_of(w.begin() + 1, w.end(), is_upper_any);
}
bool end_upper_any(std::u32string_view w) {
    return w.size() >= 2 && is_upper_any(w.back()) && std::none_of(w.begin(), w.end() - 1, is_upper_any);
}
bool all_upper_any(std::u32string_view w) { return std::none_of(w.begin(), w.end(), is_lower_any); }

// uppercase_variations over letters of any script.
double uppercase_variations_any(std::u32string_view word) {
    if (std::none_of(word.begin(), word.end(), is_upper_any)) return 1;
    if (start_upper_any(word) || end_upper_any(word) || all_upper_any(word)) return 2;
    double u = 0, l = 0;
    for (char32_t c : word) {
        if (is_upper_any(c)) ++u;
        if (is_lower_any(c)) ++l;
    }
    double variations = 0;
    for (double i = 1; i <= std::min(u, l); ++i) variations += n_ck(u + l, i);
    return variations;
}

// The package's l33t variations: only for its l33t matches.
double l33t_variations(const Match& m, std::u32string_view token) {
    return m.l33t ? sub_variations(m.sub, token) : 1;
}

// Substitutes of any kind (l33t, look-alikes, the other language's letters), priced as l33t.
double substitution_variations(const Match& m, std::u32string_view token) {
    return m.sub.empty() ? 1 : sub_variations(m.sub, token);
}

double spatial_guesses(const Match& m, size_t length) {
    // The keypads share the keypad's figures, the package's keyboards the qwerty's; the
    // Russian and Ukrainian keyboards have their own (of the same geometry).
    const data::GraphData& base = m.graph < 2 ? data::kQwertyGraph : data::kKeypadGraph;
    double s = m.graph >= kRussianGraph ? cyrillic::keyboard_keys(m.graph) : base.key_count;
    double d = m.graph >= kRussianGraph ? cyrillic::keyboard_degree(m.graph) : base.average_degree;
    double guesses = 0;
    double len = double(length);
    double t = m.turns;
    for (double i = 2; i <= len; ++i) {
        double possible_turns = std::min(t, i - 1);
        for (double j = 1; j <= possible_turns; ++j) guesses += n_ck(i - 1, j - 1) * s * std::pow(d, j);
    }
    if (m.shifted_count) {
        double shifted = m.shifted_count;
        double unshifted = len - shifted;
        if (shifted == 0 || unshifted == 0) {
            guesses *= 2;
        } else {
            double variations = 0;
            for (double i = 1; i <= std::min(shifted, unshifted); ++i)
                variations += n_ck(shifted + unshifted, i);
            guesses *= variations;
        }
    }
    return guesses;
}

double sequence_guesses(const Match& m, std::u32string_view token) {
    char32_t first = token[0];
    double base;
    if (first == 'a' || first == 'A' || first == 'z' || first == 'Z' || first == '0' ||
        first == '1' || first == '9')
        base = 4;  // obvious starting points
    else if (is_digit(first))
        base = 10;
    else
        base = 26;
    if (!m.ascending) base *= 2;
    return base * double(token.size());
}

// base^exponent; small integral powers of ten are exact and taken from a table.
double power(double base, double exponent) {
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (base == 10 && exponent >= 0 && exponent <= 22) return kTens[static_cast<int>(exponent)];
    if (base == 10000 && exponent >= 0 && exponent <= 5) return kTens[static_cast<int>(exponent) * 4];
    return std::pow(base, exponent);
}

double bruteforce_guesses(size_t length) {
    double guesses = power(kBruteforceCardinality, double(length));
    if (std::isinf(guesses)) guesses = std::numeric_limits<double>::max();
    // One more than the smallest submatch figure, so a real pattern over the same span wins.
    double min_guesses = length == 1 ? kMinSubmatchGuessesSingleChar + 1 : kMinSubmatchGuessesMultiChar + 1;
    return std::max(guesses, min_guesses);
}

double min_guesses_for(size_t length, size_t password_length) {
    if (length >= password_length) return 1;
    return length == 1 ? kMinSubmatchGuessesSingleChar : kMinSubmatchGuessesMultiChar;
}

double estimate_guesses(Match& m, std::u32string_view pw, const Context& ctx) {
    if (m.guesses > 0) return m.guesses;
    const std::u32string_view token = token_of(m, pw);
    double min_guesses = min_guesses_for(token.size(), pw.size());
    double guesses = 0;
    switch (m.pattern) {
        case Pattern::bruteforce: guesses = bruteforce_guesses(token.size()); break;
        case Pattern::dictionary:
            if (m.dictionary >= Dictionary::russian) {
                guesses = double(m.rank) * uppercase_variations_any(token) *
                          substitution_variations(m, token) * (m.reversed ? 2 : 1) *
                          (m.transliterated ? 2 : 1) * m.spellings;
                break;
            }
            guesses = double(m.rank) * uppercase_variations(token) * l33t_variations(m, token) *
                      (m.reversed ? 2 : 1);
            break;
        case Pattern::layout:
            // Twice the word's space: typed in its own layout or in the other.
            guesses = double(m.rank) * uppercase_variations_any(token) * 2;
            break;
        case Pattern::spatial: guesses = spatial_guesses(m, token.size()); break;
        case Pattern::repeat:
            guesses = m.base_guesses * (double(token.size()) / double(m.base_length));
            break;
        case Pattern::sequence: guesses = sequence_guesses(m, token); break;
        case Pattern::regex:
            guesses = std::max(std::abs(m.year - ctx.reference_year), kMinYearSpace);
            break;
        case Pattern::date: {
            double year_space = std::max(std::abs(m.year - ctx.reference_year), kMinYearSpace);
            guesses = year_space * 365;
            if (m.separator) guesses *= 4;  // one of about four separators
            break;
        }
    }
    m.guesses = std::max(guesses, min_guesses);
    m.guesses_log10 = log10_of(m.guesses);
    return m.guesses;
}

}  // namespace ravn::zxcvbn
