// Passphrases: the operation gen_passphrases, and the word lists it draws from.
//
// gen_passphrases(request) answers a JSON array of exactly `count` objects {"value":
// passphrase, "entropy": bits as a full-precision number, "words": the words as written in
// the value, in order}; value is the words joined by the separator. The request is read with
// kPassphraseRequest below (a request that cannot be read runs entirely on the defaults).
// What the fields mean:
//   words              words per passphrase   lang   the list the words come from
//   separator          put between words; only its first 3 characters count; "" joins them
//   capitalize false   the first letter of every word upper case
//   digit false        one random digit appended to one randomly chosen word
//   latin false        Ukrainian and Russian words in Latin letters (text/scripts.h, by the
//                      rules of the list's language: гора is hora in Ukrainian, gora in Russian)
//
// Every word is drawn uniformly from the whole list of 7,776 (random_below: no modulo bias),
// so entropy = words * log2(7776), plus log2(10 * words) for the digit and its place.
// Capitals add nothing: they are on every word or none.
//
// The lists (7,776 words each, 6^5: five dice throws pick a word): English, the EFF large
// wordlist in its dice order; Ukrainian and Russian, common nouns and adjectives in their base
// form, 3 to 9 letters of that language only, in alphabet order, each written distinctly in
// Latin letters (tools/gen_passphrase_lists.mjs and tools/data/passphrase-words). They are
// stored partly as places in the strength check's dictionaries and decoded once, on first use
// (well under a millisecond).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/random.h"

namespace ravn {

enum class PassphraseList { en, uk, ru };

// "uk" and "ru" exactly; anything else is English.
PassphraseList parse_passphrase_list(std::string_view lang);

// The list's words (lower case UTF-8), in their dice order: word k is the dice roll whose
// digits, minus one each, write k in base 6.
std::span<const std::string> passphrase_words(PassphraseList list);

// The words of the lists that the strength check's own dictionaries (zxcvbn_tables.h,
// cyrillic_tables.h) do not hold, for it to add: the English ones (cyrillic false), or the
// Ukrainian and Russian ones (each once), in no set order.
std::span<const std::string> passphrase_unlisted_words(bool cyrillic);

// Words in each list: 7,776.
uint32_t passphrase_list_size();

// A list's word in Latin letters, as gen_passphrases writes it with `latin` on (the English
// words as they are).
std::string passphrase_latin(PassphraseList list, std::string_view word);

inline constexpr Field kPassphraseRequest[] = {
    Field::u32("count", 5).range(1, kMaxCount),
    Field::u32("words", 6).range(3, 12),
    Field::str("lang", "en").one_of("en|uk|ru"),
    Field::str("separator", "-"),
    Field::boolean("capitalize", false),
    Field::boolean("digit", false),
    Field::boolean("latin", false),
};

// `request` read with kPassphraseRequest.
std::string gen_passphrases(const Request& request, RandomSource& random);

}  // namespace ravn
