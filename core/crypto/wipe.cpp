#include "crypto/wipe.h"

#include <cstring>

namespace ravn {

void secure_wipe(void* p, size_t n) {
    if (n == 0) return;
    std::memset(p, 0, n);
    // The empty statement may read all memory through p, so the zeros above are never dead
    // stores; memset is several times faster than a byte-by-byte volatile loop, which every
    // answer of the page paid for.
    __asm__ __volatile__("" : : "r"(p) : "memory");
}

void secure_wipe(std::string& s) {
    // The bytes past size() up to capacity() may hold an earlier, longer content.
    s.resize(s.capacity());
    secure_wipe(s.data(), s.size());
    s.clear();
}

void secure_wipe(std::u32string& s) {
    s.resize(s.capacity());
    secure_wipe(s.data(), s.size() * sizeof(char32_t));
    s.clear();
}

}  // namespace ravn
