/*
 * Estimates how many guesses a password would take, with a warning and suggestions. estimate
 * lower-cases and ranks the caller's words, then omnimatch runs every matcher (dictionary,
 * reversed, l33t, keyboard, repeat, sequence, year, date) and merges their matches, sorted stably
 * by span. most_guessable_guesses prices matches through estimate_guesses and, for each end
 * position and sequence length, keeps the cheapest covering sequence, filling gaps with brute
 * force; feedback then reads the longest match of the winning sequence. repeat_match calls
 * omnimatch and the search again on its base, so these stages recurse through one shared Context.
 */
#include "password/zxcvbn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <type_traits>

#include "text/utf8.h"
#include "zxcvbn_tables.h"

namespace ravn::zxcvbn {

namespace {

namespace data = ravn::zxcvbn_data;

// ---------------------------------------------------------------------------------------
// Constants of the method
// ---------------------------------------------------------------------------------------

constexpr double kBruteforceCardinality = 10;
// Added as 10000^(l-1) to every sequence of l matches in the search: a one-match sequence pays 1
// extra, a two-match one 10000, so splitting a span into more matches must save more than that.
constexpr double kMinGuessesBeforeGrowingSequence = 10000;
// Floor for a one-character match that does not cover the whole password (min_guesses_for);
// bruteforce_guesses uses one more, 11, so a real match priced at the floor beats brute force over
// the same character.
constexpr double kMinSubmatchGuessesSingleChar = 10;
// The same floor for longer partial matches; brute force's own minimum for them is 51.
constexpr double kMinSubmatchGuessesMultiChar = 50;
// Smallest year distance used in pricing: a year or date 5 years from the reference year is still
// priced as 20 years away.
constexpr int kMinYearSpace = 20;
// A date part from 100 to 999, or above kDateMaxYear, rules the whole split out (map_ints_to_dmy);
// a part from kDateMinYear to kDateMaxYear is read as a four-digit year.
constexpr int kDateMinYear = 1000;
constexpr int kDateMaxYear = 2050;
// sequence_match keeps a run only if its constant step between code points has size 1 to 5: "aceg"
// (step 2) counts, "agm" (step 6) does not.
constexpr int kMaxSequenceDelta = 5;

// ---------------------------------------------------------------------------------------
// Word tables: the generated dictionaries and the caller's words, both sorted, searched as
// an implicit trie (the words sharing a prefix form one index range).
// ---------------------------------------------------------------------------------------

struct StaticWords {
    // The generated dictionaries as a sorted word table: every method is static and reads the data
    // tables, and narrow() recognises this type to answer its first two depths from
    // kFirstCharStart and kSecondCharStart.
    static size_t size() { return data::kWordCount; }
    // Word w's length is the gap between its start and the next word's start, so kWordStart holds
    // one more offset than there are words.
    static size_t length(size_t w) { return data::kWordStart[w + 1] - data::kWordStart[w]; }
    // The d-th character of word w, or -1 past its end (so shorter words sort first).
    static int64_t char_at(size_t w, size_t d) {
        // Bytes are read as unsigned, so values 128 to 255 stay above every ASCII key and never
        // equal the -1 that marks the end of a shorter word.
        return d < length(w) ? static_cast<unsigned char>(data::kWordText[data::kWordStart[w] + d])
                             : -1;
    }
    // An entry packs the dictionary from bit 16 up and the rank in the low 16 bits.
    static Dictionary dictionary(size_t w) { return Dictionary(data::kWordEntries[w] >> 16); }
    static uint32_t rank(size_t w) { return data::kWordEntries[w] & 0xFFFF; }
};

// The caller's words, lower-cased, sorted and distinct, with the same methods as StaticWords so
// dictionary_scan, narrow and L33tSearch take either table; every word reports
// Dictionary::user_inputs.
struct UserWords {
    std::vector<std::u32string> words;  // sorted, distinct, not empty
    std::vector<uint32_t> ranks;
    size_t size() const { return words.size(); }
    size_t length(size_t w) const { return words[w].size(); }
    // Code points widened to int64_t, with -1 past the end so a word that is a prefix of another
    // sorts first.
    int64_t char_at(size_t w, size_t d) const { return d < words[w].size() ? words[w][d] : -1; }
    Dictionary dictionary(size_t) const { return Dictionary::user_inputs; }
    uint32_t rank(size_t w) const { return ranks[w]; }
};

// Builds the user table: lower-case each input, skip empty ones, rank each by its 1-based place in
// inputs, sort, and merge repeats. Because the sort is stable, equal words stay in input order and
// the merge keeps the later place: {"Ann", "bob", "ann"} gives "ann" rank 3 and "bob" rank 2.
UserWords make_user_words(std::span<const std::u32string> inputs) {
    // Rank = place in the list from 1; a word given twice keeps its last place.
    std::vector<std::pair<std::u32string, uint32_t>> all;
    for (size_t k = 0; k < inputs.size(); ++k) {
        std::u32string w(inputs[k]);
        for (auto& c : w) c = to_lower(c);
        // k counts every input, empty ones included, so {"", "x"} ranks "x" 2.
        if (!w.empty()) all.emplace_back(std::move(w), static_cast<uint32_t>(k + 1));
    }
    // Code-point order here is the order narrow's binary search assumes, since char_at compares
    // the same code points.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    UserWords out;
    for (auto& [w, r] : all) {
        // A word equal to the last kept one only overwrites its rank, which keeps the list
        // distinct.
        if (!out.words.empty() && out.words.back() == w) {
            out.ranks.back() = r;
        } else {
            out.words.push_back(std::move(w));
            out.ranks.push_back(r);
        }
    }
    return out;
}

// Narrows [lo, hi), whose words share a prefix of d characters, to those whose next
// character is c. The first two steps over the static words are table lookups; later
// ranges are small, so the end is found by galloping from the start.
template <class Table>
std::pair<size_t, size_t> narrow(const Table& t, size_t lo, size_t hi, size_t d, char32_t c) {
    // Generated-table shortcut: depth 0 ignores lo and hi and reads the range of words starting
    // with c directly; depth 1 reads a row of kSecondCharStart. Other tables, depths and ranges
    // fall through to the search below.
    if constexpr (std::is_same_v<Table, StaticWords>) {
        if (d == 0) {
            // The start tables have rows only for codes below 128, so a first character of 128 or
            // more gets the empty range.
            if (c >= 128) return {0, 0};
            return {data::kFirstCharStart[c], data::kFirstCharStart[c + 1]};
        }
        if (d == 1 && lo < hi) {
            // The range's first character, read from its first word; the row shortcut applies only
            // when [lo, hi) is exactly the whole range for that character, as depth 0 returns it.
            const auto c0 = static_cast<size_t>(t.char_at(lo, 0));
            if (lo == data::kFirstCharStart[c0] && hi == data::kFirstCharStart[c0 + 1]) {
                if (c >= 128) return {lo, lo};
                // Each first character owns 130 consecutive entries of kSecondCharStart; the words
                // whose second character is c span entries c + 1 to c + 2 of that row.
                const uint32_t* row = &data::kSecondCharStart[c0 * 130];
                return {row[c + 1], row[c + 2]};
            }
        }
    }
    // The general path: words in [lo, hi) share d characters and are sorted by character d, so
    // those whose character d equals c form one run, found by a lower bound and then a galloped
    // upper bound.
    const int64_t key = c;
    // The range's first and last words bound its character d, so a key outside them means no word
    // continues with c; the empty result sits at lo.
    if (lo == hi || t.char_at(lo, d) > key || t.char_at(hi - 1, d) < key) return {lo, lo};
    size_t a = lo, b = hi;
    // Lower bound: the first word whose character d is not below c.
    while (a < b) {
        size_t mid = a + (b - a) / 2;
        if (t.char_at(mid, d) < key) a = mid + 1;
        else b = mid;
    }
    const size_t first = a;
    // Not found: an empty range at the insertion point.
    if (first == hi || t.char_at(first, d) != key) return {first, first};
    // Galloping: the step doubles while the probe still reads c. With c at first .. first + 5,
    // probes hit first + 1 and first + 3, miss at first + 7, and the binary search below settles
    // the end between first + 4 and first + 7, at first + 6.
    size_t step = 1;
    size_t below = first;  // char_at(below) == key
    while (below + step < hi && t.char_at(below + step, d) == key) {
        below += step;
        step *= 2;
    }
    a = below + 1;
    b = std::min(below + step, hi);
    // Upper bound within that window: the first word not reading c, which ends the run.
    while (a < b) {
        size_t mid = a + (b - a) / 2;
        if (t.char_at(mid, d) == key) a = mid + 1;
        else b = mid;
    }
    return {first, a};
}

// ---------------------------------------------------------------------------------------
// Character tests with the package's (ASCII) regular-expression meaning
// ---------------------------------------------------------------------------------------

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
// ASCII only, as in the package's regular expressions: letters of other scripts count as neither
// upper nor lower here.
bool is_lower_ascii(char32_t c) { return c >= 'a' && c <= 'z'; }
bool is_upper_ascii(char32_t c) { return c >= 'A' && c <= 'Z'; }
// What "." does not match.
bool is_line_terminator(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }
// JavaScript's \s.
bool is_js_space(char32_t c) {
    return c == '\t' || c == '\n' || c == 0x0B || c == 0x0C || c == '\r' || c == ' ' || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// to_lower maps one code point to one, so the result has s's length and lower[p] lines up with
// pw[p], which dictionary_scan and L33tSearch rely on.
std::u32string lower_of(std::u32string_view s) {
    std::u32string out(s);
    for (auto& c : out) c = to_lower(c);
    return out;
}

// ---------------------------------------------------------------------------------------
// Arithmetic helpers, in the package's order of operations (its figures are doubles)
// ---------------------------------------------------------------------------------------

double n_ck(double n, double k) {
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

// The plain product 2 * 3 * ... * n in doubles, e.g. factorial(4) = 24; the search calls it with
// each sequence length.
double factorial(int n) {
    if (n < 2) return 1;
    double f = 1;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

// log10 as a ratio of natural logarithms; every guesses_log10 figure in this file goes through it.
double log10_of(double x) { return std::log(x) / std::log(10.0); }

// ---------------------------------------------------------------------------------------
// Keyboard graphs
// ---------------------------------------------------------------------------------------

struct GraphIndex {
    // A keyboard graph with a direct lookup from an ASCII character to its key; characters the
    // graph lacks stay null, which ends a walk in spatial_match_helper.
    const data::GraphData* graph = nullptr;
    const data::GraphKey* key[128] = {};
};

// Built at compile time: each key's character is its slot in key[], so every graph key must be
// below 128.
constexpr GraphIndex index_graph(const data::GraphData& g) {
    GraphIndex x{};
    x.graph = &g;
    for (int k = 0; k < g.key_count; ++k) x.key[g.keys[k].key] = &g.keys[k];
    return x;
}

// Index order matters: 0 and 1 are the full keyboards (shift counted, priced with qwerty's
// figures), 2 and 3 the keypads (priced with the keypad's).
constexpr GraphIndex kGraphs[] = {index_graph(data::kQwertyGraph), index_graph(data::kDvorakGraph),
                                  index_graph(data::kKeypadGraph),
                                  index_graph(data::kMacKeypadGraph)};

// The characters typed with shift on the qwerty layout; tested only for the first character of a
// walk on graphs 0 and 1, later shifted keys being counted through the neighbour lists.
bool is_shifted(char32_t c) {
    constexpr std::u32string_view kShifted = U"~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?";
    return kShifted.find(c) != std::u32string_view::npos;
}

// ---------------------------------------------------------------------------------------
// l33t table: letter -> the characters that stand for it, in the package's order
// ---------------------------------------------------------------------------------------

struct L33tRow {
    char32_t letter;
    std::u32string_view subs;
};
// Letters in the order enumerate_l33t_subs walks them; a substitute may stand for several letters
// ('1' and '|' for i or l, '7' for l or t), which is why one password can yield several
// substitution tables.
constexpr L33tRow kL33tTable[] = {
    {'a', U"4@"}, {'b', U"8"},   {'c', U"({[<"}, {'e', U"3"},  {'g', U"69"}, {'i', U"1!|"},
    {'l', U"1|7"}, {'o', U"0"}, {'s', U"$5"},  {'t', U"+7"}, {'x', U"%"}, {'z', U"2"},
};
// Every distinct substitute once, 20 in all; its index is its slot in the 32-entry tables and in
// L33tSearch's per-slot arrays.
constexpr std::u32string_view kL33tChars = U"4@8({[<3691!|70$5+%2";  // index = slot

// -1 for a character that is no substitute; walk then reads it as itself.
int l33t_slot(char32_t c) {
    size_t at = kL33tChars.find(c);
    return at == std::u32string_view::npos ? -1 : static_cast<int>(at);
}
constexpr size_t kL33tSlots = kL33tChars.size();

// ---------------------------------------------------------------------------------------
// The estimator
// ---------------------------------------------------------------------------------------

struct Context {
    // Borrowed: the UserWords must outlive the Context. reference_year is what date and year
    // distances are measured from.
    const UserWords& user;
    int reference_year;
};

// Declared ahead because repeat_match prices its base by running the whole matching and search
// again.
std::vector<Match> omnimatch(std::u32string_view pw, const Context& ctx);
double most_guessable_guesses(std::u32string_view pw, std::vector<Match>& matches,
                              const Context& ctx, std::vector<Match>* sequence);

// The token is taken from pw, not the lower-cased text, so uppercase_variations later sees the
// password's own case.
Match dictionary_match_at(std::u32string_view pw, int i, int j, Dictionary d, uint32_t rank) {
    Match m;
    m.pattern = Pattern::dictionary;
    m.i = i;
    m.j = j;
    m.token.assign(pw.substr(i, j - i + 1));
    m.dictionary = d;
    m.rank = rank;
    return m;
}

// For each start i, narrows the table one character at a time and stops once the range is empty.
// Within a range sharing d + 1 characters, a word exactly that long sorts first, so t.length(lo)
// finds whole-word matches: scanning "passw" from 0 reports "pass" if the table holds it, when the
// range after four characters starts with a word of length 4.
template <class Table>
void dictionary_scan(std::u32string_view pw, std::u32string_view lower, const Table& t,
                     std::vector<Match>& out) {
    const size_t n = lower.size();
    for (size_t i = 0; i < n; ++i) {
        size_t lo = 0, hi = t.size();
        for (size_t d = 0; i + d < n; ++d) {
            std::tie(lo, hi) = narrow(t, lo, hi, d, lower[i + d]);
            if (lo == hi) break;
            if (t.length(lo) == d + 1)
                out.push_back(dictionary_match_at(pw, int(i), int(i + d), t.dictionary(lo), t.rank(lo)));
        }
    }
}

// Stable, so matches over the same span keep the order they were added in.
void sort_by_position(std::vector<Match>& ms) {
    std::stable_sort(ms.begin(), ms.end(), [](const Match& a, const Match& b) {
        return a.i != b.i ? a.i < b.i : a.j < b.j;
    });
}

// Static dictionaries before the user's words, so for a span found in both the static match comes
// first.
std::vector<Match> dictionary_match(std::u32string_view pw, const Context& ctx) {
    std::u32string lower = lower_of(pw);
    std::vector<Match> out;
    dictionary_scan(pw, lower, StaticWords{}, out);
    dictionary_scan(pw, lower, ctx.user, out);
    sort_by_position(out);
    return out;
}

// Matches the reversed password, then maps each span back: position p of the reversed text is n -
// 1 - p, so with n = 6 a match over reversed 0..2 becomes 3..5. The token is re-read from pw in
// its own order, and reversed doubles the price later.
std::vector<Match> reverse_dictionary_match(std::u32string_view pw, const Context& ctx) {
    std::u32string rev(pw.rbegin(), pw.rend());
    std::vector<Match> out = dictionary_match(rev, ctx);
    const int n = static_cast<int>(pw.size());
    for (auto& m : out) {
        int i = n - 1 - m.j, j = n - 1 - m.i;
        m.i = i;
        m.j = j;
        m.token.assign(pw.substr(i, j - i + 1));
        m.reversed = true;
    }
    sort_by_position(out);
    return out;
}

// --- l33t --------------------------------------------------------------------------------

struct RelevantRow {
    char32_t letter;
    std::u32string subs;  // the letter's substitutes that the password holds
};

using Sub = std::vector<std::pair<char32_t, char32_t>>;  // (substitute, letter), ordered

// The package's enumeration of substitution tables: for each letter in turn, each of its
// substitutes either joins every table so far or, where a table already maps that
// substitute, takes it over in a copy (the original stays too). A table equal to an
// earlier one pair by pair, in the same order, is dropped.
std::vector<Sub> enumerate_l33t_subs(const std::vector<RelevantRow>& table) {
    std::vector<Sub> subs(1);
    for (const auto& row : table) {
        std::vector<Sub> next;
        for (char32_t l33t : row.subs) {
            for (const Sub& sub : subs) {
                auto dup = std::find_if(sub.begin(), sub.end(),
                                        [&](const auto& p) { return p.first == l33t; });
                if (dup == sub.end()) {
                    Sub ext = sub;
                    ext.emplace_back(l33t, row.letter);
                    next.push_back(std::move(ext));
                } else {
                    Sub alt = sub;
                    alt.erase(alt.begin() + (dup - sub.begin()));
                    alt.emplace_back(l33t, row.letter);
                    next.push_back(sub);
                    next.push_back(std::move(alt));
                }
            }
        }
        std::vector<Sub> deduped;
        deduped.reserve(next.size());
        std::vector<size_t> order(next.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        // Stable sort by content finds the repeats; the first of each is kept in place.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return next[a] < next[b]; });
        std::vector<bool> keep(next.size(), true);
        for (size_t k = 1; k < order.size(); ++k)
            if (next[order[k]] == next[order[k - 1]]) keep[order[k]] = false;
        for (size_t k = 0; k < next.size(); ++k)
            if (keep[k]) deduped.push_back(std::move(next[k]));
        // The surviving tables, in first-appearance order, feed the next row.
        subs = std::move(deduped);
    }
    return subs;
}

// One way to read a substitute slot: as letter, or as itself when letter is 0, with the set of
// tables that read it so (bit t of word t / 64).
struct L33tOption {
    char32_t letter;               // 0: the character stays as it is
    std::vector<uint64_t> tables;  // bit t: substitution table t treats it so
};

// A word found through substitutions: its span, the lowest-numbered table consistent with it, its
// entry, and the pairs actually used.
struct L33tFound {
    int i, j;
    size_t first_table;
    Dictionary dictionary;
    uint32_t rank;
    Sub sub;
};

// Walks the dictionaries from every start position, trying at each substitute every way
// some table treats it, and keeping only choices that one table makes together. A word
// reached this way is exactly a word the package finds in the password translated by one of
// its tables; the first such table fixes where the package lists it.
class L33tSearch {
public:
    // For every slot, groups the tables by the letter they give it; a table that does not map the
    // slot joins the letter-0 option. words_ is the number of 64-bit words per table set: 70
    // tables take 2.
    L33tSearch(std::u32string_view pw, std::u32string_view lower,
               const std::vector<std::array<char32_t, 32>>& tables)
        : pw_(pw), lower_(lower), words_((tables.size() + 63) / 64) {
        for (size_t slot = 0; slot < kL33tSlots; ++slot) {
            for (size_t t = 0; t < tables.size(); ++t) {
                char32_t letter = tables[t][slot];
                auto it = std::find_if(options_[slot].begin(), options_[slot].end(),
                                       [&](const L33tOption& o) { return o.letter == letter; });
                if (it == options_[slot].end()) {
                    options_[slot].push_back({letter, std::vector<uint64_t>(words_)});
                    it = options_[slot].end() - 1;
                }
                it->tables[t / 64] |= uint64_t{1} << (t % 64);
            }
        }
        // One table set per depth; row 0 starts with every table, and each step writes row d + 1
        // from row d.
        live_.assign((pw.size() + 2) * words_, 0);
        for (size_t t = 0; t < tables.size(); ++t) live_[t / 64] |= uint64_t{1} << (t % 64);
        // -1: the slot is not yet read in the current word. Once read as one option, every later
        // occurrence of that character in the word must be read the same way.
        chosen_.fill(-1);
    }

    template <class Table>
    void run(const Table& t, std::vector<L33tFound>& out) {
        out_ = &out;
        // Every start position with the whole table range; chosen_ is back to all -1 after each
        // walk returns, so the runs over the static and the user table start alike.
        for (size_t i = 0; i < pw_.size(); ++i) walk(t, int(i), 0, 0, t.size(), false);
    }

private:
    template <class Table>
    void walk(const Table& t, int i, size_t d, size_t lo, size_t hi, bool subbed) {
        size_t p = i + d;
        if (p >= pw_.size()) return;
        int slot = l33t_slot(pw_[p]);
        // A non-substitute narrows by its lower-case form and carries the table set over
        // unchanged.
        if (slot < 0) {
            auto [a, b] = narrow(t, lo, hi, d, lower_[p]);
            if (a == b) return;
            std::copy_n(&live_[d * words_], words_, &live_[(d + 1) * words_]);
            step(t, i, d, a, b, subbed);
            return;
        }
        const auto& opts = options_[slot];
        // Tries each option of the slot, skipping all but the one already chosen for this
        // character in this word.
        for (size_t o = 0; o < opts.size(); ++o) {
            if (chosen_[slot] >= 0 && chosen_[slot] != int(o)) continue;
            // Letter 0 reads the substitute itself, lower-cased, so "p@ss" can also reach a word
            // that literally holds '@'.
            char32_t c = opts[o].letter ? opts[o].letter : lower_[p];
            auto [a, b] = narrow(t, lo, hi, d, c);
            if (a == b) continue;
            bool any = false;
            // The tables still consistent are those of the previous row that also read this slot
            // as option o; none left prunes the branch.
            for (size_t w = 0; w < words_; ++w) {
                uint64_t v = live_[d * words_ + w] & opts[o].tables[w];
                live_[(d + 1) * words_ + w] = v;
                any |= v != 0;
            }
            if (!any) continue;
            // Sets the choice for the deeper steps and restores it afterwards, so sibling branches
            // and later starts see the earlier state.
            int before = chosen_[slot];
            chosen_[slot] = int(o);
            // subbed turns true once some substitute is read as a letter and stays true deeper in.
            step(t, i, d, a, b, subbed || opts[o].letter != 0);
            chosen_[slot] = before;
        }
    }

    // Reports the range's first word when it is exactly d + 1 long, then goes one character deeper
    // over the same range.
    template <class Table>
    void step(const Table& t, int i, size_t d, size_t lo, size_t hi, bool subbed) {
        // Only words that need a substitution, and never single characters ('1' is not "i").
        if (subbed && d >= 1 && t.length(lo) == d + 1) {
            // first_table reads row d + 1: the tables consistent with every choice up to this
            // character.
            L33tFound f{i, int(i + d), first_table(d + 1), t.dictionary(lo), t.rank(lo), {}};
            // The pairs come out in slot order, and only for substitutes read as letters; a slot
            // read as itself is left out.
            for (size_t slot = 0; slot < kL33tSlots; ++slot) {
                if (chosen_[slot] < 0) continue;
                char32_t letter = options_[slot][chosen_[slot]].letter;
                if (letter) f.sub.emplace_back(kL33tChars[slot], letter);
            }
            out_->push_back(std::move(f));
        }
        walk(t, i, d + 1, lo, hi, subbed);
    }

    // The lowest set bit, i.e. the smallest table index, or 0 if the row is empty; __builtin_ctzll
    // counts trailing zero bits.
    size_t first_table(size_t depth) const {
        for (size_t w = 0; w < words_; ++w) {
            uint64_t v = live_[depth * words_ + w];
            if (v) return w * 64 + static_cast<size_t>(__builtin_ctzll(v));
        }
        return 0;
    }

    std::u32string_view pw_;
    std::u32string_view lower_;
    size_t words_;
    std::array<std::vector<L33tOption>, kL33tSlots> options_;
    std::vector<uint64_t> live_;  // per depth: the tables consistent with the choices so far
    std::array<int, kL33tSlots> chosen_;
    std::vector<L33tFound>* out_ = nullptr;
};

// Keeps only the rows whose substitutes occur somewhere in pw, builds the tables from them, runs
// the search over both word tables, then orders the finds by span, first table and dictionary; the
// stable sort keeps static words before user words among remaining ties. A password with no
// substitute character has no l33t matches.
std::vector<Match> l33t_match(std::u32string_view pw, const Context& ctx) {
    std::vector<RelevantRow> relevant;
    for (const auto& row : kL33tTable) {
        RelevantRow r{row.letter, {}};
        for (char32_t c : row.subs)
            if (pw.find(c) != std::u32string_view::npos) r.subs.push_back(c);
        if (!r.subs.empty()) relevant.push_back(std::move(r));
    }
    if (relevant.empty()) return {};

    // Distinct tables in order of first appearance, as substitute slot -> letter (0: none).
    std::vector<std::array<char32_t, 32>> tables;
    for (const Sub& sub : enumerate_l33t_subs(relevant)) {
        std::array<char32_t, 32> t{};
        for (auto [l33t, letter] : sub) t[l33t_slot(l33t)] = letter;
        // Two Subs holding the same pairs in another order give the same array; only the first is
        // kept, so table indices count distinct mappings.
        if (std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
    }

    std::u32string lower = lower_of(pw);
    std::vector<L33tFound> found;
    L33tSearch search(pw, lower, tables);
    search.run(StaticWords{}, found);
    search.run(ctx.user, found);
    std::stable_sort(found.begin(), found.end(), [](const L33tFound& a, const L33tFound& b) {
        if (a.i != b.i) return a.i < b.i;
        if (a.j != b.j) return a.j < b.j;
        if (a.first_table != b.first_table) return a.first_table < b.first_table;
        return a.dictionary < b.dictionary;
    });
    std::vector<Match> out;
    out.reserve(found.size());
    for (auto& f : found) {
        // Token from pw in its own case; l33t_variations lower-cases it again to count substitutes
        // and letters.
        Match m = dictionary_match_at(pw, f.i, f.j, f.dictionary, f.rank);
        m.l33t = true;
        m.sub = std::move(f.sub);
        out.push_back(std::move(m));
    }
    return out;
}

// --- keyboard patterns -------------------------------------------------------------------

void spatial_match_helper(std::u32string_view pw, int g, std::vector<Match>& out) {
    // Greedy walk: from i, extends j while pw[j] appears in some neighbour entry of pw[j - 1]'s
    // key, counting direction changes and shifted keys. On a break, a walk of three or more
    // characters is kept, and the next walk starts at the breaking character itself: for "qwe1",
    // if '1' is in no neighbour entry of 'e', the walk 0..2 is kept and a new one starts at 3.
    const GraphIndex& graph = kGraphs[g];
    const int n = static_cast<int>(pw.size());
    int i = 0;
    while (i < n - 1) {
        int j = i + 1;
        int last_direction = -2;  // none yet
        int turns = 0;
        // Only the full keyboards count shift; the first character is tested against the qwerty
        // shifted set, every later one through its place in a neighbour entry.
        int shifted_count = (g < 2 && is_shifted(pw[i])) ? 1 : 0;
        for (;;) {
            char32_t prev = pw[j - 1];
            bool found = false;
            int found_direction = -1;
            int cur_direction = -1;
            // A character of 128 or more, or one the graph lacks, has no key and ends the walk.
            const data::GraphKey* key = prev < 128 ? graph.key[prev] : nullptr;
            if (j < n && key) {
                char32_t cur = pw[j];
                // cur_direction ends equal to d: a null neighbour still uses up its direction
                // number.
                for (int d = 0; d < graph.graph->directions; ++d) {
                    ++cur_direction;
                    const char* adj = key->neighbours[d];
                    if (!adj) continue;
                    int at = -1;
                    // The character's index within the neighbour entry decides whether it counts
                    // as shifted.
                    for (int k = 0; adj[k]; ++k)
                        if (static_cast<unsigned char>(adj[k]) == cur) {
                            at = k;
                            break;
                        }
                    if (at < 0) continue;
                    found = true;
                    found_direction = cur_direction;
                    if (at == 1) ++shifted_count;  // the shifted character of that key
                    if (last_direction != found_direction) {
                        ++turns;  // every pattern starts with a turn
                        last_direction = found_direction;
                    }
                    break;
                }
            }
            if (found) {
                ++j;
                continue;
            }
            // At least three characters, j being one past the walk.
            if (j - i > 2) {
                Match m;
                m.pattern = Pattern::spatial;
                m.i = i;
                m.j = j - 1;
                m.token.assign(pw.substr(i, j - i));
                m.graph = g;
                m.turns = turns;
                m.shifted_count = shifted_count;
                out.push_back(std::move(m));
            }
            i = j;
            break;
        }
    }
}

std::vector<Match> spatial_match(std::u32string_view pw) {
    std::vector<Match> out;
    // All four graphs; after the stable sort, walks over the same span keep graph order.
    for (int g = 0; g < 4; ++g) spatial_match_helper(pw, g, out);
    sort_by_position(out);
    return out;
}

// --- repeats -------------------------------------------------------------------------------

// Repetitions of the base s[p, p+len) from p, the base itself included.
size_t repeats_at(std::u32string_view s, size_t p, size_t len) {
    size_t count = 1;
    while (p + (count + 1) * len <= s.size() &&
           s.compare(p + count * len, len, s.substr(p, len)) == 0)
        ++count;
    return count;
}

// Scans like a global regular expression: from last_index, finds the first position where some
// base repeats, keeps whichever of the greedy and lazy readings covers more, records it and
// resumes after it.
std::vector<Match> repeat_match(std::u32string_view pw, const Context& ctx) {
    std::vector<Match> out;
    const size_t n = pw.size();
    size_t last_index = 0;
    while (last_index < n) {
        // /(.+)\1+/g and /(.+?)\1+/g from last_index: the first start where some base
        // repeats; greedy takes the longest such base, lazy the shortest.
        size_t p = last_index, greedy_len = 0, lazy_len = 0;
        bool matched = false;
        for (; p < n && !matched; ++p) {
            size_t run = 0;
            while (p + run < n && !is_line_terminator(pw[p + run])) ++run;
            // Every base length that leaves room for a second copy; the first that repeats is the
            // lazy base, the last the greedy one.
            for (size_t len = 1; len <= run && p + 2 * len <= n; ++len) {
                if (pw.compare(p + len, len, pw.substr(p, len)) == 0) {
                    if (!matched) lazy_len = len;
                    greedy_len = len;
                    matched = true;
                }
            }
            if (matched) break;
        }
        if (!matched) break;
        size_t greedy_total = greedy_len * repeats_at(pw, p, greedy_len);
        size_t lazy_total = lazy_len * repeats_at(pw, p, lazy_len);
        size_t total, base_len;
        // "aabaabaabaab": greedy base "aabaab" covers 12, lazy "a" only 2, so greedy wins and the
        // loop below finds 3 as the shortest length that tiles all 12 characters, base "aab".
        if (greedy_total > lazy_total) {
            // The greedy base may itself repeat (aabaab in aabaabaabaab): take the shortest
            // base that the whole match is made of.
            total = greedy_total;
            base_len = total;
            for (size_t len = 1; len <= total / 2; ++len) {
                if (total % len) continue;
                if (repeats_at(pw.substr(p, total), 0, len) * len == total) {
                    base_len = len;
                    break;
                }
            }
        } else {
            // For "aaaa" both readings cover 4 (greedy base "aa" twice, lazy "a" four times); ties
            // go to the lazy base, length 1.
            total = lazy_total;
            base_len = lazy_len;
        }
        std::u32string base(pw.substr(p, base_len));
        // The base is priced as a password of its own with the same context; only the figure is
        // wanted, not its sequence.
        std::vector<Match> base_matches = omnimatch(base, ctx);
        double base_guesses = most_guessable_guesses(base, base_matches, ctx, nullptr);
        Match m;
        m.pattern = Pattern::repeat;
        m.i = static_cast<int>(p);
        m.j = static_cast<int>(p + total - 1);
        m.token.assign(pw.substr(p, total));
        m.base_length = base_len;
        m.base_guesses = base_guesses;
        out.push_back(std::move(m));
        // The next search starts after the match, so repeats never overlap.
        last_index = p + total;
    }
    return out;
}

// --- sequences -----------------------------------------------------------------------------

std::vector<Match> sequence_match(std::u32string_view pw) {
    std::vector<Match> out;
    const int n = static_cast<int>(pw.size());
    if (n <= 1) return out;
    auto update = [&](int i, int j, int64_t delta) {
        int64_t size = delta < 0 ? -delta : delta;
        if (j - i > 1 || size == 1) {
            if (size > 0 && size <= kMaxSequenceDelta) {
                Match m;
                m.pattern = Pattern::sequence;
                m.i = i;
                m.j = j;
                m.token.assign(pw.substr(i, j - i + 1));
                m.ascending = delta > 0;
                out.push_back(std::move(m));
            }
        }
    };
    int i = 0;
    bool have_last = false;
    int64_t last_delta = 0;
    for (int k = 1; k < n; ++k) {
        // Differences in int64_t: char32_t subtraction would wrap for a descending step.
        int64_t delta = int64_t(pw[k]) - int64_t(pw[k - 1]);
        if (!have_last) {
            last_delta = delta;
            have_last = true;
        }
        if (delta == last_delta) continue;
        int j = k - 1;
        update(i, j, last_delta);
        // The new run starts at the last character of the old one.
        i = j;
        last_delta = delta;
    }
    update(i, n - 1, last_delta);
    return out;
}

// --- recent years --------------------------------------------------------------------------

std::vector<Match> regex_match(std::u32string_view pw) {
    // /19\d\d|200\d|201\d/g
    std::vector<Match> out;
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
        m.token.assign(pw.substr(p, 4));
        m.year = int(a - '0') * 1000 + int(b - '0') * 100 + int(c - '0') * 10 + int(d - '0');
        out.push_back(std::move(m));
        p += 4;
    }
    return out;
}

// --- dates ---------------------------------------------------------------------------------

struct Dmy {
    int year, month, day;
};

// Tries a as day and b as month, then the reverse: (5, 13) fails first and then reads day 13,
// month 5.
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

// Years above 99 pass through; 51 to 99 go to the 1900s, 0 to 50 to the 2000s.
int two_to_four_digit_year(int year) {
    if (year > 99) return year;
    if (year > 50) return year + 1900;  // 87 -> 1987
    return year + 2000;                 // 15 -> 2015
}

// Rejects first: the middle number outside 1 to 31, any in 100 to 999 or above 2050, two above 31,
// three above 12, or two at most 0. A four-digit year is tried at the end, then at the start, and
// the first found decides; otherwise the first split whose other two are a day and month wins, its
// year widened. {15, 6, 4} has no four-digit year and reads year 4, day 15, month 6: 2004.
bool map_ints_to_dmy(const int ints[3], Dmy& out) {
    if (ints[1] > 31 || ints[1] <= 0) return false;
    int over_12 = 0, over_31 = 0, under_1 = 0;
    for (int k = 0; k < 3; ++k) {
        int v = ints[k];
        if ((99 < v && v < kDateMinYear) || v > kDateMaxYear) return false;
        if (v > 31) ++over_31;
        if (v > 12) ++over_12;
        if (v <= 0) ++under_1;
    }
    if (over_31 >= 2 || over_12 == 3 || under_1 >= 2) return false;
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
    for (const auto& s : splits) {
        int day, month;
        if (map_ints_to_dm(s[1], s[2], day, month)) {
            out = {two_to_four_digit_year(s[0]), month, day};
            return true;
        }
    }
    return false;
}

// Assumes every character is a digit, as both callers check first.
int parse_digits(std::u32string_view s) {
    int v = 0;
    for (char32_t c : s) v = v * 10 + int(c - '0');
    return v;
}

// Finds dates of 4 to 8 bare digits and of 6 to 10 characters with one repeated separator, then
// drops any inside another. For bare digits every split of kSplits is tried and the year nearest
// the reference year wins, the first among equals: "1991" reads as 1 9 91 (1991) or 19 9 1 (2001),
// and a reference year nearer 2001 keeps 2001.
std::vector<Match> date_match(std::u32string_view pw, const Context& ctx) {
    // How far a year lies from the reference year; the candidate nearest it wins.
    std::vector<Match> matches;
    const int n = static_cast<int>(pw.size());
    auto push = [&](int i, int j, int year, bool separator) {
        Match m;
        m.pattern = Pattern::date;
        m.i = i;
        m.j = j;
        m.token.assign(pw.substr(i, j - i + 1));
        m.year = year;
        m.separator = separator;
        matches.push_back(std::move(m));
    };
    // Cut points by token length: each pair (k, l) splits the token into [0, k), [k, l) and [l,
    // end); lengths 0 to 3 have none.
    static constexpr int kSplits[9][4][2] = {
        {}, {}, {}, {},
        {{1, 2}, {2, 3}},
        {{1, 3}, {2, 3}},
        {{1, 2}, {2, 4}, {4, 5}},
        {{1, 3}, {2, 3}, {4, 5}, {4, 6}},
        {{2, 4}, {4, 6}},
    };
    // How many pairs each row of kSplits holds.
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
        // Separator form: 1 to 4 digits, a separator, 1 or 2 digits, the same separator, then 1 to
        // 4 digits reaching the token's end; whitespace, slashes, underscore, dot and hyphen are
        // the separators.
        for (int j = i + 5; j <= i + 9 && j < n; ++j) {
            std::u32string_view t = pw.substr(i, j - i + 1);
            size_t a = 0;
            while (a < t.size() && is_digit(t[a])) ++a;
            if (a < 1 || a > 4 || a >= t.size()) continue;
            char32_t sep = t[a];
            if (!(is_js_space(sep) || sep == '/' || sep == '\\' || sep == '_' || sep == '.' ||
                  sep == '-'))
                continue;
            size_t b = a + 1;
            while (b < t.size() && is_digit(t[b])) ++b;
            if (b - a - 1 < 1 || b - a - 1 > 2 || b >= t.size() || t[b] != sep) continue;
            size_t c = b + 1;
            size_t e = c;
            while (e < t.size() && is_digit(t[e])) ++e;
            if (e != t.size() || e - c < 1 || e - c > 4) continue;
            int ints[3] = {parse_digits(t.substr(0, a)), parse_digits(t.substr(a + 1, b - a - 1)),
                           parse_digits(t.substr(c))};
            Dmy dmy;
            if (!map_ints_to_dmy(ints, dmy)) continue;
            push(i, j, dmy.year, true);
        }
    }
    // Drop dates that lie inside another date ("2015_06_04" holds "15_06_04", ...).
    std::vector<Match> out;
    for (size_t a = 0; a < matches.size(); ++a) {
        bool inside = false;
        for (size_t b = 0; b < matches.size() && !inside; ++b)
            inside = a != b && matches[b].i <= matches[a].i && matches[b].j >= matches[a].j;
        if (!inside) out.push_back(matches[a]);
    }
    sort_by_position(out);
    return out;
}

// --- all matchers --------------------------------------------------------------------------

std::vector<Match> omnimatch(std::u32string_view pw, const Context& ctx) {
    // Matchers run in a fixed order, each adding to one list; the final stable sort by span keeps
    // that order among matches of equal span, and the search meets ties in that order.
    std::vector<Match> all = dictionary_match(pw, ctx);
    auto add = [&](std::vector<Match>&& more) {
        for (auto& m : more) all.push_back(std::move(m));
    };
    add(reverse_dictionary_match(pw, ctx));
    add(l33t_match(pw, ctx));
    add(spatial_match(pw));
    add(repeat_match(pw, ctx));
    add(sequence_match(pw));
    add(regex_match(pw));
    add(date_match(pw, ctx));
    sort_by_position(all);
    return all;
}

// ---------------------------------------------------------------------------------------
// Guess estimation, one function per pattern
// ---------------------------------------------------------------------------------------

bool all_match(std::u32string_view s, bool (*pred)(char32_t)) {
    // False on empty text, so an empty token is neither all upper nor all lower.
    return !s.empty() && std::all_of(s.begin(), s.end(), pred);
}
bool not_upper(char32_t c) { return !is_upper_ascii(c); }
bool not_lower(char32_t c) { return !is_lower_ascii(c); }

// /^[A-Z][^A-Z]+$/, /^[^A-Z]+[A-Z]$/, /^[^a-z]+$/, /^[^A-Z]+$/
bool start_upper(std::u32string_view w) {
    return w.size() >= 2 && is_upper_ascii(w[0]) && all_match(w.substr(1), not_upper);
}
bool end_upper(std::u32string_view w) {
    return w.size() >= 2 && is_upper_ascii(w.back()) && all_match(w.substr(0, w.size() - 1), not_upper);
}
bool all_upper(std::u32string_view w) { return all_match(w, not_lower); }
bool all_lower(std::u32string_view w) { return all_match(w, not_upper); }

// 1 for a word with no ASCII capital or one that lower-cases to itself; 2 for the three common
// shapes; otherwise the sum over i = 1 to min(U, L) of C(U + L, i). "PaSs" has U = 2, L = 2 and
// fits no shape: 4 + 6 = 10.
double uppercase_variations(const Match& m) {
    std::u32string_view word = m.token;
    if (all_lower(word) || lower_of(word) == word) return 1;
    // Capitalised, end-capitalised and all-caps words are common: only twice the space.
    if (start_upper(word) || end_upper(word) || all_upper(word)) return 2;
    double u = 0, l = 0;
    for (char32_t c : word) {
        if (is_upper_ascii(c)) ++u;
        if (is_lower_ascii(c)) ++l;
    }
    double variations = 0;
    for (double i = 1; i <= std::min(u, l); ++i) variations += n_ck(u + l, i);
    return variations;
}

// For each pair, S counts the substitute and U the letter in the lower-cased token: either zero
// doubles, otherwise the sum of C(S + U, i) for i up to min(S, U) multiplies. "p@ss" with @→a
// gives 2; a token holding one '4' and two 'a' with 4→a gives C(3, 1) = 3.
double l33t_variations(const Match& m) {
    if (!m.l33t) return 1;
    double variations = 1;
    std::u32string chrs = lower_of(m.token);
    for (auto [subbed, unsubbed] : m.sub) {
        double s = double(std::count(chrs.begin(), chrs.end(), subbed));
        double u = double(std::count(chrs.begin(), chrs.end(), unsubbed));
        if (s == 0 || u == 0) {
            variations *= 2;  // fully substituted or not at all: twice the space
        } else {
            double possibilities = 0;
            for (double i = 1; i <= std::min(u, s); ++i) possibilities += n_ck(u + s, i);
            variations *= possibilities;
        }
    }
    return variations;
}

// Sums, for each length i from 2 to the token's and each turn count j up to min(turns, i - 1), C(i
// - 1, j - 1) * keys * degree^j, then scales for shifted keys as uppercase_variations does for
// capitals. A three-key straight walk (one turn) gives 2 * keys * degree.
double spatial_guesses(const Match& m) {
    // The keypads share the keypad's figures, the keyboards the qwerty's.
    const data::GraphData& base = m.graph < 2 ? data::kQwertyGraph : data::kKeypadGraph;
    double s = base.key_count;
    double d = base.average_degree;
    double guesses = 0;
    double len = double(m.token.size());
    double t = m.turns;
    for (double i = 2; i <= len; ++i) {
        double possible_turns = std::min(t, i - 1);
        for (double j = 1; j <= possible_turns; ++j) guesses += n_ck(i - 1, j - 1) * s * std::pow(d, j);
    }
    // All keys shifted only doubles; a mix multiplies by the sum of C(len, i) up to the smaller
    // count.
    if (m.shifted_count) {
        double shifted = m.shifted_count;
        double unshifted = len - shifted;
        if (shifted == 0 || unshifted == 0) {
            guesses *= 2;
        } else {
            double variations = 0;
            for (double i = 1; i <= std::min(shifted, unshifted); ++i)
                variations += n_ck(shifted + unshifted, i);
            guesses *= variations;
        }
    }
    return guesses;
}

// Base 4 for the obvious starts, 10 for other digits, 26 otherwise, doubled when descending, times
// length: "abc" gives 12, "cba" gives 26 * 2 * 3 = 156.
double sequence_guesses(const Match& m) {
    char32_t first = m.token[0];
    double base;
    if (first == 'a' || first == 'A' || first == 'z' || first == 'Z' || first == '0' ||
        first == '1' || first == '9')
        base = 4;  // obvious starting points
    else if (is_digit(first))
        base = 10;
    else
        base = 26;
    if (!m.ascending) base *= 2;
    return base * double(m.token.size());
}

// base^exponent; small integral powers of ten are exact and taken from a table.
double power(double base, double exponent) {
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (base == 10 && exponent >= 0 && exponent <= 22) return kTens[static_cast<int>(exponent)];
    if (base == 10000 && exponent >= 0 && exponent <= 5) return kTens[static_cast<int>(exponent) * 4];
    return std::pow(base, exponent);
}

// 10^length, capped at the largest double if it overflows, and at least 11 for one character: a
// one-character stretch costs 11, a two-character one 100.
double bruteforce_guesses(size_t length) {
    double guesses = power(kBruteforceCardinality, double(length));
    if (std::isinf(guesses)) guesses = std::numeric_limits<double>::max();
    // One more than the smallest submatch figure, so a real pattern over the same span wins.
    double min_guesses = length == 1 ? kMinSubmatchGuessesSingleChar + 1 : kMinSubmatchGuessesMultiChar + 1;
    return std::max(guesses, min_guesses);
}

// A match covering the whole password may cost as little as 1; a part of it at least 10 or 50.
double min_guesses_for(size_t length, size_t password_length) {
    if (length >= password_length) return 1;
    return length == 1 ? kMinSubmatchGuessesSingleChar : kMinSubmatchGuessesMultiChar;
}

// A match priced before (guesses above zero) returns its figure unchanged, so the search and the
// back-trace price each match once. Otherwise the pattern's figure is raised to its floor: a
// dictionary word of rank 100, capitalised, costs 100 * 2 = 200, doubled again if reversed.
double estimate_guesses(Match& m, size_t password_length, const Context& ctx) {
    if (m.guesses > 0) return m.guesses;
    double min_guesses = min_guesses_for(m.token.size(), password_length);
    double guesses = 0;
    switch (m.pattern) {
        case Pattern::bruteforce: guesses = bruteforce_guesses(m.token.size()); break;
        case Pattern::dictionary:
            guesses = double(m.rank) * uppercase_variations(m) * l33t_variations(m) *
                      (m.reversed ? 2 : 1);
            break;
        case Pattern::spatial: guesses = spatial_guesses(m); break;
        case Pattern::repeat:
            // Base price times the number of copies: a base worth 30 repeated three times costs
            // 90.
            guesses = m.base_guesses * (double(m.token.size()) / double(m.base_length));
            break;
        case Pattern::sequence: guesses = sequence_guesses(m); break;
        case Pattern::regex:
            guesses = std::max(std::abs(m.year - ctx.reference_year), kMinYearSpace);
            break;
        case Pattern::date: {
            double year_space = std::max(std::abs(m.year - ctx.reference_year), kMinYearSpace);
            // A date 30 years from the reference year costs 30 * 365 = 10950, and 43800 with
            // separators.
            guesses = year_space * 365;
            if (m.separator) guesses *= 4;  // one of about four separators
            break;
        }
    }
    m.guesses = std::max(guesses, min_guesses);
    m.guesses_log10 = log10_of(m.guesses);
    return m.guesses;
}

// ---------------------------------------------------------------------------------------
// The most guessable match sequence: for each prefix and each sequence length l, the best
// sequence of l matches, minimising l! * product(guesses) + 10000^(l-1).
// ---------------------------------------------------------------------------------------

struct Cell {
    // Cells at one end position are kept in ascending l, at most one per l.
    int l;
    double g;   // the minimised figure
    double pi;  // the product of guesses
    int match;  // index into the matches, or -1 for a brute-force stretch
    int start;  // first character of the last match
};

// For each end k, every match ending there extends each best sequence ending just before its
// start, and brute force covers the prefix whole or follows a sequence ending in a match. l
// matches with product pi score l! * pi + 10000^(l - 1): one match of 2 guesses covering the
// password scores 1 * 2 + 1 = 3. The lowest score at the last character wins and is traced back
// into *sequence when asked.
double most_guessable_guesses(std::u32string_view pw, std::vector<Match>& matches,
                              const Context& ctx, std::vector<Match>* sequence) {
    const int n = static_cast<int>(pw.size());
    // An empty password scores 1 and leaves *sequence as it was.
    if (n == 0) return 1;
    // Matches grouped by end, each group ordered by start, stably, so ties keep omnimatch's order.
    std::vector<std::vector<int>> by_j(n);
    for (size_t k = 0; k < matches.size(); ++k) by_j[matches[k].j].push_back(int(k));
    for (auto& lst : by_j)
        std::stable_sort(lst.begin(), lst.end(),
                         [&](int a, int b) { return matches[a].i < matches[b].i; });

    std::vector<std::vector<Cell>> optimal(n);  // per end position, ascending l
    // Each predecessor looked up exists: the lengths extended come from that same list, and lists
    // before k no longer change.
    auto cell_at = [&](int k, int l) -> const Cell* {
        for (const Cell& c : optimal[k])
            if (c.l == l) return &c;
        return nullptr;
    };
    auto bruteforce_figure = [&](int i, int j) {
        size_t len = size_t(j - i + 1);
        return std::max(bruteforce_guesses(len), min_guesses_for(len, pw.size()));
    };
    // A new cell of length l at k is dropped if a cell there of length l or less already scores no
    // more; otherwise it replaces the cell of length l or is inserted in order. A two-match
    // sequence of 100 and 200 guesses scores 2 * 20000 + 10000 = 50000 and is dropped where a
    // one-match cell scores 3.
    auto update = [&](int match, int start, int k, double guesses, int l) {
        double pi = guesses;
        if (l > 1) pi *= cell_at(start - 1, l - 1)->pi;
        double g = factorial(l) * pi + power(kMinGuessesBeforeGrowingSequence, l - 1);
        for (const Cell& c : optimal[k]) {
            if (c.l > l) continue;
            if (c.g <= g) return;
        }
        auto& cells = optimal[k];
        auto it = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.l >= l; });
        if (it != cells.end() && it->l == l) *it = {l, g, pi, match, start};
        else cells.insert(it, {l, g, pi, match, start});
    };

    for (int k = 0; k < n; ++k) {
        for (int idx : by_j[k]) {
            Match& m = matches[idx];
            double guesses = estimate_guesses(m, pw.size(), ctx);
            if (m.i > 0) {
                std::vector<int> ls;
                for (const Cell& c : optimal[m.i - 1]) ls.push_back(c.l);
                for (int l : ls) update(idx, m.i, k, guesses, l + 1);
            } else {
                update(idx, 0, k, guesses, 1);
            }
        }
        // A single brute-force stretch over the whole prefix, or one after a sequence that
        // does not already end in brute force (two in a row are never better than one).
        update(-1, 0, k, bruteforce_figure(0, k), 1);
        for (int i = 1; i <= k; ++i) {
            double guesses = 0;
            for (size_t c = 0; c < optimal[i - 1].size(); ++c) {
                const Cell cell = optimal[i - 1][c];
                if (cell.match < 0) continue;
                // The stretch i..k is priced once per i, on the first cell that needs it; its
                // figure is at least 11, so zero means not yet priced.
                if (guesses == 0) guesses = bruteforce_figure(i, k);
                update(-1, i, k, guesses, cell.l + 1);
            }
        }
    }

    // The best length at the end, the shortest among equals.
    const Cell* best = nullptr;
    // Strict comparison keeps the first, i.e. shortest, of equal scores.
    for (const Cell& c : optimal[n - 1])
        if (!best || c.g < best->g) best = &c;
    if (sequence) {
        std::vector<Match> seq;
        int k = n - 1;
        int l = best->l;
        // Walks back from the last character: each cell names its start, so the previous one sits
        // at start - 1 with one match fewer. Brute-force cells become fresh bruteforce matches,
        // priced here.
        while (k >= 0) {
            const Cell* c = cell_at(k, l);
            Match m;
            if (c->match >= 0) {
                m = matches[c->match];
            } else {
                m.pattern = Pattern::bruteforce;
                m.i = c->start;
                m.j = k;
                m.token.assign(pw.substr(c->start, k - c->start + 1));
                estimate_guesses(m, pw.size(), ctx);
            }
            seq.push_back(std::move(m));
            k = c->start - 1;
            --l;
        }
        std::reverse(seq.begin(), seq.end());
        *sequence = std::move(seq);
    }
    // The score includes the factorial and 10000^(l - 1) terms, not the product of guesses alone.
    return best->g;
}

// ---------------------------------------------------------------------------------------
// Feedback
// ---------------------------------------------------------------------------------------

int guesses_to_score(double guesses) {
    constexpr double kDelta = 5;
    if (guesses < 1e3 + kDelta) return 0;
    if (guesses < 1e6 + kDelta) return 1;
    if (guesses < 1e8 + kDelta) return 2;
    if (guesses < 1e10 + kDelta) return 3;
    return 4;
}

// sole: the word is the whole sequence. A common password alone and unmodified is graded by rank
// (up to 10, up to 100, any); in other use it warns only if the match costs at most 10^4 guesses.
// Names warn whether alone or not. Capitals, reversal of four or more characters and substitution
// each add a suggestion.
void dictionary_feedback(const Match& m, bool sole, Estimate& out) {
    switch (m.dictionary) {
        case Dictionary::passwords:
            if (sole && !m.l33t && !m.reversed) {
                out.warning = m.rank <= 10    ? Warning::ThisIsATop10Password
                              : m.rank <= 100 ? Warning::ThisIsATop100Password
                                              : Warning::ThisIsACommonPassword;
            } else if (m.guesses_log10 <= 4) {
                out.warning = Warning::ThisIsSimilarToACommonlyUsedPassword;
            }
            break;
        case Dictionary::english_wikipedia:
            if (sole) out.warning = Warning::AWordByItselfIsEasyToGuess;
            break;
        case Dictionary::surnames:
        case Dictionary::male_names:
        case Dictionary::female_names:
            out.warning = sole ? Warning::NamesAndSurnamesByThemselvesAreEasyToGuess
                               : Warning::CommonNamesAndSurnamesAreEasyToGuess;
            break;
        default: break;
    }
    std::u32string_view word = m.token;
    if (start_upper(word))
        out.suggestions.push_back(Suggestion::CapitalizationDoesntHelpVeryMuch);
    else if (all_upper(word) && lower_of(word) != word)
        out.suggestions.push_back(Suggestion::AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase);
    if (m.reversed && m.token.size() >= 4)
        out.suggestions.push_back(Suggestion::ReversedWordsArentMuchHarderToGuess);
    if (m.l33t) out.suggestions.push_back(Suggestion::PredictableSubstitutionsDontHelpVeryMuch);
}

// The search leaves the sequence empty only for an empty password, which gets the two general
// suggestions. Scores 3 and 4 get nothing further; otherwise AddAnotherWordOrTwo comes first and
// the longest match, the earliest among equal lengths, picks the rest. A brute-force longest match
// adds nothing more.
void feedback(Estimate& out) {
    if (out.sequence.empty()) {
        out.suggestions = {Suggestion::UseAFewWordsAvoidCommonPhrases,
                           Suggestion::NoNeedForSymbolsDigitsOrUppercaseLetters};
        return;
    }
    if (guesses_to_score(out.guesses) > 2) return;
    // Feedback follows the longest match (the first of equals).
    const Match* longest = &out.sequence[0];
    for (const Match& m : out.sequence)
        if (m.token.size() > longest->token.size()) longest = &m;
    out.suggestions.push_back(Suggestion::AddAnotherWordOrTwo);
    const Match& m = *longest;
    switch (m.pattern) {
        case Pattern::dictionary: dictionary_feedback(m, out.sequence.size() == 1, out); break;
        case Pattern::spatial:
            out.warning = m.turns == 1 ? Warning::StraightRowsOfKeysAreEasyToGuess
                                       : Warning::ShortKeyboardPatternsAreEasyToGuess;
            out.suggestions.push_back(Suggestion::UseALongerKeyboardPatternWithMoreTurns);
            break;
        case Pattern::repeat:
            out.warning = m.base_length == 1 ? Warning::RepeatsLikeAaaAreEasyToGuess
                                             : Warning::RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess;
            out.suggestions.push_back(Suggestion::AvoidRepeatedWordsAndCharacters);
            break;
        case Pattern::sequence:
            out.warning = Warning::SequencesLikeAbcAreEasyToGuess;
            out.suggestions.push_back(Suggestion::AvoidSequences);
            break;
        case Pattern::regex:
            out.warning = Warning::RecentYearsAreEasyToGuess;
            out.suggestions.push_back(Suggestion::AvoidRecentYears);
            out.suggestions.push_back(Suggestion::AvoidYearsThatAreAssociatedWithYou);
            break;
        case Pattern::date:
            out.warning = Warning::DatesAreOftenEasyToGuess;
            out.suggestions.push_back(Suggestion::AvoidDatesAndYearsThatAreAssociatedWithYou);
            break;
        case Pattern::bruteforce: break;
    }
}

}  // namespace

// Order matters: the user table must outlive ctx, which holds a reference to it; omnimatch
// precedes the search, which fills out.sequence; feedback reads out.guesses and out.sequence last.
Estimate estimate(std::u32string_view password, std::span<const std::u32string> user_inputs,
                  int reference_year) {
    UserWords user = make_user_words(user_inputs);
    Context ctx{user, reference_year};
    Estimate out;
    std::vector<Match> matches = omnimatch(password, ctx);
    out.guesses = most_guessable_guesses(password, matches, ctx, &out.sequence);
    out.guesses_log10 = log10_of(out.guesses);
    feedback(out);
    return out;
}

// Each name is the enumerator's own spelling; none maps to an empty string, as does any value
// outside the switch.
std::string_view name(Warning w) {
    switch (w) {
        case Warning::none: return "";
        case Warning::StraightRowsOfKeysAreEasyToGuess: return "StraightRowsOfKeysAreEasyToGuess";
        case Warning::ShortKeyboardPatternsAreEasyToGuess: return "ShortKeyboardPatternsAreEasyToGuess";
        case Warning::RepeatsLikeAaaAreEasyToGuess: return "RepeatsLikeAaaAreEasyToGuess";
        case Warning::RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess:
            return "RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess";
        case Warning::ThisIsATop10Password: return "ThisIsATop10Password";
        case Warning::ThisIsATop100Password: return "ThisIsATop100Password";
        case Warning::ThisIsACommonPassword: return "ThisIsACommonPassword";
        case Warning::ThisIsSimilarToACommonlyUsedPassword: return "ThisIsSimilarToACommonlyUsedPassword";
        case Warning::SequencesLikeAbcAreEasyToGuess: return "SequencesLikeAbcAreEasyToGuess";
        case Warning::RecentYearsAreEasyToGuess: return "RecentYearsAreEasyToGuess";
        case Warning::AWordByItselfIsEasyToGuess: return "AWordByItselfIsEasyToGuess";
        case Warning::DatesAreOftenEasyToGuess: return "DatesAreOftenEasyToGuess";
        case Warning::NamesAndSurnamesByThemselvesAreEasyToGuess:
            return "NamesAndSurnamesByThemselvesAreEasyToGuess";
        case Warning::CommonNamesAndSurnamesAreEasyToGuess: return "CommonNamesAndSurnamesAreEasyToGuess";
    }
    return "";
}

std::string_view name(Suggestion s) {
    switch (s) {
        case Suggestion::UseAFewWordsAvoidCommonPhrases: return "UseAFewWordsAvoidCommonPhrases";
        case Suggestion::NoNeedForSymbolsDigitsOrUppercaseLetters:
            return "NoNeedForSymbolsDigitsOrUppercaseLetters";
        case Suggestion::AddAnotherWordOrTwo: return "AddAnotherWordOrTwo";
        case Suggestion::CapitalizationDoesntHelpVeryMuch: return "CapitalizationDoesntHelpVeryMuch";
        case Suggestion::AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase:
            return "AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase";
        case Suggestion::ReversedWordsArentMuchHarderToGuess: return "ReversedWordsArentMuchHarderToGuess";
        case Suggestion::PredictableSubstitutionsDontHelpVeryMuch:
            return "PredictableSubstitutionsDontHelpVeryMuch";
        case Suggestion::UseALongerKeyboardPatternWithMoreTurns:
            return "UseALongerKeyboardPatternWithMoreTurns";
        case Suggestion::AvoidRepeatedWordsAndCharacters: return "AvoidRepeatedWordsAndCharacters";
        case Suggestion::AvoidSequences: return "AvoidSequences";
        case Suggestion::AvoidRecentYears: return "AvoidRecentYears";
        case Suggestion::AvoidYearsThatAreAssociatedWithYou: return "AvoidYearsThatAreAssociatedWithYou";
        case Suggestion::AvoidDatesAndYearsThatAreAssociatedWithYou:
            return "AvoidDatesAndYearsThatAreAssociatedWithYou";
    }
    return "";
}

// Dictionary names as the enumerators spell them, empty for a value outside the switch.
std::string_view name(Dictionary d) {
    switch (d) {
        case Dictionary::passwords: return "passwords";
        case Dictionary::english_wikipedia: return "english_wikipedia";
        case Dictionary::female_names: return "female_names";
        case Dictionary::surnames: return "surnames";
        case Dictionary::us_tv_and_film: return "us_tv_and_film";
        case Dictionary::male_names: return "male_names";
        case Dictionary::user_inputs: return "user_inputs";
    }
    return "";
}

// Pattern names as the enumerators spell them, empty for a value outside the switch.
std::string_view name(Pattern p) {
    switch (p) {
        case Pattern::dictionary: return "dictionary";
        case Pattern::spatial: return "spatial";
        case Pattern::repeat: return "repeat";
        case Pattern::sequence: return "sequence";
        case Pattern::regex: return "regex";
        case Pattern::date: return "date";
        case Pattern::bruteforce: return "bruteforce";
    }
    return "";
}

}  // namespace ravn::zxcvbn
