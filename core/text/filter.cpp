#include "text/filter.h"

#include <string>

#include "text/scripts.h"
#include "text/utf8.h"

namespace ravn {

namespace {

// Leet reading of the digits 0-9; 2, 6 and 9 stand for nothing (0).
constexpr char kLeetLetters[10] = {'o', 'i', 0, 'e', 'a', 's', 0, 't', 'b', 0};

char leet_letter(char32_t c) { return c >= '0' && c <= '9' ? kLeetLetters[c - '0'] : 0; }

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// A character that always belongs to a word: an ASCII letter, or any alphabetic or numeric
// character outside ASCII. ASCII digits are handled apart (leet or separator).
bool is_word_letter(char32_t c) {
    if (c < 0x80) return is_ascii_letter(c);
    return is_alnum(c);
}

bool is_capital(char32_t c) { return c < 0x80 ? (c >= 'A' && c <= 'Z') : to_lower(c) != c; }
bool is_small(char32_t c) { return c < 0x80 ? (c >= 'a' && c <= 'z') : to_upper(c) != c; }

// Appends c folded as both steps read it: leet digits as letters, A-Z in lower case.
void append_folded(std::string& out, char32_t c) {
    if (char l = leet_letter(c)) {
        out.push_back(l);
    } else if (c >= 'A' && c <= 'Z') {
        out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else {
        utf8_append(out, c);
    }
}

bool stem_step_passes(const std::u32string& chars) {
    std::string squeezed;
    squeezed.reserve(chars.size());
    for (char32_t c : chars)
        if (is_ascii_digit(c) || is_word_letter(c)) append_folded(squeezed, c);
    // Stems are ASCII, and ASCII bytes never occur inside a multi-byte UTF-8 sequence, so a
    // byte search cannot match across characters.
    for (std::string_view stem : kBlockedStems)
        if (squeezed.find(stem) != std::string::npos) return false;
    return true;
}

bool is_blocked_word(std::string_view word) {
    if (word.size() < 3 || word.size() > 6) return false;  // the list's length range
    for (std::string_view entry : kBlockedWords)
        if (entry == word) return true;
    return false;
}

bool word_step_passes(const std::u32string& chars) {
    std::string word;
    for (size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        bool letter = is_word_letter(c);
        bool joins =
            letter || (leet_letter(c) && i + 1 < chars.size() && is_word_letter(chars[i + 1]));
        if (!joins) {
            if (is_blocked_word(word)) return false;
            word.clear();
            continue;
        }
        // DumbFox reads as two words; a capital after a digit or at the start does not split.
        if (letter && is_capital(c) && i > 0 && is_small(chars[i - 1]) && !word.empty()) {
            if (is_blocked_word(word)) return false;
            word.clear();
        }
        append_folded(word, c);
    }
    return !is_blocked_word(word);
}

bool form_passes(std::string_view form) {
    std::u32string chars = utf8_decode(form);
    return stem_step_passes(chars) && word_step_passes(chars);
}

}  // namespace

bool is_clean(std::string_view value) {
    if (!form_passes(value)) return false;
    std::string latin = transliterate(value);
    // ASCII letters and digits alone transliterate to themselves: no second pass needed.
    return latin == value || form_passes(latin);
}

}  // namespace ravn
