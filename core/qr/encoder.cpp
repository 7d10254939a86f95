#include "qr/encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <climits>
#include <cstring>

namespace ravn {

namespace {

// ---- Tables of the standard -----------------------------------------------------------

// Error-correction codewords per block, indexed [level][version]; level order L M Q H.
constexpr uint8_t kEccPerBlock[4][41] = {
    {0, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};

// Number of error-correction blocks, indexed [level][version].
constexpr uint8_t kBlocks[4][41] = {
    {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// The two bits of each level in the format information: L 01, M 00, Q 11, H 10.
constexpr int kFormatLevelBits[4] = {1, 0, 3, 2};

// Width of the character-count field, indexed [mode][version group]; the groups are
// versions 1-9, 10-26 and 27-40.
constexpr int kCountBits[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
constexpr int kModeIndicator[3] = {0x1, 0x2, 0x4};

int version_group(int version) { return version <= 9 ? 0 : version <= 26 ? 1 : 2; }
int count_bits(QrMode m, int version) { return kCountBits[int(m)][version_group(version)]; }

// Value of a character in the 45-character alphanumeric set, or -1.
int alnum_value(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    switch (c) {
        case ' ': return 36; case '$': return 37; case '%': return 38; case '*': return 39;
        case '+': return 40; case '-': return 41; case '.': return 42; case '/': return 43;
        case ':': return 44; default: return -1;
    }
}

// Modules left for data and error correction once the function patterns are drawn.
int raw_data_modules(int version) {
    int n = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int align = version / 7 + 2;
        n -= (25 * align - 10) * align - 55;
        if (version >= 7) n -= 36;  // the two version-information blocks
    }
    return n;
}

// ---- Bits and codewords ---------------------------------------------------------------

// Appends bits most significant first; whole bytes leave the accumulator as they fill.
class BitWriter {
public:
    explicit BitWriter(size_t bytes) { buf_.reserve(bytes); }
    // bits <= 24; value < 2^bits.
    void put(uint32_t value, int bits) {
        acc_ = acc_ << bits | value;
        pending_ += bits;
        used_ += size_t(bits);
        for (; pending_ >= 8; pending_ -= 8) buf_.push_back(uint8_t(acc_ >> (pending_ - 8)));
    }
    size_t used() const { return used_; }
    // The bytes written, the last one padded with zero bits.
    std::vector<uint8_t>& bytes() {
        if (pending_) buf_.push_back(uint8_t(acc_ << (8 - pending_))), pending_ = 0;
        return buf_;
    }

private:
    std::vector<uint8_t> buf_;
    uint64_t acc_ = 0;  // only its low `pending_` bits are still to be written
    int pending_ = 0;
    size_t used_ = 0;
};

size_t segment_data_bits(QrMode m, size_t n) {
    switch (m) {
        case QrMode::numeric: return n / 3 * 10 + (n % 3 == 0 ? 0 : n % 3 == 1 ? 4 : 7);
        case QrMode::alphanumeric: return n / 2 * 11 + n % 2 * 6;
        default: return n * 8;
    }
}

void write_segment(BitWriter& w, std::string_view data, const QrSegment& s, int version) {
    const auto* p = reinterpret_cast<const uint8_t*>(data.data()) + s.begin;
    w.put(uint32_t(kModeIndicator[int(s.mode)]), 4);
    w.put(uint32_t(s.length), count_bits(s.mode, version));
    size_t i = 0;
    switch (s.mode) {
        case QrMode::numeric:
            for (; i + 3 <= s.length; i += 3)
                w.put(uint32_t((p[i] - '0') * 100 + (p[i + 1] - '0') * 10 + (p[i + 2] - '0')), 10);
            if (s.length - i == 2) w.put(uint32_t((p[i] - '0') * 10 + (p[i + 1] - '0')), 7);
            if (s.length - i == 1) w.put(uint32_t(p[i] - '0'), 4);
            break;
        case QrMode::alphanumeric:
            for (; i + 2 <= s.length; i += 2)
                w.put(uint32_t(alnum_value(p[i]) * 45 + alnum_value(p[i + 1])), 11);
            if (i < s.length) w.put(uint32_t(alnum_value(p[i])), 6);
            break;
        default:
            for (; i < s.length; ++i) w.put(p[i], 8);
    }
}

// ---- Reed-Solomon over GF(256) with the polynomial x^8 + x^4 + x^3 + x^2 + 1 ----------

struct Gf {
    std::array<uint8_t, 512> exp{};  // doubled so exp[log a + log b] needs no reduction
    std::array<uint8_t, 256> log{};
    constexpr Gf() {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[size_t(i)] = exp[size_t(i) + 255] = uint8_t(x);
            log[size_t(x)] = uint8_t(i);
            x <<= 1;
            if (x & 0x100) x ^= 0x11D;
        }
    }
    constexpr uint8_t mul(uint8_t a, uint8_t b) const {
        return a && b ? exp[size_t(log[a]) + log[b]] : 0;
    }
};
constexpr Gf kGf{};

// Coefficients of prod (x - a^i), i < degree, highest power first without the leading 1.
std::vector<uint8_t> rs_generator(int degree) {
    std::vector<uint8_t> g(size_t(degree), 0);
    g[size_t(degree) - 1] = 1;  // start from the polynomial 1
    uint8_t root = 1;
    for (int i = 0; i < degree; ++i) {
        // Multiply by (x - root): shift up one power, add root times the old coefficients.
        for (int j = 0; j < degree; ++j) {
            g[size_t(j)] = kGf.mul(g[size_t(j)], root);
            if (j + 1 < degree) g[size_t(j)] ^= g[size_t(j) + 1];
        }
        root = kGf.mul(root, 2);
    }
    return g;
}

// Remainder of data * x^degree divided by the generator: the block's check codewords.
// gen_log holds the logarithms of the generator's coefficients (none of them is zero).
void rs_remainder(const uint8_t* data, size_t n, const std::vector<uint8_t>& gen_log, uint8_t* out) {
    const size_t degree = gen_log.size();
    std::memset(out, 0, degree);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t factor = data[i] ^ out[0];
        if (!factor) {
            std::memmove(out, out + 1, degree - 1);
            out[degree - 1] = 0;
            continue;
        }
        const uint8_t* row = kGf.exp.data() + kGf.log[factor];
        for (size_t j = 0; j + 1 < degree; ++j) out[j] = out[j + 1] ^ row[gen_log[j]];
        out[degree - 1] = row[gen_log[degree - 1]];
    }
}

// Splits data codewords into blocks, adds each block's check codewords and interleaves:
// data column by column (short blocks have one data codeword less), then the checks.
std::vector<uint8_t> add_error_correction(const std::vector<uint8_t>& data, int version, QrEcc ecc) {
    const int lv = int(ecc);
    const size_t blocks = kBlocks[lv][version];
    const size_t ecc_len = kEccPerBlock[lv][version];
    const size_t total = size_t(raw_data_modules(version)) / 8;
    const size_t short_blocks = blocks - total % blocks;
    const size_t short_data = total / blocks - ecc_len;

    std::vector<uint8_t> gen_log = rs_generator(int(ecc_len));
    for (auto& c : gen_log) c = kGf.log[c];
    std::vector<uint8_t> checks(blocks * ecc_len);
    std::vector<size_t> starts(blocks + 1);
    for (size_t b = 0, at = 0; b < blocks; ++b) {
        starts[b] = at;
        const size_t len = short_data + (b < short_blocks ? 0 : 1);
        rs_remainder(data.data() + at, len, gen_log, checks.data() + b * ecc_len);
        at += len;
    }
    starts[blocks] = data.size();

    std::vector<uint8_t> out;
    out.reserve(total);
    for (size_t i = 0; i <= short_data; ++i)
        for (size_t b = 0; b < blocks; ++b)
            if (starts[b] + i < starts[b + 1]) out.push_back(data[starts[b] + i]);
    for (size_t i = 0; i < ecc_len; ++i)
        for (size_t b = 0; b < blocks; ++b) out.push_back(checks[b * ecc_len + i]);
    return out;
}

// ---- Module grid ----------------------------------------------------------------------

struct Grid {
    int n;
    std::vector<uint8_t> dark;      // 1 = dark
    std::vector<uint8_t> function;  // 1 = function pattern, format or version area
    explicit Grid(int size) : n(size), dark(size_t(size * size)), function(size_t(size * size)) {}
    void set(int x, int y, bool d) {
        const size_t i = size_t(y) * size_t(n) + size_t(x);
        dark[i] = d;
        function[i] = 1;
    }
};

// Fifteen format bits: two level bits and three mask bits, a BCH(15,5) remainder, and the
// fixed XOR pattern 101010000010010.
int format_bits(QrEcc ecc, int mask) {
    const int data = kFormatLevelBits[int(ecc)] << 3 | mask;
    int rem = data;
    for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    return (data << 10 | rem) ^ 0x5412;
}

// Both copies of the format information, plus the dark module beside the lower copy:
// calls set(x, y, dark) for each of their 31 modules.
template <class Set>
void for_format_modules(int n, QrEcc ecc, int mask, Set set) {
    const int bits = format_bits(ecc, mask);
    auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
    for (int i = 0; i <= 5; ++i) set(8, i, bit(i));
    set(8, 7, bit(6));
    set(8, 8, bit(7));
    set(7, 8, bit(8));
    for (int i = 9; i < 15; ++i) set(14 - i, 8, bit(i));
    for (int i = 0; i < 8; ++i) set(n - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i) set(8, n - 15 + i, bit(i));
    set(8, n - 8, true);
}

// Draws the format information; `function` (when given) marks its modules as taken.
void draw_format(uint8_t* dark, uint8_t* function, int n, QrEcc ecc, int mask) {
    for_format_modules(n, ecc, mask, [&](int x, int y, bool d) {
        const size_t i = size_t(y) * size_t(n) + size_t(x);
        dark[i] = d;
        if (function) function[i] = 1;
    });
}

void draw_finder(Grid& g, int cx, int cy) {
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const int x = cx + dx, y = cy + dy;
            if (x < 0 || y < 0 || x >= g.n || y >= g.n) continue;
            const int d = std::max(std::abs(dx), std::abs(dy));
            g.set(x, y, d != 2 && d != 4);  // 4 is the light separator
        }
    }
}

void draw_function_patterns(Grid& g, int version) {
    const int n = g.n;
    for (int i = 0; i < n; ++i) {
        g.set(6, i, i % 2 == 0);
        g.set(i, 6, i % 2 == 0);
    }
    draw_finder(g, 3, 3);
    draw_finder(g, n - 4, 3);
    draw_finder(g, 3, n - 4);

    if (version >= 2) {
        // Alignment centres: 6, then evenly spaced (an even step) down to n - 7.
        const int count = version / 7 + 2;
        const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
        std::vector<int> pos(static_cast<size_t>(count));
        pos[0] = 6;
        for (int i = count - 1, p = n - 7; i >= 1; --i, p -= step) pos[size_t(i)] = p;
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < count; ++j) {
                // Three corners hold finders instead.
                if ((i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0))
                    continue;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        g.set(pos[size_t(i)] + dx, pos[size_t(j)] + dy,
                              std::max(std::abs(dx), std::abs(dy)) != 1);
            }
        }
    }

    // Reserves the format area; the real bits are drawn once the mask is chosen.
    draw_format(g.dark.data(), g.function.data(), n, QrEcc::medium, 0);

    if (version >= 7) {
        // Eighteen version bits: six version bits and a BCH(18,6) remainder.
        int rem = version;
        for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
        const long bits = long(version) << 12 | rem;
        for (int i = 0; i < 18; ++i) {
            const bool d = ((bits >> i) & 1) != 0;
            const int a = n - 11 + i % 3, b = i / 3;
            g.set(a, b, d);
            g.set(b, a, d);
        }
    }
}

