/*
 * Builds Ukrainian or Russian two- and three-word phrase names from random draws. Fixed word
 * tables per language feed PhraseBuilder, whose constructor inflects every adjective into its four
 * gender forms once; build() then picks a pattern and its words from a RandomSource, making
 * adjectives agree with the gender of the noun or keyword. capitalise_phrase finally upper-cases
 * the first letter and the first letter inside each «. The draws happen in a fixed order, so one
 * source state and one input give one phrase.
 */
#include "brand/phrase.h"

#include <array>

#include "text/utf8.h"

namespace ravn {

namespace {

// ---- Language tables -----------------------------------------------------------------
// Adjectives in the masculine singular; nouns grouped masculine, feminine, neuter, plural.

struct Noun {
    // A noun's gender picks the adjective form that goes with it.
    std::string_view text;
    Gender gender;
};

// Views into the constexpr tables below; conjunction joins two words in the pattern of two nouns
// or keyword and noun.
struct LanguageTable {
    std::span<const std::string_view> adjectives;
    std::span<const std::string_view> colours;
    std::span<const Noun> nouns;
    std::span<const std::string_view> organisations;
    std::span<const std::string_view> tags;
    std::string_view conjunction;
};

constexpr Gender M = Gender::masculine, F = Gender::feminine, N = Gender::neuter,
                 P = Gender::plural;

// Every entry ends in ий, and every colour below in ий or ій, the two endings uk_ending knows.
constexpr std::string_view kUkAdjectives[] = {
    "новий", "розумний", "яскравий", "світлий", "чистий", "перший", "головний", "швидкий",
    "сміливий", "тихий", "простий", "добрий", "великий", "малий", "вільний", "відкритий",
    "живий", "свіжий", "гарний", "легкий", "сильний", "сучасний", "точний", "вірний",
    "чесний", "єдиний", "високий", "глибокий", "гнучкий", "дикий", "мудрий", "щедрий"};
constexpr std::string_view kUkColours[] = {
    "червоний", "синій", "зелений", "білий", "чорний", "золотий", "срібний", "бурштиновий",
    "мідний", "сталевий", "залізний", "кришталевий", "оксамитовий", "північний", "південний",
    "східний", "західний", "цифровий", "морський", "лісовий", "сонячний", "місячний",
    "зоряний", "космічний", "міський", "літній", "зимовий", "весняний", "ранковий",
    "вечірній"};
constexpr Noun kUkNouns[] = {
    {"квадрат", M}, {"маяк", M}, {"міст", M}, {"ключ", M}, {"компас", M}, {"горизонт", M},
    {"лис", M}, {"вовк", M}, {"ведмідь", M}, {"сокіл", M}, {"лев", M}, {"кит", M},
    {"дуб", M}, {"клен", M}, {"кедр", M}, {"берег", M}, {"острів", M}, {"сад", M},
    {"дім", M}, {"світ", M}, {"вітер", M}, {"промінь", M}, {"вогонь", M}, {"шлях", M},
    {"код", M}, {"піксель", M}, {"сигнал", M}, {"вектор", M}, {"імпульс", M},
    {"кристал", M}, {"якір", M}, {"щит", M}, {"смолоскип", M}, {"вулик", M}, {"камінь", M},
    {"ліс", M}, {"океан", M}, {"квартал", M}, {"слон", M}, {"орел", M}, {"тигр", M},
    {"барс", M}, {"кіт", M},
    {"зірка", F}, {"хвиля", F}, {"ріка", F}, {"гора", F}, {"лінія", F}, {"точка", F},
    {"стріла", F}, {"сова", F}, {"лисиця", F}, {"птаха", F}, {"сосна", F}, {"береза", F},
    {"долина", F}, {"гавань", F}, {"вежа", F}, {"корона", F}, {"іскра", F}, {"планета", F},
    {"комета", F}, {"орбіта", F}, {"мережа", F}, {"площа", F}, {"нитка", F}, {"ялинка", F},
    {"криниця", F}, {"стежка", F}, {"бджола", F},
    {"море", N}, {"небо", N}, {"сонце", N}, {"поле", N}, {"озеро", N}, {"дерево", N},
    {"вікно", N}, {"крило", N}, {"зерно", N}, {"перо", N}, {"серце", N}, {"яблуко", N},
    {"дзеркало", N}, {"вітрило", N},
    {"технології", P}, {"рішення", P}, {"системи", P}, {"мережі", P}, {"інновації", P},
    {"ідеї", P}, {"проєкти", P}, {"ресурси", P}, {"горизонти", P}, {"крила", P},
    {"вітрила", P}, {"зорі", P}, {"вікна", P}, {"ключі", P}, {"майстерні", P}};
constexpr std::string_view kUkOrganisations[] = {
    "студія", "агенція", "група", "компанія", "бюро", "майстерня", "лабораторія",
    "центр", "дім", "ательє", "клуб", "холдинг", "фабрика", "школа"};
constexpr std::string_view kUkTags[] = {"Плюс", "Груп", "Сервіс", "Про", "Лаб", "Трейд",
                                        "Маркет", "Стиль", "Майстер", "Тех", "Медіа"};

// Every adjective and colour here ends in ый, ой or ий, the endings ru_ending knows.
constexpr std::string_view kRuAdjectives[] = {
    "новый", "умный", "яркий", "светлый", "чистый", "первый", "главный", "быстрый",
    "смелый", "тихий", "простой", "добрый", "большой", "малый", "великий", "свободный",
    "открытый", "живой", "свежий", "хороший", "лёгкий", "сильный", "современный", "точный",
    "верный", "честный", "единый", "высокий", "глубокий", "гибкий", "дикий", "мудрый",
    "щедрый"};
constexpr std::string_view kRuColours[] = {
    "красный", "синий", "зелёный", "белый", "чёрный", "золотой", "серебряный", "янтарный",
    "медный", "стальной", "железный", "хрустальный", "бархатный", "северный", "южный",
    "восточный", "западный", "цифровой", "морской", "лесной", "солнечный", "лунный",
    "звёздный", "космический", "городской", "летний", "зимний", "весенний", "утренний",
    "вечерний"};
constexpr Noun kRuNouns[] = {
    {"квадрат", M}, {"маяк", M}, {"мост", M}, {"ключ", M}, {"парус", M}, {"компас", M},
    {"горизонт", M}, {"лис", M}, {"волк", M}, {"медведь", M}, {"сокол", M}, {"лев", M},
    {"кит", M}, {"дуб", M}, {"клён", M}, {"кедр", M}, {"берег", M}, {"остров", M},
    {"сад", M}, {"дом", M}, {"город", M}, {"мир", M}, {"ветер", M}, {"луч", M},
    {"огонь", M}, {"свет", M}, {"путь", M}, {"код", M}, {"пиксель", M}, {"сигнал", M},
    {"вектор", M}, {"импульс", M}, {"кристалл", M}, {"якорь", M}, {"щит", M}, {"факел", M},
    {"улей", M}, {"камень", M}, {"лес", M}, {"океан", M}, {"квартал", M}, {"слон", M},
    {"орёл", M}, {"тигр", M}, {"барс", M}, {"кот", M},
    {"звезда", F}, {"волна", F}, {"река", F}, {"гора", F}, {"линия", F}, {"точка", F},
    {"стрела", F}, {"сова", F}, {"лиса", F}, {"птица", F}, {"сосна", F}, {"берёза", F},
    {"долина", F}, {"гавань", F}, {"башня", F}, {"корона", F}, {"искра", F}, {"планета", F},
    {"комета", F}, {"орбита", F}, {"мельница", F}, {"площадь", F}, {"сеть", F}, {"нить", F},
    {"ель", F}, {"тропа", F}, {"пчела", F},
    {"море", N}, {"небо", N}, {"солнце", N}, {"поле", N}, {"облако", N}, {"озеро", N},
    {"дерево", N}, {"окно", N}, {"крыло", N}, {"зерно", N}, {"перо", N}, {"сердце", N},
    {"яблоко", N}, {"зеркало", N},
    {"технологии", P}, {"решения", P}, {"системы", P}, {"сети", P}, {"инновации", P},
    {"идеи", P}, {"проекты", P}, {"ресурсы", P}, {"горизонты", P}, {"крылья", P},
    {"паруса", P}, {"звёзды", P}, {"окна", P}, {"ключи", P}, {"мастерские", P}};
constexpr std::string_view kRuOrganisations[] = {
    "студия", "агентство", "группа", "компания", "бюро", "мастерская", "лаборатория",
    "центр", "дом", "ателье", "клуб", "холдинг", "фабрика", "школа"};
constexpr std::string_view kRuTags[] = {"Плюс", "Групп", "Сервис", "Про", "Лаб", "Трейд",
                                        "Маркет", "Стиль", "Мастер", "Тех", "Медиа"};

// Fail the build whenever a table gains or loses an entry.
static_assert(std::size(kUkAdjectives) == 32 && std::size(kUkColours) == 30 &&
              std::size(kUkNouns) == 99 && std::size(kUkOrganisations) == 14 &&
              std::size(kUkTags) == 11);
static_assert(std::size(kRuAdjectives) == 33 && std::size(kRuColours) == 30 &&
              std::size(kRuNouns) == 102 && std::size(kRuOrganisations) == 14 &&
              std::size(kRuTags) == 11);

// Any language other than uk gets the Russian table.
const LanguageTable& table(PhraseLang lang) {
    static constexpr LanguageTable uk{kUkAdjectives, kUkColours,       kUkNouns,
                                      kUkOrganisations, kUkTags, "і"};
    static constexpr LanguageTable ru{kRuAdjectives, kRuColours,       kRuNouns,
                                      kRuOrganisations, kRuTags, "и"};
    return lang == PhraseLang::uk ? uk : ru;
}

// ---- Inflection ----------------------------------------------------------------------

bool is_velar(char32_t c) { return c == U'к' || c == U'г' || c == U'х'; }
// With is_velar, these letters before the ending choose the hard forms in ru_ending.
bool is_hissing(char32_t c) { return c == U'ж' || c == U'ш' || c == U'ч' || c == U'щ'; }

// The two-letter ending that replaces the masculine one, or nothing when the rule does
// not know the ending.
std::u32string_view uk_ending(std::u32string_view end, Gender g) {
    // Masculine never reaches this, as inflect_adjective returns it unchanged, so index 2 is the
    // plural. новий gives нова, нове, нові; синій gives синя, синє, сині.
    const int i = g == Gender::feminine ? 0 : g == Gender::neuter ? 1 : 2;
    if (end == U"ий") return std::array<std::u32string_view, 3>{U"а", U"е", U"і"}[i];
    if (end == U"ій") return std::array<std::u32string_view, 3>{U"я", U"є", U"і"}[i];
    return {};
}

// before is the letter ahead of the two-letter ending. тихий (velar х) gives тихая, тихое, тихие;
// синий gives синяя, синее, синие; свежий (hissing, not velar) gives свежая but свежее; золотой
// gives золотые and большой gives большие.
std::u32string_view ru_ending(std::u32string_view end, char32_t before, Gender g) {
    const bool hard = is_velar(before) || is_hissing(before);
    if (end == U"ый") {
        if (g == Gender::feminine) return U"ая";
        return g == Gender::neuter ? U"ое" : U"ые";
    }
    if (end == U"ой") {
        if (g == Gender::feminine) return U"ая";
        if (g == Gender::neuter) return U"ое";
        return hard ? U"ие" : U"ые";
    }
    if (end == U"ий") {
        if (g == Gender::feminine) return hard ? U"ая" : U"яя";
        if (g == Gender::neuter) return is_velar(before) ? U"ое" : U"ее";
        return U"ие";
    }
    return {};
}

// ---- Drawing -------------------------------------------------------------------------

template <typename T>
const T& pick(RandomSource& rng, std::span<const T> list) {
    // A uniform index into the list; every list passed here is non-empty.
    return list[random_below(rng, static_cast<uint32_t>(list.size()))];
}

}  // namespace

// Judged only by the last letter after lower-casing, so a Latin keyword such as Kosmos counts as
// masculine, while Зірка ends in а and is feminine.
Gender keyword_gender(std::string_view keyword) {
    const std::u32string k = utf8_decode(keyword);
    if (k.empty()) return Gender::masculine;
    switch (to_lower(k.back())) {
        case U'а': case U'я': return Gender::feminine;
        case U'е': case U'о': case U'є': return Gender::neuter;
        case U'и': case U'ы': case U'і': return Gender::plural;
        default: return Gender::masculine;
    }
}

// Masculine forms, words under three letters and unknown endings come back unchanged; otherwise
// the last two letters give way to the ending, and the length check ensures a letter before them
// for ru_ending.
std::string inflect_adjective(std::string_view adjective, Gender gender, PhraseLang lang) {
    std::u32string a = utf8_decode(adjective);
    if (gender == Gender::masculine || a.size() < 3) return std::string(adjective);
    const std::u32string_view end = std::u32string_view(a).substr(a.size() - 2);
    const std::u32string_view repl =
        lang == PhraseLang::uk ? uk_ending(end, gender) : ru_ending(end, a[a.size() - 3], gender);
    if (repl.empty()) return std::string(adjective);
    a.resize(a.size() - 2);
    a += repl;
    return utf8_encode(a);
}

// Upper-cases the first letter of the text and the first letter after each «, copying every other
// character as its original bytes: студія «новий лис» becomes Студія «Новий лис».
std::string capitalise_phrase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool searching = true;  // at the start, and again after each «
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t c = utf8_next(text, i);
        // The « itself is copied below; the letters after it are searched again.
        if (c == U'«') {
            searching = true;
        } else if (searching && is_alpha(c)) {
            utf8_append(out, to_upper(c));
            searching = false;
            // The upper-cased letter replaces the original bytes, so the copy below is skipped.
            continue;
        }
        out.append(text.substr(at, i - at));
    }
    return out;
}

