/*
 * Converts between text and Morse code text through constant tables of letters, digits and
 * punctuation. Encoding scans the text once to choose the Cyrillic table, then upper-cases each
 * character and looks it up in Latin letters, digits, punctuation and finally that table, joining
 * codes with spaces and words with " / ". Decoding normalises look-alike marks, gathers each code
 * between whitespace and ends words at slashes, line feeds or a third space in a row; each code is
 * tried against the alphabet's letters, then digits, then punctuation. Characters or codes without
 * a match are collected once each, in the order first met.
 */
#include "morse/morse.h"

#include <algorithm>

#include "base/json.h"
#include "text/utf8.h"

namespace ravn {

namespace {

// ---- Tables ---------------------------------------------------------------------------

constexpr MorseRow kLatin[] = {
    {U'A', ".-"},   {U'B', "-..."}, {U'C', "-.-."}, {U'D', "-.."},  {U'E', "."},
    {U'F', "..-."}, {U'G', "--."},  {U'H', "...."}, {U'I', ".."},   {U'J', ".---"},
    {U'K', "-.-"},  {U'L', ".-.."}, {U'M', "--"},   {U'N', "-."},   {U'O', "---"},
    {U'P', ".--."}, {U'Q', "--.-"}, {U'R', ".-."},  {U'S', "..."},  {U'T', "-"},
    {U'U', "..-"},  {U'V', "...-"}, {U'W', ".--"},  {U'X', "-..-"}, {U'Y', "-.--"},
    {U'Z', "--.."},
};

// Like kLatin, kept in ascending order: morse_latin_code indexes both tables by the offset from
// 'A' or '0'.
constexpr MorseRow kDigits[] = {
    {U'0', "-----"}, {U'1', ".----"}, {U'2', "..---"}, {U'3', "...--"}, {U'4', "....-"},
    {U'5', "....."}, {U'6', "-...."}, {U'7', "--..."}, {U'8', "---.."}, {U'9', "----."},
};

constexpr MorseRow kPunctuation[] = {
    {U'.', ".-.-.-"}, {U',', "--..--"}, {U'?', "..--.."},  {U'\'', ".----."}, {U'!', "-.-.--"},
    {U'/', "-..-."},  {U'(', "-.--."},  {U')', "-.--.-"},  {U'&', ".-..."},   {U':', "---..."},
    {U';', "-.-.-."}, {U'=', "-...-"},  {U'+', ".-.-."},   {U'-', "-....-"},  {U'_', "..--.-"},
    {U'"', ".-..-."}, {U'$', "...-..-"}, {U'@', ".--.-."},
};

constexpr MorseRow kRussian[] = {
    {U'А', ".-"},   {U'Б', "-..."}, {U'В', ".--"},   {U'Г', "--."},  {U'Д', "-.."},
    {U'Е', "."},    {U'Ж', "...-"}, {U'З', "--.."},  {U'И', ".."},   {U'Й', ".---"},
    {U'К', "-.-"},  {U'Л', ".-.."}, {U'М', "--"},    {U'Н', "-."},   {U'О', "---"},
    {U'П', ".--."}, {U'Р', ".-."},  {U'С', "..."},   {U'Т', "-"},    {U'У', "..-"},
    {U'Ф', "..-."}, {U'Х', "...."}, {U'Ц', "-.-."},  {U'Ч', "---."}, {U'Ш', "----"},
    {U'Щ', "--.-"}, {U'Ъ', "--.--"}, {U'Ы', "-.--"}, {U'Ь', "-..-"}, {U'Э', "..-.."},
    {U'Ю', "..--"}, {U'Я', ".-.-"},
};

// Ґ shares Г's code and comes after it, so find_char turns "--." into Г.
constexpr MorseRow kUkrainian[] = {
    {U'А', ".-"},    {U'Б', "-..."}, {U'В', ".--"},   {U'Г', "--."},  {U'Ґ', "--."},
    {U'Д', "-.."},   {U'Е', "."},    {U'Є', "..-.."}, {U'Ж', "...-"}, {U'З', "--.."},
    {U'И', "-.--"},  {U'І', ".."},   {U'Ї', ".---."}, {U'Й', ".---"}, {U'К', "-.-"},
    {U'Л', ".-.."},  {U'М', "--"},   {U'Н', "-."},    {U'О', "---"},  {U'П', ".--."},
    {U'Р', ".-."},   {U'С', "..."},  {U'Т', "-"},     {U'У', "..-"},  {U'Ф', "..-."},
    {U'Х', "...."},  {U'Ц', "-.-."}, {U'Ч', "---."},  {U'Ш', "----"}, {U'Щ', "--.-"},
    {U'Ь', "-..-"},  {U'Ю', "..--"}, {U'Я', ".-.-"},
};

// Ties the table sizes to the counts the header promises, so adding or dropping a row stops the
// build.
static_assert(std::size(kLatin) == 26 && std::size(kDigits) == 10 &&
              std::size(kPunctuation) == 18 && std::size(kRussian) == 32 &&
              std::size(kUkrainian) == 33);

// An empty view means no row matched; every table code is non-empty, so a match is never empty.
std::string_view find_code(std::span<const MorseRow> rows, char32_t c) {
    for (const auto& r : rows)
        if (r.ch == c) return r.code;
    return {};
}

// First row in table order wins, so a shared code reads as the earlier letter.
char32_t find_char(std::span<const MorseRow> rows, std::string_view code) {
    for (const auto& r : rows)
        if (r.code == code) return r.ch;
    // 0 means no match; no row holds character 0.
    return 0;
}

// First character of the full upper-case form: the simple mapping, plus the few
// characters whose upper case is longer than one character and starts with a Latin letter.
char32_t upper_first(char32_t c) {
    // ß upper-cases to "SS", so its first character is S.
    if (c == U'ß') return U'S';
    if (c >= 0xFB00 && c <= 0xFB04) return U'F';  // ﬀ ﬁ ﬂ ﬃ ﬄ
    if (c == 0xFB05 || c == 0xFB06) return U'S';  // ﬅ ﬆ
    return to_upper(c);
}

char32_t normalise_mark(char32_t c) {
    switch (c) {
        case U'*': case 0x00B7: case 0x2022: case 0x2219: return U'.';
        case U'_': case 0x2012: case 0x2013: case 0x2014: case 0x2212: return U'-';
        case U'\\': case U'|': return U'/';
        default: return c;
    }
}

// Decoding to UTF-32 first lets multi-byte look-alikes such as · or — be replaced one character at
// a time.
std::u32string normalise_code(std::string_view text) {
    std::u32string s = utf8_decode(text);
    for (auto& c : s) c = normalise_mark(c);
    return s;
}

// The linear search keeps each item once, in first-appearance order.
void add_unknown(std::vector<std::string>& unknown, std::string item) {
    if (std::find(unknown.begin(), unknown.end(), item) == unknown.end())
        unknown.push_back(std::move(item));
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------

MorseAlphabet parse_morse_alphabet(std::string_view name) {
    // The match is exact and case-sensitive: "RU" or "ru " give latin.
    if (name == "ru") return MorseAlphabet::ru;
    if (name == "uk") return MorseAlphabet::uk;
    return MorseAlphabet::latin;
}

std::string_view morse_alphabet_name(MorseAlphabet a) {
    switch (a) {
        case MorseAlphabet::ru: return "ru";
        case MorseAlphabet::uk: return "uk";
        default: return "latin";
    }
}

std::span<const MorseRow> morse_letters(MorseAlphabet a) {
    switch (a) {
        case MorseAlphabet::ru: return kRussian;
        case MorseAlphabet::uk: return kUkrainian;
        default: return kLatin;
    }
}
std::span<const MorseRow> morse_digits() { return kDigits; }
std::span<const MorseRow> morse_punctuation() { return kPunctuation; }

std::string_view morse_latin_code(char32_t c) {
    // Offset into the ordered tables, e.g. 'C' - 'A' = 2 gives "-.-.".
    if (c >= U'A' && c <= U'Z') return kLatin[c - U'A'].code;
    if (c >= U'0' && c <= U'9') return kDigits[c - U'0'].code;
    return {};
}

MorseResult morse_encode(std::string_view text) {
    const std::u32string s = utf8_decode(text);
    MorseResult r;
    bool cyrillic = false, ukrainian = false;
    for (char32_t c : s) {
        // The Ukrainian-only letters lie inside this range too, so ukrainian is never set without
        // cyrillic.
        if (c >= 0x0400 && c <= 0x04FF) cyrillic = true;
        if (c == U'і' || c == U'ї' || c == U'є' || c == U'ґ' || c == U'І' || c == U'Ї' ||
            c == U'Є' || c == U'Ґ')
            ukrainian = true;
    }
    // With no Cyrillic text the table stays Russian, but it is only reached after the Latin, digit
    // and punctuation tables have missed.
    const MorseAlphabet table = ukrainian ? MorseAlphabet::uk : MorseAlphabet::ru;
    r.alphabet = cyrillic ? table : MorseAlphabet::latin;

    std::string word;  // codes of the current word, space-separated
    auto end_word = [&] {
        if (word.empty()) return;  // a word without codes leaves no slot
        if (!r.output.empty()) r.output += " / ";
        r.output += word;
        word.clear();
    };
    for (char32_t c : s) {
        if (is_white_space(c)) {
            end_word();
            continue;
        }
        char32_t u = upper_first(c);
        // Upper-casing leaves Ё (and turns ё into Ё), and neither table has a row for it, so it is
        // sent as Е.
        if (u == U'Ё') u = U'Е';
        // The Ukrainian table has no Ъ, while the Russian one does.
        if (u == U'Ъ' && table == MorseAlphabet::uk) u = U'Ь';
        std::string_view code = find_code(kLatin, u);
        if (code.empty()) code = find_code(kDigits, u);
        if (code.empty()) code = find_code(kPunctuation, u);
        if (code.empty()) code = find_code(morse_letters(table), u);
        if (code.empty()) {
            // The unknown list holds the character as written, not its upper-cased form, so "ä" is
            // reported as "ä".
            std::string original;
            utf8_append(original, c);
            add_unknown(r.unknown, std::move(original));
            continue;
        }
        // Codes within a word are space-separated, e.g. "SOS" becomes "... --- ...".
        if (!word.empty()) word += ' ';
        word += code;
    }
    end_word();
    return r;
}

MorseResult morse_decode(std::string_view code, MorseAlphabet alphabet) {
    const std::u32string s = normalise_code(code);
    const auto letters = morse_letters(alphabet);
    MorseResult r;
    r.alphabet = alphabet;

    std::string word, sym;  // characters of the current word; the current code
    int spaces = 0;         // spaces in a row just read
    auto end_code = [&] {
        if (sym.empty()) return;
        char32_t c = find_char(letters, sym);
        if (!c) c = find_char(kDigits, sym);
        if (!c) c = find_char(kPunctuation, sym);
        if (c) {
            utf8_append(word, c);
        } else {
            // The output keeps one "?" per unmatched code so the letter count of the word is
            // preserved.
            word += '?';
            add_unknown(r.unknown, sym);
        }
        sym.clear();
    };
    auto end_word = [&] {
        end_code();
        if (word.empty()) return;  // empty pieces vanish
        if (!r.output.empty()) r.output += ' ';
        r.output += word;
        word.clear();
    };
    for (char32_t c : s) {
        // Only plain spaces count; a tab or other whitespace resets the run. In ".-   -..." the
        // third space ends the word after A, giving "A D"; a fourth space only reaches end_code
        // with nothing pending.
        spaces = c == U' ' ? spaces + 1 : 0;
        // A slash ends a word even without spaces around it, and repeated slashes add nothing
        // because end_word skips an empty word.
        if (c == U'/' || c == U'\n' || spaces == 3) {
            end_word();
        } else if (is_white_space(c)) {
            end_code();
        } else {
            utf8_append(sym, c);
        }
    }
    end_word();
    return r;
}

bool looks_like_morse(std::string_view text) {
    bool mark = false;
    // Normalising first means "*", "·" or "—" count as marks here just as they do when decoding.
    for (char32_t c : normalise_code(text)) {
        if (c == U'.' || c == U'-') {
            mark = true;
        } else if (c != U'/' && c != U' ' && c != U'\t' && c != U'\r' && c != U'\n') {
            return false;
        }
    }
    // Text that is empty or holds only slashes and whitespace is not Morse.
    return mark;
}

std::string morse_result_json(const MorseResult& r) {
    JsonWriter w;
    w.begin_object().key("output").value(r.output).key("unknown").begin_array();
    for (const auto& u : r.unknown) w.value(u);
    w.end_array().key("alphabet").value(morse_alphabet_name(r.alphabet)).end_object();
    return w.take();
}

std::string morse_table_json(MorseAlphabet a) {
    JsonWriter w;
    w.begin_array();
    // Letters, then digits, then punctuation, each in table order; a shared code such as Ukrainian
    // "--." appears once per letter.
    for (auto rows : {morse_letters(a), morse_digits(), morse_punctuation()}) {
        for (const auto& row : rows) {
            std::string ch;
            utf8_append(ch, row.ch);
            w.begin_array().value(ch).value(row.code).end_array();
        }
    }
    w.end_array();
    return w.take();
}

}  // namespace ravn
