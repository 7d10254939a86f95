// Scrubbing secrets out of memory before it is released.
//
// Buffers that held entropy, keys, seeds, passphrases or hash states are overwritten with
// zeros followed by a compiler barrier that may read them, so the compiler cannot drop the
// writes as dead stores (a plain memset just before a buffer goes out of scope may be removed).
#pragma once

#include <cstddef>
#include <string>

namespace ravn {

// Overwrites n bytes at p with zeros; never optimised away.
void secure_wipe(void* p, size_t n);

// Zeroes every byte the string owns (up to its capacity), then empties it.
void secure_wipe(std::string& s);
void secure_wipe(std::u32string& s);

}  // namespace ravn
