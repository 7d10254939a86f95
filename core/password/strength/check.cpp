#include "password/strength/check.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "base/json.h"
#include "base/number.h"
#include "case_props.h"
#include "password/strength/estimator.h"
#include "text/utf8.h"

namespace ravn {

namespace {

using zxcvbn::Suggestion;
using zxcvbn::Warning;

constexpr size_t kEstimatorLength = 100;  // characters the estimator sees at most
constexpr double kLog2Of10 = 3.321928094887362;
constexpr double kLog10Of2 = 0.3010299956639812;   // a symbol run seen before in the pass
constexpr double kLog10Of33 = 1.5185139398778875;  // per character of a new symbol run

// The rates are written as the JSON writer writes these doubles (checked by the tests).
struct Scenario {
    std::string_view key;
    double rate;  // guesses per second
    std::string_view rate_text;
};
constexpr Scenario kScenarios[] = {
    {"online_throttled", 0.027777777777777776, "0.027777777777777776"},  // 100 per hour
    {"online", 10, "10"},
    {"offline_slow", 10000, "10000"},
    {"offline_fast", 1e10, "10000000000"},
    {"gpu_farm", 1e12, "1000000000000"},
};

// --- characters ----------------------------------------------------------------------------

bool is_ascii_punct(char32_t c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
template <size_t N>
bool in_ranges(const case_props::CaseRange (&table)[N], char32_t c) {
    auto it = std::upper_bound(std::begin(table), std::end(table), c,
                               [](char32_t v, const case_props::CaseRange& r) { return v < r.first; });
    return it != std::begin(table) && c <= std::prev(it)->last;
}
// The Unicode Lowercase and Uppercase properties (ß, ª and ⓐ are lower case, Ⅻ upper).
bool is_lower_case(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 128 && in_ranges(case_props::kLowercase, c)); }
bool is_upper_case(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 128 && in_ranges(case_props::kUppercase, c)); }

struct Kinds {
    bool lower = false, upper = false, digits = false, symbols = false, other = false, high = false;
};

Kinds kinds_of(std::u32string_view s) {
    Kinds k;
    for (char32_t c : s) {
        k.lower |= is_lower_case(c);
        k.upper |= is_upper_case(c);
        k.digits |= is_ascii_digit(c);
        k.symbols |= c == ' ' || is_ascii_punct(c);
        k.other |= c >= 128 && !is_alpha(c);
        k.high |= c >= 128;
    }
    return k;
}

double pool_of(const Kinds& k) {
    return 26.0 * k.lower + 26.0 * k.upper + 10.0 * k.digits + 33.0 * k.symbols + 66.0 * k.high;
}

// The pool of a brute-force stretch, by plain ASCII tests.
double stretch_pool(std::u32string_view s) {
    bool lower = false, upper = false, digits = false, symbols = false, high = false;
    for (char32_t c : s) {
        lower |= c >= 'a' && c <= 'z';
        upper |= c >= 'A' && c <= 'Z';
        digits |= is_ascii_digit(c);
        symbols |= c == ' ' || is_ascii_punct(c);
        high |= c >= 128;
    }
    return 26.0 * lower + 26.0 * upper + 10.0 * digits + 33.0 * symbols + 66.0 * high;
}

// --- rating --------------------------------------------------------------------------------

struct Found {
    // A piece of check_password's text (every text rated is that text or a run of it), which
    // outlives the answer's writing.
    std::u32string_view token;
    std::string_view kind;
    bool l33t = false;
    bool reversed = false;
};

struct Rating {
    double figure = 0;  // log10 of guesses
    std::vector<Found> found;
    Warning warning = Warning::none;
    std::vector<Suggestion> suggestions;
};

std::string_view kind_of(const zxcvbn::Match& m) {
    using zxcvbn::Dictionary;
    using zxcvbn::Pattern;
    switch (m.pattern) {
        case Pattern::dictionary:
            switch (m.dictionary) {
                case Dictionary::passwords:
                case Dictionary::layout_passwords: return "password";
                case Dictionary::female_names:
                case Dictionary::male_names:
                case Dictionary::first_names:
                case Dictionary::surnames: return "name";
                case Dictionary::user_inputs: return "user";
                default: return "word";
            }
        case Pattern::spatial: return "keyboard";
        case Pattern::repeat: return "repeat";
        case Pattern::sequence: return "sequence";
        case Pattern::regex: return "year";  // the only expression is the recent-year one
        case Pattern::date: return "date";
        case Pattern::bruteforce: return "brute";
        // A first name typed in the other layout is still a name (a word there is a layout match).
        case Pattern::layout: return m.dictionary == Dictionary::first_names ? "name" : "layout";
    }
    return "brute";
}

class Rater {
public:
    Rater(const std::vector<std::u32string>& inputs, int (*current_year)())
        : inputs_(inputs), current_year_(current_year) {}

