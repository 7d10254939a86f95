/*
 * Decodes Base64 by shifting each character's six bits into an accumulator and emitting a byte
 * whenever eight or more are held; trailing padding is trimmed first, then the length and the bits
 * left over are checked.
 */
#include "services/base64.h"

#include <cstdint>

namespace ravn::host {

std::optional<std::string> decode_base64(std::string_view in) {
    size_t end = in.size();
    while (end > 0 && in[end - 1] == '=' && in.size() - end < 2) --end;
    if (end != in.size() && in.size() % 4 != 0) return std::nullopt;
    // One character past a full group carries only six bits, too few for a byte.
    if (end % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(end / 4 * 3 + 2);
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < end; ++i) {
        char c = in[i];
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // Unused low bits must be zero: "QR" leaves 4 bits holding 1, so it is refused.
    if ((acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

}  // namespace ravn::host