// Codeword bits, most significant first, in the two-column zigzag from the lower right,
// skipping the vertical timing column. Remainder modules stay light.
void place_codewords(Grid& g, const std::vector<uint8_t>& codewords) {
    const int n = g.n;
    const size_t total = codewords.size() * 8;
    size_t k = 0;
    for (int right = n - 1; right >= 1; right -= 2) {
        if (right == 6) right = 5;
        const bool upward = ((right + 1) & 2) == 0;
        for (int v = 0; v < n; ++v) {
            const int y = upward ? n - 1 - v : v;
            for (int x = right; x >= right - 1; --x) {
                const size_t i = size_t(y) * size_t(n) + size_t(x);
                if (g.function[i] || k >= total) continue;
                g.dark[i] = (codewords[k >> 3] >> (7 - (k & 7))) & 1;
                ++k;
            }
        }
    }
}

constexpr bool mask_flips(int mask, int x, int y) {
    switch (mask) {
        case 0: return (x + y) % 2 == 0;
        case 1: return y % 2 == 0;
        case 2: return x % 3 == 0;
        case 3: return (x + y) % 3 == 0;
        case 4: return (x / 3 + y / 2) % 2 == 0;
        case 5: return x * y % 2 + x * y % 3 == 0;
        case 6: return (x * y % 2 + x * y % 3) % 2 == 0;
        default: return ((x + y) % 2 + x * y % 3) % 2 == 0;
    }
}

