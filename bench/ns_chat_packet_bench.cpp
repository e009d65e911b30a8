// Chat records read and deciphered per second: 100,000 received packets of a typical line,
// OTS and OTS_AES256, through recieved_splite_chat_record, against the baseline of
// deciphering the same contents alone (decrypt_by_scheme) in the same run. The counter
// "ratio" is our time divided by the baseline's: what reading the record adds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "bench_support.h"
#include "core/cipher_hash.h"
#include "core/info_records.h"
#include "ns/chat_packet.h"

namespace {

constexpr int kPackets = 100000;

struct Sample {
    std::vector<QByteArray> packets;
    std::vector<TNY_chat_cipher> lines;
};

// 64 distinct lines, repeated; each packet is a full 5003 record.
Sample make_sample(const QString& scheme) {
    Sample s;
    for (int i = 0; i < 64; ++i) {
        const QString text =
            QStringLiteral("회의는 3시에 시작합니다. see https://example.com/%1").arg(i);
        TNY_chat_cipher c = encipher_chat_content(
            scheme, text, chat_session_key(), QStringLiteral("q9w!e8r@t7y#u6i$o5p%a4s^d3f&g2h*"));
        TNY_chat_packet_fields f;
        f.room_key = QStringLiteral("ROOM%1").arg(i);
        f.line_key = QStringLiteral("L%1").arg(i, 20, 10, QLatin1Char('0'));
        f.send_date = QStringLiteral("20240102030405");
        f.font = {QStringLiteral("Nanum"), 10, 0, 0xFF000008u};
        f.send_id = QStringLiteral("kim");
        f.send_name = QStringLiteral("Kim");
        f.encrypt_key = c.header;
        f.chat_key = f.room_key + QStringLiteral("|kim|lee|park");
        f.content = c.content;
        f.destination = QStringLiteral("kim|lee|park\rKim|Lee|Park");
        f.option = make_chat_option_json({}, {}, QStringLiteral("N"), {}, {}, {});
        s.packets.push_back(make_chat_packet(f));
        s.lines.push_back(c);
    }
    return s;
}

void run_scheme(benchmark::State& state, const QString& scheme) {
    const Sample s = make_sample(scheme);
    const QString key = chat_session_key();
    double ours = 0, base = 0;
    for (auto _ : state) {
        ours += seconds_of([&] {
            for (int i = 0; i < kPackets; ++i) {
                TNY_info_chat_record r;
                const bool ok = recieved_splite_chat_record(s.packets[size_t(i % 64)], r);
                benchmark::DoNotOptimize(ok);
                benchmark::DoNotOptimize(r.chat_data_desc);
            }
        });
        base += seconds_of([&] {
            for (int i = 0; i < kPackets; ++i) {
                const TNY_chat_cipher& c = s.lines[size_t(i % 64)];
                QString plain = decrypt_by_scheme(c.header, key, c.content);
                benchmark::DoNotOptimize(plain);
            }
        });
    }
    state.counters["packets_per_s"] = double(kPackets) * double(state.iterations()) / ours;
    state.counters["baseline_per_s"] = double(kPackets) * double(state.iterations()) / base;
    state.counters["ratio"] = ours / base;
}

void BM_ChatPacketOts(benchmark::State& state) {
    run_scheme(state, QStringLiteral("OTS"));
}
void BM_ChatPacketOtsAes256(benchmark::State& state) {
    run_scheme(state, QStringLiteral("OTS_AES256"));
}

}  // namespace

BENCHMARK(BM_ChatPacketOts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatPacketOtsAes256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
