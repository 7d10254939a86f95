// Candidates: every combination of pieces in the seven groups (name, blend, combo, styled,
// anagram, anagram_combo, initials) that is pronounceable and 4 to 14 letters long, scored.
#include <algorithm>
#include <unordered_set>

#include "nick/stages.h"

namespace ravn::nick {

namespace {

// Appended to name pieces of 3 to 7 letters. A suffix that starts with a vowel replaces a final
// vowel of the piece, and x or zz are used only after a vowel.
constexpr std::string_view kSuffixes[] = {"ix", "ex", "o",  "on", "ar", "ik", "er", "us", "io",
                                          "an", "el", "ka", "ey", "i",  "a",  "zz", "x"};
// Each prefix is lowercased and stored as its own part in front of the name piece, so rendering
// capitalises both parts.
constexpr std::string_view kPrefixes[] = {"The", "Its", "Mr", "Neo", "Real", "Lil", "Sir", "Big"};

class Builder {
public:
    Builder(Texts& texts, std::vector<Candidate>& out) : texts_(texts), out_(out) {}

    // Keeps the candidate only when its plain form has 4 to 14 letters and is pronounceable:
    // no fourth consonant in a row, no third vowel in a row (y may be the third), and no
    // character equal to both characters before it.
    void add(Group group, std::initializer_list<uint32_t> parts,
             std::initializer_list<uint32_t> sources, double score) {
        // The length is the byte total of all parts. The checks below run over the parts joined,
        // so a consonant run or a tripled letter can straddle two parts.
        size_t total = 0;
        for (uint32_t p : parts) total += texts_[p].size();
        if (total < 4 || total > 14) return;
        int consonants = 0, vowels = 0;
        char prev1 = 0, prev2 = 0;
        size_t seen = 0;
        for (uint32_t p : parts)
            for (char c : texts_[p]) {
                // This check comes before the counters, so any character equal to the two before
                // it is refused, whatever kind it is.
                if (seen >= 2 && c == prev1 && c == prev2) return;
                if (is_vowel(c)) {
                    consonants = 0;
                    // is_vowel counts y as a vowel. A third or later vowel in a row passes only
                    // when it is y: aey passes, aeo fails at o.
                    if (++vowels >= 3 && c != 'y') return;
                } else {
                    vowels = 0;
                    // Example: strength fails at h. The run s t r reaches three, e resets it, and
                    // then n g t h makes the fourth consonant in a row.
                    if (++consonants >= 4) return;
                }
                prev2 = prev1;
                prev1 = c;
                ++seen;
            }
        // Value-initialised, so every unused part and source slot is 0 and two candidates with
        // equal sources match slot for slot.
        Candidate c{};
        c.group = group;
        c.score = static_cast<float>(score);
        for (uint32_t p : parts) c.part[c.parts++] = p;
        // The sources are sorted next so the recipe does not depend on order: a pair built as w
        // then x and as x then w gets the same sources.
        for (uint32_t s : sources) c.source[c.sources++] = s;
        // At most three sources: a small exchange sort keeps them in id order.
        for (uint8_t i = 0; i < c.sources; ++i)
            for (uint8_t j = i + 1; j < c.sources; ++j)
                if (c.source[j] < c.source[i]) std::swap(c.source[i], c.source[j]);
        out_.push_back(c);
    }

private:
    Texts& texts_;
    std::vector<Candidate>& out_;
};

}  // namespace

// Returns the byte length as int, so sums and differences of lengths can go below zero inside
// std::abs.
int len(const Texts& t, uint32_t id) { return static_cast<int>(t[id].size()); }

// Appends every candidate to out. New strings such as suffixed, respelled or reversed forms get
// ids while this runs, so texts.size() keeps rising.
void build_candidates(const NickMaterial& m, const Dictionary& dict, Texts& texts,
                      std::vector<Candidate>& out) {
    Builder b(texts, out);
    auto ids = [&](const std::vector<std::string>& words) {
        std::vector<uint32_t> v;
        v.reserve(words.size());
        for (const auto& w : words) v.push_back(texts.id(w));
        return v;
    };
    const std::vector<uint32_t> names = ids(m.name_pool);  // the sorted name list
    const std::vector<uint32_t> extras = ids(m.extra_pool);
    std::vector<std::string> merged;  // the word list: both pools, byte order, with repeats
    // std::merge needs both pools already sorted, and the result keeps that order.
    std::merge(m.extra_pool.begin(), m.extra_pool.end(), m.name_pool.begin(), m.name_pool.end(),
               std::back_inserter(merged));
    const std::vector<uint32_t> words = ids(merged);
    std::vector<uint32_t> short_extras;
    for (uint32_t e : extras)
        if (len(texts, e) <= 5) short_extras.push_back(e);
    // The first one or two input words are the name words. The rest feed only the anagram and
    // initials combos below.
    const size_t name_words = std::min<size_t>(2, m.input_words.size());
    std::vector<uint32_t> extra_words;  // input words after the name words
    for (size_t i = name_words; i < m.input_words.size(); ++i)
        extra_words.push_back(texts.id(m.input_words[i]));

    std::unordered_set<std::string_view> inputs(m.input_words.begin(), m.input_words.end());
    std::vector<int8_t> known_cache;
    auto known = [&](uint32_t id) {
        // Ids can pass the cache size as texts grows. Resizing to the current size plus 64 covers
        // every id so far, and new slots start at -1, meaning not looked up yet.
        if (id >= known_cache.size()) known_cache.resize(texts.size() + 64, -1);
        // A text is known when the dictionary has it or it is one of the input words. The cache
        // stores 0 or 1.
        if (known_cache[id] < 0) known_cache[id] = dict.has(texts[id]) || inputs.count(texts[id]);
        return known_cache[id] == 1;
    };
    auto in_name_pool = [&](std::string_view s) {
        return std::binary_search(m.name_pool.begin(), m.name_pool.end(), s,
                                  [](std::string_view a, std::string_view b) { return a < b; });
    };

    // Single words, suffixes, prefixes, reversals, pairs and blends.
    for (uint32_t w : names) {
        const std::string_view ws = texts[w];
        const int lw = len(texts, w);
        // Example: a known 4-letter piece scores 10 - 0.5 x 4 = 8 and an unknown one scores 4.
        // Eight letters is the peak.
        b.add(Group::name, {w}, {w}, (known(w) ? 10 : 6) - 0.5 * std::abs(lw - 8));
        if (lw >= 3 && lw <= 7) {
            for (std::string_view s : kSuffixes) {
                std::string_view t =
                    is_vowel(ws.back()) && is_vowel(s[0]) ? ws.substr(0, lw - 1) : ws;
                bool tail = s == "x" || s == "zz";
                if (t.size() < 3 || (tail && !is_vowel(t.back()))) continue;
                b.add(Group::styled, {texts.id(std::string(t) + std::string(s))}, {w, texts.id(s)},
                      9 - 0.5 * std::abs(static_cast<int>(t.size() + s.size()) - 8));
            }
            for (std::string_view p : kPrefixes)
                b.add(Group::styled, {texts.id(ascii_lower(std::string(p))), w}, {w, texts.id(p)},
                      8 - 0.5 * std::abs(static_cast<int>(p.size()) + lw - 8));
            if (lw <= 5) {
                std::string r(ws.rbegin(), ws.rend());
                // Palindromes are skipped, and so are reversals that already are name pieces. The
                // source rev keeps reversal keys apart from other styled forms of w.
                if (r != ws && !in_name_pool(r))
                    b.add(Group::styled, {texts.id(r)}, {w, texts.id("rev")}, 8);
            }
        }
        for (uint32_t x : words) {
            const std::string_view xs = texts[x];
            // Pairs where one word contains the other are skipped. A word in both pools is met
            // twice, and selection later drops the repeated plain forms and keys.
            if (x == w || contains(xs, ws) || contains(ws, xs)) continue;
            for (auto [a, bb] : {std::pair{w, x}, std::pair{x, w}}) {
                const std::string_view as = texts[a], bs = texts[bb];
                const int la = len(texts, a), lb = len(texts, bb);
                const double c =
                    12 - std::abs(la + lb - 8) + (known(a) ? 2 : 0) + (known(bb) ? 2 : 0);
                b.add(Group::combo, {a, bb}, {a, bb}, c);
                // A two-letter overlap is tried before a one-letter one. raven + nova share n and
                // give ravenova at 15 + 3 = 18.
                for (int k = 2; k >= 1; --k)
                    if (la >= k + 2 && lb >= k + 2 && as.substr(la - k) == bs.substr(0, k))
                        b.add(Group::blend, {texts.id(std::string(as) + std::string(bs.substr(k)))},
                              {a, bb}, c + 3);
            }
        }
    }

    // Three-word combos of a short name piece and two short extra words.
    for (uint32_t w : names) {
        const int lw = len(texts, w);
        if (lw > 5) continue;
        for (size_t i = 0; i < short_extras.size(); ++i) {
            const uint32_t p = short_extras[i];
            if (contains(texts[p], texts[w])) continue;
            for (size_t j = i + 1; j < short_extras.size(); ++j) {
                const uint32_t q = short_extras[j];
                if (contains(texts[q], texts[w])) continue;
                // Example: leo, ash and zen make 9 letters, so s = 10 - 0.7 = 9.3, and 8.8 with
                // the name in the middle. Both orders share sources, so at most one is accepted.
                const double s = 10 - 0.7 * std::abs(lw + len(texts, p) + len(texts, q) - 8);
                b.add(Group::combo, {w, p, q}, {w, p, q}, s);
                b.add(Group::combo, {p, w, q}, {w, p, q}, s - 0.5);
            }
        }
    }

    // Respellings (Skai, Kloud), alone and after a name piece.
    const uint32_t style = texts.id("style");
    // Words that respell to themselves, such as dash, are skipped. A respelling on its own gets
    // sources {original, style}.
    for (const auto* pool : {&m.extra_pool, &m.name_pool})
        for (const auto& s : *pool) {
            std::string r = respell(s);
            if (r == s) continue;
            const uint32_t rid = texts.id(r), sid = texts.id(s);
            b.add(Group::styled, {rid}, {sid, style}, 7);
            for (uint32_t w : names) {
                // Example: leo + skai (from sky) scores 10 - |3 + 4 - 8| = 9.
                if (contains(s, texts[w])) continue;
                b.add(Group::styled, {w, rid}, {w, rid},
                      10 - std::abs(len(texts, w) + static_cast<int>(r.size()) - 8));
            }
        }

    // Vocabulary words spelled from the letters of the name.
    for (const auto& v : m.anagram_words) {
        const uint32_t vid = texts.id(v);
        b.add(Group::anagram, {vid}, {vid}, 9);
        // Anagram words pair only with the extra input words, not with the extra pool.
        for (uint32_t e : extra_words)
            if (len(texts, e) <= 9)
                b.add(Group::anagram_combo, {vid, e}, {vid, e},
                      10 - std::abs(static_cast<int>(v.size()) + len(texts, e) - 8));
    }

    // Initials are set only when there are two name words. Every pairing with an extra input word
    // scores a flat 7.
    if (!m.initials.empty()) {
        const uint32_t i = texts.id(m.initials);
        for (uint32_t e : extra_words)
            if (len(texts, e) < 10) b.add(Group::initials, {i, e}, {i, e}, 7);
    }
}
}  // namespace ravn::nick
