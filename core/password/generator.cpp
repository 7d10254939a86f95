/*
 * Builds passwords in one of three ways and writes them as a JSON array. gen_passwords reads the
 * mode and script once, then for each password calls one builder: a RandomConstruction (built once
 * from the enabled character classes after the ambiguity and script filters) in random mode,
 * look-alike words for cyr_look, otherwise readable adjective, noun and joining-word patterns.
 * Each builder returns a Password carrying its value and the entropy counted for the draws that
 * made it. With no_repeat set, a password with adjacent repeats is rebuilt up to kMaxRebuilds
 * times before it is written.
 */
#include "password/generator.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "base/json.h"
#include "base/random.h"
#include "text/nfkd.h"
#include "text/scripts.h"
#include "text/utf8.h"
#include "text/wordlists.h"

namespace ravn {

namespace {

constexpr std::u32string_view kLower = U"abcdefghijklmnopqrstuvwxyz";
constexpr std::u32string_view kUpper = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::u32string_view kDigits = U"0123456789";
constexpr std::u32string_view kDefaultSymbols = U"!@#$%^&*-_=+?";
constexpr std::u32string_view kAmbiguous = U"Il1O0o|`'\"";

constexpr int kFirstYear = 1950, kLastYear = 2035;
constexpr int kMaxRebuilds = 200;

struct Password {
    std::string value;
    double entropy = 0;
};

// The symbol set as given, or the default one when it holds nothing but whitespace.
std::u32string symbol_set(std::string_view given) {
    std::u32string set = utf8_decode(given);
    // all_of is true on an empty range, so both "" and "  " give the default set, while " !" is
    // kept as it stands, space included; the result is therefore never empty, which append_symbol
    // and pick rely on.
    if (std::all_of(set.begin(), set.end(), is_white_space)) return std::u32string(kDefaultSymbols);
    return set;
}

// Every caller passes a non-empty set: empty classes are erased before use, and symbol_set never
// returns an empty one.
char32_t pick(RandomSource& rng, std::u32string_view from) {
    return *choose(rng, std::span<const char32_t>(from.data(), from.size()));
}

std::string_view pick(RandomSource& rng, std::span<const std::string_view> list) {
    return *choose(rng, list);
}

// log2_of(1) is 0, so a one-character pool or list adds no entropy.
double log2_of(size_t n) { return std::log2(static_cast<double>(n)); }

// ---- Random characters --------------------------------------------------------------

class RandomConstruction {
public:
    RandomConstruction(const Request& req, Script script) {
        auto standard = [&](std::u32string_view chars) {
            std::u32string kept;
            for (char32_t c : chars) {
                if (req.flag("exclude_ambiguous") && kAmbiguous.find(c) != kAmbiguous.npos)
                    continue;
                // The script filter runs after the ambiguity filter, on the standard classes only;
                // extra characters bypass both.
                if (!script_allows(script, c)) continue;
                kept.push_back(c);
            }
            return kept;
        };
        if (req.flag("lower")) classes_.push_back(standard(kLower));
        if (req.flag("upper")) classes_.push_back(standard(kUpper));
        if (req.flag("digits")) classes_.push_back(standard(kDigits));
        if (req.flag("symbols")) classes_.push_back(standard(symbol_set(req.text("symbol_set"))));
        std::u32string extra;
        for (char32_t c : utf8_decode(req.text("extra")))
            if (!is_white_space(c)) extra.push_back(c);
        // Pushed even when empty; the erase below drops it and any class the filters emptied.
        classes_.push_back(extra);
        std::erase_if(classes_, [](const std::u32string& c) { return c.empty(); });
        // Some lower-case letters survive every script and the ambiguity filter.
        if (classes_.empty()) classes_.push_back(standard(kLower));

        for (const auto& c : classes_) pool_.append(c);
        std::sort(pool_.begin(), pool_.end());
        // The pool is the sorted, duplicate-free union, so entropy counts distinct characters:
        // with the default classes and ambiguity excluded, 24 lower, 24 upper, 8 digits and 13
        // symbols give 69 if the script keeps them all, and length 16 gives 16 * log2 69, about
        // 97.7 bits.
        pool_.erase(std::unique(pool_.begin(), pool_.end()), pool_.end());

        length_ = req.u32("length");
        entropy_ = length_ * log2_of(pool_.size());
    }

