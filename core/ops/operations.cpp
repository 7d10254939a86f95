#include "api/operations.h"

#include <ctime>

#include "api/wallet.h"
#include "brand/brand.h"
#include "nato/nato.h"
#include "nick/nick.h"
#include "password/generator.h"
#include "password/strength.h"
#include "qr/qr.h"
#include "randnick/randnick.h"
#include "text/scripts.h"
#include "word/word.h"

#ifdef __EMSCRIPTEN__
// Provided by the page: the current year of the user's local calendar.
extern "C" __attribute__((import_module("env"), import_name("ravn_current_year"))) int
ravn_host_current_year();
#endif

namespace ravn {

namespace {

constexpr std::string_view kCoreVersion = "0.1.3";

OpResult op_core_version(Args, Env&) { return OpResult::of_text(std::string(kCoreVersion)); }
OpResult op_transliterate(Args a, Env&) { return OpResult::of_text(transliterate(arg(a, 0))); }
OpResult op_read_as_cyrillic(Args a, Env&) {
    return OpResult::of_text(read_as_cyrillic(arg(a, 0)));
}

// The 21 operations, one line each; each unit's header declares the function it adds here.
constexpr Operation kOperations[] = {
    {"gen_nicknames", 1, op_gen_nicknames},
    {"gen_random_nicks", 1, op_gen_random_nicks},
    {"gen_words", 1, op_gen_words},
    {"gen_brands", 1, op_gen_brands},
    {"estimate_brands", 1, op_estimate_brands},
    {"gen_passwords", 1, op_gen_passwords},
    {"check_password", 2, op_check_password},
    {"gen_wallet", 1, op_gen_wallet},
    {"validate_mnemonic", 1, op_validate_mnemonic},
    {"nato_spell", 1, op_nato_spell},
    {"nato_table", 0, op_nato_table},
    {"morse_encode", 1, op_morse_encode},
    {"morse_decode", 2, op_morse_decode},
    {"morse_table", 1, op_morse_table},
    {"looks_like_morse", 1, op_looks_like_morse},
    {"read_as_cyrillic", 1, op_read_as_cyrillic},
    {"transliterate", 1, op_transliterate},
    {"qr_matrix", 2, op_qr_matrix},
    {"qr_wifi", 4, op_qr_wifi},
    {"qr_vcard", 5, op_qr_vcard},
    {"core_version", 0, op_core_version},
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