// ---- Penalty on packed lines ----------------------------------------------------------
//
// The mask choice scores eight candidate grids, which is most of the encoder's work, so
// rows and columns are scored as bit sets: module i of a line is bit i + 4, and the four
// bits on either side stay 0, standing for the light quiet zone. A line takes W 64-bit
// words: 1 up to version 9, 2 up to version 25, 3 beyond. The chosen mask is applied to
// the packed rows too, which are then unpacked into the symbol's modules.

constexpr int kPad = 4;

template <int W>
struct Line {
    uint64_t w[W] = {};
    void set(int i, bool d) {
        const uint64_t bit = uint64_t(1) << (i & 63);
        w[i >> 6] = d ? w[i >> 6] | bit : w[i >> 6] & ~bit;
    }
    // ORs the low 8 bits of `bits` in from bit i on (i + 7 < 64 W).
    void put8(int i, uint64_t bits) {
        const int k = i & 63;
        w[i >> 6] |= bits << k;
        if (k > 56 && (i >> 6) + 1 < W) w[(i >> 6) + 1] |= bits >> (64 - k);
    }
    // Bits i .. i + 7 (i + 7 < 64 W).
    uint32_t get8(int i) const {
        const int k = i & 63;
        uint64_t v = w[i >> 6] >> k;
        if (k > 56 && (i >> 6) + 1 < W) v |= w[(i >> 6) + 1] << (64 - k);
        return uint32_t(v & 0xFF);
    }
};

