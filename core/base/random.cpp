/*
 * Implements the random sources and the draw helpers built on them. SystemRandom takes every draw
 * straight from the platform through platform_fill, SeededRandom advances a SplitMix64 state, and
 * ScriptedRandom replays its three queues before passing each later draw to its own
 * SeededRandom(0). The helpers reach a source only through next_u32 and next_u64, so any source
 * can drive them; random_in and sample_distinct build on the rejection loop of random_below.
 */
#include "base/random.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#ifdef __EMSCRIPTEN__
// Provided by the page: fills n bytes at p with one crypto.getRandomValues call.
extern "C" __attribute__((import_module("env"), import_name("ravn_random_fill"))) void
ravn_random_fill(uint8_t* p, size_t n);
#else
#include <unistd.h>
#endif

namespace ravn {

namespace {

void platform_fill(uint8_t* out, size_t n) {
#ifdef __EMSCRIPTEN__
    ravn_random_fill(out, n);
#else
    // getentropy serves at most 256 bytes per call.
    while (n > 0) {
        size_t chunk = n < 256 ? n : 256;
        // The process stops here rather than go on with bytes that were never filled.
        if (getentropy(out, chunk) != 0) abort();  // no safe way on without entropy
        out += chunk;
        n -= chunk;
    }
#endif
}

uint64_t splitmix64(uint64_t& state) {
    // The state only ever grows by this constant, so the n-th output depends on nothing but the
    // seed and n.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

uint32_t SystemRandom::next_u32() {
    uint8_t b[4];
    platform_fill(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint64_t SystemRandom::next_u64() {
    uint8_t b[8];
    platform_fill(b, 8);
    uint64_t v = 0;
    // Byte 0 ends up lowest, the same little-endian order next_u32 uses.
    for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
    return v;
}

void SystemRandom::fill(uint8_t* out, size_t n) { platform_fill(out, n); }

uint32_t SeededRandom::next_u32() { return static_cast<uint32_t>(splitmix64(state_) >> 32); }
uint64_t SeededRandom::next_u64() { return splitmix64(state_); }
void SeededRandom::fill(uint8_t* out, size_t n) {
    while (n > 0) {
        uint64_t v = splitmix64(state_);
        for (int i = 0; i < 8 && n > 0; ++i, --n) {
            *out++ = static_cast<uint8_t>(v);
            v >>= 8;
        }
    }
}

ScriptedRandom::ScriptedRandom(std::vector<uint32_t> u32s, std::vector<uint64_t> u64s,
                               std::vector<uint8_t> bytes)
    : u32s_(std::move(u32s)), u64s_(std::move(u64s)), bytes_(std::move(bytes)) {}

uint32_t ScriptedRandom::next_u32() {
    if (u32_pos_ < u32s_.size()) return u32s_[u32_pos_++];
    // The position keeps counting past the queue, so u32_used reports every draw, scripted or not.
    ++u32_pos_;
    return fallback_.next_u32();
}

uint64_t ScriptedRandom::next_u64() {
    if (u64_pos_ < u64s_.size()) return u64s_[u64_pos_++];
    ++u64_pos_;
    return fallback_.next_u64();
}

void ScriptedRandom::fill(uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (byte_pos_ < bytes_.size()) {
            out[i] = bytes_[byte_pos_++];
        } else {
            // Each missing byte spends a whole 64-bit fallback step, so these bytes differ from a
            // SeededRandom fill of the same length.
            fallback_.fill(out + i, 1);
        }
    }
}

uint32_t random_below(RandomSource& rng, uint32_t n) {
    assert(n >= 1);
    // Computed in 64 bits so n = 1 gives 2^32 and accepts every draw; for n = 3 the limit is
    // 4294967295 and only that one draw is thrown away.
    const uint64_t limit = ((uint64_t{1} << 32) / n) * n;
    for (;;) {
        uint32_t v = rng.next_u32();
        if (v < limit) return v % n;
    }
}

int64_t random_in(RandomSource& rng, int64_t lo, int64_t hi) {
    assert(lo <= hi);
    uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    if (span > 0xFFFFFFFFull) {
        // Only reachable with a span of exactly 2^32: every 32-bit draw is fair.
        return lo + static_cast<int64_t>(rng.next_u32());
    }
    return lo + random_below(rng, static_cast<uint32_t>(span));
}

bool random_bool(RandomSource& rng, double p) {
    // Drawn before p is checked, so every call uses exactly one 64-bit draw, even for a NaN p,
    // which fails p > 0.
    uint64_t draw = rng.next_u64();
    if (!(p > 0)) return false;
    if (p >= 1) return true;
    // p * 2^64 is below 2^64 here and exact in long double for every double p.
    long double threshold = static_cast<long double>(p) * 18446744073709551616.0L;
    return static_cast<long double>(draw) < threshold;
}

double random_unit(RandomSource& rng) {
    // The largest result is (2^24 - 1) / 2^24, below 1 and exact as a double.
    return static_cast<double>(rng.next_u32() >> 8) * (1.0 / 16777216.0);
}

std::vector<uint32_t> sample_distinct(RandomSource& rng, uint32_t n, uint32_t k) {
    if (k > n) k = n;
    std::vector<uint32_t> out;
    out.reserve(k);
    // Sparse Fisher-Yates: only the displaced positions are stored, so a few picks out of
    // a large range cost no table of n entries.
    std::unordered_map<uint32_t, uint32_t> moved;
    auto at = [&](uint32_t i) {
        auto it = moved.find(i);
        return it == moved.end() ? i : it->second;
    };
    for (uint32_t i = 0; i < k; ++i) {
        // For n = 10 and k = 2, a first j of 7 outputs 7 and stores 7 at 0 and 0 at 7; a second j
        // of 7 then outputs 0, never 7 again.
        uint32_t j = i + random_below(rng, n - i);
        uint32_t vi = at(i), vj = at(j);
        moved[j] = vi;
        moved[i] = vj;
        out.push_back(vj);
    }
    return out;
}

}  // namespace ravn
