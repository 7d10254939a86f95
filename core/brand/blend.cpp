/*
 * Invents names by blending keywords, without randomness. blend() cleans the keywords and turns
 * each into weighted pieces: word_pieces takes the variants of sound_variants and lets
 * add_variant_pieces cut each into beginnings, syllable joins and endings, keeping the highest
 * weight per piece. A single word's pieces get name endings; otherwise pieces of two different
 * words are joined, plainly or over shared letters. One Scorer scales each candidate's base weight
 * by quality() and keeps each name's best score.
 */
#include "brand/blend.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace ravn {

namespace {

// ---- Fixed tables --------------------------------------------------------------------

struct SoundRule {
    std::string_view from, to;
    double weight;
};
// Each rule is tried on the cleaned word itself, not on the ts/c variants, and only when from
// occurs in it: phone gives fone at 0.9.
constexpr SoundRule kSoundRules[] = {
    {"ks", "x", 1.0},  {"ph", "f", 0.9},    {"ck", "k", 0.8},  {"kh", "h", 0.8},
    {"zh", "j", 0.7},  {"shch", "sh", 0.8}, {"qu", "kv", 0.5}, {"w", "v", 0.6},
};

// Weight of a beginning by its length 1..6.
constexpr double kBeginningWeight[] = {0.25, 0.8, 1.0, 1.0, 0.6, 0.3};

// Used only for a single keyword: each piece of two or more letters gets every ending, so one
// piece yields 12 candidates.
constexpr std::string_view kNameEndings[] = {"o",  "a",  "ex",  "ix",  "on", "io",
                                             "ora", "ova", "is", "um", "ify", "ly"};

constexpr size_t kMaxWords = 5;
constexpr size_t kMinName = 4, kMaxName = 12;

bool plain_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }
// An h after one of these letters does not lengthen a consonant run in quality.
bool digraph_head(char c) {
    return c == 's' || c == 'c' || c == 'z' || c == 'p' || c == 't' || c == 'k';
}
bool weak_final(char c) {
    return c == 'v' || c == 'j' || c == 'w' || c == 'q' || c == 'c' || c == 'h' || c == 'y' ||
           c == 'g';
}

// Replaces non-overlapping matches scanning left to right: replace_all("tsts", "ts", "c") gives
// "cc".
std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s.substr(i, from.size()) == from) {
            out += to;
            i += from.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

// ---- 1. Cleaning ---------------------------------------------------------------------

std::vector<std::string> clean_words(std::span<const std::string> keywords) {
    std::vector<std::string> words;
    for (const auto& k : keywords) {
        // Checked before each keyword, so keywords after the fifth accepted word are not even
        // read.
        if (words.size() == kMaxWords) break;
        std::string w;
        for (char c : k) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c >= 'a' && c <= 'z') w += c;
        }
        // A word under two letters or equal to an earlier one is skipped without using up a place.
        if (w.size() >= 2 && std::find(words.begin(), words.end(), w) == words.end())
            words.push_back(std::move(w));
    }
    return words;
}

// ---- 2. Sound variants ---------------------------------------------------------------

struct Variant {
    std::string text;
    double weight;
};

// Variants of one word with their weights, original first. For cloud the ts variant and the soft
// one equal cloud and are dropped, leaving kloud at 0.8; for cats they are cac 0.8, sas 0.9 and
// kak 0.8.
std::vector<Variant> sound_variants(const std::string& w) {
    std::vector<Variant> out;
    auto add = [&](std::string v, double weight) {
        if (v.size() < 2) return;
        for (const auto& e : out)
            if (e.text == v) return;  // the first weight found for a text stays
        out.push_back({std::move(v), weight});
    };
    add(w, 1.0);
    // When the c came from ts, every c outside ch and ck becomes s in the soft variant, whatever
    // follows it.
    const bool had_ts = w.find("ts") != std::string::npos;
    const std::string wc = replace_all(w, "ts", "c");
    add(wc, 0.8);
    if (wc.find('c') != std::string::npos) {
        std::string soft = wc, hard = wc;
        for (size_t i = 0; i < wc.size(); ++i) {
            if (wc[i] != 'c') continue;
            if (i + 1 == wc.size()) {
                if (had_ts) soft[i] = 's';
                hard[i] = 'k';
                continue;
            }
            const char next = wc[i + 1];
            if (next == 'h' || next == 'k') continue;
            if (had_ts || next == 'e' || next == 'i' || next == 'y') soft[i] = 's';
            hard[i] = 'k';
        }
        add(soft, 0.9);
        add(hard, 0.8);
    }
    for (const auto& rule : kSoundRules)
        if (w.find(rule.from) != std::string::npos) add(replace_all(w, rule.from, rule.to), rule.weight);
    return out;
}

