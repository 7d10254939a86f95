// Recent years (the package's /19\d\d|200\d|201\d/) and dates with and without
// separators, the candidate split nearest the reference year winning.
#include <algorithm>
#include <cstdlib>

#include "password/strength/matchers.h"

namespace ravn::zxcvbn {

// Scans left to right for 1900 to 2019; after a hit it jumps past all four digits, so year matches
// never overlap: in "19201" only "1920" is found.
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
        // Builds the year from its four digits: "2015" gives 2*1000 + 0*100 + 1*10 + 5 = 2015.
        m.year = int(a - '0') * 1000 + int(b - '0') * 100 + int(c - '0') * 10 + int(d - '0');
        out.push_back(std::move(m));
        p += 4;
    }
}

namespace {

struct Dmy {
    int year, month, day;
};

// Tries a as the day first, then the swap, so (12, 5) gives day 12 of May while (5, 13) gives day
// 13 of May; two values both above 12 fail.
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

// Two-digit years pivot at 50: 50 becomes 2050 and 51 becomes 1951; three-digit and longer values
// pass through unchanged.
int two_to_four_digit_year(int year) {
    if (year > 99) return year;
    if (year > 50) return year + 1900;  // 87 -> 1987
    return year + 2000;                 // 15 -> 2015
}

bool map_ints_to_dmy(const int ints[3], Dmy& out) {
    // The middle part is a day or a month in both splits, so it must lie in 1..31.
    if (ints[1] > 31 || ints[1] <= 0) return false;
    int over_12 = 0, over_31 = 0, under_1 = 0;
    for (int k = 0; k < 3; ++k) {
        int v = ints[k];
        if ((99 < v && v < kDateMinYear) || v > kDateMaxYear) return false;
        if (v > 31) ++over_31;
        if (v > 12) ++over_12;
        if (v <= 0) ++under_1;
    }
    // Rejects two year-sized parts, three parts that can't be a month, or two zero parts.
    if (over_31 >= 2 || over_12 == 3 || under_1 >= 2) return false;
    // Year last is tried before year first; each keeps the other two parts in token order for
    // map_ints_to_dm.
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
    // Reached only when neither end lies within kDateMinYear..kDateMaxYear; the first split whose
    // other parts form a day and month wins, and its year is widened to four digits.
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
    // Callers pass digits only; an empty view gives 0.
    for (char32_t c : s) v = v * 10 + int(c - '0');
    return v;
}

}  // namespace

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
    // Each row is a pair of cuts (k, l) splitting a token of len digits into [0, k), [k, l) and
    // [l, len): for "20150604" the cuts {4, 6} give 2015, 06 and 04.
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
            // Ties keep the earlier split, because only a strictly smaller distance replaces the
            // best.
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
            // The first group takes one to four digits and must leave room for a separator.
            if (a < 1 || a > 4 || a >= t.size()) continue;
            char32_t sep = t[a];
            if (!(is_js_space(sep) || sep == '/' || sep == '\\' || sep == '_' || sep == '.' ||
                  sep == '-'))
                continue;
            size_t b = a + 1;
            while (b < t.size() && is_digit(t[b])) ++b;
            // The middle group has one or two digits and must be followed by the same separator,
            // so "1-2/2015" is no date.
            if (b - a - 1 < 1 || b - a - 1 > 2 || b >= t.size() || t[b] != sep) continue;
            size_t c = b + 1;
            size_t e = c;
            while (e < t.size() && is_digit(t[e])) ++e;
            // The last group must end the token, so a date never stops inside a run of digits.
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

}  // namespace ravn::zxcvbn
