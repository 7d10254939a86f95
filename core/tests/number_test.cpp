/*
 * Checks that json_number writes each double exactly as printf_number does: the first of %.15g,
 * %.16g and %.17g that strtod reads back unchanged, and "null" for NaN and infinities. The values
 * are fixed edge cases, every power of two and of ten with both neighbours, and 40000 seeded
 * random draws.
 */
#include "base/number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace ravn {
namespace {

// The C library's answer: the shortest of %.15g, %.16g, %.17g that reads back exactly.
std::string printf_number(double d) {
    if (!std::isfinite(d)) return "null";
    char buf[40];
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        // When neither 15 nor 16 digits reads back, the loop ends with the %.17g text in buf,
        // which always reads back for a double.
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

TEST(JsonNumber, SameTextAsTheCLibrary) {
    std::vector<double> values = {
        0.0, -0.0, 1, -1, 0.1, 0.2, 0.3, 0.5, 2.5, 1e23, 1e22, 1e21, 5e-324, 2.2250738585072014e-308,
        2.2250738585072009e-308, DBL_MAX, 9007199254740993.0, 123456789012345678.0, 0.027777777777777776,
        1e10, 1e12, 1e15, 1e16, 1e17, 1e-4, 1e-5, 123456.5, 999999999999999.9, 9.999999999999999e22,
        1.2304489213782739, 612.0, 1.7e-09, 4.087462841250339, 52.55884486664758, NAN, INFINITY, -INFINITY,
    };
    auto with_neighbours = [&](double v) {
        values.push_back(v);
        values.push_back(std::nextafter(v, 0.0));
        values.push_back(std::nextafter(v, INFINITY));
    };
    // Runs from the smallest subnormal, 2^-1074, up to 2^1023.
    for (int k = -1074; k <= 1023; ++k) with_neighbours(std::ldexp(1.0, k));
    for (int k = -323; k <= 308; ++k) with_neighbours(std::strtod(("1e" + std::to_string(k)).c_str(), nullptr));
    std::mt19937_64 bits(20261213);
    for (int k = 0; k < 40000; ++k) {
        uint64_t b = bits();
        double v;
        // Treats the 64 random bits as a double, so NaNs, infinities and subnormals all turn up.
        std::memcpy(&v, &b, sizeof v);
        values.push_back(v);
        values.push_back(double(b >> 11) / double(uint64_t{1} << (b % 60)));  // ordinary sizes
        // 16 and 17 digits from 1e-20 to 1e20, the 128-bit path's range and its edges
        char text[48];
        std::snprintf(text, sizeof text, "%llu.%016llue%d", static_cast<unsigned long long>(b % 10),
                      static_cast<unsigned long long>(bits() % 10000000000000000ull),
                      static_cast<int>(b >> 58) % 41 - 20);
        with_neighbours(std::strtod(text, nullptr));
    }
    int differences = 0;
    for (double v : values) {
        std::string want = printf_number(v);
        std::string got = json_number(v);
        // Counts every mismatch but reports only the first ten.
        if (got != want && ++differences <= 10) ADD_FAILURE() << want << " written as " << got;
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace ravn
