/*
 * Turns a brand request into candidate names. read_form types the request, split_keywords yields
 * the Latin and as-typed keyword lists, and CandidateMaker::next chooses a generator for each
 * candidate by word count, script and style. When wants_blends says so, ranked_blends supplies a
 * weighted random order of keyword blends instead, and accept then filters every candidate by
 * length, repeats and the word filter. Every random choice goes through the caller's RandomSource,
 * so a fixed seed reproduces the same draws and names. each_invented and each_compound walk the
 * whole invented and compound spaces in a fixed order rather than sampling them.
 */
#include "brand/rules.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_set>

#include "base/json.h"
#include "brand/blend.h"
#include "brand/brand.h"
#include "brand/phrase.h"
#include "brand/words.h"
#include "text/filter.h"
#include "text/scripts.h"
#include "text/utf8.h"
#include "text/wordlists.h"

namespace ravn::brand {

namespace {

// A uniform draw of one entry, converted to std::string; the index comes from random_below with
// the list's length, so reordering a list changes which word a seed yields.
template <typename T, size_t N>
std::string pick(RandomSource& rng, const T (&list)[N]) {
    return std::string(list[random_below(rng, N)]);
}
template <typename T, size_t N>
std::string pick(RandomSource& rng, const std::array<T, N>& list) {
    return std::string(list[random_below(rng, N)]);
}
// An even-odds draw; every two-way split below uses it, so it consumes exactly one draw from rng.
bool coin(RandomSource& rng) { return random_bool(rng, 0.5); }

// The ASCII vowels, y included, in either case; keyword_stem trims these from the end of a
// keyword.
bool strippable_tail(char c) {
    switch (c) {
        case 'a': case 'e': case 'i': case 'o': case 'u': case 'y':
        case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y': return true;
        default: return false;
    }
}

// Half the time an adjective from kPhraseAdjectives, otherwise a colour word, each drawn uniformly
// from its list.
std::string adjective_or_colour(RandomSource& rng) {
    return coin(rng) ? pick(rng, kPhraseAdjectives) : pick(rng, kColourWords);
}

}  // namespace

// Unrecognised text falls back to a default: an unknown style becomes mixed, and an unknown lang
// becomes en.
Form read_form(const Request& r) {
    Form f;
    f.keywords = r.text("keywords");
    const std::string& style = r.text("style");
    f.style = style == "invented" ? Style::invented
              : style == "compound" ? Style::compound
              : style == "keyword"  ? Style::keyword
              : style == "blend"    ? Style::blend
                                    : Style::mixed;
    f.count = r.u32("count");
    f.max_length = r.u32("max_length");
    f.cyr_look = parse_script(r.text("script")) == Script::cyr_look;
    f.no_repeat = r.flag("no_repeat");
    f.words = r.u32("words");
    const std::string& lang = r.text("lang");
    f.lang = lang == "uk" ? Lang::uk : lang == "ru" ? Lang::ru : Lang::en;
    f.joined = r.flag("joined");
    f.filter = r.flag("filter");
    return f;
}

// Splits on commas and Unicode white space; runs of separators yield no empty pieces, so "кава,,
// море" gives two pieces. The Latin list is filtered by its transliterated length, and the phrase
// list by its typed length, so the two can differ in size.
Keywords split_keywords(std::string_view text, Lang lang) {
    Keywords kw;
    std::vector<std::string> pieces;
    std::string piece;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t c = utf8_next(text, i);
        if (c == U',' || is_white_space(c)) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            // Copies the whole UTF-8 sequence of the character, from where it started to where
            // utf8_next left i.
            piece.append(text.substr(at, i - at));
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));

    for (const auto& p : pieces) {
        std::string latin = transliterate(p);
        if (utf8_length(latin) >= 2) kw.latin.push_back(capitalise(latin));
    }
    // For English the phrase list is the capitalised Latin list, so a Cyrillic keyword appears
    // transliterated in English phrases.
    if (lang == Lang::en) {
        kw.phrase = kw.latin;
    } else {
        for (auto& p : pieces)
            if (utf8_length(p) >= 2) kw.phrase.push_back(p);
    }
    return kw;
}

