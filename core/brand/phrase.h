// Two- and three-word brand names in Ukrainian and Russian, with adjectives that agree in
// gender and number with the noun or keyword they describe (нова кава, нове море, нові
// технології), organisation names with the brand part in guillemets (Студія «Кава»), and
// the first letter of the name and of the quoted part in capitals.
//
// Every draw comes from the caller's random source, so the brand generator (system
// randomness) and the brand estimate (its fixed-seed generator) share one builder.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/random.h"

namespace ravn {

enum class PhraseLang { uk, ru };
enum class Gender { masculine, feminine, neuter, plural };

// The gender of a typed keyword, by its last character lower-cased: а я -> feminine;
// е о є -> neuter; и ы і -> plural; anything else (a Latin letter, a digit) -> masculine.
// Empty text is masculine.
Gender keyword_gender(std::string_view keyword);

// An adjective stored in the masculine singular, inflected for the gender. The masculine,
// and any adjective of fewer than 3 characters, come back unchanged, and so does an ending
// the language's rule does not know.
//   uk: -ий -> -а -е -і; -ій -> -я -є -і.
//   ru: -ый -> -ая -ое -ые; -ой -> -ая -ое, plural -ие after к г х ж ш ч щ, else -ые;
//       -ий -> feminine -ая after к г х ж ш ч щ, else -яя; neuter -ое after к г х, else
//       -ее; plural -ие.
std::string inflect_adjective(std::string_view adjective, Gender gender, PhraseLang lang);

// Builds one brand name of w words (2 or 3; other values count as the nearer of the two)
// from the keyword list (pieces as typed, each of at least 2 characters; may be empty).
// Keywords are used exactly as typed, apart from the capital at the start of the name or
// of a quoted part. Never empty. The builder inflects its adjectives once, so a caller
// that makes many names keeps one builder.
class PhraseBuilder {
public:
    explicit PhraseBuilder(PhraseLang lang);
    std::string build(RandomSource& rng, std::span<const std::string> keywords, unsigned w) const;

private:
    PhraseLang lang_;
    // Per adjective, its forms by gender (masculine, feminine, neuter, plural).
    std::vector<std::array<std::string, 4>> general_, colour_;
};

// One name from a one-off builder.
std::string build_phrase(RandomSource& rng, std::span<const std::string> keywords, unsigned w,
                         PhraseLang lang);

// Upper-cases the first alphabetic character of the text and the first alphabetic
// character after each « ; characters that are not alphabetic are passed over.
std::string capitalise_phrase(std::string_view text);

}  // namespace ravn
