#include "password/strength/cyrillic.h"

#include <algorithm>
#include <array>
#include <utility>

#include "cyrillic_tables.h"
#include "password/strength/cyrillic_words.h"
#include "text/utf8.h"

namespace ravn::zxcvbn::cyrillic {

namespace {

namespace data = ravn::cyrillic_data;

// Latin tokens read as Russian or Ukrainian typed in the other layout count from four
// characters: shorter ones are English as often as not (ytn = нет).
constexpr size_t kMinLayoutLength = 4;

// --- substitutes ---------------------------------------------------------------------------------

enum class SubKind : uint8_t { l33t, look_alike, letter };

struct Substitute {
    char32_t from;    // the character in the password (l33t and look-alikes: as typed)
    char32_t letter;  // the dictionary letter it stands for
    SubKind kind;
};

constexpr Substitute kSubstitutes[] = {
    // l33t
    {'@', U'а', SubKind::l33t}, {'4', U'ч', SubKind::l33t}, {'4', U'а', SubKind::l33t},
    {'0', U'о', SubKind::l33t}, {'3', U'з', SubKind::l33t}, {'3', U'е', SubKind::l33t},
    {'6', U'б', SubKind::l33t}, {'8', U'в', SubKind::l33t}, {'1', U'і', SubKind::l33t},
    {'!', U'і', SubKind::l33t}, {'$', U'с', SubKind::l33t},
    // Latin letters that look like Cyrillic ones
    {'a', U'а', SubKind::look_alike}, {'c', U'с', SubKind::look_alike}, {'e', U'е', SubKind::look_alike},
    {'i', U'і', SubKind::look_alike}, {'o', U'о', SubKind::look_alike}, {'p', U'р', SubKind::look_alike},
    {'x', U'х', SubKind::look_alike}, {'y', U'у', SubKind::look_alike}, {'A', U'а', SubKind::look_alike},
    {'B', U'в', SubKind::look_alike}, {'C', U'с', SubKind::look_alike}, {'E', U'е', SubKind::look_alike},
    {'H', U'н', SubKind::look_alike}, {'I', U'і', SubKind::look_alike}, {'K', U'к', SubKind::look_alike},
    {'M', U'м', SubKind::look_alike}, {'O', U'о', SubKind::look_alike}, {'P', U'р', SubKind::look_alike},
    {'T', U'т', SubKind::look_alike}, {'X', U'х', SubKind::look_alike},
    // Ukrainian and Russian letters written for one another: by sound or look (і и, є е,
    // ґ г, ї й), by the key they share on the two layouts (і ы, ї ъ, є э), ё written as е.
    {U'і', U'и', SubKind::letter}, {U'и', U'і', SubKind::letter}, {U'і', U'ы', SubKind::letter},
    {U'ы', U'і', SubKind::letter}, {U'ї', U'й', SubKind::letter}, {U'й', U'ї', SubKind::letter},
    {U'ї', U'ъ', SubKind::letter}, {U'ъ', U'ї', SubKind::letter}, {U'є', U'е', SubKind::letter},
    {U'е', U'є', SubKind::letter}, {U'є', U'э', SubKind::letter}, {U'э', U'є', SubKind::letter},
    {U'ґ', U'г', SubKind::letter}, {U'г', U'ґ', SubKind::letter}, {U'е', U'ё', SubKind::letter},
    {U'ё', U'е', SubKind::letter},
};

// One walk from a start position with substitutes; each substitute stands for one letter
// throughout a match.
class SubstituteWalk {
public:
    SubstituteWalk(std::u32string_view pw, std::u32string_view lower, std::vector<Match>& out)
        : pw_(pw), lower_(lower), out_(out) {}

    void run() {
        for (size_t i = 0; i < pw_.size(); ++i) walk(int(i), 0, words().root(), false);
    }

private:
    void walk(int i, size_t d, WordRange r, bool cyrillic) {
        const size_t p = i + d;
        if (p >= pw_.size()) return;
        const WordIndex& t = words();
        const char32_t typed = pw_[p], lower = lower_[p];
        const int own = code_of(lower);
        if (own) {
            const WordRange next = t.narrow(r, d, own);
            if (!next.empty()) step(i, d, next, cyrillic);
        }
        for (const Substitute& s : kSubstitutes) {
            const char32_t from = s.kind == SubKind::letter ? lower : typed;
            if (s.from != from) continue;
            // A substitute already in use must keep its letter.
            bool clash = false, known = false;
            for (const Substitute& u : used_) {
                if (u.from == s.from) {
                    clash |= u.letter != s.letter;
                    known = true;
                }
            }
            if (clash) continue;
            const WordRange next = t.narrow(r, d, code_of(s.letter));
            if (next.empty()) continue;
            if (!known) used_.push_back(s);
            step(i, d, next, cyrillic);
            if (!known) used_.pop_back();
        }
    }