    // The first text rated keeps its local matches, and the later ones (its runs) take
    // theirs from them: to be called before the first rate when runs will follow.
    void share_local_matches() { share_ = true; }

    // The whole text's rating (rated once: no run of a split is the whole text).
    const Rating& rate_whole(std::u32string_view text) { return whole_ = estimate(text); }

    // A run's rating. Runs repeat between the two split passes: cached.
    const Rating& rate(std::u32string_view text) {
        auto it = cache_.find(text);
        if (it != cache_.end()) return it->second;
        return cache_.emplace(std::u32string(text), estimate(text)).first->second;
    }

private:
    // One estimator run with brute-force stretches priced by their own pool (the method
    // counts 10 guesses per character).
    Rating estimate(std::u32string_view text) {
        if (!year_) year_ = current_year_();
        zxcvbn::Estimate est = share_ ? zxcvbn::estimate(text, inputs_, year_, local_)
                                      : zxcvbn::estimate(text, inputs_, year_);
        Rating r;
        r.figure = est.guesses_log10;
        r.found.reserve(est.sequence.size());
        for (auto& m : est.sequence) {
            if (m.pattern == zxcvbn::Pattern::bruteforce) {
                double p = stretch_pool(m.token);
                r.figure += std::max(std::log10(std::max(p, 10.0)) - 1, 0.0) * double(m.token.size());
            }
            bool dict = m.pattern == zxcvbn::Pattern::dictionary;
            r.found.push_back({text.substr(size_t(m.i), size_t(m.j - m.i + 1)), kind_of(m), dict && m.l33t, dict && m.reversed});
        }
        r.warning = est.warning;
        r.suggestions = std::move(est.suggestions);
        return r;
    }

