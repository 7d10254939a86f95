// The word lists brand names are made of: prefixes and suffixes of compound names, the
// syllables of invented names, and the words of English phrases (adjectives, colours, nouns,
// company, place and theme words). Constant tables, in the order draws index them: a change of
// order or length changes every seeded result and the estimate.
#pragma once

#include <iterator>
#include <string_view>

namespace ravn::brand {

// Fixed word tables that rules.cpp draws from by uniform index and that each_invented and
// each_compound walk in order. Prefixes and suffixes build compound and keyword names, the three
// syllable lists build invented names, short endings follow keyword stems and heads, and the
// remaining lists fill English phrases. Some words sit in more than one list, so different draws
// can give the same text.
inline constexpr std::string_view kPrefixes[] = {"Neo",  "Omni", "Hyper", "Meta", "Nova", "Ultra",
                                          "Smart", "Open", "True", "Next", "Pro",  "Bright"};
// Placed after a noun in compound names and after the keyword in keyword names, e.g. "Coffee" +
// "Labs"; "Systems", "Studio" and "Works" recur among the company words.
inline constexpr std::string_view kSuffixes[] = {
    "Labs",  "Works", "Forge", "Hub",   "Soft",  "Tech",  "Systems", "Studio", "Cloud", "Logic",
    "Point", "Wave",  "Stack", "Craft", "Ware",  "Flow",  "Mind",    "Sense",  "Base",  "Line",
    "Nest",  "Spark", "Shift", "Bridge", "Grid", "Path",  "Core",    "Gate",   "Loop",  "Pilot"};
// Appended to a keyword's stem or head and then capitalised, so each ending must be lower case to
// follow the stem without a capital in the middle.
inline constexpr std::string_view kShortEndings[] = {"ify", "ly", "io", "ex", "ora", "ova", "ix", "on",
                                              "able", "era", "ia", "ium", "us", "eo", "a", "o"};
// The first syllable of every invented name, with a capital so the joined text starts with one.
inline constexpr std::string_view kStartSyllables[] = {
    "Ka",  "Zen", "Lu",  "Mi",  "No",  "Ra",  "Vo",  "Ta", "Lo",   "Ve",  "Sol",
    "Nex", "Tri", "Al",  "Ex",  "Or",  "Neo", "Zo",  "Ri", "Ar",   "El",  "Bri",
    "Cor", "Dra", "Fla", "Gro", "Hel", "Jo",  "Kel", "Mar", "Nor", "Pra", "Quin",
    "Sky", "Tor", "Ul",  "Ver", "Wil", "Xan", "Yo",  "Zy", "Ven",  "Lum", "Ori"};
// Optional: invented_name adds one of these with even odds, and each_invented counts 17 choices,
// none plus these 16.
inline constexpr std::string_view kMiddleSyllables[] = {"ta", "ra", "lo", "ni", "va", "do", "ri", "me",
                                                 "sa", "ko", "li", "ne", "vi", "to", "ma", "na"};
// The last syllable of every invented name; with the shortest start and no middle, "Lu" + "o" is 3
// bytes and is redrawn or skipped.
inline constexpr std::string_view kEndSyllables[] = {"ra", "ro", "na", "nix", "tex", "lia", "via", "ion",
                                              "ex", "ix", "on", "is",  "um",  "ar",  "en",  "o",
                                              "a",  "fy", "ly", "io",  "ora", "ova", "eo"};
// Used in English phrases directly and, with even odds against a colour, through
// adjective_or_colour.
inline constexpr std::string_view kPhraseAdjectives[] = {
    "New",    "Global", "Prime",  "Smart",  "Bright", "Open",   "United", "First", "True",
    "Bold",   "Swift",  "Pure",   "Modern", "Future", "Grand",  "Royal",  "Wild",  "Quiet",
    "Simple", "Solid",  "Lucky",  "Happy",  "Fresh",  "Big",    "Little", "Rapid", "Next",
    "Noble",  "Brave",  "Deep",   "High",   "Wise",   "Vivid",  "Clear"};
// Also the first of three words in "Adjective Colour Noun" phrases; "Ocean", "Mountain" and
// "Forest" also appear as phrase nouns.
inline constexpr std::string_view kColourWords[] = {
    "Red",      "Blue",     "Green",    "Black",   "White",   "Golden",  "Silver",   "Amber",
    "Coral",    "Velvet",   "Iron",     "Crystal", "Copper",  "Northern", "Southern", "Eastern",
    "Western",  "Digital",  "Urban",    "Cosmic",  "Solar",   "Lunar",   "Polar",    "Electric",
    "Atomic",   "Ocean",    "Mountain", "Forest",  "Hidden",  "Ancient"};
// The pool for the "Noun & Noun" phrase, which draws two different indexes, so it needs at least
// two entries.
inline constexpr std::string_view kPhraseNouns[] = {
    "Square", "Bridge", "Harbor",  "Lighthouse", "Arrow",  "Anchor",   "Fox",     "Owl",
    "Wolf",   "Bear",   "Falcon",  "Lion",       "Elephant", "Whale",  "Oak",     "Maple",
    "Cedar",  "Pine",   "River",   "Ocean",      "Mountain", "Valley", "Stone",   "Wave",
    "Star",   "Sun",    "Moon",    "Comet",      "Orbit",  "Planet",   "Horizon", "Compass",
    "Key",    "Gate",   "Door",    "House",      "Garden", "Field",    "Forest",  "Island",
    "Tower",  "Castle", "Crown",   "Shield",     "Torch",  "Spark",    "Flame",   "Pixel",
    "Signal", "Vector", "Prism",   "Pulse",      "Line",   "Point",    "Circle",  "Cube",
    "Kite",   "Lantern", "Mill",   "Hive",       "Nest",   "Path",     "Road",    "Wind",
    "Cloud",  "Leaf",   "Seed",    "Root",       "Apple",  "Pepper",   "Salt",    "Ink",
    "Paper",  "Engine", "Rocket",  "Atlas",      "Echo",   "Sail"};
// Closing word of two- and three-word English phrases, e.g. "Blue Harbor Labs" or "Coffee
// Partners".
inline constexpr std::string_view kCompanyWords[] = {
    "Technologies", "Solutions", "Systems",  "Labs",       "Studio",     "Group",
    "Partners",     "Media",     "Digital",  "Works",      "Consulting", "Agency",
    "Capital",      "Ventures",  "Industries", "Logistics", "Design",    "Software",
    "Networks",     "Holdings",  "Company",  "Collective", "Factory",    "Foundry"};
// The first word of "Place of Theme" and "Place of Keyword" phrases.
inline constexpr std::string_view kPlaceWords[] = {"House", "Garden", "Bureau", "Studio",  "Guild",
                                            "Workshop", "School", "Kingdom", "Land", "World",
                                            "Club", "Atelier", "Society", "Lab", "Academy"};
// The word after "of" when there are no keywords, e.g. "Guild of Stories".
inline constexpr std::string_view kThemeWords[] = {"Ideas",  "Code",    "Light",   "Colors",  "Dreams",
                                            "Wonders", "Craft",  "Sound",   "Taste",   "Words",
                                            "Stories", "Numbers", "Games",  "Flavors", "Things",
                                            "Shapes", "Wheels",  "Coffee",  "Tea",     "Bread"};

// Fixes every length, so adding, removing or moving the end of a list stops the build until the
// count here, and the counts in the notes that depend on it, are updated.
static_assert(std::size(kPrefixes) == 12 && std::size(kSuffixes) == 30 &&
              std::size(kShortEndings) == 16 && std::size(kStartSyllables) == 44 &&
              std::size(kMiddleSyllables) == 16 && std::size(kEndSyllables) == 23 &&
              std::size(kPhraseAdjectives) == 34 && std::size(kColourWords) == 30 &&
              std::size(kPhraseNouns) == 78 && std::size(kCompanyWords) == 24 &&
              std::size(kPlaceWords) == 15 && std::size(kThemeWords) == 20);

}  // namespace ravn::brand
