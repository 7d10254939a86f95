// Russian and Ukrainian words spelled in Latin letters: the core's own transliteration
// (privet, lyubov), then the spellings people type (ljubov, lubov, zaika, kohannya, maxim, and
// any of them with l33t characters: k0tik), found by one walk of the word index that reads the
// Latin letters through a small automaton of each letter's spellings: no list of spellings per
// word is kept.
#include <algorithm>
#include <array>
#include <span>

#include "password/strength/cyrillic_words.h"
#include "text/scripts.h"

namespace ravn::zxcvbn::cyrillic {

namespace {

// Latin spellings count from four letters: shorter ones are English as often as not.
constexpr size_t kMinSpellingLength = 4;

// One letter (or two: next) spelled by `latin`; empty: not written at all. weight: how many
// spellings of the letter an attacker tries before this one (1: a spelling of the core's own
// transliteration or as common as one).
struct Spelling {
    char32_t letter;
    std::string_view latin;
    uint8_t weight = 1;
    char32_t next = 0;
};

// Every common spelling: the core's own (text/scripts.h: г and и differ between Ukrainian and
// Russian text; ь and ъ have none), the other systems' (scientific, passport, German and
// Polish-influenced) and the everyday ones of chats and e-mail addresses. Weights: 1 for the
// core's own and the usual ones, 2 for a well-known alternative (ja, ju, h for х, c for ц), 3
// for a rare one.
constexpr Spelling kSpellings[] = {
    {U'а', "a"},    {U'б', "b"},     {U'в', "v"},     {U'в', "w", 3},   {U'г', "g"},     {U'г', "h"},
    {U'д', "d"},    {U'е', "e"},     {U'е', "ye", 2}, {U'е', "je", 3},  {U'ё', "yo"},    {U'ё', "e"},
    {U'ё', "jo", 2}, {U'ё', "io", 2}, {U'ж', "zh"},   {U'ж', "j", 2},   {U'ж', "g", 3},  {U'з', "z"},
    {U'и', "i"},    {U'и', "y"},     {U'й', "y"},     {U'й', "j", 2},   {U'й', "i", 2},
    {U'к', "k"},    {U'л', "l"},     {U'м', "m"},     {U'н', "n"},      {U'о', "o"},     {U'п', "p"},
    {U'р', "r"},    {U'с', "s"},     {U'т', "t"},     {U'у', "u"},      {U'ф', "f"},     {U'ф', "ph", 3},
    {U'х', "kh"},   {U'х', "h", 2},  {U'х', "x", 2},  {U'ц', "ts"},     {U'ц', "c", 2},  {U'ц', "tz", 2},
    {U'ч', "ch"},   {U'ч', "tch", 3}, {U'ш', "sh"},   {U'ш', "w", 3},   {U'щ', "shch"},  {U'щ', "sch", 2},
    {U'щ', "sh", 3}, {U'щ', "shh", 3}, {U'ъ', ""},    {U'ы', "y"},      {U'ы', "i", 2},  {U'ь', ""},
    {U'э', "e"},    {U'ю', "yu"},    {U'ю', "ju", 2}, {U'ю', "iu", 2},  {U'ю', "u", 3},  {U'я', "ya"},
    {U'я', "ja", 2}, {U'я', "ia", 2}, {U'і', "i"},    {U'ї', "yi"},     {U'ї', "i", 2},  {U'ї', "ji", 2},
    {U'є', "ye"},   {U'є', "ie", 2}, {U'є', "je", 2}, {U'є', "e", 3},    {U'ґ', "g"},
    // Two letters in one: кс as x (maxim), ия as ia (maria), ий as y or i (dmitry, dmitri).
    {U'к', "x", 2, U'с'}, {U'и', "ia", 2, U'я'}, {U'и', "y", 2, U'й'}, {U'и', "i", 3, U'й'},
};

// A table's spellings by their first Latin letter (a..z); the silent ones apart.
struct SpellingIndex {
    std::array<std::array<uint8_t, 16>, 26> by_first{};
    std::array<uint8_t, 26> count{};
    std::array<uint8_t, 4> silent{};
    uint8_t silent_count = 0;
};
template <size_t N>
constexpr SpellingIndex index_of(const Spelling (&table)[N]) {
    SpellingIndex x{};
    for (uint8_t k = 0; k < N; ++k) {
        if (table[k].latin.empty()) {
            x.silent[x.silent_count++] = k;
        } else {
            const int first = table[k].latin[0] - 'a';
            x.by_first[first][x.count[first]++] = k;
        }
    }
    return x;
}
constexpr SpellingIndex kIndex = index_of(kSpellings);

// A word the walk reached: pw[i .. j] spelled word w, with these choices of spelling.
struct Spelled {
    int i, j;
    uint32_t w;
    double weight;
};

// Walks the word index from every start in a run of Latin letters, reading the letters
// through the spellings of one table, and hands every word reached (i, q: the letters
// i .. q - 1; w; the product of the spellings' weights) to found.
template <class Found>
class SpellingWalk {
public:
    SpellingWalk(std::u32string_view lower, std::span<const Spelling> table, const SpellingIndex& index, Found found)
        : lower_(lower), table_(table), index_(index), found_(found) {}

