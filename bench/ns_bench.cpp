// Packets per second from the NS peer through the notification client's receive worker onto
// the main-thread queue (10,000 chat-sized packets per burst, drained as the main window's
// pump would), against a plain blocking read loop on its own socket to a peer of the same kind
// in the same run. Nine bursts on each side, alternating in random order; the counter "ratio"
// is the median of our times over the baseline's.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QtEndian>
#include <chrono>
#include <thread>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "ns/ns_client.h"
#include "peers/ns_peer.h"
#include "platform/event_wait.h"

namespace {

constexpr int kPackets = 10000;
constexpr int kBody = 292;  // a chat line's record and a short text

bool read_all(int fd, char* dest, qint64 n) {
    while (n > 0) {
        const ssize_t r = ::recv(fd, dest, size_t(n), 0);
        if (r <= 0) return false;
        dest += r;
        n -= r;
    }
    return true;
}

// The baseline: one blocking socket, head then body, a copy of each packet kept.
struct PlainReader {
    TNsPeer peer;
    int fd = -1;
    PlainReader() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(peer.port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        const QByteArray login = ns_peer_packet(4006, QByteArray(180, '\0'));
        ::send(fd, login.constData(), size_t(login.size()), 0);
        QByteArray answer(188, '\0');
        read_all(fd, answer.data(), answer.size());
        peer.wait_connection(1, 2000);
    }
    ~PlainReader() { ::close(fd); }
    int run() {
        peer.burst(kPackets, 5003, kBody);
        std::vector<QByteArray> kept;
        kept.reserve(kPackets);
        for (int i = 0; i < kPackets; ++i) {
            char head[8];
            if (!read_all(fd, head, 8)) break;
            QByteArray p(head, 8);
            const int size = qFromLittleEndian<qint32>(head + 4);
            p.resize(size);
            if (!read_all(fd, p.data() + 8, size - 8)) break;
            kept.push_back(std::move(p));
        }
        return int(kept.size());
    }
};

// The client: receive worker, receive queue, one record per pump step on this thread.
struct ClientReader {
    TNY_recv_queue queue;
    TNsPeer peer;
    TNY_ns_packet_object ns;
    int got = 0;
    bool answered = false;
    ClientReader() {
        set_recv_dadi_queue(&queue);
        update_config([this](TNY_dadi_config& c) {
            c.Env_ns_ip = QStringLiteral("127.0.0.1");
            c.Env_ns_port = peer.port();
        });
        ns.set_user_id(QStringLiteral("bench"));
        ns.FOnProcessRecieved = [this](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
            if (r.cmd == 5003) ++got;
            if (r.cmd == 4006) answered = true;
        };
        ns.Execute();
        delay_until(3000, {}, [this](const QString&) {
            while (run_recv_queue_tick()) {
            }
            return answered;
        });
    }
    ~ClientReader() { set_recv_dadi_queue(nullptr); }
    int run() {
        got = 0;
        peer.burst(kPackets, 5003, kBody);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (got < kPackets && std::chrono::steady_clock::now() < deadline)
            if (!run_recv_queue_tick()) std::this_thread::yield();
        return got;
    }
};

void BM_ns_receive_to_queue(benchmark::State& state) {
    ClientReader client;
    PlainReader plain;
    TSideTimes sides;
    for (auto _ : state)
        sides = alternate_sides(
            9,
            [&] {
                if (client.run() != kPackets) state.SkipWithError("the client lost packets");
            },
            [&] {
                if (plain.run() != kPackets) state.SkipWithError("the plain reader lost packets");
            });
    state.counters["packets_per_s"] = benchmark::Counter(kPackets / median_of(sides.ours));
    state.counters["baseline_packets_per_s"] = benchmark::Counter(kPackets / median_of(sides.base));
    state.counters["ratio"] = sides.ratio();
    state.SetLabel(side_spread_label(sides, "at most 1.5"));
}
BENCHMARK(BM_ns_receive_to_queue)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_core_bench_program(argc, argv);
}
