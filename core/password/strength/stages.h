// The estimator's stages and what they share: matching (matching.cpp, matchers.h) finds every pattern in
// the password, scoring (scoring.cpp) prices each match in guesses, search (search.cpp) finds
// the most guessable sequence of matches, feedback (feedback.cpp) turns it into a warning and
// suggestions. estimator.cpp runs them in that order. Only the estimator's files include this.
#pragma once

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "password/strength/estimator.h"
#include "password/strength/word_index.h"
#include "text/utf8.h"
#include "zxcvbn_tables.h"

namespace ravn::zxcvbn {

namespace data = ravn::zxcvbn_data;

// ---- Constants of the method ----------------------------------------------------------------

inline constexpr double kBruteforceCardinality = 10;
inline constexpr double kMinGuessesBeforeGrowingSequence = 10000;
inline constexpr double kMinSubmatchGuessesSingleChar = 10;
inline constexpr double kMinSubmatchGuessesMultiChar = 50;
inline constexpr int kMinYearSpace = 20;
inline constexpr int kDateMinYear = 1000;
inline constexpr int kDateMaxYear = 2050;
inline constexpr int kMaxSequenceDelta = 5;

// ---- The caller's words: sorted, lower-cased, ranked by their place in the list; searched
// like the dictionaries' index (word_index.h), by binary search at every depth. -------------

struct UserWords {
    std::vector<std::u32string> words;  // sorted, distinct, not empty
    std::vector<uint32_t> ranks;
    size_t size() const { return words.size(); }
    size_t length(size_t w) const { return words[w].size(); }
    int64_t char_at(size_t w, size_t d) const { return d < words[w].size() ? words[w][d] : -1; }
    Dictionary dictionary(size_t) const { return Dictionary::user_inputs; }
    uint32_t rank(size_t w) const { return ranks[w]; }
    WordRange root() const { return {0, uint32_t(size()), 0}; }
    WordRange narrow(WordRange r, size_t d, int64_t c) const { return narrow_sorted(*this, r, d, c); }
};

UserWords make_user_words(std::span<const std::u32string> inputs);

// What every stage may read besides the password.
struct Context {
    const UserWords& user;
    int reference_year;
    mutable bool cyrillic = false;  // set when a Russian or Ukrainian matcher finds something
};

// ---- Character tests with the package's (ASCII) regular-expression meaning ------------------


inline bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
inline bool is_lower_ascii(char32_t c) { return c >= 'a' && c <= 'z'; }
inline bool is_upper_ascii(char32_t c) { return c >= 'A' && c <= 'Z'; }
// What "." does not match.
inline bool is_line_terminator(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }
// JavaScript's \s.
inline bool is_js_space(char32_t c) {
    return c == '\t' || c == '\n' || c == 0x0B || c == 0x0C || c == '\r' || c == ' ' || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

inline std::u32string lower_of(std::u32string_view s) {
    std::u32string out(s);
    for (auto& c : out) c = to_lower(c);
    return out;
}

// ---- Arithmetic helpers, in the package's order of operations (its figures are doubles) -----

inline double n_ck(double n, double k) {
    if (k > n) return 0;
    if (k == 0) return 1;
    double r = 1;
    for (double d = 1; d <= k; ++d) {
        r *= n;
        r /= d;
        n -= 1;
    }
    return r;
}

// n! as the product 2 * 3 * ... * n in doubles; the search asks for it at every cell, so the
// first values are that same product, computed on first use (not kept in the module's data).
inline double factorial(int n) {
    static const auto table = [] {
        std::array<double, 128> t{};
        double f = 1;
        t[0] = t[1] = 1;
        for (int i = 2; i < 128; ++i) t[i] = f *= i;
        return t;
    }();
    if (n < 2) return 1;
    if (n < 128) return table[n];
    double f = 1;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

inline double log10_of(double x) { return std::log(x) / std::log(10.0); }

// ---- Matching (matching.cpp; the matchers: matchers.h) ---------------------------------------

// A match's text: pw[i .. j]. Matching leaves Match::token empty (a string per match, most of
// them never in the sequence, cost more than the rest of matching short passwords); the
// search fills it for the matches of the sequence it returns.
inline std::u32string_view token_of(const Match& m, std::u32string_view pw) {
    return pw.substr(static_cast<size_t>(m.i), static_cast<size_t>(m.j - m.i + 1));
}

// A dictionary match of pw[i .. j], and a keyboard walk over pw[i .. j] on keyboard `graph`.
inline Match dictionary_match_at(int i, int j, Dictionary d, uint32_t rank) {
    Match m;
    m.pattern = Pattern::dictionary;
    m.i = i;
    m.j = j;
    m.dictionary = d;
    m.rank = rank;
    return m;
}
inline Match spatial_match_at(int i, int j, int graph, int turns, int shifted_count) {
    Match m;
    m.pattern = Pattern::spatial;
    m.i = i;
    m.j = j;
    m.graph = graph;
    m.turns = turns;
    m.shifted_count = shifted_count;
    return m;
}

// A matcher: appends every match of one kind of pattern to out, in the order found (all the
// matchers append to one list, so none grows a list of its own). omnimatch runs the
// matchers of kMatchers (matching.cpp) in their order and returns the merged list as it is:
// the search takes the matches by position, stably (matches over the same span keep the
// matchers' order and, within one, the order found), which is all the order that counts.
// With `local`, the local matchers' matches are kept there or taken from it (estimator.h).
// lower: pw lower-cased (to_lower, character by character).
using Matcher = void (*)(std::u32string_view pw, std::u32string_view lower, const Context& ctx,
                         std::vector<Match>& out);
std::vector<Match> omnimatch(std::u32string_view pw, const Context& ctx, LocalMatches* local = nullptr);

// ---- Scoring ---------------------------------------------------------------------------------

// The guesses of a match within pw (kept in m.guesses and m.guesses_log10; a priced match is
// not priced again), at least the floor for its length within pw.
double estimate_guesses(Match& m, std::u32string_view pw, const Context& ctx);
// base^exponent; small integral powers of ten are exact.
double power(double base, double exponent);
double bruteforce_guesses(size_t length);
double min_guesses_for(size_t length, size_t password_length);
// /^[A-Z][^A-Z]+$/ and /^[^a-z]+$/ over ASCII letters.
bool start_upper(std::u32string_view w);
bool all_upper(std::u32string_view w);
// The same for letters of any script (Unicode simple case mapping), for the Russian and
// Ukrainian matches: a capital first letter only, and no lower-case letter.
bool start_upper_any(std::u32string_view w);
bool all_upper_any(std::u32string_view w);

// ---- Search ----------------------------------------------------------------------------------

// The figure of the most guessable sequence of `matches` covering pw; the sequence itself
// in *sequence when asked, its matches moved out of `matches` (which the caller then drops).
// Prices the matches it uses (estimate_guesses).
double most_guessable_guesses(std::u32string_view pw, std::vector<Match>& matches,
                              const Context& ctx, std::vector<Match>* sequence);

// ---- Feedback --------------------------------------------------------------------------------

// Sets out.warning and out.suggestions from out.guesses and out.sequence.
void feedback(Estimate& out);

}  // namespace ravn::zxcvbn
