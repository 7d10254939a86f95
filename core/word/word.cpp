/*
 * Makes the random words of gen_words. A request is read into a WordRequest and turned once into
 * WordClasses: a letter pool filtered by script and case, then the character set split into
 * vowels, consonants, soft consonants and non-letters. Each word then takes one of three paths: a
 * pick from the look-alike list plus a digit tail, a consonant-vowel pattern, or independent draws
 * from the set. apply_case sets the letter case of the last two, and generate_word wraps make_word
 * in the no_repeat and filter retries. The classes are only read after they are built, so one
 * WordClasses serves every word of a request, and every draw goes through the caller's
 * RandomSource.
 */
#include "word/word.h"

#include <algorithm>
#include <cassert>
#include <span>

#include "base/json.h"
#include "text/filter.h"
#include "text/utf8.h"
#include "text/wordlists.h"

namespace ravn {

namespace {

// These bounds keep generate_word finite even when no word can pass, for example a one-character
// custom set under no_repeat, or a set whose every word is blocked.
constexpr int kNoRepeatRetries = 200;
constexpr int kFilterRetries = 50;

// Used only in strict mode. There, c, j, q, w, x and y are letters but neither vowels nor
// consonants, so they can appear in free strings but never in pronounceable words.
constexpr std::u32string_view kStrictConsonants = U"bdfghklmnprstvz";
// The second consonant of a pair is drawn from these when the set has any.
constexpr std::u32string_view kSoftSmall = U"nrlstdk";

// Letters beyond ASCII are decided by is_alpha; anything else, digits and punctuation included,
// ends up in the "others" class.
bool is_letter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x80 && is_alpha(c));
}

