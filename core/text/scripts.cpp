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

struct Translit {
    char32_t letter;
    const char* latin;
};

// By lower-case Cyrillic letter; г and и depend on the language and are handled apart.
constexpr Translit kTranslit[] = {
    {U'а', "a"},  {U'б', "b"},  {U'в', "v"},    {U'ґ', "g"},  {U'д', "d"},   {U'е', "e"},
    {U'є', "ye"}, {U'ж', "zh"}, {U'з', "z"},    {U'і', "i"},  {U'ї', "yi"},  {U'й', "y"},
    {U'к', "k"},  {U'л', "l"},  {U'м', "m"},    {U'н', "n"},  {U'о', "o"},   {U'п', "p"},
    {U'р', "r"},  {U'с', "s"},  {U'т', "t"},    {U'у', "u"},  {U'ф', "f"},   {U'х', "kh"},
    {U'ц', "ts"}, {U'ч', "ch"}, {U'ш', "sh"},   {U'щ', "shch"}, {U'ъ', ""},  {U'ы', "y"},
    {U'ь', ""},   {U'э', "e"},  {U'ю', "yu"},   {U'я', "ya"}, {U'ё', "yo"},
};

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
    std::u32string chars = utf8_decode(text);
    bool ukrainian = false;
    for (char32_t c : chars) {
        if (c == U'і' || c == U'ї' || c == U'є' || c == U'ґ' || c == U'І' || c == U'Ї' ||
            c == U'Є' || c == U'Ґ') {
            ukrainian = true;
            break;
        }
    }
    std::string out;
    out.reserve(text.size());
    for (char32_t c : chars) {
        if (c < 0x80) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                out.push_back(static_cast<char>(c));
            continue;
        }
        char32_t lower = to_lower(c);
        const char* latin = nullptr;
        if (lower == U'г') {
            latin = ukrainian ? "h" : "g";
        } else if (lower == U'и') {
            latin = ukrainian ? "y" : "i";
        } else {
            for (const auto& t : kTranslit)
                if (t.letter == lower) {
                    latin = t.latin;
                    break;
                }
        }
        if (!latin || !*latin) continue;
        size_t at = out.size();
        out += latin;
        if (lower != c) out[at] = static_cast<char>(out[at] - 'a' + 'A');
    }
    return out;
}

}  // namespace ravn
