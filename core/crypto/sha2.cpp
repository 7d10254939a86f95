/*
 * Implements SHA-256 and SHA-512 as streaming hashers and one-shot helpers, plus HMAC-SHA512 and
 * PBKDF2-HMAC-SHA512. update buffers input into a partial block and hands full blocks to
 * sha256_block or sha512_block, which load big-endian words and run the compression function;
 * final pads, appends the bit length and writes the digest. hmac_sha512_states computes the keyed
 * inner and outer chaining states once, and Sha512 objects resume from them with 128 bytes
 * counted. PBKDF2 runs every iteration after the first through the unrolled sha512_compress_64.
 * Temporaries are cleared with secure_wipe.
 */
#include "crypto/sha2.h"

#include <cstring>

#include "crypto/wipe.h"

namespace ravn {

namespace {

// ---- Shared helpers -----------------------------------------------------------------

inline uint32_t load_be32(const uint8_t* p) {
    // Byte p[0] is the most significant, so 01 02 03 04 reads as 0x01020304.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline void store_be32(uint8_t* p, uint32_t v) {
    // Writes the low byte first into p[3] and shifts right, filling down to p[0].
    for (int i = 3; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}
inline uint64_t load_be64(const uint8_t* p) {
    return uint64_t(load_be32(p)) << 32 | load_be32(p + 4);
}
inline void store_be64(uint8_t* p, uint64_t v) {
    store_be32(p, static_cast<uint32_t>(v >> 32));
    store_be32(p + 4, static_cast<uint32_t>(v));
}
// Callers pass only constant counts from 1 to 31 (or 63), where both shifts are defined.
inline uint32_t ror32(uint32_t x, int n) { return x >> n | x << (32 - n); }
inline uint64_t ror64(uint64_t x, int n) { return x >> n | x << (64 - n); }

// ---- SHA-256 ------------------------------------------------------------------------

constexpr uint32_t kSha256Init[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr uint32_t kSha256K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// w: the 16 message words on entry, schedule scratch afterwards (the caller wipes it).
void sha256_compress(uint32_t st[8], uint32_t w[16]) {
    uint32_t a = st[0], b = st[1], c = st[2], d = st[3];
    uint32_t e = st[4], f = st[5], g = st[6], h = st[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t wi;
        if (i < 16) {
            wi = w[i];
        } else {
            // The schedule lives in a 16-word ring, with W[i] stored in w[i & 15]. At i = 16,
            // w[(i+1)&15] = w[1] is W[i-15], w[(i+14)&15] = w[14] is W[i-2], w[(i+9)&15] = w[9] is
            // W[i-7], and w[0] before the += is W[i-16].
            uint32_t w15 = w[(i + 1) & 15], w2 = w[(i + 14) & 15];
            uint32_t s0 = ror32(w15, 7) ^ ror32(w15, 18) ^ (w15 >> 3);
            uint32_t s1 = ror32(w2, 17) ^ ror32(w2, 19) ^ (w2 >> 10);
            wi = w[i & 15] += s0 + w[(i + 9) & 15] + s1;
        }
        // g ^ (e & (f ^ g)) takes f where e has a 1 and g elsewhere; (a & b) | (c & (a | b)) is
        // the bitwise majority of a, b and c.
        uint32_t t1 = h + (ror32(e, 6) ^ ror32(e, 11) ^ ror32(e, 25)) + (g ^ (e & (f ^ g))) +
                      kSha256K[i] + wi;
        uint32_t t2 = (ror32(a, 2) ^ ror32(a, 13) ^ ror32(a, 22)) + ((a & b) | (c & (a | b)));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The working variables are added into the chaining state, not stored over it.
    st[0] += a, st[1] += b, st[2] += c, st[3] += d;
    st[4] += e, st[5] += f, st[6] += g, st[7] += h;
}

void sha256_block(uint32_t st[8], const uint8_t* p) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = load_be32(p + 4 * i);
    sha256_compress(st, w);
    // Cleared here because sha256_compress leaves the expanded schedule in w.
    secure_wipe(w, sizeof w);
}

// ---- SHA-512 ------------------------------------------------------------------------

constexpr uint64_t kSha512Init[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b,
                                     0xa54ff53a5f1d36f1, 0x510e527fade682d1, 0x9b05688c2b3e6c1f,
                                     0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

constexpr uint64_t kSha512K[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc,
    0x3956c25bf348b538, 0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118,
    0xd807aa98a3030242, 0x12835b0145706fbe, 0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2,
    0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235, 0xc19bf174cf692694,
    0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5,
    0x983e5152ee66dfab, 0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4,
    0xc6e00bf33da88fc2, 0xd5a79147930aa725, 0x06ca6351e003826f, 0x142929670a0e6e70,
    0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed, 0x53380d139d95b3df,
    0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30,
    0xd192e819d6ef5218, 0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8,
    0x19a4c116b8d2d0c8, 0x1e376c085141ab53, 0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8,
    0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373, 0x682e6ff3d6b2b8a3,
    0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b,
    0xca273eceea26619c, 0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178,
    0x06f067aa72176fba, 0x0a637dc5a2c898a6, 0x113f9804bef90dae, 0x1b710b35131c471b,
    0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc, 0x431d67c49c100d4c,
    0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817};

// The small sigmas extend the message schedule; the big ones mix a and e in each round.
inline uint64_t sha512_sigma0(uint64_t x) { return ror64(x, 1) ^ ror64(x, 8) ^ (x >> 7); }
inline uint64_t sha512_sigma1(uint64_t x) { return ror64(x, 19) ^ ror64(x, 61) ^ (x >> 6); }
inline uint64_t sha512_big0(uint64_t x) { return ror64(x, 28) ^ ror64(x, 34) ^ ror64(x, 39); }
inline uint64_t sha512_big1(uint64_t x) { return ror64(x, 14) ^ ror64(x, 18) ^ ror64(x, 41); }

// Any block, a round at a time: hashing plain messages and setting up HMAC keys, a few
// blocks per call. block is only read; the caller wipes it.
void sha512_compress(uint64_t st[8], const uint64_t block[16]) {
    uint64_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = block[i];
    uint64_t v[8];
    for (int i = 0; i < 8; ++i) v[i] = st[i];
    // v holds a..h. Shifting each one up a place and then adding t1 to v[4] makes the new e the
    // old d plus t1, and v[0] the new a.
    for (int i = 0; i < 80; ++i) {
        if (i >= 16)
            w[i & 15] += sha512_sigma0(w[(i + 1) & 15]) + w[(i + 9) & 15] + sha512_sigma1(w[(i + 14) & 15]);
        const uint64_t a = v[0], e = v[4];
        const uint64_t t1 = v[7] + sha512_big1(e) + (v[6] ^ (e & (v[5] ^ v[6]))) + kSha512K[i] + w[i & 15];
        const uint64_t t2 = sha512_big0(a) + ((a & v[1]) | (v[2] & (a | v[1])));
        for (int k = 7; k > 0; --k) v[k] = v[k - 1];
        v[4] += t1;
        v[0] = t1 + t2;
    }
    for (int i = 0; i < 8; ++i) st[i] += v[i];
    // w and v are local copies, so they are cleared here rather than by the caller.
    secure_wipe(w, sizeof w);
    secure_wipe(v, sizeof v);
}

// One round with the eight working variables named in place, so the unrolled body never
// shuffles registers: the caller rotates the names instead. Rounds 16..79 first extend
// the message schedule in place (w[i & 15] becomes W[i]). The majority is b ^ ((a ^ b) &
// (b ^ c)), where b ^ c is the previous round's a ^ b: ab is this round's, bc the last.
#define RAVN_SHA512_ROUND(a, b, c, d, e, f, g, h, i, ab, bc)                                 \
    do {                                                                                     \
        if constexpr ((i) >= 16) {                                                           \
            w[(i)&15] += sha512_sigma0(w[((i) + 1) & 15]) + w[((i) + 9) & 15] +              \
                         sha512_sigma1(w[((i) + 14) & 15]);                                  \
        }                                                                                    \
        uint64_t t1 = h + sha512_big1(e) + (g ^ (e & (f ^ g))) + kSha512K[i] + w[(i)&15];    \
        ab = a ^ b;                                                                          \
        uint64_t t2 = sha512_big0(a) + (b ^ (ab & bc));                                      \
        d += t1;                                                                             \
        h = t1 + t2;                                                                         \
    } while (0)

// Eight rounds rotate every name back to its place, so ten uses cover rounds 0..79 and end with
// a..h in order. x and y alternate as this round's a ^ b and the last one's. Needs locals a..h, x,
// y and w in scope, and i must be a constant because the round uses if constexpr.
#define RAVN_SHA512_EIGHT(i)                                    \
    RAVN_SHA512_ROUND(a, b, c, d, e, f, g, h, (i) + 0, x, y); \
    RAVN_SHA512_ROUND(h, a, b, c, d, e, f, g, (i) + 1, y, x); \
    RAVN_SHA512_ROUND(g, h, a, b, c, d, e, f, (i) + 2, x, y); \
    RAVN_SHA512_ROUND(f, g, h, a, b, c, d, e, (i) + 3, y, x); \
    RAVN_SHA512_ROUND(e, f, g, h, a, b, c, d, (i) + 4, x, y); \
    RAVN_SHA512_ROUND(d, e, f, g, h, a, b, c, (i) + 5, y, x); \
    RAVN_SHA512_ROUND(c, d, e, f, g, h, a, b, (i) + 6, x, y); \
    RAVN_SHA512_ROUND(b, c, d, e, f, g, h, a, (i) + 7, y, x)

// The block of every PBKDF2 iteration after the first: a 64-byte value u after the 128-byte
// key block, so the rest of the block (the padding bit and the length, 192 bytes = 1536
// bits) never changes. Fully unrolled with constant indices and that constant tail: the
// compiler keeps the schedule in registers (WebAssembly locals, never linear memory) and
// folds away what the zero words add. u may be st.
void sha512_compress_64(uint64_t st[8], const uint64_t u[8]) {
    // u is copied into w before st is read or written, which is why u may alias st.
    uint64_t w[16] = {u[0], u[1], u[2], u[3], u[4], u[5], u[6], u[7],
                      0x8000000000000000ull, 0, 0, 0, 0, 0, 0, (128 + 64) * 8};
    uint64_t a = st[0], b = st[1], c = st[2], d = st[3];
    uint64_t e = st[4], f = st[5], g = st[6], h = st[7];
    // Round 0 has no previous a ^ b, so y starts as b ^ c, the value the majority form needs.
    uint64_t x, y = b ^ c;
    RAVN_SHA512_EIGHT(0);
    RAVN_SHA512_EIGHT(8);
    RAVN_SHA512_EIGHT(16);
    RAVN_SHA512_EIGHT(24);
    RAVN_SHA512_EIGHT(32);
    RAVN_SHA512_EIGHT(40);
    RAVN_SHA512_EIGHT(48);
    RAVN_SHA512_EIGHT(56);
    RAVN_SHA512_EIGHT(64);
    RAVN_SHA512_EIGHT(72);
    st[0] += a, st[1] += b, st[2] += c, st[3] += d;
    st[4] += e, st[5] += f, st[6] += g, st[7] += h;
}

#undef RAVN_SHA512_EIGHT
#undef RAVN_SHA512_ROUND

// Wiped here because sha512_compress only reads the block.
void sha512_block(uint64_t st[8], const uint8_t* p) {
    uint64_t block[16];
    for (int i = 0; i < 16; ++i) block[i] = load_be64(p + 8 * i);
    sha512_compress(st, block);
    secure_wipe(block, sizeof block);
}

// ---- HMAC-SHA512 keyed states -------------------------------------------------------

// The states after hashing the key block XOR ipad (inner) and XOR opad (outer); every
// HMAC with this key continues from them with 128 bytes already counted.
void hmac_sha512_states(Bytes key, uint64_t inner[8], uint64_t outer[8]) {
    // A key longer than 128 bytes is replaced by its 64-byte SHA-512 digest, and a shorter or
    // exactly 128-byte key is copied as is. Either way the rest is zero-filled to 128 bytes; an
    // empty key leaves all zeros.
    uint8_t k[128] = {};
    if (key.size() > 128) {
        Sha512 h;
        h.update(key);
        h.final(k);
    } else if (!key.empty()) {
        std::memcpy(k, key.data(), key.size());
    }
    uint64_t w[16];
    // Pass 0 builds the inner state and pass 1 the outer, each one compression of the key block
    // XOR its pad, starting from the initial values.
    for (int pass = 0; pass < 2; ++pass) {
        uint64_t pad = pass == 0 ? 0x3636363636363636 : 0x5c5c5c5c5c5c5c5c;
        uint64_t* st = pass == 0 ? inner : outer;
        for (int i = 0; i < 16; ++i) w[i] = load_be64(k + 8 * i) ^ pad;
        std::memcpy(st, kSha512Init, sizeof kSha512Init);
        sha512_compress(st, w);
    }
    secure_wipe(w, sizeof w);
    secure_wipe(k, sizeof k);
}

}  // namespace

// ---- Public SHA-256 -----------------------------------------------------------------

Sha256::Sha256() { std::memcpy(state_, kSha256Init, sizeof state_); }

// Clears the chaining state and any buffered bytes.
Sha256::~Sha256() {
    secure_wipe(state_, sizeof state_);
    secure_wipe(block_, sizeof block_);
}

void Sha256::update(Bytes data) {
    const uint8_t* p = data.data();
    size_t n = data.size();
    length_ += n;
    // Tops up a partial block first. With used_ = 60 and 10 new bytes, 4 bytes complete the block
    // and it is hashed; the remaining 6 are then buffered below.
    if (used_ > 0) {
        size_t take = n < 64 - used_ ? n : 64 - used_;
        std::memcpy(block_ + used_, p, take);
        used_ += take, p += take, n -= take;
        if (used_ < 64) return;
        sha256_block(state_, block_);
        used_ = 0;
    }
    // Whole blocks are hashed straight from the input without copying.
    for (; n >= 64; p += 64, n -= 64) sha256_block(state_, p);
    if (n > 0) std::memcpy(block_, p, n), used_ = n;
}

void Sha256::final(uint8_t out[kDigestSize]) {
    const uint64_t bits = length_ * 8;
    block_[used_++] = 0x80;
    // The 8-byte length must fit in bytes 56..63 after the 0x80. With 55 bytes buffered the length
    // still fits; with 56, used_ becomes 57, so the block is zero-filled and hashed, and the
    // length goes into a fresh block.
    if (used_ > 56) {
        std::memset(block_ + used_, 0, 64 - used_);
        sha256_block(state_, block_);
        used_ = 0;
    }
    std::memset(block_ + used_, 0, 56 - used_);
    store_be64(block_ + 56, bits);
    sha256_block(state_, block_);
    for (int i = 0; i < 8; ++i) store_be32(out + 4 * i, state_[i]);
}

// ---- Public SHA-512 -----------------------------------------------------------------

Sha512::Sha512() { std::memcpy(state_, kSha512Init, sizeof state_); }

// Resumes from a saved chaining state as if length bytes had already been hashed; HMAC passes 128,
// one key block.
Sha512::Sha512(const uint64_t state[8], uint64_t length) : length_(length) {
    std::memcpy(state_, state, sizeof state_);
}

Sha512::~Sha512() {
    secure_wipe(state_, sizeof state_);
    secure_wipe(block_, sizeof block_);
}

// Same buffering as Sha256::update, with blocks of kBlockSize bytes.
void Sha512::update(Bytes data) {
    const uint8_t* p = data.data();
    size_t n = data.size();
    length_ += n;
    if (used_ > 0) {
        size_t take = n < kBlockSize - used_ ? n : kBlockSize - used_;
        std::memcpy(block_ + used_, p, take);
        used_ += take, p += take, n -= take;
        if (used_ < kBlockSize) return;
        sha512_block(state_, block_);
        used_ = 0;
    }
    for (; n >= kBlockSize; p += kBlockSize, n -= kBlockSize) sha512_block(state_, p);
    if (n > 0) std::memcpy(block_, p, n), used_ = n;
}

void Sha512::final(uint8_t out[kDigestSize]) {
    // The length field is a 128-bit bit count. The byte count times 8 splits into length_ << 3 for
    // the low word and the top three bits, length_ >> 61, for the high word.
    const uint64_t bits_low = length_ << 3, bits_high = length_ >> 61;
    block_[used_++] = 0x80;
    // Same padding rule as SHA-256 but with a 16-byte length, so the length moves to an extra
    // block once used_ passes 112.
    if (used_ > 112) {
        std::memset(block_ + used_, 0, kBlockSize - used_);
        sha512_block(state_, block_);
        used_ = 0;
    }
    std::memset(block_ + used_, 0, 112 - used_);
    store_be64(block_ + 112, bits_high);
    store_be64(block_ + 120, bits_low);
    sha512_block(state_, block_);
    for (int i = 0; i < 8; ++i) store_be64(out + 8 * i, state_[i]);
}

std::array<uint8_t, 32> sha256(Bytes data) {
    std::array<uint8_t, 32> out;
    Sha256 h;
    h.update(data);
    h.final(out.data());
    return out;
}

std::array<uint8_t, 64> sha512(Bytes data) {
    std::array<uint8_t, 64> out;
    Sha512 h;
    h.update(data);
    h.final(out.data());
    return out;
}

// ---- HMAC and PBKDF2 ----------------------------------------------------------------

void hmac_sha512(Bytes key, Bytes message, uint8_t out[64]) {
    // The inner hash runs over the message and the outer over the 64-byte inner digest; both start
    // with the key block already counted.
    uint64_t inner[8], outer[8];
    hmac_sha512_states(key, inner, outer);
    uint8_t digest[64];
    {
        Sha512 h(inner, 128);
        h.update(message);
        h.final(digest);
    }
    Sha512 h(outer, 128);
    h.update({digest, 64});
    h.final(out);
    secure_wipe(digest, sizeof digest);
    secure_wipe(inner, sizeof inner);
    secure_wipe(outer, sizeof outer);
}

void pbkdf2_hmac_sha512(Bytes password, Bytes salt, uint32_t iterations, uint8_t* out,
                        size_t out_len) {
    // Zero iterations are treated as one, giving U1 alone.
    if (iterations == 0) iterations = 1;
    uint64_t inner[8], outer[8];
    hmac_sha512_states(password, inner, outer);

    uint64_t u[8], t[8], s[8];
    uint8_t bytes[64];
    // Each 64-byte output block has its own index from 1, and the last is cut to what is left.
    // out_len 100 takes 64 bytes from index 1 and 36 from index 2; out_len 0 writes nothing.
    for (uint32_t index = 1; out_len > 0; ++index) {
        // U1 = HMAC(password, salt || INT_32_BE(index)).
        {
            // U1 goes through full Sha512 objects because the salt can have any length.
            uint8_t counter[4];
            store_be32(counter, index);
            Sha512 h(inner, 128);
            h.update(salt);
            h.update({counter, 4});
            h.final(bytes);
            Sha512 o(outer, 128);
            o.update({bytes, 64});
            o.final(bytes);
        }
        for (int i = 0; i < 8; ++i) t[i] = u[i] = load_be64(bytes + 8 * i);

        // Every later U hashes one 64-byte value after the key block, inner then outer.
        for (uint32_t round = 1; round < iterations; ++round) {
            // s becomes the inner hash of u, then u becomes the outer hash of s, which is the next
            // U; t collects the XOR of every U.
            std::memcpy(s, inner, sizeof s);
            sha512_compress_64(s, u);
            std::memcpy(u, outer, sizeof u);
            sha512_compress_64(u, s);
            for (int i = 0; i < 8; ++i) t[i] ^= u[i];
        }

        for (int i = 0; i < 8; ++i) store_be64(bytes + 8 * i, t[i]);
        size_t take = out_len < 64 ? out_len : 64;
        std::memcpy(out, bytes, take);
        out += take;
        out_len -= take;
    }
    secure_wipe(inner, sizeof inner);
    secure_wipe(outer, sizeof outer);
    secure_wipe(u, sizeof u);
    secure_wipe(t, sizeof t);
    secure_wipe(s, sizeof s);
    secure_wipe(bytes, sizeof bytes);
}

}  // namespace ravn
