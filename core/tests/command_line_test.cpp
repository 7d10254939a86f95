/*
 * Tests the command-line front end of the operations. Options of the form --field value must print
 * what the equivalent JSON request prints when given to call_operation, and bad options are
 * refused with the usage status and a message on err. Help and version text are checked too, as
 * are line breaks inside QR vCard and Wi-Fi fields, which come out as spaces. Every run builds an
 * Env from a SeededRandom and a fixed year, so two runs with the same seed can be compared byte
 * for byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json.h"
#include "cli/command_line.h"
#include "ravn_version.h"

namespace ravn {
namespace {

// Pinning the year keeps any output that depends on it identical from run to run.
int fixed_year() { return 2026; }

// Each call gets a fresh generator, so a run never sees draws left over by an earlier one.
CommandOutcome run(std::vector<std::string_view> args, uint64_t seed = 1) {
    // direct() seeds the same way, so both paths draw the same random sequence for a given seed.
    SeededRandom random(seed);
    Env env{random, fixed_year};
    return run_command_line(args, env);
}

// The answer of the operation called with text arguments, as the command line prints it.
std::string direct(std::string_view op, std::vector<std::string_view> args, uint64_t seed = 1) {
    SeededRandom random(seed);
    Env env{random, fixed_year};
    OpResult r;
    // A failed call is recorded here, but r.text is still returned, so the comparison that follows
    // also fails and shows the difference.
    EXPECT_TRUE(call_operation(op, args, env, r)) << op;
    // The command line ends its answer with one line feed, and it is appended here so the two
    // outputs compare whole.
    return r.text + "\n";
}

// Each option form must equal the JSON form: --no-symbols means "symbols":false, a bare --leet
// means true, and repeated --parts builds a list.
TEST(CommandLine, OptionsGiveTheAnswerOfTheSameJsonRequest) {
    struct Case {
        std::vector<std::string_view> options;
        std::string_view json;
    };
    // The cases mix the spaced form with the --name=value form, and include negative numbers,
    // non-ASCII text and values holding spaces.
    const Case cases[] = {
        {{"gen_passwords", "--count", "5", "--length", "20"}, R"({"count":5,"length":20})"},
        {{"gen_passwords", "--mode=random", "--no-symbols", "--extra", "жß", "--length", "30"},
         R"({"mode":"random","length":30,"symbols":false,"extra":"жß"})"},
        {{"gen_passwords", "--words", "3", "--add_symbol=false", "--script", "cyr_look"},
         R"({"words":3,"add_symbol":false,"script":"cyr_look"})"},
        {{"gen_nicknames", "--parts", "Yarema", "--parts", "Zavada", "--leet", "--count", "10"},
         R"({"parts":["Yarema","Zavada"],"count":10,"leet":true})"},
        {{"gen_random_nicks", "--style", "hacker", "--exclude", "N3tRunn3r1337"},
         R"({"style":"hacker","exclude":["N3tRunn3r1337"]})"},
        {{"gen_words", "--digit_tail", "-1", "--case", "upper", "--no-pronounceable"},
         R"({"pronounceable":false,"case":"upper","digit_tail":-1})"},
        {{"gen_brands", "--keywords", "coffee, cloud", "--count", "4", "--words=2"},
         R"({"keywords":"coffee, cloud","count":4,"words":2})"},
        {{"estimate_brands", "--keywords", "coffee", "--style", "blend"},
         R"({"keywords":"coffee","style":"blend"})"},
        {{"gen_wallet", "--words", "24", "--passphrase", "a b"},
         R"({"words":24,"passphrase":"a b"})"},
        {{"gen_wallet", "--kind", "private_key"}, R"({"kind":"private_key"})"},
    };
    for (const Case& c : cases) {
        // Both seeds go to both paths, so generated output must match draw for draw and not only
        // by shape.
        for (uint64_t seed : {1u, 2u}) {
            const CommandOutcome got = run(c.options, seed);
            EXPECT_EQ(got.status, kExitOk) << c.json << got.err;
            EXPECT_EQ(got.err, "");
            // options[0] is the operation name, and the JSON text becomes its single argument.
            EXPECT_EQ(got.out, direct(c.options[0], {c.json}, seed)) << c.json;
            // The JSON form through the command line is the operation itself.
            EXPECT_EQ(run({c.options[0], c.json}, seed).out, got.out) << c.json;
        }
    }
    // Text arguments that look like options reach the operation as written.
    EXPECT_EQ(run({"morse_decode", "-- ---", "latin"}).out, direct("morse_decode", {"-- ---", "latin"}));
    // check_password takes plain text arguments, so "--count" reaches it as a password rather than
    // being parsed as an option.
    EXPECT_EQ(run({"check_password", "--count"}).out, direct("check_password", {"--count"}));
}

// Range messages quote the bounds, and enum messages list every allowed value joined with a bar.
TEST(CommandLine, BadOptionsAreRefusedWithAMessage) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view message;
    };
    const Case cases[] = {
        {{"gen_passwords", "--lenght", "20"}, "unknown option --lenght"},
        {{"gen_passwords", "--count", "abc"}, "--count wants a whole number, not \"abc\""},
        {{"gen_passwords", "--count", "2.5"}, "--count wants a whole number"},
        {{"gen_passwords", "--count", ""}, "--count wants a whole number"},
        {{"gen_passwords", "--count", "101"}, "--count must be from 1 to 100, not 101"},
        {{"gen_passwords", "--count", "0"}, "--count must be from 1 to 100, not 0"},
        {{"gen_passwords", "--count=-3"}, "--count must be from 1 to 100"},
        {{"gen_passwords", "--count"}, "--count needs a value"},
        {{"gen_passwords", "--count", "2", "--count", "3"}, "--count is given twice"},
        {{"gen_passwords", "--mode", "fancy"}, "--mode must be one of readable|random, not \"fancy\""},
        {{"gen_passwords", "--lower=maybe"}, "--lower is true or false, not \"maybe\""},
        {{"gen_passwords", "--no-count"}, "unknown option --no-count"},
        {{"gen_passwords", "--count", "5", "20"}, "unexpected argument \"20\""},
        {{"gen_words", "--digit_tail", "2147483648"}, "--digit_tail must be from -2147483648 to 2147483647"},
        {{"gen_wallet", "--words", "13"}, "--words must be one of 12|15|18|21|24, not \"13\""},
        {{"gen_nicknames", "--", "x"}, "unexpected argument \"--\""},
        {{"morse_decode", "a", "latin", "extra"}, "morse_decode takes 2 arguments, not 3"},
        {{"core_version", "x"}, "core_version takes 0 arguments, not 1"},
        {{"gen_password"}, "unknown operation \"gen_password\""},
        {{"--verbose"}, "unknown operation \"--verbose\""},
    };
    // Each refusal must print nothing on out, and its message only has to appear somewhere in err,
    // which may hold more text such as usage.
    for (const Case& c : cases) {
        const CommandOutcome got = run(c.args);
        EXPECT_EQ(got.status, kExitUsage) << c.message;
        EXPECT_EQ(got.out, "") << c.message;
        EXPECT_NE(got.err.find(c.message), std::string::npos) << got.err;
    }
    // An empty argument list has no operation to run and is a usage error too.
    EXPECT_EQ(run({}).status, kExitUsage);
}

TEST(CommandLine, VersionAndHelp) {
    // The version line is the program name, a space, the version constant and a line feed.
    EXPECT_EQ(run({"--version"}).out, "ravn-core " + std::string(kRavnVersion) + "\n");
    EXPECT_EQ(run({"-h"}).out, run({"--help"}).out);
    EXPECT_EQ(run({"gen_words", "-h"}).out, run({"gen_words", "--help"}).out);
    // Each operation in the general help sits on its own line, with its name padded to a fixed
    // column before the one-line description.
    EXPECT_NE(run({"--help"}).out.find("\n  gen_wallet         A BIP39 recovery phrase with its seed, or a private key.\n"),
              std::string::npos);
    EXPECT_NE(run({"qr_wifi", "--help"}).out.find("usage: ravn-core qr_wifi SSID PASSWORD SECURITY HIDDEN"),
              std::string::npos);
    // A request's fields: type, default as JSON writes it, range, words.
    const std::string wallet = run({"gen_wallet", "--help"}).out;
    EXPECT_NE(wallet.find("usage: ravn-core gen_wallet [--FIELD VALUE]...\n"
                          "       ravn-core gen_wallet REQUEST_JSON\n"),
              std::string::npos);
    EXPECT_NE(wallet.find("\n  --kind        text      default \"mnemonic\"  one of mnemonic|private_key\n"
                          "  --words       unsigned  default 12  one of 12|15|18|21|24\n"
                          "  --passphrase  text      default \"\"\n"),
              std::string::npos)
        << wallet;
    // A numeric range is written as low..high, here 1..100 for --count.
    EXPECT_NE(run({"gen_passwords", "--help"}).out.find("\n  --count              unsigned  default 5  range 1..100\n"),
              std::string::npos);
}

// A carriage return, alone or before a line feed, is a line break like the line feed itself:
// readers that split lines at CR would otherwise see a property of the caller's choosing.
// Every break inside a vCard or Wi-Fi field becomes one space.
TEST(CommandLine, LineBreaksOfEveryKindStayInsideTheirQrField) {
    // Each payload is the expected output without the trailing line feed; the last Wi-Fi case also
    // shows the colon after the broken-up text escaped with a backslash.
    const struct {
        std::vector<std::string_view> args;
        std::string payload;
    } cases[] = {
        {{"qr_vcard", "Ann", "", "", "Org\rURL:http://evil.example", ""},
         "BEGIN:VCARD\nVERSION:3.0\nN:;Ann;;;\nFN:Ann\nORG:Org URL:http://evil.example\nEND:VCARD"},
        {{"qr_vcard", "Ann\rEMAIL:x@evil.example", "", "", "", ""},
         "BEGIN:VCARD\nVERSION:3.0\nN:;Ann EMAIL:x@evil.example;;;\nFN:Ann EMAIL:x@evil.example\nEND:VCARD"},
        {{"qr_vcard", "Ann Lee\r\nDoe", "", "", "", ""},
         "BEGIN:VCARD\nVERSION:3.0\nN:Lee Doe;Ann;;;\nFN:Ann Lee Doe\nEND:VCARD"},
        {{"qr_vcard", "", "+1\r\n555\n0100", "a@b.example\rBDAY:2000", "", "http://x.example/\r\rTEL:1"},
         "BEGIN:VCARD\nVERSION:3.0\nTEL:+1 555 0100\nEMAIL:a@b.example BDAY:2000\n"
         "URL:http://x.example/  TEL:1\nEND:VCARD"},
        {{"qr_vcard", "", "", "", "First\nSecond\r\nThird\n\rFourth", ""},
         "BEGIN:VCARD\nVERSION:3.0\nORG:First Second Third  Fourth\nEND:VCARD"},
        {{"qr_vcard", "\r", "\r\n", "\r", " \r ", ""}, "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD"},
        {{"qr_wifi", "Net\rwork", "pa\r\nss\nword", "WPA", "0"}, "WIFI:T:WPA;S:Net work;P:pa ss word;;"},
        {{"qr_wifi", "Cafe\r\n", "x", "WEP", "1"}, "WIFI:T:WEP;S:Cafe ;P:x;H:true;;"},
        {{"qr_wifi", "\rS:evil", "", "nopass", "0"}, "WIFI:T:nopass;S: S\\:evil;;"},
    };
    for (const auto& c : cases) {
        const CommandOutcome got = run(c.args);
        EXPECT_EQ(got.status, kExitOk);
        // Printing the first two arguments identifies which case failed.
        EXPECT_EQ(got.out, c.payload + "\n") << c.args[1] << "|" << c.args[2];
        // No carriage return may be left anywhere in the output, not only inside the fields.
        EXPECT_EQ(got.out.find('\r'), std::string::npos);
    }
}

}  // namespace
}  // namespace ravn
