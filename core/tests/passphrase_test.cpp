// gen_passphrases and its word lists: the lists' properties, the request's reading, the
// uniformity of the draws, and the strength check's view of the lists and of a passphrase.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "base/random.h"
#include "crypto/sha2.h"
#include "passphrase_lists.h"
#include "password/passphrase.h"
#include "password/strength/check.h"
#include "password/strength/estimator.h"
#include "text/filter.h"
#include "text/scripts.h"
#include "text/utf8.h"

namespace ravn {
namespace {

constexpr PassphraseList kLists[] = {PassphraseList::en, PassphraseList::uk, PassphraseList::ru};
constexpr const char* kNames[] = {"en", "uk", "ru"};

std::string hex(const std::array<uint8_t, 32>& d) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : d) {
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 15]);
    }
    return s;
}

TEST(PassphraseLists, EachIsTheGeneratedListExactly) {
    const char* sums[] = {passphrase_data::kEnSha256, passphrase_data::kUkSha256, passphrase_data::kRuSha256};
    for (int l = 0; l < 3; ++l) {
        std::string text;
        for (const auto& w : passphrase_words(kLists[l])) text += w + "\n";
        EXPECT_EQ(passphrase_words(kLists[l]).size(), 7776u) << kNames[l];
        EXPECT_EQ(hex(sha256(as_bytes(text))), sums[l]) << kNames[l];
    }
    // The EFF list in its dice order: 11111 abacus, 66666 zoom.
    EXPECT_EQ(passphrase_words(PassphraseList::en).front(), "abacus");
    EXPECT_EQ(passphrase_words(PassphraseList::en).back(), "zoom");
}

TEST(PassphraseLists, UkrainianAndRussianWordsHaveTheShapeTheirListsPromise) {
    const std::u32string_view alphabets[] = {U"", U"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя",
                                             U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"};
    for (int l = 1; l < 3; ++l) {
        std::set<std::string> words, latin;
        for (const auto& w : passphrase_words(kLists[l])) {
            const std::u32string u = utf8_decode(w);
            EXPECT_TRUE(u.size() >= 3 && u.size() <= 9) << w;
            for (char32_t c : u) EXPECT_NE(alphabets[l].find(c), std::u32string_view::npos) << w;
            const std::string spelled = passphrase_latin(kLists[l], w);
            EXPECT_GE(spelled.size(), 4u) << w;
            // Blocked neither as written nor in either Latin spelling (the filter's own, and ours).
            EXPECT_TRUE(is_clean(w) && is_clean(spelled)) << w << " " << spelled;
            words.insert(w);
            latin.insert(spelled);
        }
        EXPECT_EQ(words.size(), 7776u) << kNames[l];
        EXPECT_EQ(latin.size(), 7776u) << kNames[l] << ": two words share a Latin spelling";
    }
    EXPECT_EQ(passphrase_latin(PassphraseList::uk, "гора"), "hora");
    EXPECT_EQ(passphrase_latin(PassphraseList::ru, "гора"), "gora");
}

nlohmann::json run(const std::string& request, uint64_t seed = 7) {
    SeededRandom random(seed);
    return nlohmann::json::parse(gen_passphrases(read_request(request, kPassphraseRequest), random));
}

TEST(GenPassphrases, ReadsItsRequest) {
    const double word_bits = std::log2(7776.0);
    struct Row {
        std::string request;
        size_t count, words;
        std::string separator;
        double entropy;
    };
    const Row rows[] = {
        {"{}", 5, 6, "-", 6 * word_bits},
        {"", 5, 6, "-", 6 * word_bits},
        {"not json", 5, 6, "-", 6 * word_bits},
        {R"({"count":0,"words":1})", 1, 3, "-", 3 * word_bits},
        {R"({"count":500,"words":99,"separator":""})", 100, 12, "", 12 * word_bits},
        {R"({"count":2,"words":4,"separator":"+ +","digit":true})", 2, 4, "+ +", 4 * word_bits + std::log2(40.0)},
        {R"({"count":2,"separator":"·—··"})", 2, 6, "·—·", 6 * word_bits},
        {R"({"count":2,"lang":"de","latin":true})", 2, 6, "-", 6 * word_bits},
    };
    for (const auto& row : rows) {
        const auto answer = run(row.request);
        ASSERT_EQ(answer.size(), row.count) << row.request;
        for (const auto& p : answer) {
            ASSERT_EQ(p["words"].size(), row.words) << row.request;
            std::string joined;
            for (size_t k = 0; k < row.words; ++k) joined += (k ? row.separator : "") + p["words"][k].get<std::string>();
            EXPECT_EQ(p["value"], joined) << row.request;
            EXPECT_DOUBLE_EQ(p["entropy"].get<double>(), row.entropy) << row.request;
        }
    }
}

TEST(GenPassphrases, CapitalsDigitAndLatinLetters) {
    for (const auto& p : run(R"({"count":50,"lang":"uk","capitalize":true,"digit":true})")) {
        int digits = 0;
        for (const auto& w : p["words"]) {
            const std::u32string u = utf8_decode(w.get<std::string>());
            EXPECT_EQ(u[0], to_upper(u[0])) << w;
            EXPECT_NE(u[0], to_lower(u[0])) << w;
            for (char32_t c : u) digits += c >= '0' && c <= '9';
        }
        EXPECT_EQ(digits, 1) << p["value"];
    }
    for (const char* lang : {"uk", "ru"})
        for (const auto& p : run(std::string(R"({"count":50,"latin":true,"lang":")") + lang + "\"}"))
            for (char c : p["value"].get<std::string>()) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '-') << p["value"];
}

