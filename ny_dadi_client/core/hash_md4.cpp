// MD4 message digest (RFC 1320), for hash_text's algorithm 17.
#include <cstdint>
#include <cstring>

#include "core/cipher_primitives.h"

namespace {

inline std::uint32_t rotl(std::uint32_t v, int s) {
    return (v << s) | (v >> (32 - s));
}

void md4_block(std::uint32_t st[4], const std::uint8_t* p) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = std::uint32_t(p[4 * i]) | std::uint32_t(p[4 * i + 1]) << 8 |
               std::uint32_t(p[4 * i + 2]) << 16 | std::uint32_t(p[4 * i + 3]) << 24;
    }
    std::uint32_t a = st[0], b = st[1], c = st[2], d = st[3];
    auto f = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); };
    auto g = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
        return (x & y) | (x & z) | (y & z);
    };
    auto h = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };
    static const int s1[4] = {3, 7, 11, 19};
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t t = rotl(a + f(b, c, d) + x[i], s1[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    static const int s2[4] = {3, 5, 9, 13};
    for (int i = 0; i < 16; ++i) {
        const int k = (i % 4) * 4 + i / 4;
        const std::uint32_t t = rotl(a + g(b, c, d) + x[k] + 0x5A827999u, s2[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    static const int s3[4] = {3, 9, 11, 15};
    static const int order3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t t = rotl(a + h(b, c, d) + x[order3[i]] + 0x6ED9EBA1u, s3[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    st[0] += a, st[1] += b, st[2] += c, st[3] += d;
}

}  // namespace

QByteArray md4_digest(QByteArrayView data) {
    std::uint32_t st[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::uint64_t len = std::uint64_t(data.size());
    qsizetype full = data.size() / 64;
    for (qsizetype i = 0; i < full; ++i) md4_block(st, p + 64 * i);
    // Tail: remaining bytes, 0x80, zeros, 64-bit bit length (little-endian).
    std::uint8_t tail[128] = {};
    const std::size_t rest = std::size_t(data.size() - full * 64);
    if (rest) std::memcpy(tail, p + full * 64, rest);
    tail[rest] = 0x80;
    const std::size_t tail_len = rest < 56 ? 64 : 128;
    const std::uint64_t bits = len * 8;
    for (int i = 0; i < 8; ++i) tail[tail_len - 8 + i] = std::uint8_t(bits >> (8 * i));
    for (std::size_t off = 0; off < tail_len; off += 64) md4_block(st, tail + off);
    QByteArray out(16, Qt::Uninitialized);
    for (int i = 0; i < 16; ++i) out[i] = char(st[i / 4] >> (8 * (i % 4)));
    return out;
}
