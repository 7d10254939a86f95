/*
 * Builds the three passphrase word lists and generates passphrases from them. English words are
 * taken from the estimator's space-separated ranked words at LEB128-coded places, joined by
 * front-coded extra words and sorted. Ukrainian and Russian words are taken the same way from the
 * Cyrillic front-coded word table and sorted by alphabet position. passphrase_words decodes all
 * three once, into a function-local static. gen_passphrases reads the request, draws words from a
 * list, optionally transliterates, capitalizes and adds a digit, and writes the JSON answer.
 */
#include "password/passphrase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "cyrillic_tables.h"
#include "passphrase_lists.h"
#include "text/scripts.h"
#include "text/utf8.h"
#include "zxcvbn_tables.h"

namespace ravn {

namespace {

namespace data = passphrase_data;

constexpr size_t kMaxSeparator = 3;  // characters
constexpr uint8_t kFrontBase = 64;   // the generator's FRONT_BASE
constexpr std::u32string_view kEnglishAlphabet = U"-abcdefghijklmnopqrstuvwxyz";

// Reads the LEB128 gaps of a list's known words: calls take(place) for each place, ascending.
template <class Take>
void each_place(std::string_view gaps, Take take) {
    uint32_t place = 0;
    bool first = true;
    for (size_t p = 0; p < gaps.size();) {
        uint32_t gap = 0;
        for (int shift = 0;; shift += 7) {
            const auto b = static_cast<uint8_t>(gaps[p++]);
            gap |= uint32_t(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        // The first gap is the place itself; each later gap counts the words skipped, so places
        // strictly ascend. Example: gaps 3, 0, 2 give places 3, 4, 7.
        place = first ? gap : place + 1 + gap;
        first = false;
        take(place);
    }
}

// The written-out words of a list: front-coded over an alphabet (the generator's frontCoded),
// as UTF-8. These are the words the strength check's dictionaries do not hold.
template <size_t N>
std::vector<std::string> written_out(const char (&coded)[N], std::u32string_view alphabet) {
    std::vector<std::string> out;
    std::u32string word;
    // p + 1 < N stops before the array's terminating NUL.
    for (size_t p = 0; p + 1 < N;) {
        // A byte at or above kFrontBase drops (byte - kFrontBase) characters from the previous
        // word. The bytes below it that follow are letters, 1-based into the alphabet. Example:
        // after "able", byte 66 keeps "ab", and then the letters are appended.
        word.resize(word.size() - (static_cast<uint8_t>(coded[p++]) - kFrontBase));
        while (p + 1 < N && static_cast<uint8_t>(coded[p]) < kFrontBase)
            word.push_back(alphabet[static_cast<uint8_t>(coded[p++]) - 1]);
        out.push_back(utf8_encode(word));
    }
    return out;
}

std::vector<std::string> english_list() {
    std::vector<std::string> words;
    words.reserve(data::kListSize);
    // The known words by their places among the estimator's English words (space-terminated).
    std::vector<uint32_t> places;
    // The size minus one leaves out the literal's terminating NUL.
    each_place({data::kEnKnown, sizeof data::kEnKnown - 1}, [&](uint32_t k) { places.push_back(k); });
    const std::string_view ranked(zxcvbn_data::kRankedWords, sizeof zxcvbn_data::kRankedWords - 1);
    size_t at = 0, next = 0;
    // A single pass over the ranked words, so places must ascend. It stops as soon as every place
    // is matched.
    for (uint32_t k = 0; next < places.size() && at < ranked.size(); ++k) {
        const size_t end = ranked.find(' ', at);
        if (k == places[next]) {
            words.emplace_back(ranked.substr(at, end - at));
            ++next;
        }
        at = end + 1;
    }
    const auto others = written_out(data::kEnOthers, kEnglishAlphabet);
    words.insert(words.end(), others.begin(), others.end());
    // Plain std::string comparison, so the order is by UTF-8 bytes.
    std::sort(words.begin(), words.end());
    return words;
}

std::vector<std::string> cyrillic_list(std::string_view known, const std::vector<std::string>& others,
                                       std::u32string_view alphabet) {
    namespace cy = cyrillic_data;
    std::vector<std::u32string> words;
    words.reserve(data::kListSize);
    std::vector<uint32_t> places;
    each_place(known, [&](uint32_t k) { places.push_back(k); });
    // The estimator's Russian and Ukrainian words, front-coded over its letter codes.
    std::u32string word;
    size_t next = 0;
    // Every word is decoded, matched or not, because each front-coded word is built on the one
    // before it.
    for (size_t p = 0, k = 0; p < cy::kWordBytes && next < places.size(); ++k) {
        word.resize(word.size() - (static_cast<uint8_t>(cy::kWords[p++]) - cy::kPrefixBase));
        while (p < cy::kWordBytes && static_cast<uint8_t>(cy::kWords[p]) < cy::kPrefixBase)
            word.push_back(cy::kLetters[static_cast<uint8_t>(cy::kWords[p++]) - 1]);
        if (k == places[next]) {
            words.push_back(word);
            ++next;
        }
    }
    for (const auto& w : others) words.push_back(utf8_decode(w));
    // Alphabet order: by each letter's place in the alphabet, a shorter word first. The table
    // spans U+0430 .. U+049F, so that it holds ґ (U+0491); a letter outside it comes first.
    constexpr char32_t kFirst = 0x430;
    // Maps a code point minus U+0430 to its 1-based position in the list's alphabet. A 0 means a
    // letter outside the alphabet, and such letters sort before all others.
    std::array<uint8_t, 0x70> order{};
    const auto place = [&](char32_t c) -> uint8_t {
        return c >= kFirst && c - kFirst < order.size() ? order[c - kFirst] : 0;
    };
    for (size_t k = 0; k < alphabet.size(); ++k)
        if (alphabet[k] >= kFirst && alphabet[k] - kFirst < order.size())
            order[alphabet[k] - kFirst] = static_cast<uint8_t>(k + 1);
    // lexicographical_compare puts a word that is a proper prefix of another first.
    std::sort(words.begin(), words.end(), [&](const std::u32string& a, const std::u32string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](char32_t x, char32_t y) { return place(x) < place(y); });
    });
    std::vector<std::string> out;
    out.reserve(words.size());
    for (const auto& w : words) out.push_back(utf8_encode(w));
    return out;
}

uint32_t list_index(PassphraseList list) { return static_cast<uint32_t>(list); }

std::string capitalized(std::string_view word) {
    std::u32string w = utf8_decode(word);
    // Only the first code point is changed; an empty word stays empty.
    if (!w.empty()) w[0] = to_upper(w[0]);
    return utf8_encode(w);
}

}  // namespace

PassphraseList parse_passphrase_list(std::string_view lang) {
    if (lang == "uk") return PassphraseList::uk;
    if (lang == "ru") return PassphraseList::ru;
    return PassphraseList::en;
}

std::span<const std::string> passphrase_words(PassphraseList list) {
    // The index order en, uk, ru must match the enum values that list_index returns. Static
    // initialization runs once, even across threads.
    static const std::array<std::vector<std::string>, 3> lists = {
        english_list(),
        cyrillic_list({data::kUkKnown, sizeof data::kUkKnown - 1}, written_out(data::kUkOthers, data::kUkAlphabet), data::kUkAlphabet),
        cyrillic_list({data::kRuKnown, sizeof data::kRuKnown - 1}, written_out(data::kRuOthers, data::kRuAlphabet), data::kRuAlphabet),
    };
    return lists[list_index(list)];
}

std::span<const std::string> passphrase_unlisted_words(bool cyrillic) {
    static const std::vector<std::string> english = written_out(data::kEnOthers, kEnglishAlphabet);
    static const std::vector<std::string> both = [] {
        std::vector<std::string> all = written_out(data::kUkOthers, data::kUkAlphabet),
                                 ru = written_out(data::kRuOthers, data::kRuAlphabet);
        all.insert(all.end(), ru.begin(), ru.end());
        std::sort(all.begin(), all.end());
        // unique after sort keeps a word found in both Cyrillic lists only once.
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return cyrillic ? std::span<const std::string>(both) : std::span<const std::string>(english);
}

uint32_t passphrase_list_size() { return data::kListSize; }

std::string passphrase_latin(PassphraseList list, std::string_view word) {
    if (list == PassphraseList::en) return std::string(word);
    // true selects the Ukrainian rules, false the Russian ones.
    return transliterate_as(word, list == PassphraseList::uk);
}

std::string gen_passphrases(const Request& req, RandomSource& random) {
    const uint32_t count = req.u32("count");
    const uint32_t n = req.u32("words");
    const PassphraseList list = parse_passphrase_list(req.text("lang"));
    std::u32string separator = utf8_decode(req.text("separator"));
    // Cuts by code points, not bytes, so a multi-byte character is never split.
    if (separator.size() > kMaxSeparator) separator.resize(kMaxSeparator);
    const std::string sep = utf8_encode(separator);
    const bool capitalize = req.flag("capitalize"), digit = req.flag("digit");
    const bool latin = req.flag("latin") && list != PassphraseList::en;
    const std::span<const std::string> words = passphrase_words(list);

    // Example: 6 words give 6 × log2(7776) ≈ 77.55 bits. The digit adds log2(60) ≈ 5.91 bits for
    // its value and place.
    double entropy = n * std::log2(static_cast<double>(words.size()));
    if (digit) entropy += std::log2(10.0 * n);

    JsonWriter w;
    w.begin_array();
    // Reused for every passphrase; each entry is overwritten in every round.
    std::vector<std::string> drawn(n);
    for (uint32_t i = 0; i < count; ++i) {
        for (auto& word : drawn) {
            word = *choose(random, words);
            // Transliterating first lets capitalization apply to the Latin letter.
            if (latin) word = passphrase_latin(list, word);
            if (capitalize) word = capitalized(word);
        }
        if (digit) {
            // The digit is added after transliteration and capitals, to one word. That word also
            // appears with the digit in the "words" array.
            const uint32_t at = random_below(random, n);
            drawn[at].push_back(static_cast<char>('0' + random_below(random, 10)));
        }
        std::string value;
        for (uint32_t k = 0; k < n; ++k) {
            if (k) value += sep;
            value += drawn[k];
        }
        // Every passphrase reports the same entropy, since it depends only on the list size, n and
        // digit.
        w.begin_object().key("value").value(value).key("entropy").value(entropy).key("words").begin_array();
        for (const auto& word : drawn) w.value(word);
        w.end_array().end_object();
    }
    w.end_array();
    return w.take();
}

}  // namespace ravn
