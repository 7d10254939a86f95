// The brand estimate's own pseudo-random generator: the ChaCha stream cipher with 12
// rounds used as a random number generator, keyed from a 64-bit seed through PCG32.
//
// It makes the estimate reproducible (the same request always gives the same figures,
// natively and in WebAssembly); it is never used where fresh randomness is needed.
//
// Layout of the 16-word block input: the four constants "expand 32-byte k", the 8 key
// words, a 64-bit block counter in words 12 (low) and 13 (high), a 64-bit stream number
// in words 14 (low) and 15 (high). With counter = nonce word 0 << 32 | block count and
// stream = the last two nonce words, the same block function computes RFC 8439's layout.
#pragma once

#include <array>
#include <cstdint>

#include "base/random.h"

namespace ravn {

// One ChaCha block: `rounds` rounds (even; 20 for ChaCha20, 12 for ChaCha12) over the
// input, plus the input, as 16 words (write each little-endian for the key stream bytes).
std::array<uint32_t, 16> chacha_block(const std::array<uint32_t, 16>& input, int rounds);

// The 32-byte key made from a seed by eight PCG32 steps (state starts at the seed; each
// step advances state = state * 6364136223846793005 + 11634580027462260723 and outputs
// its XSH RR word), written little-endian in order, as 8 key words.
std::array<uint32_t, 8> pcg32_key(uint64_t seed);

// The key stream of ChaCha with the given rounds as a random source: 32-bit draws are
// successive key stream words; a 64-bit draw is two words, the first the low half; bytes
// are taken from whole words, little-endian. Counter and stream start at 0.
class ChaChaRandom final : public RandomSource {
public:
    ChaChaRandom(const std::array<uint32_t, 8>& key, int rounds, uint64_t stream = 0);
    // ChaCha12 keyed from the seed through PCG32.
    static ChaChaRandom seeded(uint64_t seed) { return ChaChaRandom(pcg32_key(seed), 12); }

    uint32_t next_u32() override;
    uint64_t next_u64() override;
    void fill(uint8_t* out, size_t n) override;

private:
    void refill();
    std::array<uint32_t, 16> input_{};
    std::array<uint32_t, 16> block_{};
    int rounds_;
    size_t index_ = 16;  // next word of block_; 16 = used up
};

}  // namespace ravn
