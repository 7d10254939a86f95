#include "nato/nato.h"

#include "base/json.h"
#include "morse/morse.h"
#include "text/scripts.h"
#include "text/utf8.h"

namespace ravn {

namespace {

// ---- Tables ---------------------------------------------------------------------------

struct WordRow {
    char ch;
    std::string_view word;
};

// A-Z then 0-9, words as written in the reference.
constexpr WordRow kNato[] = {
    {'A', "Alfa"},    {'B', "Bravo"},   {'C', "Charlie"}, {'D', "Delta"},    {'E', "Echo"},
    {'F', "Foxtrot"}, {'G', "Golf"},    {'H', "Hotel"},   {'I', "India"},    {'J', "Juliett"},
    {'K', "Kilo"},    {'L', "Lima"},    {'M', "Mike"},    {'N', "November"}, {'O', "Oscar"},
    {'P', "Papa"},    {'Q', "Quebec"},  {'R', "Romeo"},   {'S', "Sierra"},   {'T', "Tango"},
    {'U', "Uniform"}, {'V', "Victor"},  {'W', "Whiskey"}, {'X', "X-ray"},    {'Y', "Yankee"},
    {'Z', "Zulu"},    {'0', "Zero"},    {'1', "One"},     {'2', "Two"},      {'3', "Three"},
    {'4', "Four"},    {'5', "Five"},    {'6', "Six"},     {'7', "Seven"},    {'8', "Eight"},
    {'9', "Nine"},
};

constexpr WordRow kSymbols[] = {
    {'!', "Exclamation"}, {'@', "At"},           {'#', "Hash"},          {'$', "Dollar"},
    {'%', "Percent"},     {'^', "Caret"},        {'&', "Ampersand"},     {'*', "Asterisk"},
    {'(', "Open paren"},  {')', "Close paren"},  {'-', "Dash"},          {'_', "Underscore"},
    {'=', "Equals"},      {'+', "Plus"},         {'.', "Dot"},           {',', "Comma"},
    {'?', "Question"},    {'/', "Slash"},        {':', "Colon"},         {';', "Semicolon"},
    {'~', "Tilde"},       {'[', "Open bracket"}, {']', "Close bracket"}, {'{', "Open brace"},
    {'}', "Close brace"}, {' ', "Space"},
};

static_assert(std::size(kNato) == 36 && std::size(kSymbols) == 26);

std::string ascii_case(std::string_view w, bool upper) {
    std::string s(w);
    for (char& c : s) {
        if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return s;
}

SpellItem spell_ascii(char x) {
    std::string ch(1, x);
    if (x >= '0' && x <= '9') return {ch, std::string(kNato[26 + (x - '0')].word), SpellKind::digit};
    if (x >= 'A' && x <= 'Z') return {ch, ascii_case(kNato[x - 'A'].word, true), SpellKind::upper};
    if (x >= 'a' && x <= 'z') return {ch, ascii_case(kNato[x - 'a'].word, false), SpellKind::lower};
    for (const auto& s : kSymbols)
        if (s.ch == x) return {ch, std::string(s.word), SpellKind::symbol};
    return {ch, "?", SpellKind::other};
}

}  // namespace

std::string_view spell_kind_name(SpellKind k) {
    switch (k) {
        case SpellKind::upper: return "upper";
        case SpellKind::lower: return "lower";
        case SpellKind::digit: return "digit";
        case SpellKind::symbol: return "symbol";
        default: return "other";
    }
}

std::vector<SpellItem> nato_spell(std::string_view text) {
    std::vector<SpellItem> items;
    size_t i = 0;
    while (i < text.size()) {
        const char32_t c = utf8_next(text, i);
        if (c < 0x80) {
            items.push_back(spell_ascii(char(c)));
            continue;
        }
        // Transliterated alone, so a letter both languages share reads as in Russian text.
        std::string original;
        utf8_append(original, c);
        const std::string latin = transliterate(original);
        if (latin.empty()) {
            // A malformed byte keeps its decoded form (U+FFFD), so the answer stays UTF-8.
            items.push_back({original, "?", SpellKind::other});
            continue;
        }
        for (char l : latin) items.push_back(spell_ascii(l));
    }
    return items;
}

std::string nato_spell_json(std::string_view text) {
    JsonWriter w;
    w.begin_array();
    for (const auto& item : nato_spell(text)) {
        w.begin_object().key("ch").value(item.ch).key("word").value(item.word);
        w.key("kind").value(spell_kind_name(item.kind)).end_object();
    }
    w.end_array();
    return w.take();
}

std::string nato_table_json() {
    JsonWriter w;
    w.begin_array();
    for (const auto& row : kNato) {
        w.begin_array().value(std::string_view(&row.ch, 1)).value(row.word);
        w.value(morse_latin_code(char32_t(row.ch))).end_array();
    }
    w.end_array();
    return w.take();
}

}  // namespace ravn
