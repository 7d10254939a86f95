/*
 * Turns a JSON request into up to count nicknames, written as a JSON array of {value, group}.
 * Input parts are split into lowercase transliterated words: the first one or two build a name
 * pool of words, stems and inner dictionary words, and the rest build an extra pool.
 * build_candidates combines these into scored candidates whose strings all live in one Texts
 * table. Ranking adds a random raise to each score, drawing only as deep as selection reads, and
 * Roots maps parts to a shared root. Four selection passes then skip repeats and cap root reuse
 * before rendering each pick.
 */
#include "nick/nick.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <queue>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "api/json.h"
#include "bip39_english.h"
#include "text/filter.h"
#include "text/scripts.h"
#include "text/utf8.h"
#include "text/wordlists.h"

namespace ravn {

namespace {

// ---------------------------------------------------------------- fixed tables

// Joined with the adjective and noun lists to make the nickname vocabulary.
constexpr std::string_view kFurtherWords[] = {
    "dash",  "ash",   "sky",   "hero",  "hydra", "horde", "shade", "shady", "nyx",   "rex",
    "ace",   "neo",   "ray",   "ark",   "orb",   "zen",   "nova",  "echo",  "hawk",  "lynx",
    "onyx",  "ruby",  "jade",  "sage",  "vex",   "zed",   "kai",   "max",   "leo",   "rio",
    "sol",   "luna",  "aria",  "vega",  "orion", "atlas", "titan", "zero",  "nero",  "hex",
    "byte",  "code",  "dev",   "ion",   "volt",  "apex",  "core",  "rune",  "drake", "storm",
    "frost", "blaze", "raven", "shark", "snake", "hover", "harsh", "heavy", "horn",  "horse",
    "road",  "sand",  "dove",  "year",  "rose",  "fern",  "hand",
};
// This count is the 67 in the vocabulary reserve of Dictionary.
static_assert(std::size(kFurtherWords) == 67);

constexpr std::string_view kSuffixes[] = {"ix", "ex", "o",  "on", "ar", "ik", "er", "us", "io",
                                          "an", "el", "ka", "ey", "i",  "a",  "zz", "x"};
constexpr std::string_view kPrefixes[] = {"The", "Its", "Mr", "Neo", "Real", "Lil", "Sir", "Big"};
// render may append one of these after a nickname.
constexpr std::string_view kDigitTails[] = {"7", "13", "77", "88", "99", "777"};
// stems_of treats each of these as one unit, so a stem never ends between its two letters.
constexpr std::string_view kDigraphs[] = {"sh", "ch", "th", "ph", "kh", "zh", "ck"};

// The requested count is clamped to 1..kMaxCount.
constexpr uint32_t kMaxCount = 100;
// split_input cuts each piece to this many bytes.
constexpr size_t kMaxPiece = 16;
// Only parts up to this length can be a root; longer parts are their own root.
constexpr size_t kMaxRootLength = 8;

// The order must match kGroupNames, which is indexed by the enum value when writing output.
enum class Group : uint8_t { name, blend, combo, styled, anagram, anagram_combo, initials };
constexpr std::string_view kGroupNames[] = {"name",    "blend",         "combo",   "styled",
                                            "anagram", "anagram_combo", "initials"};

// y counts as a vowel here, which affects the pronounceability checks, the stem rules and the
// three-vowel limit.
bool is_vowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

bool contains(std::string_view hay, std::string_view needle) {
    return hay.find(needle) != std::string_view::npos;
}

// Works on decoded code points: comma, hyphen, semicolon, underscore, ASCII whitespace, and the
// Unicode space and line separators listed.
bool is_split(char32_t c) {
    return c == ',' || c == '-' || c == ';' || c == '_' || c == ' ' || (c >= 0x09 && c <= 0x0D) ||
           c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Only A-Z change, so the bytes of UTF-8 sequences pass through untouched.
std::string ascii_lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The vocabulary (323 words) and the dictionary (2122 words), both sorted for lookups.
struct Dictionary {
    std::vector<std::string> vocab;
    // Views into kBip39English and into the strings of vocab, so vocab must not change after
    // construction.
    std::vector<std::string_view> words;

    // The vocabulary is lowercased, sorted and deduplicated. The dictionary then takes the BIP39
    // words of 3 to 7 bytes plus the vocabulary, also sorted and deduplicated.
    Dictionary() {
        vocab.reserve(140 + 130 + 67);
        for (auto w : kAdjectives) vocab.push_back(ascii_lower(std::string(w)));
        for (auto w : kNouns) vocab.push_back(ascii_lower(std::string(w)));
        for (auto w : kFurtherWords) vocab.emplace_back(w);
        std::sort(vocab.begin(), vocab.end());
        vocab.erase(std::unique(vocab.begin(), vocab.end()), vocab.end());
        words.reserve(2048 + vocab.size());
        for (auto w : kBip39English)
            if (w.size() >= 3 && w.size() <= 7) words.push_back(w);
        for (const auto& w : vocab) words.push_back(w);
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
    }
    // Uses a string_view comparator because vocab holds std::string while the key is a view.
    bool in_vocab(std::string_view w) const {
        return std::binary_search(vocab.begin(), vocab.end(), w,
                                  [](std::string_view a, std::string_view b) { return a < b; });
    }
    bool has(std::string_view w) const { return std::binary_search(words.begin(), words.end(), w); }
};

// Example: shadow splits into units sh a d o w. d follows a vowel and ends at byte 4, giving shad,
// and w ends the word, giving shadow. Stems end after a consonant unit that touches a vowel unit
// and run 3 to 8 bytes. Unit 0 never ends a stem.
std::vector<std::string> stems_of(std::string_view w) {
    // Units: a digraph of the list or a single letter; starts[i] is where unit i begins.
    std::vector<size_t> starts;
    for (size_t i = 0; i < w.size();) {
        starts.push_back(i);
        bool digraph = i + 1 < w.size() && std::find(std::begin(kDigraphs), std::end(kDigraphs),
                                                     w.substr(i, 2)) != std::end(kDigraphs);
        i += digraph ? 2 : 1;
    }
    std::vector<std::string> stems;
    for (size_t u = 1; u < starts.size(); ++u) {  // u is the unit index counted from 0
        size_t end = u + 1 < starts.size() ? starts[u + 1] : w.size();
        // end is the byte length of the stem; too short or too long prefixes are skipped.
        if (end < 3 || end > 8) continue;
        if (is_vowel(w[starts[u]])) continue;
        bool vowel_before = is_vowel(w[starts[u - 1]]);
        bool vowel_after = u + 1 < starts.size() && is_vowel(w[starts[u + 1]]);
        if (vowel_before || vowel_after) stems.emplace_back(w.substr(0, end));
    }
    return stems;
}

// Collects every substring of 3 or more bytes that the dictionary has, except the whole word.
// Results are ordered by start and then length, and one repeated in the word appears twice.
std::vector<std::string> inner_words_of(std::string_view w, const Dictionary& dict) {
    std::vector<std::string> out;
    for (size_t i = 0; i < w.size(); ++i)
        for (size_t n = 3; i + n <= w.size(); ++n) {
            // Equal to the whole length only when i is 0, so this drops just the word itself.
            if (n == w.size()) continue;
            std::string_view s = w.substr(i, n);
            if (dict.has(s)) out.emplace_back(s);
        }
    return out;
}

// Splits every part on is_split, then transliterates and ASCII-lowercases each piece. Pieces under
// 2 bytes are dropped after transliteration and longer ones are cut to kMaxPiece. A repeat
// anywhere in the input is kept only at its first occurrence, and this order decides which words
// become name words.
std::vector<std::string> split_input(const std::vector<std::string>& parts) {
    std::vector<std::string> words;
    for (const auto& text : parts) {
        std::u32string chars = utf8_decode(text);
        size_t i = 0;
        while (i < chars.size()) {
            while (i < chars.size() && is_split(chars[i])) ++i;
            size_t start = i;
            while (i < chars.size() && !is_split(chars[i])) ++i;
            if (i == start) continue;
            std::string piece = ascii_lower(
                transliterate(utf8_encode(std::u32string_view(chars).substr(start, i - start))));
            if (piece.size() < 2) continue;
            if (piece.size() > kMaxPiece) piece.resize(kMaxPiece);
            if (std::find(words.begin(), words.end(), piece) == words.end())
                words.push_back(std::move(piece));
        }
    }
    return words;
}

// ph f, ck k, c k, qu kw, then a final s z, ky kai, er r.
std::string respell(std::string_view s) {
    auto replace_all = [](std::string& t, std::string_view from, std::string_view to) {
        std::string out;
        out.reserve(t.size() + 4);
        for (size_t i = 0; i < t.size();) {
            if (std::string_view(t).substr(i, from.size()) == from) {
                out += to;
                i += from.size();
            } else {
                out.push_back(t[i++]);
            }
        }
        t.swap(out);
    };
    auto ends = [](const std::string& t, std::string_view e) {
        return t.size() >= e.size() && std::string_view(t).substr(t.size() - e.size()) == e;
    };
    // Each replacement scans left to right without overlap. Examples: cloud becomes kloud, sky
    // becomes skai, atlas becomes atlaz.
    std::string r(s);
    replace_all(r, "ph", "f");
    // ck must go before c, or ck would become kk.
    replace_all(r, "ck", "k");
    replace_all(r, "c", "k");
    replace_all(r, "qu", "kw");
    if (ends(r, "s")) r.back() = 'z';
    if (ends(r, "ky")) {
        r.pop_back();  // sky -> skai
        r += "ai";
    }
    // Drops the e of a final er: hover becomes hovr.
    if (ends(r, "er")) r.erase(r.size() - 2, 1);
    return r;
}

// With no usable input, 4 distinct random vocabulary words stand in. The first one or two words
// are name words, and the rest are extras.
NickMaterial material_of(const std::vector<std::string>& parts, bool mix_words,
                         const Dictionary& dict, RandomSource& random) {
    NickMaterial m;
    m.input_words = split_input(parts);
    if (m.input_words.empty())
        for (uint32_t i : sample_distinct(random, static_cast<uint32_t>(dict.vocab.size()), 4))
            m.input_words.push_back(dict.vocab[i]);
    const size_t names = std::min<size_t>(2, m.input_words.size());

    std::set<std::string> name_pool, extra_pool;
    for (size_t i = 0; i < names; ++i) {
        const std::string& w = m.input_words[i];
        // Name words of 9 bytes or more enter only through their stems and inner words.
        if (w.size() < 9) name_pool.insert(w);
        for (auto& s : stems_of(w)) name_pool.insert(std::move(s));
        for (auto& s : inner_words_of(w, dict)) name_pool.insert(std::move(s));
    }
    std::set<std::string> trimmed;
    for (const auto& w : name_pool)
        trimmed.insert(w.size() >= 2 && w.ends_with("yy") ? w.substr(0, w.size() - 1) : w);
    name_pool.swap(trimmed);

    // Extras of 10 bytes or more are replaced by their stems. Inner words of extras are kept only
    // when longer than 3 or in the vocabulary.
    for (size_t i = names; i < m.input_words.size(); ++i) {
        const std::string& e = m.input_words[i];
        if (e.size() >= 10)
            for (auto& s : stems_of(e)) extra_pool.insert(std::move(s));
        else
            extra_pool.insert(e);
        for (auto& s : inner_words_of(e, dict))
            if (s.size() > 3 || dict.in_vocab(s)) extra_pool.insert(std::move(s));
    }
    // When the pools hold 3 words or fewer in total, 6 random vocabulary words are added to the
    // extras.
    if (mix_words && name_pool.size() + extra_pool.size() <= 3)
        for (uint32_t i : sample_distinct(random, static_cast<uint32_t>(dict.vocab.size()), 6))
            extra_pool.insert(dict.vocab[i]);

    std::array<int, 256> stock{};
    for (size_t i = 0; i < names; ++i)
        for (char c : m.input_words[i]) ++stock[static_cast<unsigned char>(c)];
    // A vocabulary word of 4 or more letters that is not already a name piece counts as an anagram
    // word when the name words hold enough of each of its letters. Example: the letters of raven
    // hold nave.
    for (const auto& v : dict.vocab) {
        if (v.size() < 4 || name_pool.count(v)) continue;
        std::array<int, 256> left = stock;
        bool ok = true;
        for (char c : v) ok = ok && --left[static_cast<unsigned char>(c)] >= 0;
        if (ok) m.anagram_words.push_back(v);
    }
    // Input words are at least 2 bytes long, so both first characters exist.
    if (names == 2) m.initials = {m.input_words[0][0], m.input_words[1][0]};
    m.name_pool.assign(name_pool.begin(), name_pool.end());
    m.extra_pool.assign(extra_pool.begin(), extra_pool.end());
    return m;
}

// ---------------------------------------------------------------- candidates

// Every text in play gets a small id, so candidates, keys and roots compare integers and
// no candidate owns a string.
class Texts {
public:
    // Returns the existing id, or stores a copy and hands out the next dense id from 0. Ids are
    // never removed.
    uint32_t id(std::string_view s) {
        auto it = ids_.find(s);
        if (it != ids_.end()) return it->second;
        store_.emplace_back(s);
        const uint32_t n = static_cast<uint32_t>(views_.size());
        views_.push_back(store_.back());
        ids_.emplace(views_.back(), n);
        return n;
    }
    std::string_view operator[](uint32_t i) const { return views_[i]; }
    size_t size() const { return views_.size(); }

private:
    // deque::emplace_back keeps earlier elements in place, so the views and map keys stay valid.
    std::deque<std::string> store_;  // stable addresses for the views
    std::vector<std::string_view> views_;
    std::unordered_map<std::string_view, uint32_t> ids_;
};

// Only the first parts and sources entries are meaningful. score starts as the base score, and
// Ranking adds the raise to it in place.
struct Candidate {
    std::array<uint32_t, 3> part;
    std::array<uint32_t, 3> source;  // sorted; with the group it is the recipe key
    float score;
    uint8_t parts;
    uint8_t sources;
    Group group;
};

// Two candidates with equal group and sorted sources are one recipe, and selection accepts at most
// one of them.
struct Key {
    std::array<uint32_t, 3> source;
    uint8_t sources;
    Group group;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        uint64_t h = static_cast<uint64_t>(k.group) * 0x9E3779B97F4A7C15ull + k.sources;
        for (uint8_t i = 0; i < k.sources; ++i) h = (h ^ k.source[i]) * 0x100000001B3ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// Filters candidates by length and pronounceability before storing them.
class Builder {
public:
    Builder(Texts& texts, std::vector<Candidate>& out) : texts_(texts), out_(out) {}

    // Keeps the candidate only when its plain form has 4 to 14 letters and is pronounceable:
    // no fourth consonant in a row, no third vowel in a row (y may be the third), and no
    // character equal to both characters before it.
    void add(Group group, std::initializer_list<uint32_t> parts,
             std::initializer_list<uint32_t> sources, double score) {
        // The checks treat the parts as one joined string, so a run may cross a part boundary.
        size_t total = 0;
        for (uint32_t p : parts) total += texts_[p].size();
        if (total < 4 || total > 14) return;
        int consonants = 0, vowels = 0;
        char prev1 = 0, prev2 = 0;
        size_t seen = 0;
        for (uint32_t p : parts)
            for (char c : texts_[p]) {
                // Example: a part ending in zz followed by one starting with z is refused at the
                // third z.
                if (seen >= 2 && c == prev1 && c == prev2) return;
                if (is_vowel(c)) {
                    consonants = 0;
                    // aey passes because its third vowel is y; aeo fails at o.
                    if (++vowels >= 3 && c != 'y') return;
                } else {
                    vowels = 0;
                    // Four consonants in a row fail, as at the h of strength.
                    if (++consonants >= 4) return;
                }
                prev2 = prev1;
                prev1 = c;
                ++seen;
            }
        Candidate c{};
        c.group = group;
        c.score = static_cast<float>(score);
        for (uint32_t p : parts) c.part[c.parts++] = p;
        // Sorting the sources below makes both orders of a pair share one Key.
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

int len(const Texts& t, uint32_t id) { return static_cast<int>(t[id].size()); }

// texts grows while this runs, because suffixed, respelled, reversed and blended forms get new
// ids.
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
    std::merge(m.extra_pool.begin(), m.extra_pool.end(), m.name_pool.begin(), m.name_pool.end(),
               std::back_inserter(merged));
    // Both pools come from ordered sets, as std::merge needs, and a word in both pools appears
    // twice.
    const std::vector<uint32_t> words = ids(merged);
    std::vector<uint32_t> short_extras;
    for (uint32_t e : extras)
        if (len(texts, e) <= 5) short_extras.push_back(e);
    const size_t name_words = std::min<size_t>(2, m.input_words.size());
    std::vector<uint32_t> extra_words;  // input words after the name words
    for (size_t i = name_words; i < m.input_words.size(); ++i)
        extra_words.push_back(texts.id(m.input_words[i]));

    std::unordered_set<std::string_view> inputs(m.input_words.begin(), m.input_words.end());
    std::vector<int8_t> known_cache;
    auto known = [&](uint32_t id) {
        // Growing to the current texts size plus 64 covers every id so far; new slots hold -1
        // until looked up.
        if (id >= known_cache.size()) known_cache.resize(texts.size() + 64, -1);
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
        b.add(Group::name, {w}, {w}, (known(w) ? 10 : 6) - 0.5 * std::abs(lw - 8));
        if (lw >= 3 && lw <= 7) {
            for (std::string_view s : kSuffixes) {
                // luna + ix gives lunix. x and zz are skipped after a consonant, and so is any
                // stem left shorter than 3.
                std::string_view t =
                    is_vowel(ws.back()) && is_vowel(s[0]) ? ws.substr(0, lw - 1) : ws;
                bool tail = s == "x" || s == "zz";
                if (t.size() < 3 || (tail && !is_vowel(t.back()))) continue;
                b.add(Group::styled, {texts.id(std::string(t) + std::string(s))}, {w, texts.id(s)},
                      9 - 0.5 * std::abs(static_cast<int>(t.size() + s.size()) - 8));
            }
            // Example: the + luna scores 8 - 0.5 x |3 + 4 - 8| = 7.5 and renders TheLuna.
            for (std::string_view p : kPrefixes)
                b.add(Group::styled, {texts.id(ascii_lower(std::string(p))), w}, {w, texts.id(p)},
                      8 - 0.5 * std::abs(static_cast<int>(p.size()) + lw - 8));
            if (lw <= 5) {
                std::string r(ws.rbegin(), ws.rend());
                // Palindromes and reversals that already are name pieces are skipped.
                if (r != ws && !in_name_pool(r))
                    b.add(Group::styled, {texts.id(r)}, {w, texts.id("rev")}, 8);
            }
        }
        for (uint32_t x : words) {
            const std::string_view xs = texts[x];
            // Skips self-pairs and pairs where one word contains the other.
            if (x == w || contains(xs, ws) || contains(ws, xs)) continue;
            for (auto [a, bb] : {std::pair{w, x}, std::pair{x, w}}) {
                const std::string_view as = texts[a], bs = texts[bb];
                const int la = len(texts, a), lb = len(texts, bb);
                // Example: raven and hawk, both known, score 12 - 1 + 2 + 2 = 15.
                const double c =
                    12 - std::abs(la + lb - 8) + (known(a) ? 2 : 0) + (known(bb) ? 2 : 0);
                b.add(Group::combo, {a, bb}, {a, bb}, c);
                // Two-letter overlaps come first. raven + nova share n, giving ravenova at 18, and
                // both blends of one pair share a key.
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
                // Example: leo, ash and zen make 9 letters, so s = 10 - 0.7 = 9.3.
                const double s = 10 - 0.7 * std::abs(lw + len(texts, p) + len(texts, q) - 8);
                b.add(Group::combo, {w, p, q}, {w, p, q}, s);
                b.add(Group::combo, {p, w, q}, {w, p, q}, s - 0.5);
            }
        }
    }

    // Respellings (Skai, Kloud), alone and after a name piece.
    const uint32_t style = texts.id("style");
    for (const auto* pool : {&m.extra_pool, &m.name_pool})
        for (const auto& s : *pool) {
            std::string r = respell(s);
            if (r == s) continue;
            const uint32_t rid = texts.id(r), sid = texts.id(s);
            // The style source gives a respelling alone a key apart from the original word.
            b.add(Group::styled, {rid}, {sid, style}, 7);
            for (uint32_t w : names) {
                // The key uses the respelled id, so it stays distinct from the plain combo of w
                // and s.
                if (contains(s, texts[w])) continue;
                b.add(Group::styled, {w, rid}, {w, rid},
                      10 - std::abs(len(texts, w) + static_cast<int>(r.size()) - 8));
            }
        }

    // Vocabulary words spelled from the letters of the name.
    for (const auto& v : m.anagram_words) {
        const uint32_t vid = texts.id(v);
        b.add(Group::anagram, {vid}, {vid}, 9);
        // Only extra input words of up to 9 letters are paired with anagram words.
        for (uint32_t e : extra_words)
            if (len(texts, e) <= 9)
                b.add(Group::anagram_combo, {vid, e}, {vid, e},
                      10 - std::abs(static_cast<int>(v.size()) + len(texts, e) - 8));
    }

    // Initials exist only with two name words; render writes them fully in capitals.
    if (!m.initials.empty()) {
        const uint32_t i = texts.id(m.initials);
        for (uint32_t e : extra_words)
            if (len(texts, e) < 10) b.add(Group::initials, {i, e}, {i, e}, 7);
    }
}

// ---------------------------------------------------------------- selection

// The ranking: every candidate's score raised by 8 x random_unit, then highest first,
// equal scores in generation order. The raises are independent draws, so the moment each is
// drawn does not change which rankings occur or how likely they are. That lets the ranking
// be built from the top down, drawing only what the selection reaches: a candidate not yet
// drawn ends below base + 8 of the best undrawn base, so every drawn candidate above that
// bound has its final place. A batch of 24 from 100 words draws about 1000 of some 16 600
// candidates, and each draw is a call to the platform's generator.
class Ranking {
public:
    // by_base_ is stable-sorted, so equal base scores keep generation order. Without lazy, every
    // raise is drawn up front in generation order.
    Ranking(std::vector<Candidate>& cands, const NickRaise& raise, bool lazy)
        : cands_(cands), raise_(raise), drawn_(cands.size(), 0), pending_(Later{&cands}) {
        by_base_.resize(cands.size());
        for (uint32_t i = 0; i < by_base_.size(); ++i) by_base_[i] = i;
        std::stable_sort(by_base_.begin(), by_base_.end(),
                         [&](uint32_t a, uint32_t b) { return cands[a].score > cands[b].score; });
        if (!lazy)
            for (uint32_t i = 0; i < cands.size(); ++i) draw(i);
    }

    // The candidate at ranked position pos; false when there are fewer candidates.
    bool at(size_t pos, uint32_t& out) {
        // Example: base scores 10, 9 and 3. Drawing 10 gives 14, but the bound 9 + 8 = 17 holds it
        // back. Drawing 9 gives 16, the bound drops to 3 + 8 = 11, and 16 and 14 both settle
        // without drawing the 3.
        while (ranked_.size() <= pos) {
            while (next_ < by_base_.size() && drawn_[by_base_[next_]]) ++next_;
            const bool undrawn = next_ < by_base_.size();
            // The next undrawn entry still holds its base score, and no undrawn candidate can end
            // above it plus 8. This needs every raise to be below 8.
            const float bound = undrawn ? cands_[by_base_[next_]].score + 8.0f : 0.0f;
            // A strict comparison keeps back a candidate that an undrawn one could still tie. When
            // nothing is undrawn, everything pending settles in heap order.
            while (!pending_.empty() && (!undrawn || cands_[pending_.top()].score > bound)) {
                ranked_.push_back(pending_.top());
                pending_.pop();
            }
            if (ranked_.size() > pos) break;
            // Every candidate is placed and pos lies past the end.
            if (!undrawn) return false;
            draw(by_base_[next_]);
        }
        out = ranked_[pos];
        return true;
    }

    // The final score of candidate i, drawing its raise when it has none yet.
    float score(uint32_t i) {
        // Drawing here may push the candidate into pending ahead of its turn; at places it in
        // order later.
        draw(i);
        return cands_[i].score;
    }

private:
    // Heap order: the top is the best candidate (highest score, then earliest generated).
    struct Later {
        const std::vector<Candidate>* cands;
        // priority_queue keeps the greatest element on top, so true means a ranks below b: lower
        // score, or an equal score with a later index.
        bool operator()(uint32_t a, uint32_t b) const {
            const float sa = (*cands)[a].score, sb = (*cands)[b].score;
            return sa < sb || (sa == sb && a > b);
        }
    };

    void draw(uint32_t i) {
        if (drawn_[i]) return;
        drawn_[i] = 1;
        // Raises the score in place, so from now on cands_[i].score is the final score.
        cands_[i].score += raise_(i);
        pending_.push(i);
    }

    std::vector<Candidate>& cands_;
    const NickRaise& raise_;
    std::vector<char> drawn_;
    std::vector<uint32_t> by_base_;  // generation indices by base score, highest first
    size_t next_ = 0;                // first position of by_base_ that may be undrawn
    std::priority_queue<uint32_t, std::vector<uint32_t>, Later> pending_;  // drawn, unplaced
    std::vector<uint32_t> ranked_;  // the settled top of the ranking
};

// Roots: the parts of all candidates of at most 8 letters, longest first, equal lengths in
// the order they are first met along the ranking. The root of a part is the first of them
// at least as long that contains it. Only a tie of several such parts of the longest length
// needs the ranking, and then only the places of the candidates that hold them.
class Roots {
public:
    // Groups each part's holders, as (candidate, slot), contiguously through a counting pass and
    // prefix sums, in candidate order. by_length_ lists the part ids of 1 to 8 letters that some
    // candidate holds, in id order.
    Roots(const Texts& texts, const std::vector<Candidate>& cands, Ranking& ranking)
        : texts_(texts),
          ranking_(ranking),
          root_(texts.size(), kUnknown),
          start_(texts.size() + 1, 0) {
        for (const Candidate& c : cands)
            for (uint8_t k = 0; k < c.parts; ++k) ++start_[c.part[k] + 1];
        for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
        holders_.resize(start_.back());
        std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
        for (uint32_t i = 0; i < cands.size(); ++i)
            for (uint8_t k = 0; k < cands[i].parts; ++k)
                holders_[fill[cands[i].part[k]]++] = {i, k};
        for (uint32_t p = 0; p < texts.size(); ++p) {
            const size_t n = texts[p].size();
            if (n >= 1 && n <= kMaxRootLength && start_[p + 1] > start_[p])
                by_length_[n].push_back(p);
        }
    }

    // Memoised. Searches lengths from 8 down to the part's own length for held parts that contain
    // it, and the first length with any match wins. A part of 8 letters or fewer matches at least
    // itself. Example: if ash and dash are parts and nothing longer contains ash, the root of ash
    // is dash, so the two share a use count.
    uint32_t of(uint32_t part) {
        if (root_[part] != kUnknown) return root_[part];
        const std::string_view p = texts_[part];
        // n > 0 stops the size_t from wrapping; for a part longer than 8 letters the loop does not
        // run.
        for (size_t n = kMaxRootLength; n >= p.size() && n > 0; --n) {
            std::vector<uint32_t> ties;
            for (uint32_t e : by_length_[n])
                if (contains(texts_[e], p)) ties.push_back(e);
            if (ties.empty()) continue;
            uint32_t best = ties[0];
            if (ties.size() > 1) {
                Met best_met = first_met(best);
                for (size_t t = 1; t < ties.size(); ++t) {
                    Met met = first_met(ties[t]);
                    if (met.before(best_met)) best = ties[t], best_met = met;
                }
            }
            return root_[part] = best;
        }
        return root_[part] = part;  // 9 letters or more
    }

private:
    static constexpr uint32_t kUnknown = 0xFFFFFFFFu;
    struct Holder {
        uint32_t cand;
        uint8_t part;
    };
    // Where a part is first met: the best-ranked candidate holding it, then its position.
    struct Met {
        float score;
        uint32_t cand;
        uint8_t part;
        bool before(const Met& o) const {
            if (score != o.score) return score > o.score;
            if (cand != o.cand) return cand < o.cand;
            return part < o.part;
        }
    };

    // Asks the ranking for the final score of every holder, which draws any raises still missing.
    Met first_met(uint32_t e) {
        Met best{0, 0, 0};
        for (uint32_t h = start_[e]; h < start_[e + 1]; ++h) {
            Met met{ranking_.score(holders_[h].cand), holders_[h].cand, holders_[h].part};
            if (h == start_[e] || met.before(best)) best = met;
        }
        return best;
    }

    const Texts& texts_;
    Ranking& ranking_;
    std::array<std::vector<uint32_t>, kMaxRootLength + 1> by_length_;
    std::vector<uint32_t> root_;
    std::vector<uint32_t> start_;  // holders_[start_[p] .. start_[p + 1]) hold part p
    std::vector<Holder> holders_;
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Email form joins the parts with dots in lowercase and applies no leet. Otherwise each part gets
// a capital first letter and the initials part is all capitals. Leet applies with chance 0.4, then
// digits with chance 0.5, each consuming the random source.
std::string render(const Candidate& c, const Texts& texts, bool email, bool leet, bool digits,
                   RandomSource& random) {
    std::string v;
    if (email) {
        for (uint8_t k = 0; k < c.parts; ++k) {
            if (k) v.push_back('.');
            v += texts[c.part[k]];
        }
    } else {
        for (uint8_t k = 0; k < c.parts; ++k) {
            const size_t at = v.size();
            v += texts[c.part[k]];
            if (c.group == Group::initials && k == 0) {
                for (size_t i = at; i < v.size(); ++i) v[i] = upper(v[i]);
            } else if (at < v.size()) {
                v[at] = upper(v[at]);
            }
        }
        if (leet && random_bool(random, 0.4)) {
            // a e i o in either case, never the first character.
            for (size_t i = 1; i < v.size(); ++i) {
                const size_t k = std::string_view("aeioAEIO").find(v[i]);
                // Example: RavenHawk becomes R4v3nH4wk.
                if (k != std::string_view::npos) v[i] = "43104310"[k];
            }
        }
    }
    // The three tails are equally likely: a number 1 to 99, one of kDigitTails, or a year 1980 to
    // 2025.
    if (digits && random_bool(random, 0.5)) {
        switch (random_below(random, 3)) {
            case 0:
                v += std::to_string(random_in(random, 1, 99));
                break;
            case 1:
                v += *choose(random, std::span<const std::string_view>(kDigitTails));
                break;
            default:
                v += std::to_string(random_in(random, 1980, 2025));
                break;
        }
    }
    return v;
}

}  // namespace

// Each of these calls builds a fresh Dictionary.
std::vector<std::string> nick_stems(std::string_view w) { return stems_of(w); }

std::vector<std::string> nick_inner_words(std::string_view w) {
    // The temporary lasts through the call, and the result holds copied strings, so no view into
    // it escapes.
    return inner_words_of(w, Dictionary());
}

std::vector<std::string> nick_vocabulary() { return Dictionary().vocab; }

size_t nick_dictionary_size() { return Dictionary().words.size(); }

NickMaterial nick_material(const std::vector<std::string>& parts, bool mix_words,
                           RandomSource& random) {
    return material_of(parts, mix_words, Dictionary(), random);
}

// raise receives a candidate's generation index. Its values must stay below 8 for lazy ranking to
// give the same order as drawing everything.
std::string gen_nicknames_with(std::string_view request_json, RandomSource& random,
                               const NickRaise& raise, bool lazy) {
    Request req = read_request(request_json,
                               {Field::list("parts"), Field::u32("count", 24),
                                Field::boolean("digits", false), Field::boolean("leet", false),
                                Field::boolean("email", false), Field::boolean("mix_words", true),
                                Field::boolean("filter", true), Field::list("exclude")});
    // A count of 0 gives 1, and anything above 100 gives 100.
    const uint32_t count = std::clamp<uint32_t>(req.u32("count"), 1, kMaxCount);
    const bool digits = req.flag("digits"), leet = req.flag("leet"), email = req.flag("email"),
               filter = req.flag("filter");

    const Dictionary dict;
    const NickMaterial m = material_of(req.list("parts"), req.flag("mix_words"), dict, random);
    Texts texts;
    std::vector<Candidate> cands;
    build_candidates(m, dict, texts, cands);

    Ranking ranking(cands, raise, lazy);
    Roots roots(texts, cands, ranking);
    std::unordered_set<std::string> excluded;
    // Exclusions are lowercased and compared with the plain form: the lowercase parts joined,
    // before capitals, leet or digits.
    for (const auto& e : req.list("exclude")) excluded.insert(to_lower_utf8(e));

    JsonWriter out;
    out.begin_array();
    uint32_t accepted = 0;
    std::unordered_set<std::string> plains;
    std::unordered_set<Key, KeyHash> keys;
    std::vector<uint32_t> uses(texts.size(), 0);
    std::vector<char> done(cands.size(), 0);  // accepted: every later pass skips it anyway
    std::string plain;
    // Pass 0 allows at most 2 uses of each root and pass 1 at most 4. Pass 2 has no limit, and
    // pass 3 also ignores exclusions.
    constexpr uint32_t kLimits[] = {2, 4, 0, 0};  // 0: no limit
    for (int pass = 0; pass < 4 && accepted < count; ++pass) {
        const uint32_t limit = kLimits[pass];
        uint32_t i = 0;
        // Every pass reads the ranking again from the top. Positions already settled stay fixed,
        // and at extends the ranking only when needed.
        for (size_t pos = 0; accepted < count && ranking.at(pos, i); ++pos) {
            if (done[i]) continue;
            const Candidate& c = cands[i];
            plain.clear();
            for (uint8_t k = 0; k < c.parts; ++k) plain += texts[c.part[k]];
            // The same letters reached through different recipes are accepted once.
            if (plains.count(plain)) continue;
            const Key key{c.source, c.sources, c.group};
            // Blocks the other order of a pair, a second blend of the same pair, and the
            // name-in-the-middle combo.
            if (keys.count(key)) continue;
            if (pass < 3 && excluded.count(plain)) continue;
            if (limit) {
                bool full = false;
                for (uint8_t k = 0; k < c.parts && !full; ++k)
                    full = uses[roots.of(c.part[k])] >= limit;
                if (full) continue;
            }
            std::string value = render(c, texts, email, leet, digits, random);
            // A rejected candidate is not marked done, so a later pass may render it again with
            // different leet or digits.
            if (filter && !is_clean(value)) continue;
            out.begin_object().key("value").value(value);
            out.key("group").value(kGroupNames[static_cast<int>(c.group)]).end_object();
            ++accepted;
            done[i] = 1;
            plains.insert(plain);
            keys.insert(key);
            // Uses are counted per root and only on acceptance.
            for (uint8_t k = 0; k < c.parts; ++k) ++uses[roots.of(c.part[k])];
        }
    }
    out.end_array();
    return out.take();
}

std::string gen_nicknames(std::string_view request_json, RandomSource& random) {
    // Raises come from the same random source that render uses, so picks and raises are drawn in
    // interleaved order.
    const NickRaise raise = [&](uint32_t) { return static_cast<float>(8.0 * random_unit(random)); };
    return gen_nicknames_with(request_json, random, raise, /*lazy=*/true);
}

// Argument 0 is the request JSON, and the result is the JSON text.
OpResult op_gen_nicknames(Args args, Env& env) {
    return OpResult::of_text(gen_nicknames(arg(args, 0), env.random));
}

}  // namespace ravn
