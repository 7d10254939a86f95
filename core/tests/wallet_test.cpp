// Recovery phrases and private keys: the standard BIP39 vectors, the request rules of
// gen_wallet, the seed against OpenSSL's PBKDF2, phrase checking, and the key redraw.
#include "wallet/wallet.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/random.h"

namespace ravn {
namespace {

using nlohmann::ordered_json;

// Reads two hex digits per byte, so "0aff" gives {0x0a, 0xff}; an odd last digit is ignored by the
// loop bound.
std::vector<uint8_t> from_hex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Writes the high nibble then the low in lower case, so 0x5a becomes "5a", matching the hex in the
// vector file and in answers.
std::string to_hex(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) s += {digits[b >> 4], digits[b & 15]};
    return s;
}

// The standard seed, computed by OpenSSL straight from the definition.
std::string openssl_seed(const std::string& phrase, const std::string& normal_passphrase) {
    // The caller passes the passphrase already normalised, so this side does no Unicode work: 2048
    // rounds of HMAC-SHA512 give 64 bytes, which is 128 hex characters.
    std::string salt = "mnemonic" + normal_passphrase;
    uint8_t out[64];
    PKCS5_PBKDF2_HMAC(phrase.data(), static_cast<int>(phrase.size()),
                      reinterpret_cast<const uint8_t*>(salt.data()), static_cast<int>(salt.size()),
                      2048, EVP_sha512(), 64, out);
    return to_hex(out);
}

// Entropy and seed are hex strings as they stand in the vector file.
struct Vector {
    std::string entropy, phrase, seed;
};

// The file holds one passphrase for all vectors, checked here, and each english entry is an array
// whose first three items are entropy, phrase and seed.
std::vector<Vector> load_vectors() {
    std::ifstream in(RAVN_SOURCE_DIR "/core/tests/data/bip39-vectors.json");
    std::stringstream text;
    text << in.rdbuf();
    auto j = nlohmann::json::parse(text.str());
    EXPECT_EQ(j["passphrase"], "TREZOR");
    std::vector<Vector> out;
    for (const auto& v : j["english"]) out.push_back({v[0], v[1], v[2]});
    return out;
}

// Parses the answer as ordered_json so the order of keys in gen_wallet's text can be compared, not
// just their values.
ordered_json wallet(const std::string& request, RandomSource& rng) {
    Request read = read_request(request, kWalletRequest);
    return ordered_json::parse(gen_wallet(read, rng));
}

// Counts runs of non-whitespace, so doubled spaces would not add words; the double-space check is
// made on the phrase separately.
size_t word_count(const std::string& phrase) {
    std::istringstream in(phrase);
    size_t n = 0;
    for (std::string w; in >> w;) ++n;
    return n;
}

TEST(Bip39Vectors, PhraseSeedAndCheckFromTheStandardVectors) {
    auto vectors = load_vectors();
    ASSERT_GE(vectors.size(), 24u);
    for (const auto& v : vectors) {
        auto entropy = from_hex(v.entropy);
        EXPECT_EQ(mnemonic_from_entropy(entropy), v.phrase);
        EXPECT_EQ(to_hex(mnemonic_to_seed(v.phrase, "TREZOR")), v.seed) << v.phrase;
        EXPECT_TRUE(validate_mnemonic(v.phrase)) << v.phrase;

        // The whole operation, with the vector's entropy as the random bytes.
        ScriptedRandom rng({}, {}, entropy);
        // The word count picks the entropy size: 12 words ask for 16 bytes, 24 for 32.
        auto words = std::to_string(word_count(v.phrase));
        auto answer = wallet(R"({"words":)" + words + R"(,"passphrase":"TREZOR"})", rng);
        EXPECT_EQ(answer["value"], v.phrase);
        EXPECT_EQ(answer["entropy"], v.entropy);
        EXPECT_EQ(answer["seed"], v.seed);
        // Sixteen bytes of entropy give 128 bits.
        EXPECT_EQ(answer["bits"], entropy.size() * 8);
    }
}

TEST(GenWallet, WordCountsAndEntropySizes) {
    struct Case {
        std::string request;
        size_t words, bits;
    } cases[] = {
        {R"({"words":12})", 12, 128},
        {R"({"words":15})", 15, 160},
        {R"({"words":18})", 18, 192},
        {R"({"words":21})", 21, 224},
        {R"({"words":24})", 24, 256},
        {"{}", 12, 128},
        {R"({"words":13})", 12, 128},  // unknown counts fall back to 12
        {R"({"words":0})", 12, 128},
        {R"({"words":-24})", 12, 128},  // unreadable request: defaults
        {R"({"words":24,"kind":7})", 12, 128},
        {"not json", 12, 128},
        {R"({"words":24,"kind":"Private_Key"})", 24, 256},  // only the exact kind makes a key
    };
    // One seeded source is shared by all cases, so each case draws new bytes yet every run draws
    // the same ones.
    SeededRandom rng(7);
    for (const auto& c : cases) {
        auto a = wallet(c.request, rng);
        std::vector<std::string> keys;
        for (auto it = a.begin(); it != a.end(); ++it) keys.push_back(it.key());
        // The four keys must come in this order whatever the request was.
        EXPECT_EQ(keys, (std::vector<std::string>{"value", "entropy", "seed", "bits"}));
        std::string phrase = a["value"];
        EXPECT_EQ(word_count(phrase), c.words) << c.request;
        EXPECT_EQ(a["bits"], c.bits) << c.request;
        // Hex takes four bits per character: 128 bits give 32 characters, 256 give 64.
        EXPECT_EQ(a["entropy"].get<std::string>().size(), c.bits / 4) << c.request;
        EXPECT_EQ(a["seed"].get<std::string>().size(), 128u);
        EXPECT_TRUE(validate_mnemonic(phrase)) << phrase;
        // Rebuilding the phrase from the returned entropy proves the two fields belong together.
        EXPECT_EQ(mnemonic_from_entropy(from_hex(a["entropy"])), phrase);
        // Words are joined by single spaces.
        EXPECT_EQ(phrase.find("  "), std::string::npos);
    }
}

TEST(GenWallet, SeedIsTheStandardSeedOfTheReturnedPhraseUnderThePassphrase) {
    // The same random bytes with different passphrases: phrase and entropy stay, the seed
    // follows the passphrase, always as OpenSSL derives it (NFKD applied to the salt).
    struct Case {
        std::string passphrase_json, normal;
    } cases[] = {
        {R"("")", ""},
        {R"("TREZOR")", "TREZOR"},
        {R"("caf\u00e9")", "cafe\xcc\x81"},   // composed é is decomposed
        {R"("cafe\u0301")", "cafe\xcc\x81"},  // already decomposed: the same seed
        {R"("\ufb01 \u2460")", "fi 1"},       // compatibility forms: ligature, circled one
        {R"("  spaces kept  ")", "  spaces kept  "},
    };
    std::string phrase, entropy;
    for (const auto& c : cases) {
        // A fresh source per case with the same 32 bytes of 0x5a, so each case draws identical
        // entropy and only the passphrase varies.
        ScriptedRandom rng({}, {}, std::vector<uint8_t>(32, 0x5a));
        auto a = wallet(R"({"words":24,"passphrase":)" + c.passphrase_json + "}", rng);
        // The first case records the phrase and entropy; every later case must give the same ones.
        if (phrase.empty()) phrase = a["value"], entropy = a["entropy"];
        EXPECT_EQ(a["value"], phrase);
        EXPECT_EQ(a["entropy"], entropy);
        EXPECT_EQ(a["seed"], openssl_seed(phrase, c.normal)) << c.passphrase_json;
    }
    // A non-empty passphrase must not give the seed of the empty one.
    ScriptedRandom rng({}, {}, std::vector<uint8_t>(32, 0x5a));
    EXPECT_NE(wallet(R"({"words":24,"passphrase":"x"})", rng)["seed"], openssl_seed(phrase, ""));
}

TEST(ValidateMnemonic, AcceptsCaseWhitespaceAndCompatibilityForms) {
    const std::string p =
        "legal winner thank year wave sausage worth useful legal winner thank yellow";
    const std::string accepted[] = {
        p,
        "LEGAL WINNER THANK YEAR WAVE SAUSAGE WORTH USEFUL LEGAL WINNER THANK YELLOW",
        "  Legal   winner thank year wave sausage worth useful legal winner thank yellow \n",
        "legal\nwinner\tthank year\r\nwave sausage worth useful legal winner thank yellow",
        "legal\u3000winner\u00a0thank year wave sausage worth useful legal winner thank yellow",
        "\uff4c\uff45\uff47\uff41\uff4c winner thank year wave sausage worth useful legal "
        "winner thank yellow",  // full-width letters normalise to ASCII
        "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
        "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
        "abandon abandon abandon art",
    };
    // Case, extra whitespace of any kind, and full-width letters are all accepted.
    for (const auto& s : accepted) EXPECT_TRUE(validate_mnemonic(s)) << s;
}

TEST(ValidateMnemonic, RejectsWrongCountsWordsAndChecksums) {
    const std::string p =
        "legal winner thank year wave sausage worth useful legal winner thank yellow";
    const std::string rejected[] = {
        "",
        "   \n ",
        p + " yellow",                           // 13 words
        p.substr(0, p.rfind(' ')),               // 11 words
        p.substr(0, p.rfind(' ')) + " year",     // a list word that breaks the checksum
        p.substr(0, p.rfind(' ')) + " yellov",   // not a list word
        p.substr(0, p.rfind(' ')) + " yellow.",  // punctuation stays part of the word
        p.substr(0, p.rfind(' ')) + "yellow",    // two words run together: 11 words
        "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
        "abandon abandon",      // all zeros with the wrong checksum
        p + " " + p + " " + p,  // 36 words
        "legal winner thank year wave sausage worth useful legal winner thank yell\xffow",
    };
    // Also covers a stray 0xFF byte inside a word, which no longer matches the list.
    for (const auto& s : rejected) EXPECT_FALSE(validate_mnemonic(s)) << s;
}

// Unknown words are reported lower-cased with punctuation kept ("Zoo." becomes "zoo."), and the
// checksum is reported false whenever the count is wrong or any word is unknown.
TEST(ExplainMnemonic, NamesUnknownWordsTheCountOrTheChecksum) {
    const std::string p =
        "legal winner thank year wave sausage worth useful legal winner thank yellow";
    const std::string eleven = p.substr(0, p.rfind(' '));
    struct Case {
        std::string phrase;
        std::string answer;
    };
    const Case cases[] = {
        {p, R"({"unknown":[],"words":12,"count_ok":true,"checksum_ok":true,"valid":true})"},
        {"  LEGAL\twinner " + p.substr(13),
         R"({"unknown":[],"words":12,"count_ok":true,"checksum_ok":true,"valid":true})"},
        {eleven + " yellov",
         R"({"unknown":["yellov"],"words":12,"count_ok":true,"checksum_ok":false,"valid":false})"},
        {"Legall " + p.substr(6) + " Zoo.",
         R"({"unknown":["legall","zoo."],"words":13,"count_ok":false,"checksum_ok":false,"valid":false})"},
        {eleven + " year",
         R"({"unknown":[],"words":12,"count_ok":true,"checksum_ok":false,"valid":false})"},
        {p + " yellow",
         R"({"unknown":[],"words":13,"count_ok":false,"checksum_ok":false,"valid":false})"},
        {"", R"({"unknown":[],"words":0,"count_ok":false,"checksum_ok":false,"valid":false})"},
        {"\uff4c\uff45\uff47\uff41\uff4c" + p.substr(5),
         R"({"unknown":[],"words":12,"count_ok":true,"checksum_ok":true,"valid":true})"},
    };
    // Answers are compared as exact text, so key order and spacing are part of the check.
    for (const auto& c : cases) EXPECT_EQ(explain_mnemonic(c.phrase), c.answer) << c.phrase;
    // The same verdict as validate_mnemonic, and at most kMaxUnknownShown words named.
    std::string many;
    // One hundred distinct unknown words: the answer names qq0 to qq23 only, while still counting
    // all 100 words.
    for (int i = 0; i < 100; ++i) many += "qq" + std::to_string(i) + " ";
    const std::string answer = explain_mnemonic(many);
    EXPECT_NE(answer.find("\"qq23\""), std::string::npos);
    EXPECT_EQ(answer.find("\"qq24\""), std::string::npos);
    EXPECT_NE(answer.find("\"words\":100,"), std::string::npos);
}

TEST(ValidateMnemonic, EveryGeneratedPhraseChecksAndAlmostNoNeighbourDoes) {
    SeededRandom rng(11);
    int broken_accepted = 0;
    for (int i = 0; i < 100; ++i) {
        std::string phrase =
            wallet(R"({"words":)" + std::to_string(12 + 3 * (i % 5)) + "}", rng)["value"];
        ASSERT_TRUE(validate_mnemonic(phrase)) << phrase;
        // Swapping the last word for another list word keeps the count and the words
        // valid; only the checksum can refuse it, and it lets 1 in 2^(words/3) through.
        std::string swapped =
            phrase.substr(0, phrase.rfind(' ') + 1) + (phrase.ends_with(" zoo") ? "zone" : "zoo");
        // The bool adds 1 for each broken phrase that still validates.
        broken_accepted += validate_mnemonic(swapped);
    }
    // With words/3 checksum bits, twenty phrases per length let through about 20 × (1/16 + 1/32 +
    // 1/64 + 1/128 + 1/256) ≈ 2.4 on average, far below 15.
    EXPECT_LT(broken_accepted, 15);
}

// Each 32-byte draw outside 1 to n−1, where n is the group order given below, is discarded and
// redrawn; zero, n itself and anything above it are all refused.
TEST(PrivateKey, RedrawnAtZeroAndFromTheGroupOrderUp) {
    const std::string n = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";
    const std::string n_minus_1 =
        "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140";
    const std::string n_plus_1 = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364142";
    const std::string one = std::string(63, '0') + "1";
    const std::string zero(64, '0');
    const std::string all_ff(64, 'f');
    struct Case {
        std::vector<std::string> draws;
        std::string key;  // the draw that is kept
    } cases[] = {
        {{one}, one},
        {{n_minus_1}, n_minus_1},
        {{zero, one}, one},
        {{n, n_minus_1}, n_minus_1},
        {{n_plus_1, all_ff, zero, one}, one},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        for (const auto& d : c.draws) {
            auto b = from_hex(d);
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        // A sentinel after the scripted draws, read back below to prove no extra bytes were taken.
        bytes.push_back(0xAB);  // the next byte after the kept draw
        ScriptedRandom rng({}, {}, bytes);
        // For a private key, value and entropy are both the kept key in hex, the seed is empty and
        // bits is 256, whatever words and passphrase say.
        auto a = wallet(R"({"kind":"private_key","words":24,"passphrase":"x"})", rng);
        EXPECT_EQ(a, ordered_json::parse(R"({"value":")" + c.key + R"(","entropy":")" + c.key +
                                         R"(","seed":"","bits":256})"));
        // Exactly the scripted draws were used: the sentinel byte is next.
        uint8_t next = 0;
        // Reading one more byte must give the sentinel, so the generator consumed exactly the
        // draws listed.
        rng.fill(&next, 1);
        EXPECT_EQ(next, 0xAB) << c.key;
    }
}

TEST(PrivateKey, IgnoresWordsAndPassphrase) {
    std::vector<std::string> answers;
    for (const char* request :
         {R"({"kind":"private_key"})", R"({"kind":"private_key","words":12,"passphrase":"a"})",
          R"({"kind":"private_key","words":24,"passphrase":"b"})"}) {
        // The same seed in every request, so any difference in the answers could only come from
        // words or passphrase.
        SeededRandom rng(5);
        Request read = read_request(request, kWalletRequest);
        answers.push_back(gen_wallet(read, rng));
    }
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[0], answers[2]);
    // The two 64-character hex fields add 128 characters to the empty template.
    EXPECT_EQ(answers[0].size(),
              std::string(R"({"value":"","entropy":"","seed":"","bits":256})").size() + 128);
}

}  // namespace
}  // namespace ravn
