// The JSON text of a double as every answer writes it: the shortest of %.15g, %.16g and
// %.17g that reads back as the same double (so every bit is kept), computed with integer
// arithmetic.
//
// Why not snprintf: in WebAssembly the C library formats and parses doubles through 128-bit
// software floating point, and the dozen numbers of a check_password answer cost more than
// the strength estimate itself. This does the same exact decimal conversion on 32-bit
// words, and gives the same text natively and in WebAssembly. Most answers' numbers take
// shorter ways: 15 digits shown to read back by one exact double multiplication or division
// (936, 2.6, 0.0026), or 15 to 17 digits rounded and checked with 128-bit integers
// (1.414973347970818, 0.027777777777777776).
//
// Input: any double. Non-finite values give "null". Never allocates more than the answer.
#pragma once

#include <cstddef>
#include <string>

namespace ravn {

std::string json_number(double d);
// The same text appended to out.
void append_json_number(std::string& out, double d);
// The same text written at o, which has room for kMaxJsonNumber characters; returns its end.
inline constexpr size_t kMaxJsonNumber = 25;  // "-1.2345678901234567e-308"
char* write_json_number(char* o, double d);

}  // namespace ravn