template <int W>
inline Line<W> operator&(const Line<W>& a, const Line<W>& b) {
    Line<W> r;
    for (int i = 0; i < W; ++i) r.w[i] = a.w[i] & b.w[i];
    return r;
}
template <int W>
inline Line<W> operator|(const Line<W>& a, const Line<W>& b) {
    Line<W> r;
    for (int i = 0; i < W; ++i) r.w[i] = a.w[i] | b.w[i];
    return r;
}
template <int W>
inline Line<W> operator^(const Line<W>& a, const Line<W>& b) {
    Line<W> r;
    for (int i = 0; i < W; ++i) r.w[i] = a.w[i] ^ b.w[i];
    return r;
}
template <int W>
inline Line<W> operator~(const Line<W>& a) {
    Line<W> r;
    for (int i = 0; i < W; ++i) r.w[i] = ~a.w[i];
    return r;
}
// Bit i of the result is bit i + k of a (0 < k < 64).
template <int W>
inline Line<W> shr(const Line<W>& a, int k) {
    Line<W> r;
    for (int i = 0; i < W; ++i) r.w[i] = a.w[i] >> k | (i + 1 < W ? a.w[i + 1] << (64 - k) : 0);
    return r;
}
// Bit i of the result is bit i - 1 of a.
template <int W>
inline Line<W> shl1(const Line<W>& a) {
    Line<W> r;
    for (int i = 0; i < W; ++i) r.w[i] = a.w[i] << 1 | (i > 0 ? a.w[i - 1] >> 63 : 0);
    return r;
}
template <int W>
inline int popcount(const Line<W>& a) {
    int c = 0;
    for (int i = 0; i < W; ++i) c += __builtin_popcountll(a.w[i]);
    return c;
}
// Bits lo..hi-1 set.
template <int W>
Line<W> range(int lo, int hi) {
    Line<W> r;
    for (int i = lo; i < hi; ++i) r.set(i, true);
    return r;
}