// ---- 3. Pieces -----------------------------------------------------------------------

using PieceMap = std::unordered_map<std::string, double>;

void add_piece(PieceMap& pieces, std::string p, double weight) {
    auto [it, fresh] = pieces.try_emplace(std::move(p), weight);
    if (!fresh && weight > it->second) it->second = weight;
}

// Pieces of one variant, each weighted by variant weight times a fixed factor. For cloud at 1.0:
// beginnings c 0.25, cl 0.8, clo 1.0, clou 1.0, cloud 0.6; syllable joins cud 0.35 and clud 0.8;
// endings oud and loud 0.3.
void add_variant_pieces(PieceMap& pieces, const Variant& v) {
    const std::string& s = v.text;
    const size_t n = s.size();
    for (size_t k = 1; k <= std::min<size_t>(n, 6); ++k)
        add_piece(pieces, s.substr(0, k), v.weight * kBeginningWeight[k - 1]);

    // A beginning joined to the last syllable: cloud -> cl + ud = clud.
    size_t last_vowel = n;
    for (size_t i = n; i-- > 0;)
        if (blend_vowel_at(s, i)) {
            last_vowel = i;
            break;
        }
    if (last_vowel < n) {
        size_t start = last_vowel;
        // Takes one consonant before the vowel into the syllable: in cloud the u follows the vowel
        // o, so the syllable stays ud.
        if (start > 0 && !blend_vowel_at(s, start - 1)) --start;
        if (n - start < 4) {
            constexpr double kWeight[] = {0.35, 0.8, 0.8};
            // The beginning has k letters, must end in a consonant and must leave at least one
            // letter before the syllable starts.
            for (size_t k = 1; k <= 3; ++k)
                if (start > k && !blend_vowel_at(s, k - 1))
                    add_piece(pieces, s.substr(0, k) + s.substr(start), v.weight * kWeight[k - 1]);
        }
    }

    for (size_t k : {size_t{3}, size_t{4}})
        if (n > k) add_piece(pieces, s.substr(n - k), v.weight * 0.3);
}

struct Piece {
    std::string text;
    double weight;
};

std::vector<Piece> word_pieces(const std::string& w) {
    PieceMap map;
    for (const auto& v : sound_variants(w)) add_variant_pieces(map, v);
    std::vector<Piece> out;
    out.reserve(map.size());
    for (auto& [t, wt] : map) out.push_back({t, wt});
    // A fixed order keeps the work identical on every platform.
    std::sort(out.begin(), out.end(), [](const Piece& a, const Piece& b) { return a.text < b.text; });
    return out;
}

// ---- 5. Scoring ----------------------------------------------------------------------

// The quality factor of a candidate, or 0 when it is dropped.
double quality(std::string_view c) {
    // Base by length: 4 letters 0.9, 5 to 7 1.0, 8 0.8, 9 0.5, 10 to 12 0.2. For coclo: 1.0, times
    // 0.9 for the run cl, and no other penalty, so 0.9.
    const size_t n = c.size();
    if (n < kMinName || n > kMaxName) return 0;
    double q = n == 4 ? 0.9 : n <= 7 ? 1.0 : n == 8 ? 0.8 : n == 9 ? 0.5 : 0.2;
    int consonant_run = 0, vowel_run = 0, vowels = 0;
    for (size_t i = 0; i < n; ++i) {
        const char ch = c[i];
        if (ch < 'a' || ch > 'z') return 0;
        if (i > 0 && ch == c[i - 1]) q *= 0.4;
        if (blend_vowel_at(c, i)) {
            ++vowel_run;
            if (vowel_run == 3) return 0;
            if (vowel_run == 2) q *= 0.5;
            ++vowels;
            consonant_run = 0;
        } else {
            const bool digraph_h = ch == 'h' && i > 0 && digraph_head(c[i - 1]);
            // Four consonants in a row drop the name; three are allowed only after a vowel, at
            // 0.3, and two cost 0.9.
            if (!digraph_h && ++consonant_run == 4) return 0;
            if (consonant_run == 2) q *= 0.9;
            if (consonant_run == 3) {
                if (vowels == 0) return 0;
                q *= 0.3;
            }
            vowel_run = 0;
        }
    }
    // Names with fewer than two vowels are dropped: clud, with only u, scores 0.
    if (vowels < 2) return 0;
    // Two consonants at the start cost 0.3 unless the second is r, l or h: tr, cl and sh pass, st
    // does not.
    if (!blend_vowel_at(c, 0) && !blend_vowel_at(c, 1) && c[1] != 'r' && c[1] != 'l' && c[1] != 'h')
        q *= 0.3;
    if (!blend_vowel_at(c, n - 1) && !blend_vowel_at(c, n - 2)) q *= 0.5;
    if (weak_final(c[n - 1])) q *= 0.5;
    return q;
}

