// RC4 at three sizes and the AES block buffers over 100 MB, each against OpenSSL's own EVP over
// the same data in the same run; the counter "ratio" is our time divided by the baseline's.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "bench_support.h"
#include "core/cipher_hash.h"
#include "core/cipher_primitives.h"

namespace {

constexpr qsizetype total_bytes = 100LL * 1024 * 1024;
constexpr int block_in = 4080;  // what the file transfers read into a 4,096-byte buffer
constexpr int block_out = 4096;

const QByteArray& sample() {
    static const QByteArray data = [] {
        QByteArray d(total_bytes, Qt::Uninitialized);
        for (qsizetype i = 0; i < d.size(); ++i) d[i] = char((i * 2654435761u) >> 24);
        return d;
    }();
    return data;
}

using ctx_ptr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The floor of what rc4_crypt does: a new buffer of the cipher bytes from one EVP context.
QByteArray evp_rc4(const QByteArray& key, QByteArrayView in) {
    static EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", "provider=legacy");
    QByteArray out(in.size(), Qt::Uninitialized);
    ctx_ptr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EVP_CipherInit_ex2(ctx.get(), rc4, nullptr, nullptr, 1, nullptr);
    EVP_CIPHER_CTX_set_key_length(ctx.get(), int(key.size()));
    EVP_CipherInit_ex2(ctx.get(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                       nullptr, 1, nullptr);
    int len = 0;
    EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                     reinterpret_cast<const unsigned char*>(in.data()), int(in.size()));
    return out;
}

// Both sides make and fill a new buffer of the same bytes; the runs alternate in random order
// (nine of each side) so that a load that comes and goes falls on both, and the ratio is of
// the medians. Sizes: a packet, a file block and a whole 100 MB buffer.
void BM_Rc4VsEvp(benchmark::State& state) {
    if (!OSSL_PROVIDER_load(nullptr, "legacy") || !OSSL_PROVIDER_load(nullptr, "default")) {
        state.SkipWithError("OpenSSL legacy provider not available");
        return;
    }
    const QByteArrayView data = QByteArrayView(sample()).first(state.range(0));
    const QByteArray key("a per-message key");
    if (rc4_crypt(data.first(std::min<qsizetype>(4096, data.size())), key) !=
        evp_rc4(key, data.first(std::min<qsizetype>(4096, data.size()))))
        state.SkipWithError("RC4 differs from OpenSSL");
    // Small inputs repeat inside one timing so that the clock's own cost does not count.
    const int reps = int(std::max<qsizetype>(1, (8LL << 20) / data.size()));
    TSideTimes sides;
    for (auto _ : state)
        sides = alternate_sides(
            9,
            [&] {
                for (int r = 0; r < reps; ++r) benchmark::DoNotOptimize(rc4_crypt(data, key));
            },
            [&] {
                for (int r = 0; r < reps; ++r) benchmark::DoNotOptimize(evp_rc4(key, data));
            });
    state.SetBytesProcessed(state.iterations() * 9 * reps * data.size());
    state.counters["ratio"] = sides.ratio();
}
BENCHMARK(BM_Rc4VsEvp)
    ->Arg(1024)
    ->Arg(64 * 1024)
    ->Arg(total_bytes)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_AesBufferVsEvp(benchmark::State& state) {
    const QByteArray& data = sample();
    const QByteArray key("q9w!e8r@t7y#u6i$o5p%a4s^d3f&g2h*");
    char buffer[block_out];
    double ours = 0;
    for (auto _ : state) {
        ours += seconds_of([&] {
            for (qsizetype off = 0; off + block_in <= data.size(); off += block_in) {
                std::memcpy(buffer, data.constData() + off, block_in);
                benchmark::DoNotOptimize(aes_cbc_encrypt_buffer(key, buffer, block_out, block_in));
            }
        });
    }
    // Baseline: one EVP context re-initialised per block, OpenSSL's own padding.
    ctx_ptr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    unsigned char out[block_out];
    double base = 0;
    for (int i = 0; i < int(state.iterations()); ++i) {
        base += seconds_of([&] {
            for (qsizetype off = 0; off + block_in <= data.size(); off += block_in) {
                int len = 0;
                int tail = 0;
                EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, k);
                EVP_EncryptUpdate(ctx.get(), out, &len,
                                  reinterpret_cast<const unsigned char*>(data.constData() + off),
                                  block_in);
                EVP_EncryptFinal_ex(ctx.get(), out + len, &tail);
                benchmark::DoNotOptimize(out);
            }
        });
    }
    state.SetBytesProcessed(state.iterations() * (data.size() / block_in) * block_in);
    state.counters["ratio"] = ours / base;
}
BENCHMARK(BM_AesBufferVsEvp)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