// The bit ranges that the rules look at, for lines of n modules.
template <int W>
struct Ranges {
    Line<W> pairs;    // starts of two neighbouring modules: rule 2 and the runs of rule 1
    Line<W> fives;    // starts of five modules in a row
    Line<W> elevens;  // starts of eleven positions, up to four of them in the quiet zone
    explicit Ranges(int n)
        : pairs(range<W>(kPad, kPad + n - 1)), fives(range<W>(kPad, kPad + n - 4)), elevens(range<W>(0, n - 2)) {}
};

// Rule 1 (runs of five or more: 3 points, plus 1 per module beyond five) and rule 3
// (1:1:3:1:1 with four light modules before or after it: 40 points each). `same` gets the
// starts of two neighbouring modules of one colour, which rule 2 reuses.
template <int W>
long line_score(const Line<W>& l, const Ranges<W>& r, Line<W>& same) {
    const Line<W> l1 = shr(l, 1), l2 = shr(l, 2), l3 = shr(l, 3);
    // Each run of length k >= 5 leaves k - 4 set bits in `five`, in one block.
    same = ~(l ^ l1) & r.pairs;
    const Line<W> five = same & shr(same, 1) & shr(same, 2) & shr(same, 3) & r.fives;
    long score = popcount(five) + 2 * popcount(five & ~shl1(five));

    // Starts of four light modules (past the line's last word counts as light) and of
    // 1011101, first module at the lowest bit: 0000 1011101 and 1011101 0000, which never
    // start at the same bit.
    const Line<W> light = ~(l | l1 | l2 | l3);
    const Line<W> finder = l & ~l1 & l2 & l3 & shr(l, 4) & ~shr(l, 5) & shr(l, 6);
    const Line<W> found = (light & shr(finder, 4)) | (finder & shr(light, 7));
    return score + 40L * popcount(found & r.elevens);
}

// All four rules over the rows and columns of one grid.
template <int W>
long grid_score(const Line<W>* rows, const Line<W>* cols, int n, const Ranges<W>& r) {
    long score = 0;
    int dark = 0;
    Line<W> same, above;
    for (int i = 0; i < n; ++i) {
        score += line_score(cols[i], r, same);
        score += line_score(rows[i], r, same);
        dark += popcount(rows[i]);
        // Rule 2: 3 points for every 2x2 block of one colour.
        if (i > 0) score += 3L * popcount(same & above & ~(rows[i] ^ rows[i - 1]));
        above = same;
    }
    // Rule 4: ten points for each full 5 % step of the dark share away from 50 %.
    const long total = long(n) * n;
    score += std::labs(dark * 20L - total * 10) / total * 10;
    return score;
}

// Eight modules from p (bytes, any non-zero byte dark) as eight bits, the first lowest.
inline uint32_t gather8(const uint8_t* p) {
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = v << 8 | p[k];  // one little-endian load
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F, kLow = 0x0101010101010101;
    v = ((((v & kLow7) + kLow7) | v) >> 7) & kLow;    // each byte: 1 if it was not 0
    return uint32_t((v * 0x0102040810204080) >> 56);  // byte k's bit to bit 56 + k
}

// Bit r * 8 + c of x to bit c * 8 + r: an 8 x 8 bit matrix transposed.
inline uint64_t transpose8(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AA;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCC;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0;
    return x ^ t ^ (t << 28);
}