    void step(int i, size_t d, WordRange r, bool cyrillic) {
        const WordIndex& t = words();
        const size_t p = i + d;
        cyrillic = cyrillic || code_of(lower_[p]) != 0;
        // Plain words are taken from one letter on; a word with substitutes from two, and
        // only with a Cyrillic letter among them (else "pace" would be "расе").
        if (t.length(r.lo) == d + 1 && cyrillic && (used_.empty() || d >= 1)) {
            Match m = word_match(i, int(p), r.lo);
            for (const Substitute& u : used_) {
                m.sub.emplace_back(to_lower(u.from), u.letter);
                m.l33t |= u.kind == SubKind::l33t;
            }
            out_.push_back(std::move(m));
        }
        walk(i, d + 1, r, cyrillic);
    }

    std::u32string_view pw_, lower_;
    std::vector<Match>& out_;
    std::vector<Substitute> used_;
};

// Plain walk of the dictionary over already mapped letters (codes, 0 where none), for words
// of at least min_length letters: a start followed by fewer mapped letters is not walked.
template <class Emit>
void plain_walk(const std::vector<int>& codes, size_t min_length, Emit emit) {
    const WordIndex& t = words();
    size_t run_end = 0;  // end of the run of mapped letters holding i
    for (size_t i = 0; i < codes.size(); ++i) {
        if (!codes[i]) continue;
        if (run_end <= i)
            for (run_end = i; run_end < codes.size() && codes[run_end];) ++run_end;
        if (run_end - i < min_length) continue;
        WordRange r = t.root();
        for (size_t d = 0; i + d < codes.size() && codes[i + d]; ++d) {
            r = t.narrow(r, d, codes[i + d]);
            if (r.empty()) break;
            if (t.length(r.lo) == d + 1) emit(int(i), int(i + d), r.lo);
        }
    }
}

// --- keyboards -----------------------------------------------------------------------------------

const data::Keyboard& keyboard(int graph) {
    return graph == kRussianGraph ? data::kRussianKeyboard : data::kUkrainianKeyboard;
}

const data::KeyboardKey* key_of(const data::Keyboard& k, char32_t c) {
    const data::KeyboardKey* end = k.keys + k.key_count;
    const data::KeyboardKey* it = std::lower_bound(
        k.keys, end, c, [](const data::KeyboardKey& key, char32_t v) { return key.key < v; });
    return it != end && it->key == c ? it : nullptr;
}

bool is_shifted(const data::Keyboard& k, char32_t c) {
    return std::u32string_view(k.shifted).find(c) != std::u32string_view::npos;
}

void spatial_on(std::u32string_view pw, int graph, std::vector<Match>& out) {
    const data::Keyboard& kb = keyboard(graph);
    const int n = static_cast<int>(pw.size());
    int i = 0;
    while (i < n - 1) {
        int j = i + 1;
        int last_direction = -1;
        int turns = 0;
        int shifted_count = is_shifted(kb, pw[i]) ? 1 : 0;
        bool beyond_ascii = pw[i] >= 128;
        for (;;) {
            const data::KeyboardKey* key = j < n ? key_of(kb, pw[j - 1]) : nullptr;
            bool found = false;
            if (key) {
                for (int d = 0; d < 6 && !found; ++d) {
                    const char32_t* adj = key->neighbours[d];
                    if (!adj) continue;
                    for (int k = 0; adj[k]; ++k) {
                        if (adj[k] != pw[j]) continue;
                        found = true;
                        if (k == 1) ++shifted_count;
                        if (last_direction != d) {
                            ++turns;
                            last_direction = d;
                        }
                        break;
                    }
                }
            }
            if (found) {
                beyond_ascii |= pw[j] >= 128;
                ++j;
                continue;
            }
            if (j - i > 2 && beyond_ascii) out.push_back(spatial_match_at(i, j - 1, graph, turns, shifted_count));
            i = j;
            break;
        }
    }
}

}  // namespace

// --- interface -----------------------------------------------------------------------------------

void dictionary_matches(std::u32string_view pw, std::u32string_view lower, std::vector<Match>& out) {
    bool any_cyrillic = false, any_latin = false;
    for (char32_t c : lower) {
        any_cyrillic |= code_of(c) != 0;
        any_latin |= c < 128;
    }
    if (any_cyrillic) {
        SubstituteWalk(pw, lower, out).run();
        // Reversed words, plain.
        const int n = static_cast<int>(pw.size());
        std::vector<int> codes(n);
        for (int k = 0; k < n; ++k) codes[k] = code_of(lower[n - 1 - k]);
        plain_walk(codes, 2, [&](int i, int j, size_t w) {
            if (j == i) return;  // one letter reads the same both ways
            Match m = word_match(n - 1 - j, n - 1 - i, w);
            m.reversed = true;
            out.push_back(std::move(m));
        });
    }
    if (any_latin) {
        spelling_matches(pw, lower, out);
        // Latin keys typed with the Russian or Ukrainian layout on; the Ukrainian reading is
        // kept only where it differs from the Russian one (keys s ] ' ` \).
        bool differs = false;
        for (char32_t c : pw) differs |= c < 128 && data::kRussianLayout[c] != data::kUkrainianLayout[c];
        for (const char32_t* layout : {data::kRussianLayout, data::kUkrainianLayout}) {
            if (layout == data::kUkrainianLayout && !differs) break;
            std::vector<int> codes(pw.size());
            for (size_t k = 0; k < pw.size(); ++k) codes[k] = pw[k] < 128 ? code_of(layout[pw[k]]) : 0;
            const bool ukrainian = layout == data::kUkrainianLayout;
            plain_walk(codes, kMinLayoutLength, [&](int i, int j, size_t w) {
                if (size_t(j - i + 1) < kMinLayoutLength) return;
                if (ukrainian) {
                    bool differs = false;
                    for (int k = i; k <= j; ++k) differs |= data::kRussianLayout[pw[k]] != layout[pw[k]];
                    if (!differs) return;
                }
                Match m = word_match(i, j, w);
                m.pattern = Pattern::layout;
                out.push_back(std::move(m));
            });
        }
    }
}

void spatial_matches(std::u32string_view pw, std::vector<Match>& out) {
    bool beyond_ascii = false;
    for (char32_t c : pw) beyond_ascii |= c >= 128;
    if (!beyond_ascii) return;
    spatial_on(pw, kRussianGraph, out);
    spatial_on(pw, kUkrainianGraph, out);
}

bool is_layout_letter(char32_t c) { return code_of(to_lower(c)) != 0; }

bool to_latin_keys(std::u32string_view pw, std::u32string& out) {
    // Cyrillic letter -> Latin key, from the two layouts (they agree wherever both have a
    // letter on a key; the Ukrainian ones fill the rest).
    static constexpr auto kKeys = [] {
        std::array<char, data::kLetterCount + 1> keys{};
        for (const char32_t* layout : {data::kUkrainianLayout, data::kRussianLayout})
            for (int c = 'a'; c < 128; ++c)  // unshifted keys: lower-case letters and [ ] ; ' , . `
                if (layout[c] && !(c >= 'A' && c <= 'Z')) {
                    int k = 0;
                    while (data::kLetters[k] != layout[c]) ++k;
                    keys[k + 1] = char(c);
                }
        for (const char32_t* layout : {data::kUkrainianLayout, data::kRussianLayout})
            for (int c = 33; c < 'a'; ++c)
                if (layout[c] && !(c >= 'A' && c <= 'Z')) {
                    int k = 0;
                    while (data::kLetters[k] != layout[c]) ++k;
                    if (!keys[k + 1]) keys[k + 1] = char(c);
                }
        return keys;
    }();
    bool any = false;
    std::u32string s(pw);
    for (auto& c : s) {
        const int k = code_of(to_lower(c));
        if (k && kKeys[k]) {
            c = char32_t(kKeys[k]);
            any = true;
        } else {
            c = to_lower(c);
        }
    }
    if (any) out = std::move(s);
    return any;
}

bool is_layout_password(uint32_t rank) {
    return std::binary_search(std::begin(data::kLayoutPasswordRanks), std::end(data::kLayoutPasswordRanks),
                              rank);
}

double keyboard_keys(int graph) { return keyboard(graph).key_count; }
double keyboard_degree(int graph) { return keyboard(graph).average_degree; }

}  // namespace ravn::zxcvbn::cyrillic
