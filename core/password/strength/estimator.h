// Password-strength estimation by the published zxcvbn method (matching, guess estimation,
// the most-guessable match sequence, feedback), written to give the same figures as the
// JavaScript package zxcvbn 4.4.2, whose dictionaries and keyboard graphs it uses.
//
// Input: a password as Unicode scalar values, the user's own words (already lower-cased by
// the caller or not: they are lower-cased here, as the package does) and the reference year
// that year and date guesses are measured from.
// Output: the estimated guesses (and their base-10 logarithm), the match sequence they rest
// on and the feedback as identifiers.
//
// Beyond the package, Russian and Ukrainian patterns (cyrillic.h): words of both languages,
// their keyboards, and words typed with the keyboard set to the other language. They only add
// matches, so a password in which none is found gets the package's figures (Estimate::cyrillic).
//
// Where this differs from the package on purpose:
//   - positions and lengths count Unicode scalar values; the package counts UTF-16 units, so
//     a character outside the Basic Multilingual Plane is one character here and two there;
//   - letters are lower-cased one to one (Unicode simple case mapping); the package's
//     toLowerCase turns U+0130 into two units, which shifts its own positions, and gives a
//     word-final capital sigma its final form;
//   - a dictionary lookup finds only real words: the package looks words up with `in` on
//     plain objects, so "constructor" also finds Object.prototype.constructor in every
//     list, whose NaN guesses push the real word out of its sequence;
//   - l33t matching enumerates the same substitution tables but walks the dictionaries once
//     per start position, trying every substitution that some table allows, instead of
//     searching the whole password again for each table. The matches found, and their
//     order, are the package's.
// Cost: about O(n * w) dictionary steps for n characters and words of up to w letters (and a
// few branches per l33t character), O(n^2 * l) for the sequence search. The caller bounds n
// (check_password passes at most 100 characters). Never throws.
// Once per process, on the first estimate or dictionary_entry (or earlier: prepare_tables):
// the package's dictionaries and the Russian and Ukrainian words are sorted into their word
// index (word_index.h; about 2.5 MB kept, 2.5 MB more while sorting), and the keyboards'
// neighbour bits are filled. Later calls pay nothing for either.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravn::zxcvbn {

// layout: a dictionary word typed with the keyboard set to the other language (cyrillic.h).
enum class Pattern : uint8_t { dictionary, spatial, repeat, sequence, regex, date, bruteforce, layout };

// The package's dictionaries, in its order; user_inputs holds the caller's words.
enum class Dictionary : uint8_t {
    passwords,
    english_wikipedia,
    female_names,
    surnames,
    us_tv_and_film,
    male_names,
    user_inputs,
    // cyrillic.h: the Russian and Ukrainian words, and the common passwords that are Russian
    // or Ukrainian typed in the English layout, in their Cyrillic form.
    russian,
    ukrainian,
    layout_passwords,
    // First names used in Russia and Ukraine with their Ukrainian and short forms, and pet
    // names and words of affection (cyrillic.h).
    first_names,
    pet_names,
    // The passphrase lists' words that no list above holds (password/passphrase.h): English
    // ones in an index of their own (the package's figures stay the package's), Russian and
    // Ukrainian ones with the Russian and Ukrainian words.
    passphrase_words,
};

// Keyboards: 0 qwerty, 1 dvorak, 2 keypad, 3 mac_keypad (the package's), then these two.
constexpr int kRussianGraph = 4;
constexpr int kUkrainianGraph = 5;

enum class Warning : uint8_t {
    none,
    StraightRowsOfKeysAreEasyToGuess,
    ShortKeyboardPatternsAreEasyToGuess,
    RepeatsLikeAaaAreEasyToGuess,
    RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess,
    ThisIsATop10Password,
    ThisIsATop100Password,
    ThisIsACommonPassword,
    ThisIsSimilarToACommonlyUsedPassword,
    SequencesLikeAbcAreEasyToGuess,
    RecentYearsAreEasyToGuess,
    AWordByItselfIsEasyToGuess,
    DatesAreOftenEasyToGuess,
    NamesAndSurnamesByThemselvesAreEasyToGuess,
    CommonNamesAndSurnamesAreEasyToGuess,
};

