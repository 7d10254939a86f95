/*
 * Holds a constant table of operation descriptions and two lookups over it: one hands out the
 * whole table as a span, the other scans it for an exact name. Each row pairs a summary and a
 * usage word list with, for rows whose argument is a request, a function that returns the
 * request's field record. Rows taking plain text arguments carry nullptr there, and an empty
 * params string marks an operation that takes no arguments.
 */
#include "ops/descriptions.h"

#include "brand/brand.h"
#include "nick/nick.h"
#include "password/generator.h"
#include "password/passphrase.h"
#include "randnick/randnick.h"
#include "wallet/wallet.h"
#include "word/word.h"

namespace ravn {

namespace {

// Rows with params "REQUEST" carry the field function of their tool; estimate_brands shares
// gen_brands's record, so both read the same fields. Every other row leaves the pointer null, and
// a bracketed word in params marks an argument that may be left out.
constexpr OperationDescription kDescriptions[] = {
    {"gen_nicknames", "Nicknames made from your own words (name, surname, any words).", "REQUEST",
     nickname_request_fields},
    {"gen_random_nicks", "Random nicknames: gamer tags, meme names, hacker handles.", "REQUEST",
     random_nick_request_fields},
    {"gen_words", "Random or pronounceable words in a chosen letter case and script.", "REQUEST",
     word_request_fields},
    {"gen_brands", "Names for a company, startup, app or project.", "REQUEST", brand_request_fields},
    {"estimate_brands", "How many different names a gen_brands request can give.", "REQUEST",
     brand_request_fields},
    {"gen_passwords", "Passwords, readable or random, with their entropy in bits.", "REQUEST",
     password_request_fields},
    {"gen_passphrases",
     "Passphrases: words drawn from a list of 7,776 (English, Ukrainian or Russian), with their "
     "entropy in bits.",
     "REQUEST", passphrase_request_fields},
    {"check_password", "The strength of a password: score, guesses, crack times, advice.",
     "PASSWORD [USER_WORDS_JSON]", nullptr},
    {"gen_wallet", "A BIP39 recovery phrase with its seed, or a private key.", "REQUEST",
     wallet_request_fields},
    {"validate_mnemonic", "Whether a text is a valid BIP39 recovery phrase (true/false).", "PHRASE",
     nullptr},
    {"nato_spell", "A text spelled in the NATO alphabet.", "TEXT", nullptr},
    {"nato_table", "The NATO alphabet with each letter's Morse code.", "", nullptr},
    {"morse_encode", "A text in Morse code.", "TEXT", nullptr},
    {"morse_decode", "Morse code to text (alphabet latin, ru or uk).", "CODE [ALPHABET]", nullptr},
    {"morse_table", "The Morse table of an alphabet (latin, ru or uk).", "[ALPHABET]", nullptr},
    {"looks_like_morse", "Whether a text looks like Morse code (true/false).", "TEXT", nullptr},
    {"read_as_cyrillic", "Latin letters swapped for their Cyrillic look-alikes.", "TEXT", nullptr},
    {"transliterate", "Ukrainian or Russian text in Latin letters.", "TEXT", nullptr},
    {"qr_matrix", "The modules of a text's QR code (level L, M, Q or H).", "TEXT [LEVEL]", nullptr},
    {"qr_wifi", "The text a QR code holds for a Wi-Fi network.", "SSID PASSWORD SECURITY HIDDEN",
     nullptr},
    {"qr_vcard", "The text a QR code holds for a contact card.",
     "NAME PHONE EMAIL ORGANISATION URL", nullptr},
    {"core_version", "The version of the core.", "", nullptr},
};

}  // namespace

// The span views the static array itself, so it stays valid for the whole run and its length
// follows the rows written above.
std::span<const OperationDescription> operation_descriptions() { return kDescriptions; }

// A linear scan in table order with an exact, case-sensitive comparison, so "Gen_words" or a name
// with a trailing space finds nothing; the names written above are all distinct, so the first
// match is the only one.
const OperationDescription* find_description(std::string_view name) {
    for (const auto& d : kDescriptions)
        if (d.name == name) return &d;
    return nullptr;
}

}  // namespace ravn