// Chi-square over 100,000 draws of each list (words from a seeded source; 7,775 degrees of
// freedom): the statistic must lie within the central 1 - 2e-6 of its distribution
// (Wilson-Hilferty: z = 4.89), so a biased draw, or one that skips words, fails.
TEST(GenPassphrases, DrawsEveryWordUniformly) {
    const double k = 7775, z = 4.89;
    const auto bound = [&](double sign) {
        const double v = 2 / (9 * k);
        return k * std::pow(1 - v + sign * z * std::sqrt(v), 3);
    };
    for (int l = 0; l < 3; ++l) {
        std::unordered_map<std::string, uint32_t> index;
        const auto words = passphrase_words(kLists[l]);
        for (uint32_t i = 0; i < words.size(); ++i) index[words[i]] = i;
        std::vector<uint32_t> counts(words.size());
        for (int call = 0; call < 100; ++call)
            for (const auto& p : run(std::string(R"({"count":100,"words":10,"lang":")") + kNames[l] + "\"}", 1000 + call))
                for (const auto& w : p["words"]) ++counts.at(index.at(w.get<std::string>()));
        const double expected = 100000.0 / 7776;
        double chi = 0;
        for (uint32_t c : counts) chi += (c - expected) * (c - expected) / expected;
        EXPECT_GT(chi, bound(-1)) << kNames[l];
        EXPECT_LT(chi, bound(+1)) << kNames[l];
    }
}

// Every word by itself is a dictionary word to the strength check (also in Latin letters),
// so a passphrase is rated as the words it is, not as random letters: the estimate is one
// dictionary match, or something cheaper still (a short word as a few random letters, baba as
// a repeat), below 10^4.5 guesses, more than the rank of any word in the check's dictionaries;
// a word of five letters or more rated as random letters would be 10^5 at least.
TEST(PassphraseStrength, EveryWordIsADictionaryWord) {
    for (int l = 0; l < 3; ++l) {
        int missed = 0, as_word = 0;
        for (const auto& w : passphrase_words(kLists[l])) {
            for (const std::string& form : {w, passphrase_latin(kLists[l], w)}) {
                const auto e = zxcvbn::estimate(utf8_decode(form), {}, 2026);
                const bool word = e.sequence.size() == 1 && e.sequence[0].pattern == zxcvbn::Pattern::dictionary;
                as_word += word;
                if (!word && e.guesses_log10 >= 4.5 && ++missed <= 10) {
                    std::string seq;
                    for (const auto& m : e.sequence) seq += std::string(zxcvbn::name(m.pattern)) + " ";
                    ADD_FAILURE() << kNames[l] << ": " << form << " " << e.guesses_log10 << " " << seq;
                }
            }
        }
        EXPECT_EQ(missed, 0) << kNames[l];
        // Most words are rated as the words they are (the rest cheaper still).
        EXPECT_GT(as_word, 2 * 7776 * 9 / 10) << kNames[l];
    }
}

TEST(PassphraseStrength, ADefaultPassphraseIsStrong) {
    for (const char* lang : {"en", "uk", "ru"}) {
        for (const char* extra : {"", R"(,"latin":true)"}) {
            for (const auto& p : run(std::string(R"({"count":20,"lang":")") + lang + "\"" + extra + "}")) {
                EXPECT_GE(p["entropy"].get<double>(), 77);
                const auto rating = nlohmann::json::parse(
                    check_password(p["value"].get<std::string>(), "[]", [] { return 2026; }));
                EXPECT_EQ(rating["score"], 4) << p["value"] << " " << rating["guesses_log10"];
            }
        }
    }
}

}  // namespace
}  // namespace ravn