enum class Suggestion : uint8_t {
    UseAFewWordsAvoidCommonPhrases,
    NoNeedForSymbolsDigitsOrUppercaseLetters,
    AddAnotherWordOrTwo,
    CapitalizationDoesntHelpVeryMuch,
    AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase,
    ReversedWordsArentMuchHarderToGuess,
    PredictableSubstitutionsDontHelpVeryMuch,
    UseALongerKeyboardPatternWithMoreTurns,
    AvoidRepeatedWordsAndCharacters,
    AvoidSequences,
    AvoidRecentYears,
    AvoidYearsThatAreAssociatedWithYou,
    AvoidDatesAndYearsThatAreAssociatedWithYou,
};

// The identifier as text ("" for Warning::none).
std::string_view name(Warning w);
std::string_view name(Suggestion s);
std::string_view name(Dictionary d);
std::string_view name(Pattern p);

struct Match {
    Pattern pattern = Pattern::bruteforce;
    int i = 0, j = 0;  // first and last character, inclusive
    std::u32string token;  // the password's characters i..j (set in Estimate::sequence)
    // dictionary
    Dictionary dictionary = Dictionary::passwords;
    uint32_t rank = 0;
    bool reversed = false;
    bool l33t = false;
    bool transliterated = false;  // a Latin spelling of a Russian or Ukrainian word
    // With transliterated: 1 for the core's own spelling, else the spellings an attacker tries
    // for the one typed (at least 2; more for rarer ones: ja for я 2, u for ю 3, each letter's
    // choice multiplied).
    double spellings = 1;
    std::vector<std::pair<char32_t, char32_t>> sub;  // substitute -> letter, in use
    // layout: dictionary and rank are those of the word the token was typed as
    // spatial
    int graph = 0;  // 0 qwerty, 1 dvorak, 2 keypad, 3 mac_keypad, 4 Russian, 5 Ukrainian
    int turns = 0;
    int shifted_count = 0;
    // repeat
    size_t base_length = 0;
    double base_guesses = 0;
    // sequence
    bool ascending = false;
    // regex (only the recent-year expression) and date
    int year = 0;
    bool separator = false;
    // guesses for this match within its password; 0 until estimated
    double guesses = 0;
    double guesses_log10 = 0;
};

struct Estimate {
    double guesses = 1;
    double guesses_log10 = 0;
    std::vector<Match> sequence;  // covers the password left to right
    Warning warning = Warning::none;
    std::vector<Suggestion> suggestions;
    // Whether a Russian or Ukrainian matcher (cyrillic.h) found anything, here or in a
    // repeat's base; when none did, every figure is the package's.
    bool cyrillic = false;
};

// The package's dictionary that lists word (as listed: lower case) and its rank there, from
// 1; rank 0 when no dictionary lists it. The same lookup table as estimate's.
struct DictionaryEntry {
    Dictionary dictionary = Dictionary::passwords;
    uint32_t rank = 0;
};
DictionaryEntry dictionary_entry(std::string_view word);

// Builds every table the estimator otherwise builds on its first call (the word indexes, the
// keyboards' neighbour bits), so that the first estimate costs what any later one does: call
// it before the first password is typed (at start, or when the password screen opens). Safe
// to call at any time and more than once (later calls return at once), from one thread at a
// time; never needed for correctness.
void prepare_tables();

// Rates one password. user_inputs: the user's words in their given order (a word given
// twice ranks by its last place, as in the package).
Estimate estimate(std::u32string_view password, std::span<const std::u32string> user_inputs,
                  int reference_year);

// The matches that depend only on the characters they cover (dictionary words, plain and
// reversed, the Russian and Ukrainian words and the words typed in the other layout): the
// matches of such a matcher within a piece of a text are exactly its matches over the whole
// text that lie in the piece, in the same order. An estimate of a text keeps them here, and
// estimates of its pieces (with the same user words) take them instead of matching again.
struct LocalMatches {
    std::u32string text;  // empty until an estimate keeps its matches
    std::array<std::vector<Match>, 4> found;  // per matcher, in text positions
};

// estimate(password, user_inputs, reference_year), keeping the local matches in *local when
// it is empty, or taking them from it when password is a piece of local->text (else
// matching as usual).
Estimate estimate(std::u32string_view password, std::span<const std::u32string> user_inputs,
                  int reference_year, LocalMatches& local);

}  // namespace ravn::zxcvbn
