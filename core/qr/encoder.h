// QR Code Model 2 symbols (ISO/IEC 18004) from a byte string, small enough to live inside
// the WebAssembly core.
//
// What it makes: a normal QR code (never Micro QR) of versions 1 to 40 at one of the four
// error-correction levels. The bytes are taken as they are: no ECI designator, no
// character-set conversion. The data is cut into numeric, alphanumeric and byte segments
// so that it takes the fewest bits (an exact search over the three modes), the smallest
// version that holds those bits is used, and of the eight mask patterns the one with the
// lowest penalty under the four penalty rules wins (ties go to the lower mask number).
// Kanji mode and structured append are never used.
//
// Pure values in and out: no global state, no exceptions, no allocation beyond the
// returned symbol and the working buffers of one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ravn {

// Recoverable share of codewords: about 7 %, 15 %, 25 % and 30 %.
enum class QrEcc { low, medium, quartile, high };

enum class QrMode { numeric, alphanumeric, byte };

// A run of the input, [begin, begin + length), encoded in one mode.
struct QrSegment {
    QrMode mode;
    size_t begin;
    size_t length;
};

struct QrSymbol {
    int version = 0;  // 1..40
    int size = 0;     // modules per side: 17 + 4 * version; the quiet zone is not included
    QrEcc ecc = QrEcc::medium;
    int mask = 0;     // 0..7
    std::vector<QrSegment> segments;
    std::vector<uint8_t> modules;  // size * size, row by row from the top; 1 = dark

    bool dark(int x, int y) const { return modules[size_t(y) * size_t(size) + size_t(x)] != 0; }
};

constexpr int kQrMinVersion = 1;
constexpr int kQrMaxVersion = 40;

// Bits available for segment data in a symbol of this version and level (the data
// codewords times 8). Version 40 at low holds 23648 bits: 2953 bytes in one byte segment.
int qr_data_bits(int version, QrEcc ecc);

// Segments that encode data in the fewest bits in a symbol of the given version (the
// widths of the character-count fields change at versions 10 and 27), and their total
// length in bits, mode indicators and count fields included.
std::vector<QrSegment> qr_plan_segments(std::string_view data, int version);
size_t qr_segment_bits(const std::vector<QrSegment>& segments, int version);

// Encodes data in the smallest symbol that holds it. Returns false (and leaves out
// untouched) when even version 40 at this level is too small. A mask of 0..7 forces that
// mask; any other value lets the penalty rules choose.
bool qr_encode(std::string_view data, QrEcc ecc, QrSymbol& out, int mask = -1);

// Penalty score of a finished module grid under the four rules (runs of five or more,
// 2x2 blocks, finder-like 1:1:3:1:1 runs beside four light modules, dark share away from
// half). Modules outside the symbol count as light.
long qr_penalty(const uint8_t* modules, int size);

}  // namespace ravn
