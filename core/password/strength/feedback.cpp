// Feedback: the warning and suggestions for the most guessable sequence, and the names of
// every identifier the estimator reports.
#include "password/strength/stages.h"

namespace ravn::zxcvbn {

namespace {

// Maps guesses to a score from 0 to 4 at 10^3, 10^6, 10^8 and 10^10, each threshold raised by 5:
// 1004 guesses scores 0 and 1005 scores 1, while 10^8 + 4 still scores 2.
int guesses_to_score(double guesses) {
    constexpr double kDelta = 5;
    if (guesses < 1e3 + kDelta) return 0;
    if (guesses < 1e6 + kDelta) return 1;
    if (guesses < 1e8 + kDelta) return 2;
    if (guesses < 1e10 + kDelta) return 3;
    return 4;
}

// Dictionary and layout matches. A word typed in the other layout is a variant of the word,
// as its l33t spelling is; the Russian and Ukrainian lists count as the English word list.
void dictionary_feedback(const Match& m, bool sole, Estimate& out) {
    // Reversed, l33t and other-layout spellings are never called a top-10, top-100 or common
    // password, even when they are the only match; they can only be called similar to one.
    const bool variant = m.l33t || m.reversed || m.pattern == Pattern::layout;
    switch (m.dictionary) {
        case Dictionary::passwords:
        case Dictionary::layout_passwords:
            // Rank 7 gives the top-10 warning, rank 57 the top-100 one and rank 5000 the
            // common-password one.
            if (sole && !variant) {
                out.warning = m.rank <= 10    ? Warning::ThisIsATop10Password
                              : m.rank <= 100 ? Warning::ThisIsATop100Password
                                              : Warning::ThisIsACommonPassword;
            } else if (m.guesses_log10 <= 4) {
                out.warning = Warning::ThisIsSimilarToACommonlyUsedPassword;
            }
            break;
        // Plain words are warned about only when they make up the whole sequence.
        case Dictionary::english_wikipedia:
        case Dictionary::russian:
        case Dictionary::ukrainian:
        case Dictionary::pet_names:
        case Dictionary::passphrase_words:
            if (sole) out.warning = Warning::AWordByItselfIsEasyToGuess;
            break;
        // Names always get a warning, and sole only picks which one.
        case Dictionary::surnames:
        case Dictionary::male_names:
        case Dictionary::female_names:
        case Dictionary::first_names:
            out.warning = sole ? Warning::NamesAndSurnamesByThemselvesAreEasyToGuess
                               : Warning::CommonNamesAndSurnamesAreEasyToGuess;
            break;
        // us_tv_and_film and user_inputs get no warning, but the case, reversal and l33t
        // suggestions below still apply.
        default: break;
    }
    // token is filled for matches in Estimate::sequence, which is where feedback reads them.
    std::u32string_view word = m.token;
    // This rests on the enum's order: every dictionary declared from russian on uses the _any
    // checks, so a dictionary added after russian joins this group.
    const bool any_script = m.pattern == Pattern::layout || m.dictionary >= Dictionary::russian;
    // At most one case suggestion is made, and start_upper wins. The all-upper suggestion also
    // needs lowering to change the word, so a token whose characters lowering leaves alone gets
    // neither.
    if (any_script ? start_upper_any(word) : start_upper(word))
        out.suggestions.push_back(Suggestion::CapitalizationDoesntHelpVeryMuch);
    else if ((any_script ? all_upper_any(word) : all_upper(word)) && lower_of(word) != word)
        out.suggestions.push_back(Suggestion::AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase);
    // A reversed word of 3 characters gets no suggestion, and one of 4 does.
    if (m.reversed && m.token.size() >= 4)
        out.suggestions.push_back(Suggestion::ReversedWordsArentMuchHarderToGuess);
    // This makes at most three suggestions (case, reversal, l33t), which is why feedback reserves
    // four.
    if (m.l33t) out.suggestions.push_back(Suggestion::PredictableSubstitutionsDontHelpVeryMuch);
}

}  // namespace

// Fills warning and suggestions from out.sequence and out.guesses, so it must run after the
// sequence search. It assumes warning and suggestions are still empty.
void feedback(Estimate& out) {
    // An empty sequence gets the two general suggestions and no warning.
    if (out.sequence.empty()) {
        out.suggestions = {Suggestion::UseAFewWordsAvoidCommonPhrases,
                           Suggestion::NoNeedForSymbolsDigitsOrUppercaseLetters};
        return;
    }
    // At guesses of 10^8 + 5 or more (score 3 or 4), there is no warning and no suggestion.
    if (guesses_to_score(out.guesses) > 2) return;
    // Feedback follows the longest match (the first of equals).
    const Match* longest = &out.sequence[0];
    // The strict > keeps the earliest of several matches of the same length.
    for (const Match& m : out.sequence)
        if (m.token.size() > longest->token.size()) longest = &m;
    out.suggestions.reserve(4);  // this one and at most three about the match
    // AddAnotherWordOrTwo always comes first when feedback is given.
    out.suggestions.push_back(Suggestion::AddAnotherWordOrTwo);
    const Match& m = *longest;
    switch (m.pattern) {
        case Pattern::dictionary:
        // The match counts as sole only when it is the sequence's one match, that is, when it
        // covers the whole password.
        case Pattern::layout: dictionary_feedback(m, out.sequence.size() == 1, out); break;
        case Pattern::spatial:
            // One turn means the walk never changed direction.
            out.warning = m.turns == 1 ? Warning::StraightRowsOfKeysAreEasyToGuess
                                       : Warning::ShortKeyboardPatternsAreEasyToGuess;
            out.suggestions.push_back(Suggestion::UseALongerKeyboardPatternWithMoreTurns);
            break;
        case Pattern::repeat:
            // A base of one character is a run like aaa; a longer base is a repeated block like
            // abcabc.
            out.warning = m.base_length == 1 ? Warning::RepeatsLikeAaaAreEasyToGuess
                                             : Warning::RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess;
            out.suggestions.push_back(Suggestion::AvoidRepeatedWordsAndCharacters);
            break;
        case Pattern::sequence:
            out.warning = Warning::SequencesLikeAbcAreEasyToGuess;
            out.suggestions.push_back(Suggestion::AvoidSequences);
            break;
        case Pattern::regex:
            out.warning = Warning::RecentYearsAreEasyToGuess;
            out.suggestions.push_back(Suggestion::AvoidRecentYears);
            out.suggestions.push_back(Suggestion::AvoidYearsThatAreAssociatedWithYou);
            break;
        case Pattern::date:
            out.warning = Warning::DatesAreOftenEasyToGuess;
            out.suggestions.push_back(Suggestion::AvoidDatesAndYearsThatAreAssociatedWithYou);
            break;
        // A brute-force match gets no warning and only AddAnotherWordOrTwo.
        case Pattern::bruteforce: break;
    }
}


// Each name is its enumerator's identifier spelled out. The return after the switch covers a value
// that names no enumerator.
std::string_view name(Warning w) {
    switch (w) {
        case Warning::none: return "";
        case Warning::StraightRowsOfKeysAreEasyToGuess: return "StraightRowsOfKeysAreEasyToGuess";
        case Warning::ShortKeyboardPatternsAreEasyToGuess: return "ShortKeyboardPatternsAreEasyToGuess";
        case Warning::RepeatsLikeAaaAreEasyToGuess: return "RepeatsLikeAaaAreEasyToGuess";
        case Warning::RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess:
            return "RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess";
        case Warning::ThisIsATop10Password: return "ThisIsATop10Password";
        case Warning::ThisIsATop100Password: return "ThisIsATop100Password";
        case Warning::ThisIsACommonPassword: return "ThisIsACommonPassword";
        case Warning::ThisIsSimilarToACommonlyUsedPassword: return "ThisIsSimilarToACommonlyUsedPassword";
        case Warning::SequencesLikeAbcAreEasyToGuess: return "SequencesLikeAbcAreEasyToGuess";
        case Warning::RecentYearsAreEasyToGuess: return "RecentYearsAreEasyToGuess";
        case Warning::AWordByItselfIsEasyToGuess: return "AWordByItselfIsEasyToGuess";
        case Warning::DatesAreOftenEasyToGuess: return "DatesAreOftenEasyToGuess";
        case Warning::NamesAndSurnamesByThemselvesAreEasyToGuess:
            return "NamesAndSurnamesByThemselvesAreEasyToGuess";
        case Warning::CommonNamesAndSurnamesAreEasyToGuess: return "CommonNamesAndSurnamesAreEasyToGuess";
    }
    return "";
}

std::string_view name(Suggestion s) {
    switch (s) {
        case Suggestion::UseAFewWordsAvoidCommonPhrases: return "UseAFewWordsAvoidCommonPhrases";
        case Suggestion::NoNeedForSymbolsDigitsOrUppercaseLetters:
            return "NoNeedForSymbolsDigitsOrUppercaseLetters";
        case Suggestion::AddAnotherWordOrTwo: return "AddAnotherWordOrTwo";
        case Suggestion::CapitalizationDoesntHelpVeryMuch: return "CapitalizationDoesntHelpVeryMuch";
        case Suggestion::AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase:
            return "AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase";
        case Suggestion::ReversedWordsArentMuchHarderToGuess: return "ReversedWordsArentMuchHarderToGuess";
        case Suggestion::PredictableSubstitutionsDontHelpVeryMuch:
            return "PredictableSubstitutionsDontHelpVeryMuch";
        case Suggestion::UseALongerKeyboardPatternWithMoreTurns:
            return "UseALongerKeyboardPatternWithMoreTurns";
        case Suggestion::AvoidRepeatedWordsAndCharacters: return "AvoidRepeatedWordsAndCharacters";
        case Suggestion::AvoidSequences: return "AvoidSequences";
        case Suggestion::AvoidRecentYears: return "AvoidRecentYears";
        case Suggestion::AvoidYearsThatAreAssociatedWithYou: return "AvoidYearsThatAreAssociatedWithYou";
        case Suggestion::AvoidDatesAndYearsThatAreAssociatedWithYou:
            return "AvoidDatesAndYearsThatAreAssociatedWithYou";
    }
    return "";
}

// These texts must stay in step with the Dictionary enum; a new enumerator without a case here
// gets "".
std::string_view name(Dictionary d) {
    switch (d) {
        case Dictionary::passwords: return "passwords";
        case Dictionary::english_wikipedia: return "english_wikipedia";
        case Dictionary::female_names: return "female_names";
        case Dictionary::surnames: return "surnames";
        case Dictionary::us_tv_and_film: return "us_tv_and_film";
        case Dictionary::male_names: return "male_names";
        case Dictionary::user_inputs: return "user_inputs";
        case Dictionary::russian: return "russian";
        case Dictionary::ukrainian: return "ukrainian";
        case Dictionary::layout_passwords: return "layout_passwords";
        case Dictionary::first_names: return "first_names";
        case Dictionary::pet_names: return "pet_names";
        case Dictionary::passphrase_words: return "passphrase_words";
    }
    return "";
}

std::string_view name(Pattern p) {
    switch (p) {
        case Pattern::dictionary: return "dictionary";
        case Pattern::spatial: return "spatial";
        case Pattern::repeat: return "repeat";
        case Pattern::sequence: return "sequence";
        case Pattern::regex: return "regex";
        case Pattern::date: return "date";
        case Pattern::bruteforce: return "bruteforce";
        case Pattern::layout: return "layout";
    }
    return "";
}

}  // namespace ravn::zxcvbn