    const std::vector<std::u32string>& inputs_;
    int (*current_year_)();
    int year_ = 0;
    Rating whole_;
    std::map<std::u32string, Rating, std::less<>> cache_;
    bool share_ = false;
    zxcvbn::LocalMatches local_;
};

enum class RunClass { alnum, letter, digit, symbol };

// The two ways a split pass cuts a text into runs: letters and digits together against
// symbols; or letters, digits and symbols each apart.
RunClass alnum_or_symbol(char32_t c) { return is_alnum(c) ? RunClass::alnum : RunClass::symbol; }
RunClass letter_digit_or_symbol(char32_t c) {
    if (is_alpha(c)) return RunClass::letter;
    if (is_ascii_digit(c)) return RunClass::digit;
    return RunClass::symbol;  // digits of other scripts too
}

// Whether T is a single run under classify (every character in one class; an empty T too):
// then a split pass over T has nothing to split.
bool one_run(std::u32string_view t, RunClass (*classify)(char32_t)) {
    if (t.empty()) return true;
    const RunClass first = classify(t[0]);
    return std::all_of(t.begin() + 1, t.end(), [&](char32_t c) { return classify(c) == first; });
}

bool split_pass(std::u32string_view t, RunClass (*classify)(char32_t), Rater& rater, Rating& pass) {
    // Most passwords are one run in either pass: found without building the runs.
    if (one_run(t, classify)) return false;
    struct Run {
        RunClass k;
        size_t at, length;  // t[at .. at + length)
    };
    std::vector<Run> runs;
    for (size_t at = 0; at < t.size(); ++at) {
        const RunClass k = classify(t[at]);
        if (runs.empty() || runs.back().k != k) runs.push_back({k, at, 0});
        ++runs.back().length;
    }
    if (runs.size() < 2) return false;
    std::vector<std::u32string_view> seen_symbols;
    for (const Run& piece : runs) {
        const RunClass k = piece.k;
        const std::u32string_view run = t.substr(piece.at, piece.length);
        if (k == RunClass::symbol) {
            if (std::find(seen_symbols.begin(), seen_symbols.end(), run) != seen_symbols.end()) {
                pass.figure += kLog10Of2;
            } else {
                pass.figure += double(run.size()) * kLog10Of33;
                seen_symbols.push_back(run);
            }
            pass.found.push_back({run, "brute", false, false});
            continue;
        }
        const Rating& r = rater.rate(run);
        pass.figure += r.figure;
        pass.found.insert(pass.found.end(), r.found.begin(), r.found.end());
        if (pass.warning == Warning::none) pass.warning = r.warning;
        for (Suggestion s : r.suggestions)
            if (std::find(pass.suggestions.begin(), pass.suggestions.end(), s) == pass.suggestions.end())
                pass.suggestions.push_back(s);
    }
    return true;
}

std::vector<std::u32string> read_inputs(std::string_view json) {
    std::vector<std::string> raw;
    std::vector<std::u32string> out;
    if (!read_string_array(json, raw)) return out;
    for (const auto& s : raw) {
        std::u32string w = utf8_decode(s);
        size_t a = 0, b = w.size();
        while (a < b && is_white_space_or_bom(w[a])) ++a;
        while (b > a && is_white_space_or_bom(w[b - 1])) --b;
        w = w.substr(a, b - a);
        if (utf8_encode(w).size() >= 2) out.push_back(std::move(w));
    }
    return out;
}

// The answer is written straight into its string, sized beforehand for the longest text it
// can hold: a few dozen appends through a JSON writer cost more than a short estimate, and a
// string that never grows leaves no copy of the tokens (parts of the password) behind in
// freed memory. The text is the JSON writer's, byte for byte (checked by the tests).
class AnswerText {
public:
    explicit AnswerText(size_t bound) {
        text_.resize(bound);
        o_ = text_.data();
    }
    AnswerText& lit(std::string_view s) {
        std::memcpy(o_, s.data(), s.size());
        o_ += s.size();
        return *this;
    }
    // A name of the estimator (a warning, suggestion or kind): letters only, never escaped.
    AnswerText& name(std::string_view s) {
        *o_++ = '"';
        lit(s);
        *o_++ = '"';
        return *this;
    }
    AnswerText& number(double d) {
        last_number_ = o_;
        o_ = write_json_number(o_, d);  // "null" when not finite, as the writer does
        last_number_end_ = o_;
        return *this;
    }
    // The text of the last number again.
    AnswerText& repeat_last_number() {
        const size_t n = static_cast<size_t>(last_number_end_ - last_number_);
        std::memmove(o_, last_number_, n);
        o_ += n;
        return *this;
    }
    AnswerText& count(uint64_t n) {
        o_ = std::to_chars(o_, o_ + 24, n).ptr;
        return *this;
    }
    AnswerText& flag(bool b) { return lit(b ? "true" : "false"); }
    // A token as a JSON string: its characters as UTF-8, the quotation mark, the backslash and
    // control characters escaped.
    AnswerText& token(std::u32string_view t) {
        for (char32_t c : t) {
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                // Not a Unicode scalar value (decoding never gives one): the writer's way,
                // which replaces every byte of the bad sequence with U+FFFD.
                std::string s;
                append_json_string(s, utf8_encode(t));
                return lit(s);
            }
        }
        *o_++ = '"';
        for (char32_t c : t) {
            if (c >= 0x80) {
                o_ = utf8_put(o_, c);
            } else if (c >= 0x20 && c != '"' && c != '\\') {
                *o_++ = static_cast<char>(c);
            } else {
                o_ = put_json_escape(o_, static_cast<unsigned char>(c));
            }
        }
        *o_++ = '"';
        return *this;
    }
    std::string take() {
        assert(o_ <= text_.data() + text_.size());
        text_.resize(static_cast<size_t>(o_ - text_.data()));
        return std::move(text_);
    }

    // Room for a token of n characters: the fallback above writes at most 4 bytes per
    // character, each as three bytes of U+FFFD, and an escape is at most 6 bytes.
    static size_t token_bound(size_t n) { return 12 * n + 2; }

private:
    std::string text_;
    char* o_;
    const char* last_number_ = nullptr;
    const char* last_number_end_ = nullptr;
};

// Room for the fixed part of an answer: its keys, scenarios, flags and two integers come to
// about 540 characters; its names, tokens and the eight doubles are counted apart. (The
// string is zeroed to this size and wiped again when released: not much more than needed.)
constexpr size_t kFixedBound = 600;
constexpr size_t kNumberBound = kMaxJsonNumber;

