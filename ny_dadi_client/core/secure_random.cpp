// Uniform random choices over RAND_bytes.
#include "core/secure_random.h"

#include <openssl/rand.h>

uint32_t secure_random_below(uint32_t n) {
    if (n < 2) return 0;
    // Rejection sampling: values at or past the last whole multiple of n are drawn again, so
    // the remainder carries no bias towards the small values.
    const uint64_t range = uint64_t(1) << 32;
    const uint64_t limit = range - range % n;
    for (;;) {
        uint32_t v = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1) return 0;
        if (v < limit) return v % n;
    }
}
