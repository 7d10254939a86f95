// Pieces: the request's words split, transliterated and respelled, their stems and inner
// dictionary words, and the name and extra pools the candidates are built from.
#include <algorithm>
#include <set>
#include <span>

#include "bip39_english.h"
#include "nick/stages.h"
#include "text/scripts.h"
#include "text/utf8.h"
#include "text/wordlists.h"

namespace ravn {

namespace nick {

namespace {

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
// The header's vocabulary count of 323 includes these 67 words; the assert stops the build if the
// list changes length.
static_assert(std::size(kFurtherWords) == 67);

// Units that stems_of treats as one consonant: in "ash" the "sh" is one unit, while in "misc" the
// "sc" is two single units because "sc" is not listed.
constexpr std::string_view kDigraphs[] = {"sh", "ch", "th", "ph", "kh", "zh", "ck"};

// Each piece from split_input is cut to this many bytes after transliteration and lower-casing, so
// a 20-letter word keeps its first 16.
constexpr size_t kMaxPiece = 16;
// Input words kept: the first 32 distinct ones. The candidates grow with the square of the
// extra words, so without a bound a pasted page of text would need quadratic time and memory;
// 32 is far more than a person types about themselves.
constexpr size_t kMaxInputWords = 32;

// Where the request's words split: commas, hyphens, semicolons, underscores, Unicode spaces.
bool is_split(char32_t c) {
    // Anything else, such as dots or apostrophes, stays inside the piece handed to transliterate.
    return c == ',' || c == '-' || c == ';' || c == '_' || is_white_space(c);
}

}  // namespace

// Both lists end sorted and without duplicates, so a word found in two sources is kept once; words
// holds every vocab entry as well as the short BIP39 words.
Dictionary::Dictionary() {
    vocab.reserve(140 + 130 + 67);
    for (auto w : kAdjectives) vocab.push_back(ascii_lower(std::string(w)));
    for (auto w : kNouns) vocab.push_back(ascii_lower(std::string(w)));
    for (auto w : kFurtherWords) vocab.emplace_back(w);
    std::sort(vocab.begin(), vocab.end());
    // Sorting first makes std::unique remove every repeat, such as a word on both the adjective
    // and noun lists.
    vocab.erase(std::unique(vocab.begin(), vocab.end()), vocab.end());
    words.reserve(2048 + vocab.size());
    // Only BIP39 words of 3 to 7 letters enter the dictionary; longer ones are left out.
    for (auto w : kBip39English)
        if (w.size() >= 3 && w.size() <= 7) words.push_back(w);
    for (const auto& w : vocab) words.push_back(w);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
}

// Trace of "blackthorn": the units are b l a ck th o r n. "ck" ends at 5 after the vowel a, giving
// "black". "th" ends at 7 before the vowel o, giving "blackth". "r" and "n" end past 8 letters and
// are dropped.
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
    // Starting at 1 keeps starts[u - 1] valid, so the first unit alone never forms a stem.
    for (size_t u = 1; u < starts.size(); ++u) {  // u is the unit index counted from 0
        size_t end = u + 1 < starts.size() ? starts[u + 1] : w.size();
        // end is the stem's length in bytes, so a digraph unit adds 2.
        if (end < 3 || end > 8) continue;
        if (is_vowel(w[starts[u]])) continue;
        bool vowel_before = is_vowel(w[starts[u - 1]]);
        // The last unit has nothing after it, so only the unit before can qualify it.
        bool vowel_after = u + 1 < starts.size() && is_vowel(w[starts[u + 1]]);
        if (vowel_before || vowel_after) stems.emplace_back(w.substr(0, end));
    }
    return stems;
}

// Tries every substring of 3 letters or more, at most about a hundred lookups for a 16-letter
// word; "skyline" yields at least "sky", one of the further words.
std::vector<std::string> inner_words_of(std::string_view w, const Dictionary& dict) {
    std::vector<std::string> out;
    for (size_t i = 0; i < w.size(); ++i)
        for (size_t n = 3; i + n <= w.size(); ++n) {
            // Only i == 0 can reach the full length, so this drops w itself.
            if (n == w.size()) continue;
            std::string_view s = w.substr(i, n);
            // A substring found at two positions is emitted twice; material_of puts results into
            // sets.
            if (dict.has(s)) out.emplace_back(s);
        }
    return out;
}

std::vector<std::string> split_input(const std::vector<std::string>& parts) {
    std::vector<std::string> words;
    for (const auto& text : parts) {
        std::u32string chars = utf8_decode(text);
        size_t i = 0;
        while (i < chars.size()) {
            while (i < chars.size() && is_split(chars[i])) ++i;
            size_t start = i;
            while (i < chars.size() && !is_split(chars[i])) ++i;
            // Happens only when the text ends in split characters.
            if (i == start) continue;
            std::string piece = ascii_lower(
                transliterate(utf8_encode(std::u32string_view(chars).substr(start, i - start))));
            // The length is in bytes after transliteration, so a lone letter is dropped.
            if (piece.size() < 2) continue;
            if (piece.size() > kMaxPiece) piece.resize(kMaxPiece);
            // Deduplication runs after the cut, so two long words sharing their first 16 letters
            // count once.
            if (std::find(words.begin(), words.end(), piece) == words.end())
                words.push_back(std::move(piece));
            // The limit counts across all parts, so later parts may contribute nothing.
            if (words.size() == kMaxInputWords) return words;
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
    std::string r(s);
    // The order matters: replacing "c" before "ck" would turn "ck" into "kk". Trace of "quicker":
    // quiker, kwiker, kwikr.
    replace_all(r, "ph", "f");
    replace_all(r, "ck", "k");
    replace_all(r, "c", "k");
    replace_all(r, "qu", "kw");
    // "stars" becomes "starz".
    if (ends(r, "s")) r.back() = 'z';
    if (ends(r, "ky")) {
        r.pop_back();  // sky -> skai
        r += "ai";
    }
    if (ends(r, "er")) r.erase(r.size() - 2, 1);
    return r;
}

NickMaterial material_of(const std::vector<std::string>& parts, bool mix_words,
                         const Dictionary& dict, RandomSource& random) {
    NickMaterial m;
    m.input_words = split_input(parts);
    if (m.input_words.empty())
        for (uint32_t i : sample_distinct(random, static_cast<uint32_t>(dict.vocab.size()), 4))
            m.input_words.push_back(dict.vocab[i]);
    // With a single word there are no extra words, and the initials stay empty.
    const size_t names = std::min<size_t>(2, m.input_words.size());

    std::set<std::string> name_pool, extra_pool;
    for (size_t i = 0; i < names; ++i) {
        const std::string& w = m.input_words[i];
        // Name words of 9 letters or more enter only through their stems and inner words.
        if (w.size() < 9) name_pool.insert(w);
        for (auto& s : stems_of(w)) name_pool.insert(std::move(s));
        for (auto& s : inner_words_of(w, dict)) name_pool.insert(std::move(s));
    }
    std::set<std::string> trimmed;
    // A trailing "yy" loses one y; if that shorter form is already present, the set keeps it once.
    for (const auto& w : name_pool)
        trimmed.insert(w.size() >= 2 && w.ends_with("yy") ? w.substr(0, w.size() - 1) : w);
    name_pool.swap(trimmed);

    for (size_t i = names; i < m.input_words.size(); ++i) {
        const std::string& e = m.input_words[i];
        // Extra words of 10 letters or more contribute their stems instead of themselves.
        if (e.size() >= 10)
            for (auto& s : stems_of(e)) extra_pool.insert(std::move(s));
        else
            extra_pool.insert(e);
        for (auto& s : inner_words_of(e, dict))
            if (s.size() > 3 || dict.in_vocab(s)) extra_pool.insert(std::move(s));
    }
    // Set insertion ignores words already present, so the pool may grow by fewer than 6.
    if (mix_words && name_pool.size() + extra_pool.size() <= 3)
        for (uint32_t i : sample_distinct(random, static_cast<uint32_t>(dict.vocab.size()), 6))
            extra_pool.insert(dict.vocab[i]);

    // Counts each letter of the two name words. A vocabulary word qualifies when its letters fit
    // within those counts: "dash" fails for "ada" and "sky" because no h is available.
    std::array<int, 256> stock{};
    for (size_t i = 0; i < names; ++i)
        for (char c : m.input_words[i]) ++stock[static_cast<unsigned char>(c)];
    for (const auto& v : dict.vocab) {
        if (v.size() < 4 || name_pool.count(v)) continue;
        std::array<int, 256> left = stock;
        bool ok = true;
        // Once ok turns false, the && skips any further decrements.
        for (char c : v) ok = ok && --left[static_cast<unsigned char>(c)] >= 0;
        if (ok) m.anagram_words.push_back(v);
    }
    if (names == 2) m.initials = {m.input_words[0][0], m.input_words[1][0]};
    // The sets hand over their words in byte order.
    m.name_pool.assign(name_pool.begin(), name_pool.end());
    m.extra_pool.assign(extra_pool.begin(), extra_pool.end());
    return m;
}

}  // namespace nick

using namespace nick;

std::vector<std::string> nick_stems(std::string_view w) { return stems_of(w); }

std::vector<std::string> nick_inner_words(std::string_view w) {
    // The temporary Dictionary lives until the end of the full expression, so the reference stays
    // valid for the whole call.
    return inner_words_of(w, Dictionary());
}

std::vector<std::string> nick_vocabulary() { return Dictionary().vocab; }

size_t nick_dictionary_size() { return Dictionary().words.size(); }

NickMaterial nick_material(const std::vector<std::string>& parts, bool mix_words,
                           RandomSource& random) {
    // Each of these public calls builds and sorts a fresh Dictionary.
    return material_of(parts, mix_words, Dictionary(), random);
}
}  // namespace ravn
