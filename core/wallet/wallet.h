// Recovery phrases (BIP39, English word list) and secp256k1 private keys: the operations
// gen_wallet and validate_mnemonic, and the encoding steps they are built from.
//
// gen_wallet(request) reads kWalletRequest below: `kind` a recovery phrase or a private
// key, `words` the phrase's length, `passphrase` only used for the seed; a request that
// cannot be read runs on the defaults. It answers, keys in this order:
//   phrase: {"value": words in lower case joined by single spaces,
//            "entropy": the entropy as lower-case hex (32..64 digits),
//            "seed": the 64-byte seed as 128 lower-case hex digits,
//            "bits": 128, 160, 192, 224 or 256}
//   key:    {"value": 64 lower-case hex digits, "entropy": the same, "seed": "",
//            "bits": 256}
// Entropy is taken as raw bytes from the random source's fill (the platform generator in
// production). A key is redrawn whole until it is neither zero nor at or above the order
// of the secp256k1 group.
//
// explain_mnemonic(text): see below.
//
// validate_mnemonic(text) is true when the text, trimmed, lower-cased and normalised to
// NFKD, splits at runs of whitespace into 12, 15, 18, 21 or 24 words of the English list
// whose checksum bits match the SHA-256 of the entropy they carry.
//
// Secrets: nothing here logs, caches or keeps a phrase, key, seed or passphrase after the
// call; the working buffers that held them are overwritten before they are released.
// Only the returned answer carries them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/random.h"


namespace ravn {

// The phrase for 16, 20, 24, 28 or 32 bytes of entropy (checksum = the first
// bytes * 8 / 32 bits of its SHA-256, then 11 bits per word). Other sizes give "".
std::string mnemonic_from_entropy(std::span<const uint8_t> entropy);

// The 64-byte BIP39 seed: PBKDF2-HMAC-SHA512 with 2048 iterations over the NFKD form of
// the phrase, salted with "mnemonic" followed by the NFKD form of the passphrase. The
// phrase is used as given (no check that it is valid).
std::array<uint8_t, 64> mnemonic_to_seed(std::string_view phrase, std::string_view passphrase);

bool validate_mnemonic(std::string_view phrase);

// What is wrong with a phrase, read as validate_mnemonic reads it, for telling the user:
//   {"unknown": the words not in the English list, in order, lower-cased and in NFKD form
//               (at most the first kMaxUnknownShown of them),
//    "words": how many words the text has,
//    "count_ok": 12, 15, 18, 21 or 24 words,
//    "checksum_ok": the words are all in the list, their count is valid and the checksum bits
//                   match (false whenever one of the first two fails),
//    "valid": the same as validate_mnemonic}
// Linear in the text's length. The working copies are wiped; only the answer carries words.
inline constexpr size_t kMaxUnknownShown = 24;
std::string explain_mnemonic(std::string_view phrase);

inline constexpr Field kWalletRequest[] = {
    Field::str("kind", "mnemonic").one_of("mnemonic|private_key"),
    Field::u32("words", 12).one_of("12|15|18|21|24"),
    Field::str("passphrase", ""),
};

// `request` read with kWalletRequest; its passphrase is wiped before the call returns.
std::string gen_wallet(Request& request, RandomSource& random);

// Whether the 32 big-endian bytes are a valid secp256k1 private key: 0 < k < n.
bool is_valid_private_key(std::span<const uint8_t, 32> key);


}  // namespace ravn