    void run() {
        // Every spelling is Latin letters, so a match from i lies within the run of Latin
        // letters there: a start whose run is too short for a match is not walked.
        std::vector<size_t> latin_run(lower_.size() + 1, 0);  // Latin letters from each position on
        for (size_t i = lower_.size(); i-- > 0;)
            latin_run[i] = lower_[i] >= 'a' && lower_[i] <= 'z' ? latin_run[i + 1] + 1 : 0;
        for (size_t i = 0; i < lower_.size(); ++i)
            if (latin_run[i] >= kMinSpellingLength) walk(i, i, 0, words().root(), false, 1);
    }

private:
    void walk(size_t i, size_t q, size_t d, WordRange r, bool after_silent, double weight) {
        const WordIndex& t = words();
        if (d > 0 && t.length(r.lo) == d && q - i >= kMinSpellingLength) found_(i, q, r.lo, weight);
        auto try_spelling = [&](const Spelling& s) {
            WordRange next = t.narrow(r, d, code_of(s.letter));
            size_t depth = d + 1;
            if (s.next && !next.empty()) next = t.narrow(next, depth++, code_of(s.next));
            if (!next.empty()) walk(i, q + s.latin.size(), depth, next, s.latin.empty(), weight * s.weight);
        };
        if (q < lower_.size() && lower_[q] >= 'a' && lower_[q] <= 'z') {
            const int first = int(lower_[q] - 'a');
            for (uint8_t k = 0; k < index_.count[first]; ++k) {
                const Spelling& s = table_[index_.by_first[first][k]];
                if (spelled_at(q, s.latin)) try_spelling(s);
            }
        }
        if (d > 0 && !after_silent)
            for (uint8_t k = 0; k < index_.silent_count; ++k) try_spelling(table_[index_.silent[k]]);
    }

    bool spelled_at(size_t q, std::string_view latin) const {
        if (q + latin.size() > lower_.size()) return false;
        for (size_t k = 0; k < latin.size(); ++k)
            if (lower_[q + k] != char32_t(latin[k])) return false;
        return true;
    }

    std::u32string_view lower_;
    std::span<const Spelling> table_;
    const SpellingIndex& index_;
    Found found_;
};

template <size_t N, class Found>
void walk_spellings(std::u32string_view lower, const Spelling (&table)[N], const SpellingIndex& index, Found found) {
    SpellingWalk<Found>(lower, table, index, found).run();
}

// Whether the core's transliteration of word w, by the rules of either language (гора: hora
// in Ukrainian, gora in Russian), is exactly lower[i .. q).
bool own_spelling(std::u32string_view lower, size_t i, size_t q, size_t w) {
    const std::string word = word_utf8(w);
    const auto spells = [&](const std::string& latin) {
        if (latin.size() != q - i) return false;
        for (size_t k = 0; k < latin.size(); ++k)
            if (char32_t(static_cast<unsigned char>(latin[k])) != lower[i + k]) return false;
        return true;
    };
    return spells(transliterate_as(word, false)) || spells(transliterate_as(word, true));
}

// The Latin letter a l33t character stands for in a spelling (the package's substitutions
// that stand for one letter only), else 0.
char32_t l33t_letter(char32_t c) {
    switch (c) {
        case '0': return 'o';
        case '@':
        case '4': return 'a';
        case '3': return 'e';
        case '!': return 'i';
        case '$':
        case '5': return 's';
        case '7': return 't';
        case '8': return 'b';
        default: return 0;
    }
}

}  // namespace

void spelling_matches(std::u32string_view, std::u32string_view lower, std::vector<Match>& out) {
    // The password as the walk reads it: a l33t character as the letter it stands for, but
    // only next to a letter (k0tik, s@sha; not the digits of 1990).
    std::u32string read(lower);
    bool any_l33t = false;
    const auto latin = [&](size_t k) { return k < lower.size() && lower[k] >= 'a' && lower[k] <= 'z'; };
    for (size_t k = 0; k < read.size(); ++k) {
        const char32_t letter = l33t_letter(lower[k]);
        if (letter && ((k > 0 && latin(k - 1)) || latin(k + 1))) read[k] = letter, any_l33t = true;
    }
    const auto substitutes = [&](int i, int j) {
        int n = 0;
        for (int k = i; k <= j; ++k) n += read[size_t(k)] != lower[size_t(k)];
        return n;
    };
    // Every word reached, once per span by its likeliest spelling; a token holds more letters
    // than l33t characters.
    std::vector<Spelled> spelled;
    walk_spellings(read, kSpellings, kIndex, [&](size_t i, size_t q, size_t w, double weight) {
        if (any_l33t && 2 * substitutes(int(i), int(q - 1)) >= int(q - i)) return;
        spelled.push_back({int(i), int(q - 1), uint32_t(w), weight});
    });
    if (spelled.empty()) return;
    std::sort(spelled.begin(), spelled.end(), [](const Spelled& a, const Spelled& b) {
        if (a.i != b.i) return a.i < b.i;
        if (a.j != b.j) return a.j < b.j;
        return a.w != b.w ? a.w < b.w : a.weight < b.weight;
    });
    for (size_t k = 0; k < spelled.size(); ++k) {
        const Spelled& s = spelled[k];
        if (k > 0 && spelled[k - 1].i == s.i && spelled[k - 1].j == s.j && spelled[k - 1].w == s.w) continue;
        // The core's own spelling (read through l33t or not) takes only its own weights.
        const bool own = s.weight == 1 && own_spelling(read, size_t(s.i), size_t(s.j) + 1, s.w);
        Match m = word_match(s.i, s.j, s.w);
        m.transliterated = true;
        m.spellings = own ? 1 : std::max(s.weight, 2.0);
        if (any_l33t && substitutes(s.i, s.j) > 0) {
            m.l33t = true;
            for (int c = s.i; c <= s.j; ++c) {
                const std::pair<char32_t, char32_t> sub{lower[size_t(c)], read[size_t(c)]};
                if (sub.first != sub.second && std::find(m.sub.begin(), m.sub.end(), sub) == m.sub.end())
                    m.sub.push_back(sub);
            }
        }
        out.push_back(std::move(m));
    }
}

}  // namespace ravn::zxcvbn::cyrillic
