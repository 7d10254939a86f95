/*
 * Implements the ChaCha block function, a PCG32 key made from a 64-bit seed, and ChaChaRandom,
 * which hands out key stream words from one buffered block. Because index_ starts at 16, the first
 * draw computes block 0. A new block, with the counter in words 12 and 13 advanced, is made only
 * after all 16 buffered words are used.
 */
#include "base/chacha.h"

namespace ravn {

namespace {

// Here n is always 7, 8, 12 or 16, so the shift by 32 - n stays below 32.
constexpr uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline void quarter_round(std::array<uint32_t, 16>& s, int a, int b, int c, int d) {
    s[a] += s[b]; s[d] ^= s[a]; s[d] = rotl(s[d], 16);
    s[c] += s[d]; s[b] ^= s[c]; s[b] = rotl(s[b], 12);
    s[a] += s[b]; s[d] ^= s[a]; s[d] = rotl(s[d], 8);
    s[c] += s[d]; s[b] ^= s[c]; s[b] = rotl(s[b], 7);
}

}  // namespace

std::array<uint32_t, 16> chacha_block(const std::array<uint32_t, 16>& input, int rounds) {
    std::array<uint32_t, 16> s = input;
    for (int r = 0; r < rounds; r += 2) {
        // A column round, then a diagonal round.
        quarter_round(s, 0, 4, 8, 12);
        quarter_round(s, 1, 5, 9, 13);
        quarter_round(s, 2, 6, 10, 14);
        quarter_round(s, 3, 7, 11, 15);
        quarter_round(s, 0, 5, 10, 15);
        quarter_round(s, 1, 6, 11, 12);
        quarter_round(s, 2, 7, 8, 13);
        quarter_round(s, 3, 4, 9, 14);
    }
    // Adding the input back keeps the rounds from being run backwards from the output to the key.
    for (size_t i = 0; i < 16; ++i) s[i] += input[i];
    return s;
}

std::array<uint32_t, 8> pcg32_key(uint64_t seed) {
    constexpr uint64_t kMul = 6364136223846793005ULL, kInc = 11634580027462260723ULL;
    std::array<uint32_t, 8> key{};
    uint64_t state = seed;
    for (auto& word : key) {
        state = state * kMul + kInc;
        const uint32_t xorshifted = static_cast<uint32_t>(((state >> 18) ^ state) >> 27);
        const int rot = static_cast<int>(state >> 59);
        word = (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    return key;
}

ChaChaRandom::ChaChaRandom(const std::array<uint32_t, 8>& key, int rounds, uint64_t stream)
    : rounds_(rounds) {
    // "expand 32-byte k"
    input_[0] = 0x61707865;
    input_[1] = 0x3320646e;
    input_[2] = 0x79622d32;
    input_[3] = 0x6b206574;
    for (size_t i = 0; i < 8; ++i) input_[4 + i] = key[i];
    input_[14] = static_cast<uint32_t>(stream);
    input_[15] = static_cast<uint32_t>(stream >> 32);
}

void ChaChaRandom::refill() {
    block_ = chacha_block(input_, rounds_);
    // The counter advances after the block is made, so the first block uses counter 0. The carry
    // into word 13 makes the counter 64-bit.
    if (++input_[12] == 0) ++input_[13];  // 64-bit block counter
    index_ = 0;
}

uint32_t ChaChaRandom::next_u32() {
    if (index_ == 16) refill();
    return block_[index_++];
}

uint64_t ChaChaRandom::next_u64() {
    // The low half is drawn in its own statement. In one expression, the order of the two calls
    // would be unspecified.
    const uint64_t lo = next_u32();
    return lo | (static_cast<uint64_t>(next_u32()) << 32);
}

void ChaChaRandom::fill(uint8_t* out, size_t n) {
    while (n > 0) {
        const uint32_t w = next_u32();
        // A word's bytes go out low byte first. Bytes of a last word not needed are dropped: with
        // n = 5, two words are drawn and three bytes are discarded, so the next draw starts on a
        // fresh word.
        for (int b = 0; b < 4 && n > 0; ++b, --n) *out++ = static_cast<uint8_t>(w >> (8 * b));
    }
}

}  // namespace ravn
