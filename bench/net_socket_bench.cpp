// The socket helpers over loopback against a plain blocking socket loop talking to the same
// peer in the same run: round trips of a small request/reply, and 100 MB bulk transfers each
// way through write_buffer and read_buffer. Both sides run nine times, alternating in random
// order; the counter "ratio" is the median of our times over the baseline's (1.0 = as fast;
// the aim is at most 1.05 for bulk reads, 1.1 for the rest).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "bench_support.h"
#include "net/net_packet.h"
#include "net/network_component.h"
#include "peers/peer_server.h"

namespace {

constexpr qint64 kBulkBytes = 100LL * 1024 * 1024;
constexpr int kChunk = 1024 * 1024;
constexpr int kRoundTrips = 5000;
constexpr int kRuns = 9;             // of each side
constexpr std::int32_t kSendMe = 1;  // body: 8-byte count; the peer sends that many bytes
constexpr std::int32_t kTakeIt = 2;  // body: 8-byte count; the peer reads them, then acks

// Echoes small packets; serves and swallows bulk transfers.
void bulk_peer(TPeerConnection& c) {
    QByteArray chunk(kChunk, 'b');
    TPeerPacket p;
    while (c.read_packet(p)) {
        if (p.command != kSendMe && p.command != kTakeIt) {
            if (!c.write_packet(p.command, p.body)) return;
            continue;
        }
        qint64 n = 0;
        std::memcpy(&n, p.body.constData(), sizeof n);
        for (qint64 done = 0; done < n; done += kChunk) {
            const int step = int(std::min<qint64>(kChunk, n - done));
            if (p.command == kSendMe ? !c.write(chunk.left(step))
                                     : !c.read_exact(chunk.data(), step))
                return;
        }
        if (p.command == kTakeIt && !c.write_packet(kTakeIt, {})) return;
    }
}

QByteArray request(std::int32_t command, const QByteArray& body) {
    return encode_packet_head(command, 8 + int(body.size())) + body;
}

QByteArray count_body(qint64 n) {
    return QByteArray(reinterpret_cast<const char*>(&n), 8);
}

// ---- the plain blocking loop ----------------------------------------------------------------

bool plain_send(int s, const char* p, qint64 n) {
    while (n > 0) {
        const ssize_t r = ::send(s, p, size_t(n), MSG_NOSIGNAL);
        if (r <= 0) return false;
        p += r;
        n -= r;
    }
    return true;
}

bool plain_recv(int s, char* p, qint64 n) {
    while (n > 0) {
        const ssize_t r = ::recv(s, p, size_t(n), 0);
        if (r <= 0) return false;
        p += r;
        n -= r;
    }
    return true;
}

// ---- ours -----------------------------------------------------------------------------------

struct Ours {
    TNY_tcp_client client;
    explicit Ours(quint16 port) {
        client.Host = "127.0.0.1";
        client.Port = port;
        connect_client(&client, 1, {});
    }
};

void BM_RoundTripVsPlainSocket(benchmark::State& state) {
    TPeerServer peer(bulk_peer);
    const QByteArray req = request(4006, QByteArray(16, 'r'));
    char reply[24];
    Ours ours(peer.port());
    const int s = plain_loopback_connect(peer.port());
    TSideTimes sides;
    for (auto _ : state)
        sides = alternate_sides(
            kRuns,
            [&] {
                for (int i = 0; i < kRoundTrips; ++i) {
                    if (!write_buffer(&ours.client, req.constData(), req.size(), {}) ||
                        !read_buffer(&ours.client, reply, sizeof reply, {}, 10000))
                        state.SkipWithError("exchange failed");
                }
            },
            [&] {
                for (int i = 0; i < kRoundTrips; ++i) {
                    if (!plain_send(s, req.constData(), req.size()) ||
                        !plain_recv(s, reply, sizeof reply))
                        state.SkipWithError("plain exchange failed");
                }
            });
    ::close(s);
    state.counters["round_trips_per_s"] = kRoundTrips / median_of(sides.ours);
    state.counters["ratio"] = sides.ratio();
}
BENCHMARK(BM_RoundTripVsPlainSocket)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BulkReadVsPlainSocket(benchmark::State& state) {
    TPeerServer peer(bulk_peer);
    const QByteArray req = request(kSendMe, count_body(kBulkBytes));
    QByteArray buffer(kChunk, Qt::Uninitialized);
    Ours ours(peer.port());
    const int s = plain_loopback_connect(peer.port());
    TSideTimes sides;
    for (auto _ : state)
        sides = alternate_sides(
            kRuns,
            [&] {
                write_buffer(&ours.client, req.constData(), req.size(), {});
                for (qint64 done = 0; done < kBulkBytes; done += kChunk)
                    if (!read_buffer(&ours.client, buffer.data(), kChunk, {}, 10000))
                        state.SkipWithError("read failed");
            },
            [&] {
                plain_send(s, req.constData(), req.size());
                for (qint64 done = 0; done < kBulkBytes; done += kChunk)
                    if (!plain_recv(s, buffer.data(), kChunk))
                        state.SkipWithError("plain read failed");
            });
    ::close(s);
    state.SetBytesProcessed(state.iterations() * kRuns * kBulkBytes);
    state.counters["ratio"] = sides.ratio();
}
BENCHMARK(BM_BulkReadVsPlainSocket)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BulkWriteVsPlainSocket(benchmark::State& state) {
    TPeerServer peer(bulk_peer);
    const QByteArray req = request(kTakeIt, count_body(kBulkBytes));
    const QByteArray chunk(kChunk, 'w');
    char ack[8];
    Ours ours(peer.port());
    const int s = plain_loopback_connect(peer.port());
    TSideTimes sides;
    for (auto _ : state)
        sides = alternate_sides(
            kRuns,
            [&] {
                write_buffer(&ours.client, req.constData(), req.size(), {});
                for (qint64 done = 0; done < kBulkBytes; done += kChunk)
                    if (!write_buffer(&ours.client, chunk.constData(), kChunk, {}))
                        state.SkipWithError("write failed");
                read_buffer(&ours.client, ack, 8, {}, 10000);
            },
            [&] {
                plain_send(s, req.constData(), req.size());
                for (qint64 done = 0; done < kBulkBytes; done += kChunk)
                    if (!plain_send(s, chunk.constData(), kChunk))
                        state.SkipWithError("plain write failed");
                plain_recv(s, ack, 8);
            });
    ::close(s);
    state.SetBytesProcessed(state.iterations() * kRuns * kBulkBytes);
    state.counters["ratio"] = sides.ratio();
}
BENCHMARK(BM_BulkWriteVsPlainSocket)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