// "first" is cleared after the first character whether or not it is a letter, so "1abc" stays
// "1abc" and "hELLO" becomes "Hello".
std::string capitalise(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool first = true;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // ASCII bytes are handled inline; anything else is decoded and re-encoded with to_upper or
        // to_lower.
        if (b < 0x80) {  // ASCII: no table lookups
            ++i;
            char c = static_cast<char>(b);
            if (first && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (!first && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            out += c;
        } else {
            const char32_t c = utf8_next(s, i);
            utf8_append(out, first ? to_upper(c) : to_lower(c));
        }
        first = false;
    }
    return out;
}

std::string fold(std::string_view s) {
    // Written through a pointer (this runs on every candidate) into room for the worst
    // case: a malformed byte becomes U+FFFD, three bytes (a small letter takes at most one
    // and a half times the bytes of its capital).
    std::string out(3 * s.size(), '\0');
    char* o = out.data();
    // ASCII is lowered by adding 32 to A–Z; other bytes are decoded, so a malformed sequence is
    // written as whatever utf8_next returns.
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            *o++ = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++i;
            continue;
        }
        char32_t c = utf8_next(s, i);
        // The Cyrillic capitals of Ukrainian and Russian names map by offset; everything
        // else goes through the full table.
        if (c >= 0x410 && c <= 0x42F)
            c += 0x20;
        else if (c >= 0x400 && c <= 0x40F)
            c += 0x50;
        else if (c < 0x430 || c > 0x45F)
            c = to_lower(c);
        // utf8_put writes the encoding at o and returns the position after it; the buffer is then
        // shrunk to the bytes actually written.
        o = utf8_put(o, c);
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

// max_length counts characters (code points), not bytes, and 0 turns that check off; the three
// checks run in the order max_length, no_repeat, filter.
bool accept(const Form& form, std::string_view name) {
    if (form.max_length > 0 && utf8_length(name) > form.max_length) return false;
    if (form.no_repeat && has_adjacent_repeat(name)) return false;
    if (form.filter && !is_clean(name)) return false;
    return true;
}

// Word count 0 always asks for blends. Otherwise blends come only with single-word, non-look-alike
// forms whose style is blend, or mixed with at least two Latin keywords, e.g. "Coffee Tea" with
// style mixed.
bool wants_blends(const Form& form, const Keywords& kw) {
    if (form.words == 0) return true;
    if (form.words != 1 || form.cyr_look) return false;
    return form.style == Style::blend || (form.style == Style::mixed && kw.latin.size() >= 2);
}

// With an empty blend list this is false, so a words-0 or blend-style form whose keywords give no
// blends still falls back to CandidateMaker.
bool blend_only(const Form& form, const std::vector<std::string>& blends) {
    return !blends.empty() && (form.words == 0 || form.style == Style::blend);
}

std::vector<std::string> ranked_blends(const std::vector<std::string>& latin, RandomSource& rng) {
    // blend() lists its names in ascending byte order already.
    const std::vector<Blend> blends = blend(latin);
    struct Keyed {
        double key;
        size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(blends.size());
    for (size_t i = 0; i < blends.size(); ++i) {
        // A weighted random order: key = ln(u) / score^1.5, largest first, so that a name
        // of weight score^1.5 leads with that share of the chance.
        const double u = std::max(static_cast<double>(rng.next_u64() >> 11) * 0x1p-53, 1e-12);
        keyed.push_back({std::log(u) / std::pow(blends[i].score, 1.5), i});
    }
    // Keys are negative, and a higher score divides ln(u) by more, pulling the key towards zero
    // and so towards the front. stable_sort keeps blend()'s byte order among equal keys, so the
    // result depends only on the blends and the draws.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
    // The first of equal names stays; a set, as five keywords make thousands of blends.
    std::vector<std::string> out;
    out.reserve(keyed.size());
    std::unordered_set<std::string> seen;
    seen.reserve(keyed.size());
    for (const auto& k : keyed) {
        // Deduplication happens after capitalising, because two blends that differ only in case
        // give the same name; the first in ranked order is the one kept.
        std::string name = capitalise(blends[k.index].name);
        if (seen.insert(name).second) out.push_back(std::move(name));
    }
    return out;
}

// One upper-case, pronounceable, letters-only request in the cyr_look script with the filter on;
// only the length varies between the class tables.
LookAlikeWords::LookAlikeWords() {
    request_.charset = "letters";
    request_.custom.clear();
    request_.pronounceable = true;
    request_.letter_case = "upper";
    request_.digit_tail = -1;
    request_.script = "cyr_look";
    request_.no_repeat = false;
    request_.filter = true;
    // Class tables are made once, for lengths 3, 5, 6 and 7, the lengths look_alike_name asks for.
    auto classes = [this](uint32_t length) {
        WordRequest r = request_;
        r.length = length;
        return make_word_classes(r);
    };
    classes3_ = classes(3);
    classes5_ = classes(5);
    classes6_ = classes(6);
    classes7_ = classes(7);
}

std::string LookAlikeWords::word(uint32_t length, RandomSource& rng) const {
    WordRequest r = request_;
    r.length = length;
    // Lengths 3, 5 and 6 use their own tables, and every other length uses the length-7 table.
    const WordClasses& c = length == 3 ? classes3_ : length == 5 ? classes5_ : length == 6 ? classes6_ : classes7_;
    return make_word(r, c, rng);
}

// Redraws until the text is longer than 3 bytes, the same threshold each_invented applies with its
// at-least-4 test.
std::string invented_name(RandomSource& rng) {
    for (;;) {
        std::string s = pick(rng, kStartSyllables);
        if (coin(rng)) s += pick(rng, kMiddleSyllables);
        s += pick(rng, kEndSyllables);
        if (s.size() > 3) return capitalise(s);
    }
}

// Three shapes with equal odds: adjective + noun, noun + suffix, prefix + noun, the same shapes
// each_compound lists.
std::string compound_name(RandomSource& rng) {
    switch (random_below(rng, 3)) {
        case 0: {
            std::string adj = pick(rng, kAdjectives);
            return adj + pick(rng, kNouns);
        }
        case 1: {
            std::string noun = pick(rng, kNouns);
            return noun + pick(rng, kSuffixes);
        }
        default: {
            std::string prefix = pick(rng, kPrefixes);
            return prefix + pick(rng, kNouns);
        }
    }
}

// Strips trailing vowels and y, but keeps the whole keyword when 2 or fewer characters would be
// left: "Coffee" becomes "Coff", while "Aye" stays "Aye".
std::string keyword_stem(std::string_view k) {
    size_t end = k.size();
    while (end > 0 && strippable_tail(k[end - 1])) --end;
    return std::string(end <= 2 ? k : k.substr(0, end));
}

// The first half of the code points, at least 3 and at most all of them: "Coffee" (6) gives "Cof",
// "Ab" gives "Ab".
std::string keyword_head(std::string_view k) {
    const std::u32string c = utf8_decode(k);
    const size_t n = std::max<size_t>(3, c.size() / 2);
    return utf8_encode(std::u32string_view(c).substr(0, std::min(n, c.size())));
}

// Draws a keyword and then one of seven forms; with a single keyword, the two-keyword form 5 is
// replaced by the head form. Expects a non-empty list; next checks for that before calling.
std::string keyword_name(const std::vector<std::string>& latin, RandomSource& rng) {
    const std::string& k = latin[random_below(rng, static_cast<uint32_t>(latin.size()))];
    uint32_t form = random_below(rng, 7);
    if (form == 5 && latin.size() < 2) form = 6;
    switch (form) {
        case 0: return k + pick(rng, kSuffixes);
        case 1: return pick(rng, kPrefixes) + k;
        // capitalise lower-cases everything after the first letter, so "Coff" + "ify" gives
        // "Coffify".
        case 2: return capitalise(keyword_stem(k) + pick(rng, kShortEndings));
        case 3: return pick(rng, kAdjectives) + k;
        case 4: return k + pick(rng, kNouns);
        case 5: {
            // Two different indexes, so the same list entry is never joined to itself, though
            // duplicate keywords can still give "CoffeeCoffee".
            const auto two = sample_distinct(rng, static_cast<uint32_t>(latin.size()), 2);
            return latin[two[0]] + latin[two[1]];
        }
        default: return capitalise(keyword_head(k) + pick(rng, kShortEndings));
    }
}

// Three cases with equal odds: a generated word of 5 to 7 letters, two look-alike words, or a
// look-alike word followed by a 3-letter generated one.
std::string look_alike_name(const LookAlikeWords& words, RandomSource& rng) {
    switch (random_below(rng, 3)) {
        case 0: return words.word(static_cast<uint32_t>(random_in(rng, 5, 7)), rng);
        case 1: {
            std::string a = pick(rng, kLookAlikeWords);
            return a + pick(rng, kLookAlikeWords);
        }
        default: {
            std::string a = pick(rng, kLookAlikeWords);
            return a + words.word(3, rng);
        }
    }
}

std::string english_phrase(const std::vector<std::string>& phrase, unsigned w, bool joined,
                           RandomSource& rng) {
    std::vector<std::string> words;
    const bool has_k = !phrase.empty();
    // The keyword is drawn before any shape, so with keywords present every phrase draws one, even
    // though each shape uses it once.
    const std::string k = has_k ? capitalise(phrase[random_below(rng, static_cast<uint32_t>(phrase.size()))]) : "";
    // Two words without keywords: an adjective or colour, then a phrase noun with odds 2/3 or a
    // company word with odds 1/3.
    if (w < 3 && !has_k) {
        const uint32_t r = random_below(rng, 3);
        words.push_back(adjective_or_colour(rng));
        words.push_back(r <= 1 ? pick(rng, kPhraseNouns) : pick(rng, kCompanyWords));
    } else if (w < 3) {
        switch (random_below(rng, 3)) {
            case 0: words = {adjective_or_colour(rng), k}; break;
            case 1: words = {k, pick(rng, kCompanyWords)}; break;
            default: words = {k, pick(rng, kPhraseNouns)}; break;
        }
    } else if (!has_k) {
        const uint32_t r = random_below(rng, 5);
        if (r <= 1) {
            words.push_back(pick(rng, kPhraseAdjectives));
            words.push_back(pick(rng, kColourWords));
            words.push_back(pick(rng, kPhraseNouns));
        } else if (r == 2) {
            words.push_back(adjective_or_colour(rng));
            words.push_back(pick(rng, kPhraseNouns));
            words.push_back(pick(rng, kCompanyWords));
        } else if (r == 3) {
            words = {pick(rng, kPlaceWords), "of", pick(rng, kThemeWords)};
        } else {
            // Two different nouns, so "X & X" cannot occur.
            const auto two = sample_distinct(rng, std::size(kPhraseNouns), 2);
            words = {std::string(kPhraseNouns[two[0]]), "&", std::string(kPhraseNouns[two[1]])};
        }
    } else {
        switch (random_below(rng, 4)) {
            case 0: {
                std::string a = adjective_or_colour(rng);
                words = {a, k, pick(rng, kCompanyWords)};
                break;
            }
            case 1: words = {pick(rng, kPlaceWords), "of", k}; break;
            case 2: words = {k, "&", pick(rng, kPhraseNouns)}; break;
            default: {
                std::string a = pick(rng, kPhraseAdjectives);
                words = {a, pick(rng, kColourWords), k};
                break;
            }
        }
    }

    // Joined mode capitalises each word and turns "&" into "And": House, of, Ideas gives
    // "HouseOfIdeas". Otherwise the words are joined with single spaces, as they stand.
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (!joined) {
            if (i > 0) out += ' ';
            out += words[i];
        } else {
            out += words[i] == "&" ? std::string("And") : capitalise(words[i]);
        }
    }
    return out;
}

// Stores references, so the Form and Keywords passed in must outlive the maker.
CandidateMaker::CandidateMaker(const Form& form, const Keywords& kw) : form_(form), kw_(kw) {
    if (form.words >= 2 && form.lang != Lang::en)
        phrases_.emplace(form.lang == Lang::uk ? PhraseLang::uk : PhraseLang::ru);
    // Look-alike tables are built only for one-word forms in the cyr_look script, the only case
    // next uses them.
    if (form.words == 1 && form.cyr_look) look_alike_.emplace();
}

std::string CandidateMaker::next(RandomSource& rng) const {
    const Form& form = form_;
    if (form.words >= 2) {
        // Any word count above 2 builds three words, so words = 5 gives the same phrases as 3.
        const unsigned w = form.words == 2 ? 2 : 3;
        // Uses the as-typed phrase keywords, so Ukrainian and Russian phrases keep Cyrillic
        // keywords.
        if (phrases_) return phrases_->build(rng, kw_.phrase, w);
        return english_phrase(kw_.phrase, w, form.joined, rng);
    }
    if (look_alike_) return look_alike_name(*look_alike_, rng);
    // Invented or compound with even odds; this is the fallback when there are no Latin keywords.
    auto invented_or_compound = [&] { return coin(rng) ? invented_name(rng) : compound_name(rng); };
    switch (form.style) {
        case Style::invented: return invented_name(rng);
        case Style::compound: return compound_name(rng);
        case Style::keyword:
            return kw_.latin.empty() ? invented_or_compound() : keyword_name(kw_.latin, rng);
        default:
            if (kw_.latin.empty()) return invented_or_compound();
            // Mixed style: 60% keyword names, and 20% each invented and compound.
            return random_bool(rng, 0.6) ? keyword_name(kw_.latin, rng) : invented_or_compound();
    }
}

// 44 starts × 17 middles (none or one of 16) × 23 ends = 17204 texts, of which those under 4 bytes
// are skipped, matching invented_name's redraw rule.
void each_invented(const std::function<void(const std::string&)>& visit) {
    std::string s;
    for (auto start : kStartSyllables) {
        for (size_t m = 0; m <= std::size(kMiddleSyllables); ++m) {
            for (auto end : kEndSyllables) {
                s.assign(start);
                if (m > 0) s += kMiddleSyllables[m - 1];
                s += end;
                // Capitalising lower-cases the joins, so "Zen" + "ta" + "ra" is visited as
                // "Zentara".
                if (s.size() >= 4) visit(capitalise(s));
            }
        }
    }
}

// For each noun: every adjective + noun, every prefix + noun, and every noun + suffix. The texts
// are passed as joined, reusing one buffer, so visit must copy a text to keep it.
void each_compound(const std::function<void(const std::string&)>& visit) {
    std::string s;
    for (auto noun : kNouns) {
        for (auto adj : kAdjectives) visit(s.assign(adj).append(noun));
        for (auto prefix : kPrefixes) visit(s.assign(prefix).append(noun));
        for (auto suffix : kSuffixes) visit(s.assign(noun).append(suffix));
    }
}

}  // namespace ravn::brand
