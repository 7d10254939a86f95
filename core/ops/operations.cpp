#include "ops/operations.h"

#include <ctime>

#include "base/utf8_check.h"
#include "brand/brand.h"
#include "morse/morse.h"
#include "nato/nato.h"
#include "nick/nick.h"
#include "password/generator.h"
#include "password/passphrase.h"
#include "password/strength/check.h"
#include "qr/qr.h"
#include "randnick/randnick.h"
#include "text/scripts.h"
#include "wallet/wallet.h"
#include "word/word.h"

// The project version, configured from the build's project version.
#include "ravn_version.h"

#ifdef __EMSCRIPTEN__
// Provided by the page: the current year of the user's local calendar.
extern "C" __attribute__((import_module("env"), import_name("ravn_current_year"))) int
ravn_host_current_year();
#endif

namespace ravn {

// Never defined: a row whose record has a default outside its own range or words names it
// while the table is built at compile time, which stops the build.
void record_default_outside_its_field();

namespace {

// A JSON answer: valid UTF-8 already, because the JSON writer writes every byte that is not
// part of a well-formed sequence as U+FFFD.
OpResult text(std::string s) { return OpResult::of_text(std::move(s)); }
// A plain-text answer: tools copy the caller's bytes through, so the same rule is applied
// here, once for every plain-text row.
OpResult plain(std::string s) { return OpResult::of_text(utf8_scrub(std::move(s))); }

// ---- Making a row -------------------------------------------------------------------

// The help texts stay out of the WebAssembly build: the page never shows them.
constexpr std::string_view help(std::string_view s) {
#ifdef __EMSCRIPTEN__
    return (void)s, std::string_view{};
#else
    return s;
#endif
}

constexpr size_t words_in(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != ' ' && (i == 0 || s[i - 1] == ' ')) ++n;
    return n;
}

// An operation of text arguments, named one word each in usage (their count is the arity).
constexpr Operation text_op(std::string_view name, std::string_view usage,
                            std::string_view summary, OpFn fn) {
    return {name, words_in(usage), {}, fn, help(usage), help(summary)};
}

// An operation whose one argument is a request, read with `record` before fn runs.
constexpr Operation request_op(std::string_view name, std::span<const Field> record,
                               std::string_view summary, OpFn fn) {
    for (const Field& f : record)
        if (!f.default_allowed()) record_default_outside_its_field();
    return {name, 1, record, fn, help("REQUEST"), help(summary)};
}

// ---- The table ----------------------------------------------------------------------

// The 22 operations, one row each: the row names its arguments or its request record and
// adapts them to the tool's typed function. Tools know nothing of Args and Env.
constexpr Operation kOperations[] = {
    request_op("gen_nicknames", kNicknameRequest,
               "Nicknames made from your own words (name, surname, any words).",
               [](Args, Request& r, Env& e) { return text(gen_nicknames(r, e.random)); }),
    request_op("gen_random_nicks", kRandomNickRequest,
               "Random nicknames: gamer tags, meme names, hacker handles.",
               [](Args, Request& r, Env& e) { return text(gen_random_nicks(r, e.random)); }),
    request_op("gen_words", kWordRequest,
               "Random or pronounceable words in a chosen letter case and script.",
               [](Args, Request& r, Env& e) { return text(gen_words(r, e.random)); }),
    request_op("gen_brands", kBrandRequest, "Names for a company, startup, app or project.",
               [](Args, Request& r, Env& e) { return text(gen_brands(r, e.random)); }),
    request_op("estimate_brands", kBrandRequest,
               "How many different names a gen_brands request can give.",
               [](Args, Request& r, Env&) { return text(estimate_brands(r)); }),
    request_op("gen_passwords", kPasswordRequest,
               "Passwords, readable or random, with their entropy in bits.",
               [](Args, Request& r, Env& e) { return text(gen_passwords(r, e.random)); }),
    request_op("gen_passphrases", kPassphraseRequest,
               "Passphrases: words drawn from a list of 7,776 (English, Ukrainian or Russian), "
               "with their entropy in bits.",
               [](Args, Request& r, Env& e) { return text(gen_passphrases(r, e.random)); }),
    text_op("check_password", "PASSWORD [USER_WORDS_JSON]",
            "The strength of a password: score, guesses, crack times, advice.",
            [](Args a, Request&, Env& e) {
                return text(check_password(arg(a, 0), arg(a, 1), e.current_year));
            }),
    request_op("gen_wallet", kWalletRequest,
               "A BIP39 recovery phrase with its seed, or a private key.",
               [](Args, Request& r, Env& e) { return text(gen_wallet(r, e.random)); }),
    text_op("validate_mnemonic", "PHRASE",
            "Whether a text is a valid BIP39 recovery phrase (true/false).",
            [](Args a, Request&, Env&) { return OpResult::of_bool(validate_mnemonic(arg(a, 0))); }),
    text_op("explain_mnemonic", "PHRASE",
            "What is wrong with a BIP39 recovery phrase: unknown words, word count, checksum.",
            [](Args a, Request&, Env&) { return text(explain_mnemonic(arg(a, 0))); }),
    text_op("nato_spell", "TEXT", "A text spelled in the NATO alphabet.",
            [](Args a, Request&, Env&) { return text(nato_spell_json(arg(a, 0))); }),
    text_op("nato_table", "", "The NATO alphabet with each letter's Morse code.",
            [](Args, Request&, Env&) { return text(nato_table_json()); }),
    text_op("morse_encode", "TEXT", "A text in Morse code.",
            [](Args a, Request&, Env&) { return text(morse_result_json(morse_encode(arg(a, 0)))); }),
    text_op("morse_decode", "CODE [ALPHABET]", "Morse code to text (alphabet latin, ru or uk).",
            [](Args a, Request&, Env&) {
                return text(
                    morse_result_json(morse_decode(arg(a, 0), parse_morse_alphabet(arg(a, 1)))));
            }),
    text_op("morse_table", "[ALPHABET]", "The Morse table of an alphabet (latin, ru or uk).",
            [](Args a, Request&, Env&) {
                return text(morse_table_json(parse_morse_alphabet(arg(a, 0))));
            }),
    text_op("looks_like_morse", "TEXT", "Whether a text looks like Morse code (true/false).",
            [](Args a, Request&, Env&) { return OpResult::of_bool(looks_like_morse(arg(a, 0))); }),
    text_op("read_as_cyrillic", "TEXT", "Latin letters swapped for their Cyrillic look-alikes.",
            [](Args a, Request&, Env&) { return plain(read_as_cyrillic(arg(a, 0))); }),
    text_op("transliterate", "TEXT", "Ukrainian or Russian text in Latin letters.",
            [](Args a, Request&, Env&) { return plain(transliterate(arg(a, 0))); }),
    text_op("qr_matrix", "TEXT [LEVEL]", "The modules of a text's QR code (level L, M, Q or H).",
            [](Args a, Request&, Env&) {
                return text(qr_matrix_json(arg(a, 0), parse_qr_level(arg(a, 1))));
            }),
    text_op("qr_wifi", "SSID PASSWORD SECURITY HIDDEN",
            "The text a QR code holds for a Wi-Fi network.",
            [](Args a, Request&, Env&) {
                return plain(qr_wifi(arg(a, 0), arg(a, 1), parse_wifi_security(arg(a, 2)),
                                     parse_wifi_hidden(arg(a, 3))));
            }),
    text_op("qr_vcard", "NAME PHONE EMAIL ORGANISATION URL",
            "The text a QR code holds for a contact card.",
            [](Args a, Request&, Env&) {
                return plain(qr_vcard(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4)));
            }),
    text_op("core_version", "", "The version of the core.",
            [](Args, Request&, Env&) { return text(std::string(kRavnVersion)); }),
};

}  // namespace

std::span<const Operation> operations() { return kOperations; }

const Operation* find_operation(std::string_view name) {
    for (const auto& op : kOperations)
        if (op.name == name) return &op;
    return nullptr;
}

bool call_operation(std::string_view name, Args args, Env& env, OpResult& out) {
    const Operation* op = find_operation(name);
    if (!op) return false;
    Request request = op->request.empty() ? Request{} : read_request(arg(args, 0), op->request);
    out = op->fn(args, request, env);
    return true;
}

int system_current_year() {
    // Read once while the core stays loaded: a password rated just before and just after
    // midnight on New Year's Eve gets the same verdict.
    static const int year = [] {
#ifdef __EMSCRIPTEN__
        return ravn_host_current_year();
#else
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_year + 1900;
#endif
    }();
    return year;
}

}  // namespace ravn
