// The core's one source of randomness and the helpers every generator draws through.
//
// Production code draws fresh bytes from the platform's cryptographic generator on every
// draw (4 bytes for a 32-bit draw, 8 for a 64-bit draw); nothing is seeded or buffered.
// Tests hand a generator a SeededRandom or ScriptedRandom instead, so that every result
// of the project can be reproduced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ravn {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual uint32_t next_u32() = 0;
    virtual uint64_t next_u64() = 0;
    // Raw bytes (recovery-phrase entropy, private keys).
    virtual void fill(uint8_t* out, size_t n) = 0;
};

// The platform's cryptographic generator: getentropy natively, one
// crypto.getRandomValues call per draw inside the WebAssembly module.
class SystemRandom final : public RandomSource {
public:
    uint32_t next_u32() override;
    uint64_t next_u64() override;
    void fill(uint8_t* out, size_t n) override;
};

// Deterministic stream (SplitMix64) for tests, benchmarks and the parity runner.
// A 32-bit draw takes the upper half of one 64-bit step; bytes come 8 per step,
// little-endian. Identical natively and in WebAssembly.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    uint32_t next_u32() override;
    uint64_t next_u64() override;
    void fill(uint8_t* out, size_t n) override;

private:
    uint64_t state_;
};

// Replays given values, for tests that must steer one particular draw (a biased draw
// that has to be thrown away, a private key of zero). 32-bit and 64-bit draws and
// byte fills each read their own queue; bytes are consumed in order. When a queue runs
// dry the source falls back to a SeededRandom(0) stream, so a test that scripts only the
// draws it cares about still terminates.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom(std::vector<uint32_t> u32s, std::vector<uint64_t> u64s = {},
                   std::vector<uint8_t> bytes = {});
    uint32_t next_u32() override;
    uint64_t next_u64() override;
    void fill(uint8_t* out, size_t n) override;
    size_t u32_used() const { return u32_pos_; }
    size_t u64_used() const { return u64_pos_; }

private:
    std::vector<uint32_t> u32s_;
    std::vector<uint64_t> u64s_;
    std::vector<uint8_t> bytes_;
    size_t u32_pos_ = 0, u64_pos_ = 0, byte_pos_ = 0;
    SeededRandom fallback_{0};
};

// Uniform integer in 0..n-1 (n >= 1) without modulo bias: a 32-bit draw at or above
// floor(2^32 / n) * n is thrown away and drawn again.
uint32_t random_below(RandomSource& rng, uint32_t n);

// Uniform integer in lo..hi, both ends included (lo <= hi, hi - lo < 2^32).
int64_t random_in(RandomSource& rng, int64_t lo, int64_t hi);

// True with probability p: one 64-bit draw compared with p * 2^64 (p = 0.5 tests the top
// bit). p <= 0 is never true, p >= 1 always; a draw is made either way.
bool random_bool(RandomSource& rng, double p);

// A number in [0, 1): the upper 24 bits of a 32-bit draw, times 2^-24.
double random_unit(RandomSource& rng);

// One element at index random_below(size); nullptr (and no draw) for an empty list.
template <typename T>
const T* choose(RandomSource& rng, std::span<const T> list) {
    if (list.empty()) return nullptr;
    return &list[random_below(rng, static_cast<uint32_t>(list.size()))];
}

// k distinct indices out of 0..n-1 (k <= n, clamped), each k-subset equally likely, in
// random order (a partial Fisher-Yates shuffle, k draws).
std::vector<uint32_t> sample_distinct(RandomSource& rng, uint32_t n, uint32_t k);

// Fisher-Yates shuffle in place, from the last element down.
template <typename T>
void shuffle(RandomSource& rng, std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) {
        size_t j = random_below(rng, static_cast<uint32_t>(i));
        if (j != i - 1) std::swap(v[i - 1], v[j]);
    }
}

}  // namespace ravn
