// SHA-256, SHA-512, HMAC-SHA512 and PBKDF2-HMAC-SHA512 against OpenSSL on random inputs,
// with lengths around every block and padding boundary.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <vector>

#include "crypto/sha2.h"
#include "crypto/wipe.h"

namespace ravn {
namespace {

std::vector<uint8_t> random_bytes(std::mt19937& gen, size_t n) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(gen());
    return v;
}

std::vector<uint8_t> openssl_digest(const EVP_MD* md, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out(EVP_MD_size(md));
    unsigned len = 0;
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr), 1);
    return out;
}

// Lengths 0..300 cover the empty message, both padding cases of each block size and
// several whole blocks; a few long ones follow.
std::vector<size_t> message_lengths() {
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (size_t n : {1000, 4096, 65537}) lengths.push_back(n);
    return lengths;
}

TEST(Sha2, MatchesOpenSslInOneCallAndInPieces) {
    std::mt19937 gen(1);
    for (size_t n : message_lengths()) {
        auto data = random_bytes(gen, n);
        auto want256 = openssl_digest(EVP_sha256(), data);
        auto want512 = openssl_digest(EVP_sha512(), data);
        auto got256 = sha256(data);
        auto got512 = sha512(data);
        ASSERT_EQ(std::vector<uint8_t>(got256.begin(), got256.end()), want256) << n;
        ASSERT_EQ(std::vector<uint8_t>(got512.begin(), got512.end()), want512) << n;

        // The same message fed in random pieces (some empty) must give the same digest.
        Sha256 h256;
        Sha512 h512;
        for (size_t at = 0; at < n;) {
            size_t piece = std::min<size_t>(gen() % 200, n - at);
            h256.update({data.data() + at, piece});
            h512.update({data.data() + at, piece});
            at += piece;
        }
        uint8_t out256[32], out512[64];
        h256.final(out256);
        h512.final(out512);
        ASSERT_EQ(std::vector<uint8_t>(out256, out256 + 32), want256) << n;
        ASSERT_EQ(std::vector<uint8_t>(out512, out512 + 64), want512) << n;
    }
}

TEST(HmacSha512, MatchesOpenSslForKeysShortExactAndLong) {
    std::mt19937 gen(2);
    // Keys up to 300 bytes: longer than the 128-byte block they are hashed first.
    for (size_t key_len = 0; key_len <= 300; key_len += (key_len < 140 ? 1 : 23)) {
        auto key = random_bytes(gen, key_len);
        auto msg = random_bytes(gen, gen() % 400);
        uint8_t want[64];
        unsigned len = 0;
        HMAC(EVP_sha512(), key.data(), static_cast<int>(key.size()), msg.data(), msg.size(), want,
             &len);
        uint8_t got[64];
        hmac_sha512(key, msg, got);
        ASSERT_EQ(std::vector<uint8_t>(got, got + 64), std::vector<uint8_t>(want, want + 64))
            << "key " << key_len << " message " << msg.size();
    }
}

TEST(Pbkdf2HmacSha512, MatchesOpenSsl) {
    std::mt19937 gen(3);
    struct Case {
        size_t password, salt;
        uint32_t iterations;
        size_t out;
    };
    std::vector<Case> cases = {
        {0, 0, 1, 64},       // empty password and salt
        {8, 16, 2048, 64},   // the recovery-phrase seed shape
        {128, 8, 3, 64},     // a password of exactly one block
        {129, 8, 3, 64},     // one byte more: hashed first
        {300, 200, 5, 200},  // several output blocks, the last one partial
        {20, 20, 1, 1},     {20, 20, 7, 65}, {20, 20, 7, 128},
    };
    for (int i = 0; i < 60; ++i)
        cases.push_back(
            {gen() % 200, gen() % 200, static_cast<uint32_t>(1 + gen() % 40), 1 + gen() % 150});
    for (const auto& c : cases) {
        auto password = random_bytes(gen, c.password);
        auto salt = random_bytes(gen, c.salt);
        std::vector<uint8_t> want(c.out), got(c.out);
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()),
                                    static_cast<int>(password.size()), salt.data(),
                                    static_cast<int>(salt.size()), static_cast<int>(c.iterations),
                                    EVP_sha512(), static_cast<int>(c.out), want.data()),
                  1);
        pbkdf2_hmac_sha512(password, salt, c.iterations, got.data(), got.size());
        ASSERT_EQ(got, want) << c.password << " " << c.salt << " " << c.iterations << " " << c.out;
    }
}

TEST(SecureWipe, ClearsEveryByteAStringOwns) {
    std::string s(40, 'x');
    s.resize(3);  // the capacity still holds 37 more x
    const size_t capacity = s.capacity();
    const char* data = s.data();
    secure_wipe(s);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.data(), data);  // wiped in place, not moved elsewhere
    for (size_t i = 0; i < capacity; ++i) ASSERT_EQ(data[i], '\0') << i;

    uint8_t buffer[7] = {1, 2, 3, 4, 5, 6, 7};
    secure_wipe(buffer, sizeof buffer);
    for (uint8_t b : buffer) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace ravn
