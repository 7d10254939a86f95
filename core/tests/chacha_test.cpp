#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/chacha.h"

namespace ravn {
namespace {

std::string hex(const uint8_t* p, size_t n) {
    std::string s;
    char buf[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", p[i]);
        s += buf;
    }
    return s;
}

std::string block_hex(const std::array<uint32_t, 16>& words) {
    uint8_t bytes[64];
    for (size_t i = 0; i < 16; ++i)
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
    return hex(bytes, 64);
}

std::array<uint32_t, 16> input_of(const uint8_t key[32], const uint8_t iv[16]) {
    std::array<uint32_t, 16> in{0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    auto word = [](const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    for (size_t i = 0; i < 8; ++i) in[4 + i] = word(key + 4 * i);
    for (size_t i = 0; i < 4; ++i) in[12 + i] = word(iv + 4 * i);
    return in;
}

TEST(ChaCha, Rfc8439BlockVector) {
    // RFC 8439 section 2.3.2: key 00..1f, block count 1, nonce 000000090000004a00000000.
    uint8_t key[32];
    for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i);
    const uint8_t iv[16] = {1, 0, 0, 0, 0, 0, 0, 0x09, 0, 0, 0, 0x4a, 0, 0, 0, 0};
    EXPECT_EQ(block_hex(chacha_block(input_of(key, iv), 20)),
              "10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
              "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e");
}

TEST(ChaCha, TwentyRoundsMatchOpenSsl) {
    // The same block function at 20 rounds against OpenSSL's ChaCha20 key stream
    // (encrypting zeros), over several keys, counters and nonces, three blocks each.
    for (uint8_t seed = 0; seed < 6; ++seed) {
        uint8_t key[32], iv[16];
        for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(seed * 37 + i * 11);
        for (int i = 0; i < 16; ++i) iv[i] = static_cast<uint8_t>(seed * 53 + i * 7);
        iv[3] = 0;  // keep the 32-bit block count away from wrapping into the nonce
        uint8_t zeros[192] = {}, stream[192];
        int len = 0;
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_chacha20(), nullptr, key, iv), 1);
        ASSERT_EQ(EVP_EncryptUpdate(ctx, stream, &len, zeros, sizeof zeros), 1);
        EVP_CIPHER_CTX_free(ctx);
        std::array<uint32_t, 16> in = input_of(key, iv);
        for (int b = 0; b < 3; ++b, ++in[12])
            EXPECT_EQ(block_hex(chacha_block(in, 20)), hex(stream + 64 * b, 64)) << int(seed) << " " << b;
    }
}

TEST(ChaCha, SeedOneKeyAndFirstTwelveRoundBlock) {
    const auto key = pcg32_key(1);
    uint8_t bytes[32];
    for (size_t i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(key[i] >> (8 * b));
    EXPECT_EQ(hex(bytes, 32), "ead81d725d26104e899c3bf842ce782ebad303da9997d2c2120256ac7366fb1b");

    ChaChaRandom rng = ChaChaRandom::seeded(1);
    uint8_t first[64];
    rng.fill(first, 64);
    EXPECT_EQ(hex(first, 64),
              "611830d3641a68f94a690dcc25d1f4b0dac948325ac18f6dd32564371735f32c"
              "54743dc5e24d2a413b159584c1226df6eccfc4caa8cd7b63c7cb56ff66cd60b5");
}

TEST(ChaCha, DrawsWalkTheKeyStream) {
    ChaChaRandom words = ChaChaRandom::seeded(1), wide = ChaChaRandom::seeded(1),
                 bytes = ChaChaRandom::seeded(1);
    EXPECT_EQ(words.next_u32(), 0xd3301861u);
    EXPECT_EQ(words.next_u32(), 0xf9681a64u);
    EXPECT_EQ(wide.next_u64(), 0xf9681a64d3301861ull);  // first word is the low half
    // Past the first block the counter moves on: 40 words span three blocks, and the
    // same stream comes out whether read as words or as bytes.
    std::vector<uint32_t> w;
    for (int i = 0; i < 40; ++i) w.push_back(wide.next_u32());
    uint8_t b[168];
    bytes.fill(b, sizeof b);
    for (int i = 0; i < 40; ++i) {
        const uint8_t* p = b + 8 + 4 * i;
        EXPECT_EQ(w[i], uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    // Block 1 is the block function with counter 1.
    std::array<uint32_t, 16> in{0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    const auto key = pcg32_key(1);
    for (size_t i = 0; i < 8; ++i) in[4 + i] = key[i];
    in[12] = 1;
    EXPECT_EQ(chacha_block(in, 12)[0], w[14]);
    EXPECT_NE(pcg32_key(2), key);
}

}  // namespace
}  // namespace ravn
