#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/operations.h"

namespace ravn {
namespace {

TEST(Operations, TheTableHoldsTheTwentyOneOperations) {
    std::vector<std::string> names;
    for (const auto& op : operations()) names.emplace_back(op.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "gen_nicknames", "gen_random_nicks", "gen_words", "gen_brands",
                         "estimate_brands", "gen_passwords", "check_password", "gen_wallet",
                         "validate_mnemonic", "nato_spell", "nato_table", "morse_encode",
                         "morse_decode", "morse_table", "looks_like_morse", "read_as_cyrillic",
                         "transliterate", "qr_matrix", "qr_wifi", "qr_vcard", "core_version"}));
}

TEST(Operations, MissingArgumentsAreEmptyTextAndUnknownNamesAreRefused) {
    SeededRandom random(1);
    Env env{random, [] { return 2026; }};
    OpResult r;
    ASSERT_TRUE(call_operation("transliterate", {}, env, r));
    EXPECT_EQ(r.text, "");
    ASSERT_TRUE(call_operation("validate_mnemonic", {}, env, r));
    EXPECT_EQ(r.kind, ResultKind::boolean);
    EXPECT_EQ(r.text, "false");
    r.text = "untouched";
    EXPECT_FALSE(call_operation("Core_Version", {}, env, r));
    EXPECT_EQ(r.text, "untouched");
    // Every operation answers its defaults when given nothing at all.
    for (const auto& op : operations()) {
        OpResult any;
        ASSERT_TRUE(call_operation(op.name, {}, env, any)) << op.name;
        EXPECT_FALSE(any.text.empty() && op.name != "transliterate" &&
                     op.name != "read_as_cyrillic" && op.name != "qr_wifi" &&
                     op.name != "qr_vcard")
            << op.name;
    }
}

}  // namespace
}  // namespace ravn
