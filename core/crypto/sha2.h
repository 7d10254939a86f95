// SHA-256 and SHA-512 (FIPS 180-4), HMAC-SHA512 (RFC 2104) and PBKDF2-HMAC-SHA512
// (RFC 8018), written small enough to run inside the WebAssembly core, where the
// platform's libraries cannot go.
//
// Inputs are byte strings of any length; outputs are raw digest bytes. Every object wipes
// its internal state when it is destroyed, and the one-shot functions leave no copy of
// their key or message behind on the stack they used. Nothing here allocates, logs or
// keeps data between calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace ravn {

using Bytes = std::span<const uint8_t>;

inline Bytes as_bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Incremental SHA-256: any number of update calls, then final once.
class Sha256 {
public:
    static constexpr size_t kDigestSize = 32;
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void update(Bytes data);
    void final(uint8_t out[kDigestSize]);

private:
    uint32_t state_[8];
    uint8_t block_[64];
    size_t used_ = 0;      // bytes waiting in block_
    uint64_t length_ = 0;  // bytes hashed so far
};

// Incremental SHA-512. Messages up to 2^64 - 1 bytes (the upper half of the 128-bit
// length field is always zero).
class Sha512 {
public:
    static constexpr size_t kDigestSize = 64;
    static constexpr size_t kBlockSize = 128;
    Sha512();
    // Continues a hash whose first `length` bytes (a multiple of 128) left `state`: HMAC
    // starts its inner and outer hashes from the keyed states this way.
    Sha512(const uint64_t state[8], uint64_t length);
    ~Sha512();
    Sha512(const Sha512&) = delete;
    Sha512& operator=(const Sha512&) = delete;
    void update(Bytes data);
    void final(uint8_t out[kDigestSize]);

private:
    uint64_t state_[8];
    uint8_t block_[kBlockSize];
    size_t used_ = 0;
    uint64_t length_ = 0;
};

std::array<uint8_t, 32> sha256(Bytes data);
std::array<uint8_t, 64> sha512(Bytes data);

// HMAC-SHA512 with a key of any length (longer than 128 bytes: hashed first).
void hmac_sha512(Bytes key, Bytes message, uint8_t out[64]);

// PBKDF2 with HMAC-SHA512: derives out_len bytes (1 up to 2^32 - 1 blocks of 64) from
// password and salt with the given number of iterations (at least 1; 0 counts as 1).
// Each iteration costs two SHA-512 compressions; the keyed inner and outer states are
// computed once per call.
void pbkdf2_hmac_sha512(Bytes password, Bytes salt, uint32_t iterations, uint8_t* out,
                        size_t out_len);

}  // namespace ravn
