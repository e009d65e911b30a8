// Bucket sizing and the two key hashes of the bucket table.
#include "core/hash_list.h"

namespace {

bool is_prime(int n) {
    if (n < 2) return false;
    if (n % 2 == 0) return n == 2;
    for (int d = 3; d * d <= n; d += 2)
        if (n % d == 0) return false;
    return true;
}

}  // namespace

int hash_list_bucket_count(int requested) {
    if (requested < 1) requested = 1;
    if (is_prime(requested)) return requested;
    if (requested == 4) return 5;
    const int b = 6 * ((requested + 1) / 6) - 1;
    // Candidates in the order b+2, b, b+8, b+6, b+14, b+12, ...
    for (int k = 0;; k += 6) {
        if (is_prime(b + 2 + k)) return b + 2 + k;
        if (is_prime(b + k)) return b + k;
    }
}

std::uint32_t hash_list_hash(int kind, const QString& key) {
    std::uint32_t h = 0;
    if (kind == 2) {
        for (QChar c : key) {
            h = (h << 4) + c.unicode();
            const std::uint32_t g = h & 0xF0000000u;
            if (g != 0) h ^= g >> 24;
            h &= ~g;
        }
    } else {
        for (QChar c : key) h = (h * 43u) ^ c.unicode();
    }
    return h;
}