// Rows and columns of an n x n byte grid as lines (invert: a 0 byte gives a set bit).
// Rows are packed eight modules at a time; columns come from 8 x 8 blocks of the rows'
// bits, transposed.
template <int W>
void pack_lines(const uint8_t* grid, int n, Line<W>* rows, Line<W>* cols, bool invert) {
    const int groups = (n + 7) / 8;
    std::vector<uint8_t> bits(size_t(groups) * 8 * size_t(groups));  // [row][group], rows past n stay 0
    for (int y = 0; y < n; ++y) {
        const uint8_t* r = grid + size_t(y) * size_t(n);
        for (int g = 0; g < groups; ++g) {
            const int x = g * 8, left = n - x;
            uint32_t b;
            if (left >= 8) {
                b = gather8(r + x);
            } else {
                uint8_t tail[8] = {};
                std::memcpy(tail, r + x, size_t(left));
                b = gather8(tail);
            }
            if (invert) b = ~b & (left >= 8 ? 0xFFu : (1u << left) - 1);
            bits[size_t(y) * size_t(groups) + size_t(g)] = uint8_t(b);
            rows[y].put8(x + kPad, b);
        }
    }
    for (int yb = 0; yb < groups; ++yb) {
        for (int g = 0; g < groups; ++g) {
            uint64_t block = 0;
            for (int k = 7; k >= 0; --k) block = block << 8 | bits[size_t(yb * 8 + k) * size_t(groups) + size_t(g)];
            block = transpose8(block);
            for (int c = 0; c < 8 && g * 8 + c < n; ++c, block >>= 8) cols[g * 8 + c].put8(yb * 8 + kPad, block & 0xFF);
        }
    }
}

// The modules each mask flips within 12 modules of a row (rows[m][y % 12], bit x % 12)
// and of a column (cols[m][x % 12], bit y % 12): every mask repeats within 12 rows and 12
// columns.
struct MaskTable {
    uint16_t rows[8][12] = {};
    uint16_t cols[8][12] = {};
    constexpr MaskTable() {
        for (int m = 0; m < 8; ++m)
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                    if (mask_flips(m, x, y)) rows[m][y] |= uint16_t(1 << x), cols[m][x] |= uint16_t(1 << y);
    }
};
constexpr MaskTable kMasks{};

// A line repeating a 12-module pattern from module 0 on (bits past the symbol are set too;
// the caller keeps only the data area). 192 bits hold the pattern exactly 16 times, so
// each of the three words starts it at its own fixed phase.
template <int W>
Line<W> tile(uint32_t pattern) {
    Line<W> l;
    for (int i = 0; i < W; ++i) {
        const int phase = ((64 * i - kPad) % 12 + 12) % 12;  // module at the word's bit 0
        uint64_t p = (pattern >> phase | pattern << (12 - phase)) & 0xFFF;
        p |= p << 12;
        p |= p << 24;
        l.w[i] = p | p << 48;
    }
    return l;
}

// The grid's rows and columns, unmasked, and its data area (what the masks flip).
template <int W>
struct PackedGrid {
    std::vector<Line<W>> rows, cols, data_rows, data_cols;
    explicit PackedGrid(const Grid& g)
        : rows(size_t(g.n)), cols(size_t(g.n)), data_rows(size_t(g.n)), data_cols(size_t(g.n)) {
        pack_lines(g.dark.data(), g.n, rows.data(), cols.data(), false);
        pack_lines(g.function.data(), g.n, data_rows.data(), data_cols.data(), true);
    }
};

// The rows (and, when cols is given, the columns) of the grid under mask m, format bits
// included.
template <int W>
void masked_lines(const PackedGrid<W>& p, int n, QrEcc ecc, int m, Line<W>* rows, Line<W>* cols) {
    // Row k of the pattern serves rows k, k + 12, ...; likewise for columns.
    Line<W> row_pattern[12], col_pattern[12];
    for (int k = 0; k < 12; ++k) {
        row_pattern[k] = tile<W>(kMasks.rows[m][k]);
        if (cols) col_pattern[k] = tile<W>(kMasks.cols[m][k]);
    }
    for (int i = 0, k = 0; i < n; ++i, k = k == 11 ? 0 : k + 1) {
        rows[i] = p.rows[size_t(i)] ^ (row_pattern[k] & p.data_rows[size_t(i)]);
        if (cols) cols[i] = p.cols[size_t(i)] ^ (col_pattern[k] & p.data_cols[size_t(i)]);
    }
    for_format_modules(n, ecc, m, [&](int x, int y, bool d) {
        rows[y].set(x + kPad, d);
        if (cols) cols[x].set(y + kPad, d);
    });
}