    Password build(RandomSource& rng) const {
        std::vector<char32_t> chars;
        chars.reserve(length_);
        // One from each class while the length allows, in class order; the rest from
        // the pool; then a Fisher-Yates shuffle hides where the guaranteed ones stand.
        for (size_t k = 0; k < classes_.size() && chars.size() < length_; ++k)
            chars.push_back(pick(rng, classes_[k]));
        while (chars.size() < length_) chars.push_back(pick(rng, pool_));
        shuffle(rng, chars);
        Password p;
        // Characters are code points, so a length of 16 can encode to more than 16 bytes when
        // extra or symbols hold non-ASCII text.
        for (char32_t c : chars) utf8_append(p.value, c);
        p.entropy = entropy_;
        return p;
    }

private:
    std::vector<std::u32string> classes_;
    std::u32string pool_;
    uint32_t length_ = 1;
    double entropy_ = 0;
};

// ---- Readable words -----------------------------------------------------------------

struct ReadableOptions {
    uint32_t words;
    bool add_symbol;
    std::u32string symbols;
    uint32_t digits;
};

// The size counts the symbol set as given, duplicates included, so "!!?" adds log2 3.
void append_symbol(RandomSource& rng, const ReadableOptions& o, Password& p) {
    if (!o.add_symbol) return;
    utf8_append(p.value, pick(rng, o.symbols));
    p.entropy += log2_of(o.symbols.size());
}

void append_digits(RandomSource& rng, uint32_t n, std::string& out) {
    for (uint32_t i = 0; i < n; ++i) out.push_back(static_cast<char>('0' + random_below(rng, 10)));
}

// One word is a noun, two are adjective then noun, and three or four flip a coin between two
// patterns, a fourth word being one more noun. Words are appended without separators.
Password build_readable(RandomSource& rng, const ReadableOptions& o) {
    Password p;
    if (o.words == 1) {
        p.value.append(pick(rng, kNouns));
        p.entropy = log2_of(kNouns.size());
    } else if (o.words == 2) {
        p.value.append(pick(rng, kAdjectives));
        p.value.append(pick(rng, kNouns));
        p.entropy = log2_of(kAdjectives.size() * kNouns.size());
    } else {
        // A false draw takes adjective, adjective, noun; a true one noun, joining word, noun.
        if (!random_bool(rng, 0.5)) {
            p.value.append(pick(rng, kAdjectives));
            p.value.append(pick(rng, kAdjectives));
            p.value.append(pick(rng, kNouns));
            p.entropy = log2_of(kAdjectives.size() * kAdjectives.size() * kNouns.size());
        } else {
            p.value.append(pick(rng, kNouns));
            p.value.append(pick(rng, kJoiningWords));
            p.value.append(pick(rng, kNouns));
            p.entropy = log2_of(kNouns.size() * kJoiningWords.size() * kNouns.size());
        }
        if (o.words == 4) {
            p.value.append(pick(rng, kNouns));
            p.entropy += log2_of(kNouns.size());
        }
        p.entropy += 1.0;  // which of the two patterns
    }
    append_symbol(rng, o, p);
    // digit_count 0 appends nothing; 1 to 3 add that many random digits at log2 10 each.
    if (o.digits >= 1 && o.digits <= 3) {
        append_digits(rng, o.digits, p.value);
        p.entropy += o.digits * std::log2(10.0);
    } else if (o.digits == 4) {
        // The year or the four digits: the choice itself is not counted.
        if (random_bool(rng, 0.5)) {
            // Every year in range has four digits, so both branches append exactly four
            // characters.
            p.value.append(std::to_string(random_in(rng, kFirstYear, kLastYear)));
            p.entropy += log2_of(kLastYear - kFirstYear + 1);
        } else {
            append_digits(rng, 4, p.value);
            p.entropy += 4 * std::log2(10.0);
        }
    }
    return p;
}

// Look-alike words joined by "-" (KOT-MOPE), which read as Cyrillic words.
Password build_look_alike(RandomSource& rng, const ReadableOptions& o) {
    Password p;
    for (uint32_t i = 0; i < o.words; ++i) {
        if (i > 0) p.value.push_back('-');
        p.value.append(pick(rng, kLookAlikeWords));
    }
    p.entropy = o.words * log2_of(kLookAlikeWords.size());
    append_symbol(rng, o, p);
    for (uint32_t i = 0; i < o.digits; ++i) {
        append_digits(rng, 1, p.value);
        p.entropy += std::log2(10.0);
    }
    return p;
}

}  // namespace

std::string gen_passwords(const Request& req, RandomSource& random) {
    const uint32_t count = req.u32("count");
    const Script script = parse_script(req.text("script"));
    // Readable English words cannot avoid the letters "no_cyr" forbids.
    const bool random_mode = req.text("mode") == "random" || script == Script::no_cyr;

    const ReadableOptions readable{req.u32("words"), req.flag("add_symbol"),
                                   symbol_set(req.text("symbol_set")), req.u32("digit_count")};
    // The vector serves as an optional holder: the classes and pool are built only in random mode,
    // and the lambda below reads front() only in that mode.
    std::vector<RandomConstruction> random_construction;
    if (random_mode) random_construction.emplace_back(req, script);

    auto build = [&]() {
        if (random_mode) return random_construction.front().build(random);
        if (script == Script::cyr_look) return build_look_alike(random, readable);
        return build_readable(random, readable);
    };

    JsonWriter w;
    w.begin_array();
    for (uint32_t i = 0; i < count; ++i) {
        Password p = build();
        if (req.flag("no_repeat")) {
            // The loop stops at the first password without adjacent repeats or after 200 rebuilds,
            // whichever comes first; the last one built is kept either way.
            for (int rebuilds = 0; rebuilds < kMaxRebuilds && has_adjacent_repeat(p.value);
                 ++rebuilds)
                p = build();
        }
        w.begin_object().key("value").value(p.value).key("entropy").value(p.entropy).end_object();
    }
    w.end_array();
    return w.take();
}

}  // namespace ravn
