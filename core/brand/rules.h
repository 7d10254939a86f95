// The rules that brand names are made by, shared by gen_brands (which draws a batch from
// the core's random source) and estimate_brands (which lists or samples them with its own
// fixed-seed generator to count how many different names a form can give).
//
// Internal to the brand unit; brand/brand.h is the public face.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/random.h"
#include "brand/phrase.h"
#include "word/word.h"

namespace ravn::brand {

enum class Style { mixed, invented, compound, keyword, blend };
enum class Lang { en, uk, ru };

// The request of both operations (read with kBrandRequest) in typed form.
struct Form {
    std::string keywords;
    Style style = Style::mixed;
    uint32_t count = 10;
    uint32_t max_length = 0;  // characters; 0 = no limit
    bool cyr_look = false;    // script "cyr_look" (only it changes anything here)
    bool no_repeat = false;
    uint32_t words = 1;
    Lang lang = Lang::en;
    bool joined = false;
    bool filter = true;
};

Form read_form(const Request& request);

// The two keyword lists, in input order, duplicates kept.
//   latin:  each piece transliterated, kept when at least 2 characters, capitalised.
//   phrase: for uk and ru the pieces as typed (at least 2 characters); else latin.
struct Keywords {
    std::vector<std::string> latin;
    std::vector<std::string> phrase;
};
Keywords split_keywords(std::string_view text, Lang lang);

// First character upper-cased, every other lower-cased; "" stays "".
std::string capitalise(std::string_view s);
// Full lower-casing, the form names are compared in.
std::string fold(std::string_view s);

// The acceptance test, in order: max_length, no_repeat, filter.
bool accept(const Form& form, std::string_view name);

// Whether the form asks for the ranked blend list, and whether it then runs on blends alone.
bool wants_blends(const Form& form, const Keywords& kw);
bool blend_only(const Form& form, const std::vector<std::string>& blends);

// The keyword blends in a random order weighted by score^1.5, capitalised, each once.
std::vector<std::string> ranked_blends(const std::vector<std::string>& latin, RandomSource& rng);

// Look-alike names need words from the word generator; its classes are built once.
class LookAlikeWords {
public:
    LookAlikeWords();
    std::string word(uint32_t length, RandomSource& rng) const;

private:
    WordRequest request_;
    WordClasses classes3_, classes5_, classes6_, classes7_;
};

// One candidate of each kind.
std::string invented_name(RandomSource& rng);
std::string compound_name(RandomSource& rng);
std::string keyword_name(const std::vector<std::string>& latin, RandomSource& rng);
std::string look_alike_name(const LookAlikeWords& words, RandomSource& rng);
std::string english_phrase(const std::vector<std::string>& phrase, unsigned w, bool joined,
                           RandomSource& rng);
// Normal-mode candidates by the rules for `words` (no blends). Builds only the tables its
// form needs (look-alike word classes, inflected phrase adjectives), once.
class CandidateMaker {
public:
    CandidateMaker(const Form& form, const Keywords& kw);
    std::string next(RandomSource& rng) const;

private:
    const Form& form_;
    const Keywords& kw_;
    std::optional<LookAlikeWords> look_alike_;
    std::optional<PhraseBuilder> phrases_;
};

// The stem and head of a keyword: Coffee -> Coff and Cof.
std::string keyword_stem(std::string_view k);
std::string keyword_head(std::string_view k);

// Every invented name (44 x 17 x 23 texts, those of at least 4 bytes) and every compound
// name (130 x 182 texts), in a fixed order; visit is called with each capitalised text.
void each_invented(const std::function<void(const std::string&)>& visit);
void each_compound(const std::function<void(const std::string&)>& visit);

}  // namespace ravn::brand
