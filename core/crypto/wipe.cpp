#include "crypto/wipe.h"

namespace ravn {

void secure_wipe(void* p, size_t n) {
    volatile unsigned char* v = static_cast<volatile unsigned char*>(p);
    while (n--) *v++ = 0;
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
