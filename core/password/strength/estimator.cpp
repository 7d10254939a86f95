// The estimator: matching, then the search for the most guessable sequence (which prices
// the matches it weighs), then feedback.
#include "password/strength/stages.h"

namespace ravn::zxcvbn {

namespace {

Estimate estimate_with(std::u32string_view password, std::span<const std::u32string> user_inputs,
                       int reference_year, LocalMatches* local) {
    UserWords user = make_user_words(user_inputs);
    Context ctx{user, reference_year};
    Estimate out;
    std::vector<Match> matches = omnimatch(password, ctx, local);
    out.guesses = most_guessable_guesses(password, matches, ctx, &out.sequence);
    out.guesses_log10 = log10_of(out.guesses);
    out.cyrillic = ctx.cyrillic;
    feedback(out);
    return out;
}

}  // namespace

Estimate estimate(std::u32string_view password, std::span<const std::u32string> user_inputs,
                  int reference_year) {
    return estimate_with(password, user_inputs, reference_year, nullptr);
}

Estimate estimate(std::u32string_view password, std::span<const std::u32string> user_inputs,
                  int reference_year, LocalMatches& local) {
    return estimate_with(password, user_inputs, reference_year, &local);
}

}  // namespace ravn::zxcvbn
