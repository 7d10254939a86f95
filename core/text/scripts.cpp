#include "text/scripts.h"

#include <cstring>

#include "text/utf8.h"

namespace ravn {

namespace {

constexpr std::string_view kLookAlikeCapitals = "ABCEHIKMOPTX";
constexpr std::string_view kLookAlikeSmall = "aceiopx";
constexpr std::string_view kSmallWithTwins = "aceiopxy";

bool in_set(std::string_view set, char32_t c) {
    return c < 0x80 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

// Latin strings of the lower-case Cyrillic letters U+0430..U+045F, by offset; nullptr for a
// letter outside the table, "" for a letter that is dropped (ъ, ь). г and и depend on the
// language and are handled apart.
constexpr const char* kTranslit[0x30] = {
    "a",  "b",  "v",  nullptr, "d",    "e",  "zh", "z",  nullptr, "y",  "k",  "l",   // а..л
    "m",  "n",  "o",  "p",     "r",    "s",  "t",  "u",  "f",     "kh", "ts", "ch",  // м..ч
    "sh", "shch", "",  "y",    "",     "e",  "yu", "ya",                             // ш..я
    nullptr, "yo", nullptr, nullptr, "ye", nullptr, "i", "yi",                      // ѐ..ї
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,         // ј..џ
};

const char* translit_of(char32_t lower, bool ukrainian) {
    if (lower == U'г') return ukrainian ? "h" : "g";
    if (lower == U'и') return ukrainian ? "y" : "i";
    if (lower == U'ґ') return "g";
    if (lower >= 0x0430 && lower <= 0x045F) return kTranslit[lower - 0x0430];
    return nullptr;
}

}  // namespace

Script parse_script(std::string_view s) {
    if (s == "no_cyr") return Script::no_cyr;
    if (s == "cyr_look") return Script::cyr_look;
    return Script::any;
}

bool script_allows(Script script, char32_t c) {
    switch (script) {
        case Script::any:
            return true;
        case Script::no_cyr:
            if (c >= 'A' && c <= 'Z') return !in_set(kLookAlikeCapitals, c);
            if (c >= 'a' && c <= 'z') return !in_set(kSmallWithTwins, c);
            return true;
        case Script::cyr_look:
            if (c >= 'A' && c <= 'Z') return in_set(kLookAlikeCapitals, c);
            if (c >= 'a' && c <= 'z') return in_set(kLookAlikeSmall, c);
            if (c >= 170 && is_alpha(c)) return false;
            return true;
    }
    return true;
}

bool has_adjacent_repeat(std::string_view text) {
    char32_t prev = 0;
    bool have_prev = false;
    for (size_t i = 0; i < text.size();) {
        char32_t c = to_lower(utf8_next(text, i));
        if (have_prev && c == prev) return true;
        prev = c;
        have_prev = true;
    }
    return false;
}

std::string read_as_cyrillic(std::string_view text) {
    static constexpr std::string_view latin = "ABCEHIKMOPTXaceiopx";
    static constexpr char32_t cyrillic[] = {U'А', U'В', U'С', U'Е', U'Н', U'І', U'К',
                                            U'М', U'О', U'Р', U'Т', U'Х', U'а', U'с',
                                            U'е', U'і', U'о', U'р', U'х'};
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        char32_t c = utf8_next(text, i);
        size_t k = c < 0x80 ? latin.find(static_cast<char>(c)) : std::string_view::npos;
        if (k != std::string_view::npos) {
            utf8_append(out, cyrillic[k]);
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

std::string transliterate(std::string_view text) {
    bool ukrainian = false;
    for (size_t i = 0; i < text.size() && !ukrainian;) {
        const char32_t c = utf8_next(text, i);
        ukrainian = c == U'і' || c == U'ї' || c == U'є' || c == U'ґ' || c == U'І' || c == U'Ї' ||
                    c == U'Є' || c == U'Ґ';
    }
    return transliterate_as(text, ukrainian);
}

std::string transliterate_as(std::string_view text, bool ukrainian) {
    // Written through a pointer into room for the longest result (the generators test tens
    // of thousands of names per call): every letter with a Latin spelling is a two-byte
    // Cyrillic letter spelled in at most four letters (щ: shch), anything else keeps at most
    // its one byte.
    std::string out(2 * text.size(), '\0');
    char* o = out.data();
    for (size_t i = 0; i < text.size();) {
        const char32_t c = utf8_next(text, i);
        if (c < 0x80) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                *o++ = static_cast<char>(c);
            continue;
        }
        const char32_t lower = to_lower(c);
        const char* latin = translit_of(lower, ukrainian);
        if (!latin || !*latin) continue;
        char* first = o;
        while (*latin) *o++ = *latin++;
        if (lower != c) *first = static_cast<char>(*first - 'a' + 'A');
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

}  // namespace ravn
