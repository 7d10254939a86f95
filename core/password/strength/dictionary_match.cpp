// Dictionary matches: the words of the package's dictionaries and of the caller's list in
// the password, plain and reversed, and Russian or Ukrainian typed with the English layout on
// looked up in the package's dictionaries. Every lookup goes through the word index.
#include <algorithm>
#include <span>

#include "password/strength/cyrillic.h"
#include "password/strength/matchers.h"

namespace ravn::zxcvbn {

UserWords make_user_words(std::span<const std::u32string> inputs) {
    // Rank = place in the list from 1; a word given twice keeps its last place.
    std::vector<std::pair<std::u32string, uint32_t>> all;
    for (size_t k = 0; k < inputs.size(); ++k) {
        std::u32string w(inputs[k]);
        for (auto& c : w) c = to_lower(c);
        if (!w.empty()) all.emplace_back(std::move(w), static_cast<uint32_t>(k + 1));
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    UserWords out;
    for (auto& [w, r] : all) {
        if (!out.words.empty() && out.words.back() == w) {
            out.ranks.back() = r;
        } else {
            out.words.push_back(std::move(w));
            out.ranks.push_back(r);
        }
    }
    return out;
}

namespace {

// The words of t in `lower` (the password as looked up: lower-cased, or keys for letters), in
// order of start, then length.
template <class Table>
void dictionary_scan(std::u32string_view lower, const Table& t, std::vector<Match>& out) {
    const size_t n = lower.size();
    for (size_t i = 0; i < n; ++i) {
        WordRange r = t.root();
        for (size_t d = 0; i + d < n; ++d) {
            r = t.narrow(r, d, lower[i + d]);
            if (r.empty()) break;
            if (t.length(r.lo) == d + 1)
                out.push_back(dictionary_match_at(int(i), int(i + d), t.dictionary(r.lo), t.rank(r.lo)));
        }
    }
}

}  // namespace

void dictionary_match(std::u32string_view, std::u32string_view lower, const Context& ctx, std::vector<Match>& out) {
    dictionary_scan(lower, english_index(), out);
    dictionary_scan(lower, ctx.user, out);
}

void passphrase_match(std::u32string_view, std::u32string_view lower, const Context&, std::vector<Match>& out) {
    dictionary_scan(lower, passphrase_index(), out);
}

void reverse_dictionary_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out) {
    const std::u32string rev(lower.rbegin(), lower.rend());
    const size_t start = out.size();
    dictionary_match(rev, rev, ctx, out);
    const int n = static_cast<int>(pw.size());
    for (auto& m : std::span(out).subspan(start)) {
        int i = n - 1 - m.j, j = n - 1 - m.i;
        m.i = i;
        m.j = j;
        m.reversed = true;
    }
}

// руддщ = hello: the Latin keys of Cyrillic letters, looked up in the package's dictionaries.
// A common password that is itself Russian or Ukrainian typed in the English layout (пароль =
// gfhjkm) is that common password in its Cyrillic form; any other word is a layout match.
void layout_match(std::u32string_view pw, std::u32string_view, const Context&, std::vector<Match>& out) {
    std::u32string keys;
    if (!cyrillic::to_latin_keys(pw, keys)) return;
    // Scanned into out, then the matches that stay moved down over those that do not.
    const size_t start = out.size();
    dictionary_scan(keys, english_index(), out);
    size_t kept = start;
    for (size_t k = start; k < out.size(); ++k) {
        Match& m = out[k];
        const std::u32string_view token = token_of(m, pw);
        if (token.size() < 3 || std::none_of(token.begin(), token.end(), cyrillic::is_layout_letter))
            continue;
        if (m.dictionary == Dictionary::passwords && cyrillic::is_layout_password(m.rank))
            m.dictionary = Dictionary::layout_passwords;
        else
            m.pattern = Pattern::layout;
        if (k != kept) out[kept] = std::move(m);
        ++kept;
    }
    out.resize(kept);
}

DictionaryEntry dictionary_entry(std::string_view word) {
    const WordIndex& x = english_index();
    const size_t w = x.find(reinterpret_cast<const uint8_t*>(word.data()), word.size());
    if (w == x.size()) return {};
    return {x.dictionary(w), x.rank(w)};
}

}  // namespace ravn::zxcvbn
