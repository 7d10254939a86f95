#include "base/number.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ravn {

namespace {

// An unsigned integer of up to kWords 32-bit words, least significant first. The largest
// value needed is about 2^2600 (a subnormal's mantissa times 5^1074).
class Big {
public:
    static constexpr int kWords = 96;

    explicit Big(uint64_t v) {
        w_[0] = static_cast<uint32_t>(v);
        w_[1] = static_cast<uint32_t>(v >> 32);
        n_ = w_[1] ? 2 : w_[0] ? 1 : 0;
    }

    void mul(uint32_t f) {
        uint64_t carry = 0;
        for (int i = 0; i < n_; ++i) {
            uint64_t t = uint64_t{w_[i]} * f + carry;
            w_[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) w_[n_++] = static_cast<uint32_t>(carry);
    }
    void mul_pow5(int k) {
        for (; k >= 13; k -= 13) mul(1220703125u);  // 5^13, the largest power below 2^32
        uint32_t f = 1;
        while (k-- > 0) f *= 5;
        if (f > 1) mul(f);
    }
    void mul_pow10(int k) {
        mul_pow5(k);
        shl(k);
    }
    void shl(int bits) {
        if (n_ == 0 || bits == 0) return;
        const int words = bits / 32, b = bits % 32;
        if (b) {
            uint32_t carry = 0;
            for (int i = 0; i < n_; ++i) {
                uint32_t v = w_[i];
                w_[i] = v << b | carry;
                carry = v >> (32 - b);
            }
            if (carry) w_[n_++] = carry;
        }
        if (words) {
            for (int i = n_ - 1; i >= 0; --i) w_[i + words] = w_[i];
            for (int i = 0; i < words; ++i) w_[i] = 0;
            n_ += words;
        }
    }
    // Divides by 10^9 and returns the remainder.
    uint32_t divmod_1e9() {
        uint64_t r = 0;
        for (int i = n_ - 1; i >= 0; --i) {
            uint64_t cur = r << 32 | w_[i];
            w_[i] = static_cast<uint32_t>(cur / 1000000000u);
            r = cur % 1000000000u;
        }
        trim();
        return static_cast<uint32_t>(r);
    }
    // this -= o; requires this >= o.
    void sub(const Big& o) {
        uint64_t borrow = 0;
        for (int i = 0; i < n_; ++i) {
            uint64_t sub = uint64_t{i < o.n_ ? o.w_[i] : 0u} + borrow;
            borrow = w_[i] < sub;
            w_[i] = static_cast<uint32_t>(uint64_t{w_[i]} - sub);
        }
        trim();
    }
    bool zero() const { return n_ == 0; }

    friend int compare(const Big& a, const Big& b) {
        if (a.n_ != b.n_) return a.n_ < b.n_ ? -1 : 1;
        for (int i = a.n_ - 1; i >= 0; --i)
            if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
        return 0;
    }

private:
    void trim() {
        while (n_ > 0 && w_[n_ - 1] == 0) --n_;
    }
    uint32_t w_[kWords] = {};
    int n_ = 0;
};

// Every significant digit of m * 2^e (m > 0); x is the power of ten of the first digit.
std::string exact_digits(uint64_t m, int e, int& x) {
    Big n(m);
    int ten_power = 0;  // the value is n * 10^ten_power
    if (e >= 0) {
        n.shl(e);
    } else {
        n.mul_pow5(-e);  // m / 2^k = m * 5^k / 10^k
        ten_power = e;
    }
    std::string rev;
    while (!n.zero()) {
        uint32_t chunk = n.divmod_1e9();
        for (int k = 0; k < 9; ++k, chunk /= 10) rev.push_back(static_cast<char>('0' + chunk % 10));
    }
    while (rev.size() > 1 && rev.back() == '0') rev.pop_back();
    std::string digits(rev.rbegin(), rev.rend());
    x = static_cast<int>(digits.size()) - 1 + ten_power;
    return digits;
}

// The first p digits, rounded to nearest with ties to an even last digit (as printf does).
std::string round_digits(const std::string& all, int& x, int p) {
    if (static_cast<int>(all.size()) <= p) return all + std::string(p - all.size(), '0');
    std::string d = all.substr(0, p);
    const char next = all[p];
    bool rest = all.find_first_not_of('0', p + 1) != std::string::npos;
    bool up = next > '5' || (next == '5' && (rest || (d.back() - '0') % 2 == 1));
    if (up) {
        int k = p - 1;
        while (k >= 0 && d[k] == '9') d[k--] = '0';
        if (k >= 0) {
            ++d[k];
        } else {
            d.assign(static_cast<size_t>(p), '0');  // 1 and p - 1 zeros
            d[0] = '1';
            ++x;
        }
    }
    return d;
}

// Whether v * 10^s reads back as m * 2^e: it lies within half a gap of it (a gap below a
// power of two is half as wide), a tie going to the even mantissa.
bool reads_back(uint64_t v, int s, uint64_t m, int e, bool narrow_below) {
    const int a = e < 2 ? 2 - e : 0;  // scale everything to integers: * 2^a * 10^b
    const int b = s < 0 ? -s : 0;
    Big left(v);
    left.mul_pow10(s + b);
    left.shl(a);
    Big right(m);
    right.shl(e + a);
    right.mul_pow10(b);
    const int c = compare(left, right);
    if (c == 0) return true;
    Big diff = c > 0 ? left : right;
    diff.sub(c > 0 ? right : left);
    Big half(1);
    half.shl(e - 1 + a - (c < 0 && narrow_below ? 1 : 0));
    half.mul_pow10(b);
    const int k = compare(diff, half);
    return k < 0 || (k == 0 && m % 2 == 0);
}

// printf's %.{p}g layout of p rounded digits whose first has power of ten x, written at o;
// returns the end. At most 24 characters: sign, 17 digits, point, "e-308".
char* layout(char* o, std::string_view digits, int x, int p, bool negative) {
    while (digits.size() > 1 && digits.back() == '0') digits.remove_suffix(1);
    if (negative) *o++ = '-';
    const int n = static_cast<int>(digits.size());
    auto put = [&](std::string_view part) {
        std::memcpy(o, part.data(), part.size());
        o += part.size();
    };
    if (x < -4 || x >= p) {
        *o++ = digits[0];
        if (n > 1) {
            *o++ = '.';
            put(digits.substr(1));
        }
        const int ax = x < 0 ? -x : x;
        *o++ = 'e';
        *o++ = x < 0 ? '-' : '+';
        if (ax >= 100) *o++ = static_cast<char>('0' + ax / 100);
        *o++ = static_cast<char>('0' + ax / 10 % 10);
        *o++ = static_cast<char>('0' + ax % 10);
    } else if (x >= 0) {
        if (n <= x + 1) {
            put(digits);
            for (int k = n; k < x + 1; ++k) *o++ = '0';
        } else {
            put(digits.substr(0, x + 1));
            *o++ = '.';
            put(digits.substr(x + 1));
        }
    } else {
        *o++ = '0';
        *o++ = '.';
        for (int k = 0; k < -x - 1; ++k) *o++ = '0';
        put(digits);
    }
    return o;
}

// layout for a p-digit integer v (10^(p-1) <= v < 10^p, p <= 17), the fast paths' case. Its
// digits are made right to left in 32-bit arithmetic, eight at a time taken off with one
// 64-bit division (WebAssembly has no 64-bit multiply-high, so every 64-bit division by ten
// is a real division there), and written straight into place.
char* layout(char* o, uint64_t v, int x, int p, bool negative) {
    char d[20];
    auto hi = static_cast<uint32_t>(v / 100000000);  // below 10^9
    auto lo = static_cast<uint32_t>(v % 100000000);
    int k = p;
    for (int c = 0; c < 8 && k > 0; ++c, lo /= 10) d[--k] = static_cast<char>('0' + lo % 10);
    for (; k > 0; hi /= 10) d[--k] = static_cast<char>('0' + hi % 10);
    int n = p;
    while (n > 1 && d[n - 1] == '0') --n;
    if (negative) *o++ = '-';
    if (x < -4 || x >= p) {
        *o++ = d[0];
        if (n > 1) {
            *o++ = '.';
            for (int i = 1; i < n; ++i) *o++ = d[i];
        }
        const int ax = x < 0 ? -x : x;
        *o++ = 'e';
        *o++ = x < 0 ? '-' : '+';
        if (ax >= 100) *o++ = static_cast<char>('0' + ax / 100);
        *o++ = static_cast<char>('0' + ax / 10 % 10);
        *o++ = static_cast<char>('0' + ax % 10);
    } else if (x >= 0) {
        for (int i = 0; i < n && i <= x; ++i) *o++ = d[i];
        if (n <= x + 1) {
            for (int i = n; i < x + 1; ++i) *o++ = '0';
        } else {
            *o++ = '.';
            for (int i = x + 1; i < n; ++i) *o++ = d[i];
        }
    } else {
        *o++ = '0';
        *o++ = '.';
        for (int i = 0; i < -x - 1; ++i) *o++ = '0';
        for (int i = 0; i < n; ++i) *o++ = d[i];
    }
    return o;
}

// The power of ten of a's first digit, or one less (a > 0, finite): from the binary
// exponent alone, as log10 is a slow library call in WebAssembly. For a in [2^k, 2^(k+1))
// the answer is floor(k log10 2) or one more; 1262611 / 2^22 is log10 2 to 8 digits, enough
// for every k of a double, and >> on a negative number rounds down.
int decimal_exponent(double a) {
    uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    if (biased == 0) return static_cast<int>(std::floor(std::log10(a)));  // subnormal
    return ((biased - 1023) * 1262611) >> 22;
}

// The exact powers of ten among doubles.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kLow15 = 100000000000000;  // 10^14, the least 15-digit integer

// The %.15g answer without big numbers, when it reads back and double arithmetic can show
// it: a (> 0) is v * 10^s with 15-digit v. At most one 15-digit decimal reads back as a
// given double (their spacing, 10^(x-14), is wider than the double's gap), so one that does
// is the rounded one the exact path would find. v < 2^53 and 10^|s| for |s| <= 22 are exact
// doubles, so one multiplication or division rounds v * 10^s as reading it back does (to
// nearest, ties to even). False when the candidate does not read back or |s| > 22.
bool fast_15(double a, uint64_t& v, int& s) {
    int x = decimal_exponent(a);
    for (int attempt = 0; attempt < 2; ++attempt) {
        s = x - 14;
        if (s < -22 || s > 22) return false;
        const double scaled = s >= 0 ? a / kExactPow10[s] : a * kExactPow10[-s];
        if (!(scaled >= 0.5 * double(kLow15) && scaled < 200.0 * double(kLow15))) return false;
        const auto near = static_cast<uint64_t>(scaled);  // within 1 of the answer (llround is a library call)
        if (near < kLow15 - 1) {
            --x;
            continue;
        }
        if (near > 10 * kLow15) {
            ++x;
            continue;
        }
        for (uint64_t c = near - 1; c <= near + 1; ++c) {
            if (c < kLow15 || c >= 10 * kLow15) continue;
            const double back = s >= 0 ? double(c) * kExactPow10[s] : double(c) / kExactPow10[-s];
            if (back == a) {
                v = c;
                return true;
            }
        }
        return false;
    }
    return false;
}

using u128 = unsigned __int128;

constexpr int kMaxPow5 = 32;  // 5^32 * 2^53 < 2^128
constexpr auto kPow5_128 = [] {
    std::array<u128, kMaxPow5 + 1> t{};
    t[0] = 1;
    for (int k = 1; k <= kMaxPow5; ++k) t[k] = t[k - 1] * 5;
    return t;
}();
constexpr auto kPow10_64 = [] {
    std::array<uint64_t, 18> t{};
    t[0] = 1;
    for (int k = 1; k < 18; ++k) t[k] = t[k - 1] * 10;
    return t;
}();

// The shortest of 15, 16 and 17 rounded digits that reads back, with 128-bit integers
// instead of big numbers. a = m / 2^shift, so a * 10^k = m * 5^k / 2^(shift - k): for
// k <= 32 the product is below 2^128 and rounding it at bit shift - k is the exact p-digit
// rounding of a; the remainder says how far the rounded decimal lies from a. This covers
// the numbers from about 10^-15 to 2^53 with up to 17 digits, the range of nearly every
// number an answer holds. False when a lies outside it.
bool shortest_128(double a, uint64_t m, int e, bool narrow_below, uint64_t& v, int& x, int& p) {
    const u128 one = 1;
    const int x0 = decimal_exponent(a);
    for (p = 15; p <= 17; ++p) {
        x = x0;
        bool placed = false;  // x is the power of ten of a's first digit
        for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
            const int k = p - 1 - x;
            const int shift = -e - k;
            if (k < 0 || k > kMaxPow5 || shift < 1 || shift > 126) return false;
            const u128 scaled = u128{m} * kPow5_128[k];
            u128 q = scaled >> shift;  // a * 10^k, truncated: p digits when x is right
            if (q >= kPow10_64[p]) {
                ++x;
                continue;
            }
            if (q < kPow10_64[p - 1]) {
                --x;
                continue;
            }
            placed = true;
            const u128 rem = scaled - (q << shift);
            const u128 half = one << (shift - 1);
            const bool up = rem > half || (rem == half && (q & 1));  // ties to an even digit
            if (up) ++q;
            // It reads back when it lies within half a gap of a: |q * 2^shift - m * 5^k|
            // below 5^k / 2 (5^k / 4 below a power of two), a tie going to an even m.
            const u128 diff = up ? (one << shift) - rem : rem;
            const u128 twice = diff << ((!up && rem != 0 && narrow_below) ? 2 : 1);
            if (twice < kPow5_128[k] || (twice == kPow5_128[k] && m % 2 == 0)) {
                if (q == kPow10_64[p]) {  // 99..9.5 rounded up: 10..0, one place higher
                    q = kPow10_64[p - 1];
                    ++x;
                }
                v = static_cast<uint64_t>(q);
                return true;
            }
        }
        if (!placed) return false;
    }
    return false;
}

}  // namespace