// Applies the mask (the lowest-penalty one when mask is not 0..7) and the format bits to
// the grid's modules; returns the mask.
template <int W>
int finish_grid(Grid& g, QrEcc ecc, int mask) {
    const int n = g.n;
    const PackedGrid<W> p(g);
    std::vector<Line<W>> mrows(static_cast<size_t>(n)), mcols(static_cast<size_t>(n));
    if (mask < 0 || mask > 7) {
        const Ranges<W> ranges(n);
        long best = LONG_MAX;
        for (int m = 0; m < 8; ++m) {
            masked_lines(p, n, ecc, m, mrows.data(), mcols.data());
            const long score = grid_score(mrows.data(), mcols.data(), n, ranges);
            if (score < best) best = score, mask = m;
        }
    }
    masked_lines<W>(p, n, ecc, mask, mrows.data(), nullptr);
    // Eight bits back to eight bytes of 0 or 1: bit k to byte k, then each byte's bit down.
    for (int y = 0; y < n; ++y) {
        uint8_t* row = g.dark.data() + size_t(y) * size_t(n);
        for (int x = 0; x < n; x += 8) {
            const uint64_t bits = mrows[size_t(y)].get8(x + kPad);
            const uint64_t spread = (bits * 0x0101010101010101u) & 0x8040201008040201u;
            uint64_t bytes = ((spread + 0x7F7F7F7F7F7F7F7Fu) >> 7) & 0x0101010101010101u;
            for (int k = 0; k < 8 && x + k < n; ++k, bytes >>= 8) row[x + k] = uint8_t(bytes);
        }
    }
    return mask;
}

template <int W>
long penalty_of(const uint8_t* m, int n) {
    std::vector<Line<W>> rows(static_cast<size_t>(n)), cols(static_cast<size_t>(n));
    pack_lines(m, n, rows.data(), cols.data(), false);
    return grid_score(rows.data(), cols.data(), n, Ranges<W>(n));
}

// Words per line for n modules and the padding on both sides.
int line_words(int n) { return (n + 2 * kPad + 63) / 64; }

}  // namespace

// ---- Public functions -----------------------------------------------------------------

int qr_data_bits(int version, QrEcc ecc) {
    if (version < kQrMinVersion || version > kQrMaxVersion) return 0;
    const int lv = int(ecc);
    return (raw_data_modules(version) / 8 - kEccPerBlock[lv][version] * kBlocks[lv][version]) * 8;
}

std::vector<QrSegment> qr_plan_segments(std::string_view data, int version) {
    // Shortest path over (position, mode) in sixths of a bit, so that 10/3 bits per digit
    // and 11/2 bits per alphanumeric character stay integers. A segment's cost is rounded
    // up to whole bits when it ends, which makes the count exact (4, 7, 10 bits for 1-3
    // digits; 6, 11 for 1-2 characters).
    constexpr int kByte = 2, kAlnum = 1, kNum = 0;  // indices match QrMode
    constexpr long kInf = LONG_MAX / 4;
    const size_t n = data.size();
    long head[3];
    for (int m = 0; m < 3; ++m) head[m] = (4 + count_bits(QrMode(m), version)) * 6;
    auto ceil6 = [](long c) { return (c + 5) / 6 * 6; };

    // mode_of[i * 3 + s]: mode of character i on the cheapest path that leaves a segment
    // of mode s open after it.
    std::vector<uint8_t> mode_of(n * 3);
    long open[3] = {head[0], head[1], head[2]};
    for (size_t i = 0; i < n; ++i) {
        const auto c = uint8_t(data[i]);
        long ext[3] = {kInf, kInf, kInf};
        ext[kByte] = open[kByte] + 48;
        if (alnum_value(c) >= 0) ext[kAlnum] = open[kAlnum] + 33;
        if (c >= '0' && c <= '9') ext[kNum] = open[kNum] + 20;
        for (int s = 0; s < 3; ++s) {
            long best = ext[s];
            int from = s;
            for (int k = 0; k < 3; ++k) {
                if (k == s || ext[k] >= kInf) continue;
                const long c2 = ceil6(ext[k]) + head[s];
                if (c2 < best) best = c2, from = k;
            }
            open[s] = best;
            mode_of[i * 3 + size_t(s)] = uint8_t(from);
        }
    }

    std::vector<QrSegment> segs;
    if (n == 0) return segs;
    int state = 0;
    for (int s = 1; s < 3; ++s)
        if (ceil6(open[s]) < ceil6(open[state])) state = s;
    std::vector<uint8_t> modes(n);
    for (size_t i = n; i-- > 0;) {
        state = mode_of[i * 3 + size_t(state)];
        modes[i] = uint8_t(state);
    }
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && modes[j] == modes[i]) ++j;
        segs.push_back({QrMode(modes[i]), i, j - i});
        i = j;
    }
    return segs;
}

