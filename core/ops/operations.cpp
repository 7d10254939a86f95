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

namespace {

// A JSON answer: valid UTF-8 already, because the JSON writer writes every byte that is not
// part of a well-formed sequence as U+FFFD.
OpResult text(std::string s) { return OpResult::of_text(std::move(s)); }
// A plain-text answer: tools copy the caller's bytes through, so the same rule is applied
// here, once for every plain-text row.
OpResult plain(std::string s) { return OpResult::of_text(utf8_scrub(std::move(s))); }

// The 22 operations, one row each: the row reads its text arguments, adapts them to the
// tool's typed function and wraps the answer. Tools know nothing of Args and Env.
constexpr Operation kOperations[] = {
    {"gen_nicknames", 1, [](Args a, Env& e) { return text(gen_nicknames(arg(a, 0), e.random)); }},
    {"gen_random_nicks", 1,
     [](Args a, Env& e) { return text(gen_random_nicks(arg(a, 0), e.random)); }},
    {"gen_words", 1, [](Args a, Env& e) { return text(gen_words(arg(a, 0), e.random)); }},
    {"gen_brands", 1, [](Args a, Env& e) { return text(gen_brands(arg(a, 0), e.random)); }},
    {"estimate_brands", 1, [](Args a, Env&) { return text(estimate_brands(arg(a, 0))); }},
    {"gen_passwords", 1, [](Args a, Env& e) { return text(gen_passwords(arg(a, 0), e.random)); }},
    {"gen_passphrases", 1,
     [](Args a, Env& e) { return text(gen_passphrases(arg(a, 0), e.random)); }},
    {"check_password", 2,
     [](Args a, Env& e) { return text(check_password(arg(a, 0), arg(a, 1), e.current_year)); }},
    {"gen_wallet", 1, [](Args a, Env& e) { return text(gen_wallet(arg(a, 0), e.random)); }},
    {"validate_mnemonic", 1,
     [](Args a, Env&) { return OpResult::of_bool(validate_mnemonic(arg(a, 0))); }},
    {"nato_spell", 1, [](Args a, Env&) { return text(nato_spell_json(arg(a, 0))); }},
    {"nato_table", 0, [](Args, Env&) { return text(nato_table_json()); }},
    {"morse_encode", 1,
     [](Args a, Env&) { return text(morse_result_json(morse_encode(arg(a, 0)))); }},
    {"morse_decode", 2,
     [](Args a, Env&) {
         return text(morse_result_json(morse_decode(arg(a, 0), parse_morse_alphabet(arg(a, 1)))));
     }},
    {"morse_table", 1,
     [](Args a, Env&) { return text(morse_table_json(parse_morse_alphabet(arg(a, 0)))); }},
    {"looks_like_morse", 1,
     [](Args a, Env&) { return OpResult::of_bool(looks_like_morse(arg(a, 0))); }},
    {"read_as_cyrillic", 1, [](Args a, Env&) { return plain(read_as_cyrillic(arg(a, 0))); }},
    {"transliterate", 1, [](Args a, Env&) { return plain(transliterate(arg(a, 0))); }},
    {"qr_matrix", 2,
     [](Args a, Env&) { return text(qr_matrix_json(arg(a, 0), parse_qr_level(arg(a, 1)))); }},
    {"qr_wifi", 4,
     [](Args a, Env&) {
         return plain(qr_wifi(arg(a, 0), arg(a, 1), parse_wifi_security(arg(a, 2)),
                              parse_wifi_hidden(arg(a, 3))));
     }},
    {"qr_vcard", 5,
     [](Args a, Env&) {
         return plain(qr_vcard(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4)));
     }},
    {"core_version", 0, [](Args, Env&) { return text(std::string(kRavnVersion)); }},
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
    out = op->fn(args, env);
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