class Scorer {
public:
    explicit Scorer(const std::vector<std::string>& words) : words_(words) {}

    void offer(std::string candidate, double base) {
        if (candidate.size() < kMinName || candidate.size() > kMaxName) return;
        for (const auto& w : words_)
            if (candidate == w) return;
        const double q = quality(candidate);
        if (q <= 0) return;
        const double score = base * q;
        auto [it, fresh] = best_.try_emplace(std::move(candidate), score);
        if (!fresh && score > it->second) it->second = score;
    }

    std::vector<Blend> take() {
        std::vector<Blend> out;
        out.reserve(best_.size());
        for (auto& [name, score] : best_) out.push_back({name, score});
        std::sort(out.begin(), out.end(), [](const Blend& a, const Blend& b) { return a.name < b.name; });
        return out;
    }

private:
    const std::vector<std::string>& words_;
    std::unordered_map<std::string, double> best_;
};

}  // namespace

bool blend_vowel_at(std::string_view w, size_t i) {
    const char c = w[i];
    if (plain_vowel(c)) return true;
    if (c != 'y') return false;
    if (i > 0 && plain_vowel(w[i - 1])) return false;
    if (i + 1 < w.size() && plain_vowel(w[i + 1])) return false;
    return true;
}

std::vector<Blend> blend(std::span<const std::string> keywords) {
    const std::vector<std::string> words = clean_words(keywords);
    if (words.empty()) return {};
    std::vector<std::vector<Piece>> pieces;
    for (const auto& w : words) pieces.push_back(word_pieces(w));

    Scorer scorer(words);
    if (words.size() == 1) {
        for (const auto& p : pieces[0]) {
            if (p.text.size() < 2) continue;
            for (auto ending : kNameEndings) scorer.offer(p.text + std::string(ending), p.weight);
        }
        return scorer.take();
    }

    for (size_t i = 0; i < words.size(); ++i) {
        for (size_t j = 0; j < words.size(); ++j) {
            if (i == j) continue;
            // The keyword order matters: the first word leads its best names.
            const double f = i < j ? 1.0 : 0.4;
            for (const auto& a : pieces[i]) {
                for (const auto& b : pieces[j]) {
                    // The second piece needs two or more letters, and one letter before a
                    // two-letter piece is skipped.
                    if (b.text.size() < 2 || (b.text.size() == 2 && a.text.size() == 1)) continue;
                    // A joined name over 12 letters is dropped anyway: skip building it.
                    const double base = f * a.weight * b.weight;
                    if (a.text.size() + b.text.size() <= kMaxName) scorer.offer(a.text + b.text, base);
                    if (a.text.size() < 2) continue;
                    // At most one letter less than the shorter piece is shared, so neither piece
                    // vanishes inside the other; offer checks the shared name's length.
                    const size_t most = std::min(a.text.size(), b.text.size()) - 1;
                    for (size_t k = 1; k <= most; ++k) {
                        // a ends with the first k letters of b: share them (co + oud -> coud).
                        if (std::string_view(a.text).substr(a.text.size() - k) ==
                            std::string_view(b.text).substr(0, k))
                            scorer.offer(a.text + b.text.substr(k), base * 1.3);
                    }
                }
            }
        }
    }
    return scorer.take();
}

}  // namespace ravn