size_t qr_segment_bits(const std::vector<QrSegment>& segments, int version) {
    size_t bits = 0;
    for (const auto& s : segments) {
        // A segment longer than its count field can say never fits.
        if (s.length >> count_bits(s.mode, version)) return SIZE_MAX / 2;
        bits += 4 + size_t(count_bits(s.mode, version)) + segment_data_bits(s.mode, s.length);
    }
    return bits;
}

bool qr_encode(std::string_view data, QrEcc ecc, QrSymbol& out, int mask) {
    // One plan per width of the count fields; the first group with a fitting version gives
    // the smallest version.
    static constexpr int kGroupFirst[3] = {1, 10, 27}, kGroupLast[3] = {9, 26, 40};
    int version = 0;
    std::vector<QrSegment> segs;
    size_t bits = 0;
    for (int g = 0; g < 3 && !version; ++g) {
        // No byte takes fewer than 10/3 bits, so a group too small for that is skipped.
        if (size_t(qr_data_bits(kGroupLast[g], ecc)) < data.size() * 10 / 3) continue;
        segs = qr_plan_segments(data, kGroupFirst[g]);
        bits = qr_segment_bits(segs, kGroupFirst[g]);
        for (int v = kGroupFirst[g]; v <= kGroupLast[g]; ++v) {
            if (bits <= size_t(qr_data_bits(v, ecc))) {
                version = v;
                break;
            }
        }
    }
    if (!version) return false;

    // Data codewords: segments, up to four terminator bits, zero bits to a byte boundary,
    // then the alternating pad bytes 11101100 and 00010001.
    const size_t capacity = size_t(qr_data_bits(version, ecc));
    BitWriter w(capacity / 8);
    for (const auto& s : segs) write_segment(w, data, s, version);
    w.put(0, int(std::min<size_t>(4, capacity - w.used())));
    w.put(0, int((8 - w.used() % 8) % 8));
    for (uint32_t pad = 0xEC; w.used() < capacity; pad ^= 0xEC ^ 0x11) w.put(pad, 8);

    const int n = 17 + 4 * version;
    Grid g(n);
    draw_function_patterns(g, version);
    place_codewords(g, add_error_correction(w.bytes(), version, ecc));

    const int words = line_words(n);
    const int chosen = words == 1 ? finish_grid<1>(g, ecc, mask)
                       : words == 2 ? finish_grid<2>(g, ecc, mask) : finish_grid<3>(g, ecc, mask);

    out.version = version;
    out.size = n;
    out.ecc = ecc;
    out.mask = chosen;
    out.segments = std::move(segs);
    out.modules = std::move(g.dark);
    return true;
}

long qr_penalty(const uint8_t* m, int n) {
    const int words = line_words(n);
    return words == 1 ? penalty_of<1>(m, n) : words == 2 ? penalty_of<2>(m, n) : penalty_of<3>(m, n);
}

}  // namespace ravn