// Inflects every adjective and colour once per builder; each array holds masculine, feminine,
// neuter and plural, in the order build() indexes by the Gender value.
PhraseBuilder::PhraseBuilder(PhraseLang lang) : lang_(lang) {
    const LanguageTable& t = table(lang);
    auto forms = [lang](std::string_view adj) {
        return std::array<std::string, 4>{
            std::string(adj), inflect_adjective(adj, Gender::feminine, lang),
            inflect_adjective(adj, Gender::neuter, lang), inflect_adjective(adj, Gender::plural, lang)};
    };
    for (auto a : t.adjectives) general_.push_back(forms(a));
    for (auto a : t.colours) colour_.push_back(forms(a));
}

// w of 3 or more gives three words, anything less two. A keyword, when any are given, is drawn
// first and fixes the gender of every adjective in the phrase.
std::string PhraseBuilder::build(RandomSource& rng, std::span<const std::string> keywords,
                                 unsigned w) const {
    const LanguageTable& t = table(lang_);
    const bool three = w >= 3;
    const std::string* kw = keywords.empty() ? nullptr : &pick(rng, keywords);
    const Gender kw_gender = kw ? keyword_gender(*kw) : Gender::masculine;

    // Draws one adjective row, then takes the form for g; the index is the Gender value, so the
    // row order must match it.
    auto general = [&](Gender g) -> const std::string& {
        return general_[random_below(rng, static_cast<uint32_t>(general_.size()))][static_cast<int>(g)];
    };
    auto colour = [&](Gender g) -> const std::string& {
        return colour_[random_below(rng, static_cast<uint32_t>(colour_.size()))][static_cast<int>(g)];
    };
    // A: on a fair coin a general adjective (heads) or a colour adjective (tails).
    auto any_adjective = [&](Gender g) -> const std::string& {
        return random_bool(rng, 0.5) ? general(g) : colour(g);
    };
    std::string text;
    text.reserve(64);
    auto add = [&text](std::string_view part) { text.append(part); };
    // Wraps one or two words in « »; an empty second word is left out.
    auto quoted = [&](std::string_view a, std::string_view b = {}) {
        add("«");
        add(a);
        if (!b.empty()) {
            add(" ");
            add(b);
        }
        add("»");
    };
    // Joins two or three words with single spaces; an empty third word is left out.
    auto words = [&](std::string_view a, std::string_view b, std::string_view c = {}) {
        add(a);
        add(" ");
        add(b);
        if (!c.empty()) {
            add(" ");
            add(c);
        }
    };

    // Two words with a keyword, each a third: adjective and keyword, keyword and tag, or
    // organisation and quoted keyword.
    if (!three && kw) {
        switch (random_below(rng, 3)) {
            case 0: words(any_adjective(kw_gender), *kw); break;
            case 1: words(*kw, pick(rng, t.tags)); break;
            default:
                add(pick(rng, t.organisations));
                add(" ");
                quoted(*kw);
                break;
        }
    } else if (!three) {
        // Two words without a keyword: adjective and noun in 4 of 6 cases, organisation and quoted
        // noun in 1, noun and tag in 1.
        const uint32_t r = random_below(rng, 6);
        if (r <= 3) {
            // The noun is drawn before its adjective so the adjective can take its gender.
            const Noun& n = pick(rng, t.nouns);
            words(any_adjective(n.gender), n.text);
        } else if (r == 4) {
            add(pick(rng, t.organisations));
            add(" ");
            quoted(pick(rng, t.nouns).text);
        } else {
            const Noun& n = pick(rng, t.nouns);
            words(n.text, pick(rng, t.tags));
        }
    } else if (kw) {
        // Three words with a keyword, each a third: general and colour adjective with the keyword,
        // organisation with a quoted adjective and keyword, or keyword, conjunction and noun.
        switch (random_below(rng, 3)) {
            case 0: {
                // The general adjective is drawn into g first: as two arguments of one call, the
                // order of the two draws would be unspecified.
                const std::string& g = general(kw_gender);
                words(g, colour(kw_gender), *kw);
                break;
            }
            case 1: {
                add(pick(rng, t.organisations));
                add(" ");
                quoted(any_adjective(kw_gender), *kw);
                break;
            }
            default: words(*kw, t.conjunction, pick(rng, t.nouns).text); break;
        }
    } else {
        // Three words without a keyword: two adjectives and a noun in 2 of 5 cases, organisation
        // with a quoted adjective and noun in 2, two nouns joined by the conjunction in 1.
        const uint32_t r = random_below(rng, 5);
        if (r <= 1) {
            const Noun& n = pick(rng, t.nouns);
            // Bound first for the same reason as in the keyword case: it fixes the order of the
            // draws.
            const std::string& g = general(n.gender);
            words(g, colour(n.gender), n.text);
        } else if (r <= 3) {
            add(pick(rng, t.organisations));
            add(" ");
            const Noun& n = pick(rng, t.nouns);
            quoted(any_adjective(n.gender), n.text);
        } else {
            // Two different nouns: never "вовк і вовк".
            const auto two = sample_distinct(rng, static_cast<uint32_t>(t.nouns.size()), 2);
            words(t.nouns[two[0]].text, t.conjunction, t.nouns[two[1]].text);
        }
    }
    return capitalise_phrase(text);
}

// Builds a fresh PhraseBuilder, and so inflects every adjective, on each call; a caller making
// many phrases can keep one PhraseBuilder instead.
std::string build_phrase(RandomSource& rng, std::span<const std::string> keywords, unsigned w,
                         PhraseLang lang) {
    return PhraseBuilder(lang).build(rng, keywords, w);
}

}  // namespace ravn
