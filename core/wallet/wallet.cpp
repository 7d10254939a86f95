#include "wallet/wallet.h"

#include <algorithm>
#include <cstring>

#include "base/json.h"
#include "bip39_english.h"
#include "text/nfkd.h"
#include "crypto/sha2.h"
#include "crypto/wipe.h"
#include "text/utf8.h"

namespace ravn {

namespace {

// Words are looked up by binary search, in a buffer of 8 letters.
static_assert(std::is_sorted(kBip39English.begin(), kBip39English.end()));
static_assert([] {
    for (std::string_view w : kBip39English)
        if (w.size() > 8) return false;
    return true;
}());

constexpr uint32_t kSeedIterations = 2048;
constexpr size_t kMaxEntropy = 32;

// n, the order of the secp256k1 group, big-endian.
constexpr uint8_t kSecp256k1Order[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,
    0xBA, 0xAE, 0xDC, 0xE6, 0xAF, 0x48, 0xA0, 0x3B, 0xBF, 0xD2, 0x5E, 0x8C, 0xD0, 0x36, 0x41, 0x41};

void append_hex(std::string& out, const uint8_t* p, size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        out.push_back(kDigits[p[i] >> 4]);
        out.push_back(kDigits[p[i] & 15]);
    }
}

// Bits are numbered from the most significant bit of byte 0.
uint32_t read_bits(const uint8_t* p, size_t at, int count) {
    uint32_t v = 0;
    for (int k = 0; k < count; ++k, ++at) v = v << 1 | ((p[at / 8] >> (7 - at % 8)) & 1);
    return v;
}

void write_bits(uint8_t* p, size_t at, int count, uint32_t v) {
    for (int k = count - 1; k >= 0; --k, ++at) {
        if ((v >> k) & 1) p[at / 8] |= static_cast<uint8_t>(0x80 >> (at % 8));
    }
}

// Index of an English list word, or -1.
int word_index(std::u32string_view word) {
    // Every list word is lower-case ASCII of at most 8 letters.
    char ascii[8];
    if (word.size() > sizeof ascii) return -1;
    int index = -1;
    size_t n = 0;
    while (n < word.size() && word[n] < 0x80) ascii[n] = static_cast<char>(word[n]), ++n;
    if (n == word.size()) {
        std::string_view w(ascii, n);
        auto it = std::lower_bound(kBip39English.begin(), kBip39English.end(), w);
        if (it != kBip39English.end() && *it == w)
            index = static_cast<int>(it - kBip39English.begin());
    }
    secure_wipe(ascii, sizeof ascii);
    return index;
}

// Calls f with each word of the text, the words being the runs between runs of whitespace
// (leading and trailing runs make no empty words), until f returns false. False when it did.
template <typename F>
bool each_word(std::u32string_view text, F f) {
    for (size_t i = 0; i < text.size();) {
        if (is_white_space(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !is_white_space(text[end])) ++end;
        if (!f(text.substr(i, end - i))) return false;
        i = end;
    }
    return true;
}

bool check_mnemonic(std::u32string_view text) {
    int indices[24];
    size_t count = 0;
    const bool listed = each_word(text, [&](std::u32string_view word) {
        const int index = count < 24 ? word_index(word) : -1;
        if (index >= 0) indices[count++] = index;
        return index >= 0;
    });
    if (!listed || count < 12 || count % 3 != 0) {
        secure_wipe(indices, sizeof indices);
        return false;
    }

    // 11 bits per word: the entropy (count * 32 / 3 bits), then count / 3 checksum bits.
    uint8_t bits[kMaxEntropy + 1] = {};
    for (size_t w = 0; w < count; ++w) write_bits(bits, w * 11, 11, indices[w]);
    const size_t entropy_bytes = count * 4 / 3;
    const int checksum_bits = static_cast<int>(count / 3);
    auto hash = sha256({bits, entropy_bytes});
    bool ok = read_bits(bits + entropy_bytes, 0, checksum_bits) ==
              read_bits(hash.data(), 0, checksum_bits);
    secure_wipe(bits, sizeof bits);
    secure_wipe(indices, sizeof indices);
    secure_wipe(hash.data(), hash.size());
    return ok;
}

}  // namespace

std::string mnemonic_from_entropy(std::span<const uint8_t> entropy) {
    const size_t n = entropy.size();
    if (n < 16 || n > kMaxEntropy || n % 4 != 0) return {};
    // The entropy, then the first byte of its hash: only its top n / 4 bits are read.
    uint8_t bits[kMaxEntropy + 1];
    std::memcpy(bits, entropy.data(), n);
    auto hash = sha256(entropy);
    bits[n] = hash[0];
    const size_t words = n * 3 / 4;
    std::string phrase;
    phrase.reserve(words * 9);  // longest list word: 8 letters, and a space
    for (size_t w = 0; w < words; ++w) {
        if (w > 0) phrase.push_back(' ');
        phrase.append(kBip39English[read_bits(bits, w * 11, 11)]);
    }
    secure_wipe(bits, sizeof bits);
    secure_wipe(hash.data(), hash.size());
    return phrase;
}

std::array<uint8_t, 64> mnemonic_to_seed(std::string_view phrase, std::string_view passphrase) {
    std::string password = nfkd_utf8(phrase);
    std::string normal = nfkd_utf8(passphrase);
    std::string salt;
    salt.reserve(8 + normal.size());
    salt.append("mnemonic").append(normal);
    std::array<uint8_t, 64> seed;
    pbkdf2_hmac_sha512(as_bytes(password), as_bytes(salt), kSeedIterations, seed.data(),
                       seed.size());
    secure_wipe(password);
    secure_wipe(normal);
    secure_wipe(salt);
    return seed;
}

bool validate_mnemonic(std::string_view phrase) {
    std::u32string text = utf8_decode(phrase);
    for (char32_t& c : text) c = to_lower(c);
    std::u32string normal = nfkd(text);
    bool ok = check_mnemonic(normal);
    secure_wipe(text);
    secure_wipe(normal);
    return ok;
}

std::string explain_mnemonic(std::string_view phrase) {
    std::u32string text = utf8_decode(phrase);
    for (char32_t& c : text) c = to_lower(c);
    std::u32string normal = nfkd(text);
    JsonWriter w;
    w.begin_object().key("unknown").begin_array();
    size_t count = 0;
    size_t unknown = 0;
    each_word(normal, [&](std::u32string_view word) {
        ++count;
        if (word_index(word) < 0 && ++unknown <= kMaxUnknownShown) {
            std::string typed = utf8_encode(word);
            w.value(typed);
            secure_wipe(typed);
        }
        return true;
    });
    w.end_array();
    const bool count_ok = count >= 12 && count <= 24 && count % 3 == 0;
    // The checksum says something only of a phrase of list words of a valid count.
    const bool words_ok = count_ok && unknown == 0;
    const bool valid = words_ok && check_mnemonic(normal);
    w.key("words").value(static_cast<uint64_t>(count));
    w.key("count_ok").value(count_ok);
    w.key("checksum_ok").value(valid);
    w.key("valid").value(valid).end_object();
    secure_wipe(text);
    secure_wipe(normal);
    return w.take();
}

bool is_valid_private_key(std::span<const uint8_t, 32> key) {
    bool zero = std::all_of(key.begin(), key.end(), [](uint8_t b) { return b == 0; });
    return !zero && std::memcmp(key.data(), kSecp256k1Order, 32) < 0;
}

std::string gen_wallet(Request& req, RandomSource& random) {
    // The caller hands the request over for the call; its passphrase is wiped below.
    auto& passphrase = const_cast<std::string&>(req.text("passphrase"));

    // Reserved once so that no reallocation leaves a partial copy behind: the longest
    // answer (24 words, 64 + 128 hex digits) is well under 512 bytes.
    std::string out;
    out.reserve(512);
    if (req.text("kind") == "private_key") {
        uint8_t key[32];
        do {
            random.fill(key, sizeof key);
        } while (!is_valid_private_key(key));
        out.append("{\"value\":\"");
        append_hex(out, key, sizeof key);
        out.append("\",\"entropy\":\"");
        append_hex(out, key, sizeof key);
        out.append("\",\"seed\":\"\",\"bits\":256}");
        secure_wipe(key, sizeof key);
    } else {
        // 12, 15, 18, 21 or 24 words (the record's words) carry words / 3 * 4 bytes.
        const size_t n = req.u32("words") / 3 * 4;
        uint8_t entropy[kMaxEntropy];
        random.fill(entropy, n);
        std::string phrase = mnemonic_from_entropy({entropy, n});
        std::array<uint8_t, 64> seed = mnemonic_to_seed(phrase, passphrase);
        // List words are lower-case ASCII letters: nothing to escape.
        out.append("{\"value\":\"").append(phrase);
        out.append("\",\"entropy\":\"");
        append_hex(out, entropy, n);
        out.append("\",\"seed\":\"");
        append_hex(out, seed.data(), seed.size());
        out.append("\",\"bits\":").append(std::to_string(n * 8)).append("}");
        secure_wipe(entropy, sizeof entropy);
        secure_wipe(seed.data(), seed.size());
        secure_wipe(phrase);
    }
    if (!passphrase.empty()) secure_wipe(passphrase);
    return out;
}

}  // namespace ravn