std::string write_answer(size_t length, double figure, double naive_bits, const Kinds& k, const Rating& r,
                         bool empty) {
    size_t bound = kFixedBound + 8 * kNumberBound + zxcvbn::name(r.warning).size();
    for (Suggestion s : r.suggestions) bound += zxcvbn::name(s).size() + 3;
    for (const auto& f : r.found) bound += AnswerText::token_bound(f.token.size()) + f.kind.size() + 48;
    AnswerText out(bound);
    out.lit("{\"score\":").count(static_cast<uint64_t>(strength_score(figure)));
    out.lit(",\"length\":").count(length);
    out.lit(",\"guesses_log10\":").number(figure);
    const double bits = figure * kLog2Of10;
    out.lit(",\"bits\":").number(bits);
    out.lit(",\"naive_bits\":");
    if (bits == naive_bits && !std::signbit(bits) && bits != 0) out.repeat_last_number();  // capped: the same double
    else out.number(naive_bits);
    out.lit(",\"lower\":").flag(k.lower);
    out.lit(",\"upper\":").flag(k.upper);
    out.lit(",\"digits\":").flag(k.digits);
    out.lit(",\"symbols\":").flag(k.symbols);
    out.lit(",\"other\":").flag(k.other);
    out.lit(",\"scenarios\":[");
    const double guesses = empty ? 0 : std::pow(10.0, figure);  // the same for every scenario
    bool first = true;
    for (const auto& s : kScenarios) {
        out.lit(first ? "{\"key\":" : ",{\"key\":").name(s.key);
        out.lit(",\"rate\":").lit(s.rate_text).lit(",\"seconds\":");
        if (empty) out.lit("0");
        else out.number(guesses / s.rate);
        out.lit("}");
        first = false;
    }
    out.lit("],\"warning\":");
    if (r.warning == Warning::none) out.lit("null");
    else out.name(zxcvbn::name(r.warning));
    out.lit(",\"suggestions\":[");
    first = true;
    for (Suggestion s : r.suggestions) {
        if (!first) out.lit(",");
        out.name(zxcvbn::name(s));
        first = false;
    }
    out.lit("],\"found\":[");
    first = true;
    for (const auto& f : r.found) {
        out.lit(first ? "{\"token\":" : ",{\"token\":").token(f.token);
        out.lit(",\"kind\":").name(f.kind);
        out.lit(",\"l33t\":").flag(f.l33t);
        out.lit(",\"reversed\":").flag(f.reversed);
        out.lit("}");
        first = false;
    }
    out.lit("]}");
    return out.take();
}

}  // namespace

int strength_score(double figure) {
    if (figure < 6) return 0;
    if (figure < 12) return 1;
    if (figure < 16) return 2;
    if (figure < 20) return 3;
    return 4;
}

std::string check_password(std::string_view password, std::string_view user_inputs_json,
                           int (*current_year)()) {
    const std::u32string pw = utf8_decode(password);
    if (pw.empty()) return write_answer(0, 0, 0, Kinds{}, Rating{}, true);
    const Kinds kinds = kinds_of(pw);
    const double pool = std::max(pool_of(kinds), 1.0);
    const double naive_bits = double(pw.size()) * std::log2(pool);

    const std::vector<std::u32string> inputs = read_inputs(user_inputs_json);
    Rater rater(inputs, current_year);
    const std::u32string t = pw.substr(0, kEstimatorLength);
    // The whole text's rating, until a split pass rates lower (then a copy that takes it).
    if (!one_run(t, alnum_or_symbol) || !one_run(t, letter_digit_or_symbol)) rater.share_local_matches();
    const Rating* best = &rater.rate_whole(t);
    Rating split;
    for (auto classify : {alnum_or_symbol, letter_digit_or_symbol}) {
        Rating pass;
        if (!split_pass(t, classify, rater, pass) || !(best->figure > pass.figure)) continue;
        if (best != &split) {  // the figure and the found patterns are the pass's
            split.warning = best->warning;
            split.suggestions = best->suggestions;
            best = &split;
        }
        split.figure = pass.figure;
        split.found = std::move(pass.found);
        if (pass.warning != Warning::none) split.warning = pass.warning;
        if (!pass.suggestions.empty()) split.suggestions = std::move(pass.suggestions);
    }

    double figure = std::max(std::min(best->figure, naive_bits / kLog2Of10), 0.0);
    if (pw.size() > kEstimatorLength) figure += double(pw.size() - kEstimatorLength) * std::log10(pool);
    return write_answer(pw.size(), figure, naive_bits, kinds, *best, false);
}

}  // namespace ravn
