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

// The NATO word of a letter or digit in the case of the character (ALFA, alfa, Zero), or the
// word of a symbol, written into buf (the longest word has 13 characters).
std::string_view spell_ascii(char x, char (&buf)[16], SpellKind& kind) {
    auto cased = [&](std::string_view w, bool upper) {
        for (size_t k = 0; k < w.size(); ++k) {
            char c = w[k];
            if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            if (!upper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            buf[k] = c;
        }
        return std::string_view(buf, w.size());
    };
    if (x >= '0' && x <= '9') {
        kind = SpellKind::digit;
        return kNato[26 + (x - '0')].word;
    }
    if (x >= 'A' && x <= 'Z') {
        kind = SpellKind::upper;
        return cased(kNato[x - 'A'].word, true);
    }
    if (x >= 'a' && x <= 'z') {
        kind = SpellKind::lower;
        return cased(kNato[x - 'a'].word, false);
    }
    kind = SpellKind::symbol;
    for (const auto& s : kSymbols)
        if (s.ch == x) return s.word;
    kind = SpellKind::other;
    return "?";
}

// Calls visit(ch, word, kind) for every spelling item of text, in order, without storing
// them: the work per character is constant, and the only memory is the caller's.
template <typename Visit>
void each_item(std::string_view text, Visit&& visit) {
    char buf[16];
    std::string original;
    size_t i = 0;
    while (i < text.size()) {
        const char32_t c = utf8_next(text, i);
        SpellKind kind;
        if (c < 0x80) {
            const char x = char(c);
            const std::string_view word = spell_ascii(x, buf, kind);
            visit(std::string_view(&x, 1), word, kind);
            continue;
        }
        // Transliterated alone, so a letter both languages share reads as in Russian text.
        original.clear();
        utf8_append(original, c);
        const std::string latin = transliterate(original);
        if (latin.empty()) {
            // A malformed byte keeps its decoded form (U+FFFD), so the answer stays UTF-8.
            visit(std::string_view(original), std::string_view("?"), SpellKind::other);
            continue;
        }
        for (const char l : latin) {
            const std::string_view word = spell_ascii(l, buf, kind);
            visit(std::string_view(&l, 1), word, kind);
        }
    }
}

void append_item(std::string& out, std::string_view ch, std::string_view word, SpellKind kind) {
    out += "{\"ch\":";
    append_json_string(out, ch);
    out += ",\"word\":";
    append_json_string(out, word);
    out += ",\"kind\":\"";
    out += spell_kind_name(kind);
    out += "\"}";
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
    each_item(text, [&](std::string_view ch, std::string_view word, SpellKind kind) {
        items.push_back({std::string(ch), std::string(word), kind});
    });
    return items;
}

std::string nato_spell_json(std::string_view text) {
    // Two passes: the first measures the answer, so the second writes it into one buffer of
    // its exact size (the answer is up to about 80 bytes per byte of text; growing it by
    // doubling would hold up to three times that at once).
    std::string item;
    size_t size = 2;
    each_item(text, [&](std::string_view ch, std::string_view word, SpellKind kind) {
        item.clear();
        append_item(item, ch, word, kind);
        size += item.size() + 1;
    });
    std::string out;
    out.reserve(size);
    out.push_back('[');
    each_item(text, [&](std::string_view ch, std::string_view word, SpellKind kind) {
        if (out.size() > 1) out.push_back(',');
        append_item(out, ch, word, kind);
    });
    out.push_back(']');
    return out;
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
