// check_password: rates a typed password.
//
// Arguments: the password (any Unicode, UTF-8) and the JSON text of an array of the user's
// own words. Text that is not an array of strings counts as an empty list; each word is
// trimmed of whitespace at both ends and dropped when then shorter than 2 bytes.
//
// The figure: the zxcvbn estimate (password/strength/estimator.h) of the first 100 characters, with
// every brute-force stretch priced by the characters it uses instead of 10 per character;
// then the same text split into runs (letters and digits against symbols; then letters,
// digits and symbols), each run rated alone and a repeated symbol run priced at one bit,
// keeping the lowest figure; capped by the naive brute-force figure of the whole password;
// characters past the 100th add log10(pool) each. Never negative.
//
// Answer (compact JSON, keys in this order): score (0..4), length (characters),
// guesses_log10, bits, naive_bits, lower, upper, digits, symbols, other, scenarios (five
// {key, rate, seconds}; seconds null when 10^figure / rate is not finite), warning
// (identifier or null), suggestions (identifiers), found ({token, kind, l33t, reversed};
// kind "layout" is a word typed with the keyboard set to the other language).
// The empty password is answered without running the estimator. Never fails.
//
// The current year (for year and date patterns) is asked of the platform only when the
// estimator runs.
#pragma once

#include <string>
#include <string_view>


namespace ravn {

std::string check_password(std::string_view password, std::string_view user_inputs_json,
                           int (*current_year)());

// Score from the final figure F (log10 of guesses): below 6, 12, 16, 20 gives 0..3, else 4.
int strength_score(double figure);


}  // namespace ravn
