/*
 * Defines the four word lists declared in wordlists.h as constant arrays of string views into
 * string literals, so no word is copied or allocated at start-up. Each array's size must equal the
 * size in its extern declaration: a different size changes the type and the build fails. Too many
 * initializers also fail to compile, while too few would leave empty views at the end. Including
 * the header first matters, because a const at namespace scope would otherwise have internal
 * linkage and the other files could not link to it.
 */
#include "text/wordlists.h"

namespace ravn {

// One uniform draw from 140 words is worth log2 140 ≈ 7.13 bits. The list is not fully
// alphabetical, since later words follow the sorted run, so nothing may binary-search it.
// Appending a word keeps every earlier word's index, whereas inserting one shifts all the indices
// after it.
const std::array<std::string_view, 140> kAdjectives = {
    "Able", "Amber", "Ancient", "Angry", "Arctic", "Atomic", "Azure", "Bold", "Brave", "Bright",
    "Brisk", "Bronze", "Calm", "Clever", "Cloudy", "Cobalt", "Cold", "Cosmic", "Crazy",
    "Crimson", "Crisp", "Cyber", "Dark", "Daring", "Deep", "Dizzy", "Dusty", "Eager", "Early",
    "Electric", "Elder", "Epic", "Fancy", "Fast", "Fierce", "Fiery", "Final", "Flying", "Foggy",
    "Frozen", "Funky", "Fuzzy", "Gentle", "Giant", "Gifted", "Glad", "Golden", "Grand", "Gray",
    "Green", "Happy", "Hidden", "Holy", "Honest", "Humble", "Hungry", "Hyper", "Icy", "Iron",
    "Jolly", "Kind", "Laser", "Lazy", "Little", "Lone", "Lost", "Loud", "Lucky", "Lunar", "Mad",
    "Magic", "Mega", "Mellow", "Merry", "Mighty", "Misty", "Modern", "Neon", "Nimble", "Noble",
    "Odd", "Old", "Orange", "Pale", "Polar", "Proud", "Pure", "Purple", "Quick", "Quiet",
    "Rapid", "Rare", "Red", "Rocky", "Royal", "Rusty", "Sacred", "Salty", "Sharp", "Shiny",
    "Silent", "Silver", "Sleepy", "Slick", "Smart", "Smoky", "Snowy", "Solar", "Solid", "Sonic",
    "Spicy", "Steel", "Stormy", "Strong", "Sunny", "Super", "Sweet", "Swift", "Tiny", "Toxic",
    "True", "Turbo", "Ultra", "Urban", "Vivid", "Wild", "Windy", "Wise", "Witty", "Young",
    "Zen", "Zesty", "Velvet", "Hollow", "Savage", "Mystic", "Shadow", "Thunder", "Crystal",
    "Feral",
};

// As with the adjectives, the words after the alphabetical run break the sort order, and appending
// keeps the positions that draws depend on.
const std::array<std::string_view, 130> kNouns = {
    "Anchor", "Apple", "Arrow", "Badger", "Bear", "Beacon", "Bird", "Blade", "Blaze", "Bolt",
    "Breeze", "Brook", "Cactus", "Canyon", "Castle", "Cedar", "Cloud", "Comet", "Coral",
    "Cosmos", "Crow", "Crown", "Dawn", "Desert", "Dragon", "Dream", "Dust", "Eagle", "Echo",
    "Ember", "Falcon", "Fern", "Field", "Flame", "Forest", "Fox", "Frost", "Galaxy", "Garden",
    "Ghost", "Glacier", "Hammer", "Harbor", "Hawk", "Heart", "Hill", "Horizon", "Island",
    "Jaguar", "Jungle", "Knight", "Lake", "Lantern", "Leaf", "Legend", "Lion", "Lotus", "Maple",
    "Meadow", "Meteor", "Mirror", "Moon", "Mountain", "Ninja", "Oak", "Ocean", "Orbit", "Otter",
    "Owl", "Panda", "Panther", "Pearl", "Phoenix", "Pilot", "Pine", "Pixel", "Planet", "Prism",
    "Pulse", "Quartz", "Rain", "Raven", "Reef", "Ridge", "River", "Rocket", "Rose", "Sage",
    "Shark", "Shield", "Sky", "Snake", "Space", "Spark", "Spirit", "Star", "Stone", "Storm",
    "Stream", "Summit", "Sun", "Tiger", "Torch", "Tower", "Trail", "Valley", "Voyage", "Wave",
    "Whale", "Willow", "Wind", "Wing", "Wolf", "Wood", "Yeti", "Zebra", "Quarter", "Rider",
    "Hunter", "Wizard", "Engine", "Signal", "Vector", "Cipher", "Matrix", "Nova", "Orchid",
    "Puma", "Ranger", "Viper",
};

// Seven words give log2 7 ≈ 2.81 bits per draw.
const std::array<std::string_view, 7> kJoiningWords = {
    "Of", "And", "In", "On", "From", "With", "To",
};

// Each letter is one of kLookAlikeCapitals, so script_allows with Script::cyr_look accepts every
// character, and read_as_cyrillic turns each word into its Cyrillic form. One draw from 137 words
// is worth log2 137 ≈ 7.10 bits.
const std::array<std::string_view, 137> kLookAlikeWords = {
    "AKT", "BEK", "BOT", "XOP", "KOT", "MAK", "MEX", "MOX", "HOC", "COK", "COM", "COH", "TAK",
    "TOK", "TOH", "PAK", "OCA", "OKO", "KIT", "HIC", "CIK", "TIK", "KAK", "PAC", "MAMA", "ABTO",
    "APKA", "ATOM", "BATA", "BEPA", "BEPX", "BOCK", "EHOT", "KAPA", "KATA", "KEKC", "KETA",
    "KOPA", "KOCA", "KPAH", "KPEM", "KPOT", "MAPT", "MOPE", "MOPC", "MOCT", "HOPA", "HOTA",
    "OKHO", "OPEX", "OXPA", "PAKA", "PEKA", "POCA", "POCT", "CEHO", "CKAT", "COBA", "COPT",
    "COTA", "CTOK", "TAPA", "TEMA", "TEHT", "TOPT", "TOCT", "XAOC", "XATA", "XPOM", "KIHO",
    "MICT", "CIHO", "KABA", "MOXA", "ACTPA", "APOMAT", "BEHOK", "BECHA", "BETEP", "BETKA",
    "BOPOHA", "BOCTOK", "KAKAO", "KAHAT", "KAPTA", "KAPTOH", "KACCA", "KATEP", "KOMAP",
    "KOMETA", "KOPOHA", "KOPOBA", "KOCMOC", "KOCTEP", "KOKOC", "KOHTAKT", "MAPKA", "MACKA",
    "MACTEP", "MECTO", "METEOP", "METPO", "MOHETA", "MOTOP", "HEKTAP", "HOPKA", "HOTKA",
    "OCETP", "OTBET", "OXOTA", "PAKETA", "PAMKA", "PEKTOP", "CAMOKAT", "CEKPET", "CETKA",
    "COPOKA", "COCHA", "CTAPT", "CTPAX", "TAKCA", "TAHK", "TEATP", "TEKCT", "TEPMOC", "TOMAT",
    "TPAKTOP", "TPACCA", "XBOCT", "AHKETA", "APEHA", "BOPOTA", "BAHHA", "BITEP", "BIKHO",
    "MICTO", "TICTO",
};

}  // namespace ravn