char* write_json_number(char* o, double d) {
    const auto put = [&](std::string_view s) {
        std::memcpy(o, s.data(), s.size());
        return o + s.size();
    };
    if (!std::isfinite(d)) return put("null");
    if (d == 0) return put(std::signbit(d) ? "-0" : "0");
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const bool negative = bits >> 63;
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    const uint64_t m = biased ? fraction | uint64_t{1} << 52 : fraction;
    const int e = biased ? biased - 1075 : -1074;
    const bool narrow_below = biased > 1 && fraction == 0;

    uint64_t v;
    int s, x, p;
    if (fast_15(std::fabs(d), v, s)) return layout(o, v, s + 14, 15, negative);
    if (shortest_128(std::fabs(d), m, e, narrow_below, v, x, p)) return layout(o, v, x, p, negative);

    int x0;
    const std::string all = exact_digits(m, e, x0);
    for (p = 15; p <= 17; ++p) {
        x = x0;
        std::string digits = round_digits(all, x, p);
        v = 0;
        for (char c : digits) v = v * 10 + static_cast<uint64_t>(c - '0');
        if (p == 17 || reads_back(v, x - p + 1, m, e, narrow_below)) return layout(o, digits, x, p, negative);
    }
    return o;  // not reached: 17 digits always read back
}

void append_json_number(std::string& out, double d) {
    char buf[kMaxJsonNumber];
    out.append(buf, write_json_number(buf, d));
}

std::string json_number(double d) {
    std::string out;
    append_json_number(out, d);
    return out;
}

}  // namespace ravn
