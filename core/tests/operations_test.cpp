#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/utf8_check.h"
#include "ops/operations.h"

namespace ravn {
namespace {

TEST(Operations, TheTableHoldsEveryOperationInOrder) {
    std::vector<std::string> names;
    for (const auto& op : operations()) names.emplace_back(op.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "gen_nicknames", "gen_random_nicks", "gen_words", "gen_brands",
                         "estimate_brands", "gen_passwords", "gen_passphrases", "check_password", "gen_wallet",
                         "validate_mnemonic", "explain_mnemonic", "nato_spell", "nato_table", "morse_encode",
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

// A request reaches its tool through the row's record: a number past either end of a range
// answers as that end does, and a word outside the choices as the default does.
TEST(Operations, RequestsKeepToTheirRowsRecord) {
    auto answer = [](const Operation& op, const Field& f, const std::string& value) {
        const std::string request = "{\"" + std::string(f.name) + "\":" + value + "}";
        const std::string_view args[] = {request};
        SeededRandom random(5);
        Env env{random, [] { return 2026; }};
        OpResult r;
        EXPECT_TRUE(call_operation(op.name, args, env, r));
        return r.text;
    };
    size_t rows = 0;
    for (const auto& op : operations()) {
        if (op.request.empty()) continue;
        ++rows;
        for (const Field& f : op.request) {
            if (f.has_range()) {
                EXPECT_EQ(answer(op, f, std::to_string(f.hi + 1)), answer(op, f, std::to_string(f.hi)))
                    << op.name << " " << f.name;
                if (f.lo > 0 || f.type == FieldType::signed32)
                    EXPECT_EQ(answer(op, f, std::to_string(f.lo - 1)), answer(op, f, std::to_string(f.lo)))
                        << op.name << " " << f.name;
            }
            if (!f.choices.empty()) {
                std::string def;
                if (f.type == FieldType::text) append_json_string(def, f.text);
                else def = std::to_string(f.number);
                const std::string other = f.type == FieldType::text ? "\"no-such-word\"" : "13";
                EXPECT_EQ(answer(op, f, other), answer(op, f, def)) << op.name << " " << f.name;
            }
        }
    }
    EXPECT_GE(rows, 7u);
}

// Bad input never crashes an operation: random bytes (malformed UTF-8, NUL, control
// characters) and near-miss requests in every argument position.
TEST(Operations, SurviveArbitraryInput) {
    const std::vector<std::string> requests = {
        "{", "}", "[]", "null", "{\"count\":-1}", "{\"count\":4294967295}",
        "{\"count\":100,\"words\":3,\"style\":\"mixed\",\"script\":\"cyr_look\"}",
        "{\"parts\":\"\\u0000\\ud800\",\"length\":4294967295,\"min\":-2147483648}",
        "{\"keywords\":\"\xff\xfe\",\"exclude\":[\"\",\"\xc3\"]}",
        "{\"symbol_set\":\"\",\"extra\":\"\xf0\x9f\",\"kind\":\"key\"}",
    };
    SeededRandom inputs(7);
    auto random_text = [&] {
        std::string t(random_below(inputs, 40), '\0');
        for (char& c : t) c = static_cast<char>(random_below(inputs, 256));
        return t;
    };
    for (const auto& op : operations()) {
        for (int round = 0; round < 40; ++round) {
            std::vector<std::string> owned;
            for (size_t i = 0; i < op.arity; ++i)
                owned.push_back(round % 2 ? random_text()
                                          : requests[random_below(inputs, static_cast<uint32_t>(requests.size()))]);
            std::vector<std::string_view> args(owned.begin(), owned.end());
            SeededRandom random(round);
            Env env{random, [] { return 2026; }};
            OpResult r;
            ASSERT_TRUE(call_operation(op.name, args, env, r)) << op.name;
        }
    }
}

// Every answer is valid UTF-8, whatever bytes come in: JSON answers parse back as JSON (a
// strict parser refuses bad UTF-8), plain-text answers pass the UTF-8 check, and where a
// plain-text answer carries a byte of its argument that is not UTF-8, that byte is U+FFFD,
// one per byte, as the JSON writer writes it.
TEST(Operations, EveryAnswerIsValidUtf8) {
    const std::vector<std::string> bad = {
        "A\xff", "\xc3", "x\xed\xa0\x80y",           // lone byte, cut sequence, surrogate
        "\xf4\x90\x80\x80 Oi\xc0\xaf", "\xe0\x80\x80ZZ",  // above U+10FFFF, overlong forms
        "{\"count\":2,\"parts\":[\"a\xff\"]}", "\xfe\xff\xef\xbb\xbfKAT\xe2\x82",
    };
    const std::set<std::string_view> plain = {"read_as_cyrillic", "transliterate", "qr_wifi",
                                              "qr_vcard", "core_version"};
    for (const auto& op : operations()) {
        for (size_t k = 0; k < bad.size(); ++k) {
            std::vector<std::string_view> args(op.arity, bad[k]);
            if (op.name == "qr_wifi") args[2] = "WPA";
            SeededRandom random(k);
            Env env{random, [] { return 2026; }};
            OpResult r;
            ASSERT_TRUE(call_operation(op.name, args, env, r));
            if (r.kind == ResultKind::boolean) continue;
            EXPECT_TRUE(utf8_valid(r.text)) << op.name << " " << k;
            if (!plain.count(op.name))
                EXPECT_FALSE(nlohmann::json::parse(r.text, nullptr, false).is_discarded())
                    << op.name << " " << k << ": " << r.text;
        }
    }
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* op;
        std::vector<std::string_view> args;
        std::string answer;
    };
    const Case cases[] = {
        {"read_as_cyrillic", {"Ax\xff\xc3"}, "\xD0\x90\xD1\x85" + fffd + fffd},
        {"read_as_cyrillic", {"\xe0\x80\x80"}, fffd + fffd + fffd},
        // transliterate drops every character it has no Latin for; U+FFFD is one of them.
        {"transliterate", {"\xD1\x8F\xff" "a"}, "yaa"},
        {"qr_wifi", {"Net\xff", "p\xc3", "WPA", "0"}, "WIFI:T:WPA;S:Net" + fffd + ";P:p" + fffd + ";;"},
        {"qr_vcard", {"Ann\xed\xa0\x80", "", "", "", ""},
         "BEGIN:VCARD\nVERSION:3.0\nN:;Ann" + fffd + fffd + fffd + ";;;\nFN:Ann" + fffd + fffd + fffd +
             "\nEND:VCARD"},
    };
    for (const auto& c : cases) {
        SeededRandom random(1);
        Env env{random, [] { return 2026; }};
        OpResult r;
        ASSERT_TRUE(call_operation(c.op, c.args, env, r));
        EXPECT_EQ(r.text, c.answer) << c.op;
    }
}

}  // namespace
}  // namespace ravn
