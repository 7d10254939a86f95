#include "base/number.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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
            d = "1" + std::string(p - 1, '0');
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

// printf's %.{p}g layout of p rounded digits whose first has power of ten x.
std::string layout(std::string digits, int x, int p, bool negative) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    if (x < -4 || x >= p) {
        out += digits[0];
        if (n > 1) out += "." + digits.substr(1);
        const int ax = x < 0 ? -x : x;
        out += x < 0 ? "e-" : "e+";
        if (ax < 10) out += '0';
        out += std::to_string(ax);
    } else if (x >= 0) {
        if (n <= x + 1) out += digits + std::string(x + 1 - n, '0');
        else out += digits.substr(0, x + 1) + "." + digits.substr(x + 1);
    } else {
        out += "0." + std::string(-x - 1, '0') + digits;
    }
    return out;
}

}  // namespace

std::string json_number(double d) {
    if (!std::isfinite(d)) return "null";
    if (d == 0) return std::signbit(d) ? "-0" : "0";
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const bool negative = bits >> 63;
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    const uint64_t m = biased ? fraction | uint64_t{1} << 52 : fraction;
    const int e = biased ? biased - 1075 : -1074;
    const bool narrow_below = biased > 1 && fraction == 0;

    int x0;
    const std::string all = exact_digits(m, e, x0);
    for (int p = 15; p <= 17; ++p) {
        int x = x0;
        std::string digits = round_digits(all, x, p);
        uint64_t v = 0;
        for (char c : digits) v = v * 10 + static_cast<uint64_t>(c - '0');
        if (p == 17 || reads_back(v, x - p + 1, m, e, narrow_below)) return layout(digits, x, p, negative);
    }
    return "null";  // not reached
}

}  // namespace ravn