bool in(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Relaxed mode compares in lower case and counts y as a vowel, so a custom set holding capitals
// still has vowels.
bool is_relaxed_vowel(char32_t c) { return in(U"aeiouy", to_lower(c)); }

// Sorting and removing duplicates here gives WordClasses its ordering rule; the class lists are
// filled by walking the set in order, so they inherit it.
void sort_unique(std::u32string& s) {
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
}

// Draws uniformly from the list. Every caller passes a non-empty one: the set is never empty,
// make_pronounceable runs only when vowels and consonants exist, soft is tested before use, and
// others is drawn from only when d > 0, which needs others non-empty.
char32_t pick(RandomSource& random, const std::u32string& list) {
    return list[random_below(random, static_cast<uint32_t>(list.size()))];
}

// Full case mappings: the few characters whose upper- or lower-case form is more than one
// character (SpecialCasing.txt, the unconditional entries outside Greek and Armenian);
// every other character takes its simple mapping.
void append_upper(std::u32string& out, char32_t c) {
    switch (c) {
        case U'ß':
            out += U"SS";
            return;
        case U'ŉ':
            out += U"ʼN";
            return;
        case U'ǰ':
            out += U"J\u030C";
            return;
        case U'ẖ':
            out += U"H\u0331";
            return;
        case U'ẗ':
            out += U"T\u0308";
            return;
        case U'ẘ':
            out += U"W\u030A";
            return;
        case U'ẙ':
            out += U"Y\u030A";
            return;
        case U'ẚ':
            out += U"A\u02BE";
            return;
        case U'ﬀ':
            out += U"FF";
            return;
        case U'ﬁ':
            out += U"FI";
            return;
        case U'ﬂ':
            out += U"FL";
            return;
        case U'ﬃ':
            out += U"FFI";
            return;
        case U'ﬄ':
            out += U"FFL";
            return;
        case U'ﬅ':
        case U'ﬆ':
            out += U"ST";
            return;
        default:
            out.push_back(to_upper(c));
    }
}

// İ is the only character given a two-character lower form; the combining dot above keeps it
// distinct from a plain i.
void append_lower(std::u32string& out, char32_t c) {
    if (c == U'İ') {
        out += U"i\u0307";
        return;
    }
    out.push_back(to_lower(c));
}

// The case options apply to the whole word; "mixed" draws once per character.
std::string apply_case(const std::u32string& word, std::string_view letter_case,
                       RandomSource& random) {
    // The extra room covers a few expansions such as ß becoming SS; longer growth simply
    // reallocates.
    std::u32string out;
    out.reserve(word.size() + 2);
    if (letter_case == "upper") {
        for (char32_t c : word) append_upper(out, c);
    } else if (letter_case == "lower") {
        for (char32_t c : word) append_lower(out, c);
    } else if (letter_case == "mixed") {
        for (char32_t c : word) {
            // Each character has an even chance of being lower-cased with the full mapping or
            // upper-cased. The upper case only changes ASCII a-z, so any other character keeps the
            // form it was drawn in.
            if (random_bool(random, 0.5))
                append_lower(out, c);
            else
                out.push_back(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    } else if (!word.empty()) {
        // The default, "capital": only the first character gets the full upper mapping and the
        // rest stay as drawn, so the pool letters of "kalem" give "Kalem".
        append_upper(out, word[0]);
        out.append(word, 1);
    }
    return utf8_encode(out);
}

std::string make_look_alike_word(const WordRequest& request, const WordClasses& classes,
                                 RandomSource& random) {
    // A limit of at least 2 lets a length-1 request still find short words. When nothing fits the
    // length, or no_repeat rejects every candidate, the whole list is used regardless of length.
    const size_t limit = std::max<size_t>(classes.length, 2);
    std::vector<std::string_view> fits;
    for (std::string_view w : kLookAlikeWords)
        if (w.size() <= limit && !(request.no_repeat && has_adjacent_repeat(w))) fits.push_back(w);
    std::span<const std::string_view> list =
        fits.empty() ? std::span<const std::string_view>(kLookAlikeWords) : std::span(fits);
    std::string word(*choose(random, list));
    if (request.letter_case == "lower") {
        std::string small = to_lower_utf8(word);
        // Only a c e i o p x still look Cyrillic in small letters (KOT must stay KOT).
        if (small.find_first_not_of("aceiopx") == std::string::npos) word = small;
    }
    // At most as many digits as the longest word has characters: an unbounded tail would let
    // one request ask for gigabytes (100 words of 2^31 digits).
    const int32_t tail = std::min<int32_t>(request.digit_tail, kMaxWordLength);
    // A negative digit_tail adds no digits here, unlike make_pronounceable, where a negative tail
    // means an automatic count.
    for (int32_t i = 0; i < tail; ++i)
        word.push_back(static_cast<char>('0' + random_below(random, 10)));
    return word;
}

// Consonant-vowel letters followed by d characters of the "others" class.
std::u32string make_pronounceable(const WordClasses& k, RandomSource& random, int32_t tail) {
    // d is the number of trailing non-letters. With n = 6 and tail -1 it comes from
    // random_in(random, 0, 2). With tail 9 it is min(4, 9) = 4, so at least two letters always
    // remain.
    const uint32_t n = k.length;
    uint32_t d = 0;
    if (!k.others.empty() && n >= 3) {
        d = tail < 0 ? static_cast<uint32_t>(random_in(random, 0, std::min<uint32_t>(n / 3, 2)))
                     : std::min<uint32_t>(n - 2, static_cast<uint32_t>(tail));
    }
    const uint32_t letters = n - d;
    std::u32string word;
    word.reserve(n);
    // The first letter is a vowel with probability 0.3.
    bool vowel = random_bool(random, 0.3);
    uint32_t run = 0;  // consonants in a row ending at the previous character
    // Trace for 5 letters starting on a consonant: i=1 is forced to a vowel. i=2 follows a vowel,
    // so it is a consonant. At i=3, run is 1 and this is not the last letter, so it is a vowel 88%
    // of the time. At i=4, a consonant before it forces a vowel, so the word never ends in a
    // consonant pair.
    for (uint32_t i = 0; i < letters; ++i) {
        if (i > 0) {
            if (vowel) {
                vowel = false;
            } else if (i == 1 || i == letters - 1 || run >= 2) {
                vowel = true;  // no pair after the first letter, at the end, or of three
            } else {
                vowel = !random_bool(random, 0.12);
            }
        }
        if (vowel) {
            word.push_back(pick(random, k.vowels));
            run = 0;
        } else {
            // Only the second consonant of a pair comes from the soft list; a third consonant is
            // never drawn, because run >= 2 forces a vowel.
            bool second = run == 1;
            word.push_back(pick(random, second && !k.soft.empty() ? k.soft : k.consonants));
            ++run;
        }
    }
    // Non-letters are appended after all the letters, so they only ever form a tail.
    for (uint32_t i = 0; i < d; ++i) word.push_back(pick(random, k.others));
    return word;
}

}  // namespace

// Each key is read by its name in kWordRequest; the request key "case" becomes letter_case.
WordRequest word_request(const Request& r) {
    WordRequest w;
    w.length = r.u32("length");
    w.count = r.u32("count");
    w.charset = r.text("charset");
    w.custom = r.text("custom");
    w.pronounceable = r.flag("pronounceable");
    w.letter_case = r.text("case");
    w.digit_tail = r.i32("digit_tail");
    w.script = r.text("script");
    w.no_repeat = r.flag("no_repeat");
    w.filter = r.flag("filter");
    return w;
}

WordClasses make_word_classes(const WordRequest& request) {
    WordClasses k;
    // The range in kWordRequest meets this for gen_words; a caller filling a WordRequest by hand
    // must keep length within 1..kMaxWordLength itself.
    assert(request.length >= 1 && request.length <= kMaxWordLength);
    k.length = request.length;
    k.look_alike = request.charset == "cyr_words";
    const Script script = parse_script(request.script);
    const std::string_view letter_case = request.letter_case;

    // Letters a-z whose form(s) under the case option pass the script test.
    std::u32string pool;
    for (char32_t c = 'a'; c <= 'z'; ++c) {
        char32_t upper = c - 'a' + 'A';
        // "capital" and "mixed" can produce both forms of a letter, so both must pass the script
        // test; "upper" and "lower" test only the form they produce.
        bool ok = letter_case == "upper" ? script_allows(script, upper)
                  : letter_case == "lower"
                      ? script_allows(script, c)
                      : script_allows(script, c) && script_allows(script, upper);
        if (ok) pool.push_back(c);
    }

    const std::string_view charset = request.charset;
    if (charset == "letters_digits") {
        k.set = pool + U"0123456789";
    } else if (charset == "digits") {
        k.set = U"0123456789";
    } else if (charset == "custom") {
        // A custom set drops whitespace. When a script is chosen, it also drops ASCII letters
        // whose small form is not in the pool; non-ASCII characters and non-letters are kept
        // either way.
        for (char32_t c : utf8_decode(request.custom)) {
            if (is_white_space_or_bom(c)) continue;
            bool ascii_letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (script != Script::any && ascii_letter && !in(pool, to_lower(c))) continue;
            k.set.push_back(c);
        }
    } else {
        k.set = pool;
    }
    sort_unique(k.set);
    // This covers a custom set that held only whitespace or only removed letters.
    if (k.set.empty()) k.set = pool;  // pool is sorted already

    // Custom sets and script-limited pools use the relaxed classes, so a set such as "xyzq" still
    // has a vowel (y).
    const bool relaxed = charset == "custom" || script != Script::any;
    for (char32_t c : k.set) {
        // Vowels are tested apart from is_letter; a character counted as a vowel is never counted
        // as a consonant in either mode.
        if (relaxed ? is_relaxed_vowel(c) : in(U"aeiou", c)) k.vowels.push_back(c);
        if (is_letter(c)) {
            bool consonant = relaxed ? !is_relaxed_vowel(c) : in(kStrictConsonants, c);
            if (consonant) {
                k.consonants.push_back(c);
                if (in(kSoftSmall, to_lower(c))) k.soft.push_back(c);
            }
        } else {
            // Digits, punctuation and other non-letters go to others, which make_pronounceable
            // uses only for its tail.
            k.others.push_back(c);
        }
    }
    return k;
}

std::string make_word(const WordRequest& request, const WordClasses& classes,
                      RandomSource& random) {
    // Look-alike words skip apply_case; their only case handling is the lower-case step inside
    // make_look_alike_word.
    if (classes.look_alike) return make_look_alike_word(request, classes, random);
    std::u32string word;
    // Pronounceable words need both vowels and consonants; a set of only digits, for example,
    // falls back to free strings.
    if (request.pronounceable && !classes.vowels.empty() && !classes.consonants.empty()) {
        word = make_pronounceable(classes, random, request.digit_tail);
    } else {
        word.reserve(classes.length);
        for (uint32_t i = 0; i < classes.length; ++i) word.push_back(pick(random, classes.set));
    }
    // Case is applied last, so the result can hold more characters than length, as when ß becomes
    // SS.
    return apply_case(word, request.letter_case, random);
}

std::string make_word(const WordRequest& request, RandomSource& random) {
    return make_word(request, make_word_classes(request), random);
}

std::string generate_word(const WordRequest& request, const WordClasses& classes,
                          RandomSource& random) {
    auto make = [&] {
        std::string w = make_word(request, classes, random);
        // Stops at the first word without a doubled character, or after 200 remakes, keeping the
        // last word made.
        for (int i = 0; request.no_repeat && i < kNoRepeatRetries && has_adjacent_repeat(w); ++i)
            w = make_word(request, classes, random);
        return w;
    };
    std::string word = make();
    // Each filter attempt calls make again, so every new candidate goes through its own no_repeat
    // retries as well.
    for (int i = 0; request.filter && i < kFilterRetries && !is_clean(word); ++i) word = make();
    return word;
}

std::string gen_words(const Request& read, RandomSource& random) {
    const WordRequest request = word_request(read);
    // The classes are built once and shared by all count words of the request.
    const WordClasses classes = make_word_classes(request);
    const uint32_t count = request.count;
    std::vector<std::string> words;
    words.reserve(count);
    for (uint32_t i = 0; i < count; ++i) words.push_back(generate_word(request, classes, random));
    return json_string_array(words);
}

}  // namespace ravn
