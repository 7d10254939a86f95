// The two lists of the block-list test (text/filter.h), as constants so the test can index
// them at compile time.
//
// What belongs here: stems of English swear words, slurs and sexual terms, and of Russian
// and Ukrainian swear words written in Latin letters. A Slavic stem appears in every
// spelling that transliteration and informal writing give it: y, i or j for the softened
// sound (blyad, bliad, bljad; mudil, mudyl), kh or h (shlyukh, shlyuh), the Russian and the
// Ukrainian vowels (pizd, pyzd; govno, hovno, hivno). A stem must not occur inside a common
// innocent word (ebat would catch debate, blad would catch blade, pidr would catch RapidRain);
// a rude word that does goes to the whole-word list instead.
#pragma once

#include <array>
#include <string_view>

namespace ravn {

// Matched anywhere in the squeezed form; 3 to 8 lower-case letters each.
inline constexpr std::array<std::string_view, 96> kBlockedStems = {
    "fuck",    "fuk",     "fck",      "phuck",   "shit",   "shyt",     "cunt",     "bitch",
    "biatch",  "whore",   "slut",     "porn",    "xxx",    "hentai",   "hitler",   "nigg",
    "fagg",    "retard",  "dildo",    "penis",   "vagina", "pussy",    "boob",     "tits",
    "jizz",    "orgasm",  "bastard",  "wank",    "twat",   "blowjob",  "milf",     "asshol",
    "arsehol", "dumbass", "pedophil", "pervert", "piss",   "dickhead", "cocksuck", "kkk",
    "khui",    "huy",     "huj",      "huev",    "huesos", "pizd",     "pyzd",     "pisd",
    "yebat",   "yebal",   "yeban",    "yoban",   "yibat",  "ebuch",    "eblan",    "zaeb",
    "zayeb",   "uyeb",    "uyob",     "uebok",   "ueban",  "dolboeb",  "blyad",    "blyat",
    "bljad",   "bljat",   "bliad",    "bliat",   "mudak",  "mudil",    "mudyl",    "pidor",
    "pidar",   "pydor",   "pedik",    "zalup",   "gandon", "handon",   "shlyuh",   "shlyukh",
    "shljuh",  "shljukh", "govno",    "hovno",   "hivno",  "gavno",    "zhop",     "jopa",
    "droch",   "mraz",    "kurva",    "kurwa",   "katsap", "sraka",    "zasran",   "pederast",
};

// Matched only as a complete word; 3 to 6 lower-case letters each.
inline constexpr std::array<std::string_view, 56> kBlockedWords = {
    "damn",   "crap",   "idiot", "moron", "loser", "dumb", "nazi",   "anal", "anus",  "rape",
    "cum",    "semen",  "sex",   "sexy",  "horny", "nude", "naked",  "spic", "chink", "kike",
    "tranny", "coon",   "hoe",   "pedo",  "prick", "hell", "stupid", "fag",  "homo",  "dyke",
    "suck",   "sucker", "butt",  "arse",  "ass",   "tit",  "boner",  "wtf",  "dick",  "suka",
    "suki",   "cyka",   "zhyd",  "zhid",  "tard",  "orgy", "cock",   "slag", "jerk",  "pimp",
    "lokh",   "chmo",   "debil", "durak", "urod",  "tvar",
};

}  // namespace ravn
