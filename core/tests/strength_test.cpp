// check_password: the corrections around the estimator (split rating, naive cap, characters
// past the 100th), character kinds, the user's words, and the answer's shape. The estimator
// itself is compared with its reference in strength_reference.test.js.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "password/strength/check.h"

namespace ravn {
namespace {

using nlohmann::json;

int year_2026() { return 2026; }
int year_must_not_be_read() {
    ADD_FAILURE() << "the current year was read";
    return 2026;
}

json check(const std::string& password, const std::string& inputs = "[]") {
    json j = json::parse(check_password(password, inputs, year_2026), nullptr, false);
    EXPECT_TRUE(j.is_object()) << password;
    return j;
}
double figure(const std::string& password, const std::string& inputs = "[]") {
    return check(password, inputs)["guesses_log10"].get<double>();
}

TEST(StrengthCheck, EmptyPasswordSkipsTheEstimator) {
    EXPECT_EQ(check_password("", "[\"x\"]", year_must_not_be_read),
              R"({"score":0,"length":0,"guesses_log10":0,"bits":0,"naive_bits":0,)"
              R"("lower":false,"upper":false,"digits":false,"symbols":false,"other":false,)"
              R"("scenarios":[{"key":"online_throttled","rate":0.027777777777777776,"seconds":0},)"
              R"({"key":"online","rate":10,"seconds":0},{"key":"offline_slow","rate":10000,"seconds":0},)"
              R"({"key":"offline_fast","rate":10000000000,"seconds":0},)"
              R"({"key":"gpu_farm","rate":1000000000000,"seconds":0}],)"
              R"("warning":null,"suggestions":[],"found":[]})");
}

TEST(StrengthCheck, KeysAndTypes) {
    json j = check("P@ssw0rd");
    // The order of keys on the wire is checked by the empty-password answer.
    EXPECT_EQ(j.size(), 14u);
    EXPECT_EQ(j["length"], 8);
    EXPECT_EQ(j["warning"], "ThisIsSimilarToACommonlyUsedPassword");
    EXPECT_EQ(j["suggestions"], json::parse(R"(["AddAnotherWordOrTwo","CapitalizationDoesntHelpVeryMuch",)"
                                            R"("PredictableSubstitutionsDontHelpVeryMuch"])"));
    EXPECT_EQ(j["found"], json::parse(R"([{"token":"P@ssw0rd","kind":"password","l33t":true,"reversed":false}])"));
    EXPECT_EQ(j["score"], 0);
    const double f = j["guesses_log10"];
    EXPECT_DOUBLE_EQ(j["bits"].get<double>(), f * 3.321928094887362);
    const double rates[] = {0.027777777777777776, 10, 10000, 1e10, 1e12};
    for (size_t k = 0; k < 5; ++k) {
        // Rates are written as fixed text: the same text the JSON writer gives them.
        std::string text = check_password("P@ssw0rd", "[]", year_2026);
        EXPECT_NE(text.find("\"rate\":" + JsonWriter().value(rates[k]).str() + ","), std::string::npos);
        EXPECT_EQ(j["scenarios"][k]["rate"].get<double>(), rates[k]);
        EXPECT_NEAR(std::log10(j["scenarios"][k]["seconds"].get<double>() * rates[k]), f, 1e-12);
    }
}

TEST(StrengthCheck, CharacterKindsAndNaiveFigure) {
    struct Case {
        const char* password;
        bool lower, upper, digits, symbols, other;
        double pool;
        size_t length;
    };
    const Case cases[] = {
        {"\t\t\t", false, false, false, false, false, 1, 3},  // pool 0 counts as 1
        {"привіт", true, false, false, false, false, 92, 6},
        {"ПРИВІТ", false, true, false, false, false, 92, 6},
        {"ab😀", true, false, false, false, true, 92, 3},
        {"Aa1 ", true, true, true, true, false, 95, 4},
        {"x~", true, false, false, true, false, 59, 2},
        {"٣٤٥", false, false, false, false, true, 66, 3},  // Arabic-Indic digits: not 0-9
        {"ßª", true, false, false, false, false, 92, 2},    // lower case without an upper form
        {"Ⅻ", false, true, false, false, true, 92, 1},       // a number, upper case, not a letter
    };
    for (const auto& c : cases) {
        json j = check(c.password);
        EXPECT_EQ(j["lower"], c.lower) << c.password;
        EXPECT_EQ(j["upper"], c.upper) << c.password;
        EXPECT_EQ(j["digits"], c.digits) << c.password;
        EXPECT_EQ(j["symbols"], c.symbols) << c.password;
        EXPECT_EQ(j["other"], c.other) << c.password;
        EXPECT_EQ(j["length"], c.length) << c.password;
        EXPECT_DOUBLE_EQ(j["naive_bits"].get<double>(), double(c.length) * std::log2(c.pool)) << c.password;
    }
}

TEST(StrengthCheck, TabsOnlyScoreZero) {
    json j = check("\t\t\t\t");
    EXPECT_EQ(j["naive_bits"], 0.0);
    EXPECT_EQ(j["guesses_log10"], 0.0);
    EXPECT_EQ(j["score"], 0);
}

TEST(StrengthCheck, NaiveFigureCapsRandomStretches) {
    // Six random lower-case letters: the estimator's brute force, priced at 26 per
    // character, exceeds 26^6 by its sequence term; the cap brings it back.
    for (const char* pw : {"qxzjvk", "zvqjxk"}) {
        json j = check(pw);
        EXPECT_DOUBLE_EQ(j["guesses_log10"].get<double>(), j["naive_bits"].get<double>() / 3.321928094887362) << pw;
        EXPECT_EQ(j["found"][0]["kind"], "brute");
    }
}

TEST(StrengthCheck, RepeatedSymbolRunsCostOneBit) {
    const std::string words[] = {"rainbow", "unicorn", "dolphin", "sunset"};
    json j = check("rainbow-unicorn-dolphin-sunset");
    double expected = std::log10(33.0) + 2 * std::log10(2.0);
    for (const auto& w : words) expected += figure(w);
    EXPECT_NEAR(j["guesses_log10"].get<double>(), expected, 1e-12);
    ASSERT_EQ(j["found"].size(), 7u);
    for (size_t k : {1u, 3u, 5u})
        EXPECT_EQ(j["found"][k], json::parse(R"({"token":"-","kind":"brute","l33t":false,"reversed":false})"));
    // Different separators are each priced as new runs.
    json k = check("rainbow-unicorn+dolphin*sunset");
    EXPECT_NEAR(k["guesses_log10"].get<double>(), expected - 2 * std::log10(2.0) + 2 * std::log10(33.0), 1e-12);
}

TEST(StrengthCheck, SplitRatingKeepsTheLowerFigure) {
    // Whole: a l33t common password beats any split. Split: a date glued to words is
    // cheaper rated part by part (the whole pays for the longer sequence).
    EXPECT_EQ(check("p@ssw0rd")["found"].size(), 1u);
    json j = check("sunset1987dolphin");
    double split = figure("sunset") + figure("1987") + figure("dolphin");
    EXPECT_LE(j["guesses_log10"].get<double>(), split + 1e-12);
    // Pass B splits digits from letters; Cyrillic letters are letters in both passes.
    json c = check("привіт2024");
    EXPECT_NEAR(c["guesses_log10"].get<double>(), std::min(figure("привіт") + figure("2024"), c["guesses_log10"].get<double>()), 1e-12);
}

TEST(StrengthCheck, CharactersPastTheHundredth) {
    std::string t;
    for (int k = 0; k < 50; ++k) t += "ab";
    json head = check(t);
    json whole = check(t + t.substr(0, 50));
    EXPECT_EQ(whole["length"], 150);
    EXPECT_NEAR(whole["guesses_log10"].get<double>(), head["guesses_log10"].get<double>() + 50 * std::log10(26.0), 1e-9);
    EXPECT_EQ(whole["found"], head["found"]);
}

TEST(StrengthCheck, SecondsNullWhenNotFinite) {
    std::string pw;
    const std::string pool = "aB3$xY9!qW2@zR5%";
    for (int k = 0; k < 400; ++k) pw += pool[(k * 7 + k / 16) % pool.size()];
    std::string text = check_password(pw, "[]", year_2026);
    json j = json::parse(text);
    EXPECT_GT(j["guesses_log10"].get<double>(), 310);
    EXPECT_EQ(j["score"], 4);
    for (const auto& s : j["scenarios"]) EXPECT_TRUE(s["seconds"].is_null());
    EXPECT_NE(text.find(R"("seconds":null)"), std::string::npos);
}

TEST(StrengthCheck, ScoreBoundaries) {
    const std::pair<double, int> cases[] = {
        {0, 0}, {5.999999999, 0}, {6, 1}, {11.999, 1}, {12, 2}, {15.999, 2}, {16, 3}, {19.999999, 3}, {20, 4}, {400, 4},
    };
    for (auto [f, score] : cases) EXPECT_EQ(strength_score(f), score) << f;
}

TEST(StrengthCheck, UserWords) {
    struct Case {
        const char* password;
        const char* inputs;
        const char* token;  // the found item of kind "user", or nullptr for none
    };
    const Case cases[] = {
        {"ravnsky2024", R"(["Ravnsky"])", "ravnsky"},
        {"ravnsky2024", R"(["  ravnsky\t"])", "ravnsky"},    // trimmed
        {"RavnSky", R"(["ravnsky"])", "RavnSky"},
        {"ravnsky2024", "[]", nullptr},
        {"ravnsky2024", R"({"w":"ravnsky"})", nullptr},       // not an array: empty
        {"ravnsky2024", R"(["ravnsky", 7])", nullptr},        // not all strings: empty
        {"ravnsky2024", "[\"ravnsky\"", nullptr},             // not JSON
        {"q", R"(["q"])", nullptr},                            // one byte: dropped
        {"q", R"([" q "])", nullptr},
        {"я", R"(["я"])", "я"},                                // one letter, two bytes: kept
        {"Котик7", R"(["котик"])", "Котик"},
    };
    for (const auto& c : cases) {
        json j = check(c.password, c.inputs);
        const json* user = nullptr;
        for (const auto& f : j["found"])
            if (f["kind"] == "user") user = &f;
        if (c.token) {
            ASSERT_NE(user, nullptr) << c.password << " " << c.inputs;
            EXPECT_EQ((*user)["token"], c.token);
        } else {
            EXPECT_EQ(user, nullptr) << c.password << " " << c.inputs;
        }
    }
}

TEST(StrengthCheck, KindsOfFoundPatterns) {
    const std::pair<const char*, const char*> cases[] = {
        {"password", "password"}, {"Jennifer", "name"}, {"smith", "name"},  {"dolphin", "password"},
        {"sunset", "password"},   {"qwertyuiop", "password"}, {"zxcvfr", "keyboard"}, {"aaaaaaa", "repeat"},
        {"mnopqr", "sequence"},   {"1987", "year"},      {"13.11.1987", "date"}, {"x", "brute"},
        {"encyclopedia", "word"},
    };
    for (auto [pw, kind] : cases) {
        json j = check(pw);
        ASSERT_EQ(j["found"].size(), 1u) << pw;
        EXPECT_EQ(j["found"][0]["kind"], kind) << pw;
    }
}

TEST(StrengthCheck, YearIsReadOnlyWhenTheEstimatorRuns) {
    // A date's guesses grow with its distance from the current year.
    auto year_2000 = [] { return 2000; };
    EXPECT_NE(check_password("13.11.1987", "[]", year_2026), check_password("13.11.1987", "[]", year_2000));
    check_password("", "[]", year_must_not_be_read);
}

// The answer writes each token itself: as the JSON writer writes that text (escapes, UTF-8,
// U+FFFD for bytes that are not UTF-8), and the tokens read back as the password.
TEST(StrengthCheck, TokensWrittenAsTheJsonWriterWritesThem) {
    const std::string cases[] = {
        "say \"hi\"",          "back\\slash\\",  std::string("nul\0x", 5), "\b\f\n\r\t",
        "\x01\x1f\x7f!",      "caf\xc3\xa9",     "\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c",
        "\xf0\x9f\x98\x80x",  "\xe2\x80\xa8\xe2\x80\xa9", "bad\xff\xc3(",  "\xed\xa0\x80",
    };
    for (const std::string& pw : cases) {
        const std::string answer = check_password(pw, "[]", year_2026);
        const json j = json::parse(answer, nullptr, false);
        ASSERT_TRUE(j.is_object()) << answer;
        std::string joined;
        for (const auto& f : j["found"]) {
            const std::string token = f["token"].get<std::string>();
            joined += token;
            const std::string written = json_string_array({token});  // ["..."]
            const std::string item = "{\"token\":" + written.substr(1, written.size() - 2) + ",";
            EXPECT_NE(answer.find(item), std::string::npos) << item << " in " << answer;
        }
        EXPECT_EQ(json_string_array({joined}), json_string_array({pw})) << answer;
    }
}

TEST(StrengthCheck, MalformedTextNeverFails) {
    for (std::string pw : {std::string("\xff\xfe"), std::string("a\0b", 3), std::string(1000, '\xc3')}) {
        json j = json::parse(check_password(pw, "\xff", year_2026), nullptr, false);
        EXPECT_TRUE(j.is_object());
    }
}

}  // namespace
}  // namespace ravn
